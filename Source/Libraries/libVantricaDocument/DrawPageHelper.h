// Drawing of a whole page: the background colour, the protected layer (the
// non-repeating pattern once, the repeating pattern tiled down the page
// under it) and the objects bottom first. The page view, image export,
// thumbnails and gallery previews all draw a page through these, in page
// units (800 wide) after scaling the context.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class IAnnotation4Base;
class KXGraphicsContext;

// A page's background COLORREF (red in the low byte) as an opaque colour.
ARGB PageColourFromCOLORREF(COLORREF colour);

// Draws the non-repeating pattern, then the repeating pattern tiled down
// from under it until the rectangle's height is covered. Both patterns are
// back where they were afterwards.
void DrawProtectedLayerHelper(KXGraphicsContext* context, CRect& rect, IAnnotation4Base* nonRepeating,
                              IAnnotation4Base* repeating, bool staticDrawing);
// The page in page units at the context's origin; with the Flash zoom flag,
// Flash movies and videos keep their own zoom and player size.
void DrawPageHelper(KXGraphicsContext* context, bool staticDrawing, bool flashZoom, CAnnotationArray& objects,
                    COLORREF background, LONG pageHeight, IAnnotation4Base* nonRepeating, IAnnotation4Base* repeating);
// The same, scaled to fit the rectangle's size (its left and top are not used).
void DrawPageHelper(KXGraphicsContext* context, CRect rect, bool staticDrawing, bool flashZoom,
                    CAnnotationArray& objects, COLORREF background, LONG pageHeight, IAnnotation4Base* nonRepeating,
                    IAnnotation4Base* repeating);
