// The page model's identity. A page holds nothing yet, so it is empty,
// links nowhere and writes no objects.
#include "libVantricaDocument/NotePageModel.h"

CNotePageModel::CNotePageModel(IDocumentServicesForSubObjects* services, const tagPAGEID& id, const CAtlString& name)
    : m_pServices(services), m_pageID(id), m_pageName(name)
{
}

bool CNotePageModel::IsEmpty(bool) const
{
    return true;
}

bool CNotePageModel::IsPageLinkOnPage(const tagPAGEID&) const
{
    return false;
}

bool CNotePageModel::IsAttachmentLinkOnPage(const CAtlArray<CAtlString>&) const
{
    return false;
}

HRESULT CNotePageModel::WritePageToXML(IORVELXMLWriter*, XSAVE, LONG)
{
    return S_OK;
}

HRESULT CNotePageModel::MoveAnnotationsToProtectedLayer()
{
    return S_OK;
}
