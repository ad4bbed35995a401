// CDocumentAttachments: a document's attachments, the model of the list and
// the controller that changes it (and that makes the model), made when the
// document is first filled.
#pragma once

#include "foundation/OrvelDirectoryPath.h"

#include <memory>

class CAttachmentsController;
class IAttachmentsModel;
class IDocumentServicesForSubObjects;

class CDocumentAttachments
{
public:
    CDocumentAttachments();
    ~CDocumentAttachments();
    CDocumentAttachments(const CDocumentAttachments&) = delete;
    CDocumentAttachments& operator=(const CDocumentAttachments&) = delete;

    // Makes the controller and its model once, on the attachments of the
    // working folder.
    void Create(IDocumentServicesForSubObjects* services, const COrvelDirectoryPath& workingFolder);
    IAttachmentsModel* GetModel() const { return m_pModel; }
    CAttachmentsController* GetController() const { return m_pController.get(); }

private:
    std::unique_ptr<CAttachmentsController> m_pController;
    // Made and handed over by the controller; owned here.
    IAttachmentsModel* m_pModel = nullptr;
};
