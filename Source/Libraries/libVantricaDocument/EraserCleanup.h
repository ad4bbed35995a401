// CEraserCleanup: the end of an eraser pass. The eraser only marks what it
// wiped; the clean-up turns each marked object into the fragments that are
// left, in the object's place in the stacking order, and rebuilds a group
// that holds marked members as a new group of what is left (or the one
// object left, or nothing). The replaced objects stay registered, unchanged,
// so that the page-state undo record can bring them back. It changes the
// page through its controller and holds nothing between passes.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "foundation/WinTypes.h"

class CNotePageController;

class CEraserCleanup
{
public:
    explicit CEraserCleanup(CNotePageController& page) : m_page(page) {}
    CEraserCleanup(const CEraserCleanup&) = delete;
    CEraserCleanup& operator=(const CEraserCleanup&) = delete;

    // Cleans every foreground object, painting the changes once.
    void CleanupEraserMess();

private:
    // Puts the fragments of a marked object in its place; the number of
    // objects it added beyond one (-1 when none is left).
    int CleanUpSingleAnnotationEraserMess(CComPtr<IAnnotation4Base>& object);
    // Fills newGroup with what is left of the group; the number of members
    // placed, and changed set when any member was marked.
    UINT CleanupCompoundAnnotationEraserMess(CComPtr<IAnnotation4Base>& group, CComPtr<IAnnotation4List>& newGroup,
                                             bool& changed);
    // Copies the first count members of oldGroup, placed relative to the
    // parent, into newGroup.
    static void CreatePartialCollection(IAnnotation4List* newGroup, IAnnotation4List* oldGroup, UINT count,
                                        IAnnotation4Base* parent);

    CNotePageController& m_page;
};
