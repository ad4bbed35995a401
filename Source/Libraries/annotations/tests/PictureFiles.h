// Small picture files made by the tests of working-folder entries and
// picture objects.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/tests/AnimatedGif.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>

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
