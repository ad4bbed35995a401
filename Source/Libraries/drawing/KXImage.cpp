// Pictures from files, their animation frames, and saving.
#include "drawing/KXImage.h"

#include "drawing/ImageCodecs.h"

#include <unicode/ustring.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr BYTE EncoderId(char a, char b, char c, int i)
{
    return i == 13 ? static_cast<BYTE>(a) : i == 14 ? static_cast<BYTE>(b) : i == 15 ? static_cast<BYTE>(c) : 0;
}

#define KX_ENCODER_ID(a, b, c)                                                                                      \
    {EncoderId(a, b, c, 0),  EncoderId(a, b, c, 1),  EncoderId(a, b, c, 2),  EncoderId(a, b, c, 3),                \
     EncoderId(a, b, c, 4),  EncoderId(a, b, c, 5),  EncoderId(a, b, c, 6),  EncoderId(a, b, c, 7),                \
     EncoderId(a, b, c, 8),  EncoderId(a, b, c, 9),  EncoderId(a, b, c, 10), EncoderId(a, b, c, 11),               \
     EncoderId(a, b, c, 12), EncoderId(a, b, c, 13), EncoderId(a, b, c, 14), EncoderId(a, b, c, 15)}

bool SameId(const void* id, const BYTE (&known)[16])
{
    return id && std::memcmp(id, known, 16) == 0;
}

KXImageCodecs::Encoder EncoderFor(const void* id)
{
    using KXImageCodecs::Encoder;
    if (SameId(id, CLSID_ImageBMP))
        return Encoder::BMP;
    if (SameId(id, CLSID_ImageJPG))
        return Encoder::JPEG;
    if (SameId(id, CLSID_ImageGIF))
        return Encoder::GIF;
    if (SameId(id, CLSID_ImageTIF))
        return Encoder::TIFF;
    return Encoder::PNG;
}

} // namespace

// The PNG identifier's letters are P, H, G as stored files and callers have them.
const BYTE CLSID_ImageBMP[16] = KX_ENCODER_ID('B', 'M', 'P');
const BYTE CLSID_ImageGIF[16] = KX_ENCODER_ID('G', 'I', 'F');
const BYTE CLSID_ImageJPG[16] = KX_ENCODER_ID('J', 'P', 'G');
const BYTE CLSID_ImagePNG[16] = KX_ENCODER_ID('P', 'H', 'G');
const BYTE CLSID_ImageTIF[16] = KX_ENCODER_ID('T', 'I', 'F');

std::string KXPathToUTF8(LPCWSTR path)
{
    if (!path)
        return std::string();
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &needed, path, -1, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::string();
    std::string result(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), needed, nullptr, path, -1, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return std::string();
    return result;
}

KXImage::KXImage() = default;

KXImage::KXImage(LPCWSTR path, bool ownsFile)
{
    const std::string utf8 = KXPathToUTF8(path);
    if (ownsFile && !utf8.empty())
        m_ownedFile = utf8;
    if (!utf8.empty())
        Load(utf8);
}

KXImage* KXImage::FromFile(LPCWSTR path)
{
    KXImage* image = new KXImage(path, false);
    if (!image->GetRawImage()) {
        delete image;
        return nullptr;
    }
    return image;
}

KXImage::~KXImage()
{
    if (m_frames.empty()) {
        if (m_image)
            cairo_surface_destroy(m_image);
    } else {
        for (cairo_surface_t* frame : m_frames)
            cairo_surface_destroy(frame);
    }
    if (!m_ownedFile.empty())
        unlink(m_ownedFile.c_str());
}

void KXImage::SetSingleImage(cairo_surface_t* image)
{
    if (m_frames.empty() && m_image)
        cairo_surface_destroy(m_image);
    m_image = image;
}

void KXImage::Load(const std::string& utf8Path)
{
    if (LoadAnimatedGif(utf8Path))
        return;
    SetSingleImage(KXImageCodecs::DecodeStill(utf8Path));
}

bool KXImage::LoadAnimatedGif(const std::string& utf8Path)
{
    KXImageCodecs::AnimatedFrames animation;
    if (!KXImageCodecs::DecodeAnimatedGif(utf8Path, animation))
        return false;
    m_frames = std::move(animation.frames);
    m_frameDelays = std::move(animation.delays);
    m_frameCount = static_cast<int32_t>(m_frames.size());
    m_currentFrame = 1;
    m_image = m_frames.front();
    return true;
}

HRESULT KXImage::Save(LPCWSTR path, const void* encoderClsid)
{
    const std::string utf8 = KXPathToUTF8(path);
    if (utf8.empty())
        return E_INVALIDARG;
    std::vector<unsigned char> bytes;
    if (!KXImageCodecs::Encode(m_image, EncoderFor(encoderClsid), bytes))
        return E_FAIL;
    return KXImageCodecs::WriteFileAtomically(utf8, bytes) ? S_OK : E_FAIL;
}

HRESULT KXImage::Save(IStream*, const void*)
{
    return E_NOTIMPL;
}

HRESULT KXImage::Save(IStream*, const void*, const KXEncoderParameters*)
{
    return E_NOTIMPL;
}

HRESULT KXImage::SaveAdd(KXImage* image, const KXEncoderParameters* parameters)
{
    return (!image || !parameters) ? E_INVALIDARG : E_NOTIMPL;
}

HRESULT KXImage::SaveAdd(const KXEncoderParameters* parameters)
{
    return !parameters ? E_INVALIDARG : E_NOTIMPL;
}

UINT KXImage::GetWidth() const
{
    return m_image ? static_cast<UINT>(cairo_image_surface_get_width(m_image)) : 0;
}

UINT KXImage::GetHeight() const
{
    return m_image ? static_cast<UINT>(cairo_image_surface_get_height(m_image)) : 0;
}

float KXImage::GetHorizontalResolution() const
{
    return 0.0f;
}

HRESULT KXImage::GetBounds(RectF* rect, eKXUnit* unit)
{
    return (!rect || !unit) ? E_INVALIDARG : E_NOTIMPL;
}

KXPixelFormat KXImage::GetPixelFormat() const
{
    return 0;
}

UINT KXImage::GetFrameDimensionsCount() const
{
    return 1;
}

HRESULT KXImage::GetFrameDimensionsList(void* dimensionIDs, UINT)
{
    return !dimensionIDs ? E_INVALIDARG : E_NOTIMPL;
}

UINT KXImage::GetFrameCount(const void*) const
{
    return static_cast<UINT>(m_frameCount);
}

HRESULT KXImage::SelectActiveFrame(const void*, UINT frameIndex)
{
    if (m_frames.empty() || frameIndex >= static_cast<UINT>(m_frameCount))
        return E_INVALIDARG;
    m_image = m_frames[frameIndex];
    return S_OK;
}

UINT KXImage::GetPropertyItemSize(ULONG propertyID) const
{
    return propertyID == PropertyTagFrameDelay ? static_cast<UINT>(m_frameCount) : 0;
}

HRESULT KXImage::GetPropertyItem(ULONG propertyID, UINT, KXPropertyItem* item)
{
    if (!item)
        return E_INVALIDARG;
    if (m_frameDelays.empty() || propertyID != PropertyTagFrameDelay)
        return E_NOTIMPL;
    uint32_t* values = new uint32_t[m_frameDelays.size()];
    for (size_t i = 0; i < m_frameDelays.size(); ++i)
        values[i] = m_frameDelays[i] / 10;
    item->id = PropertyTagFrameDelay;
    item->length = static_cast<ULONG>(m_frameDelays.size() * sizeof(uint32_t));
    item->type = 4;
    item->value = values;
    return S_OK;
}

HRESULT KXImage::RotateFlip(int32_t)
{
    return E_NOTIMPL;
}

HRESULT KXImage::GetRawFormat(void* format)
{
    return !format ? E_INVALIDARG : E_NOTIMPL;
}

int KXImage::GetPaletteSize() const
{
    return 0;
}

HRESULT KXImage::GetPalette(KXColorPalette* palette, int)
{
    return !palette ? E_INVALIDARG : E_NOTIMPL;
}

KXImage* KXImage::Clone() const
{
    return new KXBitmap(this);
}

cairo_surface_t* KXImage::GetRawImage() const
{
    return m_image;
}

HRESULT KXImageAttributes::SetColorKey(uint32_t, uint32_t)
{
    return E_FAIL;
}

HRESULT KXImageAttributes::SetColorMatrix(const KXColorMatrix* matrix)
{
    return !matrix ? E_INVALIDARG : E_FAIL;
}
