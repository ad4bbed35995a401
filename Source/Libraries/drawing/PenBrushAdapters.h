// The adapters that turn pens and brushes into Cairo state at each drawing
// call, the dash tables, the cap and join mappings, and the end shapes of
// lines that are drawn by hand (arrows, diamonds, squares, circles).
#pragma once

#include "drawing/KXBrush.h"
#include "drawing/KXPen.h"
#include "drawing/PaintState.h"
#include "drawing/RectF.h"

#include <cairo.h>

// Dash patterns by dash index, in multiples of the pen width.
extern const float x_dash[5][6];
extern const int x_ndash[5];

// How a highlighter pen lays its colour on what is below: multiplied where
// the system blends, else at half strength over it (nonROP2 asks for the
// latter).
struct HighlighterBlend
{
    cairo_operator_t op;
    double alpha;
};
HighlighterBlend GetHighlighterBlend(bool nonROP2);

// Sets the line state of the context and the stroke paint, global alpha and
// blend mode of the state from the pen. origin anchors textured paint.
void SetPenIntoContext(cairo_t* context, KXPaintState* state, const KXPen* pen, const PointF& origin, bool nonROP2);
// Sets the fill paint, global alpha and blend mode from the brush. A linear
// gradient sets nothing: fills paint it with CreateGradientPatternFromBrush.
void SetBrushIntoContext(cairo_t* context, KXPaintState* state, const KXBrush* brush, const PointF& origin,
                         bool nonROP2);

int MapKXDashToQuartzDash(int style);
cairo_line_cap_t MapKXCapToQuartzCap(int cap);
cairo_line_join_t MapKXJoinToQuartzJoin(int join);

// Replaces the current path with the ellipse.
void AddEllipseToContext(cairo_t* context, const PointF& centre, float rx, float ry);
// Adds the pie of the ellipse from startAngle sweeping by sweepAngle degrees,
// measured clockwise on a y-down page.
void AddPieToContext(cairo_t* context, const PointF& centre, float rx, float ry, float startAngle, float sweepAngle);

// Decorate the ends of a line: DrawStartCap takes the last segment (p, q)
// and draws the pen's custom end cap at q (or a dot for dashed pens);
// DrawEndCap takes the first segment reversed and draws the custom start cap.
void DrawStartCap(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p, const PointF& q);
void DrawEndCap(cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p, const PointF& q);
void DrawCapType(int cap, cairo_t* context, const KXPaintState& state, const KXPen* pen, const PointF& p,
                 const PointF& q);
// The size of a hand-drawn end shape for the pen: 17 square, 18 round,
// 19 diamond, 20 arrow; 0 gives the dot at the ends of dashed lines.
float GetCapShapeSize(int cap, const KXPen* pen);

PointF unitVector(const PointF& v);
PointF perpendicularVector(const PointF& v);
