// CGalleryDisplayCommands: what the gallery display area hands to its owner
// (the gallery panel): the Edit commands and the rename of the selected
// items, the shortcut menu, the folder a display asks to open, the item to
// show in the information window, and a file to put on the page. Each
// command first sets the owner's shortcut-menu context to the area's: the
// shown display's kind, the object shown and the selected items. Main
// thread only.
#pragma once

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "shell/NonCopyable.h"

class CGalleryDisplaySet;

class CGalleryDisplayCommands : private CNonCopyable
{
public:
    // The owner (none: every command is dropped) and the area, the
    // commands' sender, are not owned.
    CGalleryDisplayCommands(IGalleryDisplayOwner* owner, CGalleryDisplaySet& displays, QWidget* area);

    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void showRenamePanel();
    // Return: one selected file is renamed, one selected folder opens its
    // containing folder; nothing for another selection.
    void openSelected();
    // The shortcut menu over the area.
    void displayContextMenu();

    // A display asks to open a folder.
    void changeFolder(CGalleryObject* object);
    // A display's selection changed to the object.
    void selectionChanged(CGalleryObject* object);
    // A file was double-clicked: put it on the page.
    bool addToDocument(CGalleryFile* file);
    // Searches for the text.
    void searchFor(const CAtlString& text);

    // The owner's context becomes the area's.
    void switchToShortcutMenuContext();

private:
    void send(IGalleryDisplayOwner::eCommand command);

    IGalleryDisplayOwner* m_pOwner;
    CGalleryDisplaySet& m_displays;
    QWidget* m_pArea;
};
