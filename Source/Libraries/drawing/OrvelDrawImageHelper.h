// OrvelDrawImageHelper: the static picture functions through which page
// objects, working-folder entries, the backing store and the gallery load,
// scale, shrink, convert and save pictures: MIME types and file extensions
// mapped to encoders, thumbnails, PNG conversion, the pixel size of picture
// files, and the frames and frame delays of animated pictures.
//
// It lives in the drawing library because the backing store saves through
// it and the drawing library cannot reach up into the annotation model.
#pragma once

#include "drawing/KXImage.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/Guid.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"

class IStream;

class OrvelDrawImageHelper
{
public:
    // 1 with the encoder of the MIME type (compared exactly, case and all);
    // -1 for any other type, the identifier left alone.
    static int GetEncoderClsid(LPCWSTR mimeType, _GUID* clsid);
    // The MIME type a file is saved as by its extension, ignoring case.
    static LPCWSTR GetMimeTypeForPath(const COrvelFilePath& path);
    // A new bitmap of width x height with the picture stretched over it;
    // null unless both sizes are at least 1, or when drawing fails.
    static KXBitmap* ScaleImage(int width, int height, KXImage* image);
    [[nodiscard]] static HRESULT OrvelDrawImageLoadfromFile(KXImage** image, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT OrvelDrawImageSave(KXImage* image, const CAtlString& path, LPCWSTR mimeType);
    [[nodiscard]] static HRESULT OrvelDrawImageSave(KXImage* image, IStream* stream, LPCWSTR mimeType);
    static bool CreatePNGFromImageFile(const COrvelFilePath& source, const COrvelFilePath& target);
    static bool ShrinkToFile(KXImage& image, const COrvelFilePath& target, int maxWidth, int maxHeight);
    // The picture's size in pixels; metafiles are scaled to 96 dots per inch.
    static CSize GetImageFileSize(const COrvelFilePath& path);
    static UINT GetNumberOfFrames(KXImage* image, _GUID* dimension);
    // Milliseconds per frame, at least 100; fails for a single frame.
    [[nodiscard]] static HRESULT GetFrameDelays(KXImage* image, CAtlArray<LONG>& delays);
    // The frame delays GetFrameDelays gives for the picture of the file,
    // read without keeping its frames; fails (delays empty) unless the file
    // loads as an animation.
    [[nodiscard]] static HRESULT ReadFrameDelaysOfFile(const COrvelFilePath& path, CAtlArray<LONG>& delays);

    // The size a picture of width x height is shrunk to within the limits.
    static CSize ShrunkSize(int width, int height, int maxWidth, int maxHeight);
    // The size of a metafile picture at 96 dots per inch.
    static CSize MetafileSizeAt96Dpi(UINT width, UINT height, float horizontalResolution);
};
