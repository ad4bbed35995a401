#include "drawing/JpegDecoder.h"

#include "drawing/ReducedPicture.h"

#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace KXImageCodecs {

namespace {

// Cairo's own limit for image surfaces.
constexpr JDIMENSION kMaxJpegSide = 32767;

// Thrown from libjpeg's error exit: the library's frames carry unwind
// tables, so the decoder is left through the normal C++ path and its
// resources are released by their owners.
struct JpegFailure
{
    std::string text;
};

struct ErrorManager
{
    jpeg_error_mgr base{};
    bool endedEarly = false;
};

std::string MessageOf(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    return text;
}

[[noreturn]] void FailDecoding(j_common_ptr info)
{
    throw JpegFailure{MessageOf(info)};
}

// Warnings are not printed; the one that matters, data ending early, is
// remembered. The source then hands the decoder an end marker, so decoding
// ends whatever the scans claim.
void NoteWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF)
        errors->endedEarly = true;
}

void CountScans(j_common_ptr info)
{
    if (info->is_decompressor) {
        const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
        if (decoder->input_scan_number > static_cast<int>(kMaxJpegScans))
            throw JpegFailure{"the picture has more scans than allowed"};
    }
}

struct DecoderDeleter
{
    void operator()(jpeg_decompress_struct* decoder) const
    {
        jpeg_destroy_decompress(decoder);
        delete decoder;
    }
};

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Cairo's ARGB32 is a native 32-bit value: in memory B, G, R, A on a little
// endian machine.
constexpr J_COLOR_SPACE kSurfaceOrder =
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    JCS_EXT_BGRA;
#else
    JCS_EXT_ARGB;
#endif

uint32_t OpaquePixel(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

} // namespace

namespace {

// The eighths libjpeg scales the picture to: the fewest that keep it at
// least as large as wanted.
unsigned ScaleInEighths(uint64_t width, uint64_t height, uint32_t wantedWidth, uint32_t wantedHeight)
{
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        if ((width * eighths + 7) / 8 >= std::max<uint32_t>(wantedWidth, 1) &&
            (height * eighths + 7) / 8 >= std::max<uint32_t>(wantedHeight, 1))
            return eighths;
    }
    return 8;
}

} // namespace

cairo_surface_t* DecodeJpeg(const std::vector<unsigned char>& bytes, uint64_t maxBytes, std::string& error,
                            uint32_t wantedWidth, uint32_t wantedHeight, uint32_t* fullWidth, uint32_t* fullHeight)
{
    const bool reduce = wantedWidth > 0 || wantedHeight > 0;
    error.clear();
    if (bytes.empty()) {
        error = "the picture is empty";
        return nullptr;
    }
    ErrorManager errors;
    std::unique_ptr<jpeg_decompress_struct, DecoderDeleter> decoder;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    jpeg_progress_mgr progress{};
    try {
        auto* info = new jpeg_decompress_struct{};
        info->err = jpeg_std_error(&errors.base);
        errors.base.error_exit = FailDecoding;
        errors.base.emit_message = NoteWarning;
        jpeg_create_decompress(info);
        decoder.reset(info);
        progress.progress_monitor = CountScans;
        info->progress = &progress;
        jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(info, TRUE);
        const uint64_t width = info->image_width;
        const uint64_t height = info->image_height;
        if (fullWidth != nullptr && fullHeight != nullptr) {
            *fullWidth = info->image_width;
            *fullHeight = info->image_height;
        }
        if (width > kMaxJpegSide || height > kMaxJpegSide || width * height * 4 > maxBytes) {
            error = "the picture claims more memory than allowed";
            return nullptr;
        }
        // CMYK has no conversion in the library: it comes as four channels,
        // inverted as Adobe's programs write it, and is converted below.
        const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
        info->out_color_space = cmyk ? JCS_CMYK : kSurfaceOrder;
        if (reduce) {
            info->scale_num = ScaleInEighths(width, height, wantedWidth, wantedHeight);
            info->scale_denom = 8;
        }
        jpeg_start_decompress(info);
        const bool progressive = jpeg_has_multiple_scans(info);
        if (progressive && errors.endedEarly) {
            error = "the picture's data ends early";
            return nullptr;
        }
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(info->output_width),
                                                 static_cast<int>(info->output_height)));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            error = "no memory for the picture";
            return nullptr;
        }
        cairo_surface_flush(surface.get());
        unsigned char* pixels = cairo_image_surface_get_data(surface.get());
        const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
        std::vector<unsigned char> cmykRow(cmyk ? static_cast<size_t>(info->output_width) * 4 : 0);
        while (info->output_scanline < info->output_height) {
            unsigned char* row = pixels + stride * info->output_scanline;
            JSAMPROW target = cmyk ? cmykRow.data() : row;
            if (jpeg_read_scanlines(info, &target, 1) != 1)
                break;
            if (cmyk) {
                auto* out = reinterpret_cast<uint32_t*>(row);
                for (JDIMENSION x = 0; x < info->output_width; ++x) {
                    const unsigned char* p = &cmykRow[static_cast<size_t>(x) * 4];
                    const unsigned k = p[3];
                    out[x] = OpaquePixel(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
                }
            }
        }
        // The rows a sequential picture's data did not reach come grey, as
        // the library fills them. What follows the last row is not needed.
        cairo_surface_mark_dirty(surface.get());
        if (reduce) {
            // What libjpeg's eighths left larger than wanted.
            const uint32_t factor = ReductionFactor(info->output_width, info->output_height, wantedWidth, wantedHeight);
            if (factor > 1) {
                surface.reset(ReduceSurface(surface.get(), factor));
                if (!surface) {
                    error = "no memory for the picture";
                    return nullptr;
                }
            }
        }
    } catch (const JpegFailure& failure) {
        error = failure.text;
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = "no memory for the picture";
        return nullptr;
    }
    return surface.release();
}

} // namespace KXImageCodecs
