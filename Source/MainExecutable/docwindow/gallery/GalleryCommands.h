// CGalleryCommands: every command that acts on gallery objects (open,
// insert into the document, new folder, copy, paste, delete, disconnect,
// refresh, remove, rename, add to My Content, export, properties) and the
// context menu built for them. The gallery panel owns one; the tree and the
// display area set its context (where the user acts, the object acted in
// and the selected objects) before each menu, command or Edit-menu check,
// and the engine's shortcut-menu states say for each command whether it is
// hidden, shown disabled or allowed. A command that is not allowed beeps
// and changes nothing. The context remembers its objects by identifier: a
// command finds them again when it runs, and beeps when one has gone
// meanwhile (a menu is open while the engine works on). Main thread only.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryCachedObject.h"
#include "gallery/display/GalleryShortcutMenu.h"
#include "shell/NonCopyable.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CGalleryWnd;
class QMenu;
class QWidget;
struct CGalleryObject;

// One line of the context menu: a command, the "More..." submenu of the
// extension entries, or a separator.
struct tagGALLERY_MENU_ENTRY
{
    enum eKind
    {
        Command,
        Extensions,
        Separator,
    };
    eKind kind = Command;
    // The English title (translated when the menu is made).
    QString title;
    CGalleryShortcutMenu::eGalleryShortcutMenuItem item = CGalleryShortcutMenu::eItemProperties;
    bool enabled = false;
};

// The Edit-menu actions the panel validates.
enum class eGalleryEditAction : int
{
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Other,
};

class CGalleryCommands : private CNonCopyable
{
public:
    using eItem = CGalleryShortcutMenu::eGalleryShortcutMenuItem;
    using eState = CGalleryShortcutMenu::eGalleryShortcutMenuItemState;

    explicit CGalleryCommands(CGalleryWnd& window);
    ~CGalleryCommands();

    // The lines of the menu for the states, in three groups with the
    // separators between them (never two in a row, none last); the
    // "More..." submenu when extensions is set.
    static std::vector<tagGALLERY_MENU_ENTRY> MenuEntries(const eState (&states)[CGalleryShortcutMenu::ItemCount],
                                                          bool extensions);
    // The refresh item's title: "Refresh", a space, a tab, a space, "F5".
    static QString RefreshTitle();

    // Replaces the context (context 0 clears it).
    void switchToContext(int context, CGalleryObject* current, const CAtlArray<CGalleryObject*>& selection);
    // Context 3: the tree's selected object, current and selected alone.
    void switchToTreeContext();
    const CGalleryShortcutMenu* context() const { return m_context.get(); }
    // The state of a command now; hidden without a context.
    eState state(eItem item) const;

    // The context menu over the view; nothing without a context.
    void displayMenuForView(QWidget* view);
    // The menu for the context as it is made (the caller owns it); null
    // without a context.
    QMenu* makeMenu();

    // Runs the command when its state allows it, else beeps.
    void run(eItem item);
    // The extension entries of the "More..." menu come later: a beep.
    void runExtension();

    // Edit menu: whether the action is enabled in the context.
    bool validate(eGalleryEditAction action) const;

    // The workers.
    void copyObjects(const CAtlArray<CGalleryObject*>& objects);
    void pasteIntoObject(CGalleryObject* object);
    void deleteObjects(CAtlArray<CGalleryObject*>& objects);
    void refreshObject(CGalleryObject* object);
    void addToMyContent(CAtlArray<CGalleryObject*>& objects);
    // 1 when the panel was cancelled, else the failure report's answer.
    int addToMyContentDotDotDot(CGalleryObject* target);
    void exportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects);
    // The files that were not added, listed in a notice: S_OK, and nothing
    // shown, for none; E_FAIL otherwise.
    HRESULT showFailedAddFilesDialog(const CAtlArray<COrvelFilePath>& failed);
    // The notice's text.
    static QString FailedAddFilesMessage(const CAtlArray<COrvelFilePath>& failed);
    // The types the open panel of Add to My Content offers, in order.
    static QStringList AddToMyContentTypes();

    // Shows a menu over the view and waits until it is closed; the program
    // runs QMenu::exec, tests choose from it.
    std::function<void(QMenu* menu, QWidget* view)> RunMenu;
    // Opens the rename panel for a display item at its title (screen
    // coordinates); the gallery dialogs set it.
    std::function<void(CGalleryObject* object, const QRect& title)> ShowRenamePanel;

private:
    // Whether the context's objects are all still in the gallery.
    bool contextAlive() const;
    void disconnect();
    void rename();
    CGalleryObject* firstSelected() const;

    CGalleryWnd& m_window;
    std::unique_ptr<CGalleryShortcutMenu> m_context;
    CGalleryCachedObject m_currentRecord;
    std::vector<CGalleryCachedObject> m_selectionRecords;
};
