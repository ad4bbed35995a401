// CAnnotationStamp: tells a click from a drag when an object is made with
// the mouse. A press released soon without moving far stamps the object at
// a fixed size; anything else makes it the rectangle that was dragged.
#pragma once

#include "drawing/RectF.h"
#include "foundation/ResultCodes.h"
#include "foundation/WinTypes.h"

// A press released sooner than this, with a drag of at most
// kStampDragLimit units each way, stamps the object instead of sizing it.
constexpr DWORD kStampClickMilliseconds = 201;
constexpr float kStampDragLimit = 3.0f;

class CAnnotationStamp
{
public:
    // The tick at which the press began (GetAnnotationTickCount).
    void SetCreationTick(DWORD tick) { m_creationTick = tick; }

    // A click: the rectangle gets stampSize on its larger side, keeping its
    // proportions (a zero side counts as 1) and its top-left corner, and
    // end becomes its bottom-right corner. A drag: the rectangle spanned by
    // start and end.
    HRESULT StampAnnotationOrUpdateBoundingRect(RectF& rect, const PointF& start, PointF& end, float stampSize) const;

private:
    DWORD m_creationTick = 0;
};
