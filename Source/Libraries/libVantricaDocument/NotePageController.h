// CNotePageController: the one way a page's content is changed. Created
// with its model by the page list; this holds what the page list and the
// document call on it.
#pragma once

#include "libVantricaDocument/NotePageModel.h"

class CTemplateInfo;

class CNotePageController
{
public:
    CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model);
    CNotePageController(const CNotePageController&) = delete;
    CNotePageController& operator=(const CNotePageController&) = delete;
    virtual ~CNotePageController() = default;

    CNotePageModel* GetPageModel() const { return m_pModel; }
    // Fills the page from a page in transit; E_INVALIDARG without one.
    [[nodiscard]] virtual HRESULT LoadPageFromTemplateInfo(CTemplateInfo* info);
    virtual void RequestFullRedraw();

protected:
    IDocumentServicesForSubObjects* m_pServices;
    CNotePageModel* m_pModel;
};
