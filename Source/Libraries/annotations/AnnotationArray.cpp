/*
 * Gives an array of page objects its two bounding rectangles, built from the members' redraw
 * rectangles, and combines a property over its members by routing each member's GetProperty
 * through the shared combining walk. Null entries are skipped in every pass.
 */
#include "annotations/AnnotationArray.h"

#include <algorithm>

HRESULT CombinePropertyOverArray(CAnnProp* record, const CAnnotationArray& members)
{
    return CombinePropertyOverMembers(record, members.GetCount(), [&members](UINT i, CAnnProp* answer) {
        IAnnotation4Base* member = members[i];
        // A null slot answers E_NOTIMPL, so the walk treats it as a member that did not answer.
        return member != nullptr ? member->GetProperty(answer) : E_NOTIMPL;
    });
}

CRect CAnnotationArray::GetTightArrayBoundingRect() const
{
    CRect bounds(0, 0, 0, 0);
    // The first non-null member's rectangle seeds the union, so the (0,0,0,0) start never pulls
    // the origin in, and an array of only null slots still gives (0,0,0,0).
    bool first = true;
    for (UINT i = 0; i < GetCount(); ++i) {
        IAnnotation4Base* member = GetAt(i);
        if (member == nullptr)
            continue;
        const CRect rect = member->get_RedrawRect(false, 1.0f);
        if (first)
            bounds = rect;
        else
            bounds.UnionRect(&bounds, &rect);
        first = false;
    }
    return bounds;
}

CRect CAnnotationArray::GetArrayBoundingRect(float zoom) const
{
    if (IsEmpty())
        return CRect(0, 0, 0, 0);
    CRect bounds(10000, 10000, -10000, -10000);
    for (UINT i = 0; i < GetCount(); ++i) {
        IAnnotation4Base* member = GetAt(i);
        if (member == nullptr)
            continue;
        // Unlike the tight rectangle, each member's rectangle here includes handles at the given
        // zoom before it widens the running min and max.
        const CRect rect = member->get_RedrawRect(true, zoom);
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return bounds;
}
