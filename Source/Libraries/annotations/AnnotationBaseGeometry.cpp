// CAnnotationBase: transforms between page and object coordinates, the
// redraw and badge rectangles, point and rectangle hit tests, handle
// dragging and resizing as a group member.
#include "annotations/AnnotationBase.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rotations smaller than this in magnitude are treated as none, so no matrix is built for them.
constexpr float kNoRotation = 0.0001f;
// Screen pixels by which the resize-handle rectangle reaches past the selection rectangle on every
// side.
constexpr float kHandleGrowth = 3.5f;

float Radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Turns point about centre in place with the matrix's RotateAt; near-zero angles leave it
// untouched.
void Rotate(PointF& point, float degrees, PointF centre)
{
    if (std::fabs(degrees) < kNoRotation)
        return;
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(degrees, centre), kPaintingGoesOn);
    matrix.TransformPoints(&point, 1);
}

// Points on the edges count as outside.
bool StrictlyInside(const RectF& rect, PointF p)
{
    return p.X > rect.X && p.X < rect.GetRight() && p.Y > rect.Y && p.Y < rect.GetBottom();
}

// Exact comparison, used to recognise the no-context-button sentinel, which is stored rather than
// computed.
bool SamePoint(PointF a, PointF b)
{
    return a.X == b.X && a.Y == b.Y;
}

} // namespace

// ------------------------------------------------------------ transforms

void CAnnotationBase::Transform2DCoordinate(PointF& point) const
{
    // Maps an unrotated object point to the page by turning it about the rectangle's centre;
    // Untransform2DCoordinate undoes this.
    Rotate(point, m_rotation, GetCenter());
}
void CAnnotationBase::Untransform2DCoordinate(PointF& point) const
{
    Rotate(point, -m_rotation, GetCenter());
}
void CAnnotationBase::TransformAroundPoint(PointF& point, PointF centre) const
{
    Rotate(point, m_rotation, centre);
}
void CAnnotationBase::UntransformAroundPoint(PointF& point, PointF centre) const
{
    Rotate(point, -m_rotation, centre);
}

// Returns the four turned corners: p0 top-left, p1 top-right, p2 bottom-left and p3 bottom-right
// of the unrotated rectangle.
CFloatBox CAnnotationBase::Transform2dRectangle(RectF rect) const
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

void CAnnotationBase::Transform2dRectangle(CRect* rect) const
{
    if (rect == nullptr)
        return;
    const CFloatBox box =
        Transform2dRectangle(RectF(static_cast<float>(rect->left), static_cast<float>(rect->top),
                                   static_cast<float>(rect->Width()), static_cast<float>(rect->Height())));
    rect->left = ClampToInt(std::min(box.p0.X, box.p2.X));
    rect->right = ClampToInt(std::max(box.p1.X, box.p3.X));
    rect->top = ClampToInt(std::min(box.p0.Y, box.p1.Y));
    rect->bottom = ClampToInt(std::max(box.p2.Y, box.p3.Y));
}

void CAnnotationBase::MirrorPointIfNeeded(PointF& point) const
{
    const PointF centre = GetCenter();
    // Reflects across the centre line: with a centre X of 100, a point at 130 goes to 70.
    if (m_mirrorLeftRight)
        point.X = 2.0f * centre.X - point.X;
    if (m_mirrorTopBottom)
        point.Y = 2.0f * centre.Y - point.Y;
}

void CAnnotationBase::MirrorRectangleIfNeeded(CRect& rect) const
{
    const PointF centre = GetCenter();
    if (m_mirrorLeftRight) {
        // Reflects about the rounded centre in 64-bit integers, so the differences cannot overflow
        // before clamping, and keeps the width: with centre 100, left 110 and right 150 become 50
        // and 90.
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

void CAnnotationBase::ApplySelectionDrawingMatrix(KXGraphicsContext* context) const
{
    // Only rotation is applied, so the selection frame, handles and badges are never mirrored.
    if (context == nullptr || std::fabs(m_rotation) < kNoRotation)
        return;
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(m_rotation, GetCenter()), kPaintingGoesOn);
    IgnoreResult(context->MultiplyTransform(&matrix), kPaintingGoesOn);
}

void CAnnotationBase::ApplyFlipDrawingMatrix(KXGraphicsContext* context) const
{
    if (context == nullptr)
        return;
    const PointF centre = GetCenter();
    // Moving the centre to the origin, flipping the axis and moving back mirrors the drawing about
    // the centre line.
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

void CAnnotationBase::ApplyInteriorDrawingMatrix(KXGraphicsContext* context, RectF* clip) const
{
    if (context == nullptr)
        return;
    const PointF centre = GetCenter();
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(m_rotation, centre), kPaintingGoesOn);
    IgnoreResult(context->MultiplyTransform(&matrix), kPaintingGoesOn);
    // The clip is turned back by the rotation and replaced by the box round its corners, so in
    // object coordinates it covers at least the same area.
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
    if (clip != nullptr) {
        // The clip is mirrored like the drawing: with a centre X of 100, a clip starting at 120
        // and 30 wide becomes one starting at 50, covering 50 to 80.
        if (m_mirrorLeftRight)
            clip->X = 2.0f * centre.X - clip->X - clip->Width;
        if (m_mirrorTopBottom)
            clip->Y = 2.0f * centre.Y - clip->Y - clip->Height;
    }
}

// Grows the rectangle by 3.5 screen pixels on each side; AdjustResizeHandleRectToSelectionRect
// shrinks it by the same amount, so each undoes the other.
void CAnnotationBase::AdjustSelectionRectToResizeHandleRect(RectF& rect, float zoom)
{
    rect = Inflated(rect, kHandleGrowth / zoom, kHandleGrowth / zoom);
}

void CAnnotationBase::AdjustResizeHandleRectToSelectionRect(RectF& rect, float zoom)
{
    rect = Inflated(rect, -kHandleGrowth / zoom, -kHandleGrowth / zoom);
}

// ------------------------------------------------------------ locations

RectF CAnnotationBase::SelectionRect(float zoom)
{
    // Works on a copy, so m_rect is unchanged; AdjustBoundingRectToSelectionRect is virtual, so a
    // kind can widen its own frame.
    RectF rect = m_rect;
    AdjustBoundingRectToSelectionRect(rect, zoom);
    return rect;
}

bool CAnnotationBase::HasSoundBadge() const
{
    if (m_sound.IsEmpty())
        return false;
    // When the sound launches on a body click (mode 1), its badge is hidden unless a link also
    // launches on a click. HitTestBody then gives the link, so the badge is the only way left to
    // reach the sound.
    return !(m_soundLaunch == 1 && (m_link.IsEmpty() || m_linkLaunch != 1));
}

CRect CAnnotationBase::get_RedrawRect(bool withBadges, float zoom)
{
    RectF rect = SelectionRect(zoom);
    AdjustSelectionRectToResizeHandleRect(rect, zoom);
    if (withBadges) {
        // With badges, the box also reaches 32/zoom above (room for the rotation handle) and
        // 14/zoom to the right and below; frames under 8 units wide also get 9/zoom more on the
        // left.
        if (rect.Width < 8.0f) {
            rect.X -= 9.0f / zoom;
            rect.Width += 9.0f / zoom;
        }
        rect.Width += 14.0f / zoom;
        rect.Y -= 32.0f / zoom;
        rect.Height += 32.0f / zoom + 14.0f / zoom;
    }
    // The turned corners are boxed and rounded, so the result is in page coordinates for any
    // rotation.
    const CFloatBox box = Transform2dRectangle(rect);
    const float xs[] = {box.p0.X, box.p1.X, box.p2.X, box.p3.X};
    const float ys[] = {box.p0.Y, box.p1.Y, box.p2.Y, box.p3.Y};
    return CRect(ClampToInt(*std::min_element(xs, xs + 4)), ClampToInt(*std::min_element(ys, ys + 4)),
                 ClampToInt(*std::max_element(xs, xs + 4)), ClampToInt(*std::max_element(ys, ys + 4)));
}

void CAnnotationBase::MakeResizeHandles(float zoom, PointF& resizePoint, RectF& frame, PointF& rotationPoint)
{
    frame = SelectionRect(zoom);
    RectF grown = frame;
    AdjustSelectionRectToResizeHandleRect(grown, zoom);
    resizePoint = PointF(grown.GetRight(), grown.GetBottom());
    // The resize handle sits on the grown rectangle's bottom-right corner, and the rotation handle
    // 16 screen pixels above the middle of its top; both are in unrotated object coordinates.
    rotationPoint = PointF(grown.X + grown.Width / 2.0f, grown.Y - 16.0f / zoom);
}

RectF CAnnotationBase::GetLinkLocation(float zoom)
{
    const RectF frame = SelectionRect(zoom);
    const float side = 18.0f / zoom;
    // An 18-pixel square inside the bottom-left corner of the selection frame; the sound badge
    // moves one square to the right when a link badge is shown.
    return RectF(frame.X, frame.GetBottom() - side, side, side);
}

RectF CAnnotationBase::GetSoundLocation(float zoom)
{
    RectF rect = GetLinkLocation(zoom);
    if (HasLinkBadge())
        rect.X += 18.0f / zoom;
    return rect;
}

float CAnnotationBase::GetSideUsingTangent(bool divide, float d) const
{
    // At 90 degrees plus any multiple of 180 the tangent is undefined, so 0 is returned; at 45
    // degrees, a d of 20 gives 20 either way.
    if (std::fmod(m_rotation - 90.0f, 180.0f) == 0.0f)
        return 0.0f;
    const float t = std::tan(Radians(m_rotation));
    if (!divide)
        return d * t;
    return t == 0.0f ? 0.0f : d / t;
}

PointF CAnnotationBase::GetContextButtonLocation(float zoom)
{
    RectF grown = SelectionRect(zoom);
    AdjustSelectionRectToResizeHandleRect(grown, zoom);
    const CFloatBox box = Transform2dRectangle(grown);
    const PointF tl = box.p0;
    const PointF tr = box.p1;
    const PointF br = box.p3;
    // The button is kept at least m, 10 screen pixels, inside the page's left and top, and left of
    // r, which is kContextButtonPageWidth minus m.
    const float m = 10.0f / zoom;
    const float r = kContextButtonPageWidth - m;
    auto t = [this](float d) { return GetSideUsingTangent(false, d); };
    auto u = [this](float d) { return GetSideUsingTangent(true, d); };

    // The search starts at the turned top-right corner. If that corner lies past r or m, the point
    // slides along the turned top edge to that x, and the tangent terms turn the x distance into
    // the matching y change. The inner tests switch to the neighbouring corner or edge when the
    // slide would run past a corner.
    PointF p = tr;
    if (tr.X > r) {
        const float d = tr.X - r;
        p.Y = tr.Y - t(d);
        if (p.Y < tl.Y && tl.Y < tr.Y)
            p.Y = tl.X > r ? tl.Y + u(tl.X - r) : tl.Y;
        else if (p.Y > tr.Y && br.Y < tr.Y)
            p.Y = tr.Y + u(d);
        p.X = r;
        p.Y = std::max(p.Y, m);
    } else if (tr.X < m) {
        const float d = tr.X - m;
        p.Y = tr.Y - t(d);
        if (p.Y > tl.Y && tl.Y > tr.Y)
            p.Y = tl.X < m ? tl.Y + u(tl.X - m) : tl.Y;
        else if (p.Y < tr.Y && tr.Y < br.Y)
            p.Y = tr.Y + u(d);
        p.X = m;
    }
    // A point at or above the top margin is slid the same way down to y = m and kept at least m
    // from the left.
    if (p.Y <= m) {
        p.X = p.X - u(p.Y - m);
        if (p.X < tl.X && tl.X < tr.X)
            p.X = tl.Y < m ? tl.X + t(tl.Y - m) : tl.X;
        else if (p.X > tr.X && tl.X < tr.X)
            p.X = tr.X + t(tr.Y - m);
        p.Y = m;
        p.X = std::max(p.X, m);
    }
    // Turned back into unrotated object coordinates, where HitTestContextButton tests and the
    // button is drawn under the selection rotation, then nudged 4 pixels left and down.
    Untransform2DCoordinate(p);
    p.X -= 4.0f / zoom;
    p.Y += 4.0f / zoom;
    // If clamping left the point more than 5 pixels outside the handle rectangle, the sentinel
    // pair reports that there is no button.
    if (Inside(Inflated(grown, 5.0f / zoom, 5.0f / zoom), p))
        return p;
    return PointF(kNoContextButton, kNoContextButton);
}

// ------------------------------------------------------------ point tests

HITTEST CAnnotationBase::HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask,
                                                       CAtlString& target)
{
    // A zoom of -1 stands for 1; a zero, negative or NaN zoom hits nothing, which keeps the
    // divisions by zoom below defined.
    if (zoom == -1.0f)
        zoom = 1.0f;
    if (!(zoom > 0.0f))
        return HITTEST_NONE;
    // A quick rejection in page coordinates against the redraw box including badges; the right and
    // bottom edges are exclusive.
    const CRect redraw = get_RedrawRect(true, zoom);
    if (point.x < redraw.left || point.x >= redraw.right || point.y < redraw.top || point.y >= redraw.bottom)
        return HITTEST_NONE;
    PointF p(static_cast<float>(point.x), static_cast<float>(point.y));
    // All handle, badge and body geometry is unrotated, so the point is turned back once here.
    Untransform2DCoordinate(p);

    // The order is link badge, sound badge, handles, context button, then body; the first hit
    // wins, so a badge lying over the body takes the click.
    HITTEST hit = HITTEST_NONE;
    if ((requestMask & HITTEST_LINK) && (hit = HitTestShortcutButton(requestMask, p, zoom, target)) != HITTEST_NONE)
        return hit;
    if ((requestMask & HITTEST_SOUND) && (hit = HitTestSoundButton(requestMask, p, zoom, target)) != HITTEST_NONE)
        return hit;
    if ((hit = HitTestResizeHandles(p, zoom, requestMask)) != HITTEST_NONE)
        return hit;
    if ((requestMask & HITTEST_CONTEXT_BUTTON) && (hit = HitTestContextButton(p, zoom, requestMask)) != HITTEST_NONE)
        return hit;
    if (!(requestMask & (HITTEST_BODY | HITTEST_LINK | HITTEST_SOUND | HITTEST_REQUEST_1024)))
        return HITTEST_NONE;
    // Mirroring applies only to the body test, because the selection frame and handles are never
    // mirrored.
    MirrorPointIfNeeded(p);
    hit = HitTestBody(p, zoom, requestMask);
    if (hit == HITTEST_NONE)
        return HITTEST_NONE;
    // A body hit on an object whose link launches on a click reports the link with its target,
    // ahead of a sound with the same mode.
    if (m_linkLaunch == 1) {
        target = m_link;
        return HITTEST_LINK;
    }
    if (m_soundLaunch == 1) {
        target = GetPathToSoundFile().GetFilePathString();
        return HITTEST_SOUND;
    }
    return hit;
}

HITTEST CAnnotationBase::HitTestResizeHandles(PointF point, float zoom, DWORD requestMask)
{
    PointF resize;
    PointF rotation;
    RectF frame;
    MakeResizeHandles(zoom, resize, frame, rotation);
    // The tolerance is 14 screen pixels for objects more than 32 pixels each way, else 7. At zoom
    // 2, a 40 by 40 object passes 40 > 16, so h is 7 page units.
    const float h = (m_rect.Width > 32.0f / zoom && m_rect.Height > 32.0f / zoom ? 14.0f : 7.0f) / zoom;
    const RectF box(point.X - h, point.Y - h, 2 * h, 2 * h);
    if ((requestMask & HITTEST_RESIZE) && Inside(box, resize))
        return HITTEST_RESIZE;
    // The rotation box is one unit larger on every side, at any zoom.
    if ((requestMask & HITTEST_ROTATE) && Inside(Inflated(box, 1.0f, 1.0f), rotation))
        return HITTEST_ROTATE;
    return HITTEST_NONE;
}

HITTEST CAnnotationBase::HitTestContextButton(PointF point, float zoom, DWORD)
{
    if (!IsBigEnoughForRecognition(zoom))
        return HITTEST_NONE;
    const PointF at = GetContextButtonLocation(zoom);
    if (SamePoint(at, PointF(kNoContextButton, kNoContextButton)))
        return HITTEST_NONE;
    // The button's hit square follows the same size rule, 32 or 16 screen pixels, centred on its
    // location.
    const float side = (m_rect.Width > 32.0f / zoom && m_rect.Height > 32.0f / zoom ? 32.0f : 16.0f) / zoom;
    return Inside(RectF(at.X - side / 2, at.Y - side / 2, side, side), point) ? HITTEST_CONTEXT_BUTTON : HITTEST_NONE;
}

HITTEST CAnnotationBase::HitTestShortcutButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    // A link that launches on a body click has no badge to hit.
    if (m_link.IsEmpty() || m_linkLaunch == 1)
        return HITTEST_NONE;
    if (!StrictlyInside(GetLinkLocation(zoom), point))
        return HITTEST_NONE;
    target = m_link;
    return HITTEST_LINK;
}

HITTEST CAnnotationBase::HitTestSoundButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    if (!HasSoundBadge() || !StrictlyInside(GetSoundLocation(zoom), point))
        return HITTEST_NONE;
    target = GetPathToSoundFile().GetFilePathString();
    return HITTEST_SOUND;
}

HITTEST CAnnotationBase::HitTestBody(PointF point, float, DWORD requestMask)
{
    if (!(requestMask & HITTEST_BODY))
        return HITTEST_NONE;
    if (!Inside(SelectionRect(0.0f), point))
        return HITTEST_NONE;
    // Routes the same way as HasSoundBadge: a sound launched on a click is reported unless a link
    // also launches on a click.
    if (m_soundLaunch == 1)
        return !m_link.IsEmpty() && m_linkLaunch == 1 ? HITTEST_LINK : HITTEST_SOUND;
    return m_linkLaunch == 1 ? HITTEST_LINK : HITTEST_BODY;
}

// ------------------------------------------------------------ rectangle tests

HITTEST CAnnotationBase::HitTestAnnotationAgainstBoundingRect(const tagRECT& rect)
{
    // Compares the unrotated bounding rectangle with the band, so rotation plays no part.
    return CAnnotationHitTester::DoHitTest(m_rect, MakeRectF(CRect(rect)));
}

HITTEST CAnnotationBase::HitTestAnnotationAgainstRedrawRect(const tagRECT& rect)
{
    // Uses the page-space redraw box at zoom 1 without badges, which bounds the rotated object.
    return CAnnotationHitTester::DoHitTest(MakeRectF(get_RedrawRect(false, 1.0f)), MakeRectF(CRect(rect)));
}

HITTEST CAnnotationBase::CAnnotationHitTester::DoHitTest(const RectF& object, const RectF& test)
{
    RectF intersection;
    if (!RectF::Intersect(intersection, object, test))
        return HitTestCheckForZeroDimension(intersection, object, test);
    return HitTestCheckForPartialSelection(intersection, object);
}

HITTEST CAnnotationBase::CAnnotationHitTester::HitTestCheckForZeroDimension(RectF& intersection, const RectF& object,
                                                                            const RectF& test)
{
    // Only a rectangle with exactly one zero side, a horizontal or vertical line, gets a second
    // test; a point, or a rectangle with area that misses, hits nothing.
    if ((object.Width == 0.0f) == (object.Height == 0.0f))
        return HITTEST_NONE;
    RectF widened = object;
    // The line gets a thickness of 2 units about its position: a vertical line at X 50 becomes X
    // 49 to 51.
    if (object.Width == 0.0f) {
        widened.X -= 1.0f;
        widened.Width = 2.0f;
    } else {
        widened.Y -= 1.0f;
        widened.Height = 2.0f;
    }
    if (!RectF::Intersect(intersection, widened, test))
        return HITTEST_NONE;
    return HitTestCheckForPartialSelection(intersection, widened);
}

HITTEST CAnnotationBase::CAnnotationHitTester::HitTestCheckForPartialSelection(const RectF& intersection,
                                                                               const RectF& object)
{
    const float area = intersection.Width * intersection.Height;
    // More than half the object's area inside the band selects it whole, and any smaller overlap
    // is partial. For a 100 by 100 object, an overlap of 60 by 100 gives 6000 > 5000 and a body
    // hit, while 40 by 100 gives a partial one.
    if (area > object.Width * object.Height / 2.0f)
        return HITTEST_BODY;
    return area > 0.0f ? HITTEST_PARTIAL : HITTEST_NONE;
}

// ------------------------------------------------------------ handles

HRESULT CAnnotationBase::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance)
{
    if (handle == HITTEST_ROTATE) {
        const PointF centre = GetCenter();
        const float dx = static_cast<float>(x) - centre.X;
        const float dy = static_cast<float>(y) - centre.Y;
        const float r = std::hypot(dx, dy);
        // A pointer on the centre has no direction, so the rotation stays as it is.
        if (r == 0.0f)
            return S_OK;
        // The angle runs clockwise from straight above the centre, with y growing downward. asin
        // gives -90 to 90 from the x offset, and pointers below the centre are mirrored to 180
        // minus that: right gives 90, down-right 135 and down-left 225. The clamp keeps rounding
        // within asin's domain.
        float angle = std::asin(std::clamp(dx / r, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
        if (dy > 0.0f)
            angle = 180.0f - angle;
        return put_Rotation(SnapAngle(angle));
    }
    if (handle == HITTEST_RESIZE) {
        PointF p(static_cast<float>(x), static_cast<float>(y));
        Untransform2DCoordinate(p);
        float ignored = 0;
        const RectF rect = PositionMoveHandle(zoom, p, proportional, distance != nullptr ? distance : &ignored);
        const SizeF minimum = GetMinimumSize();
        // A result under the kind's minimum size is dropped and the object keeps its size, still
        // returning S_OK.
        if (rect.Width >= minimum.Width && rect.Height >= minimum.Height)
            return put_RawPosition(rect.X, rect.Y, rect.GetRight(), rect.GetBottom());
        return S_OK;
    }
    return E_INVALIDARG;
}

RectF CAnnotationBase::PositionMoveHandle(float zoom, PointF point, bool proportional, float* distance)
{
    *distance = 0.0f;
    RectF rect = SelectionRect(zoom);
    // The pointer drags the corner of the grown rectangle, so the size is set there and then
    // shrunk back to the selection rectangle and then to the bounding rectangle.
    AdjustSelectionRectToResizeHandleRect(rect, zoom);
    // Objects at most 1 unit on a side can only grow when resized proportionally.
    const bool tiny = m_rect.Width <= 1.0f || m_rect.Height <= 1.0f;
    if (proportional) {
        *distance = CalculateProportionalResize(rect, point, tiny);
    } else {
        rect.Width = point.X - rect.X;
        rect.Height = point.Y - rect.Y;
    }
    AdjustResizeHandleRectToSelectionRect(rect, zoom);
    AdjustSelectionRectToBoundingRect(rect, zoom);
    const SizeF minimum = GetMinimumSize();
    // A proportional result without area is refused by returning the current rectangle; in a free
    // resize, a non-positive side becomes the minimum.
    if (proportional) {
        if (rect.Width <= 0.0f || rect.Height <= 0.0f)
            return m_rect;
    } else {
        if (rect.Width <= 0.0f)
            rect.Width = minimum.Width;
        if (rect.Height <= 0.0f)
            rect.Height = minimum.Height;
    }
    // Keep the rotated top-left corner where it is on the page.
    const PointF newCentre(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f);
    // Resizing moves the centre that the rotation turns about; shifting by the difference between
    // the top-left turned about the old centre and about the new one keeps that corner in place.
    PointF aboutOld(rect.X, rect.Y);
    PointF aboutNew(rect.X, rect.Y);
    TransformAroundPoint(aboutOld, GetCenter());
    TransformAroundPoint(aboutNew, newCentre);
    rect.X += aboutOld.X - aboutNew.X;
    rect.Y += aboutOld.Y - aboutNew.Y;
    return rect;
}

float CAnnotationBase::CalculateProportionalResize(RectF& rect, PointF point, bool growOnly) const
{
    const SizeF minimum = GetMinimumSize();
    // A zero side becomes the minimum, so the ratio below is defined.
    if (rect.Width == 0.0f)
        rect.Width = minimum.Width;
    if (rect.Height == 0.0f)
        rect.Height = minimum.Height;
    const float k = rect.Height / rect.Width;
    // A negative ratio leaves rect unchanged and returns 120.
    if (k < 0.0f)
        return 120.0f;
    // The new bottom-right is where the diagonal through the top-left, of slope k, meets the line
    // x + y = s through the pointer. For rect 0,0,100,50 and pointer (150, 90): k is 0.5, s is 240
    // and x is 160, giving 160 by 80 and a distance of about 14.1.
    const float s = point.X + point.Y;
    const float x = (rect.Y - rect.X * k - s) / (-1.0f - k);
    RectF result(rect.X, rect.Y, x - rect.X, s - x - rect.Y);
    // With growOnly, a result smaller on either side is replaced by the unchanged rectangle.
    if (growOnly && !(result.GetRight() >= rect.GetRight() && result.GetBottom() >= rect.GetBottom()))
        result = rect;
    rect = result;
    return std::hypot(rect.GetRight() - point.X, rect.GetBottom() - point.Y);
}

HRESULT CAnnotationBase::ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom,
                                                       float newLeft, float newTop, float newRight, float newBottom,
                                                       float groupRotation)
{
    // A group without extent on an axis has no scale on it: keep the size.
    const float sx = oldRight != oldLeft ? (newRight - newLeft) / (oldRight - oldLeft) : 1.0f;
    // Scale factors from the old group extent to the new one: a group going from 100 to 150 wide
    // gives an sx of 1.5.
    const float sy = oldTop != oldBottom ? (newTop - newBottom) / (oldTop - oldBottom) : 1.0f;
    const PointF oldCentre((oldLeft + oldRight) / 2.0f, (oldTop + oldBottom) / 2.0f);
    const PointF newCentre((newLeft + newRight) / 2.0f, (newTop + newBottom) / 2.0f);

    const CFloatBox box = Transform2dRectangle(m_rect);
    PointF corners[4] = {box.p0, box.p1, box.p2, box.p3};
    // Each turned corner is taken out of the group rotation about the old centre, scaled from the
    // old top-left to the new one, and turned back about the new centre.
    for (PointF& corner : corners) {
        Rotate(corner, -groupRotation, oldCentre);
        corner = PointF((corner.X - oldLeft) * sx + newLeft, (corner.Y - oldTop) * sy + newTop);
        Rotate(corner, groupRotation, newCentre);
    }
    PointF topLeft = corners[0];
    PointF bottomRight = corners[3];
    // The midpoint of the moved top-left and bottom-right is the new centre; turning both back by
    // the object's own rotation about it gives the unrotated corners.
    const PointF centre((topLeft.X + bottomRight.X) / 2.0f, (topLeft.Y + bottomRight.Y) / 2.0f);
    UntransformAroundPoint(topLeft, centre);
    UntransformAroundPoint(bottomRight, centre);

    // The line direction is read before m_rect changes and put back afterwards, so for kinds that
    // answer the property the min and max reordering below does not change it.
    CLongProp direction(PROP_LINE_DIRECTION, 0);
    const bool hasDirection = GetProperty(&direction) == S_OK;
    const float left = std::min(topLeft.X, bottomRight.X);
    const float top = std::min(topLeft.Y, bottomRight.Y);
    m_rect = RectF(left, top, std::max(topLeft.X, bottomRight.X) - left, std::max(topLeft.Y, bottomRight.Y) - top);
    if (hasDirection)
        IgnoreResult(PutProperty(direction), "a kind without the property keeps its own");
    return S_OK;
}
