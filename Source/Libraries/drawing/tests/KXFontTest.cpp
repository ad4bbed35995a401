/*
 * Exercises KXFont name resolution, the installed-family query, style bits, height and family
 * metrics, then MeasureString, MeasureCharacterRanges, the KXStringFormat record, DrawString
 * layout and the white-outline helper. Most checks draw onto a ContextCanvas from
 * GraphicsTestCanvas.h and read its pixels back through probes such as FirstInkedRow and
 * RowsInked, so the expected rows and columns assume the Liberation faces are installed and stand
 * in for Arial and Times New Roman. FontInstalled asks fontconfig directly, so a test can skip
 * instead of failing when a face is absent. The outline helper is checked without pixels: a
 * KXGraphicsContext subclass records each DrawString call it receives.
 */
#include "GraphicsTestCanvas.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Copies the resolved family name into a std::u16string, so that EXPECT_EQ compares characters
// rather than pointers.
std::u16string Family(const KXFont& font)
{
    return std::u16string(font.GetResolvedFamilyName().GetString());
}

// Queries fontconfig without going through KXFont, so the answer does not depend on the code under
// test. The pattern holds only a family, and a null config makes FcFontList use the current
// default configuration; any match at all counts as installed.
bool FontInstalled(const char* family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    // FcFontList can return null, so the set is checked before it is read and before it is
    // destroyed; the pattern and object set are released on every path.
    const bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// A function-local static is built on the first call and then shared by every test until the
// program exits, so the pointer handed to DrawString stays valid for as long as any test uses it.
KXSolidBrush& Black()
{
    static KXSolidBrush brush{Color(0xFF000000u)};
    return brush;
}

} // namespace

// One parameter row: the name passed to KXFont and the family it is expected to resolve to.
struct LookupCase
{
    const char16_t* name;
    const char16_t* family;
};

class KXFontLookup : public ::testing::TestWithParam<LookupCase>
{};

// The ASSERT stops the case before the family is compared when no raw font was created at all.
TEST_P(KXFontLookup, ResolvesToTheExpectedFamily)
{
    KXFont font(CAtlString(GetParam().name), 12.0f);
    ASSERT_NE(font.GetRawFont(), nullptr);
    EXPECT_EQ(Family(font), std::u16string(GetParam().family));
}

INSTANTIATE_TEST_SUITE_P(Names, KXFontLookup,
                         ::testing::Values(LookupCase{u"Arial", u"Liberation Sans"},
                                           LookupCase{u"Times New Roman", u"Liberation Serif"},
                                           LookupCase{u"Liberation Sans Bold", u"Liberation Sans"},
                                           // Known by its PostScript name once the spaces are gone.
                                           LookupCase{u"Liberation Serif-Italic", u"Liberation Serif"},
                                           LookupCase{u"Liberation Mono", u"Liberation Mono"},
                                           LookupCase{u"No Such Family 4711", u"Liberation Sans"},
                                           LookupCase{u"", u"Liberation Sans"}));

TEST(KXFontInstalled, SaysNoForAFamilyTheSystemLacks)
{
    EXPECT_TRUE(KXIsFontFamilyInstalled(CAtlString(u"Liberation Sans")));
    // Names of documents that the Liberation faces stand in for.
    EXPECT_TRUE(KXIsFontFamilyInstalled(CAtlString(u"Times New Roman")));
    EXPECT_TRUE(KXIsFontFamilyInstalled(CAtlString(u"arial")));
    EXPECT_FALSE(KXIsFontFamilyInstalled(CAtlString(u"No Such Family 4711")));
    EXPECT_FALSE(KXIsFontFamilyInstalled(CAtlString(u"")));
    // A full face name is not a family.
    EXPECT_FALSE(KXIsFontFamilyInstalled(CAtlString(u"Liberation Sans Bold")));
}

// The expected family is compared only when fontconfig reports the face, so a system without it
// skips the case instead of failing it.
TEST(KXFontLookupSuffix, PostScriptNameWithRegularSuffixIsFound)
{
    if (!FontInstalled("DejaVu Math TeX Gyre"))
        GTEST_SKIP() << "no face whose PostScript name ends in -Regular";
    KXFont font(CAtlString(u"DejaVu Math TeX Gyre"), 12.0f);
    EXPECT_EQ(Family(font), u"DejaVu Math TeX Gyre");
}

// The weight comes from the face name alone, with no style flag passed; for the Arial font the
// flags set italic on the description and underline and strikethrough on the raw font.
TEST(KXFontStyles, FullNameKeepsItsFaceAndStyleBitsAddToIt)
{
    KXFont bold(CAtlString(u"Liberation Sans Bold"), 10.0f);
    EXPECT_EQ(pango_font_description_get_weight(bold.GetRawFont()->description), PANGO_WEIGHT_BOLD);
    KXFont styled(CAtlString(u"Arial"), 10.0f, FontStyleItalic | FontStyleUnderline | FontStyleStrikeout);
    EXPECT_EQ(pango_font_description_get_style(styled.GetRawFont()->description), PANGO_STYLE_ITALIC);
    EXPECT_TRUE(styled.GetRawFont()->underline);
    EXPECT_TRUE(styled.GetRawFont()->strikeThrough);
}

// Height is size × dpi / 72: 12 × 96 / 72 = 16, 12 × 72 / 72 = 12, 24 × 144 / 72 = 48 and 9 × 96 /
// 72 = 12.
TEST(KXFontMetrics, HeightIsThePointSizeScaledFrom72Dpi)
{
    const struct
    {
        float size, dpi, height;
    } cases[] = {{12, 96, 16}, {12, 72, 12}, {24, 144, 48}, {9, 96, 12}};
    for (const auto& k : cases) {
        KXFont font(CAtlString(u"Arial"), k.size);
        EXPECT_FLOAT_EQ(font.GetHeight(k.dpi), k.height) << k.size << "pt at " << k.dpi;
    }
    // The overload that takes a graphics context gives 12 for a 12 pt font on the canvas, the same
    // as the 72 dpi row above.
    ContextCanvas c(1, 1);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    EXPECT_FLOAT_EQ(font.GetHeight(&c.g()), 12.0f);
}

// A default-built family reports a zero ascent until GetFamily fills it in.
TEST(KXFontMetrics, FamilyMetrics)
{
    KXFont font(CAtlString(u"Arial"), 100.0f);
    KXFontFamily family;
    EXPECT_EQ(family.GetCellAscent(0), 0);
    ASSERT_EQ(font.GetFamily(&family), S_OK);
    ASSERT_NE(family.GetRawFontFamily(), nullptr);
    // Liberation Sans rises 0.905 em.
    EXPECT_TRUE(Near(family.GetCellAscent(0), 91, 1));
    // The line spacing still reads 0 after the family has been filled in.
    EXPECT_EQ(family.GetLineSpacing(0), 0);
}

// A length shorter than the text still measures the whole string: "Hel" gives the same width as
// "Hello". A length longer than the text is refused.
TEST(KXMeasureString, LengthOnlyHasToFitTheText)
{
    ContextCanvas c(1, 1);
    KXFont font(CAtlString(u"Arial"), 20.0f);
    RectF all, three;
    ASSERT_EQ(c.g().MeasureString(u"Hello", 5, &font, PointF(0, 0), &all), S_OK);
    ASSERT_EQ(c.g().MeasureString(u"Hello", 3, &font, PointF(0, 0), &three), S_OK);
    EXPECT_FLOAT_EQ(three.Width, all.Width);
    EXPECT_GT(all.Width, 40.0f);
    RectF untouched(1, 2, 3, 4);
    // Length 6 on a five-character string fails, and the output rectangle keeps its previous
    // values (width 3).
    EXPECT_EQ(c.g().MeasureString(u"Hello", 6, &font, PointF(0, 0), &untouched), E_INVALIDARG);
    EXPECT_FLOAT_EQ(untouched.Width, 3.0f);
    EXPECT_EQ(c.g().MeasureString(u"Hello", 5, nullptr, PointF(0, 0), &untouched), E_INVALIDARG);
}

// Widths and heights scale exactly with the point size: 30 pt measures three times 10 pt to within
// 0.01, so nothing is rounded to whole pixels along the way.
TEST(KXMeasureString, ScalesLinearlyWithTheSize)
{
    ContextCanvas c(1, 1);
    KXFont small(CAtlString(u"Arial"), 10.0f);
    KXFont large(CAtlString(u"Arial"), 30.0f);
    RectF a, b;
    ASSERT_EQ(c.g().MeasureString(u"Linear text", 11, &small, PointF(0, 0), &a), S_OK);
    ASSERT_EQ(c.g().MeasureString(u"Linear text", 11, &large, PointF(0, 0), &b), S_OK);
    EXPECT_NEAR(b.Width, 3.0f * a.Width, 0.01f);
    EXPECT_NEAR(b.Height, 3.0f * a.Height, 0.01f);
}

// Sizes read from a file can be anything: text is laid out at a size a font
// can be drawn at, and a measure beyond the 16.16 range is held at its edge
// instead of wrapping around.
TEST(KXMeasureString, SizesBeyondWhatAFontCanBeDrawnAtGiveBoundedMeasures)
{
    // Forty W glyphs at 4000 pt would far exceed the range, so the width is held at 32768, which
    // is 2^15, the edge of a signed 16.16 value.
    ContextCanvas c(1, 1);
    const std::u16string text(40, u'W');
    KXFont largest(CAtlString(u"Arial"), 4000.0f);
    RectF edge;
    ASSERT_EQ(c.g().MeasureString(text.c_str(), 40, &largest, PointF(0, 0), &edge), S_OK);
    EXPECT_FLOAT_EQ(edge.Width, 32768.0f);
    // Negative, NaN, huge and infinite sizes must all still give a finite, positive width no
    // greater than 32768, so none of them is laid out at zero or left unbounded.
    for (const float size : {-5.0f, std::nanf(""), 1.5e6f, 1e30f, std::numeric_limits<float>::infinity()}) {
        KXFont font(CAtlString(u"Arial"), size);
        RectF r;
        ASSERT_EQ(c.g().MeasureString(text.c_str(), 40, &font, PointF(0, 0), &r), S_OK) << size;
        EXPECT_TRUE(std::isfinite(r.Width) && std::isfinite(r.Height)) << size;
        EXPECT_GT(r.Width, 0.0f) << size;
        EXPECT_LE(r.Width, 32768.0f) << size;
        EXPECT_LE(r.Height, 32768.0f) << size;
    }
}

// At 100 pt the rectangle starts at the origin's x, and its y lies one descent below the origin:
// 20 + 0.212 × 100 = 41.2.
TEST(KXMeasureString, RectangleStartsAtTheOriginAndBelowTheBaseline)
{
    ContextCanvas c(1, 1);
    KXFont font(CAtlString(u"Arial"), 100.0f);
    RectF r;
    ASSERT_EQ(c.g().MeasureString(u"x", 1, &font, PointF(10, 20), &r), S_OK);
    EXPECT_FLOAT_EQ(r.X, 10.0f);
    // Liberation Sans: descent 0.212 em, ascent 0.905 em.
    EXPECT_NEAR(r.Y, 20.0f + 21.2f, 0.6f);
    // The height is the ascent plus the descent: 90.5 + 21.2 = 111.7.
    EXPECT_NEAR(r.Height, 111.7f, 1.0f);
}

// Each range is measured as if it were its own string starting at x = 0, so the second region
// starts at 0 rather than after "He", and its width equals that of "LLo" measured alone.
TEST(KXMeasureCharacterRanges, EachRangeIsMeasuredAloneFromZero)
{
    ContextCanvas c(1, 1);
    KXFont font(CAtlString(u"Arial"), 20.0f);
    KXStringFormat format;
    const KXCharacterRange ranges[] = {KXCharacterRange(0, 2), KXCharacterRange(2, 3)};
    EXPECT_TRUE(SUCCEEDED(format.SetMeasurableCharacterRanges(2, ranges)));
    KXRegion regions[2];
    ASSERT_EQ(c.g().MeasureCharacterRanges(u"HeLLo", 5, &font, RectF(), &format, 2, regions), S_OK);
    RectF he, llo;
    EXPECT_TRUE(SUCCEEDED(c.g().MeasureString(u"He", 2, &font, PointF(0, 0), &he)));
    EXPECT_TRUE(SUCCEEDED(c.g().MeasureString(u"LLo", 3, &font, PointF(0, 0), &llo)));
    EXPECT_FLOAT_EQ(regions[0].GetRawRect()->Width, he.Width);
    EXPECT_FLOAT_EQ(regions[1].GetRawRect()->X, 0.0f);
    EXPECT_FLOAT_EQ(regions[1].GetRawRect()->Width, llo.Width);
}

// A null format is refused.
TEST(KXMeasureCharacterRanges, InvalidRangesFail)
{
    ContextCanvas c(1, 1);
    KXFont font(CAtlString(u"Arial"), 20.0f);
    KXRegion regions[2];
    EXPECT_EQ(c.g().MeasureCharacterRanges(u"Hello", 5, &font, RectF(), nullptr, 2, regions), E_INVALIDARG);

    KXStringFormat pastTheEnd;
    // The second range covers 3 + 5 = 8 characters of a 5-character text, so the call fails, but
    // only after the first range has already been written.
    const KXCharacterRange ranges[] = {KXCharacterRange(0, 1), KXCharacterRange(3, 5)};
    EXPECT_TRUE(SUCCEEDED(pastTheEnd.SetMeasurableCharacterRanges(2, ranges)));
    EXPECT_EQ(c.g().MeasureCharacterRanges(u"Hello", 5, &font, RectF(), &pastTheEnd, 2, regions), E_INVALIDARG);
    // The first range was measured before the failure.
    EXPECT_GT(regions[0].GetRawRect()->Width, 0.0f);

    KXFont none(CAtlString(u"Arial"), 20.0f);
    // A null font is refused, even with a valid format.
    EXPECT_EQ(c.g().MeasureCharacterRanges(u"Hello", 5, nullptr, RectF(), &pastTheEnd, 1, regions), E_INVALIDARG);
}

// The format keeps whatever values it is given, and it copies both the tab-stop array and the
// ranges instead of pointing at the caller's storage.
TEST(KXStringFormatRecord, StoresWhatItIsGivenAndCopiesArrays)
{
    // Built with StringFormatFlagsNoWrap, the flags read back as 0x1000.
    KXStringFormat format(StringFormatFlagsNoWrap);
    EXPECT_EQ(format.GetFormatFlags(), 0x1000);
    EXPECT_EQ(format.SetAlignment(2), S_OK);
    EXPECT_EQ(format.SetLineAlignment(1), S_OK);
    EXPECT_EQ(format.SetTrimming(3), S_OK);
    EXPECT_EQ(format.GetAlignment(), 2);
    EXPECT_EQ(format.GetLineAlignment(), 1);
    EXPECT_EQ(format.GetTrimming(), 3);
    float stops[] = {10, 20, 30};
    EXPECT_TRUE(SUCCEEDED(format.SetTabStops(5.0f, 3, stops)));
    // Changing the caller's array after SetTabStops leaves the stored first stop at 10.
    stops[0] = 99;
    float first = 0;
    int32_t count = 0;
    const float* stored = nullptr;
    EXPECT_TRUE(SUCCEEDED(format.GetTabStops(&first, &count, &stored)));
    EXPECT_FLOAT_EQ(first, 5.0f);
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(stored[0], 10.0f);

    KXCharacterRange range(4, 7);
    EXPECT_TRUE(SUCCEEDED(format.SetMeasurableCharacterRanges(1, &range)));
    // Resetting the local range to a default one (raw pointer null) leaves the format's stored
    // copy at First 4 and Length 7.
    range = KXCharacterRange();
    EXPECT_EQ(range.GetRawCR(), nullptr);
    EXPECT_EQ(format.GetMeasurableCharacterRangeCount(), 1);
    EXPECT_EQ(format.GetRawSF()->ranges[0].GetRawCR()->First, 4);
    EXPECT_EQ(format.GetRawSF()->ranges[0].GetRawCR()->Length, 7);
}

// A null font, a null brush and a length past the text end are all refused with E_INVALIDARG. A
// context with no target fails with E_FAIL, and none of these calls inks the canvas.
TEST(KXDrawString, ArgumentChecks)
{
    ContextCanvas c(10, 10);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    EXPECT_EQ(c.g().DrawString(u"abc", 3, nullptr, PointF(0, 0), &Black()), E_INVALIDARG);
    EXPECT_EQ(c.g().DrawString(u"abc", 3, &font, PointF(0, 0), nullptr), E_INVALIDARG);
    EXPECT_EQ(c.g().DrawString(u"abc", 4, &font, PointF(0, 0), &Black()), E_INVALIDARG);
    KXGraphicsContext none(static_cast<HWND__*>(nullptr));
    EXPECT_EQ(none.DrawString(u"abc", 3, &font, PointF(0, 0), &Black()), E_FAIL);
    EXPECT_TRUE(c.Blank());
}

// A length of 0 draws the whole string. The point form does not wrap, so the text runs to the last
// column, 199, of the 200-pixel canvas.
TEST(KXDrawString, PointFormDrawsOneLinePastThePageEdge)
{
    ContextCanvas c(200, 60);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    const char16_t* text = u"HHHH HHHH HHHH HHHH HHHH HHHH HHHH";
    ASSERT_EQ(c.g().DrawString(text, 0, &font, PointF(0, 0), &Black()), S_OK);
    // Capitals stand 0.69 em above the baseline, which lies one em down.
    EXPECT_TRUE(Near(c.FirstInkedRow(), 3, 1));
    EXPECT_TRUE(Near(c.LastInkedRow(), 11, 1));
    EXPECT_EQ(c.LastInkedColumn(), 199);
}

// Under the default format the rectangle's width of 100 does not wrap the text: there is one line
// ending at row 11, and it is inked past column 100.
TEST(KXDrawString, WithoutTrimmingALayoutRectangleStillGivesOneLine)
{
    ContextCanvas c(200, 60);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    ASSERT_EQ(c.g().DrawString(u"HHHH HHHH HHHH HHHH HHHH", 24, &font, RectF(0, 0, 100, 60), &format, &Black()), S_OK);
    EXPECT_TRUE(Near(c.LastInkedRow(), 11, 1));
    EXPECT_GT(c.LastInkedColumn(), 100);
}

TEST(KXDrawString, WrappedTextDrawsTheLinesThatFit)
{
    ContextCanvas c(100, 60);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    EXPECT_TRUE(SUCCEEDED(format.SetTrimming(1)));
    // Four lines at width 40; trunc(30 / 12) = 2 are drawn, at 0 and 12.
    ASSERT_EQ(c.g().DrawString(u"HHHH EEEE TTTT LLLL", 19, &font, RectF(0, 0, 40, 30), &format, &Black()), S_OK);
    // Line tops are at 0 and 12, so the capitals ink rows 4–11 and 16–23, and nothing crosses the
    // 40-pixel width.
    EXPECT_TRUE(c.RowsInked(4, 11));
    EXPECT_TRUE(c.RowsInked(16, 23));
    EXPECT_TRUE(Near(c.LastInkedRow(), 23, 1));
    EXPECT_LT(c.LastInkedColumn(), 40);
}

// With trimming 3 the second and last line takes the rest of the text and is cut at width 40 with
// an ellipsis, so its ink ends at a different column than the same text drawn with trimming 1.
TEST(KXDrawString, EllipsisTrimmingRunsTheLastLineToTheEndAndCutsIt)
{
    ContextCanvas c(100, 60);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    EXPECT_TRUE(SUCCEEDED(format.SetTrimming(3)));
    ASSERT_EQ(c.g().DrawString(u"HHHH EEEE TTTT LLLL", 19, &font, RectF(0, 0, 40, 30), &format, &Black()), S_OK);
    EXPECT_TRUE(Near(c.LastInkedRow(), 23, 1));
    EXPECT_LE(c.LastInkedColumn(), 40);
    // The second line holds more than "EEEE": it ends with the ellipsis.
    ContextCanvas plain(100, 60);
    EXPECT_TRUE(SUCCEEDED(format.SetTrimming(1)));
    EXPECT_TRUE(
        SUCCEEDED(plain.g().DrawString(u"HHHH EEEE TTTT LLLL", 19, &font, RectF(0, 0, 40, 30), &format, &Black())));
    // Rows 13 to 25 across the first 40 columns hold the second line.
    EXPECT_TRUE(c.Ink(0, 13, 40, 25));
    EXPECT_NE(c.LastInkedColumn(), plain.LastInkedColumn());
}

// Even with NoWrap, trimming 3 cuts the single line to fit the rectangle from x = 20 to 80, while
// trimming 1 lets the same line run past x = 80.
TEST(KXDrawString, AnUnbrokenLineIsCutWithTheEllipsisToo)
{
    ContextCanvas c(200, 30);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    ASSERT_EQ(format.SetFormatFlags(StringFormatFlagsNoWrap), S_OK);
    ASSERT_EQ(format.SetAlignment(1), S_OK);
    ASSERT_EQ(format.SetTrimming(3), S_OK);
    const char16_t* text = u"HHHH HHHH HHHH HHHH HHHH";
    ASSERT_EQ(c.g().DrawString(text, 24, &font, RectF(20, 0, 60, 30), &format, &Black()), S_OK);
    EXPECT_GE(c.FirstInkedColumn(), 20);
    EXPECT_LT(c.LastInkedColumn(), 80);
    // Without the ellipsis trimming the same line runs past the rectangle.
    ContextCanvas uncut(200, 30);
    ASSERT_EQ(format.SetTrimming(1), S_OK);
    ASSERT_EQ(uncut.g().DrawString(text, 24, &font, RectF(20, 0, 60, 30), &format, &Black()), S_OK);
    EXPECT_GT(uncut.LastInkedColumn(), 80);
}

// lineAlignment is passed to SetLineAlignment, firstTop is the expected top row of the first line
// in pixels, and secondDrawn says whether the second 12-pixel line still fits in the rectangle.
struct LineAlignmentCase
{
    int lineAlignment;
    int firstTop;
    bool secondDrawn;
};

class KXDrawStringLineAlignment : public ::testing::TestWithParam<LineAlignmentCase>
{};

// The text wraps at width 40 into two lines, each 12 pixels tall, inside a rectangle 100 pixels
// high.
TEST_P(KXDrawStringLineAlignment, PlacesTheBlockOfLines)
{
    const LineAlignmentCase& k = GetParam();
    ContextCanvas c(100, 120);
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    EXPECT_TRUE(SUCCEEDED(format.SetTrimming(1)));
    EXPECT_TRUE(SUCCEEDED(format.SetLineAlignment(k.lineAlignment)));
    ASSERT_EQ(c.g().DrawString(u"HHHH HHHH", 9, &font, RectF(0, 0, 40, 100), &format, &Black()), S_OK);
    // The first line's capitals end on its baseline, one em below its top.
    EXPECT_TRUE(Near(c.FirstInkedRow(), k.firstTop + 3, 1));
    // The last inked row is 23 or 11 rows below the first line's top; for lineAlignment 2 that
    // gives 76 + 12 − 1 = 87.
    const int lastRow = k.firstTop + (k.secondDrawn ? 24 : 12) - 1;
    EXPECT_TRUE(Near(c.LastInkedRow(), lastRow, 1));
}

INSTANTIATE_TEST_SUITE_P(Alignments, KXDrawStringLineAlignment,
                         ::testing::Values(LineAlignmentCase{0, 0, true},
                                           // 100 - 2 x 12 = 76; 76 + 12 + 12 < 100 fails.
                                           LineAlignmentCase{2, 76, false},
                                           // (100 - 24) / 2 = 38.
                                           LineAlignmentCase{1, 38, true}));

// Each alignment is drawn on a fresh canvas. The first inked column sits about one pixel into the
// text's left edge, which is at 0, at (200 − w) / 2 or at 200 − w, where w is the measured width
// of "HH".
TEST(KXDrawString, AlignmentMovesTheLineWithinTheWidth)
{
    KXFont font(CAtlString(u"Arial"), 12.0f);
    int first[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        ContextCanvas c(200, 20);
        KXStringFormat format;
        EXPECT_TRUE(SUCCEEDED(format.SetTrimming(1)));
        EXPECT_TRUE(SUCCEEDED(format.SetAlignment(alignment)));
        EXPECT_TRUE(SUCCEEDED(c.g().DrawString(u"HH", 2, &font, RectF(0, 0, 200, 20), &format, &Black())));
        first[alignment] = c.FirstInkedColumn();
    }
    RectF size;
    ContextCanvas m(1, 1);
    EXPECT_TRUE(SUCCEEDED(m.g().MeasureString(u"HH", 2, &font, PointF(0, 0), &size)));
    EXPECT_TRUE(Near(first[0], 1, 1));
    EXPECT_TRUE(Near(first[1], int((200 - size.Width) / 2) + 1, 1));
    EXPECT_TRUE(Near(first[2], int(200 - size.Width) + 1, 1));
}

// A translation of −40000 cancels a rectangle placed at x = 40000. The text must still appear near
// column 1, and wrapping at width 40 must still put a second line at rows 16 to 23.
TEST(KXDrawString, FarCoordinatesLandWhereTheyAreAsked)
{
    ContextCanvas c(100, 60);
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(-40000.0f, 0.0f)));
    KXFont font(CAtlString(u"Arial"), 12.0f);
    KXStringFormat format;
    EXPECT_TRUE(SUCCEEDED(format.SetTrimming(1)));
    ASSERT_EQ(c.g().DrawString(u"HHHH HHHH", 9, &font, RectF(40000, 0, 40, 60), &format, &Black()), S_OK);
    EXPECT_TRUE(Near(c.FirstInkedColumn(), 1, 1));
    EXPECT_TRUE(c.RowsInked(16, 23));
}

namespace {

// Records the layout-rectangle calls that the outline helper makes.
class RecordingContext : public KXGraphicsContext
{
public:
    // The base is built with a null window, so it has nothing to draw on. The using-declaration
    // keeps the other DrawString overloads visible next to the override.
    RecordingContext() : KXGraphicsContext(static_cast<HWND__*>(nullptr)) {}
    using KXGraphicsContext::DrawString;
    // Records the layout rectangle and the brush colour of each call and returns S_OK without
    // drawing. It reads the colour through GetRawBrush, so the brush must not be null.
    HRESULT DrawString(LPCWSTR, int, const KXFont*, const RectF& rect, const KXStringFormat*,
                       const KXBrush* brush) override
    {
        rects.push_back(rect);
        colours.push_back(brush->GetRawBrush()->color.GetValue());
        return S_OK;
    }
    // The rectangles and colours are appended in step, so index i of each vector describes the
    // same call.
    std::vector<RectF> rects;
    std::vector<ARGB> colours;
};

} // namespace

// The helper makes nine calls. The first eight are white, each moved by at most one pixel in x and
// y and never left unmoved; the ninth uses the requested colour at the given rectangle. The first
// copy is offset by (−1, −1), to (9, 19).
TEST(DrawTextHelper, WhiteOutlineDrawsEightOffsetCopiesThenTheText)
{
    RecordingContext g;
    KXFont font(CAtlString(u"Arial"), 12.0f);
    DrawTextHelper::DrawWhiteOutlinedText(&g, &font, nullptr, 0xFF112233u, u"Label", RectF(10, 20, 50, 15));
    ASSERT_EQ(g.rects.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(g.colours[i], 0xFFFFFFFFu);
        EXPECT_FALSE(g.rects[i].X == 10.0f && g.rects[i].Y == 20.0f);
        EXPECT_LE(std::abs(g.rects[i].X - 10.0f), 1.0f);
        EXPECT_LE(std::abs(g.rects[i].Y - 20.0f), 1.0f);
    }
    EXPECT_EQ(g.colours[8], 0xFF112233u);
    EXPECT_FLOAT_EQ(g.rects[8].X, 10.0f);
    EXPECT_FLOAT_EQ(g.rects[0].X, 9.0f);
    EXPECT_FLOAT_EQ(g.rects[0].Y, 19.0f);
}
