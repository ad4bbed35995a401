/*
 * Holds a document's attachments controller and the model that controller makes; Create builds
 * both at most once, and destruction frees the controller before deleting the model.
 */
#include "libVantricaDocument/DocumentAttachments.h"

#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"

CDocumentAttachments::CDocumentAttachments() = default;

CDocumentAttachments::~CDocumentAttachments()
{
    // The controller goes before the list it changed.
    m_pController.reset();
    delete m_pModel;
    m_pModel = nullptr;
}

void CDocumentAttachments::Create(IDocumentServicesForSubObjects* services, const COrvelDirectoryPath& workingFolder)
{
    // A second call, even with another folder, keeps the first controller and model.
    if (m_pController == nullptr)
        m_pController = std::make_unique<CAttachmentsController>(services, workingFolder, &m_pModel);
}
