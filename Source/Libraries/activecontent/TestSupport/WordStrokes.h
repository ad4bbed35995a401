// A written word for the recogniser's tests: the outlines of a font's glyphs,
// as Cairo lays them out, each closed contour one pen stroke.
#pragma once

#include "drawing/RectF.h"

#include <cairo.h>

#include <memory>
#include <vector>

// The outlines of the word's glyphs, each closed contour one pen stroke,
// laid out in a sans-serif face the size of handwriting on a page.
inline std::vector<std::vector<PointF>> WordAsStrokes(const char* word, double x, double y)
{
    // An unbounded surface: a bounded one drops the outlines of glyphs that
    // lie outside it, which would leave words low on a page without strokes.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_select_font_face(cr.get(), "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), 40.0);
    cairo_move_to(cr.get(), x, y);
    cairo_text_path(cr.get(), word);
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(cairo_copy_path_flat(cr.get()),
                                                                      cairo_path_destroy);
    std::vector<std::vector<PointF>> strokes;
    std::vector<PointF> stroke;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& header = path->data[i];
        const auto point = [&] {
            return PointF(static_cast<float>(path->data[i + 1].point.x), static_cast<float>(path->data[i + 1].point.y));
        };
        if (header.header.type == CAIRO_PATH_MOVE_TO) {
            if (stroke.size() > 1)
                strokes.push_back(stroke);
            stroke = {point()};
        } else if (header.header.type == CAIRO_PATH_LINE_TO) {
            stroke.push_back(point());
        } else if (header.header.type == CAIRO_PATH_CLOSE_PATH && !stroke.empty()) {
            stroke.push_back(stroke.front());
            strokes.push_back(stroke);
            stroke.clear();
        }
    }
    if (stroke.size() > 1)
        strokes.push_back(stroke);
    return strokes;
}
