// CGalleryTreeRename: renaming a folder in place in the gallery tree. An
// edit may start only on a folder the user may edit, and then holds the
// gallery-wide lock until it ends, so that no worker changes the model
// while the user types. The commit takes the new title in the current
// language and saves the folder's collection; a collection that lost its
// file or that another process rewrote refuses with a beep.
// CGalleryTreeEditDelegate is the tree's cell, whose editor starts and ends
// it.
// Main thread only.
#pragma once

#include "controls/ImageAndTextCell.h"

#include <QPointer>

#include <functional>

class CGalleryTreeModel;
class QAbstractItemView;
class QString;
class TreeItem;

class CGalleryTreeRename
{
public:
    // Works on the model's nodes (not owned); refuses every edit while
    // closing says so.
    CGalleryTreeRename(CGalleryTreeModel& model, std::function<bool()> closing);
    CGalleryTreeRename(const CGalleryTreeRename&) = delete;
    CGalleryTreeRename& operator=(const CGalleryTreeRename&) = delete;

    // Whether editing the node may start (the lock is then held).
    bool beginRename(const QModelIndex& index);
    // The edit's new text for the node.
    void commitRename(TreeItem* item, const QString& text);
    // The end of the edit: the lock released, once.
    void endRename();
    bool isRenameLocked() const { return m_bRenameLocked; }

private:
    CGalleryTreeModel& m_model;
    std::function<bool()> m_closing;
    bool m_bRenameLocked = false;
};

// The tree's rows: the folder's picture before its title, and on the
// selected row alone the context-menu button. Editing a folder in place
// holds the gallery-wide lock from the editor's creation to its
// destruction, which every ending of an edit passes (commit, Escape, loss
// of focus, the window closing).
class CGalleryTreeEditDelegate : public ImageAndTextCell
{
    Q_OBJECT

public:
    // The rows of view (not owned), whose selection places the button.
    CGalleryTreeEditDelegate(CGalleryTreeRename* rename, const QAbstractItemView& view, QObject* parent);
    // The window is going: nothing is asked of the rename any more.
    void detach() { m_rename = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // Rows of 20 points, as tall as the folder's picture and a little room.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static constexpr int kRowHeight = 20;

protected:
    bool displaysDropDownAt(const QModelIndex& index) const override;

private:
    CGalleryTreeRename* m_rename;
    QPointer<const QAbstractItemView> m_view;
};
