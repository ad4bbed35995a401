// IPageDragDrop: a drag over the page and its drop, whether it comes from
// outside (files, gallery items, pasteboard data) or from the page's own
// objects, and the questions the view asks when a drag of its own ends.
// Points are in view pixels.
#pragma once

#include "annotations/DragType.h"
#include "foundation/Rect.h"

class COrvelFilePathArray;
class KXImage;

class IPageDragDrop
{
public:
    virtual ~IPageDragDrop() = default;
    // The page takes over the feedback picture.
    virtual void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) = 0;
    virtual void OnDragLeave() = 0;
    virtual int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) = 0;
    virtual bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) = 0;
    virtual HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) = 0;
    virtual CPoint RemoveDragDropFeedback(tagPOINT pt) = 0;
    virtual bool OnDropMoveMyAnnotations(tagPOINT pt) = 0;
    virtual void RemoveDraggedAnnotationsFromCurrentPage() = 0;
    virtual bool DidFlashOriginateDragAndDrop() = 0;
};
