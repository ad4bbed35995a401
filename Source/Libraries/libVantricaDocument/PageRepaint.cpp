/*
 * Sends one page's redraw requests to the document services and refreshes its thumbnail. While
 * updates are locked, requested areas are merged into one pending rectangle, which the outermost
 * unlock sends. Thumbnail locks only suppress the thumbnail refresh, which is made once the last
 * lock goes.
 */
#include "libVantricaDocument/PageRepaint.h"

#include "annotations/IAnnotation4Base.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/NotePageModel.h"

void CPageRepaint::RequestRedraw(CRect rect, bool noThumbnail)
{
    if (m_pServices == nullptr)
        return;
    if (m_uiLocks != 0) {
        // The first area is taken as it is; later ones are merged with it.
        m_pendingRedraw = m_pendingRedraw.IsRectEmpty() ? rect : m_pendingRedraw | rect;
        return;
    }
    m_pServices->RedrawPage(rect);
    // Requests made while the thumbnail is locked are not remembered; UnlockThumbnailUpdates
    // refreshes it anyway.
    if (m_thumbnailLocks == 0 && !noThumbnail)
        RedrawThumbnail();
}

void CPageRepaint::RequestRedraw(tagANNOTATION_ID id, bool noThumbnail)
{
    const CComPtr<IAnnotation4Base> object = m_pModel != nullptr ? m_pModel->FindInMasterList(id) : nullptr;
    if (object != nullptr)
        RequestRedraw(object->get_RedrawRect(false, 1.0f), noThumbnail);
}

void CPageRepaint::RequestFullRedraw()
{
    if (m_pModel != nullptr)
        RequestRedraw(CRect(0, 0, kPageWidth, m_pModel->GetPageHeight()), false);
}

void CPageRepaint::RedrawThumbnail()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->Pictures().InvalidateThumbnailBitmap();
    if (m_pServices != nullptr)
        m_pServices->OnThumbnailChanged(m_pModel->GetUniquePageID());
}

void CPageRepaint::UnlockUIUpdates(bool redraw)
{
    // An unlock without a lock breaks the callers' contract; it must not
    // drive the depth below zero and lose every later repaint.
    if (m_uiLocks == 0)
        return;
    // Only the outermost unlock flushes; with redraw false, the pending area is dropped.
    if (--m_uiLocks != 0 || m_pendingRedraw.IsRectEmpty())
        return;
    const CRect pending = m_pendingRedraw;
    m_pendingRedraw.SetRectEmpty();
    if (redraw)
        RequestRedraw(pending, false);
}

void CPageRepaint::UnlockThumbnailUpdates()
{
    // The count is clamped at zero, and the thumbnail is refreshed every time it reaches zero.
    if (--m_thumbnailLocks <= 0) {
        m_thumbnailLocks = 0;
        RedrawThumbnail();
    }
}

bool CPageRepaint::GrowPageIfNeeded()
{
    if (m_pModel == nullptr || !m_pModel->Geometry().RecalculatePageHeight())
        return false;
    if (m_pServices != nullptr)
        m_pServices->OnPageSizeChanged();
    return true;
}
