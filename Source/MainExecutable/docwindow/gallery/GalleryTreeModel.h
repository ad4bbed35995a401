// The gallery window's folder tree: TreeItem, one node per engine object,
// whose children, title and icon are built on first use and dropped by a
// rebuild, and CGalleryTreeModel, the lazy item model the tree view shows.
// Until the engine's start-up has finished every query answers empty, so
// that the tree never reads a half-built model. Engine objects are read
// under the gallery-wide lock; each node keeps a record of its object made
// then, so that a rebuild can find it again without reading a pointer a
// reload may have freed. Main thread only.
#pragma once

#include "gallery/model/GalleryCachedObject.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct CGalleryObject;

class TreeItem
{
public:
    // A null object makes the invisible root.
    TreeItem(CGalleryObject* object, TreeItem* parent);

    CGalleryObject* galleryObject() const { return m_pgoObject; }
    const CGalleryCachedObject& cachedObject() const { return m_cached; }
    TreeItem* parent() const { return m_parent; }
    // The position among the parent's children (0 for the root).
    int row() const;

    int count();
    // The children built so far, without building them.
    int builtCount() const { return m_bChildrenBuilt ? int(m_pChildren.size()) : 0; }
    TreeItem* child(int index);
    // This node when its object is the one sought, else the first match
    // among the children, depth first (children are built on the way).
    TreeItem* find(CGalleryObject* object);
    const QString& title();
    const QIcon& icon();
    void setDisplayProperties();
    // Drops title, icon and children, which are built again on next use.
    void invalidate();

private:
    void buildChildren();

    CGalleryObject* m_pgoObject;
    CGalleryCachedObject m_cached;
    TreeItem* m_parent;
    std::vector<std::unique_ptr<TreeItem>> m_pChildren;
    bool m_bChildrenBuilt = false;
    QString m_pTitle;
    bool m_bTitleBuilt = false;
    QIcon m_pIcon;
    bool m_bIconBuilt = false;
};

// A picture of the program's resource folder as an icon (empty when the
// folder has no such picture).
QIcon GalleryBundleIcon(const char16_t* name);

class CGalleryTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit CGalleryTreeModel(QObject* parent = nullptr);
    ~CGalleryTreeModel() override;

    // Whether the engine's start-up has run to its end.
    static bool isGalleryReady();

    TreeItem* root();
    TreeItem* itemFor(const QModelIndex& index) const;
    QModelIndex indexFor(TreeItem* item) const;
    // Throws the nodes away and builds a new root on next use; the old root
    // is handed back, to be released once nothing refers to it.
    std::unique_ptr<TreeItem> resetTree();
    // Drops the node's title, icon and children, telling the views.
    void invalidateItem(TreeItem* item);
    // A query is reading the engine: a rebuild now would free the node it
    // reads (waiting for the gallery lock serves the event loop).
    bool isBusy() const { return m_busy > 0; }

    // The in-place rename's commit (node, new text).
    using CRenameCommit = std::function<void(TreeItem*, const QString&)>;
    void setRenameCommit(CRenameCommit commit) { m_renameCommit = std::move(commit); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    class CBusyScope;

    mutable std::unique_ptr<TreeItem> m_root;
    mutable int m_busy = 0;
    CRenameCommit m_renameCommit;
};
