// CNotePageModel: the content of one page. The page list creates one per
// page and keeps it for the document's life (deleted pages included, for
// undo). Its parts hold the page's objects (CPageObjectList: the objects
// shown, in stacking order, and the registry of every object ever placed on
// the page, so that undo can bring any earlier page back from a list of
// ids), its height and screen shade (CPageGeometry) and its pictures
// (CPagePictures: the page drawn, and its thumbnails); the model keeps the
// protected layer, the page's name, colour and snap targets, and reads and
// writes the page in transit. Its interfaces forward to the parts. Only the
// page controller and the undo records change it.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/PageSnap.h"
#include "drawing/Color.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/PageGeometry.h"
#include "libVantricaDocument/PageObjectList.h"
#include "libVantricaDocument/PagePictures.h"

#include <memory>
#include <utility>
#include <vector>

class COrvelFilePath;
class CTemplateInfo;
class KXBitmap;
class IORVELXMLWriter;
class KXGraphicsContext;
class TiXmlElement;

// What everything outside the page reads of it. The drawing and thumbnail
// operations join this interface with the page drawing.
class INotePageModel
{
public:
    virtual ~INotePageModel() = default;
    virtual UINT GetForegroundAnnotationCount() const = 0;
    virtual CComPtr<IAnnotation4Base> GetForegroundAnnotationByIndex(UINT index) const = 0;
    // The ids of the shown objects, bottom first; valid until the page changes.
    virtual const CAtlArray<tagANNOTATION_ID>& GetForegroundIDs() const = 0;
    // The topmost object the point hits (ids in exclude are skipped); the
    // part hit goes to result.
    virtual CComPtr<IAnnotation4Base> GetForegroundAnnotationByPoint(tagPOINT point, float zoom, DWORD flags,
                                                                     HITTEST* result,
                                                                     const CAtlArray<tagANNOTATION_ID>* exclude) = 0;
    // False only when no Flash movie or video was ever registered on the
    // page: then no object on it can answer for live Flash content.
    virtual bool MayHoldFlashObjects() const = 0;
    // 0xFFFFFFFF when absent.
    virtual UINT GetForegroundAnnotationIndex(IAnnotation4Base* object) const = 0;
    virtual UINT GetForegroundAnnotationIndex(tagANNOTATION_ID id) const = 0;
    virtual bool IsInForegroundList(tagANNOTATION_ID id) const = 0;
    virtual CComPtr<IAnnotation4Base> FindInMasterList(tagANNOTATION_ID id) const = 0;
    virtual bool IsPageLinkOnPage(const tagPAGEID& page) const = 0;
    virtual bool IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& names) const = 0;
    virtual CComPtr<IAnnotation4Base> GetProtectedNonRepeatingPattern() const = 0;
    virtual CComPtr<IAnnotation4Base> GetProtectedRepeatingPattern() const = 0;
    [[nodiscard]] virtual HRESULT MoveAnnotationsToProtectedLayer() = 0;
    virtual int GetPageHeight() const = 0;
    virtual int GetUsedPageHeight() const = 0;
    virtual int GetThumbnailWidth() const = 0;
    virtual CAtlString GetPageName() const = 0;
    virtual DWORD GetScreenShade(CRect& rect) const = 0;
    virtual DWORD GetBackgroundColor() const = 0;
    [[nodiscard]] virtual HRESULT WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber) = 0;
    // The page as a page item of the gallery (".galleryitem").
    [[nodiscard]] virtual HRESULT SaveToGalleryItemFile(const COrvelFilePath& path) = 0;
    // The caller owns the page in transit.
    [[nodiscard]] virtual HRESULT GetTemplateInfoFromPage(CTemplateInfo** out) = 0;
    // strict: an object counts even when it is locked.
    virtual bool IsEmpty(bool strict) const = 0;
    virtual void DebugShowSnapTo(KXGraphicsContext* context) = 0;
    // Turns the comments of the shown objects into point targets at their
    // centres and writes each comment there (null context: targets only).
    virtual void DebugSaveSnapToPoints(KXGraphicsContext* context) = 0;
    virtual void SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions,
                                      bool recurse) const = 0;
    virtual tagPAGEID GetUniquePageID() const = 0;
};

// What the undo records read of a page.
class INotePageModelUndoHelper
{
public:
    virtual ~INotePageModelUndoHelper() = default;
    virtual void SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions,
                                      bool recurse) const = 0;
    virtual CComPtr<IAnnotation4Base> FindInMasterList(tagANNOTATION_ID id) const = 0;
    virtual DWORD GetBackgroundColor() const = 0;
    virtual CComPtr<IAnnotation4Base> GetProtectedNonRepeatingPattern() const = 0;
    virtual CComPtr<IAnnotation4Base> GetProtectedRepeatingPattern() const = 0;
    virtual tagPAGEID GetUniquePageID() const = 0;
    virtual CAtlString GetPageName() const = 0;
    virtual DWORD GetScreenShade(CRect& rect) const = 0;
};

class CNotePageModel : public INotePageModel, public INotePageModelUndoHelper
{
public:
    CNotePageModel(IDocumentServicesForSubObjects* services, const tagPAGEID& id, const CAtlString& name);
    CNotePageModel(const CNotePageModel&) = delete;
    CNotePageModel& operator=(const CNotePageModel&) = delete;
    ~CNotePageModel() override;

    // The parts.
    CPageObjectList& Objects() { return m_objects; }
    const CPageObjectList& Objects() const { return m_objects; }
    CPageGeometry& Geometry() { return m_geometry; }
    const CPageGeometry& Geometry() const { return m_geometry; }
    CPagePictures& Pictures() { return m_pictures; }

    // INotePageModel and INotePageModelUndoHelper
    UINT GetForegroundAnnotationCount() const override { return m_objects.GetForegroundAnnotationCount(); }
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByIndex(UINT index) const override
    {
        return m_objects.GetForegroundAnnotationByIndex(index);
    }
    const CAtlArray<tagANNOTATION_ID>& GetForegroundIDs() const override { return m_objects.GetForegroundIDs(); }
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByPoint(tagPOINT point, float zoom, DWORD flags, HITTEST* result,
                                                             const CAtlArray<tagANNOTATION_ID>* exclude) override
    {
        return m_objects.GetForegroundAnnotationByPoint(point, zoom, flags, result, exclude);
    }
    bool MayHoldFlashObjects() const override { return m_objects.MayHoldFlashObjects(); }
    UINT GetForegroundAnnotationIndex(IAnnotation4Base* object) const override
    {
        return m_objects.GetForegroundAnnotationIndex(object);
    }
    UINT GetForegroundAnnotationIndex(tagANNOTATION_ID id) const override
    {
        return m_objects.GetForegroundAnnotationIndex(id);
    }
    bool IsInForegroundList(tagANNOTATION_ID id) const override { return m_objects.IsInForegroundList(id); }
    CComPtr<IAnnotation4Base> FindInMasterList(tagANNOTATION_ID id) const override
    {
        return m_objects.FindInMasterList(id);
    }
    bool IsPageLinkOnPage(const tagPAGEID& page) const override { return m_objects.IsPageLinkOnPage(page); }
    bool IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& names) const override
    {
        return m_objects.IsAttachmentLinkOnPage(names);
    }
    CComPtr<IAnnotation4Base> GetProtectedNonRepeatingPattern() const override { return m_nonRepeatingPattern; }
    CComPtr<IAnnotation4Base> GetProtectedRepeatingPattern() const override { return m_repeatingPattern; }
    [[nodiscard]] HRESULT MoveAnnotationsToProtectedLayer() override;
    int GetPageHeight() const override { return m_geometry.GetPageHeight(); }
    int GetUsedPageHeight() const override { return m_geometry.GetUsedPageHeight(); }
    int GetThumbnailWidth() const override { return m_pictures.GetThumbnailWidth(); }
    CAtlString GetPageName() const override { return m_pageName; }
    DWORD GetScreenShade(CRect& rect) const override { return m_geometry.GetScreenShade(rect); }
    DWORD GetBackgroundColor() const override { return m_backgroundColor; }
    [[nodiscard]] HRESULT WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber) override;
    [[nodiscard]] HRESULT SaveToGalleryItemFile(const COrvelFilePath& path) override;
    [[nodiscard]] HRESULT GetTemplateInfoFromPage(CTemplateInfo** out) override;
    bool IsEmpty(bool strict) const override;
    void DebugShowSnapTo(KXGraphicsContext* context) override;
    void DebugSaveSnapToPoints(KXGraphicsContext* context) override;
    void SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions,
                              bool recurse) const override
    {
        m_objects.SavePageStateForUndo(ids, positions, recurse);
    }
    tagPAGEID GetUniquePageID() const override { return m_pageID; }

    // The page controller's editing members.
    void SetBackgroundColor(DWORD colour) { m_backgroundColor = colour; }
    void SetPageName(const CAtlString& name) { m_pageName = name; }
    void SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern) { m_nonRepeatingPattern = pattern; }
    void SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern) { m_repeatingPattern = pattern; }
    bool SnapObject(tagANNOTATION_ID id, PointF point, const char* hint, PointF& target);
    CPageSnap& GetPageSnap() { return m_pageSnap; }

    // The page in transit.
    void FillTemplateInfo(CTemplateInfo* info) const;
    [[nodiscard]] HRESULT ReadPageFromTemplateInfo(CTemplateInfo* info);
    // A page element of a page file, or of the older single-file document;
    // the model is unchanged when it cannot be read.
    [[nodiscard]] HRESULT ReadPageFromXML(TiXmlElement* page);
    [[nodiscard]] HRESULT ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* page);

private:
    tagPAGEID m_pageID;
    IDocumentServicesForSubObjects* m_pServices;
    CPageObjectList m_objects;
    CPageGeometry m_geometry{m_objects};
    CPagePictures m_pictures{*this};
    CPageSnap m_pageSnap;
    CAtlString m_pageName;
    COLORREF m_backgroundColor = 0xFFFFFF;
    CComPtr<IAnnotation4Base> m_nonRepeatingPattern;
    CComPtr<IAnnotation4Base> m_repeatingPattern;
};
