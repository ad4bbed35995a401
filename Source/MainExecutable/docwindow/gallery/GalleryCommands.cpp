/*
 * Builds and runs the gallery panel's shortcut menu and the commands it offers. A context, made of
 * a menu kind, a current object and a selection, is set through switchToContext or
 * switchToTreeContext. That builds a CGalleryShortcutMenu holding a state for each item and keeps
 * cached records of the objects. makeMenu turns those states into a QMenu through MenuEntries, and
 * every action calls run, which checks the state again and checks that the cached objects still
 * match before handing off to a helper for that command. The tree's key filter, its context-menu
 * signal and the CGalleryWnd entry points at the end all follow this same set-context-then-run
 * path.
 */
#include "docwindow/gallery/GalleryCommands.h"

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryHelper.h"
#include "docwindow/gallery/GalleryTools.h"
#include "docwindow/gallery/GalleryTreeDragDrop.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/threads/GalleryMultiprocHelper.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

namespace {

using eMenuItem = CGalleryShortcutMenu::eGalleryShortcutMenuItem;

// One row of the static menu tables: the untranslated title and the item the row runs.
struct tagGALLERY_MENU_LINE
{
    // Latin-1 text that makeMenu later passes to GetTranslatedNSString; nullptr means the title is
    // built when the menu is made.
    const char* title;
    eMenuItem item;
};

// Groups A to D appear in this order in the menu, and MenuEntries puts a separator after each
// group that added at least one line.
constexpr tagGALLERY_MENU_LINE kGalleryMenuGroupA[] = {
    {"Insert in Vantrica", CGalleryShortcutMenu::eItemInsert},
    {"New Folder", CGalleryShortcutMenu::eItemNewFolder},
    {"Open", CGalleryShortcutMenu::eItemOpen},
    {"Open Containing Folder", CGalleryShortcutMenu::eItemOpenContainingFolder},
    {"New Manifest", CGalleryShortcutMenu::eItemNewManifest},
    {"New Repository", CGalleryShortcutMenu::eItemNewRepository},
};
// The refresh line's title is made apart (nullptr here).
constexpr tagGALLERY_MENU_LINE kGalleryMenuGroupB[] = {
    {"Cut", CGalleryShortcutMenu::eItemCut},         {"Copy", CGalleryShortcutMenu::eItemCopy},
    {"Paste", CGalleryShortcutMenu::eItemPaste},     {"Delete", CGalleryShortcutMenu::eItemDelete},
    {"Disconnect", CGalleryShortcutMenu::eItemDisconnect}, {nullptr, CGalleryShortcutMenu::eItemRefresh},
    {"Remove", CGalleryShortcutMenu::eItemRemove},   {"Rename", CGalleryShortcutMenu::eItemRename},
};
// The entry with dots asks for files to add; the one without dots copies the current selection.
constexpr tagGALLERY_MENU_LINE kGalleryMenuGroupC[] = {
    {"Add to My Content...", CGalleryShortcutMenu::eItemAddToMyContentFolder},
    {"Add to My Content", CGalleryShortcutMenu::eItemAddToMyContent},
    {"Export as Collection File...", CGalleryShortcutMenu::eItemExport},
};

constexpr tagGALLERY_MENU_LINE kGalleryMenuGroupD[] = {
    {"Properties...", CGalleryShortcutMenu::eItemProperties},
};

// Plain ints, because switchToContext takes the context as an int and range-checks it.
constexpr int kTreeContext = CGalleryShortcutMenu::eContextTree;
constexpr int kBrowseMenuContext = CGalleryShortcutMenu::eContextBrowse;

// Adds the lines of a group whose state shows them; whether any was added.
template <size_t N>
bool AddGalleryMenuGroup(std::vector<tagGALLERY_MENU_ENTRY>& entries, const tagGALLERY_MENU_LINE (&group)[N],
                         const CGalleryShortcutMenu::eGalleryShortcutMenuItemState (&states)[CGalleryShortcutMenu::ItemCount])
{
    bool added = false;
    for (const tagGALLERY_MENU_LINE& line : group) {
        const auto state = states[line.item];
        // Hidden items are left out entirely; disabled ones are still added but greyed out.
        if (state == CGalleryShortcutMenu::eStateHidden)
            continue;
        tagGALLERY_MENU_ENTRY entry;
        // A nullptr title becomes an empty QString; makeMenu puts RefreshTitle in its place for
        // the refresh item.
        entry.title = line.title != nullptr ? QString::fromLatin1(line.title) : QString();
        entry.item = line.item;
        entry.enabled = CGalleryShortcutMenu::IsItemStateEnabled(state);
        entries.push_back(entry);
        added = true;
    }
    return added;
}

void AddGalleryMenuSeparator(std::vector<tagGALLERY_MENU_ENTRY>& entries)
{
    // Never puts a separator first and never puts two in a row. For example, [Copy, Separator]
    // followed by another call stays unchanged.
    if (entries.empty() || entries.back().kind == tagGALLERY_MENU_ENTRY::Separator)
        return;
    tagGALLERY_MENU_ENTRY separator;
    separator.kind = tagGALLERY_MENU_ENTRY::Separator;
    entries.push_back(separator);
}

// The enabled shortcut-menu extensions for the object's kind, by name.
QStringList GalleryExtensionNames(CGalleryObject* object)
{
    QStringList names;
    CAtlString type;
    {
        // Only the type lookup happens under the read scope; the extension records are fetched
        // after it is released.
        const CGalleryReadScope lock;
        type = CGalleryExtensionInfo::GetExtensionType(object);
    }
    // An object with no extension type gives an empty list, so makeMenu adds no "More..." submenu.
    if (type.IsEmpty())
        return names;
    CAtlArray<CGalleryExtensionInfo> records;
    // If the lookup fails, records stays empty and the result is an empty list.
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(type, records), "none found gives no entries");
    for (UINT i = 0; i < records.GetCount(); ++i)
        if (records[i].m_bEnabled)
            names << QStringFromAtl(records[i].m_name);
    return names;
}

// The tree's keys: Delete (and the backspace key that stands for it) runs
// the Edit menu's Delete, F5 refreshes, in the tree's context.
class CGalleryTreeKeys : public QObject
{
public:
    CGalleryTreeKeys(CGalleryWnd& window, QObject* parent) : QObject(parent), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses are handled; every other event goes on to QObject's default filter.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            m_window.editMenu().deleteSelection();
            // Returning true consumes the key so the tree does not handle it as well.
            return true;
        }
        if (key == Qt::Key_F5) {
            // The context is rebuilt from the tree's selection first, because the last context may
            // belong to the display area. run then checks whether Refresh is enabled.
            m_window.commands().switchToTreeContext();
            m_window.commands().run(CGalleryShortcutMenu::eItemRefresh);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A reference, so the window must outlive the filter. The filter is parented to the tree, so
    // Qt deletes it along with the tree.
    CGalleryWnd& m_window;
};

} // namespace

CGalleryCommands::CGalleryCommands(CGalleryWnd& window) : m_window(window)
{
    // Default hooks: the menu opens modally at the pointer, and the rename panel does nothing, so
    // renaming in the browse area has no visible effect unless ShowRenamePanel is replaced.
    RunMenu = [](QMenu* menu, QWidget*) { menu->exec(QCursor::pos()); };
    ShowRenamePanel = [](CGalleryObject*, const QRect&) {};
    // The tree's menu: for the row under the pointer, which is selected
    // first, or for the selected row.
    CGalleryTreeOutlineView* tree = window.tree();
    tree->installEventFilter(new CGalleryTreeKeys(window, tree));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree is the context object, so the connection ends when the tree is destroyed; because
    // the lambda captures this, these commands must stay alive as long as the tree can emit the
    // signal.
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [this, tree](const QPoint& point) {
        const QModelIndex row = tree->indexAt(point);
        // A click on empty space keeps the existing selection instead of clearing it.
        if (row.isValid())
            tree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        switchToTreeContext();
        displayMenuForView(tree);
    });
}

CGalleryCommands::~CGalleryCommands() = default;

// --------------------------------------------------------------- the menu

QString CGalleryCommands::RefreshTitle()
{
    // Qt shows the text after the tab as the shortcut column, so the menu shows the translated
    // "Refresh" with the translated "F5" aligned to the right.
    return GetTranslatedNSString("Refresh") + QStringLiteral(" \t ") + GetTranslatedNSString("F5");
}

// Example: all of group A hidden, only Copy visible in group B, group C hidden, no extensions, and
// Properties visible. The result is Copy, Separator, Properties.
std::vector<tagGALLERY_MENU_ENTRY>
CGalleryCommands::MenuEntries(const eState (&states)[CGalleryShortcutMenu::ItemCount], bool extensions)
{
    std::vector<tagGALLERY_MENU_ENTRY> entries;
    if (AddGalleryMenuGroup(entries, kGalleryMenuGroupA, states))
        AddGalleryMenuSeparator(entries);
    if (AddGalleryMenuGroup(entries, kGalleryMenuGroupB, states))
        AddGalleryMenuSeparator(entries);
    const bool groupC = AddGalleryMenuGroup(entries, kGalleryMenuGroupC, states);
    // The "More..." entry is always enabled and always followed by a separator, even when group C
    // added nothing.
    if (extensions) {
        tagGALLERY_MENU_ENTRY more;
        more.kind = tagGALLERY_MENU_ENTRY::Extensions;
        more.title = QStringLiteral("More...");
        more.enabled = true;
        entries.push_back(more);
        AddGalleryMenuSeparator(entries);
    } else if (groupC) {
        AddGalleryMenuSeparator(entries);
    }
    AddGalleryMenuGroup(entries, kGalleryMenuGroupD, states);
    // A hidden last group leaves no separator at the end.
    if (!entries.empty() && entries.back().kind == tagGALLERY_MENU_ENTRY::Separator)
        entries.pop_back();
    return entries;
}

QMenu* CGalleryCommands::makeMenu()
{
    // Without a context there is no menu, and displayMenuForView then shows nothing.
    if (m_context == nullptr)
        return nullptr;
    QStringList extensionNames;
    // Extensions are looked up only when content-creator tools are enabled and exactly one object
    // is selected.
    if (CGallery::EnableContentCreatorTools && m_context->m_selection.GetCount() == 1)
        extensionNames = GalleryExtensionNames(m_context->m_selection[0]);
    // The caller owns the returned menu. Every connection uses the menu as its context, so the
    // connections go away when the menu is deleted.
    auto* menu = new QMenu;
    for (const tagGALLERY_MENU_ENTRY& entry : MenuEntries(m_context->m_states, !extensionNames.isEmpty())) {
        switch (entry.kind) {
        case tagGALLERY_MENU_ENTRY::Separator:
            menu->addSeparator();
            break;
        case tagGALLERY_MENU_ENTRY::Extensions: {
            // The entry's own title is not used here; "More..." is translated again at this point.
            QMenu* more = menu->addMenu(GetTranslatedNSString("More..."));
            for (const QString& name : extensionNames)
                QObject::connect(more->addAction(name), &QAction::triggered, menu, [this] { runExtension(); });
            break;
        }
        case tagGALLERY_MENU_ENTRY::Command: {
            const QString title = entry.item == CGalleryShortcutMenu::eItemRefresh
                                      ? RefreshTitle()
                                      : GetTranslatedNSString(entry.title.toLatin1().constData());
            QAction* action = menu->addAction(title);
            action->setEnabled(entry.enabled);
            // The item number is kept as the action's data so callers can tell the actions apart.
            action->setData(static_cast<int>(entry.item));
            const eItem item = entry.item;
            // The item is captured by value; run checks its state again when the action fires, not
            // when the menu was built.
            QObject::connect(action, &QAction::triggered, menu, [this, item] { run(item); });
            break;
        }
        }
    }
    return menu;
}

void CGalleryCommands::displayMenuForView(QWidget* view)
{
    // The unique_ptr deletes the menu as soon as RunMenu returns, so RunMenu has to finish showing
    // the menu before returning, as the blocking exec default does.
    std::unique_ptr<QMenu> menu(makeMenu());
    if (menu == nullptr)
        return;
    RunMenu(menu.get(), view);
}

// ------------------------------------------------------------ the context

void CGalleryCommands::switchToContext(int context, CGalleryObject* current,
                                       const CAtlArray<CGalleryObject*>& selection)
{
    // The old context is dropped first, so a context outside the valid range leaves none; every
    // state then reads as hidden and run only beeps.
    m_context.reset();
    m_selectionRecords.clear();
    m_currentRecord = CGalleryCachedObject();
    // Valid contexts run from just above eContextNone up to eContextTree, both ends as written
    // here.
    if (context <= CGalleryShortcutMenu::eContextNone || context > CGalleryShortcutMenu::eContextTree)
        return;
    CAtlArray<CGalleryObject*> chosen;
    for (UINT i = 0; i < selection.GetCount(); ++i)
        chosen.Add(selection[i]);
    // The lock covers both building the states and recording the objects, so both come from the
    // same snapshot of the gallery.
    const CGalleryReadScope lock;
    // Pasting is possible wherever the states allow it.
    m_context = std::make_unique<CGalleryShortcutMenu>(
        static_cast<CGalleryShortcutMenu::eGalleryShortcutMenuContext>(context), current, chosen, true);
    // These records let contextAlive later tell whether any object changed after the menu was
    // built.
    m_currentRecord = CGalleryCachedObject(current);
    for (UINT i = 0; i < chosen.GetCount(); ++i)
        m_selectionRecords.emplace_back(chosen[i]);
}

void CGalleryCommands::switchToTreeContext()
{
    // Tree contexts hold at most one object; with nothing selected, the current object is null and
    // the selection is empty.
    CGalleryObject* selected = m_window.tree()->selectedObject();
    CAtlArray<CGalleryObject*> selection;
    if (selected != nullptr)
        selection.Add(selected);
    switchToContext(kTreeContext, selected, selection);
}

CGalleryCommands::eState CGalleryCommands::state(eItem item) const
{
    // With no context, every item reads as hidden, which is also not enabled.
    return m_context != nullptr ? m_context->GetState(item) : CGalleryShortcutMenu::eStateHidden;
}

bool CGalleryCommands::contextAlive() const
{
    if (m_context == nullptr)
        return false;
    const CGalleryReadScope lock;
    // The check fails as soon as any record's GetObject no longer returns the pointer the record
    // was made with.
    if (m_currentRecord.GetObject() != m_currentRecord.m_pObject)
        return false;
    for (const CGalleryCachedObject& record : m_selectionRecords)
        if (record.GetObject() != record.m_pObject)
            return false;
    return true;
}

CGalleryObject* CGalleryCommands::firstSelected() const
{
    return m_context != nullptr && m_context->m_selection.GetCount() > 0 ? m_context->m_selection[0] : nullptr;
}

// Tells the edit menu whether Cut, Copy, Paste, Delete or Select All may run in the current
// context.
bool CGalleryCommands::validate(eGalleryEditAction action) const
{
    if (m_context == nullptr)
        return false;
    // The tree's context, or the display area's own when it has the focus.
    const bool tree = m_context->m_context == CGalleryShortcutMenu::eContextTree;
    const auto allowed = [this](eItem item) { return CGalleryShortcutMenu::IsItemStateEnabled(state(item)); };
    switch (action) {
    case eGalleryEditAction::Cut: return allowed(CGalleryShortcutMenu::eItemCut);
    case eGalleryEditAction::Copy: return allowed(CGalleryShortcutMenu::eItemCopy);
    case eGalleryEditAction::Paste: return allowed(CGalleryShortcutMenu::eItemPaste);
    case eGalleryEditAction::Delete: return allowed(CGalleryShortcutMenu::eItemDelete);
    // Select All applies only outside the tree context.
    case eGalleryEditAction::SelectAll: return !tree;
    case eGalleryEditAction::Other: return false;
    }
    return false;
}

// ------------------------------------------------------------ the commands

void CGalleryCommands::runExtension()
{
    CGalleryWnd::Beep();
}

void CGalleryCommands::run(eItem item)
{
    // Order matters: a missing context is caught before state() or contextAlive() is used. Any
    // failed check gives a beep and nothing else.
    if (m_context == nullptr || !CGalleryShortcutMenu::IsItemStateEnabled(state(item)) || !contextAlive()) {
        CGalleryWnd::Beep();
        return;
    }
    // Works on a copy, because deleteObjects and the others take the array by non-const reference
    // and must not touch the context's own selection.
    CAtlArray<CGalleryObject*> selection;
    selection.Copy(m_context->m_selection);
    CGalleryObject* current = m_context->m_pCurrentObject;
    CGalleryObject* first = firstSelected();
    switch (item) {
    case CGalleryShortcutMenu::eItemOpen:
        m_window.galleryNotifyChangeFolder(first);
        break;
    case CGalleryShortcutMenu::eItemInsert:
        IgnoreResult(GalleryHelper::insertInVantrica(selection, m_window.document()),
                     "a page that takes nothing shows nothing new");
        break;
    case CGalleryShortcutMenu::eItemOpenContainingFolder:
        // Switches to the folder shared by the selection, then selects the same objects in the
        // display area.
        m_window.galleryNotifyChangeFolder(m_context->m_pCommonParent);
        m_window.displayArea()->select(selection);
        break;
    case CGalleryShortcutMenu::eItemNewFolder:
        // The engine's notification selects the new folder.
        IgnoreResult(CGallery::AddNewActivityToGallery(current, nullptr), "a refused folder is not shown");
        break;
    case CGalleryShortcutMenu::eItemCopy:
        copyObjects(selection);
        break;
    case CGalleryShortcutMenu::eItemCut:
        // The engine keeps Cut hidden.
        break;
    case CGalleryShortcutMenu::eItemPaste:
        pasteIntoObject(current);
        break;
    case CGalleryShortcutMenu::eItemDelete:
        deleteObjects(selection);
        break;
    case CGalleryShortcutMenu::eItemDisconnect:
        disconnect();
        break;
    case CGalleryShortcutMenu::eItemRefresh:
        refreshObject(current);
        break;
    case CGalleryShortcutMenu::eItemRemove: {
        COrvelDirectoryPath folder;
        {
            const CGalleryReadScope lock;
            // Only a repository can be removed. This break leaves the switch, and the read scope
            // ends as it goes out of scope.
            if (current == nullptr || current->GetType() != eGalleryObjectRepository)
                break;
            folder = static_cast<CGalleryRepository*>(current)->GetDirectoryPath();
        }
        // The folder path is copied while the lock is held; unregistering happens after it is
        // released.
        IgnoreResult(CGalleryRepository::UnregisterRepository(folder), "a repository not registered stays away");
        break;
    }
    case CGalleryShortcutMenu::eItemRename:
        rename();
        break;
    case CGalleryShortcutMenu::eItemAddToMyContent: {
        bool searchNode = false;
        {
            const CGalleryReadScope lock;
            // A search-results node selected in the tree adds everything the display shows,
            // instead of adding the node itself.
            searchNode = m_context->m_context == CGalleryShortcutMenu::eContextTree && first != nullptr &&
                         first->GetType() == eGalleryObjectSearchResults;
        }
        if (searchNode) {
            CAtlArray<CGalleryObject*> shown;
            m_window.displayWnd()->getAllObjects(shown, true);
            addToMyContent(shown);
        } else {
            addToMyContent(selection);
        }
        break;
    }
    case CGalleryShortcutMenu::eItemAddToMyContentFolder: {
        CGalleryObject* myContent = nullptr;
        {
            const CGalleryReadScope lock;
            myContent = CGallery::GetMyContent();
        }
        IgnoreResult(addToMyContentDotDotDot(myContent), "the failures were shown");
        break;
    }
    case CGalleryShortcutMenu::eItemExport:
        exportObjectsAsCollection(selection);
        break;
    case CGalleryShortcutMenu::eItemProperties:
        m_window.showInfoFor(first, m_context->m_context, true);
        break;
    case CGalleryShortcutMenu::eItemNewManifest:
    case CGalleryShortcutMenu::eItemNewRepository:
    // These items, and the ItemCount bound, only beep.
    case CGalleryShortcutMenu::ItemCount:
        CGalleryWnd::Beep();
        break;
    }
}

void CGalleryCommands::copyObjects(const CAtlArray<CGalleryObject*>& objects)
{
    IgnoreResult(GalleryHelper::addObjectsToGeneralPasteboard(objects), "nothing to copy leaves the clipboard");
}

void CGalleryCommands::pasteIntoObject(CGalleryObject* object)
{
    {
        const CGalleryReadScope lock;
        // Pasting is allowed only into an activity; anything else, or null, returns silently.
        if (object == nullptr || object->GetType() != eGalleryObjectActivity)
            return;
    }
    CAtlArray<COrvelFilePath> failed;
    // failed collects the paths that could not be added; they are then shown together in one
    // sheet.
    IgnoreResult(GalleryHelper::addFilesFromPasteboard(nullptr, ePasteboardKind::General, object, failed),
                 "what was not added is reported below");
    IgnoreResult(showFailedAddFilesDialog(failed), "the notice was the report");
}

void CGalleryCommands::deleteObjects(CAtlArray<CGalleryObject*>& objects)
{
    if (objects.IsEmpty())
        return;
    tagGALLERY_ALERT alert;
    alert.style = eGalleryAlertStyle::Warning;
    alert.title = GetTranslatedNSString("Delete Content");
    // The message uses the singular for exactly one object and the plural otherwise.
    alert.message = objects.GetCount() == 1
                        ? GetTranslatedNSString("Are you sure you want to permanently delete this item?")
                        : GetTranslatedNSString("Are you sure you want to permanently delete these items?");
    alert.buttons << GetTranslatedNSString("Yes") << GetTranslatedNSString("No");
    // RunAlert returns the index of the chosen button; only 0, which is "Yes", goes on to delete.
    if (CGalleryTools::Prompts()->RunAlert(m_window.window(), alert) != 0)
        return;
    IgnoreResult(CGallery::DeleteObjectsFromGallery(objects), "the engine tells what it removed");
}

void CGalleryCommands::disconnect()
{
    // The lock is taken and released by hand so it can be dropped before NotifyObservers; the
    // early return has to unlock too.
    CGallery::Lock();
    CGalleryObject* first = firstSelected();
    CGalleryManifest* manifest = first != nullptr ? first->GetManifest() : nullptr;
    CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    // MaxIndex means not found, and it is also used when there is no team collection or the first
    // object has no manifest.
    const uint32_t index = team != nullptr && manifest != nullptr ? team->IndexOf(manifest) : CGallery::MaxIndex;
    if (index == CGallery::MaxIndex) {
        CGallery::Unlock();
        return;
    }
    IgnoreResult(team->RemoveAt(index), "the index was just found");
    CAtlArray<CGalleryExtensionInfo> personal;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType, personal),
                 "none found deletes none");
    // The personal extension record is matched by the manifest's XML path; with no path, there is
    // no record to delete.
    const uint32_t record =
        manifest->GetXmlPath() != nullptr
            ? CGalleryExtensionInfo::IndexOf(personal, COrvelFilePath(CAtlString(manifest->GetXmlPath())))
            : CGallery::MaxIndex;
    if (record != CGallery::MaxIndex)
        IgnoreResult(personal[record].DeletePreferences(), "a record that cannot be deleted comes back next start");
    if (CGallerySearchResults* results = CGallery::GetSearchResults())
        IgnoreResult(results->SetSearchText(CAtlString(), false), "an empty text forgets what was found");
    CGallery::Unlock();
    // Observers are told after the unlock and before the manifest is released.
    CGallery::NotifyObservers(eGalleryNotifyObjectsRemoved, manifest);
    // Released now, or once the checks still running on it have ended.
    const CGalleryLockScope lock;
    CGalleryMultiprocHelper::Release(manifest);
}

void CGalleryCommands::refreshObject(CGalleryObject* object)
{
    // The lock covers every check and the refresh. Only top-level folders that have a manifest are
    // refreshed; other objects return silently.
    const CGalleryLockScope lock;
    if (object == nullptr)
        return;
    const eGalleryObjectType kind = object->GetType();
    if (kind != eGalleryObjectActivity && kind != eGalleryObjectDisconnectedActivity)
        return;
    auto* folder = static_cast<CGalleryActivity*>(object);
    if (folder->GetParent() != nullptr || folder->GetManifest() == nullptr)
        return;
    CGalleryMultiprocHelper::RefreshTeamContentFolderFromGUI(folder->GetManifest());
}

void CGalleryCommands::rename()
{
    if (m_context->m_context == CGalleryShortcutMenu::eContextTree) {
        CGalleryTreeOutlineView* tree = m_window.tree();
        // The pointer is mapped to viewport coordinates because indexAt works in the viewport. The
        // row under the pointer wins over the current row.
        QModelIndex row = tree->indexAt(tree->viewport()->mapFromGlobal(QCursor::pos()));
        if (!row.isValid())
            row = tree->currentIndex();
        if (!row.isValid())
            return;
        tree->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        // The editor takes the gallery lock for as long as it is open.
        tree->edit(row);
        return;
    }
    // Contexts other than the tree and the browse area do nothing.
    if (m_context->m_context != kBrowseMenuContext)
        return;
    CGalleryDisplayWnd* area = m_window.displayWnd();
    CGalleryDisplay* display = area->displays().current();
    if (display == nullptr)
        return;
    RectF title;
    CGalleryObject* object = display->GetSelectedTitleRect(title);
    if (object == nullptr)
        return;
    // The title rectangle, in the area's coordinates, is truncated to ints and mapped to global;
    // for example, an X of 10.7 becomes 10 before mapping.
    const QPoint origin = area->mapToGlobal(QPoint(static_cast<int>(title.X), static_cast<int>(title.Y)));
    ShowRenamePanel(object, QRect(origin, QSize(static_cast<int>(title.Width), static_cast<int>(title.Height))));
}

void CGalleryCommands::addToMyContent(CAtlArray<CGalleryObject*>& objects)
{
    CGalleryActivity* myContent = nullptr;
    {
        const CGalleryReadScope lock;
        myContent = CGallery::GetMyContent();
    }
    // Nothing happens when My Content is missing or the list is empty.
    if (myContent == nullptr || objects.IsEmpty())
        return;
    IgnoreResult(CGallery::CopyOrMoveObjectsWithinGallery(objects, myContent), "the engine tells what it added");
}

QStringList CGalleryCommands::AddToMyContentTypes()
{
    // A fixed set of extensions, plus the sound and video types from the settings when settings
    // exist.
    QStringList types{"vantrica", "galleryitem", "gallery", "pwl",  "zrk", "pwc", "pwg", "pwt", "zip",
                      "bmp",      "jpg",         "jpeg",    "png",  "tiff", "tif", "gif", "wmf", "swf"};
    if (const CSettings* settings = pSettings_G)
        types << settings->GetSoundFileTypes() << settings->GetVideoFileTypes();
    return types;
}

int CGalleryCommands::addToMyContentDotDotDot(CGalleryObject* target)
{
    const QStringList chosen = CGalleryTools::Prompts()->ChooseOpenFiles(AddToMyContentTypes());
    // Returns 1 on cancel, 0 when every file was added, and E_FAIL cast to int when any file
    // failed.
    if (chosen.isEmpty())
        return 1;
    CAtlArray<COrvelFilePath> files;
    for (const QString& name : chosen)
        if (!name.isEmpty())
            files.Add(COrvelFilePath(AtlStringFromQ(name)));
    CAtlArray<COrvelFilePath> failed;
    IgnoreResult(GalleryHelper::convertFilesAndAddToGallery(files, target, failed), "failures are listed");
    return static_cast<int>(showFailedAddFilesDialog(failed));
}

void CGalleryCommands::exportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects)
{
    if (objects.IsEmpty())
        return;
    const QString chosen = CGalleryTools::Prompts()->ChooseSaveFile({QStringLiteral("gallery"), QStringLiteral("pwc")});
    if (chosen.isEmpty())
        return;
    // Success returns quietly; failure shows a warning with a single OK button.
    if (SUCCEEDED(CGallery::ExportObjectsAsCollection(objects, COrvelFilePath(AtlStringFromQ(chosen)))))
        return;
    tagGALLERY_ALERT alert;
    alert.style = eGalleryAlertStyle::Warning;
    alert.title = GetTranslatedNSString("Export Collection");
    alert.message = GetTranslatedNSString("Unable to export this folder as a collection");
    alert.buttons << GetTranslatedNSString("OK");
    IgnoreResult(CGalleryTools::Prompts()->RunAlert(m_window.window(), alert), "a notice has one answer");
}

QString CGalleryCommands::FailedAddFilesMessage(const CAtlArray<COrvelFilePath>& failed)
{
    QString message = GetTranslatedNSString("Unable to add the following objects to the Gallery:\n");
    for (UINT i = 0; i < failed.GetCount(); ++i)
        message += QStringLiteral("\t") + QStringFromAtl(failed[i].GetFilePathString()) + QStringLiteral("\n");
    return message;
}

HRESULT CGalleryCommands::showFailedAddFilesDialog(const CAtlArray<COrvelFilePath>& failed)
{
    // An empty list shows nothing and reports S_OK; otherwise the sheet is shown and E_FAIL
    // returned.
    if (failed.IsEmpty())
        return S_OK;
    CGalleryTools::Prompts()->ShowSheet(m_window.window(), GetTranslatedNSString("Error"),
                                        FailedAddFilesMessage(failed));
    return E_FAIL;
}

// ------------------------------------------ the gallery panel's entry points

void CGalleryWnd::switchToShortcutMenuContext(int context, CGalleryObject* current,
                                              const CAtlArray<CGalleryObject*>& selection)
{
    // Each of these entry points forwards to m_pCommands or m_pDragDrop, so they must be set
    // before any call.
    m_pCommands->switchToContext(context, current, selection);
}

void CGalleryWnd::displayShortcutMenuForView(QWidget* view)
{
    m_pCommands->displayMenuForView(view);
}

void CGalleryWnd::onShortcutMenu(eCommand command, QWidget*)
{
    // Every command goes through run, so it is checked against the current context's states;
    // values not listed here do nothing.
    switch (command) {
    case eCommand::Cut: m_pCommands->run(CGalleryShortcutMenu::eItemCut); return;
    case eCommand::Copy: m_pCommands->run(CGalleryShortcutMenu::eItemCopy); return;
    case eCommand::Paste: m_pCommands->run(CGalleryShortcutMenu::eItemPaste); return;
    case eCommand::Delete: m_pCommands->run(CGalleryShortcutMenu::eItemDelete); return;
    case eCommand::Rename: m_pCommands->run(CGalleryShortcutMenu::eItemRename); return;
    case eCommand::OpenContainingFolder: m_pCommands->run(CGalleryShortcutMenu::eItemOpenContainingFolder); return;
    }
}

bool CGalleryWnd::insertInVantrica(CGalleryFile* file)
{
    CAtlArray<CGalleryObject*> objects;
    // A null file inserts an empty list; the result is whether the helper reported success.
    if (file != nullptr)
        objects.Add(file);
    return SUCCEEDED(GalleryHelper::insertInVantrica(objects, m_pDocument));
}

void CGalleryWnd::setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects)
{
    m_pDragDrop->setDragObjects(source, objects);
}

void CGalleryWnd::clearDragObjects()
{
    m_pDragDrop->clearDragObjects();
}

bool CGalleryWnd::addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target)
{
    return m_pDragDrop->addFilesFromPasteboard(data, target);
}
