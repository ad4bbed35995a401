// Whether a press of the selection tool on an object starts a drag or is a
// click. A press is a click when the button comes up within 300 ms and
// within 5 pixels of the press in both directions; a release farther away,
// or a button held longer, is a drag. The decision is made as the events
// come (press, release, a timer), never by waiting inside the press.
#pragma once

#include "foundation/WinTypes.h"

#include <QPointF>

constexpr DWORD kDragDetectMilliseconds = 300;
constexpr int kDragDetectPixels = 5;

enum class eDragDetect
{
    Undecided,
    Click,
    Drag,
};

// The rule for a release `elapsed` milliseconds after the press, (dx, dy)
// screen pixels away from it; the distances are truncated towards zero.
eDragDetect ClassifyDragRelease(DWORD elapsed, double dx, double dy);

class CDragDetector
{
public:
    void Start(QPointF screen, DWORD now);
    bool IsPending() const { return m_pending; }
    // The button came up at a screen point; ends the detection.
    eDragDetect Release(QPointF screen, DWORD now);
    // A look at the clock: a drag once the button was held too long (which
    // ends the detection), else undecided.
    eDragDetect Poll(DWORD now);
    void Cancel() { m_pending = false; }

private:
    bool m_pending = false;
    QPointF m_start;
    DWORD m_startTime = 0;
};
