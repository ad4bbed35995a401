// Small picture files made by the tests of working-folder entries and
// picture objects.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/TestSupport/AnimatedGif.h"
#include "drawing/TestSupport/PngPictures.h"
#include "foundation/Check.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Writes a one-colour PNG of width x height into the folder.
inline void WritePng(const ScratchFolder& folder, const std::string& name, int width, int height,
                     ARGB colour = 0xFF3366CCu)
{
    KXBitmap bitmap(width, height);
    {
        KXGraphicsContext g(&bitmap);
        KXSolidBrush brush{Color(colour)};
        CantFail(g.FillRectangle(&brush, 0, 0, width, height));
    }
    CantFail(bitmap.Save(CAtlString(folder.U16(name).c_str()), &CLSID_ImagePNG));
}

// The width and height a PNG file's header gives; false when the bytes are
// not a PNG file.
inline bool PngSize(const std::string& png, unsigned& width, unsigned& height)
{
    if (png.size() < 24 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
        return false;
    auto be32 = [&png](size_t at) {
        unsigned value = 0;
        for (size_t i = 0; i < 4; i++)
            value = (value << 8) | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    width = be32(16);
    height = be32(20);
    return true;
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
