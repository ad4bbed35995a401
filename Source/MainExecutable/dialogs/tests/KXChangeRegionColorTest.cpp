// The region engine of the transparency dialog: fills from hand-made
// pictures, restoring, labels kept apart, and clicks outside the picture.
#include "dialogs/KXChangeRegionColor.h"

#include "drawing/KXImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return kOpaque | (r << 16) | (g << 8) | b;
}

// A picture from rows of pixels given as Cairo keeps them.
std::unique_ptr<KXBitmap> MakeBitmap(int width, int height, const std::vector<uint32_t>& pixels)
{
    auto bitmap = std::make_unique<KXBitmap>(width, height);
    std::memcpy(bitmap->GetRawMem(), pixels.data(), pixels.size() * sizeof(uint32_t));
    cairo_surface_mark_dirty(bitmap->GetRawImage());
    return bitmap;
}

std::vector<uint32_t> PixelsOf(KXBitmap& bitmap)
{
    cairo_surface_flush(bitmap.GetRawImage());
    const uint32_t* p = static_cast<const uint32_t*>(bitmap.GetRawMem());
    return std::vector<uint32_t>(p, p + static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight());
}

// One opening of the dialog: the loaded picture, its output copy, the label
// map and the engine.
struct Opening
{
    Opening(int w, int h, const std::vector<uint32_t>& pixels)
        : width(w), height(h), source(MakeBitmap(w, h, pixels)), output(MakeBitmap(w, h, pixels)),
          labels(static_cast<size_t>(w + 1) * (h + 1), 0), engine(h, w, (w + 1) * (h + 1))
    {
    }

    void Click(int x, int y) { engine.ChangeSpecifiedRegionColor(source.get(), output.get(), labels.data(), CPoint(x, y), smoothed); }

    // "T" for a transparent pixel, "." for one left as it was, row after row.
    std::string Mask()
    {
        const std::vector<uint32_t> original = PixelsOf(*source);
        const std::vector<uint32_t> now = PixelsOf(*output);
        std::string mask;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == 0)
                mask += 'T';
            else if (now[i] == original[i])
                mask += '.';
            else
                mask += '?';
            if ((i + 1) % static_cast<size_t>(width) == 0 && i + 1 < now.size())
                mask += '|';
        }
        return mask;
    }

    int width;
    int height;
    std::unique_ptr<KXBitmap> source;
    std::unique_ptr<KXBitmap> output;
    std::vector<RegionLabel> labels;
    KXChangeRegionColor engine;
    bool smoothed = false;
};

// The output holds the source's pixels and no pixel belongs to a region.
void ExpectAsLoaded(Opening& opening, const std::vector<uint32_t>& pixels)
{
    EXPECT_EQ(PixelsOf(*opening.output), pixels);
    EXPECT_TRUE(std::all_of(opening.labels.begin(), opening.labels.end(), [](RegionLabel l) { return l == 0; }));
}

struct FillCase
{
    const char* name;
    int width;
    int height;
    std::vector<uint32_t> pixels;
    int clickX;
    int clickY;
    std::string expected;
};

std::vector<uint32_t> Uniform(int count, uint32_t pixel)
{
    return std::vector<uint32_t>(static_cast<size_t>(count), pixel);
}

std::vector<uint32_t> WithPixel(std::vector<uint32_t> pixels, size_t index, uint32_t pixel)
{
    pixels[index] = pixel;
    return pixels;
}

// Two black quadrants touching only at a corner, the other two white.
std::vector<uint32_t> DiagonalQuadrants()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back((x < 4) == (y < 4) ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
    return pixels;
}

// One row: the seed, a plateau, a step the plateau's mean lets in although
// the seed's threshold does not, and a last step too far for the mean.
std::vector<uint32_t> Ramp(int plateau)
{
    std::vector<uint32_t> pixels{Rgb(20, 0, 0)};
    for (int i = 0; i < plateau; ++i)
        pixels.push_back(Rgb(50, 0, 0));
    for (int i = 0; i < 10; ++i)
        pixels.push_back(Rgb(64, 0, 0));
    pixels.push_back(Rgb(80, 0, 0));
    return pixels;
}

std::string Repeat(char c, int count)
{
    return std::string(static_cast<size_t>(count), c);
}

std::vector<FillCase> FillCases()
{
    const uint32_t dark = Rgb(32, 32, 32);
    const uint32_t darkRedder = Rgb(80, 32, 32);
    std::vector<FillCase> cases = {
        // Smoothing brings the odd pixel to 32 + 12 (its neighbours to +6 and +3).
        {"InteriorPixelSmoothedIn", 5, 5, WithPixel(Uniform(25, dark), 12, darkRedder), 0, 0,
         "TTTTT|TTTTT|TTTTT|TTTTT|TTTTT"},
        // A border pixel is not smoothed: 48 above the seed and the mean.
        {"BorderPixelStaysOut", 5, 5, WithPixel(Uniform(25, dark), 2, darkRedder), 4, 4,
         "TT.TT|TTTTT|TTTTT|TTTTT|TTTTT"},
        // The corner pixels' smoothed values reach 64 and 96 next to white, so
        // only the 3 by 3 core and two border pixels join; the other black
        // quadrant, touching diagonally, never does.
        {"DiagonalAreasNotJoined", 8, 8, DiagonalQuadrants(), 0, 0,
         "TTTT....|TTT.....|TTT.....|T.......|........|........|........|........"},
        // After 29 plateau pixels the mean is 49, and 64 is within 15 of it.
        {"RampFollowedBeyondSeed", 41, 1, Ramp(29), 0, 0, Repeat('T', 40) + "."},
        // After 28 the mean truncates to 48: 64 is 16 away and the fill stops.
        {"RampStopsWhenMeanLags", 40, 1, Ramp(28), 0, 0, Repeat('T', 29) + Repeat('.', 11)},
        // Channels are judged by their own seed values: red 64 allows 35,
        // green 193 allows 45.
        {"ChannelsUseTheirOwnThresholds", 2, 1, {Rgb(64, 193, 0), Rgb(99, 238, 35)}, 0, 0, "TT"},
        {"OneChannelOutRejects", 2, 1, {Rgb(64, 193, 0), Rgb(99, 239, 35)}, 0, 0, "T."},
    };
    // One row of two pixels, too small to be smoothed: the seed, and a
    // neighbour exactly at, or one beyond, the seed's threshold.
    struct Edge
    {
        int seed;
        int neighbour;
        bool taken;
    };
    const Edge edges[] = {
        {0, 35, true},    {0, 36, false},   {64, 99, true},   {64, 100, false}, {65, 108, true},
        {65, 109, false}, {127, 170, true}, {127, 171, false}, {128, 170, true}, {128, 171, false},
        {192, 234, true}, {192, 235, false}, {193, 238, true}, {193, 239, false}, {255, 210, true},
        {255, 209, false}, {128, 86, true},  {128, 85, false},
    };
    for (const Edge& e : edges) {
        const uint32_t s = static_cast<uint32_t>(e.seed);
        const uint32_t n = static_cast<uint32_t>(e.neighbour);
        // Only the blue channel differs, so each case tests one threshold.
        cases.push_back({"Threshold", 2, 1, {Rgb(s, s, s), Rgb(s, s, n)}, 0, 0, e.taken ? "TT" : "T."});
    }
    return cases;
}

} // namespace

TEST(KXChangeRegionColor, FillMakesTheRegionTransparent)
{
    for (const FillCase& c : FillCases()) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.pixels.size() > 1 ? c.pixels[1] & 0xFF : 0));
        Opening opening(c.width, c.height, c.pixels);
        opening.Click(c.clickX, c.clickY);
        EXPECT_TRUE(opening.smoothed);
        EXPECT_EQ(opening.Mask(), c.expected);
    }
}

TEST(KXChangeRegionColor, SecondClickRestoresExactlyTheSourcePixels)
{
    // Translucent pixels: the output must get back exactly what Cairo held.
    std::vector<uint32_t> pixels = Uniform(16, 0x80402010u);
    pixels[15] = 0xFFFFFFFFu;
    Opening opening(4, 4, pixels);
    opening.Click(1, 1);
    EXPECT_EQ(opening.Mask(), "TTTT|TTTT|TTTT|TTT.");
    opening.Click(2, 0);
    ExpectAsLoaded(opening, pixels);
    // The region can be taken again afterwards.
    opening.Click(0, 3);
    EXPECT_EQ(opening.Mask(), "TTTT|TTTT|TTTT|TTT.");
}

TEST(KXChangeRegionColor, NewRegionNeverEntersAnOldOne)
{
    // Seen from red 65 (threshold 43) the 22s are near; seen from 22
    // (threshold 35) the 65s are not.
    std::vector<uint32_t> pixels = Uniform(5, Rgb(22, 0, 0));
    const std::vector<uint32_t> right = Uniform(5, Rgb(65, 0, 0));
    pixels.insert(pixels.end(), right.begin(), right.end());

    Opening fresh(10, 1, pixels);
    fresh.Click(9, 0);
    EXPECT_EQ(fresh.Mask(), "TTTTTTTTTT");

    Opening opening(10, 1, pixels);
    opening.Click(0, 0);
    EXPECT_EQ(opening.Mask(), "TTTTT.....");
    opening.Click(9, 0);
    EXPECT_EQ(opening.Mask(), "TTTTTTTTTT");
    EXPECT_NE(opening.labels[0], opening.labels[9]);
    EXPECT_EQ(opening.labels[0], opening.labels[4]);
    EXPECT_EQ(opening.labels[5], opening.labels[9]);
    // Restoring the first region leaves the second one transparent.
    opening.Click(2, 0);
    EXPECT_EQ(opening.Mask(), ".....TTTTT");
}

TEST(KXChangeRegionColor, SeventyThousandRegionsKeepTheirLabelsApart)
{
    // A black and white chequer of two rows, too small to be smoothed: every
    // pixel is a region of its own. Filling and restoring them in turn runs
    // the fill counter past 65 535; the last regions, all on the picture at
    // once, must still have labels of their own.
    constexpr int kWidth = 16;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back((x + y) % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0));
    Opening opening(kWidth, 2, pixels);
    int fills = 0;
    while (fills < 70000 - 2 * kWidth) {
        const int x = fills % kWidth;
        opening.Click(x, 0);
        opening.Click(x, 0);
        ++fills;
    }
    EXPECT_EQ(PixelsOf(*opening.output), pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            opening.Click(x, y);
    EXPECT_EQ(opening.Mask(), Repeat('T', kWidth) + "|" + Repeat('T', kWidth));
    std::vector<RegionLabel> seen;
    for (int i = 0; i < 2 * kWidth; ++i) {
        const RegionLabel label = opening.labels[static_cast<size_t>(i)];
        EXPECT_GT(label, 65535u);
        for (RegionLabel other : seen)
            ASSERT_NE(label, other) << i;
        seen.push_back(label);
    }
    // One more click restores just the region clicked.
    opening.Click(3, 1);
    std::string expected = Repeat('T', kWidth) + "|" + Repeat('T', kWidth);
    expected[static_cast<size_t>(kWidth + 1 + 3)] = '.';
    EXPECT_EQ(opening.Mask(), expected);
}

TEST(KXChangeRegionColor, ClicksOutsideThePictureChangeNothing)
{
    const std::vector<uint32_t> pixels = Uniform(12, Rgb(10, 20, 30));
    const CPoint points[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-1, -1}, {INT_MIN, 0}, {0, INT_MIN},
                             {INT_MAX, 0}, {0, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {-4, 1}, {3, -3}};
    for (const CPoint& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        Opening opening(4, 3, pixels);
        opening.Click(p.x, p.y);
        ExpectAsLoaded(opening, pixels);
        // A proper click afterwards still works.
        opening.Click(3, 2);
        EXPECT_EQ(opening.Mask(), "TTTT|TTTT|TTTT");
    }
}

TEST(KXChangeRegionColor, PicturesOfAnotherSizeChangeNothing)
{
    const std::vector<uint32_t> pixels = Uniform(12, Rgb(10, 20, 30));
    auto source = MakeBitmap(4, 3, pixels);
    auto output = MakeBitmap(4, 3, pixels);
    auto small = MakeBitmap(3, 3, Uniform(9, Rgb(10, 20, 30)));
    std::vector<RegionLabel> labels(20, 0);
    bool smoothed = false;
    KXChangeRegionColor wrongSize(3, 4, 20);
    wrongSize.ChangeSpecifiedRegionColor(source.get(), small.get(), labels.data(), CPoint(0, 0), smoothed);
    wrongSize.ChangeSpecifiedRegionColor(small.get(), output.get(), labels.data(), CPoint(0, 0), smoothed);
    wrongSize.ChangeSpecifiedRegionColor(source.get(), output.get(), nullptr, CPoint(0, 0), smoothed);
    wrongSize.ChangeSpecifiedRegionColor(nullptr, output.get(), labels.data(), CPoint(0, 0), smoothed);
    // A label map too small for the picture.
    KXChangeRegionColor shortMap(3, 4, 11);
    shortMap.ChangeSpecifiedRegionColor(source.get(), output.get(), labels.data(), CPoint(0, 0), smoothed);
    EXPECT_FALSE(smoothed);
    EXPECT_EQ(PixelsOf(*output), pixels);
    EXPECT_EQ(PixelsOf(*small), Uniform(9, Rgb(10, 20, 30)));
    for (RegionLabel label : labels)
        EXPECT_EQ(label, 0u);
}

TEST(KXChangeRegionColor, RegionsSpanningManyRowsRestoreExactly)
{
    // A translucent dark field 70 x 100 with an opaque white island inside
    // it and a white band down its right side, so that the region is a ring
    // whose bounds hold pixels of other colours. Pixels near the white are
    // smoothed too bright to join; those far from it always do.
    constexpr int kWidth = 70;
    constexpr int kHeight = 100;
    const uint32_t dark = 0x80101010u;
    const uint32_t white = 0xFFFFFFFFu;
    auto isWhite = [](int x, int y) { return (x >= 20 && x < 50 && y >= 40 && y < 60) || x >= 60; };
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(isWhite(x, y) ? white : dark);
    Opening opening(kWidth, kHeight, pixels);
    opening.Click(5, 5);
    const std::vector<uint32_t> after = PixelsOf(*opening.output);
    const RegionLabel label = opening.labels[5 * kWidth + 5];
    ASSERT_NE(label, 0u);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (isWhite(x, y)) {
                ASSERT_EQ(after[i], white);
                ASSERT_EQ(opening.labels[i], 0u);
            } else {
                // Transparent exactly where labelled.
                ASSERT_EQ(after[i] == 0, opening.labels[i] == label);
                ASSERT_EQ(after[i] == 0 || after[i] == dark, true);
            }
        }
    }
    // Far from the white, top to bottom and on both sides of the island.
    for (const CPoint p : {CPoint(0, 0), CPoint(0, 99), CPoint(10, 50), CPoint(55, 0), CPoint(35, 20), CPoint(35, 80)})
        EXPECT_EQ(after[static_cast<size_t>(p.y) * kWidth + p.x], 0u) << p.x << "," << p.y;

    opening.Click(35, 95);
    ExpectAsLoaded(opening, pixels);
}

TEST(KXChangeRegionColor, LabelsItNeverGaveAreRestoredWherever)
{
    // A label map that comes with a label of its own, at pixels far apart:
    // clicking one of them gives all of them their source pixels back.
    const std::vector<uint32_t> pixels = Uniform(40 * 40, Rgb(10, 20, 30));
    Opening opening(40, 40, pixels);
    uint32_t* out = static_cast<uint32_t*>(opening.output->GetRawMem());
    for (const size_t i : {size_t{3}, size_t{39 * 40 + 39}, size_t{20 * 40}}) {
        opening.labels[i] = 77;
        out[i] = 0;
    }
    cairo_surface_mark_dirty(opening.output->GetRawImage());
    opening.Click(0, 20);
    ExpectAsLoaded(opening, pixels);
}
