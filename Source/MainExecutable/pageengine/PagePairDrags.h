// CPagePairDrags: drags over the side-by-side view. The page under the
// pointer takes the drag (with a copy of the view's drag picture of its
// own), a drag that crosses to the other page leaves the first one, and
// objects dragged from one page and dropped on the other are pasted there
// as copies, which stay for a later drop. The object that owns the pages
// says which page is active and repaints both.
#pragma once

#include "annotations/AnnotationArray.h"
#include "pageengine/PagePairRouter.h"

#include <memory>

class CPagePairDrags : public CPagePairRouter
{
public:
    // Keeps copies of the objects a page starts to drag, to paste them when
    // they are dropped on the other page.
    void DragStartedWith(CAnnotationArray& objects);

    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override;
    void OnDragLeave() override;
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override;
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override;
    CPoint RemoveDragDropFeedback(tagPOINT pt) override;
    bool OnDropMoveMyAnnotations(tagPOINT pt) override;

    // The index of the active page.
    virtual int GetActivePage() const = 0;
    // Repaints both pages with their frames.
    virtual void RedrawAll() = 0;

private:
    // A new copy of the drag picture, for a page to own; null without one.
    KXImage* DragImageForPage() const;

    // The picture of the drag over the view, taken over from the view.
    std::unique_ptr<KXImage> m_pDragImage;
    CAnnotationArray m_draggedAnnotations;
    int m_nDragEnterPage = -1;
};
