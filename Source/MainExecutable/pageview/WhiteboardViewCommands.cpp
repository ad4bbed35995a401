// The states of the view's commands on menu and toolbar actions, the
// toolbar's highlight of the current tool, and the Undo and Redo titles.
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewCommands.h"
#include "pageview/WhiteboardView.h"

#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IToolManager.h"
#include "pageengine/UndoTexts.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QVariant>

#include <cstring>

bool IsToolbarItem(const QAction* item)
{
    return item != nullptr && item->property(kToolbarItemProperty).toBool();
}

// Does nothing for a null item; a null enabler counts as CMDSTATE_DISABLED, so the item is greyed
// out rather than left in its previous state.
void EnableCmdUI(CCommandEnabler* enabler, ZRK_COMMAND command, QAction* item)
{
    if (item == nullptr)
        return;
    ApplyCommandState(enabler != nullptr ? enabler->EnableCommand(command) : CMDSTATE_DISABLED, item);
}

void ApplyCommandState(int state, QAction* item)
{
    if (item == nullptr)
        return;
    // Toolbar actions never get a check mark from here; only menu actions are checked or
    // unchecked, while both kinds are enabled or disabled.
    const bool menuItem = !IsToolbarItem(item);
    switch (state) {
    case CMDSTATE_ENABLED:
    case CMDSTATE_DISABLED:
        // A menu action that was checked by an earlier CHECKED state loses the mark once its
        // command turns plain enabled or disabled.
        if (menuItem && item->isCheckable())
            item->setChecked(false);
        item->setEnabled(state == CMDSTATE_ENABLED);
        break;
    case CMDSTATE_CHECKED:
    case CMDSTATE_SELECTED_VALUE:
        if (menuItem) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        item->setEnabled(true);
        break;
    // An unknown state leaves the action exactly as it was.
    default:
        break;
    }
}

namespace {

// A check mark on a menu action the view decides itself; a toolbar action
// keeps none.
void SetMenuState(QAction* item, bool on)
{
    // With on false the action is never made checkable; an existing check mark is only cleared.
    if (IsToolbarItem(item))
        return;
    if (on)
        item->setCheckable(true);
    if (item->isCheckable())
        item->setChecked(on);
}

// The toolbar item of a tool; null for no tool.
const char* ToolbarItemForTool(TOOL tool)
{
    // Pen and highlighter share the "Pen" item; TOOL_NONE and any tool not listed give null, so no
    // item is highlighted.
    switch (tool) {
    case TOOL_SELECT:
        return "Cursor";
    case TOOL_PEN:
    case TOOL_HIGHLIGHTER:
        return "Pen";
    case TOOL_CREATIVE_PEN:
        return "FancyPen";
    case TOOL_TEXT:
        return "Text";
    case TOOL_CONNECTOR:
        return "Line";
    case TOOL_SHAPE:
        return "Shapes";
    case TOOL_ERASER:
        return "Eraser";
    default:
        return nullptr;
    }
}

struct tagTOOLBAR_COMMAND
{
    const char* identifier;
    ZRK_COMMAND command;
};

// Toolbar buttons whose state comes straight from a command, looked up by identifier in
// updateNormalButtons.
constexpr tagTOOLBAR_COMMAND kToolbarCommands[] = {
    {"Undo", ZRK_CMD_UNDO},
    {"Redo", ZRK_CMD_REDO},
    {"DeleteObject", ZRK_CMD_DELETE},
    {"NextPage", ZRK_CMD_NEXT_PAGE},
    {"PreviousPage", ZRK_CMD_PREVIOUS_PAGE},
    {"ShowAllLinks", ZRK_CMD_SHOW_LINKS},
};

// The actions the view validates itself, and the Update message of each.
struct tagOWN_VALIDATION
{
    const char* action;
    const char* validation;
};

// Only "UpdatePaste:" is in UpdateHandlers; the other validations rely on CommandOfUpdate mapping
// them to a command, otherwise runUpdate returns false and the action keeps whatever enabled state
// it had.
constexpr tagOWN_VALIDATION kOwnValidations[] = {
    {"actionClone:", "UpdateClone:"},
    {"cut:", "UpdateCut:"},
    {"copy:", "UpdateCopy:"},
    {"paste:", "UpdatePaste:"},
    {"delete:", "UpdateDelete:"},
    {"selectAll:", "UpdateSelectAll:"},
    {"deselectAll:", "UpdateUnselectAll:"},
    {"selectAllLocked:", "UpdateSelectAllLocked:"},
    {"actionText:", "UpdateEditText:"},
};

} // namespace

// ----------------------------------------------------------------- table

const std::vector<CWhiteboardView::tagUPDATE_HANDLER>& CWhiteboardView::UpdateHandlers()
{
    // Built once on the first call and shared by every view; lookups scan it linearly.
    static const std::vector<tagUPDATE_HANDLER> handlers = {
        {"UpdatePaste:", &CWhiteboardView::UpdatePaste},
        {"UpdateUndo:", &CWhiteboardView::UpdateUndo},
        {"UpdateRedo:", &CWhiteboardView::UpdateRedo},
        {"UpdateAutoShowLinksOnPage:", &CWhiteboardView::UpdateAutoShowLinksOnPage},
        {"UpdatePinPage:", &CWhiteboardView::UpdatePinPage},
        {"UpdateSinglePageMode:", &CWhiteboardView::UpdateSinglePageMode},
        {"UpdateDualPageMode:", &CWhiteboardView::UpdateDualPageMode},
        {"UpdateInsertHyperlink:", &CWhiteboardView::UpdateInsertHyperlink},
        {"UpdateInsertSound:", &CWhiteboardView::UpdateInsertSound},
        {"UpdatePictureTransparency:", &CWhiteboardView::UpdatePictureTransparency},
        {"UpdateZoom:", &CWhiteboardView::UpdateZoom},
        {"UpdateZoomEntirePage:", &CWhiteboardView::UpdateZoomEntirePage},
        {"UpdateZoomPageWidth:", &CWhiteboardView::UpdateZoomPageWidth},
    };
    return handlers;
}

CWhiteboardView::UpdateHandler CWhiteboardView::FindUpdateHandler(const char* selector)
{
    // A null or unknown selector gives null; for a selector listed twice, the first entry wins.
    if (selector == nullptr)
        return nullptr;
    for (const tagUPDATE_HANDLER& entry : UpdateHandlers())
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.handler;
    return nullptr;
}

bool CWhiteboardView::runUpdate(const char* selector, QAction* item)
{
    const ZRK_COMMAND command = CommandOfUpdate(selector);
    // A selector that maps to a command takes the generic command path, even if the handler table
    // also lists it.
    if (command != ZRK_CMD_NONE) {
        EnableCmdUI(item, command);
        return true;
    }
    const UpdateHandler handler = FindUpdateHandler(selector);
    // False only when neither the command mapping nor the handler table knows the selector.
    if (handler == nullptr)
        return false;
    (this->*handler)(item);
    return true;
}

bool CWhiteboardView::validateMenuAction(const char* action, QAction* item)
{
    // The answer is the action's enabled state after its update, so a null action is simply
    // refused.
    if (item == nullptr)
        return false;
    for (const tagOWN_VALIDATION& own : kOwnValidations) {
        if (action != nullptr && std::strcmp(own.action, action) == 0) {
            IgnoreResult(runUpdate(own.validation, item), "every validation of the table is known");
            return item->isEnabled();
        }
    }
    // An action outside kOwnValidations, including a null one, is traced and then enabled.
    ATLTRACE("Whiteboard view doesn't know what %s is for\n", action != nullptr ? action : "(null)");
    item->setEnabled(true);
    return true;
}

// ----------------------------------------------------------------- states

void CWhiteboardView::UpdatePaste(QAction* item)
{
    if (item == nullptr)
        return;
    const QMimeData* data = nullptr;
    // An installed pasteboard source replaces the system clipboard, and the system clipboard is
    // read only when no source is set.
    if (m_pasteboardSource)
        data = m_pasteboardSource();
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        data = clipboard->mimeData(QClipboard::Clipboard);
    const bool pasteable = data != nullptr && IsPasteboardDataPasteable(PasteboardContentOf(data), ApplicationMediaKinds());
    // Paste never shows a check mark; it only clears one.
    SetMenuState(item, false);
    item->setEnabled(pasteable);
}

void CWhiteboardView::UpdateUndo(QAction* item)
{
    if (item == nullptr)
        return;
    // Enabled from the command first, then retitled with the kind of the step that would be
    // undone.
    EnableCmdUI(item, ZRK_CMD_UNDO);
    CAtlString title;
    GetUndoString(&title);
    item->setText(QStringFromAtl(title));
}

void CWhiteboardView::UpdateRedo(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_REDO);
    CAtlString title;
    GetRedoString(&title);
    item->setText(QStringFromAtl(title));
}

void CWhiteboardView::UpdateAutoShowLinksOnPage(QAction* item)
{
    if (item != nullptr)
        SetMenuState(item, m_bShowAllLinks);
}

void CWhiteboardView::UpdatePinPage(QAction* item)
{
    if (item == nullptr)
        return;
    // The pinned mark is shown only in dual page mode, and the item is disabled in single page
    // mode.
    SetMenuState(item, m_pinnedPage && m_allowDualPageMode);
    item->setEnabled(m_allowDualPageMode);
}

void CWhiteboardView::UpdateSinglePageMode(QAction* item)
{
    // Single and dual page items read the same flag inverted, so exactly one of them is checked.
    if (item != nullptr)
        SetMenuState(item, !m_allowDualPageMode);
}

void CWhiteboardView::UpdateDualPageMode(QAction* item)
{
    if (item != nullptr)
        SetMenuState(item, m_allowDualPageMode);
}

void CWhiteboardView::UpdateInsertHyperlink(QAction* item)
{
    // Without link dialogs installed the command has nothing to open.
    if (item == nullptr)
        return;
    // With the dialogs present, the enabler decides the state, which may include a check mark.
    if (m_services.linkDialogs != nullptr) {
        EnableCmdUI(item, ZRK_CMD_INSERT_HYPERLINK);
        return;
    }
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CWhiteboardView::UpdateInsertSound(QAction* item)
{
    // Without the sound dialogs installed the command has nothing to open.
    if (item == nullptr)
        return;
    if (m_services.soundDialogs != nullptr) {
        EnableCmdUI(item, ZRK_CMD_INSERT_SOUND);
        return;
    }
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CWhiteboardView::UpdatePictureTransparency(QAction* item)
{
    // Without the dialog installed the command has nothing to open.
    if (item == nullptr)
        return;
    if (m_services.imageTransparency != nullptr) {
        EnableCmdUI(item, ZRK_CMD_PICTURE_TRANSPARENCY);
        return;
    }
    SetMenuState(item, false);
    item->setEnabled(false);
}

// ----------------------------------------------------------------- toolbar

void CWhiteboardView::updateToolbar(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    // Each part reads the toolbar independently; the order only decides which update runs first.
    updateToolButtons(toolbar);
    updateNormalButtons(toolbar);
    updateColorPropertiesButton(toolbar);
    updateLinePropertiesMenu(toolbar);
    updateTransparencyMenu(toolbar);
}

void CWhiteboardView::updateToolButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    // Without a tool manager the tool stays TOOL_NONE, so nothing ends up highlighted.
    TOOL tool = TOOL_NONE;
    if (IToolManager* tools = m_services.tools)
        tool = tools->GetCurrentTool(tools->GetActiveInputStream());
    // Clearing first removes the previous tool's highlight even when the new tool has no item.
    toolbar->unhighlightAllItems();
    if (const char* identifier = ToolbarItemForTool(tool))
        toolbar->highlightItemWithIdentifier(identifier, true);
}

void CWhiteboardView::updateNormalButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    for (const tagTOOLBAR_COMMAND& button : kToolbarCommands) {
        // Identifiers the toolbar does not have are skipped.
        if (QAction* item = toolbar->toolbarItemForIdentifier(button.identifier))
            EnableCmdUI(item, button.command);
    }
}

void CWhiteboardView::updateScreenShadeButtonState()
{
    if (m_pToolbar == nullptr)
        return;
    CRect shade;
    // Only whether GetScreenShade returns nonzero matters; the rectangle is discarded. With no
    // page model the button is unhighlighted.
    const bool shown = m_pCurrentPageModel != nullptr && m_pCurrentPageModel->GetScreenShade(shade) != 0;
    m_pToolbar->highlightItemWithIdentifier("ScreenShade", shown);
}

// ----------------------------------------------------------------- undo texts

void CWhiteboardView::TranslateUndoRedoAction(tagUNDOREDOTYPE kind, CAtlString* text)
{
    // A null text is left alone; otherwise the shared translation of the undo kind replaces it.
    if (text != nullptr)
        *text = ::TranslateUndoRedoAction(kind, GetTranslatedString);
}

namespace {

CUndoRedoManager* UndoManagerOf(IVantricaDocument* document)
{
    // Null for no document, which the callers turn into UNDOTYPE_NONE.
    return document != nullptr ? document->GetUndoRedoManager() : nullptr;
}

} // namespace

void CWhiteboardView::GetUndoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    // With no document or no history, the title is formatted for UNDOTYPE_NONE.
    CUndoRedoManager* undo = UndoManagerOf(m_pDocument);
    *title = FormatUndoRedoTitle("Undo", undo != nullptr ? undo->GetUndoType() : UNDOTYPE_NONE, GetTranslatedString);
}

void CWhiteboardView::GetRedoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    // Same as GetUndoString but reads the redo side of the history.
    CUndoRedoManager* undo = UndoManagerOf(m_pDocument);
    *title = FormatUndoRedoTitle("Redo", undo != nullptr ? undo->GetRedoType() : UNDOTYPE_NONE, GetTranslatedString);
}
