// A transparent bitmap for the menu-picture tests, with readers of its
// premultiplied ARGB pixels.
#pragma once

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

struct MenuCanvas
{
    MenuCanvas(int width, int height) : bitmap(width, height), context(KXGraphicsContext::FromImage(&bitmap)) {}
    uint32_t Pixel(int x, int y)
    {
        cairo_surface_t* surface = bitmap.GetRawImage();
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    uint32_t Alpha(int x, int y) { return Pixel(x, y) >> 24; }
    // Pixels passing the test in columns [left, right) and rows [top,
    // bottom); the whole bitmap without a rectangle.
    int CountPixels(const std::function<bool(uint32_t)>& test, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += test(Pixel(x, y)) ? 1 : 0;
        return count;
    }
    int CountPixels(const std::function<bool(uint32_t)>& test)
    {
        return CountPixels(test, 0, 0, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()));
    }
    int Painted()
    {
        return CountPixels([](uint32_t p) { return (p >> 24) != 0; });
    }
    int CountPainted(int left, int top, int right, int bottom)
    {
        return CountPixels([](uint32_t p) { return (p >> 24) != 0; }, left, top, right, bottom);
    }
    // The largest alpha in the rectangle.
    uint32_t MostPaint(int left, int top, int right, int bottom)
    {
        uint32_t most = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                most = std::max(most, Alpha(x, y));
        return most;
    }
    // Pixel for pixel the same picture as a canvas of the same size.
    bool SameAs(MenuCanvas& other)
    {
        for (int y = 0; y < static_cast<int>(bitmap.GetHeight()); ++y)
            for (int x = 0; x < static_cast<int>(bitmap.GetWidth()); ++x)
                if (Pixel(x, y) != other.Pixel(x, y))
                    return false;
        return true;
    }
    KXBitmap bitmap;
    std::unique_ptr<KXGraphicsContext> context;
};
