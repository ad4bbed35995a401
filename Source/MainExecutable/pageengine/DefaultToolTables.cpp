/*
 * Builds the XML text of the built-in shapes and creative pens, chosen by index, with an empty
 * string for any index outside its switch. Shapes are path elements made from point lists by
 * ShapePath and PathData, except the circle, which is an ellipse written out whole. The two
 * balloons are traced from ellipse arcs by AppendArc and then stretched into a fixed box by
 * FitInto. Each creative pen is a fancypen group wrapping layer groups from LineLayer, ImageLayer
 * and StampLayer, whose stamps are built from Ellipse, Petal and ShapePath pieces; no state is
 * kept between calls.
 */
#include "pageengine/DefaultToolTables.h"

#include "foundation/NumberText.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace DefaultToolTables {
namespace {

struct Point
{
    double x;
    double y;
};

// "M" and the first point, " L" before each further point, x and y with two
// decimals separated by a blank, and a trailing blank.
std::string PathData(const std::vector<Point>& points, bool closed)
{
    std::string d;
    for (size_t i = 0; i < points.size(); ++i) {
        // With points {1,2} and {3,4}, open, the result is "M1.00 2.00 L3.00 4.00 "; closing adds
        // "z" after that trailing blank.
        d += i == 0 ? "M" : "L";
        AppendFixed(d, points[i].x, 2);
        d += ' ';
        AppendFixed(d, points[i].y, 2);
        d += ' ';
    }
    if (closed)
        d += 'z';
    return d;
}

std::string ShapePath(const std::vector<Point>& points, bool closed = false)
{
    // The fill rule, fill="none", black stroke and width 3 are the same for every shape; StarStamp
    // relies on this exact text when it cuts the string at its fill attribute.
    return "<path d=\"" + PathData(points, closed) +
           "\" fill-rule=\"evenodd\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>";
}

// Points on an ellipse from angle `from` through `sweep` (radians, y down),
// count of them with both ends included.
void AppendArc(std::vector<Point>& points, Point centre, double rx, double ry, double from, double sweep, int count)
{
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last point exactly at from + sweep, so a full 2π sweep
        // repeats the first point; count must be at least 2. For count 150 the step is 2π/149.
        const double a = from + sweep * i / (count - 1);
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
}

// Moves and scales the points so that they span exactly the box.
void FitInto(std::vector<Point>& points, double left, double top, double right, double bottom)
{
    // Needs at least one point and some spread on both axes, or the divisions below are by zero.
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    for (Point& p : points) {
        // Each axis is scaled on its own, so a figure takes the box's proportions: x spanning 0 to
        // 10 fitted to left 100, right 200 maps x 5 to 100 + 5·100/10 = 150.
        p.x = left + (p.x - minX) * (right - left) / (maxX - minX);
        p.y = top + (p.y - minY) * (bottom - top) / (maxY - minY);
    }
}

constexpr double kPi = std::numbers::pi;

struct Oval
{
    Point centre;
    double rx;
    double ry;
};

// The angle on the oval's own circle that faces the point.
double AngleTowards(const Oval& oval, Point point)
{
    // Dividing the offsets by the radii gives the parameter angle rather than the geometric one,
    // so the point AppendArc puts at this angle lies on the ray from the oval's centre towards the
    // given point.
    return std::atan2((point.y - oval.centre.y) / oval.ry, (point.x - oval.centre.x) / oval.rx);
}

// An oval of 150 points that starts and ends where it faces a chain of
// three loops, each smaller and lower than the last. The outline runs down
// one side of the first two loops, round the third, and back up their other
// sides, so that it never crosses itself: 195 points in one closed outline.
std::vector<Point> ThoughtBalloon()
{
    const Oval chain[] = {{{300.0, 200.0}, 86.0, 56.0},
                          {{262.0, 276.0}, 10.0, 8.0},
                          {{246.0, 293.0}, 6.5, 5.5},
                          {{235.0, 305.0}, 4.0, 3.5}};
    const int outward[] = {10, 8};
    const int inward[] = {10, 7};
    constexpr int kLast = 3;
    std::vector<Point> points;
    const Oval& body = chain[0];
    // Starting and ending the full loop at the angle facing the first small loop makes the chain
    // attach exactly where the outline opens and closes.
    AppendArc(points, body.centre, body.rx, body.ry, AngleTowards(body, chain[1].centre), 2.0 * kPi, 150);
    std::vector<std::vector<Point>> returns;
    for (int i = 1; i <= kLast; ++i) {
        const Oval& loop = chain[i];
        // in faces the previous oval and out the next one; the last loop has no next, so it gets a
        // full 10-point circle from in and the loop ends.
        const double in = AngleTowards(loop, chain[i - 1].centre);
        if (i == kLast) {
            AppendArc(points, loop.centre, loop.rx, loop.ry, in, 2.0 * kPi, 10);
            break;
        }
        const double out = AngleTowards(loop, chain[i + 1].centre);
        // Adding 4π keeps the fmod argument positive: both angles come from atan2 in (−π, π], so
        // out − in lies in (−2π, 2π) and the sweep lands in [0, 2π). Example: out − in = −1 gives
        // 2π − 1, about 5.28.
        const double sweep = std::fmod(out - in + 4.0 * kPi, 2.0 * kPi);
        AppendArc(points, loop.centre, loop.rx, loop.ry, in, sweep, outward[i - 1]);
        std::vector<Point> back;
        // The return arc covers the rest of the loop, from out round to in, so both arcs together
        // trace the loop once.
        AppendArc(back, loop.centre, loop.rx, loop.ry, out, 2.0 * kPi - sweep, inward[i - 1]);
        // Inserting at the front reverses the order, so after the last loop the outline passes
        // loop 2's return before loop 1's, climbing back to the body.
        returns.insert(returns.begin(), back);
    }
    for (const std::vector<Point>& back : returns)
        points.insert(points.end(), back.begin(), back.end());
    // The oval figures fix only relative placement; FitInto rescales each axis so the outline's
    // extremes land exactly on this box.
    FitInto(points, 216.63, 149.47, 389.54, 308.62);
    return points;
}

// An oval of 54 points open at its lower left, where a pointed tail runs out
// to a tip below and to the left: the path starts and ends at the tip, 56
// points.
std::vector<Point> SpeechBalloon()
{
    std::vector<Point> points;
    const Point tip{20.0, 204.0};
    points.push_back(tip);
    // The arc starts at the gap's far end, 0.78π, and sweeps the remaining 1.84π to end at 0.62π;
    // the 0.16π left out is where both tail edges run to the tip.
    const double gapStart = 0.62 * kPi;
    const double gap = 0.16 * kPi;
    AppendArc(points, {110.0, 95.0}, 90.0, 80.0, gapStart + gap, 2.0 * kPi - gap, 54);
    // Pushing the tip again ends the path where it began, and ShapePath is called unclosed, so no
    // "z" is added.
    points.push_back(tip);
    FitInto(points, 14.00, 14.15, 200.41, 204.42);
    return points;
}

std::vector<Point> Rows(std::initializer_list<Point> points)
{
    return std::vector<Point>(points);
}

// Page-object XML of the creative pens: one line layer, the image layers
// and the stamp layers of each.
std::string LineLayer(const char* colour, int width, const char* order = "1", const char* extra = "")
{
    // extra lands inside the polyline element after stroke-width, which is how ShadedPen adds its
    // opacity attributes.
    return std::string("<g class=\"penink\" inkstyle=\"1\" order=\"") + order +
           "\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
           std::to_string(width) + "\"" + extra + "/></g>";
}

// A tile picture: a yellow sun with an orange ring on a clear ground.
constexpr const char* kSunTile24 =
    "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAUUlEQVR42mNgGAWUgv89DP/xYZoZTJFFpBpOkiVYNd/BgcmxhCiD8VhEmuvJsACv"
    "JWQZToovRi0YaRbQIpnSPKPRpaigeWFHl+KaLhXOKIABALtd46dfMl2xAAAAAElFTkSuQmCC";
// A tile picture: a small red diamond.
constexpr const char* kDiamondTile8 = "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAYAAADED76LAAAAI0lEQVR42mNgIAXcYWD4D8J4JbEqQp"
                                      "fEUERQAUEriHIkLgAA84YsieBSdMMAAAAASUVORK5CYII=";

std::string ImageLayer(const char* tiledSize, int x, int y, int side, const char* base64)
{
    return std::string("<g class=\"penink\" inkstyle=\"2\" order=\"2\" width=\"-4\" tiled_size=\"") + tiledSize +
           "\"><image x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(side) +
           "\" height=\"" + std::to_string(side) + "\" xlink:href=\"data:;base64," + base64 + "\"/></g>";
}

std::string StampLayer(const std::string& picture)
{
    return "<g class=\"penink\" inkstyle=\"3\" need_regen=\"true\" order=\"2\"><g class=\"imageink\" "
           "anno_num=\"1\">" +
           picture + "</g></g>";
}

std::string Pen(const char* penType, const char* strokeWidth, const std::string& layers)
{
    // Only pentype "3", the stamp pens, gets image_size="0"; the test compares string content, not
    // the pointer.
    std::string stamp = std::string(penType) == "3" ? " image_size=\"0\"" : "";
    return std::string("<g class=\"fancypen\" pentype=\"") + penType + "\" stroke-width=\"" + strokeWidth + "\"" +
           stamp + ">" + layers + "</g>";
}

std::string Ellipse(const char* cx, const char* cy, const char* rx, const char* ry, const char* fill,
                    const char* stroke, const std::string& extra = "")
{
    return std::string("<ellipse cx=\"") + cx + "\" cy=\"" + cy + "\" rx=\"" + rx + "\" ry=\"" + ry + "\" fill=\"" +
           fill + "\" stroke=\"" + stroke + "\" stroke-width=\"1\"" + extra + "/>";
}

std::string Petal(const char* cx, const char* cy, const char* angle)
{
    // Every petal is the same 6.5 by 13 white ellipse, turned by angle degrees about its own
    // centre, since the rotate names cx and cy.
    return Ellipse(cx, cy, "6.50", "13.00", "#ffffff", "#000000",
                   std::string(" transform=\"rotate(") + angle + "," + cx + "," + cy + ")\"");
}

std::string ShadedPen()
{
    static const double kOpacities[] = {0.10, 0.15, 0.20, 0.25, 0.30, 0.35, 0.45, 0.65, 0.95};
    std::string layers;
    // Nine line layers with widths 0, −2, … −16 and rising opacity: for i = 3 the width is −6 and
    // the opacity 0.25.
    for (int i = 0; i < 9; ++i) {
        std::string opacity = " opacity=\"";
        AppendFixed(opacity, kOpacities[i], 2);
        opacity += "\" PicStroke=\"1\"";
        layers += LineLayer("#000000", -2 * i, "1", opacity.c_str());
    }
    return Pen("1", "12", layers);
}

std::string StarStamp()
{
    const std::string star = ShapePath(Rows({{17, 3},
                                             {19.44, 10.61},
                                             {27, 10.61},
                                             {20.95, 15.39},
                                             {23.13, 23},
                                             {17, 18.49},
                                             {10.87, 23},
                                             {13.05, 15.39},
                                             {7, 10.61},
                                             {14.56, 10.61}}));
    // The shape path's outline colours give way to the star's own.
    std::string path = star.substr(0, star.find(" fill=\"none\""));
    // The cut removed everything from fill="none" on, the closing "/>" included, so this text ends
    // the element again with the star's own fill and stroke.
    path += " PicFill=\"1\" fill=\"#ffff00\" stroke=\"#0000A0\" stroke-width=\"2\"/>";
    return StampLayer(path);
}

std::string FaceStamp()
{
    std::string face = "<g class=\"metafile\">";
    face += Ellipse("34.33", "37.05", "31.33", "34.05", "#ffff00", "#000000");
    face += Ellipse("36.50", "43.00", "17.50", "17.00", "#ffff00", "#000000");
    // Unlike ShapePath's outlines, this open four-point path is filled and stroked in #ffff00 and
    // marked PicFill.
    face += "<path d=\"" + PathData(Rows({{13, 24}, {58, 24}, {58, 42}, {13, 42}}), false) +
            "\" fill-rule=\"evenodd\" PicFill=\"1\" fill=\"#ffff00\" stroke=\"#ffff00\" stroke-width=\"1\"/>";
    face += Ellipse("26.83", "26.56", "3.83", "8.56", "#000000", "#000000");
    face += Ellipse("42.83", "26.56", "3.83", "8.56", "#000000", "#000000");
    face += "</g>";
    return StampLayer(face);
}

std::string FlowerStamp()
{
    std::string flower = "<g class=\"metafile\">";
    flower += Petal("28.50", "14.00", "355.24");
    flower += Petal("40.50", "20.00", "41.50");
    flower += Petal("43.50", "33.00", "99.21");
    flower += Petal("35.50", "43.00", "152.02");
    flower += Petal("22.50", "45.00", "203.81");
    flower += Petal("13.50", "34.00", "69.27");
    flower += Petal("16.50", "19.00", "124.59");
    flower += Ellipse("28.50", "30.00", "7.50", "8.00", "#ffff00", "#000000");
    flower += "</g>";
    // Two order-1 line layers, black at width 0 and #0080C0 at width −2, come before the flower's
    // stamp layer.
    return LineLayer("#000000", 0) + LineLayer("#0080C0", -2) + StampLayer(flower);
}

} // namespace

std::string BuiltInShapeXml(int index)
{
    switch (index) {
    case 0:
        // rx equals ry, and the centre 620,175 is the middle of the 523–717 by 78–272 box that
        // most point lists below span.
        return "<ellipse cx=\"620.00\" cy=\"175.00\" rx=\"97.00\" ry=\"97.00\" fill=\"none\" stroke=\"#000000\" "
               "stroke-width=\"3\"/>";
    case 1:
        // The polygons go through ShapePath unclosed, so their paths carry no "z".
        return ShapePath(Rows({{523, 78}, {717, 78}, {717, 272}, {523, 272}}));
    case 2:
        return ShapePath(Rows({{297.23, 246.58}, {70.53, 246.73}, {183.96, 95.47}}));
    case 3:
        return ShapePath(Rows({{523, 78}, {717, 272}, {523, 272}}));
    case 4:
        return ShapePath(Rows({{717, 175}, {620, 272}, {523, 175}, {620, 78}}));
    case 5:
        return ShapePath(Rows({{717, 152.10}, {679.97, 272}, {559.92, 272}, {523, 152.10}, {620, 78}}));
    case 6:
        return ShapePath(Rows({{620, 78}, {717, 126.50}, {717, 223.50}, {620, 272}, {523, 223.50}, {523, 126.50}}));
    case 7:
        return ShapePath(Rows({{523, 272}, {561.80, 78}, {678.20, 78}, {717, 272}}));
    case 8:
        return ShapePath(Rows({{523, 272}, {566.65, 78}, {717, 78}, {673.35, 272}}));
    case 9:
        return ShapePath(Rows({{620, 78},
                               {643.67, 151.82},
                               {717, 151.82},
                               {658.32, 198.18},
                               {679.46, 272},
                               {620, 228.25},
                               {560.54, 272},
                               {581.68, 198.18},
                               {523, 151.82},
                               {596.33, 151.82}}));
    case 10:
        return ShapePath(Rows({{620, 78},
                               {523, 158.80},
                               {571.50, 158.80},
                               {571.50, 272},
                               {668.50, 272},
                               {668.50, 158.80},
                               {717, 158.80}}));
    case 11:
        return ShapePath(
            Rows({{717, 96.07}, {578.43, 272}, {523, 201.63}, {537.27, 183.56}, {578.43, 235.85}, {702.73, 78}}));
    case 12:
        return ShapePath(Rows({{620, 160.45},
                               {702.41, 78},
                               {717, 92.55},
                               {634.59, 175},
                               {717, 257.45},
                               {702.41, 272},
                               {620, 189.55},
                               {537.59, 272},
                               {523, 257.45},
                               {605.41, 175},
                               {523, 92.55},
                               {537.59, 78}}));
    case 13:
        // Only the thought balloon is closed with "z"; the speech balloon already ends on its tip.
        return ShapePath(ThoughtBalloon(), true);
    case 14:
        return ShapePath(SpeechBalloon());
    default:
        return std::string();
    }
}

std::string BuiltInFancyPenXml(int index)
{
    switch (index) {
    case 0:
        return ShadedPen();
    case 1:
        return Pen("1", "12",
                   LineLayer("#0000ff", 0, "1") + LineLayer("#ffff00", -6, "2") + LineLayer("#ff0000", -12, "3"));
    case 2:
        // Cases 2 and 3 are pentype "2": a blue line layer plus one tiled image layer, differing
        // in tiled size, offset, side and picture.
        return Pen("2", "21", LineLayer("#0000ff", 0) + ImageLayer("20", 0, 0, 24, kSunTile24));
    case 3:
        return Pen("2", "21", LineLayer("#0000ff", 0) + ImageLayer("30", 2, 1, 8, kDiamondTile8));
    case 4:
        // Cases 4 to 6 are pentype "3" stamp pens; only the flower brings line layers of its own.
        return Pen("3", "21", StarStamp());
    case 5:
        return Pen("3", "21", FaceStamp());
    case 6:
        return Pen("3", "21", FlowerStamp());
    default:
        return std::string();
    }
}

} // namespace DefaultToolTables
