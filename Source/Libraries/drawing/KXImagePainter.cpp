#include "drawing/KXImagePainter.h"

#include "drawing/KXImage.h"

void KXImagePainter::Paint(KXImage* image, double x, double y, double width, double height) const
{
    cairo_surface_t* surface = image->GetRawImage();
    if (!surface)
        return;
    const int iw = cairo_image_surface_get_width(surface);
    const int ih = cairo_image_surface_get_height(surface);
    if (iw <= 0 || ih <= 0 || width == 0.0 || height == 0.0)
        return;
    cairo_save(m_context);
    cairo_new_path(m_context);
    cairo_rectangle(m_context, x, y, width, height);
    cairo_clip(m_context);
    cairo_translate(m_context, x, y);
    cairo_scale(m_context, width / iw, height / ih);
    cairo_set_source_surface(m_context, surface, 0, 0);
    // A transform that cannot be inverted puts the context in an error state:
    // it draws nothing, and asking it for its source would make a new
    // pattern that nobody owns.
    if (cairo_status(m_context) == CAIRO_STATUS_SUCCESS) {
        cairo_pattern_t* pattern = cairo_get_source(m_context);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, m_filter);
        cairo_set_operator(m_context, m_paint.m_blend);
        cairo_paint_with_alpha(m_context, m_paint.m_globalAlpha);
    }
    cairo_restore(m_context);
}
