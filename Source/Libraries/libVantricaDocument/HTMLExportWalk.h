// The two walks of the HTML export: over the pages in display order and
// over the attachments in list order, each stopping at its visitor's first
// failure and answering it.
#pragma once

#include "foundation/ResultCodes.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"

// visit(INotePageModel* page, UINT number), numbers from 1.
template <typename Visit>
HRESULT ForEachPage(IPageListModel* pages, Visit visit)
{
    if (pages == nullptr)
        return E_POINTER;
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        INotePageModel* page = pages->GetPageModel(ids[i]);
        if (page == nullptr)
            return E_UNEXPECTED;
        const HRESULT hr = visit(page, i + 1);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// visit(const tagATTACHMENT_ID& id, IPublicAttachmentInfo* info, UINT index),
// indexes from 0, aliases included.
template <typename Visit>
HRESULT ForEachAttachment(IAttachmentsModel* attachments, Visit visit)
{
    if (attachments == nullptr)
        return E_POINTER;
    CAtlArray<tagATTACHMENT_ID> ids;
    attachments->GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(attachments->GetAttachmentInfo(ids[i], &info)) || info == nullptr)
            return E_UNEXPECTED;
        const HRESULT hr = visit(ids[i], info, i);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
