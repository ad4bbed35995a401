/*
 * Applies the drag rule to press, release and timer events. Start records the press. The first of
 * Release or Poll to decide clears the pending state, and after that both answer Undecided until
 * the next Start.
 */
#include "pageview/DragDetector.h"

#include <cmath>

eDragDetect ClassifyDragRelease(DWORD elapsed, double dx, double dy)
{
    if (elapsed > kDragDetectMilliseconds)
        return eDragDetect::Drag;
    // Truncation counts 5.9 pixels as 5, which is a click, while 6.0 is a drag.
    const double x = std::fabs(std::trunc(dx));
    const double y = std::fabs(std::trunc(dy));
    return x > kDragDetectPixels || y > kDragDetectPixels ? eDragDetect::Drag : eDragDetect::Click;
}

void CDragDetector::Start(QPointF screen, DWORD now)
{
    m_pending = true;
    m_start = screen;
    m_startTime = now;
}

eDragDetect CDragDetector::Release(QPointF screen, DWORD now)
{
    if (!m_pending)
        return eDragDetect::Undecided;
    m_pending = false;
    // Unsigned, so a clock that wrapped still gives the elapsed time.
    return ClassifyDragRelease(now - m_startTime, screen.x() - m_start.x(), screen.y() - m_start.y());
}

eDragDetect CDragDetector::Poll(DWORD now)
{
    // At exactly 300 ms the press stays undecided, so a release at that moment is still judged by
    // distance.
    if (!m_pending || now - m_startTime <= kDragDetectMilliseconds)
        return eDragDetect::Undecided;
    m_pending = false;
    return eDragDetect::Drag;
}
