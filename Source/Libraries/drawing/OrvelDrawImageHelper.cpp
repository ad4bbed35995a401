// Picture helpers over KXImage and KXBitmap.
#include "drawing/OrvelDrawImageHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include "drawing/ImageCodecs.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/FilePathText.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Maps each MIME type to its encoder identifier; GetEncoderClsid walks it in order and stops at
// the first exact match.
const struct
{
    const char16_t* mimeType;
    const _GUID* encoder;
} kEncoders[] = {
    {u"image/jpeg", &CLSID_ImageJPG}, {u"image/gif", &CLSID_ImageGIF}, {u"image/bmp", &CLSID_ImageBMP},
    {u"image/tiff", &CLSID_ImageTIF}, {u"image/png", &CLSID_ImagePNG},
};

// The file's extension without its dot, lower-cased (ASCII).
std::u16string LowerExtension(const COrvelFilePath& path)
{
    const CAtlString dotted = path.GetFileExtension();
    if (dotted.IsEmpty())
        return std::u16string();
    // The first character, the dot, is dropped; only ASCII A to Z are lowered, so other letters
    // keep their case.
    std::u16string ext(dotted.GetString() + 1, static_cast<size_t>(dotted.GetLength() - 1));
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return ext;
}

} // namespace

int OrvelDrawImageHelper::GetEncoderClsid(LPCWSTR mimeType, _GUID* clsid)
{
    if (!mimeType)
        return -1;
    for (const auto& entry : kEncoders)
        if (std::u16string_view(mimeType) == entry.mimeType) {
            if (clsid)
                *clsid = *entry.encoder;
            return 1;
        }
    return -1;
}

LPCWSTR OrvelDrawImageHelper::GetMimeTypeForPath(const COrvelFilePath& path)
{
    const std::u16string ext = LowerExtension(path);
    if (ext == u"jpg" || ext == u"jpeg")
        return u"image/jpeg";
    if (ext == u"bmp")
        return u"image/bmp";
    if (ext == u"gif")
        return u"image/gif";
    if (ext == u"tif" || ext == u"tiff")
        return u"image/tiff";
    // Any other extension, and a path with none, is saved as PNG.
    return u"image/png";
}

KXBitmap* OrvelDrawImageHelper::ScaleImage(int width, int height, KXImage* image)
{
    if (width < 1 || height < 1 || !image)
        return nullptr;
    auto bitmap = std::make_unique<KXBitmap>(width, height);
    KXGraphicsContext context(bitmap.get());
    // The mode's result is ignored on purpose; a failure here still lets the picture be drawn.
    IgnoreResult(context.SetInterpolationMode(2), "a picture scaled without smoothing still scales");
    // On failure the unique pointer frees the bitmap; on success release hands it to the caller,
    // who must delete it.
    if (FAILED(context.DrawImage(image, 0.0f, 0.0f, float(width), float(height))))
        return nullptr;
    return bitmap.release();
}

HRESULT OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(KXImage** image, const COrvelFilePath& path)
{
    // On each failure *image is left untouched, so callers should start it at null.
    if (!image || !path.FileExists())
        return E_FAIL;
    KXImage* loaded = KXImage::FromFile(path.GetFilePathString().GetString());
    if (!loaded)
        return E_FAIL;
    *image = loaded;
    return S_OK;
}

HRESULT OrvelDrawImageHelper::OrvelDrawImageSave(KXImage* image, const CAtlString& path, LPCWSTR mimeType)
{
    if (!image)
        return E_INVALIDARG;
    _GUID encoder{};
    // An explicit MIME type wins; only without one is the type taken from the path's extension.
    GetEncoderClsid(mimeType ? mimeType : GetMimeTypeForPath(path), &encoder);
    return image->Save(path.GetString(), &encoder);
}

HRESULT OrvelDrawImageHelper::OrvelDrawImageSave(KXImage*, IStream*, LPCWSTR)
{
    return E_NOTIMPL;
}

bool OrvelDrawImageHelper::CreatePNGFromImageFile(const COrvelFilePath& source, const COrvelFilePath& target)
{
    if (!source.FileExists() || target.IsEmptyPath())
        return false;
    KXImage* image = nullptr;
    if (FAILED(OrvelDrawImageLoadfromFile(&image, source)))
        return false;
    const HRESULT saved = OrvelDrawImageSave(image, target.GetFilePathString(), u"image/png");
    // The loaded picture is freed whether or not saving succeeded.
    delete image;
    return SUCCEEDED(saved);
}

CSize OrvelDrawImageHelper::ShrunkSize(int width, int height, int maxWidth, int maxHeight)
{
    // The ratio picks the branch: 400 x 200 within 100 x 100 gives a = 2, so 100 x 50; 200 x 400
    // gives a = 0.5, so 50 x 100. One side always takes its limit, so a smaller picture is
    // enlarged.
    const double a = double(width) / double(height);
    int w, h;
    if (a >= 1.0) {
        w = maxWidth;
        h = ClampToInt(maxWidth / a);
        if (h > maxHeight)
            h = maxHeight;
    } else {
        w = ClampToInt(a * maxHeight);
        h = maxHeight;
        // When the width still overflows the result is the limits themselves: 90 x 100 within 50 x
        // 100 gives a * maxHeight = 90, so 50 x 100.
        if (w > maxWidth) {
            w = maxWidth;
            h = maxHeight;
        }
    }
    // Each side is at least 1, so a very long thin picture still yields a bitmap ScaleImage
    // accepts.
    return CSize(w < 1 ? 1 : w, h < 1 ? 1 : h);
}

bool OrvelDrawImageHelper::ShrinkToFile(KXImage& image, const COrvelFilePath& target, int maxWidth, int maxHeight)
{
    // Checked here because ShrunkSize divides by the height.
    if (image.GetWidth() < 1 || image.GetHeight() < 1)
        return false;
    const CSize size = ShrunkSize(int(image.GetWidth()), int(image.GetHeight()), maxWidth, maxHeight);
    std::unique_ptr<KXBitmap> copy(ScaleImage(size.cx, size.cy, &image));
    if (!copy)
        return false;
    const std::u16string ext = LowerExtension(target);
    // Only .jpg and .jpeg give JPEG; every other extension, .bmp and .gif included, is written as
    // PNG data.
    const LPCWSTR mime = (ext == u"jpg" || ext == u"jpeg") ? u"image/jpeg" : u"image/png";
    return SUCCEEDED(OrvelDrawImageSave(copy.get(), target.GetFilePathString(), mime));
}

CSize OrvelDrawImageHelper::MetafileSizeAt96Dpi(UINT width, UINT height, float horizontalResolution)
{
    // A resolution at or below 0.05 takes the fixed scale 0.01 instead of the division; otherwise
    // 192 dots per inch gives 0.5, so 800 x 600 becomes 400 x 300, each side truncated and clamped
    // by ClampToInt.
    const double scale = horizontalResolution <= 0.05f ? 0.01 : 96.0 / horizontalResolution;
    return CSize(ClampToInt(width * scale), ClampToInt(height * scale));
}

CSize OrvelDrawImageHelper::GetImageFileSize(const COrvelFilePath& path)
{
    KXImage* loaded = nullptr;
    if (FAILED(OrvelDrawImageLoadfromFile(&loaded, path)))
        return CSize(0, 0);
    std::unique_ptr<KXImage> image(loaded);
    const std::u16string ext = LowerExtension(path);
    // Metafiles are known by extension alone, not by the loaded data.
    if (ext == u"wmf" || ext == u"emf")
        return MetafileSizeAt96Dpi(image->GetWidth(), image->GetHeight(), image->GetHorizontalResolution());
    return CSize(int(image->GetWidth()), int(image->GetHeight()));
}

UINT OrvelDrawImageHelper::GetNumberOfFrames(KXImage* image, _GUID* dimension)
{
    if (!image || !dimension)
        return 0;
    // The identifier is zeroed first so it is defined even when the list call below fails.
    std::memset(dimension, 0, sizeof *dimension);
    // A picture reporting no frame dimensions counts as one frame, as does a zero frame count
    // below.
    if (image->GetFrameDimensionsCount() == 0)
        return 1;
    IgnoreResult(image->GetFrameDimensionsList(dimension, 1),
                 "pictures here have one time dimension; its identifier may stay zero");
    const UINT count = image->GetFrameCount(dimension);
    return count == 0 ? 1 : count;
}

HRESULT OrvelDrawImageHelper::GetFrameDelays(KXImage* image, CAtlArray<LONG>& delays)
{
    if (!image)
        return E_FAIL;
    delays.RemoveAll();
    _GUID dimension;
    const UINT frames = GetNumberOfFrames(image, &dimension);
    // A single frame fails with delays already emptied.
    if (frames <= 1)
        return E_FAIL;
    KXPropertyItem item;
    if (FAILED(
            image->GetPropertyItem(PropertyTagFrameDelay, image->GetPropertyItemSize(PropertyTagFrameDelay), &item)) ||
        !item.value)
        return E_FAIL;
    const auto* values = static_cast<const uint32_t*>(item.value);
    // The number of stored values comes from the byte length; frames beyond it get 0 and are
    // raised to 100.
    const UINT stored = item.length / sizeof(uint32_t);
    for (UINT i = 0; i < frames; ++i) {
        // Each stored value is multiplied by 10 and raised to at least 100: 5 gives 50, then 100;
        // 12 gives 120.
        const LONG ms = i < stored ? static_cast<LONG>(values[i]) * 10 : 0;
        delays.Add(ms < 100 ? 100 : ms);
    }
    delete[] static_cast<uint32_t*>(item.value);
    return S_OK;
}

HRESULT OrvelDrawImageHelper::ReadFrameDelaysOfFile(const COrvelFilePath& path, CAtlArray<LONG>& delays)
{
    // Emptied first so every failure leaves the array empty.
    delays.RemoveAll();
    std::vector<uint32_t> stored;
    const CAtlString& text = path.GetFilePathString();
    if (!KXImageCodecs::ReadAnimatedGifDelays(
            FilePathText::ToUtf8(text.GetString(), static_cast<size_t>(text.GetLength())), stored))
        return E_FAIL;
    // As the picture's frame-delay property hands them over: hundredths.
    for (uint32_t delay : stored) {
        // Dividing then multiplying by 10 drops the last digit before the 100 minimum: 57 gives
        // 50, then 100; 123 gives 120.
        const LONG ms = static_cast<LONG>(delay / 10) * 10;
        delays.Add(ms < 100 ? 100 : ms);
    }
    return S_OK;
}
