#include "controls/RightClickButton.h"

#include "controls/ControlDrawing.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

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
    // The menu opens where the button was pressed, as a context menu does,
    // without a click being tracked first.
    event->accept();
    popUpMenu(event->globalPosition().toPoint());
}

void RightClickButton::popUpMenu(QPoint global)
{
    m_menu->exec(global);
}

void RightClickButton::paintEvent(QPaintEvent* event)
{
    (void)event; // the whole button is drawn
    // The context button's face in the button colour, with its drop-down
    // mark, as large as the smaller side.
    ControlDrawing::PaintWidget(*this, [this](KXGraphicsContext& context) {
        ControlDrawing::DrawContextButtonPicture(context, palette(), QPoint(0, 0), std::min(width(), height()));
    });
}
