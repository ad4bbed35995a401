/*
 * Carries out the commands that rearrange the selection: changes to stacking order, grouping and
 * ungrouping, cloning, deleting and mirroring. Each command reads the selection's identifiers from
 * the selection layer, topmost first, and records an undo step through the page controller. It
 * then changes the page through the controller while a UI update lock is held, and some commands
 * also hold a page redraw lock. Objects are looked up by identifier in the model's master list.
 * Most commands end by rebuilding the selection from the identifiers the change produced.
 */
#include "pageengine/SelectionArranger.h"

#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "pageengine/ForegroundLayer.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/UpdateLocks.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace {

// An index past the end of any group: InsertAnnotation appends there.
constexpr LONG kAppendToGroup = 0x99999;

} // namespace

// No pointer is checked here; commands reach the utilities only through Controller and Model or
// after one of them is known to be present, and DeleteSelection checks the foreground layer before
// each use.
CSelectionArranger::CSelectionArranger(IWhiteboardPageUtilities* utilities, CSelectedAnnotationLayer& selection,
                                       CForegroundLayer* foreground)
    : m_pUtilities(utilities), m_selection(selection), m_pForegroundLayer(foreground)
{}

INotePageController* CSelectionArranger::Controller() const
{
    return m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr;
}

INotePageModel* CSelectionArranger::Model() const
{
    return m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
}

UINT CSelectionArranger::IndexOf(tagANNOTATION_ID id) const
{
    INotePageModel* model = Model();
    // kTopOfPage is returned both when there is no model and by the model itself; the stacking
    // commands treat it as an object that is not shown.
    return model != nullptr ? model->GetForegroundAnnotationIndex(id) : kTopOfPage;
}

// ------------------------------------------------------------ the stacking order

int CSelectionArranger::IndexOfFirstSelectionNotTopMost()
{
    INotePageModel* model = Model();
    if (model == nullptr)
        return -1;
    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    // Signed 64-bit arithmetic keeps top - i from wrapping when the page is empty (top is -1) or
    // the selection outnumbers the page's objects.
    const int64_t top = static_cast<int64_t>(model->GetForegroundAnnotationCount()) - 1;
    for (UINT i = 0; i < ids.GetCount(); i++) {
        // Example: with five objects (indices 0 to 4) and selected indices 4, 3, 1, positions 0
        // and 1 match 4 and 3, and position 2 finds 1 instead of 2, so the result is 2.
        if (static_cast<int64_t>(IndexOf(ids[i])) != top - i)
            return static_cast<int>(i);
    }
    return -1;
}

int CSelectionArranger::IndexOfFirstSelectionNotBottomMost()
{
    if (Model() == nullptr)
        return -1;
    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    for (UINT k = 0; k < ids.GetCount(); k++) {
        // Walks from the bottommost selected object, expecting index 0, 1, 2 and so on. Example:
        // selected indices 4, 1, 0 match at k = 0 and 1, then index 4 differs from 2, so the
        // result is position 0.
        const UINT i = ids.GetCount() - 1 - k;
        if (IndexOf(ids[i]) != k)
            return static_cast<int>(i);
    }
    return -1;
}

bool CSelectionArranger::CanMoveForward()
{
    // False when the whole selection already forms an unbroken run at the top of the page, so
    // moving forward would change nothing.
    return m_selection.GetCount() != 0 && IndexOfFirstSelectionNotTopMost() != -1;
}

bool CSelectionArranger::CanMoveBackward()
{
    return m_selection.GetCount() != 0 && IndexOfFirstSelectionNotBottomMost() != -1;
}

HRESULT CSelectionArranger::ChangeSelected(tagUNDOREDOTYPE undoType, const SelectionChange& change)
{
    INotePageController* controller = Controller();
    if (controller == nullptr)
        return E_UNEXPECTED;
    // The undo state is recorded before the lock is taken and before the identifiers are read.
    // Returning early without a controller records nothing.
    controller->PushPageStateForUndo(undoType, false);
    const CUIUpdateLock ui(controller);
    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    return change(*controller, ids);
}

HRESULT CSelectionArranger::DoMoveToFront()
{
    return ChangeSelected(UNDOTYPE_ORDER_CHANGE, [](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
        return controller.DoMoveToFront(ids);
    });
}

HRESULT CSelectionArranger::DoMoveToBack()
{
    return ChangeSelected(UNDOTYPE_ORDER_CHANGE, [](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
        return controller.DoMoveToBack(ids);
    });
}

void CSelectionArranger::MoveInStack(INotePageController& controller, tagANNOTATION_ID id, UINT index)
{
    // Removing the object shifts everything above it down by one, so putting it back at index + 1
    // places it above its former upper neighbour, and at index - 1 below its lower one.
    controller.RemoveFromForeground(id);
    // The object was shown a moment ago, so it is registered.
    IgnoreResult(controller.AddToForeground(id, index), "the object was just put in the master list");
}

HRESULT CSelectionArranger::DoMoveForward()
{
    // Walking down from the highest selected object, each changes place
    // with the object just above it; a selected neighbour has moved up
    // already, so adjacent selected objects rise together.
    return ChangeSelected(UNDOTYPE_ORDER_CHANGE,
                          [this](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
                              // A result of -1 becomes the largest UINT here, so the loop runs
                              // zero times when the selection already sits at the top.
                              const auto first = static_cast<UINT>(IndexOfFirstSelectionNotTopMost());
                              for (UINT i = first; i < ids.GetCount(); i++) {
                                  // The index is read again on every pass because earlier moves in
                                  // this loop have shifted it.
                                  const UINT index = IndexOf(ids[i]);
                                  // An object no longer shown is not brought back.
                                  if (index != kTopOfPage)
                                      MoveInStack(controller, ids[i], index + 1);
                              }
                              return S_OK;
                          });
}

HRESULT CSelectionArranger::DoMoveBackward()
{
    return ChangeSelected(UNDOTYPE_ORDER_CHANGE,
                          [this](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
                              // Runs from the first selected object not in the bottom run up to
                              // the topmost. Example: selected indices 3, 2 give start position 1;
                              // index 2 goes to 1, then index 3 goes to 2.
                              for (int i = IndexOfFirstSelectionNotBottomMost(); i >= 0; i--) {
                                  const tagANNOTATION_ID id = ids[static_cast<UINT>(i)];
                                  const UINT index = IndexOf(id);
                                  if (index != kTopOfPage && index != 0)
                                      MoveInStack(controller, id, index - 1);
                              }
                              return S_OK;
                          });
}

// ------------------------------------------------------------ groups

bool CSelectionArranger::CanGroup()
{
    UINT groupable = 0;
    // Counts from the bottom up and stops at the second object that is neither locked nor
    // ungroupable; the increment happens only when both earlier tests pass, and empty entries are
    // skipped.
    for (UINT i = m_selection.GetCount(); i-- > 0;) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        if (object != nullptr && !CAnnotationManipulator::IsLockedAnnotation(object, LOCK_LOCKED) &&
            CAnnotationManipulator::CanGroupAnnotation(object) && ++groupable > 1)
            return true;
    }
    return false;
}

bool CSelectionArranger::HasGroupableObject()
{
    // Unlike CanGroup, this ignores locks and does not skip entries that are no longer on the
    // page.
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (CAnnotationManipulator::CanGroupAnnotation(m_selection.GetAt(i)))
            return true;
    }
    return false;
}

bool CSelectionArranger::HasGroupedItems()
{
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(i);
        if (object != nullptr && object->GetAnnotationType() == ANNOTATION_GROUP &&
            !CAnnotationManipulator::IsLockedAnnotation(object, LOCK_LOCKED))
            return true;
    }
    return false;
}

HRESULT CSelectionArranger::DoGroup()
{
    INotePageController* controller = Controller();
    INotePageModel* model = Model();
    // Asked before anything is recorded: grouping one object, or none that
    // may be grouped, would leave an undo step that undoes nothing (or an
    // empty group on the page).
    if (m_selection.GetCount() < 2 || !HasGroupableObject())
        return E_INVALIDARG;
    if (controller == nullptr || model == nullptr)
        return E_UNEXPECTED;
    const CUIUpdateLock ui(controller);
    controller->PushPageStateForUndo(UNDOTYPE_GROUP, false);
    const CPageRedrawLock redraw(m_pUtilities);

    const CComPtr<IAnnotation4Base> group = CreateCollectionObject(m_pUtilities->GetTempFileManager());
    const CComPtr<IAnnotation4List> members = AsAnnotationList(group);
    if (members == nullptr)
        return E_OUTOFMEMORY;
    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    // The group takes the place of its highest member.
    const UINT insertAt = IndexOf(ids[0]);
    CAtlArray<tagANNOTATION_ID> grouped;
    CAtlArray<tagANNOTATION_ID> keptApart;
    // Walking bottom-first appends the lowest member first, so the members keep their stacking
    // order inside the group.
    for (UINT i = ids.GetCount(); i-- > 0;) {
        const CComPtr<IAnnotation4Base> object = model->FindInMasterList(ids[i]);
        if (CAnnotationManipulator::CanGroupAnnotation(object) &&
            SUCCEEDED(members->InsertAnnotation(object, kAppendToGroup)))
            grouped.Add(ids[i]);
        else
            keptApart.Add(ids[i]);
    }
    // The group goes in before its members leave. Example: with A, B, C, D from the bottom and B,
    // D selected, the group enters at D's index 3, giving A, B, C, G, D, and after B and D are
    // removed it sits above C as D did.
    const tagANNOTATION_ID groupID = controller->AddToMasterList(group);
    // The group was registered just now.
    IgnoreResult(controller->AddToForeground(groupID, insertAt), "the object was just put in the master list");
    // Members leave only the foreground; the group holds them.
    for (UINT i = 0; i < grouped.GetCount(); i++)
        controller->RemoveFromForeground(grouped[i]);

    // The kept-apart objects are still on the page and remain selected beside the new group.
    m_selection.UnselectAll();
    m_selection.AddSelection(group);
    for (UINT i = 0; i < keptApart.GetCount(); i++)
        m_selection.AddSelection(model->FindInMasterList(keptApart[i]));
    return S_OK;
}

HRESULT CSelectionArranger::DoUngroup()
{
    // A locked bit on any selected object makes the whole command do nothing, with no undo step
    // recorded, yet it still reports success.
    if (m_selection.IsLockedSelection(LOCK_LOCKED, false))
        return S_OK;
    INotePageController* controller = Controller();
    INotePageModel* model = Model();
    if (controller == nullptr || model == nullptr)
        return E_UNEXPECTED;
    controller->PushPageStateForUndo(UNDOTYPE_UNGROUP, false);
    const CUIUpdateLock ui(controller);
    const CPageRedrawLock redraw(m_pUtilities);

    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    CAtlArray<tagANNOTATION_ID> newSelection;
    for (UINT i = 0; i < ids.GetCount(); i++) {
        if (AsAnnotationList(model->FindInMasterList(ids[i])) == nullptr) {
            newSelection.Add(ids[i]);
            continue;
        }
        // Only this level comes apart: a group among the members stays one.
        CAtlArray<tagANNOTATION_ID> members;
        // If ungrouping fails, that group is dropped from the new selection.
        if (SUCCEEDED(controller->UngroupForegroundAnnotation(ids[i], members)))
            newSelection.Append(members);
    }
    m_selection.UnselectAll();
    for (UINT i = 0; i < newSelection.GetCount(); i++)
        m_selection.AddSelection(model->FindInMasterList(newSelection[i]));
    return S_OK;
}

// ------------------------------------------------------------ clone, delete, mirror

void CSelectionArranger::DoClone()
{
    INotePageController* controller = Controller();
    if (controller == nullptr)
        return;
    controller->PushPageStateForUndo(UNDOTYPE_CLONE, false);
    CAtlArray<tagANNOTATION_ID> copies;
    // Lowest first, so that the copies keep the originals' order on top.
    for (UINT j = m_selection.GetCount(); j-- > 0;) {
        const CComPtr<IAnnotation4Base> object = m_selection.GetAt(j);
        if (object == nullptr)
            continue;
        // The copy is made from the object moved to where the copy goes,
        // then the object goes back.
        float left = 0, top = 0, right = 0, bottom = 0;
        if (FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
            continue;
        // A frame the object does not take leaves the copy on the original.
        IgnoreResult(object->put_RawPosition(left + kCloneOffset, top + kCloneOffset, right + kCloneOffset,
                                             bottom + kCloneOffset),
                     "a kind without a frame of its own ignores it");
        const CComPtr<IAnnotation4Base> copy =
            CAnnotationManipulator::CloneAnnotation(object, m_pUtilities->GetTempFileManager());
        IgnoreResult(object->put_RawPosition(left, top, right, bottom), "the frame it had a moment ago");
        // When cloning fails, the original already has its frame back, so nothing on the page has
        // changed.
        if (copy == nullptr)
            continue;
        const tagANNOTATION_ID id = controller->AddToMasterList(copy);
        // Each copy goes to the top of the page. Since the loop runs bottom-first, the copy of the
        // topmost original lands last and ends highest. A copy whose insertion fails is not
        // selected.
        if (SUCCEEDED(controller->AddToForeground(id, kTopOfPage)))
            copies.Add(id);
    }
    // UnselectAll lets the originals leave the selection fully, because SelectTheseAnnotations
    // neither repaints nor deactivates objects that leave it.
    m_selection.UnselectAll();
    m_selection.SelectTheseAnnotations(copies);
}

HRESULT CSelectionArranger::DeleteSelection()
{
    return ChangeSelected(UNDOTYPE_DELETE, [this](INotePageController& controller, CAtlArray<tagANNOTATION_ID>& ids) {
        for (UINT i = 0; i < ids.GetCount(); i++) {
            // The foreground layer's sinks are unhooked for each object while it is still shown.
            if (m_pForegroundLayer != nullptr)
                m_pForegroundLayer->UnhookAnnotationSinks(ids[i]);
            // A movie's subscriptions go before its object leaves the page,
            // so that no event reaches an object no longer shown.
            INotePageModel* model = Model();
            if (const CComPtr<IFlashAnnotation> flash =
                    CSelectionFlashQueries::FlashOf(model != nullptr ? model->FindInMasterList(ids[i]) : nullptr))
                flash->removeAnnotationFlashListeners();
            controller.RemoveFromForeground(ids[i]);
        }
        // The selection is emptied only after every object has left the foreground, inside the
        // same undo step and UI lock.
        m_selection.UnselectAll();
        return S_OK;
    });
}

HRESULT CSelectionArranger::MirrorSelectedItems(PROPERTYID property)
{
    // Only the two flip properties are accepted; any other property is refused before anything is
    // recorded.
    if (property != PROP_FLIP_HORIZONTAL && property != PROP_FLIP_VERTICAL)
        return E_INVALIDARG;
    INotePageController* controller = Controller();
    if (controller == nullptr)
        return E_UNEXPECTED;
    const CUIUpdateLock ui(controller);
    const CPageRedrawLock redraw(m_pUtilities);
    CAtlArray<tagANNOTATION_ID> ids;
    m_selection.CreateIDArray(ids);
    // Mirroring records its own undo entry from the identifiers and the property rather than a
    // page-state snapshot. The controller's result is passed back unchanged.
    controller->PushMirrorForUndo(ids, property);
    return controller->MirrorAnnotations(ids, property);
}
