// The two press-and-hold buttons that open a menu of tool variants.
//
// TimedPopUpMenuButtonCell is the toolbar's tool button: a click shorter
// than its delay (0.3 s) only sends its action (selects the tool kind);
// holding it for the delay sends the action and then opens its menu at the
// press. Dragging does not bring the menu sooner, and a button without a
// menu is a plain button.
//
// TimedPopUpMenuButton stands alone: a press sends its action at once and
// starts a one-second timer; the menu opens when the timer runs out while
// the button is still held, or at once on the fourth drag of the press.
//
// Both keep their time on a clock a test may replace, and open their menus
// through popUpContextMenu, which a test may record instead.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <utility>

class QTimer;

using PressClock = std::function<std::chrono::steady_clock::time_point()>;

// The deadline of a press, on a clock a test may replace, watched by a
// single-shot timer of the button's that calls check. The timer may call
// early (a coarse timer) or never (a test's clock), so check asks reached().
class CPressDeadline
{
public:
    CPressDeadline(QObject* owner, const std::function<void()>& check);
    void setClock(PressClock clock);
    // The deadline is delay from now; the timer waits for it.
    void start(std::chrono::milliseconds delay);
    // Whether the deadline has come; if not, the timer waits for the rest.
    bool reached();
    void stop();

private:
    PressClock m_clock;
    QTimer* m_timer;
    std::chrono::steady_clock::time_point m_deadline;
};

class TimedPopUpMenuButtonCell : public QToolButton
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultPopUpMenuDelay{300};

    explicit TimedPopUpMenuButtonCell(QWidget* parent = nullptr);

    // The menu is not owned.
    QMenu* popUpMenu() const { return m_popUpMenu; }
    void setPopUpMenu(QMenu* menu) { m_popUpMenu = menu; }
    std::chrono::milliseconds popUpMenuDelay() const { return m_popUpMenuDelay; }
    void setPopUpMenuDelay(std::chrono::milliseconds delay) { m_popUpMenuDelay = delay; }
    void setClock(PressClock clock) { m_deadline.setClock(std::move(clock)); }

    // Whether a press is being followed.
    bool isTracking() const { return m_tracking; }
    // Opens the menu when the press has lasted the delay; the button's timer
    // calls it, and a test after moving its clock on.
    void checkDeadline();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Shows the menu at a global point without waiting for it.
    virtual void popUpContextMenu(QMenu* menu, const QPoint& global);

private:
    void endTracking();

    std::chrono::milliseconds m_popUpMenuDelay = kDefaultPopUpMenuDelay;
    QPointer<QMenu> m_popUpMenu;
    bool m_tracking = false;
    // The press's deadline (none without a menu) and where it began.
    CPressDeadline m_deadline;
    bool m_hasDeadline = false;
    QPoint m_pressGlobal;
};

class TimedPopUpMenuButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPopUpDelay{1000};
    // The drag of a press that opens the menu at once.
    static constexpr int kDragsBeforeMenu = 3;

    explicit TimedPopUpMenuButton(QWidget* parent = nullptr);

    // The menu it opens; not owned.
    QMenu* popUpMenu() const { return m_menu; }
    void setPopUpMenu(QMenu* menu) { m_menu = menu; }
    void setClock(PressClock clock) { m_timer.setClock(std::move(clock)); }

    bool isTimerPending() const { return m_timerPending; }
    bool isMenuShown() const { return m_bShowMenu; }
    int dragCount() const { return m_dragCount; }
    // Lets the pending timer run out when its time has come; the button's
    // timer calls it, and a test after moving its clock on.
    void checkTimer();
    // The timer ran out (or was cut short by the drags).
    void timerFired();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Shows the menu at a global point without waiting for it; menuClosed
    // follows when it has gone.
    virtual void popUpContextMenu(QMenu* menu, const QPoint& global);
    void menuClosed();

private:
    QPointer<QMenu> m_menu;
    CPressDeadline m_timer;
    bool m_timerPending = false;
    QPoint m_timerPressGlobal;
    bool m_mouseDown = false;
    int m_dragCount = 0;
    bool m_bShowMenu = false;
};
