// CDocumentPages: a document's page list, the model of its pages in order
// and the controller that changes it, made with the document and talking
// to it through the document's services.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"

#include <memory>

class CPageListController;
class CPageListModel;
class IDocumentServicesForSubObjects;

class CDocumentPages
{
public:
    explicit CDocumentPages(IDocumentServicesForSubObjects* services);
    ~CDocumentPages();
    CDocumentPages(const CDocumentPages&) = delete;
    CDocumentPages& operator=(const CDocumentPages&) = delete;

    CPageListModel* GetModel() const { return m_pModel.get(); }
    CPageListController* GetController() const { return m_pController.get(); }

    // Moves the objects of every page into its protected layer; the first
    // failure ends the run.
    [[nodiscard]] HRESULT MoveAnnotationsToProtectedLayer();
    // The page's controller redraws all of it; nothing for an unknown page.
    void ForceRedraw(const tagPAGEID& page);

private:
    std::unique_ptr<CPageListModel> m_pModel;
    std::unique_ptr<CPageListController> m_pController;
};
