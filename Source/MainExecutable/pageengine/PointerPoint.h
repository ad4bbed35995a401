// tagPOINTERPOINT: where a press, move or release of a pointer is, as it
// travels from the view through a page's layers: the whole units that the
// page's integer calls have always taken, and the exact point the pointer
// gave, fractions of a pixel kept. A stroke keeps the exact point; whatever
// tests or places in whole units (hit tests, handles, the input filter)
// keeps the whole one, computed as it always was. Above the lens layer both
// are view pixels, below it page units.
#pragma once

#include "drawing/MathUtilities.h"
#include "drawing/RectF.h"
#include "foundation/Rect.h"

struct tagPOINTERPOINT
{
    CPoint whole;
    PointF exact;
};

// A point that has only whole units.
inline tagPOINTERPOINT PointerPointOfWhole(tagPOINT pt)
{
    return tagPOINTERPOINT{CPoint(pt), PointF(static_cast<float>(pt.x), static_cast<float>(pt.y))};
}

// A view point as the pointer gave it: its whole pixels truncated towards
// zero (and kept within int), as the view has always handed them.
inline tagPOINTERPOINT PointerPointOfView(PointF exact)
{
    return tagPOINTERPOINT{CPoint(ClampToInt(exact.X), ClampToInt(exact.Y)), exact};
}
