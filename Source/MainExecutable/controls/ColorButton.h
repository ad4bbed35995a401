// ColorButton: the colour-properties button that the page view keeps up to
// date with the outline and fill colours of the selection. Its picture
// shows the colours as swatches framed in black (ColorSwatches): in style 1
// the outline swatch over the upper left of the fill swatch, in style 2 one
// swatch of the outline colour. The picture is drawn anew on every change
// of colour or style and kept.
#pragma once

#include "foundation/WinTypes.h"
#include "pageview/ColorSwatches.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class ColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kOutlineAndFill = ColorSwatches::kOutlineAndFill;
    static constexpr int kOutlineOnly = ColorSwatches::kOutlineOnly;

    // Style 1, a black outline and a clear fill.
    explicit ColorButton(const QRect& frame, QWidget* parent = nullptr);

    // Each COLORREF's colour (red in the low byte); no fill (0xFFFFFFFF) and
    // no colour (0xFFFFFFFE) are the clear colour.
    void setOutlineColorFromCOLORREF(COLORREF outline, COLORREF fill);
    void setOutlineColor(const QColor& colour);
    void setFillColor(const QColor& colour);
    QColor getOutlineColor() const { return m_outlineColor; }
    QColor getFillColor() const { return m_fillColor; }
    void setButtonStyle(int style);
    int getButtonStyle() const { return m_iButtonStyle; }

    // The swatches as the button shows them.
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateImage();

    QColor m_outlineColor;
    QColor m_fillColor;
    int m_iButtonStyle = kOutlineAndFill;
    QImage m_image;
};
