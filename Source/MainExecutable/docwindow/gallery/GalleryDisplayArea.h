// What the gallery window asks of its display area (the thumbnails of the
// selected folder below the tree), and what the area asks of the window.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"

#include <QString>

class QMimeData;
class QWidget;
struct CGalleryFile;
struct CGalleryObject;

class IGalleryDisplayArea
{
public:
    virtual ~IGalleryDisplayArea() = default;
    // Shows the object (a folder, the search results, the online resources);
    // none empties the area.
    virtual void display(CGalleryObject* object) = 0;
    virtual void showWaitDisplay(const QString& title, const QString& subtitle) = 0;
    // The object shown, or none.
    virtual CGalleryObject* currentObject() const = 0;
    // Selects these items of the shown folder.
    virtual void select(const CAtlArray<CGalleryObject*>& items) = 0;
};

// What the display area asks of the gallery panel.
class IGalleryDisplayOwner
{
public:
    // The shortcut-menu commands the area sends.
    enum class eCommand
    {
        Cut,
        Copy,
        Paste,
        Delete,
        Rename,
        OpenContainingFolder,
    };

    virtual ~IGalleryDisplayOwner() = default;
    // A display asks to open a folder.
    virtual void galleryNotifyChangeFolder(CGalleryObject* object) = 0;
    // Search for the text (a suggestion, quoted).
    virtual void doSearch(const CAtlString& text) = 0;
    // The information panel shows the object (context 1 browse, 2 search).
    virtual void showInfoFor(CGalleryObject* object, int context, bool always) = 0;
    // Context 1 browse, 2 search, 0 otherwise.
    virtual void switchToShortcutMenuContext(int context, CGalleryObject* current,
                                             const CAtlArray<CGalleryObject*>& selection) = 0;
    virtual void displayShortcutMenuForView(QWidget* view) = 0;
    virtual void onShortcutMenu(eCommand command, QWidget* sender) = 0;
    virtual void setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects) = 0;
    virtual void clearDragObjects() = 0;
    // Adds the dropped files to the target folder; false when it cannot
    // take them.
    virtual bool addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target) = 0;
    // A file of the display was double-clicked: put it on the page.
    virtual bool insertInVantrica(CGalleryFile* file) = 0;
};
