// Bitmaps whose pixels the object owns, and whole-image pixel locking.
#include "drawing/KXImage.h"

#include "drawing/ImageCodecs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Only its address matters: it tags the buffer attached to a surface, so that Cairo frees the
// buffer along with the surface.
const cairo_user_data_key_t kAdoptedBuffer = {};

// The buffer passes to the surface only on success; on failure the caller still holds it and must
// free it. The stride is four bytes per pixel, with no row padding.
cairo_surface_t* SurfaceOverAdoptedBuffer(unsigned char* buffer, int width, int height)
{
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(buffer, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_user_data(surface, &kAdoptedBuffer, buffer, std::free);
    return surface;
}

// Whether the count pixels from pixels on are all opaque, which both
// conversions below leave as they are. Photographs are mostly opaque, so
// blocks of them are looked at together (a fixed count the compiler can use
// vector instructions for) before any pixel is converted.
constexpr size_t kOpaqueBlock = 16;

// Reads exactly kOpaqueBlock pixels from pixels on, so the caller must have that many. ANDing
// keeps 0xFF in the top byte only if every alpha is 255.
bool AllOpaque(const uint32_t* pixels)
{
    uint32_t alpha = 0xFF000000u;
    for (size_t k = 0; k < kOpaqueBlock; ++k)
        alpha &= pixels[k];
    return alpha == 0xFF000000u;
}

// The pixel with each colour channel mapped through convert(channel, alpha);
// opaque pixels stay as they are and clear ones become 0.
template <typename Convert>
uint32_t WithChannels(uint32_t p, Convert convert)
{
    // Shifts 0, 8 and 16 cover blue, green and red, while alpha keeps its place in the top byte.
    const uint32_t a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    uint32_t out = a << 24;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= convert((p >> shift) & 0xFF, a) << shift;
    return out;
}

// Cairo keeps premultiplied pixels; callers asking for straight ARGB get the
// colours divided by alpha (rounded), which premultiplying restores exactly.
uint32_t Unpremultiplied(uint32_t p)
{
    // Adding a / 2 rounds: for alpha 128 and channel 64, (64 * 255 + 64) / 128 = 128, and
    // Premultiplied gives (128 * 128 + 127) / 255 = 64 back. The min caps channels larger than
    // alpha; 200 under alpha 100 would give 510.
    return WithChannels(p, [](uint32_t c, uint32_t a) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); });
}

uint32_t Premultiplied(uint32_t p)
{
    return WithChannels(p, [](uint32_t c, uint32_t a) { return (c * a + 127) / 255; });
}

// Opaque whole blocks are skipped, and the last count % 16 pixels go one at a time, where opaque
// ones come back unchanged anyway. For 40 pixels, blocks start at 0 and 16 and the last 8 are done
// singly.
template <uint32_t (*Convert)(uint32_t)>
void ConvertPixels(uint32_t* pixels, size_t count)
{
    size_t i = 0;
    for (; i + kOpaqueBlock <= count; i += kOpaqueBlock) {
        if (AllOpaque(pixels + i))
            continue;
        for (size_t k = i; k < i + kOpaqueBlock; ++k)
            pixels[k] = Convert(pixels[k]);
    }
    for (; i < count; ++i)
        pixels[i] = Convert(pixels[i]);
}

void Unpremultiply(uint32_t* pixels, size_t count)
{
    ConvertPixels<Unpremultiplied>(pixels, count);
}

void Premultiply(uint32_t* pixels, size_t count)
{
    ConvertPixels<Premultiplied>(pixels, count);
}

} // namespace

KXBitmap::KXBitmap(INT width, INT height)
{
    if (width < 0 || height < 0 || width > 32767 || height > 32767)
        return;
    // The zeroed pixels start as transparent black; the extra byte keeps the request nonzero when
    // a side is 0.
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height * 4 + 1, 1));
    if (!buffer)
        return;
    cairo_surface_t* surface = SurfaceOverAdoptedBuffer(buffer, width, height);
    if (!surface) {
        // Freed here because the surface adopts the buffer only on success.
        std::free(buffer);
        return;
    }
    SetSingleImage(surface);
    // The surface frees the buffer; m_pixels only records it for GetRawMem and UnlockBits.
    m_pixels = buffer;
}

// The format is ignored, so a bitmap made this way is always Cairo ARGB32.
KXBitmap::KXBitmap(INT width, INT height, KXPixelFormat) : KXBitmap(width, height)
{}

KXBitmap::KXBitmap(const CAtlString& path) : KXImage(path, false)
{}

KXBitmap::KXBitmap(cairo_surface_t* image)
{
    InitializeWithImage(image);
}

KXBitmap::KXBitmap(const KXImage* image)
{
    if (image)
        InitializeWithImage(image->GetRawImage());
}

// Copies by painting into a new zeroed ARGB32 bitmap, so any image-surface format ends up as
// premultiplied ARGB32 and the source is not shared. A null or non-image surface leaves this
// bitmap without an image.
void KXBitmap::InitializeWithImage(cairo_surface_t* image)
{
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    KXBitmap blank(width, height);
    if (!blank.m_image)
        return;
    cairo_t* cr = cairo_create(blank.m_image);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing makes the painted pixels present in the buffer before the buffer is handed on.
    cairo_surface_flush(blank.m_image);
    SetSingleImage(blank.m_image);
    m_pixels = blank.m_pixels;
    // The surface and buffer now belong to this bitmap; clearing them in the temporary keeps it
    // from still referring to them when it goes away.
    blank.m_image = nullptr;
    blank.m_pixels = nullptr;
}

KXBitmap::KXBitmap(HBITMAP)
{}

KXBitmap::KXBitmap(INT, INT, KXGraphicsContext*)
{}

KXBitmap::KXBitmap(IStream*)
{}

KXBitmap::KXBitmap(HINSTANCE, const WCHAR*)
{}

KXBitmap* KXBitmap::FromFile(const CAtlString& path)
{
    // The caller owns the result; a file that does not load gives null rather than an empty
    // bitmap.
    auto* bitmap = new KXBitmap(path);
    if (bitmap->GetRawImage() == nullptr) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

KXBitmap* KXBitmap::FromHBITMAP(HBITMAP, HPALETTE)
{
    return nullptr;
}

KXBitmap* KXBitmap::FromHICON(HICON)
{
    return nullptr;
}

KXBitmap* KXBitmap::FromStream(IStream*, BOOL)
{
    return nullptr;
}

KXBitmap* KXBitmap::FromResource(HINSTANCE, const WCHAR*)
{
    return nullptr;
}

HRESULT KXBitmap::GetHBITMAP(uint32_t, HBITMAP* bitmap)
{
    return !bitmap ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::GetHICON(HICON* icon)
{
    return !icon ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::Save(IStream* stream, const CLSID*)
{
    return !stream ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::SaveAdd(KXImage* image, const KXEncoderParameters*)
{
    return !image ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::SaveAdd(const KXEncoderParameters*)
{
    return E_FAIL;
}

float KXBitmap::GetHorizontalResolution() const
{
    return 0.0f;
}

HRESULT KXBitmap::GetBounds(RectF* rect, eKXUnit* unit)
{
    return (!rect || !unit) ? E_INVALIDARG : E_FAIL;
}

KXPixelFormat KXBitmap::GetPixelFormat() const
{
    return 0;
}

UINT KXBitmap::GetFrameDimensionsCount() const
{
    return 0;
}

HRESULT KXBitmap::GetFrameDimensionsList(GUID* dimensionIDs, UINT)
{
    return !dimensionIDs ? E_INVALIDARG : E_FAIL;
}

UINT KXBitmap::GetFrameCount(const GUID* dimensionID) const
{
    return !dimensionID ? static_cast<UINT>(E_INVALIDARG) : 0;
}

HRESULT KXBitmap::SelectActiveFrame(const GUID* dimensionID, UINT)
{
    return !dimensionID ? E_INVALIDARG : E_FAIL;
}

UINT KXBitmap::GetPropertyItemSize(ULONG) const
{
    return 0;
}

HRESULT KXBitmap::GetPropertyItem(ULONG, UINT, KXPropertyItem* item)
{
    return !item ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::RotateFlip(int32_t type)
{
    // Only the horizontal mirror (no rotation, flipped in x), which keeps
    // the size and so can turn the pixels in place: pictures shared by
    // reference (display widgets, icons) stay the same objects.
    constexpr int32_t kRotateNoneFlipX = 4;
    cairo_surface_t* image = GetRawImage();
    if (type != kRotateNoneFlipX || image == nullptr || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return E_FAIL;
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return E_FAIL;
    // Flushing first puts pending Cairo drawing into the buffer. Both accepted formats use four
    // bytes per pixel, so each row can be reversed as 32-bit words.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    if (data == nullptr)
        return E_FAIL;
    for (int y = 0; y < height; ++y) {
        // Rows are located by stride, which may be larger than width * 4.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        std::reverse(row, row + width);
    }
    // Tells Cairo that the pixels changed outside its own drawing calls.
    cairo_surface_mark_dirty(image);
    return S_OK;
}

HRESULT KXBitmap::GetRawFormat(GUID* format)
{
    return !format ? E_INVALIDARG : E_FAIL;
}

int KXBitmap::GetPaletteSize() const
{
    return 0;
}

HRESULT KXBitmap::GetPalette(KXColorPalette* palette, int)
{
    return !palette ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::LockIntoCallerBuffer(const KXRect& rect, UINT flags, KXPixelFormat format, KXBitmapData* data)
{
    // Only one caller buffer may be locked at a time; UnlockBits releases it when given the same
    // Scan0.
    if (m_callerLock.open)
        return E_FAIL;
    // Summed in 64 bits so that a huge X plus Width cannot wrap: X = 2147483640 with Width 20
    // gives 2147483660, which exceeds any width instead of turning negative.
    const int64_t right = static_cast<int64_t>(rect.X) + rect.Width;
    const int64_t bottom = static_cast<int64_t>(rect.Y) + rect.Height;
    if (rect.X < 0 || rect.Y < 0 || rect.Width <= 0 || rect.Height <= 0 || right > GetWidth() || bottom > GetHeight())
        return E_INVALIDARG;
    const size_t rowBytes = static_cast<size_t>(rect.Width) * 4;
    // LockBits has already refused a null data, so only its buffer and stride are checked here.
    if (!data->Scan0 || data->Stride < 0 || static_cast<size_t>(data->Stride) < rowBytes)
        return E_INVALIDARG;
    // The rows are read and written in place, so only Cairo's own 32-bit form will do.
    if (!m_image || cairo_image_surface_get_format(m_image) != CAIRO_FORMAT_ARGB32 ||
        !cairo_image_surface_get_data(m_image))
        return E_FAIL;
    // Any format other than 32bppARGB gets the premultiplied bytes as they are and is reported as
    // format 0.
    const bool straight = format == KXPixelFormat32bppARGB;
    // Without the read flag the caller's buffer is left as it was; only the lock is recorded, for
    // the write-back.
    if ((flags & KXImageLockModeRead) != 0) {
        cairo_surface_flush(m_image);
        const unsigned char* src = cairo_image_surface_get_data(m_image);
        const size_t srcStride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
        unsigned char* dst = static_cast<unsigned char*>(data->Scan0);
        for (INT y = 0; y < rect.Height; ++y) {
            unsigned char* row = dst + static_cast<size_t>(y) * data->Stride;
            std::memcpy(row, src + static_cast<size_t>(rect.Y + y) * srcStride + static_cast<size_t>(rect.X) * 4,
                        rowBytes);
            if (straight)
                Unpremultiply(reinterpret_cast<uint32_t*>(row), static_cast<size_t>(rect.Width));
        }
    }
    data->Width = static_cast<UINT>(rect.Width);
    data->Height = static_cast<UINT>(rect.Height);
    data->PixelFormat = straight ? KXPixelFormat32bppARGB : 0;
    // The record keeps the caller's pointer and stride, and UnlockBits finds it by matching Scan0.
    m_callerLock = CallerLock{true, rect, flags, straight, data->Scan0, data->Stride};
    return S_OK;
}

void KXBitmap::UnlockCallerBuffer()
{
    // The lock is cleared first, so a read-only lock or a missing image still leaves the bitmap
    // unlocked.
    const CallerLock lock = m_callerLock;
    m_callerLock = CallerLock{};
    if ((lock.flags & KXImageLockModeWrite) == 0 || !m_image)
        return;
    // Flush before writing the raw bytes, then mark only the locked rectangle dirty afterwards.
    cairo_surface_flush(m_image);
    unsigned char* dst = cairo_image_surface_get_data(m_image);
    const size_t dstStride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
    const unsigned char* src = static_cast<const unsigned char*>(lock.scan0);
    for (INT y = 0; y < lock.rect.Height; ++y) {
        unsigned char* row =
            dst + static_cast<size_t>(lock.rect.Y + y) * dstStride + static_cast<size_t>(lock.rect.X) * 4;
        std::memcpy(row, src + static_cast<size_t>(y) * lock.stride, static_cast<size_t>(lock.rect.Width) * 4);
        // Premultiplied in the picture, so that the caller's buffer keeps what it wrote.
        if (lock.straight)
            Premultiply(reinterpret_cast<uint32_t*>(row), static_cast<size_t>(lock.rect.Width));
    }
    cairo_surface_mark_dirty_rectangle(m_image, lock.rect.X, lock.rect.Y, lock.rect.Width, lock.rect.Height);
}

HRESULT KXBitmap::SetPalette(const KXColorPalette* palette)
{
    return !palette ? E_INVALIDARG : E_FAIL;
}

// Gives straight (unpremultiplied) ARGB, so a half-transparent pixel reads back with full colour
// values, as the straight lock gives them.
HRESULT KXBitmap::GetPixel(INT x, INT y, uint32_t* color)
{
    if (!color)
        return E_INVALIDARG;
    if (!m_image || cairo_surface_get_type(m_image) != CAIRO_SURFACE_TYPE_IMAGE)
        return E_FAIL;
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= GetWidth() || static_cast<UINT>(y) >= GetHeight())
        return E_INVALIDARG;
    if (cairo_image_surface_get_format(m_image) != CAIRO_FORMAT_ARGB32)
        return E_FAIL;
    cairo_surface_flush(m_image);
    const unsigned char* data = cairo_image_surface_get_data(m_image);
    if (!data)
        return E_FAIL;
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
    uint32_t pixel = 0;
    std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, sizeof pixel);
    *color = Unpremultiplied(pixel);
    return S_OK;
}

HRESULT KXBitmap::SetPixel(INT, INT, uint32_t)
{
    return E_FAIL;
}

KXImage* KXBitmap::Clone() const
{
    // A deep copy made through InitializeWithImage; a bitmap without an image clones to one
    // without an image.
    return new KXBitmap(this);
}

void* KXBitmap::GetRawMem() const
{
    // Set only by the allocating constructor, InitializeWithImage and UnlockBits.
    return m_pixels;
}

HRESULT KXBitmap::LockBits(const KXRect* rect, UINT flags, KXPixelFormat format, KXBitmapData* data)
{
    if (!rect || !data)
        return E_INVALIDARG;
    // A caller-supplied buffer takes the rectangle as given.
    if ((flags & KXImageLockModeUserInputBuf) != 0)
        return LockIntoCallerBuffer(*rect, flags, format, data);
    // Otherwise only the whole image can be locked: the rectangle's origin is not looked at and
    // negative sizes count as 0, so a 10 x 10 bitmap accepts any 10 x 10 rectangle.
    const UINT width = static_cast<UINT>(rect->Width < 0 ? 0 : rect->Width);
    const UINT height = static_cast<UINT>(rect->Height < 0 ? 0 : rect->Height);
    if (width != GetWidth() || height != GetHeight())
        return E_NOTIMPL;
    if (!m_image)
        return E_FAIL;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // A new, tightly packed copy; the caller's UnlockBits adopts it as the picture.
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(rowBytes * height + 1, 1));
    if (!buffer)
        return E_OUTOFMEMORY;
    cairo_surface_flush(m_image);
    const unsigned char* src = cairo_image_surface_get_data(m_image);
    const int srcStride = cairo_image_surface_get_stride(m_image);
    // Without pixel data the copy stays zeroed. The lock flags are not consulted here, so the
    // pixels are always read.
    for (UINT y = 0; src && y < height; ++y)
        std::memcpy(buffer + y * rowBytes, src + static_cast<size_t>(y) * srcStride, rowBytes);
    const bool straight = format == KXPixelFormat32bppARGB;
    if (straight)
        Unpremultiply(reinterpret_cast<uint32_t*>(buffer), static_cast<size_t>(width) * height);
    data->PixelFormat = straight ? KXPixelFormat32bppARGB : 0;
    data->Width = width;
    data->Height = height;
    data->Stride = static_cast<INT>(rowBytes);
    data->Scan0 = buffer;
    return S_OK;
}

HRESULT KXBitmap::UnlockBits(KXBitmapData* data)
{
    if (!data || !data->Scan0)
        return E_INVALIDARG;
    if (m_callerLock.open && data->Scan0 == m_callerLock.scan0) {
        UnlockCallerBuffer();
        return S_OK;
    }
    // Any other buffer must be whole-image sized, as LockBits made it.
    if (data->Width != GetWidth() || data->Height != GetHeight())
        return E_NOTIMPL;
    // A second unlock of the same buffer must not adopt it twice.
    if (data->Scan0 == m_pixels)
        return S_OK;
    unsigned char* buffer = static_cast<unsigned char*>(data->Scan0);
    // A straight buffer is premultiplied in place, because it becomes Cairo's own pixel memory.
    if (data->PixelFormat == KXPixelFormat32bppARGB) {
        Premultiply(reinterpret_cast<uint32_t*>(buffer), static_cast<size_t>(data->Width) * data->Height);
        // The buffer now holds Cairo's form; a second unlock must not premultiply again.
        data->PixelFormat = 0;
    }
    cairo_surface_t* surface =
        SurfaceOverAdoptedBuffer(buffer, static_cast<int>(data->Width), static_cast<int>(data->Height));
    // On failure nothing has been adopted, and the current image stays.
    if (!surface)
        return E_FAIL;
    // Even a read-only lock ends here, and its buffer replaces the current image.
    if (m_frames.empty()) {
        SetSingleImage(surface);
    } else {
        // The frame list owns every surface of an animation.
        m_frames.push_back(surface);
        m_image = surface;
    }
    // Recorded so that a repeated unlock of this buffer returns early.
    m_pixels = buffer;
    return S_OK;
}
