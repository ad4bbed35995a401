// The states of the gallery's shortcut-menu commands for selections in the
// browse display, the search results and the tree.
#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/display/GalleryShortcutMenu.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using Menu = CGalleryShortcutMenu;

// The 18 states as digits, in command order, a blank after every third
// (open, insert, containing folder | new folder, copy, cut | paste, delete,
// disconnect | refresh, remove, rename | add, add to..., export |
// properties, new repository, new manifest).
std::string States(const Menu& menu)
{
    std::string text;
    // Each of the ItemCount states becomes one character, '0' plus its value, so a state above 9
    // would not show as a digit; a blank goes before indexes 3, 6, 9, 12 and 15, which gives six
    // groups of three.
    for (int i = 0; i < Menu::ItemCount; ++i) {
        if (i > 0 && i % 3 == 0)
            text += ' ';
        text += char('0' + menu.m_states[i]);
    }
    return text;
}

// Copies the braced list into a CAtlArray because the menu constructor takes the selection as an
// array; an empty list gives an empty selection.
std::string StatesOf(Menu::eGalleryShortcutMenuContext context, CGalleryObject* current,
                     std::initializer_list<CGalleryObject*> selected, bool paste)
{
    CAtlArray<CGalleryObject*> selection;
    for (CGalleryObject* object : selected)
        selection.Add(object);
    return States(Menu(context, current, selection, paste));
}

class GalleryShortcutMenu : public PreferenceFoldersTest
{
protected:
    // Builds three organizations: Writable with Top holding Full (Inner, Item, Other) and Leaf
    // (Leaf item); Locked, created with the extra true flag, holding Locked top, Locked folder and
    // Locked item; and Mine holding My Content, Mine sub and Mine item.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // ASSERT ends SetUp at once, so no tree is built over an unprepared scratch folder.
        ASSERT_TRUE(m_folders.IsReady());
        CGalleryOrganization* writable = m_tree.AddOrganization(u"Writable");
        m_top = m_tree.AddFolder(writable, nullptr, u"Top");
        m_full = m_tree.AddFolder(writable, m_top, u"Full");
        m_inner = m_tree.AddFolder(writable, m_full, u"Inner");
        m_item = m_tree.AddFile(m_full, u"Item", u"Item.galleryitem");
        m_other = m_tree.AddFile(m_full, u"Other", u"Other.galleryitem");
        m_leaf = m_tree.AddFolder(writable, m_top, u"Leaf");
        m_leafItem = m_tree.AddFile(m_leaf, u"Leaf item", u"Leaf.galleryitem");
        // Kept so that cases can select the organization itself rather than one of its folders.
        m_organization = writable;

        CGalleryOrganization* locked = m_tree.AddOrganization(u"Locked", true);
        CGalleryActivity* lockedTop = m_tree.AddFolder(locked, nullptr, u"Locked top");
        m_locked = m_tree.AddFolder(locked, lockedTop, u"Locked folder");
        m_lockedItem = m_tree.AddFile(m_locked, u"Locked item", u"Locked.galleryitem");

        CGalleryOrganization* mine = m_tree.AddOrganization(u"Mine");
        m_myContent = m_tree.AddFolder(mine, nullptr, u"My Content");
        m_mySub = m_tree.AddFolder(mine, m_myContent, u"Mine sub");
        m_myItem = m_tree.AddFile(m_mySub, u"Mine item", u"Mine.galleryitem");
        // Registers Mine and its My Content folder with the builder's manifest; the "My Content"
        // rows in both displays depend on this call.
        CGallery::SetMyContent(m_tree.Manifest(), mine, m_myContent);
    }
    // Only the tree test creates repositories, so both pointers may still be null here and are
    // skipped; the nested one is released before the repository it was set inside.
    void TearDown() override
    {
        for (CGalleryRepository* repository : {m_nested, m_repository})
            if (repository != nullptr) {
                repository->Dispose();
                CGalleryRepository::DeleteInstance(&repository);
            }
    }

    // Writes a .keep file first so the folder exists on disk, then opens a repository on that
    // folder; the EXPECTs record a failure without stopping the test.
    CGalleryRepository* Repository(const std::string& name)
    {
        EXPECT_TRUE(m_folders.Write(name + "/.keep", ""));
        CGalleryRepository* repository = nullptr;
        EXPECT_EQ(CGalleryRepository::CreateInstance(COrvelDirectoryPath(U16Of(m_folders.U8(name))), &repository),
                  S_OK);
        return repository;
    }

    CScratch m_folders;
    CGalleryCollectionBuilder m_tree;
    CGalleryOrganization* m_organization = nullptr;
    CGalleryActivity *m_top = nullptr, *m_full = nullptr, *m_inner = nullptr, *m_leaf = nullptr;
    CGalleryActivity *m_locked = nullptr, *m_myContent = nullptr, *m_mySub = nullptr;
    CGalleryFile *m_item = nullptr, *m_other = nullptr, *m_leafItem = nullptr, *m_lockedItem = nullptr,
                 *m_myItem = nullptr;
    // Owned by the fixture and released in TearDown.
    CGalleryRepository *m_repository = nullptr, *m_nested = nullptr;
};

} // namespace

// A worked comparison: the first two rows differ only in the paste flag, and only the seventh
// digit (paste) changes, from 0 to 1. Selecting a second item changes the rename digit from 0 to 1
// and the properties digit from 0 to 1.
TEST_F(GalleryShortcutMenu, SelectionsInTheDisplays)
{
    constexpr auto browse = Menu::eContextBrowse;
    constexpr auto search = Menu::eContextSearch;
    struct MenuCase
    {
        const char* what;
        Menu::eGalleryShortcutMenuContext context;
        CGalleryObject* current;
        std::initializer_list<CGalleryObject*> selection;
        bool paste;
        const char* states;
    };
    // The browse rows pass the folder being shown as the current object; the search rows pass
    // none.
    const MenuCase cases[] = {
        {"an item of a folder with sub-folders", browse, m_full, {m_item}, true, "420 404 004 440 040 044"},
        {"the same without paste", browse, m_full, {m_item}, false, "420 404 104 440 040 044"},
        {"two items of one folder", browse, m_full, {m_item, m_other}, true, "420 404 004 441 040 144"},
        {"an item of a folder without sub-folders", browse, m_leaf, {m_leafItem}, true, "421 404 004 440 040 044"},
        {"items of two folders", browse, m_top, {m_item, m_leafItem}, true, "421 404 004 441 040 144"},
        {"an item of a read-only collection", browse, m_locked, {m_lockedItem}, true, "421 404 114 441 040 144"},
        {"an item in My Content", browse, m_mySub, {m_myItem}, true, "421 404 004 440 400 044"},
        {"an item and a folder only", browse, m_full, {m_item, m_inner}, true, "441 414 104 441 040 144"},
        {"an item, a folder and an organization", browse, m_full, {m_item, m_inner, m_organization}, true,
         "424 404 004 441 040 144"},
        {"a folder in the browse display", browse, m_full, {m_inner}, true, "444 414 004 440 040 044"},
        {"an item in the search results", search, nullptr, {m_item}, true, "420 404 014 440 040 044"},
        {"a folder in the search results", search, nullptr, {m_inner}, true, "244 414 014 440 040 044"},
        {"two folders in the search results", search, nullptr, {m_inner, m_leaf}, true, "444 414 014 441 040 144"},
        {"nothing selected", browse, m_full, {}, true, "441 414 104 441 400 144"},
    };
    // Streaming c.what names the failing row in the test output.
    for (const MenuCase& c : cases)
        EXPECT_EQ(StatesOf(c.context, c.current, c.selection, c.paste), c.states) << c.what;
}

TEST_F(GalleryShortcutMenu, SelectionsInTheTree)
{
    constexpr auto tree = Menu::eContextTree;
    // The folder names differ, so the two repositories sit on separate scratch folders.
    m_repository = Repository("repository");
    m_nested = Repository("nested");
    // Setting nested inside the first gives a top-level row and a nested row; their states differ
    // only in the remove digit, 0 for the top-level repository and 4 for the nested one.
    m_nested->SetContainer(m_repository);
    struct MenuCase
    {
        const char* what;
        CGalleryObject* selected;
        bool paste;
        const char* states;
    };
    const MenuCase cases[] = {
        {"My Content", m_myContent, true, "444 214 014 141 400 144"},
        {"a top folder", m_top, true, "444 214 014 440 040 044"},
        {"a sub-folder", m_full, true, "444 214 004 440 040 044"},
        {"a read-only folder", m_locked, true, "444 314 114 441 040 144"},
        {"an organization", m_organization, true, "444 214 104 440 040 044"},
        {"a collection", m_tree.Manifest(), true, "444 314 114 441 040 144"},
        {"a top-level repository", m_repository, true, "444 414 114 401 041 144"},
        {"a nested repository", m_nested, true, "444 414 114 441 041 144"},
    };
    // In the tree, the selected object is both the current object and the whole selection.
    for (const MenuCase& c : cases)
        EXPECT_EQ(StatesOf(tree, c.selected, {c.selected}, c.paste), c.states) << c.what;

    // Content-creator mode opens the properties of read-only folders.
    ProcessStateGuard creator([] { CGallery::EnableContentCreatorTools = false; });
    // The guard sets the flag back to false when the test ends, even if an expectation fails.
    // Compared with the read-only folder row above, only the properties digit changes, from 1 to
    // 0.
    CGallery::EnableContentCreatorTools = true;
    EXPECT_EQ(StatesOf(tree, m_locked, {m_locked}, true), "444 314 114 441 040 044");
}

TEST_F(GalleryShortcutMenu, ContextNoneHidesEverything)
{
    // Under eContextNone all eighteen states read 4.
    EXPECT_EQ(StatesOf(Menu::eContextNone, m_full, {m_item}, true), "444 444 444 444 444 444");
    CAtlArray<CGalleryObject*> selection;
    selection.Add(m_item);
    // The menu still keeps the selection it was given, but leaves m_pCommonParent null.
    const Menu menu(Menu::eContextNone, m_full, selection, true);
    EXPECT_EQ(menu.m_pCommonParent, nullptr);
    EXPECT_EQ(menu.m_selection.GetCount(), 1u);
}

TEST_F(GalleryShortcutMenu, CopiesKeepEverything)
{
    CAtlArray<CGalleryObject*> selection;
    selection.Add(m_item);
    selection.Add(m_other);
    const Menu menu(Menu::eContextBrowse, m_full, selection, true);
    // Emptying the caller's array after construction shows that the menu holds its own selection,
    // since the checks below still find both items.
    selection.RemoveAll();
    EXPECT_EQ(menu.m_pCommonParent, m_full);
    // The copy must keep the states, context, current object, common parent and selection order.
    const Menu copy(menu);
    EXPECT_EQ(States(copy), States(menu));
    EXPECT_EQ(copy.m_pCommonParent, m_full);
    EXPECT_EQ(copy.m_pCurrentObject, m_full);
    EXPECT_EQ(copy.m_context, Menu::eContextBrowse);
    ASSERT_EQ(copy.m_selection.GetCount(), 2u);
    EXPECT_EQ(copy.m_selection[1], m_other);
}

TEST_F(GalleryShortcutMenu, EnabledStates)
{
    // Both enabled variants count as enabled; the disabled variants and hidden do not.
    EXPECT_TRUE(Menu::IsItemStateEnabled(Menu::eStateEnabled));
    EXPECT_FALSE(Menu::IsItemStateEnabled(Menu::eStateDisabled));
    EXPECT_TRUE(Menu::IsItemStateEnabled(Menu::eStateEnabledSecond));
    EXPECT_FALSE(Menu::IsItemStateEnabled(Menu::eStateDisabledSecond));
    EXPECT_FALSE(Menu::IsItemStateEnabled(Menu::eStateHidden));
}

TEST_F(GalleryShortcutMenu, PersonalTeamContent)
{
    const std::string share = m_folders.U8("Team Share/imsmanifest.xml");
    CGalleryExtensionInfo record;
    // A personal team content extension that points at the Team Share manifest path, saved to
    // preferences so that the menu can match collections against it.
    record.m_type = CGalleryExtensionInfo::PersonalTeamContentExtensionType;
    record.m_name = u"Share";
    record.m_imsManifestXml = U16Of(share);
    record.m_bEnabled = true;
    ASSERT_EQ(record.SetPreferences(), S_OK);

    // Disconnected: a placeholder folder of a placeholder collection.
    CManifest disconnected;
    // Opens that path as a disconnected manifest; its first activity of its first organization is
    // the placeholder folder.
    ASSERT_EQ(disconnected->OpenDisconnected(U16Of(share).GetString(), nullptr, false), S_OK);
    CGalleryObject* placeholder = disconnected->GetOrganizations()->GetAt(0)->GetActivities()->GetAt(0);
    ASSERT_EQ(placeholder->GetType(), eGalleryObjectDisconnectedActivity);
    // The disconnect digit, the ninth, reads 0 here.
    EXPECT_EQ(StatesOf(Menu::eContextTree, placeholder, {placeholder}, true), "444 414 110 041 141 144");
    // Only alone and only in the tree.
    EXPECT_EQ(StatesOf(Menu::eContextTree, placeholder, {placeholder, placeholder}, true),
              "444 414 114 441 041 144");
    // In the browse display the disconnect digit is 4 as well.
    EXPECT_EQ(StatesOf(Menu::eContextBrowse, placeholder, {placeholder}, true), "441 414 114 441 041 144");

    // Connected: its top folder.
    ASSERT_EQ(m_tree.Manifest()->SetXmlPath(U16Of(share).GetString()), S_OK);
    // The top folder gets delete 1 and disconnect 0, while its sub-folder Full keeps disconnect 4.
    EXPECT_EQ(StatesOf(Menu::eContextTree, m_top, {m_top}, true), "444 214 010 040 040 044");
    EXPECT_EQ(StatesOf(Menu::eContextTree, m_full, {m_full}, true), "444 214 004 440 040 044");

    // Another collection's folder is no personal team content.
    ASSERT_EQ(m_tree.Manifest()->SetXmlPath(U16Of(m_folders.U8("Elsewhere/imsmanifest.xml")).GetString()), S_OK);
    // With a different manifest path the top folder's disconnect digit returns to 4.
    EXPECT_EQ(StatesOf(Menu::eContextTree, m_top, {m_top}, true), "444 214 014 440 040 044");
}
