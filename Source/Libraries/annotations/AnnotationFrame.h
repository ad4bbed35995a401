// CAnnotationFrame: where a page object lies on the page (its rectangle,
// its rotation about the rectangle's centre and its mirroring) and the maps
// between page coordinates and the object's own unrotated, unmirrored
// frame. A page object hands out a copy of its frame (CAnnotationBase::
// Frame()) for one operation; the copy does not follow later changes.
#pragma once

#include "drawing/FloatBox.h"
#include "drawing/RectF.h"
#include "foundation/AtlStringA.h"
#include "foundation/Rect.h"

class KXGraphicsContext;

class CAnnotationFrame
{
public:
    CAnnotationFrame(const RectF& rect, float rotation, bool mirrorLeftRight, bool mirrorTopBottom);

    PointF GetCenter() const;

    // Object frame to page (rotation) and back; a rotation below 0.0001
    // degrees counts as none and leaves points as they are.
    void Transform2DCoordinate(PointF& point) const;
    void Untransform2DCoordinate(PointF& point) const;
    // The same about another centre.
    void TransformAroundPoint(PointF& point, PointF centre) const;
    void UntransformAroundPoint(PointF& point, PointF centre) const;
    // The four corners (top-left, top-right, bottom-left, bottom-right),
    // each turned onto the page.
    CFloatBox Transform2dRectangle(RectF rect) const;
    // The rectangle replaced by the integer box of its turned corners.
    void Transform2dRectangle(CRect* rect) const;
    // The integer box to repaint for what is drawn in rect, turned onto the
    // page: from the least corner coordinates to the greatest cut to whole
    // numbers plus two. Infinite geometry saturates.
    CRect RepaintBox(RectF rect) const;
    void MirrorPointIfNeeded(PointF& point) const;
    void MirrorRectangleIfNeeded(CRect& rect) const;

    // The rotation about the centre, when there is one.
    void ApplySelectionDrawingMatrix(KXGraphicsContext* context) const;
    // The mirroring about the centre lines.
    void ApplyFlipDrawingMatrix(KXGraphicsContext* context) const;
    // What a kind's DrawAnnotation applies before drawing its inside: the
    // rotation (also a rotation of 0) and the mirroring, with the clip taken
    // into the object's frame.
    void ApplyInteriorDrawingMatrix(KXGraphicsContext* context, RectF* clip) const;

    // "rotate(r,cx,cy)", followed by "scale(..)translate(..)" when mirrored.
    CAtlStringA FormatTransform() const;
    // With t the tangent of the rotation: d x t, or d / t when dividing; 0
    // where the tangent has no value (and for d / 0). It slides a point along
    // the turned frame's edges.
    float GetSideUsingTangent(bool divide, float d) const;

    // Turns a point by the angle about the centre (nothing below 0.0001).
    static void Rotate(PointF& point, float degrees, PointF centre);

private:
    RectF m_rect;
    float m_rotation;
    bool m_mirrorLeftRight;
    bool m_mirrorTopBottom;
};
