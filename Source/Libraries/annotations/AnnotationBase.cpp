/*
 * Implements the shared base of page objects. It provides COM reference counting and property
 * access that tries colour, then the link and text parts, then a table of plain fields. XML
 * loading and saving go through CAnnotationXMLForm, and placement is stored in m_rect and
 * m_rotation. Handles, hit tests, resizing and selection painting are handed to helper objects
 * built on this object for each call. Operations a kind must supply default to E_NOTIMPL after
 * clearing any out parameter.
 */
#include "annotations/AnnotationBase.h"

#include "foundation/Check.h"
#include "foundation/Stream.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace {

// The object's own answer: a rotation it takes as given, never 1e8 (which
// callers pass to mean "no rotation given") and never a non-number.
bool IsAcceptedRotation(float degrees)
{
    // The comparison with 1e8f is exact, and isfinite rejects NaN as well as both infinities.
    return degrees != 1e8f && std::isfinite(degrees);
}

} // namespace

CAnnotationBase::CAnnotationBase(ITempFileManager* manager) : m_pTempFileManager(manager)
{}

CAnnotationBase::~CAnnotationBase()
{
    // The document owns the working folder; it is never released here.
    m_pTempFileManager = nullptr;
}

HRESULT CAnnotationBase::QueryInterface(REFIID riid, void** object)
{
    // A null out pointer is refused before anything is written.
    if (object == nullptr)
        return E_POINTER;
    // Only these two interfaces are answered; the AddRef counts the reference handed out through
    // object, which the caller releases.
    if (IsEqualGUID(riid, UUID_IAnnotation4Base) || IsEqualGUID(riid, IID_IUnknown)) {
        *object = static_cast<IAnnotation4Base*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CAnnotationBase::AddRef()
{
    // Returns the count after the increment.
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CAnnotationBase::Release()
{
    // The new count is kept in a local, so returning it after delete this reads nothing from the
    // freed object.
    const ULONG count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

// ------------------------------------------------------------ properties

struct CAnnotationBase::CFieldProperty
{
    using LongField = LONG CAnnotationBase::*;
    using BoolField = bool CAnnotationBase::*;

    PROPERTYID id;
    // A member pointer to either a LONG or a bool field; std::visit below picks the record class
    // from which one is held.
    std::variant<LongField, BoolField> field;
    // PutProperty stores the value as it is; the others are read-only here
    // or stored through their own rule.
    bool writable;
};

const CAnnotationBase::CFieldProperty* CAnnotationBase::FindFieldProperty(PROPERTYID id)
{
    // The static table is built once and searched linearly; an id missing from it gives null,
    // which both callers turn into E_NOTIMPL.
    static const CFieldProperty kFields[] = {
        {PROP_ALPHA, &CAnnotationBase::m_alpha, false},
        {PROP_LOCK_FLAGS, &CAnnotationBase::m_lockFlags, true},
        {PROP_CLONER, &CAnnotationBase::m_cloner, true},
        {PROP_ANNOTATION_ID, &CAnnotationBase::m_annotationId, true},
        {PROP_SIZE_FLAG, &CAnnotationBase::m_sizeFlag, false},
        {PROP_GROUPABLE, &CAnnotationBase::m_groupable, false},
        {PROP_FLIP_HORIZONTAL, &CAnnotationBase::m_mirrorLeftRight, true},
        {PROP_FLIP_VERTICAL, &CAnnotationBase::m_mirrorTopBottom, true},
    };
    for (const CFieldProperty& entry : kFields)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

HRESULT CAnnotationBase::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    const PROPERTYID id = property->m_id;
    // Ids outside 0 to 62 are refused before any part is asked.
    if (id < 0 || id > PROP_METADATA_PATH)
        return E_NOTIMPL;
    // Colour is checked first, then the link part, then the text part, then the field table; an id
    // answered at an earlier step never reaches a later one.
    if (id == PROP_COLOR)
        return ReadInto<CColorProp>(property, m_color);
    if (CAnnotationLinks::Answers(id))
        return m_links.GetProperty(property, m_pTempFileManager);
    if (CAnnotationTexts::Answers(id))
        return m_texts.GetProperty(property, m_pTempFileManager);
    const CFieldProperty* entry = FindFieldProperty(id);
    if (entry == nullptr)
        return E_NOTIMPL;
    // A bool field is read into a CBoolProp and a LONG field into a CLongProp; a record of the
    // other class gets E_INVALIDARG from ReadInto.
    return std::visit(
        [this, property](auto field) -> HRESULT {
            const auto& value = this->*field;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
                return ReadInto<CBoolProp>(property, value);
            else
                return ReadInto<CLongProp>(property, value);
        },
        entry->field);
}

HRESULT CAnnotationBase::PutProperty(const CAnnProp& property)
{
    // No range check here; an unknown id falls through to the table lookup and gets E_NOTIMPL.
    const PROPERTYID id = property.m_id;
    if (id == PROP_COLOR)
        return WriteFrom<CColorProp>(property, m_color);
    // Alpha is read-only in the field table, so this branch is its only write path; 300 is stored
    // as 255 and -5 as 0.
    if (id == PROP_ALPHA)
        return WriteThrough<CLongProp>(property, [this](LONG alpha) { m_alpha = std::clamp<LONG>(alpha, 0, 255); });
    if (CAnnotationLinks::Answers(id))
        return m_links.PutProperty(property, GetAnnotationType());
    if (CAnnotationTexts::Answers(id))
        return m_texts.PutProperty(property);
    const CFieldProperty* entry = FindFieldProperty(id);
    // Table entries marked read-only (size flag, groupable) are refused just like unknown ids.
    if (entry == nullptr || !entry->writable)
        return E_NOTIMPL;
    return std::visit(
        [this, &property](auto field) -> HRESULT {
            auto& value = this->*field;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
                return WriteFrom<CBoolProp>(property, value);
            else
                return WriteFrom<CLongProp>(property, value);
        },
        entry->field);
}

// ------------------------------------------------------------ XML

HRESULT CAnnotationBase::LoadFromXML(TiXmlElement* element)
{
    // The form is built on this object for each call and reads the element's attributes into its
    // fields.
    return CAnnotationXMLForm(*this).LoadAttributes(element);
}

HRESULT CAnnotationBase::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (writer == nullptr)
        return E_POINTER;
    const CAnnotationXMLForm form(*this);
    // Only mirrored objects saved in the two older modes take the legacy form.
    if (NeedsLegacySave(mode))
        return form.SaveLegacyAnnotation(writer);
    return form.SaveElementInLinkTags(mode, writer, pageIndex);
}

HRESULT CAnnotationBase::SaveElementToXML(XSAVE, IORVELXMLWriter*)
{
    return E_NOTIMPL;
}

bool CAnnotationBase::NeedsLegacySave(XSAVE mode) const
{
    // Example: XSAVE_VERSION_90 with m_mirrorTopBottom set takes the legacy path; the same mode
    // with neither flag set goes through the link tags.
    return (mode == XSAVE_VERSION_90 || mode == XSAVE_VERSION_8X) && (m_mirrorLeftRight || m_mirrorTopBottom);
}

// ------------------------------------------------------------ operations a kind supplies

HRESULT CAnnotationBase::LoadFromISF(LONG*, int, LONG, float, LONG)
{
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::EraseCircle(tagPOINT, int, CRect* dirty)
{
    // The dirty rectangle is emptied even though nothing is erased, so a caller never reads a
    // stale area.
    if (dirty != nullptr)
        ::SetRectEmpty(dirty);
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::EraseRegion(KXRegion&, CRect* dirty)
{
    if (dirty != nullptr)
        ::SetRectEmpty(dirty);
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::ErasePolygon(CAtlArray<PointF>&, CRect* dirty)
{
    if (dirty != nullptr)
        ::SetRectEmpty(dirty);
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::DrawAnnotation(KXGraphicsContext* context, tagRECT* clip, bool flag, float zoom)
{
    // Without a clip the drawing area is a fixed 10000 by 10000 square from the origin; both forms
    // end in the RectF overload.
    const RectF area = clip != nullptr ? MakeRectF(CRect(clip)) : RectF(0.0f, 0.0f, 10000.0f, 10000.0f);
    return DrawAnnotation(context, area, flag, zoom);
}

HRESULT CAnnotationBase::GetAnnotationAsVectorList(bool, CAtlArray<tagPenPointF>&, bool)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::InitializeAnnotationFromVectorList(CAtlArray<PointF>&)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::OnCreateButtonDown(KXGraphicsContext*, float, float, UINT, float)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::OnCreateMouseMove(KXGraphicsContext*, float, float, UINT, float, tagRECT*)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::OnCreateButtonUp(KXGraphicsContext*, float, float, float)
{
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::RestoreFromErasing(bool* changed, CAnnotationArray&)
{
    // changed is cleared so a caller that ignores the E_NOTIMPL still sees "not changed".
    if (changed != nullptr)
        *changed = false;
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::DrawLinkToPDF(void*, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CAnnotationBase::ATSelectAnnotationIfHit(PointF)
{
    // S_FALSE, not an error, is the default answer here.
    return S_FALSE;
}
HRESULT CAnnotationBase::GoingOutOfScope()
{
    // Succeeds without doing anything, so the page may call it on every object.
    return S_OK;
}

// ------------------------------------------------------------ placement

HRESULT CAnnotationBase::get_RawPosition(float* left, float* top, float* right, float* bottom)
{
    // All four pointers are required; on failure none of them is written.
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr)
        return E_POINTER;
    *left = m_rect.X;
    *top = m_rect.Y;
    *right = m_rect.GetRight();
    *bottom = m_rect.GetBottom();
    return S_OK;
}

HRESULT CAnnotationBase::put_RawPosition(float left, float top, float right, float bottom)
{
    // Width and height are taken as differences without reordering, so (10, 20, 40, 25) gives X
    // 10, Y 20, width 30, height 5, and right below left gives a negative width.
    m_rect = RectF(left, top, right - left, bottom - top);
    return S_OK;
}

HRESULT CAnnotationBase::OffsetBoundingRect(float dx, float dy)
{
    // Only the origin moves; width and height stay as they are.
    m_rect.X += dx;
    m_rect.Y += dy;
    return S_OK;
}

void CAnnotationBase::GetPlacement(tagPLACEMENT& placement)
{
    // A straight line's direction is its own property, whatever the class.
    if (GetAnnotationType() == ANNOTATION_STRAIGHT_LINE) {
        IAnnotation4Base::GetPlacement(placement);
        return;
    }
    placement.left = m_rect.X;
    placement.top = m_rect.Y;
    placement.right = m_rect.GetRight();
    placement.bottom = m_rect.GetBottom();
    placement.rotation = m_rotation;
    // Objects other than straight lines report no line direction, together with the stored
    // rotation and mirror flags.
    placement.lineDirection = 0;
    placement.mirroredTopBottom = m_mirrorTopBottom;
    placement.mirroredLeftRight = m_mirrorLeftRight;
}

float CAnnotationBase::get_Rotation()
{
    return m_rotation;
}

HRESULT CAnnotationBase::put_Rotation(float degrees)
{
    // A refused value leaves the old rotation in place, and the call still returns S_OK.
    if (IsAcceptedRotation(degrees))
        m_rotation = degrees;
    return S_OK;
}

SizeF CAnnotationBase::GetMinimumSize() const
{
    return SizeF(0.1f, 0.1f);
}

HRESULT CAnnotationBase::GetPDFLinkCoords(PointF& from, PointF& to)
{
    // For X 100, Y 50, width 200, height 80: from is (100, 130); to is (300, 50) when the link
    // launch is 1, else (116, 114).
    from = PointF(m_rect.X, m_rect.GetBottom());
    to = m_links.GetLinkLaunch() == 1 ? PointF(m_rect.GetRight(), m_rect.Y)
                                      : PointF(m_rect.X + 16.0f, m_rect.GetBottom() - 16.0f);
    return S_OK;
}

// Both adjustments leave the rectangle unchanged by default.
void CAnnotationBase::AdjustSelectionRectToBoundingRect(RectF&, float)
{}
void CAnnotationBase::AdjustBoundingRectToSelectionRect(RectF&, float)
{}

// ------------------------------------------------------------ handles, hit tests and drawing

CRect CAnnotationBase::get_RedrawRect(bool withBadges, float zoom)
{
    // A fresh handle helper is built on this object for each call, so nothing is cached between
    // calls.
    return CAnnotationHandles(*this).RedrawRect(withBadges, zoom);
}
PointF CAnnotationBase::GetContextButtonLocation(float zoom)
{
    return CAnnotationHandles(*this).GetContextButtonLocation(zoom);
}
RectF CAnnotationBase::GetLinkLocation(float zoom)
{
    return CAnnotationHandles(*this).GetLinkLocation(zoom);
}
RectF CAnnotationBase::GetSoundLocation(float zoom)
{
    return CAnnotationHandles(*this).GetSoundLocation(zoom);
}

HITTEST CAnnotationBase::HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask,
                                                       CAtlString& target)
{
    // The hit tests are handed to a per-call helper; some of them drop an argument the helper does
    // not take, such as the leading DWORD of the shortcut and sound tests or the zoom of the body
    // test.
    return CAnnotationHitTest(*this).HitTestAnnotationAgainstPoint(point, zoom, requestMask, target);
}
HITTEST CAnnotationBase::HitTestAnnotationAgainstBoundingRect(const tagRECT& rect)
{
    return CAnnotationHitTest(*this).HitTestAnnotationAgainstBoundingRect(rect);
}
HITTEST CAnnotationBase::HitTestAnnotationAgainstRedrawRect(const tagRECT& rect)
{
    return CAnnotationHitTest(*this).HitTestAnnotationAgainstRedrawRect(rect);
}
HITTEST CAnnotationBase::HitTestResizeHandles(PointF point, float zoom, DWORD requestMask)
{
    return CAnnotationHitTest(*this).HitTestResizeHandles(point, zoom, requestMask);
}
HITTEST CAnnotationBase::HitTestShortcutButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    return CAnnotationHitTest(*this).HitTestShortcutButton(point, zoom, target);
}
HITTEST CAnnotationBase::HitTestSoundButton(DWORD, PointF point, float zoom, CAtlString& target)
{
    return CAnnotationHitTest(*this).HitTestSoundButton(point, zoom, target);
}
HITTEST CAnnotationBase::HitTestContextButton(PointF point, float zoom, DWORD)
{
    return CAnnotationHitTest(*this).HitTestContextButton(point, zoom);
}
HITTEST CAnnotationBase::HitTestBody(PointF point, float, DWORD requestMask)
{
    return CAnnotationHitTest(*this).HitTestBody(point, requestMask);
}

HRESULT CAnnotationBase::PositionHandle(HITTEST handle, float zoom, int x, int y, bool proportional, float* distance)
{
    // Resizing, whether alone or as part of a group, is done by a per-call resizer that changes
    // this object's placement.
    return CAnnotationResizer(*this).PositionHandle(handle, zoom, x, y, proportional, distance);
}
HRESULT CAnnotationBase::ResizeAnnotationAsPartOfGroup(float oldLeft, float oldTop, float oldRight, float oldBottom,
                                                       float newLeft, float newTop, float newRight, float newBottom,
                                                       float groupRotation)
{
    return CAnnotationResizer(*this).ResizeAnnotationAsPartOfGroup(oldLeft, oldTop, oldRight, oldBottom, newLeft,
                                                                   newTop, newRight, newBottom, groupRotation);
}

HRESULT CAnnotationBase::DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                                      bool highlighted)
{
    // Selection, link, highlight and sound drawing all go through a per-call painter built on this
    // object.
    return CAnnotationSelectionPainter(*this).DrawAnnotationSelectionStuff(context, zoom, requestMask, highlighted);
}
HRESULT CAnnotationBase::DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick)
{
    return CAnnotationSelectionPainter(*this).DrawAnnotationLinkAnimation(context, zoom, startTick);
}
HRESULT CAnnotationBase::DrawAnnotationHighlight(KXGraphicsContext* context, float zoom)
{
    return CAnnotationSelectionPainter(*this).DrawAnnotationHighlight(context, zoom);
}
HRESULT CAnnotationBase::DrawLink(KXGraphicsContext* context, float zoom)
{
    return CAnnotationSelectionPainter(*this).DrawLink(context, zoom);
}
HRESULT CAnnotationBase::DrawSound(KXGraphicsContext* context, float zoom)
{
    return CAnnotationSelectionPainter(*this).DrawSound(context, zoom);
}
