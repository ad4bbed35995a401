// CDualWhiteboard: the page object of the side-by-side view. The view shows
// its current page in the right half and the page before it (or a page the
// user pinned) in the left half; this object owns one CDualWhiteboardPage per
// page shown and stands in for a single page towards the view, through the
// same two interfaces. It lays the pages out in the view (the arithmetic is
// CPagePairGeometry's), keeps one scroll offset per page (the scroll bars
// themselves are the view's: it sees only their values and knob
// proportions), and has CPagePairPainter paint the pages with their frames
// and pin marks.
//
// The view sees only view pixels: the raw zoom is 1 and the view state's
// visible part stays at the origin, so the view's own conversion from page
// to view coordinates leaves the object's rectangles as they are.
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "pageengine/PagePairDrags.h"
#include "pageengine/PagePairGeometry.h"
#include "pageengine/PagePairPainter.h"

#include <functional>
#include <memory>

class CDualWhiteboardPage;

IWhiteboardPage3* CreateDualWhiteboard(const tagWBStrings& strings);

class CDualWhiteboard : public CPagePairDrags
{
public:
    // Makes an uninitialised page of the pair; the object owns it (freed
    // with Delete).
    using PageMaker = std::function<CDualWhiteboardPage*(const tagWBStrings&)>;

    explicit CDualWhiteboard(const tagWBStrings& strings);
    // With pages of the caller's kind, so that a test can watch the calls
    // that reach each page's layers.
    CDualWhiteboard(const tagWBStrings& strings, PageMaker makePage);
    ~CDualWhiteboard() override;
    CDualWhiteboard(const CDualWhiteboard&) = delete;
    CDualWhiteboard& operator=(const CDualWhiteboard&) = delete;

    // ---- the side-by-side object's own work
    // Makes n pages available; pages beyond n stay, unused.
    void SetNumberOfPages(int n);
    // Page heights (once per initialisation), page rectangles, scroll bars.
    void LayoutPages();
    void RedrawAll() override;
    // A repaint of part of one page (its units); ignored for a page the
    // object does not hold.
    void RequestPageRedrawForPage(IWhiteboardPage3* page, CRect rect);
    void ScrollToBottom(CDualWhiteboardPage* page);
    tagPOINT TranslateFromScreenToActivePage(tagPOINT pt);
    tagPOINT TranslateFromActivePageToScreen(tagPOINT pt);

    // For tests and the view's side: the layout as it stands.
    int GetPageCount() const { return m_nPageCount; }
    int GetActivePage() const override { return m_nActivePage; }
    CDualWhiteboardPage* GetPage(int index) const;
    const CPagePairGeometry& Geometry() const { return m_geometry; }

    // ---- IWhiteboardPage3 (the geometry and painting; routing below)
    void Delete() override;
    HRESULT Initialize(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                       IToolManager* tools, IDocumentUIState* state, INotePageModel* model,
                       INotePageController* controller, ITempFileManager* folder) override;
    HRESULT InitializeMultiplePages(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                                    IToolManager* tools, IDocumentUIState* state, CAtlArray<INotePageModel*>& models,
                                    CAtlArray<INotePageController*>& controllers, CAtlArray<tagPAGEID>& pages,
                                    ITempFileManager* folder) override;
    IWhiteboardPage3* CurrentActivePage() override;
    void SetPinPageAndIcon(bool pinned, KXImage* icon) override;
    RectF TranslateFromActivePageToScreen(RectF rect) override;
    RectF TranslateFromScreenToActivePage(RectF rect) override;
    void DrawPage(KXGraphicsContext& ctx, CRect dirty) override;
    float GetRawZoom() override { return 1.0f; }
    void OnViewWindowResize(int width, int height) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    void OnGlobalZoomChanged(tagZOOMRATIO zoom) override;
    void OnNotifyThatDocumentChanged(const tagRECT* changed) override;
    void RecalculateScrollBarsAndZoom(bool shrinkPage) override;

    // ---- pointer calls whose point picks the page, and text editing over the pair
    bool WantDragStart(tagPOINT pt) override;
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, DWORD age) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                          CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                        DWORD age) override;
    HRESULT SetCursor(tagPOINT pt) override;
    HRESULT OnDoubleClick(tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    HRESULT OnInsertChar(tagPOINT pt, UINT ch) override;
    bool FinishAnyTextEditing() override;
    // Edited in the view's editor, placed over the active page's rectangle.
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) override;
    tagPOINT TransformPoint(tagPOINT pt, bool switchPage) override;
    // A pointer's point on the page under it (TransformPoint) or on the
    // active page, exact and in whole units.
    tagPOINTERPOINT TransformPoint(const tagPOINTERPOINT& pt, bool switchPage);
    tagPOINTERPOINT TranslateFromScreenToActivePage(const tagPOINTERPOINT& pt);

private:
    CDualWhiteboardPage* Active() const override;
    // A page with an object that answers a model and a controller.
    bool IsPageReady(int index) const;
    // Page i's scroll geometry, for its page's height.
    CPagePairGeometry::ScrollGeometry GetScrollGeometry(int index) const;
    // The page's height in page units; 0 without a page or a model.
    float PageHeight(int index) const;
    float GetScrollPosition(int index) const;
    // One layout pass; true when the page heights still wait for another.
    bool LayoutPagesOnce();

    PageMaker m_makePage;
    int m_nPressPage = -1;
    bool m_bPageHeightsAdjusted = false;
    bool m_bRedrawAllAtButtonUp = false;
    IDocumentUIState* m_pDocumentUIState = nullptr;
    int m_nPageCount = 0;
    int m_nActivePage = 0;
    tagWBStrings m_strings;
    IPageParent* m_pPageParent = nullptr;
    CAtlArray<CDualWhiteboardPage*> m_pages;
    CAtlArray<tagPAGEID> m_pageIDs;
    CPagePairGeometry m_geometry;
    CPagePairPainter m_painter{m_geometry, m_pages};
};
