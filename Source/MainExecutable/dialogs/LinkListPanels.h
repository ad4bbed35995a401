// The two link panels that list what a document holds: its attachments
// (a table, one row per attachment in the attachments list's order) and its
// pages (an outline of the four relative moves and of the pages under
// "Page Titles", with a thumbnail of the page a row stands for). Both build
// a fresh read-only model whenever they are given a document.
#pragma once

#include "dialogs/LinkPanels.h"
#include "foundation/AtlArray.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QStandardItemModel>

class IAttachmentsModel;
class IPublicAttachmentInfo;
class QLabel;
class QTreeView;

// The attachments of the document: copies of files, shortcuts to files and
// web addresses.
class CAttachmentsCWnd : public CHyperlinkCWndAbstract
{
public:
    explicit CAttachmentsCWnd(QWidget* parent = nullptr);

    void DocumentDidChange() override;
    bool IsPanelEmpty() override;
    bool IsHyperlinkValid() override { return true; }
    CAtlString GetLink() override;
    CAtlString GetTextToDisplay() override;
    // Selects the attachment whose identifier is the link less its first
    // seven characters; the selection stays as it was when none is.
    void SetInitialURL(const CAtlString& link) override;

    QTreeView* attachmentList() const { return m_attachmentList; }
    // The row selected now, -1 for none.
    int selectedRow() const;

private:
    IPublicAttachmentInfo* SelectedInfo() const;

    QTreeView* m_attachmentList;
    IAttachmentsModel* m_pModel = nullptr;
    QStandardItemModel m_attachmentData;
    CAtlArray<tagATTACHMENT_ID> m_ids;
};

// A page of the document or a move relative to the current page.
class CPageLinkCWnd : public CHyperlinkCWndAbstract
{
public:
    // The outline's rows: the four moves, "Page Titles", then the pages.
    enum eRow { RowFirst = 0, RowLast = 1, RowNext = 2, RowPrevious = 3, RowPageTitles = 4, RowFirstPage = 5 };

    explicit CPageLinkCWnd(QWidget* parent = nullptr);

    void DocumentDidChange() override;
    bool IsPanelEmpty() override;
    bool IsHyperlinkValid() override { return true; }
    CAtlString GetLink() override;
    CAtlString GetTextToDisplay() override;
    void SetInitialURL(const CAtlString& link) override;

    // The pages the relative rows stand for, from the current page.
    tagPAGEID GetFirstPage() const;
    tagPAGEID GetLastPage() const;
    tagPAGEID GetNextPage() const;
    tagPAGEID GetPreviousPage() const;

    QTreeView* outline() const { return m_ctrlTree; }
    QLabel* preview() const { return m_pageLinkThumbnail; }
    // The outline row selected now (-1: none), and selecting one.
    int selectedRow() const;
    void selectRow(int row);
    // The page the preview shows now; empty when it shows none.
    const tagPAGEID& previewedPage() const { return m_previewed; }

private:
    void Rebuild();
    int PageCount() const;
    tagPAGEID PageAt(int index) const;
    int CurrentPageIndex() const;
    // The page of a selection change, drawn into the preview.
    void OnSelectionChanged();

    QTreeView* m_ctrlTree;
    QLabel* m_pageLinkThumbnail;
    CAtlString m_strPageFirst;
    CAtlString m_strPageLast;
    CAtlString m_strPageNext;
    CAtlString m_strPagePrevious;
    CAtlString m_strPageTitles;
    QStandardItemModel m_pageData;
    tagPAGEID m_previewed;
};
