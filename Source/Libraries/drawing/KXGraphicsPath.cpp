// Paths are recorded in a context over a tiny image surface whose transform
// stays the identity between calls, so the recorded coordinates are user
// units.
#include "drawing/KXGraphicsPath.h"
#include "drawing/PaintState.h"

#include <cmath>
#include <numbers>

// Keeps a growing Cairo path in m_builder and, beside it, m_points, which each Add call replaces
// with the key points of only the figure it added. Every change calls Changed to drop the cached
// copy that GetRawPath hands out, so that copy is rebuilt on the next request. Clone and AppendTo
// always take a fresh copy, owned by the caller or released after appending. Ellipses and arcs are
// drawn under a temporary transform that is restored before returning, keeping later coordinates
// in user units.
KXGraphicsPath::KXGraphicsPath()
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), m_builder(cairo_create(m_surface)),
      m_rawPath(nullptr)
{}

KXGraphicsPath::KXGraphicsPath(const KXGraphicsPath& other) : KXGraphicsPath()
{
    // Delegating to the default constructor gives the copy its own surface and builder; the other
    // path's figures are replayed into it and its shape points copied.
    cairo_path_t* copy = other.Clone();
    cairo_append_path(m_builder, copy);
    cairo_path_destroy(copy);
    m_points = other.m_points;
}

KXGraphicsPath::~KXGraphicsPath()
{
    if (m_rawPath)
        cairo_path_destroy(m_rawPath);
    cairo_destroy(m_builder);
    cairo_surface_destroy(m_surface);
}

void KXGraphicsPath::Changed()
{
    // The cache is freed, not rebuilt: GetRawPath makes the new copy only when asked.
    if (m_rawPath) {
        cairo_path_destroy(m_rawPath);
        m_rawPath = nullptr;
    }
}

HRESULT KXGraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    // move_to starts a new subpath, so successive lines are never joined.
    cairo_move_to(m_builder, x1, y1);
    cairo_line_to(m_builder, x2, y2);
    m_points = {PointF(x1, y1), PointF(x2, y2)};
    Changed();
    return S_OK;
}

HRESULT KXGraphicsPath::AddLine(int x1, int y1, int x2, int y2)
{
    return AddLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

HRESULT KXGraphicsPath::AddRectangle(const RectF& r)
{
    cairo_rectangle(m_builder, r.X, r.Y, r.Width, r.Height);
    const float right = r.GetRight();
    const float bottom = r.GetBottom();
    // Five points, the first repeated to close the outline, as AddPolygon does.
    m_points = {PointF(r.X, r.Y), PointF(right, r.Y), PointF(right, bottom), PointF(r.X, bottom), PointF(r.X, r.Y)};
    Changed();
    return S_OK;
}

HRESULT KXGraphicsPath::AddEllipse(float x, float y, float w, float h)
{
    // A new subpath keeps the ellipse from being joined to the previous figure's current point.
    cairo_new_sub_path(m_builder);
    cairo_save(m_builder);
    cairo_translate(m_builder, x + w / 2.0, y + h / 2.0);
    // A zero scale would make the matrix singular; such an ellipse has no area
    // and adds only its one point.
    if (w != 0.0f && h != 0.0f) {
        cairo_scale(m_builder, w / 2.0, h / 2.0);
        if (KXUnitCircleFitsCairo(m_builder))
            cairo_arc(m_builder, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
        cairo_close_path(m_builder);
    } else {
        cairo_move_to(m_builder, 0.0, 0.0);
    }
    cairo_restore(m_builder);
    // The shape points are the box's top centre twice: a box at (0, 0) of 40 x 20 gives (20, 0).
    const PointF topCentre(x + w / 2.0f, y);
    m_points = {topCentre, topCentre};
    Changed();
    return S_OK;
}

HRESULT KXGraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 0)
        return E_INVALIDARG;
    // Zero or one point adds nothing and leaves the earlier shape points in place.
    if (count < 2)
        return S_OK;
    cairo_move_to(m_builder, points[0].X, points[0].Y);
    for (int i = 0; i < count; ++i)
        cairo_line_to(m_builder, points[i].X, points[i].Y);
    cairo_close_path(m_builder);
    m_points.assign(points, points + count);
    // Three points become four shape points, the first repeated to close the ring.
    m_points.push_back(points[0]);
    Changed();
    return S_OK;
}

HRESULT KXGraphicsPath::AddArc(int x, int y, int w, int h, float startAngle, float sweepAngle)
{
    // Integer division halves first: a 5 x 3 box at (0, 0) gives centre (2, 1) and radii 2 and 1.
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    const double rx = w / 2;
    const double ry = h / 2;
    const double a0 = startAngle * std::numbers::pi / 180.0;
    const double a1 = (startAngle + sweepAngle) * std::numbers::pi / 180.0;
    auto onEllipse = [&](double a) {
        return PointF(static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a)));
    };
    const PointF start = onEllipse(a0);
    const PointF end = onEllipse(a1);
    cairo_move_to(m_builder, start.X, start.Y);
    // A zero radius leaves only the move to the start point; the shape points are still start and
    // end.
    if (rx != 0.0 && ry != 0.0) {
        cairo_save(m_builder);
        cairo_translate(m_builder, cx, cy);
        cairo_scale(m_builder, rx, ry);
        // cairo_arc runs with increasing angles like an anticlockwise arc of a
        // y-up system: a negative sweep goes the long way round.
        if (KXUnitCircleFitsCairo(m_builder))
            cairo_arc(m_builder, 0.0, 0.0, 1.0, a0, a1);
        cairo_restore(m_builder);
    }
    m_points = {start, end};
    Changed();
    return S_OK;
}

HRESULT KXGraphicsPath::Reset()
{
    // The surface and builder are kept, so the path can be refilled.
    cairo_new_path(m_builder);
    m_points.clear();
    Changed();
    return S_OK;
}

cairo_path_t* KXGraphicsPath::Clone() const
{
    return cairo_copy_path(m_builder);
}

const cairo_path_t* KXGraphicsPath::GetRawPath()
{
    // Built on first request after a change and kept until the next Changed or destruction.
    if (!m_rawPath)
        m_rawPath = cairo_copy_path(m_builder);
    return m_rawPath;
}

void KXGraphicsPath::AppendTo(cairo_t* context) const
{
    // A null context is ignored.
    if (!context)
        return;
    cairo_path_t* copy = Clone();
    cairo_append_path(context, copy);
    cairo_path_destroy(copy);
}
