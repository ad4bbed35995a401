// CViewInputContext: the drawing context a page view's input calls draw
// through, shared by the mouse's and the board's input.
#pragma once

#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"

#include <QImage>

#include <cairo.h>

#include <memory>

// A drawing context over the view's picture memory (as the page paints it),
// so that what a layer draws while the input runs lands where the next paint
// of the dirty area takes it from.
class CViewInputContext
{
public:
    CViewInputContext(QImage& image, qreal ratio)
    {
        if (!image.isNull()) {
            m_surface.reset(cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                image.height(),
                                                                static_cast<int>(image.bytesPerLine())));
            cairo_surface_set_device_scale(m_surface.get(), ratio, ratio);
        } else {
            m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        }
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
