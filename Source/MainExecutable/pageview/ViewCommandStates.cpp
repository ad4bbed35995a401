/*
 * Works out the enabled, checked and title state of the view's menu and toolbar items. A menu item
 * arrives either by Update selector through validateMenuItem, or by action name through
 * validateMenuAction, which maps the name to a selector with kOwnValidations. runUpdate first asks
 * CommandOfUpdate for a page-engine command and sends it to the pages part's command enabler.
 * Failing that, it runs a member handler found in the static selector table. The handlers read
 * page mode, links, selection, recogniser, services and undo state from the view at call time and
 * store none of it. A toolbar refresh highlights the current tool's item, enables the fixed
 * command buttons, then passes colour, line and transparency controls to the formatting part.
 */
#include "pageview/ViewCommandStates.h"

#include "activecontent/InkRecognizer.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CommandEnabler.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageengine/IToolManager.h"
#include "pageengine/UndoTexts.h"
#include "pageview/PasteboardTypes.h"
#include "pageview/SelectorTable.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewFormatting.h"
#include "pageview/ViewLinks.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QVariant>

#include <cstring>

namespace {

// A check mark on a menu action the view decides itself; a toolbar action
// keeps none.
void SetMenuState(QAction* item, bool on)
{
    // Toolbar items are left alone. Turning on makes an item checkable. Turning off clears the
    // check only on an item that is already checkable, so a plain item never gains a check box.
    if (IsToolbarItem(item))
        return;
    if (on)
        item->setCheckable(true);
    if (item->isCheckable())
        item->setChecked(on);
}

// The actions the view validates itself, and the Update message of each.
struct tagOWN_VALIDATION
{
    const char* action;
    const char* validation;
};

// An action missing from this table is traced and then enabled by validateMenuAction.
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

// The toolbar item of a tool; null for no tool.
const char* ToolbarItemForTool(TOOL tool)
{
    // Pen and highlighter share the "Pen" item. Any other tool, and TOOL_NONE, gives null, which
    // leaves every item unhighlighted.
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

// An identifier the toolbar lacks is skipped in updateNormalButtons.
constexpr tagTOOLBAR_COMMAND kToolbarCommands[] = {
    {"Undo", ZRK_CMD_UNDO},
    {"Redo", ZRK_CMD_REDO},
    {"DeleteObject", ZRK_CMD_DELETE},
    {"NextPage", ZRK_CMD_NEXT_PAGE},
    {"PreviousPage", ZRK_CMD_PREVIOUS_PAGE},
    {"ShowAllLinks", ZRK_CMD_SHOW_LINKS},
};

CUndoRedoManager* UndoManagerOf(IVantricaDocument* document)
{
    return document != nullptr ? document->GetUndoRedoManager() : nullptr;
}

} // namespace

// ----------------------------------------------------------------- table

const std::vector<CViewCommandStates::tagUPDATE_HANDLER>& CViewCommandStates::UpdateHandlers()
{
    // Built once on first use and looked up by selector name through FindBySelector.
    static const std::vector<tagUPDATE_HANDLER> handlers = {
        {"UpdatePaste:", &CViewCommandStates::UpdatePaste},
        {"UpdateUndo:", &CViewCommandStates::UpdateUndo},
        {"UpdateRedo:", &CViewCommandStates::UpdateRedo},
        {"UpdateAutoShowLinksOnPage:", &CViewCommandStates::UpdateAutoShowLinksOnPage},
        {"UpdatePinPage:", &CViewCommandStates::UpdatePinPage},
        {"UpdateSinglePageMode:", &CViewCommandStates::UpdateSinglePageMode},
        {"UpdateDualPageMode:", &CViewCommandStates::UpdateDualPageMode},
        {"UpdateInsertHyperlink:", &CViewCommandStates::UpdateInsertHyperlink},
        {"UpdateInsertSound:", &CViewCommandStates::UpdateInsertSound},
        {"UpdatePictureTransparency:", &CViewCommandStates::UpdatePictureTransparency},
        {"UpdateRecognize:", &CViewCommandStates::UpdateRecognize},
        {"UpdateZoom:", &CViewCommandStates::UpdateZoom},
        {"UpdateZoomEntirePage:", &CViewCommandStates::UpdateZoomEntirePage},
        {"UpdateZoomPageWidth:", &CViewCommandStates::UpdateZoomPageWidth},
    };
    return handlers;
}

CViewCommandStates::UpdateHandler CViewCommandStates::FindUpdateHandler(const char* selector)
{
    return FindBySelector(UpdateHandlers(), selector, &tagUPDATE_HANDLER::handler);
}

// The command mapping is checked before the handler table, so a selector present in both goes to
// the command enabler. Returns false only when neither one knows the selector.
bool CViewCommandStates::runUpdate(const char* selector, QAction* item)
{
    const ZRK_COMMAND command = CommandOfUpdate(selector);
    if (command != ZRK_CMD_NONE) {
        EnableCmdUI(item, command);
        return true;
    }
    const UpdateHandler handler = FindUpdateHandler(selector);
    if (handler == nullptr)
        return false;
    (this->*handler)(item);
    return true;
}

bool CViewCommandStates::validateMenuItem(const char* validation, QAction* item)
{
    if (item == nullptr)
        return false;
    return runUpdate(validation, item);
}

// A null action matches nothing and reaches the trace as "(null)".
bool CViewCommandStates::validateMenuAction(const char* action, QAction* item)
{
    if (item == nullptr)
        return false;
    for (const tagOWN_VALIDATION& own : kOwnValidations) {
        if (action != nullptr && std::strcmp(own.action, action) == 0) {
            IgnoreResult(runUpdate(own.validation, item), "every validation of the table is known");
            // The answer is the enabled state the Update step left on the item, not runUpdate's
            // result.
            return item->isEnabled();
        }
    }
    ATLTRACE("Whiteboard view doesn't know what %s is for\n", action != nullptr ? action : "(null)");
    item->setEnabled(true);
    return true;
}

// The int is cast back to ZRK_COMMAND. The pages part's command enabler sets the item's state.
void CViewCommandStates::EnableCmdUI(QAction* item, int command)
{
    ::EnableCmdUI(m_view.pages().commandEnabler(), static_cast<ZRK_COMMAND>(command), item);
}

// ----------------------------------------------------------------- states

void CViewCommandStates::UpdatePaste(QAction* item)
{
    if (item == nullptr)
        return;
    const QMimeData* data = nullptr;
    // A pasteboard source, when set, replaces the system clipboard. Either way, no data means the
    // item is disabled.
    if (m_pasteboardSource)
        data = m_pasteboardSource();
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        data = clipboard->mimeData(QClipboard::Clipboard);
    const bool pasteable =
        data != nullptr && IsPasteboardDataPasteable(PasteboardContentOf(data), ApplicationMediaKinds());
    SetMenuState(item, false);
    item->setEnabled(pasteable);
}

void CViewCommandStates::UpdateUndo(QAction* item)
{
    if (item == nullptr)
        return;
    // The enabled state comes from the command enabler. The title is taken from the undo manager's
    // next type, or from UNDOTYPE_NONE when there is no document.
    EnableCmdUI(item, ZRK_CMD_UNDO);
    CAtlString title;
    GetUndoString(&title);
    item->setText(QStringFromAtl(title));
}

void CViewCommandStates::UpdateRedo(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_REDO);
    CAtlString title;
    GetRedoString(&title);
    item->setText(QStringFromAtl(title));
}

void CViewCommandStates::UpdateAutoShowLinksOnPage(QAction* item)
{
    if (item != nullptr)
        SetMenuState(item, m_view.links().showsAllLinksOnEveryPage());
}

void CViewCommandStates::UpdatePinPage(QAction* item)
{
    if (item == nullptr)
        return;
    // Pinning only applies in dual-page mode. The item is disabled outside it, and checked only
    // when pinned while dual.
    const bool dual = m_view.pages().isDual();
    SetMenuState(item, m_view.pages().isPinned() && dual);
    item->setEnabled(dual);
}

void CViewCommandStates::UpdateSinglePageMode(QAction* item)
{
    if (item != nullptr)
        SetMenuState(item, !m_view.pages().isDual());
}

void CViewCommandStates::UpdateDualPageMode(QAction* item)
{
    if (item != nullptr)
        SetMenuState(item, m_view.pages().isDual());
}

// When the dialog is installed, the command enabler decides. Otherwise the item is unchecked and
// disabled.
void CViewCommandStates::UpdateDialogCommand(QAction* item, bool installed, int command)
{
    // Without the dialog installed the command has nothing to open.
    if (item == nullptr)
        return;
    if (installed) {
        EnableCmdUI(item, command);
        return;
    }
    SetMenuState(item, false);
    item->setEnabled(false);
}

void CViewCommandStates::UpdateInsertHyperlink(QAction* item)
{
    UpdateDialogCommand(item, m_view.services().linkDialogs != nullptr, ZRK_CMD_INSERT_HYPERLINK);
}

void CViewCommandStates::UpdateInsertSound(QAction* item)
{
    UpdateDialogCommand(item, m_view.services().soundDialogs != nullptr, ZRK_CMD_INSERT_SOUND);
}

void CViewCommandStates::UpdatePictureTransparency(QAction* item)
{
    UpdateDialogCommand(item, m_view.services().imageTransparency != nullptr, ZRK_CMD_PICTURE_TRANSPARENCY);
}

// Enabled only when the selection has annotations, the page can recognise it, the global
// recogniser exists and ink recognition is on. The && chain stops at the first false.
void CViewCommandStates::UpdateRecognize(QAction* item)
{
    if (item == nullptr)
        return;
    IWhiteboardPage3* page = m_view.currentPage();
    // The recogniser is asked last: the question makes it.
    const bool recognizable = page != nullptr && page->SelectionCommands().GetSelectedAnnotationCount() > 0 &&
                              page->SelectionCommands().CanRecognize() && pInkRecognizer_G != nullptr &&
                              pInkRecognizer_G->IsInkRecognitionEnabled();
    SetMenuState(item, false);
    item->setEnabled(recognizable);
}

void CViewCommandStates::UpdateZoom(QAction* item)
{
    if (item == nullptr)
        return;
    bool known = false;
    // An item whose data is not an int, or whose int matches no kZoomItems ratio, is not sent to
    // the enabler. Only the first matching entry is used.
    const int tag = item->data().toInt(&known);
    for (const tagZOOM_ITEM& zoom : kZoomItems) {
        if (known && zoom.ratio == tag) {
            EnableCmdUI(item, zoom.command);
            break;
        }
    }
    // Dual-page mode overrides any state from the enabler: the zoom item is disabled and
    // unchecked.
    if (m_view.pages().isDual()) {
        item->setEnabled(false);
        item->setChecked(false);
    }
}

void CViewCommandStates::UpdateZoomEntirePage(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_ZOOM_ENTIRE_PAGE);
    if (m_view.pages().isDual()) {
        item->setEnabled(false);
        item->setChecked(false);
    }
}

// Unlike the other zoom items, dual-page mode keeps this item's enabled state from the enabler and
// forces it checked.
void CViewCommandStates::UpdateZoomPageWidth(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_ZOOM_PAGE_WIDTH);
    if (m_view.pages().isDual()) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}

// ----------------------------------------------------------------- undo texts

void CViewCommandStates::TranslateUndoRedoAction(tagUNDOREDOTYPE kind, CAtlString* text)
{
    // A null text is ignored. Otherwise the kind is translated with GetTranslatedString.
    if (text != nullptr)
        *text = ::TranslateUndoRedoAction(kind, GetTranslatedString);
}

void CViewCommandStates::GetUndoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    CUndoRedoManager* undo = UndoManagerOf(m_view.document());
    *title = FormatUndoRedoTitle("Undo", undo != nullptr ? undo->GetUndoType() : UNDOTYPE_NONE, GetTranslatedString);
}

void CViewCommandStates::GetRedoString(CAtlString* title)
{
    if (title == nullptr)
        return;
    CUndoRedoManager* undo = UndoManagerOf(m_view.document());
    *title = FormatUndoRedoTitle("Redo", undo != nullptr ? undo->GetRedoType() : UNDOTYPE_NONE, GetTranslatedString);
}

// ----------------------------------------------------------------- toolbar

void CViewCommandStates::updateToolbar(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    // Tool highlighting comes first, then the command buttons, then the formatting part's
    // controls.
    updateToolButtons(toolbar);
    updateNormalButtons(toolbar);
    CViewFormatting& formatting = m_view.formatting();
    formatting.updateColorPropertiesButton(toolbar);
    formatting.updateLinePropertiesMenu(toolbar);
    formatting.updateTransparencyMenu(toolbar);
}

void CViewCommandStates::updateToolButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    TOOL tool = TOOL_NONE;
    // The tool is the one of the tool manager's active input stream. Without a tool manager it
    // stays TOOL_NONE, and nothing gets highlighted.
    if (IToolManager* tools = m_view.services().tools)
        tool = tools->GetCurrentTool(tools->GetActiveInputStream());
    // Every item is cleared first, so at most the current tool's item stays highlighted.
    toolbar->unhighlightAllItems();
    if (const char* identifier = ToolbarItemForTool(tool))
        toolbar->highlightItemWithIdentifier(identifier, true);
}

void CViewCommandStates::updateNormalButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    for (const tagTOOLBAR_COMMAND& button : kToolbarCommands) {
        if (QAction* item = toolbar->toolbarItemForIdentifier(button.identifier))
            EnableCmdUI(item, button.command);
    }
}

// Does nothing when there is no toolbar. The button shows as highlighted only when a current model
// exists and GetScreenShade returns nonzero.
void CViewCommandStates::updateScreenShadeButtonState()
{
    if (m_pToolbar == nullptr)
        return;
    CRect shade;
    INotePageModel* model = m_view.pages().currentModel();
    highlightScreenShade(model != nullptr && model->GetScreenShade(shade) != 0);
}

void CViewCommandStates::highlightScreenShade(bool shown)
{
    if (m_pToolbar != nullptr)
        m_pToolbar->highlightItemWithIdentifier("ScreenShade", shown);
}
