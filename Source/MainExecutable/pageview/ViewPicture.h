// CViewPicture: the memory a page view is painted into, as a QImage of the
// view's size in device pixels and one Cairo image surface over the same
// bits (premultiplied native ARGB in both). The paints and the input calls
// of the view draw on that one surface, so that a layer that keeps a
// picture of its own for the view (a stroke growing under the pen) finds
// the same target from one event to the next and keeps drawing only what
// each event adds. The surface is made again whenever the image is.
#pragma once

#include "drawing/CairoPointers.h"

#include <QImage>
#include <QSize>

#include <cairo.h>

class CViewPicture
{
public:
    // Makes the picture `pixels` large (white) when it is not, at the
    // device scale `ratio`; false for an empty size (nothing to paint on).
    bool Prepare(QSize pixels, qreal ratio);
    // Lets the memory go; the next Prepare makes it again.
    void Release();

    QImage& image() { return m_image; }
    // The surface over the image's bits; null before a successful Prepare.
    cairo_surface_t* surface() const { return m_surface.get(); }

private:
    QImage m_image;
    CairoSurfacePtr m_surface;
    qreal m_ratio = 1.0;
};
