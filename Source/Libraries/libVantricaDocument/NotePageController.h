// CNotePageController: the one way a page's content is changed. Created
// with its model by the page list; this holds what the page list and the
// document call on it.
#pragma once

#include "libVantricaDocument/NotePageModel.h"

class CTemplateInfo;

// What the page engine changes of a page's geometry and shade. The page is
// changed only through its controller, which keeps the redraws in step.
class INotePageController
{
public:
    virtual ~INotePageController() = default;
    // Sets the height and redraws the page when it differs from the model's.
    virtual void SetPageHeight(int height) = 0;
    // Stores the shade (flags 0: none); snap lets an edge near the page
    // border lie on it. The page is redrawn.
    virtual void SetScreenShade(CRect rect, DWORD flags, bool snap) = 0;
    // Repaints (0, 0, 800, page height).
    virtual void RequestFullRedraw() = 0;
};

class CNotePageController : public INotePageController
{
public:
    CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model);
    CNotePageController(const CNotePageController&) = delete;
    CNotePageController& operator=(const CNotePageController&) = delete;
    ~CNotePageController() override = default;

    CNotePageModel* GetPageModel() const { return m_pModel; }
    // Fills the page from a page in transit; E_INVALIDARG without one.
    [[nodiscard]] virtual HRESULT LoadPageFromTemplateInfo(CTemplateInfo* info);
    void RequestFullRedraw() override;
    void SetPageHeight(int height) override;
    void SetScreenShade(CRect rect, DWORD flags, bool snap) override;

protected:
    IDocumentServicesForSubObjects* m_pServices;
    CNotePageModel* m_pModel;
};
