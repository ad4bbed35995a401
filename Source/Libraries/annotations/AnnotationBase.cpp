#include "annotations/AnnotationBase.h"
#include "annotations/WorkingFolderTokens.h"

#include "annotations/AnnotationResource.h"
#include "annotations/AnnotationTick.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/Stream.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The object's own answer: a rotation it takes as given, never 1e8 (which
// callers pass to mean "no rotation given") and never a non-number.
bool IsAcceptedRotation(float degrees)
{
    return degrees != 1e8f && std::isfinite(degrees);
}

LONG ClampAlpha(double value)
{
    return static_cast<LONG>(std::clamp(value, 0.0, 255.0));
}

CAtlString Narrow8ToWide(const CAtlStringA& text)
{
    return MakeWideStringFromUTF8String(text);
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
    if (object == nullptr)
        return E_POINTER;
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
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CAnnotationBase::Release()
{
    const ULONG count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

// ------------------------------------------------------------ properties

HRESULT CAnnotationBase::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    const PROPERTYID id = property->m_id;
    if (id < 0 || id > PROP_METADATA_PATH)
        return E_NOTIMPL;
    auto setLong = [property](LONG value) {
        CLongProp* record = AnnPropCast<CLongProp>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        record->m_value = value;
        return S_OK;
    };
    auto setBool = [property](bool value) {
        CBoolProp* record = AnnPropCast<CBoolProp>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        record->m_value = value;
        return S_OK;
    };
    auto setString = [property](const CAtlString& value) {
        CStringProp* record = AnnPropCast<CStringProp>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        record->m_value = value;
        return S_OK;
    };
    auto setStringIfAny = [&setString](const CAtlString& value) {
        return value.IsEmpty() ? E_NOTIMPL : setString(value);
    };
    switch (id) {
    case PROP_COLOR: {
        CColorProp* record = AnnPropCast<CColorProp>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        record->m_value = m_color;
        return S_OK;
    }
    case PROP_ALPHA:
        return setLong(m_alpha);
    case PROP_LOCK_FLAGS:
        return setLong(m_lockFlags);
    case PROP_CLONER:
        return setBool(m_cloner);
    case PROP_ANNOTATION_ID:
        return setLong(m_annotationId);
    case PROP_COMMENT:
        return setStringIfAny(m_comment);
    case PROP_LINK:
        return setString(m_link);
    case PROP_LINK_PATH:
        if (m_link.IsEmpty())
            return E_NOTIMPL;
        if (!IsAttachmentsToken(m_link))
            return setString(m_link);
        if (m_pTempFileManager == nullptr)
            return E_INVALIDARG;
        return setString(GetPathForToken(m_pTempFileManager, m_link).GetFilePathString());
    case PROP_LINK_LAUNCH:
        return setLong(m_linkLaunch);
    case PROP_SOUND:
        return setString(m_sound);
    case PROP_SOUND_LAUNCH:
        return setLong(m_soundLaunch);
    case PROP_SOUND_PATH:
        if (m_sound.IsEmpty())
            return E_NOTIMPL;
        return setString(GetPathToSoundFile().GetFilePathString());
    case PROP_SIZE_FLAG:
        return setBool(m_sizeFlag);
    case PROP_SNAP_HINT:
        return setStringIfAny(Narrow8ToWide(m_snapHint));
    case PROP_GROUPABLE:
        return setBool(m_groupable);
    case PROP_FOREIGN_DATA:
        return setString(m_foreignData);
    case PROP_FLIP_HORIZONTAL:
        return setBool(m_mirrorLeftRight);
    case PROP_FLIP_VERTICAL:
        return setBool(m_mirrorTopBottom);
    case PROP_ONCLICK:
        return setStringIfAny(m_onClick);
    case PROP_ONMOUSEDOWN:
        return setStringIfAny(m_onMouseDown);
    case PROP_ONMOUSEMOVE:
        return setStringIfAny(m_onMouseMove);
    case PROP_ONMOUSEUP:
        return setStringIfAny(m_onMouseUp);
    case PROP_METADATA_TOKEN:
        return setString(m_metadataToken);
    case PROP_METADATA_PATH:
        if (m_metadataToken.IsEmpty() || m_pTempFileManager == nullptr)
            return E_NOTIMPL;
        return setString(GetPathForToken(m_pTempFileManager, m_metadataToken).GetFilePathString());
    default:
        return E_NOTIMPL;
    }
}

HRESULT CAnnotationBase::PutProperty(const CAnnProp& property)
{
    const PROPERTYID id = property.m_id;
    const CLongProp* number = AnnPropCast<CLongProp>(&property);
    const CBoolProp* flag = AnnPropCast<CBoolProp>(&property);
    const CStringProp* text = AnnPropCast<CStringProp>(&property);
    switch (id) {
    case PROP_COLOR: {
        const CColorProp* color = AnnPropCast<CColorProp>(&property);
        if (color == nullptr)
            return E_INVALIDARG;
        m_color = color->m_value;
        return S_OK;
    }
    case PROP_ALPHA:
        if (number == nullptr)
            return E_INVALIDARG;
        m_alpha = std::clamp<LONG>(number->m_value, 0, 255);
        return S_OK;
    case PROP_LOCK_FLAGS:
        if (number == nullptr)
            return E_INVALIDARG;
        m_lockFlags = number->m_value;
        return S_OK;
    case PROP_CLONER:
        if (flag == nullptr)
            return E_INVALIDARG;
        m_cloner = flag->m_value;
        return S_OK;
    case PROP_ANNOTATION_ID:
        if (number == nullptr)
            return E_INVALIDARG;
        m_annotationId = number->m_value;
        return S_OK;
    case PROP_COMMENT:
        if (text == nullptr)
            return E_INVALIDARG;
        m_comment = text->m_value;
        return S_OK;
    case PROP_LINK:
        if (text == nullptr)
            return E_INVALIDARG;
        SetShortcutValue(text->m_value);
        return S_OK;
    case PROP_LINK_LAUNCH:
        if (number == nullptr)
            return E_INVALIDARG;
        SetLinkLaunchTypeValue(number->m_value);
        return S_OK;
    case PROP_SOUND:
        if (text == nullptr)
            return E_INVALIDARG;
        SetSoundValue(property);
        return S_OK;
    case PROP_SOUND_LAUNCH:
        if (number == nullptr)
            return E_INVALIDARG;
        SetSoundLaunchTypeValue(property);
        return S_OK;
    case PROP_SNAP_HINT:
        if (text == nullptr)
            return E_INVALIDARG;
        m_snapHint = MakeUTF8StringFromUnicodeString(text->m_value);
        return S_OK;
    case PROP_FOREIGN_DATA:
        if (text == nullptr)
            return E_INVALIDARG;
        m_foreignData = text->m_value;
        return S_OK;
    case PROP_FLIP_HORIZONTAL:
    case PROP_FLIP_VERTICAL:
        if (flag == nullptr)
            return E_INVALIDARG;
        (id == PROP_FLIP_HORIZONTAL ? m_mirrorLeftRight : m_mirrorTopBottom) = flag->m_value;
        return S_OK;
    case PROP_METADATA_TOKEN:
        if (text == nullptr)
            return E_INVALIDARG;
        m_metadataToken = text->m_value;
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}

void CAnnotationBase::SetShortcutValue(const CAtlString& link)
{
    if (!link.IsEmpty() && FindVQLinkType(link, m_linkType) == S_OK)
        m_link = link;
    else
        m_link.Empty();
}

void CAnnotationBase::SetLinkLaunchTypeValue(LONG value)
{
    m_linkLaunch = value == 1 && GetAnnotationType() != ANNOTATION_FLASH_VIDEO ? 1 : 0;
}

void CAnnotationBase::SetSoundLaunchTypeValue(const CAnnProp& property)
{
    const CLongProp* number = AnnPropCast<CLongProp>(&property);
    const ANNOTATION_TYPE kind = GetAnnotationType();
    const bool flash = kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO;
    m_soundLaunch = number != nullptr && number->m_value == 1 && !flash ? 1 : 0;
}

void CAnnotationBase::SetSoundValue(const CAnnProp& property)
{
    if (const CStringProp* text = AnnPropCast<CStringProp>(&property))
        m_sound = text->m_value;
}

COrvelFilePath CAnnotationBase::GetPathToSoundFile() const
{
    if (m_pTempFileManager == nullptr)
        return COrvelFilePath(m_sound);
    return GetPathForToken(m_pTempFileManager, m_sound);
}

// ------------------------------------------------------------ XML

CAtlStringA CAnnotationBase::FormatTransform() const
{
    const PointF centre = GetCenter();
    std::string text = "rotate(";
    AppendFixed(text, m_rotation, 2);
    text += ',';
    AppendFixed(text, centre.X, 2);
    text += ',';
    AppendFixed(text, centre.Y, 2);
    text += ')';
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

HRESULT CAnnotationBase::AddAttributes(XSAVE mode, IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (!m_snapHint.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttribute("snaptohint", m_snapHint));
    if (!m_comment.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("comment", m_comment));
    if (mode != XSAVE_GALLERY && !m_metadataToken.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("metadatatoken", m_metadataToken));
    if (mode != XSAVE_EXPORT && !m_link.IsEmpty()) {
        KeepFirstFailure(hr, writer->WriteTextAttributeW("shortcut", m_link));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shortcutArea", m_linkLaunch));
    }
    const ANNOTATION_TYPE kind = GetAnnotationType();
    if (kind == ANNOTATION_METAFILE)
        KeepFirstFailure(
            hr, writer->WriteTextAttribute(mode == XSAVE_EXPORT ? "transform" : "pwl_transform", FormatTransform()));
    else if (kind != ANNOTATION_TEXT)
        KeepFirstFailure(hr, writer->WriteTextAttribute("transform", FormatTransform()));
    if (m_alpha != 255)
        KeepFirstFailure(hr, writer->WriteFloatAttribute("opacity", static_cast<float>(m_alpha) / 255.0f));
    if (m_lockFlags != 0)
        KeepFirstFailure(hr, writer->WriteLongAttribute("locked", m_lockFlags));
    if (m_cloner)
        KeepFirstFailure(hr, writer->WriteBOOLAttribute("cloner", true));
    if (!m_foreignData.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("PrometheanData", m_foreignData));
    if (!m_sound.IsEmpty() && mode != XSAVE_VERSION_90 && mode != XSAVE_VERSION_8X) {
        KeepFirstFailure(hr, writer->WriteTextAttributeW("soundtoken", m_sound));
        KeepFirstFailure(hr, writer->WriteLongAttribute("soundlaunch", m_soundLaunch));
    }
    const std::pair<const char*, const CAtlString*> scripts[] = {{"onclick", &m_onClick},
                                                                 {"onmouseup", &m_onMouseUp},
                                                                 {"onmousemove", &m_onMouseMove},
                                                                 {"onmousedown", &m_onMouseDown}};
    for (const auto& [name, script] : scripts)
        if (!script->IsEmpty())
            KeepFirstFailure(hr, writer->WriteTextAttributeW(name, *script));
    return hr;
}

HRESULT CAnnotationBase::LoadFromXML(TiXmlElement* element)
{
    using R = CXMLElementReader;
    // An attribute the page leaves out keeps the object's default.
    constexpr const char* kAbsentKeepsDefault = "an absent attribute keeps the default";
    IgnoreResult(R::GetTextAttributeFromNode(element, "snaptohint", m_snapHint), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "comment", m_comment), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "metadatatoken", m_metadataToken), kAbsentKeepsDefault);

    CAtlString link;
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "shortcut", link), kAbsentKeepsDefault);
    SetShortcutValue(link);
    LONG number = 0;
    if (R::GetLongAttributeFromNode(element, "shortcutArea", &number) == S_OK)
        SetLinkLaunchTypeValue(number);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "PrometheanData", m_foreignData), kAbsentKeepsDefault);

    // Opacity is a fraction of 255; values outside 0 to 1 are held to the
    // field's range rather than wrapping when drawn as a byte.
    float opacity = 0;
    if (CXMLElementReader::GetFloatAttributeFromNode(element, "opacity", &opacity) == S_OK ||
        CXMLElementReader::GetFloatAttributeFromNode(element, "stroke-opacity", &opacity) == S_OK) {
        if (!std::isnan(opacity))
            m_alpha = ClampAlpha(255.0 * static_cast<double>(opacity));
    }

    const LONG locked = R::LongAttributeOr(element, "locked", 0);
    m_lockFlags = locked == 1 ? LOCK_MODE_IN_PLACE : locked;
    m_cloner = R::BoolAttributeOr(element, "cloner", false);

    CAtlStringA name;
    const HRESULT hr = CXMLElementReader::GetNodeName(element, name);
    if (FAILED(hr))
        return hr;
    if (name.CompareNoCase("text") != 0) {
        float rotation = 0;
        bool leftRight = false;
        bool topBottom = false;
        (void)CXMLAnnotationHelper::GetTransformAttributeFromNode(element, "transform", &rotation, &leftRight,
                                                                  &topBottom);
        m_mirrorLeftRight = leftRight;
        m_mirrorTopBottom = topBottom;
        put_Rotation(rotation);
    }

    CAtlString sound;
    if (CXMLElementReader::GetTextAttributeFromNodeW(element, "soundtoken", sound) == S_OK)
        m_sound = sound;
    if (CXMLElementReader::GetLongAttributeFromNode(element, "soundlaunch", &number) == S_OK)
        SetSoundLaunchTypeValue(CLongProp(PROP_SOUND_LAUNCH, number));
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onclick", m_onClick), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmouseup", m_onMouseUp), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmousemove", m_onMouseMove), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmousedown", m_onMouseDown), kAbsentKeepsDefault);
    return S_OK;
}

HRESULT CAnnotationBase::WriteStartLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (mode != XSAVE_EXPORT || m_link.IsEmpty())
        return S_OK;
    RectF box = m_rect;
    AdjustBoundingRectToSelectionRect(box, 1.0f);
    return CXMLAnnotationHelper::CreateAnnotationLinkTagStart(writer, m_link, box.X, box.GetBottom() - 15.0f, 14.5f,
                                                              14.5f, m_linkLaunch != 1, pageIndex,
                                                              pAnnotationResource_G);
}

HRESULT CAnnotationBase::WriteEndLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (mode != XSAVE_EXPORT || m_link.IsEmpty())
        return S_OK;
    RectF box = m_rect;
    AdjustBoundingRectToSelectionRect(box, 1.0f);
    return CXMLAnnotationHelper::CreateAnnotationLinkTagEnd(writer, m_link, box.X, box.GetBottom() - 15.0f, 14.5f,
                                                            14.5f, m_linkLaunch != 1, pageIndex, pAnnotationResource_G);
}

// ------------------------------------------------------------ operations a kind supplies

HRESULT CAnnotationBase::LoadFromISF(LONG*, int, LONG, float, LONG)
{
    return E_NOTIMPL;
}

HRESULT CAnnotationBase::EraseCircle(tagPOINT, int, CRect* dirty)
{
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
    return S_FALSE;
}
HRESULT CAnnotationBase::GoingOutOfScope()
{
    return S_OK;
}

bool CAnnotationBase::NeedsLegacySave(XSAVE mode) const
{
    return (mode == XSAVE_VERSION_90 || mode == XSAVE_VERSION_8X) && (m_mirrorLeftRight || m_mirrorTopBottom);
}

// ------------------------------------------------------------ geometry accessors

HRESULT CAnnotationBase::get_RawPosition(float* left, float* top, float* right, float* bottom)
{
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
    m_rect = RectF(left, top, right - left, bottom - top);
    return S_OK;
}

HRESULT CAnnotationBase::OffsetBoundingRect(float dx, float dy)
{
    m_rect.X += dx;
    m_rect.Y += dy;
    return S_OK;
}

float CAnnotationBase::get_Rotation()
{
    return m_rotation;
}

HRESULT CAnnotationBase::put_Rotation(float degrees)
{
    if (IsAcceptedRotation(degrees))
        m_rotation = degrees;
    return S_OK;
}

PointF CAnnotationBase::GetCenter() const
{
    return PointF(m_rect.X + m_rect.Width / 2.0f, m_rect.Y + m_rect.Height / 2.0f);
}

SizeF CAnnotationBase::GetMinimumSize() const
{
    return SizeF(0.1f, 0.1f);
}

bool CAnnotationBase::IsBigEnoughForRecognition(float zoom)
{
    const CRect redraw = get_RedrawRect(false, zoom);
    return static_cast<float>(redraw.Width()) > 24.0f / zoom || static_cast<float>(redraw.Height()) > 24.0f / zoom;
}

bool CAnnotationBase::IsBigEnoughForClickFunnel(float zoom) const
{
    return m_rect.Width > 32.0f / zoom && m_rect.Height > 32.0f / zoom;
}

bool CAnnotationBase::IsTinyAnnotation(float zoom) const
{
    return m_rect.Width < 32.0f / zoom || m_rect.Height < 32.0f / zoom;
}

HRESULT CAnnotationBase::GetPDFLinkCoords(PointF& from, PointF& to)
{
    from = PointF(m_rect.X, m_rect.GetBottom());
    to = m_linkLaunch == 1 ? PointF(m_rect.GetRight(), m_rect.Y) : PointF(m_rect.X + 16.0f, m_rect.GetBottom() - 16.0f);
    return S_OK;
}

void CAnnotationBase::AdjustSelectionRectToBoundingRect(RectF&, float)
{}
void CAnnotationBase::AdjustBoundingRectToSelectionRect(RectF&, float)
{}

HRESULT CAnnotationBase::StampAnnotationOrUpdateBoundingRect(const PointF& start, PointF& end, float stampSize)
{
    const float left = std::min(start.X, end.X);
    const float top = std::min(start.Y, end.Y);
    const float width = std::fabs(end.X - start.X);
    const float height = std::fabs(end.Y - start.Y);
    const DWORD elapsed = GetAnnotationTickCount() - m_creationTick;
    if (elapsed < kStampClickMilliseconds && width <= kStampDragLimit && height <= kStampDragLimit) {
        // A click: the object gets the stamp size on its larger side and
        // keeps its proportions and its top-left corner.
        const float w = m_rect.Width == 0.0f ? 1.0f : m_rect.Width;
        const float h = m_rect.Height == 0.0f ? 1.0f : m_rect.Height;
        const bool wide = std::fabs(w) >= std::fabs(h);
        m_rect.Width = wide ? stampSize : stampSize * w / h;
        m_rect.Height = wide ? stampSize * h / w : stampSize;
        end = PointF(m_rect.GetRight(), m_rect.GetBottom());
        return S_OK;
    }
    m_rect = RectF(left, top, width, height);
    return S_OK;
}
