#include "annotations/AnnotationBase.h"
#include "annotations/WorkingFolderTokens.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationResource.h"
#include "annotations/AnnotationTick.h"
#include "annotations/InlineData.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Stream.h"
#include "foundation/WinFile.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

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

struct CAnnotationBase::CFieldProperty
{
    using LongField = LONG CAnnotationBase::*;
    using BoolField = bool CAnnotationBase::*;
    using TextField = CAtlString CAnnotationBase::*;

    PROPERTYID id;
    std::variant<LongField, BoolField, TextField> field;
    // An empty text reads as no property at all (E_NOTIMPL).
    bool emptyIsAbsent;
    // PutProperty stores the value as it is; the others are read-only here
    // or stored through their own rule.
    bool writable;
};

const CAnnotationBase::CFieldProperty* CAnnotationBase::FindFieldProperty(PROPERTYID id)
{
    static const CFieldProperty kFields[] = {
        {PROP_ALPHA, &CAnnotationBase::m_alpha, false, false},
        {PROP_LOCK_FLAGS, &CAnnotationBase::m_lockFlags, false, true},
        {PROP_CLONER, &CAnnotationBase::m_cloner, false, true},
        {PROP_ANNOTATION_ID, &CAnnotationBase::m_annotationId, false, true},
        {PROP_COMMENT, &CAnnotationBase::m_comment, true, true},
        {PROP_LINK, &CAnnotationBase::m_link, false, false},
        {PROP_LINK_LAUNCH, &CAnnotationBase::m_linkLaunch, false, false},
        {PROP_SOUND, &CAnnotationBase::m_sound, false, false},
        {PROP_SOUND_LAUNCH, &CAnnotationBase::m_soundLaunch, false, false},
        {PROP_SIZE_FLAG, &CAnnotationBase::m_sizeFlag, false, false},
        {PROP_GROUPABLE, &CAnnotationBase::m_groupable, false, false},
        {PROP_FOREIGN_DATA, &CAnnotationBase::m_foreignData, false, true},
        {PROP_FLIP_HORIZONTAL, &CAnnotationBase::m_mirrorLeftRight, false, true},
        {PROP_FLIP_VERTICAL, &CAnnotationBase::m_mirrorTopBottom, false, true},
        {PROP_ONCLICK, &CAnnotationBase::m_onClick, true, false},
        {PROP_ONMOUSEDOWN, &CAnnotationBase::m_onMouseDown, true, false},
        {PROP_ONMOUSEMOVE, &CAnnotationBase::m_onMouseMove, true, false},
        {PROP_ONMOUSEUP, &CAnnotationBase::m_onMouseUp, true, false},
        {PROP_METADATA_TOKEN, &CAnnotationBase::m_metadataToken, false, true},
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
    if (id < 0 || id > PROP_METADATA_PATH)
        return E_NOTIMPL;
    auto readPath = [property](const COrvelFilePath& path) {
        return ReadInto<CStringProp>(property, path.GetFilePathString());
    };
    switch (id) {
    case PROP_COLOR:
        return ReadInto<CColorProp>(property, m_color);
    case PROP_LINK_PATH:
        if (m_link.IsEmpty())
            return E_NOTIMPL;
        if (!IsAttachmentsToken(m_link))
            return ReadInto<CStringProp>(property, m_link);
        if (m_pTempFileManager == nullptr)
            return E_INVALIDARG;
        return readPath(GetPathForToken(m_pTempFileManager, m_link));
    case PROP_SOUND_PATH:
        if (m_sound.IsEmpty())
            return E_NOTIMPL;
        return readPath(GetPathToSoundFile());
    case PROP_SNAP_HINT: {
        const CAtlString hint = Narrow8ToWide(m_snapHint);
        return hint.IsEmpty() ? E_NOTIMPL : ReadInto<CStringProp>(property, hint);
    }
    case PROP_METADATA_PATH:
        if (m_metadataToken.IsEmpty() || m_pTempFileManager == nullptr)
            return E_NOTIMPL;
        return readPath(GetPathForToken(m_pTempFileManager, m_metadataToken));
    default:
        break;
    }
    const CFieldProperty* entry = FindFieldProperty(id);
    if (entry == nullptr)
        return E_NOTIMPL;
    return std::visit(
        [this, entry, property](auto field) -> HRESULT {
            const auto& value = this->*field;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CAtlString>) {
                if (entry->emptyIsAbsent && value.IsEmpty())
                    return E_NOTIMPL;
                return ReadInto<CStringProp>(property, value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                return ReadInto<CBoolProp>(property, value);
            } else {
                return ReadInto<CLongProp>(property, value);
            }
        },
        entry->field);
}

HRESULT CAnnotationBase::PutProperty(const CAnnProp& property)
{
    const PROPERTYID id = property.m_id;
    const CLongProp* number = AnnPropCast<CLongProp>(&property);
    const CStringProp* text = AnnPropCast<CStringProp>(&property);
    switch (id) {
    case PROP_COLOR:
        return WriteFrom<CColorProp>(property, m_color);
    case PROP_ALPHA:
        if (number == nullptr)
            return E_INVALIDARG;
        m_alpha = std::clamp<LONG>(number->m_value, 0, 255);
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
    default:
        break;
    }
    const CFieldProperty* entry = FindFieldProperty(id);
    if (entry == nullptr || !entry->writable)
        return E_NOTIMPL;
    return std::visit(
        [this, &property](auto field) -> HRESULT {
            auto& value = this->*field;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CAtlString>)
                return WriteFrom<CStringProp>(property, value);
            else if constexpr (std::is_same_v<Value, bool>)
                return WriteFrom<CBoolProp>(property, value);
            else
                return WriteFrom<CLongProp>(property, value);
        },
        entry->field);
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
    AppendFixedList(text, {m_rotation, centre.X, centre.Y}, 2, ',');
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
        IgnoreResult(CXMLAnnotationHelper::GetTransformAttributeFromNode(element, "transform", &rotation, &leftRight,
                                                                         &topBottom),
                     "the out values keep their defaults when nothing is read");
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

HRESULT CAnnotationBase::SaveLegacyAnnotation(IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    KXBitmap* bitmap = CAnnotationManipulator::CreateImageForAnnotation(this, 0, 0, true);
    if (bitmap == nullptr)
        return E_FAIL;
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    _GUID png{};
    HRESULT hr = OrvelDrawImageHelper::GetEncoderClsid(u"image/png", &png) < 0 ? E_FAIL : S_OK;
    if (SUCCEEDED(hr))
        hr = bitmap->Save(file.GetFilePathString(), &png);
    delete bitmap;
    const CRect redraw = get_RedrawRect(false, 1.0f);
    if (SUCCEEDED(hr)) {
        hr = writer->startElement("image");
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("x", static_cast<float>(redraw.left)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("y", static_cast<float>(redraw.top)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("width", static_cast<float>(redraw.right - redraw.left)));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("height", static_cast<float>(redraw.bottom - redraw.top)));
        KeepFirstFailure(hr, AddBase64hrefToElement(file.GetFilePathString(), "xlink:href", writer));
        KeepFirstFailure(hr, writer->endElement("image"));
    }
    IgnoreResult(::DeleteFile(file.GetFilePathString()), "best effort: a file left behind is harmless");
    return hr;
}

HRESULT CAnnotationBase::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    if (writer == nullptr)
        return E_POINTER;
    if (NeedsLegacySave(mode))
        return SaveLegacyAnnotation(writer);
    return SaveElementInLinkTags(mode, writer, pageIndex);
}

HRESULT CAnnotationBase::SaveElementInLinkTags(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    HRESULT hr = WriteStartLinkTagIfNeeded(mode, writer, pageIndex);
    if (FAILED(hr))
        return hr;
    hr = SaveElementToXML(mode, writer);
    KeepFirstFailure(hr, WriteEndLinkTagIfNeeded(mode, writer, pageIndex));
    return hr;
}

HRESULT CAnnotationBase::SaveElementToXML(XSAVE, IORVELXMLWriter*)
{
    return E_NOTIMPL;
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
