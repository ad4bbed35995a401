// CPageActions: the page commands of the view's menus and keys, as rules on
// the page object, its page and the document: what each command does, which
// undo record it takes first, and the values it writes (lock flags, the
// shade's size). The view looks a command up by the selector its menus
// carry and runs it here; what shows on screen as a result (the toolbar's
// shade highlight, the window's toolbar after a document undo) stays with
// the view, told by the command's outcome.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/WinTypes.h"

#include <functional>

class INotePageController;
class INotePageModel;
class IToolManager;
class IVantricaDocument;
class IPageCommands;
class IUndoRedoManager;

namespace PageRules {

// Lock flags: 0x02 forbids moving, 0x08 rotating; 0x04 and 0x10 are set in
// every lock mode.
constexpr LONG kLockedInPlace = 0x1E;
constexpr LONG kLockedAllowMove = 0x1C;
constexpr LONG kLockedAllowMoveRotate = 0x14;
constexpr LONG kUnlocked = 0;

// A shown shade covers the page's full width of 800 units and its height,
// with every edge's handle.
constexpr LONG kShadeWidth = 800;
constexpr DWORD kShadeAllEdges = 0xF;

} // namespace PageRules

// What the commands work on: the view's page object, its page and the
// document, read afresh for every command (any may be null).
struct tagPAGEACTIONTARGET
{
    IPageCommands* page = nullptr;
    INotePageController* controller = nullptr;
    INotePageModel* model = nullptr;
    IVantricaDocument* document = nullptr;
    IToolManager* tools = nullptr;
};

// What running a command asks of the one that ran it.
enum class ePageActionOutcome
{
    NotAPageAction, // the selector names no command of this class
    Done,
    ShadeShown,     // the page shows a shade now
    ShadeHidden,    // the page's shade is gone
    DocumentStep,   // the document's undo list took a step back or forth
};

class CPageActions
{
public:
    using TargetSource = std::function<tagPAGEACTIONTARGET()>;
    explicit CPageActions(TargetSource target);

    // Runs the command a menu selector names ("DoClearPage:").
    ePageActionOutcome Perform(const char* selector);
    static bool IsPageAction(const char* selector);

    bool HasSelection() const;
    // On the selection when there is one, else on the current tool, so
    // that the next object drawn takes the property.
    HRESULT ApplyProperty(const CAnnProp* property);

    // Deselects, records the page for undo, then clears all but the
    // template and the locked objects.
    void ClearPage();
    // Records the page list for undo, then deletes the current page.
    void DeletePage();
    // Shows a full-page shade, or hides the one shown, each after its own
    // undo record.
    ePageActionOutcome ToggleScreenShade();
    // Puts the lock flags on the selection and deselects.
    void LockSelection(LONG flags);
    // Makes the selection an infinite cloner (locked in place, deselected)
    // or, when it is one, an ordinary unlocked selection again.
    void ToggleInfiniteClone();
    // The page object takes the step first (inside a text edit); else the
    // document's undo list does.
    ePageActionOutcome Undo();
    ePageActionOutcome Redo();

private:
    // One step through the page's own undo (pageStep) when it takes it,
    // else through the document's undo list (documentStep).
    ePageActionOutcome TakeUndoStep(bool (IPageCommands::*pageStep)(), void (IUndoRedoManager::*documentStep)());

    TargetSource m_target;
};
