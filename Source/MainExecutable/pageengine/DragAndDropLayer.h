// CDragAndDropLayer: drags of the page's own objects and the feedback of
// drags over the page. A drag of selected objects is handed to the view as
// a system drag; while it is over the page the objects either follow the
// pointer themselves (a move) or stay where they were while a half-opaque
// picture follows it (a copy). Data dragged in from elsewhere shows only
// the picture. At the drop the page's own objects are put into place under
// one "Move" undo record, or the view is told where the dropped data lands;
// objects moved to another page or document leave this one.
//
// The view's drag runs inside StartDragAndDrop: the enter, over, leave and
// drop calls of the drag arrive on the same thread before it returns.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/AtlArray.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/PageLayer.h"

#include <memory>

class IDocumentUIState;
class INotePageController;
class INotePageModel;
class IWhiteboardPageUtilities;
class KXImage;

// How transparent the feedback picture is painted (out of 256).
constexpr int kFeedbackTransparency = 128;

class CDragAndDropLayer : public CPageLayer
{
public:
    CDragAndDropLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);
    ~CDragAndDropLayer() override;

    // Runs the view's drag of the identified objects (topmost first), which
    // started at pt, and returns when it has ended. When the objects were
    // moved to another document, ids is emptied. E_UNEXPECTED while a drag
    // runs already or without a page.
    [[nodiscard]] virtual HRESULT StartDragAndDrop(CAtlArray<tagANNOTATION_ID>& ids, CPoint pt);
    // The objects of the drag under way, which drop targets leave out.
    virtual CAtlArray<tagANNOTATION_ID>& GetIDsOfDraggedAnnotations() { return m_draggedIDs; }
    // The view moved the dragged objects to another page of the document
    // during the drag: they leave this one. Nothing outside a drag.
    void RemoveDraggedAnnotationsFromCurrentPage();

    // CPageLayer
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    // Takes ownership of the feedback picture.
    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override;
    // Where dropped data is to be placed; the feedback goes.
    CPoint RemoveDragDropFeedback(tagPOINT pt) override;
    bool OnDropMoveMyAnnotations(tagPOINT pt) override;
    void OnDragLeave() override;
    // 1 while pt lies within the page's width, else 0 (nothing changes).
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;

    // Shows the drag at pt: own objects follow it (a move) or go back and
    // leave it to the picture (a copy).
    bool SetupFeedback(tagPOINT pt, bool copy);
    // Moves the dragged objects by to − from, recording no undo step (the
    // record of the drag's start covers them). Infinite cloners stay.
    void MoveAnnotationsFromPointToPoint(CPoint from, CPoint to);
    void MoveFeedbackImage(CPoint pt);
    // Page units; empty without a picture.
    CRect GetFeedbackImageRect() const;
    void DeleteFeedbackImage();
    bool IsClonerAnnotation(tagANNOTATION_ID id);

    bool HasFeedbackImage() const { return m_pFeedbackImage != nullptr; }
    CSize GetGrabOffset() const { return m_grabOffset; }
    // True while own objects follow the pointer away from where they were.
    bool AreObjectsMoved() const { return m_bObjectsMoved; }

private:
    INotePageController* Controller() const;
    INotePageModel* Model() const;
    bool AreOwnObjectsDragged() const { return !m_draggedObjects.IsEmpty(); }
    // Step 6 of a drag: what its end means for the undo list and the page.
    void FinishDrag(bool moved, UINT undoPosition, CAtlArray<tagANNOTATION_ID>& ids);
    void RemoveDraggedObjects(bool keepCloners);
    void ScrollToShowPageBottom();

    IWhiteboardPageUtilities* m_pUtilities;
    IDocumentUIState* m_pUIState;
    CPoint m_ptDragOrigin{0, 0};
    CPoint m_ptObjectsPosition{0, 0};
    bool m_bObjectsMoved = false;
    // Bottom-most first, as the objects are handed to the view.
    CAtlArray<tagANNOTATION_ID> m_draggedIDs;
    CAnnotationArray m_draggedObjects;
    CSize m_grabOffset{0, 0};
    std::unique_ptr<KXImage> m_pFeedbackImage;
    CPoint m_ptFeedback{0, 0};
    // From the start of a drag of own objects until the view's drag returns.
    bool m_bDragRunning = false;
    // Set when the view took the objects to another page during the drag:
    // the undo list then holds the record of both pages.
    bool m_bMovedToAnotherPage = false;
};
