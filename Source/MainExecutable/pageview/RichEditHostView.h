// CRichEditHostView: the small graphics view that shows the edit control
// over the page view. The control is drawn at the text's scale (its item
// transform), and the host's geometry is the control's frame in the page
// view: the text wraps at the host's width, and the host's height follows
// the text, never below the minimum height, like a text view that grows
// downward as lines are typed.
#pragma once

#include <QColor>
#include <QGraphicsView>

class CVantricaRichEditCtrl;
class QGraphicsScene;

class CRichEditHostView : public QGraphicsView
{
    Q_OBJECT

public:
    // Shows control (the host's scene owns it) at frame in parent, drawn at scale.
    CRichEditHostView(QWidget* parent, CVantricaRichEditCtrl* control, const QRect& frame, float scale);
    ~CRichEditHostView() override;

    CVantricaRichEditCtrl* control() const { return m_control; }
    float textScale() const { return m_scale; }
    // The smallest height the host takes; it grows with its text above it.
    void setMinimumTextHeight(int height);
    // The height the laid-out text needs, in the page view's units.
    int textHeight() const;
    // The width the laid-out lines use, in the text's own units.
    float usedTextWidth() const;
    QColor textBackgroundColor() const { return m_background; }
    // Takes the control out of the scene; the caller owns it afterwards.
    CVantricaRichEditCtrl* takeControl();

signals:
    void frameChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fitHeightToText();

    QGraphicsScene* m_scene;
    CVantricaRichEditCtrl* m_control;
    float m_scale;
    int m_minimumHeight = 0;
    bool m_fitting = false;
    QColor m_background = Qt::white;
};
