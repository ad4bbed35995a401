// Cut, copy and paste in the view, and drops of content that is not the
// view's own, through the real page engine with a recording pasteboard
// bridge: the general pasteboard is a QMimeData of the test's own, never
// the system clipboard.
#include "InputTestDoubles.h"
#include "ViewFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/DragType.h"
#include "foundation/Check.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/PageListModel.h"
#include "pageengine/PageActions.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/PageFactory.h"
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPasteboard.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

// What the view asked of the bridge; adds run the test's action.
class CRecordingViewPasteboard : public IViewPasteboard
{
public:
    struct tagADD
    {
        // True when the view passed no mime data, which is how a paste from the general pasteboard
        // reaches the bridge; a drop passes its own data and leaves this false.
        bool general = false;
        // (-1, -1) marks a call made without a point; the paste test expects (0, 0) when
        // unpositioned, so it tells a zero point apart from none.
        PointF location;
        bool centred = false;
        ITempFileManager* manager = nullptr;
    };

    void fillPasteboard(QMimeData* data, CAnnotationArray& objects) override
    {
        // A null target writes into the bridge's own `general`, so cut and copy from the view land
        // where the tests read them. The three formats are what the lazy-drag test later expects
        // another program to see.
        QMimeData* target = data != nullptr ? data : &general;
        target->setData(MimeTypeForPboardType(NSOrvelAnnotationPboardType), QByteArray("<ORVEL_SVG_XML_ANNOTATIONS/>"));
        target->setText(QStringLiteral("objects"));
        target->setData(QStringLiteral("image/tiff"), QByteArray("II*"));
        // One entry per fill, holding that fill's object count, so {1} means exactly one fill
        // carrying the one selected stroke.
        filled.push_back(objects.GetCount());
    }
    KXImage* previewKXImage(const QMimeData*) override { return nullptr; }
    int currentZRKDragType(const QMimeData*) override { return dragKind; }
    COrvelFilePathArray* getGalleryItemFilesFromPasteboard(const QMimeData*) override
    {
        // Each call builds a fresh array from `galleryFiles`, so an empty list yields an empty
        // array rather than null.
        auto* files = new COrvelFilePathArray();
        for (const CAtlString& file : galleryFiles)
            files->Add(COrvelFilePath(file));
        return files;
    }
    bool addPasteboardObjectToDocument(const QMimeData* data, IVantricaDocument*, ITempFileManager* manager,
                                       const PointF* location, bool centred) override
    {
        // The call is recorded before the action runs, so a failing add still shows up in `adds`.
        adds.push_back({data == nullptr, location != nullptr ? *location : PointF(-1, -1), centred, manager});
        // With no action set the add fails, so tests that expect no add need not set one.
        return add ? add() : false;
    }
    bool AddPasteBoardObjectToPageList(IVantricaDocument*, const QMimeData*, UINT index) override
    {
        // Records the index the view chose for an inserted page and always reports success.
        pageIndexes.push_back(index);
        return true;
    }
    // Returns `capture` by value; it stays empty until a test fills it, which is the
    // unreadable-capture case.
    CPasteboardContent screenCaptureContent() override { return capture; }

    // The pasteboard the view reads and writes when it is handed null, and which
    // `setPasteboardSource` points menu validation at.
    QMimeData general;
    std::vector<size_t> filled;
    std::vector<tagADD> adds;
    std::vector<UINT> pageIndexes;
    std::vector<CAtlString> galleryFiles;
    // Left at the default in every test here, including the container drop.
    int dragKind = ZRK_DRAG_TYPE_OTHER;
    // The test's action for an add; its result is the add's result.
    std::function<bool()> add;
    CPasteboardContent capture;
};

// An engine page on which every point lies on a container object.
class CContainerPage : public CWhiteboardPage
{
public:
    // The two strings are only handed to the engine page's constructor.
    CContainerPage() : CWhiteboardPage(tagWBStrings{u"Out of Memory", u"Extend Page"}) {}
    // Every point answers true, so any drop that asks about a container is routed to
    // `HandleDropOnContainer`.
    bool IsDropOnContainer(ZRK_DRAG_TYPE, tagPOINT) override { return true; }
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE, tagPOINT, const COrvelFilePathArray& files) override
    {
        // Copies each path in order into the factory's list, so the test can compare it whole
        // against `galleryFiles`.
        for (size_t i = 0; i < files.GetCount(); i++)
            containerFiles->push_back(files[i].GetFilePathString());
        return S_OK;
    }
    // Null until the factory sets it; the factory always does before handing the page out.
    std::vector<CAtlString>* containerFiles = nullptr;
};

class CContainerPageFactory : public IWhiteboardPageFactory
{
public:
    IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings&) override
    {
        auto* page = new CContainerPage;
        // Each page writes into the one list owned by the factory, which outlives the view for the
        // whole test.
        page->containerFiles = &files;
        return page;
    }
    // This factory makes no dual whiteboards.
    IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings&) override { return nullptr; }
    std::vector<CAtlString> files;
};

class ViewClipboardTest : public ViewFixture
{
protected:
    // The select tool is set before `Open` so the view starts with it; the zoom is set to 100 so
    // window and page points convert one to one. The bridge can only be installed once the view
    // exists.
    void OpenWith(IWhiteboardPageFactory* pages, int count = 1)
    {
        toolManager.SetTool(0, TOOL_SELECT);
        tools = &toolManager;
        Open(count, false, QSize(800, 600), pages);
        ASSERT_NE(view->currentPage(), nullptr);
        State()->SetGlobalZoomRatio(100);
        view->clipboard().setPasteboard(&bridge);
    }
    // The default fixture uses plain engine pages; the container tests override this with their
    // own factory.
    void SetUp() override { OpenWith(&engine); }
    // The view is released here because derived members such as `bridge` are destroyed before the
    // base fixture's members. Without this the view would outlive the bridge it points to.
    void TearDown() override { view.reset(); }

    CNotePageController* Controller(int page = 1)
    {
        // Page numbers are those of `document->Page`, starting at 1.
        return document->GetPageListController()->GetPageController(document->Page(page));
    }
    // Counts foreground objects only, which is where every add here puts them.
    UINT ObjectCount(int page = 1) { return Controller(page)->GetPageModel()->GetForegroundAnnotationCount(); }
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }

    // A selected pen stroke from (100, 100) to (300, 100), locked in place
    // when asked.
    void AddSelectedStroke(bool locked = false)
    {
        const CComPtr<CoAnnotationPen> pen = StrokeAcrossPage();
        const tagANNOTATION_ID id = Controller()->AddToMasterList(pen);
        // `kTopOfPage` places the stroke above anything already on the page.
        ASSERT_EQ(Controller()->AddToForeground(id, kTopOfPage), S_OK);
        if (locked) {
            // Only the lock flag changes; the stroke stays selected so cut can be tried on it.
            ASSERT_EQ(pen->PutProperty(CLongProp(PROP_LOCK_FLAGS, PageRules::kLockedInPlace)), S_OK);
        }
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(id);
        // Selecting through the page's selection commands makes cut, copy and drag see the stroke
        // as the view's selection.
        view->currentPage()->SelectionCommands().Select(ids);
    }
    // An add that puts a stroke on the current page with an insert record,
    // as the bridge does.
    bool AddStrokeAsBridge()
    {
        // Pushes an insert record first, as the bridge does. The tests then expect the view to
        // leave exactly one record of its own kind (paste or drag and drop) in its place.
        IgnoreResult(Controller()->PushPageStateForUndo(UNDOTYPE_INSERT, false), "the test needs no position");
        const CComPtr<CoAnnotationPen> pen = StrokeAcrossPage();
        const tagANNOTATION_ID id = Controller()->AddToMasterList(pen);
        return Controller()->AddToForeground(id, kTopOfPage) == S_OK;
    }

    // Runs a drop of content from elsewhere; answers whether the view
    // accepted the entry, and the drop when it came to it.
    struct tagDROP
    {
        bool entered = false;
        Qt::DropAction enterAction = Qt::IgnoreAction;
        bool dropped = false;
    };
    // Sends enter, move and drop in the order a real drag delivers them. Enter's acceptance and
    // action are kept, move's result is ignored, and the drop's acceptance is the final answer.
    tagDROP Drop(QMimeData& data)
    {
        tagDROP result;
        QDragEnterEvent enter(dropAt, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        result.entered = enter.isAccepted();
        result.enterAction = enter.dropAction();
        QDragMoveEvent move(dropAt, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        // `QDropEvent` takes a floating point position, unlike the enter and move events.
        QDropEvent drop(QPointF(dropAt), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        result.dropped = drop.isAccepted();
        return result;
    }

    // A picture file from outside, as a file manager drags it.
    void SetPictureFile(QMimeData& data)
    {
        // Each test gets its own scratch directory, so the fixed file name cannot clash between
        // tests.
        ASSERT_TRUE(scratch.isValid());
        const QString path = scratch.filePath(QStringLiteral("picture.png"));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The file must really exist on disk, because the drop carries only its URL.
        ASSERT_TRUE(picture.save(path));
        // Only a local-file URL is set, with no image data, just as a file manager drags a file.
        data.setUrls({QUrl::fromLocalFile(path)});
    }

    CFakeToolManager toolManager;
    CEnginePageFactory engine;
    CRecordingViewPasteboard bridge;
    // The middle of the 800 by 600 view opened in `OpenWith`.
    QPoint dropAt{400, 300};
    QTemporaryDir scratch;
};

// ------------------------------------------------------------------ paste

enum class eSender { None, MainMenu, Toolbar, ToolbarItem, ContextMenu };

struct tagPASTE_CASE
{
    // Also becomes the test's name through the instantiation's name generator.
    const char* name;
    eSender sender;
    // True when the paste is expected to be centred on the last mouse point instead of placed
    // without one.
    bool positioned;
};

class ViewPastePositionTest : public ViewClipboardTest, public ::testing::WithParamInterface<tagPASTE_CASE>
{};

TEST_P(ViewPastePositionTest, TheSenderDecidesThePositionAndOnePasteStepIsRecorded)
{
    // The last mouse event of the view.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(250, 150), view->mapToGlobal(QPointF(250, 150)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press and release make (250, 150) the view's last mouse event, which a positioned paste
    // uses.
    QApplication::sendEvent(view.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(250, 150), view->mapToGlobal(QPointF(250, 150)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &release);
    ASSERT_EQ(view->input().lastEvent().position, QPointF(250, 150));
    // The page point a positioned paste should report, derived through the same conversion the
    // view's geometry offers.
    const PointF expected = view->viewGeometry().pageGeometry().ConvertFromWindowToDocumentCoordinates(PointF(250.0f, 150.0f));

    QMenuBar bar;
    QMenu* edit = bar.addMenu(QStringLiteral("Edit"));
    QToolBar toolbar;
    QMenu context;
    QAction loose(QStringLiteral("Paste"));
    QAction* sender = nullptr;
    // Each case builds a sender of a different origin; only the context-menu one is expected to
    // position the paste.
    switch (GetParam().sender) {
    case eSender::None: break;
    case eSender::MainMenu: sender = edit->addAction(QStringLiteral("Paste")); break;
    case eSender::Toolbar: sender = toolbar.addAction(QStringLiteral("Paste")); break;
    case eSender::ToolbarItem:
        // A loose action, in no toolbar, marked as a toolbar item through the property alone.
        loose.setProperty(kToolbarItemProperty, true);
        sender = &loose;
        break;
    case eSender::ContextMenu: sender = context.addAction(QStringLiteral("Paste")); break;
    }
    bridge.add = [this] { return AddStrokeAsBridge(); };
    const UINT records = Undo()->GetUndoCount();
    // The action runs by its selector name, with the sender of the case or null.
    view->actions().performMenuAction("DoPaste:", sender);

    ASSERT_EQ(bridge.adds.size(), 1u);
    EXPECT_TRUE(bridge.adds[0].general);
    EXPECT_EQ(bridge.adds[0].manager, document->GetTempFileManager());
    EXPECT_EQ(bridge.adds[0].centred, GetParam().positioned);
    if (GetParam().positioned) {
        EXPECT_FLOAT_EQ(bridge.adds[0].location.X, expected.X);
        EXPECT_FLOAT_EQ(bridge.adds[0].location.Y, expected.Y);
    } else {
        // An unpositioned paste still passes a point, and the test expects it to be (0, 0).
        EXPECT_FLOAT_EQ(bridge.adds[0].location.X, 0.0f);
        EXPECT_FLOAT_EQ(bridge.adds[0].location.Y, 0.0f);
    }
    EXPECT_EQ(ObjectCount(), 1u);
    // The bridge's insert record and the view's own step are expected to end as one paste record.
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_PASTE);
}

INSTANTIATE_TEST_SUITE_P(Senders, ViewPastePositionTest,
                         ::testing::Values(tagPASTE_CASE{"NoSender", eSender::None, false},
                                           tagPASTE_CASE{"MainMenuItem", eSender::MainMenu, false},
                                           tagPASTE_CASE{"ToolbarAction", eSender::Toolbar, false},
                                           tagPASTE_CASE{"ToolbarItem", eSender::ToolbarItem, false},
                                           tagPASTE_CASE{"ContextMenuItem", eSender::ContextMenu, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewClipboardTest, AFailedPasteLeavesTheHistoryAsItWas)
{
    // The delete leaves a known record on top of the history, so the test can check that the
    // failed paste does not change it.
    AddSelectedStroke();
    view->actions().performMenuAction("DoDelete:", nullptr);
    const UINT records = Undo()->GetUndoCount();
    const tagUNDOREDOTYPE top = Undo()->GetUndoType();
    // The add pushes an insert record and then fails; the view is expected to take that record
    // back out.
    bridge.add = [this] {
        IgnoreResult(Controller()->PushPageStateForUndo(UNDOTYPE_INSERT, false), "the test needs no position");
        return false;
    };
    EXPECT_FALSE(view->clipboard().DoPaste(nullptr));
    EXPECT_EQ(Undo()->GetUndoCount(), records);
    EXPECT_EQ(Undo()->GetUndoType(), top);
}

TEST_F(ViewClipboardTest, WithoutABridgeNothingIsCopiedOrPasted)
{
    // With no bridge, copy is expected to do nothing and paste to answer false; the recording
    // bridge must see neither.
    view->clipboard().setPasteboard(nullptr);
    AddSelectedStroke();
    view->clipboard().DoCopy(nullptr);
    EXPECT_FALSE(view->clipboard().DoPaste(nullptr));
    EXPECT_TRUE(bridge.filled.empty());
    EXPECT_TRUE(bridge.adds.empty());
}

// ------------------------------------------------------------- cut, copy

TEST_F(ViewClipboardTest, CutCopiesTheSelectionAndDeletesItInOneCutStep)
{
    AddSelectedStroke();
    const UINT records = Undo()->GetUndoCount();
    // The lowercase `cut:` selector; the locked test below uses `DoCut:`, and both are expected to
    // work.
    view->actions().performMenuAction("cut:", nullptr);
    EXPECT_EQ(bridge.filled, std::vector<size_t>{1});
    EXPECT_TRUE(bridge.general.hasFormat(MimeTypeForPboardType(NSOrvelAnnotationPboardType)));
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    // Copy and delete are expected to share one cut record rather than add two.
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_CUT);
}

TEST_F(ViewClipboardTest, CutOfALockedSelectionCopiesItAndRecordsNoStep)
{
    AddSelectedStroke(true);
    const UINT records = Undo()->GetUndoCount();
    view->actions().performMenuAction("DoCut:", nullptr);
    EXPECT_EQ(bridge.filled, std::vector<size_t>{1});
    // The locked stroke is copied but stays on the page, and no history step is recorded.
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Undo()->GetUndoCount(), records);
}

TEST_F(ViewClipboardTest, CopyLeavesThePageAndTheHistory)
{
    AddSelectedStroke();
    const UINT records = Undo()->GetUndoCount();
    view->actions().performMenuAction("copy:", nullptr);
    EXPECT_EQ(bridge.filled, std::vector<size_t>{1});
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Undo()->GetUndoCount(), records);
}

TEST_F(ViewClipboardTest, CutCopyAndPasteItemsFollowTheSelectionAndTheClipboard)
{
    QAction cut, copy, paste;
    // Validation reads the bridge's `general`, which is empty until the copy below.
    view->commandStates().setPasteboardSource([this]() -> const QMimeData* { return &bridge.general; });
    // With no selection and an empty pasteboard, every item is expected to be disabled.
    EXPECT_FALSE(view->commandStates().validateMenuAction("cut:", &cut));
    EXPECT_FALSE(view->commandStates().validateMenuAction("copy:", &copy));
    EXPECT_FALSE(view->commandStates().validateMenuAction("paste:", &paste));
    AddSelectedStroke();
    // The copy gives both a selection and pasteboard content, so all three items are expected to
    // turn on.
    view->clipboard().DoCopy(nullptr);
    EXPECT_TRUE(view->commandStates().validateMenuAction("cut:", &cut));
    EXPECT_TRUE(view->commandStates().validateMenuAction("copy:", &copy));
    EXPECT_TRUE(view->commandStates().validateMenuAction("paste:", &paste));
}

// ------------------------------------------------------------------ drops

TEST_F(ViewClipboardTest, APageIsInsertedAfterTheCurrentPage)
{
    // The selection is set up so the test can show that a page drop leaves it and the page's
    // objects alone.
    AddSelectedStroke();
    const tagPAGEID current = State()->GetCurrentPage();
    const UINT index = State()->GetCurrentPageIndex();
    QMimeData data;
    data.setData(MimeTypeForPboardType(NSOrvelPagePboardType), QByteArray("<ORVEL_SVG_XML_PAGE/>"));
    const tagDROP result = Drop(data);
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.enterAction, Qt::CopyAction);
    EXPECT_TRUE(result.dropped);
    // The page goes in just after the current one: with the current page at index 0, the bridge
    // gets 1.
    EXPECT_EQ(bridge.pageIndexes, std::vector<UINT>{index + 1});
    // A page drop goes through the page-list call only, never the object add.
    EXPECT_TRUE(bridge.adds.empty());
    EXPECT_EQ(State()->GetCurrentPage(), current);
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(ViewClipboardTest, APictureFileFromOutsideIsAddedAtTheDropPointInOneDragAndDropStep)
{
    QMimeData data;
    SetPictureFile(data);
    bridge.add = [this] { return AddStrokeAsBridge(); };
    const UINT records = Undo()->GetUndoCount();
    const tagDROP result = Drop(data);
    EXPECT_TRUE(result.entered);
    EXPECT_EQ(result.enterAction, Qt::CopyAction);
    EXPECT_TRUE(result.dropped);
    ASSERT_EQ(bridge.adds.size(), 1u);
    // A drop hands over its own data, so the add is not marked as coming from the general
    // pasteboard.
    EXPECT_FALSE(bridge.adds[0].general);
    EXPECT_FALSE(bridge.adds[0].centred);
    // The page point of the drop, at 100 % with the page at the top left.
    const CPoint page =
        view->viewGeometry().pageGeometry().ConvertDevicePtToDocumentCoordinates(static_cast<float>(dropAt.x()), static_cast<float>(dropAt.y()));
    // The page point is integral, so up to one unit of difference from the float location is
    // allowed.
    EXPECT_NEAR(bridge.adds[0].location.X, static_cast<float>(page.x), 1.0f);
    EXPECT_NEAR(bridge.adds[0].location.Y, static_cast<float>(page.y), 1.0f);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    // The insert record pushed by `AddStrokeAsBridge` is expected to become a single drag-and-drop
    // record.
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_DRAG_AND_DROP);
}

TEST_F(ViewClipboardTest, ADropTheBridgeCannotAddLeavesTheHistoryAsItWas)
{
    QMimeData data;
    SetPictureFile(data);
    bridge.add = [this] {
        // Part of the content went in before the add failed.
        IgnoreResult(Controller()->PushPageStateForUndo(UNDOTYPE_INSERT, false), "the test needs no position");
        return false;
    };
    const UINT records = Undo()->GetUndoCount();
    const tagDROP result = Drop(data);
    EXPECT_TRUE(result.entered);
    // The entry is accepted because a file URL is supported; only the failing add turns the drop
    // down.
    EXPECT_FALSE(result.dropped);
    EXPECT_EQ(bridge.adds.size(), 1u);
    // The insert record pushed before the failure is expected to be gone again.
    EXPECT_EQ(Undo()->GetUndoCount(), records);
}

TEST_F(ViewClipboardTest, UnsupportedContentIsRefusedAtEntryAndTheDropAnswersNo)
{
    QMimeData data;
    // A format the view does not know, used to check refusal at entry.
    data.setData(QStringLiteral("application/x-unknown"), QByteArray("??"));
    const tagDROP result = Drop(data);
    EXPECT_FALSE(result.entered);
    EXPECT_FALSE(result.dropped);
    EXPECT_EQ(view->dragDrop().dragType(), eViewDragKind::None);
    EXPECT_EQ(view->dragDrop().allowedDragOperation(), kDragOperationNone);
    // Calling the drop operation directly, past entry, is also expected to refuse and leave the
    // bridge untouched.
    EXPECT_FALSE(view->dragDrop().performDragOperation(&data, QPointF(dropAt), kDragOperationCopy));
    EXPECT_TRUE(bridge.adds.empty());
    EXPECT_TRUE(bridge.pageIndexes.empty());
}

class ViewContainerDropTest : public ViewClipboardTest
{
protected:
    // Reopens the view on container pages, so every point of the page lies on a container.
    void SetUp() override { OpenWith(&containers); }
    CContainerPageFactory containers;
};

TEST_F(ViewContainerDropTest, AGalleryItemOnAContainerGoesToItWithItsFiles)
{
    QMimeData data;
    SetPictureFile(data);
    // The bridge's gallery files, not the dropped picture's path, are what the container should
    // receive.
    bridge.galleryFiles = {CAtlString(u"/items/one.gallery"), CAtlString(u"/items/two.gallery")};
    const UINT records = Undo()->GetUndoCount();
    const tagDROP result = Drop(data);
    EXPECT_TRUE(result.entered);
    EXPECT_TRUE(result.dropped);
    // Both paths are expected to arrive in order, with no object added to the page and no history
    // step recorded.
    EXPECT_EQ(containers.files, bridge.galleryFiles);
    EXPECT_TRUE(bridge.adds.empty());
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(Undo()->GetUndoCount(), records);
}

// ------------------------------------------------------- lazy drag formats

DWORD g_clipboardTestNow = 80000;
DWORD ClipboardTestClock() { return g_clipboardTestNow; }

TEST_F(ViewClipboardTest, OwnObjectsDraggedOutOfTheViewCarryEveryFormatAfterwards)
{
    AddSelectedStroke();
    view->input().setEventClock(ClipboardTestClock);
    QStringList inside;
    QStringList outside;
    int productions = -1;
    // Runs the drag synchronously. It enters the view itself, then leaves, and then reads the data
    // as an outside program would; returning `IgnoreAction` ends it with no drop.
    view->dragRunner = [&](QMimeData* data, Qt::DropActions actions) {
        QDragEnterEvent enter(dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        // Inside the view only the view's own annotation format is expected.
        inside = data->formats();
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.get(), &leave);
        // Another program asks for the formats, then for the picture.
        outside = data->formats();
        EXPECT_EQ(data->data(QStringLiteral("image/tiff")), QByteArray("II*"));
        // Counts how often the other formats were actually built by the time the picture was read.
        productions = static_cast<CDragObjectsMimeData*>(data)->productions();
        return Qt::IgnoreAction;
    };
    const QPointF at(200, 100);
    // (200, 100) lies on the selected stroke, so the press is expected to start drag detection
    // rather than a new selection.
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    ASSERT_TRUE(view->input().isDetectingDrag());
    // Moves the clock 301 past the press before the timer fires; the test expects the drag to
    // start at that point.
    g_clipboardTestNow += 301;
    view->input().dragDetectTimerFired();
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view.get(), &release);

    EXPECT_EQ(inside, QStringList{MimeTypeForPboardType(NSOrvelAnnotationPboardType)});
    EXPECT_TRUE(outside.contains(QStringLiteral("image/tiff")));
    EXPECT_TRUE(outside.contains(QStringLiteral("text/plain")));
    EXPECT_EQ(productions, 1);
    // The objects were written out only once, when the other formats were first needed, and the
    // stroke stays on the page.
    EXPECT_EQ(bridge.filled, std::vector<size_t>{1});
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST(DragObjectsMimeDataTest, OtherFormatsAreMadeOnceAndOnlyWhenOffered)
{
    CDragObjectsMimeData data;
    data.setData(QStringLiteral("application/x-own"), QByteArray("own"));
    int made = 0;
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("application/x-own")});
    // The producer is only stored here; the test counts its calls in `made`.
    data.offerAllFormats([&made](QMimeData& all) {
        ++made;
        all.setText(QStringLiteral("text"));
        all.setData(QStringLiteral("image/tiff"), QByteArray("II*"));
    });
    // Offering alone must not run the producer.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(data.isOfferingAllFormats());
    EXPECT_EQ(data.data(QStringLiteral("application/x-own")), QByteArray("own"));
    // Reading the data's own format still does not run it.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(data.hasFormat(QStringLiteral("image/tiff")));
    EXPECT_EQ(data.data(QStringLiteral("image/tiff")), QByteArray("II*"));
    EXPECT_EQ(data.text(), QStringLiteral("text"));
    EXPECT_EQ(data.formats().size(), 3);
    // Several reads after the first are answered from the one production; the count of 3 formats
    // is the own format, text and the picture.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(data.productions(), 1);
}

} // namespace

// ------------------------------------------------------------ screen capture

// A capture as the capture program hands it over: one picture, its pixels
// inline.
std::string CaptureOf(int width, int height)
{
    // A filled image of the given size, saved as PNG into memory and then written inline as base64
    // in the SVG's image element.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return "<svg><image x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" xlink:href=\"data:;base64," + png.toBase64().toStdString() + "\"/></svg>";
}

class ViewScreenCaptureTest : public ViewClipboardTest
{
protected:
    // Puts the SVG where `screenCaptureContent` will return it to the view.
    void Hold(const std::string& capture) { bridge.capture.SetData(kOrvelScreenCaptureMimeType, capture); }
    UINT Pages() { return document->GetPageListModel()->GetNumberOfPages(); }
    RectF Bounds(int page, UINT index)
    {
        // Reads the object's raw page position and returns it as left, top, width and height.
        CComPtr<IAnnotation4Base> object = Controller(page)->GetPageModel()->GetForegroundAnnotationByIndex(index);
        float left = 0, top = 0, right = 0, bottom = 0;
        EXPECT_EQ(object->get_RawPosition(&left, &top, &right, &bottom), S_OK);
        return RectF(left, top, right - left, bottom - top);
    }
};

TEST_F(ViewScreenCaptureTest, OnTheCurrentPageItIsOneStepThatTakesItBack)
{
    AddSelectedStroke();
    // A 1580 by 600 capture is expected to be scaled to 790 by 300, which keeps its 1580:600
    // ratio.
    Hold(CaptureOf(1580, 600));
    const UINT records = Undo()->GetUndoCount();
    ASSERT_TRUE(view->getScreenCapture(false));
    EXPECT_EQ(Pages(), 1u);
    ASSERT_EQ(ObjectCount(), 2u);
    // At the page's corner (its frame, resize handles included), narrowed
    // to 790 units.
    const CRect frame = Controller(1)->GetPageModel()->GetForegroundAnnotationByIndex(1)->get_RedrawRect(false, 1.0f);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    const RectF capture = Bounds(1, 1);
    EXPECT_NEAR(capture.Width, 790.0f, 0.5f);
    EXPECT_NEAR(capture.Height, 300.0f, 0.5f);
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SCREEN_CAPTURE);
    // Undoing the one screen-capture step is expected to remove the capture and keep the earlier
    // stroke and the single page.
    Undo()->Undo();
    EXPECT_EQ(ObjectCount(), 1u) << "the capture stayed after its undo";
    EXPECT_EQ(Pages(), 1u);
}

TEST_F(ViewScreenCaptureTest, OnANewPageItGoesAfterTheCurrentOneAndLeavesWithItsUndo)
{
    view.reset();
    // Reopens with three pages so that a new page can go between the current one and the last.
    OpenWith(&engine, 3);
    // With page 2 current, the new page is expected to become page 3 and to be shown.
    State()->SetCurrentPage(document->Page(2), true);
    Hold(CaptureOf(400, 300));
    ASSERT_TRUE(view->getScreenCapture(true));
    ASSERT_EQ(Pages(), 4u);
    EXPECT_EQ(State()->GetCurrentPage(), document->Page(3)) << "the new page follows the one shown and is shown";
    EXPECT_EQ(ObjectCount(3), 1u);
    EXPECT_EQ(ObjectCount(2), 0u);
    const RectF capture = Bounds(3, 0);
    // 400 by 300 is taken at its own size, unlike the wide capture above.
    EXPECT_NEAR(capture.Width, 400.0f, 0.5f);
    EXPECT_NEAR(capture.Height, 300.0f, 0.5f);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_SCREEN_CAPTURE);
    const tagPAGEID added = document->Page(3);
    Undo()->Undo();
    EXPECT_EQ(Pages(), 3u);
    // Undoing removes the new page, and the page the window is asked to show must still be a valid
    // one.
    EXPECT_FALSE(document->GetPageListModel()->IsValidPageID(added));
    EXPECT_TRUE(document->GetPageListModel()->IsValidPageID(document->PageAskedToShow()))
        << "the window is left showing a page that is gone";
}

TEST_F(ViewScreenCaptureTest, WithoutAReadableCaptureNothingChanges)
{
    // Each entry is tried with both modes. The empty one leaves the held content empty, and the
    // others are SVG text the view cannot take a picture from.
    const std::string cases[] = {"", "<svg/>", "<svg><image", "<svg><unknown/></svg>"};
    for (const std::string& held : cases) {
        SCOPED_TRACE(held);
        // Clears the previous case's content so the cases do not carry over.
        bridge.capture = CPasteboardContent();
        if (!held.empty())
            Hold(held);
        const UINT records = Undo()->GetUndoCount();
        for (const bool newPage : {false, true})
            EXPECT_FALSE(view->getScreenCapture(newPage));
        // The new-page mode must not add a page when the capture cannot be read.
        EXPECT_EQ(Pages(), 1u) << "a page was added for nothing";
        EXPECT_EQ(ObjectCount(), 0u);
        EXPECT_EQ(Undo()->GetUndoCount(), records);
    }
}

TEST_F(ViewScreenCaptureTest, WithoutABridgeNothingIsPasted)
{
    Hold(CaptureOf(40, 30));
    // A capture is held, but with the bridge removed the view is expected to have nowhere to read
    // it from.
    view->clipboard().setPasteboard(nullptr);
    EXPECT_FALSE(view->getScreenCapture(true));
    EXPECT_EQ(Pages(), 1u);
}
