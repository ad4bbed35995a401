// The page list's controller.
#include "libVantricaDocument/PageListController.h"

#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListUndoRedo.h"

// Either pointer may be null: with no model every change does nothing, and with no services
// nothing is notified and the current page reads as empty.
CPageListController::CPageListController(IDocumentServicesForSubObjects* services, CPageListModel* model)
    : m_pModel(model), m_pServices(services)
{}

tagPAGEID CPageListController::CurrentPage() const
{
    return m_pServices != nullptr ? m_pServices->GetCurrentPage() : GetEmptyPageID();
}

void CPageListController::SetCurrentPage(const tagPAGEID& page)
{
    if (m_pServices != nullptr)
        m_pServices->SetCurrentPage(page);
}

tagPAGEID CPageListController::AddPage(UINT index)
{
    if (m_pModel == nullptr)
        return GetEmptyPageID();
    const tagPAGEID page = m_pModel->AddPage(index);
    NotifyThatPageAdded(page);
    return page;
}

HRESULT CPageListController::DeletePage(const tagPAGEID& page)
{
    if (m_pModel == nullptr)
        return S_OK;
    // The current page and the index are taken before the deletion, since afterwards the page has
    // no index.
    const tagPAGEID current = CurrentPage();
    const int index = m_pModel->GetPageDisplayIndex(page);
    if (!m_pModel->DeletePage(page))
        return S_OK;
    NotifyThatPageListChanged();
    // A page that is not current leaves the current page alone; a page not in the list returned
    // earlier, also with S_OK.
    if (page != current)
        return S_OK;
    // The next page takes the deleted one's place: with A, B, C and B current, deleting B picks C
    // at index 1; deleting C picks B, now the last.
    const UINT count = m_pModel->GetNumberOfPages();
    if (static_cast<UINT>(index) < count)
        SetCurrentPage(m_pModel->GetIDFromIndex(static_cast<UINT>(index)));
    else if (count > 0)
        SetCurrentPage(m_pModel->GetIDFromIndex(count - 1));
    else
        SetCurrentPage(AddPage(0)); // a document never stays without a page
    return S_OK;
}

void CPageListController::MovePage(const tagPAGEID& page, UINT index)
{
    // Checked here because the model appends at any index past the end.
    if (m_pModel == nullptr || index >= m_pModel->GetNumberOfPages())
        return;
    m_pModel->MovePage(page, index);
    NotifyThatPageListChanged();
}

HRESULT CPageListController::AddPageFromTemplateInfo(UINT index, CTemplateInfo* info, bool replaceEmptyCurrent)
{
    if (m_pModel == nullptr)
        return E_UNEXPECTED;
    if (replaceEmptyCurrent) {
        const tagPAGEID current = CurrentPage();
        const CNotePageModel* model = m_pModel->GetPageModel(current);
        // The empty current page is dropped from the order only; the new page then goes in at the
        // given index.
        if (model != nullptr && model->IsEmpty(true))
            m_pModel->DeletePage(current);
    }
    tagPAGEID page;
    const HRESULT hr = m_pModel->AddPageFromTemplateInfo(index, info, page);
    // Notified even on failure, since the model stores and lists the page whatever the load
    // returned; only success makes it current.
    NotifyThatPageAdded(page);
    if (SUCCEEDED(hr))
        SetCurrentPage(page);
    return hr;
}

CNotePageController* CPageListController::GetPageController(const tagPAGEID& page) const
{
    return m_pModel != nullptr ? m_pModel->GetPageController(page) : nullptr;
}

UINT CPageListController::PushPageListforUndo(tagUNDOREDOTYPE type)
{
    if (m_pModel == nullptr || m_pServices == nullptr)
        return 0;
    // The record keeps the model, this controller to restore through, and the current page at the
    // time of the push.
    return m_pServices->PushUndoRecord(new CPageListUndoRedo(type, m_pModel, this, CurrentPage()));
}

void CPageListController::RestorePageList(const CAtlArray<tagPAGEID>& pages, const tagPAGEID& currentPage)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->RestorePageList(pages);
    NotifyThatPageListChanged();
    // A current page that is not in the restored list gives way to the first page.
    if (m_pModel->IsValidPageID(currentPage))
        SetCurrentPage(currentPage);
    else
        SetCurrentPage(m_pModel->GetIDFromIndex(0));
}

void CPageListController::NotifyThatPageAdded(const tagPAGEID& page)
{
    if (m_pServices != nullptr)
        m_pServices->OnPageAdded(page);
}

void CPageListController::NotifyThatPageListChanged()
{
    if (m_pServices != nullptr)
        m_pServices->OnPageListChanged();
}
