/*
 * Implements the page-object frame: a rectangle, a rotation in degrees about its centre, and two
 * mirror flags. Every point and rectangle map goes through Rotate, which builds a rotation matrix
 * about a centre and skips angles under kNoRotation. The frame's own centre is computed from the
 * rectangle on each call. The drawing helpers push the same rotation and mirroring onto a graphics
 * context. FormatTransform writes the rotation and mirroring as transform text, and
 * GetSideUsingTangent gives the slide along turned edges that the context-button placement uses.
 */
#include "annotations/AnnotationFrame.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXMatrix.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Angles whose magnitude is below this count as no rotation, so near-zero float noise leaves
// points and context transforms untouched.
constexpr float kNoRotation = 0.0001f;

float Radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

CAnnotationFrame::CAnnotationFrame(const RectF& rect, float rotation, bool mirrorLeftRight, bool mirrorTopBottom)
    : m_rect(rect), m_rotation(rotation), m_mirrorLeftRight(mirrorLeftRight), m_mirrorTopBottom(mirrorTopBottom)
{}

void CAnnotationFrame::Rotate(PointF& point, float degrees, PointF centre)
{
    // Below the threshold the point is returned bit for bit unchanged rather than passed through a
    // matrix; a failed RotateAt does not stop the transform.
    if (std::fabs(degrees) < kNoRotation)
        return;
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(degrees, centre), kPaintingGoesOn);
    matrix.TransformPoints(&point, 1);
}

// Example: the rect (10, 20, 100, 40) gives the centre (60, 40).
PointF CAnnotationFrame::GetCenter() const
{
    return PointF(m_rect.X + m_rect.Width / 2.0f, m_rect.Y + m_rect.Height / 2.0f);
}

void CAnnotationFrame::Transform2DCoordinate(PointF& point) const
{
    Rotate(point, m_rotation, GetCenter());
}
// The angle is negated, so this undoes Transform2DCoordinate about the same centre.
void CAnnotationFrame::Untransform2DCoordinate(PointF& point) const
{
    Rotate(point, -m_rotation, GetCenter());
}
void CAnnotationFrame::TransformAroundPoint(PointF& point, PointF centre) const
{
    Rotate(point, m_rotation, centre);
}
void CAnnotationFrame::UntransformAroundPoint(PointF& point, PointF centre) const
{
    Rotate(point, -m_rotation, centre);
}

CFloatBox CAnnotationFrame::Transform2dRectangle(RectF rect) const
{
    CFloatBox box;
    box.p0 = PointF(rect.X, rect.Y);
    box.p1 = PointF(rect.GetRight(), rect.Y);
    box.p2 = PointF(rect.X, rect.GetBottom());
    box.p3 = PointF(rect.GetRight(), rect.GetBottom());
    for (PointF* corner : {&box.p0, &box.p1, &box.p2, &box.p3})
        Transform2DCoordinate(*corner);
    return box;
}

void CAnnotationFrame::Transform2dRectangle(CRect* rect) const
{
    if (rect == nullptr)
        return;
    const CFloatBox box =
        Transform2dRectangle(RectF(static_cast<float>(rect->left), static_cast<float>(rect->top),
                                   static_cast<float>(rect->Width()), static_cast<float>(rect->Height())));
    // Left comes only from the two left corners, right from the right corners, top from the top
    // corners and bottom from the bottom corners; each float is saturated into int range.
    rect->left = ClampToInt(std::min(box.p0.X, box.p2.X));
    rect->right = ClampToInt(std::max(box.p1.X, box.p3.X));
    rect->top = ClampToInt(std::min(box.p0.Y, box.p1.Y));
    rect->bottom = ClampToInt(std::max(box.p2.Y, box.p3.Y));
}

CRect CAnnotationFrame::RepaintBox(RectF rect) const
{
    const CFloatBox box = Transform2dRectangle(rect);
    const PointF least = box.GetMinimum();
    const PointF most = box.GetMaximum();
    // The least corner is only clamped, while the greatest is truncated and then pushed out by
    // two: a maximum X of 10.7 gives right = 12.
    return CRect(ClampToInt(least.X), ClampToInt(least.Y), ClampToInt(std::trunc(most.X) + 2.0),
                 ClampToInt(std::trunc(most.Y) + 2.0));
}

void CAnnotationFrame::MirrorPointIfNeeded(PointF& point) const
{
    const PointF centre = GetCenter();
    // Reflection about the centre line: with a centre X of 60, a point at X 70 moves to 50.
    if (m_mirrorLeftRight)
        point.X = 2.0f * centre.X - point.X;
    if (m_mirrorTopBottom)
        point.Y = 2.0f * centre.Y - point.Y;
}

void CAnnotationFrame::MirrorRectangleIfNeeded(CRect& rect) const
{
    const PointF centre = GetCenter();
    if (m_mirrorLeftRight) {
        // Width and the reflected edges are computed in 64 bits, so rects near the int limits do
        // not overflow before ClampToInt saturates them. Example: centre X 60, left 50, right 80
        // gives width 30, left 60 − 20 = 40 and right 70.
        const int64_t c = ClampToInt(centre.X);
        const int64_t width = int64_t{rect.right} - rect.left;
        rect.left = ClampToInt(static_cast<double>(c - (rect.right - c)));
        rect.right = ClampToInt(static_cast<double>(rect.left + width));
    }
    if (m_mirrorTopBottom) {
        const int64_t c = ClampToInt(centre.Y);
        const int64_t height = int64_t{rect.bottom} - rect.top;
        rect.top = ClampToInt(static_cast<double>(c - (rect.bottom - c)));
        rect.bottom = ClampToInt(static_cast<double>(rect.top + height));
    }
}

void CAnnotationFrame::ApplySelectionDrawingMatrix(KXGraphicsContext* context) const
{
    // With no context or no rotation worth applying, the context is left as it is.
    if (context == nullptr || std::fabs(m_rotation) < kNoRotation)
        return;
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(m_rotation, GetCenter()), kPaintingGoesOn);
    IgnoreResult(context->MultiplyTransform(&matrix), kPaintingGoesOn);
}

void CAnnotationFrame::ApplyFlipDrawingMatrix(KXGraphicsContext* context) const
{
    if (context == nullptr)
        return;
    const PointF centre = GetCenter();
    // Each flip translates to the centre line, scales by −1 and translates back, reflecting
    // drawing about that line much as MirrorPointIfNeeded reflects points.
    if (m_mirrorLeftRight) {
        IgnoreResult(context->TranslateTransform(centre.X, 0.0f), kPaintingGoesOn);
        IgnoreResult(context->ScaleTransform(-1.0f, 1.0f), kPaintingGoesOn);
        IgnoreResult(context->TranslateTransform(-centre.X, 0.0f), kPaintingGoesOn);
    }
    if (m_mirrorTopBottom) {
        IgnoreResult(context->TranslateTransform(0.0f, centre.Y), kPaintingGoesOn);
        IgnoreResult(context->ScaleTransform(1.0f, -1.0f), kPaintingGoesOn);
        IgnoreResult(context->TranslateTransform(0.0f, -centre.Y), kPaintingGoesOn);
    }
}

void CAnnotationFrame::ApplyInteriorDrawingMatrix(KXGraphicsContext* context, RectF* clip) const
{
    if (context == nullptr)
        return;
    const PointF centre = GetCenter();
    CKXMatrix matrix;
    // Unlike ApplySelectionDrawingMatrix, the rotation is multiplied in even when it is zero.
    IgnoreResult(matrix.RotateAt(m_rotation, centre), kPaintingGoesOn);
    IgnoreResult(context->MultiplyTransform(&matrix), kPaintingGoesOn);
    // The clip's corners are turned back by the rotation and replaced by their bounding box, so in
    // the object's frame the clip still covers the page area it named.
    if (clip != nullptr && std::fabs(m_rotation) >= kNoRotation) {
        PointF corners[4] = {PointF(clip->X, clip->Y), PointF(clip->GetRight(), clip->Y),
                             PointF(clip->X, clip->GetBottom()), PointF(clip->GetRight(), clip->GetBottom())};
        float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (PointF& corner : corners) {
            Rotate(corner, -m_rotation, centre);
            left = std::min(left, corner.X);
            right = std::max(right, corner.X);
            top = std::min(top, corner.Y);
            bottom = std::max(bottom, corner.Y);
        }
        *clip = RectF(left, top, right - left, bottom - top);
    }
    ApplyFlipDrawingMatrix(context);
    // The clip is mirrored after the flip: with a centre X of 60, a clip at X 70 of width 20
    // becomes X 120 − 70 − 20 = 30, covering 30 to 50.
    if (clip != nullptr) {
        if (m_mirrorLeftRight)
            clip->X = 2.0f * centre.X - clip->X - clip->Width;
        if (m_mirrorTopBottom)
            clip->Y = 2.0f * centre.Y - clip->Y - clip->Height;
    }
}

CAtlStringA CAnnotationFrame::FormatTransform() const
{
    const PointF centre = GetCenter();
    std::string text = "rotate(";
    AppendFixedList(text, {m_rotation, centre.X, centre.Y}, 2, ',');
    text += ')';
    // Read as an SVG transform list, translate acts first and scale second, so x becomes
    // 2·trunc(cx) − x: a centre X of 60.7 writes scale(-1,1)translate(-120,0).
    if (m_mirrorLeftRight || m_mirrorTopBottom) {
        text += "scale(";
        AppendInteger(text, m_mirrorLeftRight ? -1 : 1);
        text += ',';
        AppendInteger(text, m_mirrorTopBottom ? -1 : 1);
        text += ")translate(";
        // A centre read from a file may be infinite: the conversion saturates.
        AppendInteger(text, m_mirrorLeftRight ? ClampToInt(-2.0 * std::trunc(centre.X)) : 0);
        text += ',';
        AppendInteger(text, m_mirrorTopBottom ? ClampToInt(-2.0 * std::trunc(centre.Y)) : 0);
        text += ')';
    }
    return CAtlStringA(text.c_str(), static_cast<int>(text.size()));
}

float CAnnotationFrame::GetSideUsingTangent(bool divide, float d) const
{
    // Rotations of 90, 270, −90 and the like have no tangent and give 0; the test is exact, so
    // 89.9999 still reaches tan. At 45 degrees, d = 10 gives 10 both ways.
    if (std::fmod(m_rotation - 90.0f, 180.0f) == 0.0f)
        return 0.0f;
    const float t = std::tan(Radians(m_rotation));
    if (!divide)
        return d * t;
    // At rotation 0 the tangent is 0, and dividing also gives 0 rather than infinity.
    return t == 0.0f ? 0.0f : d / t;
}
