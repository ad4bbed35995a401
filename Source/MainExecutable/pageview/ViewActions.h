// CViewActions: the menu actions a page view carries out, by the selector
// names its menus carry: the recognition items, the editing commands on the
// selection, the view's own actions (links, the pinned page, dialogs,
// formatting, Flash, and the dialogs they open), and then the page commands of the engine's
// CPageActions with what they change on screen. An action none of them
// knows goes to the command code through the view's menuCommand signal.
#pragma once

#include "pageengine/PageActions.h"
#include "pageview/ViewDialogs.h"
#include "pageview/ViewFlashCommands.h"
#include "pageview/ViewPart.h"

#include <vector>

class QAction;

class CViewActions : private CViewPart
{
public:
    explicit CViewActions(CWhiteboardView& view);

    // The view's own actions, each carried out on the view's parts.
    using ActionHandler = void (*)(CWhiteboardView&);
    struct tagACTION_HANDLER
    {
        const char* selector;
        ActionHandler action;
    };
    static const std::vector<tagACTION_HANDLER>& ActionHandlers();
    static ActionHandler FindActionHandler(const char* selector);

    // A chosen item's action is carried out. The item chosen is the sender
    // (null when the action comes another way): the recognition command
    // reads its title.
    void performMenuAction(const char* action, QAction* sender = nullptr);
    // The page commands on the view's current page and document.
    CPageActions& pageActions() { return m_pageActions; }
    // The page's screen shade changed.
    void OnNotifyShadeChanged(bool finishTextEditing);
    // The Flash commands of the action table.
    CViewFlashCommands& flash() { return m_flash; }
    // The dialogs the actions open.
    CViewDialogs& dialogs() { return m_dialogs; }

private:
    tagPAGEACTIONTARGET PageActionTarget();

    CPageActions m_pageActions;
    CViewFlashCommands m_flash;
    CViewDialogs m_dialogs;
};
