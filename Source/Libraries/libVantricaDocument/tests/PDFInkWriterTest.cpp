#include "libVantricaDocument/PDFInkWriter.h"

#include "PDFExportFixture.h"
#include "annotations/AnnProp.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/CompressedFile.h"
#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/PDFHelper.h"
#include "libVantricaDocument/PDFPageJoiner.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>

namespace {

std::string Inflate(const std::string& deflated)
{
    std::vector<BYTE> plain;
    EXPECT_TRUE(decompressBytes(reinterpret_cast<const BYTE*>(deflated.data()), deflated.size(), plain));
    return std::string(plain.begin(), plain.end());
}

// A context on a small picture, to hand strokes to the writer with.
class InkWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        m_cr = cairo_create(m_surface);
    }
    void TearDown() override
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    tagINKRUN Run(const std::vector<PointF>& points, bool outline)
    {
        tagINKRUN run;
        run.points = points.data();
        run.count = static_cast<int>(points.size());
        run.inkColour = Color(255, 0x1F, 0x4E, 0x9C);
        run.inkWidth = 2.0f;
        run.outline = outline;
        run.outlineColour = Color(128, 0x1F, 0x4E, 0x9C);
        run.outlineWidth = 4.0f;
        return run;
    }
    // Hands the runs to the writer as the picture's context now places them.
    void Stroke(const tagINKRUN* runs, int count)
    {
        KXGraphicsContext context(m_cr);
        ASSERT_EQ(m_writer.TakeStroke(context, runs, count), S_OK);
    }
    void Finish(tagPDFINKRUN& out) { ASSERT_EQ(m_writer.FinishRun(out), S_OK); }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    CPDFInkWriter m_writer{10.0, 20.0, 300.0, 200.0, 612.0};
};

TEST_F(InkWriterTest, OutlinedStrokeIsOnePathPaintedTwice)
{
    cairo_translate(m_cr, 10.0, 20.0);
    cairo_scale(m_cr, 0.5, 0.5);
    const std::vector<PointF> points{{0.0f, 0.0f}, {101.0f, 50.0f}, {3.333f, -7.0f}};
    const tagINKRUN run = Run(points, true);
    ASSERT_NO_FATAL_FAILURE(Stroke(&run, 1));
    EXPECT_TRUE(m_writer.HasStrokes());
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    EXPECT_FALSE(m_writer.HasStrokes());

    ASSERT_EQ(out.forms.size(), 1u);
    // In the sheet's points: scaled by a half and moved; the colour of both
    // the outline and the ink is the form's.
    EXPECT_EQ(Inflate(out.forms[0].stream), "0.121569 0.305882 0.611765 RG 10 20 m 60.5 45 l 11.668 16.5 l S\n");
    const std::string content = Inflate(out.content);
    EXPECT_EQ(content.rfind("q 1 0 0 -1 0 612 cm 10 20 300 200 re W n 1 J 1 j\n", 0), 0u) << content;
    // The outline at half alpha and twice the width (scaled), then the ink.
    EXPECT_NE(content.find("/a128 gs 2 w /p0 Do /a255 gs 1 w /p0 Do\nQ\n"), std::string::npos) << content;
    EXPECT_EQ(out.alphas, (std::vector<uint8_t>{128, 255}));
}

TEST_F(InkWriterTest, StrokesFarApartPaintedAlikeShareAForm)
{
    const std::vector<PointF> first{{0.0f, 0.0f}, {10.0f, 0.0f}};
    // 9 apart: more than twice the wider line's half (2) and the margin (2).
    const std::vector<PointF> apart{{0.0f, 9.0f}, {10.0f, 9.0f}};
    // 7 from the second: too near it.
    const std::vector<PointF> near{{0.0f, 16.0f}, {10.0f, 16.0f}};
    const tagINKRUN runs[3] = {Run(first, true), Run(apart, true), Run(near, true)};
    ASSERT_NO_FATAL_FAILURE(Stroke(runs, 3));
    // Far from all, in another colour: it joins the latest form, which
    // sets the colour of each of its strokes.
    const std::vector<PointF> far{{100.0f, 100.0f}, {110.0f, 100.0f}};
    tagINKRUN red = Run(far, true);
    red.inkColour = Color(255, 255, 0, 0);
    red.outlineColour = Color(128, 255, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Stroke(&red, 1));
    // Far from all but wider: a form of its own.
    const std::vector<PointF> wide{{200.0f, 100.0f}, {210.0f, 100.0f}};
    tagINKRUN wider = Run(wide, true);
    wider.inkWidth = 6.0f;
    ASSERT_NO_FATAL_FAILURE(Stroke(&wider, 1));
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    ASSERT_EQ(out.forms.size(), 3u);
    EXPECT_EQ(Inflate(out.forms[0].stream), "0.121569 0.305882 0.611765 RG 0 0 m 10 0 l 0 9 m 10 9 l S\n");
    EXPECT_EQ(Inflate(out.forms[1].stream), "0.121569 0.305882 0.611765 RG 0 16 m 10 16 l S\n"
                                            "1 0 0 RG 100 100 m 110 100 l S\n");
    EXPECT_EQ(Inflate(out.forms[2].stream), "0.121569 0.305882 0.611765 RG 200 100 m 210 100 l S\n");
    const std::string content = Inflate(out.content);
    EXPECT_NE(content.find("/p0 Do /a255 gs 2 w /p0 Do\n/a128 gs 4 w /p1 Do /a255 gs 2 w /p1 Do\n"
                           "/a128 gs 4 w /p2 Do /a255 gs 6 w /p2 Do\n"),
              std::string::npos)
        << content;
}

TEST_F(InkWriterTest, StrokeJoinsAnEarlierFormOnlyPastFormsItSharesNoPixelWith)
{
    const auto stroke = [this](float x, float y, float width) {
        const std::vector<PointF> points{{x, y}, {x + 10.0f, y}};
        tagINKRUN run = Run(points, true);
        run.inkWidth = width;
        KXGraphicsContext on(m_cr);
        return m_writer.TakeStroke(on, &run, 1);
    };
    // Form 0 (width 2) and form 1 (width 3).
    ASSERT_EQ(stroke(0.0f, 0.0f, 2.0f), S_OK);
    ASSERT_EQ(stroke(0.0f, 50.0f, 3.0f), S_OK);
    // Of width 2, far from both: painted with form 0, before form 1.
    ASSERT_EQ(stroke(100.0f, 0.0f, 2.0f), S_OK);
    // Of width 2, far from form 0 but over form 1's stroke: it must be
    // painted after form 1, in a form of its own.
    ASSERT_EQ(stroke(0.0f, 51.0f, 2.0f), S_OK);
    // Of width 3, far from all: it joins form 1, passing form 2, with
    // which it shares no pixel.
    ASSERT_EQ(stroke(200.0f, 200.0f, 3.0f), S_OK);
    tagPDFINKRUN out;
    ASSERT_EQ(m_writer.FinishRun(out), S_OK);
    ASSERT_EQ(out.forms.size(), 3u);
    EXPECT_EQ(CountOccurrences(Inflate(out.forms[0].stream), " m "), 2u);
    EXPECT_EQ(CountOccurrences(Inflate(out.forms[1].stream), " m "), 2u);
    EXPECT_EQ(Inflate(out.forms[2].stream), "0.121569 0.305882 0.611765 RG 0 51 m 10 51 l S\n");
    const std::string content = Inflate(out.content);
    EXPECT_NE(content.find(" 2 w /p0 Do\n"), std::string::npos) << content;
    EXPECT_NE(content.find(" 3 w /p1 Do\n"), std::string::npos) << content;
    EXPECT_NE(content.find(" 2 w /p2 Do\n"), std::string::npos) << content;
}

TEST_F(InkWriterTest, OutlineOfAnotherColourIsSetByTheContent)
{
    const std::vector<PointF> points{{0.0f, 0.0f}, {10.0f, 0.0f}};
    tagINKRUN run = Run(points, true);
    run.outlineColour = Color(128, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Stroke(&run, 1));
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    ASSERT_EQ(out.forms.size(), 1u);
    EXPECT_EQ(Inflate(out.forms[0].stream), "0 0 m 10 0 l S\n");
    EXPECT_NE(Inflate(out.content).find("/a128 gs 0 0 0 RG 4 w /p0 Do /a255 gs 0.121569 0.305882 0.611765 RG 2 w "
                                        "/p0 Do\n"),
              std::string::npos)
        << Inflate(out.content);
}

// Keeps the forms it is handed, numbered from 10.
class CFormsKept : public IPDFFormSink
{
public:
    uint32_t WriteForm(const std::string& deflated) override
    {
        if (refuse)
            return 0;
        forms.push_back(deflated);
        return static_cast<uint32_t>(9 + forms.size());
    }
    std::vector<std::string> forms;
    bool refuse = false;
};

TEST_F(InkWriterTest, FormsGoToTheSinkAsTheyAreMade)
{
    CFormsKept sink;
    CPDFInkWriter writer(10.0, 20.0, 300.0, 200.0, 612.0, &sink);
    KXGraphicsContext context(m_cr);
    // More forms than may stay open: strokes of many widths in one place.
    for (int i = 0; i < 40; ++i) {
        const std::vector<PointF> points{{0.0f, 0.0f}, {10.0f, 10.0f}};
        tagINKRUN run = Run(points, true);
        run.inkWidth = 1.0f + static_cast<float>(i % 2);
        ASSERT_EQ(writer.TakeStroke(context, &run, 1), S_OK);
    }
    // Written before the run ends, and only a few of them held.
    EXPECT_GE(sink.forms.size(), 20u);
    tagPDFINKRUN out;
    ASSERT_EQ(writer.FinishRun(out), S_OK);
    ASSERT_EQ(sink.forms.size(), 40u);
    ASSERT_EQ(out.forms.size(), 40u);
    for (size_t i = 0; i < out.forms.size(); ++i) {
        EXPECT_EQ(out.forms[i].object, 10u + i);
        EXPECT_TRUE(out.forms[i].stream.empty());
    }
    EXPECT_EQ(Inflate(sink.forms[0]), "0.121569 0.305882 0.611765 RG 0 0 m 10 10 l S\n");
    // A form the sink refuses fails the run.
    sink.refuse = true;
    const std::vector<PointF> points{{0.0f, 0.0f}, {10.0f, 10.0f}};
    const tagINKRUN run = Run(points, true);
    ASSERT_EQ(writer.TakeStroke(context, &run, 1), S_OK);
    EXPECT_EQ(writer.FinishRun(out), E_FAIL);
}

TEST_F(InkWriterTest, StrokeWithoutOutlineIsAFormPaintedOnce)
{
    const std::vector<PointF> first{{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 7.0f}};
    const std::vector<PointF> second{{70.0f, 80.0f}, {90.0f, 100.0f}};
    tagINKRUN runs[2] = {Run(first, false), Run(second, false)};
    runs[0].inkColour = runs[1].inkColour = Color(100, 0x1F, 0x4E, 0x9C);
    ASSERT_NO_FATAL_FAILURE(Stroke(runs, 2));
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    ASSERT_EQ(out.forms.size(), 1u);
    EXPECT_EQ(Inflate(out.forms[0].stream),
              "0.121569 0.305882 0.611765 RG 1 2 m 3 4 l 5 7 l 70 80 m 90 100 l S\n");
    const std::string content = Inflate(out.content);
    EXPECT_NE(content.find("j\n/a100 gs 2 w /p0 Do\nQ\n"), std::string::npos) << content;
    EXPECT_EQ(out.alphas, (std::vector<uint8_t>{100}));
}

TEST_F(InkWriterTest, RunOfTwoPointsInOnePlaceDrawsNothing)
{
    const std::vector<PointF> dot{{5.0f, 5.0f}, {5.0f, 5.0f}};
    const std::vector<PointF> three{{5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, 5.0f}};
    const tagINKRUN runs[2] = {Run(dot, true), Run(three, true)};
    ASSERT_NO_FATAL_FAILURE(Stroke(runs, 2));
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    // Three points in one place are a dot, as round caps draw it: a line
    // of no length, once, as Cairo keeps it.
    ASSERT_EQ(out.forms.size(), 1u);
    EXPECT_EQ(Inflate(out.forms[0].stream), "0.121569 0.305882 0.611765 RG 5 5 m 5 5 l S\n");
}

TEST_F(InkWriterTest, PathKeepsThePointsCairoKeeps)
{
    // Straight on in the same direction, and a point repeated: left out.
    // Straight back: kept, as its cap and join show.
    const std::vector<PointF> on{{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}, {3.0f, 1.0f}};
    const std::vector<PointF> back{{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 0.0f}};
    // Points between Cairo's grid steps (1/256) land on the nearest one.
    const std::vector<PointF> grid{{0.001f, 0.0f}, {0.003f, 1.0f / 512.0f}, {0.0625f, 1.0f}};
    const tagINKRUN runs[3] = {Run(on, true), Run(back, true), Run(grid, true)};
    ASSERT_NO_FATAL_FAILURE(Stroke(runs, 3));
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    ASSERT_EQ(out.forms.size(), 3u);
    const std::string colour = "0.121569 0.305882 0.611765 RG ";
    EXPECT_EQ(Inflate(out.forms[0].stream), colour + "0 0 m 2 2 l 3 1 l S\n");
    EXPECT_EQ(Inflate(out.forms[1].stream), colour + "0 0 m 2 0 l 1 0 l S\n");
    // 0.0625 is written to three decimals with the tie to even.
    EXPECT_EQ(Inflate(out.forms[2].stream), colour + "0 0 m 0.004 0 l 0.062 1 l S\n");
}

TEST_F(InkWriterTest, TransformThatStretchesIsRefused)
{
    KXGraphicsContext context(m_cr);
    const std::vector<PointF> points{{0.0f, 0.0f}, {10.0f, 10.0f}};
    const tagINKRUN run = Run(points, true);
    cairo_scale(m_cr, 2.0, 1.0);
    EXPECT_EQ(m_writer.TakeStroke(context, &run, 1), S_FALSE);
    cairo_identity_matrix(m_cr);
    cairo_rotate(m_cr, 0.5);
    cairo_scale(m_cr, -3.0, 3.0);
    EXPECT_EQ(m_writer.TakeStroke(context, &run, 1), S_OK);
    cairo_identity_matrix(m_cr);
    cairo_translate(m_cr, 1.0e9, 0.0);
    EXPECT_EQ(m_writer.TakeStroke(context, &run, 1), S_FALSE);
    tagPDFINKRUN out;
    ASSERT_EQ(m_writer.FinishRun(out), S_OK);
    EXPECT_EQ(out.forms.size(), 1u);
    // Mirrored and rotated, the pen is three times as wide.
    EXPECT_NE(Inflate(out.content).find(" 12 w /p0 Do"), std::string::npos) << Inflate(out.content);
}

TEST_F(InkWriterTest, FrameIsDrawnOverTheStrokesUnderTheirClip)
{
    const std::vector<PointF> points{{0.0f, 0.0f}, {10.0f, 10.0f}};
    tagINKRUN run = Run(points, false);
    run.inkColour = Color(100, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Stroke(&run, 1));
    m_writer.AddFrame(27.0, 15.0, 738.0, 553.0, 0.75, 2.0);
    tagPDFINKRUN out;
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    const std::string content = Inflate(out.content);
    // Opaque again after a translucent stroke, square corners.
    EXPECT_NE(content.find("/p0 Do\n/a255 gs 0.75 0.75 0.75 RG 2 w 0 J 0 j 10 M 27 15 738 553 re S\nQ\n"),
              std::string::npos)
        << content;
    EXPECT_EQ(out.alphas, (std::vector<uint8_t>{100, 255}));
    // The next run has no frame.
    ASSERT_NO_FATAL_FAILURE(Stroke(&run, 1));
    ASSERT_NO_FATAL_FAILURE(Finish(out));
    EXPECT_EQ(Inflate(out.content).find(" re S"), std::string::npos);
}

TEST_F(InkWriterTest, NumbersDoNotFollowTheLocale)
{
    const char* before = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before != nullptr ? before : "C";
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    KXGraphicsContext context(m_cr);
    const std::vector<PointF> points{{0.25f, 1.5f}, {2.75f, 3.125f}};
    tagINKRUN run = Run(points, false);
    run.inkWidth = 1.5f;
    EXPECT_EQ(m_writer.TakeStroke(context, &run, 1), S_OK);
    tagPDFINKRUN out;
    EXPECT_EQ(m_writer.FinishRun(out), S_OK);
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(Inflate(out.content).find("1.5 w /p0 Do"), std::string::npos) << Inflate(out.content);
    ASSERT_EQ(out.forms.size(), 1u);
    EXPECT_NE(Inflate(out.forms[0].stream).find("0.121569 0.305882 0.611765 RG 0.25 1.5 m 2.75 3.125 l S"),
              std::string::npos);
}

// Pages of many pen strokes, with a few the writer is not given in
// between (dashed, with a marker, a dot, shapes), exported through the
// ink writer and drawn by Cairo alone.
class PDFInkExportTest : public PDFExportFixture
{
protected:
    void SetUp() override
    {
        ExportDocumentTest::SetUp();
        Pages(2);
        for (int i = 0; i < 2; ++i) {
            std::string xml = "<svg><g class=\"foreground\">";
            for (int s = 0; s < 40; ++s) {
                if (s == 20)
                    xml += "<rect x=\"300\" y=\"200\" width=\"120\" height=\"90\" fill=\"#ff0000\" "
                           "stroke=\"#000000\" stroke-width=\"3\"/>";
                xml += "<polyline points=\"";
                for (int k = 0; k < 25; ++k)
                    xml += std::to_string(30 + s * 18 + (k * 11 + i * 7) % 35) + "." + std::to_string(k % 10) +
                           "," + std::to_string(40 + k * 21 + (s * 13) % 30) + " ";
                const char* colours[] = {"#1f4e9c", "#cc2200", "#118833"};
                xml += "\" fill=\"none\" stroke=\"" + std::string(colours[s % 3]) + "\" stroke-width=\"" +
                       std::to_string(1 + s % 9) + "\"/>";
            }
            xml += "</g></svg>";
            TiXmlDocument parsed;
            ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
            ASSERT_EQ(Page(i)->ReadPageFromXML(parsed.RootElement()), S_OK);
            ASSERT_EQ(Page(i)->GetForegroundAnnotationCount(), 41u);
        }
        Page(1)->Geometry().SetPageHeight(900);
        // Strokes the writer leaves to Cairo, and one it writes without an
        // outline.
        CNotePageModel* page = Page(0);
        ASSERT_EQ(page->GetForegroundAnnotationByIndex(5)->PutProperty(CDashStyleProp(PROP_DASH_STYLE, DashStyleDash)),
                  S_OK);
        ASSERT_EQ(
            page->GetForegroundAnnotationByIndex(9)->PutProperty(CLineCapProp(PROP_START_CAP, LineCapArrowAnchor)),
            S_OK);
        ASSERT_EQ(page->GetForegroundAnnotationByIndex(13)->PutProperty(CLongProp(PROP_ALPHA, 100)), S_OK);
    }
};

TEST_F(PDFInkExportTest, StrokesWrittenApartShowWhatCairoDraws)
{
    const std::string cairo = ExportThroughCairo("cairo.pdf");
    for (UINT threads : {1u, 4u}) {
        const std::string ink = ExportOn(threads, "ink.pdf");
        EXPECT_EQ(RunTool({"qpdf", "--check", ink}).exitStatus, 0) << threads;
        for (int sheet = 1; sheet <= 2; ++sheet) {
            const PixelDifference difference = CompareSheets(cairo, ink, sheet);
            EXPECT_EQ(difference.largest, 0) << "sheet " << sheet << " on " << threads
                                             << " threads: " << difference.differing << " values differ";
        }
    }
}

TEST_F(PDFInkExportTest, SlicesLaidTogetherShowWhatCairoDraws)
{
    const std::string cairo = ExportThroughCairo("cairo.pdf");
    CNotePageModel* page = Page(0);
    const CAtlString title = PDFHelper::TitleForPage(page->GetPageName(), 1, 2);
    // Cuts inside both runs of strokes and round the shape between them.
    const UINT cuts[] = {0, 7, 15, 21, 33, 41};
    std::vector<std::vector<tagPDFSHEETPART>> sheets(1);
    for (size_t k = 0; k + 1 < std::size(cuts); ++k) {
        PDFHelper::SheetSlice slice;
        slice.begin = cuts[k];
        slice.end = cuts[k + 1];
        slice.first = k == 0;
        slice.last = k + 2 == std::size(cuts);
        std::vector<tagPDFSHEETPART> parts;
        ASSERT_EQ(PDFHelper::DrawSheetParts(page, title, slice, parts), S_OK) << k;
        ASSERT_FALSE(parts.empty()) << k;
        for (tagPDFSHEETPART& part : parts)
            sheets.front().push_back(std::move(part));
    }
    std::string joined;
    ASSERT_EQ(PDFPageJoiner::JoinSheets(sheets, {false}, joined), S_OK);
    ASSERT_TRUE(scratch.Write("sliced.pdf", joined));
    const std::string sliced = scratch.U8("sliced.pdf");
    EXPECT_EQ(RunTool({"qpdf", "--check", sliced}).exitStatus, 0);
    EXPECT_TRUE(Render(cairo, 1, "cairo") == Render(sliced, 1, "sliced"));
}

TEST_F(PDFInkExportTest, EachOutlinedPathIsWrittenOnce)
{
    const std::string ink = ExportOn(1, "ink.pdf");
    const std::string cairo = ExportThroughCairo("cairo.pdf");
    // Every stream uncompressed, to count the paths begun and the forms
    // painted.
    const auto count = [&](const std::string& pdf, const std::string& what) {
        const std::string plain = scratch.U8("plain.pdf");
        EXPECT_EQ(RunTool({"qpdf", "--qdf", "--object-streams=disable", pdf, plain}).exitStatus, 0);
        const std::string text = scratch.Read("plain.pdf");
        return CountOccurrences(text, " " + what + "\n") + CountOccurrences(text, " " + what + " ") +
               CountOccurrences(text, "\n" + what + " ");
    };
    // 80 strokes: Cairo begins the path of each outlined one twice.
    const size_t cairoPaths = count(cairo, "m");
    EXPECT_GE(cairoPaths, 2u * 77u);
    const size_t inkPaths = count(ink, "m");
    EXPECT_GE(inkPaths, 80u);
    // About half: the dashed stroke and the one with a marker (and its
    // marker) are drawn by Cairo as before.
    EXPECT_LE(inkPaths, cairoPaths * 6 / 10) << inkPaths << " against " << cairoPaths << " drawn by Cairo";
}

// One page of 2 000 random strokes in 8 colours and 5 widths, some of them
// translucent (written without an outline), a few dashed or with a marker
// (drawn by Cairo between runs of the others).
class PDFMixedInkTest : public PDFExportFixture
{
protected:
    static constexpr int kStrokes = 2000;

    void SetUp() override
    {
        ExportDocumentTest::SetUp();
        const char* colours[] = {"1f4e9c", "cc2200", "118833", "aa00aa", "ff8800", "000000", "008080", "884400"};
        const int widths[] = {2, 3, 4, 6, 8};
        std::mt19937 random(20261217);
        std::uniform_real_distribution<float> x(20.0f, 780.0f), y(20.0f, 580.0f), step(-6.0f, 6.0f);
        std::uniform_int_distribution<size_t> colour(0, std::size(colours) - 1), width(0, std::size(widths) - 1);
        std::string xml = "<svg><g class=\"foreground\">";
        for (int s = 0; s < kStrokes; ++s) {
            float px = x(random), py = y(random);
            xml += "<polyline points=\"";
            for (int k = 0; k < 16; ++k) {
                xml += std::to_string(px) + "," + std::to_string(py) + " ";
                px += step(random);
                py += step(random);
            }
            xml += "\" fill=\"none\" stroke=\"#" + std::string(colours[colour(random)]) + "\" stroke-width=\"" +
                   std::to_string(widths[width(random)]) + "\"/>";
        }
        xml += "</g></svg>";
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        CNotePageModel* page = Page(0);
        ASSERT_EQ(page->ReadPageFromXML(parsed.RootElement()), S_OK);
        ASSERT_EQ(page->GetForegroundAnnotationCount(), static_cast<UINT>(kStrokes));
        for (UINT i = 25; i < kStrokes; i += 50)
            ASSERT_EQ(page->GetForegroundAnnotationByIndex(i)->PutProperty(CLongProp(PROP_ALPHA, 90 + i % 100)), S_OK);
        for (UINT i : {300u, 900u, 1500u})
            ASSERT_EQ(
                page->GetForegroundAnnotationByIndex(i)->PutProperty(CDashStyleProp(PROP_DASH_STYLE, DashStyleDash)),
                S_OK);
        ASSERT_EQ(
            page->GetForegroundAnnotationByIndex(1200)->PutProperty(CLineCapProp(PROP_END_CAP, LineCapArrowAnchor)),
            S_OK);
    }
};

TEST_F(PDFMixedInkTest, StrokesOfManyLooksShowWhatCairoDrawsInAFewHundredForms)
{
    const std::string cairo = ExportThroughCairo("cairo.pdf");
    // (A page of strokes this size is drawn on one thread whatever the
    // number offered: see ThreadsWorthStarting.)
    const std::string ink = ExportOn(1, "ink.pdf");
    EXPECT_EQ(RunTool({"qpdf", "--check", ink}).exitStatus, 0);
    const PixelDifference difference = CompareSheets(cairo, ink, 1);
    EXPECT_EQ(difference.largest, 0) << difference.differing << " values differ";
    // The joined file's dictionaries are written as they are: every form
    // of the file is counted (the strokes', the runs' and Cairo's parts).
    // One form to a stroke would be 2 000.
    const size_t forms = CountOccurrences(scratch.Read("ink.pdf"), "/Subtype /Form");
    EXPECT_LE(forms, 400u);
    EXPECT_GE(forms, 40u);
}

class PDFHelperInkTest : public ExportDocumentTest
{
};

TEST_F(PDFHelperInkTest, OnlyLongRunsOfPenStrokesAreInk)
{
    Pages(4);
    const auto read = [&](UINT index, int pens, bool rect) {
        std::string xml = "<svg><g class=\"foreground\">";
        for (int s = 0; s < pens; ++s) {
            if (rect && s == pens / 2)
                xml += "<rect x=\"30\" y=\"20\" width=\"120\" height=\"90\" fill=\"#ff0000\"/>";
            xml += "<polyline points=\"10,10 50,60 90,20\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>";
        }
        xml += "</g></svg>";
        TiXmlDocument parsed;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        EXPECT_EQ(Page(index)->ReadPageFromXML(parsed.RootElement()), S_OK);
        return PDFHelper::HasInkRuns(Page(index));
    };
    EXPECT_TRUE(read(0, 8, false));
    EXPECT_FALSE(read(1, 7, false));
    // Seven and seven with a shape between.
    EXPECT_FALSE(read(2, 14, true));
    EXPECT_TRUE(read(3, 16, true));
}

TEST_F(PDFHelperInkTest, PagesOfStrokesAreDrawnOnFewerThreads)
{
    Pages(2);
    for (UINT i = 0; i < 2; ++i) {
        std::string xml = "<svg><g class=\"foreground\">";
        for (int s = 0; s < 16; ++s)
            xml += "<polyline points=\"10,10 50,60 90,20\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>";
        xml += "</g></svg>";
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        ASSERT_EQ(Page(i)->ReadPageFromXML(parsed.RootElement()), S_OK);
    }
    EXPECT_EQ(PDFHelper::ThreadsWorthStarting(document->GetPageListModel(), 8), 1u);
    EXPECT_EQ(PDFHelper::ThreadsWorthStarting(document->GetPageListModel(), 1), 1u);
    // A page without a run of strokes is drawn as before: every thread.
    document->GetPageListController()->AddPage(0xFFFFFFFFu);
    EXPECT_EQ(PDFHelper::ThreadsWorthStarting(document->GetPageListModel(), 8), 8u);
}

} // namespace
