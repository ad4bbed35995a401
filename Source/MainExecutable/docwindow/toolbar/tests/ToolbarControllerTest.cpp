// The toolbars: their numbering, items and arrangement, the arrangement
// file across windows, the size modes, the tool buttons' drawing and
// press-and-hold, the hooks that the window answers, and the palette.
#include "docwindow/toolbar/ToolbarController.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/toolbar/ToolbarCustomizePalette.h"
#include "controls/VQToolButton.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "docwindow/tests/DocumentWindowFixture.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ProcessGuards.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;

// Menus without variants: enough for the buttons to carry their menus.
class CNoVariants : public IToolMenuManager
{
public:
    // These stubs give no variant tools and always select index 0.
    void GetCopyOfToolsForMenu(TOOL, CAtlArray<CDrawingTool*>&) override {}
    int GetCurrentSelectedToolIndex(TOOL) override { return 0; }
    void OnToolSelectedFromMenu(TOOL, int) override {}
    void SetCustomizedTools(TOOL, CAnnotationArray&) override {}
};

// The window's side of the hooks, as calls in order.
class CRecordingToolbarWindow : public IToolbarWindow
{
public:
    // Each hook records its name. prepare clears onBottom, as a window that brings the toolbar to
    // the top would.
    bool isToolbarOnBottom() override
    {
        calls.push_back("isToolbarOnBottom");
        return onBottom;
    }
    void prepareForToolbarCustomization() override
    {
        calls.push_back("prepare");
        onBottom = false;
    }
    void toggleToolbarPosition() override
    {
        calls.push_back("toggle");
        onBottom = !onBottom;
    }
    // Counts how many times a hook was called.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    bool onBottom = false;
    std::vector<std::string> calls;
};

// The arrangement a fresh toolbar shows, in order.
const QStringList kDefaults = {
    "PreviousPage", "NextPage",     "AddPage",   "Separator",   "OpenDocument", "Separator", "Undo",
    "Redo",         "DeleteObject", "Separator", "ScreenShade", "FullScreen",   "Separator", "Cursor",
    "Pen",          "FancyPen",     "Eraser",    "Line",        "Shapes",       "Text",      "ToggleToolbar",
};

// Every identifier the item set holds, in the order it was added; this is both Allowed and the
// palette's offer.
const QStringList kAllowed = {
    "Print",          "Customize",
    "FlexibleSpace",  "Separator",
    "Cursor",         "Pen",
    "FancyPen",       "Shapes",
    "Eraser",         "Line",
    "Text",           "Zoom",
    "NextPage",       "PreviousPage",
    "AddPage",        "FullScreen",
    "ScreenShade",    "Undo",
    "Redo",           "DeleteObject",
    "OpenDocument",   "TogglePinnedPage",
    "SinglePageMode", "DualPageMode",
    "ShowAllLinks",   "ToggleToolbar",
};

// What the toolbar shows, separators by their identifier.
QStringList Shown(const QToolBar& toolbar)
{
    // Because the results are compared with identifier lists, each item's object name has to equal
    // its identifier.
    QStringList shown;
    for (const QAction* action : toolbar.actions())
        shown.append(action->isSeparator() ? QStringLiteral("Separator") : action->objectName());
    return shown;
}

class ToolbarTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        // Each test gets a fresh controller with its toolbar, and a sink that records the name of
        // every action sent.
        main = std::make_unique<MainToolbarController>(&tools);
        main->createToolbar();
        main->setActionSink([this](const QString& action, QAction*) { sent.push_back(action); });
    }
    void TearDown() override
    {
        // The controller is released before the base fixture tears down.
        main.reset();
        PreferenceFoldersTest::TearDown();
    }

    CNoVariants tools;
    std::unique_ptr<MainToolbarController> main;
    QStringList sent;
};

// ------------------------------------------------------------- numbering

TEST(ToolbarNumbers, EveryControllerTakesTheNextNumber)
{
    // nextToolbarNumber shows the number the next controller will get; both controller classes
    // take numbers from the same sequence.
    const int first = ToolbarController::nextToolbarNumber();
    MainToolbarController main;
    ToolbarController plain;
    EXPECT_EQ(main.toolbarIdentifier(), QStringLiteral("mainToolbar %1").arg(first));
    EXPECT_EQ(plain.toolbarIdentifier(), QStringLiteral("mainToolbar %1").arg(first + 1));
    EXPECT_EQ(main.toolbar()->objectName(), main.toolbarIdentifier());
}

// The first two controllers of a fresh run, in a run of this program of
// its own.
TEST(ToolbarNumbers, TheFirstTwoOfARunAreZeroAndOne)
{
    // With the variable set, this is the child run, in which no controller has been made yet, so
    // the numbering must start at 0.
    if (qEnvironmentVariableIsSet("VANTRICA_FIRST_TOOLBARS")) {
        ASSERT_EQ(ToolbarController::nextToolbarNumber(), 0);
        ToolbarController first;
        MainToolbarController second;
        EXPECT_EQ(first.toolbarIdentifier(), QStringLiteral("mainToolbar 0"));
        EXPECT_EQ(second.toolbarIdentifier(), QStringLiteral("mainToolbar 1"));
        return;
    }
    // The parent run starts the test program again, filtered to this one test, with the variable
    // set and a scratch data folder. Controllers made earlier in this process therefore cannot
    // affect the count, and the child's output is shown if it fails.
    ScratchFolder home;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTRICA_FIRST_TOOLBARS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.Path()));
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ToolbarNumbers.TheFirstTwoOfARunAreZeroAndOne")});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
}

// ----------------------------------------------------------------- items

TEST_F(ToolbarTest, AFreshToolbarShowsTheDefaultsAndOffersEveryItem)
{
    EXPECT_EQ(main->arrangement().itemIdentifiers(), kDefaults);
    EXPECT_EQ(Shown(*main->toolbar()), kDefaults);
    EXPECT_EQ(main->items().Allowed(), kAllowed);
    EXPECT_EQ(main->arrangement().displayMode(), kToolbarDisplayIconOnly);
    EXPECT_EQ(main->arrangement().sizeMode(), kToolbarSizeSmall);

    // Labels and tool tips, and which items are pull-down buttons.
    EXPECT_EQ(main->toolbarItemForIdentifier(QStringLiteral("PreviousPage"))->text(), QStringLiteral("Prev Page"));
    EXPECT_EQ(main->toolbarItemForIdentifier(QStringLiteral("Line"))->toolTip(), QStringLiteral("Lines"));
    EXPECT_EQ(main->toolbarItemForIdentifier(QStringLiteral("AddPage"))->toolTip(),
              QStringLiteral("Insert Blank Page"));
    // Only the pull-down items have buttons; a plain item such as "Undo" has none.
    for (const char* pulldown : {"Cursor", "Pen", "FancyPen", "Shapes", "Eraser", "Line", "Text", "ScreenShade"})
        EXPECT_NE(main->items().Button(QLatin1String(pulldown)), nullptr) << pulldown;
    EXPECT_EQ(main->items().Button(QStringLiteral("Undo")), nullptr);
    // Among the buttons, "Pen" carries a menu, while "Cursor" and "ScreenShade" do not.
    EXPECT_TRUE(main->items().Button(QStringLiteral("Pen"))->hasPopupMenu());
    EXPECT_FALSE(main->items().Button(QStringLiteral("Cursor"))->hasPopupMenu());
    EXPECT_FALSE(main->items().Button(QStringLiteral("ScreenShade"))->hasPopupMenu());
    EXPECT_TRUE(IsToolbarItem(main->toolbarItemForIdentifier(QStringLiteral("Undo"))));

    // Identifiers the controller does not hold change nothing.
    EXPECT_EQ(main->toolbarItemForIdentifier("Nothing"), nullptr);
    main->setEnabled(false, QStringLiteral("Nothing"));
    main->highlightItemWithIdentifier("Nothing", true);
    main->highlightItemWithIdentifier("Undo", true);
}

TEST_F(ToolbarTest, UnknownAndRepeatedItemsAreLeftOut)
{
    // "Unknown" and the second "Pen" are left out, and every separator and space is kept, which
    // leaves 5 actions.
    main->setItemIdentifiers({"Pen", "Unknown", "Separator", "Pen", "Separator", "FlexibleSpace", "FlexibleSpace"});
    EXPECT_EQ(main->arrangement().itemIdentifiers(),
              (QStringList{"Pen", "Separator", "Separator", "FlexibleSpace", "FlexibleSpace"}));
    EXPECT_EQ(main->toolbar()->actions().size(), 5);
}

TEST_F(ToolbarTest, ItemsSendTheirActions)
{
    main->toolbarItemForIdentifier(QStringLiteral("NextPage"))->trigger();
    main->toolbarItemForIdentifier(QStringLiteral("OpenDocument"))->trigger();
    main->toolbarItemForIdentifier(QStringLiteral("ToggleToolbar"))->trigger();
    // A short click on a tool button sends its action and opens nothing.
    main->toolbar()->show();
    VQToolButton* pen = main->items().Button(QStringLiteral("Pen"));
    std::vector<QMenu*> shown;
    // The presenter records the menus it is asked to show and opens nothing.
    pen->setMenuPresenter([&shown](QMenu* menu, const QPoint&) { shown.push_back(menu); });
    QTest::mouseClick(pen, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sent, (QStringList{"actionNextPage:", "openDocument:", "toggleToolbarPosition:", "actionToolPen:"}));
    EXPECT_TRUE(shown.empty());

    // Held for the delay, it sends the action and opens the pen menu.
    auto now = std::chrono::steady_clock::time_point{};
    // With the test's clock moved 300 ms past the press, checkDeadline sees the hold as long
    // enough.
    pen->setClock([&now] { return now; });
    QTest::mousePress(pen, Qt::LeftButton, {}, QPoint(5, 5));
    now += 300ms;
    pen->checkDeadline();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), pen->popUpMenu());
    EXPECT_EQ(sent.back(), QStringLiteral("actionToolPen:"));
    QTest::mouseRelease(pen, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(ToolbarTest, UnhighlightingKeepsTheScreenShade)
{
    // After three items are highlighted, unhighlightAllItems clears every one but "ScreenShade",
    // which only an explicit false clears.
    for (const char* item : {"Pen", "Text", "ScreenShade"})
        main->highlightItemWithIdentifier(item, true);
    EXPECT_TRUE(main->items().Button(QStringLiteral("Pen"))->isHighlighted());
    main->unhighlightAllItems();
    EXPECT_FALSE(main->items().Button(QStringLiteral("Pen"))->isHighlighted());
    EXPECT_FALSE(main->items().Button(QStringLiteral("Text"))->isHighlighted());
    EXPECT_TRUE(main->items().Button(QStringLiteral("ScreenShade"))->isHighlighted());
    main->highlightItemWithIdentifier("ScreenShade", false);
    EXPECT_FALSE(main->items().Button(QStringLiteral("ScreenShade"))->isHighlighted());
}

TEST_F(ToolbarTest, AnUnmovableToolbarDisablesItsToggleItem)
{
    EXPECT_TRUE(main->toolbarItemForIdentifier(QStringLiteral("ToggleToolbar"))->isEnabled());
    main->disableMovableToolbarButton();
    EXPECT_FALSE(main->toolbarItemForIdentifier(QStringLiteral("ToggleToolbar"))->isEnabled());
    EXPECT_TRUE(main->toolbarItemForIdentifier(QStringLiteral("Undo"))->isEnabled());
}

// ------------------------------------------------------------ size modes

TEST_F(ToolbarTest, TheSizeModeResizesEveryItem)
{
    // Each case sets the stored size directly, then announces a size-mode change. For example,
    // "Undo" at 25x20 in regular mode becomes 40x32 (height under 32, width over 24), and 60x31 in
    // small mode stays as it is because its height is under 32. The default mode is handled like
    // the small one.
    struct Case
    {
        const char* item;
        QSize before;
        int mode;
        QSize after;
    };
    const Case cases[] = {
        {"Pen", {30, 24}, kToolbarSizeRegular, {40, 32}},  {"Cursor", {24, 24}, kToolbarSizeRegular, {32, 32}},
        {"Undo", {24, 24}, kToolbarSizeRegular, {32, 32}}, {"Undo", {25, 20}, kToolbarSizeRegular, {40, 32}},
        {"Undo", {50, 32}, kToolbarSizeRegular, {50, 32}}, {"Pen", {40, 32}, kToolbarSizeSmall, {30, 24}},
        {"Cursor", {32, 32}, kToolbarSizeSmall, {24, 24}}, {"Undo", {33, 40}, kToolbarSizeSmall, {30, 24}},
        {"Undo", {60, 31}, kToolbarSizeSmall, {60, 31}},   {"Undo", {40, 32}, kToolbarSizeDefault, {30, 24}},
    };
    for (const Case& test : cases) {
        const QString item = QLatin1String(test.item);
        main->items().SetMinimumSize(item, test.before);
        main->toolbarSizeModeWillChange(test.mode);
        EXPECT_EQ(main->items().MinimumSize(item), test.after) << test.item << " to mode " << test.mode;
    }
}

TEST_F(ToolbarTest, SwitchingSizesBackAndForthRestoresTheItems)
{
    VQToolButton* pen = main->items().Button(QStringLiteral("Pen"));
    VQToolButton* cursor = main->items().Button(QStringLiteral("Cursor"));
    // The toolbar starts small: a button with a menu is 30x24 and one without is 24x24.
    EXPECT_EQ(pen->size(), QSize(30, 24));
    EXPECT_EQ(cursor->size(), QSize(24, 24));
    main->setSizeMode(kToolbarSizeRegular);
    EXPECT_EQ(main->arrangement().sizeMode(), kToolbarSizeRegular);
    EXPECT_EQ(pen->size(), QSize(40, 32));
    EXPECT_EQ(cursor->size(), QSize(32, 32));
    // The toolbar's icon size follows the size mode, and so do the plain items' minimum sizes.
    EXPECT_EQ(main->toolbar()->iconSize(), QSize(32, 32));
    EXPECT_EQ(main->items().MinimumSize(QStringLiteral("Redo")), QSize(32, 32));
    main->setSizeMode(kToolbarSizeSmall);
    EXPECT_EQ(pen->size(), QSize(30, 24));
    EXPECT_EQ(cursor->size(), QSize(24, 24));
    EXPECT_EQ(main->toolbar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(main->items().MinimumSize(QStringLiteral("Redo")), QSize(24, 24));

    // Each display mode maps to a tool-button style.
    main->setDisplayMode(kToolbarDisplayIconAndLabel);
    EXPECT_EQ(main->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    main->setDisplayMode(kToolbarDisplayLabelOnly);
    EXPECT_EQ(main->toolbar()->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

// -------------------------------------------------------------- drawing

QImage Red32()
{
    // A solid red picture lets the probes tell the picture apart from everything else drawn.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    return picture;
}

struct Probe
{
    QPoint at;
    const char* expected; // "red", "dark red", "grey" or "not drawn"
};

// Grabs the button once and checks every probe with tolerant colour tests. "not drawn" only means
// the pixel is not picture red.
void CheckProbes(VQToolButton& button, const std::vector<Probe>& probes, const char* what)
{
    const QImage shot = button.grab().toImage();
    for (const Probe& probe : probes) {
        const QColor color = shot.pixelColor(probe.at);
        const std::string where = std::string(what) + " at " + std::to_string(probe.at.x()) + "," +
                                  std::to_string(probe.at.y()) + ": " + color.name().toStdString();
        const std::string expected = probe.expected;
        if (expected == "red")
            EXPECT_TRUE(color.red() > 230 && color.green() < 20 && color.blue() < 20) << where;
        else if (expected == "dark red")
            EXPECT_TRUE(color.red() > 100 && color.red() < 160 && color.green() < 20) << where;
        else if (expected == "grey")
            EXPECT_TRUE(std::abs(color.red() - 128) < 20 && color.red() == color.green() &&
                        color.green() == color.blue())
                << where;
        else
            EXPECT_FALSE(color.red() > 100 && color.green() < 20) << where << " (should not be the picture)";
    }
}

TEST(VQToolButtonDrawing, PictureAndTriangleAtBothSizes)
{
    QMenu menu;
    VQToolButton button;
    button.setImage(Red32());
    // The item rectangle follows the size of the picture.
    EXPECT_EQ(button.itemRect(), QRect(0, 0, 32, 32));
    button.setPopUpMenu(&menu);
    ASSERT_TRUE(button.hasPopupMenu());

    // At 30x24, a grey mark sits at column 27. At 40x32 it moves to column 36, and the picture
    // then covers column 27.
    button.setFixedSize(30, 24);
    CheckProbes(
        button,
        {{{2, 2}, "red"}, {{22, 21}, "red"}, {{27, 11}, "grey"}, {{27, 20}, "not drawn"}, {{33 - 8, 18}, "not drawn"}},
        "small");
    button.setFixedSize(40, 32);
    CheckProbes(button,
                {{{2, 2}, "red"}, {{30, 30}, "red"}, {{36, 15}, "grey"}, {{36, 25}, "not drawn"}, {{27, 11}, "red"}},
                "large");

    // Highlighting darkens the picture but leaves the grey mark as it is.
    button.highlight();
    CheckProbes(button, {{{16, 16}, "dark red"}, {{36, 15}, "grey"}}, "highlighted");
    button.unhighlight();
    CheckProbes(button, {{{16, 16}, "red"}}, "unhighlighted");
}

TEST(VQToolButtonDrawing, NoMenuNoTriangleAndNoPictureStillWorks)
{
    VQToolButton button;
    // With no menu, no mark is drawn.
    button.setPopUpMenu(nullptr);
    EXPECT_FALSE(button.hasPopupMenu());
    button.setImage(Red32());
    button.setFixedSize(30, 24);
    CheckProbes(button, {{{27, 11}, "not drawn"}}, "no menu");

    // A button without a picture still gets its clicks.
    VQToolButton bare;
    bool clicked = false;
    QObject::connect(&bare, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    bare.setFixedSize(24, 24);
    bare.show();
    EXPECT_TRUE(bare.image().isNull());
    QTest::mouseClick(&bare, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(clicked);
}

TEST(VQToolbarBottomBoxDrawing, TheGradientFillsTheBox)
{
    // The 1x2 gradient stretches over the box: blue at the top and green at the bottom.
    VQToolbarBottomBox box;
    QImage gradient(1, 2, QImage::Format_ARGB32);
    gradient.setPixelColor(0, 0, QColor(0, 0, 255));
    gradient.setPixelColor(0, 1, QColor(0, 255, 0));
    box.setBackground(gradient);
    box.resize(200, 40);
    const QImage shot = box.grab().toImage();
    EXPECT_GT(shot.pixelColor(100, 3).blue(), 200);
    EXPECT_GT(shot.pixelColor(190, 37).green(), 200);
}

// ------------------------------------------------------------------ hooks

class ToolbarHooksTest : public ToolbarTest
{
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        // The window's hooks are recorded, and the redock runs on the test's clock.
        main->setWindow(&window);
        main->redock().setClock([this] { return now; });
    }

    CRecordingToolbarWindow window;
    std::chrono::steady_clock::time_point now{};
};

TEST_F(ToolbarHooksTest, ASizeChangeAtTheBottomGoesBackThereLater)
{
    // At the bottom, a size change asks where the toolbar is, brings it to the top and schedules
    // the way back. At 269 ms nothing moves; at 270 ms, the full delay, it moves back exactly
    // once, and a later check does nothing.
    window.onBottom = true;
    main->setSizeMode(kToolbarSizeRegular);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"isToolbarOnBottom", "prepare"}));
    EXPECT_TRUE(main->redock().isRedockPending());
    now += 269ms;
    main->redock().checkRedockDeadline();
    EXPECT_EQ(window.Count("toggle"), 0);
    now += 1ms;
    main->redock().checkRedockDeadline();
    EXPECT_EQ(window.Count("toggle"), 1);
    EXPECT_TRUE(window.onBottom);
    main->redock().checkRedockDeadline();
    EXPECT_EQ(window.Count("toggle"), 1);
    EXPECT_FALSE(main->redock().isRedockPending());
}

TEST_F(ToolbarHooksTest, TheTimerBringsItBackOnItsOwn)
{
    // With the steady clock back, the real timer has to bring the toolbar back within 5 s.
    main->redock().setClock(nullptr);
    window.onBottom = true;
    main->setDisplayMode(kToolbarDisplayIconAndLabel);
    EXPECT_EQ(window.Count("prepare"), 1);
    EXPECT_EQ(window.Count("toggle"), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.Count("toggle") == 1; }, 5000));
}

TEST_F(ToolbarHooksTest, AtTheTopNothingMovesBack)
{
    // At the top, each change still prepares, but nothing is scheduled to move back.
    main->setSizeMode(kToolbarSizeRegular);
    main->setDisplayMode(kToolbarDisplayLabelOnly);
    EXPECT_EQ(window.Count("prepare"), 2);
    EXPECT_FALSE(main->redock().isRedockPending());
    now += 1s;
    main->redock().checkRedockDeadline();
    EXPECT_EQ(window.Count("toggle"), 0);
}

TEST_F(ToolbarHooksTest, ThePaletteAsksForPreparationFirst)
{
    // The Customize item only prepares and opens the palette; it does not ask where the toolbar
    // is, and sends nothing to the sink.
    window.onBottom = true;
    main->toolbarItemForIdentifier(QStringLiteral("Customize"))->trigger();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"prepare"}));
    ASSERT_NE(main->customizationPalette(), nullptr);
    EXPECT_TRUE(main->customizationPalette()->isVisible());
    EXPECT_TRUE(sent.isEmpty()) << "the palette is the controller's own";
    main->customizationPalette()->close();

    // A toolbar that may not be customised opens nothing.
    main->setAllowsUserCustomization(false);
    window.calls.clear();
    main->runCustomizationPalette();
    EXPECT_TRUE(window.calls.empty());
}

// ---------------------------------------------------------------- palette

// Drops the offer's entry onto the row in front of the row's entry, as a
// drag ending there does.
void DropBefore(ToolbarCustomizePalette& palette, int offered, int before)
{
    // The drag is built from the offer's model data, and enter, move and drop are sent to the
    // row's viewport 2 pixels inside the target entry's top-left corner, which counts as dropping
    // in front of it. processEvents then runs the deferred apply.
    QListWidget* row = palette.row();
    std::unique_ptr<QMimeData> data(palette.offer()->model()->mimeData({palette.offer()->model()->index(offered, 0)}));
    const QRect target = row->visualItemRect(row->item(before));
    const QPoint at(target.left() + 2, target.top() + 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row->viewport(), &drop);
    QCoreApplication::processEvents();
}

TEST_F(ToolbarTest, ThePaletteMovesItemsInAndOut)
{
    main->runCustomizationPalette();
    ToolbarCustomizePalette* palette = main->customizationPalette();
    ASSERT_NE(palette, nullptr);
    QStringList offered;
    for (int i = 0; i < palette->offer()->count(); i++)
        offered.append(palette->offer()->item(i)->data(ToolbarCustomizePalette::kIdentifierRole).toString());
    EXPECT_EQ(offered, kAllowed);
    EXPECT_EQ(palette->rowIdentifiers(), kDefaults);

    // "Zoom" dragged from the offer to the front of the row.
    const int zoom = static_cast<int>(offered.indexOf(QStringLiteral("Zoom")));
    DropBefore(*palette, zoom, 0);
    EXPECT_EQ(main->arrangement().itemIdentifiers().value(0), QStringLiteral("Zoom"));
    EXPECT_EQ(Shown(*main->toolbar()).value(0), QStringLiteral("Zoom"));
    EXPECT_EQ(main->arrangement().itemIdentifiers().size(), kDefaults.size() + 1);
    // The offer keeps its count, because drags out of it are copies.
    EXPECT_EQ(palette->offer()->count(), kAllowed.size()) << "the offer keeps its items";

    // "Zoom" again shows once; a separator may stand twice in a row.
    DropBefore(*palette, zoom, 3);
    EXPECT_EQ(main->arrangement().itemIdentifiers().count(QStringLiteral("Zoom")), 1);
    EXPECT_EQ(palette->rowIdentifiers(), main->arrangement().itemIdentifiers());
    // The row is Zoom, PreviousPage, NextPage, AddPage, Separator, OpenDocument. A separator put
    // in before index 4 gives AddPage, Separator, Separator, OpenDocument at indices 3 to 6.
    DropBefore(*palette, static_cast<int>(offered.indexOf(QStringLiteral("Separator"))), 4);
    EXPECT_EQ(main->arrangement().itemIdentifiers().mid(3, 4), (QStringList{"AddPage", "Separator", "Separator", "OpenDocument"}));
    // Removing rows straight from the model stands in for the row taking away an entry it moved
    // elsewhere.
    ASSERT_TRUE(palette->row()->model()->removeRows(4, 1));
    QCoreApplication::processEvents();

    // Dragged out of the row (the row removes what it moved away).
    ASSERT_TRUE(palette->row()->model()->removeRows(0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->arrangement().itemIdentifiers(), kDefaults);

    // The modes, and the default set.
    palette->smallSizeBox()->setChecked(false);
    EXPECT_EQ(main->arrangement().sizeMode(), kToolbarSizeRegular);
    // The arrangement is changed outside the palette; useDefaultSet then restores the defaults,
    // and the row follows.
    main->setItemIdentifiers({"Pen"});
    palette->useDefaultSet();
    EXPECT_EQ(main->arrangement().itemIdentifiers(), kDefaults);
    EXPECT_EQ(palette->rowIdentifiers(), kDefaults);
}

// ------------------------------------------------- the file, through windows

class ToolbarWindowTest : public DocumentWindowFixture
{
protected:
    static std::string FilePath() { return ToolbarArrangementFilePath(); }
    void CloseWindow(CMacOSXVantricaDocument* document)
    {
        // Deferred deletions are run so the window is destroyed before the test goes on.
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ToolbarWindowTest, ACustomisedToolbarComesBackInTheNextWindow)
{
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = OpenWindow(&document);
    ASSERT_NE(window, nullptr);
    MainToolbarController* toolbar = window->windowToolbar().controller();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->arrangement().itemIdentifiers(), kDefaults) << "a fresh product folder";
    EXPECT_EQ(Shown(*toolbar->toolbar()), kDefaults);
    EXPECT_TRUE(toolbar->toolbar()->isVisibleTo(window));

    const QStringList customised = {"Zoom", "Pen", "Separator", "ShowAllLinks", "FlexibleSpace", "Text"};
    toolbar->setItemIdentifiers(customised);
    toolbar->setSizeMode(kToolbarSizeRegular);
    toolbar->setDisplayMode(kToolbarDisplayIconAndLabel);
    CloseWindow(document);

    const std::string quoted = "'" + FilePath() + "'";
    // xmllint checks that the file is well-formed XML, and plistlib reads the ItemIdentifiers
    // array back, joined by spaces.
    EXPECT_TRUE(CommandOutput("xmllint --noout --nonet " + quoted + " 2>&1")) << "xmllint refuses the file";
    const std::optional<std::string> read =
        CommandOutput("python3 -c 'import plistlib,sys; print(\" \".join(plistlib.load(open(sys.argv[1],\"rb\"))"
                      "[\"ItemIdentifiers\"]))' " +
                      quoted);
    ASSERT_TRUE(read) << "plistlib refuses the file";
    EXPECT_EQ(*read, "Zoom Pen Separator ShowAllLinks FlexibleSpace Text\n");

    CDocumentWindow* next = OpenWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->windowToolbar().controller()->arrangement().itemIdentifiers(), customised);
    EXPECT_EQ(Shown(*next->windowToolbar().controller()->toolbar()), customised);
    EXPECT_EQ(next->windowToolbar().controller()->arrangement().sizeMode(), kToolbarSizeRegular);
    EXPECT_EQ(next->windowToolbar().controller()->arrangement().displayMode(), kToolbarDisplayIconAndLabel);
    EXPECT_EQ(next->windowToolbar().controller()->items().Button(QStringLiteral("Pen"))->size(), QSize(32, 32));
}

TEST_F(ToolbarWindowTest, TheLastWindowClosedWins)
{
    CMacOSXVantricaDocument* first = nullptr;
    CMacOSXVantricaDocument* second = nullptr;
    CDocumentWindow* one = OpenWindow(&first);
    CDocumentWindow* two = OpenWindow(&second);
    ASSERT_TRUE(one != nullptr && two != nullptr);
    one->windowToolbar().controller()->setItemIdentifiers({"Pen"});
    two->windowToolbar().controller()->setItemIdentifiers({"Text"});
    // The second window is closed first and the first one last, so the first window's "Pen" is
    // what gets stored.
    CloseWindow(second);
    CloseWindow(first);
    const std::optional<CToolbarArrangement> stored = LoadToolbarArrangement(FilePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->identifiers, std::vector<std::string>{"Pen"});
}

TEST_F(ToolbarWindowTest, ADamagedFileGivesTheDefaults)
{
    // Files that are truncated, are not a plist, or have the wrong shape give the defaults, while
    // a well-formed file with an unknown item only loses that item.
    const std::string written = WriteToolbarArrangement({{"Pen", "Text"}, 1, 1});
    const struct
    {
        const char* name;
        std::string content;
        QStringList shown;
    } cases[] = {
        {"truncated", written.substr(0, written.size() - 30), kDefaults},
        {"not a plist", "toolbar: Pen, Text\n", kDefaults},
        {"another shape", "<plist version=\"1.0\"><array><string>Pen</string></array></plist>", kDefaults},
        {"an unknown item", WriteToolbarArrangement({{"Pen", "Spanner", "Text"}, 2, 2}), {"Pen", "Text"}},
    };
    for (const auto& test : cases) {
        // The file is overwritten before each window opens, so every window reads one case.
        std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << test.content;
        CMacOSXVantricaDocument* document = nullptr;
        CDocumentWindow* window = OpenWindow(&document);
        ASSERT_NE(window, nullptr) << test.name;
        EXPECT_EQ(window->windowToolbar().controller()->arrangement().itemIdentifiers(), test.shown) << test.name;
        CloseWindow(document);
    }
}

TEST_F(ToolbarWindowTest, ItemStatesFollowThePageView)
{
    CDocumentWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    MainToolbarController* toolbar = window->windowToolbar().controller();
    // A new document of one page: nothing to undo, no next page.
    window->UpdateToolbar();
    EXPECT_FALSE(toolbar->toolbarItemForIdentifier(QStringLiteral("Undo"))->isEnabled());
    EXPECT_FALSE(toolbar->toolbarItemForIdentifier(QStringLiteral("NextPage"))->isEnabled());
    EXPECT_FALSE(toolbar->toolbarItemForIdentifier(QStringLiteral("PreviousPage"))->isEnabled());

    // The toolbar's Add Page adds one through the window's commands.
    toolbar->toolbarItemForIdentifier(QStringLiteral("AddPage"))->trigger();
    EXPECT_EQ(window->GetDocument()->GetPageListModel()->GetNumberOfPages(), 2u);
    window->UpdateToolbar();
    EXPECT_TRUE(toolbar->toolbarItemForIdentifier(QStringLiteral("Undo"))->isEnabled());
    EXPECT_TRUE(toolbar->toolbarItemForIdentifier(QStringLiteral("PreviousPage"))->isEnabled());
    toolbar->toolbarItemForIdentifier(QStringLiteral("PreviousPage"))->trigger();
    EXPECT_EQ(window->GetDocument()->GetDocUIState()->GetCurrentPageIndex(), 0);
}

} // namespace
