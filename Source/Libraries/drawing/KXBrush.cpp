// Solid, gradient and hatch brushes.
#include "drawing/KXBrush.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

// Every brush owns one _KXBrush record; the subclasses set its flags and fields, and the
// destructor frees it.
KXBrush::KXBrush() : m_brush(new _KXBrush)
{}

KXBrush::~KXBrush()
{
    delete m_brush;
}

// The base brush sets no colour; KXSolidBrush::SetColor is the one that stores it.
HRESULT KXBrush::SetColor(const Color&)
{
    return E_FAIL;
}

HRESULT KXBrush::TranslateTransform(float, float)
{
    return E_FAIL;
}

KXSolidBrush::KXSolidBrush(const Color& color)
{
    m_brush->flags |= KXBRUSH_COLOR;
    m_brush->color = color;
}

HRESULT KXSolidBrush::SetColor(const Color& color)
{
    m_brush->flags |= KXBRUSH_COLOR;
    m_brush->color = color;
    return S_OK;
}

KXBrush* KXSolidBrush::Clone() const
{
    return new KXSolidBrush(m_brush->color);
}

KXLinearGradientBrush::KXLinearGradientBrush(const RectF& rect, const Color& first, const Color& second,
                                             eKXLinearGradientMode mode)
{
    m_brush->flags |= KXBRUSH_RECT | KXBRUSH_TWO_COLORS | KXBRUSH_GRADIENT;
    m_brush->rect = rect;
    m_brush->firstColor = first;
    m_brush->secondColor = second;
    m_brush->gradientMode = mode;
}

KXLinearGradientBrush::KXLinearGradientBrush(const PointF& start, const PointF& end, const Color& first,
                                             const Color& second)
{
    m_brush->flags |= KXBRUSH_START_POINT | KXBRUSH_END_POINT | KXBRUSH_TWO_COLORS | KXBRUSH_GRADIENT;
    m_brush->startPoint = start;
    m_brush->endPoint = end;
    m_brush->firstColor = first;
    m_brush->secondColor = second;
    m_brush->gradientMode = LinearGradientModeHorizontal;
}

KXBrush* KXLinearGradientBrush::Clone() const
{
    // The rect flag shows which constructor built this brush, so the clone is built the same way.
    if (m_brush->flags & KXBRUSH_RECT)
        return new KXLinearGradientBrush(m_brush->rect, m_brush->firstColor, m_brush->secondColor,
                                         m_brush->gradientMode);
    return new KXLinearGradientBrush(m_brush->startPoint, m_brush->endPoint, m_brush->firstColor, m_brush->secondColor);
}

cairo_pattern_t* CreateGradientPatternFromBrush(const KXBrush* brush)
{
    // Null for a brush that is not a gradient; otherwise the caller owns the new pattern.
    if (!brush || !(brush->GetRawBrush()->flags & KXBRUSH_GRADIENT))
        return nullptr;
    const _KXBrush& b = *brush->GetRawBrush();
    PointF from = b.startPoint;
    PointF to = b.endPoint;
    // Explicit points win; otherwise the line comes from the rectangle by mode. For X 10, Y 20,
    // width 100 and height 50, ForwardDiagonal runs from (10, 20) to (110, 70).
    if (!(b.flags & (KXBRUSH_START_POINT | KXBRUSH_END_POINT))) {
        const RectF& r = b.rect;
        switch (b.gradientMode) {
        case LinearGradientModeVertical:
            from = PointF(r.X, r.Y);
            to = PointF(r.X, r.GetBottom());
            break;
        case LinearGradientModeForwardDiagonal:
            from = PointF(r.X, r.Y);
            to = PointF(r.GetRight(), r.GetBottom());
            break;
        case LinearGradientModeBackwardDiagonal:
            from = PointF(r.GetRight(), r.Y);
            to = PointF(r.X, r.GetBottom());
            break;
        // Horizontal, and any unknown mode, runs along the top edge from left to right.
        default:
            from = PointF(r.X, r.Y);
            to = PointF(r.GetRight(), r.Y);
            break;
        }
    }
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.X, from.Y, to.X, to.Y);
    // Cairo takes straight components from 0 to 1, so the colours are only scaled, not
    // premultiplied.
    for (const auto& [offset, c] : {std::pair{0.0, b.firstColor}, std::pair{1.0, b.secondColor}})
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0,
                                          c.GetA() / 255.0);
    // Nothing is painted beyond either end of the line.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    return pattern;
}

// Hatch cells: 8 x 8 pixels. Each style is a list of segments in cell
// coordinates, both ends inclusive; a dot is a segment from a point to
// itself. Pixels are set exactly (no anti-aliasing) and wrap at the cell
// edge, so that lines join up from one cell to the next.
namespace {

struct Segment
{
    int x1, y1, x2, y2;
};

using Cell = uint32_t[8][8];

// Bresenham's integer line walk: the error term lets x and y both step for diagonal strokes.
void Plot(Cell& cell, const Segment& s, uint32_t pixel)
{
    int x = s.x1, y = s.y1;
    const int dx = std::abs(s.x2 - s.x1), sx = s.x1 < s.x2 ? 1 : -1;
    const int dy = -std::abs(s.y2 - s.y1), sy = s.y1 < s.y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // The double modulo maps any integer into 0..7, negatives included: x = 8 lands on column
        // 0 and x = -1 on column 7, so a stroke from 0 to 8 sets column 0 twice and meets the next
        // cell.
        cell[((y % 8) + 8) % 8][((x % 8) + 8) % 8] = pixel;
        if (x == s.x2 && y == s.y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Puts one dot at each pairing of a row with an x; style 7's first call gives (0, 7), (4, 7), (0,
// 3) and (4, 3).
void Dots(std::vector<Segment>& out, std::initializer_list<int> rows, std::initializer_list<int> xs)
{
    for (int y : rows)
        for (int x : xs)
            out.push_back({x, y, x, y});
}

// Horizontal runs, both ends inclusive, repeated on every listed row; a run to 8 wraps onto column
// 0.
void Runs(std::vector<Segment>& out, std::initializer_list<int> rows, std::initializer_list<std::pair<int, int>> runs)
{
    for (int y : rows)
        for (const auto& [x1, x2] : runs)
            out.push_back({x1, y, x2, y});
}

// False for the styles that have no cell drawing (14, and 18 onwards).
bool HatchSegments(eKXHatchStyle style, std::vector<Segment>& out)
{
    // Styles 0 to 6 are a few fixed strokes.
    static const std::vector<Segment> kStrokeCells[] = {
        {{0, 7, 7, 7}},
        {{7, 0, 7, 7}},
        {{0, 8, 8, 0}},
        {{0, 0, 8, 8}},
        {{0, 4, 8, 4}, {4, 0, 4, 8}},
        {{0, 8, 8, 0}, {0, 0, 8, 8}},
        {{0, 7, 0, 7}, {4, 5, 4, 5}, {0, 3, 0, 3}, {4, 1, 4, 1}},
    };
    // The table is built once; negative styles skip it and fall to the switch's default.
    if (style >= 0 && static_cast<size_t>(style) < std::size(kStrokeCells)) {
        out = kStrokeCells[style];
        return true;
    }
    switch (style) {
    case 7:
        Dots(out, {7, 3}, {0, 4});
        Dots(out, {5, 1}, {2, 6});
        return true;
    case 8:
    case 9:
    case 10:
        Dots(out, {7, 5, 3, 1}, {0, 4});
        Dots(out, {6, 4, 2, 0}, {2, 6});
        return true;
    case 11:
    case 12:
    case 13:
        Dots(out, {7, 5, 3, 1}, {0, 2, 4, 6});
        Dots(out, {6, 4, 2, 0}, {1, 3, 5, 7});
        return true;
    case 15:
    case 16:
        Runs(out, {7, 5, 3, 1}, {{1, 3}, {5, 7}});
        Runs(out, {6, 4, 2, 0}, {{0, 1}, {3, 5}, {7, 7}});
        return true;
    case 17:
        Runs(out, {7, 3}, {{1, 3}, {5, 7}});
        Runs(out, {5, 1}, {{0, 1}, {3, 5}, {7, 7}});
        Runs(out, {6, 4, 2, 0}, {{0, 8}});
        return true;
    default:
        return false;
    }
}

// The cell is copied straight into Cairo's premultiplied memory. Red 255 at alpha 128 becomes (255
// * 128 + 127) / 255 = 128.
uint32_t Premultiplied(const Color& c)
{
    const uint32_t a = c.GetA();
    auto channel = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (channel(c.GetR()) << 16) | (channel(c.GetG()) << 8) | channel(c.GetB());
}

} // namespace

KXHatchBrush::KXHatchBrush(eKXHatchStyle style, const Color& foreground, const Color& background)
{
    m_brush->flags |= KXBRUSH_HATCH | KXBRUSH_HATCH_BACKGROUND | KXBRUSH_HATCH_FOREGROUND;
    m_brush->hatchStyle = style;
    m_brush->hatchBackground = background;
    m_brush->hatchForeground = foreground;
}

KXBrush* KXHatchBrush::Clone() const
{
    return new KXHatchBrush(m_brush->hatchStyle, m_brush->hatchForeground, m_brush->hatchBackground);
}

cairo_pattern_t* KXHatchBrush::CreatePattern(cairo_t*) const
{
    Cell cell = {};
    std::vector<Segment> segments;
    // A style without a drawing keeps the zeroed cell, which is fully transparent.
    if (HatchSegments(m_brush->hatchStyle, segments)) {
        const uint32_t background = Premultiplied(m_brush->hatchBackground);
        for (auto& row : cell)
            for (uint32_t& pixel : row)
                pixel = background;
        const uint32_t foreground = Premultiplied(m_brush->hatchForeground);
        for (const Segment& s : segments)
            Plot(cell, s, foreground);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    // Flush before writing the raw bytes and mark dirty afterwards, as Cairo needs for direct
    // pixel access.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // data is null when the surface could not be made; each row copies 32 bytes at the surface's
    // stride.
    if (data) {
        for (int y = 0; y < 8; ++y)
            std::memcpy(data + y * stride, cell[y], sizeof cell[y]);
    }
    cairo_surface_mark_dirty(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // The pattern holds its own reference, so dropping this one leaves the surface alive with the
    // pattern.
    cairo_surface_destroy(surface);
    // Repeat tiles the 8 x 8 cell, and nearest filtering keeps hatch pixels hard-edged when
    // scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}
