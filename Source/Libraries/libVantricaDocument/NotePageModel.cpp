// The page model: what its parts do not hold (the protected layer, the
// page's name, colour and snap targets) and the page in transit.
#include "libVantricaDocument/NotePageModel.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <memory>

namespace {

// The snap targets made from object comments while laying out a page.
constexpr float kDebugSnapRadius = 50.0f;
// Point size of the comment text that DebugSaveSnapToPoints draws at each target's centre, with
// the colour on the next line.
constexpr float kDebugSnapFontSize = 10.0f;
constexpr ARGB kDebugSnapTextColor = 0xFF00FFFFu;

} // namespace

// m_geometry and m_pictures are built in their declarations from m_objects and *this, so they rely
// on m_objects being declared before them.
CNotePageModel::CNotePageModel(IDocumentServicesForSubObjects* services, const tagPAGEID& id, const CAtlString& name)
    : m_pageID(id), m_pServices(services), m_objects(services), m_pageName(name)
{}

CNotePageModel::~CNotePageModel() = default;

bool CNotePageModel::IsEmpty(bool strict) const
{
    // A page with either protected pattern, or with a background other than 0xFFFFFF, is never
    // empty, even with no objects; otherwise the object list decides, and strict is passed on
    // unchanged.
    if (m_nonRepeatingPattern != nullptr || m_repeatingPattern != nullptr || m_backgroundColor != 0xFFFFFF)
        return false;
    return !m_objects.HasShownObjects(strict);
}

bool CNotePageModel::SnapObject(tagANNOTATION_ID, PointF point, const char* hint, PointF& target)
{
    // The object's id is not used: only the page's own targets are searched.
    return m_pageSnap.GetBestSnap(point, hint, target);
}

void CNotePageModel::DebugShowSnapTo(KXGraphicsContext* context)
{
    m_pageSnap.DebugShowSnapTo(context);
}

void CNotePageModel::DebugSaveSnapToPoints(KXGraphicsContext* context)
{
    CAnnotationArray objects;
    m_objects.GetAnnotationArray(objects);
    // Every object in the annotation array is looked at, but only one with a readable, nonempty
    // comment adds a target or draws text.
    for (UINT i = 0; i < objects.GetCount(); i++) {
        IAnnotation4Base* object = objects[i];
        CStringProp comment(PROP_COMMENT, CAtlString());
        if (object == nullptr || FAILED(object->GetProperty(&comment)) || comment.m_value.IsEmpty())
            continue;
        const PointF centre = CAnnotationManipulator::GetAnnotationCenter(object);
        m_pageSnap.AddSnap(
            new CPointSnap(MakeUTF8StringFromUnicodeString(comment.m_value).GetString(), centre, kDebugSnapRadius));
        // A null context still adds the target; only the drawing is skipped.
        if (context == nullptr)
            continue;
        KXFont font(CAtlString(u"Arial"), kDebugSnapFontSize);
        KXSolidBrush brush{Color(kDebugSnapTextColor)};
        IgnoreResult(
            context->DrawString(comment.m_value.GetString(), comment.m_value.GetLength(), &font, centre, &brush),
            kPaintingGoesOn);
    }
}

// ------------------------------------------------------------ pages in transit

void CNotePageModel::FillTemplateInfo(CTemplateInfo* info) const
{
    if (info == nullptr)
        return;
    // The page id is not filled in here: the callers that need it set m_PageID themselves after
    // this call.
    info->m_nShadeType = m_geometry.GetScreenShade(info->m_ShadeRect);
    info->m_nPageHeight = m_geometry.GetPageHeight();
    info->m_strTitle = m_pageName;
    info->m_BackgroundColor = m_backgroundColor;
    info->m_PageSnap.CopyFrom(m_pageSnap);
    info->m_pProtectedNonRepeatingPattern = m_nonRepeatingPattern;
    info->m_pProtectedRepeatingPattern = m_repeatingPattern;
    // The objects go into the page in transit through GetAnnotationArray, as the object list hands
    // them out.
    m_objects.GetAnnotationArray(info->m_Annotations);
}

HRESULT CNotePageModel::ReadPageFromTemplateInfo(CTemplateInfo* info)
{
    if (info == nullptr)
        return E_INVALIDARG;
    m_geometry.SetScreenShade(info->m_ShadeRect, info->m_nShadeType, false);
    m_geometry.SetStoredPageHeight(info->m_nPageHeight);
    m_pageName = info->m_strTitle;
    m_backgroundColor = info->m_BackgroundColor;
    m_pageSnap.CopyFrom(info->m_PageSnap);
    m_nonRepeatingPattern = info->m_pProtectedNonRepeatingPattern;
    m_repeatingPattern = info->m_pProtectedRepeatingPattern;
    // Objects are added after those already registered, since nothing is cleared here. A caller
    // that wants the page replaced clears the object list first, as
    // MoveAnnotationsToProtectedLayer does.
    for (UINT i = 0; i < info->m_Annotations.GetCount(); i++)
        IgnoreResult(m_objects.AddShown(info->m_Annotations[i]), "an object that cannot be registered is left out");
    return S_OK;
}

HRESULT CNotePageModel::GetTemplateInfoFromPage(CTemplateInfo** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = new CTemplateInfo(m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr);
    FillTemplateInfo(*out);
    return S_OK;
}

HRESULT CNotePageModel::WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber)
{
    CTemplateInfo page(m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr);
    FillTemplateInfo(&page);
    // FillTemplateInfo leaves the page id out, so it is set here before writing.
    page.m_PageID = m_pageID;
    return page.WritePageToXML(writer, mode, pageNumber);
}

HRESULT CNotePageModel::SaveToGalleryItemFile(const COrvelFilePath& path)
{
    CTemplateInfo page(m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr);
    FillTemplateInfo(&page);
    page.m_PageID = m_pageID;
    const HRESULT hr = page.SavePageToGalleryItemFile(path);
    // Any success code from the gallery save, such as S_FALSE, is reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CNotePageModel::ReadPageFromXML(TiXmlElement* page)
{
    // Read into a page in transit first, so that a page that cannot be read
    // leaves the model as it was.
    CTemplateInfo info(m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr);
    const HRESULT hr = info.ReadPageFromXML(page);
    if (FAILED(hr))
        return hr;
    return ReadPageFromTemplateInfo(&info);
}

HRESULT CNotePageModel::ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* page)
{
    // Both file kinds hold the same page element, so the one reader serves them.
    return ReadPageFromXML(page);
}

HRESULT CNotePageModel::MoveAnnotationsToProtectedLayer()
{
    CTemplateInfo* made = nullptr;
    HRESULT hr = GetTemplateInfoFromPage(&made);
    // Ownership is taken before hr is checked, so the copy is freed on every return path, failure
    // included.
    const std::unique_ptr<CTemplateInfo> page(made);
    if (FAILED(hr))
        return hr;
    // Guards against a call that succeeded without making a page.
    if (page == nullptr)
        return E_FAIL;
    hr = page->MoveAnnotationsToProtectedLayer();
    if (FAILED(hr))
        return hr;
    // The page is rebuilt from the copy: the old registry goes, and the
    // objects read back get new ids.
    m_nonRepeatingPattern = nullptr;
    m_repeatingPattern = nullptr;
    // The patterns and the registry are dropped only after the copy has its objects moved into the
    // protected layer, so a failure in that move leaves the page as it was.
    m_objects.Clear();
    hr = ReadPageFromTemplateInfo(page.get());
    // S_FALSE and other success codes become S_OK.
    return FAILED(hr) ? hr : S_OK;
}
