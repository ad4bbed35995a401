// CoAnnotationShape (object kind 3): a closed figure, an ellipse in its
// bounding rectangle or one or more polygons, outlined with the stroke and
// filled with a fill colour or a hatch. Its polygon points are kept in the
// file's coordinates and mapped onto the bounding rectangle when used, so
// moving and sizing touch only the rectangle.
#pragma once

#include "annotations/AnnotationLinebased.h"
#include "annotations/PointBounds.h"
#include "foundation/AtlArray.h"

#include <memory>
#include <string>
#include <vector>

// One polygon of a shape and the cache of its inset outline.
class CMyPolygon
{
public:
    // Drops a point that repeats its predecessor (within 0.0001), then a
    // last point that repeats the first. An empty polygon stays empty.
    void RemoveDuplicates();

    CAtlArray<PointF> m_points;
    CAtlArray<PointF> m_innerPoints;
};

class CoAnnotationShape : public CAnnotationLinebased
{
public:
    explicit CoAnnotationShape(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    CRect get_RedrawRect(bool withBadges, float zoom) override;
    using CAnnotationLinebased::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    HRESULT GetAnnotationAsVectorList(bool transform, CAtlArray<tagPenPointF>& points, bool raw) override;
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom) override;
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                              tagRECT* dirty) override;
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_SHAPE; }
    HRESULT ATSelectAnnotationIfHit(PointF point) override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // The polygon's point mapped onto the bounding rectangle; with transform
    // also mirrored and rotated into page coordinates; raw gives the stored
    // point.
    PointF GetPoint(size_t polygon, size_t index, bool transform, bool raw) const;
    PointF GetUnrotatedPolygonPoint(size_t polygon, size_t index) const;
    // The polygon inset by half the stroke width, so that a fill ends where
    // the stroke's inner edge is.
    void CalculateInnerPolygon(size_t polygon, CAtlArray<PointF>& out) const;
    static void CheckAndSetClockwisePolygonPoints(CAtlArray<PointF>& points);
    // Reads the "d" form that SaveToXML writes: "M x y L x y ... z", a new
    // polygon at each "M". Nothing is read before the first "M".
    void ParsePolyPolygon(const char* d);

    LONG GetShapeKind() const { return m_shapeKind; }
    COLORREF GetFillColor() const { return m_fillColor; }
    size_t GetPolygonCount() const { return m_polygons.size(); }
    const CMyPolygon& GetPolygon(size_t index) const { return *m_polygons[index]; }
    PointF GetSecondPoint() const { return m_second; }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    std::vector<PointF> MappedPoints(size_t polygon) const;
    void PlaceSecondPoint(float x, float y);
    void ResetBoundsFromPolygons();
    HRESULT ReadGeometry(TiXmlElement* element, const CAtlStringA& name);
    std::string FormatPathData() const;

    PointF m_first;
    PointF m_second;
    bool m_constrain = false;
    bool m_pictureFill = false;
    LONG m_shapeKind = 1;
    std::vector<std::unique_ptr<CMyPolygon>> m_polygons;
    CPointBounds m_bounds;
    bool m_hatched = false;
    bool m_toggled = false;
    bool m_commit = false;
    COLORREF m_fillColor = 0xFFFFFFFFu;
};

// True when the rectangle's corners and edge midpoints all lie in the
// object's hollow interior (text fits there).
bool FitsInside(IAnnotation4Base* object, const RectF& rect);
