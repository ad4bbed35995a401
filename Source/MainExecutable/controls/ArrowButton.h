// ArrowButton: a round green button with a white arrow pointing right,
// drawn with the drawing library over the standard button.
#pragma once

#include <QAbstractButton>

class KXGraphicsContext;

class ArrowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ArrowButton(const QRect& frame, QWidget* parent = nullptr);

    // The arrow within a button of size: a disc shaded along its diagonal
    // from light to dark green, and the arrow's shaft and head in white.
    static void DrawArrow(KXGraphicsContext& context, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
};
