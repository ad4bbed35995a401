/*
 * Builds JPEG pictures in memory for tests. libjpeg compresses a picture whose left half is one
 * colour and right half another, in grey, CMYK or RGB, and the ProgressiveArithmetic kind is RGB
 * coded arithmetically in progressive scans. A second function returns a hand-made stream that
 * stops after its first scan's header. libjpeg's errors arrive through Fail as an exception.
 */
#include "drawing/TestSupport/JpegPictures.h"

#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// libjpeg's error_exit must not return; the throw replaces its default of ending the process.
[[noreturn]] void Fail(j_common_ptr)
{
    throw std::runtime_error("libjpeg could not write the test picture");
}

} // namespace

std::string JpegPicture(int width, int height, JpegKind kind)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = Fail;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer, setting buffer and size by the end of compression;
    // the caller frees it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const int channels = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.input_components = channels;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the size, channels and colour space are set
    // first. Quality 95 with TRUE forces baseline-range tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::Cmyk) {
        info.write_Adobe_marker = TRUE;
    }
    if (kind == JpegKind::ProgressiveArithmetic) {
        info.arith_code = TRUE;
        // Called after arith_code and the defaults; it writes the progressive scan script for the
        // colour space.
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    // Every row is the same, and jpeg_write_scanlines advances next_scanline.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &row[static_cast<size_t>(x) * channels];
            // For width 5, columns 0 and 1 are left and 2 to 4 are right.
            const bool left = x < width / 2;
            if (kind == JpegKind::Grey) {
                p[0] = left ? 200 : 50;
            } else if (kind == JpegKind::Cmyk) {
                // Inverted: 255 is no ink. Red is magenta and yellow.
                p[0] = left ? 255 : 0;
                p[1] = 0;
                p[2] = left ? 0 : 255;
                p[3] = 255;
            } else {
                p[0] = left ? 255 : 0;
                p[1] = 0;
                p[2] = left ? 0 : 255;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied out before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::string ProgressiveJpegEndingInItsFirstScan()
{
    std::string jpeg("\xFF\xD8", 2);
    // One quantisation table of ones.
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Progressive, arithmetic-coded frame of 16 x 16, one component.
    jpeg += std::string("\xFF\xCA\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00", 13);
    // The first (DC) scan's header, and no data.
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    return jpeg;
}
