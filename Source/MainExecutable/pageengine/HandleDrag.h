// CHandleDrag: one drag of a selected object's resize or rotate handle, from
// the button-down on the handle to the button-up. The page controller does
// the geometry; the drag decides when a resize keeps the object's
// proportions, turns the other selected objects with the grabbed one, and
// keeps the page's thumbnail from being redrawn at every step.
//
// The drag's undo record ("Resize" or "Rotate") is pushed just before the
// first step that moves the handle, not at the button-down: a click on a
// handle that never moves changes nothing and must leave nothing to undo.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/UpdateLocks.h"

class INotePageController;

// How far, in view pixels, the pointer may stray from the proportional path
// before a resize lets the proportions go.
constexpr float kProportionalResizeSlack = 100.0f;

class CHandleDrag
{
public:
    // handle is HITTEST_RESIZE or HITTEST_ROTATE; start is the button-down
    // point on it.
    CHandleDrag(INotePageController* controller, const CComPtr<IAnnotation4Base>& object, HITTEST handle,
                tagPOINT start);
    CHandleDrag(const CHandleDrag&) = delete;
    CHandleDrag& operator=(const CHandleDrag&) = delete;

    const CComPtr<IAnnotation4Base>& GetObject() const { return m_pObject; }
    // Height over width of the object as it was grabbed; -1 without width.
    float GetAspectRatio() const { return m_fAspectRatio; }
    bool AreProportionsReleased() const { return m_bProportionsReleased; }

    // Puts the resize handle at pt. shift is the Shift key: a straight line
    // keeps its angle only with it; any other object keeps its proportions
    // until the pointer strays more than the slack from them, and from then
    // on only with Shift. An object that always keeps its proportions never
    // lets them go.
    void ResizeTo(tagPOINT pt, bool shift, float rawZoom);
    // Turns the object so that its rotate handle points at pt, and turns
    // each of others by the same angle.
    void RotateTo(tagPOINT pt, const CAtlArray<tagANNOTATION_ID>& others, float rawZoom);

private:
    // False when pt is where the last step left the handle.
    bool StepTo(tagPOINT pt);
    tagANNOTATION_ID ObjectId() const;

    INotePageController* m_pController;
    CThumbnailLock m_thumbnailLock;
    CComPtr<IAnnotation4Base> m_pObject;
    CPoint m_ptLast;
    float m_fAspectRatio = -1.0f;
    bool m_bProportionsReleased = false;
    bool m_bKeepsProportions = false;
    // Pushed before the first step; UNDOTYPE_NONE once it is.
    tagUNDOREDOTYPE m_pendingUndo;
};
