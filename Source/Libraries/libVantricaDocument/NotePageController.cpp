// The page controller's part that the page list and the document use.
#include "libVantricaDocument/NotePageController.h"

#include "libVantricaDocument/TemplateInfo.h"

CNotePageController::CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model)
    : m_pServices(services), m_pModel(model)
{}

HRESULT CNotePageController::LoadPageFromTemplateInfo(CTemplateInfo* info)
{
    if (info == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = m_pModel->ReadPageFromTemplateInfo(info);
    if (FAILED(hr))
        return hr;
    RequestFullRedraw();
    return S_OK;
}

void CNotePageController::RequestFullRedraw()
{
    if (m_pServices == nullptr || m_pModel == nullptr)
        return;
    m_pServices->RedrawPage(tagRECT{0, 0, 800, m_pModel->GetPageHeight()});
    m_pServices->OnThumbnailChanged(m_pModel->GetUniquePageID());
}

void CNotePageController::SetPageHeight(int height)
{
    if (m_pModel == nullptr || height == m_pModel->GetPageHeight())
        return;
    m_pModel->SetPageHeight(height);
    RequestFullRedraw();
}

void CNotePageController::SetScreenShade(CRect rect, DWORD flags, bool snap)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetScreenShade(rect, flags, snap);
    RequestFullRedraw();
}
