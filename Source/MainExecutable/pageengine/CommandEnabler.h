// CCommandEnabler: whether an editing command can be used now, and whether
// its menu item carries a check mark. The page view asks it whenever a menu
// item is validated and whenever its toolbar is refreshed. It changes
// nothing and remembers nothing: every answer is worked out afresh from the
// current page object (and through it the selection), the document with its
// view state, pages and undo list, and the tool manager.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentUIState.h"

#include <vector>

class CNotePageModel;
class IToolManager;
class IVantricaDocument;
class IPageSelectionCommands;
class IPageCommands;
class IUndoRedoManager;

// The editing commands, numbered as the view's menus and toolbars know them.
using ZRK_COMMAND = int32_t;
enum : ZRK_COMMAND {
    ZRK_CMD_NONE = 0,
    ZRK_CMD_CUT = 1,
    ZRK_CMD_COPY = 2,
    ZRK_CMD_CLONE = 3,
    ZRK_CMD_DELETE = 4,
    ZRK_CMD_SELECT_ALL = 5,
    ZRK_CMD_RECOGNIZE = 6,
    ZRK_CMD_NEXT_PAGE = 7,
    ZRK_CMD_PREVIOUS_PAGE = 8,
    ZRK_CMD_CLEAR_PAGE = 9,
    ZRK_CMD_DELETE_PAGE = 10,
    ZRK_CMD_UNUSED_11 = 11,
    ZRK_CMD_PICTURE_TRANSPARENCY = 12,
    ZRK_CMD_ZOOM_ENTIRE_PAGE = 13,
    ZRK_CMD_ZOOM_PAGE_WIDTH = 14,
    ZRK_CMD_SHOW_LINKS = 15,
    ZRK_CMD_ZOOM_50 = 16,
    ZRK_CMD_ZOOM_75 = 17,
    ZRK_CMD_ZOOM_100 = 18,
    ZRK_CMD_ZOOM_125 = 19,
    ZRK_CMD_ZOOM_150 = 20,
    ZRK_CMD_ZOOM_200 = 21,
    ZRK_CMD_ZOOM_300 = 22,
    ZRK_CMD_ITEM_PROPERTIES = 23,
    ZRK_CMD_MOVE_TO_FRONT = 24,
    ZRK_CMD_MOVE_TO_BACK = 25,
    ZRK_CMD_MOVE_FORWARD = 26,
    ZRK_CMD_MOVE_BACKWARD = 27,
    ZRK_CMD_EDIT_TEXT = 28,
    ZRK_CMD_LINE_PROPERTIES = 29,
    ZRK_CMD_BOLD = 30,
    ZRK_CMD_UNDERLINE = 31,
    ZRK_CMD_ITALIC = 32,
    ZRK_CMD_GROUP = 33,
    ZRK_CMD_UNGROUP = 34,
    ZRK_CMD_TRANSPARENCY = 35,
    ZRK_CMD_INSERT_HYPERLINK = 36,
    ZRK_CMD_INSERT_SOUND = 37,
    ZRK_CMD_ZOOM_IN = 38,
    ZRK_CMD_ZOOM_OUT = 39,
    ZRK_CMD_SCREEN_SHADE = 40,
    ZRK_CMD_LOCK_IN_PLACE = 41,
    ZRK_CMD_UNLOCK = 42,
    ZRK_CMD_LOCK_ALLOW_MOVE = 43,
    ZRK_CMD_LOCK_ALLOW_MOVE_ROTATE = 44,
    ZRK_CMD_MIRROR_HORIZONTAL = 45,
    ZRK_CMD_MIRROR_VERTICAL = 46,
    ZRK_CMD_SELECT_ALL_LOCKED = 47,
    ZRK_CMD_LOCK_ALL = 48,
    ZRK_CMD_UNDO = 49,
    ZRK_CMD_REDO = 50,
    ZRK_CMD_SPELLING = 51,
    ZRK_CMD_CHECK_SPELLING = 52,
    ZRK_CMD_CHECK_SPELLING_AS_YOU_TYPE = 53,
    ZRK_CMD_UNSELECT_ALL = 54,
    ZRK_CMD_INFINITE_CLONER = 55,
    ZRK_CMD_USAGE_LOGGING_ON = 56,
    ZRK_CMD_USAGE_LOGGING_OFF = 57,
    ZRK_CMD_LAST = ZRK_CMD_USAGE_LOGGING_OFF,
};

// What a command's menu item shows.
enum : int32_t {
    CMDSTATE_ENABLED = 0,
    // Enabled, and the flag the item stands for is on (bold, cloner,
    // spelling as you type, screen shade).
    CMDSTATE_CHECKED = 1,
    // Enabled, and the item's value is the one in force (a zoom, a lock).
    CMDSTATE_SELECTED_VALUE = 2,
    CMDSTATE_DISABLED = 3,
};

// The Update messages of the menus and toolbars ("UpdateCut:") whose state
// is the state of one command, each with its command. The messages that
// decide by the view's own state (paste, undo, the page modes, zoom) are
// not here.
struct tagUPDATE_COMMAND
{
    const char* selector;
    ZRK_COMMAND command;
};
const std::vector<tagUPDATE_COMMAND>& UpdateCommands();
// The command of an Update message; ZRK_CMD_NONE for one not in the table.
ZRK_COMMAND CommandOfUpdate(const char* selector);

class CCommandEnabler
{
public:
    // The sound capabilities are kept for the view; no command reads them.
    CCommandEnabler(IVantricaDocument* document, IToolManager* tools, DWORD soundCapabilities)
        : m_pToolManager(tools), m_pDocument(document), m_soundCapabilities(soundCapabilities)
    {}

    // Null makes every command disabled.
    void SetCurrentPage(IPageCommands* page) { m_pCurrentPage = page; }
    // One of the CMDSTATE_ values; disabled for a command outside 0 to 57.
    int EnableCommand(ZRK_COMMAND command);
    // The state of the colour button and the line and fill colours it
    // shows (CColorProp::kMixed where no single colour applies).
    int GetColorButtonState(DWORD* lineColour, DWORD* fillColour);

    DWORD GetSoundCapabilities() const { return m_soundCapabilities; }

private:
    // The current page's selection; only with a current page.
    IPageSelectionCommands& Selection();
    // The selection's property when something is selected, else the active
    // stream's tool's; E_NOTIMPL when neither has it.
    HRESULT CheckProperty(CAnnProp* record);
    // E_NOTIMPL while some selected object has a lock bit of the mask (or
    // exactly the mask, with exact); else CheckProperty.
    HRESULT CheckLockProperty(CAnnProp* record, int mask, bool exact);

    int GetCloneCopyState();
    int CheckZoom(tagZOOMRATIO zoom);
    int EnableZoomIn();
    int EnableZoomOut();
    // Enabled while the page can take the step itself (pageCan) or the
    // document's undo list can (documentCan).
    int GetUndoStepState(bool (IPageCommands::*pageCan)(), bool (IUndoRedoManager::*documentCan)());
    int UpdateOnLoggingMenu();
    int UpdateOffLoggingMenu();
    int EnableScreenShade();
    int CheckClearPage();
    int CanGoToNextPage();
    int GetSelectAllState();
    int GetSelectAllLockedState();
    int EnableEditText();
    int UpdateFontFormatMenu(ZRK_COMMAND command);
    int UpdateInfiniteClonerMenu();
    int UpdateSpellingMenu(ZRK_COMMAND command);
    int EnableFormatPicture();
    int EnableLocking(int value);
    int EnableLinePropertiesMenu();
    int EnableTransparencyMenu();

    // The rules that only look at the selection.
    int SelectionRule(ZRK_COMMAND command);
    // Cut and delete: something selected, nothing locked in any way.
    int EnableCutOrDelete();
    int EnableItemProperties();
    int EnableOrderMove(bool possible);
    int EnableMirror();
    bool IsLocked(int mask);
    // Exactly one object is selected and it is of that kind.
    bool IsSingleSelectionOfKind(int kind);
    // The model of the document's current page; null without one.
    CNotePageModel* CurrentPageModel();

    IToolManager* m_pToolManager;
    IPageCommands* m_pCurrentPage = nullptr;
    IVantricaDocument* m_pDocument;
    DWORD m_soundCapabilities;
};
