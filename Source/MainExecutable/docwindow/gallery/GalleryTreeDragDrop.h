// CGalleryTreeDragDrop: drag and drop on the gallery panel's tree. A folder
// dragged from the tree carries this process's reference to it (its
// identifier, taken back only by this process); a drop on a folder that
// takes additions moves or copies that folder, or the items a drag of the
// display area carries, or adds outside material (files, pictures, text,
// page objects) as gallery items. The items of a display-area drag are
// remembered by identifier and found again at the drop, so that a reload
// of their collection meanwhile leaves nothing stale. Main thread only.
#pragma once

#include "foundation/AtlArray.h"
#include "gallery/model/GalleryCachedObject.h"

#include <QModelIndexList>
#include <Qt>

#include <vector>

class CGalleryWnd;
class QMimeData;
class QObject;
struct CGalleryObject;

class CGalleryTreeDragDrop
{
public:
    // Action bits of a folder that may be dragged.
    static constexpr uint32_t kDragActions = 0x0080 | 0x1000;

    explicit CGalleryTreeDragDrop(CGalleryWnd& window);
    CGalleryTreeDragDrop(const CGalleryTreeDragDrop&) = delete;
    CGalleryTreeDragDrop& operator=(const CGalleryTreeDragDrop&) = delete;

    // The payload of a drag of the rows: one folder that may be dragged;
    // null (no drag) otherwise. The caller owns it.
    QMimeData* mimeDataForRows(const QModelIndexList& rows) const;
    // The operation a drop on the object would do: none for an object that
    // takes no additions; Move for a display-area drag whose source allows
    // copy and move; Copy otherwise.
    Qt::DropAction validateDrop(CGalleryObject* target, Qt::DropActions sourceActions) const;
    // Takes the drop onto the object. A folder dragged from a tree of this
    // process is moved or copied there (a folder gone meanwhile: nothing);
    // anything else goes through addFilesFromPasteboard.
    bool acceptDrop(const QMimeData* data, QObject* source, CGalleryObject* target);
    // Adds what a drop carries to the folder: the display-area drag's
    // items, else the drag's content through the gallery helper, with the
    // failure report. False when the target takes nothing. The drag state
    // is cleared in every case.
    bool addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target);

    // A drag of the display area's items began in the folder / ended.
    void setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects);
    void clearDragObjects();
    bool isDisplayDrag() const { return m_bDisplayDrag; }
    // The drag's items as they are in the gallery now (gone ones left out).
    void dragObjects(CAtlArray<CGalleryObject*>& objects) const;

private:
    CGalleryWnd& m_window;
    bool m_bDisplayDrag = false;
    CGalleryCachedObject m_source;
    std::vector<CGalleryCachedObject> m_objects;
};
