// The one-page documents ("page0.svg") that wrap outside content in a
// gallery item, and the item's preview ("preview.png"): a picture (also the
// picture of a sound), a Flash movie, a Flash video and any page object.
// Each file is written whole or not at all; none of these reports a
// failure, the item simply goes without the file.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"

class IAnnotation4Base;
class KXImage;

// The side a preview is fitted to.
inline constexpr int kGalleryItemPreviewSide = 128;
// A Flash video wrapper is at least this large.
inline constexpr int kGalleryVideoMinWidth = 100;
inline constexpr int kGalleryVideoMinHeight = 75;

// The picture's preview (longer side kGalleryItemPreviewSide, proportions
// kept, small pictures enlarged) and a wrapper as large as the picture
// showing reference; a non-empty sound reference makes the picture play
// that sound. A null picture writes neither.
void WriteImageSvgAndThumbnail(KXImage* picture, const CAtlStringA& reference, const COrvelFilePath& preview,
                               const COrvelFilePath& wrapper, const CAtlString& sound);
// The wrapper of a Flash movie of that frame size; a movie item has no
// preview, so the preview path is not used.
void WriteFlashSVGAndThumbnail(CSize size, const CAtlStringA& reference, const COrvelFilePath& preview,
                               const COrvelFilePath& wrapper);
// The wrapper of the Flash video file, at least kGalleryVideoMinWidth x
// kGalleryVideoMinHeight; true when it was written.
bool WriteVideoSvg(const COrvelFilePath& video, const CAtlString& reference, const COrvelFilePath& wrapper);
// The object's 128 x 128 preview and a wrapper holding the object as it
// writes itself, at its own page position.
void WriteAnnotationSvgAndThumbnail(IAnnotation4Base* object, const COrvelFilePath& preview,
                                    const COrvelFilePath& wrapper);
