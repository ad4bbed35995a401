// The colour, arrow and insert buttons: their pictures and what their
// clicks do.
#include "controls/TestSupport/PanelProbes.h"

#include "controls/ArrowButton.h"
#include "controls/ColorButton.h"
#include "controls/ControlDrawing.h"
#include "controls/InsertButton.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "pageview/ColorPanel.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The 24-point button most tests use.
const QRect k24(0, 0, 24, 24);
const QRgb kBlack = qRgb(0, 0, 0);

// A pixel counts as clear when its alpha is zero, whatever its colour bits hold.
bool Clear(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

// --------------------------------------------------------------- ColorButton

TEST(ColorButton, SwatchesLieWhereTheButtonsSizePutsThem)
{
    struct Case
    {
        QSize size;
        int style;
        QRect fill, outline;
    };
    // Each case pins the two swatch rectangles for a size and style, then checks them against the
    // button's image.
    const Case cases[] = {
        {QSize(24, 24), ColorButton::kOutlineAndFill, QRect(8, 11, 15, 10), QRect(1, 4, 15, 10)},
        {QSize(24, 24), ColorButton::kOutlineOnly, QRect(), QRect(5, 7, 13, 13)},
        // Odd sizes: halves truncated toward zero.
        {QSize(25, 23), ColorButton::kOutlineAndFill, QRect(8, 10, 15, 9), QRect(1, 4, 15, 9)},
        {QSize(31, 20), ColorButton::kOutlineOnly, QRect(), QRect(5, 7, 20, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " style " << c.style);
        EXPECT_EQ(ColorSwatches::FillSwatch(c.size, c.style), c.fill);
        EXPECT_EQ(ColorSwatches::OutlineSwatch(c.size, c.style), c.outline);
        ColorButton button(QRect(QPoint(0, 0), c.size));
        button.setButtonStyle(c.style);
        // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0x00FF00 is green.
        button.setOutlineColorFromCOLORREF(0x0000FF, 0x00FF00);
        const QImage& image = button.image();
        ASSERT_EQ(image.size(), c.size);
        // The outline swatch's frame corners are black; inside it is red.
        EXPECT_EQ(image.pixel(c.outline.topLeft()), kBlack);
        EXPECT_EQ(image.pixel(c.outline.bottomRight()), kBlack);
        EXPECT_EQ(image.pixel(c.outline.topLeft() + QPoint(1, 1)), qRgb(255, 0, 0));
        // Nothing left of or above the swatches.
        EXPECT_TRUE(Clear(image.pixel(0, 0)));
        // The outline-only style has a null fill rectangle, so the fill check is skipped.
        if (!c.fill.isNull())
            EXPECT_EQ(image.pixel(c.fill.bottomRight() - QPoint(1, 1)), qRgb(0, 255, 0));
    }
}

TEST(ColorButton, StartsBlackOverAClearFill)
{
    // Defaults: the two-swatch style, a black outline colour and a transparent fill colour.
    ColorButton button(k24);
    EXPECT_EQ(button.getButtonStyle(), ColorButton::kOutlineAndFill);
    EXPECT_EQ(button.getOutlineColor(), QColor(0, 0, 0));
    EXPECT_EQ(button.getFillColor(), QColor(Qt::transparent));
}

// A 24-point button: the fill swatch at (8, 11, 15, 10) under the outline
// swatch at (1, 4, 15, 10).
TEST(ColorButton, OutlineSwatchCoversTheUpperLeftOfTheFillSwatch)
{
    ColorButton button(k24);
    // The outline swatch spans x 1 to 15 and y 4 to 13; the fill swatch spans x 8 to 22 and y 11
    // to 20.
    button.setOutlineColorFromCOLORREF(0x0000FF, 0x00FF00);
    EXPECT_EQ(button.getOutlineColor(), QColor(255, 0, 0));
    const QImage& image = button.image();
    ASSERT_EQ(image.size(), QSize(24, 24));
    // Their frames, along their own edges.
    for (const QPoint& frame :
         {QPoint(1, 4), QPoint(15, 4), QPoint(1, 13), QPoint(15, 13), QPoint(22, 11), QPoint(22, 20), QPoint(8, 20)})
        EXPECT_EQ(image.pixel(frame), kBlack) << frame.x() << "," << frame.y();
    // Inside the outline swatch only, then inside the fill swatch only.
    EXPECT_EQ(image.pixel(5, 8), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(18, 17), qRgb(0, 255, 0));
    // Where they overlap the outline swatch lies on top.
    EXPECT_EQ(image.pixel(10, 12), qRgb(255, 0, 0));
    // Outside both: nothing.
    EXPECT_TRUE(Clear(image.pixel(0, 0)));
    // Right of the outline swatch (x 15 ends it) and above the fill swatch (y 11 starts it).
    EXPECT_TRUE(Clear(image.pixel(20, 6)));
}

TEST(ColorButton, NoFillLeavesAnEmptySwatchInsideItsFrame)
{
    ColorButton button(k24);
    // kColorNoFill leaves the fill swatch empty while its black frame stays at x 22.
    button.setOutlineColorFromCOLORREF(0x0000FF, kColorNoFill);
    const QImage& image = button.image();
    EXPECT_EQ(image.pixel(5, 8), qRgb(255, 0, 0));
    EXPECT_TRUE(Clear(image.pixel(18, 17)));
    EXPECT_EQ(image.pixel(22, 17), kBlack);
    // kColorNone clears the outline swatch's inside too; its left frame line at x 1 stays black.
    button.setOutlineColorFromCOLORREF(kColorNone, kColorNone);
    EXPECT_TRUE(Clear(button.image().pixel(5, 8)));
    EXPECT_EQ(button.image().pixel(1, 8), kBlack);
    // No colour at all: the frame alone, as for the clear colour.
    button.setFillColor(QColor());
    EXPECT_TRUE(Clear(button.image().pixel(18, 17)));
    EXPECT_EQ(button.image().pixel(22, 17), kBlack);
}

TEST(ColorButton, StyleTwoShowsOneSwatchOfTheOutlineColour)
{
    ColorButton button(k24);
    // As a COLORREF, 0xFF0000 is blue.
    button.setOutlineColorFromCOLORREF(0xFF0000, 0x00FF00);
    button.setButtonStyle(ColorButton::kOutlineOnly);
    EXPECT_EQ(button.getButtonStyle(), ColorButton::kOutlineOnly);
    const QImage& image = button.image();
    // (5, 7, 13, 13)
    EXPECT_EQ(image.pixel(5, 7), kBlack);
    // The single swatch's corners are (5, 7) and (17, 19); (11, 13) is its centre, and x 4 and 18
    // lie just outside it.
    EXPECT_EQ(image.pixel(17, 19), kBlack);
    EXPECT_EQ(image.pixel(11, 13), qRgb(0, 0, 255));
    EXPECT_TRUE(Clear(image.pixel(4, 13)));
    EXPECT_TRUE(Clear(image.pixel(18, 13)));
    // The fill colour shows nowhere in this style: no pixel matches the fill's green exactly.
    EXPECT_FALSE(AnyPixel(image, image.rect(), [](QRgb p) { return Near(p, qRgb(0, 255, 0), 0); }));
    button.setOutlineColorFromCOLORREF(kColorNone, 0);
    EXPECT_TRUE(Clear(button.image().pixel(11, 13)));
    EXPECT_EQ(button.image().pixel(5, 13), kBlack);
}

TEST(ColorButton, ShowsItsSwatchesOnTheButton)
{
    ColorButton button(k24);
    button.setOutlineColorFromCOLORREF(0x0000FF, 0x00FF00);
    // Checks the same swatch pixels on what the widget paints, not only on its stored image.
    const QImage shown = Painted(button);
    EXPECT_EQ(shown.pixel(5, 8), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(18, 17), qRgb(0, 255, 0));
}

// -------------------------------------------------------------- ArrowButton

TEST(ArrowButton, GreenDiscShadedAlongItsDiagonalWithAWhiteArrow)
{
    // Draws the arrow alone into a 40-by-40 picture at scale 1, then reads it in a plain ARGB
    // format.
    const QImage image = ControlDrawing::DrawPicture(QSize(40, 40), 1.0, [](KXGraphicsContext& context) {
                             ArrowButton::DrawArrow(context, QSize(40, 40));
                         }).convertToFormat(QImage::Format_ARGB32);
    // The disc (4, 4, 32, 32) runs from light green at its top left to dark
    // green at its bottom right.
    const QRgb lighter = image.pixel(12, 12);
    const QRgb darker = image.pixel(28, 28);
    EXPECT_EQ(qRed(lighter), 0);
    EXPECT_EQ(qBlue(lighter), 0);
    EXPECT_GT(qGreen(lighter), 180);
    EXPECT_LT(qGreen(darker), 120);
    EXPECT_GT(qGreen(darker), 60);
    // Both corners lie outside the disc, which spans 4 to 36.
    EXPECT_TRUE(Clear(image.pixel(1, 1)));
    EXPECT_TRUE(Clear(image.pixel(38, 38)));
    // The shaft across the middle and the head's two strokes back to the
    // centre line, in white.
    for (const QPoint& white : {QPoint(10, 20), QPoint(20, 19), QPoint(30, 20)})
        EXPECT_TRUE(Near(image.pixel(white), qRgb(255, 255, 255), 10)) << white.x() << "," << white.y();
    // The head's strokes are checked with a wider tolerance than the shaft.
    for (const QPoint& head : {QPoint(26, 14), QPoint(26, 26)})
        EXPECT_TRUE(Near(image.pixel(head), qRgb(255, 255, 255), 40)) << head.x() << "," << head.y();
    // Beside the head, the disc.
    EXPECT_LT(qRed(image.pixel(26, 20 - 9)), 100);
}

TEST(ArrowButton, DrawsTheArrowOverTheButton)
{
    // The same picture appears on a button of that size: white at its centre, light green up and
    // left of it.
    ArrowButton button(QRect(0, 0, 40, 40));
    const QImage shown = Painted(button);
    EXPECT_TRUE(Near(shown.pixel(20, 20), qRgb(255, 255, 255), 10));
    EXPECT_GT(qGreen(shown.pixel(12, 12)), 180);
}

// ------------------------------------------------------------- InsertButton

class RecordingAttachments : public IAttachmentInsertView
{
public:
    // Each call is recorded by name, in call order.
    void insertFile() override { calls.push_back("insertFile"); }
    void insertFileShortcut() override { calls.push_back("insertFileShortcut"); }
    void insertHyperlink() override { calls.push_back("insertHyperlink"); }
    std::vector<std::string> calls;
};

class RecordingInsertButton : public InsertButton
{
public:
    // Records the menu and point instead of showing the menu, so the test does not wait on it.
    void popUpContextMenu(QMenu* menu, const QPoint& global) override
    {
        shown = menu;
        at = global;
    }
    QMenu* shown = nullptr;
    QPoint at;
};

TEST(InsertButton, ItsThreeItemsGoToTheAttachmentsView)
{
    RecordingAttachments view;
    InsertButton button;
    button.setAttachmentView(&view);
    const QList<QAction*> items = button.buttonMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Insert Copy of File"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Insert Alias of File"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("Insert Hyperlink"));
    // Triggered out of order, each item still reaches its own method.
    items[2]->trigger();
    items[0]->trigger();
    items[1]->trigger();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"insertHyperlink", "insertFile", "insertFileShortcut"}));
}

TEST(InsertButton, APressOpensTheMenuAtOnceWhereItWas)
{
    RecordingInsertButton button;
    // The press at (7, 9) lies inside the 30 by 20 button.
    button.setGeometry(0, 0, 30, 20);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), button.mapToGlobal(QPointF(7, 9)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    // The menu opens on the press itself, with no hold, at the press's global point.
    EXPECT_EQ(button.shown, button.buttonMenu());
    EXPECT_EQ(button.at, button.mapToGlobal(QPoint(7, 9)));
}

TEST(InsertButton, ADetachedViewHearsNoMoreItems)
{
    RecordingAttachments view;
    InsertButton button;
    button.setAttachmentView(&view);
    button.buttonMenu()->actions()[0]->trigger();
    // After detaching, none of the three items reaches the old view: only the first call stays
    // recorded.
    button.setAttachmentView(nullptr);
    for (QAction* item : button.buttonMenu()->actions())
        item->trigger();
    EXPECT_EQ(view.calls, std::vector<std::string>{"insertFile"});
}

TEST(InsertButton, ItsItemsAreTranslated)
{
    GermanTestCatalogue catalogue("controls_test", VANTRICA_TEST_LOCALE_DIR);
    // Without the test catalogue the test is skipped rather than failed.
    if (!catalogue.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    InsertButton button;
    // The test catalogue translates the hyperlink item but not the copy item.
    EXPECT_EQ(button.buttonMenu()->actions()[2]->text(), QStringLiteral("Hyperlink einfügen"));
    // Without a translation, the English text.
    EXPECT_EQ(button.buttonMenu()->actions()[0]->text(), QStringLiteral("Insert Copy of File"));
}

} // namespace
