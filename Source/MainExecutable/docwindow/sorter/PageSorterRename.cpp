/*
 * The rename state lives in bInEdit, which is static and so shared by every sorter: while it is
 * set, no sorter can open another editor. startRename builds a PageNameTextView over the name in
 * the cell and connects its end signal to textDidEndEditing. That method commits the name, clears
 * the flag, schedules the editor's deletion and repaints. m_pPageNameEdit is a QPointer, so it
 * reads null once the editor is destroyed.
 */
#include "docwindow/sorter/PageSorterRename.h"

#include "docwindow/sorter/PageNameTextView.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/sorter/PageSorterPages.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "shell/QtText.h"

#include <algorithm>

bool CPageSorterRename::bInEdit = false;

CPageSorterRename::~CPageSorterRename()
{
    // The shared flag is cleared only when this sorter owns a live editor, so a rename running in
    // another sorter keeps it set.
    if (m_pPageNameEdit != nullptr) {
        delete m_pPageNameEdit.data();
        bInEdit = false;
    }
}

void CPageSorterRename::doRenamePage()
{
    const CPageSorterPages& pages = m_sorter.pages();
    if (bInEdit || pages.model() == nullptr)
        return;
    const tagPAGEID page = pages.CurrentPage();
    // When the current page has no cell in the grid, no optional comes back and no rename starts.
    if (const std::optional<QRect> cell = m_sorter.cellRectOfIndex(pages.IndexOf(page)))
        startRename(page, *cell);
}

void CPageSorterRename::startRename(const tagPAGEID& page, QRect cell)
{
    const CPageSorterPages& pages = m_sorter.pages();
    if (bInEdit || pages.controller() == nullptr || pages.model() == nullptr)
        return;
    const CNotePageModel* model = pages.model()->GetPageModel(page);
    if (model == nullptr)
        return;
    // A cell wider than kRenameWidth is narrowed: a 120-wide cell gives a 90-wide editor.
    cell.setWidth(std::min(cell.width(), kRenameWidth));
    // The editor starts 2 points above the name: for a cell at y 160 it spans 220 to 238.
    const QRect frame(cell.x(), cell.y() + kNameTop - 2, cell.width(), kEditorHeight);
    auto* editor = new PageNameTextView(frame, m_sorter.viewport());
    editor->setText(QStringFromAtl(model->GetPageName()));
    editor->initPageNameTextView();
    editor->setPageController(pages.controller()->GetPageController(page));
    QObject::connect(editor, &PageNameTextView::textDidEndEditing, &m_sorter, [this] { textDidEndEditing(); });
    m_pPageNameEdit = editor;
    bInEdit = true;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void CPageSorterRename::textDidEndEditing()
{
    PageNameTextView* editor = m_pPageNameEdit;
    if (editor == nullptr)
        return;
    const CPageSorterPages& pages = m_sorter.pages();
    editor->CommitEdits(pages.CurrentPageName());
    // The pointer and the flag are cleared before the deferred delete, so a second end signal
    // returns at the null check.
    m_pPageNameEdit = nullptr;
    bInEdit = false;
    editor->hide();
    // The signal that ends the edit comes from the editor itself.
    editor->deleteLater();
    m_sorter.setFocus(Qt::OtherFocusReason);
    const tagPAGEID current = pages.CurrentPage();
    m_sorter.InvalidatePageID(current);
    if (pages.model() != nullptr) {
        const int index = pages.IndexOf(current);
        // The page after the current one is repainted too when there is one; for index 3 of 5 that
        // is index 4.
        if (index >= 0 && index + 1 < pages.PageCount())
            m_sorter.InvalidatePageID(pages.PageAt(index + 1));
    }
}

void CPageSorterRename::MoveEditorBy(const QPoint& delta)
{
    // With no running editor there is nothing to move.
    if (m_pPageNameEdit != nullptr)
        m_pPageNameEdit->move(m_pPageNameEdit->pos() + delta);
}
