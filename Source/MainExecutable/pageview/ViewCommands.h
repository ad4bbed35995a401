// How the page view shows the state of its commands on menu and toolbar
// actions. The command-state object of the page engine answers each
// command by number; EnableCmdUI turns that answer into the action's
// enabled flag and, on a menu action only, its check mark. A toolbar marks
// its actions with the property kToolbarItemProperty, so one action type
// serves both and a toolbar button never shows as checked.
#pragma once

#include "pageengine/CommandEnabler.h"

class QAction;

// The Zoom menu's ratios: each item's title, the ratio its action carries
// and the command whose state enables it.
struct tagZOOM_ITEM
{
    const char* title;
    int ratio;
    ZRK_COMMAND command;
};
inline constexpr tagZOOM_ITEM kZoomItems[] = {
    {"50%", 50, ZRK_CMD_ZOOM_50},    {"75%", 75, ZRK_CMD_ZOOM_75},    {"100%", 100, ZRK_CMD_ZOOM_100},
    {"125%", 125, ZRK_CMD_ZOOM_125}, {"150%", 150, ZRK_CMD_ZOOM_150}, {"200%", 200, ZRK_CMD_ZOOM_200},
    {"300%", 300, ZRK_CMD_ZOOM_300},
};

// Set to true on every action a toolbar shows.
inline constexpr const char* kToolbarItemProperty = "vantricaToolbarItem";

bool IsToolbarItem(const QAction* item);
// A paste from this sender takes no position: none, a toolbar item, or an
// item of a menu that sits directly in a window's menu bar.
bool IsPasteWithoutPosition(const QAction* sender);

// Applies the answer of the command-state object (disabled without one) to
// the action: 0 enabled, 1 or 2 enabled and checked, 3 disabled; any other
// answer leaves the action as it is. The check mark is taken off a menu
// action for 0 and 3, and put on (making it checkable) for 1 and 2.
void EnableCmdUI(CCommandEnabler* enabler, ZRK_COMMAND command, QAction* item);
// The same for an answer given.
void ApplyCommandState(int state, QAction* item);

// The toolbar's colour button: it shows the outline and fill colours of the
// selection or tool (CColorProp::kMixed where none applies).
class IColorPropertiesButton
{
public:
    virtual ~IColorPropertiesButton() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setOutlineColorFromCOLORREF(COLORREF line, COLORREF fill) = 0;
};

// The window's toolbar as the view refreshes it. Identifiers are the
// toolbar's item names ("Undo", "Pen", "ScreenShade").
class IViewToolbar
{
public:
    virtual ~IViewToolbar() = default;
    // Null when the toolbar does not hold the item.
    virtual QAction* toolbarItemForIdentifier(const char* identifier) = 0;
    virtual void unhighlightAllItems() = 0;
    virtual void highlightItemWithIdentifier(const char* identifier, bool highlight) = 0;
    // The colour button; null when the toolbar has none.
    virtual IColorPropertiesButton* colorPropertiesButton() { return nullptr; }
};
