#include "controls/TimedPopUpMenuButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {

std::chrono::milliseconds Remaining(std::chrono::steady_clock::time_point deadline,
                                    std::chrono::steady_clock::time_point now)
{
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
}

QTimer* MakeTimer(QObject* owner)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

// ------------------------------------------------------------------ cell

TimedPopUpMenuButtonCell::TimedPopUpMenuButtonCell(QWidget* parent)
    : QToolButton(parent), m_clock(std::chrono::steady_clock::now), m_timer(MakeTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TimedPopUpMenuButtonCell::checkDeadline);
}

void TimedPopUpMenuButtonCell::setClock(PressClock clock)
{
    m_clock = clock ? std::move(clock) : PressClock(std::chrono::steady_clock::now);
}

void TimedPopUpMenuButtonCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_tracking) {
        QToolButton::mousePressEvent(event);
        return;
    }
    event->accept();
    m_tracking = true;
    setDown(true);
    m_pressGlobal = event->globalPosition().toPoint();
    // The deadline stays fixed for the whole press.
    m_hasDeadline = m_popUpMenu != nullptr;
    if (m_hasDeadline) {
        m_deadline = m_clock() + m_popUpMenuDelay;
        m_timer->start(m_popUpMenuDelay);
    }
}

void TimedPopUpMenuButtonCell::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging does not bring the menu sooner.
    if (m_tracking) {
        event->accept();
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void TimedPopUpMenuButtonCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_tracking) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The press is followed until the button is let go, wherever that is.
    endTracking();
    click();
}

void TimedPopUpMenuButtonCell::checkDeadline()
{
    if (!m_tracking || !m_hasDeadline)
        return;
    const auto now = m_clock();
    if (now < m_deadline) {
        m_timer->start(Remaining(m_deadline, now));
        return;
    }
    endTracking();
    click();
    if (m_popUpMenu != nullptr)
        popUpContextMenu(m_popUpMenu, m_pressGlobal);
}

void TimedPopUpMenuButtonCell::endTracking()
{
    m_tracking = false;
    m_timer->stop();
    setDown(false);
}

void TimedPopUpMenuButtonCell::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    menu->popup(global);
}

// ------------------------------------------------------------ stand-alone

TimedPopUpMenuButton::TimedPopUpMenuButton(QWidget* parent)
    : QToolButton(parent), m_clock(std::chrono::steady_clock::now), m_timer(MakeTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TimedPopUpMenuButton::checkTimer);
}

void TimedPopUpMenuButton::setClock(PressClock clock)
{
    m_clock = clock ? std::move(clock) : PressClock(std::chrono::steady_clock::now);
}

void TimedPopUpMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragCount = 0;
    m_mouseDown = true;
    // A press while an earlier timer is pending shares that timer.
    if (!m_timerPending) {
        m_timerPending = true;
        m_timerDeadline = m_clock() + kPopUpDelay;
        m_timerPressGlobal = event->globalPosition().toPoint();
        m_timer->start(kPopUpDelay);
    }
    click();
    // Highlighted while held.
    setDown(true);
}

void TimedPopUpMenuButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseDown) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (m_dragCount < 0)
        return;
    if (++m_dragCount > kDragsBeforeMenu) {
        // The user is dragging out of the button: no need to wait.
        if (m_timerPending)
            timerFired();
        m_dragCount = -1;
    }
}

void TimedPopUpMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A pending timer runs out on its own.
    m_mouseDown = false;
    setDown(false);
}

void TimedPopUpMenuButton::checkTimer()
{
    if (!m_timerPending)
        return;
    const auto now = m_clock();
    if (now < m_timerDeadline) {
        m_timer->start(Remaining(m_timerDeadline, now));
        return;
    }
    timerFired();
}

void TimedPopUpMenuButton::timerFired()
{
    m_timerPending = false;
    m_timer->stop();
    if (!m_mouseDown || m_menu == nullptr || m_bShowMenu)
        return;
    m_bShowMenu = true;
    popUpContextMenu(m_menu, m_timerPressGlobal);
}

void TimedPopUpMenuButton::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    connect(menu, &QMenu::aboutToHide, this, &TimedPopUpMenuButton::menuClosed, Qt::SingleShotConnection);
    menu->popup(global);
}

void TimedPopUpMenuButton::menuClosed()
{
    setDown(false);
    m_bShowMenu = false;
}
