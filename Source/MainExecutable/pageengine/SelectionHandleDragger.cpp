// The selection's handle drags and the state of a movie's frame resize.
#include "pageengine/SelectionHandleDragger.h"

void CSelectionHandleDragger::Start(INotePageController* controller, const CComPtr<IAnnotation4Base>& object,
                                    HITTEST handle, tagPOINT pt)
{
    // The old drag is destroyed before the new one is built. A plain assignment of make_unique
    // would build the new one while the old one still existed.
    m_pHandleDrag.reset();
    m_pHandleDrag = std::make_unique<CHandleDrag>(controller, object, handle, pt);
}

void CSelectionHandleDragger::ResizeTo(tagPOINT pt, bool keepProportions, float rawZoom)
{
    if (m_pHandleDrag != nullptr)
        m_pHandleDrag->ResizeTo(pt, keepProportions, rawZoom);
}

void CSelectionHandleDragger::RotateTo(tagPOINT pt, const CAtlArray<tagANNOTATION_ID>& selection, float rawZoom)
{
    if (m_pHandleDrag == nullptr)
        return;
    CAtlArray<tagANNOTATION_ID> others;
    // With one selected object, or no grabbed object, `others` stays empty and only the grabbed
    // object turns.
    if (selection.GetCount() > 1 && m_pHandleDrag->GetObject() != nullptr) {
        // The grabbed object is matched by identifier and left out. For example, selection {4, 9,
        // 2} with 9 grabbed gives others {4, 2}.
        const auto grabbed = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(m_pHandleDrag->GetObject()));
        for (UINT i = 0; i < selection.GetCount(); i++) {
            if (selection[i] != grabbed)
                others.Add(selection[i]);
        }
    }
    m_pHandleDrag->RotateTo(pt, others, rawZoom);
}

void CSelectionHandleDragger::EndWindowResize()
{
    // Clearing the point to (0, 0) makes HasEmptySpace answer false until the next button-down is
    // noted.
    m_bWindowResizeRunning = false;
    m_ptEmptySpace = CPoint(0, 0);
    m_pHandleDrag.reset();
}
