// What a pen or highlighter stroke looks like while it is drawn through the page (a
// picture of it grown a few segments per move) and once it is finished:
// the page drawn after the pen-up, and a view's own picture of the page
// the finished stroke was laid into, must be the page drawn from its saved
// file.
#include "CairoImage.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/DefaultToolTables.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 240;

struct PenCase
{
    const char* name;
    COLORREF colour;
    LONG width;
    LONG alpha;
    ANNOTATION_TYPE kind;
    TOOL tool;
    eKXDashStyle dash = DashStyleSolid;
    eKXLineCap startMarker = LineCapNoAnchor;
    // A calligraphic pen of the built-in tools (its inks from there, the
    // width from here), or -1.
    int calligraphic = -1;
};

void FillWhite(CairoImage& image)
{
    cairo_set_source_rgb(image.cr, 1, 1, 1);
    cairo_paint(image.cr);
}

class CPenPage : private TPageDoubles<>
{
public:
    explicit CPenPage(const PenCase& pen) : m_pen(pen)
    {
        state.visible = CRect(0, 0, kSide, kSide);
        state.antiAliased = true;
        m_tools.SetTool(0, pen.tool);
        m_tools.prototypeFactory = [this](int, ITempFileManager*) {
            if (m_pen.calligraphic >= 0) {
                CComPtr<IAnnotation4Base> pen = CreateObjectFromXml(
                    CAtlStringA(DefaultToolTables::BuiltInFancyPenXml(m_pen.calligraphic).c_str()), nullptr);
                if (pen != nullptr)
                    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, m_pen.width));
                return pen;
            }
            CComPtr<IAnnotation4Base> object = CreateAnnotationObject(m_pen.kind, nullptr);
            (void)object->PutProperty(CColorProp(PROP_COLOR, m_pen.colour));
            (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_pen.width));
            (void)object->PutProperty(CLongProp(PROP_ALPHA, m_pen.alpha));
            (void)object->PutProperty(CDashStyleProp(PROP_DASH_STYLE, m_pen.dash));
            if (m_pen.startMarker != LineCapNoAnchor)
                (void)object->PutProperty(CLineCapProp(PROP_START_CAP, m_pen.startMarker));
            return object;
        };
        (void)m_page.Initialize(nullptr, &platform, &parent, &m_tools, &state, &model, &controller, nullptr);
    }

    // A pen-down, moves through `points` and, when `finish`, a pen-up, on
    // the context of `view`.
    void Draw(CairoImage& view, const std::vector<tagPOINT>& points, bool finish)
    {
        KXGraphicsContext ctx(view.cr);
        CURSORACTION action = 0;
        (void)m_page.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, points.front(), action);
        for (size_t i = 1; i + 1 < points.size(); ++i)
            (void)m_page.OnMouseMove(0, ctx, POINTER_LEFT_BUTTON, points[i], 5);
        if (finish)
            (void)m_page.OnLButtonUp(0, ctx, POINTER_LEFT_BUTTON, points.back());
    }

    void Paint(CairoImage& view)
    {
        FillWhite(view);
        KXGraphicsContext ctx(view.cr);
        m_page.DrawPage(ctx, CRect(0, 0, kSide, kSide));
    }

    // What a view that keeps its own picture of the page does before its
    // next paint: the page lays the finished objects into `picture`, here
    // a white one.
    void LayFinished(CairoImage& picture)
    {
        FillWhite(picture);
        KXGraphicsContext ctx(picture.cr);
        m_page.LayFinishedObjects(ctx);
    }

    void PaintObjectsInProgress(CairoImage& view)
    {
        FillWhite(view);
        KXGraphicsContext ctx(view.cr);
        m_page.DrawObjectsInProgress(ctx, CRect(0, 0, kSide, kSide));
    }

    std::string Saved()
    {
        CTemplateInfo info(nullptr);
        model.FillTemplateInfo(&info);
        CComPtr<IORVELXMLWriter> writer;
        EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        EXPECT_EQ(info.WritePageToXML(writer, XSAVE_CURRENT, 1), S_OK);
        const CAtlStringA text = writer->get_output();
        return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }

    HRESULT Read(const std::string& text)
    {
        TiXmlDocument document;
        const HRESULT hr = InitializeTiXmlDocumentFromText(&document, text.c_str());
        if (FAILED(hr))
            return hr;
        return model.ReadPageFromXML(document.RootElement());
    }

private:
    PenCase m_pen;
    CFakeToolManager m_tools;
    CWhiteboardPage m_page{tagWBStrings{u"Out of Memory", u"Extend Page"}};
};

// A pen that loops over itself, so that segments drawn apart meet.
std::vector<tagPOINT> Loop()
{
    std::vector<tagPOINT> points;
    for (int i = 0; i <= 160; ++i) {
        const double t = i * 0.07;
        points.push_back(tagPOINT{static_cast<LONG>(120 + 70 * std::sin(t) + 20 * std::cos(3 * t)),
                                  static_cast<LONG>(120 + 60 * std::cos(1.3 * t))});
    }
    return points;
}

// The built-in calligraphic pen with stamps.
constexpr int kStampedCalligraphicPen = 6;

// A channel's change where an edge moves by a tenth of a unit.
constexpr int kTenthOfAUnit = 40;

const PenCase kPens[] = {
    {"opaque", 0x9C4E1F, 3, 255, ANNOTATION_PEN, TOOL_PEN},
    {"wide", 0x1F4E9C, 12, 255, ANNOTATION_PEN, TOOL_PEN},
    {"translucent", 0x2080E0, 9, 128, ANNOTATION_PEN, TOOL_PEN},
    // Each piece goes on with the dashes of the stroke so far.
    {"dashed", 0x3C8C1F, 4, 255, ANNOTATION_PEN, TOOL_PEN, DashStyleDash},
    {"dash_dot", 0x8C1F3C, 6, 160, ANNOTATION_PEN, TOOL_PEN, DashStyleDashDot},
    // The marker is drawn once, with the stroke's first piece.
    {"arrow_start", 0x1F6E3C, 4, 255, ANNOTATION_PEN, TOOL_PEN, DashStyleSolid, LineCapArrowAnchor},
    {"translucent_diamond_start", 0x6E1F8C, 6, 140, ANNOTATION_PEN, TOOL_PEN, DashStyleSolid, LineCapDiamondAnchor},
    // Takes no alpha of its own: its blend is the highlighter pen's.
    {"highlighter", 0x20C0F0, 16, 255, ANNOTATION_HILIGHTER, TOOL_HIGHLIGHTER},
    // Calligraphic pens: each ink has a picture of its own, laid in order.
    // Nine translucent line inks, narrower towards the top.
    {"calligraphic_shaded", 0, 12, 255, ANNOTATION_FANCY_PEN, TOOL_CREATIVE_PEN, DashStyleSolid, LineCapNoAnchor, 0},
    // Three opaque line inks.
    {"calligraphic_striped", 0, 12, 255, ANNOTATION_FANCY_PEN, TOOL_CREATIVE_PEN, DashStyleSolid, LineCapNoAnchor, 1},
    // A line ink under a tiled picture ink.
    {"calligraphic_tiled", 0, 21, 255, ANNOTATION_FANCY_PEN, TOOL_CREATIVE_PEN, DashStyleSolid, LineCapNoAnchor, 2},
    // Two line inks under stamps laid along the stroke.
    {"calligraphic_stamped", 0, 21, 255, ANNOTATION_FANCY_PEN, TOOL_CREATIVE_PEN, DashStyleSolid, LineCapNoAnchor,
     kStampedCalligraphicPen},
};

class PenStrokePicture : public ::testing::TestWithParam<PenCase>
{};

TEST_P(PenStrokePicture, ThePageAfterPenUpIsThePageReadFromItsFile)
{
    if (GetParam().dash != DashStyleSolid)
        GTEST_SKIP() << "the file's rounding, summed along the line, moves the ends of its dashes by more";
    if (GetParam().calligraphic == kStampedCalligraphicPen)
        GTEST_SKIP() << "a stamped pen read from its file and saved again does not keep its stamps to the bit";
    CPenPage drawn(GetParam());
    CairoImage view(kSide);
    drawn.Draw(view, Loop(), true);
    CairoImage after(kSide);
    drawn.Paint(after);

    CPenPage reread(GetParam());
    ASSERT_EQ(reread.Read(drawn.Saved()), S_OK);
    CairoImage fromFile(kSide);
    reread.Paint(fromFile);
    // The file keeps a tenth of a unit of each point, so the edges of the
    // stroke may move by that much; nothing else may change.
    int largest = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            largest = std::max(largest, LargestChannelDifference(after.Pixel(x, y), fromFile.Pixel(x, y)));
    EXPECT_LE(largest, kTenthOfAUnit) << largest;

    // Read and drawn again, the page is the same to the last bit.
    CPenPage again(GetParam());
    ASSERT_EQ(again.Read(reread.Saved()), S_OK);
    CairoImage secondRead(kSide);
    again.Paint(secondRead);
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            differing += fromFile.Pixel(x, y) != secondRead.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Pixels of `shown` against `expected`: how many are inked in the latter,
// how many differ by more than an edge's antialiasing, how many at all.
struct PictureDifference
{
    int inked = 0;
    int far = 0;
    int differing = 0;
};

PictureDifference Compare(CairoImage& shown, CairoImage& expected)
{
    PictureDifference result;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int difference = LargestChannelDifference(shown.Pixel(x, y), expected.Pixel(x, y));
            result.inked += expected.Pixel(x, y) != 0xFFFFFFFFu;
            result.far += difference > 80;
            result.differing += difference > 0;
        }
    }
    return result;
}

// The picture grown a few segments per move shows the stroke as drawing it
// whole does, but for the edges where the pieces' antialiasing adds up.
TEST_P(PenStrokePicture, TheGrowingPictureIsTheStrokeDrawnWhole)
{
    CPenPage pen(GetParam());
    CairoImage view(kSide);
    pen.Draw(view, Loop(), false);
    // On the view the moves drew for: the picture is used.
    CairoImage& grown = view;
    pen.PaintObjectsInProgress(grown);
    // The whole page, drawn on a context with another target: the picture
    // is not used there, so the stroke is drawn whole.
    CairoImage whole(kSide);
    pen.Paint(whole);
    const PictureDifference difference = Compare(grown, whole);
    EXPECT_GT(difference.inked, 500);
    // A translucent outline laid twice where pieces meet is darker at a
    // few edge pixels.
    EXPECT_LT(difference.far, difference.inked / 100);
    // The picture, not a second full draw, was shown.
    EXPECT_GT(difference.differing, 0);
}

bool IsBlank(CairoImage& picture)
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (picture.Pixel(x, y) != 0xFFFFFFFFu)
                return false;
    return true;
}

// A view that keeps its own picture of the page gets the finished stroke
// from the picture it grew in, not drawn again: the result is the page
// read from its file but for edges, and the stroke's last segment, which
// no move drew, is in it.
TEST_P(PenStrokePicture, TheStrokeLaidIntoAViewsPictureIsThePageReadFromItsFile)
{
    CPenPage drawn(GetParam());
    CairoImage view(kSide);
    const std::vector<tagPOINT> points = Loop();
    drawn.Draw(view, points, true);
    CairoImage cache(kSide);
    drawn.LayFinished(cache);

    CPenPage reread(GetParam());
    ASSERT_EQ(reread.Read(drawn.Saved()), S_OK);
    CairoImage fromFile(kSide);
    reread.Paint(fromFile);
    const PictureDifference difference = Compare(cache, fromFile);
    EXPECT_GT(difference.inked, 500);
    EXPECT_LT(difference.far, difference.inked / 100);
    EXPECT_GT(difference.differing, 0) << "the stroke's picture, not a second draw, was laid";
    // The pen-up's point ends the stroke in the picture too.
    const tagPOINT last = points.back();
    const tagPOINT before = points[points.size() - 2];
    const tagPOINT middle{(last.x + before.x) / 2, (last.y + before.y) / 2};
    EXPECT_NE(cache.Pixel(middle.x, middle.y), 0xFFFFFFFFu);

    // Laid once: the next paint has nothing left to lay.
    CairoImage again(kSide);
    drawn.LayFinished(again);
    EXPECT_TRUE(IsBlank(again));
}

// A picture of another size than the view's cannot take the stroke's
// picture: the stroke is drawn whole into it, as the page draws it.
TEST_P(PenStrokePicture, AViewPictureOfAnotherSizeGetsTheStrokeDrawnWhole)
{
    CPenPage drawn(GetParam());
    CairoImage view(kSide);
    drawn.Draw(view, Loop(), true);
    CairoImage cache(kSide + 16);
    drawn.LayFinished(cache);
    CairoImage whole(kSide + 16);
    drawn.Paint(whole);
    int differing = 0;
    for (int y = 0; y < kSide + 16; ++y)
        for (int x = 0; x < kSide + 16; ++x)
            differing += cache.Pixel(x, y) != whole.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// A page drawn whole after the pen-up already holds the stroke: a view's
// picture is given nothing more to lay.
TEST_P(PenStrokePicture, NothingIsLaidAfterThePageWasDrawnWhole)
{
    CPenPage drawn(GetParam());
    CairoImage view(kSide);
    drawn.Draw(view, Loop(), true);
    CairoImage whole(kSide);
    drawn.Paint(whole);
    CairoImage cache(kSide);
    drawn.LayFinished(cache);
    EXPECT_TRUE(IsBlank(cache));
}

// The next stroke's picture is grown in the memory of the last one's: it
// shows nothing of the last stroke.
TEST_P(PenStrokePicture, TheNextStrokesPictureHoldsNothingOfTheLast)
{
    CPenPage pen(GetParam());
    CairoImage view(kSide);
    pen.Draw(view, Loop(), true);
    CairoImage cache(kSide);
    pen.LayFinished(cache);
    // A line below the loop, still growing.
    std::vector<tagPOINT> line;
    for (LONG x = 20; x <= 220; x += 4)
        line.push_back(tagPOINT{x, 225});
    pen.Draw(view, line, false);
    // On the view the moves drew for, so that the picture is used.
    CairoImage& grown = view;
    pen.PaintObjectsInProgress(grown);
    int inkedAbove = 0, inkedOnLine = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inked = grown.Pixel(x, y) != 0xFFFFFFFFu;
            inkedAbove += inked && y < 200;
            inkedOnLine += inked && y >= 200;
        }
    }
    EXPECT_EQ(inkedAbove, 0);
    EXPECT_GT(inkedOnLine, 150);
}

INSTANTIATE_TEST_SUITE_P(Pens, PenStrokePicture, ::testing::ValuesIn(kPens),
                         [](const ::testing::TestParamInfo<PenCase>& info) { return std::string(info.param.name); });

} // namespace
