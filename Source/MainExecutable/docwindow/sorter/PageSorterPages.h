// CPageSorterPages: the open document's pages as the page sorter sees them:
// how many there are, which is current, and each page by its place in the
// list. Nothing is kept but the document and its page list: every answer
// comes from the document at the moment it is asked.
#pragma once

#include "foundation/AtlString.h"
#include "libVantricaDocument/DocumentTypes.h"

class CPageListController;
class CPageListModel;
class IVantricaDocument;

class CPageSorterPages
{
public:
    // None unbinds the sorter from any document.
    void SetDocument(IVantricaDocument* document);
    IVantricaDocument* document() const { return m_pDocument; }
    CPageListModel* model() const { return m_pPageListModel; }
    CPageListController* controller() const { return m_pPageListController; }

    int PageCount() const;
    bool IsPageIndex(int index) const { return index >= 0 && index < PageCount(); }
    // The empty page without a document.
    tagPAGEID CurrentPage() const;
    // -1 without a document.
    int CurrentIndex() const;
    // The place of a page in the list; -1 for none.
    int IndexOf(const tagPAGEID& page) const;
    // The page at a place; the empty page past the list.
    tagPAGEID PageAt(int index) const;
    // Empty for a page without a name or past the list.
    CAtlString CurrentPageName() const;
    CAtlString NameAt(int index) const;

private:
    IVantricaDocument* m_pDocument = nullptr;
    CPageListModel* m_pPageListModel = nullptr;
    CPageListController* m_pPageListController = nullptr;
};
