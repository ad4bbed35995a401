// CWhiteboardPage: the object behind the page on screen. The page view
// creates it, initialises it with the services of the application and the
// page to show, and drives it through IWhiteboardPage3: pointer, key and
// drag events, painting, menu commands on the selection and the questions
// that enable menu items. The page hands most calls to the head of its
// layer chain; the layers call it back through IWhiteboardPageUtilities.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/FileManipulator.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageengine/IPageCommands.h"
#include "pageengine/IPageDragDrop.h"
#include "pageengine/IPageLinks.h"
#include "pageengine/IPagePointerInput.h"
#include "pageengine/IPageViewState.h"
#include "pageengine/PageInputFilter.h"
#include "pageengine/PageLayerChain.h"
#include "pageengine/PageLayers.h"
#include "pageengine/PageSelectionCommands.h"
#include "pageengine/PageServiceCalls.h"
#include "pageengine/PageTextEditing.h"
#include "pageengine/PageViewLayout.h"
#include "pageengine/RedrawLock.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/SoundManager.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <memory>

class IAppWindowInformation;
class IPageParent;
class IPlatformServices;
class IToolManager;
class KXGraphicsContext;
class KXImage;

// The strings the view hands the page factory.
struct tagWBStrings
{
    CAtlString strOutOfMemory;
    CAtlString strExtendPage;
};

// The whole page object as the view drives it: its life (creation,
// activation, focus, the current tool) here, the rest in the roles it is
// made of, so that a caller that needs one role takes only that one.
class IWhiteboardPage3 : public IPagePointerInput,
                         public IPageDragDrop,
                         public IPageViewState,
                         public IPageLinks,
                         public IPageCommands
{
public:
    ~IWhiteboardPage3() override = default;
    virtual void Delete() = 0;
    virtual HRESULT OnAppActive(bool active) = 0;
    virtual HRESULT Initialize(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                               IToolManager* tools, IDocumentUIState* state, INotePageModel* model,
                               INotePageController* controller, ITempFileManager* folder) = 0;
    virtual HRESULT InitializeMultiplePages(IAppWindowInformation*, IPlatformServices*, IPageParent*, IToolManager*,
                                            IDocumentUIState*, CAtlArray<INotePageModel*>&,
                                            CAtlArray<INotePageController*>&, CAtlArray<tagPAGEID>&, ITempFileManager*)
    {
        return E_FAIL;
    }
    virtual IWhiteboardPage3* CurrentActivePage() { return this; }
    virtual void SetPinPageAndIcon(bool, KXImage*) {}
    virtual void ReloadStrings(const tagWBStrings& strings) = 0;
    virtual HRESULT OnPageLoseFocus() = 0;
    virtual HRESULT OnPageGetFocus() = 0;
    virtual void OnCurrentToolChanged(TOOL tool, int stream) = 0;
};

IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings& strings);

class CWhiteboardPage : public IWhiteboardPage3, public CPageServiceCalls
{
public:
    explicit CWhiteboardPage(const tagWBStrings& strings);
    ~CWhiteboardPage() override;
    CWhiteboardPage(const CWhiteboardPage&) = delete;
    CWhiteboardPage& operator=(const CWhiteboardPage&) = delete;

    // IWhiteboardPage3
    void Delete() override;
    HRESULT OnAppActive(bool active) override;
    HRESULT Initialize(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                       IToolManager* tools, IDocumentUIState* state, INotePageModel* model,
                       INotePageController* controller, ITempFileManager* folder) override;
    RectF TranslateFromActivePageToScreen(RectF rect) override { return rect; }
    void ReloadStrings(const tagWBStrings& strings) override
    {
        m_layout.ExpandButton().SetCaption(strings.strExtendPage);
    }
    IPageSelectionCommands& SelectionCommands() override { return m_selectionCommands; }
    void DrawPage(KXGraphicsContext& ctx, CRect dirty) override;
    // For a view that keeps its own picture of the page: paints only the
    // objects being drawn now, over that picture, under `ctx`'s clip.
    void DrawObjectsInProgress(KXGraphicsContext& ctx, CRect dirty);
    // For such a view, before its next paint, `ctx` drawing on its picture:
    // lays the objects finished since the last paint into the picture,
    // strokes from the pictures they were shown from while they grew.
    void LayFinishedObjects(KXGraphicsContext& ctx);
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
    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override;
    void OnDragLeave() override;
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override;
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override;
    CPoint RemoveDragDropFeedback(tagPOINT pt) override;
    bool OnDropMoveMyAnnotations(tagPOINT pt) override;
    HRESULT OnPageLoseFocus() override;
    HRESULT OnPageGetFocus() override;
    HRESULT OnShowAllLinks(DWORD animationTime) override;
    HRESULT AnimateLinks() override;
    void ClearShowAllLinks() override;
    HRESULT UnselectAll() override;
    void RemoveDraggedAnnotationsFromCurrentPage() override;
    bool DidFlashOriginateDragAndDrop() override;
    bool HasAnnotationWithLinkOnPage() override;
    bool CanInsertHyperlink() override;
    bool CanInsertSound() override;
    float GetRawZoom() override { return m_layout.GetRawZoom(); }
    void OnViewWindowResize(int width, int height) override;
    void OnVisiblePartOfDocumentChanged(CRect visible) override;
    HRESULT OnKeyDown(UINT key, UINT flags) override;
    HRESULT OnKeyUp(UINT key, UINT flags) override;
    void OnGlobalZoomChanged(tagZOOMRATIO zoom) override;
    void OnNotifyThatDocumentChanged(const tagRECT* changed) override;
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    HRESULT OnInsertChar(tagPOINT pt, UINT ch) override;
    bool OnOverrideUndo() override;
    bool OnOverrideRedo() override;
    bool OnOverrideCanUndo() override;
    bool OnOverrideCanRedo() override;
    HRESULT OnSpellingSuggestions() override;
    HRESULT OnCheckSpelling() override;
    HRESULT OnToggleContinuousSpellChecking() override;
    void GetBackgroundColor(DWORD& colour) override;
    HRESULT SetBackgroundColor(DWORD colour) override;
    void HighlightFontToolbar() override;
    void StartEditingSelectedText() override;
    bool FinishAnyTextEditing() override;
    bool IsCurrentlyTextEditing() override;
    void RecalculateScrollBarsAndZoom(bool shrinkPage) override;
    HRESULT ExpandPage(int amount, bool scrollToBottom) override;
    HRESULT DebugShowSnapTo(KXGraphicsContext& ctx) override;
    HRESULT DebugSaveSnapToPoints(KXGraphicsContext& ctx) override;
    void StopSoundForAnnotationID(tagANNOTATION_ID id) override;

    // IWhiteboardPageUtilities (the members shared with the page's own
    // interface are above; the requests passed on to the services around
    // the page are CPageServiceCalls')
    INotePageController* GetNotePageController() override { return m_pNotePageController; }
    INotePageModel* GetNotePageModel() override { return m_pNotePageModel; }
    ITempFileManager* GetTempFileManager() override { return m_pTempFileManager; }
    ISelectedAnnotations* GetSelectedAnnotations() override { return m_pSelectedAnnotations; }
    HRESULT OnSelectAll() override { return SelectionCommands().OnSelectAll(); }
    void RequestPageRedraw(CRect rect) override;
    void LockPageRedraw() override;
    void UnlockPageRedraw() override;

    // Page units land in view pixels: the visible part's origin moves to the
    // view's corner and the raw zoom scales.
    void PrepareGraphicsForDrawingOfAnnotations(KXGraphicsContext& ctx);

    // The filter of pointer moves and its level of the redraw lock.
    CPageInputFilter& InputFilter() { return m_inputFilter; }

    // The page's place in the view and the extend-page button.
    CPageViewLayout& ViewLayout() { return m_layout; }
    // True while a selection exists and once more after it went away.
    bool RedrawSelectionHandlePortion();

protected:
    // Builds the page's layer chain; a page may add layers above its head.
    virtual void BuildLayerChain(IAppWindowInformation* window);
    // Asks the view to repaint the area (page units) now.
    void RefreshScreen(const CRect& rect);
    // Tells the foreground layer that its objects in `rect` (page units)
    // may have changed.
    void NoteChangedArea(const CRect& rect);

    CPageLayerChain m_layers;
    IPlatformServices* m_pPlatformServices = nullptr;
    CRedrawLock m_redrawLock;
    CPageViewLayout m_layout;
    CPageInputFilter m_inputFilter{*this};
    CRect m_rcLinkAnimation{0, 0, 0, 0};
    ISelectedAnnotations* m_pSelectedAnnotations = nullptr;
    INotePageModel* m_pNotePageModel = nullptr;
    INotePageController* m_pNotePageController = nullptr;
    IDocumentUIState* m_pDocumentUIState = nullptr;
    IToolManager* m_pToolManager = nullptr;
    bool m_bSelectionHandlesShown = false;
    ITempFileManager* m_pTempFileManager = nullptr;
    CPageSelectionCommands m_selectionCommands{m_layers.m_pHeadLayer, m_pSelectedAnnotations};
};
