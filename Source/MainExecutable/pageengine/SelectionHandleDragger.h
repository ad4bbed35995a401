// CSelectionHandleDragger: the selection's handle drags. It holds the drag
// of a resize or rotate handle under way (CHandleDrag) from the button-down
// to the button-up, turns the other selected objects with a rotated one,
// and keeps what a resize of a movie's frame through the movie's own window
// needs: whether one is running and where the last button-down hit nothing
// of the selection, which is where that frame was grabbed.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "pageengine/HandleDrag.h"

#include <memory>

class INotePageController;

class CSelectionHandleDragger
{
public:
    // Replaces the drag under way (the old one lets the thumbnail go
    // first).
    void Start(INotePageController* controller, const CComPtr<IAnnotation4Base>& object, HITTEST handle, tagPOINT pt);
    // Ends the drag; the thumbnail is redrawn once, with the last step in it.
    void Stop() { m_pHandleDrag.reset(); }
    // One step of the drag under way; nothing without one.
    void ResizeTo(tagPOINT pt, bool keepProportions, float rawZoom);
    // The objects of `selection` other than the grabbed one turn with it.
    void RotateTo(tagPOINT pt, const CAtlArray<tagANNOTATION_ID>& selection, float rawZoom);
    // The drag under way, or null.
    const CHandleDrag* Get() const { return m_pHandleDrag.get(); }

    // Where a button-down hit nothing of the selection.
    void NoteEmptySpace(tagPOINT pt) { m_ptEmptySpace = CPoint(pt); }
    const CPoint& GetEmptySpace() const { return m_ptEmptySpace; }
    // A point on either axis' zero counts as none noted.
    bool HasEmptySpace() const { return m_ptEmptySpace.x != 0 && m_ptEmptySpace.y != 0; }

    // A resize of a movie's frame through its own window; the end also
    // forgets the point and stops the drag.
    void BeginWindowResize() { m_bWindowResizeRunning = true; }
    void EndWindowResize();
    bool IsWindowResizeRunning() const { return m_bWindowResizeRunning; }

private:
    std::unique_ptr<CHandleDrag> m_pHandleDrag;
    CPoint m_ptEmptySpace{0, 0};
    bool m_bWindowResizeRunning = false;
};
