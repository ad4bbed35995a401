/*
 * Draws the gallery's folder tree over its model and keeps the view's state through rebuilds. Rows
 * are painted only when a non-blocking read of the gallery lock succeeds; otherwise one delayed
 * repaint is queued. reloadTree walks the expanded nodes breadth first, recording the cached
 * object of each open node and of the selected row. It then resets the model and resolves each
 * record under the read lock. Every folder that still exists is found in the new tree, its
 * ancestors are opened with ensureVisible, and it is expanded and reselected. The old root is
 * released only at the end.
 */
#include "docwindow/gallery/GalleryTreeOutlineView.h"

#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"

#include "gallery/GalleryPlatform.h"

#include <QItemSelectionModel>
#include <QTimer>

#include <chrono>

#include <memory>
#include <vector>

CGalleryTreeOutlineView::CGalleryTreeOutlineView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    // The folders' small pictures are drawn at their own size.
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void CGalleryTreeOutlineView::paintEvent(QPaintEvent* event)
{
    // The rows' queries read the engine. Waiting for its lock here would
    // turn the event loop inside the paint; while another thread holds it,
    // the rows are drawn once it may have let go.
    const CGalleryTryReadScope read;
    if (read.CanRead()) {
        QTreeView::paintEvent(event);
        return;
    }
    // Paints that come while the lock is taken share one pending timer, so a busy lock does not
    // pile up timers.
    if (m_bRepaintPending)
        return;
    m_bRepaintPending = true;
    // The step is given in seconds and truncated to whole milliseconds; a step of 0.25 gives a 250
    // ms delay.
    QTimer::singleShot(std::chrono::milliseconds(int(kGalleryLockStepSeconds * 1000)), this, [this] {
        m_bRepaintPending = false;
        viewport()->update();
    });
}

void CGalleryTreeOutlineView::setTreeModel(CGalleryTreeModel* model)
{
    m_model = model;
    setModel(model);
}

void CGalleryTreeOutlineView::reloadTree()
{
    // Stays set for the whole rebuild, so the window ignores the selection changes that the reset
    // and the reselection cause.
    m_bReloadingTree = true;
    std::vector<CGalleryCachedObject> expanded;
    CGalleryCachedObject selected;
    bool hadSelection = false;
    // Rows in order: a walk of the expanded nodes built so far.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.front();
        // Taking from the front makes the walk breadth first, so parents are recorded before their
        // children.
        pending.erase(pending.begin());
        TreeItem* item = m_model->itemFor(parent);
        // A collapsed node is skipped together with everything below it; the root (an invalid
        // index) is always walked.
        if (parent.isValid() && !isExpanded(parent))
            continue;
        if (parent.isValid())
            expanded.push_back(item->cachedObject());
        // Before the engine has started, no rows are walked and nothing is recorded.
        const int rows = CGalleryTreeModel::isGalleryReady() ? m_model->rowCount(parent) : 0;
        for (int row = 0; row < rows; ++row)
            pending.push_back(m_model->index(row, 0, parent));
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        selected = m_model->itemFor(rows.first())->cachedObject();
        hadSelection = true;
    }

    // Records are kept instead of pointers, because the reset may leave the old objects freed.
    std::unique_ptr<TreeItem> old = m_model->resetTree();
    for (const CGalleryCachedObject& record : expanded) {
        CGalleryObject* object = nullptr;
        {
            const CGalleryReadScope lock;
            object = record.GetObject();
        }
        // A null result means the object no longer exists, so that folder is not reopened.
        if (object == nullptr)
            continue;
        if (TreeItem* item = m_model->root()->find(object)) {
            // Its ancestors are opened first, because expand alone does not show a node whose
            // parents are closed.
            IgnoreResult(ensureVisible(item, m_model->root()), "the node was found, so it can be shown");
            expand(m_model->indexFor(item));
        }
    }
    if (hadSelection) {
        CGalleryObject* object = nullptr;
        {
            const CGalleryReadScope lock;
            object = selected.GetObject();
        }
        TreeItem* item = object != nullptr ? m_model->root()->find(object) : nullptr;
        if (item != nullptr)
            selectionModel()->setCurrentIndex(m_model->indexFor(item), QItemSelectionModel::ClearAndSelect);
    }
    // Released only now, after every find and expand on the new root.
    old.reset();
    m_bReloadingTree = false;
}

bool CGalleryTreeOutlineView::ensureVisible(TreeItem* target, TreeItem* start)
{
    const QModelIndex index = m_model->indexFor(start);
    if (target == start) {
        scrollTo(index);
        return true;
    }
    // count builds the children if they are missing; a node with no children cannot hold the
    // target.
    if (start->count() == 0)
        return false;
    // The root is always open.
    const bool wasCollapsed = index.isValid() && !isExpanded(index);
    if (wasCollapsed)
        expand(index);
    for (int i = 0; i < start->count(); ++i)
        if (ensureVisible(target, start->child(i)))
            return true;
    // Folders this call opened are closed again when the target was not below them, so a failed
    // search leaves the tree as it was.
    if (wasCollapsed)
        collapse(index);
    return false;
}

CGalleryObject* CGalleryTreeOutlineView::selectedObject() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The view allows a single selection, so the first selected row is the only one.
    return rows.isEmpty() ? nullptr : m_model->itemFor(rows.first())->galleryObject();
}
