// Full-screen presenting through the application delegate: the page view's
// trip into the full-screen window and back, the zoom, the dimming of other
// screens, the floating page panel, the board's target, and every way out.
// The screen cases run on the screens the platform was started with: one
// by default, two from a screen configuration file in the runs that name
// it in VANTRICA_TEST_SCREENS.
#include "AppControllerFixture.h"
#include "RecordingAppObjects.h"

#include "app/AppController.h"
#include "app/DisplayFade.h"
#include "app/FullScreenPresentation.h"
#include "app/FullScreenRemoteToolbarController.h"
#include "controls/VQToolButton.h"
#include "docwindow/WindowMenus.h"
#include "libVantricaDocument/PageListModel.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "docwindow/WindowCommands.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/WBScrollView.h"
#include "pageview/WhiteboardView.h"
#include "shell/Settings.h"

#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the key presses a widget receives.
class CKeyRecorder : public QObject
{
public:
    // Returning false lets every event, key presses included, go on to the filtered widget, so
    // recording does not change what the page view receives.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    // Key codes in the order they arrived; the test compares the whole vector, so one key press
    // must show up exactly once.
    std::vector<int> keys;
};

// The screens of this run: "one" unless the run was started on a screen
// configuration file.
std::string ScreensOfThisRun()
{
    // qgetenv gives an empty array both when the variable is unset and when it is set to nothing,
    // and both fall back to "one". Any other value is matched as an exact string against the
    // screens field of the screen cases.
    const QByteArray named = qgetenv("VANTRICA_TEST_SCREENS");
    return named.isEmpty() ? std::string("one") : named.toStdString();
}

// Each test builds its own controller, made on the first OpenWindow or Make call. The fade
// durations are static, so they are shared by every test: SetUpTest saves and zeroes them, and
// TearDownTest puts back the saved values even when a test set its own.
class FullScreenTest : public AppControllerFixture<>
{
protected:
    void SetUpTest() override
    {
        m_fadeOut = CDisplayFade::s_fadeOutMilliseconds;
        m_fadeIn = CDisplayFade::s_fadeInMilliseconds;
        CDisplayFade::s_fadeOutMilliseconds = 0;
        CDisplayFade::s_fadeInMilliseconds = 0;
        // The board test reads what objects.windowBoard recorded, which relies on this flag being
        // set before any window is opened.
        objects.windowsTalkToBoard = true;
    }
    void TearDownTest() override
    {
        // Windows left over from leaving full screen are deleted only later, so they are flushed
        // here before the fade durations are restored.
        FlushDeletes();
        CDisplayFade::s_fadeOutMilliseconds = m_fadeOut;
        CDisplayFade::s_fadeInMilliseconds = m_fadeIn;
    }

    // The controller is owned through a unique_ptr, so calling Make again destroys the previous
    // controller. Logging and quitting are routed to lambdas that do nothing.
    AppController& Make()
    {
        tagAPPCONTROLLER_SERVICES services = RecordingServices(objects, prompts, links);
        services.log = [](const QString&) {};
        services.quit = [] {};
        controller = std::make_unique<AppController>(services);
        return *controller;
    }

    // A new untitled document shown in its window, made active.
    CDocumentWindow* OpenWindow()
    {
        // The controller is made on first use, so a test may open windows without calling Make.
        if (controller == nullptr)
            Make();
        CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
        // When no document opens, there is no window either, and the callers stop at their
        // ASSERT_NE.
        if (document == nullptr)
            return nullptr;
        // The dynamic_cast yields null when the document's window is not a CDocumentWindow; such a
        // window is neither waited for nor activated.
        auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow());
        if (window != nullptr) {
            // The window must be exposed before it is made active, so the later checks on the
            // active window and the focus see a shown window.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            window->BecomesActiveWindow();
        }
        return window;
    }

    // This dereferences fullScreen() without a check. After applicationWillTerminate that pointer
    // is null, so Presentation must not be called after that point.
    CFullScreenPresentation& Presentation() { return *controller->fullScreen(); }

    // A new window shown in full screen: the full-screen panel, or none
    // (and a failure) when the window did not open.
    FullScreenRemotePanel* OpenWindowInFullScreen(CDocumentWindow** window)
    {
        *window = OpenWindow();
        // ADD_FAILURE does not end the test; the null it returns makes the caller's ASSERT_NE stop
        // it.
        if (*window == nullptr) {
            ADD_FAILURE() << "the window did not open";
            return nullptr;
        }
        // The panel is read only after entering, since remotePanel() is null when no document is
        // shown full screen.
        controller->doFullscreenForWindow(*window);
        return Presentation().remotePanel();
    }

    // This is the zoom kept in the document's UI state, not the view's own zoom. The tests expect
    // -2 while in full screen and the chosen ratio after leaving.
    static tagZOOMRATIO Zoom(CDocumentWindow* window) { return window->GetDocument()->GetDocUIState()->GetGlobalZoomRatio(); }

    // Leaves full screen and lets the windows that went be deleted.
    void Leave()
    {
        controller->ActionExitFullScreen();
        // The full-screen window and the panel are deleted later, so they are flushed here to let
        // tests check that they are gone.
        FlushDeletes();
    }

    // Also what the deletions themselves leave to be deleted later.
    static void FlushDeletes()
    {
        // A deleted object can post further DeferredDelete events while it is being destroyed.
        // Each pass handles what the previous pass posted, so three passes clear three levels. A
        // null receiver means the events of every object are sent.
        for (int i = 0; i < 3; i++)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int VisibleTopLevelWindows()
    {
        // Counting only visible top-level widgets lets a test check that entering and leaving full
        // screen leaves no extra window shown. For example, with one document window open the
        // count is 1 before and must be 1 after leaving.
        const QWidgetList all = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](const QWidget* w) { return w->isVisible(); }));
    }

    // The values the static fade durations had before the test, restored in TearDownTest.
    int m_fadeOut = 0;
    int m_fadeIn = 0;
};

// -------------------------------------------------------- enter and leave

TEST_F(FullScreenTest, ThePageViewMovesToTheFullScreenWindowAndBack)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    WBScrollView* scroll = window->whiteboardScrollView();
    CWhiteboardView* view = window->getWhiteboardView();
    // The width and the frame are taken before entering, so the trip back can be compared against
    // them exactly.
    const int width = scroll->width();
    const QRect frame = window->geometry();
    view->viewGeometry().DoSetZoomRatio(150);

    controller->doFullscreenForWindow(window);
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    CDocumentWindow* bare = Presentation().fullscreenWindow();
    ASSERT_NE(bare, nullptr);
    // The same scroll view object becomes the central widget of the full-screen window, so the
    // page view moves there instead of being copied.
    EXPECT_EQ(bare->centralWidget(), scroll);
    EXPECT_EQ(view->window(), bare);
    EXPECT_EQ(bare->getWhiteboardView(), view);
    EXPECT_TRUE(bare->isVisible());
    EXPECT_EQ(bare->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(bare->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bare->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(bare->menuWidget(), nullptr);
    EXPECT_FALSE(window->isVisible());
    // The placeholder keeps the page pane's place.
    EXPECT_NE(window->splitView()->widget(0), scroll);
    EXPECT_EQ(window->splitView()->count(), 2);
    EXPECT_EQ(Zoom(window), -2);

    // A zoom chosen while in full screen does not stay.
    view->viewGeometry().DoSetZoomRatio(75);
    Leave();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_EQ(Presentation().fullscreenWindow(), nullptr);
    EXPECT_EQ(window->splitView()->widget(0), scroll);
    EXPECT_EQ(scroll->width(), width);
    EXPECT_EQ(view->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), frame);
    EXPECT_EQ(Zoom(window), 150);
    // The document remembers the zoom shown, not the whole page.
    EXPECT_EQ(controller->documentController()->documents().front()->GetDocSettings()->m_nLastZoom, 150);
    // After leaving, the presentation still names the window that was last shown full screen.
    EXPECT_EQ(Presentation().windowInFullScreen(), window);

    // Leaving again changes nothing.
    Leave();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_EQ(window->splitView()->widget(0), scroll);
    EXPECT_EQ(Zoom(window), 150);
}

TEST_F(FullScreenTest, TheFullScreenCommandTogglesAndCtrlFLeaves)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CWindowCommands* commands = window->windowCommands();
    // perform returns true when the selector is handled. The same command enters full screen the
    // first time and leaves the second time.
    ASSERT_TRUE(commands->perform(QStringLiteral("actionFullScreen:")));
    EXPECT_TRUE(controller->IsApplicationInFullScreen());
    ASSERT_TRUE(commands->perform(QStringLiteral("actionFullScreen:")));
    FlushDeletes();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());

    // Ctrl+F does nothing in the window, and leaves from the page shown
    // full screen.
    CWhiteboardView* view = window->getWhiteboardView();
    // Ctrl+F is sent to the view while it sits in the document window, and nothing changes. Once
    // the view is in the full-screen window, the same key leaves full screen and the view returns
    // to its window.
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    ASSERT_TRUE(commands->perform(QStringLiteral("actionFullScreen:")));
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    FlushDeletes();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_EQ(view->window(), window);
}

TEST_F(FullScreenTest, ClosingTheFullScreenWindowLeaves)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    controller->doFullscreenForWindow(window);
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    // close() returns false, so the full-screen window refuses to close and leaves full screen
    // instead. Its page view goes back to the document window.
    EXPECT_FALSE(Presentation().fullscreenWindow()->close());
    FlushDeletes();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_EQ(window->getWhiteboardView()->window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FullScreenTest, GoingToTheBackgroundOrHiddenLeaves)
{
    // Each state gets its own window and its own entry into full screen, and the deletes are
    // flushed at the end of each round.
    for (const Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
        CDocumentWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        controller->doFullscreenForWindow(window);
        ASSERT_TRUE(controller->IsApplicationInFullScreen());
        // What the switch itself made the platform report comes first.
        QCoreApplication::processEvents();
        ASSERT_TRUE(controller->IsApplicationInFullScreen()) << state;
        // Emitting the signal directly stands in for the platform reporting the state change.
        emit qGuiApp->applicationStateChanged(state);
        // Leaving is not immediate here: the next test shows that Inactive followed at once by
        // Active does not leave. The test therefore polls for up to 2000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->IsApplicationInFullScreen(); }, 2000)) << state;
        EXPECT_EQ(window->getWhiteboardView()->window(), window) << state;
        FlushDeletes();
    }
}

TEST_F(FullScreenTest, InactiveOnlyOnTheWayBetweenTwoWindowsDoesNotLeave)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    controller->doFullscreenForWindow(window);
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The 20 ms wait gives any delayed reaction to Inactive time to run; with Active reported in
    // between, full screen must still hold.
    QTest::qWait(20);
    EXPECT_TRUE(controller->IsApplicationInFullScreen());
}

TEST_F(FullScreenTest, ADocumentClosedWhileShownTakesFullScreenWithIt)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    controller->doFullscreenForWindow(window);
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    // A QPointer turns null when the window is deleted, which is how the test sees that closing
    // the document also destroyed the full-screen window.
    QPointer<CDocumentWindow> bare = Presentation().fullscreenWindow();
    controller->documentController()->documents().front()->close();
    FlushDeletes();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_TRUE(bare.isNull());
    EXPECT_EQ(Presentation().remotePanel(), nullptr);
}

TEST_F(FullScreenTest, QuittingInFullScreenGivesThePageViewBackFirst)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    controller->doFullscreenForWindow(window);
    ASSERT_TRUE(controller->IsApplicationInFullScreen());
    // After this call fullScreen() returns null, so the page view has to be given back while the
    // presentation still exists.
    controller->applicationWillTerminate();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    EXPECT_EQ(controller->fullScreen(), nullptr);
}

// ------------------------------------------------------------------ fade

TEST_F(FullScreenTest, TheFadeCoversEveryScreenDuringTheSwitchAndGoes)
{
    // Non-zero durations keep the black windows alive long enough to be inspected; TearDownTest
    // restores the saved values afterwards.
    CDisplayFade::s_fadeOutMilliseconds = 30;
    CDisplayFade::s_fadeInMilliseconds = 30;
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    controller->doFullscreenForWindow(window);
    // Black over every screen until the way back ends.
    const std::vector<QWidget*> black = Presentation().fade().windows();
    ASSERT_EQ(black.size(), static_cast<size_t>(QGuiApplication::screens().size()));
    for (size_t i = 0; i < black.size(); i++) {
        EXPECT_EQ(black[i]->geometry(), QGuiApplication::screens()[static_cast<int>(i)]->geometry());
        EXPECT_DOUBLE_EQ(black[i]->windowOpacity(), 1.0);
        EXPECT_TRUE(black[i]->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    }
    // The black windows are deleted later, so each poll flushes deletes before checking; the wait
    // allows up to 3000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        FlushDeletes();
        return Presentation().fade().windows().empty();
    }, 3000));
    EXPECT_TRUE(controller->IsApplicationInFullScreen());
}

// --------------------------------------------------------------- screens

// One row per screen arrangement: the stored panel place before entering,
// where the panel opens (none: the default place), how many screens are
// dimmed.
struct tagSCREENCASE
{
    // Compared with ScreensOfThisRun(); rows for other screen setups are skipped.
    const char* screens;
    // Only used to name the row in failure traces.
    const char* name;
    // Written into the settings as the panel's origin before full screen is entered.
    QPoint stored;
    // When false, the panel is expected at the default place near the main screen's lower left
    // corner.
    bool opensAtStored;
    // The expected number of blank windows shown on screens other than the main one.
    int dimmed;
};

TEST_F(FullScreenTest, ScreensPanelPlaceAndDimming)
{
    // The point 5000,5000 lies off every screen in these setups, so the panel falls back to its
    // default place.
    const tagSCREENCASE cases[] = {
        // A place on a screen means nothing with one screen.
        {"one", "stored on the screen", QPoint(300, 200), false, 0},
        {"one", "stored off every screen", QPoint(5000, 5000), false, 0},
        // The second screen overlaps the main one: not dimmed.
        {"overlapping", "stored on the second screen", QPoint(1300, 100), true, 0},
        {"overlapping", "stored off every screen", QPoint(5000, 5000), false, 0},
        // The second screen is apart from the main one: dimmed.
        {"apart", "stored on the second screen", QPoint(1300, 100), true, 1},
        {"apart", "stored on the main screen", QPoint(200, 300), true, 1},
        {"apart", "stored off every screen", QPoint(5000, 5000), false, 1},
    };
    const std::string screens = ScreensOfThisRun();
    int ran = 0;
    for (const tagSCREENCASE& c : cases) {
        if (screens != c.screens)
            continue;
        ran++;
        // The trace names the screen setup and the row in any failure inside this iteration.
        SCOPED_TRACE(std::string(c.screens) + ": " + c.name);
        CDocumentWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        CSettings* settings = controller->settings();
        settings->m_fullScreenToolbarOrigin = QPointF(c.stored);

        // Each row closes its document at the end, so this count starts from the same state for
        // every row.
        const int before = VisibleTopLevelWindows();
        // In, out and in again: nothing is left of the first time.
        controller->doFullscreenForWindow(window);
        Leave();
        EXPECT_EQ(VisibleTopLevelWindows(), before);
        controller->doFullscreenForWindow(window);

        const QRect main = QGuiApplication::primaryScreen()->geometry();
        // The default place is 50 px from the main screen's left edge; vertically it is the
        // exclusive bottom edge (bottom() + 1) minus 50 and minus 47. For a main screen at 0,0 of
        // 1920 by 1080: bottom() is 1079, so y = 1080 - 50 - 47 = 983 and the place is (50, 983).
        const QPoint expected = c.opensAtStored ? c.stored : QPoint(main.left() + 50, main.bottom() + 1 - 50 - 47);
        FullScreenRemotePanel* panel = Presentation().remotePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->pos(), expected);
        // The place actually used is stored back, so a stored point off every screen is replaced
        // by the default.
        EXPECT_EQ(settings->m_fullScreenToolbarOrigin, QPointF(expected));

        const std::vector<QWidget*> dimmed = Presentation().blankWindows();
        ASSERT_EQ(static_cast<int>(dimmed.size()), c.dimmed);
        for (QWidget* blank : dimmed) {
            EXPECT_TRUE(blank->isVisible());
            // Only the second screen is ever dimmed, and a dimmed screen never overlaps the main
            // one.
            EXPECT_EQ(blank->geometry(), QGuiApplication::screens().at(1)->geometry());
            // Kept in eight bits.
            EXPECT_NEAR(blank->windowOpacity(), CFullScreenPresentation::kDimmingOpacity, 1.0 / 255);
            EXPECT_FALSE(blank->geometry().intersects(main));
        }
        Leave();
        EXPECT_TRUE(Presentation().blankWindows().empty());
        EXPECT_EQ(VisibleTopLevelWindows(), before);
        // Closing the document and flushing means the next row starts with no document window and
        // no leftover panel.
        controller->documentController()->documents().front()->close();
        FlushDeletes();
    }
    // The test is skipped, rather than passed silently, when no row matched the screens of this
    // run.
    if (ran == 0)
        GTEST_SKIP() << "no screen case for the screens of this run (" << screens << ")";
}

// ----------------------------------------------------------------- panel

TEST_F(FullScreenTest, ThePanelCountsPagesAndTurnsThem)
{
    CDocumentWindow* window = nullptr;
    FullScreenRemotePanel* panel = OpenWindowInFullScreen(&window);
    ASSERT_NE(panel, nullptr);
    // A new untitled document has one page, and the title counts pages from 1.
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 1 of 1"));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    // The items in their order, each with its tool tip.
    std::vector<QString> items;
    // Separators are written as "|", so the comparison checks both the order of the items and
    // where the groups break.
    for (QAction* action : panel->toolbar()->actions())
        items.push_back(action->isSeparator() ? QStringLiteral("|") : action->objectName() + QLatin1Char(':') + action->toolTip());
    EXPECT_EQ(items, (std::vector<QString>{QStringLiteral("PreviousPage:Previous Page"), QStringLiteral("NextPage:Next Page"),
                                           QStringLiteral("|"), QStringLiteral("FullScreenMenu:Show Draw Menu"),
                                           QStringLiteral("|"), QStringLiteral("FullScreenExit:Full Screen")}));

    // A page added while in full screen, and the page buttons.
    window->windowCommands()->actionAddBlankPage();
    // The page added in full screen becomes the current one, and the title follows at once,
    // without leaving.
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 2 of 2"));
    panel->findItem(QStringLiteral("PreviousPage"))->trigger();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 1 of 2"));
    EXPECT_EQ(window->GetDocument()->GetDocUIState()->GetCurrentPageIndex(), 0);
    panel->findItem(QStringLiteral("NextPage"))->trigger();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 2 of 2"));

    // Its last button leaves.
    QPointer<FullScreenRemotePanel> gone = panel;
    panel->findItem(QStringLiteral("FullScreenExit"))->trigger();
    EXPECT_FALSE(controller->IsApplicationInFullScreen());
    FlushDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(FullScreenTest, TheMenuButtonOpensTheDrawMenusCopyWhenHeld)
{
    CDocumentWindow* window = nullptr;
    FullScreenRemotePanel* panel = OpenWindowInFullScreen(&window);
    ASSERT_NE(panel, nullptr);
    FullScreenRemoteToolbarController* toolbar = panel->toolbarController();
    EXPECT_FALSE(toolbar->allowsUserCustomization());
    // The first 12 characters are the prefix "mainToolbar " including its trailing space; the rest
    // of the identifier is not checked.
    EXPECT_EQ(toolbar->toolbarIdentifier().left(12), QStringLiteral("mainToolbar "));

    // The copy: Insert Blank Page first, Undo and Redo third and fourth,
    // then the Draw menu's entries, none left disabled.
    QMenu* copy = toolbar->drawMenuCopy();
    ASSERT_NE(copy, nullptr);
    const QMenu* draw = window->windowMenus()->findMenu(QStringLiteral("Draw"));
    ASSERT_NE(draw, nullptr);
    QStringList titles;
    for (QAction* entry : copy->actions()) {
        titles.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    }
    ASSERT_GE(titles.size(), 6);
    EXPECT_EQ(titles.mid(0, 5), (QStringList{"Insert Blank Page", "Select", "Undo", "Redo", "Pen"}));
    // The copy has exactly three more entries than the Draw menu.
    EXPECT_EQ(titles.size(), draw->actions().size() + 3);
    for (const char* leftOut : {"Group", "Ungroup", "Flip", "Order"})
        EXPECT_FALSE(titles.contains(QLatin1String(leftOut))) << leftOut;
    // The tool entries keep their menus of variants.
    EXPECT_EQ(copy->actions().at(4)->menu(), window->windowMenus()->findAction(QStringLiteral("actionToolPen:"))->menu());

    // A short click does nothing; holding opens the copy.
    VQToolButton* button = toolbar->items().Button(QStringLiteral("FullScreenMenu"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->hasPopupMenu());
    std::vector<QMenu*> shown;
    // The presenter only records the menu instead of showing it, so the hold can be checked
    // without a popup being opened.
    button->setMenuPresenter([&shown](QMenu* menu, const QPoint&) { shown.push_back(menu); });
    const int pages = static_cast<int>(window->GetDocument()->GetPageListModel()->GetNumberOfPages());
    // A short click neither shows a menu nor leaves full screen.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(controller->IsApplicationInFullScreen());
    // The fake clock starts at the epoch and moves only when the test advances it. Advancing by
    // exactly kDefaultPopUpMenuDelay is enough for checkDeadline to open the menu, so the deadline
    // counts as reached when the elapsed time equals the delay.
    auto now = std::chrono::steady_clock::time_point{};
    button->setClock([&now] { return now; });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    now += TimedPopUpMenuButtonCell::kDefaultPopUpMenuDelay;
    button->checkDeadline();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), copy);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));

    // Its entries act on the window shown full screen.
    copy->actions().at(0)->trigger();
    EXPECT_EQ(static_cast<int>(window->GetDocument()->GetPageListModel()->GetNumberOfPages()), pages + 1);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 2 of 2"));
    copy->actions().at(2)->trigger();
    EXPECT_EQ(static_cast<int>(window->GetDocument()->GetPageListModel()->GetNumberOfPages()), pages);
    Leave();
}

TEST_F(FullScreenTest, ThePanelsTextsAreTranslated)
{
    GermanTestCatalogue german("app_test", VANTRICA_TEST_LOCALE_DIR);
    // Without the German catalogue there is nothing to compare against, so the test is skipped
    // rather than failed.
    if (!german.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    ScopedResourceBundle resources(tagRESOURCE_BUNDLE{
        .textDomain = "app_test", .localeFolder = VANTRICA_TEST_LOCALE_DIR, .resourceFolder = {}, .programFolder = {}});
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The page is added before entering, so the panel's first title already counts two pages.
    window->windowCommands()->actionAddBlankPage();
    controller->doFullscreenForWindow(window);
    FullScreenRemotePanel* panel = Presentation().remotePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Seite 2 von 2"));
    EXPECT_EQ(panel->findItem(QStringLiteral("NextPage"))->toolTip(), QStringLiteral("N\u00e4chste Seite"));
}

TEST_F(FullScreenTest, KeysTypedWhileThePanelIsShownReachThePageView)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CWhiteboardView* view = window->getWhiteboardView();
    controller->doFullscreenForWindow(window);
    CDocumentWindow* bare = Presentation().fullscreenWindow();
    // The panel is created with WindowDoesNotAcceptFocus, so after it is shown the full-screen
    // window stays the active one and the page view keeps the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(bare));
    FullScreenRemotePanel* panel = Presentation().remotePanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), bare);
    EXPECT_EQ(QApplication::focusWidget(), view);

    CKeyRecorder keys;
    view->installEventFilter(&keys);
    // The key is sent to whatever window has the focus, not to the view directly, so this checks
    // that the panel is not taking the keys. The filter is removed before the check, so only this
    // one key press is compared.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_B);
    view->removeEventFilter(&keys);
    EXPECT_EQ(keys.keys, std::vector<int>{Qt::Key_B});
}

TEST_F(FullScreenTest, TheMenusKeysActInFullScreenAndGoBackToTheirWindow)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->windowCommands()->actionAddBlankPage();
    window->windowCommands()->actionAddBlankPage();
    IVantricaDocument* document = window->GetDocument();
    // Each added page becomes the current one, so after two additions the current index is 2, the
    // third page.
    ASSERT_EQ(document->GetDocUIState()->GetCurrentPageIndex(), 2);
    controller->doFullscreenForWindow(window);
    QPointer<CDocumentWindow> bare = Presentation().fullscreenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bare));
    FullScreenRemotePanel* panel = Presentation().remotePanel();
    ASSERT_NE(panel, nullptr);

    // The View menu's page keys, typed where the page is shown.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(document->GetDocUIState()->GetCurrentPageIndex(), 1);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(document->GetDocUIState()->GetCurrentPageIndex(), 0);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Page 1 of 3"));
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(document->GetDocUIState()->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(controller->IsApplicationInFullScreen());

    // Leaving takes the items back: the bare window keeps none, and the
    // keys turn the pages in the document window again.
    controller->ActionExitFullScreen();
    ASSERT_FALSE(bare.isNull());
    EXPECT_TRUE(bare->actions().isEmpty());
    FlushDeletes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(document->GetDocUIState()->GetCurrentPageIndex(), 2);
}

TEST_F(FullScreenTest, MovingThePanelIsRememberedAndSaved)
{
    CDocumentWindow* window = nullptr;
    FullScreenRemotePanel* panel = OpenWindowInFullScreen(&window);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Moving the panel updates the settings straight away, without leaving full screen first.
    panel->move(321, 123);
    EXPECT_EQ(controller->settings()->m_fullScreenToolbarOrigin, QPointF(321, 123));

    controller->settings()->SaveAppSettings();
    // A fresh CSettings that loads what was saved shows the moved place really reached storage,
    // not just the controller's copy in memory.
    CSettings stored;
    stored.LoadAppSettings();
    EXPECT_EQ(stored.m_fullScreenToolbarOrigin, QPointF(321, 123));
}

// ----------------------------------------------------------------- board

// Whether the entries come in this order in the log (others between them).
bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& entries)
{
    // Each search starts just past the previous match, so entries must appear in the given order,
    // and a repeated entry needs its own later occurrence. An empty list of entries is always in
    // order. For example, the log {a, x, b} holds {a, b} in order but not {b, a}.
    auto at = log.begin();
    for (const std::string& entry : entries) {
        at = std::find(at, log.end(), entry);
        if (at == log.end())
            return false;
        ++at;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& log)
{
    // Each entry is followed by "; ", including the last; the result is used only in failure
    // messages.
    std::string text;
    for (const std::string& entry : log)
        text += entry + "; ";
    return text;
}

TEST_F(FullScreenTest, TheFullScreenWindowIsTheBoardsTargetWhileShown)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CWhiteboardView* view = window->getWhiteboardView();
    CRecordingBoard& board = objects.windowBoard;
    // Clearing the log here keeps only what entering full screen records.
    board.log.clear();

    controller->doFullscreenForWindow(window);
    CDocumentWindow* bare = Presentation().fullscreenWindow();
    ASSERT_NE(bare, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The record gives origin y, origin x, width and height.
    const std::string attach = "attach " + std::to_string(screen.y()) + "," + std::to_string(screen.x()) + "," +
                               std::to_string(screen.width()) + "," + std::to_string(screen.height());
    EXPECT_TRUE(InOrder(board.log, {attach, "handler view", "focus 1"})) << Joined(board.log);
    EXPECT_EQ(board.handler, view);
    // While in full screen, the current document window is the full-screen window, not the window
    // the document was opened in.
    EXPECT_EQ(controller->getCurrentDocumentWindow(), bare);
    // The service is told where the page is: from the screen's corner, as
    // large as the view inside its scroll bars.
    ASSERT_FALSE(board.moved.empty());
    // The floats are in the same order as the attach record: origin y, origin x, width and height.
    const std::array<float, 4> expected = {static_cast<float>(screen.y()), static_cast<float>(screen.x()),
                                           static_cast<float>(view->width()), static_cast<float>(view->height())};
    EXPECT_EQ(board.moved.back(), expected);
    // The view has to fill most of the screen: on a screen 1920 px wide, its width must be over
    // 1728 px.
    EXPECT_GT(view->width(), screen.width() * 9 / 10);

    // Cleared again, so the order check below sees only what leaving records.
    board.log.clear();
    Leave();
    // The bare window lets go, then the document window takes over again.
    EXPECT_TRUE(InOrder(board.log, {"focus 0", "detach", "handler none", "handler view", "focus 1"}))
        << Joined(board.log);
    EXPECT_EQ(board.handler, view);
    // After leaving, the document's own window is the current one again.
    EXPECT_EQ(controller->getCurrentDocumentWindow(), window);
}

} // namespace
