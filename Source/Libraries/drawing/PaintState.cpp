// Paint state and the stroke and fill operations that honour it.
#include "drawing/PaintState.h"

#include <cmath>
#include <utility>

namespace {

void Replace(cairo_pattern_t*& slot, cairo_pattern_t* pattern)
{
    cairo_pattern_t* old = slot;
    slot = cairo_pattern_reference(pattern);
    if (old)
        cairo_pattern_destroy(old);
}

cairo_pattern_t* Rgba(double r, double g, double b, double a)
{
    return cairo_pattern_create_rgba(r, g, b, a);
}

enum class Operation { Stroke, Fill };

void Paint(cairo_t* context, const KXPaintState& state, cairo_pattern_t* source, Operation op, cairo_fill_rule_t rule)
{
    // A context in an error state (a transform that cannot be inverted, for
    // one) draws nothing, and asking it for its source would make a new
    // pattern that nobody owns.
    if (!context || !source || cairo_status(context) != CAIRO_STATUS_SUCCESS)
        return;
    if (op == Operation::Stroke && state.m_globalAlpha >= 1.0 && cairo_get_operator(context) == state.m_blend) {
        // An opaque stroke in the blend already set changes nothing but the
        // source, which is put back: no whole-state save and restore.
        cairo_pattern_t* previous = cairo_pattern_reference(cairo_get_source(context));
        cairo_set_source(context, source);
        cairo_stroke(context);
        cairo_set_source(context, previous);
        cairo_pattern_destroy(previous);
        return;
    }
    cairo_save(context);
    cairo_set_fill_rule(context, rule);
    if (state.m_globalAlpha >= 1.0) {
        cairo_set_source(context, source);
        cairo_set_operator(context, state.m_blend);
        op == Operation::Stroke ? cairo_stroke(context) : cairo_fill(context);
    } else {
        // Overlapping parts of one stroke must not darken each other, so the
        // shape is drawn opaque into a group and composited at the alpha.
        cairo_push_group(context);
        cairo_set_source(context, source);
        cairo_set_operator(context, CAIRO_OPERATOR_OVER);
        op == Operation::Stroke ? cairo_stroke(context) : cairo_fill(context);
        cairo_pop_group_to_source(context);
        cairo_set_operator(context, state.m_blend);
        cairo_paint_with_alpha(context, state.m_globalAlpha);
    }
    cairo_restore(context);
}

} // namespace

KXPaintState::KXPaintState()
    : m_globalAlpha(1.0), m_blend(CAIRO_OPERATOR_OVER), m_stroke(Rgba(0, 0, 0, 1)), m_fill(Rgba(0, 0, 0, 1))
{}

KXPaintState::KXPaintState(const KXPaintState& other)
    : m_globalAlpha(other.m_globalAlpha), m_blend(other.m_blend), m_stroke(cairo_pattern_reference(other.m_stroke)),
      m_fill(cairo_pattern_reference(other.m_fill))
{}

KXPaintState& KXPaintState::operator=(const KXPaintState& other)
{
    if (this != &other) {
        m_globalAlpha = other.m_globalAlpha;
        m_blend = other.m_blend;
        Replace(m_stroke, other.m_stroke);
        Replace(m_fill, other.m_fill);
    }
    return *this;
}

KXPaintState::~KXPaintState()
{
    cairo_pattern_destroy(m_stroke);
    cairo_pattern_destroy(m_fill);
}

void KXPaintState::SetStrokeColor(double r, double g, double b, double a)
{
    cairo_pattern_t* p = Rgba(r, g, b, a);
    Replace(m_stroke, p);
    cairo_pattern_destroy(p);
}

void KXPaintState::SetFillColor(double r, double g, double b, double a)
{
    cairo_pattern_t* p = Rgba(r, g, b, a);
    Replace(m_fill, p);
    cairo_pattern_destroy(p);
}

void KXPaintState::SetStrokeColor(const Color& c)
{
    SetStrokeColor(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

void KXPaintState::SetFillColor(const Color& c)
{
    SetFillColor(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

void KXPaintState::SetStrokePattern(cairo_pattern_t* pattern)
{
    if (pattern)
        Replace(m_stroke, pattern);
}

void KXPaintState::SetFillPattern(cairo_pattern_t* pattern)
{
    if (pattern)
        Replace(m_fill, pattern);
}

bool KXUnitCircleFitsCairo(cairo_t* context)
{
    constexpr double kLimit = 8388608.0; // 2^23
    double xx = 1.0, xy = 0.0, yx = 0.0, yy = 1.0;
    cairo_user_to_device_distance(context, &xx, &xy);
    cairo_user_to_device_distance(context, &yx, &yy);
    const double a = std::hypot(xx, xy);
    const double b = std::hypot(yx, yy);
    return std::isfinite(a) && std::isfinite(b) && a <= kLimit && b <= kLimit;
}

void KXStrokeCurrentPath(cairo_t* context, const KXPaintState& state)
{
    Paint(context, state, state.GetStrokePattern(), Operation::Stroke, CAIRO_FILL_RULE_WINDING);
}

void KXFillCurrentPath(cairo_t* context, const KXPaintState& state, cairo_fill_rule_t rule)
{
    Paint(context, state, state.GetFillPattern(), Operation::Fill, rule);
}

void KXFillCurrentPathWith(cairo_t* context, const KXPaintState& state, cairo_pattern_t* source, cairo_fill_rule_t rule)
{
    Paint(context, state, source, Operation::Fill, rule);
}
