// Which page of the side-by-side view receives a call of the view: a call
// aimed at a point goes to the page under it (a press there makes it the
// active page), every other call to the active page.
#include "annotations/AnnotationManipulator.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/DualWhiteboard.h"
#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/PageRects.h"
#include "pageengine/SelectedAnnotations.h"

#include <algorithm>

// The page under the point decides the units of the result even when switchPage is false, so the
// returned point is in that page's units while the active page stays as it was. A point on no page
// is converted through the active page instead.
tagPOINT CDualWhiteboard::TransformPoint(tagPOINT pt, bool switchPage)
{
    const int hit = m_geometry.PageAt(pt, m_nPageCount);
    if (hit < 0)
        return TranslateFromScreenToActivePage(pt);
    const int old = m_nActivePage;
    // Computed before any switch, using the height of the page under the point.
    const tagPOINT result = m_geometry.ScreenToPage(hit, pt, PageHeight(hit));
    if (switchPage) {
        m_nActivePage = hit;
        // Puts the view state's visible part back at the view rectangle once the active page
        // changes, so that the view's own conversion still leaves the object's rectangles
        // unchanged.
        if (m_pDocumentUIState != nullptr)
            m_pDocumentUIState->SetVisiblePartOfDocument(m_geometry.GetViewRect());
        m_bRedrawAllAtButtonUp = true;
    }
    // The parent hears of a new active page only on a switch that changes the page and when that
    // page has an ID; the index cast to UINT also keeps a negative index out.
    if (switchPage && !m_pageIDs.IsEmpty() && hit != old && static_cast<UINT>(hit) < m_pageIDs.GetCount() &&
        m_pPageParent != nullptr)
        m_pPageParent->DualViewChangedActivePage(m_pageIDs[static_cast<UINT>(hit)]);
    // Runs on every call, with or without a switch, so the view state's current page always
    // follows the active index whenever that index has an ID.
    if (m_pDocumentUIState != nullptr && static_cast<UINT>(m_nActivePage) < m_pageIDs.GetCount())
        m_pDocumentUIState->SetCurrentPage(m_pageIDs[static_cast<UINT>(m_nActivePage)], false);
    return result;
}

// When the whole point is on no page, the exact point also falls back to the active page, so both
// parts of the result are in one page's units.
tagPOINTERPOINT CDualWhiteboard::TransformPoint(const tagPOINTERPOINT& pt, bool switchPage)
{
    // The exact point lands on the page the whole one does, before a press
    // makes that page the active one.
    const int hit = m_geometry.PageAt(pt.whole, m_nPageCount);
    const int index = hit < 0 ? m_nActivePage : hit;
    const PointF exact = m_geometry.ExactScreenToPage(index, pt.exact, PageHeight(index));
    return tagPOINTERPOINT{CPoint(TransformPoint(pt.whole, switchPage)), exact};
}

// No hit test: both the whole and the exact point are taken on the active page.
tagPOINTERPOINT CDualWhiteboard::TranslateFromScreenToActivePage(const tagPOINTERPOINT& pt)
{
    return tagPOINTERPOINT{CPoint(TranslateFromScreenToActivePage(pt.whole)),
                           m_geometry.ExactScreenToPage(m_nActivePage, pt.exact, PageHeight(m_nActivePage))};
}

// ------------------------------------------------------------ pointer calls

namespace {

// Clips to page index and sets its transform, for a call that may draw;
// nothing for a page that has no place yet.
void PrepareForPage(KXGraphicsContext& ctx, const CPagePairGeometry& geometry, int index, CDualWhiteboardPage* page)
{
    if (!geometry.IsPlaced(index))
        return;
    const auto at = static_cast<UINT>(index);
    // The clip keeps anything the page draws during the call inside its own half of the view.
    IgnoreResult(ctx.SetClip(geometry.GetPageRects()[at]), kPaintingGoesOn);
    // Maps the page's visible part onto its view rectangle, with the same scale the painter uses.
    page->PrepareForDrawingRectInRect(ctx, geometry.GetVisibleParts()[at], geometry.GetPageRects()[at]);
}

} // namespace

HRESULT CDualWhiteboard::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                       CURSORACTION& action)
{
    // The whole point is wrapped as a pointer point, so both press paths share one body.
    return OnLButtonDown(stream, ctx, flags, PointerPointOfWhole(pt), action);
}

HRESULT CDualWhiteboard::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                       CURSORACTION& action)
{
    const int old = m_nActivePage;
    // WantDragStart may already have set the press page; the page only falls back to the active
    // one when no press is recorded, and button-up clears it to -1.
    if (m_nPressPage < 0)
        m_nPressPage = m_nActivePage;
    const tagPOINTERPOINT p = TransformPoint(pt, true);
    // A press that switched pages resets the cursor action, clears the old page's selection, holds
    // back page redraws and leaves one full redraw for button-up.
    if (m_nActivePage != old) {
        action = CURSORACTION{};
        IgnoreResult(GetPage(old)->UnselectAll(), "a missing page leaves the pointer null");
        m_painter.AllowPageRedraw(false);
        m_bRedrawAllAtButtonUp = true;
    }
    // The transform is set up only after the switch, so it belongs to the page that now receives
    // the press.
    PrepareForPage(ctx, m_geometry, m_nActivePage, Active());
    return Active()->OnLButtonDown(stream, ctx, flags, p, action);
}

bool CDualWhiteboard::WantDragStart(tagPOINT pt)
{
    // Resets the per-press state before the hit test, because a press may start here without an
    // earlier button-up.
    m_bRedrawAllAtButtonUp = false;
    m_painter.AllowPageRedraw(true);
    m_nPressPage = m_nActivePage;
    CDualWhiteboardPage* before = Active();
    const tagPOINT p = TransformPoint(pt, true);
    if (Active() == before)
        return before->WantDragStart(p);
    // A press on the other page never starts a drag.
    IgnoreResult(before->UnselectAll(), "with nothing selected the call changes nothing");
    m_painter.AllowPageRedraw(false);
    m_bRedrawAllAtButtonUp = true;
    return false;
}

HRESULT CDualWhiteboard::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // The transform is set for the current active page before the point is converted; because no
    // switch happens, that page stays active.
    PrepareForPage(ctx, m_geometry, m_nActivePage, Active());
    const tagPOINT p = TransformPoint(pt, false);
    const HRESULT result = Active()->OnLButtonDragStart(stream, ctx, flags, p);
    // After the page has handled the drag start, the whole pair is repainted.
    RedrawAll();
    return result;
}

HRESULT CDualWhiteboard::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, DWORD age)
{
    return OnMouseMove(stream, ctx, flags, PointerPointOfWhole(pt), age);
}

HRESULT CDualWhiteboard::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                     DWORD age)
{
    // No hit test: a stroke that leaves its page stays on it.
    return Active()->OnMouseMove(stream, ctx, flags, TranslateFromScreenToActivePage(pt), age);
}

HRESULT CDualWhiteboard::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return OnLButtonUp(stream, ctx, flags, PointerPointOfWhole(pt));
}

HRESULT CDualWhiteboard::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    m_nPressPage = -1;
    m_painter.AllowPageRedraw(false);
    // Save and restore wrap the page's clip and transform, so the frame painting that follows uses
    // the view's untransformed context.
    IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
    PrepareForPage(ctx, m_geometry, m_nActivePage, Active());
    const HRESULT result = Active()->OnLButtonUp(stream, ctx, flags, TranslateFromScreenToActivePage(pt));
    IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
    // A press that switched pages gets a full repaint; otherwise only the frames are repainted.
    if (m_bRedrawAllAtButtonUp)
        RedrawAll();
    else
        m_painter.DrawPageFrames(ctx, m_nPageCount, m_nPressPage, m_nActivePage);
    m_bRedrawAllAtButtonUp = false;
    return result;
}

HRESULT CDualWhiteboard::SetCursor(tagPOINT pt)
{
    // Hovering never changes the active page.
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->SetCursor(p);
}

HRESULT CDualWhiteboard::OnDoubleClick(tagPOINT pt)
{
    // A double-click or a right-button press makes the page under it the active page.
    const tagPOINT p = TransformPoint(pt, true);
    return Active()->OnDoubleClick(p);
}

HRESULT CDualWhiteboard::OnRButtonDown(UINT flags, tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, true);
    return Active()->OnRButtonDown(flags, p);
}

HRESULT CDualWhiteboard::OnInsertChar(tagPOINT pt, UINT ch)
{
    // Typing never switches pages.
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->OnInsertChar(p, ch);
}

// ------------------------------------------------------------ text editing

CComPtr<IRichEditWrapper> CDualWhiteboard::StartEditingText(CComPtr<IAnnotation4Base>& text)
{
    if (text == nullptr || m_pPageParent == nullptr)
        return CComPtr<IRichEditWrapper>();
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // If the read fails, the edges stay at zero, and the edit box is placed at the active page's
    // origin.
    IgnoreResult(text->get_RawPosition(&left, &top, &right, &bottom), "unread stays at the origin");
    // Edges become origin and size, so edges 10, 20, 110, 70 give RectF(10, 20, 100, 50). The
    // view-pixel result is written back as the raw position, so the editor gets it in view pixels.
    const CRect onScreen = RectF2CRect(TranslateFromActivePageToScreen(RectF(left, top, right - left, bottom - top)));
    IgnoreResult(text->put_RawPosition(static_cast<float>(onScreen.left), static_cast<float>(onScreen.top),
                                       static_cast<float>(onScreen.right), static_cast<float>(onScreen.bottom)),
                 "a kind without a frame of its own ignores it");
    return m_pPageParent->StartEditingText(text);
}

bool CDualWhiteboard::FinishAnyTextEditing()
{
    const CAtlArray<RectF>& rects = m_geometry.GetPageRects();
    const auto at = static_cast<UINT>(m_nActivePage);
    // A page with no rectangle, or with a width that is not positive, uses the page's plain
    // version; because the test is negated, a NaN width also goes there.
    if (at >= rects.GetCount() || !(rects[at].Width > 0.0f))
        return Active()->FinishAnyTextEditing();
    const RectF& r = rects[at];
    // 800 is the page width in page units, so the factor gives page units per view pixel: a
    // rectangle 400 pixels wide gives 2.0.
    return Active()->FinishAnyTextEditing(tagPOINT{ClampToInt(r.X), ClampToInt(r.Y)}, 800.0f / r.Width);
}
