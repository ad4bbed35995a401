// CViewInputContext: the drawing context a page view's input calls draw
// through, shared by the mouse's and the board's input.
#pragma once

#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"

#include <cairo.h>

#include <memory>

// A drawing context over the view's picture (the surface the page paints
// on), so that what a layer draws while the input runs lands where the next
// paint of the dirty area takes it from, and a layer that keeps a picture
// for the view sees the same target at every event.
class CViewInputContext
{
public:
    // Without a picture (a view of no size) the context draws on a pixel of
    // its own.
    explicit CViewInputContext(cairo_surface_t* picture)
    {
        m_surface.reset(picture != nullptr ? cairo_surface_reference(picture)
                                           : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        m_cairo.reset(cairo_create(m_surface.get()));
        m_context = std::make_unique<KXGraphicsContext>(m_cairo.get());
    }
    ~CViewInputContext()
    {
        m_context.reset();
        m_cairo.reset();
        cairo_surface_flush(m_surface.get());
    }
    CViewInputContext(const CViewInputContext&) = delete;
    CViewInputContext& operator=(const CViewInputContext&) = delete;
    KXGraphicsContext& context() { return *m_context; }

private:
    CairoSurfacePtr m_surface;
    CairoContextPtr m_cairo;
    std::unique_ptr<KXGraphicsContext> m_context;
};
