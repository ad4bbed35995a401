// The erasing step the ink targets share: a stroke is cut by the circle,
// polygon and region erasers about its frame and restored; restoring gives
// back every point, and every piece keeps the stroke's kind.
#pragma once

#include "foundation/Check.h"
#include "targets/FuzzTargets.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationInkbased.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"

inline void EraseAndRestoreInk(CAnnotationInkbased* ink)
{
    const UINT before = ink->GetNumberOfPoints();
    const RectF frame = ink->GetRect();
    const tagPOINT centre{ClampToInt<LONG>(frame.X + frame.Width / 2.0),
                          ClampToInt<LONG>(frame.Y + frame.Height / 2.0)};
    CRect dirty;
    (void)ink->EraseCircle(centre, 8, &dirty);
    CAtlArray<PointF> corners;
    for (const PointF& p : {PointF(frame.X, frame.Y), PointF(frame.X + 10, frame.Y), PointF(frame.X + 10, frame.Y + 40),
                            PointF(frame.X, frame.Y + 40)})
        corners.Add(p);
    (void)ink->ErasePolygon(corners, &dirty);
    KXGraphicsPath corner;
    CantFail(corner.AddRectangle(RectF(frame.GetRight() - 6.0f, frame.GetBottom() - 6.0f, 12.0f, 12.0f)));
    KXRegion region(&corner);
    (void)ink->EraseRegion(region, &dirty);
    CAnnotationArray pieces;
    bool changed = false;
    if (ink->RestoreFromErasing(&changed, pieces) == S_OK)
        FuzzCheck(ink->GetNumberOfPoints() == before, "restoring a stroke lost points");
    for (UINT i = 0; i < pieces.GetCount(); ++i)
        FuzzCheck(pieces[i]->GetAnnotationType() == ink->GetAnnotationType(), "a piece changed its kind");
}
