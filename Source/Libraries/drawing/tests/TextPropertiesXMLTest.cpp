/*
 * Checks that the text model survives a round trip through its SVG-style XML form. Write wraps
 * GenerateSVG's output in a text element on a string writer; Read parses the string with TinyXML
 * and passes the root to LoadFromSVG; ExpectSameModel then compares the two models level by level,
 * down to each run's font. Other tests pin the exact attributes and their order, when a run's x is
 * written, how lenient the reader is with keywords and units, how runs of white space keep their
 * text, what a zero or missing editwidth does, and the error codes. Expectations inside the
 * helpers are non-fatal, so a failed parse or write still returns a model or string for the caller
 * to check.
 */
#include "drawing/TextProperties.h"

#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// Parses the text element of the XML and reads it into a new model.
std::unique_ptr<CTextProperties> Read(const std::string& xml, HRESULT expected = S_OK)
{
    TiXmlDocument document;
    // If parsing fails the load still runs, and a null root gives E_INVALIDARG, as
    // EditWidthMustBePresent shows.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK) << xml;
    auto text = std::make_unique<CTextProperties>();
    // The load result is compared, not asserted, so a caller that expects an error still gets the
    // partly loaded model.
    EXPECT_EQ(text->LoadFromSVG(document.RootElement()), expected) << xml;
    return text;
}

std::string Write(const CTextProperties& text)
{
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    // With no writer there is nothing to write to, and the empty string makes later comparisons
    // fail instead of crashing.
    if (!writer)
        return std::string();
    EXPECT_TRUE(SUCCEEDED(writer->startElement("text")));
    EXPECT_EQ(text.GenerateSVG(writer), S_OK);
    EXPECT_TRUE(SUCCEEDED(writer->endElement("text")));
    // The output is copied out before Release drops the writer.
    const CAtlStringA out = writer->get_output();
    writer->Release();
    return std::string(out.GetString(), static_cast<size_t>(out.GetLength()));
}

CTSpan* MakeXmlRun(const char16_t* text, float x, float y, float length)
{
    CTSpan* s = new CTSpan;
    s->m_text = CAtlString(text);
    s->m_x = x;
    s->m_y = y;
    s->m_textLength = length;
    // A colour with three different bytes makes their order visible in the fill attribute, as
    // #996633.
    s->m_font = CFontInfo(CAtlString(u"Arial"), 0, 12.0f, false, false, false, 0x336699);
    return s;
}

std::u16string SpanText(const CAtlString& s)
{
    return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

void ExpectSameFont(const CFontInfo& a, const CFontInfo& b)
{
    // IsEqual ignores the mask and the offsets, so the mask, display size and baseline offset are
    // compared separately.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.m_mask, b.m_mask);
    EXPECT_FLOAT_EQ(a.m_displaySize, b.m_displaySize);
    EXPECT_FLOAT_EQ(a.m_baselineOffset, b.m_baselineOffset);
}

void ExpectSameModel(const CTextProperties& a, const CTextProperties& b)
{
    EXPECT_FLOAT_EQ(a.m_width, b.m_width);
    EXPECT_FLOAT_EQ(a.m_height, b.m_height);
    EXPECT_EQ(a.m_fixedWidth, b.m_fixedWidth);
    // Counts are asserted so the loops never index past the shorter array.
    ASSERT_EQ(a.m_paragraphs.GetCount(), b.m_paragraphs.GetCount());
    for (size_t p = 0; p < a.m_paragraphs.GetCount(); ++p) {
        const CParagraph& pa = *a.m_paragraphs[p];
        const CParagraph& pb = *b.m_paragraphs[p];
        EXPECT_EQ(pa.m_justification, pb.m_justification);
        EXPECT_EQ(pa.m_bullet, pb.m_bullet);
        ASSERT_EQ(pa.m_lines.GetCount(), pb.m_lines.GetCount());
        for (size_t l = 0; l < pa.m_lines.GetCount(); ++l) {
            const CSpanLines& la = *pa.m_lines[l];
            const CSpanLines& lb = *pb.m_lines[l];
            ASSERT_EQ(la.m_spans.GetCount(), lb.m_spans.GetCount());
            for (size_t s = 0; s < la.m_spans.GetCount(); ++s) {
                const CTSpan& ra = *la.m_spans[s];
                const CTSpan& rb = *lb.m_spans[s];
                EXPECT_FLOAT_EQ(ra.m_x, rb.m_x);
                EXPECT_FLOAT_EQ(ra.m_y, rb.m_y);
                EXPECT_FLOAT_EQ(ra.m_textLength, rb.m_textLength);
                EXPECT_EQ(SpanText(ra.m_text), SpanText(rb.m_text));
                ExpectSameFont(ra.m_font, rb.m_font);
            }
        }
    }
    // The cached font is compared too, which needs GenerateCachedFontInfo to have run on the model
    // being compared.
    ExpectSameFont(a.m_cachedFont, b.m_cachedFont);
}

} // namespace

TEST(TextPropertiesXML, WriteThenReadGivesTheSameModel)
{
    CTextProperties text;
    text.m_width = 320.5f;
    text.m_height = 96.25f;
    text.m_fixedWidth = true;
    CParagraph* first = new CParagraph;
    first->m_justification = JUSTIFY_CENTER;
    CSpanLines* line = new CSpanLines;
    // The accent, ampersand and angle brackets here, and the double quotes in the next run, make
    // writing escape and reading unescape.
    line->m_spans.Add(MakeXmlRun(u"Caf\u00E9 & <friends>", 10, 20, 90.5f));
    CTSpan* bold = MakeXmlRun(u" \"quoted\" ", 100.5f, 20, 40);
    bold->m_font.m_bold = true;
    bold->m_font.m_italic = true;
    bold->m_font.m_underline = true;
    line->m_spans.Add(bold);
    CTSpan* raised = MakeXmlRun(u"2", 140.5f, 20, 6);
    raised->m_font.m_superscript = true;
    // The superscript carries a display size and a negative baseline offset separate from its size
    // of 12.
    raised->m_font.m_displaySize = 8.0f;
    raised->m_font.m_baselineOffset = -4.5f;
    line->m_spans.Add(raised);
    first->m_lines.Add(line);
    text.m_paragraphs.Add(first);

    CParagraph* second = new CParagraph;
    second->m_justification = JUSTIFY_FULL;
    second->m_bullet = true;
    CSpanLines* bulleted = new CSpanLines;
    bulleted->m_spans.Add(MakeXmlRun(u"item", 10, 50, 30));
    // The bullet goes in front of "item", so the tab added next is the third run, checked as index
    // 2 after reading.
    bulleted->InsertBulletAtStart(JUSTIFY_FULL);
    CTSpan* tab = MakeXmlRun(u"\t", 46, 50, 20);
    bulleted->m_spans.Add(tab);
    bulleted->m_spans.Add(MakeXmlRun(u"after tab", 80, 50, 50));
    second->m_lines.Add(bulleted);
    CSpanLines* subscriptLine = new CSpanLines;
    CTSpan* lowered = MakeXmlRun(u"low", 10, 70, 15);
    lowered->m_font.m_subscript = true;
    lowered->m_font.m_displaySize = 7.0f;
    lowered->m_font.m_baselineOffset = 3.0f;
    // This is the colour a default CFontInfo reports; it reads back as 0xFFFFFFFF, hence the
    // change made after writing.
    lowered->m_font.m_colour = 0xFFFFFFFEu;
    subscriptLine->m_spans.Add(lowered);
    second->m_lines.Add(subscriptLine);
    text.m_paragraphs.Add(second);
    // The cache is built before writing, from the fonts as they are at that point.
    text.GenerateCachedFontInfo();

    const std::string xml = Write(text);
    auto read = Read(xml);
    // "none" reads back as the no-colour value.
    lowered->m_font.m_colour = 0xFFFFFFFFu;
    // The cache is rebuilt after the colour change so that both caches come from the same fonts.
    text.GenerateCachedFontInfo();
    ExpectSameModel(text, *read);
    EXPECT_EQ(read->m_paragraphs[1]->m_lines[0]->m_spans[2]->m_text, CAtlString(u"\t"));
    EXPECT_EQ(read->GetPlainText(), text.GetPlainText());
    const std::string again = Write(*read);
    // Writing the read model reproduces the first output byte for byte, since both models now hold
    // the same values.
    EXPECT_EQ(again, Write(text));
}

TEST(TextPropertiesXML, WritesTheAttributesInOrder)
{
    CTextProperties text;
    text.m_width = 100;
    text.m_height = 20;
    CParagraph* p = new CParagraph;
    // An unknown justification value, 7, is written as "left".
    p->m_justification = static_cast<LINEJUSTIFICATION>(7);
    CSpanLines* line = new CSpanLines;
    CTSpan* run = MakeXmlRun(u"a<b", 1.005f, 2, 3);
    run->m_font.m_bold = true;
    line->m_spans.Add(run);
    p->m_lines.Add(line);
    text.m_paragraphs.Add(p);
    // The expected string fixes the nesting (text, paragraph, line, run) and two-decimal numbers,
    // so 1.005 prints as 1.00. It also fixes that only the style attributes that are set appear,
    // the byte-swapped fill and the escaped text.
    EXPECT_EQ(Write(text), "<text editwidth=\"100.00\" editheight=\"20.00\" forcewidth=\"0\">"
                           "<tspan justification=\"left\" bullet=\"0\"><tspan>"
                           "<tspan x=\"1.00\" y=\"2.00\" textLength=\"3.00\" font-family=\"Arial\" "
                           "font-size=\"12.00\" font-weight=\"bold\" fill=\"#996633\">a&lt;b</tspan>"
                           "</tspan></tspan></text>");
}

// One line of three runs: their x positions, the middle run's text, and how many x attributes the
// written XML must hold.
struct PositionCase
{
    const char* name;
    float xs[3];
    const char16_t* middle;
    int positionsWritten;
};

class TextPropertiesXMLPositions : public ::testing::TestWithParam<PositionCase>
{};

TEST_P(TextPropertiesXMLPositions, PositionsAreWrittenOnlyWhereNeeded)
{
    const PositionCase& k = GetParam();
    CTextProperties text;
    text.m_width = 200;
    CParagraph* p = new CParagraph;
    CSpanLines* line = new CSpanLines;
    line->m_spans.Add(MakeXmlRun(u"a", k.xs[0], 20, 5));
    line->m_spans.Add(MakeXmlRun(k.middle, k.xs[1], 20, 5));
    line->m_spans.Add(MakeXmlRun(u"c", k.xs[2], 20, 5));
    p->m_lines.Add(line);
    text.m_paragraphs.Add(p);
    const std::string xml = Write(text);
    int count = 0;
    // The leading space makes sure only an attribute named exactly x is counted.
    for (size_t at = xml.find(" x=\""); at != std::string::npos; at = xml.find(" x=\"", at + 1))
        ++count;
    EXPECT_EQ(count, k.positionsWritten) << xml;
}

// A line whose x values increase needs only its first x, and a tab or bullet character in the
// middle adds one more; when the runs are out of order, every run gets its own x.
INSTANTIATE_TEST_SUITE_P(Lines, TextPropertiesXMLPositions,
                         ::testing::Values(PositionCase{"outOfOrder", {10, 30, 20}, u"b", 3},
                                           PositionCase{"inOrder", {10, 30, 50}, u"b", 1},
                                           PositionCase{"afterTab", {10, 30, 50}, u"\t", 2},
                                           PositionCase{"afterBullet", {10, 30, 50}, u"\u00B7", 2}),
                         [](const ::testing::TestParamInfo<PositionCase>& info) {
                             // Names each instance after its case, so a failure shows which case
                             // it was.
                             return std::string(info.param.name);
                         });

TEST(TextPropertiesXML, ReadingRules)
{
    // Keywords are matched regardless of case, "12pt" reads as 12, and the self-closed tspans
    // become paragraphs with no lines.
    auto text = Read("<text editwidth=\"300\" editheight=\"50\">"
                     "<tspan justification=\"Right\"><tspan>"
                     "<tspan x=\"10\" y=\"20\" textLength=\"30\" font-family=\"Times New Roman\" font-size=\"12pt\" "
                     "font-weight=\"BOLD\" font-style=\"Italic\" text-decoration=\"underline\" fill=\"#0000ff\">"
                     "  spaced  </tspan>"
                     "<tspan textLength=\"15\" font-size=\"8\" supersuboriginalfont=\"12\" baseline-shift=\"4\">"
                     "2</tspan>"
                     "</tspan></tspan>"
                     "<tspan justification=\"justify\" bullet=\"1\"/>"
                     "<tspan justification=\"CENTER\"/><tspan justification=\"full\"/>"
                     "</text>");
    ASSERT_EQ(text->m_paragraphs.GetCount(), 4u);
    EXPECT_EQ(text->m_paragraphs[0]->m_justification, JUSTIFY_RIGHT);
    // "justify" is read as left justification, while "full" gives JUSTIFY_FULL.
    EXPECT_EQ(text->m_paragraphs[1]->m_justification, JUSTIFY_LEFT);
    EXPECT_TRUE(text->m_paragraphs[1]->m_bullet);
    EXPECT_EQ(text->m_paragraphs[2]->m_justification, JUSTIFY_CENTER);
    EXPECT_EQ(text->m_paragraphs[3]->m_justification, JUSTIFY_FULL);
    const CSpanLines& line = *text->m_paragraphs[0]->m_lines[0];
    ASSERT_EQ(line.m_spans.GetCount(), 2u);
    const CTSpan& first = *line.m_spans[0];
    EXPECT_FLOAT_EQ(first.m_font.m_size, 12.0f);
    EXPECT_EQ(SpanText(first.m_font.m_face), u"Times New Roman");
    EXPECT_TRUE(first.m_font.m_bold);
    EXPECT_TRUE(first.m_font.m_italic);
    EXPECT_TRUE(first.m_font.m_underline);
    // fill #0000ff is stored with its bytes swapped, as COLORREF 0x00FF0000.
    EXPECT_EQ(first.m_font.m_colour, 0x00FF0000u);
    EXPECT_EQ(first.m_font.m_mask, 0xE803000Fu);
    // Leading and trailing spaces in run text are kept.
    EXPECT_EQ(SpanText(first.m_text), u"  spaced  ");
    // Without a position the run follows the one before it.
    const CTSpan& second = *line.m_spans[1];
    // With no x or y, the run starts at the previous run's x plus that run's textLength, 10 + 30 =
    // 40, on the same y.
    EXPECT_FLOAT_EQ(second.m_x, 40.0f);
    EXPECT_FLOAT_EQ(second.m_y, 20.0f);
    // This run reads as superscript: baseline-shift 4 becomes an offset of -4,
    // supersuboriginalfont becomes the size, and font-size becomes the display size.
    EXPECT_TRUE(second.m_font.m_superscript);
    EXPECT_FLOAT_EQ(second.m_font.m_size, 12.0f);
    EXPECT_FLOAT_EQ(second.m_font.m_displaySize, 8.0f);
    EXPECT_FLOAT_EQ(second.m_font.m_baselineOffset, -4.0f);
    EXPECT_FLOAT_EQ(text->GetControlWidth(), 300.0f);
}

// A run holding only white space (the tab after a bullet, a blank in a font
// of its own) is text like any other, written raw or as a reference.
TEST(TextPropertiesXML, RunsOfWhiteSpaceOnlyKeepTheirText)
{
    // Each case pairs its runs with the plain text they must give: a raw tab, a character
    // reference, a space in another font, mixed references, and empty runs, which add nothing.
    const struct
    {
        const char* runs;
        const char16_t* plain;
    } cases[] = {
        {"<tspan>a</tspan><tspan>\t</tspan><tspan>b</tspan>", u"a\tb"},
        {"<tspan>a</tspan><tspan>&#9;</tspan><tspan>b</tspan>", u"a\tb"},
        {"<tspan>a</tspan><tspan font-family=\"Other\"> </tspan><tspan>b</tspan>", u"a b"},
        {"<tspan>a</tspan><tspan>&#x20;&#32;\t</tspan><tspan>b</tspan>", u"a  \tb"},
        {"<tspan>a</tspan><tspan></tspan><tspan/><tspan>b</tspan>", u"ab"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<text editwidth=\"300\"><tspan><tspan>") + c.runs + "</tspan></tspan></text>";
        auto text = Read(xml);
        EXPECT_EQ(SpanText(text->GetPlainText()), c.plain) << c.runs;
        // What a reread text writes is what it read.
        const std::string written = Write(*text);
        // The text written from the reread model must equal the first write, so the form is stable
        // after one round trip.
        EXPECT_EQ(Write(*Read(written)), written) << c.runs;
    }
}

TEST(TextPropertiesXML, ZeroWidthBecomes800ThenIsTrimmed)
{
    auto text = Read("<text editwidth=\"0\">"
                     "<tspan><tspan><tspan x=\"10\" y=\"14\" textLength=\"40\" font-size=\"12\">ab</tspan>"
                     "</tspan></tspan></text>");
    // With editwidth 0 the width starts at 800 and is then trimmed to the line: 10 + 40 + 12 - 10
    // = 52.
    EXPECT_FLOAT_EQ(text->GetControlWidth(), 52.0f);
    EXPECT_FLOAT_EQ(text->GetControlHeight(), 20.0f);

    auto wide = Read("<text editwidth=\"0\" editheight=\"30\" forcewidth=\"1\">"
                     "<tspan><tspan><tspan x=\"10\" y=\"14\" textLength=\"40\" font-size=\"12\">ab</tspan>"
                     "</tspan></tspan></text>");
    // forcewidth 1 stops the trim, leaving 800.
    EXPECT_FLOAT_EQ(wide->GetControlWidth(), 800.0f);
}

TEST(TextPropertiesXML, EditWidthMustBePresent)
{
    // A missing editwidth gives E_INVALIDARG, and an empty one gives E_FAIL.
    Read("<text editheight=\"10\"/>", E_INVALIDARG);
    Read("<text editwidth=\"\"/>", E_FAIL);
    CTextProperties text;
    // A null element is rejected with E_INVALIDARG before anything is read.
    EXPECT_EQ(text.LoadFromSVG(nullptr), E_INVALIDARG);
}
