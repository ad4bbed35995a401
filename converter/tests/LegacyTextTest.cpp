// The re-layout of 9.x texts: runs grouped into lines and paragraphs,
// measured with our fonts, written in the intermediate form and made a
// current text object placed where the older text stood.
#include "converter/LegacyText.h"
#include "converter/LegacyTextFix.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A deleter that calls Release, so a WriterPtr drops the writer's reference when it goes out of
// scope.
struct WriterRelease
{
    void operator()(IORVELXMLWriter* writer) const { writer->Release(); }
};
using WriterPtr = std::unique_ptr<IORVELXMLWriter, WriterRelease>;

// On failure the EXPECT records it, but a null writer is still returned.
WriterPtr StringWriter()
{
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    return WriterPtr(writer);
}

std::string Output(IORVELXMLWriter* writer)
{
    const CAtlStringA text = writer->get_output();
    // Copies with the explicit length, so the text is not cut at an embedded zero.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Owns the parsed document. Pointers from Document and Root are valid only while this object
// lives. A parse failure is reported with the XML that failed.
class Parsed
{
public:
    explicit Parsed(const std::string& xml)
    {
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&m_document, xml.c_str()), S_OK) << xml;
    }
    TiXmlDocument* Document() { return &m_document; }
    TiXmlElement* Root() { return m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

// A 9.x run; the text is XML already (escaped).
std::string Span(float x, float y, const std::string& text, const std::string& more = "")
{
    // std::to_string writes six decimals, for example x="4.000000". Every run is Arial, 18, black,
    // and more is added inside the opening tag.
    return "<tspan x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" font-family=\"Arial\" font-size=\"18\" fill=\"#000000\"" + more + ">" + text + "</tspan>";
}

std::string Text(const std::string& spans, const std::string& attributes = "")
{
    // A text 300 wide and 80 high, moved to (100,50) and turned by 0 about its centre (150,40).
    return "<text transform=\"translate(100,50) rotate(0,150,40) scale(1,1)\" width=\"300\" height=\"80\" "
           "nativewidth=\"300\"" +
           attributes + ">" + spans + "</text>";
}

// Runs WriteLegacyTextIntermediate on the parsed root. It hands back the written XML and, if
// asked, the scale the call reports.
std::string Intermediate(const std::string& xml, float* scale = nullptr)
{
    Parsed text(xml);
    WriterPtr writer = StringWriter();
    float s = 0.0f;
    EXPECT_EQ(WriteLegacyTextIntermediate(text.Root(), writer.get(), s), S_OK);
    if (scale != nullptr)
        *scale = s;
    return Output(writer.get());
}

// The numbers of the intermediate's "translate(x,y)".
std::pair<float, float> Translation(const std::string& xml)
{
    // Reads the two numbers after the first "translate(". The +1 skips the comma, so a blank after
    // it would break the second read.
    const size_t start = xml.find("translate(");
    EXPECT_NE(start, std::string::npos);
    const char* p = xml.c_str() + start + std::strlen("translate(");
    float x = 0.0f, y = 0.0f;
    const auto first = std::from_chars(p, xml.c_str() + xml.size(), x);
    std::from_chars(first.ptr + 1, xml.c_str() + xml.size(), y);
    return {x, y};
}

// A text already in the current form (editwidth, nested tspans) goes through FixBroken9XText
// unchanged, down to the escaped &amp;.
TEST(LegacyText, ACurrentTextComesThroughByteForByte)
{
    const std::string current =
        "<text transform=\"translate(10,20) rotate(0,50,10) scale(1.000,1.000)\" editwidth=\"100.00\" "
        "editheight=\"20.00\" forcewidth=\"0\"><tspan justification=\"left\" bullet=\"0\"><tspan><tspan "
        "x=\"0.00\" y=\"16.00\" textLength=\"30.00\" font-family=\"Arial\" font-size=\"16.00\" "
        "fill=\"#000000\">Fish &amp; chips</tspan></tspan></tspan></text>";
    Parsed text(current);
    WriterPtr page = StringWriter();
    EXPECT_EQ(FixBroken9XText(text.Document(), page.get()), S_OK);
    EXPECT_EQ(Output(page.get()), current);
}

TEST(LegacyText, ATextWithoutRunsIsDroppedWithNothingWritten)
{
    // With no runs at all, the text fails with E_FAIL and the page writer gets nothing.
    Parsed text(Text("<g/>"));
    WriterPtr page = StringWriter();
    EXPECT_EQ(FixBroken9XText(text.Document(), page.get()), E_FAIL);
    EXPECT_EQ(Output(page.get()), "");
}

TEST(LegacyText, TwoRunsOnOneBaselineFormOneLineMeasuredInTurn)
{
    // Both runs have baseline 20, so they form one line. The stored textLength of 999 is ignored
    // in favour of a measured width: "Hello" at 18pt falls between 30 and 100.
    Parsed text(Text(Span(4, 20, "Hello", " textLength=\"999\"") + Span(500, 20, "world", " textLength=\"999\"")));
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    ASSERT_EQ(properties.m_paragraphs.size(), 1u);
    ASSERT_EQ(properties.m_paragraphs[0]->m_lines.size(), 1u);
    const auto& runs = properties.m_paragraphs[0]->m_lines[0]->m_spans;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0]->m_x, 4.0f);
    EXPECT_GT(runs[0]->m_textLength, 30.0f);
    EXPECT_LT(runs[0]->m_textLength, 100.0f);
    // The second run's own x (500) gives way to the end of the first.
    EXPECT_FLOAT_EQ(runs[1]->m_x, 4.0f + runs[0]->m_textLength);
    // The width comes from nativewidth 300. The height is measured, at 50, not the stored 80.
    EXPECT_FLOAT_EQ(properties.GetControlWidth(), 300.0f);
    EXPECT_FLOAT_EQ(properties.GetControlHeight(), 50.0f);
    // The adjustment handed back is the larger ascent of the line's runs.
    EXPECT_FLOAT_EQ(adjustment, std::max(runs[0]->FindAscent(), runs[1]->FindAscent()));
    // Written, only the line's first run carries a position.
    const std::string written = Intermediate(Text(Span(4, 20, "Hello") + Span(500, 20, "world")));
    EXPECT_NE(written.find("<tspan x=\"4.00\" y=\"20.00\" textLength="), std::string::npos) << written;
    EXPECT_NE(written.find("<tspan textLength="), std::string::npos) << written;
}

TEST(LegacyText, ALongLineWidensTheEditWidth)
{
    // nativewidth 10 is narrower than the line, so the width becomes the end of the last run plus
    // 2.
    Parsed text("<text nativewidth=\"10\">" + Span(0, 20, "A rather long line of text") +
                Span(0, 20, " and then some more of it") + "</text>");
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    const auto& runs = properties.m_paragraphs[0]->m_lines[0]->m_spans;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(properties.GetControlWidth(), runs[1]->m_x + runs[1]->m_textLength + 2.0f);
}

TEST(LegacyText, RunsAtIncreasingHeightsFormLinesOfOneParagraph)
{
    // Baselines 20, 40 and 60 give three lines of one paragraph. The height grows from 50 for one
    // line to 90, 40 more for the two added lines.
    Parsed text(Text(Span(0, 20, "one") + Span(0, 40, "two") + Span(0, 60, "three")));
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    ASSERT_EQ(properties.m_paragraphs.size(), 1u);
    EXPECT_EQ(properties.m_paragraphs[0]->m_lines.size(), 3u);
    EXPECT_FALSE(properties.m_paragraphs[0]->m_bullet);
    EXPECT_FLOAT_EQ(properties.GetControlHeight(), 90.0f);
}

TEST(LegacyText, ThreeBulletLinesWithAndWithoutTheBlank)
{
    // U+00B7 alone, then followed by a blank, each before its line's text.
    const std::string bullet = "\xC2\xB7";
    // Each line opens with a U+00B7 run, once with a trailing blank. The paragraph becomes a
    // bullet paragraph and keeps its three lines.
    Parsed text(Text(Span(0, 20, bullet) + Span(12, 20, "apples") + Span(0, 40, bullet + " ") + Span(12, 40, "pears") +
                     Span(0, 60, bullet) + Span(12, 60, "plums")));
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    ASSERT_EQ(properties.m_paragraphs.size(), 1u);
    EXPECT_TRUE(properties.m_paragraphs[0]->m_bullet);
    ASSERT_EQ(properties.m_paragraphs[0]->m_lines.size(), 3u);

    const std::string written =
        Intermediate(Text(Span(0, 20, bullet) + Span(12, 20, "apples") + Span(0, 40, bullet + " ") +
                          Span(12, 40, "pears") + Span(0, 60, bullet) + Span(12, 60, "plums")));
    EXPECT_NE(written.find("<tspan justification=\"left\" bullet=\"1\">"), std::string::npos) << written;
    // The bullet's text goes (the text object draws its own); a bullet with
    // its blank keeps the blank. The run after a bullet keeps its position.
    EXPECT_NE(written.find("fill=\"#000000\"></tspan><tspan x=\""), std::string::npos) << written;
    EXPECT_NE(written.find("fill=\"#000000\"> </tspan><tspan x=\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\xC2\xB7"), std::string::npos) << written;
}

TEST(LegacyText, AParagraphBulletAttributeDecides)
{
    // Where para-bullet is present it decides, read without regard to case ("TRUE"), even against
    // a leading U+00B7. Where it is absent, the bullet text decides.
    const std::string bullet = "\xC2\xB7 ";
    const std::pair<std::string, bool> cases[] = {
        {Span(0, 20, bullet, " para-bullet=\"false\""), false},
        {Span(0, 20, "x", " para-bullet=\"TRUE\""), true},
        {Span(0, 20, bullet), true},
        {Span(0, 20, "x"), false},
    };
    for (const auto& [span, expected] : cases) {
        Parsed text(Text(span));
        CLegacyTextProperties properties;
        float adjustment = 0.0f;
        ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
        EXPECT_EQ(properties.m_paragraphs[0]->m_bullet, expected) << span;
    }
}

TEST(LegacyText, LineFeedsEndParagraphs)
{
    // CR LF and a lone LF both end a paragraph, and the break is stripped from the run's text.
    Parsed text(Text(Span(0, 20, "first&#13;&#10;") + Span(0, 40, "second&#10;") + Span(0, 60, "third")));
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    ASSERT_EQ(properties.m_paragraphs.size(), 3u);
    EXPECT_EQ(properties.m_paragraphs[0]->m_lines.size(), 1u);
    EXPECT_EQ(properties.m_paragraphs[0]->m_lines[0]->m_spans[0]->m_text, CAtlString(u"first"));
    // Every later paragraph opens with an empty line.
    ASSERT_EQ(properties.m_paragraphs[1]->m_lines.size(), 2u);
    EXPECT_TRUE(properties.m_paragraphs[1]->m_lines[0]->m_spans.empty());
    EXPECT_EQ(properties.m_paragraphs[1]->m_lines[1]->m_spans[0]->m_text, CAtlString(u"second"));
}

TEST(LegacyText, AClassedRunEndingInReturnAddsAnEmptyLineRun)
{
    // A run with a class attribute ending in CR LF gets an extra empty run at y 20 + 24 = 44. That
    // run forms paragraph 1 after its empty opening line, and "body" moves to paragraph 2.
    Parsed text(Text(Span(0, 20, "head&#13;&#10;", " class=\"title\"") + Span(0, 60, "body")));
    CLegacyTextProperties properties;
    float adjustment = 0.0f;
    ASSERT_EQ(properties.LoadLegacyXML(text.Root(), &adjustment), S_OK);
    ASSERT_EQ(properties.m_paragraphs.size(), 3u);
    EXPECT_EQ(properties.m_paragraphs[0]->m_lines[0]->m_spans[0]->m_text, CAtlString(u"head"));
    // The added run sits one pixel size (18pt = 24px) below, in the same
    // font; being a line feed itself, it makes a paragraph of its own.
    const auto& added = properties.m_paragraphs[1]->m_lines;
    ASSERT_EQ(added.size(), 2u);
    ASSERT_EQ(added[1]->m_spans.size(), 1u);
    EXPECT_FLOAT_EQ(added[1]->m_spans[0]->m_y, 44.0f);
    EXPECT_FLOAT_EQ(added[1]->m_spans[0]->m_font.m_pointSize, 18.0f);
    EXPECT_EQ(added[1]->m_spans[0]->m_font.m_family, CAtlString(u"Arial"));
    EXPECT_EQ(added[1]->m_spans[0]->m_text, CAtlString());
    EXPECT_EQ(properties.m_paragraphs[2]->m_lines[1]->m_spans[0]->m_text, CAtlString(u"body"));
}

TEST(LegacyText, JustificationComesFromTheRunsAnchor)
{
    // Only "text-anchor:" with nothing between the colon and the value is recognised.
    // "text-anchor: end" with a blank falls back to left, as no anchor does.
    const std::pair<std::string, const char*> cases[] = {
        {" style=\"text-anchor:middle\"", "center"},
        {" style=\"text-anchor:end\"", "right"},
        {" style=\"text-anchor: end\"", "left"},
        {"", "left"},
    };
    for (const auto& [style, name] : cases) {
        const std::string written = Intermediate(Text(Span(0, 20, "x", style)));
        EXPECT_NE(written.find(std::string("justification=\"") + name + "\""), std::string::npos) << written;
    }
}

TEST(LegacyText, SuperscriptAndSubscriptKeepTheirShiftsAndSwapTheirSizesBack)
{
    // Each run is written with the full 24px (18pt) as font-size. The supersuboriginalfont and
    // baseline-shift values are written back with two decimals. The plain run "x" gets neither
    // attribute.
    const std::string written =
        Intermediate(Text(Span(0, 20, "x") + Span(0, 20, "2", " supersuboriginalfont=\"10\" baseline-shift=\"3\"") +
                          Span(0, 20, "i", " supersuboriginalfont=\"9.5\" baseline-shift=\"-2\"")));
    // 18pt is 24px: the run's own size goes back to "supersuboriginalfont",
    // its full size to "font-size".
    EXPECT_NE(written.find("font-family=\"Arial\" supersuboriginalfont=\"10.00\" baseline-shift=\"3.00\" "
                           "font-size=\"24.00\""),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("font-family=\"Arial\" supersuboriginalfont=\"9.50\" baseline-shift=\"-2.00\" "
                           "font-size=\"24.00\""),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("font-family=\"Arial\" font-size=\"24.00\" fill"), std::string::npos) << written;
}

TEST(LegacyText, TheRunsFormattingIsWrittenBack)
{
    // BOLD is lowercased to bold, and the fill's hex is lowercased to #12ab34. The escaped "&lt;"
    // stays escaped in the output.
    const std::string written = Intermediate(
        Text("<tspan x=\"0\" y=\"20\" font-family=\"Arial\" font-size=\"18\" fill=\"#12AB34\" font-weight=\"BOLD\" "
             "font-style=\"italic\" text-decoration=\"underline\">a &lt; b</tspan>"));
    EXPECT_NE(written.find("font-weight=\"bold\" font-style=\"italic\" text-decoration=\"underline\" "
                           "fill=\"#12ab34\">a &lt; b</tspan>"),
              std::string::npos)
        << written;
}

TEST(LegacyText, TheIntermediateCarriesTheTextsOwnAttributes)
{
    float scale = 0.0f;
    // width 150 against nativewidth 300 gives a scale of 0.5. locked, shortcut and opacity are
    // written first, with opacity to two decimals.
    const std::string written = Intermediate(
        "<text transform=\"translate(100,50) rotate(0,150,40) scale(1,1)\" width=\"150\" nativewidth=\"300\" "
        "locked=\"1\" shortcut=\"k\" opacity=\"0.5\">" +
            Span(0, 20, "x") + "</text>",
        &scale);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_EQ(written.rfind("<text locked=\"1\" shortcut=\"k\" opacity=\"0.50\" transform=\"translate(100,", 0), 0u)
        << written;
    // 300 wide at half size, 50 high: turned about (75, 12.5).
    EXPECT_NE(written.find(") rotate(0,75,12) scale(0.500,0.500)\" editwidth=\"300.00\" editheight=\"50.00\" "
                           "forcewidth=\"0\"><tspan justification=\"left\" bullet=\"0\"><tspan><tspan x=\"0.00\""),
              std::string::npos)
        << written;
}

TEST(LegacyText, ANearZeroAngleIsNoRotation)
{
    // 300 wide, 50 high as measured, 80 high as stored: a real turn moves
    // the box by the difference of the two centres, a near-zero one not.
    const std::string still = Intermediate(Text(Span(0, 20, "x")));
    // An angle of 0.00005 is written as rotate(0,…) and leaves the translation as it is for no
    // turn. The centre's y of 25 is half the measured 50, not half the stored 80.
    const std::string nearly = Intermediate(
        "<text transform=\"translate(100,50) rotate(0.00005,150,40) scale(1,1)\" width=\"300\" height=\"80\" "
        "nativewidth=\"300\">" +
        Span(0, 20, "x") + "</text>");
    const std::string turned = Intermediate(
        "<text transform=\"translate(100,50) rotate(90,150,40) scale(1,1)\" width=\"300\" height=\"80\" "
        "nativewidth=\"300\">" +
        Span(0, 20, "x") + "</text>");
    EXPECT_EQ(Translation(nearly), Translation(still));
    EXPECT_NE(nearly.find(" rotate(0,150,25) "), std::string::npos) << nearly;
    EXPECT_NE(turned.find(" rotate(90,150,25) "), std::string::npos) << turned;
    // Centres 25 and 40 apart by 15: a quarter turn moves the box 15 across
    // and 15 up.
    EXPECT_FLOAT_EQ(std::fabs(Translation(turned).first - Translation(still).first), 15.0f);
    EXPECT_FLOAT_EQ(Translation(turned).second - Translation(still).second, -15.0f);
}

TEST(LegacyText, WindowCoordinatesAreShiftedBy149)
{
    // Only x changes, by 149 each way. y passes through as it is.
    const CPoint document = MockConvertFromWindowToDocumentCoordinates(CPoint(149, 30));
    EXPECT_EQ(document.x, 0);
    EXPECT_EQ(document.y, 30);
    const CPoint window = MockConvertFromDocumentToWindowCoordinates(CPoint(-149, 940));
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 940);
}

// The converted text drawn through the text object: the ink of the first
// and last glyph stands where the Part's layout puts the run.
TEST(LegacyText, ReLaidOutTextIsDrawnWhereTheOlderTextStood)
{
    // The run is 30pt, which is 40px (30 × 4/3). The layout check further on measures the run at
    // that size.
    const std::string older =
        "<text transform=\"translate(100,80) rotate(0,200,40) scale(1,1)\" width=\"400\" nativewidth=\"400\">"
        "<tspan x=\"0\" y=\"30\" font-family=\"Arial\" font-size=\"30\" fill=\"#000000\">HIH</tspan></text>";
    Parsed text(older);
    WriterPtr page = StringWriter();
    ASSERT_EQ(FixBroken9XText(text.Document(), page.get()), S_OK);
    const std::string xml = Output(page.get());
    ASSERT_EQ(xml.rfind("<text ", 0), 0u) << xml;

    IAnnotation4Base* made = nullptr;
    // The written XML must load as a current text object. Its left edge should land near the
    // translate x of 100.
    ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made), S_OK) << xml;
    CComPtr<IAnnotation4Base> object;
    // Attach takes over the reference already returned, without adding another.
    object.Attach(made);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(object->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_NEAR(l, 100.0f, 3.0f);

    const int width = 800, height = 400;
    // A white 800 × 400 surface. The context lives in its own block, so it is gone before the
    // surface is flushed and read.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    {
        KXGraphicsContext context(cairo);
        ASSERT_EQ(object->DrawAnnotation(&context, RectF(0, 0, float(width), float(height)), false, 1.0f), S_OK);
    }
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // An ARGB32 pixel is one native 32-bit word, whose low byte is blue. On white, ink has
            // blue below 128, and the loops keep the bounding box of such pixels.
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(pixels + y * stride + x * 4);
            if ((pixel & 0xFF) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    ASSERT_GE(right, 0) << "nothing was drawn";

    // The Part's layout: the run starts at the box's left edge, it is as
    // wide as its measure, and its first line lies in the box's top one.
    CLegacyTSpan run;
    // The same run, built by hand, gives the width the layout uses for it.
    run.m_font.m_family = CAtlString(u"Arial");
    run.m_font.m_pixelSize = 40.0f;
    run.m_text = CAtlString(u"HIH");
    const float measured = run.LegacyMeasureWidth(0.0f);
    const float side = 4.0f; // a capital H's side bearing at 40px, and rounding
    // The left ink must lie within a side bearing plus 2 of the object's left edge, and the right
    // ink within the same distance of left plus the measured width.
    EXPECT_NEAR(float(left), l, side + 2.0f) << xml;
    EXPECT_NEAR(float(right), l + measured, side + 2.0f) << xml;
    EXPECT_GE(float(top), t);
    // All ink lies in the top 50 pixels of the box, that is, in its first line.
    EXPECT_LE(float(bottom), t + 50.0f) << xml;
    // A capital's ink is close to the size's cap height (0.72 em).
    EXPECT_NEAR(float(bottom - top), 0.72f * 40.0f, 3.0f);
}

} // namespace
