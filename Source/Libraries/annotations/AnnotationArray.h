// CAnnotationArray: counted references to page objects, as compound objects
// keep their members, erasing hands back its pieces and the element reader
// fills them. Appending takes a reference of the array's own; the caller
// keeps and releases its own. An index not below the count throws, as every
// array of the engine does.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"

class CAnnotationArray : public CAtlArray<CComPtr<IAnnotation4Base>>
{
public:
    CAnnotationArray() = default;
    CAnnotationArray(const CAnnotationArray&) = delete;
    CAnnotationArray& operator=(const CAnnotationArray&) = delete;

    // Empty (0,0,0,0) for an empty array; else the union of the members'
    // redraw rectangles without handles.
    CRect GetTightArrayBoundingRect() const;
    // Empty for an empty array; else the extent of the members' redraw
    // rectangles with handles at the zoom.
    CRect GetArrayBoundingRect(float zoom) const;
    CRect GetArrayBoundingRect() const { return GetArrayBoundingRect(1.0f); }
};

// Combines one property over every member of the array (the walk of
// CombinePropertyOverMembers asking each member's GetProperty).
[[nodiscard]] HRESULT CombinePropertyOverArray(CAnnProp* record, const CAnnotationArray& members);
