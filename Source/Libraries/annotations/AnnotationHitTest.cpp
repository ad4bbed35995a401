/*
 * Answers where a pointer or a rubber band falls on one page object. The point test first rejects
 * points outside the object's redraw rectangle. It then maps the point into the object's frame and
 * asks the object's own badge, handle, context-button and body tests in a fixed order, and the
 * first hit wins. The body test alone sees the point mirrored the way the object draws. The
 * rectangle tests pass the object's stored or redraw rectangle, with the band, to static helpers
 * that grade the overlap by area and widen a line-thin object so a band can still catch it.
 */
#include "annotations/AnnotationHitTest.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationHandles.h"

namespace {

// Points on an edge count as outside, so a badge's border is not a hit, and a rectangle with zero
// width or height contains no point at all.
bool StrictlyInside(const RectF& rect, PointF p)
{
    return p.X > rect.X && p.X < rect.GetRight() && p.Y > rect.Y && p.Y < rect.GetBottom();
}

// Exact float comparison, as used against the no-context-button marker location.
bool SamePoint(PointF a, PointF b)
{
    return a.X == b.X && a.Y == b.Y;
}

} // namespace

// ------------------------------------------------------------ point tests

HITTEST CAnnotationHitTest::HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask,
                                                          CAtlString& target) const
{
    // -1 is taken as zoom 1. Any other value not above zero, NaN included, is refused, since the
    // handle and button sizes below divide by zoom.
    if (zoom == -1.0f)
        zoom = 1.0f;
    if (!(zoom > 0.0f))
        return HITTEST_NONE;
    // The redraw rectangle, badges included, is in page pixels and serves as a cheap reject; the
    // right and bottom edges are excluded.
    const CRect redraw = m_object.get_RedrawRect(true, zoom);
    if (point.x < redraw.left || point.x >= redraw.right || point.y < redraw.top || point.y >= redraw.bottom)
        return HITTEST_NONE;
    PointF p(static_cast<float>(point.x), static_cast<float>(point.y));
    // Back into the object's own frame before any part is tested, so badge, handle and button
    // positions can be compared in object units.
    m_object.Frame().Untransform2DCoordinate(p);

    HITTEST hit = HITTEST_NONE;
    // Order matters: badges win over handles, handles over the context button, and all of these
    // over the body, so a badge drawn over the stroke opens its link rather than selecting the
    // object.
    if ((requestMask & HITTEST_LINK) &&
        (hit = m_object.HitTestShortcutButton(requestMask, p, zoom, target)) != HITTEST_NONE)
        return hit;
    if ((requestMask & HITTEST_SOUND) &&
        (hit = m_object.HitTestSoundButton(requestMask, p, zoom, target)) != HITTEST_NONE)
        return hit;
    // Handles are asked for whatever the mask holds, because the handle test checks the resize and
    // rotate bits itself.
    if ((hit = m_object.HitTestResizeHandles(p, zoom, requestMask)) != HITTEST_NONE)
        return hit;
    if ((requestMask & HITTEST_CONTEXT_BUTTON) &&
        (hit = m_object.HitTestContextButton(p, zoom, requestMask)) != HITTEST_NONE)
        return hit;
    // Without one of these bits no body result could be used, so the mirrored body test is
    // skipped.
    if (!(requestMask & (HITTEST_BODY | HITTEST_LINK | HITTEST_SOUND | HITTEST_REQUEST_1024)))
        return HITTEST_NONE;
    // Only the body is tested in the mirrored frame the object draws in; the badges and handles
    // above use the unmirrored point.
    m_object.Frame().MirrorPointIfNeeded(p);
    hit = m_object.HitTestBody(p, zoom, requestMask);
    if (hit == HITTEST_NONE)
        return HITTEST_NONE;
    const CAnnotationLinks& links = m_object.GetLinks();
    // A link or sound launched by the whole body turns any body hit into that launch, with the
    // target filled in; the link is preferred when both are set.
    if (links.GetLinkLaunch() == 1) {
        target = links.GetLink();
        return HITTEST_LINK;
    }
    if (links.GetSoundLaunch() == 1) {
        target = links.GetPathToSoundFile(m_object.m_pTempFileManager).GetFilePathString();
        return HITTEST_SOUND;
    }
    return hit;
}

HITTEST CAnnotationHitTest::HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) const
{
    const CAnnotationHandles handles(m_object);
    PointF resize;
    PointF rotation;
    RectF frame;
    handles.MakeResizeHandles(zoom, resize, frame, rotation);
    // Half the catch box in object units: 14 or 7 screen pixels divided by zoom. For example, at
    // zoom 2 on a small object h is 3.5, which gives a 7-by-7 box about the pointer.
    const float h = (handles.IsBigEnoughForClickFunnel(zoom) ? 14.0f : 7.0f) / zoom;
    const RectF box(point.X - h, point.Y - h, 2 * h, 2 * h);
    // The box is centred on the pointer, and the handle's point is tested against it, which
    // amounts to the pointer being within h of the handle on each axis. Resize wins when both
    // handles are near.
    if ((requestMask & HITTEST_RESIZE) && Inside(box, resize))
        return HITTEST_RESIZE;
    // The rotation box is one unit larger on every side, at any zoom.
    if ((requestMask & HITTEST_ROTATE) && Inside(Inflated(box, 1.0f, 1.0f), rotation))
        return HITTEST_ROTATE;
    return HITTEST_NONE;
}

HITTEST CAnnotationHitTest::HitTestContextButton(PointF point, float zoom) const
{
    const CAnnotationHandles handles(m_object);
    // An object too small for recognition shows no context button, so none can be hit.
    if (!handles.IsBigEnoughForRecognition(zoom))
        return HITTEST_NONE;
    const PointF at = m_object.GetContextButtonLocation(zoom);
    if (SamePoint(at, PointF(kNoContextButton, kNoContextButton)))
        return HITTEST_NONE;
    // A square of 32 or 16 screen pixels centred on the button location; for example, at zoom 0.5
    // the small size gives 32 object units on a side.
    const float side = (handles.IsBigEnoughForClickFunnel(zoom) ? 32.0f : 16.0f) / zoom;
    return Inside(RectF(at.X - side / 2, at.Y - side / 2, side, side), point) ? HITTEST_CONTEXT_BUTTON : HITTEST_NONE;
}

HITTEST CAnnotationHitTest::HitTestShortcutButton(PointF point, float zoom, CAtlString& target) const
{
    const CAnnotationLinks& links = m_object.GetLinks();
    if (!links.HasLinkBadge() || !StrictlyInside(m_object.GetLinkLocation(zoom), point))
        return HITTEST_NONE;
    target = links.GetLink();
    return HITTEST_LINK;
}

HITTEST CAnnotationHitTest::HitTestSoundButton(PointF point, float zoom, CAtlString& target) const
{
    const CAnnotationLinks& links = m_object.GetLinks();
    if (!links.HasSoundBadge() || !StrictlyInside(m_object.GetSoundLocation(zoom), point))
        return HITTEST_NONE;
    target = links.GetPathToSoundFile(m_object.m_pTempFileManager).GetFilePathString();
    return HITTEST_SOUND;
}

HITTEST CAnnotationHitTest::HitTestBody(PointF point, DWORD requestMask) const
{
    if (!(requestMask & HITTEST_BODY))
        return HITTEST_NONE;
    // The base body area is the selection rectangle with a zero zoom argument; the links then
    // decide which code a body hit returns.
    if (!Inside(CAnnotationHandles(m_object).SelectionRect(0.0f), point))
        return HITTEST_NONE;
    return m_object.GetLinks().BodyHit();
}

// ------------------------------------------------------------ rectangle tests

HITTEST CAnnotationHitTest::HitTestAnnotationAgainstBoundingRect(const tagRECT& rect) const
{
    // The object's stored rectangle is graded against the band, both as float rectangles.
    return CAnnotationHitTester::DoHitTest(m_object.m_rect, MakeRectF(CRect(rect)));
}

HITTEST CAnnotationHitTest::HitTestAnnotationAgainstRedrawRect(const tagRECT& rect) const
{
    // The redraw rectangle is taken at zoom 1 without badges, so badges never change band
    // selection.
    return CAnnotationHitTester::DoHitTest(MakeRectF(m_object.get_RedrawRect(false, 1.0f)), MakeRectF(CRect(rect)));
}

HITTEST CAnnotationHitTester::DoHitTest(const RectF& object, const RectF& test)
{
    RectF intersection;
    // When Intersect reports no overlap, only an object with exactly one zero side gets a second
    // chance.
    if (!RectF::Intersect(intersection, object, test))
        return HitTestCheckForZeroDimension(intersection, object, test);
    return HitTestCheckForPartialSelection(intersection, object);
}

HITTEST CAnnotationHitTester::HitTestCheckForZeroDimension(RectF& intersection, const RectF& object, const RectF& test)
{
    // A dot with both sides zero, or a real rectangle that missed, stays a miss.
    if ((object.Width == 0.0f) == (object.Height == 0.0f))
        return HITTEST_NONE;
    // For example, a vertical line at x 50 that is 100 high becomes the box from x 49 to 51, and a
    // band crossing it is graded against an area of 200.
    RectF widened = object;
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

HITTEST CAnnotationHitTester::HitTestCheckForPartialSelection(const RectF& intersection, const RectF& object)
{
    // For example, with a 10-by-10 object (area 100), an overlap of 6 by 10 (60, above 50) gives
    // BODY and 4 by 10 (40) gives PARTIAL. Exactly 50 is PARTIAL, since the test is strict.
    const float area = intersection.Width * intersection.Height;
    if (area > object.Width * object.Height / 2.0f)
        return HITTEST_BODY;
    return area > 0.0f ? HITTEST_PARTIAL : HITTEST_NONE;
}
