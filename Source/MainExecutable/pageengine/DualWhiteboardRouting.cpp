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
#include "pageengine/PageGeometry.h"
#include "pageengine/SelectedAnnotations.h"

#include <algorithm>

tagPOINT CDualWhiteboard::TransformPoint(tagPOINT pt, bool switchPage)
{
    int hit = -1;
    const auto x = static_cast<float>(pt.x);
    const auto y = static_cast<float>(pt.y);
    for (int i = 0; i < m_nPageCount && static_cast<UINT>(i) < m_pageRects.GetCount(); ++i) {
        const RectF& r = m_pageRects[static_cast<UINT>(i)];
        if (r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return TranslateFromScreenToActivePage(pt);
    const int old = m_nActivePage;
    const tagPOINT result = TranslateFromScreenToPage(hit, pt);
    if (switchPage) {
        m_nActivePage = hit;
        if (m_pDocumentUIState != nullptr)
            m_pDocumentUIState->SetVisiblePartOfDocument(CRect(0, 0, m_nViewWidth, m_nViewHeight));
        m_bRedrawAllAtButtonUp = true;
    }
    if (switchPage && !m_pageIDs.IsEmpty() && hit != old && static_cast<UINT>(hit) < m_pageIDs.GetCount() &&
        m_pPageParent != nullptr)
        m_pPageParent->DualViewChangedActivePage(m_pageIDs[static_cast<UINT>(hit)]);
    if (m_pDocumentUIState != nullptr && static_cast<UINT>(m_nActivePage) < m_pageIDs.GetCount())
        m_pDocumentUIState->SetCurrentPage(m_pageIDs[static_cast<UINT>(m_nActivePage)], false);
    return result;
}

void CDualWhiteboard::DragStartedWith(CAnnotationArray& objects)
{
    m_draggedAnnotations.RemoveAll();
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(objects[i], GetTempFileManager());
        if (copy != nullptr)
            m_draggedAnnotations.Add(copy);
    }
}

// ------------------------------------------------------------ pointer calls

namespace {

// Clips to the active page and sets its transform, for a call that may draw.
void PrepareForPage(KXGraphicsContext& ctx, CDualWhiteboardPage* page, const RectF& visible, const RectF& rect)
{
    IgnoreResult(ctx.SetClip(rect), kPaintingGoesOn);
    page->PrepareForDrawingRectInRect(ctx, visible, rect);
}

} // namespace

HRESULT CDualWhiteboard::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                       CURSORACTION& action)
{
    const int old = m_nActivePage;
    if (m_nPressPage < 0)
        m_nPressPage = m_nActivePage;
    const tagPOINT p = TransformPoint(pt, true);
    if (m_nActivePage != old) {
        action = CURSORACTION{};
        IgnoreResult(GetPage(old)->UnselectAll(), "a missing page leaves the pointer null");
        m_bPartialRedrawAllowed = false;
        m_bRedrawAllAtButtonUp = true;
    }
    const auto at = static_cast<UINT>(m_nActivePage);
    if (at < m_pageRects.GetCount() && at < m_visibleParts.GetCount())
        PrepareForPage(ctx, Active(), m_visibleParts[at], m_pageRects[at]);
    return Active()->OnLButtonDown(stream, ctx, flags, p, action);
}

bool CDualWhiteboard::WantDragStart(tagPOINT pt)
{
    m_bRedrawAllAtButtonUp = false;
    m_bPartialRedrawAllowed = true;
    m_nPressPage = m_nActivePage;
    CDualWhiteboardPage* before = Active();
    const tagPOINT p = TransformPoint(pt, true);
    if (Active() == before)
        return before->WantDragStart(p);
    // A press on the other page never starts a drag.
    IgnoreResult(before->UnselectAll(), "with nothing selected the call changes nothing");
    m_bPartialRedrawAllowed = false;
    m_bRedrawAllAtButtonUp = true;
    return false;
}

HRESULT CDualWhiteboard::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    const auto at = static_cast<UINT>(m_nActivePage);
    if (at < m_pageRects.GetCount() && at < m_visibleParts.GetCount())
        PrepareForPage(ctx, Active(), m_visibleParts[at], m_pageRects[at]);
    const tagPOINT p = TransformPoint(pt, false);
    const HRESULT result = Active()->OnLButtonDragStart(stream, ctx, flags, p);
    RedrawAll();
    return result;
}

HRESULT CDualWhiteboard::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, DWORD age)
{
    // No hit test: a stroke that leaves its page stays on it.
    return Active()->OnMouseMove(stream, ctx, flags, TranslateFromScreenToActivePage(pt), age);
}

HRESULT CDualWhiteboard::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    m_nPressPage = -1;
    m_bPartialRedrawAllowed = false;
    IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
    const auto at = static_cast<UINT>(m_nActivePage);
    if (at < m_pageRects.GetCount() && at < m_visibleParts.GetCount())
        PrepareForPage(ctx, Active(), m_visibleParts[at], m_pageRects[at]);
    const HRESULT result = Active()->OnLButtonUp(stream, ctx, flags, TranslateFromScreenToActivePage(pt));
    IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
    if (m_bRedrawAllAtButtonUp)
        RedrawAll();
    else
        DrawPageSelectionRect(ctx);
    m_bRedrawAllAtButtonUp = false;
    return result;
}

HRESULT CDualWhiteboard::SetCursor(tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->SetCursor(p);
}

HRESULT CDualWhiteboard::OnDoubleClick(tagPOINT pt)
{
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
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->OnInsertChar(p, ch);
}

// ------------------------------------------------------------ drag and drop

void CDualWhiteboard::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    // The view hands its picture over, as to a single page; a picture this
    // object already holds stays as it is.
    if (feedback == nullptr)
        m_pDragImage = std::make_unique<KXBitmap>(1, 1);
    else if (feedback != m_pDragImage.get())
        m_pDragImage.reset(feedback);
    m_nDragEnterPage = m_nActivePage;
    const tagPOINT p = TransformPoint(pt, false);
    Active()->OnDragEnter(type, DragImageForPage(), copy, p);
}

KXImage* CDualWhiteboard::DragImageForPage() const
{
    // A page's drag layer takes over the picture it is given and frees it
    // when the drag leaves the page, so each page gets a copy of its own.
    return m_pDragImage != nullptr ? m_pDragImage->Clone() : nullptr;
}

void CDualWhiteboard::OnDragLeave()
{
    Active()->OnDragLeave();
}

int32_t CDualWhiteboard::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    CDualWhiteboardPage* before = Active();
    const tagPOINT p = TransformPoint(pt, true);
    if (Active() != before) {
        // The page the drag leaves frees its own copy of the picture.
        before->OnDragLeave();
        Active()->OnDragEnter(type, DragImageForPage(), copy, p);
        RedrawAll();
    }
    return Active()->OnDragOver(type, copy, p);
}

bool CDualWhiteboard::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->IsDropOnContainer(type, p);
}

HRESULT CDualWhiteboard::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->HandleDropOnContainer(type, p, files);
}

CPoint CDualWhiteboard::RemoveDragDropFeedback(tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, false);
    const CPoint result = Active()->RemoveDragDropFeedback(p);
    RedrawAll();
    return result;
}

bool CDualWhiteboard::OnDropMoveMyAnnotations(tagPOINT pt)
{
    if (m_nDragEnterPage == m_nActivePage) {
        // Dropped where the drag entered: the page moves its own objects.
        m_draggedAnnotations.RemoveAll();
    } else if (INotePageController* controller = Active()->GetNotePageController(); controller != nullptr) {
        // Dropped on the other page: the copies land there, centred on the
        // drop point; they stay here for a later drop.
        const tagPOINT at = TransformPoint(pt, false);
        PointF point(static_cast<float>(at.x), static_cast<float>(at.y));
        CAtlArray<tagANNOTATION_ID> pasted;
        IgnoreResult(
            controller->PasteAnnotationsOnPage(m_draggedAnnotations, point, false, false, false, false, true, pasted),
            "a failed paste leaves the page as it was");
    }
    const bool result = Active()->OnDropMoveMyAnnotations(TransformPoint(pt, false));
    RedrawAll();
    return result;
}

// ------------------------------------------------------------ text editing

CComPtr<IRichEditWrapper> CDualWhiteboard::StartEditingText(CComPtr<IAnnotation4Base>& text)
{
    if (text == nullptr || m_pPageParent == nullptr)
        return CComPtr<IRichEditWrapper>();
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    IgnoreResult(text->get_RawPosition(&left, &top, &right, &bottom), "unread stays at the origin");
    const CRect onScreen = RectF2CRect(TranslateFromActivePageToScreen(RectF(left, top, right - left, bottom - top)));
    IgnoreResult(text->put_RawPosition(static_cast<float>(onScreen.left), static_cast<float>(onScreen.top),
                                       static_cast<float>(onScreen.right), static_cast<float>(onScreen.bottom)),
                 "a kind without a frame of its own ignores it");
    return m_pPageParent->StartEditingText(text);
}

bool CDualWhiteboard::FinishAnyTextEditing()
{
    const auto at = static_cast<UINT>(m_nActivePage);
    if (at >= m_pageRects.GetCount() || !(m_pageRects[at].Width > 0.0f))
        return Active()->FinishAnyTextEditing();
    const RectF& r = m_pageRects[at];
    return Active()->FinishAnyTextEditing(tagPOINT{ClampToInt(r.X), ClampToInt(r.Y)}, 800.0f / r.Width);
}
