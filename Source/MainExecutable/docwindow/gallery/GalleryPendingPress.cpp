/*
 * Decides a waiting gallery press through a drag detector and a 20 ms timer. start arms both, move
 * and release ask the detector, and poll checks a held button on each tick. Every decision stops
 * the detector and timer before it calls the owner's callback with the stored point and
 * exclusivity.
 */
#include "docwindow/gallery/GalleryPendingPress.h"

#include "foundation/SystemCalls.h"

#include <QTimer>

#include <utility>

CGalleryPendingPress::CGalleryPendingPress(QObject* timerParent, CDecide decide)
    : m_decide(std::move(decide)), m_dragTimer(new QTimer(timerParent))
{
    // The clock defaults to the system tick count. start reads it, so a test must replace Clock
    // before the first press.
    Clock = [] { return GetTickCount(); };
    m_dragTimer->setInterval(20);
    QObject::connect(m_dragTimer, &QTimer::timeout, m_dragTimer, [this] { poll(); });
}

void CGalleryPendingPress::start(const PointF& point, bool exclusive, const QPointF& screen)
{
    m_clickCount = 1;
    m_pendingPoint = point;
    m_bPendingExclusive = exclusive;
    m_dragStartScreen = screen;
    m_dragDetector.Start(m_dragStartScreen, Clock());
    m_dragTimer->start();
}

void CGalleryPendingPress::cancel()
{
    m_dragDetector.Cancel();
    m_dragTimer->stop();
}

void CGalleryPendingPress::decide(bool drag)
{
    // Cancelling first means the detector is no longer pending when the callback runs. A press the
    // callback starts anew is therefore not stopped afterwards.
    cancel();
    m_decide(m_pendingPoint, m_bPendingExclusive, drag);
}

void CGalleryPendingPress::poll()
{
    // The timer can still fire after a release or move has decided the press, so it stops itself
    // here.
    if (!m_dragDetector.IsPending()) {
        m_dragTimer->stop();
        return;
    }
    if (m_dragDetector.Poll(Clock()) == eDragDetect::Drag)
        decide(true);
}

bool CGalleryPendingPress::move(const QPointF& screen)
{
    if (!m_dragDetector.IsPending())
        return false;
    // The offset from where the press started is classified, not the absolute position. A move
    // short of a drag keeps waiting but still returns true.
    if (ClassifyDragRelease(0, screen.x() - m_dragStartScreen.x(), screen.y() - m_dragStartScreen.y()) ==
        eDragDetect::Drag)
        decide(true);
    return true;
}

void CGalleryPendingPress::release(const QPointF& screen)
{
    if (!m_dragDetector.IsPending())
        return;
    // A release always decides the press: a drag when the detector says so, otherwise a click.
    decide(m_dragDetector.Release(screen, Clock()) == eDragDetect::Drag);
}
