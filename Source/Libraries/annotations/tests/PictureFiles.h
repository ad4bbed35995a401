// Small picture files made by the tests of working-folder entries and
// picture objects.
#pragma once

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/tests/ScratchFolder.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>

// A 1 x 1 GIF of three frames whose delays are stored as the given
// hundredths of a second.
inline std::string AnimatedGif(int first, int second, int third)
{
    std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (int delay : {first, second, third}) {
        gif += std::string("\x21\xF9\x04\x00", 4);
        gif += char(delay & 0xFF);
        gif += char(delay >> 8);
        gif += std::string("\x00\x00", 2);
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += std::string("\x02\x02\x44\x01\x00", 5);
    }
    gif += '\x3B';
    return gif;
}

// Writes a one-colour PNG of width x height into the folder.
inline void WritePng(const ScratchFolder& folder, const std::string& name, int width, int height,
                     ARGB colour = 0xFF3366CCu)
{
    KXBitmap bitmap(width, height);
    {
        KXGraphicsContext g(&bitmap);
        KXSolidBrush brush{Color(colour)};
        g.FillRectangle(&brush, 0, 0, width, height);
    }
    (void)bitmap.Save(CAtlString(folder.U16(name).c_str()), &CLSID_ImagePNG);
}

// The premultiplied ARGB pixel at (x, y) of a bitmap a context drew into.
inline uint32_t PixelAt(const KXBitmap& bitmap, int x, int y)
{
    cairo_surface_t* surface = bitmap.GetRawImage();
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return pixel;
}
