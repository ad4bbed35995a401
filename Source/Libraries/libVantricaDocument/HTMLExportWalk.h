// The two walks of the HTML export: over the pages in display order and
// over the attachments in list order, each stopping at its visitor's first
// failure and answering it.
#pragma once

#include "foundation/ResultCodes.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"

// step(index) for each index of the list in order, up to its first failure.
template <typename Id, typename Step>
HRESULT ForEachIndex(const CAtlArray<Id>& ids, Step step)
{
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        const HRESULT hr = step(i);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// visit(INotePageModel* page, UINT number), numbers from 1.
template <typename Visit>
HRESULT ForEachPage(IPageListModel* pages, Visit visit)
{
    if (pages == nullptr)
        return E_POINTER;
    CAtlArray<tagPAGEID> ids;
    pages->GetPageIDs(ids);
    return ForEachIndex(ids, [&](UINT i) -> HRESULT {
        INotePageModel* page = pages->GetPageModel(ids[i]);
        return page != nullptr ? visit(page, i + 1) : E_UNEXPECTED;
    });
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
    return ForEachIndex(ids, [&](UINT i) -> HRESULT {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(attachments->GetAttachmentInfo(ids[i], &info)) || info == nullptr)
            return E_UNEXPECTED;
        return visit(ids[i], info, i);
    });
}
