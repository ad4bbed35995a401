// The graphics context's text calls: measuring and drawing strings with
// Pango. Lines are one em apart with the baseline one em below the line's
// top, and a string either stays on one line or is broken at the layout
// rectangle's width, cut to the lines that fit and, with trimming 3 and up,
// ended with an ellipsis.
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Turns UTF-16 strings into Pango layouts, then either measures a layout's logical extents
// relative to its baseline or paints its lines into the Cairo context through ShowLine.
// GetATSUMeasurement is the one measuring path, and MeasureString and MeasureCharacterRanges turn
// its trapezoid into rectangles. Every DrawString overload funnels into the rectangle form, which
// saves the context, applies the brush, calls DrawLayoutLines and restores. TextLayout ties each
// Pango object's release to scope, so early E_FAIL returns leak neither object.
constexpr int32_t kTrimmingEllipsis = 3;

int TextLength(LPCWSTR text)
{
    // Counts UTF-16 units up to the terminator; a null pointer counts as 0, so a requested length
    // can be compared before the pointer is checked.
    return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

bool FontUsable(const KXFont* font)
{
    return font && font->GetRawFont();
}

// The horizontal share of the slack that an alignment puts before a line.
double FlushFactor(const KXStringFormat* format)
{
    if (!format)
        return 0.0;
    // Alignment 1 centres and 2 pushes to the right edge: with a 100-unit rectangle and a 40-unit
    // line, 1 gives X + 30 and 2 gives X + 60.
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
        // Either pointer may still be null when construction stopped early, so each is checked
        // before its unref.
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
    // Pango units divided by PANGO_SCALE give user units, which lineX compares with the
    // rectangle's width.
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

// Draws a laid-out line with its baseline at (x, baseline), with the
// context's current paint.
void ShowLine(cairo_t* cr, const KXPaintState& paint, PangoLayoutLine* line, double x, double baseline)
{
    cairo_save(cr);
    // Clearing the current path makes the fill cover only this line's glyph outlines.
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    // The outlines are placed with the line's baseline at the current point, which is why the move
    // goes to the baseline and not the line's top.
    pango_cairo_layout_line_path(cr, line);
    KXFillCurrentPath(cr, paint, CAIRO_FILL_RULE_WINDING);
    cairo_restore(cr);
}

} // namespace

HRESULT KXGraphicsContext::GetATSUMeasurement(LPCWSTR text, int length, const KXFont* font, const KXStringFormat*,
                                              ATSTrapezoid* bounds) const
{
    const int n = TextLength(text);
    // length is only checked against the terminated length; the layout is always built from all n
    // units, and the format is not used.
    if (!FontUsable(font) || !text || length > n || !bounds)
        return E_INVALIDARG;
    TextLayout t;
    t.context = KXCreateTextContext(m_state.smoothFonts);
    const std::string utf8 = FilePathText::ToUtf8(text, static_cast<size_t>(n));
    t.layout = KXCreateTextLayout(t.context, font, utf8.data(), static_cast<int>(utf8.size()));
    if (!t.layout)
        return E_FAIL;
    // Single-paragraph mode keeps newlines inside one line, so the extents are those of one line.
    pango_layout_set_single_paragraph_mode(t.layout, TRUE);
    PangoRectangle logical;
    pango_layout_get_extents(t.layout, nullptr, &logical);
    const int baseline = pango_layout_get_baseline(t.layout);
    const Fixed left = X2Fix(float(logical.x) / PANGO_SCALE);
    const Fixed right = X2Fix(float(logical.x + logical.width) / PANGO_SCALE);
    // Top and bottom are measured from the baseline: with logical y 0, baseline 12 and height 16
    // (user units), top is -12 and bottom 4.
    const Fixed top = X2Fix(float(logical.y - baseline) / PANGO_SCALE);
    const Fixed bottom = X2Fix(float(logical.y + logical.height - baseline) / PANGO_SCALE);
    bounds->upperLeft = {left, top};
    bounds->upperRight = {right, top};
    bounds->lowerRight = {right, bottom};
    bounds->lowerLeft = {left, bottom};
    return S_OK;
}

HRESULT KXGraphicsContext::MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                         const KXStringFormat* format, RectF* bounds) const
{
    if (!bounds)
        return E_INVALIDARG;
    // With that trapezoid and origin (10, 20), Y is origin.Y plus the bottom edge, 24, and the
    // height is the top-to-bottom distance, 16.
    ATSTrapezoid t;
    const HRESULT hr = GetATSUMeasurement(text, length, font, format, &t);
    if (FAILED(hr))
        return hr;
    *bounds =
        RectF(origin.X + Fix2X(t.lowerLeft.x), origin.Y + Fix2X(t.lowerLeft.y),
              Fix2X(t.lowerRight.x) - Fix2X(t.lowerLeft.x), std::fabs(Fix2X(t.upperLeft.y) - Fix2X(t.lowerLeft.y)));
    return S_OK;
}

HRESULT KXGraphicsContext::MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                         RectF* bounds) const
{
    return MeasureString(text, length, font, origin, nullptr, bounds);
}

HRESULT KXGraphicsContext::MeasureCharacterRanges(LPCWSTR text, int, const KXFont* font, const RectF&,
                                                  const KXStringFormat* format, int count, KXRegion* regions) const
{
    // A null regions array passes only when count is not positive.
    if (!format || (count > 0 && !regions) || !text)
        return E_INVALIDARG;
    const CAtlString whole(text);
    // Only as many ranges as both count and the format hold are measured; count 0 returns S_OK
    // with nothing written.
    const int ranges = std::min(count, format->GetMeasurableCharacterRangeCount());
    for (int i = 0; i < ranges; ++i) {
        const _KXCharacterRange* range = format->GetRawSF()->ranges[i].GetRawCR();
        if (!range)
            return E_INVALIDARG;
        // Each range is measured alone, from x = 0, for as many units as it
        // claims: a range that runs past the text fails.
        const CAtlString part = whole.Mid(range->First, range->Length);
        ATSTrapezoid t;
        // The rectangle stays in GetATSUMeasurement's baseline-relative frame; neither the layout
        // rectangle nor any origin is applied.
        const HRESULT hr = GetATSUMeasurement(part, range->Length, font, format, &t);
        if (FAILED(hr))
            return hr;
        *regions[i].GetRawRect() =
            RectF(Fix2X(t.lowerLeft.x), Fix2X(t.lowerLeft.y), Fix2X(t.lowerRight.x) - Fix2X(t.lowerLeft.x),
                  std::fabs(Fix2X(t.upperLeft.y) - Fix2X(t.lowerLeft.y)));
    }
    return S_OK;
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                      const KXStringFormat* format, const KXBrush* brush)
{
    // A point becomes a zero-size rectangle, and width 0 always takes DrawLayoutLines' single-line
    // path, whatever the trimming.
    return DrawString(text, length, font, RectF(point.X, point.Y, 0.0f, 0.0f), format, brush);
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                      const KXBrush* brush)
{
    return DrawString(text, length, font, RectF(point.X, point.Y, 0.0f, 0.0f), nullptr, brush);
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layoutRect,
                                      const KXStringFormat* format, const KXBrush* brush)
{
    // As in measuring, length only bounds the check; the whole terminated string is drawn.
    if (!FontUsable(font) || !brush || !text || TextLength(text) < length)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // The save keeps the brush applied next from outliving this call; the layout's result is
    // returned after the restore.
    IgnoreResult(SaveContext(), kPaintingGoesOn);
    ApplyBrush(brush, PointF(layoutRect.X, layoutRect.Y), m_useNonROP2Highlighter);
    const HRESULT hr = DrawLayoutLines(text, TextLength(text), font, layoutRect, format);
    IgnoreResult(RestoreContext(), kPaintingGoesOn);
    return hr;
}

HRESULT KXGraphicsContext::DrawLayoutLines(LPCWSTR text, int textLength, const KXFont* font, const RectF& rect,
                                           const KXStringFormat* format)
{
    TextLayout t;
    t.context = KXCreateTextContext(m_state.smoothFonts);
    // Copies the Cairo target's font options and transform into the Pango context, so glyphs are
    // laid out for the surface they are drawn on.
    pango_cairo_update_context(m_context, t.context);
    const std::string utf8 = FilePathText::ToUtf8(text, static_cast<size_t>(textLength));
    t.layout = KXCreateTextLayout(t.context, font, utf8.data(), static_cast<int>(utf8.size()));
    if (!t.layout)
        return E_FAIL;

    // L is both the step between lines and the baseline's depth below each line's top.
    const double L = font->GetHeight(72.0f);
    const double flush = FlushFactor(format);
    const double X = rect.X, Y = rect.Y, width = rect.Width, height = rect.Height;
    const auto lineX = [&](PangoLayoutLine* line) { return width > 0.0 ? X + (width - LineWidth(line)) * flush : X; };

    const _KXStringFormat* sf = format ? format->GetRawSF() : nullptr;
    // No width, no format or trimming 0 draws just the first line, baseline one L below Y, with no
    // regard to the height.
    if (width <= 0.0 || !sf || sf->trimming == 0) {
        pango_layout_set_single_paragraph_mode(t.layout, TRUE);
        PangoLayoutLine* line = pango_layout_get_line_readonly(t.layout, 0);
        if (!line)
            return E_FAIL;
        ShowLine(m_context, m_state.paint, line, lineX(line), Y + L);
        return S_OK;
    }

    // Line starts as UTF-8 offsets: the text's start, each break, its end.
    std::vector<int> starts;
    // With NoWrap there is one start, so m below ends at 1 and truncateLast stays false; any
    // ellipsis comes from the layout's own width.
    if (sf->flags & StringFormatFlagsNoWrap) {
        pango_layout_set_single_paragraph_mode(t.layout, TRUE);
        // The truncation belongs to the whole layout: an unbroken line
        // wider than the rectangle is cut with the ellipsis as well.
        if (sf->trimming >= kTrimmingEllipsis) {
            pango_layout_set_width(t.layout, ClampToInt(width * PANGO_SCALE));
            pango_layout_set_ellipsize(t.layout, PANGO_ELLIPSIZE_END);
        }
        starts.push_back(0);
    } else {
        // Each wrapped line's start_index is a byte offset into utf8, used later to lay out the
        // remainder from that line.
        pango_layout_set_width(t.layout, ClampToInt(width * PANGO_SCALE));
        pango_layout_set_wrap(t.layout, PANGO_WRAP_WORD_CHAR);
        for (GSList* l = pango_layout_get_lines_readonly(t.layout); l; l = l->next)
            starts.push_back(static_cast<PangoLayoutLine*>(l->data)->start_index);
    }
    const uint32_t lines = static_cast<uint32_t>(starts.size());

    // A negative height wraps round to a huge count, as an unsigned count does.
    uint32_t m = static_cast<uint32_t>(ClampToInt<int64_t>(height / L));
    bool truncateLast = false;
    // m counts lines that fit whole: height 48 and L 12 give 4, so six wrapped lines with trimming
    // 3 or more draw four, the fourth ellipsized, while three lines give m = 3. When none fits,
    // one line is still drawn.
    if (m >= lines) {
        m = lines;
    } else if (m == 0) {
        m = 1;
    } else if (sf->trimming >= kTrimmingEllipsis) {
        truncateLast = true;
    }

    double y = Y;
    // Line alignment 1 centres the block and 2 bottom-aligns it: height 50, m 4 and L 12 give y =
    // Y + 1 or Y + 2; a forced single line taller than the height starts above Y.
    if (sf->lineAlignment == 1)
        y = Y + (height - m * L) * 0.5;
    else if (sf->lineAlignment == 2)
        y = Y + height - m * L;

    // After the first line, a line is drawn only while its bottom stays strictly above the
    // rectangle's bottom edge.
    for (uint32_t k = 0; k < m && (k == 0 || y + L < Y + height); ++k, y += L) {
        const bool last = truncateLast && k == m - 1;
        if (!last && sf->flags & StringFormatFlagsNoWrap) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(t.layout, 0);
            if (!line)
                return E_FAIL;
            ShowLine(m_context, m_state.paint, line, lineX(line), y + L);
            continue;
        }
        if (!last) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(t.layout, static_cast<int>(k));
            if (!line)
                return E_FAIL;
            ShowLine(m_context, m_state.paint, line, lineX(line), y + L);
            continue;
        }
        // The last visible line runs to the end of the text and is cut with
        // an ellipsis at the rectangle's width.
        TextLayout rest;
        // The extra reference balances the unref in rest's destructor, so t.context outlives both
        // holders.
        rest.context = static_cast<PangoContext*>(g_object_ref(t.context));
        const int from = starts[k];
        // The text from this line's start to the end is laid out as one paragraph, so the ellipsis
        // falls where the width runs out.
        rest.layout = KXCreateTextLayout(rest.context, font, utf8.data() + from, static_cast<int>(utf8.size()) - from);
        pango_layout_set_single_paragraph_mode(rest.layout, TRUE);
        pango_layout_set_width(rest.layout, ClampToInt(width * PANGO_SCALE));
        pango_layout_set_ellipsize(rest.layout, PANGO_ELLIPSIZE_END);
        PangoLayoutLine* line = pango_layout_get_line_readonly(rest.layout, 0);
        if (!line)
            return E_FAIL;
        ShowLine(m_context, m_state.paint, line, lineX(line), y + L);
    }
    return S_OK;
}
