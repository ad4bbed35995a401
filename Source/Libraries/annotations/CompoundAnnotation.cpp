/*
 * Holds a page object built from member objects in `m_members`. Its rectangle comes from the
 * members' turned corners. Every resize maps each member's edges proportionally from the old
 * rectangle into the new one, so `m_rect` must still hold the old rectangle while members are
 * mapped. Pointer creation computes a new rectangle first and then makes the members follow it.
 * The body, link and sound tests all go through `SearchMembers`, which caches its answers only
 * while `HitTestAnnotationAgainstPoint` runs. Loading nested compounds is guarded by a per-thread
 * depth count and a refusal flag shared across the whole recursion.
 */
#include "annotations/CompoundAnnotation.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationTick.h"
#include "annotations/PointBounds.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <cmath>

namespace {

// Members of members are read by recursion, one level per nested compound.
// Trees parsed from text never nest deeper than the reader allows; this
// keeps a tree built some other way from exhausting the stack. A refusal
// deep inside fails every compound around it, so that the outermost one
// reports it instead of keeping a cut-down copy.
thread_local int g_loadDepth = 0;
// Cleared only when the outermost load starts. Any refusal at any depth sets it, and every
// enclosing `LoadFromXML` checks it after its members are read.
thread_local bool g_refusedBelow = false;

// Counts nested `LoadFromXML` calls on this thread for the lifetime of one call. The destructor
// undoes the count on every return path, refused ones included.
class CLoadDepth
{
public:
    CLoadDepth()
    {
        // Only the outermost entry resets the flag, so a refusal left over from an earlier load
        // cannot fail this one.
        if (++g_loadDepth == 1)
            g_refusedBelow = false;
    }
    ~CLoadDepth() { --g_loadDepth; }
    CLoadDepth(const CLoadDepth&) = delete;
    CLoadDepth& operator=(const CLoadDepth&) = delete;
    // Checked after the increment, so a depth equal to `kMaxXmlElementDepth` is still read and one
    // more level is refused.
    bool TooDeep() const { return g_loadDepth > kMaxXmlElementDepth; }
};

struct Edges
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

Edges EdgesOf(IAnnotation4Base* object)
{
    Edges e;
    IgnoreResult(object->get_RawPosition(&e.left, &e.top, &e.right, &e.bottom), "a kind without a frame answers zeros");
    return e;
}

// A scale from one extent to another; 0 when the old extent is too small to
// divide by, which puts every member on the new left or top edge.
float ScaleBetween(float newExtent, float oldExtent)
{
    // For example, `ScaleBetween(40, 20)` gives 2, while `ScaleBetween(40, 0.0005)` gives 0. A
    // negative old extent also gives 0.
    return oldExtent < 0.001f ? 0.0f : newExtent / oldExtent;
}

// The rectangle made integral outward, so that no member that touches a
// fraction of it is skipped.
CRect OutwardRect(const RectF& rect)
{
    // For example, X 1.2 with width 3.5 (right edge 4.7) becomes left 1 and right 5, because each
    // edge is floored or ceiled before conversion.
    return CRect(ClampToInt(std::floor(rect.X)), ClampToInt(std::floor(rect.Y)), ClampToInt(std::ceil(rect.GetRight())),
                 ClampToInt(std::ceil(rect.GetBottom())));
}

// Turns the frame point into the integer point that members' `HitTestAnnotationAgainstPoint`
// takes.
tagPOINT TruncatedPoint(PointF point)
{
    return tagPOINT{ClampToInt(point.X), ClampToInt(point.Y)};
}

} // namespace

CCompoundAnnotation::CCompoundAnnotation(ITempFileManager* manager) : CAnnotationBase(manager)
{
    m_sizeFlag = true;
    // Compounds select with a margin of 10; the line inflation is added to it in the Adjust
    // methods.
    m_selectionMargin = kCompoundSelectionMargin;
}

CCompoundAnnotation::~CCompoundAnnotation()
{
    // The destructor releases the members through the same path as an explicit clear.
    IgnoreResult(RemoveAll(), "an empty list needs no clearing");
}

HRESULT CCompoundAnnotation::RemoveAll()
{
    m_members.RemoveAll();
    return S_OK;
}

// ------------------------------------------------------------ properties

HRESULT CCompoundAnnotation::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    // Only the inflation and the member array are answered here; every other property goes to the
    // base. The inflation is recomputed on each request, which also refreshes `m_lineInflation`.
    switch (property->m_id) {
    case PROP_LINE_INFLATION:
        return ReadInto<CFloatProp>(property, GetLineThicknessInflation());
    case PROP_MEMBERS:
        return ReadInto<CMembersProp>(property, &m_members);
    default:
        return CAnnotationBase::GetProperty(property);
    }
}

// ------------------------------------------------------------ geometry

float CCompoundAnnotation::GetLineThicknessInflation()
{
    // Takes the largest reach over all members, starting from 0, so an empty compound or negative
    // reaches give 0. Text reaches 8, pen-like kinds their pen inflation (1 if unanswered), a
    // shape half its line width (default 3 gives 1.5), and a nested group its own inflation,
    // computed by the same method through `GetProperty`. For example, a text member plus a shape
    // of width 10 gives max(8, 5) = 8.
    float inflation = 0.0f;
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        float reach = 0.0f;
        switch (member->GetAnnotationType()) {
        case ANNOTATION_TEXT:
            reach = 8.0f;
            break;
        case ANNOTATION_PEN:
        case ANNOTATION_STRAIGHT_LINE:
        case ANNOTATION_HILIGHTER:
        case ANNOTATION_FANCY_PEN: {
            CFloatProp pen(PROP_PEN_INFLATION, 1.0f);
            IgnoreResult(member->GetProperty(&pen), "an object without the property leaves the value as it was set");
            reach = pen.m_value;
            break;
        }
        case ANNOTATION_SHAPE: {
            CLongProp width(PROP_LINE_WIDTH, 3);
            IgnoreResult(member->GetProperty(&width), "an object without the property leaves the value as it was set");
            reach = static_cast<float>(width.m_value) / 2.0f;
            break;
        }
        case ANNOTATION_GROUP: {
            CFloatProp nested(PROP_LINE_INFLATION, 1.0f);
            IgnoreResult(member->GetProperty(&nested), "an object without the property leaves the value as it was set");
            reach = nested.m_value;
            break;
        }
        default:
            break;
        }
        // A non-number from a damaged member must not poison the rectangle.
        if (reach > inflation)
            inflation = reach;
    }
    // Stored because the selection-rectangle adjustments read the stored value rather than
    // recomputing it.
    m_lineInflation = inflation;
    return inflation;
}

HRESULT CCompoundAnnotation::RecalculateBoundingRect()
{
    // Refreshed before the empty check, so even an empty compound's stored inflation is current.
    IgnoreResult(GetLineThicknessInflation(), "the inflation stays zero without one");
    if (m_members.IsEmpty())
        return S_OK;
    CPointBounds bounds;
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        const Edges e = EdgesOf(member);
        // Each member's corners are turned about the member's own centre by its own rotation. For
        // example, a member (0,0)-(10,2) at 90 degrees spans x 4..6 and y -4..6.
        PointF corners[4] = {PointF(e.left, e.top), PointF(e.right, e.top), PointF(e.left, e.bottom),
                             PointF(e.right, e.bottom)};
        const PointF centre((e.left + e.right) / 2.0f, (e.top + e.bottom) / 2.0f);
        COrvelGeometry::RotatePointsAroundPoint(corners, 4, centre, member->get_Rotation());
        for (const PointF& corner : corners)
            bounds.AddPoint(corner);
    }
    // The box covers the turned corners only; the inflation is applied later, in the selection
    // adjustments.
    m_rect = bounds.GetRectF();
    return S_OK;
}

HRESULT CCompoundAnnotation::ScaleToNewBoundingRect(RectF rect)
{
    // Each member's left and top keep their offset from the compound's corner times the scale, and
    // its width and height are multiplied by it. For example, mapping (0,0,100,50) to
    // (10,10,200,50) gives sx 2 and sy 1; a member at left 25 with width 10 moves to left 60 with
    // width 20.
    const float sx = ScaleBetween(rect.Width, m_rect.Width);
    const float sy = ScaleBetween(rect.Height, m_rect.Height);
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        const Edges e = EdgesOf(member);
        const float left = rect.X + (e.left - m_rect.X) * sx;
        const float top = rect.Y + (e.top - m_rect.Y) * sy;
        IgnoreResult(member->put_RawPosition(left, top, left + (e.right - e.left) * sx, top + (e.bottom - e.top) * sy),
                     "a kind without a frame of its own ignores it");
    }
    // Assigned directly, without the base's `put_RawPosition`.
    m_rect = rect;
    return S_OK;
}

HRESULT CCompoundAnnotation::put_RawPosition(float left, float top, float right, float bottom)
{
    // An exactly unchanged rectangle returns early and leaves the members untouched.
    if (left == m_rect.X && top == m_rect.Y && right == m_rect.GetRight() && bottom == m_rect.GetBottom())
        return S_OK;
    const float sx = ScaleBetween(right - left, m_rect.Width);
    const float sy = ScaleBetween(bottom - top, m_rect.Height);
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        // A straight line keeps its corner-to-corner direction through the
        // resize.
        CLongProp direction(PROP_LINE_DIRECTION, 0);
        // Read before the member is resized and written back after it, so a line keeps which
        // corners it joins. Members without the property fail the read and are not written back.
        const bool hasDirection = SUCCEEDED(member->GetProperty(&direction));
        const Edges e = EdgesOf(member);
        const float newLeft = left + (e.left - m_rect.X) * sx;
        const float newTop = top + (e.top - m_rect.Y) * sy;
        IgnoreResult(member->put_RawPosition(newLeft, newTop, newLeft + (e.right - e.left) * sx,
                                             newTop + (e.bottom - e.top) * sy),
                     "a kind without a frame of its own ignores it");
        if (hasDirection)
            IgnoreResult(member->PutProperty(direction), "a kind without the property keeps its own");
    }
    // Runs last, because the member mapping above needs the old `m_rect`.
    return CAnnotationBase::put_RawPosition(left, top, right, bottom);
}

HRESULT CCompoundAnnotation::OffsetBoundingRect(float dx, float dy)
{
    // Each member moves by the same offset, and then the compound's own rectangle moves.
    for (UINT i = 0; i < m_members.GetCount(); ++i)
        IgnoreResult(m_members[i]->OffsetBoundingRect(dx, dy), "an offset only moves the frame");
    return CAnnotationBase::OffsetBoundingRect(dx, dy);
}

SizeF CCompoundAnnotation::GetMinimumSize() const
{
    return SizeF(5.0f, 5.0f);
}

void CCompoundAnnotation::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    // The margin is the 10 plus the last stored inflation, and zoom is ignored. For example, an
    // inflation of 8 gives 18, so a width of 100 becomes 136. The inverse method below undoes
    // exactly this.
    const float m = m_selectionMargin + m_lineInflation;
    rect = RectF(rect.X - m, rect.Y - m, rect.Width + 2.0f * m, rect.Height + 2.0f * m);
}

void CCompoundAnnotation::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    const float m = m_selectionMargin + m_lineInflation;
    rect = RectF(rect.X + m, rect.Y + m, rect.Width - 2.0f * m, rect.Height - 2.0f * m);
}

HRESULT CCompoundAnnotation::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional,
                                            float* distance)
{
    IgnoreResult(GetLineThicknessInflation(), "the inflation stays zero without one");
    // Resizing a compound with a near-zero width or height is skipped and still answers `S_OK`.
    // Other handles go on to the base.
    if (handle == HITTEST_RESIZE && (m_rect.Width < kCompoundMinimumExtent || m_rect.Height < kCompoundMinimumExtent))
        return S_OK;
    return CAnnotationBase::PositionHandle(handle, zoom, x, y, proportional, distance);
}

// ------------------------------------------------------------ creation by pointer

HRESULT CCompoundAnnotation::OnCreateButtonDown(KXGraphicsContext*, float x, float y, UINT, float)
{
    m_anchorPoint = PointF(x, y);
    // One unit past the anchor, so the drag starts with a non-zero extent.
    m_currentPoint = PointF(x + 1.0f, y + 1.0f);
    m_stamp.SetCreationTick(GetAnnotationTickCount());
    // The longer side becomes the stamp size; a compound without extent
    // stamps as a square.
    const float w = m_rect.Width;
    const float h = m_rect.Height;
    // For example, a 100×50 compound stamps as 20×10 at the click, and a 50×100 one as 10×20.
    float width = kCompoundStampSize;
    float height = kCompoundStampSize;
    if (w > 0.0f && h > 0.0f) {
        if (w >= h)
            height = kCompoundStampSize * h / w;
        else
            width = kCompoundStampSize * w / h;
    }
    return ScaleToNewBoundingRect(RectF(x, y, width, height));
}

HRESULT CCompoundAnnotation::OnCreateMouseMove(KXGraphicsContext*, float x, float y, UINT, float, tagRECT* dirty)
{
    const PointF previous = m_currentPoint;
    const RectF before = m_rect;
    m_currentPoint = PointF(x, y);
    const float left = std::min(m_anchorPoint.X, x);
    const float top = std::min(m_anchorPoint.Y, y);
    const float width = std::fabs(x - m_anchorPoint.X);
    const float height = std::fabs(y - m_anchorPoint.Y);
    // A zero extent becomes 1 so the box never collapses. Members are only remapped once the
    // pointer has moved along some axis. For example, anchor (10,10) with the pointer at (30,10)
    // gives the box (10,10,20,1).
    const RectF box(left, top, width == 0.0f ? 1.0f : width, height == 0.0f ? 1.0f : height);
    if (width > 0.0f || height > 0.0f)
        IgnoreResult(ScaleToNewBoundingRect(box), "a change that cannot be made leaves the object as it was");
    if (dirty != nullptr) {
        // The dirty area spans the previous pointer, the old rectangle's origin and the new box,
        // with 15 added on each side.
        const float xs[] = {previous.X, before.X, box.X, box.GetRight()};
        const float ys[] = {previous.Y, before.Y, box.Y, box.GetBottom()};
        // The margin is added before clamping: a box at the edge of the
        // range must not overflow.
        dirty->left = ClampToInt(std::trunc(*std::min_element(xs, xs + 4)) - 15.0);
        dirty->top = ClampToInt(std::trunc(*std::min_element(ys, ys + 4)) - 15.0);
        dirty->right = ClampToInt(std::trunc(*std::max_element(xs, xs + 4)) + 15.0);
        dirty->bottom = ClampToInt(std::trunc(*std::max_element(ys, ys + 4)) + 15.0);
    }
    return S_OK;
}

HRESULT CCompoundAnnotation::OnCreateButtonUp(KXGraphicsContext*, float x, float y, float)
{
    m_currentPoint = PointF(x, y);
    const RectF before = m_rect;
    PointF end = m_currentPoint;
    HRESULT hr = m_stamp.StampAnnotationOrUpdateBoundingRect(m_rect, m_anchorPoint, end, kCompoundStampSize);
    // The stamp or drag set the rectangle alone; the members follow it.
    const RectF after = m_rect;
    // The stamp wrote the new rectangle into `m_rect`. Restoring the old one lets
    // `ScaleToNewBoundingRect` map the members from old to new; without it the scale would be 1
    // and the members would stay put.
    m_rect = before;
    // A failure from the stamp takes precedence over one from scaling.
    KeepFirstFailure(hr, ScaleToNewBoundingRect(after));
    return hr;
}

HRESULT CCompoundAnnotation::DrawToPDF(void*, const CAtlString&, DWORD)
{
    // Compounds are not drawn to PDF by this method.
    return E_NOTIMPL;
}

// ------------------------------------------------------------ drawing

HRESULT CCompoundAnnotation::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    CMatrixRestore restore(context);
    // The same call converts the clip into the compound's interior frame, so members are culled in
    // their own coordinates.
    Frame().ApplyInteriorDrawingMatrix(context, &clip);
    const CRect area = OutwardRect(clip);
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        // Members whose redraw rectangle misses the outward clip are skipped. Draw failures are
        // ignored, so the result is always `S_OK` once a context is given.
        const CRect redraw = member->get_RedrawRect(false, zoom);
        CRect common;
        if (::IntersectRect(&common, &redraw, &area))
            IgnoreResult(member->DrawAnnotation(context, clip, flag, zoom), "an object that cannot draw leaves a gap");
    }
    return S_OK;
}

// ------------------------------------------------------------ hit tests

HRESULT CCompoundAnnotation::GetSubAnnotationByPoint(PointF point, float zoom, DWORD requestMask, HITTEST* result,
                                                     IAnnotation4Base** member, CAtlString& target)
{
    if (result == nullptr || member == nullptr)
        return E_POINTER;
    *result = HITTEST_NONE;
    *member = nullptr;
    const tagPOINT p = TruncatedPoint(point);
    IAnnotation4Base* hollow = nullptr;
    // Runs from last to first, so later members count as on top. The form `i-- > 0` also handles
    // an empty array without wrapping.
    for (UINT i = m_members.GetCount(); i-- > 0;) {
        IAnnotation4Base* candidate = m_members[i];
        const HITTEST hit = candidate->HitTestAnnotationAgainstPoint(p, zoom, requestMask, target);
        if (hit == HITTEST_BODY || hit == HITTEST_LINK || hit == HITTEST_SOUND) {
            *result = hit;
            *member = candidate;
            // The caller receives its own reference and must release it.
            candidate->AddRef();
            return S_OK;
        }
        // Overwritten on each interior hit, so the lowest such member remains.
        if (hit == HITTEST_INTERIOR)
            hollow = candidate;
    }
    if ((requestMask & HITTEST_INTERIOR) && hollow != nullptr) {
        *result = HITTEST_INTERIOR;
        *member = hollow;
        hollow->AddRef();
    }
    return S_OK;
}

HRESULT CCompoundAnnotation::GetSubAnnotationByPoint(PointF point, float zoom, DWORD requestMask, HITTEST* result,
                                                     IAnnotation4Base** member)
{
    CAtlString scratch;
    return GetSubAnnotationByPoint(point, zoom, requestMask, result, member, scratch);
}

HRESULT CCompoundAnnotation::GetSubAnnotationByPoint(tagPOINT point, float zoom, DWORD requestMask, HITTEST* result,
                                                     IAnnotation4Base** member)
{
    // The integer page point becomes a float, and the compound's frame transform is undone before
    // the search.
    PointF p(static_cast<float>(point.x), static_cast<float>(point.y));
    Frame().Untransform2DCoordinate(p);
    return GetSubAnnotationByPoint(p, zoom, requestMask, result, member);
}

HITTEST CCompoundAnnotation::HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask,
                                                           CAtlString& target)
{
    // A reentrant call (none is expected: members never call back into their
    // compound) keeps the outer call's searches.
    if (m_keepSearches)
        return CAnnotationBase::HitTestAnnotationAgainstPoint(point, zoom, requestMask, target);
    // While the flag is set, `SearchMembers` keeps its answers through the base's body, link and
    // sound tests. The cache is emptied afterwards, so it never outlives one point test.
    m_keepSearches = true;
    const HITTEST hit = CAnnotationBase::HitTestAnnotationAgainstPoint(point, zoom, requestMask, target);
    m_keepSearches = false;
    m_searches.clear();
    return hit;
}

HITTEST CCompoundAnnotation::SearchMembers(PointF point, float zoom, DWORD requestMask, CAtlString& target)
{
    // A kept search matches only on an exactly equal point, zoom and mask. The target is copied
    // out only for link and sound answers.
    for (const CMemberSearch& kept : m_searches) {
        if (kept.point.X == point.X && kept.point.Y == point.Y && kept.zoom == zoom &&
            kept.requestMask == requestMask) {
            if (kept.result == HITTEST_LINK || kept.result == HITTEST_SOUND)
                target = kept.target;
            return kept.result;
        }
    }
    CMemberSearch search;
    search.point = point;
    search.zoom = zoom;
    search.requestMask = requestMask;
    CComPtr<IAnnotation4Base> member;
    // The smart pointer releases the reference that `GetSubAnnotationByPoint` adds.
    IgnoreResult(GetSubAnnotationByPoint(point, zoom, requestMask, &search.result, &member, search.target),
                 "the out values keep their defaults when nothing is read");
    if (search.result == HITTEST_LINK || search.result == HITTEST_SOUND)
        target = search.target;
    // Outside a point test nothing is kept, so direct calls do not grow the vector.
    if (m_keepSearches)
        m_searches.push_back(search);
    return search.result;
}

HRESULT CCompoundAnnotation::ATSelectAnnotationIfHit(PointF point)
{
    // Only shape members are asked, topmost first. The first one answering `HITTEST_BODY` (cast to
    // `HRESULT`) is returned; otherwise the result is `S_FALSE`.
    for (UINT i = m_members.GetCount(); i-- > 0;) {
        IAnnotation4Base* member = m_members[i];
        if (member->GetAnnotationType() != ANNOTATION_SHAPE)
            continue;
        const HRESULT answer = member->ATSelectAnnotationIfHit(point);
        if (answer == static_cast<HRESULT>(HITTEST_BODY))
            return answer;
    }
    return S_FALSE;
}

HITTEST CCompoundAnnotation::HitTestBody(PointF point, float zoom, DWORD requestMask)
{
    CAtlString scratch;
    // Any member answer at all, including interior when the mask allows it, makes the whole
    // compound answer body.
    if (SearchMembers(point, zoom, requestMask, scratch) != HITTEST_NONE)
        return HITTEST_BODY;
    return CAnnotationBase::HitTestBody(point, zoom, requestMask);
}

HITTEST CCompoundAnnotation::HitTestSoundButton(DWORD requestMask, PointF point, float zoom, CAtlString& target)
{
    PointF p = point;
    // The sound test searches with the mirrored point, so its cache key can differ from the body
    // test's.
    Frame().MirrorPointIfNeeded(p);
    if (SearchMembers(p, zoom, requestMask, target) == HITTEST_SOUND)
        return HITTEST_SOUND;
    return CAnnotationBase::HitTestSoundButton(requestMask, point, zoom, target);
}

HITTEST CCompoundAnnotation::HitTestShortcutButton(DWORD requestMask, PointF point, float zoom, CAtlString& target)
{
    if (SearchMembers(point, zoom, requestMask, target) == HITTEST_LINK)
        return HITTEST_LINK;
    return CAnnotationBase::HitTestShortcutButton(requestMask, point, zoom, target);
}

// ------------------------------------------------------------ XML

HRESULT CCompoundAnnotation::SaveSubAnnotationsToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // Metafiles write their members without the compound's rotation.
    const bool pushRotation = GetAnnotationType() != ANNOTATION_METAFILE;
    const PointF centre = CAnnotationManipulator::GetAnnotationCenter(this);
    // Declared outside the loop: each `Init` turns the previous member back before turning the
    // next, and the destructor turns the last one back.
    CTemporarilyPushRotatePropertyToSubAnnotation guard;
    bool anyFalse = false;
    HRESULT failure = S_OK;
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        if (pushRotation)
            guard.Init(member, centre, m_rotation);
        const HRESULT hr = member->SaveToXML(mode, writer, 0);
        if (hr == S_FALSE)
            anyFalse = true;
        KeepFirstFailure(failure, hr);
    }
    // `S_FALSE` outranks failures. For example, members answering `E_FAIL` and then `S_FALSE` give
    // `S_FALSE`.
    return anyFalse ? S_FALSE : failure;
}

HRESULT CCompoundAnnotation::SaveCompoundElement(XSAVE mode, IORVELXMLWriter* writer, const char* className,
                                                 const std::function<HRESULT()>& writeAttributes)
{
    // The end tag is attempted even after a failed start or attribute write, and the first failure
    // is returned.
    HRESULT hr = writer->startElement("g");
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", className));
    KeepFirstFailure(hr, writeAttributes());
    IgnoreResult(SaveSubAnnotationsToXML(mode, writer), "a member that cannot be written is left out of the group");
    KeepFirstFailure(hr, writer->endElement("g"));
    return hr;
}

HRESULT CCompoundAnnotation::LoadFromXML(TiXmlElement* element)
{
    const CLoadDepth depth;
    // The depth counts this call even when it is refused; `CLoadDepth`'s destructor takes it back
    // on return.
    m_refusedTooDeep = depth.TooDeep();
    if (m_refusedTooDeep) {
        g_refusedBelow = true;
        return E_INVALIDARG;
    }
    // The transform's out values default to no rotation and no mirroring, so an element without
    // the attribute resets any earlier rotation to 0.
    IgnoreResult(CAnnotationBase::LoadFromXML(element), "an element that cannot be read leaves the object's defaults");
    float rotation = 0.0f;
    bool leftRight = false;
    bool topBottom = false;
    IgnoreResult(CXMLAnnotationHelper::GetTransformAttributeFromNode(element, "pwl_transform", &rotation, &leftRight,
                                                                     &topBottom),
                 "the out values keep their defaults when nothing is read");
    IgnoreResult(put_Rotation(rotation), "a kind that does not turn ignores it");
    m_mirrorLeftRight = leftRight;
    m_mirrorTopBottom = topBottom;
    const HRESULT hr = CXMLAnnotationHelper::LoadSubAnnotationsFromNode(m_members, element, m_pTempFileManager);
    // A refusal anywhere below empties this compound and fails it. Because the flag stays set
    // until the next outermost load, every enclosing compound empties in turn.
    if (g_refusedBelow) {
        m_refusedTooDeep = true;
        IgnoreResult(RemoveAll(), "an empty list needs no clearing");
        return E_INVALIDARG;
    }
    return hr;
}

// ------------------------------------------------------------ the rotation guard

void CTemporarilyPushRotatePropertyToSubAnnotation::Init(IAnnotation4Base* object, PointF centre, float angle)
{
    // The previous member is turned back first. With a null object or zero angle nothing is
    // turned, and the later undo also does nothing.
    UnrotateAnnotation();
    m_object = object;
    m_centre = centre;
    m_angle = angle;
    if (m_object != nullptr && m_angle != 0.0f)
        CAnnotationManipulator::RotateAnnotationAroundPoint(m_object, m_centre, m_angle);
}

void CTemporarilyPushRotatePropertyToSubAnnotation::UnrotateAnnotation()
{
    if (m_object != nullptr && m_angle != 0.0f)
        CAnnotationManipulator::RotateAnnotationAroundPoint(m_object, m_centre, -m_angle);
    m_object = nullptr;
}
