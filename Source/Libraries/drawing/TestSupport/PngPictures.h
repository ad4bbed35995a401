// PNG files for the tests of pictures, made without holding their pictures.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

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
