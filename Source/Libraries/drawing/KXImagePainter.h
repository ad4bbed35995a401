// KXImagePainter: paints a picture scaled into a rectangle of the graphics
// context, with the context's picture filter, blend mode and global alpha;
// the edges are padded so that a scaled picture does not fade against the
// transparent outside. Made by the context for one call.
#pragma once

#include "drawing/PaintState.h"

#include <cairo.h>

class KXImage;

class KXImagePainter
{
public:
    KXImagePainter(cairo_t* context, const KXPaintState& paint, cairo_filter_t filter)
        : m_context(context), m_paint(paint), m_filter(filter)
    {}

    // Nothing for a picture without pixels or an empty rectangle.
    void Paint(KXImage* image, double x, double y, double width, double height) const;

private:
    cairo_t* m_context;
    const KXPaintState& m_paint;
    cairo_filter_t m_filter;
};
