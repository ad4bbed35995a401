// CViewCommandStates: the states of a page view's commands on menu and
// toolbar actions. Each Update handler sets the enabled flag of the action
// of one command and, on a menu action, its check mark (a toolbar action is
// never checked). The handlers of this table decide by the view's own
// state; the others are the command states of the engine's table
// (UpdateCommands). It also gives the Undo and Redo items their titles, and
// sets what a toolbar shows, the window's or the full-screen one: the
// highlight of the current tool, the states of the command buttons and of
// the formatting items, and the screen-shade button's highlight while the
// page shows a shade.
#pragma once

#include "foundation/AtlString.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageview/ViewPart.h"

#include <functional>
#include <vector>

class IViewToolbar;
class QAction;
class QMimeData;

class CViewCommandStates : private CViewPart
{
public:
    using CViewPart::CViewPart;

    using UpdateHandler = void (CViewCommandStates::*)(QAction*);
    struct tagUPDATE_HANDLER
    {
        const char* selector;
        UpdateHandler handler;
    };
    // The handlers of this table by selector name; null for a name it does
    // not know.
    static const std::vector<tagUPDATE_HANDLER>& UpdateHandlers();
    static UpdateHandler FindUpdateHandler(const char* selector);
    // Runs the Update message on the item, from either table; false for a
    // message neither knows.
    bool runUpdate(const char* selector, QAction* item);
    // A menu item asks to be validated before it is shown (false: the view
    // has no validation for it).
    bool validateMenuItem(const char* validation, QAction* item);
    // The view's own validation of the editing actions that reach it
    // directly ("cut:", "selectAll:", ...): runs the matching Update handler
    // and answers the action's enabled flag. Any other action is traced and
    // left enabled.
    bool validateMenuAction(const char* action, QAction* item);

    void UpdatePaste(QAction* item);
    void UpdateUndo(QAction* item);
    void UpdateRedo(QAction* item);
    void UpdateAutoShowLinksOnPage(QAction* item);
    void UpdatePinPage(QAction* item);
    void UpdateSinglePageMode(QAction* item);
    void UpdateDualPageMode(QAction* item);
    void UpdateInsertHyperlink(QAction* item);
    void UpdateInsertSound(QAction* item);
    void UpdatePictureTransparency(QAction* item);
    // Recognize All of the menu bar: a selection of only unlocked pen ink,
    // with handwriting recognition on.
    void UpdateRecognize(QAction* item);
    void UpdateZoom(QAction* item);
    void UpdateZoomEntirePage(QAction* item);
    void UpdateZoomPageWidth(QAction* item);
    // Where UpdatePaste looks for content; the application's clipboard
    // unless set.
    using PasteboardSource = std::function<const QMimeData*()>;
    void setPasteboardSource(PasteboardSource source) { m_pasteboardSource = std::move(source); }

    // The titles of the Undo and Redo items.
    void TranslateUndoRedoAction(tagUNDOREDOTYPE kind, CAtlString* text);
    void GetUndoString(CAtlString* title);
    void GetRedoString(CAtlString* title);

    // The window's toolbar (not owned; null: none).
    void setToolbarController(IViewToolbar* toolbar) { m_pToolbar = toolbar; }
    IViewToolbar* toolbarController() const { return m_pToolbar; }
    // Refreshes the tool highlight and the command buttons of a toolbar.
    void updateToolbar(IViewToolbar* toolbar);
    void updateToolButtons(IViewToolbar* toolbar);
    void updateNormalButtons(IViewToolbar* toolbar);
    // Highlights the window toolbar's screen-shade button while the page
    // shows a shade.
    void updateScreenShadeButtonState();
    // The window toolbar's screen-shade button, as a command left it.
    void highlightScreenShade(bool shown);

private:
    // Applies a command-state answer to a menu item.
    void EnableCmdUI(QAction* item, int command);
    // A command that opens a dialog the view was given (false: none).
    void UpdateDialogCommand(QAction* item, bool installed, int command);

    PasteboardSource m_pasteboardSource;
    IViewToolbar* m_pToolbar = nullptr;
};
