/*
 * Paints the tool buttons and the holder of a bottom toolbar. A VQToolButton scales its
 * premultiplied picture into the square at its left, makes a darkened copy on each paint while
 * highlighted, fades everything when disabled and adds a grey triangle once a menu is set. Held
 * presses reach popUpContextMenu from the base class, which hands the menu to the presenter when
 * one is set. VQToolbarBottomBox stretches its gradient picture over the whole frame before the
 * frame paints itself.
 */
#include "controls/VQToolButton.h"

#include "pageview/PlatformServicesForLibraries.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// The menu triangle of a small button (a square below 32) and of a large
// one; y grows downwards, so it points down.
constexpr QPointF kSmallTriangle[] = {{25.0, 10.0}, {30.0, 10.0}, {27.5, 15.0}};
constexpr QPointF kLargeTriangle[] = {{33.0, 14.0}, {40.0, 14.0}, {36.5, 20.0}};
// Squares from 32 up take the large triangle; a 24-pixel button draws its small one at x 25 to 30,
// just right of its picture, and a 32-pixel one at x 33 to 40.
constexpr int kLargeSquare = 32;

// The picture darkened where it is opaque, framed by a faint line.
QImage HighlightedImage(const QImage& picture)
{
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source copies the picture's alpha as it is, so its transparent parts stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    // SourceAtop paints the half-black only where the picture has alpha, so it darkens the opaque
    // parts and leaves the clear ones clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 128));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    // Alpha 51 of 255 is about a fifth; the pen is centred on the image's edge, so only its inner
    // half shows.
    QPen frame(QColor(0, 0, 0, 51), 2.0);
    frame.setJoinStyle(Qt::RoundJoin);
    frame.setMiterLimit(1.0);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(image.rect()));
    return image;
}

} // namespace

VQToolButton::VQToolButton(QWidget* parent) : TimedPopUpMenuButtonCell(parent)
{
    // With a translucent background and no fill, the parent shows through wherever the picture is
    // clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void VQToolButton::setImage(const QImage& image)
{
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_itemRect = QRect(QPoint(0, 0), m_image.size());
    update();
}

void VQToolButton::setPopUpMenu(QMenu* menu)
{
    if (menu == nullptr)
        return;
    TimedPopUpMenuButtonCell::setPopUpMenu(menu);
    m_hasPopupMenu = true;
    update();
}

void VQToolButton::highlight()
{
    m_isHighlighted = true;
    update();
}

void VQToolButton::unhighlight()
{
    m_isHighlighted = false;
    update();
}

void VQToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The picture is drawn into a square as tall as the narrower side, whatever the picture's own
    // size.
    const int square = std::min(width(), height());
    if (!m_image.isNull()) {
        const QImage shown = m_isHighlighted ? HighlightedImage(m_image) : m_image;
        painter.drawImage(QRect(0, 0, square, square), shown);
    }
    if (m_hasPopupMenu) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::darkGray);
        painter.drawPolygon(square < kLargeSquare ? kSmallTriangle : kLargeTriangle, 3);
    }
}

void VQToolButton::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    // Tests set a presenter to record the menu and point; without one, the base class shows the
    // menu.
    if (m_presenter)
        m_presenter(menu, global);
    else
        TimedPopUpMenuButtonCell::popUpContextMenu(menu, global);
}

// ------------------------------------------------------------ bottom box

VQToolbarBottomBox::VQToolbarBottomBox(QWidget* parent)
    : QFrame(parent), m_background(CPlatformServicesForLibraries::LoadResourcePicture("ToolbarGradientBackground.png"))
{
    setFrameShape(QFrame::NoFrame);
}

void VQToolbarBottomBox::setBackground(const QImage& background)
{
    m_background = background;
    update();
}

void VQToolbarBottomBox::paintEvent(QPaintEvent* event)
{
    // The gradient spans the whole box, whatever part is being redrawn.
    {
        // The painter lives in its own block so it has ended before QFrame::paintEvent opens
        // another painter on the same widget.
        QPainter painter(this);
        painter.setClipRect(event->rect());
        if (!m_background.isNull())
            painter.drawImage(rect(), m_background);
    }
    QFrame::paintEvent(event);
}
