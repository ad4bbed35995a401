// A repaint of a small rectangle strokes only the pieces of an ink stroke
// that reach it; the pixels inside the rectangle must be those of a drawing
// of the whole stroke, for every ink kind, turned and mirrored.
#include "PageXml.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/InkRunDrawing.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

struct Canvas
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Canvas()
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    uint32_t At(int x, int y)
    {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

// A random walk that crosses itself many times, long enough for many pieces.
void Walk(uint32_t seed, int points, CAtlArray<PointF>& list)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> move(-9.0f, 9.0f);
    list.RemoveAll();
    PointF p(kWidth / 2.0f, kHeight / 2.0f);
    for (int i = 0; i < points; ++i) {
        list.Add(p);
        p = PointF(std::clamp(p.X + move(random), 40.0f, kWidth - 40.0f),
                   std::clamp(p.Y + move(random), 40.0f, kHeight - 40.0f));
    }
}

// Cairo's scan converter is not local: how it samples a row of pixels
// depends on every edge of the shape that crosses that row, so the same
// stroke drawn under a clip (where Cairo itself leaves out far edges) or
// with fewer far pieces can differ in the antialiased pixels by a few levels
// of a channel (one level even with nothing left out, up to four seen with
// pieces left out, the pen's outline and ink adding up). A piece missing
// where it should be drawn differs by tens of levels or more.
constexpr int kRoundingLevels = 4;

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
    return most;
}

struct InkKind
{
    const char* name;
    std::function<CComPtr<IAnnotation4Base>()> make;
};

CComPtr<IAnnotation4Base> Pen(LONG alpha, LONG width)
{
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    (void)pen->PutProperty(CColorProp(PROP_COLOR, 0x9C4E1F));
    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, width));
    (void)pen->PutProperty(CLongProp(PROP_ALPHA, alpha));
    return pen;
}

std::vector<InkKind> Kinds()
{
    return {
        {"pen", [] { return Pen(255, 5); }},
        {"translucent pen", [] { return Pen(128, 7); }},
        {"highlighter",
         [] {
             CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_HILIGHTER, nullptr);
             (void)pen->PutProperty(CColorProp(PROP_COLOR, 0x00FFFF));
             (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 12));
             return pen;
         }},
        {"calligraphic pen",
         [] {
             return MakeFromXml("<g class=\"fancypen\" pentype=\"1\" stroke-width=\"4\" points=\"0,0 50,0 50,50 \">"
                                "<g class=\"penink\" inkstyle=\"1\" order=\"0\">"
                                "<polyline points=\"0,0 1,1 \" stroke=\"#0000ff\" stroke-width=\"2\"/></g>"
                                "<g class=\"penink\" inkstyle=\"1\" order=\"1\">"
                                "<polyline points=\"0,0 1,1 \" stroke=\"#ff8000\" stroke-width=\"6\"/></g></g>");
         }},
    };
}

struct Placement
{
    const char* name;
    float rotation;
    bool mirrorLeftRight;
    bool mirrorTopBottom;
};

const Placement kPlacements[] = {
    {"upright", 0.0f, false, false},
    {"turned", 33.0f, false, false},
    {"mirrored", 0.0f, true, false},
    {"turned and mirrored", 250.0f, false, true},
};

class InkRepaint : public testing::TestWithParam<size_t>
{};

TEST_P(InkRepaint, SmallRectanglesMatchTheWholeDrawing)
{
    const InkKind kind = Kinds()[GetParam()];
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(std::string(kind.name) + ", " + placement.name);
        CComPtr<IAnnotation4Base> object = kind.make();
        ASSERT_TRUE(object);
        CAtlArray<PointF> points;
        Walk(20261214u + static_cast<uint32_t>(GetParam()), 700, points);
        ASSERT_EQ(object->InitializeAnnotationFromVectorList(points), S_OK);
        (void)object->put_Rotation(placement.rotation);
        (void)object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, placement.mirrorLeftRight));
        (void)object->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, placement.mirrorTopBottom));

        Canvas whole;
        {
            KXGraphicsContext context(whole.cr);
            ASSERT_EQ(object->DrawAnnotation(&context, RectF(0, 0, kWidth, kHeight), false, 1.0f), S_OK);
        }
        std::mt19937 random(7u);
        std::uniform_int_distribution<int> side(4, 64);
        int differing = 0;
        for (int k = 0; k < 60; ++k) {
            const int w = side(random), h = side(random);
            const int x = std::uniform_int_distribution<int>(0, kWidth - w)(random);
            const int y = std::uniform_int_distribution<int>(0, kHeight - h)(random);
            Canvas part;
            cairo_rectangle(part.cr, x, y, w, h);
            cairo_clip(part.cr);
            {
                KXGraphicsContext context(part.cr);
                (void)object->DrawAnnotation(&context, RectF(float(x), float(y), float(w), float(h)), false, 1.0f);
            }
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    if (ChannelDistance(part.At(i, j), whole.At(i, j)) > kRoundingLevels && ++differing <= 5)
                        ADD_FAILURE() << "pixel " << i << "," << j << " of " << w << "x" << h << " at " << x << ","
                                      << y << ": " << std::hex << part.At(i, j) << " against " << whole.At(i, j);
        }
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInkKind, InkRepaint, testing::Range<size_t>(0, 4), [](const auto& info) {
    std::string name = Kinds()[info.param].name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
});

// Under a small clip far from most of a long run, only the pieces near the
// clip are stroked: the drawing records fewer points than the run has.
TEST(InkRunDrawing, StrokesOnlyThePiecesThatReachTheClip)
{
    CAtlArray<PointF> points;
    Walk(99u, 2000, points);
    KXPen pen(Color(0xFF000000u), 3.0f);
    EXPECT_TRUE(SUCCEEDED(pen.SetStartCap(LineCapRound)));
    EXPECT_TRUE(SUCCEEDED(pen.SetEndCap(LineCapRound)));
    EXPECT_TRUE(SUCCEEDED(pen.SetLineJoin(LineJoinRound)));
    Canvas whole, part;
    cairo_rectangle(part.cr, points[1000].X - 2, points[1000].Y - 2, 4, 4);
    cairo_clip(part.cr);
    KXGraphicsContext wholeContext(whole.cr), partContext(part.cr);
    ASSERT_EQ(DrawInkRun(&wholeContext, &pen, points.GetData(), 2000), S_OK);
    ASSERT_EQ(DrawInkRun(&partContext, &pen, points.GetData(), 2000), S_OK);
    const int x = static_cast<int>(points[1000].X), y = static_cast<int>(points[1000].Y);
    EXPECT_EQ(part.At(x, y), whole.At(x, y));
    EXPECT_NE(part.At(x, y), 0xFFFFFFFFu);
    // A dashed pen cannot be cut into pieces: its dashes would restart.
    EXPECT_TRUE(SUCCEEDED(pen.SetDashStyle(DashStyleDash)));
    Canvas dashedWhole, dashedPart;
    cairo_rectangle(dashedPart.cr, x - 20, y - 20, 40, 40);
    cairo_clip(dashedPart.cr);
    KXGraphicsContext dashedWholeContext(dashedWhole.cr), dashedPartContext(dashedPart.cr);
    ASSERT_EQ(DrawInkRun(&dashedWholeContext, &pen, points.GetData(), 2000), S_OK);
    ASSERT_EQ(DrawInkRun(&dashedPartContext, &pen, points.GetData(), 2000), S_OK);
    for (int j = y - 20; j < y + 20; ++j)
        for (int i = x - 20; i < x + 20; ++i)
            ASSERT_EQ(dashedPart.At(i, j), dashedWhole.At(i, j)) << i << "," << j;
}

} // namespace

namespace {

struct LongRunCase
{
    const char* name;
    uint8_t alpha;
    float scale;
    float step;
};

class LongInkRun : public testing::TestWithParam<LongRunCase>
{};

// A run past the long-run length is thinned to a device pixel and stroked
// in pieces; what it draws must stay what one path of all its points draws,
// but for edge pixels where a left-out point bent the outline by less than
// a pixel.
TEST_P(LongInkRun, ThinnedAndCutDrawsWhatOnePathDraws)
{
    const LongRunCase& c = GetParam();
    std::mt19937 random(77);
    std::uniform_real_distribution<float> move(-c.step, c.step);
    std::vector<PointF> points;
    PointF p(kWidth / 2.0f, kHeight / 2.0f);
    for (uint32_t i = 0; i < kLongInkRunPoints + 2000; ++i) {
        points.push_back(p);
        p = PointF(std::clamp(p.X + move(random), 40.0f, kWidth - 40.0f),
                   std::clamp(p.Y + move(random), 40.0f, kHeight - 40.0f));
    }
    const int count = static_cast<int>(points.size());
    KXPen pen(Color(c.alpha, 0x20, 0x60, 0xC0), 5.0f);
    EXPECT_TRUE(SUCCEEDED(pen.SetStartCap(LineCapRound)));
    EXPECT_TRUE(SUCCEEDED(pen.SetEndCap(LineCapRound)));
    EXPECT_TRUE(SUCCEEDED(pen.SetLineJoin(LineJoinRound)));

    Canvas expected, drawn;
    KXGraphicsContext whole(expected.cr), run(drawn.cr);
    EXPECT_TRUE(SUCCEEDED(whole.ScaleTransform(c.scale, c.scale)));
    EXPECT_TRUE(SUCCEEDED(run.ScaleTransform(c.scale, c.scale)));
    ASSERT_EQ(whole.DrawLines(&pen, points.data(), count), S_OK);
    ASSERT_EQ(DrawInkRun(&run, &pen, points.data(), count), S_OK);

    int inked = 0, off = 0, largest = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int d = ChannelDistance(expected.At(x, y), drawn.At(x, y));
            inked += expected.At(x, y) != 0xFFFFFFFFu;
            off += d > 48;
            largest = std::max(largest, d);
        }
    }
    ASSERT_GT(inked, 500);
    EXPECT_LT(off, inked / 50) << "largest difference " << largest;
}

const LongRunCase kLongRuns[] = {
    {"OpaqueFinePoints", 0xFF, 1.0f, 0.7f},
    {"OpaqueCoarsePoints", 0xFF, 1.0f, 6.0f},
    {"TranslucentCoarsePoints", 0x80, 1.0f, 6.0f},
    {"OpaqueHalfSize", 0xFF, 0.5f, 3.0f},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LongInkRun, testing::ValuesIn(kLongRuns),
                         [](const testing::TestParamInfo<LongRunCase>& info) { return std::string(info.param.name); });

} // namespace
