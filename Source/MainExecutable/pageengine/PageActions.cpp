/*
 * Maps the selectors carried by menus and keys to page commands, and carries out the commands that
 * have rules of their own. Perform first checks the three selectors whose outcome the view acts on
 * (screen shade, undo, redo). It then looks the selector up in a fixed table of calls, each given
 * this object and a target freshly fetched from the TargetSource. Through that target, commands
 * reach the page object, its controller and model, the tool manager and the document. They skip
 * their work when a part they need is null. Where a command records undo, it pushes the record
 * before the change it covers.
 */
#include "pageengine/PageActions.h"

#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IToolManager.h"
#include "pageengine/IPageCommands.h"
#include "pageengine/IPageSelectionCommands.h"

#include <cstring>

namespace {

using PageCall = void (*)(CPageActions& actions, const tagPAGEACTIONTARGET& target);

// One table row: the selector text exactly as the menus carry it, trailing colon included, and the
// call run for it.
struct tagPAGEACTION
{
    const char* selector;
    PageCall call;
};

// Null when there is no document, so callers need one null check for both the document and its
// state.
IDocumentUIState* UIState(const tagPAGEACTIONTARGET& target)
{
    return target.document != nullptr ? target.document->GetDocUIState() : nullptr;
}

// The commands that only pass on to the page object, and those with rules
// of their own. Each runs only with the parts it needs.
const tagPAGEACTION kPageActions[] = {
    {"selectAll:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().OnSelectAll(); }},
    {"DoSelectAll:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().OnSelectAll(); }},
    {"deselectAll:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->UnselectAll(); }},
    {"DoUnselectAll:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->UnselectAll(); }},
    {"selectAllLocked:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().OnSelectAllLocked(); }},
    {"DoSelectAllLocked:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().OnSelectAllLocked(); }},
    {"actionText:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->StartEditingSelectedText(); }},
    {"DoEditText:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->StartEditingSelectedText(); }},
    {"DoSpelling:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->OnSpellingSuggestions(); }},
    {"DoCheckSpelling:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->OnCheckSpelling(); }},
    {"DoCheckSpellingAsYouType:",
     [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->OnToggleContinuousSpellChecking(); }},
    {"DoNextPage:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (IDocumentUIState* s = UIState(t)) s->ViewNextPage(); }},
    {"DoPreviousPage:",
     [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (IDocumentUIState* s = UIState(t)) s->ViewPreviousPage(); }},
    {"DoClearPage:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.ClearPage(); }},
    {"DoDeletePage:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.DeletePage(); }},
    {"DoProperties:",
     [](CPageActions& a, const tagPAGEACTIONTARGET& t) { if (a.HasSelection()) t.page->SelectionCommands().InvokePropertyDlgOnSelectedAnnotations(); }},
    {"DoGroup:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoGroup(); }},
    {"DoUnGroup:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoUngroup(); }},
    {"DoMoveToFront:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoMoveToFront(); }},
    {"DoMoveToBack:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoMoveToBack(); }},
    {"DoMoveForwards:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoMoveForwards(); }},
    {"DoMoveBackwards:", [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().DoMoveBackwards(); }},
    {"DoHorizontalMirror:",
     [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().MirrorSelectedItems(PROP_FLIP_HORIZONTAL); }},
    {"DoVerticalMirror:",
     [](CPageActions&, const tagPAGEACTIONTARGET& t) { if (t.page) t.page->SelectionCommands().MirrorSelectedItems(PROP_FLIP_VERTICAL); }},
    {"DoLockPosition:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.LockSelection(PageRules::kLockedInPlace); }},
    {"DoLockAllowMove:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.LockSelection(PageRules::kLockedAllowMove); }},
    {"DoLockAllowMoveRotate:",
     [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.LockSelection(PageRules::kLockedAllowMoveRotate); }},
    {"DoUnlock:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.LockSelection(PageRules::kUnlocked); }},
    {"DoInfiniteClone:", [](CPageActions& a, const tagPAGEACTIONTARGET&) { a.ToggleInfiniteClone(); }},
};

// A linear search by exact, case-sensitive comparison; the first matching row wins. A null or
// unknown selector gives null. Pairs such as "selectAll:" and "DoSelectAll:" are separate rows
// that run the same call.
const tagPAGEACTION* FindPageAction(const char* selector)
{
    if (selector == nullptr)
        return nullptr;
    for (const tagPAGEACTION& action : kPageActions) {
        if (std::strcmp(action.selector, selector) == 0)
            return &action;
    }
    return nullptr;
}

// The commands whose outcome the view acts on.
bool Is(const char* selector, const char* name) { return selector != nullptr && std::strcmp(selector, name) == 0; }

} // namespace

// The source is stored, not called: the target is read anew each time a command needs it.
CPageActions::CPageActions(TargetSource target) : m_target(std::move(target)) {}

bool CPageActions::IsPageAction(const char* selector)
{
    // Must answer true for every selector Perform handles: the table's rows plus the three checked
    // separately.
    return FindPageAction(selector) != nullptr || Is(selector, "DoScreenShade:") || Is(selector, "DoUndo:") ||
           Is(selector, "DoRedo:");
}

ePageActionOutcome CPageActions::Perform(const char* selector)
{
    // These three are handled before the table because their outcome can differ from Done. A null
    // or unknown selector falls through to NotAPageAction.
    if (Is(selector, "DoScreenShade:"))
        return ToggleScreenShade();
    if (Is(selector, "DoUndo:"))
        return Undo();
    if (Is(selector, "DoRedo:"))
        return Redo();
    const tagPAGEACTION* action = FindPageAction(selector);
    if (action == nullptr)
        return ePageActionOutcome::NotAPageAction;
    // The target fetched here goes to the row's call. Calls such as ClearPage ignore it and fetch
    // their own.
    action->call(*this, m_target());
    return ePageActionOutcome::Done;
}

bool CPageActions::HasSelection() const
{
    // True only when a page object exists and reports at least one selected annotation.
    IPageCommands* page = m_target().page;
    return page != nullptr && page->SelectionCommands().GetSelectedAnnotationCount() != 0;
}

HRESULT CPageActions::ApplyProperty(const CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    const tagPAGEACTIONTARGET target = m_target();
    // With a selection, its HRESULT is returned. Otherwise the property goes to the current tool,
    // and S_OK is returned even when there is no tool manager.
    if (HasSelection())
        return target.page->SelectionCommands().PutSelectedItemsProperty(*property);
    if (target.tools != nullptr)
        target.tools->PutCurrentToolProperty(0, *property);
    return S_OK;
}

void CPageActions::ClearPage()
{
    const tagPAGEACTIONTARGET target = m_target();
    // Deselection happens even when there is no controller, and before the undo record.
    if (target.page != nullptr)
        target.page->UnselectAll();
    if (target.controller == nullptr)
        return;
    // The record is pushed before the clear, so undoing brings back the objects that the clear
    // removes.
    target.controller->PushPageStateForUndo(UNDOTYPE_CLEAR_PAGE, false);
    target.controller->ClearAllExceptTemplateAndLocked();
    target.controller->ForceGroupableWritingFinish();
}

void CPageActions::DeletePage()
{
    const tagPAGEACTIONTARGET target = m_target();
    IDocumentUIState* state = UIState(target);
    CPageListController* pages = target.document != nullptr ? target.document->GetPageListController() : nullptr;
    if (state == nullptr || pages == nullptr)
        return;
    pages->PushPageListforUndo(UNDOTYPE_DELETE_PAGE);
    // The page removed is whichever one the UI state reports as current when the command runs.
    pages->DeletePage(state->GetCurrentPage());
}

ePageActionOutcome CPageActions::ToggleScreenShade()
{
    const tagPAGEACTIONTARGET target = m_target();
    // With no model or no controller nothing changes, and Done tells the view to leave its shade
    // highlight alone.
    if (target.model == nullptr || target.controller == nullptr)
        return ePageActionOutcome::Done;
    CRect shade;
    // A result of 0 is taken as no shade shown. For a page 1000 high, the new shade is CRect(0, 0,
    // 800, 1000) with all four edge flags.
    if (target.model->GetScreenShade(shade) == 0) {
        target.controller->PushShadeStateForUndo(UNDOTYPE_SHOW_SCREEN_SHADE);
        const LONG height = target.model->GetPageHeight();
        target.controller->SetScreenShade(CRect(0, 0, PageRules::kShadeWidth, height), PageRules::kShadeAllEdges, true);
        return ePageActionOutcome::ShadeShown;
    }
    target.controller->PushShadeStateForUndo(UNDOTYPE_HIDE_SCREEN_SHADE);
    // Hiding writes an empty rectangle and no edge flags.
    target.controller->SetScreenShade(CRect(0, 0, 0, 0), 0, true);
    return ePageActionOutcome::ShadeHidden;
}

void CPageActions::LockSelection(LONG flags)
{
    IPageCommands* page = m_target().page;
    if (page == nullptr)
        return;
    // The flags are written to the selection in one property call, and then the selection is
    // dropped.
    page->SelectionCommands().PutSelectedItemsProperty(CLongProp(PROP_LOCK_FLAGS, flags));
    page->UnselectAll();
}

void CPageActions::ToggleInfiniteClone()
{
    IPageCommands* page = m_target().page;
    if (page == nullptr)
        return;
    // The current state picks both values: a cloner gets 0 and kUnlocked, any other selection gets
    // 1 and kLockedInPlace.
    const bool wasCloner = page->SelectionCommands().IsClonerSelection();
    CLongProp cloner(PROP_CLONER, wasCloner ? 0 : 1);
    CLongProp lock(PROP_LOCK_FLAGS, wasCloner ? PageRules::kUnlocked : PageRules::kLockedInPlace);
    // The array holds pointers to the two local properties, which stay alive through the single
    // PutSelectedItemsProperties call.
    CAtlArray<CAnnProp*> properties;
    properties.Add(&cloner);
    properties.Add(&lock);
    page->SelectionCommands().PutSelectedItemsProperties(properties);
    // Only a selection just made a cloner is deselected; one turned back into ordinary objects
    // stays selected.
    if (!wasCloner)
        page->UnselectAll();
}

ePageActionOutcome CPageActions::Undo()
{
    // Undo and Redo differ only in the two member functions they pass to TakeUndoStep.
    return TakeUndoStep(&IPageCommands::OnOverrideUndo, &IUndoRedoManager::Undo);
}

ePageActionOutcome CPageActions::Redo()
{
    return TakeUndoStep(&IPageCommands::OnOverrideRedo, &IUndoRedoManager::Redo);
}

ePageActionOutcome CPageActions::TakeUndoStep(bool (IPageCommands::*pageStep)(),
                                              void (IUndoRedoManager::*documentStep)())
{
    const tagPAGEACTIONTARGET target = m_target();
    IDocumentUIState* state = UIState(target);
    // The page object is asked first only when a current page is named and a page object exists;
    // true means it took the step itself. Otherwise the document's undo list steps. DocumentStep
    // is returned even when there is no document and nothing happened.
    if (state != nullptr && !state->GetCurrentPage().IsEmpty() && target.page != nullptr &&
        (target.page->*pageStep)())
        return ePageActionOutcome::Done;
    if (target.document != nullptr)
        (target.document->GetUndoRedoManager()->*documentStep)();
    return ePageActionOutcome::DocumentStep;
}
