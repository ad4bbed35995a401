// Laying a round-capped stroke pixel by pixel must give what Cairo's stroker
// gives for the same pens, and pieces laid one after another must give the
// stroke laid whole.
#include "drawing/RoundStrokeRaster.h"
#include "PenBrushTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// Canvas side in pixels. Walk keeps its points at least 10 pixels inside each edge before the
// case's rotation.
constexpr int kSide = 160;

// Compares the four 8-bit channels of two packed pixels and returns the largest absolute
// difference. For example, 0xFF0000FF against 0xF00000FF gives 0x0F, which is 15.
int LargestChannelDifference(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

// The Cairo reference uses round caps and joins with the pen's colour and width. A pen of zero or
// negative width draws nothing.
void Stroke(cairo_t* cr, const std::vector<PointF>& points, const RoundStrokePen& pen)
{
    if (pen.width <= 0)
        return;
    cairo_set_source_rgba(cr, pen.colour.GetR() / 255.0, pen.colour.GetG() / 255.0, pen.colour.GetB() / 255.0,
                          pen.colour.GetA() / 255.0);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // points[0] needs at least one point. The callers here pass 30 or more.
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].X, points[i].Y);
    cairo_stroke(cr);
}

// A self-crossing walk about the middle of the canvas, in user units of a
// view scaled by `scale`.
std::vector<PointF> Walk(unsigned seed, int count, float step, float scale)
{
    // Starts at the canvas centre in user units. Each step turns the heading by up to ±1.2
    // radians, so the path bends and crosses itself. Callers divide the step by scale, so every
    // step covers the same number of pixels; for example, 9 / 2.5 = 3.6 units becomes 9 pixels.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> turn(-1.2f, 1.2f);
    std::vector<PointF> points{PointF(kSide / 2.0f / scale, kSide / 2.0f / scale)};
    float heading = 0;
    for (int i = 1; i < count; ++i) {
        heading += turn(random);
        const PointF& last = points.back();
        points.emplace_back(std::clamp(last.X + step * std::cos(heading), 10.0f / scale, (kSide - 10) / scale),
                            std::clamp(last.Y + step * std::sin(heading), 10.0f / scale, (kSide - 10) / scale));
    }
    return points;
}

// Widths are in user units. turnDegrees rotates about the canvas centre, and mirrored flips x
// after that rotation.
struct LayCase
{
    const char* name;
    float outlineWidth;
    float inkWidth;
    float scale;
    double turnDegrees;
    bool mirrored;
};

class RoundStrokeRasterCase : public ::testing::TestWithParam<LayCase>
{
protected:
    // Cairo applies these in reverse to a point p: scale, shift by minus the centre, mirror,
    // rotate, then shift back. Walk's start at kSide / 2 / scale therefore lands on the pixel
    // centre for every case.
    void Transform(cairo_t* cr) const
    {
        const LayCase& c = GetParam();
        cairo_translate(cr, kSide / 2.0, kSide / 2.0);
        cairo_rotate(cr, c.turnDegrees * M_PI / 180.0);
        if (c.mirrored)
            cairo_scale(cr, -1, 1);
        cairo_translate(cr, -kSide / 2.0, -kSide / 2.0);
        cairo_scale(cr, c.scale, c.scale);
    }
    // The outline is translucent and the ink opaque, in the same hue. Where they overlap, the ink
    // laid over the outline is what the comparison sees.
    RoundStrokePen Outline() const { return RoundStrokePen{Color(128, 0x9C, 0x4E, 0x1F), GetParam().outlineWidth}; }
    RoundStrokePen Ink() const { return RoundStrokePen{Color(255, 0x9C, 0x4E, 0x1F), GetParam().inkWidth}; }
};

// LayRoundStroke lays both pens in one call. Cairo strokes the outline and then the ink. The test
// counts the pixels Cairo touched and those that differ by more than 48 in any channel.
TEST_P(RoundStrokeRasterCase, LaysWhatCairoStrokes)
{
    const std::vector<PointF> points = Walk(7, 40, 9.0f / GetParam().scale, GetParam().scale);
    TestCanvas laid(kSide, kSide), stroked(kSide, kSide);
    Transform(laid.cr());
    Transform(stroked.cr());
    ASSERT_TRUE(LayRoundStroke(laid.cr(), points.data(), static_cast<int>(points.size()), Outline(), Ink()));
    Stroke(stroked.cr(), points, Outline());
    Stroke(stroked.cr(), points, Ink());
    int inked = 0, far = 0, largest = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int difference = LargestChannelDifference(laid.Pixel(x, y), stroked.Pixel(x, y));
            inked += stroked.Pixel(x, y) != 0;
            // Where the stroke crosses itself Cairo lays the translucent
            // outline over itself; a stroke's union does not.
            far += difference > 48;
            largest = std::max(largest, difference);
        }
    }
    EXPECT_GT(inked, 300);
    // Fewer than 2% of the inked pixels may differ by that much. The 300-pixel floor keeps an
    // empty canvas from passing.
    EXPECT_LT(far, inked / 50) << "largest difference " << largest;
}

TEST_P(RoundStrokeRasterCase, PiecesLaidInTurnAreTheStrokeLaidWhole)
{
    const std::vector<PointF> points = Walk(11, 60, 7.0f / GetParam().scale, GetParam().scale);
    TestCanvas pieces(kSide, kSide), whole(kSide, kSide);
    Transform(pieces.cr());
    Transform(whole.cr());
    ASSERT_TRUE(LayRoundStroke(whole.cr(), points.data(), static_cast<int>(points.size()), Outline(), Ink()));
    // One or two new points per piece, with the point before them.
    for (size_t from = 0; from + 1 < points.size(); from += 1 + from % 2) {
        const size_t to = std::min(points.size() - 1, from + 1 + from % 2);
        ASSERT_TRUE(
            LayRoundStroke(pieces.cr(), points.data() + from, static_cast<int>(to - from + 1), Outline(), Ink()));
    }
    int largest = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            largest = std::max(largest, LargestChannelDifference(pieces.Pixel(x, y), whole.Pixel(x, y)));
    // A pixel holds the strongest coverage laid on it; where the outline
    // of one piece meets the ink of another the sum differs by a little.
    EXPECT_LE(largest, 8);
}

// Several inks laid into pictures of their own at once give, picture by
// picture, each ink laid alone; an ink of no width leaves its picture clear.
TEST_P(RoundStrokeRasterCase, InksLaidTogetherAreEachInkLaidAlone)
{
    const std::vector<PointF> points = Walk(13, 30, 8.0f / GetParam().scale, GetParam().scale);
    // Four pens: the outline, the ink, one of zero width, and a translucent one of half the ink
    // width. Each is laid alone with a default RoundStrokePen as the first pen.
    const RoundStrokePen inks[] = {Outline(), Ink(), RoundStrokePen{Color(255, 0x20, 0x80, 0xE0), 0.0f},
                                   RoundStrokePen{Color(90, 0x10, 0xC0, 0x30), GetParam().inkWidth / 2}};
    constexpr int kInks = 4;
    std::vector<std::unique_ptr<TestCanvas>> together, alone;
    std::vector<cairo_t*> contexts;
    for (int k = 0; k < kInks; ++k) {
        together.push_back(std::make_unique<TestCanvas>(kSide, kSide));
        alone.push_back(std::make_unique<TestCanvas>(kSide, kSide));
        Transform(together.back()->cr());
        Transform(alone.back()->cr());
        contexts.push_back(together.back()->cr());
        ASSERT_TRUE(LayRoundStroke(alone.back()->cr(), points.data(), static_cast<int>(points.size()),
                                   RoundStrokePen{}, inks[k]));
    }
    // One context per ink, laid in a single call. Every picture must match its lone counterpart
    // pixel for pixel.
    ASSERT_TRUE(LayRoundStrokes(contexts.data(), inks, kInks, points.data(), static_cast<int>(points.size())));
    for (int k = 0; k < kInks; ++k) {
        int differing = 0, inked = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                differing += together[k]->Pixel(x, y) != alone[k]->Pixel(x, y);
                inked += together[k]->Pixel(x, y) != 0;
            }
        }
        EXPECT_EQ(differing, 0) << "ink " << k;
        // A picture holds ink exactly when that ink's width is positive.
        EXPECT_EQ(inked > 0, inks[k].width > 0) << "ink " << k;
    }
}

// The cases vary a zero outline, zoom above and below 1, a rotation, rotation with mirroring at
// 1.5, and 1-unit pens.
const LayCase kCases[] = {
    {"thin", 4.0f, 2.0f, 1.0f, 0.0, false},
    {"wide", 13.0f, 11.0f, 1.0f, 0.0, false},
    {"inkOnly", 0.0f, 9.0f, 1.0f, 0.0, false},
    {"zoomedIn", 4.0f, 2.0f, 2.5f, 0.0, false},
    {"zoomedOut", 8.0f, 6.0f, 0.5f, 0.0, false},
    {"turned", 5.0f, 3.0f, 1.0f, 33.0, false},
    {"turnedMirrored", 6.0f, 4.0f, 1.5f, 250.0, true},
    {"hairline", 1.0f, 1.0f, 1.0f, 0.0, false},
};

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Pens, RoundStrokeRasterCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayCase>& info) { return std::string(info.param.name); });

// The clip spans x 40 to 70. The 8-wide horizontal line at y 55 runs from 10 to 150. Pixels 39 and
// 70 must stay clear, while 40 and 69 must be fully covered, so the clip edges are kept exactly.
TEST(RoundStrokeRaster, KeepsInsideTheClipRectangle)
{
    TestCanvas canvas(kSide, kSide);
    cairo_rectangle(canvas.cr(), 40, 40, 30, 30);
    cairo_clip(canvas.cr());
    const PointF points[] = {PointF(10, 55), PointF(150, 55)};
    ASSERT_TRUE(LayRoundStroke(canvas.cr(), points, 2, RoundStrokePen{}, RoundStrokePen{Color(255, 0, 0, 255), 8}));
    EXPECT_EQ(canvas.Pixel(39, 55), 0u);
    EXPECT_EQ(canvas.Pixel(70, 55), 0u);
    EXPECT_EQ(canvas.Pixel(40, 55), 0xFF0000FFu);
    EXPECT_EQ(canvas.Pixel(69, 55), 0xFF0000FFu);
}

// Width 10 gives a disc of radius 5 about (80, 80). Pixel 83 is inside it and 87 is outside.
TEST(RoundStrokeRaster, LaysALonePointAsADot)
{
    TestCanvas canvas(kSide, kSide);
    const PointF point(80, 80);
    ASSERT_TRUE(LayRoundStroke(canvas.cr(), &point, 1, RoundStrokePen{}, RoundStrokePen{Color(255, 0, 255, 0), 10}));
    EXPECT_EQ(canvas.Pixel(80, 80), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(83, 80), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(87, 80), 0u);
}

// Pictures of different sizes, transforms or clips are not laid together.
TEST(RoundStrokeRaster, LaysTogetherOnlyPicturesThatMatch)
{
    // A size mismatch, an extra scale or a clip each make the call refuse. The loop that follows
    // shows that a refused call drew nothing on a, and (30, 30) lies on the segment that the
    // matching pair then lays.
    const PointF points[] = {PointF(10, 10), PointF(50, 50)};
    const RoundStrokePen inks[] = {RoundStrokePen{Color(255, 0, 0, 0), 4}, RoundStrokePen{Color(255, 0, 0, 0), 2}};
    TestCanvas a(kSide, kSide), b(kSide, kSide), smaller(kSide - 1, kSide), scaled(kSide, kSide),
        clipped(kSide, kSide);
    cairo_scale(scaled.cr(), 2, 2);
    cairo_rectangle(clipped.cr(), 0, 0, 40, 40);
    cairo_clip(clipped.cr());
    for (cairo_t* other : {smaller.cr(), scaled.cr(), clipped.cr()}) {
        cairo_t* pair[] = {a.cr(), other};
        EXPECT_FALSE(LayRoundStrokes(pair, inks, 2, points, 2));
    }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(a.Pixel(x, y), 0u);
    cairo_t* matching[] = {a.cr(), b.cr()};
    EXPECT_TRUE(LayRoundStrokes(matching, inks, 2, points, 2));
    EXPECT_NE(a.Pixel(30, 30), 0u);
    EXPECT_NE(b.Pixel(30, 30), 0u);
}

// Where a pixel cannot be worked out from a distance, nothing is laid and
// the caller strokes.
TEST(RoundStrokeRaster, LeavesToCairoWhatItCannotLay)
{
    // A non-uniform scale, an A8 surface, antialiasing off, a round clip and a pushed group each
    // make LayRoundStroke return false.
    const PointF points[] = {PointF(10, 10), PointF(50, 50)};
    const RoundStrokePen ink{Color(255, 0, 0, 0), 4};
    {
        TestCanvas skewed(kSide, kSide);
        cairo_scale(skewed.cr(), 2, 1);
        EXPECT_FALSE(LayRoundStroke(skewed.cr(), points, 2, RoundStrokePen{}, ink));
    }
    {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
        cairo_t* cr = cairo_create(mask);
        EXPECT_FALSE(LayRoundStroke(cr, points, 2, RoundStrokePen{}, ink));
        cairo_destroy(cr);
        cairo_surface_destroy(mask);
    }
    {
        TestCanvas aliased(kSide, kSide);
        cairo_set_antialias(aliased.cr(), CAIRO_ANTIALIAS_NONE);
        EXPECT_FALSE(LayRoundStroke(aliased.cr(), points, 2, RoundStrokePen{}, ink));
    }
    {
        TestCanvas round(kSide, kSide);
        cairo_arc(round.cr(), 80, 80, 30, 0, 2 * M_PI);
        cairo_clip(round.cr());
        EXPECT_FALSE(LayRoundStroke(round.cr(), points, 2, RoundStrokePen{}, ink));
    }
    {
        TestCanvas grouped(kSide, kSide);
        cairo_push_group(grouped.cr());
        EXPECT_FALSE(LayRoundStroke(grouped.cr(), points, 2, RoundStrokePen{}, ink));
        // The group is popped before the canvas goes away, so the context's group stack is
        // balanced.
        cairo_pattern_destroy(cairo_pop_group(grouped.cr()));
    }
    // A NaN coordinate is refused too, and the last loop checks that nothing was laid before the
    // refusal.
    const PointF broken[] = {PointF(10, 10), PointF(NAN, 50)};
    TestCanvas canvas(kSide, kSide);
    EXPECT_FALSE(LayRoundStroke(canvas.cr(), broken, 2, RoundStrokePen{}, ink));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), 0u);
}

} // namespace
