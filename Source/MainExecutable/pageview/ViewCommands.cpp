/*
 * Turns a command state into a QAction's enabled flag and check mark. An action marked with
 * kToolbarItemProperty is enabled or disabled but never given a check mark.
 */
#include "pageview/ViewCommands.h"

#include "pageengine/CommandEnabler.h"

#include <QAction>
#include <QVariant>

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
        // Only an action that is already checkable is unchecked. A toolbar action keeps whatever
        // check it had.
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
