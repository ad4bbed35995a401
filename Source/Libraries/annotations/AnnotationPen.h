// CoAnnotationPen (object kind 2): the freehand pen stroke, drawn with a
// translucent outline under a solid ink line and written as a "polyline".
#pragma once

#include "annotations/AnnotationInkbased.h"

class IInkSink;

class CoAnnotationPen : public CAnnotationInkbased
{
public:
    explicit CoAnnotationPen(ITempFileManager* manager);

    using CAnnotationInkbased::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_PEN; }
    void IntermediateDraw(KXGraphicsContext* context, float zoom) override;
    HRESULT DrawNewestSegments(KXGraphicsContext* context, UINT first, float zoom) override;
    CComPtr<IAnnotation4Base> CreateMatchingSegment(CAtlArray<PointF>& points, bool withStartMarker,
                                                    bool withEndMarker) override;

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    // Gives the ink pen the object's custom cap scaled to the drawn width,
    // or both pens round caps.
    void ApplyStartCap(KXPen& ink, KXPen& outline, bool custom) const;
    void ApplyEndCap(KXPen& ink, KXPen& outline, bool custom) const;
    // Hands the stroke to the context's ink sink when it is plain (solid,
    // without markers, of runs short enough to go unthinned): S_OK when
    // the sink took it, S_FALSE when the context is to draw it.
    [[nodiscard]] HRESULT OfferToInkSink(IInkSink& sink, const KXGraphicsContext& context, bool outline,
                                         float outlineWidth, float inkWidth) const;
    // The length of the stroke from its first point to point `index`,
    // measured on from the last call's point while the stroke grows.
    double LengthTo(UINT index);
    // The first piece of a stroke with a start marker, drawn as the whole
    // stroke's start is (the marker scaled by `capFactor`).
    HRESULT DrawStartOfRun(KXGraphicsContext* context, const PointF* points, int count, bool outline,
                           float outlineWidth, float inkWidth, float capFactor);

    // The last LengthTo: up to which point, and how long.
    UINT m_measuredTo = 0;
    double m_measuredLength = 0.0;
};
