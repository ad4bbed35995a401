// The colour pop-up: its three layouts, the marks of the current colour,
// what each entry delivers, and "More..." through the colour chooser.
#include "ChooserAnswer.h"

#include "dialogs/ColorPanelHelper.h"
#include "dialogs/ColorPopup.h"
#include "controls/CustomMenuMatrix.h"
#include "dialogs/ViewColorPanel.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

// The pixel of a swatch's outline and one of its inside.
const QPoint kOutline(3, 3);
// kOutline lies on a swatch's frame, where the current-colour mark is drawn, and kInside lies in
// its coloured middle.
const QPoint kInside(10, 10);

// Colours as 8-bit RGB, as the pictures hold them.
QRgb TextColour(const QWidget& popup)
{
    // The marked cell's frame uses the palette's Text colour; every other frame uses Dark (see
    // ShadowColour).
    return popup.palette().color(QPalette::Active, QPalette::Text).rgb();
}

QRgb ShadowColour(const QWidget& popup)
{
    return popup.palette().color(QPalette::Active, QPalette::Dark).rgb();
}

// Converts the cell's picture on each call, so it reads what the cell shows now.
QRgb OutlineOf(const CustomMenuHoverCell* cell, const QPoint& at = kOutline)
{
    return cell->image().toImage().pixel(at);
}

// The choices a pop-up delivered.
struct Deliveries
{
    // The action captures this, so a Deliveries must outlive the pop-up that calls it; each call
    // appends one choice, in order.
    ColorChoiceAction Action()
    {
        return [this](const CColorChoice& choice) { choices.push_back(choice); };
    }
    std::vector<CColorChoice> choices;
};

TEST(ColorPopupLayout, LineOnly)
{
    // Eight columns of 21 points give the 168 width and five rows give the 105 height below a
    // 3-point top; the 24-point More row makes the total 3 + 105 + 24 = 132.
    const auto popup = ColorPopup::initWithLineColor(0, nullptr);
    EXPECT_EQ(popup->size(), QSize(168, 132));
    EXPECT_EQ(popup->lineGrid()->geometry(), QRect(0, 3, 168, 105));
    // More takes the right half of the bottom row: x 84, width 84.
    EXPECT_EQ(popup->lineMoreButton()->geometry(), QRect(84, 108, 84, 24));
    EXPECT_EQ(popup->lineMoreButton()->text(), QStringLiteral("More..."));
    EXPECT_EQ(popup->fillGrid(), nullptr);
    EXPECT_EQ(popup->noFillEntry(), nullptr);
    EXPECT_EQ(popup->fillMoreButton(), nullptr);
    EXPECT_EQ(popup->lineTitle(), nullptr);
    EXPECT_EQ(popup->separator(), nullptr);
    // 8 by 5 cells of 20 with a point between them.
    EXPECT_EQ(popup->lineGrid()->cells().size(), 40u);
    // Cell (row 4, column 7) starts at 7 * 21 = 147 and 4 * 21 = 84, each cell 20 wide with a
    // 1-point gap after it.
    EXPECT_EQ(popup->lineGrid()->cellAtRowColumn(4, 7)->geometry(), QRect(147, 84, 20, 20));
}

TEST(ColorPopupLayout, FillOnlyWithNoFill)
{
    // The second argument asks for the No Fill entry; false leaves the entry out, as the last
    // check shows.
    const auto popup = ColorPopup::initWithFillColor(0, true, nullptr);
    EXPECT_EQ(popup->size(), QSize(168, 132));
    EXPECT_EQ(popup->fillGrid()->geometry(), QRect(0, 3, 168, 105));
    // The bottom row: "No Fill" at the left, "More..." at the right.
    EXPECT_EQ(popup->noFillEntry()->geometry(), QRect(0, 108, 63, 24));
    EXPECT_EQ(popup->fillMoreButton()->geometry(), QRect(84, 108, 84, 24));
    EXPECT_EQ(popup->lineGrid(), nullptr);
    EXPECT_EQ(popup->lineMoreButton(), nullptr);
    EXPECT_EQ(popup->fillTitle(), nullptr);

    EXPECT_EQ(ColorPopup::initWithFillColor(0, false, nullptr)->noFillEntry(), nullptr);
}

TEST(ColorPopupLayout, LineAndFillSideBySide)
{
    const auto popup = ColorPopup::initWithLineColor(0, 0, true, nullptr);
    // Each half is 168 wide and the fill half starts at 188, so the width is 188 + 168 = 356; a
    // 20-point title above each grid makes the height 20 + 105 + 24 = 149.
    EXPECT_EQ(popup->size(), QSize(356, 149));
    EXPECT_EQ(popup->lineTitle()->geometry(), QRect(0, 0, 168, 20));
    EXPECT_EQ(popup->lineTitle()->text(), QStringLiteral("Outline Color"));
    EXPECT_EQ(popup->lineGrid()->geometry(), QRect(0, 20, 168, 105));
    EXPECT_EQ(popup->lineMoreButton()->geometry(), QRect(84, 125, 84, 24));
    // The separator sits 10 points right of the line half and 10 left of the fill half, inset 5 at
    // top and bottom: 5 + 139 + 5 = 149.
    EXPECT_EQ(popup->separator()->geometry(), QRect(178, 5, 1, 139));
    EXPECT_EQ(popup->fillTitle()->geometry(), QRect(188, 0, 168, 20));
    EXPECT_EQ(popup->fillTitle()->text(), QStringLiteral("Fill Color"));
    EXPECT_EQ(popup->fillGrid()->geometry(), QRect(188, 20, 168, 105));
    EXPECT_EQ(popup->noFillEntry()->geometry(), QRect(188, 125, 63, 24));
    EXPECT_EQ(popup->fillMoreButton()->geometry(), QRect(272, 125, 84, 24));
}

TEST(ColorPopupPalette, CellsHoldThePaletteRowByRow)
{
    // kColorNone matches no cell, so no mark changes the swatch pixels read below.
    const auto popup = ColorPopup::initWithLineColor(kColorNone, nullptr);
    const CustomMenuMatrix* grid = popup->lineGrid();
    // Cell tags hold the palette's COLORREFs row by row, index = row * 8 + column; (1, 5) is index
    // 13.
    EXPECT_EQ(grid->cellAtRowColumn(0, 1)->tag(), 0x002AA5);
    EXPECT_EQ(grid->cellAtRowColumn(1, 5)->tag(), 0xFF0000);
    EXPECT_EQ(grid->cellAtRowColumn(4, 7)->tag(), 0xFFFFFF);
    // The swatch shows the COLORREF's colour: red in the low byte.
    EXPECT_EQ(OutlineOf(grid->cellAtRowColumn(1, 5), kInside), qRgb(0, 0, 255));
    EXPECT_EQ(OutlineOf(grid->cellAtRowColumn(2, 0), kInside), qRgb(255, 0, 0));
    // The swatch's corner pixel must be fully transparent.
    EXPECT_EQ(qAlpha(OutlineOf(grid->cellAtRowColumn(0, 0), QPoint(1, 1))), 0);
}

struct MarkCase
{
    const char* name;
    COLORREF current;
    // Row-major index 0 to 39 of the cell expected to be marked.
    int markedIndex; // -1: none
};

void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorPopupMark : public testing::TestWithParam<MarkCase>
{};

TEST_P(ColorPopupMark, OnlyThePaletteColourIsOutlinedAndSelected)
{
    const MarkCase& c = GetParam();
    // Both the line-only pop-up and the fill-only pop-up without No Fill must mark the same cell.
    for (const auto& popup : {ColorPopup::initWithLineColor(c.current, nullptr),
                              ColorPopup::initWithFillColor(c.current, false, nullptr)}) {
        // Each of the two forms has exactly one of the two grids.
        const CustomMenuMatrix* grid = popup->lineGrid() != nullptr ? popup->lineGrid() : popup->fillGrid();
        for (int i = 0; i < 40; ++i) {
            const CustomMenuHoverCell* cell = grid->cells()[static_cast<size_t>(i)];
            // Only the marked cell may have its frame in the text colour; all the other 39 must
            // use the shadow colour.
            EXPECT_EQ(OutlineOf(cell), i == c.markedIndex ? TextColour(*popup) : ShadowColour(*popup)) << i;
        }
        if (c.markedIndex < 0)
            EXPECT_EQ(grid->selectedCell(), nullptr);
        else
            EXPECT_EQ(grid->selectedCell(), grid->cells()[static_cast<size_t>(c.markedIndex)]);
    }
}

// Orange 0x2068FF is index 9 (row 1, column 1) and white is the last cell, 39. 0x01000000 must
// mark nothing, so a set high byte is not ignored when matching, and neither special value marks
// any cell.
INSTANTIATE_TEST_SUITE_P(ColorPopup, ColorPopupMark,
                         testing::Values(MarkCase{"Black", 0x000000, 0}, MarkCase{"Orange", 0x2068FF, 9},
                                         MarkCase{"White", 0xFFFFFF, 39}, MarkCase{"Custom", 0x123456, -1},
                                         MarkCase{"HighByteSet", 0x01000000, -1}, MarkCase{"NoColour", kColorNone, -1},
                                         MarkCase{"NoFill", kColorNoFill, -1}),
                         [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(ColorPopupPalette, NoFillIsMarkedOnlyForNoFill)
{
    // kColorNone, black and white must leave the No Fill entry unmarked; only kColorNoFill marks
    // it.
    for (const COLORREF fill : {kColorNoFill, kColorNone, COLORREF{0}, COLORREF{0xFFFFFF}}) {
        const auto popup = ColorPopup::initWithFillColor(fill, true, nullptr);
        const CustomMenuHoverCell* entry = popup->noFillEntry()->cellAtRowColumn(0, 0);
        const bool marked = fill == kColorNoFill;
        // The entry's frame is read at (2, 2), nearer the edge than a swatch's frame.
        EXPECT_EQ(OutlineOf(entry, QPoint(2, 2)), marked ? TextColour(*popup) : ShadowColour(*popup)) << fill;
        EXPECT_EQ(popup->noFillEntry()->selectedCell() == entry, marked) << fill;
        EXPECT_EQ(entry->text(), QStringLiteral("No Fill"));
    }
}

// A shown pop-up whose choices are recorded.
class ColorPopupChoice : public testing::Test
{
protected:
    // makeKeyAndOrderFront shows the pop-up so clicks reach its cells; with withAction false, no
    // action is set.
    std::unique_ptr<ColorPopup> Show(std::unique_ptr<ColorPopup> popup, bool withAction = true)
    {
        if (withAction)
            popup->setAction(m_deliveries.Action());
        popup->makeKeyAndOrderFront();
        return popup;
    }

    Deliveries m_deliveries;
};

TEST_F(ColorPopupChoice, CellDeliversItsColourAndFades)
{
    const auto popup = Show(ColorPopup::initWithLineColor(0, 0, true, nullptr));
    // Line cell (1, 5) holds 0xFF0000, and fill cell (3, 2), index 26, holds 0x00FFFF.
    QTest::mouseClick(popup->lineGrid()->cellAtRowColumn(1, 5), Qt::LeftButton);
    QTest::mouseClick(popup->fillGrid()->cellAtRowColumn(3, 2), Qt::LeftButton);
    ASSERT_EQ(m_deliveries.choices.size(), 2u);
    // Each choice carries only the side it came from; the other side stays nullopt.
    EXPECT_EQ(m_deliveries.choices[0].lineColor(), std::optional<int32_t>(0xFF0000));
    EXPECT_EQ(m_deliveries.choices[0].fillColor(), std::nullopt);
    EXPECT_EQ(m_deliveries.choices[1].fillColor(), std::optional<int32_t>(0x00FFFF));
    EXPECT_EQ(m_deliveries.choices[1].lineColor(), std::nullopt);
    // A choice starts the fade timer instead of hiding the pop-up at once.
    EXPECT_NE(popup->fadeTimer(), nullptr);
}

TEST_F(ColorPopupChoice, NoFillDeliversMinusOne)
{
    const auto popup = Show(ColorPopup::initWithFillColor(0x123456, true, nullptr));
    QTest::mouseClick(popup->noFillEntry()->cellAtRowColumn(0, 0), Qt::LeftButton);
    ASSERT_EQ(m_deliveries.choices.size(), 1u);
    // No Fill is delivered as -1 in the int32_t fill colour.
    EXPECT_EQ(m_deliveries.choices[0].fillColor(), std::optional<int32_t>(-1));
    EXPECT_NE(popup->fadeTimer(), nullptr);
}

TEST_F(ColorPopupChoice, WithoutAnActionAChoiceOnlyFades)
{
    const auto popup = Show(ColorPopup::initWithFillColor(0, true, nullptr), false);
    QTest::mouseClick(popup->fillGrid()->cellAtRowColumn(0, 0), Qt::LeftButton);
    EXPECT_NE(popup->fadeTimer(), nullptr);
    // Also called directly while no action is set; nothing may be recorded.
    popup->noFillColorSelected();
    EXPECT_TRUE(m_deliveries.choices.empty());
}

TEST_F(ColorPopupChoice, EntryUnderThePointerIsTheOneChosen)
{
    const auto popup = Show(ColorPopup::initWithLineColor(0x000000, nullptr));
    CustomMenuMatrix* grid = popup->lineGrid();
    // Highlights cell (2, 3) as the pointer would, without moving the real cursor.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(grid->cellAtRowColumn(2, 3), &enter);
    EXPECT_TRUE(grid->cellAtRowColumn(2, 3)->isHighlighted());
    // lineColorSelected must take the highlighted cell, index 19 (0x71B33C), not the marked black
    // cell 0.
    popup->lineColorSelected(grid);
    ASSERT_EQ(m_deliveries.choices.size(), 1u);
    EXPECT_EQ(m_deliveries.choices[0].lineColor(), std::optional<int32_t>(0x71B33C));
}

enum eGrid { LineGrid, FillGrid };

struct MoreCase
{
    const char* name;
    eGrid grid;
    // The colour of the chosen grid's side; the other side is given 0.
    COLORREF original;
    ChooserAnswer::Act answer;
    // nullopt means that nothing may be delivered.
    std::optional<CColorChoice> delivered;
};

void PrintTo(const MoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorPopupMore : public ColorPopupChoice, public testing::WithParamInterface<MoreCase>
{};

TEST_P(ColorPopupMore, DeliversWhatTheChooserAnswers)
{
    const MoreCase& c = GetParam();
    const auto popup = Show(ColorPopup::initWithLineColor(c.grid == LineGrid ? c.original : 0,
                                                          c.grid == FillGrid ? c.original : 0, true, nullptr));
    COLORREF chooserStart = 0;
    bool popupHidden = false;
    // Records the pop-up's visibility and the dialog's starting colour before carrying out the
    // case's answer.
    ChooserAnswer answer([&](QColorDialog* dialog) {
        popupHidden = !popup->isVisible();
        chooserStart = COLORREFFromCalibratedColor(dialog->currentColor());
        c.answer(dialog);
    });
    (c.grid == LineGrid ? popup->lineMoreButton() : popup->fillMoreButton())->click();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(popupHidden);
    // No fade: the pop-up was hidden at once.
    EXPECT_EQ(popup->fadeTimer(), nullptr);
    // The special values start the chooser on the clear colour, so the starting colour is compared
    // only for real colours.
    if (c.original != kColorNone && c.original != kColorNoFill) {
        EXPECT_EQ(chooserStart, c.original);
    }
    if (!c.delivered) {
        EXPECT_TRUE(m_deliveries.choices.empty());
        return;
    }
    ASSERT_EQ(m_deliveries.choices.size(), 1u);
    EXPECT_EQ(m_deliveries.choices[0].lineColor(), c.delivered->lineColor());
    EXPECT_EQ(m_deliveries.choices[0].fillColor(), c.delivered->fillColor());
}

// QColor(0, 255, 0) is 0x00FF00 and QColor(0, 0, 255) is 0xFF0000. Cancel hands a real original
// back again; cancelling on kColorNone delivers nothing on either side, and neither does a line on
// kColorNoFill.
INSTANTIATE_TEST_SUITE_P(
    ColorPopup, ColorPopupMore,
    testing::Values(
        MoreCase{"LineChosen", LineGrid, 0x123456, ChooserAnswer::Choose(QColor(0, 255, 0)),
                 CColorChoice::Line(0x00FF00)},
        MoreCase{"FillChosen", FillGrid, 0x123456, ChooserAnswer::Choose(QColor(0, 0, 255)),
                 CColorChoice::Fill(0xFF0000)},
        // Cancel gives the original back: a line colour is delivered again.
        MoreCase{"LineCancelled", LineGrid, 0x123456, ChooserAnswer::Cancel(), CColorChoice::Line(0x123456)},
        MoreCase{"FillCancelled", FillGrid, 0x654321, ChooserAnswer::Cancel(), CColorChoice::Fill(0x654321)},
        MoreCase{"LineNoColourCancelled", LineGrid, kColorNone, ChooserAnswer::Cancel(), std::nullopt},
        MoreCase{"LineNoFillCancelled", LineGrid, kColorNoFill, ChooserAnswer::Cancel(), std::nullopt},
        MoreCase{"FillNoColourCancelled", FillGrid, kColorNone, ChooserAnswer::Cancel(), std::nullopt},
        MoreCase{"FillNoFillCancelled", FillGrid, kColorNoFill, ChooserAnswer::Cancel(),
                 CColorChoice::Fill(kColorNoFill)},
        // The clear colour is no fill for a fill and nothing for a line.
        MoreCase{"LineClear", LineGrid, 0x123456, ChooserAnswer::Clear(), std::nullopt},
        MoreCase{"FillClear", FillGrid, 0x123456, ChooserAnswer::Clear(), CColorChoice::Fill(kColorNoFill)},
        MoreCase{"LineCloseBox", LineGrid, 0x0000FF, ChooserAnswer::CloseBox(Qt::green), CColorChoice::Line(0x0000FF)}),
    [](const testing::TestParamInfo<MoreCase>& info) { return std::string(info.param.name); });

// The pop-up is freed from inside the chooser's callback, while moreLineColors is still running on
// it, and OK is pressed afterwards.
TEST_F(ColorPopupChoice, PopupFreedWhileTheChooserRunsDeliversNothing)
{
    auto popup = Show(ColorPopup::initWithLineColor(0x123456, nullptr));
    // Kept to start the call, because the unique_ptr is reset during it.
    ColorPopup* raw = popup.get();
    ChooserAnswer answer([&popup](QColorDialog* dialog) {
        popup.reset();
        ChooserAnswer::Click(dialog, QDialogButtonBox::Ok);
    });
    raw->moreLineColors();
    EXPECT_TRUE(answer.answered());
    // A pop-up freed before the chooser ended must deliver no choice.
    EXPECT_TRUE(m_deliveries.choices.empty());
}

TEST(ViewColorPanel, OpensThePopupPlacedAndShown)
{
    CViewColorPanel panel;
    Deliveries deliveries;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // 10 points inside the screen's bottom-right corner, a pop-up with its top-left there would
    // leave the screen, so its position must equal what TopLeftForPoint computes.
    const QPoint point = available.bottomRight() - QPoint(10, 10);
    std::unique_ptr<QWidget> opened =
        panel.OpenColorPopup(tagCOLORPOPUP_COLORS::FillOnly(kColorNoFill, true), nullptr, point, deliveries.Action());
    auto* popup = qobject_cast<ColorPopup*>(opened.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), CustomMenuWindow::TopLeftForPoint(point, popup->size(), available));
    EXPECT_EQ(popup->lineGrid(), nullptr);
    ASSERT_NE(popup->noFillEntry(), nullptr);
    QTest::mouseClick(popup->fillGrid()->cellAtRowColumn(0, 0), Qt::LeftButton);
    ASSERT_EQ(deliveries.choices.size(), 1u);
    // Cell (0, 0) is black, delivered as fill 0.
    EXPECT_EQ(deliveries.choices[0].fillColor(), std::optional<int32_t>(0));
    // The owner closes it at once.
    popup->close();
    EXPECT_FALSE(popup->isVisible());
}

TEST(ViewColorPanel, RunsTheChooser)
{
    CViewColorPanel panel;
    ChooserAnswer answer(ChooserAnswer::Cancel());
    // A cancelled chooser must return the given 0x00C0FF.
    EXPECT_EQ(panel.DoShowNSColorPanel(0x00C0FF, CAtlString(u"OK"), CAtlString(u"Cancel")), 0x00C0FFu);
    EXPECT_TRUE(answer.answered());
}

class TranslatedColorPopup : public testing::Test
{
protected:
    void SetUp() override
    {
        // Loads the German test catalogue; each test is skipped when it is not active, and
        // TearDown drops the catalogue so later tests run untranslated.
        m_catalogue.emplace("dialogs_test", VANTRICA_TEST_LOCALE_DIR);
        if (!m_catalogue->IsActive())
            GTEST_SKIP() << GermanTestCatalogue::kMissing;
    }
    void TearDown() override { m_catalogue.reset(); }

    std::optional<GermanTestCatalogue> m_catalogue;
};

TEST_F(TranslatedColorPopup, TitlesAreTranslatedAndATooWideNoFillIsCut)
{
    // The fill half has the No Fill entry, whose translation is long.
    const auto popup = ColorPopup::initWithLineColor(0, kColorNoFill, true, nullptr);
    EXPECT_EQ(popup->lineTitle()->text(), QStringLiteral("Linienfarbe"));
    EXPECT_EQ(popup->fillTitle()->text(), QStringLiteral("Füllfarbe"));
    EXPECT_EQ(popup->fillMoreButton()->text(), QStringLiteral("Weitere..."));
    const QString caption = popup->noFillEntry()->cellAtRowColumn(0, 0)->text();
    // The translated caption is too wide for its entry, so it must be cut to a prefix of the full
    // text plus "...", under 20 characters.
    EXPECT_TRUE(caption.endsWith(QStringLiteral("..."))) << caption.toStdString();
    EXPECT_TRUE(QStringLiteral("Überhaupt keine Füllung verwenden").startsWith(caption.chopped(3)))
        << caption.toStdString();
    EXPECT_LT(caption.size(), 20);
}

TEST_F(TranslatedColorPopup, ChooserOfMoreHasTheTranslatedCaptions)
{
    const auto popup = ColorPopup::initWithLineColor(0x123456, nullptr);
    QString ok, cancel, clear;
    ChooserAnswer answer([&](QColorDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ok = buttons->button(QDialogButtonBox::Ok)->text();
        cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        clear = ChooserAnswer::ClearButton(d)->text();
        d->reject();
    });
    // Runs the chooser of the line side; its buttons must carry the translated captions.
    popup->moreLineColors();
    EXPECT_EQ(ok, QStringLiteral("Übernehmen"));
    EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
    EXPECT_EQ(clear, QStringLiteral("Keine Farbe"));
}

} // namespace
