// The attachments controller's construction.
#include "libVantricaDocument/AttachmentsController.h"

CAttachmentsController::CAttachmentsController(IDocumentServicesForSubObjects* services,
                                               const COrvelDirectoryPath& folder, IAttachmentsModel** model)
    : m_pServices(services), m_folder(folder), m_pModel(new CAttachmentsModel)
{
    if (model != nullptr)
        *model = m_pModel;
}
