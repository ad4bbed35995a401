// CPageListController: the one way the rest of the system changes the page
// list. It keeps the document's current page valid after each change and
// tells the document what changed. It records nothing for undo by itself:
// callers push the list first with PushPageListforUndo.
#pragma once

#include "libVantricaDocument/PageListModel.h"

class CPageListController : public IPageListController, public IPageListControllerUndoHelper
{
public:
    CPageListController(IDocumentServicesForSubObjects* services, CPageListModel* model);
    CPageListController(const CPageListController&) = delete;
    CPageListController& operator=(const CPageListController&) = delete;

    tagPAGEID AddPage(UINT index) override;
    HRESULT DeletePage(const tagPAGEID& page) override;
    // An index at or past the page count does nothing.
    void MovePage(const tagPAGEID& page, UINT index) override;
    [[nodiscard]] HRESULT AddPageFromTemplateInfo(UINT index, CTemplateInfo* info, bool replaceEmptyCurrent) override;
    CNotePageController* GetPageController(const tagPAGEID& page) const override;
    UINT PushPageListforUndo(tagUNDOREDOTYPE type) override;

    void RestorePageList(const CAtlArray<tagPAGEID>& pages, const tagPAGEID& currentPage) override;

    void NotifyThatPageAdded(const tagPAGEID& page);
    void NotifyThatPageListChanged();

private:
    tagPAGEID CurrentPage() const;
    void SetCurrentPage(const tagPAGEID& page);

    CPageListModel* m_pModel;
    IDocumentServicesForSubObjects* m_pServices;
};
