// The gallery preview of one page object, and the point rotation that fits
// a turned object's outline into it.
#include "annotations/AnnotationManipulator.h"

#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Unset until the program (or a test) chooses; the system's window colour
// stands in until then.
std::atomic<int64_t> g_thumbnailBackground{-1};

// The smallest rectangle holding the four corners of (left, top, right,
// bottom) turned about its centre.
void TurnedOutline(float& left, float& top, float& right, float& bottom, float angle)
{
    const PointF centre((left + right) * 0.5f, (top + bottom) * 0.5f);
    PointF corners[4] = {PointF(left, top), PointF(right, top), PointF(left, bottom), PointF(right, bottom)};
    for (PointF& corner : corners)
        TransformAroundPoint(corner, centre, angle);
    left = right = corners[0].X;
    top = bottom = corners[0].Y;
    for (const PointF& corner : corners) {
        left = std::min(left, corner.X);
        right = std::max(right, corner.X);
        top = std::min(top, corner.Y);
        bottom = std::max(bottom, corner.Y);
    }
}

} // namespace

void TransformAroundPoint(PointF& point, PointF centre, float angle)
{
    const float radians = angle * 3.1415927f / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const float dx = point.X - centre.X;
    const float dy = point.Y - centre.Y;
    point.X = cosine * dx - sine * dy + centre.X;
    point.Y = sine * dx + cosine * dy + centre.Y;
}

void CAnnotationManipulator::SetThumbnailBackgroundColor(COLORREF colour)
{
    g_thumbnailBackground.store(static_cast<int64_t>(colour & 0x00FFFFFFu));
}

COLORREF CAnnotationManipulator::GetThumbnailBackgroundColor()
{
    const int64_t chosen = g_thumbnailBackground.load();
    return chosen >= 0 ? static_cast<COLORREF>(chosen) : GetSysColor(5);
}

HRESULT CAnnotationManipulator::CreateAnnotationThumbnail(IAnnotation4Base* object, const COrvelFilePath& path,
                                                          int width, int height)
{
    if (object == nullptr || width < 1 || height < 1)
        return E_INVALIDARG;
    width = std::min(width, kMaxObjectPictureSide);
    height = std::min(height, kMaxObjectPictureSide);
    KXBackingStore store(width, height, false);
    KXGraphicsContext* context = store.GetGraphics();
    if (context == nullptr)
        return E_OUTOFMEMORY;
    const COLORREF background = GetThumbnailBackgroundColor();
    store.Clear(Color(static_cast<BYTE>(background & 0xFF), static_cast<BYTE>((background >> 8) & 0xFF),
                      static_cast<BYTE>((background >> 16) & 0xFF)));

    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    const float rotation = object->get_Rotation();
    if (rotation != 0.0f)
        TurnedOutline(left, top, right, bottom, rotation);

    const float objectWidth = right - left;
    const float objectHeight = bottom - top;
    const float roomX = static_cast<float>(width - 4);
    const float roomY = static_cast<float>(height - 4);
    float scale = std::min({roomX / (objectWidth + 2.0f), roomY / (objectHeight + 2.0f), 1.0f});
    // A damaged frame (inverted, or not a number) is drawn unscaled rather
    // than mirrored or lost.
    if (!std::isfinite(scale) || scale <= 0.0f)
        scale = 1.0f;
    const float dx = (roomX - scale * (objectWidth + 2.0f)) * 0.5f + 2.0f - scale * left;
    const float dy = (roomY - scale * (objectHeight + 2.0f)) * 0.5f + 2.0f - scale * top;
    IgnoreResult(context->TranslateTransform(dx, dy), kPaintingGoesOn);
    IgnoreResult(context->ScaleTransform(scale, scale), kPaintingGoesOn);
    IgnoreResult(context->SetSmoothingMode(2), kPaintingGoesOn);
    // Drawn as still pictures: a Flash movie or video shows its gallery
    // picture (its last snapshot or the stock Flash picture), not its player.
    IgnoreResult(object->DrawAnnotation(context, RectF(0.0f, 0.0f, 10000.0f, 10000.0f), true, 1.0f),
                 "an object that cannot draw leaves the background");
    return store.Save(path, u"image/png");
}
