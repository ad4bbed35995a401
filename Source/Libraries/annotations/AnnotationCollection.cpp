/*
 * Groups annotations into one object that answers the list interface alongside the compound base.
 * Most property writes go to every member and most reads are combined over them, while a fixed set
 * of properties stays the group's own. Adding a member first checks that it can be grouped and
 * that it neither contains this group nor nests too deep. It then records the member, and anything
 * nested inside it, in m_rememberedMembers, keeping m_widestMemberLine as the largest member line
 * width, which get_RedrawRect uses to widen the repaint area. Erasing and badge drawing convert
 * between page coordinates and the group's rotated, mirrored frame before reaching the members,
 * and loading from XML turns the members back out of the group's rotation so the frame can be
 * rebuilt around them.
 */
#include "annotations/AnnotationCollection.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A group nested deeper than this could not be read back from a page: the
// page's own elements and the members' elements need the rest of the
// reader's depth.
constexpr int kMaxGroupNesting = kMaxXmlElementDepth - 16;

// The list interface of an object that has one (a group), else null.
CComPtr<IAnnotation4List> ListOf(IAnnotation4Base* object)
{
    // Starts null, so a non-group or a null object yields an empty pointer that callers test
    // before use.
    CComPtr<IAnnotation4List> list;
    if (object != nullptr)
        IgnoreResult(object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)),
                     "a refused interface leaves the pointer null, which is checked next");
    return list;
}

// Returns null when the read fails, for example for an index out of range, so callers must be
// ready for an empty pointer; NestingDepthOf counts a null member as depth 1.
CComPtr<IAnnotation4Base> MemberOf(IAnnotation4List* list, LONG index)
{
    CComPtr<IAnnotation4Base> member;
    IgnoreResult(list->GetSubAnnotationByIndex(index, &member),
                 "the out values keep their defaults when nothing is read");
    return member;
}

// The properties that are the group's own rather than its members'.
bool IsGroupsOwnProperty(PROPERTYID id)
{
    // PutProperty and GetProperty send these ids to the compound base, so they are never handed to
    // the members or combined over them.
    switch (id) {
    case PROP_LOCK_FLAGS:
    case PROP_CLONER:
    case PROP_ANNOTATION_ID:
    case PROP_COMMENT:
    case PROP_LINK:
    case PROP_LINK_LAUNCH:
    case PROP_SOUND:
    case PROP_SOUND_LAUNCH:
    case PROP_FLIP_HORIZONTAL:
    case PROP_FLIP_VERTICAL:
        return true;
    default:
        return false;
    }
}

LONG CountOf(IAnnotation4List* list)
{
    // A list whose GetCount fails counts as empty, so loops over it do nothing.
    LONG count = 0;
    IgnoreResult(list->GetCount(&count), "only the count's side effect of loading matters");
    return count;
}

} // namespace

CoAnnotationCollection::CoAnnotationCollection(ITempFileManager* manager) : CCompoundAnnotation(manager)
{}

CoAnnotationCollection::~CoAnnotationCollection()
{
    // Going through this class's RemoveAll clears m_rememberedMembers as well as the members.
    IgnoreResult(RemoveAll(), "an empty list needs no clearing");
}

// ------------------------------------------------------------ identity

HRESULT CoAnnotationCollection::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Only the list interface is answered here; every other id goes to the compound base.
    if (IsEqualGUID(riid, UUID_IAnnotation4List)) {
        *object = static_cast<IAnnotation4List*>(this);
        AddRef();
        return S_OK;
    }
    return CCompoundAnnotation::QueryInterface(riid, object);
}

ULONG CoAnnotationCollection::AddRef()
{
    // AddRef and Release both forward to the base, so a pointer obtained through either interface
    // counts against the same object.
    return CCompoundAnnotation::AddRef();
}
ULONG CoAnnotationCollection::Release()
{
    return CCompoundAnnotation::Release();
}

// ------------------------------------------------------------ properties

HRESULT CoAnnotationCollection::PutPropertyOnMembers(const CAnnProp& property)
{
    // Each member decides for itself whether the property applies; failures are ignored and the
    // call always returns S_OK.
    for (UINT i = 0; i < m_members.GetCount(); ++i)
        IgnoreResult(m_members[i]->PutProperty(property), "a kind without the property keeps its own");
    // After the members change, line width and caps make GetLineThicknessInflation run again; any
    // id not listed changes no group state here.
    switch (property.m_id) {
    case PROP_LINE_WIDTH:
    case PROP_START_CAP:
    case PROP_END_CAP:
        IgnoreResult(GetLineThicknessInflation(), "the inflation stays zero without one");
        break;
    // A text member may have changed its size.
    case PROP_COLOR:
    case PROP_FONT:
        IgnoreResult(RecalculateBoundingRect(), "the frame stays as it was when it cannot be worked out");
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CoAnnotationCollection::PutProperty(const CAnnProp& property)
{
    if (IsGroupsOwnProperty(property.m_id))
        return CCompoundAnnotation::PutProperty(property);
    switch (property.m_id) {
    case PROP_LINE_WIDTH:
        // A group with remembered members has every member set to this one width, so the widest
        // line becomes exactly the new value: a widest of 8 set to 3 gives 3, not max(8, 3). A
        // property that is not a CLongProp is refused before any member is touched.
        if (m_rememberedMembers.GetSize() > 0) {
            const CLongProp* width = AnnPropCast<CLongProp>(&property);
            if (width == nullptr)
                return E_INVALIDARG;
            m_widestMemberLine = width->m_value;
        }
        return PutPropertyOnMembers(property);
    default:
        return PutPropertyOnMembers(property);
    }
}

HRESULT CoAnnotationCollection::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    if (IsGroupsOwnProperty(property->m_id))
        return CCompoundAnnotation::GetProperty(property);
    switch (property->m_id) {
    // These describe the group as a whole and come from the base, not from the members.
    case PROP_SIZE_FLAG:
    case PROP_LINE_INFLATION:
    case PROP_FILE_TOKEN:
    case PROP_MEMBERS:
    case PROP_METADATA_PATH:
        return CCompoundAnnotation::GetProperty(property);
    case PROP_HAS_METAFILE:
        // Only the direct members' types are checked: S_FALSE as soon as one is a metafile, S_OK
        // otherwise, which includes an empty group.
        for (UINT i = 0; i < m_members.GetCount(); ++i)
            if (m_members[i]->GetAnnotationType() == ANNOTATION_METAFILE)
                return S_FALSE;
        return S_OK;
    default:
        // Every other property is combined over the members by CombinePropertyOverArray.
        return CombinePropertyOverArray(property, m_members);
    }
}

// ------------------------------------------------------------ the list

HRESULT CoAnnotationCollection::GetCount(LONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<LONG>(m_members.GetCount());
    return S_OK;
}

HRESULT CoAnnotationCollection::GetSubAnnotationByIndex(LONG index, IAnnotation4Base** member)
{
    if (member == nullptr)
        return E_POINTER;
    *member = nullptr;
    // The out pointer was nulled first, so a rejected index leaves the caller nothing to release;
    // on success the member is AddRef'd and the caller owns that reference.
    if (index < 0 || static_cast<UINT>(index) >= m_members.GetCount())
        return E_INVALIDARG;
    *member = m_members[static_cast<UINT>(index)];
    (*member)->AddRef();
    return S_OK;
}

HRESULT CoAnnotationCollection::GetIndexForAnnotation(IAnnotation4Base* member, LONG* index)
{
    if (index == nullptr)
        return E_POINTER;
    *index = -1;
    // Members are matched by pointer identity and the first match wins; a missing member gives -1
    // together with S_OK, so callers must test the index, not the result.
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        if (m_members[i] == member) {
            *index = static_cast<LONG>(i);
            break;
        }
    }
    return S_OK;
}

int CoAnnotationCollection::NestingDepthOf(IAnnotation4Base* object)
{
    // Finding this group anywhere inside the object means inserting it would make the group its
    // own member; the -1 passes straight up through every level of the recursion.
    if (object == static_cast<IAnnotation4Base*>(this))
        return -1;
    CComPtr<IAnnotation4List> list = ListOf(object);
    if (!list)
        return 1;
    int deepest = 0;
    const LONG count = CountOf(list);
    for (LONG i = 0; i < count; ++i) {
        const int depth = NestingDepthOf(MemberOf(list, i));
        if (depth < 0)
            return -1;
        deepest = std::max(deepest, depth);
    }
    // Example: a pen is 1, an empty group is 1 because deepest stays 0, a group holding a pen is
    // 2, and a group holding that group is 3.
    return deepest + 1;
}

HRESULT CoAnnotationCollection::InsertAnnotation(IAnnotation4Base* member, LONG index)
{
    const HRESULT hr = AddMember(member, index);
    if (SUCCEEDED(hr))
        IgnoreResult(RecalculateBoundingRect(), "the frame stays as it was when it cannot be worked out");
    return hr;
}

HRESULT CoAnnotationCollection::AddMember(IAnnotation4Base* member, LONG index)
{
    // Null and anything the manipulator will not group are refused before any state changes.
    if (member == nullptr || !CAnnotationManipulator::CanGroupAnnotation(member))
        return E_INVALIDARG;
    // A group inside itself would be drawn, written and released without
    // end; one nested too deep could not be read back.
    const int depth = NestingDepthOf(member);
    // depth + 1 is the depth the group itself would have with this member, so a member may nest at
    // most kMaxGroupNesting - 1 levels.
    if (depth < 0 || depth + 1 > kMaxGroupNesting)
        return E_INVALIDARG;
    CComPtr<IAnnotation4Base> held(member);
    // A negative or past-the-end index appends; any other index inserts before the member now
    // there, so index 0 puts it first.
    if (index < 0 || static_cast<UINT>(index) >= m_members.GetCount())
        m_members.Add(held);
    else
        m_members.InsertAt(static_cast<UINT>(index), held);
    // The widest line is updated here, but the bounds are left to InsertAnnotation or
    // InsertAnnotations.
    CheckIfPolygonAndRememberThickness(member);
    return S_OK;
}

HRESULT CoAnnotationCollection::InsertAnnotations(IAnnotation4List* members)
{
    if (members == nullptr)
        return E_POINTER;
    // The count is taken first: the other list may be this one.
    const LONG count = CountOf(members);
    // The bounds depend only on the members: worked out once, after the
    // last one, not once per member.
    for (LONG i = 0; i < count; ++i)
        IgnoreResult(AddMember(MemberOf(members, i), -1),
                     "a member that cannot join is left out; the bounds follow the others");
    IgnoreResult(RecalculateBoundingRect(), "the frame stays as it was when it cannot be worked out");
    return S_OK;
}

HRESULT CoAnnotationCollection::RemoveAnnotation(IAnnotation4Base* member)
{
    LONG index = -1;
    IgnoreResult(GetIndexForAnnotation(member, &index), "the out values keep their defaults when nothing is read");
    // A member that is not in the group gives S_FALSE and changes nothing.
    if (index < 0)
        return S_FALSE;
    IgnoreResult(m_rememberedMembers.Remove(member), "an entry that is not there needs no removal");
    m_members.RemoveAt(static_cast<UINT>(index));
    return S_OK;
}

HRESULT CoAnnotationCollection::FindSubAnnWithSnapInfo(IAnnotation4Base** member)
{
    if (member == nullptr)
        return E_POINTER;
    *member = nullptr;
    // The first member that answers PROP_SNAP_HINT successfully is returned AddRef'd; with none
    // the result is S_FALSE and a null pointer. A fresh hint is built for each member so one
    // answer cannot carry over to the next.
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        CStringProp hint(PROP_SNAP_HINT, CAtlString());
        if (SUCCEEDED(m_members[i]->GetProperty(&hint))) {
            *member = m_members[i];
            (*member)->AddRef();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CoAnnotationCollection::RemoveAll()
{
    // The remembered list holds pointers to the members the base then removes, so it is emptied
    // first.
    m_rememberedMembers.RemoveAll();
    return CCompoundAnnotation::RemoveAll();
}

void CoAnnotationCollection::CheckIfPolygonAndRememberThickness(IAnnotation4Base* object)
{
    // A group's members are remembered depth first, one by one, and the group itself last, without
    // its own width being read.
    if (CAnnotationManipulator::IsCollectionAnnotation(object)) {
        // An object that reports itself as a collection but gives no list interface is handled
        // like any other object below.
        if (CComPtr<IAnnotation4List> list = ListOf(object)) {
            const LONG count = CountOf(list);
            for (LONG i = 0; i < count; ++i)
                if (CComPtr<IAnnotation4Base> inner = MemberOf(list, i))
                    CheckIfPolygonAndRememberThickness(inner);
            // A group's line width is combined from its members, all of
            // which were just counted: it is one of their widths or none.
            // Asking it again would walk the whole nesting once more for
            // every level.
            IgnoreResult(m_rememberedMembers.Add(object), "a remembered width is only a shortcut");
            return;
        }
    }
    IgnoreResult(m_rememberedMembers.Add(object), "a remembered width is only a shortcut");
    // The width is read with 0 as the default, so an object without a line width cannot raise the
    // maximum; widths 2 and 5 leave m_widestMemberLine at 5.
    CLongProp width(PROP_LINE_WIDTH, 0);
    IgnoreResult(object->GetProperty(&width), "an object without the property leaves the value as it was set");
    m_widestMemberLine = std::max(m_widestMemberLine, width.m_value);
}

// ------------------------------------------------------------ XML

HRESULT CoAnnotationCollection::LoadFromXML(TiXmlElement* element)
{
    // A failed base load returns before any of the group's own state is touched.
    const HRESULT hr = CCompoundAnnotation::LoadFromXML(element);
    if (FAILED(hr))
        return hr;
    // The remembered list is rebuilt from scratch for the members just loaded.
    m_rememberedMembers.RemoveAll();
    for (UINT i = 0; i < m_members.GetCount(); ++i)
        CheckIfPolygonAndRememberThickness(m_members[i]);
    // An unrotated or empty group only needs its bounds worked out from the members.
    if (m_rotation == 0.0f || m_members.IsEmpty())
        return RecalculateBoundingRect();

    // The members were written turned about the group's centre. Turning
    // them back about (0, 0) instead of that unknown centre only adds a
    // translation, which the first member's centre then removes.
    const float angle = m_rotation;
    // Rotating every centre about (0, 0) by -angle is a rigid turn, so the members keep their
    // layout relative to one another, and each member's own rotation drops by the same angle.
    const PointF origin(0.0f, 0.0f);
    const PointF firstCentre = CAnnotationManipulator::GetAnnotationCenter(m_members[0]);
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        IAnnotation4Base* member = m_members[i];
        const PointF centre = CAnnotationManipulator::GetAnnotationCenter(member);
        PointF turned = centre;
        COrvelGeometry::RotatePointAroundPoint(turned, origin, -angle);
        IgnoreResult(member->OffsetBoundingRect(turned.X - centre.X, turned.Y - centre.Y),
                     "an offset only moves the frame");
        IgnoreResult(member->put_Rotation(member->get_Rotation() - angle), "a kind that does not turn ignores it");
    }
    // These bounds are the unrotated frame the members had before the group turned them.
    IgnoreResult(RecalculateBoundingRect(), "the frame stays as it was when it cannot be worked out");
    PointF firstNow = CAnnotationManipulator::GetAnnotationCenter(m_members[0]);
    // firstNow turned about the new frame's centre is where the first member would be drawn under
    // the group's rotation. Shifting every member by firstCentre minus that point puts the first
    // member back where it was read: firstCentre (100, 50) and a turned point (94, 58) move all
    // members by (6, -8).
    COrvelGeometry::RotatePointAroundPoint(firstNow, Frame().GetCenter(), angle);
    for (UINT i = 0; i < m_members.GetCount(); ++i)
        IgnoreResult(m_members[i]->OffsetBoundingRect(firstCentre.X - firstNow.X, firstCentre.Y - firstNow.Y),
                     "an offset only moves the frame");
    // The last shift moves the frame as well, so the bounds are worked out once more.
    return RecalculateBoundingRect();
}

bool CoAnnotationCollection::NeedsLegacySave(XSAVE mode) const
{
    // In the 8X form, a group whose members do not all share one rotation needs the legacy save.
    // Each rotation is compared with member 0's, so an empty or one-member group falls through to
    // the base.
    if (mode == XSAVE_VERSION_8X) {
        for (UINT i = 1; i < m_members.GetCount(); ++i)
            if (m_members[i]->get_Rotation() != m_members[0]->get_Rotation())
                return true;
    }
    return CCompoundAnnotation::NeedsLegacySave(mode);
}

HRESULT CoAnnotationCollection::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // The group writes only these of the common attributes.
    return SaveCompoundElement(mode, writer, "group", [&] {
        // Each attribute is written only when it differs from its default, and every write is
        // attempted even after an earlier one fails; their results pass through KeepFirstFailure
        // into hr, which the lambda returns.
        HRESULT hr = S_OK;
        if (!m_links.GetLink().IsEmpty()) {
            KeepFirstFailure(hr, writer->WriteTextAttributeW("shortcut", m_links.GetLink()));
            if (m_links.GetLinkLaunch() < 2)
                KeepFirstFailure(hr, writer->WriteLongAttribute("shortcutArea", m_links.GetLinkLaunch()));
        }
        if (m_lockFlags != 0)
            KeepFirstFailure(hr, writer->WriteLongAttribute("locked", m_lockFlags));
        if (m_cloner)
            KeepFirstFailure(hr, writer->WriteBOOLAttribute("cloner", true));
        // Sound attributes are left out of the 90 and 8X forms even when a sound is set.
        if (!m_links.GetSound().IsEmpty() && mode != XSAVE_VERSION_90 && mode != XSAVE_VERSION_8X) {
            KeepFirstFailure(hr, writer->WriteTextAttributeW("soundtoken", m_links.GetSound()));
            KeepFirstFailure(hr, writer->WriteLongAttribute("soundlaunch", m_links.GetSoundLaunch()));
        }
        if (!m_texts.comment.IsEmpty())
            KeepFirstFailure(hr, writer->WriteTextAttributeW("comment", m_texts.comment));
        // In the export form the members carry the rotation themselves.
        if (mode != XSAVE_EXPORT)
            KeepFirstFailure(hr, writer->WriteTextAttribute("pwl_transform", Frame().FormatTransform()));
        return hr;
    });
}

HRESULT CoAnnotationCollection::LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved)
{
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, m_pTempFileManager);
    if (!pen)
        return E_NOTIMPL;
    // Ink that cannot be read adds no empty stroke to the group.
    const HRESULT hr = pen->LoadFromISF(data, count, flags, scale, reserved);
    if (FAILED(hr))
        return hr;
    // InsertAnnotation appends the pen and works out the group's bounds again.
    return InsertAnnotation(pen, -1);
}

// ------------------------------------------------------------ geometry

CRect CoAnnotationCollection::get_RedrawRect(bool withBadges, float zoom)
{
    // Without remembered members the base's rectangle is used; otherwise the selection and handle
    // area is joined with the reach of the widest line.
    if (m_rememberedMembers.GetSize() == 0)
        return CCompoundAnnotation::get_RedrawRect(withBadges, zoom);
    RectF r = m_rect;
    AdjustBoundingRectToSelectionRect(r, zoom);
    CAnnotationHandles::AdjustSelectionRectToResizeHandleRect(r, zoom);
    if (withBadges) {
        AdjustBoundingRectToSelectionRect(r, zoom);
        r = RectF(r.X - 9.0f / zoom, r.Y - 32.0f / zoom, r.Width + 23.0f / zoom, r.Height + 46.0f / zoom);
    }
    // The reach is half the widest line scaled by SHAPE_MITER_LIMIT on each side: a widest line of
    // 4 gives m = 2 × SHAPE_MITER_LIMIT, added on all four sides of m_rect.
    const float m = static_cast<float>(m_widestMemberLine) * SHAPE_MITER_LIMIT * 0.5f;
    const RectF reach(m_rect.X - m, m_rect.Y - m, m_rect.Width + 2.0f * m, m_rect.Height + 2.0f * m);
    RectF joined;
    RectF::Union(joined, r, reach);
    return Frame().RepaintBox(joined);
}

// ------------------------------------------------------------ erasing

void CoAnnotationCollection::AddMemberDirty(CRect member, CRect* total) const
{
    // Members that changed nothing add nothing. The rest are mirrored, then transformed, the
    // reverse of the order in which erase points are brought into the frame.
    if (member.IsRectEmpty())
        return;
    Frame().MirrorRectangleIfNeeded(member);
    Frame().Transform2dRectangle(&member);
    ::UnionRect(total, total, &member);
}

HRESULT CoAnnotationCollection::EraseCircle(tagPOINT centre, int radius, CRect* dirty)
{
    // The dirty rectangle starts as the bare centre point, so it holds the centre even when no
    // member changes.
    CRect total(centre.x, centre.y, centre.x, centre.y);
    PointF p(static_cast<float>(centre.x), static_cast<float>(centre.y));
    // The centre is taken into the group's frame, untransformed and then mirrored, before any
    // member sees it; the radius is passed unchanged.
    Frame().Untransform2DCoordinate(p);
    Frame().MirrorPointIfNeeded(p);
    const tagPOINT inFrame{ClampToInt(p.X), ClampToInt(p.Y)};
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        CRect member;
        member.SetRectEmpty();
        IgnoreResult(m_members[i]->EraseCircle(inFrame, radius, &member), "a part that cannot be drawn leaves a gap");
        AddMemberDirty(member, &total);
    }
    if (dirty != nullptr)
        *dirty = total;
    return S_OK;
}

HRESULT CoAnnotationCollection::ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty)
{
    CRect total;
    total.SetRectEmpty();
    // The dirty rectangle starts at the first polygon point in page coordinates, or stays empty
    // for an empty polygon.
    if (!polygon.IsEmpty()) {
        const tagPOINT first{ClampToInt(polygon[0].X), ClampToInt(polygon[0].Y)};
        total = CRect(first.x, first.y, first.x, first.y);
    }
    CAtlArray<PointF> inFrame;
    // Each point is brought into the group's frame in the same order as in EraseCircle; the points
    // are copied, so the caller's polygon is left as it was.
    for (UINT i = 0; i < polygon.GetCount(); ++i) {
        PointF p = polygon[i];
        Frame().Untransform2DCoordinate(p);
        Frame().MirrorPointIfNeeded(p);
        inFrame.Add(p);
    }
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        CRect member;
        member.SetRectEmpty();
        IgnoreResult(m_members[i]->ErasePolygon(inFrame, &member), "a part that cannot be drawn leaves a gap");
        AddMemberDirty(member, &total);
    }
    if (dirty != nullptr)
        *dirty = total;
    return S_OK;
}

HRESULT CoAnnotationCollection::EraseRegion(KXRegion& region, CRect* dirty)
{
    CRect total;
    total.SetRectEmpty();
    // Members are visited from last to first; the i-- > 0 test stops after index 0 without
    // unsigned wrap and skips the loop for an empty group. The region and the members' rectangles
    // are used as given, with no frame conversion.
    for (UINT i = m_members.GetCount(); i-- > 0;) {
        CRect member;
        member.SetRectEmpty();
        IgnoreResult(m_members[i]->EraseRegion(region, &member), "a part that cannot be drawn leaves a gap");
        if (!member.IsRectEmpty())
            ::UnionRect(&total, &total, &member);
    }
    if (dirty != nullptr)
        *dirty = total;
    return S_OK;
}

// A group is never split by erasing.
HRESULT CoAnnotationCollection::RestoreFromErasing(bool*, CAnnotationArray&)
{
    return S_OK;
}

HRESULT CoAnnotationCollection::GetAnnotationAsVectorList(bool flag, CAtlArray<tagPenPointF>& points, bool flag2)
{
    // Points are appended in member order; a member that fails adds nothing, and the call still
    // succeeds.
    for (UINT i = 0; i < m_members.GetCount(); ++i) {
        CAtlArray<tagPenPointF> memberPoints;
        if (SUCCEEDED(m_members[i]->GetAnnotationAsVectorList(flag, memberPoints, flag2)))
            points.Append(memberPoints);
    }
    return S_OK;
}

// ------------------------------------------------------------ badges

void CoAnnotationCollection::DrawMembersInFrame(KXGraphicsContext* context,
                                                const std::function<void(IAnnotation4Base*)>& draw)
{
    // For a null context or an empty group nothing is drawn and no matrix is applied.
    if (context == nullptr || m_members.IsEmpty())
        return;
    // restore is set up before either matrix is applied and stays in scope while the members draw;
    // the selection matrix goes on before the flip matrix.
    CMatrixRestore restore(context);
    Frame().ApplySelectionDrawingMatrix(context);
    Frame().ApplyFlipDrawingMatrix(context);
    for (UINT i = 0; i < m_members.GetCount(); ++i)
        draw(m_members[i]);
}

HRESULT CoAnnotationCollection::DrawLink(KXGraphicsContext* context, float zoom)
{
    // The members' badges are drawn under the group's frame first, then the group's own badge
    // through the base once that frame's scope has ended.
    DrawMembersInFrame(context, [&](IAnnotation4Base* member) {
        IgnoreResult(member->DrawLink(context, zoom), "a part that cannot be drawn leaves a gap");
    });
    return CCompoundAnnotation::DrawLink(context, zoom);
}

HRESULT CoAnnotationCollection::DrawSound(KXGraphicsContext* context, float zoom)
{
    // Follows the same order as DrawLink: members in the group's frame, then the group itself.
    DrawMembersInFrame(context, [&](IAnnotation4Base* member) {
        IgnoreResult(member->DrawSound(context, zoom), "a part that cannot be drawn leaves a gap");
    });
    return CCompoundAnnotation::DrawSound(context, zoom);
}

HRESULT CoAnnotationCollection::DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick)
{
    DrawMembersInFrame(context, [&](IAnnotation4Base* member) {
        IgnoreResult(member->DrawAnnotationLinkAnimation(context, zoom, startTick),
                     "a part that cannot be drawn leaves a gap");
    });
    return CCompoundAnnotation::DrawAnnotationLinkAnimation(context, zoom, startTick);
}
