/*
 * Passes each top-level action's menu to the shared translator; actions with no menu are skipped.
 */
#include "shell/TranslatedMainMenu.h"

#include "shell/LocalizedWindow.h"

#include <QAction>
#include <QMenu>

void TranslatedMainMenu::awakeFromNib()
{
    for (QAction* item : actions()) {
        if (QMenu* submenu = item->menu<QMenu*>())
            LocalizedWindow::translateMenu(submenu);
    }
}
