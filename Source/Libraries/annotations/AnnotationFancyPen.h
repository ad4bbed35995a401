// CoAnnotationFancyPen (object kind 10): the calligraphic pen. Its stroke is
// ink like any other, painted with one or more shared inks (CPenInk); with
// pen type 3 the points are laid as stamps at a fixed spacing instead of
// being smoothed and thinned. Its own form is a "g" of class "fancypen"; the
// export form is plain SVG that other readers show.
#pragma once

#include "annotations/AnnotationInkbased.h"
#include "annotations/PenInk.h"

class CoAnnotationFancyPen : public CAnnotationInkbased
{
public:
    static constexpr LONG kStampPenType = 3;

    explicit CoAnnotationFancyPen(ITempFileManager* manager);
    ~CoAnnotationFancyPen() override;

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    // "pentype" is required; without it the reader's failure is returned
    // (the points and stroke are read already).
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) override;
    HRESULT EraseRegion(KXRegion& region, CRect* dirty) override;
    HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) override;
    using CAnnotationInkbased::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    HRESULT InitializeAnnotationFromVectorList(CAtlArray<PointF>& points) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_FANCY_PEN; }
    bool NeedsLegacySave(XSAVE mode) const override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void IntermediateDraw(KXGraphicsContext* context, float zoom) override;
    // While the stroke grows, each ink has a picture of its own: the inks
    // lie one over another along the whole stroke.
    UINT GetNewestSegmentsLayerCount() const override;
    HRESULT DrawNewestSegmentsOfLayer(KXGraphicsContext* context, UINT layer, UINT first, float zoom) override;
    InkPictureBlend GetNewestSegmentsLayerBlend(const KXGraphicsContext& view, UINT layer) const override;
    CRect GetNewestSegmentsRect(UINT first) const override;
    HRESULT DrawNewestSegmentsOfLayers(KXGraphicsContext* const* contexts, UINT layers, UINT first,
                                       float zoom) override;
    CComPtr<IAnnotation4Base> CreateMatchingSegment(CAtlArray<PointF>& points, bool withStartMarker,
                                                    bool withEndMarker) override;

    // Rebuilds every ink's pen when the drawn width has changed.
    void UpdateCachedPen();
    // Lays stamps d = W + image size apart from the last stamp towards
    // (x, y).
    void InterpolateControlPoints(float x, float y, float zoom);
    // Gives every lone stamp a connected copy so that it survives as a
    // piece of two equal points.
    void CleanUpPoints();

    LONG GetPenType() const { return m_penType; }
    LONG GetImageSize() const { return m_imageSize; }
    float GetCachedWidth() const { return m_cachedWidth; }
    UINT GetInkCount() const { return m_inks.GetCount(); }
    CPenInk* GetInk(UINT index) const { return m_inks[index]; }
    // Takes a reference of its own.
    void AddInk(CPenInk* ink);

    // Numbers the inks written in the export form across every pen of a
    // save; tests reset it.
    static LONG iInkCounter_g;

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    bool IsStampPen() const { return m_penType == kStampPenType; }
    // Whether the ink shows at all; only those get a picture while the
    // stroke grows.
    bool LeavesMark(CPenInk* ink) const;
    // The ink drawn into picture `layer` of the growing stroke; null past
    // the last.
    CPenInk* ShownInk(UINT layer) const;
    // Caps and joins round: a piece's caps lay its joins whole.
    bool IsRoundInk(CPenInk* ink) const;
    void RemoveStamp(UINT index, CRect& redraw);

    CAtlArray<CPenInk*> m_inks;
    CAtlString m_unused;
    float m_cachedWidth = 3.0f;
    LONG m_penType = 0;
    LONG m_imageSize = 0;
};
