// CAnnotationHandles: where the parts of a selected page object stand at a
// zoom: its selection frame, the resize and rotation handles, the context
// button and the link and sound badges, and the rectangle to repaint round
// them. Made for one call over an object (it holds only a reference), so
// that page objects, of which a page holds thousands, carry nothing more.
// It asks the object's own overridable operations where a kind may place
// a part otherwise.
#pragma once

#include "drawing/RectF.h"
#include "foundation/Rect.h"

class CAnnotationBase;

// The location that means "no context button".
constexpr float kNoContextButton = -9999.9f;
// The width of the page, whose margins keep the context button in view.
constexpr float kContextButtonPageWidth = 800.0f;

class CAnnotationHandles
{
public:
    explicit CAnnotationHandles(CAnnotationBase& object) : m_object(object) {}

    // The object's rectangle grown to its selection rectangle at the zoom.
    RectF SelectionRect(float zoom) const;
    // The selection rectangle grown by the handles' reach and, with badges,
    // by the badges' room, as the integer box of its turned corners.
    CRect RedrawRect(bool withBadges, float zoom) const;
    // The resize point, the frame and the rotation point.
    void MakeResizeHandles(float zoom, PointF& resizePoint, RectF& frame, PointF& rotationPoint) const;
    RectF GetLinkLocation(float zoom) const;
    // Beside the link badge when there is one, else in its place.
    RectF GetSoundLocation(float zoom) const;
    // The top-right corner of the turned frame, slid along its edges to stay
    // inside the page's margins; (kNoContextButton, kNoContextButton) when
    // that point falls outside the frame.
    PointF GetContextButtonLocation(float zoom) const;

    // Large enough on screen to show a context button.
    bool IsBigEnoughForRecognition(float zoom) const;
    // Wider and taller than 32 pixels: the handles' larger hit boxes.
    bool IsBigEnoughForClickFunnel(float zoom) const;
    bool IsTinyAnnotation(float zoom) const;

    // The handles sit 3.5 pixels outside the selection rectangle.
    static void AdjustSelectionRectToResizeHandleRect(RectF& rect, float zoom);
    static void AdjustResizeHandleRectToSelectionRect(RectF& rect, float zoom);

private:
    CAnnotationBase& m_object;
};
