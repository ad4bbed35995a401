/*
 * Fills the attachments panel and the page panel from the document they are given, and turns the
 * selected row into a link and a display text for the insert-link dialog. The attachments panel
 * keeps the attachment identifiers in m_ids in the same order as its rows, so a row number indexes
 * both. The page panel's outline has five fixed top-level rows in eRow order, with the pages as
 * children of "Page Titles"; selectedRow flattens a child into RowFirstPage plus its row, and
 * selectRow reverses that. A selection change notifies the observer, and in the page panel it
 * first redraws the thumbnail. A double-click notifies only when a usable row is selected.
 * SetInitialURL maps an existing link back to a row.
 */
#include "dialogs/LinkListPanels.h"

#include "dialogs/PageListDataSource.h"

#include "annotations/XMLAnnotationHelper.h"
#include "controls/ControlDrawing.h"
#include "pageengine/LinkText.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The rows are labels only; once appended, the item belongs to the model it is added to.
QStandardItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// With single selection, selectedRows() holds at most one row, which the selectedRow methods rely
// on.
void MakeListView(QTreeView& view)
{
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setDragEnabled(false);
}

} // namespace

// ------------------------------------------------------ attachments panel

CAttachmentsCWnd::CAttachmentsCWnd(QWidget* parent) : CHyperlinkCWndAbstract(parent), m_attachmentList(new QTreeView(this))
{
    MakeListView(*m_attachmentList);
    m_attachmentList->setRootIsDecorated(false);
    // setModel must come before the connect below, because the view makes its selection model when
    // it is given a model.
    m_attachmentList->setModel(&m_attachmentData);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_attachmentList);
    connect(m_attachmentList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { NotifyObserver(); });
    // A double-click with nothing usable selected is ignored, so the dialog never acts on an empty
    // panel.
    connect(m_attachmentList, &QTreeView::doubleClicked, this, [this] {
        if (!IsPanelEmpty())
            NotifyDoubleClick();
    });
}

void CAttachmentsCWnd::DocumentDidChange()
{
    // Without a document there is no model, and the panel is left with an empty table that has
    // only its header.
    m_pModel = VantricaDocument() != nullptr ? VantricaDocument()->GetAttachmentsModel() : nullptr;
    m_ids.RemoveAll();
    m_attachmentList->clearSelection();
    // clear() also drops the header items, which is why the header label is set again right after.
    m_attachmentData.clear();
    m_attachmentData.setHorizontalHeaderLabels({QStringFromAtl(GetTranslatedString("Name"))});
    if (m_pModel == nullptr)
        return;
    m_pModel->GetAttachmentIDs(m_ids);
    for (UINT i = 0; i < m_ids.GetCount(); i++) {
        IPublicAttachmentInfo* info = nullptr;
        QString name;
        // A row is appended even when the info can't be read (with an empty name), so rows stay
        // aligned with m_ids. The name falls back from the display name to the file name for a
        // file copy, otherwise to the HREF.
        if (SUCCEEDED(m_pModel->GetAttachmentInfo(m_ids[i], &info)) && info != nullptr) {
            name = QStringFromAtl(info->GetDisplayName());
            if (name.isEmpty() && info->GetAttachmentType() == ATTACHMENT_FILE_COPY)
                name = QStringFromAtl(info->GetRawFilePath().GetFileName());
            else if (name.isEmpty())
                name = QStringFromAtl(info->GetHREF());
        }
        m_attachmentData.appendRow(ReadOnlyItem(name));
    }
}

int CAttachmentsCWnd::selectedRow() const
{
    const QModelIndexList rows = m_attachmentList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool CAttachmentsCWnd::IsPanelEmpty()
{
    return selectedRow() < 0;
}

IPublicAttachmentInfo* CAttachmentsCWnd::SelectedInfo() const
{
    const int row = selectedRow();
    // The row is checked against m_ids as well as for "no selection", since m_ids is what it
    // indexes.
    if (row < 0 || m_pModel == nullptr || static_cast<size_t>(row) >= m_ids.GetCount())
        return nullptr;
    IPublicAttachmentInfo* info = nullptr;
    if (FAILED(m_pModel->GetAttachmentInfo(m_ids[static_cast<size_t>(row)], &info)))
        return nullptr;
    return info;
}

CAtlString CAttachmentsCWnd::GetLink()
{
    const IPublicAttachmentInfo* info = SelectedInfo();
    if (info == nullptr)
        return CAtlString();
    switch (info->GetAttachmentType()) {
    case ATTACHMENT_FILE_COPY:
        return CAtlString(u"file://attachments/") + info->GetRawFilePath().GetFileName();
    case ATTACHMENT_SHORTCUT:
        return CAtlString(u"file://") + info->GetHREF();
    case ATTACHMENT_URL:
        return info->GetHREF();
    default:
        return CAtlString();
    }
}

CAtlString CAttachmentsCWnd::GetTextToDisplay()
{
    const IPublicAttachmentInfo* info = SelectedInfo();
    if (info == nullptr)
        return CAtlString();
    const CAtlString name = info->GetDisplayName();
    if (!name.IsEmpty())
        return name;
    // For a nameless attachment, the display text is the link passed through
    // LinkText::WithoutPrefix with the attachments prefix.
    return LinkText::WithoutPrefix(GetLink(), u"file://attachments/", true);
}

void CAttachmentsCWnd::SetInitialURL(const CAtlString& link)
{
    if (link.IsEmpty()) {
        m_attachmentList->clearSelection();
        return;
    }
    const CAtlString id = link.Mid(7);
    const int rows = m_attachmentData.rowCount();
    for (int row = 0; row < rows && static_cast<size_t>(row) < m_ids.GetCount(); row++) {
        if (m_ids[static_cast<size_t>(row)] == id) {
            m_attachmentList->selectionModel()->select(
                m_attachmentData.index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

// ------------------------------------------------------------ page panel

CPageLinkCWnd::CPageLinkCWnd(QWidget* parent)
    : CHyperlinkCWndAbstract(parent), m_ctrlTree(new QTreeView(this)), m_pageLinkThumbnail(new QLabel(this)),
      m_strPageFirst(GetTranslatedString("First Page")), m_strPageLast(GetTranslatedString("Last Page")),
      m_strPageNext(GetTranslatedString("Next Page")), m_strPagePrevious(GetTranslatedString("Previous Page")),
      m_strPageTitles(GetTranslatedString("Page Titles"))
{
    MakeListView(*m_ctrlTree);
    m_ctrlTree->setHeaderHidden(true);
    m_ctrlTree->setModel(&m_pageData);
    // The thumbnail is drawn at this label's size in OnSelectionChanged.
    m_pageLinkThumbnail->setFixedSize(160, 120);
    m_pageLinkThumbnail->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_ctrlTree, 1);
    layout->addWidget(m_pageLinkThumbnail, 0, Qt::AlignTop);
    connect(m_ctrlTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    connect(m_ctrlTree, &QTreeView::doubleClicked, this, [this] {
        if (!IsPanelEmpty())
            NotifyDoubleClick();
    });
    // At construction there is no document, so PageCount is 0 and only the five fixed rows exist.
    Rebuild();
}

int CPageLinkCWnd::PageCount() const
{
    IVantricaDocument* document = VantricaDocument();
    if (document == nullptr || document->GetPageListModel() == nullptr)
        return 0;
    return static_cast<int>(document->GetPageListModel()->GetNumberOfPages());
}

tagPAGEID CPageLinkCWnd::PageAt(int index) const
{
    // Out of range, including -1 from an empty page list, answers a default-constructed id without
    // asking the model.
    if (index < 0 || index >= PageCount())
        return tagPAGEID();
    return VantricaDocument()->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(index));
}

void CPageLinkCWnd::Rebuild()
{
    m_ctrlTree->clearSelection();
    m_pageData.clear();
    // The labels must be appended in RowFirst to RowPrevious order, with "Page Titles" next, so
    // that top-level row numbers equal the eRow values.
    for (const CAtlString* label : {&m_strPageFirst, &m_strPageLast, &m_strPageNext, &m_strPagePrevious})
        m_pageData.appendRow(ReadOnlyItem(QStringFromAtl(*label)));
    QStandardItem* titles = ReadOnlyItem(QStringFromAtl(m_strPageTitles));
    m_pageData.appendRow(titles);
    // The pages as the page list shows them, "n: name".
    const PageListDataSource pages(PageCount() > 0 ? VantricaDocument()->GetPageListModel() : nullptr);
    for (int k = 0; k < pages.numberOfRowsInTableView(); k++)
        titles->appendRow(ReadOnlyItem(pages.objectValue(QLatin1String(PageListDataSource::kPageNameColumn), k)));
}

void CPageLinkCWnd::DocumentDidChange()
{
    Rebuild();
    m_ctrlTree->clearSelection();
}

int CPageLinkCWnd::selectedRow() const
{
    const QModelIndexList rows = m_ctrlTree->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const QModelIndex index = rows.first();
    // Example: the third child under "Page Titles" (row 2) answers 5 + 2 = 7, and PageAt(7 - 5)
    // gives page index 2.
    return index.parent().isValid() ? RowFirstPage + index.row() : index.row();
}

void CPageLinkCWnd::selectRow(int row)
{
    QModelIndex index;
    // Rows 0 to 4 are top-level. Rows from 5 up become child row - 5 under "Page Titles". A
    // negative row, or a page past the last one, yields an invalid index, and the selection is
    // left as it is.
    if (row >= RowFirst && row <= RowPageTitles)
        index = m_pageData.index(row, 0);
    else if (row >= RowFirstPage)
        index = m_pageData.index(row - RowFirstPage, 0, m_pageData.index(RowPageTitles, 0));
    if (!index.isValid())
        return;
    m_ctrlTree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool CPageLinkCWnd::IsPanelEmpty()
{
    const int row = selectedRow();
    // "Page Titles" is only a heading, so it counts as empty just like no selection.
    return row < 0 || row == RowPageTitles;
}

CAtlString CPageLinkCWnd::GetLink()
{
    switch (const int row = selectedRow()) {
    case -1:
    case RowPageTitles:
        return CAtlString();
    case RowFirst:
        return CAtlString(u"firstPage();");
    case RowLast:
        return CAtlString(u"lastPage();");
    case RowNext:
        return CAtlString(u"nextPage();");
    case RowPrevious:
        return CAtlString(u"previousPage();");
    default:
        return CAtlString(u"page://") + PageAt(row - RowFirstPage);
    }
}

CAtlString CPageLinkCWnd::GetTextToDisplay()
{
    const int row = selectedRow();
    if (row < 0 || row == RowPageTitles)
        return CAtlString();
    // A move row's display text is its own translated label. A page row uses the page's name, or
    // empty text when the page has no model.
    if (row < RowPageTitles)
        return AtlStringFromQ(m_pageData.item(row)->text());
    const CNotePageModel* model = VantricaDocument()->GetPageListModel()->GetPageModel(PageAt(row - RowFirstPage));
    return model != nullptr ? model->GetPageName() : CAtlString();
}

void CPageLinkCWnd::SetInitialURL(const CAtlString& link)
{
    // The outline is rebuilt from the current document, with "Page Titles" expanded so that a
    // selected page row is visible. The selection is cleared, so any link not matched below leaves
    // nothing selected.
    Rebuild();
    m_ctrlTree->expand(m_pageData.index(RowPageTitles, 0));
    m_ctrlTree->clearSelection();
    // The LINK_TYPE_WEB start value lands in the default branch if it is never changed.
    tagLINK_TYPE kind = LINK_TYPE_WEB;
    if (FindVQLinkType(link, kind) != S_OK)
        return;
    switch (kind) {
    case LINK_TYPE_FIRST_PAGE:
        selectRow(RowFirst);
        return;
    case LINK_TYPE_LAST_PAGE:
        selectRow(RowLast);
        return;
    case LINK_TYPE_PREVIOUS_PAGE:
        selectRow(RowPrevious);
        return;
    case LINK_TYPE_NEXT_PAGE:
        selectRow(RowNext);
        return;
    case LINK_TYPE_PAGE: {
        const CAtlString page = link.Mid(7);
        const int pages = PageCount();
        for (int k = 0; k < pages; k++) {
            if (PageAt(k) == page) {
                selectRow(RowFirstPage + k);
                return;
            }
        }
        return;
    }
    default:
        return;
    }
}

int CPageLinkCWnd::CurrentPageIndex() const
{
    IVantricaDocument* document = VantricaDocument();
    // Any missing part of the document answers index 0.
    if (document == nullptr || document->GetDocUIState() == nullptr || document->GetPageListModel() == nullptr)
        return 0;
    return document->GetPageListModel()->GetPageDisplayIndex(document->GetDocUIState()->GetCurrentPage());
}

tagPAGEID CPageLinkCWnd::GetFirstPage() const
{
    return PageAt(0);
}

tagPAGEID CPageLinkCWnd::GetLastPage() const
{
    // With no pages, this asks for PageAt(-1) and gets the default id.
    return PageAt(PageCount() - 1);
}

tagPAGEID CPageLinkCWnd::GetNextPage() const
{
    const int i = CurrentPageIndex();
    // On the last page, "next" stays on it. Example: with 5 pages and current index 4, the result
    // is PageAt(4).
    return i + 1 == PageCount() ? PageAt(i) : PageAt(i + 1);
}

tagPAGEID CPageLinkCWnd::GetPreviousPage() const
{
    const int i = CurrentPageIndex();
    // On the first page, "previous" stays on it.
    return i > 0 ? PageAt(i - 1) : PageAt(i);
}

void CPageLinkCWnd::OnSelectionChanged()
{
    // The label's current size sets the size of the drawing and of the thumbnail synchronised for
    // it.
    const int width = m_pageLinkThumbnail->width();
    const int height = m_pageLinkThumbnail->height();
    tagPAGEID page;
    switch (const int row = selectedRow()) {
    case -1:
    case RowPageTitles:
        break;
    case RowFirst:
        page = GetFirstPage();
        break;
    case RowLast:
        page = GetLastPage();
        break;
    case RowNext:
        page = GetNextPage();
        break;
    case RowPrevious:
        page = GetPreviousPage();
        break;
    default:
        page = PageAt(row - RowFirstPage);
        break;
    }
    // No selection and "Page Titles" leave the page default-constructed, so no model is looked up.
    CNotePageModel* model =
        page.IsEmpty() || VantricaDocument() == nullptr ? nullptr : VantricaDocument()->GetPageListModel()->GetPageModel(page);
    // m_previewed is kept in step with what the label shows, so previewedPage() is empty exactly
    // when the label is cleared.
    if (model == nullptr) {
        m_previewed.Empty();
        m_pageLinkThumbnail->clear();
    } else {
        m_previewed = page;
        const QImage picture = ControlDrawing::DrawPicture(QSize(width, height), 1.0, [&](KXGraphicsContext& context) {
            model->Pictures().SynchronizeMultiSizeThumbnail(width, height, true);
            model->Pictures().DrawMultiSizeThumbnail(&context, CRect(0, 0, width, height), 0xFFFFFFFFu, 0xFF000000u);
        });
        m_pageLinkThumbnail->setPixmap(QPixmap::fromImage(picture));
    }
    // The observer is told in every case, after the preview and m_previewed are updated.
    NotifyObserver();
}
