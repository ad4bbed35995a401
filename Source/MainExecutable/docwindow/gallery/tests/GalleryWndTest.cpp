// The gallery panel over the real engine: start-up, the tree, the dispatch
// of the engine's notifications, the in-place rename and the rebuild.
#include "GalleryWndFixture.h"

#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string GalleryWndFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The title is copied into a CAtlString under the lock, so the QString returned needs no lock.
QString GalleryWndTitle(CGalleryObject* object)
{
    const CGalleryLockScope lock;
    return QStringFromAtl(CAtlString(object->GetTitle()));
}

// Whether the display area shows the waiting display with this title.
bool ShowsWaitDisplay(CGalleryWnd* window, const QString& title)
{
    auto* wait = dynamic_cast<CGalleryWaitDisplay*>(window->displayWnd()->displays().current());
    return wait != nullptr && QStringFromAtl(wait->m_title) == title;
}

// Gives the folder's manifest path in UTF-8, as std::filesystem and std::ifstream take it here.
std::string GalleryWndManifestPath(CGalleryObject* object)
{
    const CGalleryLockScope lock;
    return FilePathText::ToUtf8(CAtlString(object->GetManifest()->GetXmlPath()));
}

} // namespace

TEST_F(GalleryWndTest, TreeStaysEmptyUntilTheEngineHasStartedThenShowsMyContent)
{
    // The start-up worker begins by taking the lock: holding it keeps the
    // engine starting while the panel is looked at.
    CGallery::Lock();
    // While the lock is held, the panel shows an empty tree with no children, the "Loading
    // Gallery..." waiting display and a disabled search box.
    CRecordingGalleryWnd* window = OpenWindow();
    EXPECT_FALSE(CGalleryTreeModel::isGalleryReady());
    EXPECT_EQ(window->treeModel()->rowCount(), 0);
    EXPECT_FALSE(window->treeModel()->hasChildren());
    EXPECT_TRUE(ShowsWaitDisplay(window, QStringLiteral("Loading Gallery...")));
    EXPECT_FALSE(window->toolbar().searchBox()->isEnabled());
    CGallery::Unlock();

    // The tree fills once the engine is ready; the panel's start-up notice
    // may come a moment later.
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return window->treeModel()->rowCount() > 0 && window->toolbar().searchBox()->isEnabled(); }, 20000));
    const QStringList titles = RootTitles(window);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), QStringLiteral("My Content"));
    // A second root row is optional; when it is there, it must be "Online Resources".
    if (titles.size() > 1) {
        EXPECT_EQ(titles.at(1), QStringLiteral("Online Resources"));
    }
    // Once started, My Content is both the tree's selection and the display area's object. The
    // search box is enabled with its placeholder, while the search and back buttons stay disabled.
    EXPECT_EQ(window->tree()->selectedObject(), MyContent());
    EXPECT_EQ(window->displayArea()->currentObject(), MyContent());
    EXPECT_TRUE(window->toolbar().searchBox()->isEnabled());
    EXPECT_EQ(window->toolbar().searchBox()->lineEdit()->placeholderText(), QStringLiteral("Type search terms here"));
    EXPECT_EQ(window->toolbar().searchButton()->toolTip(), QStringLiteral("Search"));
    EXPECT_FALSE(window->toolbar().searchButton()->isEnabled());
    EXPECT_FALSE(window->toolbar().backButton()->isEnabled());
}

TEST_F(GalleryWndTest, SecondWindowShowsTheTreeAtOnce)
{
    OpenReadyWindow();
    // Opened after the engine is ready, the second panel fills its tree, selection and search box
    // with no wait and shows no loading display.
    CRecordingGalleryWnd* second = OpenWindow();
    EXPECT_GT(second->treeModel()->rowCount(), 0);
    EXPECT_EQ(second->tree()->selectedObject(), MyContent());
    EXPECT_TRUE(second->toolbar().searchBox()->isEnabled());
    EXPECT_FALSE(ShowsWaitDisplay(second, QStringLiteral("Loading Gallery...")));
}

TEST_F(GalleryWndTest, MinimumWidthAndSnap)
{
    // A width below the minimum snaps up to 248, while 300 stays as it is. The panel's minimum
    // width is the same 248.
    EXPECT_EQ(SidePanelWidths::SnapGalleryWidth(100.0f), 248.0f);
    EXPECT_EQ(SidePanelWidths::SnapGalleryWidth(300.0f), 300.0f);
    CRecordingGalleryWnd* window = OpenWindow();
    EXPECT_EQ(window->minimumWidth(), 248);
}

TEST_F(GalleryWndTest, HasTheFocusWhenOneOfItsPanesHasIt)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    QLineEdit elsewhere;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->tree()->setFocus();
    // The panel reports focus while its tree holds it, and stops once another window's line edit
    // takes it. Focus arrives through the event loop, hence the waits.
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->hasFocus(); }, 1000));
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->hasFocus(); }, 1000));
}

// ------------------------------------------------------------ dispatch

namespace {

// The kind of object list sent with a notification, and what the panel is expected to do with it.
enum class GalleryWndListKind { Empty, Folder, ItemInFolder, MyContentCollection };
enum class GalleryWndOutcome { Unchanged, FolderSelected, ItemSelected, DisplayRefreshed };

struct GalleryWndDispatchCase
{
    int reason;
    GalleryWndListKind list;
    GalleryWndOutcome outcome;
};

// Each row gives a reason, a list and the expected outcome. For example, ObjectsAdded with an item
// selects the item's folder in the tree and asks the display for that item, while ObjectChanged
// with the same item keeps My Content selected and pushes one more display.
constexpr GalleryWndDispatchCase kGalleryWndDispatchCases[] = {
    {eGalleryNotifyObjectsAdded, GalleryWndListKind::Empty, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyObjectsRemoved, GalleryWndListKind::Empty, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyObjectChanged, GalleryWndListKind::Empty, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyTeamContentChanged, GalleryWndListKind::Empty, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyObjectsAdded, GalleryWndListKind::Folder, GalleryWndOutcome::FolderSelected},
    {eGalleryNotifyObjectChanged, GalleryWndListKind::Folder, GalleryWndOutcome::FolderSelected},
    // A folder still in the gallery is its own nearest living relative.
    {eGalleryNotifyObjectsRemoved, GalleryWndListKind::Folder, GalleryWndOutcome::FolderSelected},
    {eGalleryNotifyLanguageChanged, GalleryWndListKind::Folder, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyBrowseFinished, GalleryWndListKind::Folder, GalleryWndOutcome::Unchanged},
    {eGalleryNotifyObjectsAdded, GalleryWndListKind::ItemInFolder, GalleryWndOutcome::ItemSelected},
    {eGalleryNotifyObjectChanged, GalleryWndListKind::ItemInFolder, GalleryWndOutcome::DisplayRefreshed},
    {eGalleryNotifyObjectsRemoved, GalleryWndListKind::ItemInFolder, GalleryWndOutcome::DisplayRefreshed},
    {eGalleryNotifyTeamContentChanged, GalleryWndListKind::MyContentCollection, GalleryWndOutcome::Unchanged},
};

} // namespace

TEST_F(GalleryWndTest, DispatchOfEachReasonAndList)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryObject* myContent = MyContent();
    CGalleryActivity* folder = NewFolder(myContent);
    ASSERT_NE(folder, nullptr);
    CGalleryFile* item = nullptr;
    // The item is only given the folder as its parent. The test frees it itself at the end.
    ASSERT_EQ(CGalleryFile::CreateInstance(&item), S_OK);
    item->SetParent(folder);

    for (const GalleryWndDispatchCase& test : kGalleryWndDispatchCases) {
        SCOPED_TRACE(testing::Message() << "reason " << test.reason << ", list " << int(test.list));
        // Every case starts from My Content selected, with the display count taken as the baseline
        // that Unchanged and DisplayRefreshed are measured against.
        window->galleryNotifyChangeFolder(myContent);
        ASSERT_EQ(window->tree()->selectedObject(), myContent);
        const int displays = window->displayWnd()->displays().displayCount();

        CAtlArray<CGalleryObject*> objects;
        switch (test.list) {
        case GalleryWndListKind::Empty:
            break;
        case GalleryWndListKind::Folder:
            objects.Add(folder);
            break;
        case GalleryWndListKind::ItemInFolder:
            objects.Add(item);
            break;
        case GalleryWndListKind::MyContentCollection:
            objects.Add(folder->GetManifest());
            break;
        }
        // Called directly on the main thread, so the outcome can be checked as soon as the call
        // returns.
        window->galleryNotify(test.reason, &objects);

        switch (test.outcome) {
        case GalleryWndOutcome::Unchanged:
            EXPECT_EQ(window->tree()->selectedObject(), myContent);
            EXPECT_EQ(window->displayWnd()->displays().displayCount(), displays);
            break;
        case GalleryWndOutcome::FolderSelected:
            EXPECT_EQ(window->tree()->selectedObject(), folder);
            EXPECT_EQ(window->displayArea()->currentObject(), folder);
            break;
        case GalleryWndOutcome::ItemSelected: {
            EXPECT_EQ(window->tree()->selectedObject(), folder);
            ASSERT_NE(window->displayWnd()->displays().current(), nullptr);
            const CAtlArray<CGalleryObject*>& selected = window->displayWnd()->displays().requestedSelection();
            ASSERT_EQ(selected.GetCount(), 1u);
            EXPECT_EQ(selected[0], item);
            break;
        }
        case GalleryWndOutcome::DisplayRefreshed:
            EXPECT_EQ(window->tree()->selectedObject(), myContent);
            // Exactly one display more than the baseline, with the tree and the display area still
            // on My Content.
            EXPECT_EQ(window->displayWnd()->displays().displayCount(), displays + 1);
            EXPECT_EQ(window->displayArea()->currentObject(), myContent);
            break;
        }
    }
    CGalleryFile::DeleteInstance(&item);
}

TEST_F(GalleryWndTest, NewFolderIsSelectedThroughTheEnginesNotification)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    // No explicit selection is made: the engine's objects-added notification selects the new
    // folder, whose row reads "Untitled".
    CGalleryActivity* folder = NewFolder(MyContent());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(window->tree()->selectedObject(), folder);
    EXPECT_EQ(window->treeModel()->data(RowOf(window, folder), Qt::DisplayRole).toString(),
              QStringLiteral("Untitled"));
}

// ------------------------------------------------------------ rebuild

TEST_F(GalleryWndTest, ReloadKeepsExpandedAndSelectedFolders)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* outer = NewFolder(MyContent());
    CGalleryActivity* inner = NewFolder(outer);
    ASSERT_NE(inner, nullptr);
    window->galleryNotifyChangeFolder(inner);
    ASSERT_EQ(window->tree()->selectedObject(), inner);
    // Only the inner folder is collapsed, so after the reload its ancestors must still be expanded
    // and its selection restored.
    window->tree()->collapse(RowOf(window, inner));

    window->tree()->reloadTree();
    EXPECT_TRUE(window->tree()->isExpanded(RowOf(window, MyContent())));
    EXPECT_TRUE(window->tree()->isExpanded(RowOf(window, outer)));
    EXPECT_EQ(window->tree()->selectedObject(), inner);
}

TEST_F(GalleryWndTest, ReloadAfterTheSelectedFolderWentSelectsNothing)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* outer = NewFolder(MyContent());
    CGalleryActivity* inner = NewFolder(outer);
    window->galleryNotifyChangeFolder(inner);
    ASSERT_EQ(window->tree()->selectedObject(), inner);
    {
        // Taken out behind the engine's back: no notification moves the
        // selection first.
        const CGalleryLockScope lock;
        // The folder is removed from its collection directly under the lock, which sends no
        // notification. After the reload nothing is selected, and the parent stays expanded.
        CGalleryActivityCollection* siblings = outer->GetActivities();
        ASSERT_EQ(siblings->RemoveAt(siblings->IndexOf(inner)), S_OK);
    }
    window->tree()->reloadTree();
    EXPECT_EQ(window->tree()->selectedObject(), nullptr);
    EXPECT_TRUE(window->tree()->isExpanded(RowOf(window, outer)));
    // Once out of its collection, the folder is freed by the test.
    CGalleryActivity::DeleteInstance(&inner);
}

TEST_F(GalleryWndTest, DeletingTheSelectedFolderSelectsARelative)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = NewFolder(MyContent());
    window->galleryNotifyChangeFolder(folder);
    ASSERT_EQ(window->tree()->selectedObject(), folder);
    CAtlArray<CGalleryObject*> doomed;
    doomed.Add(folder);
    // Deleting through the engine sends a notification, which moves the selection to My Content.
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(doomed), S_OK);
    CGalleryObject* selected = window->tree()->selectedObject();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected, MyContent());
}

// ------------------------------------------------------------ rename

TEST_F(GalleryWndTest, RenameOnlyWhereTheFolderAllowsIt)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = NewFolder(MyContent());
    // The My Content row is refused and takes no lock, so a worker can still get the gallery lock.
    EXPECT_FALSE(window->rename().beginRename(RowOf(window, MyContent())));
    EXPECT_FALSE(window->rename().isRenameLocked());
    EXPECT_TRUE(LockFreeWithin(1000));

    ASSERT_TRUE(window->rename().beginRename(RowOf(window, folder)));
    EXPECT_TRUE(window->rename().isRenameLocked());
    // While the rename is open, the gallery lock stays taken, so the worker waits the full 200 ms.
    // LockFreeWithin then detaches it, and it ends when endRename releases the lock.
    EXPECT_FALSE(LockFreeWithin(200)) << "the lock is held while the user types";
    window->rename().endRename();
    EXPECT_TRUE(LockFreeWithin(1000));
}

TEST_F(GalleryWndTest, CommitSavesTheNewTitleAndTellsTheEngine)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = NewFolder(MyContent());
    const QModelIndex row = RowOf(window, folder);
    ASSERT_TRUE(window->rename().beginRename(row));
    const size_t before = m_log->Count();
    // A setData with EditRole commits the edit: the rename ends, the lock is freed, the new title
    // reaches both the object and the manifest file, at least one notification is logged, and the
    // folder stays selected.
    window->treeModel()->setData(row, QStringLiteral("Maps of Europe"), Qt::EditRole);
    EXPECT_FALSE(window->rename().isRenameLocked());
    EXPECT_TRUE(LockFreeWithin(1000));
    EXPECT_EQ(GalleryWndTitle(folder), QStringLiteral("Maps of Europe"));
    EXPECT_NE(GalleryWndFileText(GalleryWndManifestPath(folder)).find("Maps of Europe"), std::string::npos);
    EXPECT_GT(m_log->Count(), before);
    EXPECT_EQ(window->treeModel()->data(RowOf(window, folder), Qt::DisplayRole).toString(),
              QStringLiteral("Maps of Europe"));
    EXPECT_EQ(window->tree()->selectedObject(), folder);
}

TEST_F(GalleryWndTest, SameTitleSavesNothing)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = NewFolder(MyContent());
    const std::string manifest = GalleryWndManifestPath(folder);
    const auto stamp = std::filesystem::last_write_time(manifest);
    const std::string text = GalleryWndFileText(manifest);
    const size_t before = m_log->Count();
    const QModelIndex row = RowOf(window, folder);
    ASSERT_TRUE(window->rename().beginRename(row));
    // Committing the current title ends the rename but leaves the manifest's bytes and write time
    // unchanged, sends no notification and makes no beep.
    window->treeModel()->setData(row, GalleryWndTitle(folder), Qt::EditRole);
    EXPECT_FALSE(window->rename().isRenameLocked());
    EXPECT_EQ(GalleryWndFileText(manifest), text);
    EXPECT_EQ(std::filesystem::last_write_time(manifest), stamp);
    EXPECT_EQ(m_log->Count(), before);
    EXPECT_EQ(s_beeps, 0);
}

TEST_F(GalleryWndTest, CollectionWithoutItsManifestBeepsAndKeepsTheTitle)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    const std::string teamFolder = m_root + "/team/Science";
    std::filesystem::create_directories(teamFolder);
    // A team content manifest is set up inside the scratch folder under team/Science.
    ASSERT_EQ(CGalleryManifest::SetupNewManifest(COrvelDirectoryPath(ScratchPath("team/Science")), true, nullptr,
                                                 true),
              S_OK);
    CGalleryActivity* top = nullptr;
    {
        const CGalleryLockScope lock;
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        ASSERT_NE(team, nullptr);
        ASSERT_GT(team->GetCount(), 0u);
        // The last team manifest is taken as the one just set up. The folder to rename is the
        // first activity of that manifest's first organization.
        CGalleryManifest* manifest = team->GetAt(team->GetCount() - 1);
        CGalleryOrganization* organization = manifest->GetOrganizations()->GetAt(0);
        ASSERT_NE(organization, nullptr);
        ASSERT_GT(organization->GetActivities()->GetCount(), 0u);
        top = organization->GetActivities()->GetAt(0);
    }
    const QString title = GalleryWndTitle(top);
    const QModelIndex row = RowOf(window, top);
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(window->rename().beginRename(row));
    // The manifest file is removed while the edit is open, so the commit beeps exactly once and
    // keeps the old title. The lock is still released.
    std::filesystem::remove(GalleryWndManifestPath(top));
    window->treeModel()->setData(row, QStringLiteral("Chemistry"), Qt::EditRole);
    EXPECT_EQ(s_beeps, 1);
    EXPECT_EQ(GalleryWndTitle(top), title);
    EXPECT_FALSE(window->rename().isRenameLocked());
    EXPECT_TRUE(LockFreeWithin(1000));
}

// Every way an edit in the tree ends leaves the lock free.
TEST_F(GalleryWndTest, EveryEndOfAnEditReleasesTheLock)
{
    enum class End { Return, Escape, FocusLoss, Closing };
    // Each way of ending runs in a new panel, with an editor opened through the tree's own edit().
    for (const End end : {End::Return, End::Escape, End::FocusLoss, End::Closing}) {
        SCOPED_TRACE(int(end));
        CRecordingGalleryWnd* window = OpenReadyWindow();
        QLineEdit elsewhere;
        window->show();
        QApplication::setActiveWindow(window);
        CGalleryActivity* folder = NewFolder(MyContent());
        const QModelIndex row = RowOf(window, folder);
        window->tree()->setCurrentIndex(row);
        window->tree()->setFocus();
        window->tree()->edit(row);
        ASSERT_TRUE(window->rename().isRenameLocked());
        // If the editor is not set as an index widget, the focused widget is taken instead.
        QWidget* editor = window->tree()->indexWidget(row);
        if (editor == nullptr)
            editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        switch (end) {
        case End::Return:
            ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
            qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("Atlas"));
            QTest::keyClick(editor, Qt::Key_Return);
            // The delegate commits and closes after the key, from the loop.
            EXPECT_TRUE(QTest::qWaitFor([window] { return !window->rename().isRenameLocked(); }, 1000));
            EXPECT_EQ(window->tree()->currentIndex(), RowOf(window, folder));
            EXPECT_EQ(window->tree()->selectedObject(), folder);
            EXPECT_EQ(window->tree()->indexWidget(RowOf(window, folder)), nullptr);
            EXPECT_EQ(GalleryWndTitle(folder), QStringLiteral("Atlas"));
            break;
        case End::Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case End::FocusLoss: {
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            elsewhere.setFocus();
            // Besides the change of active window, a FocusOut event with the active-window reason
            // is sent straight to the editor.
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(editor, &out);
            break;
        }
        case End::Closing:
            // The panel is destroyed in the middle of the edit. A null window makes the wait below
            // pass at once, so only the lock check remains.
            CloseWindow(window);
            window = nullptr;
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([window] { return window == nullptr || !window->rename().isRenameLocked(); }, 1000));
        EXPECT_TRUE(LockFreeWithin(1000));
        // Each remaining panel is closed, so that every round begins with its own window.
        if (window != nullptr)
            CloseWindow(window);
    }
}
