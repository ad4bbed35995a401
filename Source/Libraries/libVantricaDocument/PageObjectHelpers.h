// The group face of a page object and its members by index, as the page
// controller and the page's undo records walk groups.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"

// The object's group face; null when it is no group (or null).
CComPtr<IAnnotation4List> AsAnnotationList(IAnnotation4Base* object);
// The object face of a group; null for null.
CComPtr<IAnnotation4Base> AsAnnotationBase(IAnnotation4List* list);
// 0 for null.
LONG MemberCount(IAnnotation4List* list);
// Null for an index out of range.
CComPtr<IAnnotation4Base> MemberAt(IAnnotation4List* list, LONG index);
