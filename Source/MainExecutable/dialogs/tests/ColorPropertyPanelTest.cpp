// The colour panel of the properties window: what it marks at building and
// after resets, what its clicks send, "More..." through the chooser in both
// forms, its two layouts and its pictures.
#include "ChooserAnswer.h"
#include "controls/TestSupport/PanelProbes.h"
#include "RecordingPropertyDialog.h"

#include "annotations/AnnProp.h"
#include "dialogs/ColorPopup.h"
#include "dialogs/ColorPropertyPanel.h"
#include "pageview/ColorPanel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using Notice = RecordingPropertyDialog::Notice;

// A panel as the window makes it: 330 wide when wide, else 265, and lower
// than the panel needs.
const QRect kWideFrame(10, 45, 330, 65);
// Both frames are 65 high, below the 140 the panel needs, so building must grow them.
const QRect kNarrowFrame(10, 45, 265, 65);

CColorProp Outline(COLORREF colour)
{
    // PROP_COLOR carries the outline colour and PROP_FILL_COLOR the fill colour.
    return CColorProp(PROP_COLOR, colour);
}

CColorProp Fill(COLORREF colour)
{
    return CColorProp(PROP_FILL_COLOR, colour);
}

struct Panel
{
    // Keeps the height createColorPropertyPanel returns and sets the caller type. The More tests
    // show how that type decides how More runs the chooser: 1 modal, 2 sheet, 0 not at all.
    Panel(bool wide, COLORREF outline, COLORREF fill, int callerType = 1) : panel(wide ? kWideFrame : kNarrowFrame)
    {
        height = panel.createColorPropertyPanel(wide, Outline(outline), Fill(fill), &window);
        panel.setCallerAppType(callerType);
    }

    // Declared before the panel, so the window the panel reports to is built first and destroyed
    // last.
    RecordingPropertyDialog window;
    ColorPropertyPanel panel;
    int height = 0;
};

// The centre of a grid's cell.
QPoint CellCentre(int cell)
{
    // Cells are 18 points square in 8 columns; cell 13 (row 1, column 5) has its centre at (99,
    // 27).
    return QPoint((cell % 8) * 18 + 9, (cell / 8) * 18 + 9);
}

void ClickCell(ColorView* grid, int cell)
{
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(cell));
}

// ----------------------------------------------------------------- building

struct BuildCase
{
    const char* name;
    COLORREF outline;
    COLORREF fill;
    bool wide;
    int outlineCell;
    std::optional<int> fillCell; // none: the panel has no fill grid
    // nullopt means the panel has no No Fill button.
    std::optional<bool> noFillChosen;
};

void PrintTo(const BuildCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorPanelBuilding : public testing::TestWithParam<BuildCase>
{};

TEST_P(ColorPanelBuilding, MarksTheCellsOfItsColours)
{
    const BuildCase& c = GetParam();
    Panel p(c.wide, c.outline, c.fill);
    EXPECT_EQ(p.panel.outlineView()->curSelected(), c.outlineCell);
    ASSERT_EQ(p.panel.fillView() != nullptr, c.fillCell.has_value());
    if (c.fillCell) {
        EXPECT_EQ(p.panel.fillView()->curSelected(), *c.fillCell);
    }
    ASSERT_EQ(p.panel.noFillButton() != nullptr, c.noFillChosen.has_value());
    if (c.noFillChosen) {
        EXPECT_EQ(p.panel.noFillButton()->getNoFill(), *c.noFillChosen);
    }
    // Building marks cells but sends nothing to the window.
    EXPECT_TRUE(p.window.notices.empty());
}

// Red 0x0000FF is cell 16 and 0x00FFFF is cell 26. 0x123456 lies outside the palette and marks
// kCustomColorCell. A narrow panel has neither a fill grid nor a No Fill button.
INSTANTIATE_TEST_SUITE_P(
    ColorPropertyPanel, ColorPanelBuilding,
    testing::Values(BuildCase{"BlackWithNoFill", 0x000000, kColorNoFill, true, 0, kNoFillCell, true},
                    BuildCase{"CustomOutline", 0x123456, 0xFFFFFF, true, kCustomColorCell, 39, false},
                    // Mixed fills mark no cell and do not choose "No Fill" at building.
                    BuildCase{"MixedFill", 0x0000FF, kColorNone, true, 16, kNoColorCell, false},
                    BuildCase{"MixedOutline", kColorNone, 0x00FFFF, true, kNoColorCell, 26, false},
                    BuildCase{"Narrow", 0xFF0000, kColorNone, false, 13, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(ColorPropertyPanel, ColoursOutsideThePaletteMarkNoCellWithoutAMoreLabel)
{
    RecordingPropertyDialog window;
    // With the window's More text cleared, a colour outside the palette marks kNoColorCell, not
    // the kCustomColorCell of the CustomOutline case.
    window.more.clear();
    ColorPropertyPanel panel(kWideFrame);
    (void)panel.createColorPropertyPanel(true, Outline(0x123456), Fill(0xFFFFFF), &window);
    EXPECT_EQ(panel.findCellFromColour(0x123456), kNoColorCell);
    EXPECT_EQ(panel.outlineView()->curSelected(), kNoColorCell);
    EXPECT_EQ(panel.findCellFromColour(0xFFFFFF), 39);
    // kColorNoFill has its own cell, kNoFillCell.
    EXPECT_EQ(panel.findCellFromColour(kColorNoFill), kNoFillCell);
}

TEST(ColorPropertyPanel, GridColoursFollowThePalette)
{
    EXPECT_EQ(ColorView::getColorFromIndex(0), ColorPopup::crColours[0]);
    EXPECT_EQ(ColorView::getColorFromIndex(39), ColorPopup::crColours[39]);
    // getColorFromIndex answers palette colours only for 0 to 39; the special cells and indices
    // past the palette give kColorNoFill.
    for (const int outside : {kNoColorCell, kCustomColorCell, kNoFillCell, 40, 1000})
        EXPECT_EQ(ColorView::getColorFromIndex(outside), kColorNoFill) << outside;
}

// ------------------------------------------------------------------- layout

TEST(ColorPropertyPanel, WidePanelLaysBothHalvesOutFromTheBottom)
{
    Panel p(true, 0, kColorNoFill);
    // A panel made lower than 140 grows to 140 and keeps its corner.
    EXPECT_EQ(p.height, 140);
    EXPECT_EQ(p.panel.geometry(), QRect(10, 45, 330, 140));
    // Placed from the bottom: the More row at 140 - 20 = 120, and above it the grid's 90 points (5
    // rows of 18) from 20; the separator at x 164 runs down the remaining 120.
    EXPECT_EQ(p.panel.moreButton1()->geometry(), QRect(89, 120, 60, 20));
    EXPECT_EQ(p.panel.outlineView()->geometry(), QRect(10, 20, 144, 90));
    EXPECT_EQ(p.panel.noFillButton()->geometry(), QRect(174, 120, 60, 20));
    EXPECT_EQ(p.panel.moreButton2()->geometry(), QRect(253, 120, 60, 20));
    EXPECT_EQ(p.panel.fillView()->geometry(), QRect(174, 20, 144, 90));
    EXPECT_EQ(p.panel.separator()->geometry(), QRect(164, 20, 1, 120));
    // Only the narrow panel has separator1.
    EXPECT_EQ(p.panel.separator1(), nullptr);
    // The titles end 140 points above the bottom, 10 points wider than their text.
    const QFontMetrics metrics(p.panel.outlineTitle()->font());
    EXPECT_EQ(p.panel.outlineTitle()->geometry(),
              QRect(0, 0, metrics.horizontalAdvance(QStringLiteral("Outline Color")) + 10, metrics.height()));
    EXPECT_EQ(p.panel.fillTitle()->geometry().topLeft(), QPoint(164, 0));
    EXPECT_EQ(p.panel.outlineTitle()->text(), QStringLiteral("Outline Color"));
    EXPECT_EQ(p.panel.fillTitle()->text(), QStringLiteral("Fill Color"));
    EXPECT_EQ(p.panel.moreButton1()->text(), QStringLiteral("More..."));
    // More must be drawn in an underlined font.
    EXPECT_TRUE(p.panel.moreButton1()->font().underline());
}

TEST(ColorPropertyPanel, NarrowPanelHasOneGridItsMoreItsTitleAndARule)
{
    Panel p(false, 0, kColorNone);
    EXPECT_EQ(p.height, 140);
    EXPECT_NE(p.panel.outlineView(), nullptr);
    EXPECT_NE(p.panel.moreButton1(), nullptr);
    EXPECT_NE(p.panel.outlineTitle(), nullptr);
    EXPECT_EQ(p.panel.fillView(), nullptr);
    EXPECT_EQ(p.panel.moreButton2(), nullptr);
    EXPECT_EQ(p.panel.noFillButton(), nullptr);
    EXPECT_EQ(p.panel.fillTitle(), nullptr);
    EXPECT_EQ(p.panel.separator(), nullptr);
    // The rule runs from the title's end to the panel's edge at its middle.
    const QRect title = p.panel.outlineTitle()->geometry();
    ASSERT_NE(p.panel.separator1(), nullptr);
    // From one past the title's right edge to the panel's 265 width, 1 point high, at the title's
    // vertical middle.
    EXPECT_EQ(p.panel.separator1()->geometry(),
              QRect(title.right() + 1, title.y() + title.height() / 2, 265 - title.right() - 1, 1));
    // Drawn in the palette's shade of a rule.
    const QRect rule = p.panel.separator1()->geometry();
    // Renders the panel; a pixel 5 in from the rule's start must have the palette's Mid colour.
    EXPECT_EQ(Painted(p.panel).pixel(rule.x() + 5, rule.y()), PaletteRgb(p.panel, QPalette::Mid));
}

TEST(ColorPropertyPanel, TallerPanelKeepsItsHeightAndItsControlsAtTheBottom)
{
    ColorPropertyPanel panel(QRect(0, 0, 330, 170));
    RecordingPropertyDialog window;
    // A 170-high frame is kept, and every control moves down by 170 - 140 = 30: the grid to 20 +
    // 30 = 50, More to 150, and the title to 30.
    EXPECT_EQ(panel.createColorPropertyPanel(true, Outline(0), Fill(0), &window), 170);
    EXPECT_EQ(panel.outlineView()->geometry(), QRect(10, 50, 144, 90));
    EXPECT_EQ(panel.moreButton1()->geometry(), QRect(89, 150, 60, 20));
    EXPECT_EQ(panel.outlineTitle()->y(), 30);
}

// ------------------------------------------------------------------- resets

TEST(ColorPropertyPanel, ResetsMarkTheNewColoursAndSendNothing)
{
    Panel p(true, 0x123456, 0xFFFFFF);
    EXPECT_EQ(p.panel.outlineView()->curSelected(), kCustomColorCell);
    // A reset marks cell 26 and updates curOutlineColor without a notice.
    p.panel.resetCurOutlineColor(Outline(0x00FFFF));
    EXPECT_EQ(p.panel.outlineView()->curSelected(), 26);
    EXPECT_EQ(p.panel.curOutlineColor(), 0x00FFFFu);

    // Through a reset a mixed fill shows "No Fill" as chosen.
    p.panel.resetCurFillColor(Fill(kColorNone));
    EXPECT_EQ(p.panel.fillView()->curSelected(), kNoColorCell);
    EXPECT_TRUE(p.panel.noFillButton()->getNoFill());
    // A colour outside the palette marks the custom cell and unchooses No Fill; kColorNoFill then
    // marks kNoFillCell and chooses it again.
    p.panel.resetCurFillColor(Fill(0x654321));
    EXPECT_EQ(p.panel.fillView()->curSelected(), kCustomColorCell);
    EXPECT_FALSE(p.panel.noFillButton()->getNoFill());
    p.panel.resetCurFillColor(Fill(kColorNoFill));
    EXPECT_EQ(p.panel.fillView()->curSelected(), kNoFillCell);
    EXPECT_TRUE(p.panel.noFillButton()->getNoFill());
    p.panel.resetCurFillColor(Fill(0x000000));
    EXPECT_EQ(p.panel.fillView()->curSelected(), 0);
    EXPECT_FALSE(p.panel.noFillButton()->getNoFill());
    // None of the resets may send a notice.
    EXPECT_TRUE(p.window.notices.empty());
}

TEST(ColorPropertyPanel, NarrowPanelTakesAFillResetWithoutAFillGrid)
{
    Panel p(false, 0, kColorNone);
    // Without a fill grid, the narrow panel still keeps the reset fill colour.
    p.panel.resetCurFillColor(Fill(0xFF0000));
    EXPECT_EQ(p.panel.curFillColor(), 0xFF0000u);
    EXPECT_TRUE(p.window.notices.empty());
}

// ------------------------------------------------------------------- clicks

TEST(ColorPropertyPanel, ClickingTheMarkedCellSendsNothingAndAnotherSendsItsColourOnce)
{
    Panel p(true, 0x000000, kColorNoFill);
    // Black cell 0 is already marked, so clicking it sends nothing.
    ClickCell(p.panel.outlineView(), 0);
    EXPECT_TRUE(p.window.notices.empty());
    ClickCell(p.panel.outlineView(), 13);
    // A notice names the side and the colour; cell 13 is 0xFF0000.
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"outline", 0xFF0000}}));
    EXPECT_EQ(p.panel.outlineView()->curSelected(), 13);
    EXPECT_EQ(p.panel.curOutlineColor(), 0xFF0000u);
    // Clicking cell 13 again, now marked, adds no second notice.
    ClickCell(p.panel.outlineView(), 13);
    EXPECT_EQ(p.window.notices.size(), 1u);
    // Beside the cells is no cell.
    QTest::mouseClick(p.panel.outlineView(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 9));
    EXPECT_EQ(p.window.notices.size(), 1u);
}

TEST(ColorPropertyPanel, ChosenNoFillSendsNothingAndAFillCellUnchoosesIt)
{
    Panel p(true, 0x000000, kColorNoFill);
    // No Fill was chosen at building, so clicking it sends nothing.
    QTest::mouseClick(p.panel.noFillButton(), Qt::LeftButton);
    EXPECT_TRUE(p.window.notices.empty());
    EXPECT_TRUE(p.panel.noFillButton()->getNoFill());

    // Fill cell 39 (white) is sent and unchooses No Fill.
    ClickCell(p.panel.fillView(), 39);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"fill", 0xFFFFFF}}));
    EXPECT_FALSE(p.panel.noFillButton()->getNoFill());
    EXPECT_EQ(p.panel.curFillColor(), 0xFFFFFFu);

    // No Fill is now unchosen, so clicking it sends kColorNoFill and marks kNoFillCell in the
    // grid.
    QTest::mouseClick(p.panel.noFillButton(), Qt::LeftButton);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"fill", 0xFFFFFF}, {"fill", kColorNoFill}}));
    EXPECT_TRUE(p.panel.noFillButton()->getNoFill());
    EXPECT_EQ(p.panel.fillView()->curSelected(), kNoFillCell);
    EXPECT_EQ(p.panel.curFillColor(), kColorNoFill);
}

// ----------------------------------------------------------------- More...

// A chooser that records how it was run. The modal form answers answer,
// or the colour it was given (as a cancelled chooser does); the sheet form
// only ends when the test says so.
class RecordingChooser : public IColorChooser
{
public:
    // One recorded call: the application, the starting colour, both captions, and whether it was
    // the sheet form.
    struct Run
    {
        QApplication* application;
        COLORREF colour;
        QString ok;
        QString cancel;
        bool sheet;
    };

    class Sheet : public IColorChooserSheet
    {
    public:
        // selected starts as the given colour, so a sheet ended untouched returns that colour,
        // which the panel takes as cancelled.
        Sheet(RecordingChooser& chooser, COLORREF colour) : selected(colour), m_chooser(chooser) {}
        // Counts frees, so tests can see when the panel drops a sheet it kept.
        ~Sheet() override { ++m_chooser.sheetsFreed; }
        void setParent(IColorPanelParent* parent) override { m_parent = parent; }
        void showColors() override { ++shown; }
        COLORREF getSelectedColor() const override { return selected; }
        // The chooser's end notice.
        void End() { m_parent->colorPanelEnd(); }

        // Tests set this before End to stand for the colour chosen in the panel.
        COLORREF selected;
        int shown = 0;

    private:
        RecordingChooser& m_chooser;
        IColorPanelParent* m_parent = nullptr;
    };

    COLORREF colorPanelForApplication(QApplication* application, COLORREF colour, const QString& ok,
                                      const QString& cancel) override
    {
        runs.push_back({application, colour, ok, cancel, false});
        // Without a set answer it returns the given colour, as a cancelled chooser does.
        return answer.value_or(colour);
    }
    std::unique_ptr<IColorChooserSheet> colorPanelForApplicationAsSheet(QApplication* application, COLORREF colour,
                                                                        const QString& ok,
                                                                        const QString& cancel) override
    {
        runs.push_back({application, colour, ok, cancel, true});
        auto sheet = std::make_unique<Sheet>(*this, colour);
        // Only borrowed: the panel owns the sheet and may free it, which sheetsFreed shows.
        lastSheet = sheet.get();
        return sheet;
    }

    std::optional<COLORREF> answer;
    std::vector<Run> runs;
    Sheet* lastSheet = nullptr;
    int sheetsFreed = 0;
};

struct ChooserPanel : Panel
{
    ChooserPanel(COLORREF outline, COLORREF fill, int callerType) : Panel(true, outline, fill, callerType)
    {
        // The panel takes ownership; the kept pointer serves only while the panel lives.
        auto recording = std::make_unique<RecordingChooser>();
        chooser = recording.get();
        panel.setColorChooser(std::move(recording));
        // The chooser's captions come from the window's ok and cancel texts, which the runs must
        // show.
        window.ok = QStringLiteral("Yes");
        window.cancel = QStringLiteral("No");
    }
    RecordingChooser* chooser = nullptr;
};

TEST(ColorPropertyPanelMore, CancelledModalChooserSendsNothing)
{
    ChooserPanel p(0x123456, 0xFFFFFF, 1);
    p.panel.moreButton1()->click();
    ASSERT_EQ(p.chooser->runs.size(), 1u);
    const RecordingChooser::Run& run = p.chooser->runs[0];
    // The modal run gets the application, the outline's 0x123456, and the window's captions.
    EXPECT_EQ(run.application, qApp);
    EXPECT_EQ(run.colour, 0x123456u);
    EXPECT_EQ(run.ok, QStringLiteral("Yes"));
    EXPECT_EQ(run.cancel, QStringLiteral("No"));
    EXPECT_FALSE(run.sheet);
    p.panel.moreButton2()->click();
    // The second More starts the chooser on the fill colour.
    EXPECT_EQ(p.chooser->runs.at(1).colour, 0xFFFFFFu);
    // Each run returned its own given colour, so nothing is sent for either side.
    EXPECT_TRUE(p.window.notices.empty());
}

TEST(ColorPropertyPanelMore, ModalChooserColourIsSentAndMarked)
{
    ChooserPanel p(0x000000, kColorNoFill, 1);
    p.chooser->answer = 0x123456;
    p.panel.moreButton2()->click();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"fill", 0x123456}}));
    // 0x123456 lies outside the palette, so the fill grid marks kCustomColorCell.
    EXPECT_EQ(p.panel.fillView()->curSelected(), kCustomColorCell);
    // The chosen fill is no longer "No Fill".
    EXPECT_FALSE(p.panel.noFillButton()->getNoFill());
    p.chooser->answer = 0x0000FF;
    p.panel.moreButton1()->click();
    EXPECT_EQ(p.window.notices.back(), (Notice{"outline", 0x0000FF}));
    // 0x0000FF is red, cell 16.
    EXPECT_EQ(p.panel.outlineView()->curSelected(), 16);
}

TEST(ColorPropertyPanelMore, SheetResultArrivesOnlyAtTheChoosersEnd)
{
    ChooserPanel p(0x000000, 0xFFFFFF, 2);
    p.panel.moreButton1()->click();
    ASSERT_NE(p.chooser->lastSheet, nullptr);
    RecordingChooser::Sheet* first = p.chooser->lastSheet;
    EXPECT_TRUE(p.chooser->runs.at(0).sheet);
    EXPECT_EQ(first->shown, 1);
    first->selected = 0xABCDEF;
    // No notice yet: the sheet's colour is read only at its end.
    EXPECT_TRUE(p.window.notices.empty());
    first->End();
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"outline", 0xABCDEF}}));

    // The next "More..." frees the kept chooser; a cancelled one (its own
    // colour back) sends nothing.
    p.panel.moreButton2()->click();
    // The first sheet is freed only when the next More starts, not at its end.
    EXPECT_EQ(p.chooser->sheetsFreed, 1);
    p.chooser->lastSheet->End();
    EXPECT_EQ(p.window.notices.size(), 1u);
}

TEST(ColorPropertyPanelMore, WithoutACallerTypeNothingRuns)
{
    ChooserPanel p(0x000000, 0xFFFFFF, 0);
    p.panel.moreButton1()->click();
    // With caller type 0 neither form of the chooser is started.
    EXPECT_TRUE(p.chooser->runs.empty());
    EXPECT_TRUE(p.window.notices.empty());
}

// The real chooser on a mixed fill starts on the clear colour, so OK at once
// chooses no fill.
TEST(ColorPropertyPanelMore, OKAtOnceOnAMixedFillSendsNoFill)
{
    // No RecordingChooser here: the panel's own chooser runs, modal for 1 and as a sheet for 2,
    // and ChooserAnswer presses OK on its dialog.
    for (const int callerType : {1, 2}) {
        Panel p(true, 0x000000, kColorNone, callerType);
        ChooserAnswer answer(ChooserAnswer::OK());
        p.panel.moreButton2()->click();
        EXPECT_TRUE(answer.answered()) << callerType;
        EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"fill", kColorNoFill}})) << callerType;
        // The no fill that was sent also marks kNoFillCell.
        EXPECT_EQ(p.panel.fillView()->curSelected(), kNoFillCell) << callerType;
    }
}

TEST(ColorPropertyPanelMore, RealChooserCancelledSendsNothing)
{
    Panel p(true, 0x000000, 0xFFFFFF, 1);
    // The panel's own chooser is changed to red and then cancelled, so nothing may be sent.
    ChooserAnswer answer(ChooserAnswer::ChangeThenCancel(Qt::red));
    p.panel.moreButton1()->click();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(p.window.notices.empty());
}

// ----------------------------------------------------------------- pictures

TEST(ColorPropertyPanelPictures, MarkedCellIsFilledInTheSelectionColourAroundItsSwatch)
{
    // Fill 0x0000FF is red, so fill cell 16 is marked.
    Panel p(true, 0x000000, 0x0000FF);
    ColorView* grid = p.panel.fillView();
    const QImage image = Painted(*grid);
    const QRgb selection = PaletteRgb(*grid, QPalette::Highlight);
    const QRgb background = PaletteRgb(*grid, QPalette::Window);
    // Cell 16 (row 2, column 0) holds red and is marked.
    EXPECT_EQ(image.pixel(1, 37), selection);
    EXPECT_EQ(image.pixel(CellCentre(16)), qRgb(255, 0, 0));
    // Its neighbour is not marked; its swatch is 10 points inside a black frame.
    EXPECT_EQ(image.pixel(19, 37), background);
    EXPECT_EQ(image.pixel(CellCentre(17)), qRgb(255, 173, 91));
    // The swatch runs from offset 4 to 13 on both axes, 10 points, so both of these corners hold
    // its colour.
    EXPECT_EQ(image.pixel(18 + 4, 36 + 4), qRgb(255, 173, 91));
    EXPECT_EQ(image.pixel(18 + 13, 36 + 13), qRgb(255, 173, 91));
    // Offset 3 lies on the frame, which must be darker than the background.
    EXPECT_LT(qGray(image.pixel(18 + 3, 36 + 9)), qGray(background));
}

TEST(ColorPropertyPanelPictures, NoFillShowsWhiteTextOnTheSelectionColourWhileChosen)
{
    Panel p(true, 0x000000, kColorNoFill);
    NoFillButton* button = p.panel.noFillButton();
    QImage image = Painted(*button);
    // While No Fill is chosen, the button is filled with the highlight colour and its text area
    // holds near-white pixels (grey above 240).
    EXPECT_EQ(image.pixel(2, 2), PaletteRgb(*button, QPalette::Highlight));
    const QRect text(10, 3, 45, 15);
    EXPECT_TRUE(AnyPixel(image, text, [](QRgb pixel) { return qGray(pixel) > 240; }));

    // Choosing black cell 0 unchooses No Fill, so the button is painted again.
    ClickCell(p.panel.fillView(), 0);
    image = Painted(*button);
    const QRgb background = PaletteRgb(*button, QPalette::Window);
    EXPECT_EQ(image.pixel(3, 3), background);
    // The 1-point frame along the edge, and black text.
    EXPECT_LT(qGray(image.pixel(0, 10)), qGray(background));
    // The text is now dark: some pixel has grey below 60.
    EXPECT_TRUE(AnyPixel(image, text, [](QRgb pixel) { return qGray(pixel) < 60; }));
}

} // namespace
