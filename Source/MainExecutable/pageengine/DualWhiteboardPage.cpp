// A page of the side-by-side view: the single page's object with the view
// taken away. Everything that would reach a view goes to the side-by-side
// object, which knows where in the shared view the page sits.
#include "pageengine/DualWhiteboardPage.h"

#include "drawing/Color.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DualWhiteboard.h"
#include "pageengine/ExtendPageLayer.h"
#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/LensLayer.h"
#include "pageengine/PageRects.h"
#include "pageengine/TextEditingLayer.h"

const int CDualWhiteboardPage::PAGE_WIDTH = 800;

namespace {

constexpr eKXSmoothingMode kAntiAliased = 4;
// The page's border, in page units: a black outline with a light grey one
// just inside it.
constexpr ARGB kBorderOuter = 0xFF000000;
constexpr ARGB kBorderInner = 0xFFD3D3D3;
constexpr float kBorderWidth = 4.0f;
constexpr int kBorderInset = 2;
// What a page's own recalculation leaves as the visible part: the page at
// unit zoom, so that the view's conversions change nothing.
const CRect kPageVisiblePart(0, 0, 800, 600);

} // namespace

CDualWhiteboardPage::CDualWhiteboardPage(const tagWBStrings& strings) : CWhiteboardPage(strings)
{}

void CDualWhiteboardPage::BuildLayerChain(IAppWindowInformation* window)
{
    CWhiteboardPage::BuildLayerChain(window);
    m_pExtendPageLayer = new CExtendPageLayer(m_pDocumentUIState, this, m_layers.m_pHeadLayer);
    m_pExtendPageLayer->SetExtendPageString(m_layout.ExpandButton().GetCaption());
    m_layers.m_pHeadLayer = m_pExtendPageLayer;
}

// ------------------------------------------------------------ painting

bool CDualWhiteboardPage::CanDrawInto(const RectF& from, const RectF& to) const
{
    // A half of the view too narrow to hold a page (or an empty source) has
    // no scale: a zero scale would leave the context's transform singular
    // and spoil every later drawing on it.
    return m_pDocumentUIState != nullptr && m_layers.m_pLensLayer != nullptr && m_layers.m_pHeadLayer != nullptr &&
           from.Width > 0.0f && to.Width > 0.0f;
}

void CDualWhiteboardPage::PrepareForDrawingRectInRect(KXGraphicsContext& ctx, const RectF& from, const RectF& to)
{
    if (!CanDrawInto(from, to))
        return;
    IgnoreResult(ctx.TranslateTransform(to.X, to.Y), kPaintingGoesOn);
    m_layout.SetRawZoom(to.Width / from.Width);
    IgnoreResult(ctx.ScaleTransform(m_layout.GetRawZoom(), m_layout.GetRawZoom()), kPaintingGoesOn);
    IgnoreResult(ctx.TranslateTransform(-from.X, -from.Y), kPaintingGoesOn);
    // The scaled-down pages are unreadable without it, whatever the view
    // state says.
    IgnoreResult(ctx.SetSmoothingMode(kAntiAliased), kPaintingGoesOn);
}

void CDualWhiteboardPage::DrawRectInRect(KXGraphicsContext& ctx, const RectF& from, const RectF& to)
{
    CMatrixRestore whole(&ctx);
    if (!CanDrawInto(from, to))
        return;
    PrepareForDrawingRectInRect(ctx, from, to);
    const int height = m_layout.GetPageHeight();
    const tagRECT page{0, 0, PAGE_WIDTH, height};
    m_layers.m_pHeadLayer->RefreshBackingStore(ctx, page);
    KXPen outer{Color(kBorderOuter), kBorderWidth};
    IgnoreResult(
        ctx.DrawRectangle(&outer, kBorderInset, kBorderInset, PAGE_WIDTH - kBorderInset, height - kBorderInset),
        kPaintingGoesOn);
    KXPen inner{Color(kBorderInner), kBorderWidth};
    IgnoreResult(
        ctx.DrawRectangle(&inner, kBorderInset, kBorderInset, PAGE_WIDTH - 2 * kBorderInset, height - 2 * kBorderInset),
        kPaintingGoesOn);
}

void CDualWhiteboardPage::DrawPage(KXGraphicsContext&, CRect)
{
    // The side-by-side object paints the page with DrawRectInRect.
}

// ------------------------------------------------------------ geometry the parent owns

RectF CDualWhiteboardPage::TranslateFromActivePageToScreen(RectF rect)
{
    return m_pParentDualWhiteboard != nullptr ? m_pParentDualWhiteboard->TranslateFromActivePageToScreen(rect) : rect;
}

RectF CDualWhiteboardPage::TranslateFromScreenToActivePage(RectF rect)
{
    return m_pParentDualWhiteboard != nullptr ? m_pParentDualWhiteboard->TranslateFromScreenToActivePage(rect) : rect;
}

void CDualWhiteboardPage::OnViewWindowResize(int, int)
{
    // The parent lays the pages out.
}

void CDualWhiteboardPage::OnVisiblePartOfDocumentChanged(CRect)
{
    // The parent keeps each page's scroll offset.
}

void CDualWhiteboardPage::RecalculateScrollBarsAndZoom(bool)
{
    if (m_pDocumentUIState != nullptr)
        m_pDocumentUIState->SetVisiblePartOfDocument(kPageVisiblePart);
}

HRESULT CDualWhiteboardPage::ExpandPage(int amount, bool scrollToBottom)
{
    IgnoreResult(CWhiteboardPage::ExpandPage(amount, scrollToBottom), "a page at its largest keeps its height");
    RequestPageRedraw(CRect(0, 0, PAGE_WIDTH, m_layout.GetPageHeight()));
    if (m_pParentDualWhiteboard != nullptr) {
        m_pParentDualWhiteboard->LayoutPages();
        // The new space, and the caption below it, come into view.
        m_pParentDualWhiteboard->ScrollToBottom(this);
    }
    return S_OK;
}

// ------------------------------------------------------------ redraws

void CDualWhiteboardPage::RequestPageRedraw(CRect rect)
{
    NoteChangedArea(rect);
    if (m_redrawLock.Collect(rect))
        return;
    if (!rect.IsRectEmpty() && m_pParentDualWhiteboard != nullptr)
        m_pParentDualWhiteboard->RequestPageRedrawForPage(this, rect);
}

void CDualWhiteboardPage::OnNotifyThatDocumentChanged(const tagRECT* changed)
{
    // The side-by-side object always names the area; without one the whole
    // page is repainted.
    CRect rect = changed != nullptr ? CRect(*changed) : CRect(0, 0, PAGE_WIDTH, m_layout.GetPageHeight());
    if (RedrawSelectionHandlePortion())
        InflateRedrawRectForSelectionStuff(rect, GetRenderZoom());
    NoteChangedArea(rect);
    if (m_pParentDualWhiteboard != nullptr)
        m_pParentDualWhiteboard->RequestPageRedrawForPage(this, rect);
}

// ------------------------------------------------------------ calls that go to the view

bool CDualWhiteboardPage::InvokeDragAndDrop(CAnnotationArray& objects)
{
    if (m_pParentDualWhiteboard != nullptr)
        m_pParentDualWhiteboard->DragStartedWith(objects);
    return m_pPageParent != nullptr && m_pPageParent->InvokeDragAndDrop(objects);
}

CComPtr<IRichEditWrapper> CDualWhiteboardPage::StartEditingText(CComPtr<IAnnotation4Base>& text)
{
    return m_pParentDualWhiteboard != nullptr ? m_pParentDualWhiteboard->StartEditingText(text)
                                              : CComPtr<IRichEditWrapper>();
}

tagPOINT CDualWhiteboardPage::ToScreen(tagPOINT point)
{
    return m_pParentDualWhiteboard != nullptr ? m_pParentDualWhiteboard->TranslateFromActivePageToScreen(point) : point;
}

HRESULT CDualWhiteboardPage::ShowUnlockMenu(tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowUnlockMenu(ToScreen(point)) : E_FAIL;
}

HRESULT CDualWhiteboardPage::ShowClonerMenu(tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowClonerMenu(ToScreen(point)) : E_FAIL;
}

int CDualWhiteboardPage::ShowBackgroundContextMenu(tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowBackgroundContextMenu(ToScreen(point)) : 0;
}

HRESULT CDualWhiteboardPage::ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowContextMenu(settings, ToScreen(point)) : E_FAIL;
}

// ------------------------------------------------------------ text editing

bool CDualWhiteboardPage::FinishAnyTextEditing(tagPOINT origin, float factor)
{
    if (m_layers.m_pTextEditingLayer == nullptr)
        return false;
    return m_layers.m_pTextEditingLayer->FinishEditingText(origin, factor) != nullptr;
}
