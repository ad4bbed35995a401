// CNotePageModel: the content of one page. The page list creates one per
// page and keeps it for the document's life (deleted pages included, for
// undo). It holds the objects shown on the page in stacking order, the
// registry of every object ever placed on the page (so that undo can bring
// any earlier page back from a list of ids), the protected layer, and the
// page's name, colour, shade, height and snap targets. Only the page
// controller and the undo records change it.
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

#include <memory>
#include <utility>
#include <vector>

class COrvelFilePath;
class CTemplateInfo;
class KXBitmap;
class IORVELXMLWriter;
class KXGraphicsContext;
class TiXmlElement;

// The page is 800 units wide and between 600 and 2200 high; content below
// the bottom grows it by a margin of 30, up to the cap.
constexpr int kPageWidth = 800;
constexpr int kMinPageHeight = 600;
constexpr int kMaxPageHeight = 2200;
constexpr int kPageGrowthMargin = 30;
// The page sorter's thumbnails are this high, whatever the page's height.
constexpr int kThumbnailHeight = 60;

// Screen shade types: a mask of the edges whose handles the shade offers.
constexpr DWORD SHADE_NONE = 0;
constexpr DWORD SHADE_BOTTOM = 1;
constexpr DWORD SHADE_TOP = 2;
constexpr DWORD SHADE_RIGHT = 4;
constexpr DWORD SHADE_LEFT = 8;
constexpr DWORD SHADE_ALL = 15;
// How near (in page units) a shade edge must come to the border to snap.
constexpr int kShadeSnapDistance = 15;

// One object's placement in a page snapshot for undo.
struct tagUNDOPOS
{
    tagANNOTATION_ID id = kNoAnnotationID;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float rotation = 0.0f;
    // Straight lines only.
    LONG lineDirection = 0;
    bool mirroredTopBottom = false;
    bool mirroredLeftRight = false;
};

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

    // INotePageModel and INotePageModelUndoHelper
    UINT GetForegroundAnnotationCount() const override { return m_foreground.GetCount(); }
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByIndex(UINT index) const override;
    const CAtlArray<tagANNOTATION_ID>& GetForegroundIDs() const override { return m_foreground; }
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByPoint(tagPOINT point, float zoom, DWORD flags, HITTEST* result,
                                                             const CAtlArray<tagANNOTATION_ID>* exclude) override;
    bool MayHoldFlashObjects() const override { return m_flashRegistered; }
    UINT GetForegroundAnnotationIndex(IAnnotation4Base* object) const override;
    UINT GetForegroundAnnotationIndex(tagANNOTATION_ID id) const override;
    bool IsInForegroundList(tagANNOTATION_ID id) const override;
    CComPtr<IAnnotation4Base> FindInMasterList(tagANNOTATION_ID id) const override;
    bool IsPageLinkOnPage(const tagPAGEID& page) const override;
    bool IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& names) const override;
    CComPtr<IAnnotation4Base> GetProtectedNonRepeatingPattern() const override { return m_nonRepeatingPattern; }
    CComPtr<IAnnotation4Base> GetProtectedRepeatingPattern() const override { return m_repeatingPattern; }
    [[nodiscard]] HRESULT MoveAnnotationsToProtectedLayer() override;
    int GetPageHeight() const override { return m_pageHeight; }
    int GetUsedPageHeight() const override;
    int GetThumbnailWidth() const override { return m_thumbnailWidth; }
    CAtlString GetPageName() const override { return m_pageName; }
    DWORD GetScreenShade(CRect& rect) const override;
    DWORD GetBackgroundColor() const override { return m_backgroundColor; }
    [[nodiscard]] HRESULT WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber) override;
    [[nodiscard]] HRESULT SaveToGalleryItemFile(const COrvelFilePath& path) override;
    [[nodiscard]] HRESULT GetTemplateInfoFromPage(CTemplateInfo** out) override;
    bool IsEmpty(bool strict) const override;
    void DebugShowSnapTo(KXGraphicsContext* context) override;
    void DebugSaveSnapToPoints(KXGraphicsContext* context) override;
    void SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions,
                              bool recurse) const override;
    tagPAGEID GetUniquePageID() const override { return m_pageID; }

    // The page controller's editing members.
    // Gives the object (and the members of a group that have none) a new id
    // and keeps it; the object is not shown yet. kNoAnnotationID for null.
    tagANNOTATION_ID AddToMasterList(IAnnotation4Base* object);
    // Index 0 is the bottom; an index past the top appends.
    [[nodiscard]] HRESULT AddToForeground(tagANNOTATION_ID id, UINT index);
    void RemoveFromForeground(tagANNOTATION_ID id);
    void RestorePageStateForUndo(const CAtlArray<tagANNOTATION_ID>& ids);
    // The group's members take its place in the stacking order.
    [[nodiscard]] HRESULT UngroupForegroundAnnotation(tagANNOTATION_ID group, CAtlArray<tagANNOTATION_ID>& members);
    void ClearAllExceptTemplateAndLocked();
    bool IsItemLocked(tagANNOTATION_ID id) const;
    void SetBackgroundColor(DWORD colour) { m_backgroundColor = colour; }
    void SetPageName(const CAtlString& name) { m_pageName = name; }
    void SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern) { m_nonRepeatingPattern = pattern; }
    void SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern) { m_repeatingPattern = pattern; }
    void SetScreenShade(CRect rect, DWORD type, bool snap);
    void SetPageHeight(int height);
    bool RecalculatePageHeight();
    // RecalculatePageHeight after `id` joined a page whose other objects
    // the height already holds: the page height is the running maximum of
    // their bottoms, so only the new object is measured.
    bool GrowPageToInclude(tagANNOTATION_ID id);
    bool SnapObject(tagANNOTATION_ID id, PointF point, const char* hint, PointF& target);
    void GetAnnotationArray(CAnnotationArray& objects) const;
    void FillTemplateInfo(CTemplateInfo* info) const;
    [[nodiscard]] HRESULT ReadPageFromTemplateInfo(CTemplateInfo* info);
    // A page element of a page file, or of the older single-file document;
    // the model is unchanged when it cannot be read.
    [[nodiscard]] HRESULT ReadPageFromXML(TiXmlElement* page);
    [[nodiscard]] HRESULT ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* page);
    CPageSnap& GetPageSnap() { return m_pageSnap; }

    // Drawing the page, and the cached pictures of it that the page sorter
    // and the gallery show.
    // The page fitted to the rectangle, drawn at the context's origin.
    void DrawPage(KXGraphicsContext* context, CRect rect);
    // The page as a picture file of at most width by height pixels, its
    // format chosen by the extension; the writer's failure is returned.
    [[nodiscard]] HRESULT SaveToImage(const COrvelFilePath& path, int width, int height, bool staticDrawing);
    // Redraws the 60-pixel-high thumbnail.
    void SynchronizeThumbnailBitmap();
    // Fits the thumbnail's size to the page at once but leaves its redraw
    // to the next reader: a page of thousands of strokes takes a good part
    // of a second to draw, far too long to repeat for every stroke added.
    void InvalidateThumbnailBitmap();
    void DrawAnnotationsOnThumbnail(KXGraphicsContext& context, bool shade);
    // Up to date: redrawn first when it was out of date.
    KXBitmap* GetThumbnailBitmap();
    // Where the thumbnail sits in a page-sorter cell: centred across, at the top.
    CRect Get80x60ThumbnailRect(CRect cell) const;
    // Draws a page-sorter cell; the second rectangle is not read. Returns
    // where the thumbnail went.
    CRect Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, Color fill, Color frame, bool selected, CRect,
                             UINT pageNumber);
    CRect Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame, bool selected,
                             CRect other, UINT pageNumber);
    void DrawOutlinedPageNumber(KXGraphicsContext* context, CRect rect, UINT pageNumber);
    // Redraws the thumbnail of any size; it is kept while its size stays.
    void SynchronizeMultiSizeThumbnail(int width, int height, bool keepProportions);
    KXBitmap* GetMultiSizeThumbnail() const { return m_multiSize.get(); }
    void DeleteMultiSizeThumbnail();
    CRect GetMultiSizeThumbnailRect(CRect cell) const;
    // 0xFFFFFFFF for the fill or the frame draws none.
    CRect DrawMultiSizeThumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame);

protected:
    // Gives the thumbnail the width of the page's shape; the scale of page
    // units to thumbnail pixels.
    float FitThumbnailToPage();
    // The lowest edge of the foreground objects, at least start.
    int LowestContent(int start) const;
    // Grows the page so that content reaching down to `lowest` fits; true
    // when it grew.
    bool GrowPageTo(int lowest);
    void AppendUndoPositions(IAnnotation4Base* object, tagANNOTATION_ID id, CAtlArray<tagUNDOPOS>& positions,
                             bool recurse) const;
    // The link of each foreground object, from the top down, until visit
    // answers true.
    template <class Visit>
    bool AnyForegroundLink(Visit visit) const;

    int m_thumbnailWidth = 80;
    bool m_thumbnailStale = false;
    CAtlArray<tagANNOTATION_ID> m_foreground;
    // Holds one reference to every object ever registered on the page,
    // sorted by id. Ids are handed out in increasing order, so registering
    // appends; a flat array keeps a lookup, or a walk over thousands of
    // objects, within a few cache lines instead of a tree node per object.
    using MasterEntry = std::pair<tagANNOTATION_ID, CComPtr<IAnnotation4Base>>;
    std::vector<MasterEntry> m_masterList;
    // A Flash movie or video is or was in m_masterList (entries leave it
    // only all at once, which clears this too).
    bool m_flashRegistered = false;
    // The entry of `id`, or the end.
    std::vector<MasterEntry>::const_iterator FindEntry(tagANNOTATION_ID id) const;
    tagPAGEID m_pageID;
    IDocumentServicesForSubObjects* m_pServices;
    CRect m_shadeRect{0, 0, 0, 0};
    DWORD m_shadeType = SHADE_NONE;
    CPageSnap m_pageSnap;
    int m_pageHeight = kMinPageHeight;
    CAtlString m_pageName;
    COLORREF m_backgroundColor = 0xFFFFFF;
    CComPtr<IAnnotation4Base> m_nonRepeatingPattern;
    CComPtr<IAnnotation4Base> m_repeatingPattern;
    std::unique_ptr<KXBitmap> m_thumbnail;
    std::unique_ptr<KXBitmap> m_multiSize;
};
