/*
 * Implements the closed-figure annotation, which is either an ellipse filling the bounding
 * rectangle or a set of polygons. Polygon points stay in the coordinates they were read in, and
 * m_bounds records their extent. Whenever the points are drawn, hit-tested, exported or saved,
 * they are stretched from m_bounds onto m_rect, so m_bounds must be rebuilt after any change to
 * m_polygons. Loading goes from LoadFromXML through ReadGeometry (and ParsePolyPolygon for paths)
 * into m_polygons, m_bounds and the raw position. Creation by dragging only sets m_first, m_second
 * and m_rect. The picture-fill properties stage m_hatched, and saving copies it into m_pictureFill
 * once m_commit is set.
 */
#include "annotations/AnnotationShape.h"

#include "annotations/AnnotationTick.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Edges shorter than this are treated as having no direction, and rectangle sides smaller than
// this are not scaled in the hit test.
constexpr float kMinEdge = 0.0001f;

// Orders the two corners so the size is never negative, e.g. (5,8) and (2,3) give X 2, Y 3, width
// 3, height 5.
RectF SpanOf(PointF a, PointF b)
{
    return RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y));
}

// The text up to the next blank from pos, or false when no blank follows.
bool NextToken(const std::string& text, size_t& pos, std::string& token)
{
    const size_t blank = text.find(' ', pos);
    if (blank == std::string::npos)
        return false;
    // The blank itself is excluded and pos moves past it, e.g. "M1 2 " from 0 gives "M1" with pos
    // 3. Two blanks in a row give an empty token.
    token.assign(text, pos, blank - pos);
    pos = blank + 1;
    return true;
}

} // namespace

// ------------------------------------------------------------ CMyPolygon

void CMyPolygon::RemoveDuplicates()
{
    // Each point is compared with its current successor. RemoveAt shrinks the array in place, so
    // the bound is re-read on every pass.
    for (UINT i = 0; i + 1 < m_points.GetCount(); ++i)
        if (nearf(m_points[i], m_points[i + 1]))
            m_points.RemoveAt(i + 1);
    // The count is taken after the removals above. It must exceed one so that a lone point is not
    // compared with itself and removed.
    const UINT count = m_points.GetCount();
    if (count > 1 && nearf(m_points[count - 1], m_points[0]))
        m_points.RemoveAt(count - 1);
}

// ------------------------------------------------------------ construction and properties

CoAnnotationShape::CoAnnotationShape(ITempFileManager* manager) : CAnnotationLinebased(manager)
{}

// Caps are answered with E_NOTIMPL here instead of being passed to the base class. Unknown ids
// fall through to CAnnotationLinebased.
HRESULT CoAnnotationShape::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_FILL_COLOR:
        return ReadInto<CColorProp>(property, m_fillColor);
    case PROP_START_CAP:
    case PROP_END_CAP:
        return E_NOTIMPL;
    case PROP_PICTURE_FILL:
    case PROP_SHAPE_TOGGLE:
        // Both flags share one case, and the id picks which member is read.
        return ReadInto<CBoolProp>(property, property->m_id == PROP_PICTURE_FILL ? m_pictureFill : m_toggled);
    case PROP_SHAPE_KIND:
        return ReadInto<CLongProp>(property, m_shapeKind);
    default:
        return CAnnotationLinebased::GetProperty(property);
    }
}

HRESULT CoAnnotationShape::PutProperty(const CAnnProp& property)
{
    // The cast is done once for every id; only the two flag ids use it, and a null result there
    // gives E_INVALIDARG.
    const CBoolProp* flag = AnnPropCast<CBoolProp>(&property);
    switch (property.m_id) {
    case PROP_FILL_COLOR:
        return WriteFrom<CColorProp>(property, m_fillColor);
    case PROP_PICTURE_FILL:
    case PROP_SHAPE_TOGGLE:
        if (flag == nullptr)
            return E_INVALIDARG;
        (property.m_id == PROP_PICTURE_FILL ? m_pictureFill : m_toggled) = flag->m_value;
        return S_OK;
    // These ids only change m_hatched, which picks the hatch brush in DrawAnnotation at once.
    // m_pictureFill follows it only when SaveElementToXML runs with m_commit set.
    case PROP_PICTURE_FILL_SET:
        m_hatched = true;
        return S_OK;
    case PROP_PICTURE_FILL_FROM_FLAG:
        m_hatched = m_pictureFill;
        return S_OK;
    case PROP_PICTURE_FILL_IF_COLOR:
        // The lambda sets m_hatched to whether the colour carried by the property equals the
        // current fill colour.
        return WriteThrough<CColorProp>(property, [this](COLORREF colour) { m_hatched = colour == m_fillColor; });
    case PROP_PICTURE_FILL_FROM_TOGGLE:
        m_hatched = m_toggled;
        return S_OK;
    case PROP_PICTURE_FILL_APPLY:
        // Nothing clears m_commit here, so once set, every later save copies m_hatched into
        // m_pictureFill.
        m_commit = true;
        return S_OK;
    default:
        return CAnnotationLinebased::PutProperty(property);
    }
}

// ------------------------------------------------------------ points

PointF CoAnnotationShape::GetUnrotatedPolygonPoint(size_t polygon, size_t index) const
{
    // Maps linearly from m_bounds onto m_rect. For example, with bounds X from 0 to 100 and m_rect
    // X 10 and width 50, a stored X of 40 gives 40*50/100+10 = 30. On an axis where the bounds
    // have zero size, the offset from the minimum is 0, so every point lands on m_rect's edge.
    const PointF p = m_polygons[polygon]->m_points[static_cast<UINT>(index)];
    float x = p.X - m_bounds.GetMinX();
    float y = p.Y - m_bounds.GetMinY();
    if (m_bounds.GetWidth() != 0.0f)
        x = x * m_rect.Width / m_bounds.GetWidth();
    if (m_bounds.GetHeight() != 0.0f)
        y = y * m_rect.Height / m_bounds.GetHeight();
    return PointF(x + m_rect.X, y + m_rect.Y);
}

PointF CoAnnotationShape::GetPoint(size_t polygon, size_t index, bool transform, bool raw) const
{
    // Raw skips the mapping entirely and returns the stored point in file coordinates.
    if (raw)
        return m_polygons[polygon]->m_points[static_cast<UINT>(index)];
    PointF p = GetUnrotatedPolygonPoint(polygon, index);
    // Mirroring happens before the 2D transform.
    if (transform) {
        Frame().MirrorPointIfNeeded(p);
        Frame().Transform2DCoordinate(p);
    }
    return p;
}

std::vector<PointF> CoAnnotationShape::MappedPoints(size_t polygon) const
{
    std::vector<PointF> points;
    const size_t count = m_polygons[polygon]->m_points.GetCount();
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.push_back(GetUnrotatedPolygonPoint(polygon, i));
    return points;
}

// The bounds cover every polygon together, so all polygons stretch as one figure. This must run
// before mapping, because the mapping divides by these bounds.
void CoAnnotationShape::ResetBoundsFromPolygons()
{
    m_bounds.Empty();
    for (const auto& polygon : m_polygons)
        m_bounds.AddPoints(polygon->m_points);
}

void CoAnnotationShape::CheckAndSetClockwisePolygonPoints(CAtlArray<PointF>& points)
{
    const UINT count = points.GetCount();
    // Only counter-clockwise arrays are reversed in place, and an empty array is left as it is.
    if (count == 0 || COrvelGeometry::IsPolygonClockwise(points.GetData(), count))
        return;
    std::reverse(points.GetData(), points.GetData() + count);
}

HRESULT CoAnnotationShape::GetAnnotationAsVectorList(bool transform, CAtlArray<tagPenPointF>& points, bool raw)
{
    // Points are appended to the caller's array without clearing it, and polygons follow one
    // another with no separator. Each point carries true as its third field.
    for (size_t polygon = 0; polygon < m_polygons.size(); ++polygon)
        for (size_t i = 0; i < m_polygons[polygon]->m_points.GetCount(); ++i) {
            const PointF p = GetPoint(polygon, i, transform, raw);
            points.Add(tagPenPointF{p.X, p.Y, true});
        }
    return S_OK;
}

void CoAnnotationShape::CalculateInnerPolygon(size_t polygon, CAtlArray<PointF>& out) const
{
    out.RemoveAll();
    // A negative rectangle width flips the side the edges are moved to.
    const float side = m_rect.Width > 0.0f ? 1.0f : -1.0f;
    // For strokes of width 0 or 1 the mapped outline is used unchanged.
    if (m_strokeWidth <= 1) {
        for (const PointF& p : MappedPoints(polygon))
            out.Add(p);
        return;
    }
    const std::vector<PointF> p = MappedPoints(polygon);
    const size_t n = p.size();
    // With fewer than three points, out stays empty, and the caller then skips the fill.
    if (n < 3)
        return;
    const double half = static_cast<double>(m_strokeWidth) / 2.0;
    // Each edge k runs from p[k-1] to p[k]; its line moved sideways towards
    // the inside by half the stroke.
    struct MovedEdge
    {
        SizeF direction;
        PointF point;
        bool tooShort;
    };
    std::vector<MovedEdge> edges(n);
    for (size_t k = 0; k < n; ++k) {
        const PointF from = p[(k + n - 1) % n];
        const PointF to = p[k];
        const double dx = static_cast<double>(to.X) - from.X;
        const double dy = static_cast<double>(to.Y) - from.Y;
        const double length = std::sqrt(dx * dx + dy * dy);
        MovedEdge& edge = edges[k];
        edge.direction = SizeF(static_cast<float>(dx), static_cast<float>(dy));
        edge.tooShort = length < kMinEdge;
        // Moves the edge's start point along the perpendicular (-dy, dx) by half the stroke. For
        // the edge (0,0) to (10,0) with stroke 4: scale = 2/10 = 0.2, giving point (0,2). A
        // too-short edge keeps its start point.
        const double scale = edge.tooShort ? 0.0 : half * side / length;
        edge.point = PointF(static_cast<float>(from.X - dy * scale), static_cast<float>(from.Y + dx * scale));
    }
    for (size_t k = 0; k < n; ++k) {
        const MovedEdge& before = edges[k];
        const MovedEdge& after = edges[(k + 1) % n];
        // The vertex itself is the fallback when either neighbouring edge is too short. When the
        // intersection call reports failure, the vertex is dropped.
        PointF candidate = p[k];
        if (!before.tooShort && !after.tooShort &&
            !COrvelGeometry::PointOfLineIntersection(before.direction, before.point, after.direction, after.point,
                                                     candidate))
            continue;
        // Candidates outside the original polygon are dropped, so the inset outline can have fewer
        // points than the polygon.
        if (COrvelGeometry::IsPointInPolygon(p.data(), n, candidate, false))
            out.Add(candidate);
    }
}

// ------------------------------------------------------------ creation by dragging

void CoAnnotationShape::PlaceSecondPoint(float x, float y)
{
    m_second.X = x;
    // With the constraint on, the vertical distance is set equal to the horizontal one, on the
    // cursor's side. For example, first (10,10) and cursor (15,2) give a side of 5 and a second
    // point of (15,5).
    if (m_constrain) {
        const float side = std::fabs(m_first.X - x);
        m_second.Y = y > m_first.Y ? m_first.Y + side : m_first.Y - side;
    } else {
        m_second.Y = y;
    }
}

HRESULT CoAnnotationShape::OnCreateButtonDown(KXGraphicsContext*, float x, float y, UINT, float)
{
    m_first = PointF(x, y);
    // Starting one unit away keeps the rectangle 1 by 1 rather than empty before the first move.
    m_second = PointF(x + 1.0f, y + 1.0f);
    m_stamp.SetCreationTick(GetAnnotationTickCount());
    m_rect = RectF(x, y, 1.0f, 1.0f);
    return S_OK;
}

HRESULT CoAnnotationShape::OnCreateMouseMove(KXGraphicsContext*, float x, float y, UINT flags, float, tagRECT* dirty)
{
    if (dirty == nullptr)
        return E_INVALIDARG;
    // The dirty area spans the first point, the previous second point and the cursor, taken before
    // m_second moves, so both the old and the new extent are repainted.
    const float xs[] = {m_first.X, m_second.X, x};
    const float ys[] = {m_first.Y, m_second.Y, y};
    CRect repaint(ClampToInt(*std::min_element(xs, xs + 3)), ClampToInt(*std::min_element(ys, ys + 3)),
                  ClampToInt(*std::max_element(xs, xs + 3)), ClampToInt(*std::max_element(ys, ys + 3)));
    // A solid ellipse grows the area by the stroke plus 4. Other figures and dashed strokes grow
    // it by half the miter limit (truncated to int) times the stroke, to cover mitred corners.
    const int grow = m_shapeKind != 1 && m_dashStyle == DashStyleSolid
                         ? m_strokeWidth + 4
                         : static_cast<int>(SHAPE_MITER_LIMIT * 0.5f) * m_strokeWidth;
    repaint.InflateRect(grow, grow);
    *dirty = repaint;
    // Flag bit 4 turns the square constraint on. It is re-read on every move, and the release uses
    // the last value.
    m_constrain = (flags & 4u) != 0;
    PlaceSecondPoint(x, y);
    m_rect = SpanOf(m_first, m_second);
    return S_OK;
}

HRESULT CoAnnotationShape::OnCreateButtonUp(KXGraphicsContext*, float x, float y, float)
{
    // m_second is refreshed to the release point, but m_rect is still the one from the last mouse
    // move when it is passed to the stamp with both points.
    PlaceSecondPoint(x, y);
    return m_stamp.StampAnnotationOrUpdateBoundingRect(m_rect, m_first, m_second, 20.0f);
}

HRESULT CoAnnotationShape::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// ------------------------------------------------------------ XML

void CoAnnotationShape::ParsePolyPolygon(const char* d)
{
    // A trailing blank is added because NextToken only returns a token that has a blank after it.
    // A null d is read as empty text.
    const std::string text = std::string(d != nullptr ? d : "") + ' ';
    size_t pos = 0;
    std::string first;
    std::string second;
    CMyPolygon* current = nullptr;
    // Tokens are taken in pairs. For example, "M1.5 2 L3 4 z" gives points (1.5,2) and (3,4), and
    // the lone "z" ends the loop.
    while (NextToken(text, pos, first) && NextToken(text, pos, second)) {
        if (!first.empty() && first[0] == 'M') {
            // New polygons are appended to any already in m_polygons, which is why LoadFromXML
            // clears them first.
            m_polygons.push_back(std::make_unique<CMyPolygon>());
            current = m_polygons.back().get();
        }
        if (current == nullptr)
            return;
        // The command letter is skipped, never interpreted.
        const float x = first.empty() ? 0.0f : static_cast<float>(ReadCLocaleDouble(first.c_str() + 1));
        const float y = static_cast<float>(ReadCLocaleDouble(second.c_str()));
        current->m_points.Add(PointF(x, y));
    }
    // Cleanup and clockwise ordering run over every polygon held, not only those added by this
    // call.
    for (const auto& polygon : m_polygons) {
        polygon->RemoveDuplicates();
        CheckAndSetClockwisePolygonPoints(polygon->m_points);
    }
}

HRESULT CoAnnotationShape::ReadGeometry(TiXmlElement* element, const CAtlStringA& name)
{
    // An ellipse keeps no polygons. Its geometry is only the rectangle, e.g. cx 50, cy 40, rx 10,
    // ry 5 give corners (40,35) and (60,45).
    if (name == "ellipse") {
        m_shapeKind = 0;
        float cx = 0, cy = 0, rx = 0, ry = 0;
        const HRESULT hr = ReadRequiredFloatAttributes(element, {{"cx", &cx}, {"cy", &cy}, {"rx", &rx}, {"ry", &ry}});
        if (FAILED(hr))
            return hr;
        return put_RawPosition(cx - rx, cy - ry, cx + rx, cy + ry);
    }
    if (name == "rect") {
        m_shapeKind = 1;
        float x = 0, y = 0, width = 0, height = 0;
        const HRESULT hr =
            ReadRequiredFloatAttributes(element, {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height}});
        if (FAILED(hr))
            return hr;
        // A width or height that is zero or negative becomes 1, so the four-point polygon and the
        // position are never empty.
        const float right = width > 0.0f ? x + width : x + 1.0f;
        const float bottom = height > 0.0f ? y + height : y + 1.0f;
        auto polygon = std::make_unique<CMyPolygon>();
        for (const PointF& p : {PointF(x, y), PointF(right, y), PointF(right, bottom), PointF(x, bottom)})
            polygon->m_points.Add(p);
        m_polygons.push_back(std::move(polygon));
        ResetBoundsFromPolygons();
        return put_RawPosition(x, y, right, bottom);
    }
    if (name == "polygon") {
        m_shapeKind = 1;
        auto polygon = std::make_unique<CMyPolygon>();
        // Points are cleaned but not reordered to clockwise, unlike paths.
        const HRESULT hr = CXMLAnnotationHelper::GetPointsAttributeFromNode(element, polygon->m_points);
        if (FAILED(hr))
            return hr;
        // A polygon without a point has no outline to draw, map or test.
        if (polygon->m_points.IsEmpty())
            return E_INVALIDARG;
        polygon->RemoveDuplicates();
        m_polygons.push_back(std::move(polygon));
        ResetBoundsFromPolygons();
        return put_RawPosition(m_bounds.GetMinX(), m_bounds.GetMinY(), m_bounds.GetMaxX(), m_bounds.GetMaxY());
    }
    if (name == "path") {
        m_shapeKind = 1;
        CAtlStringA d;
        // Any result other than S_OK, including other success codes, rejects the element.
        if (CXMLElementReader::GetTextAttributeFromNode(element, "d", d) != S_OK)
            return E_INVALIDARG;
        ParsePolyPolygon(d);
        // Checked after parsing, because a "d" with no "M" adds no polygon.
        if (m_polygons.empty())
            return E_INVALIDARG;
        ResetBoundsFromPolygons();
        return put_RawPosition(m_bounds.GetMinX(), m_bounds.GetMinY(), m_bounds.GetMaxX(), m_bounds.GetMaxY());
    }
    // Any other element name keeps the current shape kind and gets a zero-size position.
    return put_RawPosition(0.0f, 0.0f, 0.0f, 0.0f);
}

HRESULT CoAnnotationShape::LoadFromXML(TiXmlElement* element)
{
    // Without "stroke-width" the stroke and common attributes stay unread;
    // the geometry and fill below still are.
    IgnoreResult(CAnnotationLinebased::LoadFromXML(element),
                 "an element that cannot be read leaves the object's defaults");
    CAtlStringA name;
    const HRESULT hr = CXMLElementReader::GetNodeName(element, name);
    if (FAILED(hr))
        return hr;
    COLORREF fill = 0;
    if (CXMLElementReader::GetColorAttributeFromNode(element, "fill", &fill) == S_OK)
        m_fillColor = fill;
    bool pictureFill = false;
    // A missing or unreadable PicFill counts as false, so no earlier value survives the load.
    if (CXMLElementReader::GetBOOLAttributeFromNode(element, "PicFill", &pictureFill) != S_OK)
        pictureFill = false;
    m_pictureFill = pictureFill;
    // When the stroke colour read holds 0xFFFFFFFE, the outline takes the fill colour and a zero
    // width.
    if (m_color == 0xFFFFFFFEu) {
        m_color = m_fillColor;
        m_strokeWidth = 0;
    }
    // Cleared before ReadGeometry, because ParsePolyPolygon appends to the list.
    m_polygons.clear();
    const HRESULT geometry = ReadGeometry(element, name);
    // Any success from the geometry, such as a non-S_OK success from put_RawPosition, is reported
    // as S_OK.
    return FAILED(geometry) ? geometry : S_OK;
}

std::string CoAnnotationShape::FormatPathData() const
{
    std::string d;
    for (size_t polygon = 0; polygon < m_polygons.size(); ++polygon)
        for (size_t i = 0; i < m_polygons[polygon]->m_points.GetCount(); ++i) {
            // Mapped points are written, not the stored ones, so a moved or resized figure is
            // saved at its new place. For example, (0,0) and (10,0) give "M0.00 0.00 L10.00 0.00
            // z".
            const PointF p = GetUnrotatedPolygonPoint(polygon, i);
            d += i == 0 ? 'M' : 'L';
            AppendFixed(d, p.X, 2);
            d += ' ';
            AppendFixed(d, p.Y, 2);
            d += ' ';
        }
    // A single "z" closes all polygons together, and with no polygons the text is just "z".
    // ParsePolyPolygon leaves this unpaired token unread.
    d += 'z';
    return d;
}

HRESULT CoAnnotationShape::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // Applies the picture-fill choice staged through PutProperty.
    if (m_commit)
        m_pictureFill = m_hatched;
    // Every figure other than an ellipse, including those read as rect or polygon, is saved as a
    // path.
    const char* element = m_shapeKind == 0 ? "ellipse" : "path";
    HRESULT hr = writer->startElement(element);
    if (m_shapeKind == 0) {
        KeepFirstFailure(hr, writer->WriteFloatAttribute("cx", m_rect.X + m_rect.Width / 2.0f));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("cy", m_rect.Y + m_rect.Height / 2.0f));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("rx", m_rect.Width / 2.0f));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("ry", m_rect.Height / 2.0f));
    } else {
        KeepFirstFailure(hr, writer->WriteTextAttribute("fill-rule", "evenodd"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("d", FormatPathData().c_str()));
    }
    if (m_pictureFill)
        KeepFirstFailure(hr, writer->WriteLongAttribute("PicFill", 1));
    // 0xFFFFFFFF is written as "none", 0xFFFFFFFE writes no fill attribute at all, and any other
    // value is written as a colour.
    if (m_fillColor == 0xFFFFFFFFu)
        KeepFirstFailure(hr, writer->WriteTextAttribute("fill", "none"));
    else if (m_fillColor != 0xFFFFFFFEu)
        KeepFirstFailure(hr, writer->WriteColorAttribute("fill", m_fillColor));
    KeepFirstFailure(hr, AddAttributes(mode, writer));
    KeepFirstFailure(hr, writer->endElement(element));
    return hr;
}

// ------------------------------------------------------------ drawing

HRESULT CoAnnotationShape::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float)
{
    if (context == nullptr)
        return E_POINTER;
    // Without flag, an object that does not touch the clip rectangle is skipped.
    if (!flag && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    KXPen pen(StrokeColor(), static_cast<float>(m_strokeWidth));
    if (m_dashStyle != DashStyleSolid)
        IgnoreResult(pen.SetDashStyle(m_dashStyle), kPaintingGoesOn);
    IgnoreResult(pen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(pen.SetEndCap(LineCapRound), kPaintingGoesOn);
    // A mitred join held to the miter limit (the clipped miter of the
    // stored look; Cairo falls back to a bevel beyond the limit).
    IgnoreResult(pen.SetLineJoin(LineJoinMiter), kPaintingGoesOn);
    IgnoreResult(pen.SetMiterLimit(SHAPE_MITER_LIMIT), kPaintingGoesOn);
    // restore is created before the interior matrix is applied, so it stays in scope for all the
    // drawing below.
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);

    const Color fill = MakeDrawingColor(m_fillColor, m_alpha);
    std::unique_ptr<KXBrush> brush;
    if (m_hatched) {
        // Only the RGB bits are compared. A fill equal to hatch colour 1 gets hatch colour 2, so
        // the hatch stays visible, and the fill colour is the brush's second colour.
        const bool black = (m_fillColor & 0xFFFFFFu) == Color(ANNOTATION_HATCHCOLOR1).ToCOLORREF();
        brush = std::make_unique<KXHatchBrush>(2, Color(black ? ANNOTATION_HATCHCOLOR2 : ANNOTATION_HATCHCOLOR1), fill);
    } else {
        brush = std::make_unique<KXSolidBrush>(fill);
    }
    const float w = static_cast<float>(m_strokeWidth);
    // A solid stroke that matches the fill, or a figure no wider or taller than the stroke, is
    // drawn as a single fill grown by half the stroke. For example, with stroke 6 and width 4 the
    // ellipse is filled inflated by 3.
    const bool simple = (m_color == m_fillColor || std::fabs(m_rect.Width) <= w || std::fabs(m_rect.Height) <= w) &&
                        m_dashStyle == DashStyleSolid;
    const float h = w / 2.0f;
    const bool filled = m_fillColor != 0xFFFFFFFFu;
    const bool stroked = m_color != 0xFFFFFFFFu;
    if (m_shapeKind == 0) {
        if (simple) {
            IgnoreResult(context->FillEllipse(brush.get(), Inflated(m_rect, h)), kPaintingGoesOn);
        } else {
            // The fill is shrunk by half the stroke so that it ends where the stroke's inner edge
            // begins.
            if (filled)
                IgnoreResult(context->FillEllipse(brush.get(), Inflated(m_rect, -h)), kPaintingGoesOn);
            if (stroked)
                IgnoreResult(context->DrawEllipse(&pen, m_rect), kPaintingGoesOn);
        }
    } else if (m_shapeKind == 1 && m_polygons.size() == 1) {
        const std::vector<PointF> points = MappedPoints(0);
        const int count = static_cast<int>(points.size());
        if (filled) {
            if (simple) {
                IgnoreResult(context->FillPolygon(brush.get(), points.data(), count, 1), kPaintingGoesOn);
            } else {
                // The inset outline is recomputed on every draw and kept in the polygon's
                // m_innerPoints.
                CAtlArray<PointF>& inner = m_polygons[0]->m_innerPoints;
                CalculateInnerPolygon(0, inner);
                if (inner.GetCount() > 2)
                    IgnoreResult(
                        context->FillPolygon(brush.get(), inner.GetData(), static_cast<int>(inner.GetCount()), 1),
                        kPaintingGoesOn);
            }
        }
        // A zero-width stroke draws no outline.
        if (stroked && m_strokeWidth != 0 && count > 0)
            IgnoreResult(context->DrawPolygon(&pen, points.data(), count), kPaintingGoesOn);
    } else if (m_shapeKind == 1 && !m_polygons.empty()) {
        // Several polygons share one path. The stroke is drawn first and the fill over it, so the
        // fill covers the stroke's inner half.
        KXGraphicsPath path;
        for (size_t polygon = 0; polygon < m_polygons.size(); ++polygon) {
            const std::vector<PointF> points = MappedPoints(polygon);
            if (!points.empty())
                IgnoreResult(path.AddPolygon(points.data(), static_cast<int>(points.size())), kPaintingGoesOn);
        }
        if (m_strokeWidth != 0 && stroked)
            IgnoreResult(context->DrawPath(&pen, &path), kPaintingGoesOn);
        if (filled)
            IgnoreResult(context->FillPath(brush.get(), &path), kPaintingGoesOn);
    }
    return S_OK;
}

// ------------------------------------------------------------ hit tests and rectangles

HITTEST CoAnnotationShape::HitTestBody(PointF point, float zoom, DWORD requestMask)
{
    const float w = static_cast<float>(m_strokeWidth);
    const bool filled = m_fillColor != 0xFFFFFFFFu;
    if (m_shapeKind == 0) {
        // The point is taken relative to the frame centre and tested against the ellipse grown by
        // the stroke on each side. Points outside go to the base class.
        const PointF centre = Frame().GetCenter();
        const PointF d(point.X - centre.X, point.Y - centre.Y);
        if (!COrvelGeometry::PointInEllipse(d, m_rect.Width + 2.0f * w, m_rect.Height + 2.0f * w))
            return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
        if (filled)
            return HITTEST_BODY;
        // The outline band is at least 15 wide. When the ellipse is no larger than the band, there
        // is no hollow, and any hit is body.
        const float t = std::max(15.0f, w);
        if (m_rect.Width - t < 0.1f || m_rect.Height - t < 0.1f)
            return HITTEST_BODY;
        if (!COrvelGeometry::PointInEllipse(d, m_rect.Width - t, m_rect.Height - t))
            return HITTEST_BODY;
        // A point in the hollow is interior only when the caller asks for it; otherwise the base
        // class decides.
        return (requestMask & HITTEST_INTERIOR) ? HITTEST_INTERIOR
                                                : CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    }
    if (m_shapeKind != 1 || m_polygons.empty() || m_polygons[0]->m_points.IsEmpty())
        return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    // Only the first polygon is tested, even when there are more.
    const std::vector<PointF> p = MappedPoints(0);
    const size_t n = p.size();
    const float t = std::max(w, 10.0f);
    // Strokes of 9 or less get a fixed tolerance of 10; thicker strokes use their own width.
    const float tolerance = m_strokeWidth <= 9 ? 10.0f : w;
    std::vector<PointF> grown(n);
    for (size_t k = 0; k < n; ++k) {
        if (COrvelGeometry::PointOnLine(point, p[k], p[(k + n - 1) % n], tolerance))
            return HITTEST_BODY;
        grown[k] = p[k];
        if (std::fabs(m_rect.Width) >= kMinEdge)
            grown[k].X = m_rect.X + (p[k].X - m_rect.X) * (t / m_rect.Width + 1.0f) - t / 2.0f;
        if (std::fabs(m_rect.Height) >= kMinEdge)
            grown[k].Y = m_rect.Y + (p[k].Y - m_rect.Y) * (t / m_rect.Height + 1.0f) - t / 2.0f;
    }
    const bool inside = COrvelGeometry::IsPointInPolygon(grown.data(), n, point, true);
    // A hollow figure reports interior only on request, while a filled one counts as body.
    // Otherwise the base class decides.
    if (inside && !filled && (requestMask & HITTEST_INTERIOR))
        return HITTEST_INTERIOR;
    if (inside && filled)
        return HITTEST_BODY;
    return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
}

HRESULT CoAnnotationShape::ATSelectAnnotationIfHit(PointF point)
{
    // Zoom 0 is passed, and only a body hit toggles m_toggled. The hit value itself is returned as
    // the HRESULT.
    const HITTEST hit = HitTestBody(point, 0.0f, HITTEST_BODY);
    if (hit == HITTEST_BODY)
        m_toggled = !m_toggled;
    return static_cast<HRESULT>(hit);
}

void CoAnnotationShape::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    // This and the next method are inverses. For example, stroke 4 with margin 3 grows or shrinks
    // the rectangle by 5 on each side.
    rect = Inflated(rect, static_cast<float>(m_strokeWidth) / 2.0f + m_selectionMargin);
}

void CoAnnotationShape::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    rect = Inflated(rect, -(static_cast<float>(m_strokeWidth) / 2.0f + m_selectionMargin));
}

CRect CoAnnotationShape::get_RedrawRect(bool withBadges, float zoom)
{
    // A solid ellipse uses the base rectangle. Other figures add room for mitred corners below.
    if (m_shapeKind == 0 && m_dashStyle == DashStyleSolid)
        return CAnnotationLinebased::get_RedrawRect(withBadges, zoom);
    RectF r = m_rect;
    if (withBadges) {
        r = CAnnotationHandles(*this).SelectionRect(zoom);
        // Room scales with 1/zoom: at zoom 2, 16 is added above and 7 right and below, plus 4.5 on
        // the left when the selection is narrower than 8.
        const float a = 32.0f / zoom;
        const float b = r.Width < 8.0f ? 9.0f / zoom : 0.0f;
        const float c = 14.0f / zoom;
        r.X -= b;
        r.Width += b + c;
        r.Y -= a;
        r.Height += a + c;
    }
    // Covers corners mitred out to the limit: half the miter limit times the stroke, beyond
    // m_rect.
    RectF::Union(r, r, Inflated(m_rect, static_cast<float>(m_strokeWidth) * SHAPE_MITER_LIMIT * 0.5f));
    // Geometry read from a file may be infinite: the conversion saturates.
    return Frame().RepaintBox(r);
}

// ------------------------------------------------------------ interior test

bool FitsInside(IAnnotation4Base* object, const RectF& rect)
{
    // A null object never fits.
    if (object == nullptr)
        return false;
    const float midX = rect.X + rect.Width / 2.0f;
    const float midY = rect.Y + rect.Height / 2.0f;
    // Samples the four corners and the four edge midpoints.
    const PointF samples[] = {PointF(rect.X, rect.Y),
                              PointF(rect.GetRight(), rect.Y),
                              PointF(rect.X, rect.GetBottom()),
                              PointF(rect.GetRight(), rect.GetBottom()),
                              PointF(midX, rect.Y),
                              PointF(midX, rect.GetBottom()),
                              PointF(rect.X, midY),
                              PointF(rect.GetRight(), midY)};
    for (const PointF& sample : samples) {
        CAtlString target;
        // Each sample is converted to integer page units before it is tested at zoom 1.
        const tagPOINT p{ClampToInt<LONG>(sample.X), ClampToInt<LONG>(sample.Y)};
        // The first sample that is not in the interior ends the test.
        if (object->HitTestAnnotationAgainstPoint(p, 1.0f, HITTEST_NONE | HITTEST_BODY | HITTEST_INTERIOR, target) !=
            HITTEST_INTERIOR)
            return false;
    }
    return true;
}
