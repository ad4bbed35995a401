/*
 * Shows a frozen picture of the screens in a frameless top window covering them, and lets the user
 * choose part of it. A press starts a drag and moves update its end. On release, chosen is emitted
 * with the dragged area mapped into picture pixels, or with the whole picture for a click or an
 * empty area. Return chooses the whole picture and Escape cancels. m_bDone lets only the first
 * choice or cancel through, and after showing, a timer retries the keyboard grab.
 */
#include "ScreenCapture/RegionChooser.h"

#include "foundation/OrvelResourceManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

// A drag no longer than this, either way, is a click.
constexpr int kLeastDrag = 4;
// How often, and how far apart, the keyboard is asked for.
constexpr int kKeyboardTries = 40;
constexpr int kKeyboardRetryMs = 50;
// The veil over what is not chosen, and the chosen area's outline.
constexpr QRgb kVeil = qRgba(0, 0, 0, 110);
constexpr QRgb kOutline = qRgb(48, 140, 198);

// Looks the text up through the resource manager and turns the UTF-16 result into a QString.
QString Translated(const char* text)
{
    const CAtlString translated = CResourceManagerFactory::GetResourceManager()->GetTranslatedString(text, nullptr);
    return QString::fromUtf16(translated.GetString(), translated.GetLength());
}

} // namespace

CRegionChooser::CRegionChooser(const QImage& picture, const QRect& screens, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      m_picture(picture)
{
    setWindowTitle(Translated("Screen Capture"));
    setGeometry(screens);
    setCursor(Qt::CrossCursor);
    setMouseTracking(false);
    m_keyboard.setInterval(kKeyboardRetryMs);
    connect(&m_keyboard, &QTimer::timeout, this, &CRegionChooser::TakeKeyboard);
}

QRect CRegionChooser::PicturePart(const QRect& area) const
{
    if (width() <= 0 || height() <= 0)
        return QRect();
    // A 3840-pixel-wide picture in a 1920-wide window gives sx 2, so columns 10 to 19 map to 20 to
    // 39. The right edge is taken as the next column's start, scaled, less one, so neighbouring
    // areas meet without overlapping.
    const qreal sx = static_cast<qreal>(m_picture.width()) / width();
    const qreal sy = static_cast<qreal>(m_picture.height()) / height();
    const QRect part(QPoint(qRound(area.left() * sx), qRound(area.top() * sy)),
                     QPoint(qRound((area.right() + 1) * sx) - 1, qRound((area.bottom() + 1) * sy) - 1));
    // Clipping to the picture keeps rounding from reaching past its edges.
    return part.intersected(m_picture.rect());
}

QRect CRegionChooser::DraggedArea() const
{
    // Both corners belong to the area whichever way the drag went
    // (QRect::normalized would move them inwards by one).
    const QPoint topLeft(std::min(m_start.x(), m_end.x()), std::min(m_start.y(), m_end.y()));
    const QPoint bottomRight(std::max(m_start.x(), m_end.x()), std::max(m_start.y(), m_end.y()));
    return QRect(topLeft, bottomRight).intersected(rect());
}

void CRegionChooser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    raise();
    m_keyboardTries = 0;
    m_keyboard.start();
}

void CRegionChooser::TakeKeyboard()
{
    QWindow* window = windowHandle();
    // Stops once the grab succeeds, or after kKeyboardTries attempts; at 40 tries 50 ms apart,
    // that is about two seconds.
    if ((window != nullptr && window->setKeyboardGrabEnabled(true)) || ++m_keyboardTries >= kKeyboardTries)
        m_keyboard.stop();
}

void CRegionChooser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
    const QRect chosen = m_bDragging ? DraggedArea() : QRect();
    // The veil covers everything except the chosen area, which stays at full brightness. The
    // outline is drawn one pixel in, so that it stays inside the area.
    QRegion veiled(rect());
    if (!chosen.isEmpty())
        veiled -= chosen;
    painter.setClipRegion(veiled);
    painter.fillRect(rect(), QColor::fromRgba(kVeil));
    painter.setClipping(false);
    if (!chosen.isEmpty()) {
        painter.setPen(QPen(QColor(kOutline), 2));
        painter.drawRect(chosen.adjusted(0, 0, -1, -1));
    }
    const QString hint =
        Translated("Drag to capture an area. Click or press Return for the whole screen, Escape to cancel.");
    const QRect box = painter.fontMetrics().boundingRect(hint).adjusted(-12, -8, 12, 8);
    const QRect placed(QPoint((width() - box.width()) / 2, 24), box.size());
    painter.fillRect(placed, QColor(255, 255, 255, 230));
    painter.setPen(Qt::black);
    painter.drawText(placed, Qt::AlignCenter, hint);
}

void CRegionChooser::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_start = m_end = event->position().toPoint();
    m_bDragging = true;
    update();
}

void CRegionChooser::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    m_end = event->position().toPoint();
    update();
}

void CRegionChooser::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bDragging || event->button() != Qt::LeftButton || m_bDone)
        return;
    m_end = event->position().toPoint();
    m_bDragging = false;
    m_bDone = true;
    const QRect area = DraggedArea();
    // Both axes must stay within kLeastDrag. A release 3 pixels right and 2 down of the press is a
    // click; one 5 pixels right is a drag.
    const bool click = std::abs(m_end.x() - m_start.x()) <= kLeastDrag && std::abs(m_end.y() - m_start.y()) <= kLeastDrag;
    emit chosen(click || area.isEmpty() ? m_picture.rect() : PicturePart(area));
}

void CRegionChooser::keyPressEvent(QKeyEvent* event)
{
    if (m_bDone)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_bDone = true;
        emit chosen(m_picture.rect());
        break;
    case Qt::Key_Escape:
        m_bDone = true;
        emit cancelled();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
