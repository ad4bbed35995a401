/*
 * Paints one page into a drawing context: the background fills an 800-unit-wide page, drawing is
 * clipped to it, the protected layer goes down next and the page objects are drawn over it in
 * array order. The rectangle overload works out a uniform scale and sets smoothing, then calls the
 * page-unit overload, which calls DrawProtectedLayerHelper. Patterns are drawn by moving their
 * frames to the target spot and then moving them back, so the objects passed in change only for
 * the length of the call.
 */
#include "libVantricaDocument/DrawPageHelper.h"

#include "annotations/IAnnotation4Base.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"

#include <algorithm>

namespace {

constexpr float kPageWidthF = 800.0f;
// Smoothing modes of the drawing context: without and with anti-aliasing.
constexpr eKXSmoothingMode kSmoothingNone = 3;
constexpr eKXSmoothingMode kSmoothingAntiAlias = 4;

float RawHeight(IAnnotation4Base* object)
{
    // Zeroed first so that a call that fails without writing gives a height of 0.
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    return bottom - top;
}

void Draw(IAnnotation4Base* object, KXGraphicsContext* context, bool staticDrawing, float zoom)
{
    IgnoreResult(object->DrawAnnotation(context, static_cast<tagRECT*>(nullptr), staticDrawing, zoom),
                 "an object that cannot draw leaves a gap");
}

} // namespace

ARGB PageColourFromCOLORREF(COLORREF colour)
{
    // Red and blue swap places and alpha is set: 0x00332211 gives 0x110000 | 0x2200 | 0x33 with
    // 0xFF000000, that is 0xFF112233.
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

void DrawProtectedLayerHelper(KXGraphicsContext* context, CRect& rect, IAnnotation4Base* nonRepeating,
                              IAnnotation4Base* repeating, bool staticDrawing)
{
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    if (nonRepeating != nullptr) {
        IgnoreResult(nonRepeating->OffsetBoundingRect(left, top), "an offset only moves the frame");
        Draw(nonRepeating, context, staticDrawing, 1.0f);
        IgnoreResult(nonRepeating->OffsetBoundingRect(-left, -top), "an offset only moves the frame");
    }
    if (repeating == nullptr)
        return;
    // Tiling starts just below the non-repeating pattern.
    const float start = nonRepeating != nullptr ? RawHeight(nonRepeating) : 0.0f;
    const float tile = RawHeight(repeating);
    // A tile less than a unit high would never cover the page.
    if (!(tile >= 1.0f))
        return;
    IgnoreResult(repeating->OffsetBoundingRect(left, top + start), "an offset only moves the frame");
    float y = start;
    const float height = static_cast<float>(rect.Height());
    // Example: height 600, start 100 and tile 200 draw at 100, 300 and 500 and end with y at 700.
    // The frame moved by top+100 and then by 3 times 200, so moving back by top+700 restores it.
    while (height > y) {
        Draw(repeating, context, staticDrawing, 1.0f);
        IgnoreResult(repeating->OffsetBoundingRect(0.0f, tile), "an offset only moves the frame");
        y += tile;
    }
    IgnoreResult(repeating->OffsetBoundingRect(-left, -top - y), "an offset only moves the frame");
}

void DrawPageHelper(KXGraphicsContext* context, bool staticDrawing, bool flashZoom, CAnnotationArray& objects,
                    COLORREF background, LONG pageHeight, IAnnotation4Base* nonRepeating, IAnnotation4Base* repeating)
{
    if (context == nullptr)
        return;
    const float height = static_cast<float>(pageHeight);
    KXSolidBrush brush{Color(PageColourFromCOLORREF(background))};
    IgnoreResult(context->FillRectangle(&brush, 0.0f, 0.0f, kPageWidthF, height), kPaintingGoesOn);
    IgnoreResult(context->SetClip(RectF(0.0f, 0.0f, kPageWidthF, height)), kPaintingGoesOn);
    CRect page(0, 0, static_cast<int>(kPageWidthF), static_cast<int>(pageHeight));
    DrawProtectedLayerHelper(context, page, nonRepeating, repeating, staticDrawing);
    // The walk stops at the first null entry, so objects after it are not drawn.
    for (UINT i = 0; i < objects.GetCount() && objects[i] != nullptr; ++i) {
        const ANNOTATION_TYPE kind = objects[i]->GetAnnotationType();
        const bool keepsItsZoom = flashZoom && (kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO);
        Draw(objects[i], context, staticDrawing, keepsItsZoom ? -1.0f : 1.0f);
    }
}

void DrawPageHelper(KXGraphicsContext* context, CRect rect, bool staticDrawing, bool flashZoom,
                    CAnnotationArray& objects, COLORREF background, LONG pageHeight, IAnnotation4Base* nonRepeating,
                    IAnnotation4Base* repeating)
{
    // A zero height would divide by zero when the scale is worked out.
    if (context == nullptr || pageHeight <= 0)
        return;
    // The smaller ratio keeps the whole page inside the rectangle: a 400 by 600 rectangle and a
    // page 1000 high give min(0.5, 0.6) = 0.5, so the page fills the width.
    const float scale = std::min(static_cast<float>(rect.Width()) / kPageWidthF,
                                 static_cast<float>(rect.Height()) / static_cast<float>(pageHeight));
    IgnoreResult(context->ScaleTransform(scale, scale), kPaintingGoesOn);
    IgnoreResult(context->SetSmoothingMode(staticDrawing ? kSmoothingNone : kSmoothingAntiAlias), kPaintingGoesOn);
    DrawPageHelper(context, staticDrawing, flashZoom, objects, background, pageHeight, nonRepeating, repeating);
}
