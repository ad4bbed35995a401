/*
 * Runs a page view's clipboard and selection commands on the current page. PerformAction maps a
 * selector name from the window's menus or the page's context menus to cut, copy, paste, delete or
 * clone. Cut wraps the copy and the delete in one undo group on the page controller. Paste uses
 * the sender to choose between the bridge's own placement and a point centred on the last mouse
 * event, then hands off to AddPasteboardContent, which removes its undo records when nothing is
 * added. GetScreenCapture reads the capture before touching the document, then puts the page-list
 * record, any new page, the page record and the paste into one document-level undo group.
 */
#include "pageview/ViewClipboard.h"

#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/PastedContent.h"
#include "pageview/InputMapping.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPasteboard.h"
#include "pageview/WhiteboardView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cstring>

namespace {

// Locks the page engine tests for before a delete.
constexpr int kDeleteLockMask = 0x1E;

} // namespace

// True for no sender, for a toolbar item, for an action added to a toolbar, or for an item of a
// menu that sits directly in a menu bar. An item of a context menu or of a deeper submenu returns
// false, so DoPaste places it at the mouse.
bool IsPasteWithoutPosition(const QAction* sender)
{
    if (sender == nullptr || IsToolbarItem(sender))
        return true;
    for (QObject* owner : sender->associatedObjects()) {
        if (qobject_cast<QToolBar*>(owner) != nullptr)
            return true;
        // An item of a menu that sits directly in a window's menu bar.
        const auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr)
            continue;
        // A submenu's menuAction belongs to its parent QMenu, not to a QMenuBar, so items nested
        // below a top-level menu are not matched here.
        for (QObject* holder : menu->menuAction()->associatedObjects())
            if (qobject_cast<QMenuBar*>(holder) != nullptr)
                return true;
    }
    return false;
}

// Returns true once a known name is run, even if the command did nothing. This lets the caller
// offer unknown names to other handlers.
bool CViewClipboard::PerformAction(const char* action, QAction* sender)
{
    // The window's menus send the first names, the page's context menus the
    // second; both pass the item on.
    auto is = [action](const char* name, const char* other) {
        return std::strcmp(action, name) == 0 || std::strcmp(action, other) == 0;
    };
    if (is("cut:", "DoCut:"))
        IgnoreResult(DoCut(sender), "the page shows what was cut");
    else if (is("copy:", "DoCopy:"))
        DoCopy(sender);
    else if (is("paste:", "DoPaste:"))
        IgnoreResult(DoPaste(sender), "nothing to paste changes nothing");
    else if (is("delete:", "DoDelete:"))
        IgnoreResult(DoDelete(0), "the page shows what was deleted");
    else if (is("actionClone:", "DoClone:"))
        IgnoreResult(DoClone(), "the page shows the clone");
    else
        return false;
    return true;
}

// Returns S_FALSE with no page. Returns S_OK without deleting when the Delete key meets Flash
// annotations or when the selection is locked under kDeleteLockMask. Otherwise it returns the
// page's OnDelete result.
HRESULT CViewClipboard::DoDelete(char16_t keyCharacter)
{
    IWhiteboardPage3* page = m_view.currentPage();
    if (page == nullptr)
        return S_FALSE;
    // The Delete key belongs to the Flash objects of the page.
    if (page->SelectionCommands().HasFlashAnnotations() && keyCharacter == kCharDelete)
        return S_OK;
    if (page->SelectionCommands().IsLockedSelection(kDeleteLockMask, false))
        return S_OK;
    return page->SelectionCommands().OnDelete();
}

HRESULT CViewClipboard::DoClone()
{
    IWhiteboardPage3* page = m_view.currentPage();
    return page != nullptr ? page->SelectionCommands().OnClone() : S_FALSE;
}

// Every path past BeginUndoGrouping reaches EndUndoGrouping, so the groups stay paired. The result
// is the delete's alone, and the copy's outcome is not reported.
HRESULT CViewClipboard::DoCut(QAction* sender)
{
    INotePageController* controller = m_view.pages().currentController();
    if (controller == nullptr)
        return S_FALSE;
    // A cut that deletes nothing (a locked selection) leaves an empty group,
    // which the history drops as it closes.
    controller->BeginUndoGrouping(UNDOTYPE_CUT);
    DoCopy(sender);
    const HRESULT deleted = DoDelete(0);
    controller->EndUndoGrouping();
    return deleted;
}

// The sender is ignored. A failed or empty selection query leaves the pasteboard as it was.
void CViewClipboard::DoCopy(QAction*)
{
    IWhiteboardPage3* page = m_view.currentPage();
    if (page == nullptr || m_pPasteboard == nullptr)
        return;
    CAnnotationArray selected;
    if (FAILED(page->SelectionCommands().GetSelectedAnnotations(selected)))
        return;
    if (selected.GetCount() != 0)
        m_pPasteboard->fillPasteboard(nullptr, selected);
}

bool CViewClipboard::DoPaste(QAction* sender)
{
    if (m_view.pages().currentController() == nullptr || m_pPasteboard == nullptr || m_view.document() == nullptr)
        return false;
    // For position-less senders the point stays (0, 0) with centred false, so the bridge decides
    // the placement.
    PointF location(0.0f, 0.0f);
    bool centred = false;
    if (!IsPasteWithoutPosition(sender)) {
        // A context menu: centred on the place of the last mouse event.
        const QPointF at = m_view.input().lastEvent().position;
        location = m_view.viewGeometry().pageGeometry().ConvertFromWindowToDocumentCoordinates(
            PointF(static_cast<float>(at.x()), static_cast<float>(at.y())));
        centred = true;
    }
    return AddPasteboardContent(nullptr, UNDOTYPE_PASTE, location, centred, false);
}

// Counts the undo records before the add. If the add fails, it pops and deletes every newer
// record, which includes the group and any insert record. Example: 5 records, the group adds one
// to make 6, the add fails, and one pop brings it back to 5.
bool CViewClipboard::AddPasteboardContent(const QMimeData* data, tagUNDOREDOTYPE group, PointF location, bool centred,
                                          bool pushInsert)
{
    IVantricaDocument* document = m_view.document();
    INotePageController* controller = m_view.pages().currentController();
    if (m_pPasteboard == nullptr || document == nullptr || controller == nullptr)
        return false;
    CUndoRedoManager* history = document->GetUndoRedoManager();
    // With no undo manager the count is 0, and the cleanup loop never runs because it checks
    // history first.
    const UINT before = history != nullptr ? history->GetUndoCount() : 0;
    if (group != UNDOTYPE_NONE)
        controller->BeginUndoGrouping(group);
    // The insert record is pushed inside the group, so undo takes it back together with the added
    // content.
    if (pushInsert)
        IgnoreResult(controller->PushPageStateForUndo(UNDOTYPE_INSERT, false),
                     "the position of the record is not needed");
    const bool added = m_pPasteboard->addPasteboardObjectToDocument(data, document, document->GetTempFileManager(),
                                                                    &location, centred);
    if (group != UNDOTYPE_NONE)
        controller->EndUndoGrouping();
    // Nothing was added: the records made for it would undo nothing.
    while (!added && history != nullptr && history->GetUndoCount() > before)
        delete history->PopLastUndo();
    return added;
}

// Returns false with no change when the bridge, document, page list or UI state is missing, or
// when no capture can be read. The result reports only whether the final paste succeeded.
bool CViewClipboard::GetScreenCapture(bool newPage)
{
    IVantricaDocument* document = m_view.document();
    if (m_pPasteboard == nullptr || document == nullptr || document->GetPageListController() == nullptr ||
        document->GetDocUIState() == nullptr)
        return false;
    // Read first: a capture that is not there adds no page and no step.
    CAnnotationArray objects;
    if (FAILED(ReadScreenCaptureFromPasteBoard(document, m_pPasteboard->screenCaptureContent(), objects)))
        return false;
    CUndoRedoManager* history = document->GetUndoRedoManager();
    // The group is opened on the document's undo manager rather than on a page controller, because
    // the step spans the page list as well as one page.
    if (history != nullptr)
        history->BeginUndoGrouping(UNDOTYPE_SCREEN_CAPTURE);
    CPageListController* pages = document->GetPageListController();
    // This is recorded before the page may be added, so undoing the step also removes that page.
    IgnoreResult(pages->PushPageListforUndo(UNDOTYPE_SCREEN_CAPTURE), "without a record the step cannot be undone");
    m_view.createAndGotoEmptyPageIfNeeded(newPage);
    // The page list's record alone would leave the capture on a page that
    // was shown already.
    if (CNotePageController* page = pages->GetPageController(document->GetDocUIState()->GetCurrentPage()))
        IgnoreResult(page->PushPageStateForUndo(UNDOTYPE_SCREEN_CAPTURE, false),
                     "without a record the capture cannot be undone");
    const HRESULT pasted = PasteScreenCaptureOnCurrentPage(document, objects);
    if (history != nullptr)
        history->EndUndoGrouping();
    return SUCCEEDED(pasted);
}
