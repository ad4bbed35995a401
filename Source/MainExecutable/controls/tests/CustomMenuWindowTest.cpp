// The pop-up window base: where it opens, its fade and what dismisses it,
// and the hover protocol of its entry grids.
#include "controls/CustomMenuWindow.h"
#include "controls/CustomMenuMatrix.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

using namespace std::chrono_literals;

// A window keeps its opacity in 8 bits.
constexpr double kOpacityStep = 1.0 / 255.0;

struct PlacementCase
{
    const char* name;
    QPoint point;
    QRect visible;
    QPoint topLeft;
};

// Makes gtest print a case by its name.
void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class Placement : public testing::TestWithParam<PlacementCase>
{};

// A window of 168 by 132.
const QSize kSize(168, 132);
const QRect kScreen(0, 0, 800, 600);
// A screen whose top 30 pixels hold a panel.
const QRect kBelowPanel(0, 30, 1280, 994);

TEST_P(Placement, OpensWithinTheVisibleArea)
{
    // Where the window fits, its top-left is the point; otherwise it opens up or left of the point
    // and is then held inside the area.
    EXPECT_EQ(CustomMenuWindow::TopLeftForPoint(GetParam().point, kSize, GetParam().visible), GetParam().topLeft);
}

// With a 168 by 132 window on 800 by 600: y 468 ends at 600 exactly; y 469 would end at 601, so it
// flips to 469 - 132 = 337; x 700 flips to 700 - 168 = 532; a point at y 700 flips to 568, still
// past 600, so it is held at 468; x 900 flips to 732 and is held at 632; the panel's area runs
// from y 30 to 1024, so y 1000 flips to 868.
INSTANTIATE_TEST_SUITE_P(
    CustomMenuWindow, Placement,
    testing::Values(PlacementCase{"open", {100, 100}, kScreen, {100, 100}},
                    PlacementCase{"bottom edge exactly at the area's", {100, 468}, kScreen, {100, 468}},
                    // Near the bottom it opens upward, its bottom edge at the point.
                    PlacementCase{"near the bottom", {100, 550}, kScreen, {100, 418}},
                    PlacementCase{"one below the fit", {100, 469}, kScreen, {100, 337}},
                    // A point below the area: the window never reaches below it.
                    PlacementCase{"below the area", {100, 700}, kScreen, {100, 468}},
                    // Near the right edge it opens to the left of the point.
                    PlacementCase{"near the right edge", {700, 100}, kScreen, {532, 100}},
                    PlacementCase{"right edge exactly at the area's", {632, 100}, kScreen, {632, 100}},
                    PlacementCase{"corner", {790, 590}, kScreen, {622, 458}},
                    PlacementCase{"left of the area", {-50, 100}, kScreen, {0, 100}},
                    PlacementCase{"above the area", {100, 10}, kBelowPanel, {100, 30}},
                    PlacementCase{"bottom of an area below a panel", {100, 1000}, kBelowPanel, {100, 868}},
                    // Past the right edge the window ends at the area's edge.
                    PlacementCase{"right of the area", {900, 100}, kScreen, {632, 100}}),
    [](const testing::TestParamInfo<PlacementCase>& info) {
        // gtest takes only letters, digits and underscores in parameter names, so spaces and the
        // apostrophe become underscores.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(CustomMenuWindow, PlacesItselfWithinThePrimaryScreen)
{
    CustomMenuWindow window;
    window.resize(kSize);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area's inclusive bottom-right corner, where the window cannot open downward or
    // rightward.
    const QPoint corner = available.bottomRight();
    window.setFrameTopLeftPointInScreen(corner);
    // Placement uses the primary screen's available area, the same rule as TopLeftForPoint.
    EXPECT_EQ(window.pos(), CustomMenuWindow::TopLeftForPoint(corner, kSize, available));
    EXPECT_TRUE(available.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
}

// A shown pop-up whose fade reads a clock the test sets.
class Fade : public testing::Test
{
protected:
    Fade()
    {
        // The clock starts at an arbitrary 1000 s, and Advance moves it; the window is shown
        // before each test.
        m_window.resize(kSize);
        m_window.setClock([this]() { return m_now; });
        m_window.makeKeyAndOrderFront();
    }

    void Advance(std::chrono::milliseconds time) { m_now += time; }

    std::chrono::steady_clock::time_point m_now{std::chrono::seconds(1000)};
    CustomMenuWindow m_window;
};

TEST_F(Fade, OpacityFollowsTheTimePassed)
{
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
    m_window.fadeOut();
    ASSERT_NE(m_window.fadeTimer(), nullptr);
    // Ticks every 17 ms, close to 60 a second.
    EXPECT_EQ(m_window.fadeTimer()->interval(), 17);

    // The fade lasts 250 ms, its opacity (1 - cos(4 pi r)) / 2 with r the seconds left: at r =
    // 0.25 it is 1, at r = 0.125 it is 0.5, at r = 0.05 it is the value below.
    m_window.fadeOutTimer();
    EXPECT_NEAR(m_window.windowOpacity(), 1.0, kOpacityStep);
    Advance(125ms);
    m_window.fadeOutTimer();
    EXPECT_NEAR(m_window.windowOpacity(), 0.5, kOpacityStep);
    Advance(75ms);
    m_window.fadeOutTimer();
    // (1 - cos(4 pi 0.05)) / 2
    EXPECT_NEAR(m_window.windowOpacity(), (1.0 - std::cos(0.2 * 3.14159265358979)) / 2.0, kOpacityStep);
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(Fade, EndHidesAndRestoresTheShownOpacity)
{
    m_window.fadeOut();
    // 200 + 51 ms passes the 250 ms of the fade, so that tick hides the window.
    Advance(200ms);
    m_window.fadeOutTimer();
    Advance(51ms);
    m_window.fadeOutTimer();
    EXPECT_FALSE(m_window.isVisible());
    // Hiding restores the shown opacity, so the next showing is not faint.
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
    EXPECT_EQ(m_window.fadeTimer(), nullptr);

    // The pop-up is only hidden: it shows again, and fades again.
    m_window.makeKeyAndOrderFront();
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
    m_window.fadeOut();
    EXPECT_NE(m_window.fadeTimer(), nullptr);
}

TEST_F(Fade, FirstTickAfterTheFadesLengthHidesAtOnce)
{
    m_window.fadeOut();
    // A first tick already past 250 ms hides without any faded step.
    Advance(400ms);
    m_window.fadeOutTimer();
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
    EXPECT_EQ(m_window.fadeTimer(), nullptr);
}

TEST_F(Fade, SecondFadeOutStartsNothing)
{
    m_window.fadeOut();
    const QTimer* first = m_window.fadeTimer();
    Advance(125ms);
    m_window.fadeOut();
    // The second call keeps the first timer and its start time.
    EXPECT_EQ(m_window.fadeTimer(), first);
    // The fade still counts from the first call.
    m_window.fadeOutTimer();
    // 125 ms from the first call gives 0.5, as in a single fade.
    EXPECT_NEAR(m_window.windowOpacity(), 0.5, kOpacityStep);
}

TEST_F(Fade, FadeOutWhileHiddenStartsNothing)
{
    m_window.hide();
    m_window.fadeOut();
    // A hidden window starts no fade.
    EXPECT_EQ(m_window.fadeTimer(), nullptr);
}

TEST_F(Fade, CloseIsImmediateAndTheNextTickEndsTheFade)
{
    m_window.fadeOut();
    Advance(50ms);
    m_window.fadeOutTimer();
    // close hides at once, and the timer stays until its next tick ends the fade.
    m_window.close();
    EXPECT_FALSE(m_window.isVisible());
    Advance(20ms);
    m_window.fadeOutTimer();
    EXPECT_EQ(m_window.fadeTimer(), nullptr);
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
}

TEST_F(Fade, TheTimerRunsTheFadeToItsEnd)
{
    // With the test clock removed, the window's own timer must finish the fade within 5 seconds.
    m_window.setClock(nullptr);
    m_window.fadeOut();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.isVisible(), 5000);
    EXPECT_NEAR(m_window.windowOpacity(), CustomMenuWindow::kShownOpacity, kOpacityStep);
    QTRY_VERIFY(m_window.fadeTimer() == nullptr);
}

TEST_F(Fade, EscapeFadesOtherKeysDoNot)
{
    // Neither A nor Return starts a fade.
    QTest::keyClick(&m_window, Qt::Key_A);
    QTest::keyClick(&m_window, Qt::Key_Return);
    EXPECT_EQ(m_window.fadeTimer(), nullptr);
    QTest::keyClick(&m_window, Qt::Key_Escape);
    EXPECT_NE(m_window.fadeTimer(), nullptr);
    // Escape fades; it does not close at once.
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(Fade, MouseUpThatNoEntryTookFades)
{
    // A press alone starts no fade; its release, which no entry took, does.
    QTest::mousePress(&m_window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(m_window.fadeTimer(), nullptr);
    QTest::mouseRelease(&m_window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NE(m_window.fadeTimer(), nullptr);
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(Fade, ClickOutsideTakesTheKeysAndFades)
{
    // A press 40 pixels right of the window, outside it, starts the fade, and the window stays
    // visible while it fades.
    QTest::mousePress(&m_window, Qt::LeftButton, {}, QPoint(kSize.width() + 40, 10));
    EXPECT_NE(m_window.fadeTimer(), nullptr);
    EXPECT_TRUE(m_window.isVisible());
}

TEST(CustomMenuHover, EntryUnderThePointerIsSelectedAndHighlighted)
{
    CustomMenuWindow window;
    std::vector<int32_t> chosen;
    // The handler records the tag of the grid's selected cell at the time of the click.
    auto* grid = new CustomMenuMatrix(&window, 2, 3, QSize(20, 20), [&chosen](CustomMenuMatrix* sender) {
        chosen.push_back(sender->selectedCell()->tag());
    });
    grid->setGeometry(0, 0, 62, 41);
    for (size_t i = 0; i < grid->cells().size(); ++i)
        grid->cells()[i]->setTag(static_cast<int32_t>(i + 1));
    // A 62 by 41 grid of 20-pixel cells puts each one 21 pixels from the next, so row 1, column 2
    // sits at (42, 21); row 2 lies outside the two rows.
    EXPECT_EQ(grid->cellAtRowColumn(1, 2)->geometry(), QRect(42, 21, 20, 20));
    EXPECT_EQ(grid->cellAtRowColumn(2, 0), nullptr);
    window.resize(100, 60);
    window.makeKeyAndOrderFront();

    CustomMenuHoverCell* first = grid->cellAtRowColumn(0, 1);
    CustomMenuHoverCell* second = grid->cellAtRowColumn(1, 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &enter);
    EXPECT_EQ(grid->selectedCell(), first);
    EXPECT_TRUE(first->isHighlighted());
    // Leaving drops the highlight but keeps the selection.
    QCoreApplication::sendEvent(first, &leave);
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_EQ(grid->selectedCell(), first);
    // Entering another cell moves both the selection and the highlight.
    QCoreApplication::sendEvent(second, &enter);
    EXPECT_EQ(grid->selectedCell(), second);
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_FALSE(first->isHighlighted());

    // A click sends the grid's action; the handler reads the selected cell.
    QTest::mouseClick(grid->cellAtRowColumn(1, 2), Qt::LeftButton);
    // Row 1, column 2 is the sixth cell in row order, so its tag is 6.
    EXPECT_EQ(chosen, std::vector<int32_t>({6}));
    // The click was the entry's: the pop-up does not fade on its release.
    EXPECT_EQ(window.fadeTimer(), nullptr);
}

TEST(CustomMenuHover, HighlightedEntryShowsTheMenuSelectionColour)
{
    CustomMenuWindow window;
    auto* grid = new CustomMenuMatrix(&window, 1, 1, QSize(20, 20), nullptr);
    CustomMenuHoverCell* cell = grid->cellAtRowColumn(0, 0);
    // An empty picture leaves only the cell's own background at its centre.
    cell->setImage(QPixmap());
    cell->setHighlighted(true);
    const QImage shown = cell->grab().toImage();
    // The centre pixel of the highlighted cell equals the selection colour.
    EXPECT_EQ(shown.pixelColor(10, 10), cell->highlightColorWithFrame());
    cell->setHighlighted(false);
    EXPECT_NE(cell->grab().toImage().pixelColor(10, 10), cell->highlightColorWithFrame());
}

TEST(CustomMenuHover, CaptionImageIsFramedAndNamesTheEntry)
{
    CustomMenuWindow window;
    auto* grid = new CustomMenuMatrix(&window, 1, 1, QSize(63, 24), nullptr);
    CustomMenuHoverCell* cell = grid->cellAtRowColumn(0, 0);
    cell->setImageCaption(QStringLiteral("No Fill"), QSize(63, 24), QColor(Qt::red));
    EXPECT_EQ(cell->text(), QStringLiteral("No Fill"));
    const QImage image = cell->image().toImage();
    EXPECT_EQ(image.size(), QSize(63, 24));
    // The red frame runs from (2, 2) to (61, 22), and the corner pixel (1, 1) outside it stays
    // clear.
    EXPECT_EQ(image.pixel(2, 2), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(61, 22), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // Something of the caption is drawn inside the frame.
    bool drawn = false;
    // Scans inside the frame, x 4 to 58 and y 4 to 19, for any pixel that is not clear.
    for (int y = 4; y < 20 && !drawn; ++y)
        for (int x = 4; x < 59 && !drawn; ++x)
            drawn = image.pixelColor(x, y).alpha() != 0;
    EXPECT_TRUE(drawn);
}

} // namespace
