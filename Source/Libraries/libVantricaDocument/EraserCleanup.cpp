// The eraser's clean-up: marked objects become their fragments, groups with
// marked members are rebuilt from what is left.
#include "libVantricaDocument/EraserCleanup.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageRepaint.h"

#include <cstdint>

void CEraserCleanup::CleanupEraserMess()
{
    CNotePageModel* model = m_page.GetPageModel();
    if (model == nullptr)
        return;
    const CRepaintsHeld held(m_page);
    // The count is read again on every pass because objects are replaced in place. The index is
    // signed because it may step below zero before the increment. The helper's result skips the
    // fragments just placed: three fragments for the object at 3 give 2, so the walk goes on at 6.
    for (int64_t i = 0; i < static_cast<int64_t>(model->GetForegroundAnnotationCount()); ++i) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(static_cast<UINT>(i));
        if (object == nullptr)
            continue;
        if (AsAnnotationList(object) == nullptr) {
            i += CleanUpSingleAnnotationEraserMess(object);
            continue;
        }
        const UINT index = static_cast<UINT>(i);
        // A fresh empty group to rebuild into; it is put on the page only when two or more members
        // are left.
        CComPtr<IAnnotation4List> rebuilt = m_page.NewGroup();
        if (rebuilt == nullptr)
            continue;
        bool changed = false;
        const UINT placed = CleanupCompoundAnnotationEraserMess(object, rebuilt, changed);
        const tagANNOTATION_ID oldID = AnnotationIDOf(object);
        // The rebuilt group goes in at the group's index, and the old group is then removed by its
        // id, wherever the insert moved it.
        if (placed >= 2) {
            IgnoreResult(m_page.AddToForeground(m_page.AddToMasterList(AsAnnotationBase(rebuilt)), index),
                         "the object was just put in the master list");
            m_page.RemoveFromForeground(oldID);
        } else if (placed == 1) {
            const CComPtr<IAnnotation4Base> item = MemberAt(rebuilt, 0);
            tagANNOTATION_ID itemID = AnnotationIDOf(item);
            // A leftover member keeps its registration when its id finds this very object;
            // otherwise it is registered before it goes on the page.
            if (m_page.FindRegistered(itemID) != item)
                itemID = m_page.AddToMasterList(item);
            IgnoreResult(m_page.AddToForeground(itemID, index), "the object was just put in the master list");
            m_page.RemoveFromForeground(oldID);
        } else if (changed) {
            m_page.RemoveFromForeground(oldID);
            --i; // the next object has moved into this place
        }
    }
}

int CEraserCleanup::CleanUpSingleAnnotationEraserMess(CComPtr<IAnnotation4Base>& object)
{
    // Read before any insert, so every fragment goes in at the object's own place.
    const UINT index = m_page.GetPageModel()->GetForegroundAnnotationIndex(object);
    CAnnotationArray fragments;
    bool changed = false;
    // An unmarked object, or one that fails to split, stays, and the walk moves past it.
    if (FAILED(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(object, fragments, &changed)) || !changed)
        return 0;
    for (UINT i = 0; i < fragments.GetCount(); ++i)
        IgnoreResult(m_page.AddToForeground(m_page.AddToMasterList(fragments[i]), index),
                     "the object was just put in the master list");
    m_page.RemoveFromForeground(AnnotationIDOf(object));
    // Zero fragments give -1, which makes the caller look at the same index again.
    return static_cast<int>(fragments.GetCount()) - 1;
}

UINT CEraserCleanup::CleanupCompoundAnnotationEraserMess(CComPtr<IAnnotation4Base>& group,
                                                         CComPtr<IAnnotation4List>& newGroup, bool& changed)
{
    const CComPtr<IAnnotation4List> list = AsAnnotationList(group);
    const LONG count = MemberCount(list);
    // Both the number of members in newGroup and the position of the next insert.
    LONG placed = 0;
    // The unchanged members before the first change are copied only once a
    // change shows that the group must be rebuilt.
    const auto firstChange = [&](LONG at) {
        if (changed)
            return;
        // Example: with four members and the third marked, members 0 and 1 are copied, placed
        // becomes 2, and the third's fragments go in from 2.
        CreatePartialCollection(newGroup, list, static_cast<UINT>(at), group);
        changed = true;
        placed = at;
    };
    const auto place = [&](IAnnotation4Base* item) {
        CAnnotationManipulator::PositionRelativeToParent(group, item);
        IgnoreResult(newGroup->InsertAnnotation(item, placed++), "the group takes any object");
    };
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAnnotation4Base> child = MemberAt(list, i);
        if (child == nullptr)
            continue;
        // A nested group is cleaned into its own new group by the same method.
        if (AsAnnotationList(child) != nullptr) {
            CComPtr<IAnnotation4List> inner = m_page.NewGroup();
            if (inner == nullptr)
                continue;
            bool innerChanged = false;
            const UINT innerPlaced = CleanupCompoundAnnotationEraserMess(child, inner, innerChanged);
            if (innerChanged)
                firstChange(i);
            // Nothing placed means either that the inner group was wholly erased, and it is
            // dropped, or that it was untouched, and it is kept as it is once this group is being
            // rebuilt.
            if (innerPlaced == 0) {
                if (!innerChanged && changed)
                    place(child);
            } else if (innerPlaced == 1) {
                place(MemberAt(inner, 0));
            } else {
                const CComPtr<IAnnotation4Base> innerObject = AsAnnotationBase(inner);
                IgnoreResult(m_page.AddToMasterList(innerObject), "a new object always gets an id");
                place(innerObject);
            }
            continue;
        }
        CAnnotationArray fragments;
        bool childChanged = false;
        if (SUCCEEDED(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(child, fragments, &childChanged)) &&
            childChanged) {
            firstChange(i);
            for (UINT f = 0; f < fragments.GetCount(); ++f) {
                CAnnotationManipulator::PositionRelativeToParent(group, fragments[f]);
                IgnoreResult(m_page.AddToMasterList(fragments[f]), "a new object always gets an id");
                IgnoreResult(newGroup->InsertAnnotation(fragments[f], placed++), "the group takes any object");
            }
        } else if (changed) {
            place(child);
        }
    }
    // Stays 0 for an untouched group, since nothing is placed before changed is set.
    return static_cast<UINT>(placed);
}

void CEraserCleanup::CreatePartialCollection(IAnnotation4List* newGroup, IAnnotation4List* oldGroup, UINT count,
                                             IAnnotation4Base* parent)
{
    // Members keep their own indexes, and null members are skipped.
    for (UINT i = 0; i < count; ++i) {
        const CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, static_cast<LONG>(i));
        if (child == nullptr)
            continue;
        CAnnotationManipulator::PositionRelativeToParent(parent, child);
        IgnoreResult(newGroup->InsertAnnotation(child, static_cast<LONG>(i)), "the group takes any object");
    }
}
