// Pictures of a set of page objects, cut to the set's bounding rectangle:
// the PDF and the TIFF that a copy hands to other programs, and the bitmap
// that follows the pointer while objects are dragged within the page. Each
// object draws itself through its own drawing operation.
#pragma once

#include "drawing/RectF.h"

#include <QByteArray>

class CAnnotationArray;
class KXImage;

// The set's bounding rectangle at scale 1 (integer page units); empty for
// an empty set.
RectF getClipboardRectForAnnotationList(const CAnnotationArray* annotations);

// A PDF document of one page the size of the set's rectangle, the set's
// top-left corner at the page's top-left, objects first to last, no
// background. Empty when the document could not be made.
QByteArray CreatePDFDataFromAnnotationArray(const CAnnotationArray& annotations);

// A TIFF picture of the set's rectangle (width and height truncated) on
// opaque white, objects first to last. Empty for a set less than a pixel
// wide or high, or when the picture could not be written.
QByteArray CreateTIFFDataFromAnnotationArray(const CAnnotationArray& annotations);

// A bitmap of the set's rectangle (width and height truncated) with the
// objects drawn last to first over its initial pixels; the caller owns it.
// Null for a set less than a pixel wide or high.
KXImage* CreateKXImageThumbnailFromAnnotationArray(const CAnnotationArray& annotations);
