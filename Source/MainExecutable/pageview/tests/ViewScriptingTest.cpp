// Hosted content in the view: page requests and scripts of the scripting
// services reach only the target view (the one in the active window), the
// scripts run later from the event loop, recognition asked for without Ink
// offers its dialog once, the Flash commands reach the selected Flash
// objects, and the Flash windows follow the view's window.
#include "ViewFixture.h"

#include "activecontent/InkRecognizer.h"
#include "activecontent/ServiceBroker.h"
#include "activecontent/TestSupport/InertFlashAnnotation.h"
#include "activecontent/TextRecognitionComponent.h"
#include "annotations/AnnProp.h"
#include "annotations/TestSupport/ModelFlashAnnotation.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageview/AppFlashInterface.h"
#include "pageview/PageFactory.h"
#include "shell/QtText.h"
#include "shell/ScriptingServices.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the Ink dialogs it is asked to offer.
class CInkOfferingView : public CWhiteboardView
{
public:
    // Replaces the view's Ink preferences hook with a counter, so tests see how often the dialog
    // would be offered without opening one.
    explicit CInkOfferingView(const tagWHITEBOARDVIEW_SERVICES& services) : CWhiteboardView(services)
    {
        scripting().setInkPreferencesDialog([this]() { inkDialogs++; });
    }
    int inkDialogs = 0;
};

// One document window: a view over its own document of three pages.
struct ScriptingWindow
{
    // Members are built in declaration order, so the document exists before the factory that is
    // constructed from it.
    explicit ScriptingWindow(CRecordingPlatformServices& platform, int pages = 3) : document(pages), factory(document)
    {
        tagWHITEBOARDVIEW_SERVICES services;
        services.pageFactory = &factory;
        services.platform = &platform;
        services.settings = &settings;
        view = std::make_unique<CInkOfferingView>(services);
        view->resize(400, 300);
        view->setDocument(&document);
        view->setWindow(&window);
        view->setScrollView(&window);
        // The services, document, window and scroll view are all in place before awakeFromNib and
        // show run.
        view->awakeFromNib();
        view->show();
    }
    // Maps the current page id to its number: a fresh window reads 1, and after lastPage it reads
    // 3.
    int PageNumber() { return document.NumberOf(document.GetDocUIState()->GetCurrentPage()); }

    CRecordingDocument document;
    CRecordingPageFactory factory;
    CSettings settings;
    CRecordingViewWindow window;
    // Declared last so it is destroyed first, before the document, factory, settings and window it
    // was given.
    std::unique_ptr<CInkOfferingView> view;
};

class ViewScriptingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeServices();
        // QTRY_VERIFY keeps processing events until RunScript of the trivial script returns true,
        // so each test starts with the script service answering.
        QTRY_VERIFY(TheScriptService().RunScript("undefined", nullptr, nullptr, nullptr));
    }
    // Clears the active window, so the next test does not begin with a target view whose widgets
    // are already gone.
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    // The active window decides which view page requests and scripts reach.
    static void Activate(QWidget* window) { QApplication::setActiveWindow(window); }

    // Declared before platform, which is constructed with a reference to it.
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
};

TEST_F(ViewScriptingTest, APageRequestTurnsOnlyTheActiveWindowsDocument)
{
    ScriptingWindow first(platform);
    ScriptingWindow second(platform);
    Activate(first.view.get());
    // Only the active window's view is the target: first turns to page 2 and second stays on page
    // 1.
    EXPECT_TRUE(TheScriptService().RunScript("nextPage()", nullptr, nullptr, nullptr));
    EXPECT_EQ(first.PageNumber(), 2);
    EXPECT_EQ(second.PageNumber(), 1);

    Activate(second.view.get());
    // Navigator calls made directly, not through a script, also reach only the newly active view.
    ThePageNavigator().lastPage();
    EXPECT_EQ(first.PageNumber(), 2);
    EXPECT_EQ(second.PageNumber(), 3);
    ThePageNavigator().firstPage();
    EXPECT_EQ(second.PageNumber(), 1);

    // Setting a page by name changes nothing.
    ThePageNavigator().setCurrentPage(second.document.Page(3));
    EXPECT_EQ(second.PageNumber(), 1);
}

TEST_F(ViewScriptingTest, TheCurrentPageIsTheTargetViewsWhicheverWasMadeLast)
{
    ScriptingWindow first(platform);
    ScriptingWindow second(platform);
    // The current page is set before activation; the navigator then reports the target view's
    // page.
    first.document.GetDocUIState()->SetCurrentPage(first.document.Page(2), true);
    Activate(first.view.get());
    EXPECT_EQ(ThePageNavigator().getCurrentPageId(), first.document.Page(2));
    CAtlString text;
    // RunScript returns false here, but it still fills text with the page id, and the check
    // depends on text.
    EXPECT_FALSE(TheScriptService().RunScript("getCurrentPageId()", nullptr, nullptr, &text));
    EXPECT_EQ(text, first.document.Page(2));

    // With no active window there is no target view, so the page id comes back empty.
    Activate(nullptr);
    EXPECT_TRUE(ThePageNavigator().getCurrentPageId().IsEmpty());
}

TEST_F(ViewScriptingTest, AChildWindowOfTheViewsWindowMakesItTheTarget)
{
    ScriptingWindow first(platform);
    // A dialog parented to the view: activating it still makes the view's window the target.
    QDialog panel(first.view.get());
    panel.show();
    Activate(&panel);
    ThePageNavigator().nextPage();
    EXPECT_EQ(first.PageNumber(), 2);
}

TEST_F(ViewScriptingTest, EvaluateRequestsRunInOrderInALaterTurnAndEmptyTheQueue)
{
    ScriptingWindow first(platform);
    ScriptingWindow second(platform);
    Activate(first.view.get());
    // evaluate only queues: both scripts land in first's queue, none in second's, and the page
    // stays 1 until events are processed.
    TheScriptService().evaluate(u"lastPage()");
    TheScriptService().evaluate(u"previousPage()");
    EXPECT_EQ(first.view->scripting().scriptQueue().GetCount(), 2u);
    EXPECT_EQ(second.view->scripting().scriptQueue().GetCount(), 0u);
    EXPECT_EQ(first.PageNumber(), 1);

    // One processEvents turn runs both queued scripts in order: lastPage goes to 3, then
    // previousPage to 2, and the queue is emptied.
    QCoreApplication::processEvents();
    // Last, then back: the order they were asked in.
    EXPECT_EQ(first.PageNumber(), 2);
    EXPECT_EQ(first.view->scripting().scriptQueue().GetCount(), 0u);
    EXPECT_EQ(second.PageNumber(), 1);
}

TEST_F(ViewScriptingTest, NoScriptRunsWhileAModalDialogIsOpen)
{
    ScriptingWindow first(platform);
    Activate(first.view.get());
    TheScriptService().evaluate(u"nextPage()");
    // A modal dialog over the view holds back the queue: ten event-loop turns leave the script
    // queued and the page at 1.
    QDialog dialog(first.view.get());
    dialog.setModal(true);
    dialog.show();
    for (int turn = 0; turn < 10; turn++)
        QCoreApplication::processEvents();
    EXPECT_EQ(first.PageNumber(), 1);
    EXPECT_EQ(first.view->scripting().scriptQueue().GetCount(), 1u);

    // Once the dialog is hidden and the view is active again, QTRY_COMPARE processes events until
    // the held script has run.
    dialog.hide();
    Activate(first.view.get());
    QTRY_COMPARE(first.PageNumber(), 2);
    EXPECT_EQ(first.view->scripting().scriptQueue().GetCount(), 0u);
}

TEST_F(ViewScriptingTest, TextBeyondLatin1ReachesTheScriptEngineWhole)
{
    ScriptingWindow first(platform);
    Activate(first.view.get());
    std::vector<CAtlString> named;
    // The listener tracks this local shared pointer, which ties the connection to the test's
    // scope.
    auto lifetime = std::make_shared<int>(0);
    ThePageNavigator().addSetPageListener(
        CTextListener([&named](CAtlString page) { named.push_back(page); }).track_foreign(lifetime));
    // Holds a two-byte character, a CJK character and one outside the Basic Multilingual Plane.
    // The queued text must equal the narrow literal, and the page name must arrive whole as a
    // CAtlString.
    TheScriptService().evaluate(u"displayPage('é漢😀')");
    ASSERT_EQ(first.view->scripting().scriptQueue().GetCount(), 1u);
    EXPECT_EQ(std::string(first.view->scripting().scriptQueue()[0].GetString()), "displayPage('é漢😀')");
    QTRY_COMPARE(named.size(), size_t{1});
    EXPECT_EQ(named[0], CAtlString(u"é漢😀"));
}

TEST_F(ViewScriptingTest, PageEditsFromAScriptChangeNothing)
{
    ScriptingWindow first(platform);
    Activate(first.view.get());
    // None of the four edit calls makes the script fail, yet afterwards there are still 3 pages
    // and the name is unchanged.
    EXPECT_TRUE(TheScriptService().RunScript("insertPage(); deletePage(); clearPage(); setPageName('renamed')", nullptr,
                                             nullptr, nullptr));
    EXPECT_EQ(first.document.GetPageListModel()->GetNumberOfPages(), 3u);
    CAtlString text;
    // The brackets make an empty name visible: it reads back as "[]".
    EXPECT_FALSE(TheScriptService().RunScript("'[' + getPageName() + ']'", nullptr, nullptr, &text));
    EXPECT_EQ(text, CAtlString(u"[]"));
}

TEST_F(ViewScriptingTest, NothingReachesAViewThatWasClosedOrDestroyed)
{
    // One view is destroyed with a script still queued; the other is told that its parent will
    // close while it is the active one.
    auto closed = std::make_unique<ScriptingWindow>(platform);
    auto destroyed = std::make_unique<ScriptingWindow>(platform);
    Activate(destroyed->view.get());
    TheScriptService().evaluate(u"nextPage()");
    // The view is destroyed while "nextPage()" is in its queue; that script must not run later.
    destroyed->view.reset();
    Activate(closed->view.get());
    // After parentWillClose, the direct nextPage, the new evaluate and the page-id query all find
    // no target, even though the view's window is still active.
    closed->view->parentWillClose();
    ThePageNavigator().nextPage();
    TheScriptService().evaluate(u"nextPage()");
    EXPECT_TRUE(ThePageNavigator().getCurrentPageId().IsEmpty());
    // Five turns give any surviving queued script a chance to run; none does, and the closed
    // view's queue stays empty.
    for (int turn = 0; turn < 5; turn++)
        QCoreApplication::processEvents();
    EXPECT_EQ(closed->PageNumber(), 1);
    EXPECT_EQ(closed->view->scripting().scriptQueue().GetCount(), 0u);
    EXPECT_EQ(destroyed->PageNumber(), 1);
}

// Ink recognition that is there, switched on or off; it counts the
// questions whether it is on.
class CSwitchedRecognizer : public IORVELInkRecognizer
{
public:
    // on controls both whether a session opens and what IsInkRecognitionEnabled reports.
    explicit CSwitchedRecognizer(bool on) : enabled(on) {}
    bool OpenSession(bool, bool) override { return enabled; }
    bool AddStroke(const CAtlArray<PointF>&) override { return false; }
    HRESULT GetAnswers(CAtlArray<CAtlString>&) override { return S_OK; }
    bool CloseSession() override { return false; }
    bool IsInkRecognitionSupported() override { return true; }
    // Only this query is counted, so asked shows how often something checked the switch.
    bool IsInkRecognitionEnabled() override
    {
        asked++;
        return enabled;
    }

    bool enabled;
    int asked = 0;
};

// A text-recognition component on the bus and a recogniser in place for one
// test.
class ViewNoInkTest : public ViewScriptingTest
{
protected:
    // Puts this test's recogniser in the global slot, keeping the previous one for TearDown, and
    // registers the component with the service broker. Tests call it before creating their window.
    void Install(bool enabled)
    {
        m_recognizer = std::make_unique<CSwitchedRecognizer>(enabled);
        m_pPrevious = pInkRecognizer_G;
        pInkRecognizer_G = m_recognizer.get();
        m_component.setDelegates(&m_delegates);
        ASSERT_EQ(
            ServiceBroker::GetInstance()->registerComponent(static_cast<ITextRecognitionHostComponent*>(&m_component)),
            S_OK);
    }
    void TearDown() override
    {
        // The global slot is restored before m_recognizer is destroyed with the fixture, so it is
        // not left pointing at a freed recogniser.
        pInkRecognizer_G = m_pPrevious;
        ViewScriptingTest::TearDown();
    }

    CTextRecognitionDelegates m_delegates;
    CTextRecognitionComponent m_component;
    std::unique_ptr<CSwitchedRecognizer> m_recognizer;
    IORVELInkRecognizer* m_pPrevious = nullptr;
};

TEST_F(ViewNoInkTest, WithInkOnTheDialogIsNeverOffered)
{
    Install(true);
    ScriptingWindow first(platform);
    // Two requests while recognition is on; neither offers the dialog.
    m_component.GetTextOptions(1, 100);
    m_component.GetTextOptions(1, 200);
    EXPECT_EQ(first.view->inkDialogs, 0);
}

TEST_F(ViewNoInkTest, WithInkOffTheDialogIsOfferedOnce)
{
    Install(false);
    ScriptingWindow first(platform);
    m_component.GetTextOptions(1, 100);
    EXPECT_EQ(first.view->inkDialogs, 1);
    // A second request after the first offer does not offer again.
    m_component.GetTextOptions(1, 200);
    EXPECT_EQ(first.view->inkDialogs, 1);
}

// A new view does not ask whether recognition is on (the question makes
// the program's recogniser); a request while it is on offers nothing and
// keeps listening, so that recognition switched off later is offered.
TEST_F(ViewNoInkTest, TheViewAsksOnlyWhenContentAsksAndFollowsTheSwitch)
{
    Install(true);
    ScriptingWindow first(platform);
    // Building the window asks nothing: the count is still 0 before any request.
    EXPECT_EQ(m_recognizer->asked, 0);
    m_component.GetTextOptions(1, 100);
    EXPECT_EQ(first.view->inkDialogs, 0);
    // Switching recognition off after a request made while it was on: the next request offers the
    // dialog and the one after does not, leaving the count at 1.
    m_recognizer->enabled = false;
    m_component.GetTextOptions(1, 200);
    m_component.GetTextOptions(1, 300);
    EXPECT_EQ(first.view->inkDialogs, 1);
}

TEST_F(ViewNoInkTest, AClosedViewOffersNothing)
{
    Install(false);
    ScriptingWindow first(platform);
    // After parentWillClose the view no longer answers content requests, so no dialog is offered.
    first.view->parentWillClose();
    m_component.GetTextOptions(1, 100);
    EXPECT_EQ(first.view->inkDialogs, 0);
}

// A Flash object that records the commands it gets and has help and about
// files.
class CCommandedFlash : public CoAnnotationFlashModel, public CInertFlashAnnotation
{
public:
    CCommandedFlash() : CoAnnotationFlashModel(nullptr, ANNOTATION_FLASH_MOVIE) {}
    // Answers IFlashAnnotation with this object, adding a reference as COM requires; a null
    // out-pointer and every other interface go to the model base.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object != nullptr && IsEqualGUID(riid, UUID_IFlashAnnotation)) {
            *object = static_cast<IFlashAnnotation*>(this);
            AddRef();
            return S_OK;
        }
        return CoAnnotationFlashModel::QueryInterface(riid, object);
    }
    // Reference counting goes only to the model base, so CComPtr and the QueryInterface above
    // share one count.
    ULONG AddRef() override { return CoAnnotationFlashModel::AddRef(); }
    ULONG Release() override { return CoAnnotationFlashModel::Release(); }
    HRESULT IssueFlashCommand(eFlashCmd command) override
    {
        commands.push_back(command);
        return S_OK;
    }
    HRESULT GetProperty(CAnnProp* property) override
    {
        // For the help and about ids the property is treated as a CStringProp and given a fixed
        // path; any other id, or null, goes to the base.
        if (property != nullptr && (property->m_id == PROP_HELP_PAGE || property->m_id == PROP_ABOUT_PAGE)) {
            static_cast<CStringProp*>(property)->m_value =
                property->m_id == PROP_HELP_PAGE ? CAtlString(u"/movies/help.html") : CAtlString(u"/movies/about.html");
            return S_OK;
        }
        return CoAnnotationFlashModel::GetProperty(property);
    }
    // The eFlashCmd values received, in order.
    std::vector<int> commands;
};

class ViewFlashCommandsTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        Open(1, false, QSize(800, 600), &engine);
        ASSERT_NE(view->currentPage(), nullptr);
        // Attach adopts the new object without an extra AddRef.
        flash.Attach(new CCommandedFlash());
    }
    void TearDown() override { view.reset(); }

    // Adds the object to page 1's master list, puts it on top of the foreground and returns its id
    // for selecting.
    tagANNOTATION_ID Add(IAnnotation4Base* object)
    {
        INotePageController* controller = document->GetPageListController()->GetPageController(document->Page(1));
        const tagANNOTATION_ID id = controller->AddToMasterList(object);
        EXPECT_EQ(controller->AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    void Select(std::vector<tagANNOTATION_ID> ids)
    {
        CAtlArray<tagANNOTATION_ID> selection;
        for (const tagANNOTATION_ID& id : ids)
            selection.Add(id);
        view->currentPage()->SelectionCommands().Select(selection);
    }

    CEnginePageFactory engine;
    CComPtr<CCommandedFlash> flash;
};

// The selection keeps the page's order: the object added first comes first.
TEST_F(ViewFlashCommandsTest, APictureBeforeTheFlashObjectStopsTheCommand)
{
    const tagANNOTATION_ID picture = Add(StrokeAcrossPage());
    const tagANNOTATION_ID movie = Add(flash);
    Select({picture, movie});
    view->actions().performMenuAction("DoFlashPlay:");
    view->actions().performMenuAction("DoFlashHelp:");
    // Play and Help both do nothing: no command is recorded and no link is opened.
    EXPECT_TRUE(flash->commands.empty());
    EXPECT_TRUE(document->links.empty());
}

TEST_F(ViewFlashCommandsTest, AFlashObjectBeforeAPictureGetsOneCommand)
{
    const tagANNOTATION_ID movie = Add(flash);
    const tagANNOTATION_ID picture = Add(StrokeAcrossPage());
    Select({movie, picture});
    view->actions().performMenuAction("DoFlashPlay:");
    // With the Flash object first in page order, Play reaches it exactly once.
    EXPECT_EQ(flash->commands, std::vector<int>{FLASHCMD_PLAY});
}

TEST_F(ViewFlashCommandsTest, EachMenuActionSendsItsCommand)
{
    Select({Add(flash)});
    for (const char* action :
         {"DoFlashPlay:", "DoFlashRewind:", "DoFlashStepForward:", "DoFlashStepBack:", "DoFlashLoop:"})
        view->actions().performMenuAction(action);
    EXPECT_EQ(flash->commands, (std::vector<int>{FLASHCMD_PLAY, FLASHCMD_REWIND, FLASHCMD_STEP_FORWARD,
                                                 FLASHCMD_STEP_BACK, FLASHCMD_LOOP}));
    // With an empty selection, Play sends nothing, and the count stays at the five from the loop.
    Select({});
    view->actions().performMenuAction("DoFlashPlay:");
    EXPECT_EQ(flash->commands.size(), 5u);
}

TEST_F(ViewFlashCommandsTest, HelpAndAboutOpenTheObjectsFilesAsFileLinks)
{
    Select({Add(flash)});
    view->actions().performMenuAction("DoFlashHelp:");
    view->actions().performMenuAction("DoFlashAbout:");
    EXPECT_EQ(document->links, (std::vector<std::string>{"file:///movies/help.html", "file:///movies/about.html"}));
}

TEST(AppFlashInterface, AttachedWindowsFollowTheViewsWindow)
{
    QWidget documentWindow;
    auto* view = new QWidget(&documentWindow);
    // The view is a child of documentWindow, and the attached widgets become child windows of that
    // window, listed in the order they were attached.
    CAppFlashInterface windows(view);
    QWidget first;
    QWidget second;
    windows.AttachFlashWindow(&first);
    windows.AttachFlashWindow(&second);
    EXPECT_EQ(CAppFlashInterface::ChildWindows(&documentWindow), (QList<QWidget*>{&first, &second}));
    EXPECT_TRUE(first.isWindow());

    // Into the full-screen window, every child window moves, the last first.
    QWidget fullScreen;
    QWidget other;
    // other is already a child window of fullScreen, so it keeps first place when the two attached
    // windows join it.
    other.setParent(&fullScreen, Qt::Window);
    windows.MoveAllFlashWindows(&fullScreen, true);
    EXPECT_TRUE(CAppFlashInterface::ChildWindows(&documentWindow).isEmpty());
    EXPECT_EQ(CAppFlashInterface::ChildWindows(&fullScreen), (QList<QWidget*>{&other, &second, &first}));

    // And back: all of them, the full-screen window's own one too.
    windows.MoveAllFlashWindows(&fullScreen, false);
    // Three windows come back: first, second, and other, which belonged to fullScreen.
    EXPECT_EQ(CAppFlashInterface::ChildWindows(&documentWindow).size(), 3);

    // Detach clears first's parent; moving with a null target then leaves second and other without
    // a parent as well.
    windows.DetachFlashWindow(&first);
    EXPECT_EQ(first.parentWidget(), nullptr);
    windows.MoveAllFlashWindows(nullptr, true);
    EXPECT_TRUE(CAppFlashInterface::ChildWindows(&documentWindow).isEmpty());
    EXPECT_EQ(second.parentWidget(), nullptr);
    EXPECT_EQ(other.parentWidget(), nullptr);
    // MoveAllWindows with a null first argument fails with E_FAIL.
    EXPECT_EQ(CAppFlashInterface::MoveAllWindows(nullptr, &documentWindow), E_FAIL);

    // The hit view that was set is read back unchanged.
    windows.SetConditionalHitView(view);
    EXPECT_EQ(windows.GetConditionalHitView(), view);
}

} // namespace
