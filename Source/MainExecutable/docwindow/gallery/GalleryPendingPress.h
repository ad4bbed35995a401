// CGalleryPendingPress: a left press in the gallery display area that waits
// to be told a click or the start of a drag. The press is decided when the
// button comes up, when the pointer moves too far, or when a timer finds
// the button held too long; the owner then hands the press to the shown
// display, as a drag or not. It also counts the clicks of a double click,
// whose second press never waits. Main thread only.
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "pageview/DragDetector.h"
#include "shell/NonCopyable.h"

#include <QPointF>

#include <functional>

class QObject;
class QTimer;

class CGalleryPendingPress : private CNonCopyable
{
public:
    // The press at the point (in the area), exclusive or added to the
    // selection, is decided: a drag or a click.
    using CDecide = std::function<void(const PointF& point, bool exclusive, bool drag)>;

    // The timer that watches a held button is a child of timerParent.
    CGalleryPendingPress(QObject* timerParent, CDecide decide);

    // A first press: it waits (screen is the pointer on the screen).
    void start(const PointF& point, bool exclusive, const QPointF& screen);
    bool isPending() const { return m_dragDetector.IsPending(); }
    // The press waits no more and is not decided.
    void cancel();
    // The pointer moved while the button is down: true when a press was
    // waiting (it starts a drag when the move went far enough).
    bool move(const QPointF& screen);
    // The button came up: a waiting press is decided.
    void release(const QPointF& screen);
    // The timer's look at the clock.
    void poll();

    // 1 after a press, 2 after the second press of a double click, 0 once
    // the button has come up.
    int clickCount() const { return m_clickCount; }
    void setClickCount(int count) { m_clickCount = count; }
    QTimer* timer() const { return m_dragTimer; }

    // The milliseconds clock drag detection reads (tests set another one).
    std::function<DWORD()> Clock;

private:
    void decide(bool drag);

    CDecide m_decide;
    CDragDetector m_dragDetector;
    QTimer* m_dragTimer;
    PointF m_pendingPoint;
    QPointF m_dragStartScreen;
    bool m_bPendingExclusive = true;
    int m_clickCount = 0;
};
