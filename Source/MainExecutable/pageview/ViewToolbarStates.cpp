/*
 * Keeps a toolbar's items in step with the page view. Only the current tool's item is highlighted.
 * A fixed table maps command items to commands, and each item's enabled state comes from the
 * pages' command enabler. The formatting part updates its own items, and the screen-shade item is
 * set only on the window's toolbar held here.
 */
#include "pageview/ViewToolbarStates.h"

#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IToolManager.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewFormatting.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"

namespace {

// The toolbar item of a tool; null for no tool.
const char* ToolbarItemForTool(TOOL tool)
{
    switch (tool) {
    case TOOL_SELECT:
        return "Cursor";
    case TOOL_PEN:
    // The pen and the highlighter share one item.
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
    // Tools with no item, TOOL_NONE included, leave nothing highlighted.
    default:
        return nullptr;
    }
}

struct tagTOOLBAR_COMMAND
{
    const char* identifier;
    ZRK_COMMAND command;
};

// Items a toolbar lacks are skipped when the table is walked, so one table serves both toolbars.
constexpr tagTOOLBAR_COMMAND kToolbarCommands[] = {
    {"Undo", ZRK_CMD_UNDO},
    {"Redo", ZRK_CMD_REDO},
    {"DeleteObject", ZRK_CMD_DELETE},
    {"NextPage", ZRK_CMD_NEXT_PAGE},
    {"PreviousPage", ZRK_CMD_PREVIOUS_PAGE},
    {"ShowAllLinks", ZRK_CMD_SHOW_LINKS},
};

} // namespace

void CViewToolbarStates::updateToolbar(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    updateToolButtons(toolbar);
    updateNormalButtons(toolbar);
    CViewFormatting& formatting = m_view.formatting();
    formatting.updateColorPropertiesButton(toolbar);
    formatting.updateLinePropertiesMenu(toolbar);
    formatting.updateTransparencyMenu(toolbar);
}

void CViewToolbarStates::updateToolButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    TOOL tool = TOOL_NONE;
    // Without a tool manager the tool stays TOOL_NONE, so every item ends unhighlighted.
    if (IToolManager* tools = m_view.services().tools)
        tool = tools->GetCurrentTool(tools->GetActiveInputStream());
    // Clearing every highlight first keeps a single tool item lit after a change.
    toolbar->unhighlightAllItems();
    if (const char* identifier = ToolbarItemForTool(tool))
        toolbar->highlightItemWithIdentifier(identifier, true);
}

void CViewToolbarStates::updateNormalButtons(IViewToolbar* toolbar)
{
    if (toolbar == nullptr)
        return;
    for (const tagTOOLBAR_COMMAND& button : kToolbarCommands) {
        if (QAction* item = toolbar->toolbarItemForIdentifier(button.identifier))
            EnableCmdUI(m_view.pages().commandEnabler(), button.command, item);
    }
}

void CViewToolbarStates::updateScreenShadeButtonState()
{
    if (m_pToolbar == nullptr)
        return;
    CRect shade;
    INotePageModel* model = m_view.pages().currentModel();
    // Only a nonzero answer from GetScreenShade counts, and the rectangle is not used; with no
    // current page, the shade counts as not shown.
    const bool shown = model != nullptr && model->GetScreenShade(shade) != 0;
    m_pToolbar->highlightItemWithIdentifier("ScreenShade", shown);
}

void CViewToolbarStates::highlightScreenShade(bool shown)
{
    if (m_pToolbar != nullptr)
        m_pToolbar->highlightItemWithIdentifier("ScreenShade", shown);
}
