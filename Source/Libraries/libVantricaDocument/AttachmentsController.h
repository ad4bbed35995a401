// The attachments of a document: files kept in the working folder's
// "attachments" folder and linked from pages. The controller creates the
// model and hands it to the document; the list itself comes with the
// attachments proper.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/DocumentServices.h"

class IAttachmentsModel
{
public:
    virtual ~IAttachmentsModel() = default;
    virtual UINT GetNumberOfAttachments() const = 0;
};

class CAttachmentsModel : public IAttachmentsModel
{
public:
    UINT GetNumberOfAttachments() const override { return 0; }
};

class CAttachmentsController
{
public:
    // Creates the model and stores it in *model, which the document owns.
    CAttachmentsController(IDocumentServicesForSubObjects* services, const COrvelDirectoryPath& folder,
                           IAttachmentsModel** model);
    CAttachmentsController(const CAttachmentsController&) = delete;
    CAttachmentsController& operator=(const CAttachmentsController&) = delete;

private:
    IDocumentServicesForSubObjects* m_pServices;
    COrvelDirectoryPath m_folder;
    IAttachmentsModel* m_pModel;
};
