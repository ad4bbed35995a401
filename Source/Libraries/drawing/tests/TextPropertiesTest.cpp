/*
 * Checks the text-layout model from the font description up through runs (CTSpan), lines
 * (CSpanLines), paragraphs and the whole CTextProperties. Each test builds a small model on the
 * heap and asserts on measuring, trimming, attribute combining, cloning, plain and HTML export,
 * and drawing. The helpers in the anonymous namespace each create one level and fill its public
 * fields directly, so a test states exactly the geometry it checks. Positions, lengths and sizes
 * are plain floats that the code under test adds together, so the expected widths and shifts can
 * be worked out by hand from the arguments. The two render tests draw onto a ContextCanvas and
 * then inspect its pixels.
 */
#include "drawing/TextProperties.h"

#include "GraphicsTestCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an Arial run at (x, y) with the given advance length, size and colour, with bold, italic
// and underline off; tests pass length 0 where only the text matters.
CTSpan* MakeRun(const char16_t* text, float x, float y, float length, float size = 12.0f, COLORREF colour = 0)
{
    CTSpan* s = new CTSpan;
    s->m_text = CAtlString(text);
    s->m_x = x;
    s->m_y = y;
    s->m_textLength = length;
    s->m_font = CFontInfo(CAtlString(u"Arial"), 0, size, false, false, false, colour);
    return s;
}

// Keeps the runs in the order given, without sorting, so a test can build a line whose x positions
// go backwards.
CSpanLines* Line(std::initializer_list<CTSpan*> runs)
{
    CSpanLines* line = new CSpanLines;
    for (CTSpan* r : runs)
        line->m_spans.Add(r);
    return line;
}

// The bullet argument only sets the paragraph flag and adds no bullet run, so tests that need one
// add it themselves.
CParagraph* Paragraph(LINEJUSTIFICATION justification, std::initializer_list<CSpanLines*> lines, bool bullet = false)
{
    CParagraph* p = new CParagraph;
    p->m_justification = justification;
    p->m_bullet = bullet;
    for (CSpanLines* l : lines)
        p->m_lines.Add(l);
    return p;
}

// Copies exactly GetLength characters into a std::u16string so gtest can compare and print text
// held in a CAtlString.
std::u16string Text(const CAtlString& s)
{
    return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

} // namespace

TEST(CFontInfo, ConstructorSetsTheFullMask)
{
    const CFontInfo f(CAtlString(u"Arial"), 0, 12.0f, true, false, true, 0x123456);
    // Every attribute of a constructed font is marked valid, whatever its flags are, while a
    // default-constructed font marks none.
    EXPECT_EQ(f.m_mask, 0xE803000Fu);
    EXPECT_EQ(f.GetFontColor(), 0x123456u);
    EXPECT_EQ(Text(f.GetFontString()), u"Arial - 12");
    EXPECT_EQ(CFontInfo().m_mask, 0u);
    // The default colour value is the same one that Combine leaves when colours differ, as the
    // combining test below checks.
    EXPECT_EQ(CFontInfo().GetFontColor(), 0xFFFFFFFEu);
}

TEST(CFontInfo, EqualityIgnoresMaskCharacterSetAndOffsets)
{
    CFontInfo a(CAtlString(u"Arial"), 0, 12.0f, false, false, false, 0);
    CFontInfo b = a;
    b.m_mask = 0;
    b.m_charSet = 2;
    b.m_baselineOffset = 3;
    // 12.005 still equals 12, so size is compared with a tolerance rather than exactly.
    b.m_size = 12.005f;
    EXPECT_TRUE(a.IsEqual(b));
    // Only the case of the face changes here, and that alone breaks equality.
    b.m_face = CAtlString(u"arial");
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(CFontInfo, CombiningDifferentFacesClearsFaceAndCharacterSetOnly)
{
    CFontInfo a(CAtlString(u"Arial"), 0, 12.0f, false, false, false, 0xFF);
    // a starts without the charset bit, so the check below shows the bit stays clear rather than
    // being taken from b.
    a.m_mask &= ~CFM_CHARSET;
    const CFontInfo b(CAtlString(u"Times New Roman"), 0, 12.0f, false, false, false, 0xFF);
    // Combine keeps a mask bit only where both fonts agree: the faces differ, while colour 0xFF
    // and size 12 match and stay marked.
    a.Combine(b);
    EXPECT_EQ(a.m_mask & (CFM_FACE | CFM_CHARSET), 0u);
    EXPECT_NE(a.m_mask & CFM_COLOR, 0u);
    EXPECT_NE(a.m_mask & CFM_SIZE, 0u);

    CFontInfo c(CAtlString(u"Arial"), 0, 12.0f, true, true, false, 0xFF);
    // Bold, size and colour differ here and are cleared; italic is on in both fonts and stays
    // marked.
    c.Combine(CFontInfo(CAtlString(u"Arial"), 0, 14.0f, false, true, false, 0xFF00));
    EXPECT_EQ(c.m_mask & (CFM_BOLD | CFM_SIZE | CFM_COLOR), 0u);
    EXPECT_NE(c.m_mask & CFM_ITALIC, 0u);
    // Once colour is no longer common, GetFontColor reports the same value as a default font.
    EXPECT_EQ(c.GetFontColor(), 0xFFFFFFFEu);
}

TEST(CTSpan, TabsNeverShareARunWithOtherCharacters)
{
    std::unique_ptr<CTSpan> empty(MakeRun(u"", 0, 0, 0));
    std::unique_ptr<CTSpan> tab(MakeRun(u"\t", 0, 0, 0));
    std::unique_ptr<CTSpan> tabs(MakeRun(u"\t\t", 0, 0, 0));
    std::unique_ptr<CTSpan> word(MakeRun(u"word", 0, 0, 0));
    // An empty run counts as all tabs, so it may take a tab run but not a word.
    EXPECT_TRUE(empty->IsAllTabs());
    EXPECT_TRUE(empty->CanCombineSpans(*tab));
    EXPECT_FALSE(empty->CanCombineSpans(*word));
    // Combining is one-way: "\t\t" takes "\t", but "\t" does not take "\t\t", so the direction of
    // the call matters.
    EXPECT_TRUE(tabs->CanCombineSpans(*tab));
    EXPECT_FALSE(tab->CanCombineSpans(*tabs));
    EXPECT_FALSE(word->CanCombineSpans(*tab));
    EXPECT_TRUE(word->CanCombineSpans(*word));
    std::unique_ptr<CTSpan> bigger(MakeRun(u"word", 0, 0, 0, 20.0f));
    // Matching text kinds are not enough; a run at size 20 does not join one at size 12.
    EXPECT_FALSE(word->CanCombineSpans(*bigger));
}

TEST(CTSpan, CloneLeavesTheCharacterIndexBehind)
{
    std::unique_ptr<CTSpan> run(MakeRun(u"abc", 1, 2, 3));
    run->m_charIndex = 17;
    std::unique_ptr<CTSpan> copy(run->Clone());
    // The clone gets -1 in place of the copied character index 17, while its text and length come
    // across unchanged.
    EXPECT_EQ(copy->m_charIndex, -1);
    EXPECT_EQ(Text(copy->m_text), u"abc");
    EXPECT_FLOAT_EQ(copy->m_textLength, 3.0f);
}

TEST(CSpanLines, MeasuresAndOrder)
{
    std::unique_ptr<CSpanLines> line(Line({MakeRun(u"a", 10, 20, 30), MakeRun(u"b", 50, 22, 10, 20.0f)}));
    EXPECT_FLOAT_EQ(line->GetControlHeight(), 32.0f);
    // Largest x + length + size is 50 + 10 + 20, from the smallest x 10.
    EXPECT_FLOAT_EQ(line->GetTrimWidth(), 70.0f);
    // Runs at x 10 then 50 are in order; adding a run at x 20 after the one at 50 makes the line
    // out of order.
    EXPECT_FALSE(line->HasOutOfOrderSpans());
    line->m_spans.Add(MakeRun(u"c", 20, 20, 5));
    EXPECT_TRUE(line->HasOutOfOrderSpans());
    CSpanLines empty;
    // An empty line has no runs to measure, and reports -1 for its trim width and 0 for its
    // height.
    EXPECT_FLOAT_EQ(empty.GetTrimWidth(), -1.0f);
    EXPECT_FLOAT_EQ(empty.GetControlHeight(), 0.0f);
}

TEST(CSpanLines, ShiftLeftKeepsRunsThatWouldReachTheEdge)
{
    std::unique_ptr<CSpanLines> line(Line({MakeRun(u"a", 5, 0, 1), MakeRun(u"b", 30, 0, 1)}));
    // Shifting by 5 leaves the run at x 5 where it is, because moving it would take it to the left
    // edge, while the run at 30 moves to 25.
    line->ShiftLeft(5);
    EXPECT_FLOAT_EQ(line->m_spans[0]->m_x, 5.0f);
    EXPECT_FLOAT_EQ(line->m_spans[1]->m_x, 25.0f);
}

TEST(CSpanLines, BulletGoesInFrontByJustification)
{
    std::unique_ptr<CSpanLines> left(Line({MakeRun(u"a", 0, 20, 10, 12.0f, 0xFF), MakeRun(u"b", 10, 20, 10, 16.0f)}));
    // The bullet takes the largest size on the line (16, from the second run), the first run's
    // colour 0xFF and its y, is 8 wide, and pushes left-justified text right by that width: the
    // first run moves from 0 to 8.
    left->InsertBulletAtStart(JUSTIFY_LEFT);
    ASSERT_EQ(left->m_spans.GetCount(), 3u);
    const CTSpan& bullet = *left->m_spans[0];
    EXPECT_TRUE(bullet.IsBulletChar());
    EXPECT_EQ(Text(bullet.m_font.m_face), u"Symbol");
    EXPECT_FLOAT_EQ(bullet.m_font.m_size, 16.0f);
    EXPECT_EQ(bullet.m_font.m_colour, 0xFFu);
    EXPECT_FLOAT_EQ(bullet.m_x, 0.0f);
    EXPECT_FLOAT_EQ(bullet.m_y, 20.0f);
    EXPECT_FLOAT_EQ(bullet.m_textLength, 8.0f);
    EXPECT_FLOAT_EQ(left->m_spans[1]->m_x, 8.0f);

    std::unique_ptr<CSpanLines> centre(Line({MakeRun(u"a", 40, 20, 10, 12.0f)}));
    // Centred text is not pushed; the bullet lands at 28, 12 to the left of the run, and the run
    // stays at 40.
    centre->InsertBulletAtStart(JUSTIFY_CENTER);
    EXPECT_FLOAT_EQ(centre->m_spans[0]->m_x, 28.0f);
    EXPECT_FLOAT_EQ(centre->m_spans[1]->m_x, 40.0f);
}

TEST(CTextProperties, TrimNarrowsALeftAlignedTextToItsContent)
{
    CTextProperties text;
    text.m_width = 500;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"ab", 10, 14, 40)})}));
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"c", 10, 30, 20)})}));
    // Two lines spread over two paragraphs do not make the width important, unlike two lines in
    // one paragraph in WidthThatMattersIsKept.
    EXPECT_FALSE(text.WidthIsImportant());
    // The 500 shrinks to the widest line's trim width: 10 + 40 + 12 - 10 = 52 from the first
    // paragraph, against 32 from the second.
    text.TrimControlWidth();
    EXPECT_FLOAT_EQ(text.GetControlWidth(), 52.0f);
    text.CalculateControlHeight();
    EXPECT_FLOAT_EQ(text.GetControlHeight(), 36.0f);
    EXPECT_EQ(text.GetTotalLineCount(), 2);
}

TEST(CTextProperties, TrimShiftsARightAlignedTextFirst)
{
    CTextProperties text;
    text.m_width = 300;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_RIGHT, {Line({MakeRun(u"ab", 260, 14, 38)})}));
    ASSERT_TRUE(text.IsRightJustified());
    text.TrimControlWidth();
    // 260 + 38 + 12 - 260 = 50; every run moves left by 300 - 50.
    EXPECT_FLOAT_EQ(text.GetControlWidth(), 50.0f);
    EXPECT_FLOAT_EQ(text.m_paragraphs[0]->m_lines[0]->m_spans[0]->m_x, 10.0f);
}

TEST(CTextProperties, WidthThatMattersIsKept)
{
    // Each case makes the width important in one way (a fixed width, two lines in one paragraph,
    // or centred justification), and trimming must then leave 400 as it is.
    const struct
    {
        const char* name;
        bool fixed;
        int lines;
        LINEJUSTIFICATION justification;
    } cases[] = {
        {"fixed", true, 1, JUSTIFY_LEFT}, {"twoLines", false, 2, JUSTIFY_LEFT}, {"centred", false, 1, JUSTIFY_CENTER}};
    for (const auto& k : cases) {
        CTextProperties text;
        text.m_width = 400;
        text.m_fixedWidth = k.fixed;
        CParagraph* p = Paragraph(k.justification, {});
        for (int i = 0; i < k.lines; ++i)
            p->m_lines.Add(Line({MakeRun(u"x", 10, 14.0f + 14 * i, 10)}));
        text.m_paragraphs.Add(p);
        EXPECT_TRUE(text.WidthIsImportant()) << k.name;
        text.TrimControlWidth();
        EXPECT_FLOAT_EQ(text.GetControlWidth(), 400.0f) << k.name;
    }
}

TEST(CTextProperties, CachedFontTellsWhatIsTheSameThroughout)
{
    CTextProperties text;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"a", 0, 12, 5, 12.0f, 0xFF)})}));
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"b", 0, 30, 5, 18.0f, 0xFF)})}));
    // Combines the run fonts across both paragraphs: the shared colour 0xFF and face stay marked,
    // while size, 12 against 18, is cleared.
    text.GenerateCachedFontInfo();
    EXPECT_EQ(text.m_cachedFont.GetFontColor(), 0xFFu);
    EXPECT_EQ(text.m_cachedFont.m_mask & CFM_SIZE, 0u);
    EXPECT_NE(text.m_cachedFont.m_mask & CFM_FACE, 0u);
}

TEST(CTextProperties, CloneIsDeep)
{
    CTextProperties text;
    text.m_width = 123;
    text.m_fixedWidth = true;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_FULL, {Line({MakeRun(u"deep", 1, 2, 3)})}, true));
    std::unique_ptr<CTextProperties> copy(text.Clone());
    // Changing the original's run after cloning must not show in the copy, so the runs themselves
    // were copied rather than shared.
    text.m_paragraphs[0]->m_lines[0]->m_spans[0]->m_text = CAtlString(u"changed");
    EXPECT_EQ(Text(copy->GetPlainText()), u"deep");
    EXPECT_FLOAT_EQ(copy->GetControlWidth(), 123.0f);
    EXPECT_TRUE(copy->m_fixedWidth);
    EXPECT_EQ(copy->m_paragraphs[0]->m_justification, JUSTIFY_FULL);
    EXPECT_TRUE(copy->m_paragraphs[0]->m_bullet);
}

TEST(CTextProperties, PlainTextJoinsParagraphsWithOneLineFeed)
{
    CTextProperties text;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"a", 0, 0, 0)})}));
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"b", 0, 0, 0), MakeRun(u"c", 5, 0, 0)})}));
    // Paragraphs are joined by a single "\n", and runs within a line are joined with nothing
    // between them, even across a gap in x.
    EXPECT_EQ(Text(text.GetPlainText()), u"a\nbc");
}

TEST(CTextProperties, HtmlColoursAndAlignment)
{
    CTextProperties text;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_CENTER, {Line({MakeRun(u"blue", 0, 0, 0, 12.0f, 0x00FF0000)})}));
    text.m_paragraphs.Add(Paragraph(JUSTIFY_FULL, {Line({MakeRun(u"red", 0, 0, 0, 10.0f, 0x000000FF)})}));
    // Bold and underline are written as nested b and u elements inside the font element, with bold
    // outermost.
    text.m_paragraphs[1]->m_lines[0]->m_spans[0]->m_font.m_bold = true;
    text.m_paragraphs[1]->m_lines[0]->m_spans[0]->m_font.m_underline = true;
    // Colours are written with the COLORREF bytes swapped and leading zeros dropped: 0x00FF0000
    // becomes '#ff' and 0x000000FF becomes '#ff0000'. Sizes carry six decimals, and FULL is
    // written as 'justify'.
    EXPECT_EQ(Text(text.GetHTMLText()),
              u"<p align='center'><font size='12.000000' face='Arial' color = '#ff'>blue</font></p>"
              u"<p align='justify'><font size='10.000000' face='Arial' color = '#ff0000'><b><u>red</u></b></font></p>");
}

TEST(CTextProperties, HtmlOfABulletParagraph)
{
    // In a bullet paragraph the bullet character's run is written in Georgia at 13 and bold,
    // whatever its own font; the other runs keep theirs.
    CParagraph* p =
        Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"\u00B7", 0, 0, 0, 12.0f), MakeRun(u"item", 8, 0, 0, 12.0f)})}, true);
    EXPECT_EQ(Text(p->GetHTMLText()),
              u"<p align='left'><font size='13.000000' face='Georgia' color = '#0'><b>\u00B7</b></font>"
              u"<font size='12.000000' face='Arial' color = '#0'>item</font></p>");
    delete p;
    // An empty paragraph writes nothing at all, not even an empty p element.
    CParagraph empty;
    EXPECT_EQ(Text(empty.GetHTMLText()), u"");
}

TEST(CTextProperties, HtmlEscapesDocumentText)
{
    CTextProperties text;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"<script>x & 'y'</script>", 0, 0, 0)})}));
    // A face that tries to close its quoted attribute must be escaped as well.
    text.m_paragraphs[0]->m_lines[0]->m_spans[0]->m_font.m_face = CAtlString(u"Evil' onmouseover='x");
    const std::u16string html = Text(text.GetHTMLText());
    EXPECT_EQ(html.find(u"<script>"), std::u16string::npos);
    // The characters <, >, & and ' in run text become entities, so the text cannot open tags.
    EXPECT_NE(html.find(u"&lt;script&gt;x &amp; &#39;y&#39;&lt;/script&gt;"), std::u16string::npos);
    EXPECT_NE(html.find(u"face='Evil&#39; onmouseover=&#39;x'"), std::u16string::npos);
}

TEST(CTextProperties, RenderDrawsRunsAboveTheLayoutHeightOnly)
{
    ContextCanvas c(200, 100);
    CTextProperties text;
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"HHHH", 10, 20, 40, 16.0f, 0x000000FF)})}));
    text.m_paragraphs.Add(Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"HHHH", 10, 80, 40, 16.0f)})}));
    // The first run is at y 20; the second, at y 80, lies beyond the 60 passed to Render after the
    // width, so only the first run appears.
    text.Render(&c.g(), RectF(0, 0, 200, 100), 200, 60, 255, 0.0f);
    EXPECT_TRUE(c.Ink(10, 4, 60, 21));
    EXPECT_FALSE(c.RowsInked(40, 100));
    // Red at full opacity.
    bool red = false;
    for (int x = 10; x < 60 && !red; ++x)
        for (int y = 8; y < 20 && !red; ++y)
            red = c.Pixel(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red);
}

TEST(CTextProperties, RenderGreeksSmallTextAndSkipsTabsAndClippedRuns)
{
    ContextCanvas c(200, 100);
    CTextProperties text;
    text.m_paragraphs.Add(
        Paragraph(JUSTIFY_LEFT, {Line({MakeRun(u"tiny", 10, 20, 40, 8.0f), MakeRun(u"\t", 60, 20, 30, 8.0f),
                                       MakeRun(u"far", 150, 20, 40, 8.0f)})}));
    // Text at size 8 is below the 10 passed last, so it is drawn as a bar instead of glyphs, at
    // opacity 128. The tab run is not drawn, and "far" at x 150 falls outside the 120-wide
    // rectangle.
    text.Render(&c.g(), RectF(0, 0, 120, 100), 200, 100, 128, 10.0f);
    // The bar: (10, 12) to (50, 18), at half opacity.
    EXPECT_TRUE(Near(c.Alpha(30, 15), 128, 1));
    EXPECT_EQ(c.Alpha(30, 19), 0);
    // Nothing is inked from x 55 on, so neither the tab at 60 nor the clipped run left a mark.
    EXPECT_FALSE(c.Ink(55, 0, 200, 100));
}
