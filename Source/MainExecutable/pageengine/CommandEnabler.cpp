// The state of every editing command, worked out on each question.
#include "pageengine/CommandEnabler.h"

#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IToolManager.h"
#include "pageengine/StatCollector.h"

#include "pageengine/IPageCommands.h"
#include "pageengine/IPageSelectionCommands.h"
#include <cstring>

#include <array>

namespace {

// Lock masks: any bit that keeps an object in place, and every lock bit.
constexpr int kMoveLockMask = LOCK_MODE_IN_PLACE;
// Serves both as a lock test (copy, clone) and as the value the lock-all item is compared with in
// EnableLocking, so the two uses share one number.
constexpr int kAnyLockMask = 62;
// The zoom items of the menu, in command order, and the two ends.
constexpr std::array<tagZOOMRATIO, 7> kZoomItems{50, 75, 100, 125, 150, 200, 300};
// The two fit modes are compared with the global zoom ratio by CheckZoom just like the percentage
// items.
constexpr tagZOOMRATIO kZoomWholePage = -2;
constexpr tagZOOMRATIO kZoomPageWidth = -1;
// Zoom in and zoom out are disabled only when the ratio equals these ends exactly; a fit mode or
// any other ratio leaves both enabled.
constexpr tagZOOMRATIO kLargestZoom = 300;
constexpr tagZOOMRATIO kSmallestZoom = 50;
// The unset values the records start with.
constexpr eKXLineCap kNoLineCap = static_cast<eKXLineCap>(255);
// The line-properties rule looks only at whether the query returns E_NOTIMPL, so these start
// values never decide a state.
constexpr eKXDashStyle kNoDashStyle = static_cast<eKXDashStyle>(5);

// Maps a plain yes or no to enabled or disabled; rules that need the checked or selected-value
// states return them directly.
int EnabledWhen(bool condition)
{
    return condition ? CMDSTATE_ENABLED : CMDSTATE_DISABLED;
}

} // namespace

// ------------------------------------------------------------ property queries

IPageSelectionCommands& CCommandEnabler::Selection()
{
    // Dereferences the current page without a check, so every caller must have ruled out a null
    // page first; EnableCommand does so before any rule runs.
    return m_pCurrentPage->SelectionCommands();
}

HRESULT CCommandEnabler::CheckProperty(CAnnProp* record)
{
    // The selection wins whenever at least one object is selected; only an empty selection falls
    // back to the current tool.
    if (Selection().GetSelectedAnnotationCount() > 0)
        return Selection().GetSelectedItemsProperty(record);
    // With no tool manager the answer is E_NOTIMPL, which the callers treat as the property not
    // applying.
    return m_pToolManager != nullptr ? m_pToolManager->GetCurrentToolProperty(record) : E_NOTIMPL;
}

HRESULT CCommandEnabler::CheckLockProperty(CAnnProp* record, int mask, bool exact)
{
    // The null test must come first because Selection() would dereference the missing page; both
    // cases give E_NOTIMPL, the same answer as an absent property.
    if (m_pCurrentPage == nullptr || Selection().IsLockedSelection(mask, exact))
        return E_NOTIMPL;
    return CheckProperty(record);
}

bool CCommandEnabler::IsLocked(int mask)
{
    // Always asks the non-exact form of the lock test.
    return Selection().IsLockedSelection(mask, false);
}

bool CCommandEnabler::IsSingleSelectionOfKind(int kind)
{
    CAtlArray<ANNOTATION_TYPE> types;
    // A page without a chain answers nothing, which is no single object.
    IgnoreResult(Selection().GetSelectedAnnotationTypes(types),
                 "the out values keep their defaults when nothing is read");
    // True only when the type list holds exactly one entry equal to kind; an empty list from a
    // failed query gives false.
    return types.GetCount() == 1 && types[0] == kind;
}

CNotePageModel* CCommandEnabler::CurrentPageModel()
{
    // Each link is checked so that a document without view state or page list yields null; each
    // caller then picks its own fallback state.
    if (m_pDocument == nullptr || m_pDocument->GetDocUIState() == nullptr || m_pDocument->GetPageListModel() == nullptr)
        return nullptr;
    // The page is looked up by the identifier the view state holds, not by display index.
    return m_pDocument->GetPageListModel()->GetPageModel(m_pDocument->GetDocUIState()->GetCurrentPage());
}

// ------------------------------------------------------------ the commands

int CCommandEnabler::EnableCommand(ZRK_COMMAND command)
{
    // A null page disables everything before any rule can reach Selection(); the range test keeps
    // out values no case names, so 58 or -1 come back disabled.
    if (m_pCurrentPage == nullptr || command < ZRK_CMD_NONE || command > ZRK_CMD_LAST)
        return CMDSTATE_DISABLED;
    switch (command) {
    case ZRK_CMD_SELECT_ALL:
        return GetSelectAllState();
    case ZRK_CMD_NEXT_PAGE:
        return CanGoToNextPage();
    case ZRK_CMD_PREVIOUS_PAGE:
        // Disabled on the first page (index 0) and whenever the document or its view state is
        // missing.
        return EnabledWhen(m_pDocument != nullptr && m_pDocument->GetDocUIState() != nullptr &&
                           m_pDocument->GetDocUIState()->GetCurrentPageIndex() != 0);
    case ZRK_CMD_CLEAR_PAGE:
        return CheckClearPage();
    case ZRK_CMD_DELETE_PAGE:
        // Enabled as soon as a page is current; no page count or selection is consulted.
        return CMDSTATE_ENABLED;
    case ZRK_CMD_ZOOM_ENTIRE_PAGE:
        return CheckZoom(kZoomWholePage);
    case ZRK_CMD_ZOOM_PAGE_WIDTH:
        return CheckZoom(kZoomPageWidth);
    case ZRK_CMD_SHOW_LINKS:
        return EnabledWhen(m_pCurrentPage->HasAnnotationWithLinkOnPage());
    case ZRK_CMD_ZOOM_50:
    case ZRK_CMD_ZOOM_75:
    case ZRK_CMD_ZOOM_100:
    case ZRK_CMD_ZOOM_125:
    case ZRK_CMD_ZOOM_150:
    case ZRK_CMD_ZOOM_200:
    case ZRK_CMD_ZOOM_300:
        // The zoom commands are consecutive, so the offset from ZRK_CMD_ZOOM_50 indexes
        // kZoomItems: ZRK_CMD_ZOOM_125 is 19, 19 - 16 = 3, and kZoomItems[3] is 125. Reordering
        // either list breaks this mapping.
        return CheckZoom(kZoomItems[static_cast<size_t>(command - ZRK_CMD_ZOOM_50)]);
    case ZRK_CMD_ZOOM_IN:
        return EnableZoomIn();
    case ZRK_CMD_ZOOM_OUT:
        return EnableZoomOut();
    case ZRK_CMD_SCREEN_SHADE:
        return EnableScreenShade();
    case ZRK_CMD_UNDO:
        // Undo and redo share one routine, which takes member pointers to the page's own check and
        // to the document undo list's check.
        return GetUndoStepState(&IPageCommands::OnOverrideCanUndo, &IUndoRedoManager::CanUndo);
    case ZRK_CMD_REDO:
        return GetUndoStepState(&IPageCommands::OnOverrideCanRedo, &IUndoRedoManager::CanRedo);
    case ZRK_CMD_USAGE_LOGGING_ON:
        return UpdateOnLoggingMenu();
    case ZRK_CMD_USAGE_LOGGING_OFF:
        return UpdateOffLoggingMenu();
    default:
        // Every other command, the unused 11 among them, goes to the selection rules.
        return SelectionRule(command);
    }
}

int CCommandEnabler::SelectionRule(ZRK_COMMAND command)
{
    // Read once for the cases that pair it with a capability test; the helper routines query the
    // count again themselves.
    const UINT count = Selection().GetSelectedAnnotationCount();
    switch (command) {
    case ZRK_CMD_CUT:
    case ZRK_CMD_DELETE:
        return EnableCutOrDelete();
    case ZRK_CMD_COPY:
    case ZRK_CMD_CLONE:
        return GetCloneCopyState();
    case ZRK_CMD_RECOGNIZE:
        return EnabledWhen(Selection().CanRecognize());
    case ZRK_CMD_PICTURE_TRANSPARENCY:
        return EnableFormatPicture();
    case ZRK_CMD_ITEM_PROPERTIES:
        return EnableItemProperties();
    case ZRK_CMD_MOVE_TO_FRONT:
        // EnableOrderMove repeats the count test and also disables order moves for a selection
        // held by a move lock.
        return EnableOrderMove(count > 0 && Selection().CanMoveToFront());
    case ZRK_CMD_MOVE_TO_BACK:
        return EnableOrderMove(count > 0 && Selection().CanMoveToBack());
    case ZRK_CMD_MOVE_FORWARD:
        return EnableOrderMove(count > 0 && Selection().CanMoveForward());
    case ZRK_CMD_MOVE_BACKWARD:
        return EnableOrderMove(count > 0 && Selection().CanMoveBackward());
    case ZRK_CMD_EDIT_TEXT:
        return EnableEditText();
    case ZRK_CMD_LINE_PROPERTIES:
        return EnableLinePropertiesMenu();
    case ZRK_CMD_BOLD:
    case ZRK_CMD_UNDERLINE:
    case ZRK_CMD_ITALIC:
        return UpdateFontFormatMenu(command);
    case ZRK_CMD_GROUP:
        return EnabledWhen(count > 0 && Selection().CanGroup());
    case ZRK_CMD_UNGROUP:
        return EnabledWhen(count > 0 && Selection().CanUngroup());
    case ZRK_CMD_TRANSPARENCY:
        return EnableTransparencyMenu();
    case ZRK_CMD_INSERT_HYPERLINK:
        // These two ask the page rather than the selection, so the selection count plays no part.
        return EnabledWhen(m_pCurrentPage->CanInsertHyperlink());
    case ZRK_CMD_INSERT_SOUND:
        return EnabledWhen(m_pCurrentPage->CanInsertSound());
    case ZRK_CMD_LOCK_IN_PLACE:
        return EnableLocking(LOCK_MODE_IN_PLACE);
    case ZRK_CMD_UNLOCK:
        // Each lock item passes the lock value it stands for; EnableLocking marks the one equal to
        // the current flags, and 0 stands for unlocked.
        return EnableLocking(0);
    case ZRK_CMD_LOCK_ALLOW_MOVE:
        return EnableLocking(LOCK_MODE_MAY_MOVE);
    case ZRK_CMD_LOCK_ALLOW_MOVE_ROTATE:
        return EnableLocking(LOCK_MODE_MAY_MOVE_AND_ROTATE);
    case ZRK_CMD_LOCK_ALL:
        return EnableLocking(kAnyLockMask);
    case ZRK_CMD_MIRROR_HORIZONTAL:
    case ZRK_CMD_MIRROR_VERTICAL:
        return EnableMirror();
    case ZRK_CMD_SELECT_ALL_LOCKED:
        return GetSelectAllLockedState();
    case ZRK_CMD_SPELLING:
    case ZRK_CMD_CHECK_SPELLING:
    case ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE:
        return UpdateSpellingMenu(command);
    case ZRK_CMD_UNSELECT_ALL:
        return EnabledWhen(count > 0);
    case ZRK_CMD_INFINITE_CLONER:
        return UpdateInfiniteClonerMenu();
    default: // none, and the unused 11
        return CMDSTATE_DISABLED;
    }
}

int CCommandEnabler::EnableCutOrDelete()
{
    // The lock test runs first, so a move-locked selection disables cut and delete whatever its
    // size.
    if (IsLocked(kMoveLockMask))
        return CMDSTATE_DISABLED;
    return EnabledWhen(Selection().GetSelectedAnnotationCount() > 0);
}

int CCommandEnabler::GetCloneCopyState()
{
    // Copy and clone test the wider kAnyLockMask, so any lock disables them, whereas cut and
    // delete test kMoveLockMask.
    if (Selection().GetSelectedAnnotationCount() == 0 || IsLocked(kAnyLockMask))
        return CMDSTATE_DISABLED;
    return CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableItemProperties()
{
    // Disabled when nothing is selected, when every selected object is of a kind without
    // properties, or when the selection carries LOCK_LOCKED.
    if (Selection().GetSelectedAnnotationCount() == 0 || Selection().IsOnlyNoPropertyAnns() || IsLocked(LOCK_LOCKED))
        return CMDSTATE_DISABLED;
    return CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableOrderMove(bool possible)
{
    if (Selection().GetSelectedAnnotationCount() == 0 || IsLocked(kMoveLockMask))
        return CMDSTATE_DISABLED;
    return EnabledWhen(possible);
}

int CCommandEnabler::EnableMirror()
{
    // Flash and video objects block mirroring even when mixed with other objects.
    if (Selection().GetSelectedAnnotationCount() == 0 || IsLocked(LOCK_LOCKED) ||
        Selection().HasFlashOrVideoAnnotations())
        return CMDSTATE_DISABLED;
    return CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableFormatPicture()
{
    // Only a single raster picture qualifies; since the selection is then non-empty, CheckProperty
    // reads that picture's own animated flag.
    if (IsLocked(LOCK_LOCKED) || !IsSingleSelectionOfKind(ANNOTATION_RASTER_IMAGE))
        return CMDSTATE_DISABLED;
    // An animated picture has no single background to clear.
    CBoolProp animated(PROP_ANIMATED, false);
    IgnoreResult(CheckProperty(&animated), "a picture that cannot say is a still one");
    return EnabledWhen(!animated.m_value);
}

int CCommandEnabler::EnableEditText()
{
    if (IsLocked(LOCK_LOCKED))
        return CMDSTATE_DISABLED;
    return EnabledWhen(IsSingleSelectionOfKind(ANNOTATION_TEXT));
}

// ------------------------------------------------------------ zoom

int CCommandEnabler::CheckZoom(tagZOOMRATIO zoom)
{
    IDocumentUIState* state = m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
    if (state == nullptr)
        return CMDSTATE_DISABLED;
    // The item whose value equals the current global ratio shows as the selected value and the
    // others stay enabled: with 100 in force, ZRK_CMD_ZOOM_100 is selected and ZRK_CMD_ZOOM_50
    // enabled.
    return state->GetGlobalZoomRatio() == zoom ? CMDSTATE_SELECTED_VALUE : CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableZoomIn()
{
    IDocumentUIState* state = m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
    return EnabledWhen(state != nullptr && state->GetGlobalZoomRatio() != kLargestZoom);
}

int CCommandEnabler::EnableZoomOut()
{
    IDocumentUIState* state = m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
    return EnabledWhen(state != nullptr && state->GetGlobalZoomRatio() != kSmallestZoom);
}

// ------------------------------------------------------------ pages

int CCommandEnabler::CanGoToNextPage()
{
    if (m_pDocument == nullptr || m_pDocument->GetDocUIState() == nullptr || m_pDocument->GetPageListModel() == nullptr)
        return CMDSTATE_DISABLED;
    const CPageListModel* pages = m_pDocument->GetPageListModel();
    // The display position is compared with the page count: with 3 pages, index 1 gives 1 + 1 = 2,
    // not 3, so enabled; index 2 gives 3, the last page.
    const int index = pages->GetPageDisplayIndex(m_pDocument->GetDocUIState()->GetCurrentPage());
    if (index + 1 != static_cast<int>(pages->GetNumberOfPages()))
        return CMDSTATE_ENABLED;
    // Going on from the last page adds a page, unless this one is empty.
    const CNotePageModel* model = CurrentPageModel();
    // A missing model disables the step just as an empty page does.
    return EnabledWhen(model != nullptr && !model->IsEmpty(true));
}

int CCommandEnabler::CheckClearPage()
{
    const CNotePageModel* model = CurrentPageModel();
    // Uses the same IsEmpty(true) test as the next-page rule, so on the last page clear page and
    // next page are enabled or disabled together.
    return EnabledWhen(model != nullptr && !model->IsEmpty(true));
}

int CCommandEnabler::GetSelectAllState()
{
    const CNotePageModel* model = CurrentPageModel();
    // Without a page model select all stays enabled; with one it needs at least one foreground
    // object.
    if (model == nullptr)
        return CMDSTATE_ENABLED;
    return EnabledWhen(model->GetForegroundAnnotationCount() != 0);
}

int CCommandEnabler::GetSelectAllLockedState()
{
    const CNotePageModel* model = CurrentPageModel();
    if (model == nullptr)
        return CMDSTATE_DISABLED;
    // Stops at the first foreground object with any lock flag set; null entries are skipped, so a
    // page holding only unlocked objects disables the item.
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        if (object == nullptr)
            continue;
        CLongProp flags(PROP_LOCK_FLAGS, 0);
        IgnoreResult(object->GetProperty(&flags), "an object without locks keeps 0");
        if (flags.m_value != 0)
            return CMDSTATE_ENABLED;
    }
    return CMDSTATE_DISABLED;
}

int CCommandEnabler::EnableScreenShade()
{
    // Each missing piece leaves the item enabled and unchecked rather than disabled.
    if (m_pDocument == nullptr || m_pDocument->GetDocUIState() == nullptr || m_pDocument->GetPageListModel() == nullptr)
        return CMDSTATE_ENABLED;
    const CPageListModel* pages = m_pDocument->GetPageListModel();
    if (pages->GetNumberOfPages() == 0)
        return CMDSTATE_ENABLED;
    const int index = m_pDocument->GetDocUIState()->GetCurrentPageIndex();
    // This rule reaches the model through the display index and GetIDFromIndex, not through the
    // current page identifier that CurrentPageModel uses.
    const CNotePageModel* model = pages->GetPageModel(pages->GetIDFromIndex(static_cast<UINT>(index)));
    if (model == nullptr)
        return CMDSTATE_ENABLED;
    CRect shade(0, 0, 0, 0);
    // Checked when the model answers the screen-shade query with a nonzero result.
    return model->GetScreenShade(shade) != 0 ? CMDSTATE_CHECKED : CMDSTATE_ENABLED;
}

// ------------------------------------------------------------ undo, logging

int CCommandEnabler::GetUndoStepState(bool (IPageCommands::*pageCan)(), bool (IUndoRedoManager::*documentCan)())
{
    if (m_pDocument == nullptr)
        return CMDSTATE_DISABLED;
    IDocumentUIState* state = m_pDocument->GetDocUIState();
    // The page's own check runs only when the view state names a current page; if it says yes the
    // document is never asked, otherwise the document's undo list decides.
    if (state != nullptr && !state->GetCurrentPage().IsEmpty() && (m_pCurrentPage->*pageCan)())
        return CMDSTATE_ENABLED;
    IUndoRedoManager* undo = m_pDocument->GetUndoRedoManager();
    return EnabledWhen(undo != nullptr && (undo->*documentCan)());
}

int CCommandEnabler::UpdateOnLoggingMenu()
{
    // The on and off items mirror each other, so exactly one of them is enabled for either logging
    // state.
    return IsUsageLoggingOn() ? CMDSTATE_DISABLED : CMDSTATE_ENABLED;
}

int CCommandEnabler::UpdateOffLoggingMenu()
{
    return IsUsageLoggingOn() ? CMDSTATE_ENABLED : CMDSTATE_DISABLED;
}

// ------------------------------------------------------------ formatting and locks

int CCommandEnabler::UpdateFontFormatMenu(ZRK_COMMAND command)
{
    CFontInfoProp font;
    HRESULT hr = E_NOTIMPL;
    // A locked or empty selection shows the font the mouse's text tool
    // would write with, whichever stream is active.
    if (IsLocked(LOCK_LOCKED) || Selection().GetSelectedAnnotationCount() == 0)
        hr = m_pToolManager != nullptr ? m_pToolManager->GetCurrentToolProperty(kMouseInputStream, &font) : E_NOTIMPL;
    else
        hr = CheckProperty(&font);
    // Only E_NOTIMPL disables; after any other failure the item stays enabled, with its check mark
    // taken from the record as it stands.
    if (hr == E_NOTIMPL)
        return CMDSTATE_DISABLED;
    bool set = false;
    // Bold and underline read their own flags; any other command that arrives here, which is
    // italic, reads the italic flag.
    if (command == ZRK_CMD_BOLD)
        set = font.m_value.m_bold;
    else if (command == ZRK_CMD_UNDERLINE)
        set = font.m_value.m_underline;
    else
        set = font.m_value.m_italic;
    return set ? CMDSTATE_CHECKED : CMDSTATE_ENABLED;
}

int CCommandEnabler::UpdateInfiniteClonerMenu()
{
    // A move lock disables the cloner item unless the selection is itself a cloner selection.
    if (IsLocked(kMoveLockMask) && !Selection().IsClonerSelection())
        return CMDSTATE_DISABLED;
    if (Selection().GetSelectedAnnotationCount() == 0 || Selection().HasFlashOrVideoAnnotations())
        return CMDSTATE_DISABLED;
    CBoolProp cloner(PROP_CLONER, false);
    if (CheckProperty(&cloner) == E_NOTIMPL)
        return CMDSTATE_DISABLED;
    // Checked when the selection or the tool reports the cloner flag.
    return cloner.m_value ? CMDSTATE_CHECKED : CMDSTATE_ENABLED;
}

int CCommandEnabler::UpdateSpellingMenu(ZRK_COMMAND command)
{
    // Every spelling item needs an active text edit; only the as-you-type item shows the spelling
    // flag, and the other two are plainly enabled.
    if (!m_pCurrentPage->IsCurrentlyTextEditing())
        return CMDSTATE_DISABLED;
    CBoolProp spelling(PROP_SPELLING, false);
    IgnoreResult(CheckProperty(&spelling), "an editor that cannot say has it off");
    if (command != ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE)
        return CMDSTATE_ENABLED;
    return spelling.m_value ? CMDSTATE_CHECKED : CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableLocking(int value)
{
    // A cloner selection disables every lock item.
    if (Selection().IsClonerSelection())
        return CMDSTATE_DISABLED;
    CLongProp flags(PROP_LOCK_FLAGS, 0);
    // Here any failure, not only E_NOTIMPL, disables the item.
    if (FAILED(CheckProperty(&flags)))
        return CMDSTATE_DISABLED;
    // Flags equal to LOCK_MODE_MAY_MOVE, for instance, mark the allow-move item as the selected
    // value while unlock and the other lock items stay enabled.
    return flags.m_value == value ? CMDSTATE_SELECTED_VALUE : CMDSTATE_ENABLED;
}

int CCommandEnabler::EnableLinePropertiesMenu()
{
    if (Selection().GetSelectedAnnotationCount() == 0) {
        // With nothing selected the item follows the current tool: only the five line-drawing
        // tools enable it, and no tool manager means TOOL_NONE.
        const TOOL tool = m_pToolManager != nullptr ? m_pToolManager->GetCurrentTool() : TOOL_NONE;
        return EnabledWhen(tool == TOOL_PEN || tool == TOOL_HIGHLIGHTER || tool == TOOL_CREATIVE_PEN ||
                           tool == TOOL_CONNECTOR || tool == TOOL_SHAPE);
    }
    if (IsLocked(LOCK_LOCKED))
        return CMDSTATE_DISABLED;
    CDashStyleProp dash(PROP_DASH_STYLE, kNoDashStyle);
    CLineCapProp startCap(PROP_START_CAP, kNoLineCap);
    CLineCapProp endCap(PROP_END_CAP, kNoLineCap);
    CLongProp width(PROP_LINE_WIDTH, 0);
    // Enabled as soon as any one of dash, caps or width is supported; only the result codes
    // decide, not the values read.
    for (CAnnProp* record : std::array<CAnnProp*, 4>{&dash, &startCap, &endCap, &width}) {
        if (CheckProperty(record) != E_NOTIMPL)
            return CMDSTATE_ENABLED;
    }
    return CMDSTATE_DISABLED;
}

int CCommandEnabler::EnableTransparencyMenu()
{
    CLongProp opacity(PROP_ALPHA, 0);
    // A locked selection or a missing alpha property disables transparency; past that, the
    // creative pen still turns it off.
    if (CheckLockProperty(&opacity, LOCK_LOCKED, false) == E_NOTIMPL)
        return CMDSTATE_DISABLED;
    const TOOL tool = m_pToolManager != nullptr ? m_pToolManager->GetCurrentTool() : TOOL_NONE;
    return EnabledWhen(tool != TOOL_CREATIVE_PEN);
}

int CCommandEnabler::GetColorButtonState(DWORD* lineColour, DWORD* fillColour)
{
    // Both outputs are set to kMixed before any early return, so callers always get defined
    // colours, even when the button is disabled.
    if (lineColour != nullptr)
        *lineColour = CColorProp::kMixed;
    if (fillColour != nullptr)
        *fillColour = CColorProp::kMixed;
    if (m_pCurrentPage == nullptr)
        return CMDSTATE_DISABLED;
    // The creative pen disables the colour button before any property is read.
    if (m_pToolManager != nullptr && m_pToolManager->GetCurrentTool() == TOOL_CREATIVE_PEN)
        return CMDSTATE_DISABLED;
    CColorProp line(PROP_COLOR, CColorProp::kMixed);
    if (CheckLockProperty(&line, LOCK_LOCKED, false) == E_NOTIMPL)
        return CMDSTATE_DISABLED;
    CColorProp fill(PROP_FILL_COLOR, CColorProp::kMixed);
    IgnoreResult(CheckProperty(&fill), "without a fill the button shows \"none\"");
    // The fill colour stays kMixed when no fill is reported, while the line colour comes from a
    // query that passed the lock check.
    if (lineColour != nullptr)
        *lineColour = line.m_value;
    if (fillColour != nullptr)
        *fillColour = fill.m_value;
    return CMDSTATE_ENABLED;
}

const std::vector<tagUPDATE_COMMAND>& UpdateCommands()
{
    // Built once on the first call and shared afterwards; a selector not listed here has no
    // command.
    static const std::vector<tagUPDATE_COMMAND> commands = {
        {"UpdateCut:", ZRK_CMD_CUT},
        {"UpdateCopy:", ZRK_CMD_COPY},
        {"UpdateClone:", ZRK_CMD_CLONE},
        {"UpdateDelete:", ZRK_CMD_DELETE},
        {"UpdateSelectAll:", ZRK_CMD_SELECT_ALL},
        {"UpdateUnselectAll:", ZRK_CMD_UNSELECT_ALL},
        {"UpdateSelectAllLocked:", ZRK_CMD_SELECT_ALL_LOCKED},
        {"UpdateClearPage:", ZRK_CMD_CLEAR_PAGE},
        {"UpdateDeletePage:", ZRK_CMD_DELETE_PAGE},
        {"UpdateEditText:", ZRK_CMD_EDIT_TEXT},
        {"UpdateSpelling:", ZRK_CMD_SPELLING},
        {"UpdateCheckSpelling:", ZRK_CMD_CHECK_SPELLING},
        {"UpdateCheckSpellingAsYouType:", ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE},
        {"UpdateNextPage:", ZRK_CMD_NEXT_PAGE},
        {"UpdatePreviousPage:", ZRK_CMD_PREVIOUS_PAGE},
        {"UpdateShowLinksOnPage:", ZRK_CMD_SHOW_LINKS},
        {"UpdateFormatBold:", ZRK_CMD_BOLD},
        {"UpdateFormatItalic:", ZRK_CMD_ITALIC},
        {"UpdateFormatUnderline:", ZRK_CMD_UNDERLINE},
        {"UpdateItemProperties:", ZRK_CMD_ITEM_PROPERTIES},
        {"UpdateLockPosition:", ZRK_CMD_LOCK_IN_PLACE},
        {"UpdateLockAllowMove:", ZRK_CMD_LOCK_ALLOW_MOVE},
        {"UpdateLockAllowMoveRotate:", ZRK_CMD_LOCK_ALLOW_MOVE_ROTATE},
        {"UpdateUnlock:", ZRK_CMD_UNLOCK},
        {"UpdateInfiniteClone:", ZRK_CMD_INFINITE_CLONER},
        {"UpdateGroup:", ZRK_CMD_GROUP},
        {"UpdateUngroup:", ZRK_CMD_UNGROUP},
        {"UpdateMirrorHorizontal:", ZRK_CMD_MIRROR_HORIZONTAL},
        {"UpdateMirrorVertical:", ZRK_CMD_MIRROR_VERTICAL},
        {"UpdateOrderMoveForward:", ZRK_CMD_MOVE_FORWARD},
        {"UpdateOrderMoveToFront:", ZRK_CMD_MOVE_TO_FRONT},
        {"UpdateOrderMoveToBack:", ZRK_CMD_MOVE_TO_BACK},
        {"UpdateOrderMoveBackward:", ZRK_CMD_MOVE_BACKWARD},
    };
    return commands;
}

ZRK_COMMAND CommandOfUpdate(const char* selector)
{
    if (selector == nullptr)
        return ZRK_CMD_NONE;
    // A linear scan with exact, case-sensitive comparison; the first matching entry wins, and a
    // null or unknown selector gives ZRK_CMD_NONE.
    for (const tagUPDATE_COMMAND& entry : UpdateCommands()) {
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.command;
    }
    return ZRK_CMD_NONE;
}
