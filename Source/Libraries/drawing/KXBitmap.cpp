// Bitmaps whose pixels the object owns, and whole-image pixel locking.
#include "drawing/KXImage.h"

#include "drawing/ImageCodecs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const cairo_user_data_key_t kAdoptedBuffer = {};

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

// Cairo keeps premultiplied pixels; callers asking for straight ARGB get the
// colours divided by alpha (rounded), which premultiplying restores exactly.
void Unpremultiply(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        if (a == 0) {
            pixels[i] = 0;
            continue;
        }
        uint32_t out = a << 24;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFF;
            out |= std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
        }
        pixels[i] = out;
    }
}

void Premultiply(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        uint32_t out = a << 24;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFF;
            out |= ((c * a + 127) / 255) << shift;
        }
        pixels[i] = out;
    }
}

} // namespace

KXBitmap::KXBitmap(INT width, INT height)
{
    if (width < 0 || height < 0 || width > 32767 || height > 32767)
        return;
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height * 4 + 1, 1));
    if (!buffer)
        return;
    cairo_surface_t* surface = SurfaceOverAdoptedBuffer(buffer, width, height);
    if (!surface) {
        std::free(buffer);
        return;
    }
    SetSingleImage(surface);
    m_pixels = buffer;
}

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
    cairo_surface_flush(blank.m_image);
    SetSingleImage(blank.m_image);
    m_pixels = blank.m_pixels;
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

KXBitmap* KXBitmap::FromFile(const CAtlString&)
{
    return nullptr;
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

HRESULT KXBitmap::RotateFlip(int32_t)
{
    return E_FAIL;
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

HRESULT KXBitmap::SetPalette(const KXColorPalette* palette)
{
    return !palette ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::GetPixel(INT, INT, uint32_t* color)
{
    return !color ? E_INVALIDARG : E_FAIL;
}

HRESULT KXBitmap::SetPixel(INT, INT, uint32_t)
{
    return E_FAIL;
}

KXImage* KXBitmap::Clone() const
{
    return new KXBitmap(this);
}

void* KXBitmap::GetRawMem() const
{
    return m_pixels;
}

HRESULT KXBitmap::LockBits(const KXRect* rect, UINT, KXPixelFormat format, KXBitmapData* data)
{
    if (!rect || !data)
        return E_INVALIDARG;
    const UINT width = static_cast<UINT>(rect->Width < 0 ? 0 : rect->Width);
    const UINT height = static_cast<UINT>(rect->Height < 0 ? 0 : rect->Height);
    if (width != GetWidth() || height != GetHeight())
        return E_NOTIMPL;
    if (!m_image)
        return E_FAIL;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(rowBytes * height + 1, 1));
    if (!buffer)
        return E_OUTOFMEMORY;
    cairo_surface_flush(m_image);
    const unsigned char* src = cairo_image_surface_get_data(m_image);
    const int srcStride = cairo_image_surface_get_stride(m_image);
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
    if (data->Width != GetWidth() || data->Height != GetHeight())
        return E_NOTIMPL;
    // A second unlock of the same buffer must not adopt it twice.
    if (data->Scan0 == m_pixels)
        return S_OK;
    unsigned char* buffer = static_cast<unsigned char*>(data->Scan0);
    if (data->PixelFormat == KXPixelFormat32bppARGB) {
        Premultiply(reinterpret_cast<uint32_t*>(buffer), static_cast<size_t>(data->Width) * data->Height);
        // The buffer now holds Cairo's form; a second unlock must not premultiply again.
        data->PixelFormat = 0;
    }
    cairo_surface_t* surface =
        SurfaceOverAdoptedBuffer(buffer, static_cast<int>(data->Width), static_cast<int>(data->Height));
    if (!surface)
        return E_FAIL;
    if (m_frames.empty()) {
        SetSingleImage(surface);
    } else {
        // The frame list owns every surface of an animation.
        m_frames.push_back(surface);
        m_image = surface;
    }
    m_pixels = buffer;
    return S_OK;
}
