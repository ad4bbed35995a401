// The reference for drawing pen strokes: the same paths stroked with plain
// Cairo calls, doing what a pen object does for them. A pen drawn on the
// screen first strokes a translucent outline one unit wider than its width,
// then the ink one unit narrower; drawn as a picture it strokes the ink
// alone at its width. Both with round caps and joins.
#pragma once

#include "drawing/RectF.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

struct PenLook
{
    double red = 0, green = 0, blue = 0;
    double width = 3;
    // Whether the translucent outline is drawn (a pen on the screen).
    bool outline = false;
};

inline void StrokeRun(cairo_t* cr, const std::vector<PointF>& stroke)
{
    cairo_move_to(cr, stroke[0].X, stroke[0].Y);
    for (size_t i = 1; i < stroke.size(); ++i)
        cairo_line_to(cr, stroke[i].X, stroke[i].Y);
    cairo_stroke(cr);
}

inline void StrokeLikePen(cairo_t* cr, const std::vector<PointF>& stroke, const PenLook& look)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (look.outline) {
        cairo_set_source_rgba(cr, look.red, look.green, look.blue, 128.0 / 255.0);
        cairo_set_line_width(cr, std::max(1.0, look.width + 1.0));
        StrokeRun(cr, stroke);
    }
    cairo_set_source_rgba(cr, look.red, look.green, look.blue, 1.0);
    cairo_set_line_width(cr, look.outline ? std::max(1.0, look.width - 1.0) : std::max(1.0, look.width));
    StrokeRun(cr, stroke);
}
