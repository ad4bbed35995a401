/*
 * Writes and reads the attributes every page object shares on its XML element: texts, link, sound,
 * transform, opacity, locks and the cloner flag. Which attributes appear depends on the XSAVE mode
 * and the object's kind. AddAttributes and LoadAttributes work directly on the object's
 * CAnnotationTexts and CAnnotationLinks. While writing, each result is passed to KeepFirstFailure
 * and writing carries on. SaveElementInLinkTags brackets the object's own element between link
 * tags, which appear only on export of a linked object. SaveLegacyAnnotation writes the object as
 * an embedded PNG image instead.
 */
#include "annotations/AnnotationXMLForm.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationHandles.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationResource.h"
#include "annotations/InlineData.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinFile.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Clamping before the cast turns 382.5 into 255 and -25.5 into 0. The cast then truncates, so
// 127.5 gives 127.
LONG ClampAlpha(double value)
{
    return static_cast<LONG>(std::clamp(value, 0.0, 255.0));
}

// An attribute the page leaves out keeps the object's default.
constexpr const char* kAbsentKeepsDefault = "an absent attribute keeps the default";

} // namespace

HRESULT CAnnotationXMLForm::AddAttributes(XSAVE mode, IORVELXMLWriter* writer) const
{
    if (writer == nullptr)
        return E_POINTER;
    const CAnnotationTexts& texts = m_object.m_texts;
    const CAnnotationLinks& links = m_object.m_links;
    HRESULT hr = S_OK;
    if (!texts.snapHint.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttribute("snaptohint", texts.snapHint));
    if (!texts.comment.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("comment", texts.comment));
    // Gallery items never carry the metadata token.
    if (mode != XSAVE_GALLERY && !texts.metadataToken.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("metadatatoken", texts.metadataToken));
    // On export the link becomes link tags around the element instead (WriteLinkTagIfNeeded), so
    // the shortcut attributes are skipped.
    if (mode != XSAVE_EXPORT && !links.GetLink().IsEmpty()) {
        KeepFirstFailure(hr, writer->WriteTextAttributeW("shortcut", links.GetLink()));
        KeepFirstFailure(hr, writer->WriteLongAttribute("shortcutArea", links.GetLinkLaunch()));
    }
    const ANNOTATION_TYPE kind = m_object.GetAnnotationType();
    const CAtlStringA transform = m_object.Frame().FormatTransform();
    // Metafiles keep their transform under pwl_transform except on export, and text objects write
    // no transform here.
    if (kind == ANNOTATION_METAFILE)
        KeepFirstFailure(hr,
                         writer->WriteTextAttribute(mode == XSAVE_EXPORT ? "transform" : "pwl_transform", transform));
    else if (kind != ANNOTATION_TEXT)
        KeepFirstFailure(hr, writer->WriteTextAttribute("transform", transform));
    // Written only when not fully opaque, as alpha/255; for example, an alpha of 128 gives about
    // 0.502.
    if (m_object.m_alpha != 255)
        KeepFirstFailure(hr, writer->WriteFloatAttribute("opacity", static_cast<float>(m_object.m_alpha) / 255.0f));
    if (m_object.m_lockFlags != 0)
        KeepFirstFailure(hr, writer->WriteLongAttribute("locked", m_object.m_lockFlags));
    if (m_object.m_cloner)
        KeepFirstFailure(hr, writer->WriteBOOLAttribute("cloner", true));
    if (!texts.foreignData.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("PrometheanData", texts.foreignData));
    // The older XML formats get no sound attributes.
    if (!links.GetSound().IsEmpty() && mode != XSAVE_VERSION_90 && mode != XSAVE_VERSION_8X) {
        KeepFirstFailure(hr, writer->WriteTextAttributeW("soundtoken", links.GetSound()));
        KeepFirstFailure(hr, writer->WriteLongAttribute("soundlaunch", links.GetSoundLaunch()));
    }
    const std::pair<const char*, const CAtlString*> scripts[] = {{"onclick", &texts.onClick},
                                                                 {"onmouseup", &texts.onMouseUp},
                                                                 {"onmousemove", &texts.onMouseMove},
                                                                 {"onmousedown", &texts.onMouseDown}};
    for (const auto& [name, script] : scripts)
        if (!script->IsEmpty())
            KeepFirstFailure(hr, writer->WriteTextAttributeW(name, *script));
    return hr;
}

HRESULT CAnnotationXMLForm::LoadAttributes(TiXmlElement* element) const
{
    using R = CXMLElementReader;
    CAnnotationTexts& texts = m_object.m_texts;
    CAnnotationLinks& links = m_object.m_links;
    const ANNOTATION_TYPE kind = m_object.GetAnnotationType();
    IgnoreResult(R::GetTextAttributeFromNode(element, "snaptohint", texts.snapHint), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "comment", texts.comment), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "metadatatoken", texts.metadataToken), kAbsentKeepsDefault);

    CAtlString link;
    // link starts empty, so a missing shortcut clears the object's link, unlike the texts, which
    // stay as they were.
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "shortcut", link), kAbsentKeepsDefault);
    links.SetShortcutValue(link);
    LONG number = 0;
    // The launch type is set only when the attribute was read, so the 0 in number never reaches
    // the setter.
    if (R::GetLongAttributeFromNode(element, "shortcutArea", &number) == S_OK)
        links.SetLinkLaunchTypeValue(number, kind);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "PrometheanData", texts.foreignData), kAbsentKeepsDefault);

    // Opacity is a fraction of 255; values outside 0 to 1 are held to the
    // field's range rather than wrapping when drawn as a byte.
    float opacity = 0;
    // stroke-opacity is consulted only when opacity cannot be read.
    if (R::GetFloatAttributeFromNode(element, "opacity", &opacity) == S_OK ||
        R::GetFloatAttributeFromNode(element, "stroke-opacity", &opacity) == S_OK) {
        // std::clamp would pass NaN through unchanged, so NaN is skipped and alpha keeps its
        // value.
        if (!std::isnan(opacity))
            m_object.m_alpha = ClampAlpha(255.0 * static_cast<double>(opacity));
    }

    // A stored 1 maps to LOCK_MODE_IN_PLACE (30); any other value is kept as lock bits, so 28
    // stays 28.
    const LONG locked = R::LongAttributeOr(element, "locked", 0);
    m_object.m_lockFlags = locked == 1 ? LOCK_MODE_IN_PLACE : locked;
    m_object.m_cloner = R::BoolAttributeOr(element, "cloner", false);

    CAtlStringA name;
    // A failure here ends loading with the attributes above already set, but before rotation,
    // sound and scripts are read.
    const HRESULT hr = R::GetNodeName(element, name);
    if (FAILED(hr))
        return hr;
    // Text elements skip this step, because their transform has the translate, rotate and scale
    // form that ScanTextTransform reads.
    if (name.CompareNoCase("text") != 0) {
        float rotation = 0;
        bool leftRight = false;
        bool topBottom = false;
        IgnoreResult(CXMLAnnotationHelper::GetTransformAttributeFromNode(element, "transform", &rotation, &leftRight,
                                                                         &topBottom),
                     "the out values keep their defaults when nothing is read");
        // Both mirror flags are overwritten even without a transform attribute, which resets them
        // to false.
        m_object.m_mirrorLeftRight = leftRight;
        m_object.m_mirrorTopBottom = topBottom;
        IgnoreResult(m_object.put_Rotation(rotation), "a rotation the object refuses leaves its own");
    }

    CAtlString sound;
    // Unlike the shortcut, a missing sound token leaves the object's sound as it was.
    if (R::GetTextAttributeFromNodeW(element, "soundtoken", sound) == S_OK)
        links.SetSoundValue(sound);
    // number may still hold shortcutArea's value, but it is used only when soundlaunch itself was
    // read.
    if (R::GetLongAttributeFromNode(element, "soundlaunch", &number) == S_OK)
        links.SetSoundLaunchTypeValue(number, kind);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onclick", texts.onClick), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmouseup", texts.onMouseUp), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmousemove", texts.onMouseMove), kAbsentKeepsDefault);
    IgnoreResult(R::GetTextAttributeFromNodeW(element, "onmousedown", texts.onMouseDown), kAbsentKeepsDefault);
    return S_OK;
}

HRESULT CAnnotationXMLForm::SaveLegacyAnnotation(IORVELXMLWriter* writer) const
{
    if (writer == nullptr)
        return E_POINTER;
    // The bitmap is owned here and deleted after the save, whatever the result.
    KXBitmap* bitmap = CAnnotationManipulator::CreateImageForAnnotation(&m_object, 0, 0, true);
    if (bitmap == nullptr)
        return E_FAIL;
    // The temporary PNG carries the picture from the bitmap to the base64 embedding. It is deleted
    // at the end whether or not writing succeeded.
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    _GUID png{};
    // A negative answer from the encoder lookup fails the save before any image element is
    // started.
    HRESULT hr = OrvelDrawImageHelper::GetEncoderClsid(u"image/png", &png) < 0 ? E_FAIL : S_OK;
    if (SUCCEEDED(hr))
        hr = bitmap->Save(file.GetFilePathString(), &png);
    delete bitmap;
    const CRect redraw = m_object.get_RedrawRect(false, 1.0f);
    if (SUCCEEDED(hr)) {
        // hr is replaced, not merged, because only a successful save reaches this point.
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

HRESULT CAnnotationXMLForm::WriteStartLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex) const
{
    return WriteLinkTagIfNeeded(mode, writer, pageIndex, &CXMLAnnotationHelper::CreateAnnotationLinkTagStart);
}

HRESULT CAnnotationXMLForm::WriteEndLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex) const
{
    return WriteLinkTagIfNeeded(mode, writer, pageIndex, &CXMLAnnotationHelper::CreateAnnotationLinkTagEnd);
}

HRESULT CAnnotationXMLForm::WriteLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex,
                                                 LinkTagWriter write) const
{
    const CAnnotationLinks& links = m_object.m_links;
    // Outside export, or without a link, both the start and the end calls do nothing and return
    // S_OK.
    if (mode != XSAVE_EXPORT || links.GetLink().IsEmpty())
        return S_OK;
    // The link badge's square at the bottom-left of the selection rectangle.
    const RectF box = CAnnotationHandles(m_object).SelectionRect(1.0f);
    // The badge is 14.5 by 14.5 at the box's left, with its top 15 above the bottom; a bottom of
    // 200 puts it at 185. The flag is true for every launch type except 1.
    return write(writer, links.GetLink(), box.X, box.GetBottom() - 15.0f, 14.5f, 14.5f, links.GetLinkLaunch() != 1,
                 pageIndex, pAnnotationResource_G);
}

HRESULT CAnnotationXMLForm::SaveElementInLinkTags(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) const
{
    // A failed start tag skips both the element and the end tag, so no unmatched end tag is
    // written.
    HRESULT hr = WriteStartLinkTagIfNeeded(mode, writer, pageIndex);
    if (FAILED(hr))
        return hr;
    hr = m_object.SaveElementToXML(mode, writer);
    // The end tag is written even when the element failed, so a started link is always closed.
    KeepFirstFailure(hr, WriteEndLinkTagIfNeeded(mode, writer, pageIndex));
    return hr;
}
