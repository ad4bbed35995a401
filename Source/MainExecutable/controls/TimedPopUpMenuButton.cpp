/*
 * Buttons that click on use and pop up a menu after a press is held for a set time. CPressDeadline
 * pairs a single-shot QTimer owned by the button with a clock that can be replaced, and it checks
 * against that clock when the timer fires. TimedPopUpMenuButtonCell clicks on release, or at the
 * deadline and then shows its menu at the press point. TimedPopUpMenuButton clicks on press and
 * shows its menu when the timer runs out, or sooner once the pointer has moved enough, but only
 * while the button is still held.
 */
#include "controls/TimedPopUpMenuButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {

std::chrono::milliseconds Remaining(std::chrono::steady_clock::time_point deadline,
                                    std::chrono::steady_clock::time_point now)
{
    // The remainder is rounded up, so 2.3 ms becomes 3 ms and the re-armed timer cannot expire
    // before the deadline.
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
}

} // namespace

// -------------------------------------------------------------- deadline

CPressDeadline::CPressDeadline(QObject* owner, const std::function<void()>& check)
    : m_clock(std::chrono::steady_clock::now), m_timer(new QTimer(owner))
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, owner, check);
}

void CPressDeadline::setClock(PressClock clock)
{
    // An empty clock restores the steady clock, so m_clock is always callable.
    m_clock = clock ? std::move(clock) : PressClock(std::chrono::steady_clock::now);
}

void CPressDeadline::start(std::chrono::milliseconds delay)
{
    m_deadline = m_clock() + delay;
    m_timer->start(delay);
}

bool CPressDeadline::reached()
{
    const auto now = m_clock();
    if (now >= m_deadline)
        return true;
    // When the timer fires before the clock reaches the deadline, it is re-armed for the rest.
    // Example: with the deadline at 500 ms and the clock at 480, it restarts for 20 ms and reports
    // false.
    m_timer->start(Remaining(m_deadline, now));
    return false;
}

void CPressDeadline::stop()
{
    m_timer->stop();
}

// ------------------------------------------------------------------ cell

TimedPopUpMenuButtonCell::TimedPopUpMenuButtonCell(QWidget* parent)
    : QToolButton(parent), m_deadline(this, [this] { checkDeadline(); })
{}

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
    if (m_hasDeadline)
        m_deadline.start(m_popUpMenuDelay);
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
    // click() emits its signals however far the pointer has moved, so a release anywhere counts as
    // a click.
    click();
}

void TimedPopUpMenuButtonCell::checkDeadline()
{
    if (!m_tracking || !m_hasDeadline || !m_deadline.reached())
        return;
    endTracking();
    // Tracking has ended, so the later release of this press falls to QToolButton's handling and
    // does not click again.
    click();
    if (m_popUpMenu != nullptr)
        popUpContextMenu(m_popUpMenu, m_pressGlobal);
}

void TimedPopUpMenuButtonCell::endTracking()
{
    m_tracking = false;
    m_deadline.stop();
    setDown(false);
}

void TimedPopUpMenuButtonCell::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    menu->popup(global);
}

// ------------------------------------------------------------ stand-alone

TimedPopUpMenuButton::TimedPopUpMenuButton(QWidget* parent)
    : QToolButton(parent), m_timer(this, [this] { checkTimer(); })
{}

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
        m_timerPressGlobal = event->globalPosition().toPoint();
        // This button clicks at once on the press; the timer only decides whether the menu
        // follows.
        m_timer.start(kPopUpDelay);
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
    // Every move while held counts, so after kDragsBeforeMenu moves plus one, the menu comes at
    // once; -1 stops the counting until the next press.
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
    if (m_timerPending && m_timer.reached())
        timerFired();
}

void TimedPopUpMenuButton::timerFired()
{
    m_timerPending = false;
    m_timer.stop();
    // A release clears m_mouseDown, so a timer that runs out after the release shows nothing;
    // m_bShowMenu keeps a second pop-up from opening while the menu is still up.
    if (!m_mouseDown || m_menu == nullptr || m_bShowMenu)
        return;
    m_bShowMenu = true;
    popUpContextMenu(m_menu, m_timerPressGlobal);
}

void TimedPopUpMenuButton::popUpContextMenu(QMenu* menu, const QPoint& global)
{
    // The single-shot connection undoes itself after the first hide, so each pop-up adds exactly
    // one menuClosed call.
    connect(menu, &QMenu::aboutToHide, this, &TimedPopUpMenuButton::menuClosed, Qt::SingleShotConnection);
    menu->popup(global);
}

void TimedPopUpMenuButton::menuClosed()
{
    setDown(false);
    m_bShowMenu = false;
}
