// KXGraphicsPath: the figures that a graphics context strokes and fills,
// built in a private Cairo context (Cairo keeps paths only inside a
// context), plus the key points of the last figure added. Those shape
// points are not the path: they give the pattern origin when the path is
// drawn and the polygon of a region's hit test.
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

#include <vector>

class KXGraphicsPath
{
public:
    KXGraphicsPath();
    KXGraphicsPath(const KXGraphicsPath& other);
    KXGraphicsPath& operator=(const KXGraphicsPath&) = delete;
    virtual ~KXGraphicsPath();

    [[nodiscard]] virtual HRESULT AddPolygon(const PointF* points, int count);
    [[nodiscard]] virtual HRESULT AddRectangle(const RectF& rect);
    [[nodiscard]] virtual HRESULT AddEllipse(float x, float y, float width, float height);
    // Integer box and degrees; the halves of width and height are integer
    // halves, as stored files were made with them.
    [[nodiscard]] virtual HRESULT AddArc(int x, int y, int width, int height, float startAngle, float sweepAngle);
    [[nodiscard]] virtual HRESULT AddLine(float x1, float y1, float x2, float y2);
    [[nodiscard]] virtual HRESULT AddLine(int x1, int y1, int x2, int y2);
    [[nodiscard]] virtual HRESULT Reset();
    // A copy of the path that the caller frees with cairo_path_destroy.
    virtual cairo_path_t* Clone() const;
    // The path, owned by this object and valid until it next changes.
    virtual const cairo_path_t* GetRawPath();

    const PointF* GetPoints() const { return m_points.empty() ? nullptr : m_points.data(); }
    int GetNumberOfPoints() const { return static_cast<int>(m_points.size()); }

    // Adds the figures to a context's current path.
    void AppendTo(cairo_t* context) const;

private:
    void Changed();

    cairo_surface_t* m_surface;
    cairo_t* m_builder;
    cairo_path_t* m_rawPath;
    std::vector<PointF> m_points;
};
