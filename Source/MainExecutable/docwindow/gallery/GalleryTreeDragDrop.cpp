/*
 * Runs drag and drop on the gallery tree in two halves: CGalleryTreeDragDrop decides what a drag
 * carries and what a drop does, and CGalleryTreeOutlineView passes Qt's drag events to it.
 * startDrag asks mimeDataForRows for one folder's reference. Each dragMoveEvent and the final
 * dropEvent ask validateDrop for the action, and an allowed drop goes on to acceptDrop. A
 * display-area drag registers its items first through setDragObjects. The drop clears that state
 * on every path that reaches addFilesFromPasteboard or the tree-folder branch.
 */
#include "docwindow/gallery/GalleryTreeDragDrop.h"

#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryHelper.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "pageview/PasteboardTypes.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

namespace {

// Whether the object takes additions (the add action granted).
bool TakesAdditions(CGalleryObject* object)
{
    if (object == nullptr)
        return false;
    const CGalleryReadScope lock;
    return object->GetAction(eGalleryActionAcceptsDrop);
}

bool TakesAdditionsAsFolder(CGalleryObject* object)
{
    if (object == nullptr)
        return false;
    const CGalleryReadScope lock;
    // Unlike TakesAdditions, this also requires a folder (activity), because the drop paths cast
    // the target to CGalleryActivity.
    return object->GetType() == eGalleryObjectActivity && object->GetAction(eGalleryActionAcceptsDrop);
}

} // namespace

CGalleryTreeDragDrop::CGalleryTreeDragDrop(CGalleryWnd& window) : m_window(window) {}

QMimeData* CGalleryTreeDragDrop::mimeDataForRows(const QModelIndexList& rows) const
{
    // Only a single valid selected row can be dragged; a selection of several rows starts no drag.
    if (rows.size() != 1 || !rows.first().isValid())
        return nullptr;
    CGalleryObject* object = m_window.treeModel()->itemFor(rows.first())->galleryObject();
    CAtlString identifier;
    {
        const CGalleryReadScope lock;
        // Under the read lock, the object must be a folder and carry at least one of the
        // kDragActions bits.
        if (object == nullptr || object->GetType() != eGalleryObjectActivity ||
            (uint32_t(object->GetActions()) & kDragActions) == 0)
            return nullptr;
        identifier = object->GetIdentifier();
    }
    if (identifier.IsEmpty())
        return nullptr;
    // Held in a unique_ptr while it is filled, then released to the caller, who owns it.
    auto data = std::make_unique<QMimeData>();
    FillPasteboardWithGalleryTreeReference(data.get(), identifier);
    return data.release();
}

Qt::DropAction CGalleryTreeDragDrop::validateDrop(CGalleryObject* target, Qt::DropActions sourceActions) const
{
    if (!TakesAdditions(target))
        return Qt::IgnoreAction;
    // Move needs a display-area drag and a source that offers both copy and move; any other drag
    // gets Copy.
    if (m_bDisplayDrag && (sourceActions & Qt::CopyAction) && (sourceActions & Qt::MoveAction))
        return Qt::MoveAction;
    return Qt::CopyAction;
}

bool CGalleryTreeDragDrop::acceptDrop(const QMimeData* data, QObject* source, CGalleryObject* target)
{
    if (!TakesAdditionsAsFolder(target))
        return false;
    CAtlString identifier;
    // Only a drag from a gallery tree view that carries a folder reference takes this branch;
    // everything else is added as material.
    if (qobject_cast<CGalleryTreeOutlineView*>(source) != nullptr &&
        GalleryTreeReferenceOnPasteboard(data, identifier)) {
        CAtlArray<CGalleryObject*> folders;
        {
            const CGalleryReadScope lock;
            // Found again by its identifier: a folder gone meanwhile is no
            // longer there to move.
            if (CGalleryObject* folder = CGallery::GetExistingObject(identifier, eGalleryObjectActivity))
                folders.Add(folder);
        }
        // The drag state is cleared on this path whether or not the folder was found again.
        clearDragObjects();
        if (folders.IsEmpty())
            return false;
        IgnoreResult(CGallery::CopyOrMoveObjectsWithinGallery(folders, static_cast<CGalleryActivity*>(target)),
                     "a refused move changes nothing; the engine tells what it added");
        // Returns true once the move is handed to the engine, even if the engine refuses it.
        return true;
    }
    return addFilesFromPasteboard(data, target);
}

bool CGalleryTreeDragDrop::addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target)
{
    if (!TakesAdditionsAsFolder(target)) {
        clearDragObjects();
        return false;
    }
    // The items are read back through dragObjects before clearDragObjects empties the list. An
    // empty result still counts as taken.
    if (m_bDisplayDrag) {
        CAtlArray<CGalleryObject*> objects;
        dragObjects(objects);
        clearDragObjects();
        if (!objects.IsEmpty())
            IgnoreResult(CGallery::CopyOrMoveObjectsWithinGallery(objects, static_cast<CGalleryActivity*>(target)),
                         "a refused move changes nothing; the engine tells what it added");
        return true;
    }
    CAtlArray<COrvelFilePath> failed;
    // Items the helper could not add are collected in failed and reported together afterwards.
    IgnoreResult(GalleryHelper::addFilesFromPasteboard(data, ePasteboardKind::Drag, target, failed),
                 "what was not added is reported below");
    clearDragObjects();
    IgnoreResult(m_window.commands().showFailedAddFilesDialog(failed), "the notice was the report");
    return true;
}

void CGalleryTreeDragDrop::setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects)
{
    // The cached records are made under the read lock; null entries are skipped.
    const CGalleryReadScope lock;
    m_bDisplayDrag = true;
    m_source = CGalleryCachedObject(source);
    m_objects.clear();
    for (UINT i = 0; i < objects.GetCount(); ++i)
        if (objects[i] != nullptr)
            m_objects.emplace_back(objects[i]);
}

void CGalleryTreeDragDrop::clearDragObjects()
{
    m_bDisplayDrag = false;
    m_source = CGalleryCachedObject();
    m_objects.clear();
}

void CGalleryTreeDragDrop::dragObjects(CAtlArray<CGalleryObject*>& objects) const
{
    const CGalleryReadScope lock;
    // Appends to the caller's array without emptying it. Records whose object is gone give null
    // and are left out.
    for (const CGalleryCachedObject& record : m_objects)
        if (CGalleryObject* object = record.GetObject())
            objects.Add(object);
}

// ------------------------------------------------------------ the tree view

void CGalleryTreeOutlineView::setDragDrop(CGalleryTreeDragDrop* dragDrop)
{
    // A null handler turns drag and drop off; the drop indicator stays hidden either way.
    m_dragDrop = dragDrop;
    setDragEnabled(dragDrop != nullptr);
    setAcceptDrops(dragDrop != nullptr);
    setDropIndicatorShown(false);
    setDragDropMode(dragDrop != nullptr ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

CGalleryObject* CGalleryTreeOutlineView::dropTargetAt(const QPointF& position) const
{
    // A drop between two rows lands on the row under the pointer.
    const QModelIndex row = indexAt(position.toPoint());
    // No row under the pointer gives null, which validateDrop refuses.
    if (!row.isValid())
        return nullptr;
    return static_cast<CGalleryTreeModel*>(model())->itemFor(row)->galleryObject();
}

void CGalleryTreeOutlineView::startDrag(Qt::DropActions)
{
    if (m_dragDrop == nullptr)
        return;
    // The actions Qt passes in are not used: the payload and the offered actions come from the
    // handler.
    QMimeData* data = m_dragDrop->mimeDataForRows(selectionModel()->selectedRows());
    if (data == nullptr)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Offers copy and move, with move as the default; exec blocks until the drag ends.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void CGalleryTreeOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted for its whole way over the tree; each move decides.
    if (m_dragDrop == nullptr) {
        event->ignore();
        return;
    }
    event->accept();
}

void CGalleryTreeOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move asks validateDrop again for the object under the pointer, so the allowed action
    // can change from row to row.
    const Qt::DropAction action = m_dragDrop != nullptr
                                      ? m_dragDrop->validateDrop(dropTargetAt(event->position()), event->possibleActions())
                                      : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CGalleryTreeOutlineView::dropEvent(QDropEvent* event)
{
    CGalleryObject* target = dropTargetAt(event->position());
    const Qt::DropAction action =
        m_dragDrop != nullptr ? m_dragDrop->validateDrop(target, event->possibleActions()) : Qt::IgnoreAction;
    // With no handler the action is IgnoreAction, so the short-circuit never reaches acceptDrop
    // through a null handler.
    if (action == Qt::IgnoreAction || !m_dragDrop->acceptDrop(event->mimeData(), event->source(), target)) {
        event->ignore();
        return;
    }
    // The drop action is reported only after acceptDrop has taken the drop.
    event->setDropAction(action);
    event->accept();
}
