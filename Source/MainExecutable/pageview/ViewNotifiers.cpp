/*
 * Passes the view state's notifications on to the view that made each observer, one call per
 * notification, and returns the view's answer where the notifier asks for one.
 */
#include "pageview/ViewNotifiers.h"

#include "pageview/IWhiteboardView.h"

void CPageChangeObserver::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to)
{
    // Copies: the view state may change its own identifiers while the view
    // rebuilds its page.
    const tagPAGEID oldPage = from;
    const tagPAGEID newPage = to;
    m_pView->OnCurrentPageChanged(oldPage, newPage);
}

void CZoomChangedObserver::OnNotifyZoomChanged(tagZOOMRATIO ratio)
{
    m_pView->NotifyZoomChanged(ratio);
}

void CVisiblePartOfDocumentChangedNotifier::OnVisiblePartOfDocumentChanged(CRect rect)
{
    m_pView->OnVisiblePartOfDocumentChanged(rect);
}

void CWhiteboardActivatedObserver::OnWhiteboardActivated()
{
    m_pView->OnWhiteboardActivated();
}

bool CFinishTextEditingNotifier::OnNotifyFinishTextEditing()
{
    // The view's answer goes back to the view state unchanged.
    return m_pView->FinishTextEditing();
}
