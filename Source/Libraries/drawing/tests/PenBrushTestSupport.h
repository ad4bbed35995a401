// A small ARGB32 canvas for the pen and brush tests.
#pragma once

#include <cairo.h>

#include <cstdint>

// Owns one ARGB32 image surface and a cairo context drawing on it. The destructor frees the
// context before the surface, and copying is deleted so each is freed once.
class TestCanvas
{
public:
    TestCanvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_cr(cairo_create(m_surface))
    {}
    ~TestCanvas()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }

    // Flushes pending drawing, then steps down whole rows by the stride, which may be longer than
    // four bytes times the width. x and y must lie on the surface. The word is native-endian with
    // alpha in the top byte, and the colour channels are premultiplied by alpha.
    uint32_t Pixel(int x, int y) const
    {
        cairo_surface_flush(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    }
    // Each accessor shifts out one byte of the premultiplied pixel, alpha from the top.
    int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }
    int Red(int x, int y) const { return static_cast<int>((Pixel(x, y) >> 16) & 0xFF); }
    int Green(int x, int y) const { return static_cast<int>((Pixel(x, y) >> 8) & 0xFF); }
    int Blue(int x, int y) const { return static_cast<int>(Pixel(x, y) & 0xFF); }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};
