// Where a page object's own selection decoration puts its handles at zoom 1,
// so that selection tests can click them.
#pragma once

#include "annotations/AnnotationBase.h"

struct Handles
{
    tagPOINT resize;
    tagPOINT rotate;
    tagPOINT context;
    tagPOINT body;
};

inline Handles HandlesOf(IAnnotation4Base* object)
{
    auto* base = dynamic_cast<CAnnotationBase*>(object);
    PointF resize, rotate;
    RectF frame;
    base->MakeResizeHandles(1.0f, resize, frame, rotate);
    const PointF context = object->GetContextButtonLocation(1.0f);
    auto at = [](PointF p) { return tagPOINT{static_cast<LONG>(p.X), static_cast<LONG>(p.Y)}; };
    return Handles{at(resize), at(rotate), at(context),
                   tagPOINT{static_cast<LONG>(frame.X + frame.Width / 2), static_cast<LONG>(frame.Y + 20)}};
}
