// CGalleryEditMenu: the Edit menu while the gallery tab has the focus. Cut,
// Copy, Paste, Delete and Select All act on the display area's items while
// the area has the focus, else on the tree's selected folder; each first
// sets the gallery commands' context to where they act, and the commands'
// states say whether the menu items are enabled. Main thread only.
#pragma once

#include "shell/NonCopyable.h"

#include <QString>

class CGalleryCommands;
class CGalleryDisplayWnd;
enum class eGalleryEditAction : int;

class CGalleryEditMenu : private CNonCopyable
{
public:
    // Neither is owned.
    CGalleryEditMenu(CGalleryCommands& commands, CGalleryDisplayWnd& displayWnd);

    // The Edit menu's actions by name ("cut:", "copy:", "paste:",
    // "delete:", "selectAll:"); Other for the rest.
    static eGalleryEditAction EditActionNamed(const QString& action);

    // An Edit action for the panel, which has the focus: the display
    // area's commands while it has the focus, else the tree's.
    void performEditAction(eGalleryEditAction action);
    bool validateEditAction(eGalleryEditAction action);

    // The tree's commands: each switches to the tree's context first.
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    bool validateMenuItem(eGalleryEditAction action);

private:
    CGalleryCommands& m_commands;
    CGalleryDisplayWnd& m_displayWnd;
};
