// Owning pointers to Cairo drawing contexts and image surfaces, for code
// that draws into a picture of its own.
#pragma once

#include <cairo.h>

#include <memory>

struct CairoDeleter
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

using CairoContextPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
