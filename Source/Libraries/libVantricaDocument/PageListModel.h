// CPageListModel: the order of a document's pages and, for every page the
// document has held since it was opened, its model and controller. A
// deleted page only leaves the order, so undoing the deletion brings it
// back with all its content.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/AtlMap.h"
#include "libVantricaDocument/DocumentClock.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/PageListInterfaces.h"

#include <functional>
#include <memory>

class CTemplateInfo;
class IORVELXMLWriter;

// Reads a page from its file when the page is first asked for; null when the
// file cannot be read (the page is then empty).
using PageReader = std::function<std::unique_ptr<CTemplateInfo>()>;

// The pair kept for one page; owns both, and deletes the controller first.
class CPageHolder
{
public:
    CPageHolder(CNotePageController* controller, CNotePageModel* model) : m_pController(controller), m_pModel(model) {}
    CPageHolder(PageReader reader, const CAtlString& name) : m_reader(std::move(reader)), m_unreadName(name) {}
    CPageHolder(const CPageHolder&) = delete;
    CPageHolder& operator=(const CPageHolder&) = delete;
    ~CPageHolder();

    CNotePageController* m_pController = nullptr;
    CNotePageModel* m_pModel = nullptr;
    // Set while the page is unread: its model and controller are made, and
    // the page read, at the first ask.
    PageReader m_reader;
    CAtlString m_unreadName;
};

class CPageListModel : public IPageListModel, public IPageListModelUndoHelper
{
public:
    // The clock names new pages; null takes the system clock.
    explicit CPageListModel(IDocumentServicesForSubObjects* services, const IDocumentClock* clock = nullptr);
    CPageListModel(const CPageListModel&) = delete;
    CPageListModel& operator=(const CPageListModel&) = delete;
    ~CPageListModel() override;

    UINT GetNumberOfPages() const override { return m_pageOrder.GetCount(); }
    void GetPageIDs(CAtlArray<tagPAGEID>& pages) const override;
    bool IsValidPageID(const tagPAGEID& page) const override;
    bool VerifyPageIDUniqueness() const override;
    CNotePageModel* GetPageModel(const tagPAGEID& page) const override;
    bool IsPageRead(const tagPAGEID& page) const override;
    int GetPageDisplayIndex(const tagPAGEID& page) const override;
    tagPAGEID GetIDFromIndex(UINT index) const override;
    bool IsPageLinkInDocument(const tagPAGEID& page) const override;
    bool IsAttachmentLinkInDocument(const CAtlArray<CAtlString>& attachments) const override;

    void SavePageList(CAtlArray<tagPAGEID>& pages) const override;

    CNotePageController* GetPageController(const tagPAGEID& page) const;
    // Index 0xFFFFFFFF, or one past the end, appends.
    tagPAGEID AddPage(UINT index);
    // An empty ID takes the template's ID, else a new one, and is written
    // back. The page is in the list even when loading it failed.
    [[nodiscard]] HRESULT AddPageFromTemplateInfo(UINT index, CTemplateInfo* info, tagPAGEID& page);
    // Takes the ID out of the order; its page stays in the map. False, and
    // nothing changes, when the ID is not in the order.
    // A page that is read only when first asked for: opening a document
    // reads no page until it is shown, changed or saved as changed.
    void AddUnreadPage(UINT index, const tagPAGEID& page, PageReader reader);
    bool DeletePage(const tagPAGEID& page);
    void MovePage(const tagPAGEID& page, UINT index);
    void RestorePageList(const CAtlArray<tagPAGEID>& pages);
    // Writes the pages in order (only the filter's page when it is not
    // empty) and reports progress for every position; always S_OK.
    HRESULT SaveToXML(IORVELXMLWriter* writer, const tagPAGEID& filter, XSAVE mode, ILoadSaveProgressNotify* progress);
    CAtlString GenerateDefaultPageName() const;

private:
    // The page's holder, the page read first when it was not.
    CPageHolder* FindHolder(const tagPAGEID& page) const;
    void ReadUnreadPage(const tagPAGEID& page, CPageHolder& holder) const;
    void StorePage(const tagPAGEID& page, CNotePageController* controller, CNotePageModel* model);
    void InsertInOrder(UINT index, const tagPAGEID& page);

    CAtlArray<tagPAGEID> m_pageOrder;
    CAtlMap<CAtlString, CPageHolder*> m_pageMap;
    IDocumentServicesForSubObjects* m_pServices;
    const IDocumentClock* m_pClock;
};
