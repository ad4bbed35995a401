#include "drawing/KXTextPainter.h"

#include "drawing/KXFont.h"
#include "drawing/MathUtilities.h"
#include "foundation/FilePathText.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTrimmingEllipsis = 3;

// The horizontal share of the slack that an alignment puts before a line.
double FlushFactor(const KXStringFormat* format)
{
    if (!format)
        return 0.0;
    switch (format->GetRawSF()->alignment) {
    case 1:
        return 0.5;
    case 2:
        return 1.0;
    default:
        return 0.0;
    }
}

// Pango objects released on every way out.
struct TextLayout
{
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    ~TextLayout()
    {
        if (layout)
            g_object_unref(layout);
        if (context)
            g_object_unref(context);
    }
};

double LineWidth(PangoLayoutLine* line)
{
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

// Draws a laid-out line with its baseline at (x, baseline), with the
// context's current paint.
void ShowLine(cairo_t* cr, const KXPaintState& paint, PangoLayoutLine* line, double x, double baseline)
{
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    pango_cairo_layout_line_path(cr, line);
    KXFillCurrentPath(cr, paint, CAIRO_FILL_RULE_WINDING);
    cairo_restore(cr);
}

// The rectangle of a measured trapezoid, moved to the origin.
RectF TrapezoidRect(const ATSTrapezoid& t, const PointF& origin)
{
    return RectF(origin.X + Fix2X(t.lowerLeft.x), origin.Y + Fix2X(t.lowerLeft.y),
                 Fix2X(t.lowerRight.x) - Fix2X(t.lowerLeft.x), std::fabs(Fix2X(t.upperLeft.y) - Fix2X(t.lowerLeft.y)));
}

// One laid-out text in a rectangle: where its lines start and stand.
class LineLayout
{
public:
    LineLayout(cairo_t* cr, const KXPaintState& paint, const KXFont* font, const RectF& rect,
               const KXStringFormat* format)
        : m_cr(cr), m_paint(paint), m_font(font), m_rect(rect), m_flush(FlushFactor(format)),
          m_lineHeight(font->GetHeight(72.0f))
    {}

    double LineHeight() const { return m_lineHeight; }

    // Draws the layout's line at the top of the line box at y; E_FAIL when
    // the layout has no such line.
    HRESULT ShowLayoutLine(PangoLayout* layout, int index, double y) const
    {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, index);
        if (!line)
            return E_FAIL;
        const double x = m_rect.Width > 0.0f ? m_rect.X + (m_rect.Width - LineWidth(line)) * m_flush : m_rect.X;
        ShowLine(m_cr, m_paint, line, x, y + m_lineHeight);
        return S_OK;
    }

    // The text from the byte offset on, as one line cut with an ellipsis
    // at the rectangle's width.
    HRESULT ShowRestCut(PangoContext* context, const std::string& utf8, int from, double y) const
    {
        TextLayout rest;
        rest.context = static_cast<PangoContext*>(g_object_ref(context));
        rest.layout =
            KXCreateTextLayout(rest.context, m_font, utf8.data() + from, static_cast<int>(utf8.size()) - from);
        pango_layout_set_single_paragraph_mode(rest.layout, TRUE);
        pango_layout_set_width(rest.layout, ClampToInt(static_cast<double>(m_rect.Width) * PANGO_SCALE));
        pango_layout_set_ellipsize(rest.layout, PANGO_ELLIPSIZE_END);
        return ShowLayoutLine(rest.layout, 0, y);
    }

private:
    cairo_t* m_cr;
    const KXPaintState& m_paint;
    const KXFont* m_font;
    RectF m_rect;
    double m_flush;
    double m_lineHeight;
};

// Breaks the layout as the format asks and gives the line starts as UTF-8
// offsets: the text's start and each break.
std::vector<int> BreakLines(PangoLayout* layout, const _KXStringFormat& sf, double width)
{
    std::vector<int> starts;
    if (sf.flags & StringFormatFlagsNoWrap) {
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        // The truncation belongs to the whole layout: an unbroken line
        // wider than the rectangle is cut with the ellipsis as well.
        if (sf.trimming >= kTrimmingEllipsis) {
            pango_layout_set_width(layout, ClampToInt(width * PANGO_SCALE));
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
        starts.push_back(0);
        return starts;
    }
    pango_layout_set_width(layout, ClampToInt(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        starts.push_back(static_cast<PangoLayoutLine*>(l->data)->start_index);
    return starts;
}

// How many of the lines are shown in the height, and whether the last one
// shown is cut with an ellipsis.
uint32_t ShownLines(uint32_t lines, double height, double lineHeight, const _KXStringFormat& sf, bool& truncateLast)
{
    // A negative height wraps round to a huge count, as an unsigned count does.
    const uint32_t fit = static_cast<uint32_t>(ClampToInt<int64_t>(height / lineHeight));
    truncateLast = false;
    if (fit >= lines)
        return lines;
    if (fit == 0)
        return 1;
    truncateLast = sf.trimming >= kTrimmingEllipsis;
    return fit;
}

// The top of the first shown line for the format's line alignment.
double FirstLineTop(const RectF& rect, uint32_t shown, double lineHeight, const _KXStringFormat& sf)
{
    const double top = rect.Y;
    const double height = rect.Height;
    if (sf.lineAlignment == 1)
        return top + (height - shown * lineHeight) * 0.5;
    if (sf.lineAlignment == 2)
        return top + height - shown * lineHeight;
    return top;
}

} // namespace

int KXTextPainter::TextLength(LPCWSTR text)
{
    return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

bool KXTextPainter::FontUsable(const KXFont* font)
{
    return font && font->GetRawFont();
}

HRESULT KXTextPainter::GetATSUMeasurement(LPCWSTR text, int length, const KXFont* font, ATSTrapezoid* bounds) const
{
    const int n = TextLength(text);
    if (!FontUsable(font) || !text || length > n || !bounds)
        return E_INVALIDARG;
    TextLayout t;
    t.context = KXCreateTextContext(m_smoothFonts);
    const std::string utf8 = FilePathText::ToUtf8(text, static_cast<size_t>(n));
    t.layout = KXCreateTextLayout(t.context, font, utf8.data(), static_cast<int>(utf8.size()));
    if (!t.layout)
        return E_FAIL;
    pango_layout_set_single_paragraph_mode(t.layout, TRUE);
    PangoRectangle logical;
    pango_layout_get_extents(t.layout, nullptr, &logical);
    const int baseline = pango_layout_get_baseline(t.layout);
    const Fixed left = X2Fix(float(logical.x) / PANGO_SCALE);
    const Fixed right = X2Fix(float(logical.x + logical.width) / PANGO_SCALE);
    const Fixed top = X2Fix(float(logical.y - baseline) / PANGO_SCALE);
    const Fixed bottom = X2Fix(float(logical.y + logical.height - baseline) / PANGO_SCALE);
    bounds->upperLeft = {left, top};
    bounds->upperRight = {right, top};
    bounds->lowerRight = {right, bottom};
    bounds->lowerLeft = {left, bottom};
    return S_OK;
}

HRESULT KXTextPainter::MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                     RectF* bounds) const
{
    if (!bounds)
        return E_INVALIDARG;
    ATSTrapezoid t;
    const HRESULT hr = GetATSUMeasurement(text, length, font, &t);
    if (FAILED(hr))
        return hr;
    *bounds = TrapezoidRect(t, origin);
    return S_OK;
}

HRESULT KXTextPainter::MeasureCharacterRanges(LPCWSTR text, const KXFont* font, const KXStringFormat* format, int count,
                                              KXRegion* regions) const
{
    if (!format || (count > 0 && !regions) || !text)
        return E_INVALIDARG;
    const CAtlString whole(text);
    const int ranges = std::min(count, format->GetMeasurableCharacterRangeCount());
    for (int i = 0; i < ranges; ++i) {
        const _KXCharacterRange* range = format->GetRawSF()->ranges[i].GetRawCR();
        if (!range)
            return E_INVALIDARG;
        // Each range is measured alone, from x = 0, for as many units as it
        // claims: a range that runs past the text fails.
        const CAtlString part = whole.Mid(range->First, range->Length);
        ATSTrapezoid t;
        const HRESULT hr = GetATSUMeasurement(part, range->Length, font, &t);
        if (FAILED(hr))
            return hr;
        *regions[i].GetRawRect() = TrapezoidRect(t, PointF(0.0f, 0.0f));
    }
    return S_OK;
}

HRESULT KXTextPainter::DrawLayoutLines(LPCWSTR text, int textLength, const KXFont* font, const RectF& rect,
                                       const KXStringFormat* format) const
{
    TextLayout t;
    t.context = KXCreateTextContext(m_smoothFonts);
    pango_cairo_update_context(m_context, t.context);
    const std::string utf8 = FilePathText::ToUtf8(text, static_cast<size_t>(textLength));
    t.layout = KXCreateTextLayout(t.context, font, utf8.data(), static_cast<int>(utf8.size()));
    if (!t.layout)
        return E_FAIL;
    const LineLayout lines(m_context, m_paint, font, rect, format);
    const double L = lines.LineHeight();

    const _KXStringFormat* sf = format ? format->GetRawSF() : nullptr;
    if (rect.Width <= 0.0f || !sf || sf->trimming == 0) {
        pango_layout_set_single_paragraph_mode(t.layout, TRUE);
        return lines.ShowLayoutLine(t.layout, 0, rect.Y);
    }

    const std::vector<int> starts = BreakLines(t.layout, *sf, rect.Width);
    bool truncateLast = false;
    const uint32_t m = ShownLines(static_cast<uint32_t>(starts.size()), rect.Height, L, *sf, truncateLast);
    const bool noWrap = (sf->flags & StringFormatFlagsNoWrap) != 0;
    double y = FirstLineTop(rect, m, L, *sf);
    const double bottom = static_cast<double>(rect.Y) + rect.Height;
    for (uint32_t k = 0; k < m && (k == 0 || y + L < bottom); ++k, y += L) {
        // The last visible line of a cut text runs to the end of the text.
        const HRESULT hr = truncateLast && k == m - 1
                               ? lines.ShowRestCut(t.context, utf8, starts[k], y)
                               : lines.ShowLayoutLine(t.layout, noWrap ? 0 : static_cast<int>(k), y);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
