// CAnnotationInkbased: the common base of freehand ink (pen strokes,
// calligraphic pens, highlighters). It keeps the stroke's points in a frame
// of their own, mapped onto the bounding rectangle whenever they are used,
// so that moving and sizing never touch the points. It grows a stroke point
// by point through the smoothing filter, thins it at pen-up and hit-tests
// it. Its erasers (CInkEraser) cut it and hand out the remaining runs as new
// objects; its XML is CInkXMLForm's.
#pragma once

#include "annotations/AnnotationLinebased.h"
#include "annotations/InkEraser.h"
#include "annotations/InkXMLForm.h"
#include "annotations/MovingExpAverageFilter.h"
#include "foundation/ComPtr.h"

#include <cairo.h>
#include <vector>

// How the picture of a growing stroke is laid on the view so that it shows
// as the stroke drawn whole there: with this operator and this alpha, the
// latter on top of the object's own alpha.
struct InkPictureBlend
{
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    double alpha = 1.0;
};

class CAnnotationInkbased : public CAnnotationLinebased
{
public:
    explicit CAnnotationInkbased(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    // Never fails: missing attributes leave the defaults.
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    HRESULT EraseCircle(tagPOINT centre, int radius, CRect* dirty) override;
    HRESULT EraseRegion(KXRegion& region, CRect* dirty) override;
    // The polygon is the eraser's four corners.
    HRESULT ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) override;
    HRESULT GetAnnotationAsVectorList(bool transform, CAtlArray<tagPenPointF>& points, bool raw) override;
    HRESULT InitializeAnnotationFromVectorList(CAtlArray<PointF>& points) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT RestoreFromErasing(bool* changed, CAnnotationArray& fragments) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // Draws the newest part of a stroke while it is being made.
    virtual void IntermediateDraw(KXGraphicsContext* context, float zoom);
    // A new object of this kind with this object's look, over page points
    // of one run.
    virtual CComPtr<IAnnotation4Base> CreateMatchingSegment(CAtlArray<PointF>& points, bool withStartMarker,
                                                            bool withEndMarker) = 0;
    // While the stroke is being made: draws what its points from `first`
    // on added, with the segment before them for the join, in the shape
    // DrawAnnotation gives those segments but with the ink opaque (whoever
    // shows the picture applies the object's alpha once, so that the
    // overlaps of the pieces do not darken). `context` draws on a picture of
    // this stroke alone, so a piece may be combined with what is there as
    // the stroke's union. S_FALSE when this kind of stroke cannot be drawn a
    // piece at a time; the caller then draws it whole.
    virtual HRESULT DrawNewestSegments(KXGraphicsContext* context, UINT first, float zoom);
    // How the picture DrawNewestSegments makes is laid on `view`; plain
    // (over, no alpha beyond the object's) unless the kind blends otherwise.
    virtual InkPictureBlend GetNewestSegmentsBlend(const KXGraphicsContext& view) const;
    // How many pictures the growing stroke is drawn into, laid on the view
    // one over another, bottom first: one, unless the kind draws several
    // inks one over another along the whole stroke. Drawn a piece at a time
    // into one picture, a new piece's lower ink would cover the upper inks
    // of the pieces before it; each ink keeps a picture of its own instead.
    virtual UINT GetNewestSegmentsLayerCount() const { return 1; }
    // DrawNewestSegments and GetNewestSegmentsBlend for picture `layer`.
    virtual HRESULT DrawNewestSegmentsOfLayer(KXGraphicsContext* context, UINT layer, UINT first, float zoom)
    {
        return layer == 0 ? DrawNewestSegments(context, first, zoom) : S_FALSE;
    }
    virtual InkPictureBlend GetNewestSegmentsLayerBlend(const KXGraphicsContext& view, UINT) const
    {
        return GetNewestSegmentsBlend(view);
    }
    // DrawNewestSegmentsOfLayer into every picture, `contexts[layer]` each,
    // at once; the first answer that is not S_OK is returned.
    virtual HRESULT DrawNewestSegmentsOfLayers(KXGraphicsContext* const* contexts, UINT layers, UINT first,
                                               float zoom)
    {
        for (UINT layer = 0; layer < layers; ++layer) {
            if (const HRESULT hr = DrawNewestSegmentsOfLayer(contexts[layer], layer, first, zoom); hr != S_OK)
                return hr;
        }
        return S_OK;
    }
    // The points from `first` on with the one before them (for the join),
    // in the object's own space, for DrawNewestSegments: S_FALSE when they
    // cross a break between runs (runs are drawn one by one, so a picture
    // of their union cannot show where they cross), S_OK with no points
    // when there is nothing to draw.
    HRESULT GetNewestSegmentPoints(UINT first, std::vector<PointF>& points) const;
    // The page area that drawing the points from `first` on (with the one
    // before them) may touch while the stroke grows: their bounds grown by
    // the pen's reach, markers included.
    virtual CRect GetNewestSegmentsRect(UINT first) const;

    UINT GetNumberOfPoints() const { return m_points.GetCount(); }
    // The stored point when raw; else the object point, and with transform
    // also mirrored and rotated onto the page. Throws for an index out of
    // range, as the array does.
    PointF GetPoint(UINT index, bool transform, bool raw) const;
    bool IsConnected(UINT index) const { return m_points[index].connected; }
    // Always true; draws the newest part when the point was added and a
    // context is given.
    bool AddPoint(KXGraphicsContext* context, PointF point, bool, bool, float zoom);
    bool InternalReallyAddPoint(PointF point);
    // Thins nearly collinear points; the points stay when the filter fails.
    HRESULT CollinearPointReduction();

    float GetMinRatio() const;
    // The drawn width: frame ratio x stroke width x thickness multiplier.
    float GetAdjustedPenWidth() const;
    float GetPenInflation() const;
    float GetThicknessMultiplier() const { return m_thicknessMultiplier; }
    const RectF& GetVirtualFrame() const { return m_virtualFrame; }
    bool IsStartErased() const { return m_erasing.startErased; }
    bool IsEndErased() const { return m_erasing.endErased; }
    bool IsCreating() const { return m_creating; }

protected:
    // Whether a drawing call has nothing to draw: no points, or (unless the
    // caller draws regardless) nothing of the object in the clip.
    bool HasNothingToDraw(RectF clip, bool drawRegardless);
    // A new object of the kind over the page points, with this stroke's
    // colour, width and drawn width; the kind adds what else it keeps.
    CComPtr<IAnnotation4Base> MakeMatchingStroke(ANNOTATION_TYPE kind, CAtlArray<PointF>& points);
    // The object points into the scratch array; returns its start.
    PointF* ObjectPoints();

    PointF MoveToVirtualRect(PointF point) const;
    // A page point taken back to the stored frame.
    PointF PageToStored(PointF point) const;

    float m_thicknessMultiplier = 1.0f;
    CMovingExpAverageFilter m_filter;
    CAtlArray<tagPenPointF> m_points;
    RectF m_virtualFrame = RectF(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_creating = false;
    CInkEraseState m_erasing;
    // Mapped points for one drawing call.
    CAtlArray<PointF> m_scratch;

private:
    // The parts that cut the stroke and write it; each is made for one call.
    friend class CInkEraser;
    friend class CInkXMLForm;

    void SetPointsFromBox(const PointF* points, UINT count);
};
