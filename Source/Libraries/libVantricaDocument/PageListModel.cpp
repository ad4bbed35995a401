// The page list's model: the display order and the map of every page.
#include "libVantricaDocument/PageListModel.h"

#include "foundation/Check.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/TemplateInfo.h"

namespace {

// InsertInOrder appends at this index, as it does at any index past the end.
constexpr UINT kAppendIndex = 0xFFFFFFFFu;

} // namespace

CPageHolder::~CPageHolder()
{
    // The controller is deleted before the model it was built on.
    delete m_pController;
    m_pController = nullptr;
    delete m_pModel;
    m_pModel = nullptr;
}

// A null clock falls back to the system clock, so GenerateDefaultPageName always has one.
CPageListModel::CPageListModel(IDocumentServicesForSubObjects* services, const IDocumentClock* clock)
    : m_pServices(services), m_pClock(clock != nullptr ? clock : &GetSystemDocumentClock())
{}

CPageListModel::~CPageListModel()
{
    // The map holds every page ever added, including those dropped from the order, so all are
    // freed here.
    POSITION position = m_pageMap.GetStartPosition();
    while (position != nullptr)
        delete m_pageMap.GetNextValue(position);
    m_pageMap.RemoveAll();
    m_pageOrder.RemoveAll();
}

void CPageListModel::GetPageIDs(CAtlArray<tagPAGEID>& pages) const
{
    pages.RemoveAll();
    pages.Copy(m_pageOrder);
}

bool CPageListModel::IsValidPageID(const tagPAGEID& page) const
{
    return GetPageDisplayIndex(page) >= 0;
}

bool CPageListModel::VerifyPageIDUniqueness() const
{
    // Compares every pair of map keys, so the cost grows with the square of the page count.
    CAtlArray<CAtlString> keys;
    POSITION position = m_pageMap.GetStartPosition();
    while (position != nullptr)
        keys.Add(m_pageMap.GetNextKey(position));
    for (UINT i = 0; i < keys.GetCount(); i++)
        for (UINT j = i + 1; j < keys.GetCount(); j++)
            if (keys[i] == keys[j])
                return false;
    return true;
}

CPageHolder* CPageListModel::FindHolder(const tagPAGEID& page) const
{
    if (page.IsEmpty())
        return nullptr;
    const auto* pair = m_pageMap.Lookup(page);
    CPageHolder* holder = pair != nullptr ? pair->m_value : nullptr;
    // A holder with a reader is read on its first lookup, so every path to a page model or
    // controller sees a read page.
    if (holder != nullptr && holder->m_reader)
        ReadUnreadPage(page, *holder);
    return holder;
}

void CPageListModel::ReadUnreadPage(const tagPAGEID& page, CPageHolder& holder) const
{
    // The page exists before it is read: whatever the reading asks of the
    // page list finds it and does not read it again.
    const PageReader reader = std::move(holder.m_reader);
    // Set explicitly so the reader tests false whatever the move left behind, which stops
    // FindHolder from reading again.
    holder.m_reader = nullptr;
    holder.m_pModel = new CNotePageModel(m_pServices, page, holder.m_unreadName);
    holder.m_pController = new CNotePageController(m_pServices, holder.m_pModel);
    const std::unique_ptr<CTemplateInfo> info = reader();
    // A reader that returns nothing leaves the page empty, with its default name.
    if (info != nullptr)
        IgnoreResult(holder.m_pController->LoadPageFromTemplateInfo(info.get()),
                     "a page that cannot be read whole keeps what was read");
}

bool CPageListModel::IsPageRead(const tagPAGEID& page) const
{
    const auto* pair = page.IsEmpty() ? nullptr : m_pageMap.Lookup(page);
    // An ID not in the map counts as read, so only a pending page reports false; unlike
    // GetPageModel this never starts a read.
    return pair == nullptr || !pair->m_value->m_reader;
}

CNotePageModel* CPageListModel::GetPageModel(const tagPAGEID& page) const
{
    CPageHolder* holder = FindHolder(page);
    return holder != nullptr ? holder->m_pModel : nullptr;
}

CNotePageController* CPageListModel::GetPageController(const tagPAGEID& page) const
{
    CPageHolder* holder = FindHolder(page);
    return holder != nullptr ? holder->m_pController : nullptr;
}

int CPageListModel::GetPageDisplayIndex(const tagPAGEID& page) const
{
    // Linear search of the order; a page held only in the map gives -1.
    for (UINT i = 0; i < m_pageOrder.GetCount(); i++)
        if (m_pageOrder[i] == page)
            return static_cast<int>(i);
    return -1;
}

tagPAGEID CPageListModel::GetIDFromIndex(UINT index) const
{
    if (m_pageOrder.IsEmpty())
        return GetEmptyPageID();
    // An index past the end is clamped: with three pages, index 5 gives the third.
    if (index >= m_pageOrder.GetCount())
        index = m_pageOrder.GetCount() - 1;
    return m_pageOrder[index];
}

bool CPageListModel::IsPageLinkInDocument(const tagPAGEID& page) const
{
    for (UINT i = 0; i < m_pageOrder.GetCount(); i++) {
        // GetPageModel reads each unread page, so this check reads the whole document.
        const CNotePageModel* model = GetPageModel(m_pageOrder[i]);
        if (model != nullptr && model->IsPageLinkOnPage(page))
            return true;
    }
    return false;
}

bool CPageListModel::IsAttachmentLinkInDocument(const CAtlArray<CAtlString>& attachments) const
{
    for (UINT i = 0; i < m_pageOrder.GetCount(); i++) {
        const CNotePageModel* model = GetPageModel(m_pageOrder[i]);
        if (model != nullptr && model->IsAttachmentLinkOnPage(attachments))
            return true;
    }
    return false;
}

void CPageListModel::SavePageList(CAtlArray<tagPAGEID>& pages) const
{
    // Only the order is copied; the holders stay in the map, so restoring this list finds every
    // page again.
    pages.Copy(m_pageOrder);
}

void CPageListModel::StorePage(const tagPAGEID& page, CNotePageController* controller, CNotePageModel* model)
{
    // Replacing the holder of an ID already in the map would destroy a page
    // that undo records still point at: the page held first stays.
    if (m_pageMap.Lookup(page) != nullptr) {
        delete controller;
        delete model;
        return;
    }
    m_pageMap.SetAt(page, new CPageHolder(controller, model));
}

void CPageListModel::InsertInOrder(UINT index, const tagPAGEID& page)
{
    // With two pages, index 1 inserts between them and index 7 appends.
    if (index == kAppendIndex || index > m_pageOrder.GetCount())
        index = m_pageOrder.GetCount();
    m_pageOrder.InsertAt(index, page);
}

tagPAGEID CPageListModel::AddPage(UINT index)
{
    const CAtlString name = GenerateDefaultPageName();
    // Without services the page gets the empty ID.
    const tagPAGEID page = m_pServices != nullptr ? m_pServices->GetNextUniquePageID() : GetEmptyPageID();
    auto* model = new CNotePageModel(m_pServices, page, name);
    StorePage(page, new CNotePageController(m_pServices, model), model);
    InsertInOrder(index, page);
    return page;
}

HRESULT CPageListModel::AddPageFromTemplateInfo(UINT index, CTemplateInfo* info, tagPAGEID& page)
{
    const CAtlString name = GenerateDefaultPageName();
    // page is in and out: a given ID is kept, otherwise the template's, otherwise a new unique
    // one.
    if (page.IsEmpty()) {
        if (info != nullptr && !info->m_PageID.IsEmpty())
            page = info->m_PageID;
        else if (m_pServices != nullptr)
            page = m_pServices->GetNextUniquePageID();
    }
    auto* model = new CNotePageModel(m_pServices, page, name);
    auto* controller = new CNotePageController(m_pServices, model);
    // The page is loaded before it is stored, and it is stored and listed even when loading fails;
    // the caller gets the load's code.
    const HRESULT hr = controller->LoadPageFromTemplateInfo(info);
    StorePage(page, controller, model);
    InsertInOrder(index, page);
    return hr;
}

void CPageListModel::AddUnreadPage(UINT index, const tagPAGEID& page, PageReader reader)
{
    // As StorePage: a page already held under the ID stays.
    if (!page.IsEmpty() && m_pageMap.Lookup(page) == nullptr)
        m_pageMap.SetAt(page, new CPageHolder(std::move(reader), GenerateDefaultPageName()));
    // The order gains the ID even when no holder was made for it.
    InsertInOrder(index, page);
}

bool CPageListModel::DeletePage(const tagPAGEID& page)
{
    const int index = GetPageDisplayIndex(page);
    if (index < 0)
        return false;
    // Only the order loses the page; its holder stays in the map for undo until the model is
    // destroyed.
    m_pageOrder.RemoveAt(static_cast<UINT>(index));
    return true;
}

void CPageListModel::MovePage(const tagPAGEID& page, UINT index)
{
    // Copied first because page may refer to an element of the order, which RemoveAt would
    // invalidate.
    const tagPAGEID moved = page;
    if (!DeletePage(moved))
        return;
    InsertInOrder(index, moved);
}

void CPageListModel::RestorePageList(const CAtlArray<tagPAGEID>& pages)
{
    // The order is replaced wholesale; the IDs are not checked against the map.
    m_pageOrder.Copy(pages);
}

HRESULT CPageListModel::SaveToXML(IORVELXMLWriter* writer, const tagPAGEID& filter, XSAVE mode,
                                  ILoadSaveProgressNotify* progress)
{
    for (UINT i = 0; i < m_pageOrder.GetCount(); i++) {
        CNotePageModel* model = GetPageModel(m_pageOrder[i]);
        // An empty filter writes every page, otherwise only the matching one; progress is reported
        // for each index either way.
        if (model != nullptr && (filter.IsEmpty() || model->GetUniquePageID() == filter))
            IgnoreResult(model->WritePageToXML(writer, mode, 1),
                         "the writer keeps its first failure and reports it at the end");
        if (progress != nullptr)
            progress->OnPageFinished(i);
    }
    return S_OK;
}

CAtlString CPageListModel::GenerateDefaultPageName() const
{
    return MakeDefaultPageName(*m_pClock);
}
