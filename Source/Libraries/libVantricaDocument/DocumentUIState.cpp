// The view state: zoom, visible part, full screen, switches and page
// navigation. Every move notifies, also when the page stays the same; the
// cases that do nothing notify nothing.
#include "libVantricaDocument/DocumentUIState.h"

#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/VantricaDocument.h"

void CDocumentUIState::SetCurrentPage(const tagPAGEID& page, bool notify)
{
    // Copied rather than bound by reference: the next line overwrites m_currentPage, and the
    // observer must still receive the page that was current.
    const tagPAGEID previous = m_currentPage;
    m_currentPage = page;
    if (notify)
        NotifyThatCurrentPageChanged(previous, page);
}

// Null when no document is set; the four View methods then do nothing, and GetCurrentPageIndex
// gives -1.
CPageListModel* CDocumentUIState::PageList() const
{
    return m_pDocument != nullptr ? m_pDocument->GetPageListModel() : nullptr;
}

void CDocumentUIState::MoveTo(const tagPAGEID& page)
{
    SetCurrentPage(page, true);
}

void CDocumentUIState::ViewNextPage()
{
    CPageListModel* model = PageList();
    if (model == nullptr)
        return;
    // A current page outside the page order has index -1, so next is 0 and the first page is
    // shown. With three pages, index 1 gives next 2 and moves there; index 2 gives next 3, equal
    // to the count, and goes on to appending.
    const UINT next = static_cast<UINT>(model->GetPageDisplayIndex(m_currentPage) + 1);
    const UINT count = model->GetNumberOfPages();
    if (next < count) {
        MoveTo(model->GetIDFromIndex(next));
        return;
    }
    if (next != count)
        return;
    const CNotePageModel* last = model->GetPageModel(m_currentPage);
    // No page is appended after a last page without content, so an empty last page is never
    // followed by a new one.
    if (last == nullptr || last->IsEmpty(true))
        return;
    CPageListController* controller = m_pDocument->GetPageListController();
    // The page list is recorded before it changes, so the undo step brings back the list without
    // the added page.
    IgnoreResult(controller->PushPageListforUndo(UNDOTYPE_ADD_PAGE),
                 "without a record the step cannot be undone, nothing else");
    MoveTo(controller->AddPage(next));
}

void CDocumentUIState::ViewPreviousPage()
{
    CPageListModel* model = PageList();
    if (model == nullptr)
        return;
    // Index 0, or -1 for a page outside the order, stays where it is.
    const int index = model->GetPageDisplayIndex(m_currentPage);
    if (index > 0)
        MoveTo(model->GetIDFromIndex(static_cast<UINT>(index - 1)));
}

void CDocumentUIState::ViewFirstPage()
{
    CPageListModel* model = PageList();
    if (model != nullptr)
        MoveTo(model->GetIDFromIndex(0));
}

void CDocumentUIState::ViewLastPage()
{
    CPageListModel* model = PageList();
    // The count check keeps GetNumberOfPages() - 1 from wrapping: with no pages, the unsigned 0 -
    // 1 would become the largest UINT.
    if (model != nullptr && model->GetNumberOfPages() > 0)
        MoveTo(model->GetIDFromIndex(model->GetNumberOfPages() - 1));
}

int CDocumentUIState::GetCurrentPageIndex()
{
    CPageListModel* model = PageList();
    return model != nullptr ? model->GetPageDisplayIndex(m_currentPage) : -1;
}

void CDocumentUIState::NotifyThatCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage)
{
    if (m_pCurrentPageObserver == nullptr)
        return;
    // A new page starts unscrolled; the view reports its visible part anew.
    m_visiblePart = CRect(0, 0, 0, 0);
    m_pCurrentPageObserver->OnCurrentPageChanged(oldPage, newPage);
}

void CDocumentUIState::SetGlobalZoomRatio(tagZOOMRATIO zoom)
{
    // Stored before the observer runs, so an observer that reads GetGlobalZoomRatio sees the new
    // value; the visible part and full screen keep the same order.
    m_zoom = zoom;
    if (m_pZoomObserver != nullptr)
        m_pZoomObserver->OnNotifyZoomChanged(zoom);
}

void CDocumentUIState::SetVisiblePartOfDocument(CRect visible)
{
    m_visiblePart = visible;
    if (m_pVisiblePartObserver != nullptr)
        m_pVisiblePartObserver->OnVisiblePartOfDocumentChanged(visible);
}

void CDocumentUIState::SetFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    m_fullScreen = fullScreen;
    if (m_pFullScreenObserver != nullptr)
        m_pFullScreenObserver->OnNotifyFullScreenChanged(fullScreen);
}

bool CDocumentUIState::FinishAnyTextEditingUI()
{
    return m_pFinishTextEditingObserver != nullptr && m_pFinishTextEditingObserver->OnNotifyFinishTextEditing();
}

void CDocumentUIState::SetObservers(IZoomChangedNotifier* zoom, IVisiblePartOfDocumentChangedNotifier* visible,
                                    ICurrentPageChangedNotifier* currentPage, IFullScreenChangedNotifier* fullScreen,
                                    IWhiteboardActivatedObserver* activated, IFinishTextEditingNotifier* finishText)
{
    // Any pointer may be null to leave that event unobserved. They are stored here, not deleted,
    // and setting them notifies nothing.
    m_pZoomObserver = zoom;
    m_pVisiblePartObserver = visible;
    m_pCurrentPageObserver = currentPage;
    m_pFullScreenObserver = fullScreen;
    m_pWhiteboardActivatedObserver = activated;
    m_pFinishTextEditingObserver = finishText;
}

void CDocumentUIState::OnWhiteboardActivated()
{
    if (m_pWhiteboardActivatedObserver != nullptr)
        m_pWhiteboardActivatedObserver->OnWhiteboardActivated();
}

void CDocumentUIState::RedrawPage(const tagRECT& rect)
{
    if (m_pDocument != nullptr)
        m_pDocument->RedrawPage(rect);
}

// Full screen and the observers survive the reset, while zoom, the switches and the visible part
// restart. The constructor calls this with no document.
void CDocumentUIState::ResetForNewDocument(IVantricaDocument* document, tagZOOMRATIO zoom)
{
    m_showDebugSnapHints = false;
    m_allowRecognition = false;
    m_visiblePart = CRect(0, 0, 0, 0);
    m_antiAliased = true;
    m_pDocument = document;
    m_zoom = zoom;
    CPageListModel* model = document != nullptr ? document->GetPageListModel() : nullptr;
    // Without a document or page list, the page is emptied silently. Otherwise the first page
    // becomes current, and the observer sees it replace the empty page.
    if (model == nullptr) {
        m_currentPage = GetEmptyPageID();
        return;
    }
    m_currentPage = model->GetIDFromIndex(0);
    NotifyThatCurrentPageChanged(GetEmptyPageID(), m_currentPage);
}
