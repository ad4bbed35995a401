// The toolbar's place in its window: every state with every action, what
// is remembered and what is not, the window's geometry around the toolbar,
// a toolbar that cannot move, and the document window's use of it: the
// reset from the stored choices, the board told of the page view's new
// rectangle, the View menu's items and the customisation hook.
#include "docwindow/toolbar/ToolbarPlacement.h"

#include "docwindow/toolbar/ToolbarController.h"
#include "docwindow/WindowMenus.h"

#include "docwindow/tests/DocumentWindowFixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The record's writes, in order.
class CRecordingPlacementRecord : public IToolbarPlacementRecord
{
public:
    // Each write becomes a string such as "visible 0" or "position 1", so a test compares the
    // order and the values of all writes with one vector.
    void WriteToolbarVisible(bool visible) override { writes.push_back(visible ? "visible 1" : "visible 0"); }
    void WriteToolbarPosition(bool onBottom) override { writes.push_back(onBottom ? "position 1" : "position 0"); }
    std::vector<std::string> writes;
};

// The four states that the two flags isToolbarShowing and isToolbarOnBottom can form; Now reads
// them back from those flags.
enum class ePlace
{
    ShownTop,
    ShownBottom,
    HiddenBottom,
    HiddenTop,
};

// The three actions the placement offers; ApplyMove maps each to exactly one placement call.
enum class eMove
{
    ShowHide,
    Move,
    Customise,
};

// Used only in failure messages; the return after the switch is reached only for a value outside
// the four enumerators.
const char* PlaceName(ePlace place)
{
    switch (place)
    {
    case ePlace::ShownTop: return "shown at the top";
    case ePlace::ShownBottom: return "shown at the bottom";
    case ePlace::HiddenBottom: return "hidden with the bottom flag";
    case ePlace::HiddenTop: return "hidden at the top";
    }
    return "?";
}

const char* MoveName(eMove action)
{
    switch (action)
    {
    case eMove::ShowHide: return "show/hide";
    case eMove::Move: return "move";
    case eMove::Customise: return "customise";
    }
    return "?";
}

// Customise goes through prepareForToolbarCustomization, which the table and the walk expect to
// leave the toolbar shown at the top from every state.
void ApplyMove(CToolbarPlacement& placement, eMove action)
{
    switch (action)
    {
    case eMove::ShowHide: placement.myToggleToolbarShown(); break;
    case eMove::Move: placement.toggleToolbarPosition(); break;
    case eMove::Customise: placement.prepareForToolbarCustomization(); break;
    }
}

// A main window with a central widget and a toolbar of two items at the
// top, shown on the offscreen screen.
class ToolbarPlacementTest : public ::testing::Test
{
protected:
    // Each test starts from one built window; the looping tests call Build again for every case so
    // no state carries over.
    void SetUp() override { Build(); }

    // A fresh window, toolbar and placement.
    void Build()
    {
        // The old placement goes first, so it never outlives the window and toolbar it was given,
        // which the next assignment destroys.
        placement.reset();
        record.writes.clear();
        viewMoved = 0;
        window = std::make_unique<QMainWindow>();
        central = new QWidget;
        central->setMinimumSize(50, 50);
        window->setCentralWidget(central);
        toolbar = new QToolBar;
        toolbar->addAction(QStringLiteral("One"));
        toolbar->addAction(QStringLiteral("Two"));
        window->addToolBar(Qt::TopToolBarArea, toolbar);
        // A fixed geometry gives the geometry test a known top-left corner and height to compare
        // against after every move.
        window->setGeometry(100, 120, 400, 300);
        window->show();
        // The window must be exposed before the placement is made, so the toolbar and central
        // widget have real geometry to measure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The callback counts how often the placement reports that the page view moved; the cases
        // only check whether that count is above zero.
        placement = std::make_unique<CToolbarPlacement>(toolbar, window.get(), &record, [this] { viewMoved++; });
    }

    // From the fresh state (shown at the top) to the place; nothing done on
    // the way is counted.
    void Reach(ePlace place)
    {
        switch (place)
        {
        case ePlace::ShownTop: break;
        // One move from the fresh state gives shown at the bottom; HiddenBottom then also hides,
        // so its bottom flag is set while the toolbar is still shown.
        case ePlace::ShownBottom: placement->toggleToolbarPosition(); break;
        case ePlace::HiddenBottom:
            placement->toggleToolbarPosition();
            placement->myToggleToolbarShown();
            break;
        case ePlace::HiddenTop: placement->myToggleToolbarShown(); break;
        }
        record.writes.clear();
        viewMoved = 0;
    }

    ePlace Now() const
    {
        if (placement->isToolbarShowing())
            return placement->isToolbarOnBottom() ? ePlace::ShownBottom : ePlace::ShownTop;
        return placement->isToolbarOnBottom() ? ePlace::HiddenBottom : ePlace::HiddenTop;
    }

    // Activating the layout applies pending geometry, and processing events delivers queued
    // resizes and moves, so the sizes read next are current.
    void Settle()
    {
        window->layout()->activate();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> window;
    QWidget* central = nullptr;
    QToolBar* toolbar = nullptr;
    CRecordingPlacementRecord record;
    int viewMoved = 0;
    std::unique_ptr<CToolbarPlacement> placement;
};

TEST_F(ToolbarPlacementTest, EveryStateWithEveryAction)
{
    using W = std::vector<std::string>;
    // Twelve rows, one per start state and action. Hiding at the bottom puts the toolbar back in
    // the top area while the bottom flag stays set. A move while hidden changes only that flag.
    // Customising always ends shown at the top: from the bottom it writes position 0 and moves the
    // view, and from either hidden state it writes only visible 1.
    const struct
    {
        ePlace from;
        eMove action;
        ePlace to;
        // Where the toolbar then is, and whether it is on screen.
        Qt::ToolBarArea area;
        bool visible;
        W writes;
        bool viewMoved;
    } cases[] = {
        {ePlace::ShownTop, eMove::ShowHide, ePlace::HiddenTop, Qt::TopToolBarArea, false, W{"visible 0"}, false},
        {ePlace::ShownTop, eMove::Move, ePlace::ShownBottom, Qt::BottomToolBarArea, true, W{"position 1"}, true},
        {ePlace::ShownTop, eMove::Customise, ePlace::ShownTop, Qt::TopToolBarArea, true, W{}, false},
        {ePlace::ShownBottom, eMove::ShowHide, ePlace::HiddenBottom, Qt::TopToolBarArea, false, W{"visible 0"}, false},
        {ePlace::ShownBottom, eMove::Move, ePlace::ShownTop, Qt::TopToolBarArea, true, W{"position 0"}, true},
        {ePlace::ShownBottom, eMove::Customise, ePlace::ShownTop, Qt::TopToolBarArea, true, W{"position 0"}, true},
        {ePlace::HiddenBottom, eMove::ShowHide, ePlace::ShownBottom, Qt::BottomToolBarArea, true, W{"visible 1"},
         false},
        // Moved while hidden: only the flag, and nothing remembered.
        {ePlace::HiddenBottom, eMove::Move, ePlace::HiddenTop, Qt::TopToolBarArea, false, W{}, false},
        {ePlace::HiddenBottom, eMove::Customise, ePlace::ShownTop, Qt::TopToolBarArea, true, W{"visible 1"}, false},
        {ePlace::HiddenTop, eMove::ShowHide, ePlace::ShownTop, Qt::TopToolBarArea, true, W{"visible 1"}, false},
        {ePlace::HiddenTop, eMove::Move, ePlace::HiddenBottom, Qt::TopToolBarArea, false, W{}, false},
        {ePlace::HiddenTop, eMove::Customise, ePlace::ShownTop, Qt::TopToolBarArea, true, W{"visible 1"}, false},
    };
    for (const auto& test : cases)
    {
        Build();
        // Every failure message starts with the start state and the action, so a failing row can
        // be found in the table.
        const std::string name = std::string(PlaceName(test.from)) + ", " + MoveName(test.action);
        Reach(test.from);
        // A fatal check: if Reach did not produce the start state, the row's other expectations
        // would test the wrong transition.
        ASSERT_EQ(Now(), test.from) << name;
        ApplyMove(*placement, test.action);
        EXPECT_EQ(Now(), test.to) << name << " ends " << PlaceName(Now());
        EXPECT_EQ(window->toolBarArea(toolbar), test.area) << name;
        EXPECT_EQ(placement->isToolbarVisible(), test.visible) << name;
        EXPECT_EQ(record.writes, test.writes) << name;
        EXPECT_EQ(viewMoved > 0, test.viewMoved) << name;
    }
}

TEST_F(ToolbarPlacementTest, HiddenMovedThenShownAppearsAtTheBottom)
{
    // Hide, move while hidden, then show: the flag set while hidden decides where the toolbar
    // appears.
    placement->myToggleToolbarShown();
    placement->toggleToolbarPosition();
    placement->myToggleToolbarShown();
    EXPECT_EQ(Now(), ePlace::ShownBottom);
    EXPECT_EQ(window->toolBarArea(toolbar), Qt::BottomToolBarArea);
    // The position never was written: only the two visibility changes.
    EXPECT_EQ(record.writes, (std::vector<std::string>{"visible 0", "visible 1"}));
}

// The window keeps its top edge, the central widget its size, and the
// toolbar never covers the central widget.
TEST_F(ToolbarPlacementTest, TheWindowTakesTheToolbarsHeightAndKeepsItsTop)
{
    // The baseline is taken after settling, so it measures the laid-out window with the toolbar
    // shown at the top.
    Settle();
    const QPoint topLeft = window->pos();
    const QSize content = central->size();
    const int windowHeight = window->height();
    // Traced from shown at the top, the walk visits all four states and customises twice from
    // hidden at the bottom, ending shown at the top.
    const eMove walk[] = {eMove::Move,      eMove::ShowHide, eMove::ShowHide, eMove::Move, eMove::ShowHide,
                          eMove::Move,      eMove::ShowHide, eMove::Move,     eMove::Move, eMove::ShowHide,
                          eMove::Customise, eMove::Move,     eMove::ShowHide, eMove::Customise};
    int step = 0;
    for (const eMove action : walk)
    {
        ApplyMove(*placement, action);
        Settle();
        step++;
        EXPECT_EQ(window->pos(), topLeft) << "step " << step;
        EXPECT_EQ(central->size(), content) << "step " << step;
        // While hidden the window is shorter by the toolbar's size hint height; for example, with
        // a height of 300 and a 30-pixel hint, it is 270 while hidden and 300 while shown.
        EXPECT_EQ(window->height(), windowHeight - (placement->isToolbarVisible() ? 0 : toolbar->sizeHint().height()))
            << "step " << step;
        if (placement->isToolbarVisible())
        {
            // Both widgets are direct children of the main window, so their geometries share one
            // coordinate system and can be compared directly.
            EXPECT_FALSE(toolbar->geometry().intersects(central->geometry())) << "step " << step;
            if (placement->isToolbarOnBottom())
                EXPECT_GE(toolbar->geometry().top(), central->geometry().bottom()) << "step " << step;
            else
                EXPECT_LE(toolbar->geometry().bottom(), central->geometry().top()) << "step " << step;
        }
    }
}

TEST_F(ToolbarPlacementTest, TheStoredVisibilityIsAppliedWhereTheToolbarIs)
{
    // Both flags follow the stored value, yet the record gets no write, as the last check shows.
    placement->applyStoredVisibility(false);
    EXPECT_FALSE(placement->isToolbarShowing());
    EXPECT_FALSE(placement->isToolbarVisible());
    placement->applyStoredVisibility(true);
    EXPECT_TRUE(placement->isToolbarShowing());
    EXPECT_TRUE(placement->isToolbarVisible());
    EXPECT_TRUE(record.writes.empty()) << "what was read is not written back";
}

// A toolbar outside a main window: shown and hidden only, nothing kept.
TEST(ToolbarPlacementUnmovable, ShowAndHideOnlyAndNeverRemembered)
{
    // A plain widget with a vertical layout stands in for a window; with a null window the
    // placement reports that it cannot move the toolbar.
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* toolbar = new QToolBar;
    toolbar->addAction(QStringLiteral("One"));
    layout->addWidget(toolbar);
    layout->addWidget(new QWidget);
    holder.resize(300, 200);
    holder.show();
    CRecordingPlacementRecord record;
    int viewMoved = 0;
    CToolbarPlacement placement(toolbar, nullptr, &record, [&viewMoved] { viewMoved++; });
    EXPECT_FALSE(placement.supportsMovableToolbar());

    const QSize size = holder.size();
    // Hiding takes the toolbar off screen but leaves the showing flag set.
    placement.myToggleToolbarShown();
    EXPECT_FALSE(placement.isToolbarVisible());
    EXPECT_TRUE(placement.isToolbarShowing());
    // With no main window, a position toggle changes neither the flag nor the visibility.
    placement.toggleToolbarPosition();
    EXPECT_FALSE(placement.isToolbarOnBottom());
    EXPECT_FALSE(placement.isToolbarVisible());
    placement.myToggleToolbarShown();
    EXPECT_TRUE(placement.isToolbarVisible());
    placement.toggleToolbarPosition();
    placement.prepareForToolbarCustomization();
    EXPECT_TRUE(placement.isToolbarVisible());
    EXPECT_FALSE(placement.isToolbarOnBottom());
    // Neither record writes nor view-moved reports happen for an unmovable toolbar, whatever the
    // actions.
    EXPECT_TRUE(record.writes.empty());
    EXPECT_EQ(viewMoved, 0);
    EXPECT_EQ(holder.size(), size) << "only a main window takes the toolbar's height";
}

// ------------------------------------------------------- the document window

class ToolbarPlacementWindowTest : public DocumentWindowFixture
{
protected:
    // The commands service is set before the factory is built from services, and any earlier
    // controller is released before the new one takes the factory.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        services.commands = &windowApplication;
        controller.reset();
        factory = std::make_unique<CDocumentWindowFactory>(services);
        controller = std::make_unique<VantricaDocumentController>(&application, &prompts, &opener, factory.get());
    }
    // The controller is released before the fixture's own teardown runs.
    void TearDown() override
    {
        controller.reset();
        DocumentWindowFixture::TearDown();
    }

    // Loads the stored document settings, changes only the two toolbar flags and saves them, so
    // the next window opened reads these values.
    static void StoreToolbar(bool visible, bool onBottom)
    {
        CSettings stored;
        stored.LoadDocSettings();
        stored.m_bToolbarVisible = visible;
        stored.m_bToolbarOnBottom = onBottom;
        stored.SaveDocSettings();
    }

    // Screen coordinates, so the view and the toolbar can be compared even though they have
    // different parents.
    static QRect GlobalRect(const QWidget* widget)
    {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }

    // The board's array is ordered top first; for example {10, 20, 300, 200} becomes a rectangle
    // at x 20, y 10, 300 wide and 200 high.
    static QRectF BoardRect(const std::array<float, 4>& sent)
    {
        // Top, left, width, height.
        return QRectF(sent[1], sent[0], sent[2], sent[3]);
    }

    // The check is non-fatal: a missing item records a failure and null comes back to the caller.
    QAction* MenuItem(CDocumentWindow* window, const char* action)
    {
        QAction* item = window->windowMenus()->findAction(QLatin1String(action));
        EXPECT_NE(item, nullptr) << action;
        return item;
    }

    CRecordingWindowApplication windowApplication;
};

// A stored bottom position while hidden sets the bottom flag yet leaves the toolbar in the top
// area, as the third row expects.
TEST_F(ToolbarPlacementWindowTest, TheResetAppliesTheStoredVisibilityThenThePosition)
{
    const struct
    {
        bool visible;
        bool onBottom;
        Qt::ToolBarArea area;
    } cases[] = {
        {true, false, Qt::TopToolBarArea},
        {true, true, Qt::BottomToolBarArea},
        {false, true, Qt::TopToolBarArea},
        {false, false, Qt::TopToolBarArea},
    };
    for (const auto& test : cases)
    {
        StoreToolbar(test.visible, test.onBottom);
        CMacOSXVantricaDocument* document = nullptr;
        CDocumentWindow* window = OpenWindow(&document);
        ASSERT_NE(window, nullptr);
        const std::string name =
            std::string(test.visible ? "shown" : "hidden") + (test.onBottom ? " at the bottom" : " at the top");
        EXPECT_EQ(window->windowToolbar().isToolbarShowing(), test.visible) << name;
        EXPECT_EQ(window->isToolbarOnBottom(), test.onBottom) << name;
        QToolBar* toolbar = window->windowToolbar().controller()->toolbar();
        EXPECT_EQ(window->toolBarArea(toolbar), test.area) << name;
        EXPECT_EQ(!toolbar->isHidden(), test.visible) << name;
        // The record still holds what was stored.
        EXPECT_EQ(document->GetDocSettings()->m_bToolbarVisible, test.visible) << name;
        EXPECT_EQ(document->GetDocSettings()->m_bToolbarOnBottom, test.onBottom) << name;
        // Closing and flushing deferred deletes destroys each case's window before the next one is
        // opened with new stored values.
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ToolbarPlacementWindowTest, MovingTellsTheBoardWhereThePageViewNowIs)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->BecomesActiveWindow();
    CWhiteboardView* view = window->getWhiteboardView();
    QToolBar* toolbar = window->windowToolbar().controller()->toolbar();
    const QRect atTop = GlobalRect(view);
    EXPECT_FALSE(atTop.intersects(GlobalRect(toolbar)));

    for (const bool toBottom : {true, false})
    {
        // Cleared before each move, so back() is the message sent for this move only.
        board.moved.clear();
        window->toggleToolbarPosition();
        ASSERT_EQ(window->isToolbarOnBottom(), toBottom);
        ASSERT_FALSE(board.moved.empty()) << "the board was not told";
        const QRect now = GlobalRect(view);
        // The last rectangle sent to the board must equal where the view now is on screen.
        EXPECT_EQ(BoardRect(board.moved.back()), QRectF(now)) << (toBottom ? "at the bottom" : "back at the top");
        EXPECT_FALSE(now.intersects(GlobalRect(toolbar))) << (toBottom ? "at the bottom" : "back at the top");
        // The view keeps its height; only where it starts changes (its
        // scroll view may place it across differently meanwhile).
        EXPECT_EQ(now.height(), atTop.height());
        if (toBottom)
        {
            // At the bottom, the view starts where the toolbar used to be, and it ends no lower
            // than the toolbar's top.
            EXPECT_LT(now.top(), atTop.top()) << "the view takes the toolbar's place";
            EXPECT_LE(now.bottom(), GlobalRect(toolbar).top());
        }
        else
        {
            // Back at the top, the view starts exactly where it did before the first move.
            EXPECT_EQ(now.top(), atTop.top());
        }
    }
}

TEST_F(ToolbarPlacementWindowTest, TheViewMenuShowsHidesAndMovesTheToolbar)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    CSettings* settings = document->GetDocSettings();
    CMenuValidation& validation = window->windowMenus()->validation();
    QAction* shown = MenuItem(window, "myToggleToolbarShown:");
    QAction* move = MenuItem(window, "toggleToolbarPosition:");

    // While shown, the item is enabled and offers to hide.
    EXPECT_TRUE(validation.validate(shown));
    EXPECT_EQ(shown->text(), QStringLiteral("Hide Toolbar"));
    EXPECT_TRUE(validation.validate(move));

    // Hiding is written to the document's settings at once, and the item's text turns to the show
    // wording.
    shown->trigger();
    EXPECT_FALSE(window->windowToolbar().isToolbarShowing());
    EXPECT_FALSE(settings->m_bToolbarVisible);
    EXPECT_TRUE(validation.validate(shown));
    EXPECT_EQ(shown->text(), QStringLiteral("Show Toolbar"));

    move->trigger();
    EXPECT_TRUE(window->isToolbarOnBottom());
    EXPECT_FALSE(settings->m_bToolbarOnBottom) << "moved while hidden: not remembered";
    // Showing again puts the toolbar in the bottom area that was chosen while it was hidden.
    shown->trigger();
    EXPECT_EQ(window->toolBarArea(window->windowToolbar().controller()->toolbar()), Qt::BottomToolBarArea);
    EXPECT_TRUE(settings->m_bToolbarVisible);

    // The toolbar's own item moves it too.
    window->windowToolbar().controller()->toolbarItemForIdentifier(QStringLiteral("ToggleToolbar"))->trigger();
    // The bottom choice was never written, so the stored position stays false after the toolbar
    // returns to the top.
    EXPECT_FALSE(window->isToolbarOnBottom());
    EXPECT_FALSE(settings->m_bToolbarOnBottom);
}

TEST_F(ToolbarPlacementWindowTest, CustomisingStartsWithTheToolbarShownAtTheTop)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    // The move is made while shown, so it is remembered; hiding follows, which gives hidden at the
    // bottom.
    window->toggleToolbarPosition();
    window->windowToolbar().myToggleToolbarShown();
    ASSERT_FALSE(window->windowToolbar().isToolbarShowing());
    ASSERT_TRUE(window->isToolbarOnBottom());
    // The controller's customise hook shows the toolbar and returns it to the top area.
    window->windowToolbar().controller()->willStartCustomizePanel();
    EXPECT_TRUE(window->windowToolbar().isToolbarShowing());
    EXPECT_FALSE(window->isToolbarOnBottom());
    EXPECT_EQ(window->toolBarArea(window->windowToolbar().controller()->toolbar()), Qt::TopToolBarArea);
    EXPECT_TRUE(document->GetDocSettings()->m_bToolbarVisible);
}

TEST_F(ToolbarPlacementWindowTest, UpdatingTheToolbarUpdatesTheFullScreenPanel)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Cleared after opening, so only the updates caused by this one call are counted.
    windowApplication.fullScreenUpdates.clear();
    window->UpdateToolbar();
    EXPECT_EQ(windowApplication.fullScreenUpdates, std::vector<CDocumentWindow*>{window});
}

} // namespace
