/*
 * Owns a document's page list model and the controller built on it, both talking to the document
 * through its services. The model is declared, and so built, first because the controller is given
 * its pointer; page work reaches a page's model or controller through them.
 */
#include "libVantricaDocument/DocumentPages.h"

#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"

CDocumentPages::CDocumentPages(IDocumentServicesForSubObjects* services)
    : m_pModel(std::make_unique<CPageListModel>(services)),
      m_pController(std::make_unique<CPageListController>(services, m_pModel.get()))
{}

CDocumentPages::~CDocumentPages()
{
    // The pages go before the controller that changed them.
    m_pModel.reset();
    m_pController.reset();
}

HRESULT CDocumentPages::MoveAnnotationsToProtectedLayer()
{
    CAtlArray<tagPAGEID> pages;
    m_pModel->GetPageIDs(pages);
    for (UINT i = 0; i < pages.GetCount(); i++) {
        // A listed page the model cannot return ends the run with E_FAIL, leaving the pages before
        // it already moved.
        CNotePageModel* model = m_pModel->GetPageModel(pages[i]);
        if (model == nullptr)
            return E_FAIL;
        const HRESULT hr = model->MoveAnnotationsToProtectedLayer();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CDocumentPages::ForceRedraw(const tagPAGEID& page)
{
    CNotePageController* controller = m_pController->GetPageController(page);
    if (controller != nullptr)
        controller->RequestFullRedraw();
}
