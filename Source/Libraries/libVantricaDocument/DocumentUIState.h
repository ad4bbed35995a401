// CDocumentUIState: what the windows showing a document share but the file
// does not keep. This holds the current page and moves it through the page
// list; zoom, visible part, full screen and the switches come with the rest
// of the view state.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"

class CPageListModel;
class IVantricaDocument;

class ICurrentPageChangedNotifier {
public:
    virtual ~ICurrentPageChangedNotifier() = default;
    virtual void OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) = 0;
};

class IDocumentUIState {
public:
    virtual ~IDocumentUIState() = default;
    // Stores the page (not checked against the list); notifies on request.
    virtual void SetCurrentPage(const tagPAGEID& page, bool notify) = 0;
    virtual void ViewNextPage() = 0;
    virtual void ViewPreviousPage() = 0;
    virtual void ViewFirstPage() = 0;
    virtual void ViewLastPage() = 0;
    virtual tagPAGEID GetCurrentPage() = 0;
    virtual int GetCurrentPageIndex() = 0;
    virtual void NotifyThatCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) = 0;
    // Shows the document's first page (none without a document).
    virtual void ResetForNewDocument(IVantricaDocument* document) = 0;
    virtual void SetCurrentPageObserver(ICurrentPageChangedNotifier* observer) = 0;
};

class CDocumentUIState : public IDocumentUIState {
public:
    CDocumentUIState() { ResetForNewDocument(nullptr); }

    void SetCurrentPage(const tagPAGEID& page, bool notify) override;
    void ViewNextPage() override;
    void ViewPreviousPage() override;
    void ViewFirstPage() override;
    void ViewLastPage() override;
    tagPAGEID GetCurrentPage() override { return m_currentPage; }
    int GetCurrentPageIndex() override;
    void NotifyThatCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) override;
    void ResetForNewDocument(IVantricaDocument* document) override;
    void SetCurrentPageObserver(ICurrentPageChangedNotifier* observer) override { m_pCurrentPageObserver = observer; }

private:
    CPageListModel* PageList() const;
    void MoveTo(const tagPAGEID& page);

    IVantricaDocument* m_pDocument = nullptr;
    tagPAGEID m_currentPage;
    ICurrentPageChangedNotifier* m_pCurrentPageObserver = nullptr;
};
