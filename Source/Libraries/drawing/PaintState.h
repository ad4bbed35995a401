// KXPaintState: what a drawing context holds beside Cairo's own graphics
// state. Cairo has a single source, while drawing calls set a stroke paint
// and a fill paint separately and apply a global alpha and blend mode to
// both; the context keeps a stack of these next to cairo_save/restore.
#pragma once

#include "drawing/Color.h"

#include <cairo.h>

class KXPaintState
{
public:
    // Both paints start opaque black, alpha 1, normal blending.
    KXPaintState();
    KXPaintState(const KXPaintState& other);
    KXPaintState& operator=(const KXPaintState& other);
    ~KXPaintState();

    // Components 0..1, not premultiplied.
    void SetStrokeColor(double r, double g, double b, double a);
    void SetFillColor(double r, double g, double b, double a);
    void SetStrokeColor(const Color& c);
    void SetFillColor(const Color& c);
    // Takes a reference of its own.
    void SetStrokePattern(cairo_pattern_t* pattern);
    void SetFillPattern(cairo_pattern_t* pattern);

    cairo_pattern_t* GetStrokePattern() const { return m_stroke; }
    cairo_pattern_t* GetFillPattern() const { return m_fill; }

    double m_globalAlpha;
    cairo_operator_t m_blend;

private:
    cairo_pattern_t* m_stroke;
    cairo_pattern_t* m_fill;
};

// Strokes or fills the context's current path (and clears it) with the
// paint, the global alpha and the blend mode of the state.
void KXStrokeCurrentPath(cairo_t* context, const KXPaintState& state);

// Whether a circle of radius 1 in the context's user space can be drawn:
// Cairo keeps device coordinates in 24.8 fixed point, so nothing beyond
// 2^23 device units can be drawn, and it splits an arc into a number of
// curves that grows with its radius (a radius of 1e20 would take minutes).
// Arcs larger than that are left out.
bool KXUnitCircleFitsCairo(cairo_t* context);
void KXFillCurrentPath(cairo_t* context, const KXPaintState& state, cairo_fill_rule_t rule);
// Fills with a given source (a gradient, a cap's colour) under the state's
// alpha and blend mode.
void KXFillCurrentPathWith(cairo_t* context, const KXPaintState& state, cairo_pattern_t* source,
                           cairo_fill_rule_t rule);
