/*
 * Holds the bound document together with the page list model and controller fetched from it. Every
 * query goes through these pointers and asks the model or the UI state afresh each time. A null
 * model makes each query fall back to its empty answer.
 */
#include "docwindow/sorter/PageSorterPages.h"

#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

void CPageSorterPages::SetDocument(IVantricaDocument* document)
{
    m_pDocument = document;
    // All three pointers are set together, so the model and controller always belong to
    // m_pDocument, or are null with it.
    m_pPageListModel = document != nullptr ? document->GetPageListModel() : nullptr;
    m_pPageListController = document != nullptr ? document->GetPageListController() : nullptr;
}

int CPageSorterPages::PageCount() const
{
    // The model's unsigned page count is narrowed to int, the type the grid and indexes use.
    return m_pPageListModel != nullptr ? static_cast<int>(m_pPageListModel->GetNumberOfPages()) : 0;
}

tagPAGEID CPageSorterPages::CurrentPage() const
{
    IDocumentUIState* state = m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
    return state != nullptr ? state->GetCurrentPage() : GetEmptyPageID();
}

int CPageSorterPages::CurrentIndex() const
{
    return IndexOf(CurrentPage());
}

int CPageSorterPages::IndexOf(const tagPAGEID& page) const
{
    return m_pPageListModel != nullptr ? m_pPageListModel->GetPageDisplayIndex(page) : -1;
}

tagPAGEID CPageSorterPages::PageAt(int index) const
{
    // PageCount is 0 without a model, so this guard also means the model is non-null below.
    if (!IsPageIndex(index))
        return GetEmptyPageID();
    return m_pPageListModel->GetIDFromIndex(static_cast<UINT>(index));
}

CAtlString CPageSorterPages::CurrentPageName() const
{
    // A page id the model does not know yields an empty name rather than a failure.
    const CNotePageModel* page = m_pPageListModel != nullptr ? m_pPageListModel->GetPageModel(CurrentPage()) : nullptr;
    return page != nullptr ? page->GetPageName() : CAtlString();
}

CAtlString CPageSorterPages::NameAt(int index) const
{
    if (!IsPageIndex(index))
        return CAtlString();
    const CNotePageModel* page = m_pPageListModel->GetPageModel(PageAt(index));
    return page != nullptr ? page->GetPageName() : CAtlString();
}
