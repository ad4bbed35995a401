/*
 * Implements one drag of a resize or rotate handle. The constructor picks the undo type to push
 * and, for a resize, reads whether the object always keeps its proportions and its height-to-width
 * ratio. StepTo gates both kinds of move: it drops repeated points and pushes the pending undo
 * record exactly once. ResizeTo and RotateTo then leave the geometry to the controller.
 */
#include "pageengine/HandleDrag.h"

#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"

#include <cmath>

CHandleDrag::CHandleDrag(INotePageController* controller, const CComPtr<IAnnotation4Base>& object, HITTEST handle,
                         tagPOINT start)
    : m_pController(controller), m_thumbnailLock(controller), m_pObject(object), m_ptLast(start),
      m_pendingUndo(handle == HITTEST_RESIZE ? UNDOTYPE_RESIZE : UNDOTYPE_ROTATE)
{
    // Rotations and null objects skip reading the proportion settings.
    if (handle != HITTEST_RESIZE || m_pObject == nullptr)
        return;
    CBoolProp keeps(PROP_SIZE_FLAG, false);
    if (SUCCEEDED(m_pObject->GetProperty(&keeps)))
        m_bKeepsProportions = keeps.m_value;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(m_pObject->get_RawPosition(&left, &top, &right, &bottom), "an object without a frame keeps the zeros");
    // A zero-width object keeps the ratio at -1.
    if (right - left != 0.0f)
        m_fAspectRatio = std::fabs((bottom - top) / (right - left));
}

tagANNOTATION_ID CHandleDrag::ObjectId() const
{
    return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(m_pObject));
}

bool CHandleDrag::StepTo(tagPOINT pt)
{
    if (m_pObject == nullptr || m_pController == nullptr || (pt.x == m_ptLast.x && pt.y == m_ptLast.y))
        return false;
    m_ptLast = CPoint(pt);
    if (m_pendingUndo != UNDOTYPE_NONE) {
        m_pController->PushPageStateForUndo(m_pendingUndo, false);
        m_pendingUndo = UNDOTYPE_NONE;
    }
    return true;
}

void CHandleDrag::ResizeTo(tagPOINT pt, bool shift, float rawZoom)
{
    if (!StepTo(pt))
        return;
    const bool line = m_pObject->GetAnnotationType() == ANNOTATION_STRAIGHT_LINE;
    // A straight line keeps its angle only with Shift; other objects keep their proportions until
    // they are released, and after that only with Shift.
    const bool keep = line ? shift : (!m_bProportionsReleased || shift);
    const float distance = m_pController->PositionResizeHandle(ObjectId(), pt.x, pt.y, keep, rawZoom);
    // The distance is scaled by the zoom; for example, 60 at zoom 2 gives 120, which exceeds the
    // slack of 100 and releases the proportions.
    if (!m_bKeepsProportions && distance * rawZoom > kProportionalResizeSlack)
        m_bProportionsReleased = true;
}

void CHandleDrag::RotateTo(tagPOINT pt, const CAtlArray<tagANNOTATION_ID>& others, float rawZoom)
{
    if (!StepTo(pt))
        return;
    // UI updates stay locked while the grabbed object and the others turn, so they all show the
    // change together.
    m_pController->LockUIUpdates();
    const float delta = m_pController->PositionRotateHandle(ObjectId(), pt.x, pt.y, rawZoom);
    // A zero angle leaves the other selected objects untouched.
    if (delta != 0.0f) {
        for (UINT i = 0; i < others.GetCount(); i++)
            m_pController->DeltaRotation(others[i], delta);
    }
    m_pController->UnlockUIUpdates(true);
}
