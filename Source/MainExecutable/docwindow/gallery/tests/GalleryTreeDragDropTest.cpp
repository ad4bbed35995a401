// Drag and drop on the gallery tree: folders dragged by reference, drops of
// the display area's items and of outside material, with synthesised drag
// events on the tree.
#include "GalleryCommandsFixture.h"

#include "docwindow/gallery/GalleryTreeDragDrop.h"
#include "gallery/model/GalleryOrganization.h"
#include "pageview/PasteboardTypes.h"
#include "pageengine/GalleryTreeReference.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the bytes a folder drag puts on the pasteboard for the given process number. The folder's
// identifier is read under the gallery lock, and the lock is released before the reference is
// written.
QByteArray TreeReferenceBytes(long process, CGalleryObject* folder)
{
    CAtlString identifier;
    {
        const CGalleryLockScope lock;
        identifier = folder->GetIdentifier();
    }
    return QByteArray::fromStdString(WriteGalleryTreeReference(process, identifier));
}

// The drop action the tree answers for a drag moving over the point.
Qt::DropAction TreeMoveAction(CGalleryTreeOutlineView* tree, const QPoint& point, const QMimeData* data,
                              Qt::DropActions actions)
{
    // The enter is sent before the move, in the order a real drag delivers them, so the view has
    // accepted the drag before it is asked about a position.
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    // An ignored move counts as IgnoreAction, whatever action the event still carries.
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

// Sends only the drop, with no enter or move first. It returns whether the tree's viewport
// accepted it.
bool TreeDrop(CGalleryTreeOutlineView* tree, const QPoint& point, const QMimeData* data, Qt::DropActions actions)
{
    QDropEvent drop(QPointF(point), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

class GalleryTreeDragDropTest : public GalleryCommandsTest
{
protected:
    // The panel is shown and exposed before any test runs, so visualRect gives laid-out rows and
    // the synthesised events reach a real viewport. If the base set-up failed fatally, the panel
    // is not touched.
    void SetUp() override
    {
        GalleryCommandsTest::SetUp();
        if (HasFatalFailure())
            return;
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // Selecting the object first makes the tree build its rows down to it. An object with no row
    // gives an invalid index, which the tests check before using it.
    QModelIndex RowOf(CGalleryObject* object)
    {
        panel->galleryNotifyChangeFolder(object);
        TreeItem* item = panel->treeModel()->root()->find(object);
        return item != nullptr ? panel->treeModel()->indexFor(item) : QModelIndex();
    }
    CGalleryTreeDragDrop& dragDrop() { return panel->dragDrop(); }
};

TEST_F(GalleryTreeDragDropTest, OnlyOneDraggableFolderIsDragged)
{
    CGalleryActivity* first = FolderWithItems({});
    CGalleryActivity* second = FolderWithItems({});
    const QModelIndex firstRow = RowOf(first);
    const QModelIndex secondRow = RowOf(second);
    ASSERT_TRUE(firstRow.isValid() && secondRow.isValid());
    // The rule holds both ways: two folder rows give no data, and so does an empty selection.
    EXPECT_EQ(dragDrop().mimeDataForRows({firstRow, secondRow}), nullptr);
    EXPECT_EQ(dragDrop().mimeDataForRows({}), nullptr);
    std::unique_ptr<QMimeData> data(dragDrop().mimeDataForRows({firstRow}));
    ASSERT_NE(data, nullptr);
    // The data carries exactly one format, the tree-object type, and its reference reads back to
    // the first folder's identifier.
    EXPECT_EQ(data->formats(), QStringList{QLatin1String(kOrvelGalleryTreeObjectMimeType)});
    CAtlString identifier;
    ASSERT_TRUE(GalleryTreeReferenceOnPasteboard(data.get(), identifier));
    // This lock stays held until the end of the test, which covers the manifest lookup below as
    // well.
    const CGalleryLockScope lock;
    EXPECT_EQ(identifier, CAtlString(first->GetIdentifier()));
    // A collection is no folder.
    CGalleryObject* manifest = first->GetManifest();
    TreeItem* manifestItem = panel->treeModel()->root()->find(manifest);
    // The collection may have no row of its own in the tree, so the check runs only when one is
    // found.
    if (manifestItem != nullptr) {
        EXPECT_EQ(dragDrop().mimeDataForRows({panel->treeModel()->indexFor(manifestItem)}), nullptr);
    }
}

TEST_F(GalleryTreeDragDropTest, FolderDraggedOntoAnotherMovesThere)
{
    CGalleryActivity* moved = FolderWithItems({"carried"});
    CGalleryActivity* target = FolderWithItems({});
    std::unique_ptr<QMimeData> data(dragDrop().mimeDataForRows({RowOf(moved)}));
    ASSERT_NE(data, nullptr);
    // With no display-area drag in progress, Copy is chosen even though Move is offered.
    EXPECT_EQ(dragDrop().validateDrop(target, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_TRUE(dragDrop().acceptDrop(data.get(), panel->tree(), target));
    // The target then holds exactly one subfolder, and that subfolder carries the dragged folder's
    // item, "carried".
    const std::vector<CGalleryObject*> inside = SubFoldersOf(target);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(TitlesOf(ItemsOf(inside.front())), QStringList{QStringLiteral("carried")});
}

TEST_F(GalleryTreeDragDropTest, FolderDeletedDuringTheDragDropsNothing)
{
    CGalleryActivity* doomed = FolderWithItems({});
    CGalleryActivity* target = FolderWithItems({});
    std::unique_ptr<QMimeData> data(dragDrop().mimeDataForRows({RowOf(doomed)}));
    ASSERT_NE(data, nullptr);
    CAtlArray<CGalleryObject*> gone;
    gone.Add(doomed);
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(gone), S_OK);
    // The reference was written while the folder existed. Once the folder is deleted, the drop is
    // refused and the target gains neither a folder nor an item.
    EXPECT_FALSE(dragDrop().acceptDrop(data.get(), panel->tree(), target));
    EXPECT_TRUE(SubFoldersOf(target).empty());
    EXPECT_TRUE(ItemsOf(target).empty());
}

TEST_F(GalleryTreeDragDropTest, ReferenceOfAnotherProcessGoesTheOutsideRoad)
{
    CGalleryActivity* folder = FolderWithItems({});
    CGalleryActivity* target = FolderWithItems({});
    QMimeData data;
    // The reference is written with process number 1 instead of this process's own.
    data.setData(QLatin1String(kOrvelGalleryTreeObjectMimeType), TreeReferenceBytes(1, folder));
    // Taken as outside material, which holds nothing to add.
    EXPECT_TRUE(dragDrop().acceptDrop(&data, panel->tree(), target));
    EXPECT_TRUE(SubFoldersOf(target).empty());
    EXPECT_TRUE(ItemsOf(target).empty());
    // The outside road also opens no prompt sheet and leaves no temporary folder behind.
    EXPECT_TRUE(galleryPrompts.sheets.empty());
    EXPECT_FALSE(TemporaryFolderLeft());
}

TEST_F(GalleryTreeDragDropTest, ReadOnlyFolderOffersNothing)
{
    CGalleryActivity* folder = FolderWithItems({});
    CGalleryOrganization* organization = nullptr;
    {
        const CGalleryLockScope lock;
        organization = folder->GetOrganization();
        organization->SetReadOnly(true);
    }
    const QModelIndex row = RowOf(folder);
    ASSERT_TRUE(row.isValid());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Picture("refused"))});
    const QPoint centre = panel->tree()->visualRect(row).center();
    // A readable picture URL is still refused: the move over the row is ignored, the drop is not
    // accepted, and acceptDrop refuses it as well when called directly without a tree.
    EXPECT_EQ(TreeMoveAction(panel->tree(), centre, &data, Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_FALSE(TreeDrop(panel->tree(), centre, &data, Qt::CopyAction));
    EXPECT_FALSE(dragDrop().acceptDrop(&data, nullptr, folder));
    {
        const CGalleryLockScope lock;
        // The read-only flag is cleared under the lock before the final check, which confirms that
        // no item was copied in.
        organization->SetReadOnly(false);
    }
    EXPECT_TRUE(ItemsOf(folder).empty());
}

TEST_F(GalleryTreeDragDropTest, DisplayDragReportsMoveOrCopyByTheSourcesMask)
{
    CGalleryActivity* source = FolderWithItems({"shown"});
    CGalleryActivity* target = FolderWithItems({});
    const std::vector<CGalleryObject*> items = ItemsOf(source);
    ASSERT_EQ(items.size(), 1u);
    // Before setDragObjects, the same call answers Copy. Once a display drag is in progress, the
    // mask decides: Copy|Move|Link gives Move, and Copy|Link gives Copy. A null target gives
    // IgnoreAction whatever the mask.
    EXPECT_EQ(dragDrop().validateDrop(target, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    panel->setDragObjects(source, Array(items));
    EXPECT_TRUE(dragDrop().isDisplayDrag());
    EXPECT_EQ(dragDrop().validateDrop(target, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), Qt::MoveAction);
    EXPECT_EQ(dragDrop().validateDrop(target, Qt::CopyAction | Qt::LinkAction), Qt::CopyAction);
    EXPECT_EQ(dragDrop().validateDrop(nullptr, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);

    // Over the tree the same, at the row's middle and on its edge between
    // two rows.
    const QModelIndex row = RowOf(target);
    ASSERT_TRUE(row.isValid());
    const QRect rect = panel->tree()->visualRect(row);
    QMimeData data;
    // The mime data is empty: the display drag's items come from the drag state, not from the
    // pasteboard. At the row's centre, with Copy|Move offered, the answer is Move; on its top
    // edge, with only Copy offered, the answer is Copy.
    EXPECT_EQ(TreeMoveAction(panel->tree(), rect.center(), &data, Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(TreeMoveAction(panel->tree(), QPoint(rect.center().x(), rect.top()), &data, Qt::CopyAction),
              Qt::CopyAction);
    // The drop moves the item (same organization) and ends the drag state.
    EXPECT_TRUE(TreeDrop(panel->tree(), QPoint(rect.center().x(), rect.top()), &data, Qt::CopyAction | Qt::MoveAction));
    // After the drop, the drag state is cleared, the item sits in the target, and the source is
    // left empty.
    EXPECT_FALSE(dragDrop().isDisplayDrag());
    EXPECT_EQ(TitlesOf(ItemsOf(target)), QStringList{QStringLiteral("shown")});
    EXPECT_TRUE(ItemsOf(source).empty());
}

TEST_F(GalleryTreeDragDropTest, DisplayDragItemsAreFoundAgainAtTheDrop)
{
    CGalleryActivity* source = FolderWithItems({"kept", "removed"});
    CGalleryActivity* target = FolderWithItems({});
    std::vector<CGalleryObject*> items = ItemsOf(source);
    ASSERT_EQ(items.size(), 2u);
    panel->setDragObjects(source, Array(items));
    // One of them leaves the gallery during the drag.
    CGalleryObject* removed = nullptr;
    {
        const CGalleryLockScope lock;
        // The item's title is read under the lock to find which one is "removed", because ItemsOf
        // is not relied on for order.
        removed = QStringFromAtl(items[0]->GetDisplayTitle()) == QStringLiteral("removed") ? items[0] : items[1];
    }
    CAtlArray<CGalleryObject*> gone;
    gone.Add(removed);
    ASSERT_EQ(CGallery::DeleteObjectsFromGallery(gone), S_OK);
    CAtlArray<CGalleryObject*> remaining;
    // dragObjects gives back only the items still in the gallery, so 2 dragged minus 1 deleted
    // leaves 1.
    dragDrop().dragObjects(remaining);
    EXPECT_EQ(remaining.GetCount(), 1u);
    // With no pasteboard data, the drop takes its items from the drag state: only "kept" arrives,
    // and the state ends.
    EXPECT_TRUE(panel->addFilesFromPasteboard(nullptr, target));
    EXPECT_EQ(TitlesOf(ItemsOf(target)), QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(dragDrop().isDisplayDrag());
    // A drag that ended without a drop leaves no state either.
    panel->setDragObjects(source, Array({}));
    panel->clearDragObjects();
    EXPECT_FALSE(dragDrop().isDisplayDrag());
}

TEST_F(GalleryTreeDragDropTest, OutsidePictureDroppedOnAFolderRowBecomesAnItem)
{
    CGalleryActivity* folder = FolderWithItems({});
    const QModelIndex row = RowOf(folder);
    ASSERT_TRUE(row.isValid());
    const QRect rect = panel->tree()->visualRect(row);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Picture("outside"))});
    // Material from outside is offered Copy|Move and answers Copy. The drop lands on the row's
    // bottom edge, and the row still receives it.
    EXPECT_EQ(TreeMoveAction(panel->tree(), rect.center(), &data, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_TRUE(TreeDrop(panel->tree(), QPoint(rect.center().x(), rect.bottom()), &data, Qt::CopyAction));
    EXPECT_EQ(TitlesOf(ItemsOf(folder)), QStringList{QStringLiteral("outside")});
    EXPECT_FALSE(TemporaryFolderLeft());
    EXPECT_TRUE(galleryPrompts.sheets.empty());
}
