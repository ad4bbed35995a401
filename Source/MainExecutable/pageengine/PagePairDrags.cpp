// Drags over the side-by-side view: the page under the pointer takes the
// drag, a drag that crosses to the other page leaves the first, and objects
// dragged from one page to the other are pasted there as copies.
#include "pageengine/PagePairDrags.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/DualWhiteboardPage.h"

void CPagePairDrags::DragStartedWith(CAnnotationArray& objects)
{
    m_draggedAnnotations.RemoveAll();
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(objects[i], GetTempFileManager());
        if (copy != nullptr)
            m_draggedAnnotations.Add(copy);
    }
}

void CPagePairDrags::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    // The view hands its picture over, as to a single page; a picture this
    // object already holds stays as it is.
    if (feedback == nullptr)
        m_pDragImage = std::make_unique<KXBitmap>(1, 1);
    else if (feedback != m_pDragImage.get())
        m_pDragImage.reset(feedback);
    m_nDragEnterPage = GetActivePage();
    const tagPOINT p = TransformPoint(pt, false);
    Active()->OnDragEnter(type, DragImageForPage(), copy, p);
}

KXImage* CPagePairDrags::DragImageForPage() const
{
    // A page's drag layer takes over the picture it is given and frees it
    // when the drag leaves the page, so each page gets a copy of its own.
    return m_pDragImage != nullptr ? m_pDragImage->Clone() : nullptr;
}

void CPagePairDrags::OnDragLeave()
{
    Active()->OnDragLeave();
}

int32_t CPagePairDrags::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    CDualWhiteboardPage* before = Active();
    const tagPOINT p = TransformPoint(pt, true);
    if (Active() != before) {
        // The page the drag leaves frees its own copy of the picture.
        before->OnDragLeave();
        Active()->OnDragEnter(type, DragImageForPage(), copy, p);
        RedrawAll();
    }
    return Active()->OnDragOver(type, copy, p);
}

bool CPagePairDrags::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->IsDropOnContainer(type, p);
}

HRESULT CPagePairDrags::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    const tagPOINT p = TransformPoint(pt, false);
    return Active()->HandleDropOnContainer(type, p, files);
}

CPoint CPagePairDrags::RemoveDragDropFeedback(tagPOINT pt)
{
    const tagPOINT p = TransformPoint(pt, false);
    const CPoint result = Active()->RemoveDragDropFeedback(p);
    RedrawAll();
    return result;
}

bool CPagePairDrags::OnDropMoveMyAnnotations(tagPOINT pt)
{
    if (m_nDragEnterPage == GetActivePage()) {
        // Dropped where the drag entered: the page moves its own objects.
        m_draggedAnnotations.RemoveAll();
    } else if (INotePageController* controller = Active()->GetNotePageController(); controller != nullptr) {
        // Dropped on the other page: the copies land there, centred on the
        // drop point; they stay here for a later drop.
        const tagPOINT at = TransformPoint(pt, false);
        PointF point(static_cast<float>(at.x), static_cast<float>(at.y));
        CAtlArray<tagANNOTATION_ID> pasted;
        IgnoreResult(
            controller->PasteAnnotationsOnPage(m_draggedAnnotations, point, false, false, false, false, true, pasted),
            "a failed paste leaves the page as it was");
    }
    const bool result = Active()->OnDropMoveMyAnnotations(TransformPoint(pt, false));
    RedrawAll();
    return result;
}
