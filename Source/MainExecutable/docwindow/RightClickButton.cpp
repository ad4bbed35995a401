/*
 * A round button that, once it has a menu, pops that menu up below itself on a press instead of
 * acting as a plain button.
 */
#include "docwindow/RightClickButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RightClickButton::RightClickButton(const QRect& frame, QWidget* parent) : QAbstractButton(parent)
{
    setGeometry(frame);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void RightClickButton::mousePressEvent(QMouseEvent* event)
{
    if (m_menu == nullptr) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
    // The menu's top-left corner goes at the button's bottom-left, in screen coordinates; exec
    // blocks until the menu closes.
    popUpMenu(mapToGlobal(QPoint(0, height())));
}

void RightClickButton::popUpMenu(QPoint global)
{
    m_menu->exec(global);
}

void RightClickButton::paintEvent(QPaintEvent* event)
{
    (void)event; // the whole button is drawn
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    // The circle fills the smaller side, inset half a pixel so its one-pixel outline falls on
    // whole pixels.
    const QRectF face(0.5, 0.5, side - 1.0, side - 1.0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawEllipse(face);
    // A small downward arrow: the menu opens below.
    const qreal centre = side / 2.0;
    // For a side of 20: centre is 10 and half is 4, so the arrow's base runs from (6, 8) to (14,
    // 8) and its tip is at about (10, 13.3).
    const qreal half = side / 5.0;
    QPainterPath arrow;
    arrow.moveTo(centre - half, centre - half / 2.0);
    arrow.lineTo(centre + half, centre - half / 2.0);
    arrow.lineTo(centre, centre + half / 1.2);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPath(arrow);
}
