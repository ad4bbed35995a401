// CGalleryDisplayDragDrop: dragging the gallery display area's selected
// items out as file addresses, and taking files dropped into the shown
// folder. Items may be moved out of a folder that allows it, by a drag
// inside the program; otherwise they are copied or linked. Only items whose
// files exist are dragged, and the owner (the gallery panel) is told which
// objects travel while the drag runs. A drop is taken by a shown folder
// that accepts items, never from a drag of this area. Main thread only.
#pragma once

#include "docwindow/gallery/GalleryDisplayArea.h"
#include "shell/NonCopyable.h"

#include <Qt>

#include <functional>

class CGalleryDisplaySet;
class QObject;

class CGalleryDisplayDragDrop : private CNonCopyable
{
public:
    // The owner (none: drops are refused) is not owned; a drag's QDrag
    // belongs to source.
    CGalleryDisplayDragDrop(IGalleryDisplayOwner* owner, CGalleryDisplaySet& displays, QObject* source);

    // Drags the shown display's selected items and returns when the drag
    // has ended.
    void startDragOfSelection();
    // Copy, generic and move for a drag inside the program from a folder
    // whose items may be moved out; copy and generic otherwise.
    Qt::DropActions dragSourceOperations(bool local) const;
    // Whether a drop is taken now (no drag of this area under way, a shown
    // folder that accepts items).
    bool acceptsDrop() const;
    bool isDragging() const { return m_bDragging; }
    // A new press: no drag of this area is under way.
    void resetDragging() { m_bDragging = false; }

    // A drag enters the area: whether it may drop here (the owner then
    // forgets the objects of a drag of its own).
    bool enter();
    // The dropped data goes into the shown folder; false when not taken.
    bool drop(const QMimeData* data);

    // Starts a drag of the data out of the area and waits for its end; the
    // program runs a QDrag, tests record the call.
    std::function<void(QMimeData* data, Qt::DropActions actions)> StartDrag;

private:
    IGalleryDisplayOwner* m_pOwner;
    CGalleryDisplaySet& m_displays;
    bool m_bDragging = false;
};
