// CoAnnotationHilighter (object kind 9): the translucent marker stroke. It
// is ink in every respect but drawing and writing: it blends onto what lies
// below with the highlighter pen at the plain stroke width times the zoom,
// keeps a fixed alpha of 128, takes no markers or dashes, and is written as
// a "polyline" marked "hilighter".
#pragma once

#include "annotations/AnnotationInkbased.h"

class CoAnnotationHilighter : public CAnnotationInkbased
{
public:
    explicit CoAnnotationHilighter(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    using CAnnotationInkbased::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_HILIGHTER; }
    void IntermediateDraw(KXGraphicsContext* context, float zoom) override;
    // The new segments in the highlighter's colour, opaque: the picture is
    // laid on the view with the highlighter's own blend (see below).
    HRESULT DrawNewestSegments(KXGraphicsContext* context, UINT first, float zoom) override;
    // The blend the highlighter pen gets on `view`: a multiply, or half
    // alpha where the view or the machine does not blend that way.
    InkPictureBlend GetNewestSegmentsBlend(const KXGraphicsContext& view) const override;
    CComPtr<IAnnotation4Base> CreateMatchingSegment(CAtlArray<PointF>& points, bool withStartMarker,
                                                    bool withEndMarker) override;

    // The drawn width at the zoom: |stroke width x zoom|, at least 1.
    float GetHighlighterPenWidth(float zoom) const;

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    // Draws the points in runs of connected points; runs of fewer than two
    // points are left out. With flag a plain pen of alpha 150 draws each run
    // in place of the highlighter pen.
    void DrawRuns(KXGraphicsContext* context, const KXPen& pen, const PointF* points, bool flag, float zoom);
};
