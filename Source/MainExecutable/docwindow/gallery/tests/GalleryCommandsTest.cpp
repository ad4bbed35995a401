// The gallery commands: the context menu made from the engine's states,
// each command over the real engine and a document window, the Edit menu
// while the gallery has the focus, and the failure report.
#include "GalleryCommandsFixture.h"

#include "TestSupport/CommandOutput.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "foundation/Check.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"
#include "libVantricaDocument/UndoRedoManager.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using eMenuState = CGalleryShortcutMenu::eGalleryShortcutMenuItemState;
using eMenuItemKind = CGalleryShortcutMenu::eGalleryShortcutMenuItem;

// A line of the menu in short: the title, "-" for a separator, with "(off)"
// behind a disabled command.
std::string GalleryMenuLine(const tagGALLERY_MENU_ENTRY& entry)
{
    // Separators become "-" whatever their title.
    if (entry.kind == tagGALLERY_MENU_ENTRY::Separator)
        return "-";
    // The Refresh command is always written as plain "Refresh", so the expected lines do not
    // depend on its entry title; the menu's own action text is checked separately in
    // ExpectGalleryMenuFollowsStates.
    std::string title = entry.item == CGalleryShortcutMenu::eItemRefresh &&
                                entry.kind == tagGALLERY_MENU_ENTRY::Command
                            ? "Refresh"
                            : entry.title.toStdString();
    // A disabled command is marked, for example a disabled Copy gives "Copy (off)".
    return entry.enabled ? title : title + " (off)";
}

std::vector<std::string> GalleryMenuLines(const eMenuState (&states)[CGalleryShortcutMenu::ItemCount],
                                          bool extensions)
{
    std::vector<std::string> lines;
    // Lines are in the order MenuEntries returns, so each expected list checks the ordering and
    // the separator placement as well as the titles.
    for (const tagGALLERY_MENU_ENTRY& entry : CGalleryCommands::MenuEntries(states, extensions))
        lines.push_back(GalleryMenuLine(entry));
    return lines;
}

struct tagGALLERY_MENU_CASE
{
    const char* name;
    // Every state, then the states that differ.
    eMenuState all;
    // Overrides applied after every item has been set to all.
    std::vector<std::pair<eMenuItemKind, eMenuState>> changes;
    // Passed straight to MenuEntries; in the cases below, the lines given true expect a "More..."
    // entry.
    bool extensions;
    std::vector<std::string> lines;
};

TEST(GalleryMenuEntriesTest, GroupsAndSeparatorsFollowTheStates)
{
    using S = CGalleryShortcutMenu;
    // Worked case "all disabled default": all items are eStateDisabledSecond except twelve made
    // hidden. New Folder, Copy, Paste, Delete, Rename and Properties remain, each marked "(off)",
    // and separators appear only between non-empty groups. The result is New Folder, -,
    // Copy…Rename, -, Properties.
    const std::vector<tagGALLERY_MENU_CASE> cases = {
        {"all hidden", S::eStateHidden, {}, false, {}},
        {"all hidden but properties", S::eStateHidden, {{S::eItemProperties, S::eStateEnabled}}, false,
         {"Properties..."}},
        {"all allowed",
         S::eStateEnabled,
         {},
         false,
         {"Insert in Vantrica", "New Folder", "Open", "Open Containing Folder", "New Manifest", "New Repository", "-",
          "Cut", "Copy", "Paste", "Delete", "Disconnect", "Refresh", "Remove", "Rename", "-", "Add to My Content...",
          "Add to My Content", "Export as Collection File...", "-", "Properties..."}},
        {"all disabled default",
         S::eStateDisabledSecond,
         {{S::eItemNewManifest, S::eStateHidden},
          {S::eItemNewRepository, S::eStateHidden},
          {S::eItemInsert, S::eStateHidden},
          {S::eItemOpen, S::eStateHidden},
          {S::eItemOpenContainingFolder, S::eStateHidden},
          {S::eItemCut, S::eStateHidden},
          {S::eItemDisconnect, S::eStateHidden},
          {S::eItemRemove, S::eStateHidden},
          {S::eItemRefresh, S::eStateHidden},
          {S::eItemAddToMyContentFolder, S::eStateHidden},
          {S::eItemAddToMyContent, S::eStateHidden},
          {S::eItemExport, S::eStateHidden}},
         false,
         {"New Folder (off)", "-", "Copy (off)", "Paste (off)", "Delete (off)", "Rename (off)", "-",
          "Properties... (off)"}},
        {"only group B, properties hidden",
         S::eStateHidden,
         {{S::eItemCopy, S::eStateEnabled}, {S::eItemRename, S::eStateDisabled}},
         false,
         {"Copy", "Rename (off)"}},
        {"group C and properties hidden",
         S::eStateHidden,
         {{S::eItemOpen, S::eStateEnabledSecond}, {S::eItemExport, S::eStateEnabled}},
         false,
         {"Open", "-", "Export as Collection File..."}},
        {"more menu after group C",
         S::eStateHidden,
         {{S::eItemExport, S::eStateEnabled}, {S::eItemProperties, S::eStateEnabled}},
         true,
         {"Export as Collection File...", "More...", "-", "Properties..."}},
        {"more menu without group C",
         S::eStateHidden,
         {{S::eItemCopy, S::eStateEnabled}, {S::eItemProperties, S::eStateHidden}},
         true,
         {"Copy", "-", "More..."}},
    };
    // Each case fills a fresh state array; no state carries over from the previous case.
    for (const tagGALLERY_MENU_CASE& menuCase : cases) {
        eMenuState states[S::ItemCount];
        for (eMenuState& state : states)
            state = menuCase.all;
        // The item enum value is used directly as the array index.
        for (const auto& [item, state] : menuCase.changes)
            states[item] = state;
        // The case name is streamed into the failure message to identify which case differed.
        EXPECT_EQ(GalleryMenuLines(states, menuCase.extensions), menuCase.lines) << menuCase.name;
    }
}

// Whether the menu shows each command as its state says, with separators
// only between groups.
void ExpectGalleryMenuFollowsStates(QMenu* menu, const CGalleryCommands& commands, const std::string& name)
{
    // ASSERT in a helper only returns from the helper; callers guard their own use of a null menu.
    ASSERT_NE(menu, nullptr) << name;
    const QList<QAction*> actions = menu->actions();
    std::vector<int> shown;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* action = actions.at(i);
        // A separator may not come first, come last, or follow another separator.
        if (action->isSeparator()) {
            EXPECT_NE(i, 0) << name << ": a separator first";
            EXPECT_NE(i, actions.size() - 1) << name << ": a separator last";
            if (i > 0) {
                EXPECT_FALSE(actions.at(i - 1)->isSeparator()) << name << ": two separators";
            }
            continue;
        }
        // The only submenu allowed is "More..."; its entries are not engine items and are not
        // counted.
        if (action->menu() != nullptr) {
            EXPECT_EQ(action->text(), QStringLiteral("More...")) << name;
            continue;
        }
        // Each command action carries its item number in data(), which maps it back to the engine
        // state.
        const auto item = static_cast<eMenuItemKind>(action->data().toInt());
        shown.push_back(item);
        EXPECT_NE(commands.state(item), CGalleryShortcutMenu::eStateHidden) << name << " item " << item;
        EXPECT_EQ(action->isEnabled(), CGalleryShortcutMenu::IsItemStateEnabled(commands.state(item)))
            << name << " item " << item;
        if (item == CGalleryShortcutMenu::eItemRefresh) {
            // The menu's Refresh action includes its key, unlike the entry lines of
            // GalleryMenuLines.
            EXPECT_EQ(action->text(), QStringLiteral("Refresh \t F5")) << name;
        }
    }
    // Every non-hidden item must appear exactly once and every hidden one never, for example a
    // hidden Cut gives a count of 0.
    for (int item = 0; item < CGalleryShortcutMenu::ItemCount; ++item) {
        const bool hidden = commands.state(static_cast<eMenuItemKind>(item)) == CGalleryShortcutMenu::eStateHidden;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), item), hidden ? 0 : 1) << name << " item " << item;
    }
}

// True only for a submenu action titled exactly "More...".
bool GalleryMenuHasMore(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr && action->text() == QStringLiteral("More..."))
            return true;
    return false;
}

} // namespace

TEST_F(GalleryCommandsTest, MenusOfEachContextFollowTheEnginesStates)
{
    CGalleryActivity* folder = FolderWithItems({"menu1", "menu2", "menu3"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 3u);
    CGallerySearchResults* results = nullptr;
    // A separate search object, run to completion so that the search cases see finished results.
    ASSERT_EQ(CGallerySearchResults::CreateInstance(&results), S_OK);
    ASSERT_TRUE(SUCCEEDED(results->SetSearchText(CAtlString(u"menu1"), false)));
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->IsFinished(); }, 20000));

    struct tagCONTEXT_CASE
    {
        std::string name;
        int context;
        CGalleryObject* current;
        std::vector<CGalleryObject*> selection;
    };
    // Contexts are tree, browse and search, each with nothing, one object or several objects
    // selected, with the current object matching the context.
    const std::vector<tagCONTEXT_CASE> cases = {
        {"tree, My Content", CGalleryShortcutMenu::eContextTree, MyContent(), {MyContent()}},
        {"tree, a folder", CGalleryShortcutMenu::eContextTree, folder, {folder}},
        {"tree, nothing", CGalleryShortcutMenu::eContextTree, nullptr, {}},
        {"folder, none selected", CGalleryShortcutMenu::eContextBrowse, folder, {}},
        {"folder, one selected", CGalleryShortcutMenu::eContextBrowse, folder, {items[0]}},
        {"folder, several selected", CGalleryShortcutMenu::eContextBrowse, folder, items},
        {"search, none selected", CGalleryShortcutMenu::eContextSearch, results, {}},
        {"search, one selected", CGalleryShortcutMenu::eContextSearch, results, {items[0]}},
        {"search, several selected", CGalleryShortcutMenu::eContextSearch, results, {items[0], items[1]}},
    };
    CGalleryCommands& commands = panel->commands();
    for (const tagCONTEXT_CASE& contextCase : cases) {
        // The menu is built from the states computed by switchToContext, so each case switches
        // before it builds.
        commands.switchToContext(contextCase.context, contextCase.current, Array(contextCase.selection));
        std::unique_ptr<QMenu> menu(commands.makeMenu());
        ExpectGalleryMenuFollowsStates(menu.get(), commands, contextCase.name);
        // makeMenu may return null; the guard keeps GalleryMenuHasMore from reading a null menu.
        if (menu != nullptr) {
            // No More menu is expected in any of these cases; the next test shows it needs the
            // creator tools and one selected item.
            EXPECT_FALSE(GalleryMenuHasMore(menu.get())) << contextCase.name;
        }
    }
    // No context, no menu.
    commands.switchToContext(CGalleryShortcutMenu::eContextNone, nullptr, {});
    EXPECT_EQ(commands.makeMenu(), nullptr);
    int shown = 0;
    // RunMenu is replaced to count calls; displayMenuForView must not call it without a menu.
    commands.RunMenu = [&shown](QMenu*, QWidget*) { ++shown; };
    commands.displayMenuForView(panel.get());
    EXPECT_EQ(shown, 0);
    // Cancel and Join come before DeleteInstance, so no search work is still running on the object
    // when it is deleted.
    results->Cancel();
    results->Join();
    CGallerySearchResults::DeleteInstance(&results);
}

TEST_F(GalleryCommandsTest, MoreMenuOnlyWithTheCreatorToolsAndOneSelection)
{
    CGalleryActivity* folder = FolderWithItems({"more1", "more2"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 2u);
    // A shortcut-menu extension record saved to the preferences; its paths name files in the
    // scratch root that are never created.
    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::FileShortcutMenuExtensionType;
    record.m_name = CAtlString(u"Tag it");
    record.m_metadataXml = RootPath("tag-metadata.xml");
    record.m_appPath = RootPath("tagger");
    record.m_bEnabled = true;
    ASSERT_EQ(record.SetPreferences(), S_OK);
    CGalleryCommands& commands = panel->commands();

    // Each call switches the context again, so every menu reflects only the selection it is given.
    const auto menuFor = [&](const std::vector<CGalleryObject*>& selection) {
        commands.switchToContext(CGalleryShortcutMenu::eContextBrowse, folder, Array(selection));
        return std::unique_ptr<QMenu>(commands.makeMenu());
    };
    // Creator tools are still off here; TearDown switches them off again after each test.
    EXPECT_FALSE(GalleryMenuHasMore(menuFor({items[0]}).get())) << "creator tools off";
    CGallery::EnableContentCreatorTools = true;
    // With the tools on, two selected items still give no More menu.
    EXPECT_FALSE(GalleryMenuHasMore(menuFor(items).get())) << "two selected";
    std::unique_ptr<QMenu> menu = menuFor({items[0]});
    ASSERT_TRUE(GalleryMenuHasMore(menu.get()));
    ExpectGalleryMenuFollowsStates(menu.get(), commands, "one item with tools");
    QMenu* more = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr)
            more = action->menu();
    ASSERT_NE(more, nullptr);
    // Exactly one entry, titled with the record's name.
    ASSERT_EQ(more->actions().size(), 1);
    EXPECT_EQ(more->actions().first()->text(), QStringLiteral("Tag it"));
    // The entries' commands come later: they beep.
    more->actions().first()->trigger();
    // Triggering the entry records exactly one beep.
    EXPECT_EQ(s_galleryBeeps.load(), 1);
}

TEST_F(GalleryCommandsTest, ChosenMenuLineRunsItsCommand)
{
    CGalleryActivity* folder = FolderWithItems({});
    // Showing the folder first makes it the tree's current object, which switchToTreeContext then
    // takes as its context.
    panel->galleryNotifyChangeFolder(folder);
    panel->commands().switchToTreeContext();
    ASSERT_EQ(panel->commands().context()->m_pCurrentObject, folder);
    std::vector<QString> titles;
    // Stands in for the user: records every non-separator title, then triggers New Folder.
    panel->commands().RunMenu = [&titles](QMenu* menu, QWidget*) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                titles.push_back(action->text());
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("New Folder"))
                action->trigger();
    };
    panel->displayShortcutMenuForView(panel->tree());
    EXPECT_FALSE(titles.empty());
    // The command creates the folder synchronously. Its selection comes through the engine's
    // notice, which the window may defer until the tree is idle, hence the wait that follows.
    EXPECT_EQ(SubFoldersOf(folder).size(), 1u);
    // The engine's notification selects the new folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->tree()->selectedObject() == SubFoldersOf(folder).front(); }, 5000));
}

TEST_F(GalleryCommandsTest, CopyWritesTheItemFileNamesInOrder)
{
    CGalleryActivity* folder = FolderWithItems({"copy1", "copy2"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 2u);
    ShowAndSelect(folder, items);
    // Copies the two items selected in the displayed folder.
    panel->displayWnd()->commands().copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->urls().size(), 2);
    // Held while the item paths are read; URLs are expected in the same order as the items.
    const CGalleryLockScope lock;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copied->urls().at(i).toLocalFile(),
                  QStringFromAtl(static_cast<CGalleryFile*>(items[i])->GetHrefFilePath().GetFilePathString()));
}

TEST_F(GalleryCommandsTest, PasteAddsTheClipboardsPictureToTheTreesFolder)
{
    CGalleryActivity* folder = FolderWithItems({});
    panel->galleryNotifyChangeFolder(folder);
    // The clipboard takes ownership of the mime data passed to setMimeData.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(Picture("pasted"))});
    QGuiApplication::clipboard()->setMimeData(data);
    // Paste is validated as the Edit menu would be, before it runs.
    ASSERT_TRUE(panel->editMenu().validateMenuItem(eGalleryEditAction::Paste));
    panel->editMenu().paste();
    // The item takes the picture file's base name as its title.
    EXPECT_EQ(TitlesOf(ItemsOf(folder)), QStringList{QStringLiteral("pasted")});
    // No temporary transfer folder may remain in My Content's folder, and no error sheet may
    // appear.
    EXPECT_FALSE(TemporaryFolderLeft());
    EXPECT_TRUE(galleryPrompts.sheets.empty());
}

TEST_F(GalleryCommandsTest, DeleteAsksAndNoDeletesNothing)
{
    CGalleryActivity* folder = FolderWithItems({"del1", "del2"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 2u);
    ShowAndSelect(folder, items);
    // Answer 1 picks the second button, "No": the plural question is asked and both items stay.
    galleryPrompts.alertAnswer = 1;
    panel->displayWnd()->commands().deleteSelection();
    ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
    const tagGALLERY_ALERT& asked = galleryPrompts.alerts.front();
    EXPECT_EQ(asked.title, QStringLiteral("Delete Content"));
    EXPECT_EQ(asked.message, QStringLiteral("Are you sure you want to permanently delete these items?"));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(ItemsOf(folder).size(), 2u);

    // Answer 0 picks "Yes"; with a single item selected the question is singular, and one of the
    // two items is left.
    galleryPrompts.alertAnswer = 0;
    panel->displayArea()->select(Array({items[0]}));
    panel->displayWnd()->commands().deleteSelection();
    ASSERT_EQ(galleryPrompts.alerts.size(), 2u);
    EXPECT_EQ(galleryPrompts.alerts.back().message,
              QStringLiteral("Are you sure you want to permanently delete this item?"));
    EXPECT_EQ(ItemsOf(folder).size(), 1u);
}

TEST_F(GalleryCommandsTest, ForbiddenCommandsBeepAndChangeNothing)
{
    panel->galleryNotifyChangeFolder(MyContent());
    // My Content cannot be deleted, and nothing is ever cut.
    EXPECT_FALSE(panel->editMenu().validateMenuItem(eGalleryEditAction::Delete));
    EXPECT_FALSE(panel->editMenu().validateMenuItem(eGalleryEditAction::Cut));
    EXPECT_FALSE(panel->editMenu().validateMenuItem(eGalleryEditAction::SelectAll));
    EXPECT_FALSE(panel->editMenu().validateMenuItem(eGalleryEditAction::Other));
    // Both forbidden commands beep without asking, so the count reaches 2 and no alert is
    // recorded.
    panel->editMenu().deleteSelection();
    panel->editMenu().cut();
    EXPECT_EQ(s_galleryBeeps.load(), 2);
    EXPECT_TRUE(galleryPrompts.alerts.empty());
    EXPECT_EQ(MyContent(), panel->tree()->selectedObject());
    // New Manifest and New Repository only beep.
    panel->commands().switchToTreeContext();
    // A third beep, and nothing is created.
    panel->commands().run(CGalleryShortcutMenu::eItemNewRepository);
    EXPECT_EQ(s_galleryBeeps.load(), 3);
    // Without a context every command beeps and every Edit item is off.
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextNone, nullptr, {});
    EXPECT_FALSE(panel->commands().validate(eGalleryEditAction::Copy));
    // A fourth beep, from a command run with no context.
    panel->commands().run(CGalleryShortcutMenu::eItemNewFolder);
    EXPECT_EQ(s_galleryBeeps.load(), 4);
}

TEST_F(GalleryCommandsTest, CommandOfAContextWhoseObjectWentBeeps)
{
    CGalleryActivity* parent = FolderWithItems({});
    CGalleryActivity* folder = NewFolder(parent);
    CAtlArray<CGalleryObject*> selection;
    selection.Add(folder);
    // The context is taken while the folder exists, so New Folder is enabled at this point.
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextTree, folder, selection);
    ASSERT_TRUE(CGalleryShortcutMenu::IsItemStateEnabled(panel->commands().state(CGalleryShortcutMenu::eItemNewFolder)));
    CAtlArray<CGalleryObject*> doomed;
    doomed.Add(folder);
    // Deleted behind the context's back; running the command afterwards beeps once and creates
    // nothing in the parent.
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(doomed), S_OK);
    panel->commands().run(CGalleryShortcutMenu::eItemNewFolder);
    EXPECT_EQ(s_galleryBeeps.load(), 1);
    EXPECT_TRUE(SubFoldersOf(parent).empty());
}

TEST_F(GalleryCommandsTest, RenameInTheTreeEditsTheRowAndInTheDisplayOpensThePanelAtTheTitle)
{
    CGalleryActivity* folder = FolderWithItems({"rename1"});
    // The tree must be shown and exposed before its row editor can open.
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->galleryNotifyChangeFolder(folder);
    panel->commands().switchToTreeContext();
    panel->commands().run(CGalleryShortcutMenu::eItemRename);
    // While the row editor is open the rename lock is held; Escape closes the editor and releases
    // it.
    EXPECT_TRUE(panel->rename().isRenameLocked());
    auto* editor = panel->tree()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(panel->rename().isRenameLocked());

    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 1u);
    panel->displayArea()->select(Array(items));
    CGalleryObject* renamed = nullptr;
    QRect at;
    // Replaced to capture the object and place of the rename panel instead of opening it.
    panel->commands().ShowRenamePanel = [&](CGalleryObject* object, const QRect& rect) {
        renamed = object;
        at = rect;
    };
    panel->displayWnd()->commands().showRenamePanel();
    EXPECT_EQ(renamed, items[0]);
    EXPECT_FALSE(at.isEmpty());
    // The panel's rectangle is given in global coordinates, inside the display window's area.
    EXPECT_TRUE(QRect(panel->displayWnd()->mapToGlobal(QPoint(0, 0)), panel->displayWnd()->size()).contains(at.topLeft()));
}

TEST_F(GalleryCommandsTest, AddToMyContentOnTheSearchNodeAddsEveryShownItem)
{
    FolderWithItems({"quokka one", "quokka two"});
    CGallerySearchResults* results = nullptr;
    ASSERT_EQ(CGallerySearchResults::CreateInstance(&results), S_OK);
    ASSERT_TRUE(SUCCEEDED(results->SetSearchText(CAtlString(u"quokka"), false)));
    ASSERT_TRUE(QTest::qWaitFor([results] { return results->IsFinished(); }, 20000));
    // Displaying the results fills the display window with both matching items, as getAllObjects
    // confirms.
    panel->displayArea()->display(results);
    CAtlArray<CGalleryObject*> shown;
    panel->displayWnd()->getAllObjects(shown, true);
    ASSERT_EQ(shown.GetCount(), 2u);
    CAtlArray<CGalleryObject*> node;
    node.Add(results);
    // A tree context whose current object is the search node; Add to My Content then takes every
    // item the display shows, without a beep.
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextTree, results, node);
    panel->commands().run(CGalleryShortcutMenu::eItemAddToMyContent);
    EXPECT_EQ(TitlesOf(ItemsOf(MyContent())), (QStringList{QStringLiteral("quokka one"), QStringLiteral("quokka two")}));
    EXPECT_EQ(s_galleryBeeps.load(), 0);
    results->Cancel();
    results->Join();
    CGallerySearchResults::DeleteInstance(&results);
}

TEST_F(GalleryCommandsTest, AddToMyContentWithThePanelConvertsTheChosenFiles)
{
    panel->galleryNotifyChangeFolder(MyContent());
    // The empty path among the chosen files adds nothing; only "chosen" arrives in My Content.
    galleryPrompts.openFiles = {Picture("chosen"), QString()};
    EXPECT_EQ(panel->commands().addToMyContentDotDotDot(MyContent()), static_cast<int>(S_OK));
    // The first three offered types are the gallery's own, followed by picture types such as png.
    EXPECT_EQ(galleryPrompts.openTypes.mid(0, 3),
              (QStringList{QStringLiteral("vantrica"), QStringLiteral("galleryitem"), QStringLiteral("gallery")}));
    EXPECT_TRUE(galleryPrompts.openTypes.contains(QStringLiteral("png")));
    EXPECT_EQ(TitlesOf(ItemsOf(MyContent())), QStringList{QStringLiteral("chosen")});
    EXPECT_FALSE(TemporaryFolderLeft());
    galleryPrompts.openFiles.clear();
    // Choosing no files returns 1 instead of S_OK.
    EXPECT_EQ(panel->commands().addToMyContentDotDotDot(MyContent()), 1);
}

TEST_F(GalleryCommandsTest, ExportOfAFolderWritesACollectionTheEngineReopens)
{
    CGalleryActivity* folder = FolderWithItems({"export1", "export2"});
    panel->galleryNotifyChangeFolder(folder);
    const QString file = QString::fromStdString(m_root + "/exported.gallery");
    galleryPrompts.saveFile = file;
    panel->commands().switchToTreeContext();
    panel->commands().run(CGalleryShortcutMenu::eItemExport);
    // The save dialog is offered "gallery" and "pwc", in that order.
    EXPECT_EQ(galleryPrompts.saveTypes, (QStringList{QStringLiteral("gallery"), QStringLiteral("pwc")}));
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(galleryPrompts.alerts.empty());
    // Where unzip exists, the written file must pass its archive integrity check.
    if (HaveTool("unzip")) {
        EXPECT_EQ(RunQuietly("unzip -tq " + Quote(file.toStdString())), 0);
    }
    // Taken into another folder, the collection brings its items back.
    CGalleryActivity* other = FolderWithItems({});
    CAtlArray<COrvelFilePath> paths;
    paths.Add(COrvelFilePath(AtlStringFromQ(file)));
    CAtlArray<COrvelFilePath> failed;
    // The exported collection is added back into another folder, with no path reported as failed.
    EXPECT_TRUE(SUCCEEDED(CGallery::AddFilePathsToGallery(other, paths, failed, true)));
    EXPECT_EQ(failed.GetCount(), 0u);

    // A path that cannot be written: the alert, nothing else.
    galleryPrompts.saveFile = QString::fromStdString(m_root + "/missing/folder/x.gallery");
    // The save path lies under folders that do not exist: exactly one alert, titled Export
    // Collection, with a single OK button.
    panel->galleryNotifyChangeFolder(folder);
    panel->commands().switchToTreeContext();
    panel->commands().run(CGalleryShortcutMenu::eItemExport);
    ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
    EXPECT_EQ(galleryPrompts.alerts.front().title, QStringLiteral("Export Collection"));
    EXPECT_EQ(galleryPrompts.alerts.front().message, QStringLiteral("Unable to export this folder as a collection"));
    EXPECT_EQ(galleryPrompts.alerts.front().buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(GalleryCommandsTest, DisconnectOfACollectionOutsideTeamContentChangesNothing)
{
    CGalleryActivity* folder = FolderWithItems({"kept"});
    panel->galleryNotifyChangeFolder(folder);
    panel->commands().switchToTreeContext();
    const int rows = panel->treeModel()->rowCount();
    // Outside Team Content, disconnect leaves the tree's row count, the folder's item and the My
    // Content manifest unchanged.
    panel->commands().run(CGalleryShortcutMenu::eItemDisconnect);
    EXPECT_EQ(panel->treeModel()->rowCount(), rows);
    EXPECT_EQ(ItemsOf(folder).size(), 1u);
    const CGalleryLockScope lock;
    EXPECT_NE(CGallery::GetMyContentManifest(), nullptr);
}

TEST_F(GalleryCommandsTest, InsertPutsTheItemsOnTheCurrentPageAsOneUndoStep)
{
    CGalleryActivity* folder = FolderWithItems({"insert1", "insert2"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 2u);
    ShowAndSelect(folder, items);
    auto selection = DisplaySelection();
    ASSERT_EQ(selection.GetCount(), 2u);
    // A browse context built from the display's own selection, so Insert acts on both items.
    panel->switchToShortcutMenuContext(CGalleryShortcutMenu::eContextBrowse, folder, selection);
    const UINT before = ObjectCount();
    panel->commands().run(CGalleryShortcutMenu::eItemInsert);
    // Both items reach the document, and a single undo removes both, so they form one undo step.
    EXPECT_EQ(ObjectCount(), before + 2);
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(GalleryCommandsTest, FailureReportListsThePathsLiterally)
{
    CAtlArray<COrvelFilePath> failed;
    // An empty list returns S_OK and shows no sheet.
    EXPECT_EQ(panel->commands().showFailedAddFilesDialog(failed), S_OK);
    EXPECT_TRUE(galleryPrompts.sheets.empty());
    failed.Add(COrvelFilePath(CAtlString(u"/data/100%s sure.png")));
    failed.Add(COrvelFilePath(CAtlString(u"/data/b.wav")));
    // Two paths return E_FAIL with one "Error" sheet. Each path is written on its own tab-indented
    // line ending in a newline, and the "%s" in a path is kept as text.
    EXPECT_EQ(panel->commands().showFailedAddFilesDialog(failed), E_FAIL);
    ASSERT_EQ(galleryPrompts.sheets.size(), 1u);
    EXPECT_EQ(galleryPrompts.sheets.front().first, QStringLiteral("Error"));
    EXPECT_EQ(galleryPrompts.sheets.front().second,
              QStringLiteral("Unable to add the following objects to the Gallery:\n\t/data/100%s sure.png\n\t/data/b.wav\n"));
}

TEST_F(GalleryCommandsTest, EditMenuFollowsThePaneWithTheFocus)
{
    const std::vector<std::pair<QString, eGalleryEditAction>> names = {
        {"cut:", eGalleryEditAction::Cut},         {"copy:", eGalleryEditAction::Copy},
        {"paste:", eGalleryEditAction::Paste},     {"delete:", eGalleryEditAction::Delete},
        {"selectAll:", eGalleryEditAction::SelectAll}, {"undo:", eGalleryEditAction::Other},
        {"actionGallery:", eGalleryEditAction::Other},
    };
    // Names without an edit action of their own, such as "undo:", map to Other.
    for (const auto& [name, action] : names)
        EXPECT_EQ(CGalleryEditMenu::EditActionNamed(name), action) << name.toStdString();

    CGalleryActivity* folder = FolderWithItems({"edit1", "edit2"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 2u);
    // Shows the folder with only the second item selected in the display, while the tree keeps the
    // focus.
    ShowAndSelect(folder, {items[1]});
    // The tree: its folder is copied by nothing, Select All is off.
    EXPECT_FALSE(panel->editMenu().validateEditAction(eGalleryEditAction::SelectAll));
    EXPECT_FALSE(panel->editMenu().validateEditAction(eGalleryEditAction::Cut));
    EXPECT_TRUE(panel->editMenu().validateEditAction(eGalleryEditAction::Paste));

    // The display area with the focus: its selection.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    // Once the display window has the focus, the Edit menu acts on the display's selection through
    // a browse context.
    QApplication::sendEvent(panel->displayWnd(), &focusIn);
    ASSERT_TRUE(panel->displayWnd()->hasFocus());
    EXPECT_TRUE(panel->editMenu().validateEditAction(eGalleryEditAction::SelectAll));
    EXPECT_TRUE(panel->editMenu().validateEditAction(eGalleryEditAction::Copy));
    EXPECT_FALSE(panel->editMenu().validateEditAction(eGalleryEditAction::Cut));
    EXPECT_FALSE(panel->editMenu().validateEditAction(eGalleryEditAction::Other));
    EXPECT_EQ(panel->commands().context()->m_context, CGalleryShortcutMenu::eContextBrowse);
    // Copy takes only the selected second item, so exactly one URL is expected.
    panel->editMenu().performEditAction(eGalleryEditAction::Copy);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->urls().size(), 1);
    {
        const CGalleryLockScope lock;
        EXPECT_EQ(copied->urls().first().toLocalFile(),
                  QStringFromAtl(static_cast<CGalleryFile*>(items[1])->GetHrefFilePath().GetFilePathString()));
    }
    // Select All then selects both items, and no command in this test beeps.
    panel->editMenu().performEditAction(eGalleryEditAction::SelectAll);
    EXPECT_EQ(DisplaySelection().GetCount(), 2u);
    EXPECT_EQ(s_galleryBeeps.load(), 0);
}

TEST_F(GalleryCommandsTest, DisconnectOfAPersonalTeamCollectionTakesItAndItsRecordAway)
{
    const COrvelDirectoryPath place(RootPath("team"));
    ASSERT_TRUE(QDir().mkpath(QStringFromAtl(place.GetDirectoryPathString())));
    // Creates a personal team collection in the scratch root; the newly added manifest is taken to
    // be the last one in the team list.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(place, true, nullptr, true), S_OK);
    CGalleryManifest* team = nullptr;
    CGalleryObject* top = nullptr;
    COrvelFilePath xml;
    {
        const CGalleryLockScope lock;
        CGalleryManifestCollection* list = CGallery::GetTeamContentManifests();
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetCount(), 0u);
        team = list->GetAt(list->GetCount() - 1);
        xml = COrvelFilePath(CAtlString(team->GetXmlPath()));
        CGalleryOrganization* organization = team->GetOrganizations()->GetAt(0);
        ASSERT_NE(organization, nullptr);
        top = organization->GetActivities()->GetAt(0);
        ASSERT_NE(top, nullptr);
    }
    // True while the personal team records in the preferences still contain this manifest's file
    // path.
    const auto personalRecords = [&xml] {
        CAtlArray<CGalleryExtensionInfo> records;
        IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType,
                                                          records),
                     "none is none");
        return CGalleryExtensionInfo::IndexOf(records, xml) != CGallery::MaxIndex;
    };
    ASSERT_TRUE(personalRecords());
    CAtlArray<CGalleryObject*> selection;
    selection.Add(top);
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextTree, top, selection);
    ASSERT_EQ(panel->commands().state(CGalleryShortcutMenu::eItemDisconnect), CGalleryShortcutMenu::eStateEnabled);
    // Its refresh reads the unchanged file again and keeps it connected.
    ASSERT_EQ(panel->commands().state(CGalleryShortcutMenu::eItemRefresh), CGalleryShortcutMenu::eStateEnabled);
    // After the refresh, the top folder is looked up again from the team list rather than reused,
    // and the context is rebuilt on it.
    panel->commands().run(CGalleryShortcutMenu::eItemRefresh);
    {
        const CGalleryLockScope lock;
        ASSERT_NE(CGallery::GetTeamContentManifests()->IndexOf(xml), CGallery::MaxIndex);
        top = CGallery::GetTeamContentManifests()->GetAt(CGallery::GetTeamContentManifests()->IndexOf(xml))
                  ->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
    }
    selection.RemoveAll();
    selection.Add(top);
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextTree, top, selection);
    // Disconnect removes the preference record and the manifest from the team list without a beep.
    panel->commands().run(CGalleryShortcutMenu::eItemDisconnect);
    EXPECT_EQ(s_galleryBeeps.load(), 0);
    EXPECT_FALSE(personalRecords());
    {
        const CGalleryLockScope lock;
        EXPECT_EQ(CGallery::GetTeamContentManifests()->IndexOf(xml), CGallery::MaxIndex);
    }
    // The tree no longer shows it; the files stay where they are.
    EXPECT_EQ(panel->treeModel()->root()->find(top), nullptr);
    // The tree has no node for the old top folder, but the manifest file itself remains on disk.
    EXPECT_TRUE(xml.FileExists());
}

TEST_F(GalleryCommandsTest, TreeMenuKeysAndTheOpeningCommands)
{
    CGalleryActivity* folder = FolderWithItems({"open1"});
    const std::vector<CGalleryObject*> items = ItemsOf(folder);
    ASSERT_EQ(items.size(), 1u);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->galleryNotifyChangeFolder(folder);
    const QModelIndex myContentRow =
        panel->treeModel()->indexFor(panel->treeModel()->root()->find(MyContent()));
    ASSERT_TRUE(myContentRow.isValid());

    // The menu asked for over a row is that row's.
    CGalleryObject* shownFor = nullptr;
    panel->commands().RunMenu = [&](QMenu*, QWidget*) { shownFor = panel->commands().context()->m_pCurrentObject; };
    // A context menu requested at the centre of My Content's row selects that row and builds the
    // menu for it.
    emit panel->tree()->customContextMenuRequested(panel->tree()->visualRect(myContentRow).center());
    EXPECT_EQ(shownFor, MyContent());
    EXPECT_EQ(panel->tree()->selectedObject(), MyContent());

    // Delete on My Content is refused with a beep; F5 refreshes nothing there.
    QTest::keyClick(panel->tree(), Qt::Key_Delete);
    EXPECT_EQ(s_galleryBeeps.load(), 1);
    EXPECT_TRUE(galleryPrompts.alerts.empty());
    QTest::keyClick(panel->tree(), Qt::Key_F5);
    EXPECT_EQ(panel->tree()->selectedObject(), MyContent());
    panel->galleryNotifyChangeFolder(folder);
    galleryPrompts.alertAnswer = 1;
    // On an ordinary folder, Delete asks the singular question; answer 1 is No, so nothing is
    // deleted.
    QTest::keyClick(panel->tree(), Qt::Key_Delete);
    ASSERT_EQ(galleryPrompts.alerts.size(), 1u);
    EXPECT_EQ(galleryPrompts.alerts.front().message,
              QStringLiteral("Are you sure you want to permanently delete this item?"));

    // From the search results: Open goes to a folder, Open Containing Folder
    // to an item's folder with the item selected.
    panel->galleryNotifyChangeFolder(MyContent());
    CGallerySearchResults* results = nullptr;
    ASSERT_EQ(CGallerySearchResults::CreateInstance(&results), S_OK);
    // The results object never receives a search text; it only supplies the search context's
    // current object.
    CGalleryObject* searchResults = results;
    CAtlArray<CGalleryObject*> one;
    one.Add(folder);
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextSearch, searchResults, one);
    // Open on a folder from the search context selects that folder in the tree.
    panel->commands().run(CGalleryShortcutMenu::eItemOpen);
    EXPECT_EQ(panel->tree()->selectedObject(), folder);
    panel->galleryNotifyChangeFolder(MyContent());
    CAtlArray<CGalleryObject*> item;
    item.Add(items[0]);
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextSearch, searchResults, item);
    // Open Containing Folder on an item selects its folder in the tree and that item alone in the
    // display.
    panel->commands().run(CGalleryShortcutMenu::eItemOpenContainingFolder);
    EXPECT_EQ(panel->tree()->selectedObject(), folder);
    ASSERT_EQ(DisplaySelection().GetCount(), 1u);
    EXPECT_EQ(DisplaySelection()[0], items[0]);
    CGallerySearchResults::DeleteInstance(&results);
}

TEST_F(GalleryCommandsTest, RemoveUnregistersARepositoryOfTheTree)
{
    const COrvelDirectoryPath place(RootPath("shared"));
    ASSERT_TRUE(QDir().mkpath(QStringFromAtl(place.GetDirectoryPathString())));
    // Registers the scratch folder as a repository, which then appears in the engine's repository
    // list.
    ASSERT_EQ(CGalleryRepository::RegisterRepository(place), S_OK);
    CGalleryObject* repository = nullptr;
    {
        const CGalleryLockScope lock;
        CGalleryRepositoryCollection* repositories = CGallery::GetRepositories();
        ASSERT_NE(repositories, nullptr);
        const uint32_t index = repositories->IndexOf(place);
        ASSERT_NE(index, CGallery::MaxIndex);
        repository = repositories->GetAt(index);
    }
    CAtlArray<CGalleryObject*> selection;
    selection.Add(repository);
    panel->commands().switchToContext(CGalleryShortcutMenu::eContextTree, repository, selection);
    ASSERT_EQ(panel->commands().state(CGalleryShortcutMenu::eItemRemove), CGalleryShortcutMenu::eStateEnabled);
    // A repository takes nothing pasted.
    EXPECT_FALSE(CGalleryShortcutMenu::IsItemStateEnabled(panel->commands().state(CGalleryShortcutMenu::eItemPaste)));
    panel->commands().run(CGalleryShortcutMenu::eItemRemove);
    EXPECT_EQ(s_galleryBeeps.load(), 0);
    CAtlArray<COrvelDirectoryPath> registered;
    EXPECT_TRUE(SUCCEEDED(CGalleryRepository::GetRegisteredRepositories(registered)));
    // Remove leaves no registered repository and takes it out of the engine's list, without a
    // beep.
    EXPECT_EQ(registered.GetCount(), 0u);
    const CGalleryLockScope lock;
    EXPECT_EQ(CGallery::GetRepositories()->IndexOf(place), CGallery::MaxIndex);
}

// The tree's rows: the folder's picture three points in, and the context
// button on the selected row alone, whose click shows the tree's menu.
TEST_F(GalleryCommandsTest, TheSelectedTreeRowsContextButtonShowsTheTreesMenu)
{
    const ScopedResourceBundle pictures(tagRESOURCE_BUNDLE{
        .textDomain = {}, .localeFolder = {}, .resourceFolder = VANTRICA_TEST_PICTURES_DIR, .programFolder = {}});
    CGalleryActivity* folder = FolderWithItems({"row1"});
    // The root is invalidated so that the rows are read again with the pictures of the bundle set
    // above.
    panel->treeModel()->invalidateItem(panel->treeModel()->root());
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->galleryNotifyChangeFolder(folder);
    CGalleryTreeOutlineView* tree = panel->tree();
    const QModelIndex selectedRow = panel->treeModel()->indexFor(panel->treeModel()->root()->find(folder));
    const QModelIndex otherRow = panel->treeModel()->indexFor(panel->treeModel()->root()->find(MyContent()));
    ASSERT_TRUE(selectedRow.isValid());
    ASSERT_TRUE(otherRow.isValid());
    ASSERT_EQ(tree->selectedObject(), folder);

    auto* cell = qobject_cast<ImageAndTextCell*>(tree->itemDelegate());
    ASSERT_NE(cell, nullptr);
    QStyleOptionViewItem option;
    option.decorationSize = tree->iconSize();
    // Width measured while the folder's row is selected, so it includes the context button.
    const int withButton = cell->sizeHint(option, selectedRow).width();

    // The rows are 20 points high; the folder's 16-point picture stands 3
    // points in and covers y + 2 to y + 18.
    const QRect row = tree->visualRect(selectedRow);
    EXPECT_EQ(row.height(), CGalleryTreeEditDelegate::kRowHeight);
    const QPixmap picture = ImageAndTextCell::imageOf(selectedRow, tree->iconSize());
    ASSERT_FALSE(picture.isNull());
    // The frame starts 3 points in from the row's left edge and 2 points down; in a 20-point row a
    // 16-point picture therefore spans y + 2 to y + 18.
    EXPECT_EQ(ImageAndTextCell::imageFrame(row, picture.deviceIndependentSize().toSize()),
              QRect(row.x() + 3, row.y() + 2, 16, 16));

    int shown = 0;
    CGalleryObject* shownFor = nullptr;
    panel->commands().RunMenu = [&](QMenu*, QWidget* view) {
        ++shown;
        EXPECT_EQ(view, tree);
        shownFor = panel->commands().context()->m_pCurrentObject;
    };
    // On the selected row a click in its last 19 points shows the tree's
    // menu for that row; left of that strip it does not.
    const QRect selected = tree->visualRect(selectedRow);
    // 25 points from the right edge lies left of the 19-point strip, so no menu is shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(selected.right() - 25, selected.center().y()));
    EXPECT_EQ(shown, 0);
    // 5 points from the right edge lies inside the strip of the selected row, so the folder's menu
    // is shown.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(selected.right() - 5, selected.center().y()));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownFor, folder);
    // A click there on another row selects that row first: the menu is the
    // newly selected row's.
    const QRect other = tree->visualRect(otherRow);
    // On an unselected row, a click in the same strip first selects My Content, and then shows its
    // menu.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(other.right() - 5, other.center().y()));
    EXPECT_EQ(tree->selectedObject(), MyContent());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(shownFor, MyContent());
    // Unselected, a row no longer asks for the button's side.
    EXPECT_EQ(cell->sizeHint(option, selectedRow).width(), withButton - ImageAndTextCell::kContextButtonSide);
}

// Another thread holds the gallery lock: the tree's paint neither waits for
// it nor turns the event loop inside the paint, and the rows are drawn once
// the lock is free.
TEST_F(GalleryCommandsTest, TheTreeDrawsItsRowsWithoutWaitingForTheGalleryLock)
{
    const ScopedResourceBundle pictures(tagRESOURCE_BUNDLE{
        .textDomain = {}, .localeFolder = {}, .resourceFolder = VANTRICA_TEST_PICTURES_DIR, .programFolder = {}});
    CGalleryActivity* folder = FolderWithItems({"row1"});
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    CGalleryTreeOutlineView* tree = panel->tree();
    // The rows' titles and pictures are read again from the engine on the
    // next paint.
    panel->treeModel()->invalidateItem(panel->treeModel()->root());
    // The folder's row index, looked up after the invalidation, which the drawing check uses
    // later.
    const QModelIndex row = panel->treeModel()->indexFor(panel->treeModel()->root()->find(folder));
    ASSERT_TRUE(row.isValid());

    std::promise<void> held;
    std::promise<void> release;
    std::future<void> released = release.get_future();
    bool releasedLate = false;
    // Holds the gallery lock until released; the 30-second wait ends early only if the main thread
    // returns from repaint and sets the promise.
    std::thread holder([&] {
        CGallery::Lock();
        held.set_value();
        // Only a paint that waits for the lock lets this time out.
        releasedLate = released.wait_for(std::chrono::seconds(30)) == std::future_status::timeout;
        CGallery::Unlock();
    });
    held.get_future().wait();
    // A synchronous paint while another thread holds the lock; a paint that waited for the lock
    // would leave the holder waiting until its timeout, making releasedLate true.
    tree->viewport()->repaint();
    release.set_value();
    holder.join();
    EXPECT_FALSE(releasedLate);

    // Drawn with the lock free: the folder's picture stands in its row.
    const QRect frame = tree->visualRect(row);
    const QColor base = tree->palette().color(QPalette::Base);
    // True once any pixel of the 16-point picture frame differs from the view's base colour, that
    // is, once the folder's picture has been drawn.
    const auto pictureShown = [&] {
        const QImage shown = tree->viewport()->grab(QRect(frame.x() + 3, frame.y() + 2, 16, 16)).toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y).rgb() != base.rgb())
                    return true;
        return false;
    };
    // Later paints, with the lock free, must draw the picture within 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor(pictureShown, 5000));
}
