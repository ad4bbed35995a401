// A small Cairo image surface and its context for paint tests, with a
// reader of its premultiplied pixels.
#pragma once

#include "drawing/KXGraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct CairoImage
{
    explicit CairoImage(int size) : CairoImage(size, size) {}
    CairoImage(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface))
    {}
    ~CairoImage()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    CairoImage(const CairoImage&) = delete;
    CairoImage& operator=(const CairoImage&) = delete;
    uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

// A drawing context on a scratch image, for the calls that take one when
// the test does not look at what they paint.
struct CScratchContext
{
    explicit CScratchContext(int size = 2) : scratch(size) {}

    CairoImage scratch;
    KXGraphicsContext ctx{scratch.cr};
};

// The largest difference of two pixels over their four channels.
inline int LargestChannelDifference(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}
