// The gallery display area over the real gallery engine: what it shows for
// each kind of object, its layout and repaints, mouse and keys through
// QTest, drags out and files dropped into the shown folder.

#include "docwindow/tests/DocWindowFakes.h"
#include "GalleryWndFixture.h"

#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/QtText.h"

#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the area asked of its panel, in order.
class CRecordingDisplayOwner : public IGalleryDisplayOwner
{
public:
    // Each override appends one short text, so a test can compare the whole sequence. For example,
    // shortcut context 1 with one selected object gives "context 1 1".
    void galleryNotifyChangeFolder(CGalleryObject*) override { calls.push_back("changeFolder"); }
    void doSearch(const CAtlString& text) override { calls.push_back("search " + QStringFromAtl(text).toStdString()); }
    void showInfoFor(CGalleryObject*, int context, bool) override { calls.push_back("info " + std::to_string(context)); }
    void switchToShortcutMenuContext(int context, CGalleryObject*, const CAtlArray<CGalleryObject*>& selection) override
    {
        calls.push_back("context " + std::to_string(context) + " " + std::to_string(selection.GetCount()));
    }
    void displayShortcutMenuForView(QWidget*) override { calls.push_back("menu"); }
    void onShortcutMenu(eCommand command, QWidget*) override
    {
        calls.push_back("command " + std::to_string(static_cast<int>(command)));
    }
    void setDragObjects(CGalleryObject*, const CAtlArray<CGalleryObject*>& objects) override
    {
        calls.push_back("drag " + std::to_string(objects.GetCount()));
    }
    void clearDragObjects() override { calls.push_back("clearDrag"); }
    // Drops and inserts report success, so the area carries on as if the panel had taken the
    // files.
    bool addFilesFromPasteboard(const QMimeData*, CGalleryObject*) override
    {
        calls.push_back("drop");
        return true;
    }
    bool insertInVantrica(CGalleryFile*) override
    {
        calls.push_back("insert");
        return true;
    }
    std::vector<std::string> calls;
};

// The area that remembers the rectangles it was asked to paint.
class CPaintRecordingDisplayWnd : public CGalleryDisplayWnd
{
public:
    using CGalleryDisplayWnd::CGalleryDisplayWnd;
    // Rectangles in the order Qt delivered them; LayoutAndRepaints reads the last one to see how a
    // float invalidation was rounded out.
    std::vector<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.push_back(event->rect());
        // Records the rectangle first, then paints normally, so tests that grab the widget still
        // see the real drawing.
        CGalleryDisplayWnd::paintEvent(event);
    }
};

// One kind per case of the switch in ShowsEachKindOfObject, walked in this order.
enum class GalleryDisplayShown
{
    Nothing,
    Folder,
    Manifest,
    FoundSearch,
    EmptySearch,
};

class GalleryDisplayWndTest : public GalleryWndTest
{
protected:
    void SetUp() override
    {
        GalleryWndTest::SetUp();
        // The panel window is opened and ready first, so the engine and My Content exist before
        // any folder is made.
        m_panel = OpenReadyWindow();
        // The area gets the recording owner and opener and is placed into the scroll area by
        // makeScrollArea. Only m_scroll is held by a smart pointer, and TearDown calls shutDown on
        // the area before releasing it.
        m_area = new CPaintRecordingDisplayWnd(&m_owner, &m_opener);
        m_scroll.reset(m_area->makeScrollArea(nullptr));
        m_scroll->resize(320, 400);
        m_scroll->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_scroll.get()));
        // The press clock reads m_now, so tests move time by adding to it instead of sleeping. For
        // example, a press followed by adding 301 counts as a hold of 301 ms.
        m_area->press().Clock = [this] { return m_now; };
        // Replaces the drag start: it records the URLs and actions, samples acceptsDrop and
        // isDragging while the drag is under way, and deletes the mime data it was handed.
        m_area->dragDrop().StartDrag = [this](QMimeData* data, Qt::DropActions actions) {
            m_dragUrls = data->urls();
            m_dragActions = actions;
            m_dropTakenDuringDrag = m_area->dragDrop().acceptsDrop();
            m_draggingDuringDrag = m_area->dragDrop().isDragging();
            delete data;
        };
    }
    void TearDown() override
    {
        // The area is shut down while its scroll area still exists. The searches are freed through
        // the engine's DeleteInstance only after that, and before the base fixture tears the
        // engine down.
        m_area->shutDown();
        m_scroll.reset();
        for (CGallerySearchResults* results : m_searches)
            CGallerySearchResults::DeleteInstance(&results);
        GalleryWndTest::TearDown();
    }

    // A new folder in My Content holding a sub-folder and the pictures.
    CGalleryActivity* FolderWithPictures(const std::vector<std::string>& names)
    {
        // The sub-folder lets tests check that folders stay out of the tiles. The item files are
        // added with AddFilePathsToGallery, and only its S_OK result is checked; the failed list
        // is not looked at.
        CGalleryActivity* folder = NewFolder(MyContent());
        EXPECT_NE(NewFolder(folder), nullptr);
        CAtlArray<COrvelFilePath> paths;
        for (const std::string& name : names)
            paths.Add(COrvelFilePath(AtlStringFromQ(GalleryItem(name))));
        CAtlArray<COrvelFilePath> failed;
        EXPECT_EQ(CGallery::AddFilePathsToGallery(folder, paths, failed, true), S_OK);
        return folder;
    }
    QString Picture(const std::string& name) const { return CGalleryScratchEngine::Picture(m_root, name); }
    // An item file the gallery takes as it is (a copy, titled by its name).
    QString GalleryItem(const std::string& name) const { return CGalleryScratchEngine::ItemFile(m_root, name); }
    // Waits up to 20 seconds for the search to finish. Each result is kept in m_searches so that
    // TearDown frees it.
    CGallerySearchResults* Search(const char16_t* text)
    {
        CGallerySearchResults* results = nullptr;
        EXPECT_EQ(CGallerySearchResults::CreateInstance(&results), S_OK);
        m_searches.push_back(results);
        EXPECT_TRUE(SUCCEEDED(results->SetSearchText(CAtlString(text), false)));
        EXPECT_TRUE(QTest::qWaitFor([results] { return results->IsFinished(); }, 20000));
        return results;
    }
    // Copies getAllObjects into a vector; filesOnly is passed straight through.
    std::vector<CGalleryObject*> Shown(bool filesOnly)
    {
        CAtlArray<CGalleryObject*> objects;
        m_area->getAllObjects(objects, filesOnly);
        std::vector<CGalleryObject*> list;
        for (UINT i = 0; i < objects.GetCount(); ++i)
            list.push_back(objects[i]);
        return list;
    }
    // Gives the centre of the item's picture rectangle in area coordinates, for example X 10 and
    // width 64 give x 42. Without a display, or with an index past the items, it returns a null
    // point, and the EXPECT marks a missing display.
    QPoint TileCentre(UINT index)
    {
        CGalleryDisplay* display = m_area->displays().current();
        EXPECT_NE(display, nullptr);
        if (display == nullptr || index >= display->m_items.GetCount())
            return QPoint();
        const RectF picture = CGalleryDisplay::GetItemPictureRect(display->m_items[index]);
        return QPoint(static_cast<int>(picture.X + picture.Width / 2), static_cast<int>(picture.Y + picture.Height / 2));
    }
    // Counts zero when nothing is displayed.
    UINT SelectedCount()
    {
        CAtlArray<CGalleryObject*> selection;
        if (m_area->displays().current() != nullptr)
            m_area->displays().current()->GetSelectedObjects(selection);
        return selection.GetCount();
    }
    // The online resources the engine keeps, or one of the test's own.
    CGalleryObject* OnlineResources()
    {
        // When the engine keeps no online resources, one owned by the test is installed in the
        // global. The global must be set back to null before m_ownOnline goes, as
        // OnlineResourcesWaitFailOrOpenOnce does at its end.
        if (CGallery::OnlineResources == nullptr) {
            m_ownOnline = std::make_unique<CGalleryOnlineResources>();
            CGallery::OnlineResources = m_ownOnline.get();
        }
        return CGallery::OnlineResources;
    }

    CRecordingGalleryWnd* m_panel = nullptr;
    CRecordingDisplayOwner m_owner;
    CRecordingOpener m_opener;
    std::unique_ptr<QScrollArea> m_scroll;
    CPaintRecordingDisplayWnd* m_area = nullptr;
    // Starting time of the press clock; tests only ever add to it.
    DWORD m_now = 1000;
    QList<QUrl> m_dragUrls;
    Qt::DropActions m_dragActions;
    // Starts true, so the check after a drag only passes if StartDrag really ran and saw drops
    // refused.
    bool m_dropTakenDuringDrag = true;
    bool m_draggingDuringDrag = false;
    std::vector<CGallerySearchResults*> m_searches;
    std::unique_ptr<CGalleryOnlineResources> m_ownOnline;
};

TEST_F(GalleryDisplayWndTest, ShowsEachKindOfObject)
{
    // One folder serves every case; Nothing shows it first, so that display(nullptr) really clears
    // a shown display.
    CGalleryActivity* folder = FolderWithPictures({"zebraonpicture"});
    CGalleryObject* manifest = nullptr;
    {
        // Engine objects are read under CGalleryLockScope, here and wherever the tests query the
        // engine directly.
        const CGalleryLockScope lock;
        manifest = MyContent()->GetManifest();
    }
    for (GalleryDisplayShown kind : {GalleryDisplayShown::Nothing, GalleryDisplayShown::Folder,
                                     GalleryDisplayShown::Manifest, GalleryDisplayShown::FoundSearch,
                                     GalleryDisplayShown::EmptySearch}) {
        SCOPED_TRACE(static_cast<int>(kind));
        switch (kind) {
        case GalleryDisplayShown::Nothing:
            m_area->display(folder);
            m_area->display(nullptr);
            EXPECT_EQ(m_area->displays().current(), nullptr);
            EXPECT_EQ(m_area->currentObject(), nullptr);
            break;
        case GalleryDisplayShown::Folder: {
            m_area->display(folder);
            EXPECT_EQ(m_area->currentObject(), folder);
            auto* browse = dynamic_cast<CGalleryBrowseDisplay*>(m_area->displays().current());
            ASSERT_NE(browse, nullptr);
            // Its picture only: the sub-folder stays in the tree.
            const std::vector<CGalleryObject*> shown = Shown(false);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->GetType(), eGalleryObjectFile);
            break;
        }
        case GalleryDisplayShown::Manifest: {
            m_area->display(manifest);
            ASSERT_NE(m_area->displays().current(), nullptr);
            QString xml;
            {
                const CGalleryLockScope lock;
                xml = QStringFromAtl(CAtlString(static_cast<CGalleryManifest*>(manifest)->GetXmlPath()));
            }
            // The manifest's display is titled by the name of the folder that holds its XML file.
            EXPECT_EQ(QStringFromAtl(m_area->displays().current()->m_title), QFileInfo(xml).dir().dirName());
            for (CGalleryObject* object : Shown(false))
                EXPECT_EQ(object->GetType(), eGalleryObjectFile);
            break;
        }
        case GalleryDisplayShown::FoundSearch: {
            CGallerySearchResults* results = Search(u"zebraonpicture");
            ASSERT_TRUE(results->GetSuccessful());
            m_area->display(results);
            ASSERT_NE(dynamic_cast<CGalleryBrowseDisplay*>(m_area->displays().current()), nullptr);
            EXPECT_EQ(QStringFromAtl(m_area->displays().current()->m_title),
                      QStringLiteral("Search Results for zebraonpicture"));
            // Only files and activities become tiles, so the expected count is derived from the
            // result list; a file, an activity and one other object give 2.
            size_t expected = 0;
            for (UINT i = 0; i < results->GetList().GetCount(); ++i) {
                const eGalleryObjectType type = results->GetList()[i]->GetType();
                expected += type == eGalleryObjectFile || type == eGalleryObjectActivity ? 1 : 0;
            }
            EXPECT_EQ(Shown(false).size(), expected);
            // The files-only listing must still hold at least the zebraonpicture file.
            EXPECT_GE(Shown(true).size(), 1u);
            break;
        }
        case GalleryDisplayShown::EmptySearch: {
            CGallerySearchResults* results = Search(u"qqxjzvwq");
            ASSERT_FALSE(results->GetSuccessful());
            m_area->display(results);
            auto* none = dynamic_cast<CGalleryUnsuccessfulSearchDisplay*>(m_area->displays().current());
            ASSERT_NE(none, nullptr);
            // The links are the suggestions plus two more.
            EXPECT_EQ(none->m_links.GetCount(), none->m_suggestionCount + 2);
            // One cursor rectangle per link.
            EXPECT_EQ(m_area->links().rects().GetCount(), none->m_links.GetCount());
            break;
        }
        }
    }
}

TEST_F(GalleryDisplayWndTest, OnlineResourcesWaitFailOrOpenOnce)
{
    CGalleryObject* online = OnlineResources();
    CAtlString url;
    // The OnlineUrl hook reads url by reference, so the test sets the fetch state between display
    // calls. An empty string is shown as still loading, ErrorUrl as failed, and an address as
    // ready.
    m_area->links().OnlineUrl = [&url](CGalleryOnlineResources*) { return url; };

    // Still being fetched: the waiting display, and no current object.
    m_area->display(online);
    auto* wait = dynamic_cast<CGalleryWaitDisplay*>(m_area->displays().current());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(QStringFromAtl(wait->m_title), QStringLiteral("Loading Gallery..."));
    EXPECT_EQ(QStringFromAtl(wait->m_subtitle), QStringLiteral("Please wait while the Gallery loads."));
    EXPECT_EQ(m_area->currentObject(), nullptr);
    // The waiting display runs an animation timer, and the test expects an interval of 84. The
    // timer is gone once a failed or ready state is shown.
    ASSERT_NE(m_area->displays().animationTimer(), nullptr);
    EXPECT_EQ(m_area->displays().animationTimer()->interval(), 84);

    url = CAtlString(CGalleryOnlineResources::ErrorUrl);
    m_area->display(online);
    ASSERT_NE(dynamic_cast<CGalleryUnsuccessfulOnlineDisplay*>(m_area->displays().current()), nullptr);
    EXPECT_EQ(m_area->currentObject(), online);
    EXPECT_EQ(m_area->displays().animationTimer(), nullptr);
    EXPECT_TRUE(m_opener.opened.empty());

    // A ready page opens in the browser once; a refresh opens nothing more.
    url = CAtlString(u"https://resources.example/page.htm");
    // Shown twice while ready, the page opens once and nothing stays displayed in the area.
    m_area->display(online);
    m_area->display(online);
    EXPECT_EQ(m_area->displays().current(), nullptr);
    ASSERT_EQ(m_opener.opened.size(), 1u);
    EXPECT_EQ(m_opener.opened[0], QUrl(QStringLiteral("https://resources.example/page.htm")));
    // Chosen again after something else, it opens again.
    m_area->display(nullptr);
    m_area->display(online);
    EXPECT_EQ(m_opener.opened.size(), 2u);
    m_area->display(nullptr);
    // The test's own online object is unhooked from the global before the fixture destroys it.
    if (m_ownOnline != nullptr)
        CGallery::OnlineResources = nullptr;
}

TEST_F(GalleryDisplayWndTest, LinksGoThroughTheLinkPolicy)
{
    const QString page = Picture("tips");
    struct LinkCase
    {
        QString target;
        QUrl opened;
    };
    // A web address opens as given. An existing local file, as a path or as a file URL, opens as
    // its file URL. A missing page, /bin/sh and a javascript: target open nothing.
    for (const LinkCase& test : {LinkCase{"https://a.example/x?q=1", QUrl("https://a.example/x?q=1")},
                                 LinkCase{page, QUrl::fromLocalFile(page)},
                                 LinkCase{QUrl::fromLocalFile(page).toString(), QUrl::fromLocalFile(page)},
                                 LinkCase{QString::fromStdString(m_root + "/missing.htm"), QUrl()},
                                 LinkCase{"/bin/sh", QUrl()}, LinkCase{"javascript:alert(1)", QUrl()}}) {
        SCOPED_TRACE(test.target.toStdString());
        // Cleared per case, so the count and contents belong to this target alone.
        m_opener.opened.clear();
        m_area->links().open(AtlStringFromQ(test.target));
        if (test.opened.isEmpty()) {
            EXPECT_TRUE(m_opener.opened.empty());
        } else {
            ASSERT_EQ(m_opener.opened.size(), 1u);
            EXPECT_EQ(m_opener.opened[0], test.opened);
        }
    }
}

TEST_F(GalleryDisplayWndTest, LayoutAndRepaints)
{
    // Without a display the proposed size stands, at the origin.
    EXPECT_EQ(m_area->layoutFor(QRect(3, 4, 123, 456)), QRect(0, 0, 123, 456));

    // Eight tiles in a 240 by 120 scroll area overflow the viewport. processEvents lets the resize
    // reach the viewport before the display lays out.
    CGalleryActivity* folder = FolderWithPictures({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"});
    m_scroll->resize(240, 120);
    QApplication::processEvents();
    m_area->display(folder);
    const QSize visible = m_scroll->viewport()->size();
    // With a display shown, the proposed rectangle is ignored: the width follows the viewport and
    // the height the content. The area's geometry is set to the same frame.
    const QRect frame = m_area->layoutFor(QRect(0, 0, 10, 10));
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    EXPECT_EQ(frame.width(), visible.width());
    // Eight tiles need more than the visible height: the area grows.
    EXPECT_GT(frame.height(), visible.height());
    EXPECT_EQ(m_area->geometry(), frame);
    EXPECT_GT(m_scroll->verticalScrollBar()->maximum(), 0);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scroll.get()));
    QApplication::processEvents();
    m_area->painted.clear();
    // The float rectangle 10,10 of size 20 is painted as 9,9 of size 22, one pixel wider on every
    // side: 10 - 1 = 9 and 20 + 2 = 22.
    m_area->galleryInvalidate(RectF(10.0f, 10.0f, 20.0f, 20.0f));
    QApplication::processEvents();
    ASSERT_FALSE(m_area->painted.empty());
    EXPECT_EQ(m_area->painted.back(), QRect(9, 9, 22, 22));
}

TEST_F(GalleryDisplayWndTest, DrawsAheadOfTheScrollTheSamePicture)
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i)
        names.push_back("ahead" + std::to_string(i));
    CGalleryActivity* folder = FolderWithPictures(names);
    m_scroll->resize(240, 160);
    m_area->display(folder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scroll.get()));
    QApplication::processEvents();
    const int viewport = m_scroll->viewport()->height();
    // More than 300 pixels must lie below the view, so that undrawn content is left below it after
    // a paint.
    ASSERT_GT(m_area->height(), viewport + 300);

    // A paint draws what is shown; once the loop is idle, the content just
    // below the view is drawn as well.
    const RectF whole(0.0f, 0.0f, static_cast<float>(m_area->width()), static_cast<float>(m_area->height()));
    m_area->galleryInvalidate(whole);
    // repaint paints at once, before any idle drawing can run.
    m_area->repaint();
    int below = viewport;
    // Finds the first row below the view that the paint left undrawn. The ASSERT requires one
    // within 512 pixels; the wait then requires idle drawing to reach it within 2 seconds.
    while (below < viewport + 512 && m_area->strips().isDrawnAt(below))
        ++below;
    ASSERT_LT(below, viewport + 512);
    EXPECT_TRUE(QTest::qWaitFor([this, below] { return m_area->strips().isDrawnAt(below); }, 2000));
    // A repaint request there drops it until the next paint.
    m_area->galleryInvalidate(RectF(10.0f, 10.0f, 20.0f, static_cast<float>(below)));
    EXPECT_FALSE(m_area->strips().isDrawnAt(below));
    EXPECT_TRUE(QTest::qWaitFor([this, below] { return m_area->strips().isDrawnAt(below); }, 2000));

    // What was drawn ahead shows as the same area draws it afresh.
    const QRect shown(0, below + 40 - viewport, m_area->width(), viewport);
    ASSERT_TRUE(m_area->strips().isDrawnAt(shown.bottom()));
    m_scroll->verticalScrollBar()->setValue(shown.top());
    const QImage ahead = m_area->grab(shown).toImage();
    m_area->galleryInvalidate(whole);
    EXPECT_FALSE(m_area->strips().isDrawnAt(shown.bottom()));
    // The grab after invalidating everything draws the area afresh; equal images show that the
    // drawing done ahead matched it.
    EXPECT_EQ(m_area->grab(shown).toImage(), ahead);
}

TEST_F(GalleryDisplayWndTest, PressHeldPastTheDelayDragsAndAQuickClickDoesNot)
{
    CGalleryActivity* folder = FolderWithPictures({"dragme"});
    m_area->display(folder);
    QApplication::processEvents();
    const QPoint tile = TileCentre(0);

    // A quick release near the press selects the item and drags nothing.
    QTest::mousePress(m_area, Qt::LeftButton, {}, tile);
    // Fifty milliseconds and a 3 by 2 pixel move still count as a click: one item selected,
    // nothing dragged.
    m_now += 50;
    QTest::mouseRelease(m_area, Qt::LeftButton, {}, tile + QPoint(3, 2));
    EXPECT_TRUE(m_dragUrls.isEmpty());
    EXPECT_EQ(SelectedCount(), 1u);
    EXPECT_FALSE(m_area->dragDrop().isDragging());

    // Held past the delay without moving: a drag of the item's file.
    m_now += 1000;
    QTest::mousePress(m_area, Qt::LeftButton, {}, tile);
    // Holding 301 ms passes the delay. The drag then starts inside the event loop, so qWaitFor
    // processes events until StartDrag has recorded URLs.
    m_now += 301;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_dragUrls.isEmpty(); }, 2000));
    QTest::mouseRelease(m_area, Qt::LeftButton, {}, tile);
    ASSERT_EQ(m_dragUrls.size(), 1);
    EXPECT_TRUE(m_dragUrls[0].isLocalFile());
    EXPECT_TRUE(QFileInfo(m_dragUrls[0].toLocalFile()).isFile());
    EXPECT_TRUE(m_dragActions & Qt::CopyAction);
    // No drop into the own folder while the drag runs.
    EXPECT_TRUE(m_draggingDuringDrag);
    EXPECT_FALSE(m_dropTakenDuringDrag);
    EXPECT_FALSE(m_area->dragDrop().isDragging());
    // The owner was given one drag object, and clearing them was its last call.
    EXPECT_NE(std::find(m_owner.calls.begin(), m_owner.calls.end(), "drag 1"), m_owner.calls.end());
    EXPECT_EQ(m_owner.calls.back(), "clearDrag");
}

TEST_F(GalleryDisplayWndTest, DoubleClickReachesTheDisplay)
{
    CGalleryActivity* folder = FolderWithPictures({"insertme"});
    m_area->display(folder);
    QApplication::processEvents();
    m_owner.calls.clear();
    // As the window system sends it: press, release, the double click in
    // place of the second press, release.
    const QPoint tile = TileCentre(0);
    QTest::mouseClick(m_area, Qt::LeftButton, {}, tile);
    // A single click inserts nothing.
    EXPECT_EQ(std::count(m_owner.calls.begin(), m_owner.calls.end(), "insert"), 0);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(tile), m_area->mapToGlobal(QPointF(tile)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The double-click event is sent directly, in place of the second press.
    QApplication::sendEvent(m_area, &twice);
    // Nothing before the release; then the file goes onto the page once.
    EXPECT_EQ(std::count(m_owner.calls.begin(), m_owner.calls.end(), "insert"), 0);
    // The insert comes on the release after the double click, exactly once, with no drag and the
    // item still selected.
    QTest::mouseRelease(m_area, Qt::LeftButton, {}, tile);
    EXPECT_EQ(std::count(m_owner.calls.begin(), m_owner.calls.end(), "insert"), 1);
    EXPECT_TRUE(m_dragUrls.isEmpty());
    EXPECT_EQ(SelectedCount(), 1u);
}

TEST_F(GalleryDisplayWndTest, ReturnActsOnOneItemOnlyAndKeysSkipTheNoResultDisplay)
{
    CGalleryActivity* folder = FolderWithPictures({"first", "second"});
    m_area->display(folder);
    QApplication::processEvents();
    m_area->setFocus();
    // With two items selected, Return makes no owner call at all.
    m_area->selectAll();
    ASSERT_EQ(SelectedCount(), 2u);
    m_owner.calls.clear();
    QTest::keyClick(m_area, Qt::Key_Return);
    EXPECT_TRUE(m_owner.calls.empty());

    QTest::mouseClick(m_area, Qt::LeftButton, {}, TileCentre(0));
    ASSERT_EQ(SelectedCount(), 1u);
    m_owner.calls.clear();
    QTest::keyClick(m_area, Qt::Key_Return);
    const std::vector<std::string> rename{"context 1 1", "command 4"};
    // With one item selected, Return sets shortcut context 1 with one object, then sends command
    // 4; the test calls this sequence rename.
    EXPECT_EQ(m_owner.calls, rename);

    CGallerySearchResults* results = Search(u"qqxjzvwq");
    m_area->display(results);
    CGalleryDisplay* none = m_area->displays().current();
    ASSERT_NE(dynamic_cast<CGalleryUnsuccessfulSearchDisplay*>(none), nullptr);
    m_owner.calls.clear();
    // On the no-result display these keys make no owner call and leave the same display current.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_A})
        QTest::keyClick(m_area, key);
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_EQ(m_area->displays().current(), none);
}

TEST_F(GalleryDisplayWndTest, DropsOnlyIntoAFolderThatTakesThemAndMasksByFlags)
{
    CGalleryActivity* folder = FolderWithPictures({"drop1"});
    // Before anything is shown, the area takes no drops.
    EXPECT_FALSE(m_area->dragDrop().acceptsDrop());
    m_area->display(folder);
    eGalleryAction actions = eGalleryActionNone;
    {
        const CGalleryLockScope lock;
        actions = folder->GetActions();
    }
    ASSERT_TRUE(actions & eGalleryActionAcceptsDrop);
    EXPECT_TRUE(m_area->dragDrop().acceptsDrop());
    // Without the true flag the offered operations are copy and link. With it, move is offered
    // only when the folder's actions include dragging, and copy is offered as well.
    EXPECT_EQ(m_area->dragDrop().dragSourceOperations(false), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(bool(m_area->dragDrop().dragSourceOperations(true) & Qt::MoveAction), bool(actions & eGalleryActionDrag));
    EXPECT_TRUE(m_area->dragDrop().dragSourceOperations(true) & Qt::CopyAction);

    CGalleryObject* manifest = nullptr;
    {
        const CGalleryLockScope lock;
        manifest = MyContent()->GetManifest();
    }
    // A manifest neither takes drops nor offers a move.
    m_area->display(manifest);
    EXPECT_FALSE(m_area->dragDrop().acceptsDrop());
    EXPECT_EQ(m_area->dragDrop().dragSourceOperations(true) & Qt::MoveAction, Qt::DropActions());
}

TEST_F(GalleryDisplayWndTest, ADroppedFileBecomesAnItemOfTheShownFolder)
{
    struct DroppedFileCase
    {
        const char* name;
        bool picture; // a plain PNG, else an item file the gallery takes as it is
    };
    // One drop of an item file and one of a plain PNG; each gets its own fresh folder holding one
    // existing item.
    for (const DroppedFileCase& test : {DroppedFileCase{"droppeditem", false}, DroppedFileCase{"droppedpicture", true}}) {
        SCOPED_TRACE(test.name);
        CGalleryActivity* folder = FolderWithPictures({std::string("existing") + test.name});
        // Goes through the panel, so the panel's real handling of the drop runs instead of the
        // recording owner; the panel's own display area is used.
        m_panel->galleryNotifyChangeFolder(folder);
        CGalleryDisplayWnd* area = m_panel->displayWnd();
        ASSERT_EQ(area->currentObject(), folder);
        m_panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel));
        QString content;
        {
            const CGalleryLockScope lock;
            content = QStringFromAtl(folder->GetManifest()->GetContentDirectoryPath().GetDirectoryPathString());
        }
        // The content folder is listed before the drop, so the entries the drop adds can be found
        // afterwards.
        const QStringList before = QDir(content).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QString source = test.picture ? Picture(test.name) : GalleryItem(test.name);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        // The drag enter must be accepted before the drop is sent.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
        EXPECT_TRUE(drop.isAccepted());

        // The engine lists the new item, titled by the dropped file's name.
        CAtlArray<CGalleryObject*> contents;
        ASSERT_EQ(CGallery::Browse(folder, &contents), S_OK);
        QStringList titles;
        QString href;
        {
            const CGalleryLockScope lock;
            for (UINT i = 0; i < contents.GetCount(); ++i) {
                if (contents[i]->GetType() != eGalleryObjectFile)
                    continue;
                titles << QStringFromAtl(contents[i]->GetDisplayTitle());
                if (titles.back() == QLatin1String(test.name))
                    href = QStringFromAtl(static_cast<CGalleryFile*>(contents[i])->GetHrefFilePath().GetFilePathString());
            }
        }
        // Exactly two files: the existing item and the dropped one, titled by the dropped file's
        // name.
        EXPECT_EQ(titles.size(), 2) << titles.join(QLatin1Char(',')).toStdString();
        ASSERT_TRUE(titles.contains(QLatin1String(test.name))) << titles.join(QLatin1Char(',')).toStdString();
        // An item file of its own in the collection, not the dropped file;
        // the shown folder lists it and the working folder is gone.
        EXPECT_EQ(QFileInfo(href).suffix(), QStringLiteral("galleryitem"));
        EXPECT_TRUE(QFileInfo(href).isFile());
        EXPECT_TRUE(QFileInfo(source).isFile());
        EXPECT_EQ(area->currentObject(), folder);
        CAtlArray<CGalleryObject*> shown;
        area->getAllObjects(shown, true);
        EXPECT_EQ(shown.GetCount(), 2u);
        // The entries the drop added; none of them may be the temporary working folder.
        QStringList added = QDir(content).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& name : before)
            added.removeAll(name);
        EXPECT_FALSE(added.join(QLatin1Char(',')).contains(QStringLiteral("Temporary Gallery Files")))
            << added.join(QLatin1Char(',')).toStdString();
    }
}

} // namespace

namespace {

// What was drawn before is kept while scrolling, and drawn again where the
// display changed.
TEST_F(GalleryDisplayWndTest, KeptDrawingFollowsChangesOfTheDisplay)
{
    CGalleryActivity* folder = FolderWithPictures({"kept1", "kept2"});
    m_area->display(folder);
    QApplication::processEvents();
    const QImage before = m_area->grab().toImage();
    // Grabbing twice with no change gives the same image.
    EXPECT_EQ(m_area->grab().toImage(), before);
    QTest::mouseClick(m_area, Qt::LeftButton, {}, TileCentre(0));
    ASSERT_EQ(SelectedCount(), 1u);
    QApplication::processEvents();
    const QImage selected = m_area->grab().toImage();
    // Selecting the first tile changes the drawing, and selecting the second changes it again.
    EXPECT_NE(selected, before);
    // Another selection: the first tile is drawn unselected again.
    QTest::mouseClick(m_area, Qt::LeftButton, {}, TileCentre(1));
    QApplication::processEvents();
    EXPECT_NE(m_area->grab().toImage(), selected);
    m_area->display(nullptr);
    QApplication::processEvents();
    const QImage empty = m_area->grab().toImage();
    ASSERT_FALSE(empty.isNull());
    // With nothing shown, the middle pixel is plain white.
    EXPECT_EQ(empty.pixel(empty.width() / 2, empty.height() / 2), qRgb(255, 255, 255));
}

} // namespace
