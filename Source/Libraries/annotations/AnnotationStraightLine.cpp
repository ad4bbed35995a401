/*
 * Implements the straight line page object on CAnnotationLinebased. The two end points m_start and
 * m_end carry the line, and m_rect is the box around them. Most edits move the points and rebuild
 * the box with RegenerateBoundingRect, while put_RawPosition and PutDirection go the other way and
 * set the points on corners of m_rect. Creation by pointer runs OnCreateButtonDown,
 * OnCreateMouseMove and OnCreateButtonUp, with m_stamp telling a click from a drag at the end.
 * After creation, HitTestResizeHandles records in m_draggingStart which end was grabbed, and
 * PositionHandle then moves that end, so the hit test must come first.
 */
#include "annotations/AnnotationStraightLine.h"

#include "annotations/AnnotationTick.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The square of the given side centred on centre, e.g. centre (10, 10) with side 4 gives (8, 8, 4,
// 4); used for the end-point hit boxes and the badge places.
RectF SquareAbout(PointF centre, float side)
{
    return RectF(centre.X - side / 2.0f, centre.Y - side / 2.0f, side, side);
}

} // namespace

CoAnnotationStraightLine::CoAnnotationStraightLine(ITempFileManager* manager) : CAnnotationLinebased(manager)
{}

void CoAnnotationStraightLine::RegenerateBoundingRect()
{
    // Width and height come out non-negative whichever end lies left or top, so the box forgets
    // which corner each end is on; only the points keep that, and GetDirection reads it from them.
    m_rect = RectF(std::min(m_start.X, m_end.X), std::min(m_start.Y, m_end.Y), std::fabs(m_start.X - m_end.X),
                   std::fabs(m_start.Y - m_end.Y));
}

float CoAnnotationStraightLine::PenInflation() const
{
    // Half the stroke width, four times as much when a cap object is set: a stroke of 4 gives 2
    // without caps and 8 with them.
    return static_cast<float>(m_strokeWidth) * 0.5f * (HasCapObject() ? 4.0f : 1.0f);
}

// ------------------------------------------------------------ properties

LONG CoAnnotationStraightLine::GetDirection() const
{
    // Numbers the corner the start sits on, with top as the smaller Y: 1 top-left, 2 top-right, 3
    // bottom-left, 4 bottom-right, the end being on the opposite corner. Ties go to the first test
    // that holds, so a line straight down from the start gives 1 and one straight left gives 2.
    if (m_end.X >= m_start.X && m_end.Y >= m_start.Y)
        return 1;
    if (m_start.X >= m_end.X && m_end.Y >= m_start.Y)
        return 2;
    if (m_end.X >= m_start.X && m_start.Y >= m_end.Y)
        return 3;
    return 4;
}

// Places the ends on opposite corners of the current m_rect in the layout GetDirection numbers; an
// out-of-range value returns E_NOTIMPL and leaves the points as they were.
HRESULT CoAnnotationStraightLine::PutDirection(LONG direction)
{
    const float left = m_rect.X;
    const float top = m_rect.Y;
    const float right = m_rect.X + m_rect.Width;
    const float bottom = m_rect.Y + m_rect.Height;
    if (direction < 1 || direction > 4)
        return E_NOTIMPL;
    // The start takes a corner and the end the opposite one: directions 2
    // and 4 start on the right, 3 and 4 at the bottom.
    const bool startRight = direction % 2 == 0;
    const bool startBottom = direction >= 3;
    // E.g. direction 3 on a rect (0, 0, 10, 5) gives startRight false and startBottom true, so the
    // start is (0, 5) and the end (10, 0).
    m_start = PointF(startRight ? right : left, startBottom ? bottom : top);
    m_end = PointF(startRight ? left : right, startBottom ? top : bottom);
    return S_OK;
}

HRESULT CoAnnotationStraightLine::GetProperty(CAnnProp* property)
{
    // A null record gets E_POINTER; the pen inflation and direction are answered here, every other
    // id by the base class.
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_PEN_INFLATION:
        return ReadInto<CFloatProp>(property, PenInflation());
    case PROP_LINE_DIRECTION:
        return ReadInto<CLongProp>(property, GetDirection());
    default:
        return CAnnotationLinebased::GetProperty(property);
    }
}

HRESULT CoAnnotationStraightLine::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_PEN_INFLATION:
        // The pen inflation is derived from the stroke and caps, so it cannot be set.
        return E_NOTIMPL;
    case PROP_LINE_DIRECTION:
        // A direction record of another type gets E_INVALIDARG.
        if (const CLongProp* record = AnnPropCast<CLongProp>(&property))
            return PutDirection(record->m_value);
        return E_INVALIDARG;
    case PROP_FLIP_HORIZONTAL:
    case PROP_FLIP_VERTICAL:
        if (const CBoolProp* record = AnnPropCast<CBoolProp>(&property)) {
            // A line mirrors by exchanging its ends' coordinates; it keeps
            // no mirror flag.
            if (record->m_value) {
                // A false flag changes nothing and still succeeds. Swapping only the X values of
                // the ends mirrors the line inside its own box, so the rebuilt m_rect has the same
                // place and size.
                if (property.m_id == PROP_FLIP_HORIZONTAL)
                    std::swap(m_start.X, m_end.X);
                else
                    std::swap(m_start.Y, m_end.Y);
                RegenerateBoundingRect();
            }
            return S_OK;
        }
        return E_INVALIDARG;
    default:
        return CAnnotationLinebased::PutProperty(property);
    }
}

// ------------------------------------------------------------ placement

HRESULT CoAnnotationStraightLine::OffsetBoundingRect(float dx, float dy)
{
    // Both ends move by the same amount, keeping their order and so the direction, before the base
    // class takes the same offset.
    m_start.X += dx;
    m_start.Y += dy;
    m_end.X += dx;
    m_end.Y += dy;
    return CAnnotationLinebased::OffsetBoundingRect(dx, dy);
}

HRESULT CoAnnotationStraightLine::put_RawPosition(float left, float top, float right, float bottom)
{
    // The direction is read before the base call changes the position, then the ends are put back
    // on the new box in the same orientation: a line rising from bottom-left to top-right still
    // rises after a resize. PutDirection fails only outside 1 to 4, which GetDirection never
    // returns.
    const LONG direction = GetDirection();
    const HRESULT hr = CAnnotationLinebased::put_RawPosition(left, top, right, bottom);
    IgnoreResult(PutDirection(direction), "a change that cannot be made leaves the object as it was");
    return hr;
}

HRESULT CoAnnotationStraightLine::put_Rotation(float degrees)
{
    // A zero turn returns before anything, so the points are not transformed at all.
    if (degrees == 0.0f)
        return S_OK;
    // The base class is given the angle before the ends are turned through Frame(); m_rotation is
    // then reset to zero and m_rect rebuilt, so the turn is carried only by the points.
    IgnoreResult(CAnnotationLinebased::put_Rotation(degrees), "a kind that does not turn ignores it");
    const PointF centre = Frame().GetCenter();
    Frame().TransformAroundPoint(m_end, centre);
    Frame().TransformAroundPoint(m_start, centre);
    m_rotation = 0.0f;
    RegenerateBoundingRect();
    return S_OK;
}

PointF CoAnnotationStraightLine::FindNearestAngleAndReturnPoint(bool step45, PointF anchor, float x, float y)
{
    const float dx = x - anchor.X;
    const float dy = y - anchor.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length drag returns the anchor itself; an overflowing or NaN length returns the
    // pointer unchanged.
    if (length == 0.0f || !std::isfinite(length))
        return length == 0.0f ? anchor : PointF(x, y);
    // The angle is measured clockwise from the direction of smaller Y: asin gives -90 to 90, the
    // half with larger Y is mirrored into 90 to 270, and negatives are wrapped, so (1, 0) gives
    // 90, (0, 1) gives 180 and (-1, 0) gives 270.
    float a = std::asin(dx / length) * 180.0f / std::numbers::pi_v<float>;
    if (dy > 0.0f)
        a = 180.0f - a;
    if (a < 0.0f)
        a += 360.0f;
    int s = 0;
    // The angle is cut to whole degrees and rounded to a multiple of 45, a remainder of 23 or more
    // going up: 67.9 becomes 67 and then 45, 68.2 becomes 68 and then 90, and anything from 338 up
    // gives 360.
    if (step45) {
        const int whole = static_cast<int>(a);
        const int n = whole / 45;
        const int r = whole - 45 * n;
        s = r >= 23 ? 45 * (n + 1) : 45 * n;
    } else {
        const float snapped = SnapAngle(a);
        // When SnapAngle leaves the angle as it is, the pointer is used unchanged; otherwise its
        // result is cut to whole degrees.
        if (snapped == a)
            return PointF(x, y);
        s = static_cast<int>(snapped);
    }
    // Vertical results keep the anchor's X and horizontal ones its Y, so the other coordinate
    // follows the pointer.
    if (s == 0 || s == 180 || s == 360)
        return PointF(anchor.X, y);
    if (s == 90 || s == 270)
        return PointF(x, anchor.Y);
    // For diagonals, t adds the vertical distance to the horizontal one with the sign of dx, and k
    // works out to t / 2, since the two factors of 0.5 times root 2 multiply to 0.5. E.g. dx 4, dy
    // -2 snaps to 45 with t 6 and k 3, ending at anchor plus (3, -3); dx -4, dy 2 snaps to 225
    // with k -3, ending at anchor plus (-3, 3).
    const float t = dx >= 0.0f ? dx + std::fabs(dy) : dx - std::fabs(dy);
    const float root2 = std::numbers::sqrt2_v<float>;
    const float k = static_cast<float>(static_cast<double>((t * 0.5f) * root2) * 0.5 * std::numbers::sqrt2);
    // 135 and 315 run along the line where the X and Y offsets are equal, 45 and 225 along the one
    // where they are opposite, with the sign of k picking the side.
    if (s == 135 || s == 315)
        return PointF(anchor.X + k, anchor.Y + k);
    return PointF(anchor.X + k, anchor.Y - k);
}

HRESULT CoAnnotationStraightLine::PositionHandle(HITTEST handle, float, int x, int y, bool constrain, float* distance)
{
    // A rotate handle returns at once, leaving the points and distance untouched.
    if (handle == HITTEST_ROTATE)
        return S_OK;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Which end moves comes from the last HitTestResizeHandles; the other end is the anchor the
    // new point is snapped against, in 45-degree steps when constrain is set.
    if (m_draggingStart)
        m_start = FindNearestAngleAndReturnPoint(constrain, m_end, fx, fy);
    else
        m_end = FindNearestAngleAndReturnPoint(constrain, m_start, fx, fy);
    RegenerateBoundingRect();
    if (distance != nullptr)
        *distance = 0.0f;
    return S_OK;
}

// ------------------------------------------------------------ creation by dragging

HRESULT CoAnnotationStraightLine::OnCreateButtonDown(KXGraphicsContext*, float x, float y, UINT, float)
{
    // The end starts one unit right and down so the box is 1 by 1; the tick is recorded for
    // OnCreateButtonUp to judge the click time.
    m_constrain = false;
    m_start = PointF(x, y);
    m_end = PointF(x + 1.0f, y + 1.0f);
    m_stamp.SetCreationTick(GetAnnotationTickCount());
    RegenerateBoundingRect();
    return S_OK;
}

HRESULT CoAnnotationStraightLine::OnCreateMouseMove(KXGraphicsContext*, float x, float y, UINT flags, float,
                                                    tagRECT* dirty)
{
    if (dirty == nullptr)
        return E_INVALIDARG;
    // The repaint box spans the old start, the old end and the new pointer, taken before m_end
    // moves so the area of the line drawn before is repainted too, then grows by six stroke widths
    // each way, e.g. 12 units for a stroke of 2.
    const float xs[] = {m_start.X, m_end.X, x};
    const float ys[] = {m_start.Y, m_end.Y, y};
    CRect repaint(ClampToInt(*std::min_element(xs, xs + 3)), ClampToInt(*std::min_element(ys, ys + 3)),
                  ClampToInt(*std::max_element(xs, xs + 3)), ClampToInt(*std::max_element(ys, ys + 3)));
    repaint.InflateRect(6 * m_strokeWidth, 6 * m_strokeWidth);
    *dirty = repaint;
    // Bit value 4 of the flags turns on 45-degree steps, and the choice is kept for
    // OnCreateButtonUp.
    m_constrain = (flags & 4u) != 0;
    m_end = FindNearestAngleAndReturnPoint(m_constrain, m_start, x, y);
    RegenerateBoundingRect();
    return S_OK;
}

HRESULT CoAnnotationStraightLine::OnCreateButtonUp(KXGraphicsContext*, float x, float y, float)
{
    // The end is snapped with the choice from the last move. A press and release at one point
    // inside the click time, with no move between, gives m_end equal to m_start and leaves the 1
    // by 1 box from OnCreateButtonDown, so the stamp makes it 15 by 15 and puts the end at the
    // start plus (15, 15).
    m_end = FindNearestAngleAndReturnPoint(m_constrain, m_start, x, y);
    return m_stamp.StampAnnotationOrUpdateBoundingRect(m_rect, m_start, m_end, 15.0f);
}

HRESULT CoAnnotationStraightLine::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// ------------------------------------------------------------ drawing

void CoAnnotationStraightLine::ApplyCaps(KXPen& pen) const
{
    // A set cap object is used at its end; without one that end is drawn round.
    if (m_startCap != nullptr)
        IgnoreResult(pen.SetCustomStartCap(m_startCap.get()), kPaintingGoesOn);
    else
        IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    if (m_endCap != nullptr)
        IgnoreResult(pen.SetCustomEndCap(m_endCap.get()), kPaintingGoesOn);
    else
        IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
}

HRESULT CoAnnotationStraightLine::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float)
{
    if (context == nullptr)
        return E_POINTER;
    // Unless flag is set, a clip area that misses the object skips drawing and still succeeds.
    if (!flag && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    KXPen pen(StrokeColor(), static_cast<float>(m_strokeWidth));
    ApplyCaps(pen);
    IgnoreResult(pen.SetDashStyle(m_dashStyle), kPaintingGoesOn);
    return context->DrawLine(&pen, m_start, m_end);
}

HRESULT CoAnnotationStraightLine::DrawAnnotationHighlight(KXGraphicsContext* context, float)
{
    if (context == nullptr)
        return E_POINTER;
    // Three blue strokes, widest and faintest first, 7, 3 and 1 units wider than the line, e.g. 9,
    // 5 and 3 for a stroke of 2, with alpha 30, 50 and 70; each narrower one lies over the wider
    // ones.
    const std::pair<BYTE, LONG> passes[] = {{30, 7}, {50, 3}, {70, 1}};
    for (const auto& [alpha, extra] : passes) {
        KXPen pen(Color(alpha, 0, 0, 255), static_cast<float>(m_strokeWidth + extra));
        ApplyCaps(pen);
        IgnoreResult(context->DrawLine(&pen, m_start, m_end), kPaintingGoesOn);
    }
    return S_OK;
}

HRESULT CoAnnotationStraightLine::DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom,
                                                               DWORD requestMask, bool)
{
    if (context == nullptr)
        return E_POINTER;
    if (requestMask & HITTEST_RESIZE) {
        KXSolidBrush white{Color(0xFFFFFFFFu)};
        KXPen black(Color(0xFF000000u), 1.0f / zoom);
        // Handle circles use a radius of 7 / zoom and a pen of 1 / zoom, e.g. 3.5 and 0.5 at zoom
        // 2; each end is mapped through the frame's transform before its circle is placed.
        const float r = 7.0f / zoom;
        for (PointF end : {m_start, m_end}) {
            Frame().Transform2DCoordinate(end);
            const RectF circle(end.X - r, end.Y - r, 2.0f * r, 2.0f * r);
            IgnoreResult(context->FillEllipse(&white, circle), kPaintingGoesOn);
            IgnoreResult(context->DrawEllipse(&black, circle), kPaintingGoesOn);
        }
    }
    // The dropdown button is drawn only when it is requested and the handles find the object big
    // enough at this zoom.
    if (CAnnotationHandles(*this).IsBigEnoughForRecognition(zoom) && (requestMask & HITTEST_CONTEXT_BUTTON))
        CAnnotationSelectionPainter(*this).DrawDropdownButton(context, zoom, GetContextButtonLocation(zoom));
    return S_OK;
}

// ------------------------------------------------------------ hit tests, places and rectangles

HITTEST CoAnnotationStraightLine::HitTestBody(PointF point, float, DWORD)
{
    // The pick tolerance is 15 units, or the stroke width when that is larger, e.g. 20 for a
    // stroke of 20.
    const float tolerance = std::max(15.0f, static_cast<float>(m_strokeWidth));
    return COrvelGeometry::PointOnLine(point, m_start, m_end, tolerance) ? HITTEST_BODY : HITTEST_NONE;
}

HITTEST CoAnnotationStraightLine::HitTestResizeHandles(PointF point, float zoom, DWORD requestMask)
{
    if (!(requestMask & HITTEST_RESIZE))
        return HITTEST_NONE;
    // The box around the pointer is 28 / zoom or 14 / zoom wide. The start is tried first, so when
    // both ends fall inside the box the start is picked; a hit also records which end
    // PositionHandle will move.
    const float side = (CAnnotationHandles(*this).IsBigEnoughForClickFunnel(zoom) ? 28.0f : 14.0f) / zoom;
    const RectF box = SquareAbout(point, side);
    if (Inside(box, m_start)) {
        m_draggingStart = true;
        return HITTEST_RESIZE;
    }
    if (Inside(box, m_end)) {
        m_draggingStart = false;
        return HITTEST_RESIZE;
    }
    return HITTEST_NONE;
}

RectF CoAnnotationStraightLine::GetSoundLocation(float zoom)
{
    // An 18 / zoom square centred on the frame.
    return SquareAbout(Frame().GetCenter(), 18.0f / zoom);
}

RectF CoAnnotationStraightLine::GetLinkLocation(float zoom)
{
    RectF place = GetSoundLocation(zoom);
    // With a sound badge shown, the link badge moves one badge width left so the two sit side by
    // side.
    if (HasSoundIcon())
        place.X -= 18.0f / zoom;
    return place;
}

PointF CoAnnotationStraightLine::GetContextButtonLocation(float zoom)
{
    PointF at = Frame().GetCenter();
    // With either badge shown, the context button moves 16 / zoom right of the centre.
    if (HasLinkIcon() || HasSoundIcon())
        at.X += 16.0f / zoom;
    return at;
}

HITTEST CoAnnotationStraightLine::HitTestShortcutButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    if (!HasLinkIcon())
        return HITTEST_NONE;
    // A hit on the 18 / zoom square at the centre, shifted left one square when any sound is set,
    // answers the link in target.
    RectF place = SquareAbout(Frame().GetCenter(), 18.0f / zoom);
    if (!m_links.GetSound().IsEmpty())
        place.X -= 18.0f / zoom;
    if (!Inside(place, point))
        return HITTEST_NONE;
    target = m_links.GetLink();
    return HITTEST_LINK;
}

HITTEST CoAnnotationStraightLine::HitTestSoundButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    if (!HasSoundIcon() || !Inside(SquareAbout(Frame().GetCenter(), 18.0f / zoom), point))
        return HITTEST_NONE;
    // A hit answers in target the path of the sound file got through the temp file manager.
    target = m_links.GetPathToSoundFile(m_pTempFileManager).GetFilePathString();
    return HITTEST_SOUND;
}

HRESULT CoAnnotationStraightLine::GetPDFLinkCoords(PointF& from, PointF& to)
{
    // Launch mode 1 makes the whole box the link area, from its bottom-left to its top-right
    // corner; otherwise it is an 18 by 18 square about the frame's centre.
    if (m_links.GetLinkLaunch() == 1) {
        from = PointF(m_rect.X, m_rect.GetBottom());
        to = PointF(m_rect.GetRight(), m_rect.Y);
        return S_OK;
    }
    const PointF c = Frame().GetCenter();
    from = PointF(c.X - 9.0f, c.Y + 9.0f);
    to = PointF(c.X + 9.0f, c.Y - 9.0f);
    return S_OK;
}

void CoAnnotationStraightLine::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    // Grows the box by the pen reach plus m_selectionMargin each way;
    // AdjustSelectionRectToBoundingRect shrinks it by the same amount, so the two undo each other.
    rect = Inflated(rect, PenInflation() + m_selectionMargin);
}

void CoAnnotationStraightLine::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    rect = Inflated(rect, -(PenInflation() + m_selectionMargin));
}

CRect CoAnnotationStraightLine::get_RedrawRect(bool withBadges, float zoom)
{
    // Anchor markers and badges reach past the line, so for them the base class is asked with
    // m_rect grown by the stroke width or the badge widths, whichever is larger: 36 with both a
    // link and a sound against a stroke of 5. m_rect is put back right after, so the enlargement
    // lasts only for that call.
    auto bigMarker = [](eKXLineCap kind) {
        return kind == LineCapArrowAnchor || kind == LineCapDiamondAnchor || kind == LineCapSquareAnchor;
    };
    if (!bigMarker(m_startCapKind) && !bigMarker(m_endCapKind) && !HasLinkIcon() && !HasSoundIcon())
        return CAnnotationLinebased::get_RedrawRect(withBadges, zoom);
    const float badges = (m_links.GetLink().IsEmpty() ? 0.0f : 18.0f) + (m_links.GetSound().IsEmpty() ? 0.0f : 18.0f);
    const float m = std::max(static_cast<float>(m_strokeWidth), badges);
    const RectF kept = m_rect;
    m_rect = Inflated(m_rect, m);
    const CRect redraw = CAnnotationLinebased::get_RedrawRect(withBadges, zoom);
    m_rect = kept;
    return redraw;
}

// ------------------------------------------------------------ XML

HRESULT CoAnnotationStraightLine::LoadFromXML(TiXmlElement* element)
{
    // All four coordinates are needed; a failure returns before the box or the base attributes are
    // read.
    const HRESULT hr = ReadRequiredFloatAttributes(
        element, {{"x1", &m_start.X}, {"y1", &m_start.Y}, {"x2", &m_end.X}, {"y2", &m_end.Y}});
    if (FAILED(hr))
        return hr;
    RegenerateBoundingRect();
    // Without "stroke-width" the line keeps its default stroke.
    IgnoreResult(CAnnotationLinebased::LoadFromXML(element),
                 "an element that cannot be read leaves the object's defaults");
    // Once the points are read the load succeeds whatever the base class reports.
    return S_OK;
}

HRESULT CoAnnotationStraightLine::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    HRESULT hr = writer->startElement("line");
    // Each write still runs after a failure, and hr keeps the first failure.
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x1", m_start.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y1", m_start.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x2", m_end.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y2", m_end.Y));
    // Dashed lines are written with butt caps, solid ones with round caps.
    const char* linecap = m_dashStyle != DashStyleSolid ? "butt" : "round";
    KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linecap", linecap));
    KeepFirstFailure(hr, AddAttributes(mode, writer));
    KeepFirstFailure(hr, writer->endElement("line"));
    if (FAILED(hr))
        return hr;
    // Markers are written only when the line element itself was written without failure.
    return WriteMarkersIfNeeded(mode, writer);
}
