#include "drawing/ReducedPicture.h"

#include "drawing/ImageSurfaces.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace KXImageCodecs {

namespace {

// At most this many pixels a side of each block are sampled: a block of 16
// pixels is averaged whole, a larger one by 4 x 4 samples spread over it.
constexpr uint32_t kSamplesPerSide = 4;

// Thrown from libpng's error callback: the library's frames carry unwind
// tables, as libjpeg's do, so the decoder is left through the normal C++
// path and its resources are released by their owners.
struct PngFailure
{
    std::string text;
};

[[noreturn]] void FailDecoding(png_structp, png_const_charp message)
{
    throw PngFailure{message != nullptr ? message : "the picture cannot be read"};
}

void IgnoreWarning(png_structp, png_const_charp)
{}

struct MemorySource
{
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep into, size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (source->bytes->size() - source->at < count)
        png_error(png, "the picture's data ends early");
    std::memcpy(into, source->bytes->data() + source->at, count);
    source->at += count;
}

struct ReaderDeleter
{
    png_infop info = nullptr;
    void operator()(png_structp png) { png_destroy_read_struct(&png, &info, nullptr); }
};

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

uint32_t Reduced(uint32_t side, uint32_t factor)
{
    return (side + factor - 1) / factor;
}

// The samples of one block along a side: where the block starts, and the
// block's length there (the last block of a side may be shorter).
uint32_t SampleCount(uint32_t length)
{
    return std::min(length, kSamplesPerSide);
}

uint32_t SampleOffset(uint32_t length, uint32_t sample)
{
    const uint32_t count = SampleCount(length);
    return static_cast<uint32_t>((uint64_t{2} * sample + 1) * length / (uint64_t{2} * count));
}

// Reduces a picture given row by row: each reduced pixel is the average of
// the samples of its block of factor x factor pixels, their premultiplied
// channels summed as the sampled rows arrive.
class CReducer
{
public:
    CReducer(uint32_t width, uint32_t height, uint32_t factor)
        : m_height(height), m_factor(factor), m_sums(static_cast<size_t>(Reduced(width, factor)) * 4)
    {
        for (uint32_t start = 0; start < width; start += factor) {
            const uint32_t length = std::min(factor, width - start);
            for (uint32_t sample = 0; sample < SampleCount(length); ++sample)
                m_columns.push_back(start + SampleOffset(length, sample));
            m_columnEnds.push_back(static_cast<uint32_t>(m_columns.size()));
        }
    }

    // Whether the picture's row y is one of its block's samples.
    bool Samples(uint32_t y) const
    {
        const uint32_t start = y - y % m_factor;
        const uint32_t length = std::min(m_factor, m_height - start);
        for (uint32_t sample = 0; sample < SampleCount(length); ++sample)
            if (start + SampleOffset(length, sample) == y)
                return true;
        return false;
    }

    // Whether row y is the last sample of its block.
    bool Completes(uint32_t y) const
    {
        const uint32_t start = y - y % m_factor;
        const uint32_t length = std::min(m_factor, m_height - start);
        return start + SampleOffset(length, SampleCount(length) - 1) == y;
    }

    // A sampled row: pixelAt(x) gives its premultiplied ARGB32 pixel x.
    template <typename PixelAt>
    void Add(const PixelAt& pixelAt)
    {
        uint64_t* sums = m_sums.data();
        uint32_t column = 0;
        for (uint32_t end : m_columnEnds) {
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (; column < end; ++column) {
                const uint32_t p = pixelAt(m_columns[column]);
                a += p >> 24;
                r += (p >> 16) & 0xFF;
                g += (p >> 8) & 0xFF;
                b += p & 0xFF;
            }
            sums[0] += a;
            sums[1] += r;
            sums[2] += g;
            sums[3] += b;
            sums += 4;
        }
        ++m_rows;
    }

    // Writes the averages into the reduced row and starts the next.
    void Emit(uint32_t* out)
    {
        const uint64_t* sums = m_sums.data();
        uint32_t begin = 0;
        for (size_t column = 0; column < m_columnEnds.size(); ++column, sums += 4) {
            const uint64_t count = uint64_t{m_columnEnds[column] - begin} * m_rows;
            begin = m_columnEnds[column];
            const auto average = [count](uint64_t sum) { return static_cast<uint32_t>((sum + count / 2) / count); };
            out[column] =
                (average(sums[0]) << 24) | (average(sums[1]) << 16) | (average(sums[2]) << 8) | average(sums[3]);
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rows = 0;
    }

private:
    uint32_t m_height;
    uint32_t m_factor;
    uint32_t m_rows = 0;
    // The sampled columns, block after block, and where each block's end.
    std::vector<uint32_t> m_columns;
    std::vector<uint32_t> m_columnEnds;
    std::vector<uint64_t> m_sums;
};

uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The pixels of a PNG file's rows as they come from the file (no libpng
// transforms), turned into premultiplied ARGB32 as libpng's expansion to
// 8-bit RGBA would give them: small depths scaled up, 16-bit samples cut
// to their high byte, palette entries and the transparent colour applied.
class CPngPixels
{
public:
    CPngPixels(png_structp png, png_infop info)
        : m_type(png_get_color_type(png, info)), m_depth(png_get_bit_depth(png, info))
    {
        m_palette.fill(0xFF000000u);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries) != 0) {
            png_bytep alphas = nullptr;
            int transparent = 0;
            png_color_16p unused = nullptr;
            if (png_get_tRNS(png, info, &alphas, &transparent, &unused) == 0)
                transparent = 0;
            for (int i = 0; i < entries && i < 256; ++i) {
                const uint32_t alpha = i < transparent && alphas != nullptr ? alphas[i] : 255;
                m_palette[static_cast<size_t>(i)] =
                    Premultiply(alpha, palette[i].red, palette[i].green, palette[i].blue);
            }
        }
        png_color_16p key = nullptr;
        if (m_type != PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, nullptr, nullptr, &key) != 0 &&
            key != nullptr) {
            m_hasKey = true;
            m_key = {key->gray, key->red, key->green, key->blue};
        }
    }

    uint32_t At(const png_byte* row, uint32_t x) const
    {
        switch (m_type) {
        case PNG_COLOR_TYPE_PALETTE:
            return m_palette[Packed(row, x)];
        case PNG_COLOR_TYPE_GRAY: {
            const uint32_t value = m_depth == 16 ? Sample16(row, x) : Packed(row, x);
            if (m_hasKey && value == m_key[0])
                return 0;
            const uint32_t level = m_depth == 16 ? value >> 8 : value * 255 / ((1u << m_depth) - 1);
            return Opaque(level, level, level);
        }
        case PNG_COLOR_TYPE_RGB: {
            const uint32_t r = Channel(row, x * 3), g = Channel(row, x * 3 + 1), b = Channel(row, x * 3 + 2);
            if (m_hasKey && r == m_key[1] && g == m_key[2] && b == m_key[3])
                return 0;
            return Opaque(High(r), High(g), High(b));
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
            const uint32_t level = High(Channel(row, x * 2));
            return Premultiply(High(Channel(row, x * 2 + 1)), level, level, level);
        }
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return Premultiply(High(Channel(row, x * 4 + 3)), High(Channel(row, x * 4)), High(Channel(row, x * 4 + 1)),
                               High(Channel(row, x * 4 + 2)));
        default:
            return 0;
        }
    }

private:
    // A sample of 1, 2, 4 or 8 bits, the first pixel in the highest bits.
    uint32_t Packed(const png_byte* row, uint32_t x) const
    {
        if (m_depth == 8)
            return row[x];
        const uint32_t bit = x * static_cast<uint32_t>(m_depth);
        return (row[bit / 8] >> (8 - m_depth - bit % 8)) & ((1u << m_depth) - 1);
    }
    static uint32_t Sample16(const png_byte* row, uint32_t index) { return (row[index * 2] << 8) | row[index * 2 + 1]; }
    uint32_t Channel(const png_byte* row, uint32_t index) const
    {
        return m_depth == 16 ? Sample16(row, index) : row[index];
    }
    uint32_t High(uint32_t channel) const { return m_depth == 16 ? channel >> 8 : channel; }

    int m_type;
    int m_depth;
    // Entries the file does not give are opaque black.
    std::array<uint32_t, 256> m_palette{};
    bool m_hasKey = false;
    std::array<uint32_t, 4> m_key{};
};

} // namespace

uint32_t ReductionFactor(uint32_t width, uint32_t height, uint32_t wantedWidth, uint32_t wantedHeight)
{
    const uint32_t byWidth = width / std::max<uint32_t>(wantedWidth, 1);
    const uint32_t byHeight = height / std::max<uint32_t>(wantedHeight, 1);
    return std::max<uint32_t>(1, std::min(byWidth, byHeight));
}

cairo_surface_t* DecodePngReduced(const std::vector<unsigned char>& bytes, uint32_t factor, std::string& error,
                                  bool& declined)
{
    error.clear();
    declined = false;
    factor = std::max<uint32_t>(factor, 1);
    MemorySource source{&bytes};
    ReaderDeleter deleter;
    std::unique_ptr<png_struct, ReaderDeleter&> png(
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecoding, IgnoreWarning), deleter);
    if (!png) {
        error = "no memory for the picture";
        return nullptr;
    }
    SurfacePtr surface;
    try {
        deleter.info = png_create_info_struct(png.get());
        if (deleter.info == nullptr)
            throw std::bad_alloc();
        png_infop info = deleter.info;
        png_set_read_fn(png.get(), &source, ReadFromMemory);
        png_read_info(png.get(), info);
        if (png_get_interlace_type(png.get(), info) != PNG_INTERLACE_NONE) {
            declined = true;
            return nullptr;
        }
        const uint32_t width = png_get_image_width(png.get(), info);
        const uint32_t height = png_get_image_height(png.get(), info);
        if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxSide) ||
            height > static_cast<uint32_t>(kMaxSide)) {
            error = "the picture claims more memory than allowed";
            return nullptr;
        }
        const CPngPixels pixels(png.get(), info);
        surface.reset(NewSurface(static_cast<int>(Reduced(width, factor)), static_cast<int>(Reduced(height, factor))));
        if (!surface) {
            error = "no memory for the picture";
            return nullptr;
        }
        cairo_surface_flush(surface.get());
        unsigned char* out = cairo_image_surface_get_data(surface.get());
        const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
        // Every row is read (each is unfiltered against the one before), but
        // only the sampled pixels of the sampled rows are turned into colours.
        std::vector<png_byte> row(png_get_rowbytes(png.get(), info));
        CReducer reducer(width, height, factor);
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(png.get(), row.data(), nullptr);
            if (!reducer.Samples(y))
                continue;
            reducer.Add([&](uint32_t x) { return pixels.At(row.data(), x); });
            if (reducer.Completes(y))
                reducer.Emit(reinterpret_cast<uint32_t*>(out + stride * (y / factor)));
        }
        // What follows the last row is not needed.
        cairo_surface_mark_dirty(surface.get());
    } catch (const PngFailure& failure) {
        error = failure.text;
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = "no memory for the picture";
        return nullptr;
    }
    return surface.release();
}

cairo_surface_t* ReduceSurface(cairo_surface_t* surface, uint32_t factor)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    if (factor <= 1)
        return cairo_surface_reference(surface);
    cairo_surface_flush(surface);
    const auto width = static_cast<uint32_t>(cairo_image_surface_get_width(surface));
    const auto height = static_cast<uint32_t>(cairo_image_surface_get_height(surface));
    SurfacePtr reduced(NewSurface(static_cast<int>(Reduced(width, factor)), static_cast<int>(Reduced(height, factor))));
    if (!reduced)
        return nullptr;
    cairo_surface_flush(reduced.get());
    const unsigned char* from = cairo_image_surface_get_data(surface);
    const size_t fromStride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    unsigned char* to = cairo_image_surface_get_data(reduced.get());
    const size_t toStride = static_cast<size_t>(cairo_image_surface_get_stride(reduced.get()));
    try {
        CReducer reducer(width, height, factor);
        for (uint32_t y = 0; y < height; ++y) {
            if (!reducer.Samples(y))
                continue;
            const auto* row = reinterpret_cast<const uint32_t*>(from + fromStride * y);
            reducer.Add([row](uint32_t x) { return row[x]; });
            if (reducer.Completes(y))
                reducer.Emit(reinterpret_cast<uint32_t*>(to + toStride * (y / factor)));
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    cairo_surface_mark_dirty(reduced.get());
    return reduced.release();
}

} // namespace KXImageCodecs
