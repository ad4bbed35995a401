// Small picture files made by the tests of working-folder entries and
// picture objects.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/TestSupport/AnimatedGif.h"
#include "foundation/Check.h"

#include <cairo.h>
#include <zlib.h>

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

// A PNG of width x height pixels all of one colour (0xRRGGBB), made row by
// row so that no picture of that size is ever held: a one-entry palette and
// one bit a pixel, so a picture of 16000 x 16000 takes some 32 KB.
inline std::string OneColourPng(uint32_t width, uint32_t height, uint32_t rgb)
{
    auto be32 = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    };
    auto chunk = [&be32](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        const std::string typed = type + data;
        out += typed;
        be32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x01\x03\x00\x00\x00", 5);
    const std::string palette{static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};

    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK)
        return {};
    std::vector<Bytef> row(1 + (width + 7) / 8, 0);
    std::string pixels;
    Bytef buffer[65536];
    for (uint32_t y = 0; y <= height; ++y) {
        z.next_in = row.data();
        z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            pixels.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "PLTE", palette);
    chunk(png, "IDAT", pixels);
    chunk(png, "IEND", std::string());
    return png;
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
