// The page object: the calls of the view handed to the layer chain, the
// page transform, the page navigation that keys and characters fall back
// to, the redraws it collects under its lock and the calls back to the
// view. The layer chain, the view layout, the input filter, the redraw lock
// and the text editing are classes of their own.
#include "pageengine/WhiteboardPage.h"

#include "annotations/IAnnotation4Base.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/AnnotationCreationLayer.h"
#include "pageengine/DOMEventLayer.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/EraserLayer.h"
#include "pageengine/ForegroundLayer.h"
#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/LensLayer.h"
#include "pageengine/PageRects.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/RectangleSelectionLayer.h"
#include "pageengine/ScreenShadeLayer.h"
#include "pageengine/ShowLinksLayer.h"
#include "pageengine/TemplateLayer.h"

namespace {

// The smoothing mode set on the context, and only when the document state asks for anti-aliased
// drawing; otherwise the context keeps the mode it had.
constexpr eKXSmoothingMode kAntiAliased = 4;

} // namespace

IWhiteboardPage3* CreateWhiteboardPage(const tagWBStrings& strings)
{
    // The caller releases the result through Delete, which runs delete on the object, so the
    // object must come from this factory.
    return new CWhiteboardPage(strings);
}

// Of the strings, only the extend-page caption is taken here; ReloadStrings can replace it later.
CWhiteboardPage::CWhiteboardPage(const tagWBStrings& strings) : m_layout(strings.strExtendPage)
{}

CWhiteboardPage::~CWhiteboardPage()
{
    // The view is going away with the page: a redraw held back by the lock
    // is dropped with it.
    m_pPageParent = nullptr;
    // The text editing is detached before the chain is cleared, so it holds no pointer to the
    // text-editing layer while that layer is taken down.
    m_textEditing.Attach(nullptr, nullptr);
    m_layers.Clear();
}

void CWhiteboardPage::Delete()
{
    // Nothing may touch the object after this call returns.
    delete this;
}

// ------------------------------------------------------------ set-up

HRESULT CWhiteboardPage::Initialize(IAppWindowInformation* window, IPlatformServices* platform, IPageParent* parent,
                                    IToolManager* tools, IDocumentUIState* state, INotePageModel* model,
                                    INotePageController* controller, ITempFileManager* folder)
{
    // Every service pointer is stored before the chain is built, because BuildLayerChain passes
    // the tool manager and the document state on and hands the layers this page to call back
    // through.
    m_pPlatformServices = platform;
    m_pPageParent = parent;
    m_pNotePageModel = model;
    m_pTempFileManager = folder;
    m_pNotePageController = controller;
    m_pToolManager = tools;
    m_pDocumentUIState = state;
    m_layout.Attach(state, model, controller, platform);
    // A second Initialize rebuilds the chain rather than leaking the first.
    m_layers.Clear();
    BuildLayerChain(window);
    // This comes after the build, because the text-editing layer pointer exists only once the
    // chain is built.
    m_textEditing.Attach(m_pPageParent, m_layers.m_pTextEditingLayer);
    return S_OK;
}

void CWhiteboardPage::BuildLayerChain(IAppWindowInformation* window)
{
    m_layers.Build(this, m_pToolManager, m_pDocumentUIState, window);
    // The selection layer is cached for GetSelectedAnnotations, the focus handlers and the
    // selection commands. An override of BuildLayerChain must call this version or set the pointer
    // itself.
    m_pSelectedAnnotations = m_layers.m_pSelectedAnnotationLayer;
}

// ------------------------------------------------------------ painting

void CWhiteboardPage::PrepareGraphicsForDrawingOfAnnotations(KXGraphicsContext& ctx)
{
    // Without document state there is no origin to move and no anti-alias setting, so the context
    // is left as it is.
    if (m_pDocumentUIState == nullptr)
        return;
    const CRect visible = m_pDocumentUIState->GetVisiblePartOfDocument();
    const float zoom = GetRawZoom();
    // The offset is the origin times the zoom, which matches the scale acting on page points
    // before the offset: with left 100 and zoom 2, page x 100 becomes 200 and then 0.
    IgnoreResult(
        ctx.TranslateTransform(-static_cast<float>(visible.left) * zoom, -static_cast<float>(visible.top) * zoom),
        kPaintingGoesOn);
    IgnoreResult(ctx.ScaleTransform(zoom, zoom), kPaintingGoesOn);
    if (m_pDocumentUIState->IsDrawingAntiAliased())
        IgnoreResult(ctx.SetSmoothingMode(kAntiAliased), kPaintingGoesOn);
}

void CWhiteboardPage::DrawPage(KXGraphicsContext& ctx, CRect dirty)
{
    CMatrixRestore whole(&ctx);
    // An empty dirty area paints nothing, not even the expand button.
    if (dirty.Width() == 0 || dirty.Height() == 0)
        return;
    // The button is measured on the first paint that reaches this line, because measuring needs a
    // context.
    if (!m_layout.ExpandButton().IsMeasured())
        m_layout.ExpandButton().Measure(ctx);
    // Past this point the button is measured even when the page itself cannot be painted yet.
    if (m_pDocumentUIState == nullptr || m_layers.m_pLensLayer == nullptr || m_layers.m_pHeadLayer == nullptr)
        return;
    {
        // The inner guard keeps the page transform to the layer painting, so the expand button
        // below is drawn in view pixels.
        CMatrixRestore page(&ctx);
        PrepareGraphicsForDrawingOfAnnotations(ctx);
        m_layers.m_pHeadLayer->RefreshBackingStore(ctx, dirty);
    }
    m_layout.DrawBottomExpandButton(ctx);
}

void CWhiteboardPage::DrawObjectsInProgress(KXGraphicsContext& ctx, CRect dirty)
{
    CMatrixRestore whole(&ctx);
    // Unlike DrawPage, this does not need document state: without it
    // PrepareGraphicsForDrawingOfAnnotations leaves the transform unchanged and the creation layer
    // still draws.
    if (dirty.Width() == 0 || dirty.Height() == 0 || m_layers.m_pCreationLayer == nullptr)
        return;
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    m_layers.m_pCreationLayer->DrawObjectsInProgress(ctx);
}

void CWhiteboardPage::LayFinishedObjects(KXGraphicsContext& ctx)
{
    CMatrixRestore whole(&ctx);
    if (m_layers.m_pCreationLayer == nullptr)
        return;
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    m_layers.m_pCreationLayer->LayFinishedObjects(ctx);
}

// ------------------------------------------------------------ input

HRESULT CWhiteboardPage::OnAppActive(bool active)
{
    // Without a chain, activation changes report E_FAIL.
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnAppActive(active) : E_FAIL;
}

bool CWhiteboardPage::WantDragStart(tagPOINT pt)
{
    // Without document state every drag start is accepted.
    if (m_pDocumentUIState == nullptr)
        return true;
    // Activation is reported before the button test, so a press on the expand button activates the
    // whiteboard too.
    m_pDocumentUIState->OnWhiteboardActivated();
    // A drag never starts on the expand button.
    if (m_layout.IsOnExpandButton(pt))
        return false;
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->WantDragStart(pt);
}

HRESULT CWhiteboardPage::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnLButtonDragStart(stream, ctx, flags, pt)
                                            : E_NOTIMPL;
}

// The integer calls are the exact ones with whole pixels.
HRESULT CWhiteboardPage::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                       CURSORACTION& action)
{
    // Each whole-pixel overload wraps its point and forwards to the pointer-point overload, so the
    // filtering, activation and button handling live in one place.
    return OnLButtonDown(stream, ctx, flags, PointerPointOfWhole(pt), action);
}

HRESULT CWhiteboardPage::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return OnLButtonUp(stream, ctx, flags, PointerPointOfWhole(pt));
}

HRESULT CWhiteboardPage::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, DWORD age)
{
    return OnMouseMove(stream, ctx, flags, PointerPointOfWhole(pt), age);
}

HRESULT CWhiteboardPage::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                       CURSORACTION& action)
{
    // The action is cleared first, so every early return reports no cursor action.
    action = 0;
    if (m_pDocumentUIState == nullptr || m_layers.m_pHeadLayer == nullptr)
        return E_FAIL;
    // The press is recorded before the button test, so the move filter measures the next moves
    // from this point even when the press only expanded the page.
    m_inputFilter.SetLastInput(pt.whole);
    m_pDocumentUIState->OnWhiteboardActivated();
    if (m_layout.IsPointOnActiveExpandButton(pt.whole)) {
        // A press on the active button grows the page by one step and scrolls to its bottom; the
        // chain never sees this press.
        IgnoreResult(ExpandPage(kExpandPageStep, true), "a page at its largest keeps its height");
        return S_OK;
    }
    // The layers receive the context already set to page units.
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    return m_layers.m_pHeadLayer->OnLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CWhiteboardPage::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    if (m_layers.m_pHeadLayer == nullptr)
        return E_FAIL;
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    const HRESULT result = m_layers.m_pHeadLayer->OnLButtonUp(stream, ctx, flags, pt);
    // After the head, so that the one repaint includes what the up drew.
    IgnoreResult(m_inputFilter.RemoveRedrawLock(), "a lock that is gone needs no removal");
    return result;
}

HRESULT CWhiteboardPage::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                     DWORD age)
{
    if (m_pDocumentUIState == nullptr || m_layers.m_pHeadLayer == nullptr)
        return E_FAIL;
    // The filter weighs the distance moved in whole pixels, as it always has.
    if (m_inputFilter.ShouldFilterPoint(pt.whole, age))
        return S_OK;
    // A move that passes the filter is drawn in page units like the press.
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    return m_layers.m_pHeadLayer->OnMouseMove(stream, ctx, flags, pt);
}

HRESULT CWhiteboardPage::SetCursor(tagPOINT pt)
{
    if (m_pDocumentUIState == nullptr || m_layers.m_pHeadLayer == nullptr)
        return E_FAIL;
    // On the button the cursor is chosen here and the chain is not asked: a pointing hand while
    // the page is below kMaxPageHeight, no cursor once it reaches that height.
    if (m_layout.IsPointOnActiveExpandButton(pt)) {
        if (m_pPlatformServices != nullptr)
            m_pPlatformServices->SetCursor(m_layout.GetPageHeight() < kMaxPageHeight ? PFCURSOR_POINTING_HAND
                                                                                     : PFCURSOR_NO_CURSOR);
        return S_OK;
    }
    return m_layers.m_pHeadLayer->SetCursor(m_pPlatformServices, pt);
}

HRESULT CWhiteboardPage::OnDoubleClick(tagPOINT pt)
{
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnDoubleClick(pt) : E_NOTIMPL;
}

HRESULT CWhiteboardPage::OnRButtonDown(UINT flags, tagPOINT pt)
{
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnRButtonDown(flags, pt) : E_NOTIMPL;
}

HRESULT CWhiteboardPage::OnKeyDown(UINT key, UINT flags)
{
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnKeyDown(key, flags) : E_NOTIMPL;
}

HRESULT CWhiteboardPage::OnKeyUp(UINT key, UINT flags)
{
    const HRESULT result = m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnKeyUp(key, flags) : E_NOTIMPL;
    // Arrow keys turn the page only when no layer returned S_OK, no text is being edited and the
    // state exists; the chain's result is returned in every case.
    if (result == S_OK || IsCurrentlyTextEditing() || m_pDocumentUIState == nullptr)
        return result;
    if (key == KEY_DOWN_ARROW || key == KEY_RIGHT_ARROW)
        m_pDocumentUIState->ViewNextPage();
    else if (key == KEY_UP_ARROW || key == KEY_LEFT_ARROW)
        m_pDocumentUIState->ViewPreviousPage();
    return result;
}

HRESULT CWhiteboardPage::OnInsertChar(tagPOINT pt, UINT ch)
{
    // A layer that makes an object from the character consumes it before any page turn is
    // considered.
    if (m_layers.m_pHeadLayer != nullptr && SUCCEEDED(m_layers.m_pHeadLayer->CreateFromChar(pt, ch)))
        return S_OK;
    // While text is edited a character never turns the page.
    if (IsCurrentlyTextEditing() || m_pDocumentUIState == nullptr)
        return S_OK;
    // Space goes to the next page and backspace (8) to the previous one, each returning E_FAIL
    // after turning; every other character returns S_OK.
    if (ch == 0x20) {
        m_pDocumentUIState->ViewNextPage();
        return E_FAIL;
    }
    if (ch == 8) {
        m_pDocumentUIState->ViewPreviousPage();
        return E_FAIL;
    }
    return S_OK;
}

void CWhiteboardPage::OnCurrentToolChanged(TOOL tool, int stream)
{
    if (m_layers.m_pHeadLayer != nullptr)
        m_layers.m_pHeadLayer->OnCurrentToolChanged(tool, stream);
}

// ------------------------------------------------------------ drag and drop

void CWhiteboardPage::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    if (m_layers.m_pHeadLayer != nullptr)
        m_layers.m_pHeadLayer->OnDragEnter(type, feedback, copy, pt);
}

void CWhiteboardPage::OnDragLeave()
{
    if (m_layers.m_pHeadLayer != nullptr)
        m_layers.m_pHeadLayer->OnDragLeave();
}

int32_t CWhiteboardPage::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    // Without a chain, 0 is returned.
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->OnDragOver(type, copy, pt) : 0;
}

bool CWhiteboardPage::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->IsDropOnContainer(type, pt);
}

HRESULT CWhiteboardPage::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->HandleDropOnContainer(type, pt, files) : E_NOTIMPL;
}

CPoint CWhiteboardPage::RemoveDragDropFeedback(tagPOINT pt)
{
    // Without a chain, the origin is returned.
    return m_layers.m_pHeadLayer != nullptr ? m_layers.m_pHeadLayer->RemoveDragDropFeedback(pt) : CPoint(0, 0);
}

bool CWhiteboardPage::OnDropMoveMyAnnotations(tagPOINT pt)
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->OnDropMoveMyAnnotations(pt);
}

void CWhiteboardPage::RemoveDraggedAnnotationsFromCurrentPage()
{
    // This goes to the drag-and-drop layer directly and not through the head.
    if (m_layers.m_pDragDropLayer != nullptr)
        m_layers.m_pDragDropLayer->RemoveDraggedAnnotationsFromCurrentPage();
}

// ------------------------------------------------------------ undo and drags through the chain

bool CWhiteboardPage::DidFlashOriginateDragAndDrop()
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->DidFlashOriginateDragAndDrop();
}

bool CWhiteboardPage::OnOverrideUndo()
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->OnOverrideUndo();
}

bool CWhiteboardPage::OnOverrideRedo()
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->OnOverrideRedo();
}

bool CWhiteboardPage::OnOverrideCanUndo()
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->OnOverrideCanUndo();
}

bool CWhiteboardPage::OnOverrideCanRedo()
{
    return m_layers.m_pHeadLayer != nullptr && m_layers.m_pHeadLayer->OnOverrideCanRedo();
}

// ------------------------------------------------------------ the selection's focus and editing

void CWhiteboardPage::StartEditingSelectedText()
{
    m_textEditing.StartEditingSelectedText();
}

HRESULT CWhiteboardPage::OnPageLoseFocus()
{
    // Losing and gaining focus both repaint the selection; only gaining focus also restores the
    // text editor's focus.
    if (m_pSelectedAnnotations != nullptr)
        m_pSelectedAnnotations->ForceRedraw();
    return S_OK;
}

HRESULT CWhiteboardPage::OnPageGetFocus()
{
    if (m_pSelectedAnnotations != nullptr)
        m_pSelectedAnnotations->ForceRedraw();
    m_textEditing.RestoreFocus();
    return S_OK;
}

HRESULT CWhiteboardPage::UnselectAll()
{
    // Whether an edit ran does not matter: the selection goes either way.
    IgnoreResult(m_textEditing.FinishAnyTextEditing(), "whether an edit was open does not matter here");
    if (m_pSelectedAnnotations != nullptr)
        m_pSelectedAnnotations->UnselectAll();
    return S_OK;
}

bool CWhiteboardPage::CanInsertHyperlink()
{
    IPageSelectionCommands& selection = SelectionCommands();
    // A hyperlink is allowed with at most one annotation selected, a selection that is not locked
    // and no open text edit; CanInsertSound adds that no Flash or video annotation is selected.
    return selection.GetSelectedAnnotationCount() <= 1 && !selection.IsLockedSelection(LOCK_LOCKED, false) &&
           !IsCurrentlyTextEditing();
}

bool CWhiteboardPage::CanInsertSound()
{
    return CanInsertHyperlink() && !SelectionCommands().HasFlashOrVideoAnnotations();
}

// ------------------------------------------------------------ links

HRESULT CWhiteboardPage::OnShowAllLinks(DWORD animationTime)
{
    // The returned rectangle is kept, so each AnimateLinks tick repaints the same area; without a
    // links layer the previous rectangle stays.
    if (m_layers.m_pShowLinksLayer != nullptr)
        m_rcLinkAnimation = m_layers.m_pShowLinksLayer->OnShowAllLinks(animationTime);
    return S_OK;
}

HRESULT CWhiteboardPage::AnimateLinks()
{
    // This goes through RequestPageRedraw, so a held lock collects the tick like any other redraw.
    RequestPageRedraw(m_rcLinkAnimation);
    return S_OK;
}

void CWhiteboardPage::ClearShowAllLinks()
{
    if (m_layers.m_pShowLinksLayer != nullptr)
        m_layers.m_pShowLinksLayer->ClearShowAllLinks();
}

bool CWhiteboardPage::HasAnnotationWithLinkOnPage()
{
    return m_layers.m_pShowLinksLayer != nullptr && m_layers.m_pShowLinksLayer->HasAnnotationWithLinkOnPage();
}

// ------------------------------------------------------------ redraws

bool CWhiteboardPage::RedrawSelectionHandlePortion()
{
    // A selection count over zero, then zero, then zero gives true, true, false: the extra true
    // lets one more redraw erase the handles that were last drawn.
    if (SelectionCommands().GetSelectedAnnotationCount() != 0) {
        m_bSelectionHandlesShown = true;
        return true;
    }
    if (m_bSelectionHandlesShown) {
        m_bSelectionHandlesShown = false;
        return true;
    }
    return false;
}

void CWhiteboardPage::OnNotifyThatDocumentChanged(const tagRECT* changed)
{
    // The area is the changed rectangle when one is given, otherwise the whole visible part,
    // otherwise empty, which RefreshScreen ignores.
    CRect rect(0, 0, 0, 0);
    if (changed != nullptr)
        rect = *changed;
    else if (m_pDocumentUIState != nullptr)
        rect = m_pDocumentUIState->GetVisiblePartOfDocument();
    if (RedrawSelectionHandlePortion())
        InflateRedrawRectForSelectionStuff(rect, GetRawZoom());
    // The foreground layer hears of the change even while the lock holds the repaint back.
    NoteChangedArea(rect);
    // When the lock collects the rectangle, the repaint waits for UnlockPageRedraw; otherwise the
    // view repaints now.
    if (!m_redrawLock.Collect(rect))
        RefreshScreen(rect);
}

void CWhiteboardPage::RequestPageRedraw(CRect rect)
{
    NoteChangedArea(rect);
    if (!m_redrawLock.Collect(rect))
        RefreshScreen(rect);
}

void CWhiteboardPage::NoteChangedArea(const CRect& rect)
{
    // Without a foreground layer the change goes unnoted.
    if (m_layers.m_pForegroundLayer != nullptr)
        m_layers.m_pForegroundLayer->NoteChangedArea(rect);
}

void CWhiteboardPage::RefreshScreen(const CRect& rect)
{
    // An empty rectangle, or a page whose view has gone, asks for no repaint.
    if (!rect.IsRectEmpty() && m_pPageParent != nullptr)
        m_pPageParent->OnPageCallbackRefreshScreen(rect);
}

void CWhiteboardPage::LockPageRedraw()
{
    m_redrawLock.Lock();
}

void CWhiteboardPage::UnlockPageRedraw()
{
    // Only a non-empty rectangle handed back by the lock goes on to a redraw.
    const CRect pending = m_redrawLock.Unlock();
    // Virtual: a page of a side-by-side view places the rectangle itself.
    if (!pending.IsRectEmpty())
        RequestPageRedraw(pending);
}

// ------------------------------------------------------------ text editing and spelling (CPageTextEditing)

bool CWhiteboardPage::IsCurrentlyTextEditing()
{
    return m_textEditing.IsCurrentlyTextEditing();
}

bool CWhiteboardPage::FinishAnyTextEditing()
{
    return m_textEditing.FinishAnyTextEditing();
}

void CWhiteboardPage::HighlightFontToolbar()
{
    m_textEditing.HighlightFontToolbar();
}

HRESULT CWhiteboardPage::OnSpellingSuggestions()
{
    m_textEditing.OnSpellingSuggestions();
    return S_OK;
}

HRESULT CWhiteboardPage::OnCheckSpelling()
{
    m_textEditing.OnCheckSpelling();
    return S_OK;
}

HRESULT CWhiteboardPage::OnToggleContinuousSpellChecking()
{
    m_textEditing.OnToggleContinuousSpellChecking();
    return S_OK;
}

// ------------------------------------------------------------ page attributes

void CWhiteboardPage::GetBackgroundColor(DWORD& colour)
{
    // Without a model the colour argument keeps whatever the caller put in it.
    if (m_pNotePageModel != nullptr)
        colour = m_pNotePageModel->GetBackgroundColor();
}

HRESULT CWhiteboardPage::SetBackgroundColor(DWORD colour)
{
    // Asked for each time: a page shown beside another answers the
    // controller of the page that is active now.
    INotePageController* controller = GetNotePageController();
    if (controller == nullptr)
        return E_FAIL;
    // The old colour is pushed for undo before the change, so an undo restores it.
    controller->PushBackgroundColorForUndo();
    controller->SetBackgroundColor(colour);
    return S_OK;
}

HRESULT CWhiteboardPage::DebugShowSnapTo(KXGraphicsContext& ctx)
{
    // The context is set to page units even when there is no model to draw.
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    if (m_pNotePageModel != nullptr)
        m_pNotePageModel->DebugShowSnapTo(&ctx);
    return S_OK;
}

HRESULT CWhiteboardPage::DebugSaveSnapToPoints(KXGraphicsContext& ctx)
{
    PrepareGraphicsForDrawingOfAnnotations(ctx);
    if (m_pNotePageModel != nullptr)
        m_pNotePageModel->DebugSaveSnapToPoints(&ctx);
    return S_OK;
}

// ------------------------------------------------------------ sounds

void CWhiteboardPage::StopSoundForAnnotationID(tagANNOTATION_ID id)
{
    // Stopping is left entirely to the page's sound manager.
    m_soundManager.StopSound(id);
}
