// The format panel's controls on their own: a format read from the text as
// the controls show it.
#include "pageview/RichTextFormatControls.h"
#include "drawing/RichText.h"
#include "drawing/TextProperties.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks the format panel's controls on their own, built on a bare widget. Each test feeds
// ShowFormat a CFontInfo whose mask bits mark which values the selection shares, then reads back
// the size box, the colour button or the alignment buttons. EveryFace reports both faces for every
// family, so no face check disables a button. The size list is scaled with SetFontSizes before a
// size is shown, because the shown size is the point size times the zoom.
constexpr uint32_t kShownColour = 0x40000000;
constexpr uint32_t kShownSize = 0x80000000;

std::pair<bool, bool> EveryFace(const QString&)
{
    return {true, true};
}

class RichTextFormatControlsTest : public ::testing::Test
{
protected:
    QWidget panel;
    CRichTextFormatControls controls{panel, EveryFace};
};

TEST_F(RichTextFormatControlsTest, SizesAreShownAtTheTextsZoomAndAnUnlistedSizeSelectsNothing)
{
    controls.SetFontSizes(2.0f);
    CFontInfo font;
    font.m_mask = kShownSize;
    font.m_size = 12.0f;
    // 12 points at zoom 2 is the listed 24.
    controls.ShowFormat(font, 2.0f, RichTextAlignLeft, true, 0, true);
    EXPECT_EQ(controls.fontSizeBox()->currentText(), QStringLiteral("24"));
    // A size no entry of the list shows selects none.
    font.m_size = 12.5f;
    controls.ShowFormat(font, 2.0f, RichTextAlignLeft, true, 0, true);
    EXPECT_EQ(controls.fontSizeBox()->currentIndex(), -1);
    // No size in common: the empty first entry.
    font.m_mask = 0;
    controls.ShowFormat(font, 2.0f, RichTextAlignLeft, true, 0, true);
    EXPECT_EQ(controls.fontSizeBox()->currentIndex(), 0);
    EXPECT_TRUE(controls.fontSizeBox()->currentText().isEmpty());
}

TEST_F(RichTextFormatControlsTest, TheTextColourIsReadFromItsColorrefAndIsBlackWithoutOne)
{
    CFontInfo font;
    font.m_mask = kShownColour;
    // COLORREF keeps red in the low byte.
    font.m_colour = 0x00336699;
    controls.ShowFormat(font, 1.0f, RichTextAlignLeft, true, 0, true);
    // So 0x00336699 reads as red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(controls.fontColor(), QColor(0x99, 0x66, 0x33));
    // One swatch of a 24-point colour button, (5, 7, 13, 13): a black frame
    // around the colour, nothing outside it.
    const QSize side = CRichTextFormatControls::kColorButtonSize;
    QImage shown = controls.colorButton()->icon().pixmap(side).toImage();
    ASSERT_EQ(shown.size(), side);
    // The frame spans 5 to 17 across and 7 to 19 down. Its corners are black, the pixels one step
    // inside carry the colour, and those one step outside are transparent.
    EXPECT_EQ(shown.pixel(5, 7), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(17, 19), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(6, 8), qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(shown.pixel(16, 18), qRgb(0x99, 0x66, 0x33));
    EXPECT_EQ(qAlpha(shown.pixel(4, 7)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(18, 20)), 0);
    EXPECT_EQ(controls.colorButton()->toolTip(), QStringLiteral("Color"));
    // The colour shows in the icon alone, not through a style sheet.
    EXPECT_TRUE(controls.colorButton()->styleSheet().isEmpty());

    font.m_mask = 0;
    controls.ShowFormat(font, 1.0f, RichTextAlignLeft, true, 0, true);
    // With no shared colour the control falls back to black, and the centre of the swatch shows
    // it.
    EXPECT_EQ(controls.fontColor(), QColor(Qt::black));
    shown = controls.colorButton()->icon().pixmap(side).toImage();
    EXPECT_EQ(shown.pixel(10, 12), qRgb(0, 0, 0));
}

TEST_F(RichTextFormatControlsTest, NaturalAlignmentFollowsTheLayoutDirectionAndMixedShowsNone)
{
    const CFontInfo font;
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // Natural alignment lights the button for the application's layout direction: right under
    // right-to-left, left under left-to-right.
    controls.ShowFormat(font, 1.0f, RichTextAlignNatural, true, 0, true);
    EXPECT_EQ(controls.alignRightButton()->state(), CTriStateButton::On);
    EXPECT_EQ(controls.alignLeftButton()->state(), CTriStateButton::Off);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    controls.ShowFormat(font, 1.0f, RichTextAlignNatural, true, 0, true);
    EXPECT_EQ(controls.alignLeftButton()->state(), CTriStateButton::On);
    // Several alignments in the selection: no button is on.
    controls.ShowFormat(font, 1.0f, RichTextAlignCenter, false, 0, true);
    EXPECT_EQ(controls.alignLeftButton()->state(), CTriStateButton::Off);
    EXPECT_EQ(controls.alignCenterButton()->state(), CTriStateButton::Off);
    EXPECT_EQ(controls.alignRightButton()->state(), CTriStateButton::Off);
    // The application-wide direction is put back so that later tests see it unchanged.
    QGuiApplication::setLayoutDirection(before);
}

TEST_F(RichTextFormatControlsTest, NoControlTakesTheKeyboard)
{
    // Only direct children are checked, and a failure message names the class of the offending
    // control.
    for (QWidget* control : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->metaObject()->className();
}

} // namespace
