// CustomMenuWindow: the base of the program's pop-up palettes (the colour
// pop-up, the line-style pop-up). A frameless pop-up window, placed with its
// top-left corner at the pointer, that takes the keyboard while it is shown
// and dismisses itself with a quarter-second fade when the user picks an
// entry, releases the mouse button over no entry, presses Escape or clicks
// outside it (another window takes the keys). The fade only hides the
// window: its owner may show it again, and closes and frees it (close is
// immediate). The entries of its grids highlight under the pointer like the
// items of a menu (CustomMenuHoverCell, CustomMenuMatrix).
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <chrono>
#include <functional>

class CustomMenuHoverCell;
class QTimer;

class CustomMenuWindow : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The opacity while shown, the fade's length and its timer's interval
    // (1/60 s to the nearest millisecond).
    static constexpr double kShownOpacity = 0.95;
    static constexpr std::chrono::milliseconds kFadeLength{250};
    static constexpr std::chrono::milliseconds kFadeTick{17};

    // The window is not attached to parent (the owner's window): it neither
    // moves nor closes with it, and its owner frees it.
    explicit CustomMenuWindow(QWidget* parent = nullptr);
    ~CustomMenuWindow() override;

    // Where a window of size opens for a requested top-left corner, within
    // the visible area of the screen: upward from the point when it would
    // reach below the area, to the left of the point when it would reach
    // past its right edge.
    static QPoint TopLeftForPoint(const QPoint& point, const QSize& size, const QRect& visible);
    // Places the window by TopLeftForPoint within the primary screen's
    // available area, whichever screen the point is on.
    void setFrameTopLeftPointInScreen(const QPoint& point);
    // Shows the window in front, taking the keyboard.
    void makeKeyAndOrderFront();

    // Starts the fade; nothing while hidden or while a fade runs.
    void fadeOut();
    // One tick of the fade timer: sets the opacity for the time passed, or
    // ends the fade once it is over or the window was hidden.
    void fadeOutTimer();
    // The fade's timer while a fade runs, else null.
    const QTimer* fadeTimer() const { return m_Timer; }
    // The clock the fade reads (the steady clock unless a test gives another).
    void setClock(Clock clock);

    // The hover protocol of the entry grids: the entry under the pointer is
    // the selected cell of its grid and is highlighted.
    void mouseEntered(CustomMenuHoverCell* cell);
    void mouseExited(CustomMenuHoverCell* cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void finishFade();

    Clock m_clock;
    QTimer* m_Timer = nullptr;
    std::chrono::steady_clock::time_point m_fadeStart;
};
