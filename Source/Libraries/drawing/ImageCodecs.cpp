// Decoding and encoding of picture files.
#include "drawing/ImageCodecs.h"

#include "drawing/GifCodec.h"
#include "drawing/ImageSurfaces.h"
#include "drawing/JpegDecoder.h"
#include "drawing/ReducedPicture.h"

#include "foundation/CompressedFile.h"
#include "foundation/WholeFile.h"

#include "Base/AtomicFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace KXImageCodecs {

uint64_t nMaxPictureBytes_G = kMaxPictureBytes;

uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

cairo_surface_t* NewSurface(int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

bool FitsTheBudget(uint64_t width, uint64_t height)
{
    return width <= kMaxSide && height <= kMaxSide && width * height * 4 <= nMaxPictureBytes_G;
}

namespace {

// premultiplied: the pixbuf's colours already carry their alpha, as the
// TIFF loader hands them over (libtiff's RGBA reading associates the alpha).
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf, bool premultiplied)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return nullptr;
    cairo_surface_t* surface = NewSurface(width, height);
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface);
    const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
    const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* s = src + static_cast<size_t>(y) * srcStride;
        uint32_t* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
        if (!alpha) {
            // Opaque colours premultiply to themselves.
            for (int x = 0; x < width; ++x, s += channels)
                d[x] = 0xFF000000u | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
            continue;
        }
        for (int x = 0; x < width; ++x, s += channels) {
            if (premultiplied) {
                const uint32_t a = s[3];
                auto clamp = [a](uint32_t c) { return std::min(c, a); };
                d[x] = (a << 24) | (clamp(s[0]) << 16) | (clamp(s[1]) << 8) | clamp(s[2]);
            } else {
                d[x] = Premultiply(s[3], s[0], s[1], s[2]);
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::vector<unsigned char> ReadWholeFile(const std::string& utf8Path)
{
    // A picture file is held up to the limit of every file of outside
    // origin, however large it is.
    std::vector<BYTE> bytes;
    if (!WholeFile::ReadAtMost(utf8Path, bytes, nMaxDecompressedFileSize_G))
        bytes.clear();
    return bytes;
}

// White space of the text headers, whatever the locale.
bool IsHeaderSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The format of the bytes, named as gdk-pixbuf names its loaders, by the
// signatures those loaders recognise, or null for every format we do not
// decode: the choice is made before any decoder sees the bytes.
const char* DecodableFormatOf(const std::vector<unsigned char>& bytes)
{
    auto startsWith = [&bytes](const char* magic, size_t count) {
        return bytes.size() >= count && std::memcmp(bytes.data(), magic, count) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith("\xFF\xD8", 2))
        return "jpeg";
    if (startsWith("GIF8", 4))
        return "gif";
    if (startsWith("BM", 2))
        return "bmp";
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4))
        return "tiff";
    if (startsWith("\0\0\1\0", 4) || startsWith("\0\0\2\0", 4))
        return "ico";
    // The portable bitmaps (P1 to P6) and X bitmaps, which only come in to
    // be converted to PNG when dropped.
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' && IsHeaderSpace(bytes[2]))
        return "pnm";
    if (startsWith("#define ", 8))
        return "xbm";
    return nullptr;
}

uint32_t Little(const std::vector<unsigned char>& b, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | b[at + i];
    return value;
}

uint32_t Big(const std::vector<unsigned char>& b, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | b[at + i];
    return value;
}

// The size of a signed 32-bit field whose sign gives a direction.
uint64_t SignedMagnitude(uint32_t field)
{
    const int64_t value = static_cast<int32_t>(field);
    return static_cast<uint64_t>(value < 0 ? -value : value);
}

// An ICO or CUR file is a directory of pictures, each a bitmap header and
// pixels (or a PNG file) at an offset the directory gives. The loader
// reserves room up to the header of the entry it picks before it has the
// bytes, and then room for the pixels that header claims, so every entry
// must start inside the file and claim no more than the budget.
bool IconClaimsFit(const std::vector<unsigned char>& b)
{
    constexpr size_t kDirectoryEntry = 16;
    constexpr size_t kBitmapInfoHeader = 40;
    const size_t count = Little(b, 4, 2);
    if (6 + count * kDirectoryEntry > b.size())
        return false;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t length = Little(b, 6 + i * kDirectoryEntry + 8, 4);
        const uint64_t at = Little(b, 6 + i * kDirectoryEntry + 12, 4);
        // The loader grows its buffer toward the entry's stated end before
        // it has the bytes; a whole file holds every entry it lists.
        if (at + length > b.size())
            return false;
        if (at + 24 <= b.size() && std::memcmp(&b[at], "\x89PNG\r\n\x1a\n", 8) == 0) {
            if (!FitsTheBudget(Big(b, at + 16, 4), Big(b, at + 20, 4)))
                return false;
            continue;
        }
        if (at + kBitmapInfoHeader > b.size())
            return false;
        // The bitmap's height counts its colour rows and its mask rows.
        if (!FitsTheBudget(SignedMagnitude(Little(b, at + 4, 4)), SignedMagnitude(Little(b, at + 8, 4)) / 2))
            return false;
    }
    return true;
}

// The picture size in a TIFF file's first directory, the only one the
// loader decodes. Entries hold a SHORT or LONG value in place; a directory
// outside the file is refused, as the loader would.
// The next decimal number of a text header from at on, after white space
// (and "#" comments when comments is set); false when there is none or it
// is beyond any picture.
bool NextHeaderNumber(const std::vector<unsigned char>& b, size_t& at, bool comments, uint64_t& value)
{
    for (;;) {
        while (at < b.size() && IsHeaderSpace(b[at]))
            ++at;
        if (!comments || at >= b.size() || b[at] != '#')
            break;
        while (at < b.size() && b[at] != '\n' && b[at] != '\r')
            ++at;
    }
    value = 0;
    const size_t start = at;
    while (at < b.size() && b[at] >= '0' && b[at] <= '9' && at - start < 9)
        value = value * 10 + (b[at++] - '0');
    return at > start && (at >= b.size() || !(b[at] >= '0' && b[at] <= '9'));
}

// The size a portable bitmap's header claims: the magic, then width and
// height, comments allowed between them.
bool PortableBitmapClaimsFit(const std::vector<unsigned char>& b)
{
    size_t at = 2;
    uint64_t width = 0, height = 0;
    return NextHeaderNumber(b, at, true, width) && NextHeaderNumber(b, at, true, height) &&
           FitsTheBudget(width, height);
}

// The size an X bitmap's "#define <name>_width" and "_height" lines claim,
// read from the file's first lines; a file that does not tell is refused.
bool XBitmapClaimsFit(const std::vector<unsigned char>& b)
{
    const size_t head = std::min<size_t>(b.size(), 4096);
    const std::string text(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(head));
    const auto claimed = [&](const char* suffix, uint64_t& value) {
        const size_t found = text.find(suffix);
        if (found == std::string::npos)
            return false;
        size_t at = found + std::strlen(suffix);
        return at < b.size() && IsHeaderSpace(b[at]) && NextHeaderNumber(b, at, false, value);
    };
    uint64_t width = 0, height = 0;
    return claimed("_width", width) && claimed("_height", height) && FitsTheBudget(width, height);
}

bool TiffClaimsFit(const std::vector<unsigned char>& b)
{
    constexpr size_t kDirectoryEntry = 12;
    constexpr uint32_t kImageWidth = 256, kImageLength = 257, kShort = 3;
    const bool bigEndian = b[0] == 'M';
    auto read = [&](size_t at, int count) { return bigEndian ? Big(b, at, count) : Little(b, at, count); };
    const uint64_t directory = read(4, 4);
    if (directory + 2 > b.size())
        return false;
    const size_t count = read(directory, 2);
    uint64_t width = 0, height = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = directory + 2 + i * kDirectoryEntry;
        if (entry + kDirectoryEntry > b.size())
            break;
        const uint32_t tag = read(entry, 2);
        const uint32_t value = read(entry + 2, 2) == kShort ? read(entry + 8, 2) : read(entry + 8, 4);
        if (tag == kImageWidth)
            width = value;
        else if (tag == kImageLength)
            height = value;
    }
    return FitsTheBudget(width, height);
}

// Whether what the file's header claims (the picture's size, and for BMP
// where its pixels start) fits the budget and the file. Some loaders
// allocate for the claim before they tell its size, so a small file that
// claims a huge picture is refused here, before any loader runs. Headers
// too short to tell are left to the loader, which then fails.
bool HeaderClaimsFit(const char* format, const std::vector<unsigned char>& b)
{
    const std::string f = format;
    if (f == "png" && b.size() >= 24)
        return FitsTheBudget(Big(b, 16, 4), Big(b, 20, 4));
    if (f == "gif" && b.size() >= 10)
        return FitsTheBudget(Little(b, 6, 2), Little(b, 8, 2));
    if (f == "bmp" && b.size() >= 26) {
        const uint32_t pixelsAt = Little(b, 10, 4);
        const uint32_t infoSize = Little(b, 14, 4);
        if (pixelsAt > b.size() || infoSize > b.size())
            return false;
        if (infoSize == 12)
            return FitsTheBudget(Little(b, 18, 2), Little(b, 20, 2));
        // The loader reserves the colour table the header claims before it
        // reads it; a real table lies inside the file.
        if (infoSize >= 40 && b.size() >= 50) {
            const uint64_t colours = Little(b, 46, 4);
            if (14 + uint64_t{infoSize} + colours * 4 > b.size())
                return false;
        }
        return FitsTheBudget(Little(b, 18, 4), SignedMagnitude(Little(b, 22, 4)));
    }
    if (f == "ico" && b.size() >= 6)
        return IconClaimsFit(b);
    if (f == "tiff" && b.size() >= 8)
        return TiffClaimsFit(b);
    if (f == "pnm")
        return PortableBitmapClaimsFit(b);
    if (f == "xbm")
        return XBitmapClaimsFit(b);
    if (f == "jpeg") {
        // Every scan of a progressive file is decoded over the whole
        // picture, so a small file of thousands of scans takes minutes;
        // real files have a few dozen at most.
        size_t scans = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i)
            scans += b[i] == 0xFF && b[i + 1] == 0xDA;
        if (scans > kMaxJpegScans)
            return false;
        // The first frame header (SOF0..SOF15 but DHT, JPG and DAC) holds
        // the size; markers before it are skipped by their lengths.
        size_t at = 2;
        while (at + 9 <= b.size() && b[at] == 0xFF) {
            const unsigned marker = b[at + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return FitsTheBudget(Big(b, at + 7, 2), Big(b, at + 5, 2));
            at += 2 + Big(b, at + 2, 2);
        }
    }
    return true;
}

// Refuses, as soon as the loader knows it, a picture that no surface can
// hold or that exceeds the budget; asking the loader for one pixel keeps
// the loaders that scale from allocating what the file claims.
void RefuseOversizedPicture(GdkPixbufLoader* loader, int width, int height, gpointer refused)
{
    if (width > 0 && height > 0 && FitsTheBudget(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
        return;
    *static_cast<bool*>(refused) = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
}

// Encoders take straight (not premultiplied) RGBA, or RGB for formats
// without alpha: there the premultiplied colour is kept, which is the
// picture over black.
GdkPixbuf* PixbufFromSurface(cairo_surface_t* surface, bool keepAlpha)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, keepAlpha, 8, width, height);
    if (!pixbuf)
        return nullptr;
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int srcStride = cairo_image_surface_get_stride(surface);
    guchar* dst = gdk_pixbuf_get_pixels(pixbuf);
    const int dstStride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = keepAlpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
        guchar* d = dst + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width; ++x, d += channels) {
            const uint32_t p = s[x];
            const uint32_t a = p >> 24;
            uint32_t rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            if (keepAlpha) {
                for (uint32_t& c : rgb)
                    c = a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
                d[3] = static_cast<guchar>(a);
            }
            d[0] = static_cast<guchar>(rgb[0]);
            d[1] = static_cast<guchar>(rgb[1]);
            d[2] = static_cast<guchar>(rgb[2]);
        }
    }
    return pixbuf;
}

thread_local std::string lastErrorText_G;

// Keeps the library's text of a failure for LastErrorText and frees it.
void KeepError(GError* error)
{
    lastErrorText_G = error != nullptr && error->message != nullptr ? error->message : "";
    if (error)
        g_error_free(error);
}

bool EncodeWithPixbuf(cairo_surface_t* surface, const char* type, bool keepAlpha, std::vector<unsigned char>& out)
{
    GdkPixbuf* pixbuf = PixbufFromSurface(surface, keepAlpha);
    if (!pixbuf)
        return false;
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const gboolean ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
    g_object_unref(pixbuf);
    KeepError(error);
    if (!ok) {
        g_free(buffer);
        return false;
    }
    out.assign(reinterpret_cast<unsigned char*>(buffer), reinterpret_cast<unsigned char*>(buffer) + size);
    g_free(buffer);
    return true;
}

bool EndsWithGif(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".gif";
}

} // namespace

namespace {

// The format of the bytes when they are a picture whose claims fit; null,
// with the reason kept, otherwise.
const char* CheckedFormatOf(const std::vector<unsigned char>& bytes)
{
    const char* format = DecodableFormatOf(bytes);
    if (!format || !HeaderClaimsFit(format, bytes)) {
        lastErrorText_G =
            format ? "the picture claims more memory than allowed" : "not a picture format that can be read";
        return nullptr;
    }
    return format;
}

cairo_surface_t* DecodeWhole(const std::vector<unsigned char>& bytes, const char* format)
{
    // One pass of one loader over the bytes read once.
    if (std::strcmp(format, "gif") == 0)
        return Gif::DecodeFirstFrame(bytes, lastErrorText_G);
    if (std::strcmp(format, "jpeg") == 0)
        return DecodeJpeg(bytes, nMaxPictureBytes_G, lastErrorText_G);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format, nullptr);
    if (!loader)
        return nullptr;
    bool refused = false;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(RefuseOversizedPicture), &refused);
    GError* error = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    // The library's text of the first failure is kept for the log.
    GError* closeError = nullptr;
    // Closed whatever happened before, as the loader requires.
    ok = gdk_pixbuf_loader_close(loader, &closeError) && ok;
    KeepError(error ? error : closeError);
    if (error && closeError)
        g_error_free(closeError);
    if (refused)
        lastErrorText_G = "the picture claims more memory than allowed";
    GdkPixbuf* pixbuf = ok && !refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    cairo_surface_t* surface = pixbuf ? SurfaceFromPixbuf(pixbuf, std::strcmp(format, "tiff") == 0) : nullptr;
    g_object_unref(loader);
    return surface;
}

} // namespace

cairo_surface_t* DecodeStill(const std::string& utf8Path)
{
    const std::vector<unsigned char> bytes = ReadWholeFile(utf8Path);
    const char* format = CheckedFormatOf(bytes);
    return format != nullptr ? DecodeWhole(bytes, format) : nullptr;
}

cairo_surface_t* DecodeStillReduced(const std::string& utf8Path, uint32_t width, uint32_t height, bool* whole)
{
    const std::vector<unsigned char> bytes = ReadWholeFile(utf8Path);
    const char* format = DecodableFormatOf(bytes);
    uint32_t fullWidth = 0;
    uint32_t fullHeight = 0;
    cairo_surface_t* reduced = nullptr;
    bool declined = true;
    if (format != nullptr && std::strcmp(format, "png") == 0 && bytes.size() >= 24) {
        // Read row by row, a PNG file costs the reduced picture only: that
        // is what must fit the budget, whatever the whole would take.
        fullWidth = Big(bytes, 16, 4);
        fullHeight = Big(bytes, 20, 4);
        const uint32_t factor = ReductionFactor(fullWidth, fullHeight, width, height);
        if (fullWidth <= static_cast<uint32_t>(kMaxSide) && fullHeight <= static_cast<uint32_t>(kMaxSide) &&
            FitsTheBudget((fullWidth + factor - 1) / factor, (fullHeight + factor - 1) / factor))
            reduced = DecodePngReduced(bytes, factor, lastErrorText_G, declined);
        // A picture not reduced at all that the row reader refuses gets the
        // whole decoder's verdict, at the same cost; a larger one is not
        // decoded whole for its sake.
        declined = declined || (reduced == nullptr && factor == 1);
    }
    if (declined) {
        // JPEG files are scaled by libjpeg, which still holds the whole
        // picture's coefficients of a progressive one; other formats, and
        // interlaced PNG files, are decoded whole and reduced after. Either
        // way the whole picture must fit the budget.
        format = CheckedFormatOf(bytes);
        if (format == nullptr)
            return nullptr;
        if (std::strcmp(format, "jpeg") == 0) {
            reduced = DecodeJpeg(bytes, nMaxPictureBytes_G, lastErrorText_G, width, height, &fullWidth, &fullHeight);
        } else {
            cairo_surface_t* decoded = DecodeWhole(bytes, format);
            if (decoded == nullptr)
                return nullptr;
            fullWidth = static_cast<uint32_t>(cairo_image_surface_get_width(decoded));
            fullHeight = static_cast<uint32_t>(cairo_image_surface_get_height(decoded));
            reduced = ReduceSurface(decoded, ReductionFactor(fullWidth, fullHeight, width, height));
            cairo_surface_destroy(decoded);
        }
    }
    if (whole != nullptr && reduced != nullptr)
        *whole = static_cast<uint32_t>(cairo_image_surface_get_width(reduced)) == fullWidth &&
                 static_cast<uint32_t>(cairo_image_surface_get_height(reduced)) == fullHeight;
    return reduced;
}

bool DecodeAnimatedGif(const std::string& utf8Path, AnimatedFrames& out)
{
    if (!EndsWithGif(utf8Path))
        return false;
    return Gif::DecodeAnimation(ReadWholeFile(utf8Path), out);
}

bool ReadAnimatedGifDelays(const std::string& utf8Path, std::vector<uint32_t>& delays)
{
    delays.clear();
    if (!EndsWithGif(utf8Path))
        return false;
    return Gif::ReadAnimationDelays(ReadWholeFile(utf8Path), delays);
}

bool Encode(cairo_surface_t* image, Encoder encoder, std::vector<unsigned char>& out)
{
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    switch (encoder) {
    case Encoder::JPEG:
        return EncodeWithPixbuf(image, "jpeg", false, out);
    case Encoder::BMP:
        return EncodeWithPixbuf(image, "bmp", false, out);
    case Encoder::TIFF:
        return EncodeWithPixbuf(image, "tiff", true, out);
    case Encoder::GIF:
        return Gif::Encode(image, out);
    case Encoder::PNG:
    default:
        return EncodeWithPixbuf(image, "png", true, out);
    }
}

bool WriteFileAtomically(const std::string& utf8Path, const std::vector<unsigned char>& bytes)
{
    return PlatformFiles::ReplaceWholeFile(utf8Path, bytes.data(), bytes.size()) == 0;
}

const std::string& LastErrorText()
{
    return lastErrorText_G;
}

cairo_surface_t* CopySurface(cairo_surface_t* image)
{
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    cairo_surface_t* copy = NewSurface(width, height);
    if (!copy)
        return nullptr;
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
}

} // namespace KXImageCodecs
