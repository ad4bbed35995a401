// The states of the view's commands on menu and toolbar actions, the
// toolbar's highlight of the current tool, and the Undo and Redo titles.
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewCommands.h"
#include "pageview/WhiteboardView.h"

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
    const bool menuItem = !IsToolbarItem(item);
    switch (state) {
    case CMDSTATE_ENABLED:
    case CMDSTATE_DISABLED:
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
    default:
        break;
    }
}

namespace {

// A check mark on a menu action the view decides itself; a toolbar action
// keeps none.
void SetMenuState(QAction* item, bool on)
{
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
    static const std::vector<tagUPDATE_HANDLER> handlers = {
        {"UpdateCut:", &CWhiteboardView::UpdateCut},
        {"UpdateCopy:", &CWhiteboardView::UpdateCopy},
        {"UpdatePaste:", &CWhiteboardView::UpdatePaste},
        {"UpdateClone:", &CWhiteboardView::UpdateClone},
        {"UpdateDelete:", &CWhiteboardView::UpdateDelete},
        {"UpdateUndo:", &CWhiteboardView::UpdateUndo},
        {"UpdateRedo:", &CWhiteboardView::UpdateRedo},
        {"UpdateSelectAll:", &CWhiteboardView::UpdateSelectAll},
        {"UpdateUnselectAll:", &CWhiteboardView::UpdateUnselectAll},
        {"UpdateSelectAllLocked:", &CWhiteboardView::UpdateSelectAllLocked},
        {"UpdateClearPage:", &CWhiteboardView::UpdateClearPage},
        {"UpdateDeletePage:", &CWhiteboardView::UpdateDeletePage},
        {"UpdateEditText:", &CWhiteboardView::UpdateEditText},
        {"UpdateSpelling:", &CWhiteboardView::UpdateSpelling},
        {"UpdateCheckSpelling:", &CWhiteboardView::UpdateCheckSpelling},
        {"UpdateCheckSpellingAsYouType:", &CWhiteboardView::UpdateCheckSpellingAsYouType},
        {"UpdateNextPage:", &CWhiteboardView::UpdateNextPage},
        {"UpdatePreviousPage:", &CWhiteboardView::UpdatePreviousPage},
        {"UpdateShowLinksOnPage:", &CWhiteboardView::UpdateShowLinksOnPage},
        {"UpdateAutoShowLinksOnPage:", &CWhiteboardView::UpdateAutoShowLinksOnPage},
        {"UpdatePinPage:", &CWhiteboardView::UpdatePinPage},
        {"UpdateSinglePageMode:", &CWhiteboardView::UpdateSinglePageMode},
        {"UpdateDualPageMode:", &CWhiteboardView::UpdateDualPageMode},
        {"UpdateInsertHyperlink:", &CWhiteboardView::UpdateInsertHyperlink},
        {"UpdateInsertSound:", &CWhiteboardView::UpdateInsertSound},
        {"UpdateFormatBold:", &CWhiteboardView::UpdateFormatBold},
        {"UpdateFormatItalic:", &CWhiteboardView::UpdateFormatItalic},
        {"UpdateFormatUnderline:", &CWhiteboardView::UpdateFormatUnderline},
        {"UpdateItemProperties:", &CWhiteboardView::UpdateItemProperties},
        {"UpdatePictureTransparency:", &CWhiteboardView::UpdatePictureTransparency},
        {"UpdateLockPosition:", &CWhiteboardView::UpdateLockPosition},
        {"UpdateLockAllowMove:", &CWhiteboardView::UpdateLockAllowMove},
        {"UpdateLockAllowMoveRotate:", &CWhiteboardView::UpdateLockAllowMoveRotate},
        {"UpdateUnlock:", &CWhiteboardView::UpdateUnlock},
        {"UpdateInfiniteClone:", &CWhiteboardView::UpdateInfiniteClone},
        {"UpdateGroup:", &CWhiteboardView::UpdateGroup},
        {"UpdateUngroup:", &CWhiteboardView::UpdateUngroup},
        {"UpdateMirrorHorizontal:", &CWhiteboardView::UpdateMirrorHorizontal},
        {"UpdateMirrorVertical:", &CWhiteboardView::UpdateMirrorVertical},
        {"UpdateOrderMoveForward:", &CWhiteboardView::UpdateOrderMoveForward},
        {"UpdateOrderMoveToFront:", &CWhiteboardView::UpdateOrderMoveToFront},
        {"UpdateOrderMoveToBack:", &CWhiteboardView::UpdateOrderMoveToBack},
        {"UpdateOrderMoveBackward:", &CWhiteboardView::UpdateOrderMoveBackward},
        {"UpdateZoom:", &CWhiteboardView::UpdateZoom},
        {"UpdateZoomEntirePage:", &CWhiteboardView::UpdateZoomEntirePage},
        {"UpdateZoomPageWidth:", &CWhiteboardView::UpdateZoomPageWidth},
    };
    return handlers;
}

CWhiteboardView::UpdateHandler CWhiteboardView::FindUpdateHandler(const char* selector)
{
    if (selector == nullptr)
        return nullptr;
    for (const tagUPDATE_HANDLER& entry : UpdateHandlers())
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.handler;
    return nullptr;
}

bool CWhiteboardView::validateMenuAction(const char* action, QAction* item)
{
    if (item == nullptr)
        return false;
    for (const tagOWN_VALIDATION& own : kOwnValidations) {
        if (action != nullptr && std::strcmp(own.action, action) == 0) {
            (this->*FindUpdateHandler(own.validation))(item);
            return item->isEnabled();
        }
    }
    ATLTRACE("Whiteboard view doesn't know what %s is for\n", action != nullptr ? action : "(null)");
    item->setEnabled(true);
    return true;
}

// ----------------------------------------------------------------- states

void CWhiteboardView::UpdateCut(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_CUT);
}
void CWhiteboardView::UpdateCopy(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_COPY);
}
void CWhiteboardView::UpdateClone(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_CLONE);
}
void CWhiteboardView::UpdateDelete(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_DELETE);
}

void CWhiteboardView::UpdatePaste(QAction* item)
{
    if (item == nullptr)
        return;
    const QMimeData* data = nullptr;
    if (m_pasteboardSource)
        data = m_pasteboardSource();
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        data = clipboard->mimeData(QClipboard::Clipboard);
    const bool pasteable = data != nullptr && IsPasteboardDataPasteable(PasteboardContentOf(data), ApplicationMediaKinds());
    SetMenuState(item, false);
    item->setEnabled(pasteable);
}

void CWhiteboardView::UpdateUndo(QAction* item)
{
    if (item == nullptr)
        return;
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

void CWhiteboardView::UpdateSelectAll(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_SELECT_ALL);
}
void CWhiteboardView::UpdateUnselectAll(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_UNSELECT_ALL);
}
void CWhiteboardView::UpdateSelectAllLocked(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_SELECT_ALL_LOCKED);
}
void CWhiteboardView::UpdateClearPage(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_CLEAR_PAGE);
}
void CWhiteboardView::UpdateDeletePage(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_DELETE_PAGE);
}
void CWhiteboardView::UpdateEditText(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_EDIT_TEXT);
}
void CWhiteboardView::UpdateSpelling(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_SPELLING);
}
void CWhiteboardView::UpdateCheckSpelling(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_CHECK_SPELLING);
}
void CWhiteboardView::UpdateCheckSpellingAsYouType(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE);
}
void CWhiteboardView::UpdateNextPage(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_NEXT_PAGE);
}
void CWhiteboardView::UpdatePreviousPage(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_PREVIOUS_PAGE);
}
void CWhiteboardView::UpdateShowLinksOnPage(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_SHOW_LINKS);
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
    SetMenuState(item, m_pinnedPage && m_allowDualPageMode);
    item->setEnabled(m_allowDualPageMode);
}

void CWhiteboardView::UpdateSinglePageMode(QAction* item)
{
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
    // The insert-link dialog is not part of the program yet.
    if (item == nullptr)
        return;
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CWhiteboardView::UpdateInsertSound(QAction* item)
{
    // The insert-sound dialog is not part of the program yet.
    if (item == nullptr)
        return;
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CWhiteboardView::UpdatePictureTransparency(QAction* item)
{
    // The picture-transparency dialog is not part of the program yet.
    if (item == nullptr)
        return;
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CWhiteboardView::UpdateFormatBold(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_BOLD);
}
void CWhiteboardView::UpdateFormatItalic(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_ITALIC);
}
void CWhiteboardView::UpdateFormatUnderline(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_UNDERLINE);
}
void CWhiteboardView::UpdateItemProperties(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_ITEM_PROPERTIES);
}
void CWhiteboardView::UpdateLockPosition(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_LOCK_IN_PLACE);
}
void CWhiteboardView::UpdateLockAllowMove(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_LOCK_ALLOW_MOVE);
}
void CWhiteboardView::UpdateLockAllowMoveRotate(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_LOCK_ALLOW_MOVE_ROTATE);
}
void CWhiteboardView::UpdateUnlock(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_UNLOCK);
}
void CWhiteboardView::UpdateInfiniteClone(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_INFINITE_CLONER);
}
void CWhiteboardView::UpdateGroup(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_GROUP);
}
void CWhiteboardView::UpdateUngroup(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_UNGROUP);
}
void CWhiteboardView::UpdateMirrorHorizontal(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MIRROR_HORIZONTAL);
}
void CWhiteboardView::UpdateMirrorVertical(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MIRROR_VERTICAL);
}
void CWhiteboardView::UpdateOrderMoveForward(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MOVE_FORWARD);
}
void CWhiteboardView::UpdateOrderMoveToFront(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MOVE_TO_FRONT);
}
void CWhiteboardView::UpdateOrderMoveToBack(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MOVE_TO_BACK);
}
void CWhiteboardView::UpdateOrderMoveBackward(QAction* item)
{
    EnableCmdUI(item, ZRK_CMD_MOVE_BACKWARD);
}

// ----------------------------------------------------------------- toolbar

void CWhiteboardView::updateToolbar(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    updateToolButtons(toolbar);
    updateNormalButtons(toolbar);
}

void CWhiteboardView::updateToolButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    TOOL tool = TOOL_NONE;
    if (IToolManager* tools = m_services.tools)
        tool = tools->GetCurrentTool(tools->GetActiveInputStream());
    toolbar->unhighlightAllItems();
    if (const char* identifier = ToolbarItemForTool(tool))
        toolbar->highlightItemWithIdentifier(identifier, true);
}

void CWhiteboardView::updateNormalButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    for (const tagTOOLBAR_COMMAND& button : kToolbarCommands) {
        if (QAction* item = toolbar->toolbarItemForIdentifier(button.identifier))
            EnableCmdUI(item, button.command);
    }
}

void CWhiteboardView::updateScreenShadeButtonState()
{
    if (m_pToolbar == nullptr)
        return;
    CRect shade;
    const bool shown = m_pCurrentPageModel != nullptr && m_pCurrentPageModel->GetScreenShade(shade) != 0;
    m_pToolbar->highlightItemWithIdentifier("ScreenShade", shown);
}

// ----------------------------------------------------------------- undo texts

void CWhiteboardView::TranslateUndoRedoAction(tagUNDOREDOTYPE kind, CAtlString* text)
{
    if (text != nullptr)
        *text = ::TranslateUndoRedoAction(kind, GetTranslatedString);
}

namespace {

CUndoRedoManager* UndoManagerOf(IVantricaDocument* document)
{
    return document != nullptr ? document->GetUndoRedoManager() : nullptr;
}

} // namespace

void CWhiteboardView::GetUndoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    CUndoRedoManager* undo = UndoManagerOf(m_pDocument);
    *title = FormatUndoRedoTitle("Undo", undo != nullptr ? undo->GetUndoType() : UNDOTYPE_NONE, GetTranslatedString);
}

void CWhiteboardView::GetRedoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    CUndoRedoManager* undo = UndoManagerOf(m_pDocument);
    *title = FormatUndoRedoTitle("Redo", undo != nullptr ? undo->GetRedoType() : UNDOTYPE_NONE, GetTranslatedString);
}
