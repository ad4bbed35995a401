// The two walks of the HTML export: over the pages in display order and
// over the attachments in list order, each stopping at its visitor's first
// failure and answering it.
#pragma once

#include "foundation/ResultCodes.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"

// step(id, index) for each id the owner lists (listIds(owner, ids)), in
// order, up to its first failure; E_POINTER for no owner.
template <typename Id, typename Owner, typename ListIds, typename Step>
HRESULT ForEachListed(Owner* owner, ListIds listIds, Step step)
{
    if (owner == nullptr)
        return E_POINTER;
    CAtlArray<Id> ids;
    listIds(*owner, ids);
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        const HRESULT hr = step(ids[i], i);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// visit(INotePageModel* page, UINT number), numbers from 1.
template <typename Visit>
HRESULT ForEachPage(IPageListModel* pages, Visit visit)
{
    return ForEachListed<tagPAGEID>(
        pages, [](IPageListModel& list, CAtlArray<tagPAGEID>& ids) { list.GetPageIDs(ids); },
        [&](const tagPAGEID& id, UINT i) -> HRESULT {
            INotePageModel* page = pages->GetPageModel(id);
            return page != nullptr ? visit(page, i + 1) : E_UNEXPECTED;
        });
}

// visit(const tagATTACHMENT_ID& id, IPublicAttachmentInfo* info, UINT index),
// indexes from 0, aliases included.
template <typename Visit>
HRESULT ForEachAttachment(IAttachmentsModel* attachments, Visit visit)
{
    return ForEachListed<tagATTACHMENT_ID>(
        attachments, [](IAttachmentsModel& list, CAtlArray<tagATTACHMENT_ID>& ids) { list.GetAttachmentIDs(ids); },
        [&](const tagATTACHMENT_ID& id, UINT i) -> HRESULT {
            IPublicAttachmentInfo* info = nullptr;
            if (FAILED(attachments->GetAttachmentInfo(id, &info)) || info == nullptr)
                return E_UNEXPECTED;
            return visit(id, info, i);
        });
}
