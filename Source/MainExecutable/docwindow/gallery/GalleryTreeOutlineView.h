// CGalleryTreeOutlineView: the gallery window's folder tree over its
// CGalleryTreeModel. It rebuilds the tree from the engine keeping the open
// folders open and the selected one selected, opens the folders down to a
// node so that it can be seen, and answers the selected folder. Folders are
// dragged, and files dropped on them, through the tree's drag and drop
// handler. Return ends an edit on the same row, which stays selected.
// Main thread only.
#pragma once

#include <QTreeView>

class CGalleryTreeDragDrop;
class CGalleryTreeModel;
class TreeItem;
struct CGalleryObject;

class CGalleryTreeOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit CGalleryTreeOutlineView(QWidget* parent = nullptr);
    // Shows the model (not owned; it must outlive the view's use of it).
    void setTreeModel(CGalleryTreeModel* model);
    // Folders are dragged and drops taken through the handler (none: no
    // drag and drop).
    void setDragDrop(CGalleryTreeDragDrop* dragDrop);

    // Builds the nodes anew from the engine; the folders that were open
    // are opened again and the selected one selected again, when they are
    // still there.
    void reloadTree();
    // Whether a rebuild is under way (its selection changes are not the
    // user's).
    bool isReloading() const { return m_bReloadingTree; }
    // Opens the folders from start down to target and scrolls it into
    // view; false, with the folders closed again, when target is not below
    // start.
    bool ensureVisible(TreeItem* target, TreeItem* start);
    // The object of the selected row, or none.
    CGalleryObject* selectedObject() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Draws the rows while the gallery lock is free, else a little later.
    void paintEvent(QPaintEvent* event) override;

private:
    CGalleryObject* dropTargetAt(const QPointF& position) const;
    CGalleryTreeModel* m_model = nullptr;
    CGalleryTreeDragDrop* m_dragDrop = nullptr;
    bool m_bReloadingTree = false;
    bool m_bRepaintPending = false;
};
