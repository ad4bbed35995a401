// The transparency panel: the step it frames, what its clicks send, its two
// layouts and its examples (the caller's pictures or the three ellipses).
#include "controls/TestSupport/PanelProbes.h"
#include "RecordingPropertyDialog.h"

#include "dialogs/TransparencyPanel.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Notice = RecordingPropertyDialog::Notice;

// As the window makes them: a wide panel 330 wide, a narrow one 265.
const QRect kWideFrame(10, 45, 330, 65);
// The narrow frame is 265 wide and 57 high; both frames share the same top-left corner, which the
// layout test expects the panel to keep.
const QRect kNarrowFrame(10, 45, 265, 57);

// Builds a panel on one of the two frames and keeps the height that createTransparencyPanel
// returns. The window is declared before the panel, so it exists when the panel receives it and
// outlives the panel.
struct TransparencyHost
{
    explicit TransparencyHost(int transparency, bool wide = true, const CAtlArray<KXImage*>* images = nullptr)
        : panel(wide ? kWideFrame : kNarrowFrame)
    {
        // images may be null, in which case the ellipses are drawn, as
        // CallersPicturesReplaceTheEllipses and MissingPicturesLeaveTheirCellsEmpty compare.
        height = panel.createTransparencyPanel(wide, transparency, &window, images);
    }

    RecordingPropertyDialog window;
    TransparencyPanel panel;
    int height = 0;
};

// Cells are squares as wide as the row is high, so step s is clicked at its centre. For example,
// side 50 and step 2 give the point (125, 25).
void ClickStep(TransparencyView* row, int step)
{
    const int side = row->height();
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(step * side + side / 2, side / 2));
}

// A picture of one colour.
std::unique_ptr<KXBitmap> Picture(int width, int height, ARGB colour)
{
    auto picture = std::make_unique<KXBitmap>(width, height);
    KXGraphicsContext context(picture.get());
    const KXSolidBrush brush{Color(colour)};
    EXPECT_EQ(context.FillRectangle(&brush, 0, 0, width, height), S_OK);
    return picture;
}

// 255 is step 0. Clicking step 0 sends nothing, clicking step 2 sends its 170 and moves the frame,
// and clicking step 2 again adds nothing.
TEST(TransparencyPanel, OpaqueFramesTheFirstStepWhichSendsNothing)
{
    TransparencyHost p(255);
    TransparencyView* row = p.panel.transparencyView();
    EXPECT_EQ(row->curSelected(), 0);
    ClickStep(row, 0);
    EXPECT_TRUE(p.window.notices.empty());
    ClickStep(row, 2);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"transparency", 170}}));
    EXPECT_EQ(row->curSelected(), 2);
    ClickStep(row, 2);
    EXPECT_EQ(p.window.notices.size(), 1u);
}

// 128 matches no step, so no cell is framed (-1) and even step 0 sends its 255.
TEST(TransparencyPanel, AValueBetweenTheStepsFramesNoneAndAnyStepThenSends)
{
    TransparencyHost p(128);
    TransparencyView* row = p.panel.transparencyView();
    EXPECT_EQ(row->curSelected(), -1);
    ClickStep(row, 0);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"transparency", 255}}));
}

// Only exact step values frame a cell: 89 frames step 4, 90 frames none and 51 frames step 5. No
// reset sends a notice.
TEST(TransparencyPanel, ResetFramesItsStepWithoutSending)
{
    TransparencyHost p(128);
    p.panel.resetTransparency(89);
    EXPECT_EQ(p.panel.transparencyView()->curSelected(), 4);
    p.panel.resetTransparency(90);
    EXPECT_EQ(p.panel.transparencyView()->curSelected(), -1);
    p.panel.resetTransparency(51);
    EXPECT_EQ(p.panel.transparencyView()->curSelected(), 5);
    EXPECT_TRUE(p.window.notices.empty());
}

TEST(TransparencyPanel, StepsAreTheSixFixedOpacities)
{
    TransparencyHost p(255);
    const TransparencyView* row = p.panel.transparencyView();
    ASSERT_EQ(row->numberOfColumns(), 6);
    const int expected[] = {255, 214, 170, 130, 89, 51};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row->getTransparencyFromIndex(i), expected[i]);
        EXPECT_EQ(row->getIndexFromTransparency(expected[i]), i);
    }
    // A value that is no step, here 0, maps to -1.
    EXPECT_EQ(row->getIndexFromTransparency(0), -1);
}

// The cell side and panel width expected for one layout.
struct LayoutCase
{
    bool wide;
    int side;
    int panelWidth;
};

class TransparencyLayout : public testing::TestWithParam<LayoutCase>
{};

// The panel's height is the cell side plus a 10-point gap plus the title's height. For example, a
// title 16 high in the wide layout gives 50 + 10 + 16 = 76.
TEST_P(TransparencyLayout, RowOfSixSquaresUnderItsTitle)
{
    const LayoutCase& c = GetParam();
    TransparencyHost p(255, c.wide);
    const int titleHeight = p.panel.title()->height();
    // The panel is as high as the title's top above its bottom; its corner stays.
    EXPECT_EQ(p.height, c.side + 10 + titleHeight);
    EXPECT_EQ(p.panel.height(), p.height);
    EXPECT_EQ(p.panel.pos(), (c.wide ? kWideFrame : kNarrowFrame).topLeft());
    // The row stands 10 in from the left and flush with the panel's bottom, six cells wide: 300 by
    // 50 when wide, 252 by 42 when narrow.
    EXPECT_EQ(p.panel.transparencyView()->geometry(), QRect(10, p.height - c.side, 6 * c.side, c.side));
    // The title's bottom stands s + 10 above the panel's bottom.
    EXPECT_EQ(p.height - p.panel.title()->geometry().bottom() - 1, c.side + 10);
    EXPECT_EQ(p.panel.title()->y(), 0);
    EXPECT_EQ(p.panel.title()->text(), QStringLiteral("Transparency"));
    const QFontMetrics metrics(p.panel.title()->font());
    // The title is as wide as its text plus 10.
    EXPECT_EQ(p.panel.title()->width(), metrics.horizontalAdvance(QStringLiteral("Transparency")) + 10);
    const QRect title = p.panel.title()->geometry();
    // The separator is a one-point line at half the title's height. It starts just right of the
    // title and runs to the panel's width.
    EXPECT_EQ(p.panel.separator()->geometry(),
              QRect(title.right() + 1, titleHeight / 2, c.panelWidth - title.right() - 1, 1));
}

// The wide layout has 50-point cells in a 330 panel; the narrow one has 42-point cells in a 265
// panel.
INSTANTIATE_TEST_SUITE_P(TransparencyPanel, TransparencyLayout,
                         testing::Values(LayoutCase{true, 50, 330}, LayoutCase{false, 42, 265}));

// ----------------------------------------------------------------- pictures

TEST(TransparencyPanelPictures, CurrentStepHasAFrameThreePointsWide)
{
    // 214 is step 1, which in the wide layout spans x 50 to 99. Its 3-point frame covers x 50 to
    // 52, the right edge at 99, the top row at 0 and the bottom row at 49; x 53 is already inside.
    TransparencyHost p(214);
    TransparencyView* row = p.panel.transparencyView();
    const QImage image = Painted(*row);
    const QRgb selection = PaletteRgb(*row, QPalette::Highlight);
    const QRgb background = PaletteRgb(*row, QPalette::Window);
    EXPECT_EQ(image.pixel(50, 25), selection);
    EXPECT_EQ(image.pixel(52, 25), selection);
    EXPECT_EQ(image.pixel(53, 4), background);
    EXPECT_EQ(image.pixel(99, 25), selection);
    EXPECT_EQ(image.pixel(75, 0), selection);
    EXPECT_EQ(image.pixel(75, 49), selection);
    // The other steps have none.
    EXPECT_EQ(image.pixel(0, 25), background);
    EXPECT_EQ(image.pixel(100, 25), background);
}

TEST(TransparencyPanelPictures, LastStepShowsTheYellowEllipseAtItsOpacity)
{
    // At 255, step 0 draws the yellow ellipse fully opaque, and step 5 (x 250 to 299) draws it at
    // 51 over the background.
    TransparencyHost p(255);
    TransparencyView* row = p.panel.transparencyView();
    const QImage image = Painted(*row);
    const QRgb background = PaletteRgb(*row, QPalette::Window);
    // The top of the yellow ellipse (11 to 39 across, 2 to 30 down in the
    // cell) lies above the other two (from 20 down).
    EXPECT_TRUE(Near(image.pixel(250 + 25, 10), Over(qRgb(255, 255, 0), background, 51), 3))
        << std::hex << image.pixel(275, 10);
    EXPECT_TRUE(Near(image.pixel(25, 10), qRgb(255, 255, 0), 1)) << std::hex << image.pixel(25, 10);
    // Blue lies lowest at the right, red at the left, each under the yellow's edge.
    EXPECT_TRUE(Near(image.pixel(42, 40), qRgb(0, 0, 255), 1)) << std::hex << image.pixel(42, 40);
    EXPECT_TRUE(Near(image.pixel(8, 40), qRgb(255, 0, 0), 1)) << std::hex << image.pixel(8, 40);
    // The corner (2, 2) of step 5 shows the background, with no ellipse there and no frame, since
    // step 0 is the framed one.
    EXPECT_EQ(image.pixel(250 + 2, 2), background);
}

TEST(TransparencyPanelPictures, CallersPicturesReplaceTheEllipses)
{
    std::vector<std::unique_ptr<KXBitmap>> pictures;
    CAtlArray<KXImage*> images;
    for (int i = 0; i < 6; ++i) {
        // Picture i is 20 by 10 and its red channel is i * 40, giving six pictures that can be
        // told apart.
        pictures.push_back(Picture(20, 10, 0xFF00FF00u | static_cast<ARGB>(i * 40) << 16));
        images.Add(pictures.back().get());
    }
    TransparencyHost p(255, true, &images);
    TransparencyView* row = p.panel.transparencyView();
    ASSERT_TRUE(row->hasImages());
    const QImage image = Painted(*row);
    const QRgb background = PaletteRgb(*row, QPalette::Window);
    for (int i = 0; i < 6; ++i) {
        const int x = i * 50;
        // Centred across, one point below the middle: 15 to 34 by 21 to 30.
        EXPECT_EQ(image.pixel(x + 15, 21), qRgb(i * 40, 255, 0)) << i;
        EXPECT_EQ(image.pixel(x + 34, 30), qRgb(i * 40, 255, 0)) << i;
        EXPECT_EQ(image.pixel(x + 15, 20), background) << i;
        EXPECT_EQ(image.pixel(x + 25, 31), background) << i;
        // No ellipse.
        EXPECT_EQ(image.pixel(x + 25, 10), background) << i;
    }
}

// Only the first step has a picture; the second is null and the array holds nothing for steps 2 to
// 5.
TEST(TransparencyPanelPictures, MissingPicturesLeaveTheirCellsEmpty)
{
    const auto picture = Picture(10, 10, 0xFF000000u);
    CAtlArray<KXImage*> images;
    images.Add(picture.get());
    images.Add(nullptr);
    TransparencyHost p(130, true, &images);
    TransparencyView* row = p.panel.transparencyView();
    const QImage image = Painted(*row);
    const QRgb background = PaletteRgb(*row, QPalette::Window);
    EXPECT_EQ(image.pixel(25, 26), qRgb(0, 0, 0));
    for (int i = 1; i < 6; ++i) {
        // The framed step (130, the fourth) keeps its frame only.
        const QRect inside = i == 3 ? QRect(i * 50 + 3, 3, 44, 44) : QRect(i * 50, 0, 50, 50);
        EXPECT_FALSE(AnyPixel(image, inside, [background](QRgb pixel) { return pixel != background; })) << i;
    }
    // x 150 is the left edge of step 3 (3 * 50), where its frame starts.
    EXPECT_EQ(image.pixel(150, 0), PaletteRgb(*row, QPalette::Highlight));

    // No pictures at all: the ellipses.
    const CAtlArray<KXImage*> none;
    // An empty array counts as no pictures, so the ellipses return.
    TransparencyHost q(255, true, &none);
    EXPECT_FALSE(q.panel.transparencyView()->hasImages());
}

} // namespace
