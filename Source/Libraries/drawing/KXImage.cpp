// Pictures from files, their animation frames, and saving.
#include "drawing/KXImage.h"

#include "drawing/ImageCodecs.h"

#include "foundation/FilePathText.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Decodes picture files through KXImageCodecs into Cairo image surfaces: an animated GIF fills
// m_frames and its delays, and m_image then points at one of those frames, while a still picture
// is held by m_image alone. Ownership follows that split, so the destructor and SetSingleImage
// check m_frames before destroying anything. This counter records every decode attempt with
// relaxed atomics, since only the total matters. Save encodes the current surface with the encoder
// the identifier selects; most other queries answer fixed values or E_NOTIMPL.
std::atomic<uint64_t> filesDecoded_G{0};

uint64_t SurfaceBytes(cairo_surface_t* surface)
{
    // Stride times height, so row padding counts: a 10 x 10 ARGB32 surface with stride 40 is 400
    // bytes. A null or non-image surface counts 0.
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    return static_cast<uint64_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<uint64_t>(cairo_image_surface_get_height(surface));
}

constexpr CLSID EncoderId(char a, char b, char c)
{
    // The three letters fill the last three bytes of Data4; every other byte is zero.
    return CLSID{0, 0, 0, {0, 0, 0, 0, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c)}};
}

KXImageCodecs::Encoder EncoderFor(const CLSID* id)
{
    using KXImageCodecs::Encoder;
    // A null identifier and any identifier not listed both select PNG.
    if (!id)
        return Encoder::PNG;
    if (IsEqualGUID(*id, CLSID_ImageBMP))
        return Encoder::BMP;
    if (IsEqualGUID(*id, CLSID_ImageJPG))
        return Encoder::JPEG;
    if (IsEqualGUID(*id, CLSID_ImageGIF))
        return Encoder::GIF;
    if (IsEqualGUID(*id, CLSID_ImageTIF))
        return Encoder::TIFF;
    return Encoder::PNG;
}

std::string ToFileSystemPath(const CAtlString& path)
{
    return FilePathText::ToUtf8(path.GetString(), static_cast<size_t>(path.GetLength()));
}

} // namespace

// The last three bytes hold the letters; the PNG identifier's are P, H, G.
const CLSID CLSID_ImageBMP = EncoderId('B', 'M', 'P');
const CLSID CLSID_ImageGIF = EncoderId('G', 'I', 'F');
const CLSID CLSID_ImageJPG = EncoderId('J', 'P', 'G');
const CLSID CLSID_ImagePNG = EncoderId('P', 'H', 'G');
const CLSID CLSID_ImageTIF = EncoderId('T', 'I', 'F');

KXImage::KXImage() = default;

KXImage::KXImage(const CAtlString& path, bool ownsFile)
{
    const std::string utf8 = ToFileSystemPath(path);
    // An empty converted path neither loads nor marks a file for deletion.
    if (ownsFile && !utf8.empty())
        m_ownedFile = utf8;
    if (!utf8.empty())
        Load(utf8);
}

KXImage* KXImage::FromFile(const CAtlString& path)
{
    KXImage* image = new KXImage(path, false);
    // No current surface after construction means the file gave no picture, so the object is
    // discarded.
    if (!image->GetRawImage()) {
        delete image;
        return nullptr;
    }
    return image;
}

KXImage* KXImage::FromFileReduced(const CAtlString& path, UINT width, UINT height)
{
    const std::string utf8 = ToFileSystemPath(path);
    if (utf8.empty())
        return nullptr;
    KXImage* image = new KXImage();
    // Raising both sizes to at least 1 keeps Load off its whole-picture path, which a zero width
    // selects: a 0 x 0 request decodes as 1 x 1.
    image->Load(utf8, std::max<UINT>(width, 1), std::max<UINT>(height, 1));
    if (!image->GetRawImage()) {
        delete image;
        return nullptr;
    }
    return image;
}

KXImage::~KXImage()
{
    // With frames present m_image is one of them, so only the list is destroyed; destroying
    // m_image too would release a frame twice.
    if (m_frames.empty()) {
        if (m_image)
            cairo_surface_destroy(m_image);
    } else {
        for (cairo_surface_t* frame : m_frames)
            cairo_surface_destroy(frame);
    }
    // The owned file is removed even when it never decoded.
    if (!m_ownedFile.empty())
        unlink(m_ownedFile.c_str());
}

void KXImage::SetSingleImage(cairo_surface_t* image)
{
    // When frames exist, m_image belongs to m_frames and is left alone.
    if (m_frames.empty() && m_image)
        cairo_surface_destroy(m_image);
    m_image = image;
}

uint64_t KXImage::GetFilesDecoded()
{
    return filesDecoded_G.load(std::memory_order_relaxed);
}

uint64_t KXImage::GetPixelBytes() const
{
    if (m_frames.empty())
        return SurfaceBytes(m_image);
    uint64_t bytes = 0;
    for (cairo_surface_t* frame : m_frames)
        bytes += SurfaceBytes(frame);
    return bytes;
}

void KXImage::Load(const std::string& utf8Path, UINT wantedWidth, UINT wantedHeight)
{
    // Counted before decoding, so failed attempts count too.
    filesDecoded_G.fetch_add(1, std::memory_order_relaxed);
    // Animated GIFs are tried first and load whole, ignoring the wanted size.
    if (LoadAnimatedGif(utf8Path))
        return;
    if (wantedWidth == 0) {
        SetSingleImage(KXImageCodecs::DecodeStill(utf8Path));
        return;
    }
    bool whole = true;
    SetSingleImage(KXImageCodecs::DecodeStillReduced(utf8Path, wantedWidth, wantedHeight, &whole));
    // whole tells whether the decoder kept the full size; a reduced decode sets m_reduced.
    m_reduced = !whole;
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
    // The first frame becomes the current picture.
    m_image = m_frames.front();
    return true;
}

HRESULT KXImage::Save(const CAtlString& path, const CLSID* encoderClsid)
{
    const std::string utf8 = ToFileSystemPath(path);
    if (utf8.empty())
        return E_INVALIDARG;
    std::vector<unsigned char> bytes;
    // Only the current surface is encoded: for an animation, the selected frame.
    if (!KXImageCodecs::Encode(m_image, EncoderFor(encoderClsid), bytes))
        return E_FAIL;
    return KXImageCodecs::WriteFileAtomically(utf8, bytes) ? S_OK : E_FAIL;
}

HRESULT KXImage::Save(IStream*, const CLSID*)
{
    return E_NOTIMPL;
}

HRESULT KXImage::Save(IStream*, const CLSID*, const KXEncoderParameters*)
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

HRESULT KXImage::GetFrameDimensionsList(GUID* dimensionIDs, UINT)
{
    return !dimensionIDs ? E_INVALIDARG : E_NOTIMPL;
}

UINT KXImage::GetFrameCount(const GUID*) const
{
    // A still picture keeps the default count of 1.
    return static_cast<UINT>(m_frameCount);
}

HRESULT KXImage::SelectActiveFrame(const GUID*, UINT frameIndex)
{
    // Only animations have frames to select; indexes run from 0 to the count minus 1.
    if (m_frames.empty() || frameIndex >= static_cast<UINT>(m_frameCount))
        return E_INVALIDARG;
    m_image = m_frames[frameIndex];
    return S_OK;
}

UINT KXImage::GetPropertyItemSize(ULONG propertyID) const
{
    // For the delay property the answer is the frame count; other properties give 0.
    return propertyID == PropertyTagFrameDelay ? static_cast<UINT>(m_frameCount) : 0;
}

HRESULT KXImage::GetPropertyItem(ULONG propertyID, UINT, KXPropertyItem* item)
{
    if (!item)
        return E_INVALIDARG;
    // Stills have no delays and give E_NOTIMPL; the size argument is not consulted.
    if (m_frameDelays.empty() || propertyID != PropertyTagFrameDelay)
        return E_NOTIMPL;
    uint32_t* values = new uint32_t[m_frameDelays.size()];
    for (size_t i = 0; i < m_frameDelays.size(); ++i)
        values[i] = m_frameDelays[i] / 10;
    item->id = PropertyTagFrameDelay;
    // length is in bytes, four per frame.
    item->length = static_cast<ULONG>(m_frameDelays.size() * sizeof(uint32_t));
    item->type = 4;
    item->value = values;
    return S_OK;
}

HRESULT KXImage::RotateFlip(int32_t)
{
    return E_NOTIMPL;
}

HRESULT KXImage::GetRawFormat(GUID* format)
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
    // The copy is a KXBitmap built from this image.
    return new KXBitmap(this);
}

cairo_surface_t* KXImage::GetRawImage() const
{
    return m_image;
}

HRESULT KXImageAttributes::SetColorKey(uint32_t, uint32_t)
{
    // Colour keys are not supported: every call gives E_FAIL.
    return E_FAIL;
}

HRESULT KXImageAttributes::SetColorMatrix(const KXColorMatrix* matrix)
{
    return !matrix ? E_INVALIDARG : E_FAIL;
}
