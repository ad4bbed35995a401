// Pens and brushes into Cairo state.
#include "drawing/PenBrushAdapters.h"
#include "drawing/MathUtilities.h"

#include "drawing/KXImage.h"
#include "foundation/SystemCalls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Each row holds dash and gap lengths in multiples of the pen width, and x_ndash gives the used
// count of each row. Row 0 is empty, so style 0 is drawn solid.
const float x_dash[5][6] = {
    {}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1},
};
const int x_ndash[5] = {0, 2, 2, 4, 6};

namespace {

// A texture pen paints with its image scaled into 30 x 30 user units.
constexpr double kPenTextureCell = 30.0;

// Returns a pattern the caller owns, or null when the pen has no usable texture. Reading the
// matrix backwards, a user point is moved by -origin and then scaled, so each 30-unit span covers
// the whole image. For w = 60, origin.X + 15 maps to image x 30.
cairo_pattern_t* CreatePenTexturePattern(const KXPen* pen, const PointF& origin)
{
    const KXBrush* brush = pen->GetBrush();
    if (!brush || brush->GetBrushType() != 1 || !brush->GetRawBrush()->texture)
        return nullptr;
    cairo_surface_t* image = brush->GetRawBrush()->texture->GetRawImage();
    if (!image)
        return nullptr;
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (w <= 0 || h <= 0)
        return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, w / kPenTextureCell, h / kPenTextureCell);
    cairo_matrix_translate(&m, -origin.X, -origin.Y);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

// Hatches and textures tile in device pixels from the origin's device
// position, whatever the zoom.
void AnchorToDevice(cairo_t* context, cairo_pattern_t* pattern, const PointF& origin)
{
    // cairo_matrix_multiply applies ctm first and then shift. A user point therefore goes to
    // device space and then has the origin's device position subtracted, so one pattern unit is
    // one device pixel.
    cairo_matrix_t ctm;
    cairo_get_matrix(context, &ctm);
    double ox = origin.X, oy = origin.Y;
    cairo_matrix_transform_point(&ctm, &ox, &oy);
    cairo_matrix_t userToPattern = ctm;
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -ox, -oy);
    cairo_matrix_multiply(&userToPattern, &ctm, &shift);
    cairo_pattern_set_matrix(pattern, &userToPattern);
}

// Cap shapes fill with the pen's own colour, not the state's fill paint. The state still supplies
// the alpha and the blend.
void FillShape(cairo_t* context, const KXPaintState& state, const KXPen* pen)
{
    const Color c = pen->GetRawPen()->color;
    cairo_pattern_t* source =
        cairo_pattern_create_rgba(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
    KXFillCurrentPathWith(context, state, source, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_destroy(source);
}

void FillPolygon(cairo_t* context, const KXPaintState& state, const KXPen* pen, std::initializer_list<PointF> points)
{
    // This starts a fresh path, so any path already on the context is dropped.
    cairo_new_path(context);
    bool first = true;
    for (const PointF& p : points) {
        first ? cairo_move_to(context, p.X, p.Y) : cairo_line_to(context, p.X, p.Y);
        first = false;
    }
    cairo_close_path(context);
    FillShape(context, state, pen);
}

void FillCircle(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& q, float radius)
{
    // A radius of zero or less draws nothing.
    if (radius <= 0.0f)
        return;
    AddEllipseToContext(context, q, radius, radius);
    FillShape(context, state, pen);
}

PointF Scaled(const PointF& v, float s)
{
    return PointF(v.X * s, v.Y * s);
}

} // namespace

int MapKXDashToQuartzDash(int style)
{
    // Any style outside 1..4 falls to row 0 of x_dash, which means no dashes.
    return (style >= 1 && style <= 4) ? style : 0;
}

cairo_line_cap_t MapKXCapToQuartzCap(int cap)
{
    switch (cap) {
    case LineCapSquare:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
        return CAIRO_LINE_CAP_ROUND;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t MapKXJoinToQuartzJoin(int join)
{
    switch (join) {
    case LineJoinBevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound:
        return CAIRO_LINE_JOIN_ROUND;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

HighlighterBlend GetHighlighterBlend(bool nonROP2)
{
    // When CurrentMachineOSXVersion() is below 2, or nonROP2 is set, the highlighter is
    // half-transparent OVER. Otherwise it multiplies at full alpha.
    if (CurrentMachineOSXVersion() < 2 || nonROP2)
        return HighlighterBlend{CAIRO_OPERATOR_OVER, 0.5};
    return HighlighterBlend{CAIRO_OPERATOR_MULTIPLY, 1.0};
}

void SetPenIntoContext(cairo_t* context, KXPaintState* state, const KXPen* pen, const PointF& origin, bool nonROP2)
{
    if (!context || !state || !pen)
        return;
    const _KXPen& r = *pen->GetRawPen();

    // Later steps can replace this stroke paint: a zero width makes it transparent, and a usable
    // brush texture replaces it last.
    if (r.flags & KXPEN_COLOR)
        state->SetStrokePattern(pen->GetColorPattern());

    const bool highlighter = (r.flags & KXPEN_HIGHLIGHTER) && r.highlighter == 1;
    const HighlighterBlend blend = GetHighlighterBlend(nonROP2);
    if (blend.op == CAIRO_OPERATOR_OVER) {
        // No system blending: only the alpha changes, the blend mode stays.
        state->m_globalAlpha = highlighter ? blend.alpha : 1.0;
    } else if (highlighter) {
        state->m_globalAlpha = blend.alpha;
        state->m_blend = blend.op;
    } else {
        state->m_blend = CAIRO_OPERATOR_OVER;
    }

    // The dash is cleared first, so a pen without a dash style never keeps an earlier pen's
    // dashes.
    cairo_set_dash(context, nullptr, 0, 0.0);
    if (r.flags & KXPEN_DASH_STYLE) {
        cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
        const int k = MapKXDashToQuartzDash(r.dashStyle);
        // The dash lengths scale with the width rounded up. For example, style 3 at width 2.3
        // gives {9, 3, 3, 3}.
        const int w = ClampToInt(std::ceil(r.width));
        if (x_ndash[k] > 0) {
            double lengths[6];
            for (int i = 0; i < x_ndash[k]; ++i)
                lengths[i] = static_cast<double>(x_dash[k][i]) * w;
            // Cairo refuses an all-zero pattern (a pen narrower than a unit
            // rounds to width 0); such a pen is drawn solid.
            if (w > 0)
                cairo_set_dash(context, lengths, x_ndash[k], static_cast<double>(r.dashOffset));
        }
    } else {
        cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
        // Either cap flag selects startCap. Only when neither is set does a custom cap's base
        // shape decide, and the start cap is tried before the end cap. With nothing set, the cap
        // is round.
        if (r.flags & (KXPEN_START_CAP | KXPEN_END_CAP))
            cap = MapKXCapToQuartzCap(r.startCap);
        else if ((r.flags & KXPEN_CUSTOM_START_CAP) && r.customStartCap)
            cap = MapKXCapToQuartzCap(r.customStartCap->GetRawCap()->baseCap);
        else if ((r.flags & KXPEN_CUSTOM_END_CAP) && r.customEndCap)
            cap = MapKXCapToQuartzCap(r.customEndCap->GetRawCap()->baseCap);
        cairo_set_line_cap(context, cap);
    }

    if (r.flags & KXPEN_LINE_JOIN)
        cairo_set_line_join(context, MapKXJoinToQuartzJoin(r.lineJoin));
    if (r.flags & KXPEN_WIDTH) {
        if (r.width > 0.0f)
            cairo_set_line_width(context, r.width);
        else
            state->SetStrokeColor(0, 0, 0, 0);
    }
    if (r.flags & KXPEN_MITER_LIMIT)
        cairo_set_miter_limit(context, r.miterLimit);

    if (r.flags & KXPEN_BRUSH) {
        cairo_pattern_t* pattern = CreatePenTexturePattern(pen, origin);
        if (pattern) {
            state->SetStrokePattern(pattern);
            cairo_pattern_destroy(pattern);
        }
    }
}

void SetBrushIntoContext(cairo_t* context, KXPaintState* state, const KXBrush* brush, const PointF& origin,
                         bool nonROP2)
{
    if (!context || !state || !brush)
        return;
    const _KXBrush& b = *brush->GetRawBrush();

    // At version 2 or above, the blend goes back to OVER, and the alpha is reset only for nonROP2.
    // Below version 2, only the alpha is reset.
    if (CurrentMachineOSXVersion() >= 2) {
        state->m_blend = CAIRO_OPERATOR_OVER;
        if (nonROP2)
            state->m_globalAlpha = 1.0;
    } else {
        state->m_globalAlpha = 1.0;
    }

    if (b.flags & KXBRUSH_COLOR)
        state->SetFillColor(b.color);

    cairo_pattern_t* pattern = nullptr;
    // The brush-type checks guard the downcasts: GetBrushType() 3 is taken as a hatch brush and 1
    // as a texture brush. A pattern found here replaces the flat fill colour.
    if (b.flags & KXBRUSH_HATCH && brush->GetBrushType() == 3)
        pattern = static_cast<const KXHatchBrush*>(brush)->CreatePattern(context);
    else if (b.flags & KXBRUSH_TEXTURE && brush->GetBrushType() == 1)
        pattern = static_cast<const KXTextureBrush*>(brush)->CreatePattern(context);
    if (pattern) {
        AnchorToDevice(context, pattern, origin);
        state->SetFillPattern(pattern);
        cairo_pattern_destroy(pattern);
    }
}

void AddEllipseToContext(cairo_t* context, const PointF& centre, float rx, float ry)
{
    if (!context)
        return;
    // The path is cleared even for a zero radius, so a degenerate ellipse leaves an empty path.
    // The arc is drawn in a scaled unit space, and restoring afterwards keeps the path but drops
    // the scale.
    cairo_new_path(context);
    if (rx == 0.0f || ry == 0.0f)
        return;
    cairo_save(context);
    cairo_translate(context, centre.X, centre.Y);
    cairo_scale(context, rx, ry);
    if (KXUnitCircleFitsCairo(context))
        cairo_arc(context, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(context);
    cairo_restore(context);
}

void AddPieToContext(cairo_t* context, const PointF& centre, float rx, float ry, float startAngle, float sweepAngle)
{
    // Unlike AddEllipseToContext, this appends to the current path. Angles are in degrees and a1
    // is summed in double. A negative sweep runs the arc backwards; for example, start 30 with
    // sweep -90 goes from 30 down to -60.
    if (!context || rx == 0.0f || ry == 0.0f)
        return;
    const double a0 = startAngle * std::numbers::pi / 180.0;
    const double a1 = (static_cast<double>(startAngle) + sweepAngle) * std::numbers::pi / 180.0;
    cairo_save(context);
    cairo_translate(context, centre.X, centre.Y);
    cairo_scale(context, rx, ry);
    cairo_move_to(context, 0.0, 0.0);
    // A pie too large to draw is only its centre.
    if (KXUnitCircleFitsCairo(context)) {
        if (sweepAngle >= 0.0f)
            cairo_arc(context, 0.0, 0.0, 1.0, a0, a1);
        else
            cairo_arc_negative(context, 0.0, 0.0, 1.0, a0, a1);
    }
    cairo_close_path(context);
    cairo_restore(context);
}

PointF unitVector(const PointF& v)
{
    const float length = std::sqrt(v.X * v.X + v.Y * v.Y);
    if (length == 0.0f)
        return PointF(0.0f, 0.0f);
    return PointF(v.X / length, v.Y / length);
}

PointF perpendicularVector(const PointF& v)
{
    // For (a, b), the vector (1, -a/b) has a dot product of a - a = 0 with it. For example, (0.6,
    // 0.8) gives (0.8, -0.6). A near-zero Y, including a zero vector, gives (0, 1).
    if (std::fabs(v.Y) < 0.00001f)
        return PointF(0.0f, 1.0f);
    return unitVector(PointF(1.0f, -v.X / v.Y));
}

float GetCapShapeSize(int cap, const KXPen* pen)
{
    const _KXPen* r = pen ? pen->GetRawPen() : nullptr;
    const bool hasWidth = r && (r->flags & KXPEN_WIDTH);
    // Without a width flag, every anchor and case 0 measure 10. For width 4, the sizes are: arrow
    // 10, diamond 6, square 7, round 5.2, and case 0 (the round end of dashed pens) 2. Other caps
    // measure 0.
    const float w = hasWidth ? static_cast<float>(ClampToInt(r->width)) : 0.0f;
    switch (cap) {
    case LineCapArrowAnchor:
        return hasWidth ? std::max(w * 2.5f, 5.0f) : 10.0f;
    case LineCapDiamondAnchor:
        return hasWidth ? std::max(w * 1.5f, 3.0f) : 10.0f;
    case LineCapSquareAnchor:
        return hasWidth ? std::max(w * 1.75f, 3.0f) : 10.0f;
    case LineCapRoundAnchor:
        return hasWidth ? std::max(w * 1.3f, 3.0f) : 10.0f;
    case 0:
        return hasWidth ? w * 0.5f : 10.0f;
    default:
        return 0.0f;
    }
}

void DrawCapType(int cap, cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p,
                 const PointF& q)
{
    if (!context || !pen)
        return;
    const float s = GetCapShapeSize(cap, pen);
    const PointF u = unitVector(q - p);
    const PointF n = perpendicularVector(u);
    switch (cap) {
    case LineCapArrowAnchor: {
        // The tip sits 0.65 s ahead of q along the line, and the base 0.35 s behind, with
        // half-width 0.5 s. For s = 10, q at the origin and a horizontal line, the triangle is
        // (6.5, 0), (-3.5, 5), (-3.5, -5).
        const PointF tip = q + Scaled(u, 0.65f * s);
        const PointF base = q - Scaled(u, 0.35f * s);
        FillPolygon(context, state, pen, {tip, base + Scaled(n, 0.5f * s), base - Scaled(n, 0.5f * s)});
        break;
    }
    case LineCapDiamondAnchor:
        FillPolygon(context, state, pen, {q + Scaled(u, s), q + Scaled(n, s), q - Scaled(u, s), q - Scaled(n, s)});
        break;
    case LineCapSquareAnchor: {
        // Rotating the axes by 45 degrees puts the square's sides parallel to the line, with its
        // corners s from q. The diamond uses u and n directly, so its corners lie on the line.
        const PointF u2 = unitVector(u + n);
        const PointF n2 = perpendicularVector(u2);
        FillPolygon(context, state, pen, {q + Scaled(u2, s), q + Scaled(n2, s), q - Scaled(u2, s), q - Scaled(n2, s)});
        break;
    }
    case LineCapRoundAnchor:
        FillCircle(context, state, pen, q, s);
        break;
    default:
        break;
    }
}

namespace {

// The custom cap's base shape when the pen has one under flag, else a round
// end on dashed pens.
void DrawCapOrRoundEnd(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p, const PointF& q,
                       uint32_t flag, const KXCustomLineCap* cap)
{
    // When the pen has the flag and a custom cap, that cap's base shape is drawn at q. Otherwise a
    // dashed pen gets a round end of half its width.
    if ((pen->GetRawPen()->flags & flag) && cap)
        DrawCapType(cap->GetRawCap()->baseCap, context, state, pen, p, q);
    else if (pen->GetRawPen()->flags & KXPEN_DASH_STYLE)
        FillCircle(context, state, pen, q, GetCapShapeSize(0, pen));
}

} // namespace

void DrawStartCap(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p, const PointF& q)
{
    if (!context || !pen)
        return;
    // Returns early for a null context or pen, because DrawCapOrRoundEnd reads the pen's raw data
    // without checking it.
    DrawCapOrRoundEnd(context, state, pen, p, q, KXPEN_CUSTOM_END_CAP, pen->GetRawPen()->customEndCap);
}

void DrawEndCap(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p, const PointF& q)
{
    if (!context || !pen)
        return;
    // The same null guard as DrawStartCap, with the other custom cap and its flag.
    DrawCapOrRoundEnd(context, state, pen, p, q, KXPEN_CUSTOM_START_CAP, pen->GetRawPen()->customStartCap);
}
