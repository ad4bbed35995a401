// Small questions and steps on page objects that the page controller and
// the page's undo records share: the group face of an object, members by
// index, text tests and the fragments an eraser leaves.
#pragma once

#include "annotations/AnnotationArray.h"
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

bool IsTextObject(IAnnotation4Base* object);
// A group with a text object among its members, at any depth.
bool GroupHoldsText(IAnnotation4Base* object);
// The pieces an erased object leaves (none when it was erased entirely);
// changed is false, and the object's own failure returned, when it was not
// erased.
[[nodiscard]] HRESULT TurnErasedObjectIntoFragments(IAnnotation4Base* object, CAnnotationArray& fragments,
                                                    bool* changed);
