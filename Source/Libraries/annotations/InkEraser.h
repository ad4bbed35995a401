// CInkEraser: the erasers of an ink object. A circle, a polygon or a region
// cuts segments out of the stroke (ending, shortening or splitting them);
// what is left is handed out as new objects once erasing ends, and the
// stroke gets its points back. Made for one call over the object, like the
// base's parts; what erasing keeps between calls is the object's
// CInkEraseState.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/Rect.h"
#include "foundation/ResultCodes.h"

class CAnnotationArray;
class CAnnotationInkbased;
class KXRegion;

// What an ink object keeps while it is being erased.
struct CInkEraseState
{
    // The points before the first cut; empty while nothing was cut.
    CAtlArray<tagPenPointF> originalPoints;
    // The stroke's first (last) point was cut away: its marker goes.
    bool startErased = false;
    bool endErased = false;
};

class CInkEraser
{
public:
    explicit CInkEraser(CAnnotationInkbased& ink) : m_ink(ink) {}

    HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) const;
    // The polygon is the eraser's four corners.
    HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) const;
    HRESULT EraseRegion(KXRegion& region, CRect* dirty) const;
    // Each run of connected points left becomes a new object of the kind;
    // the stroke gets back its points from before erasing. E_FAIL when
    // nothing was erased.
    HRESULT RestoreFromErasing(bool* changed, CAnnotationArray& fragments) const;

    // The steps shared with kinds that remove whole points.
    void SaveOriginalStateBeforeErase() const;
    // The page area the cut at the point touches, added to redraw.
    void AddEraserRedrawRect(UINT index, CRect& redraw) const;
    // Drops the points no segment joins any more.
    void PurgeEraserStrokes() const;

private:
    void RemoveEntireSegment(UINT index) const;
    void ReplaceSegmentStart(UINT index, PointF point) const;
    void ReplaceSegmentEnd(UINT index, PointF point) const;
    void SplitSegment(UINT index, PointF first, PointF second) const;
    // The square of half-size k x ((W truncated) div 2 + 2) + extra about
    // the page point of the point, k being 7 once the start was erased.
    CRect EraseSquare(UINT index, int extra) const;
    void EraseSinglePoint(CRect& redraw) const;
    // One segment against the circle of radius r about c (stored frame);
    // returns how far the walk moves on.
    UINT CutSegmentByCircle(UINT index, PointF c, float r, int radius, CRect& redraw) const;
    UINT CutSegmentByPolygon(UINT index, const PointF* corners, CRect& redraw) const;

    CAnnotationInkbased& m_ink;
};
