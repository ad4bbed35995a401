// The graphics context over Cairo: shapes, images, transforms, rendering
// settings and clipping; strings are its KXTextPainter's.
#include "drawing/KXGraphicsContext.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXImagePainter.h"
#include "drawing/KXPen.h"
#include "drawing/KXTextPainter.h"
#include "drawing/PenBrushAdapters.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"

#include <cmath>

namespace {

// The value KXLinearGradientBrush returns from GetBrushType; it sends fills down the gradient
// branch of FillOrShade.
constexpr int kLinearGradientBrush = 2;

PointF PathOrigin(const KXGraphicsPath* path)
{
    // The first point of the path is the pen or brush origin; a path with no point array gives (0,
    // 0).
    const PointF* points = path->GetPoints();
    return points ? points[0] : PointF(0.0f, 0.0f);
}

// Needs count of at least 1 and non-null points. The run starts a new sub-path with a move and is
// left open.
void AddLines(cairo_t* context, const PointF* points, int count)
{
    cairo_move_to(context, points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i)
        cairo_line_to(context, points[i].X, points[i].Y);
}

} // namespace

// Construction --------------------------------------------------------------

KXGraphicsContext::KXGraphicsContext() = default;

KXGraphicsContext::KXGraphicsContext(cairo_t* context)
{
    // Takes its own reference; the caller keeps theirs, and the destructor drops only this one.
    if (context)
        m_context = cairo_reference(context);
}

// Has no Cairo context, so the drawing calls that check for one answer E_FAIL.
KXGraphicsContext::KXGraphicsContext(HWND__*)
{}

KXGraphicsContext::KXGraphicsContext(KXMetaFile*)
{}

KXGraphicsContext::KXGraphicsContext(KXImage* image)
{
    // Only a bitmap has pixel memory to draw into; any other picture gives a
    // context that draws nothing.
    if (auto* bitmap = dynamic_cast<KXBitmap*>(image))
        m_context = CreateCGContextFromKXBitmap(bitmap);
}

// The caller owns the returned object; a null context gives an object that cannot draw.
KXGraphicsContext* KXGraphicsContext::FromHDC(cairo_t* context)
{
    return new KXGraphicsContext(context);
}

KXGraphicsContext* KXGraphicsContext::FromImage(KXImage* image)
{
    // A null image gives null; an image that is not a bitmap gives a context with no Cairo
    // context.
    return image ? new KXGraphicsContext(image) : nullptr;
}

KXGraphicsContext::~KXGraphicsContext()
{
    if (m_context)
        cairo_destroy(m_context);
}

// Takes the given reference without adding one and drops the previous one; passing null just lets
// the current one go.
void KXGraphicsContext::Adopt(cairo_t* context)
{
    if (m_context)
        cairo_destroy(m_context);
    m_context = context;
}

cairo_t* CreateCGContextFromKXBitmap(KXBitmap* bitmap)
{
    // Both pixel memory and a Cairo surface are required; the returned reference belongs to the
    // caller, usually through Adopt.
    if (!bitmap || !bitmap->GetRawMem() || !bitmap->GetRawImage())
        return nullptr;
    cairo_t* context = cairo_create(bitmap->GetRawImage());
    // cairo_create returns an object even when it fails, so its status is checked and a failed one
    // is destroyed rather than handed out.
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context);
        return nullptr;
    }
    return context;
}

cairo_t* KXGraphicsContext::GetHDC() const
{
    return m_context;
}

// The argument is not used: the context is dropped, and later drawing calls answer E_FAIL.
void KXGraphicsContext::ReleaseHDC(cairo_t*)
{
    Adopt(nullptr);
}

HRESULT KXGraphicsContext::SaveContext()
{
    if (!m_context)
        return E_FAIL;
    // Cairo's state and m_state are pushed together so that each RestoreContext pops both in step.
    cairo_save(m_context);
    m_savedStates.push_back(m_state);
    return S_OK;
}

HRESULT KXGraphicsContext::RestoreContext()
{
    if (!m_context)
        return E_FAIL;
    // An unbalanced restore is ignored, as Cairo would refuse it.
    if (m_savedStates.empty())
        return S_OK;
    cairo_restore(m_context);
    m_state = m_savedStates.back();
    m_savedStates.pop_back();
    return S_OK;
}

// Settings ------------------------------------------------------------------

HRESULT KXGraphicsContext::SetUseNonROP2Highlighter(bool use)
{
    m_useNonROP2Highlighter = use;
    return S_OK;
}

bool KXGraphicsContext::GetUseNonROP2Highlighter() const
{
    return m_useNonROP2Highlighter;
}

HRESULT KXGraphicsContext::SetSmoothingMode(eKXSmoothingMode mode)
{
    // Modes -1 to 4 are valid, and the range is checked before the context. -1, 1 and 3 turn
    // antialiasing off; 0, 2 and 4 use Cairo's default.
    if (mode < -1 || mode > 4)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    m_smoothingMode = mode;
    const bool off = mode == -1 || mode == 1 || mode == 3;
    cairo_set_antialias(m_context, off ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    return S_OK;
}

eKXSmoothingMode KXGraphicsContext::GetSmoothingMode() const
{
    return m_smoothingMode;
}

HRESULT KXGraphicsContext::SetInterpolationMode(eKXInterpolationMode mode)
{
    if (mode < -1 || mode > 7)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // The filter is kept in m_state, so SaveContext and RestoreContext cover it, and Images()
    // applies it to each image. -1 is nearest, 0 good, 2, 6 and 7 best, and 1, 3, 4 and 5 fast.
    switch (mode) {
    case -1:
        m_state.imageFilter = CAIRO_FILTER_NEAREST;
        break;
    case 0:
        m_state.imageFilter = CAIRO_FILTER_GOOD;
        break;
    case 2:
    case 6:
    case 7:
        m_state.imageFilter = CAIRO_FILTER_BEST;
        break;
    default:
        m_state.imageFilter = CAIRO_FILTER_FAST;
        break;
    }
    return S_OK;
}

HRESULT KXGraphicsContext::SetTextRenderingHint(eKXTextRenderingHint hint)
{
    if (hint < 0 || hint > 5)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    m_textRenderingHint = hint;
    // Hints 1 and 2 turn smooth fonts off; Text() hands the flag to the text painter, which
    // chooses gray antialiasing for it.
    m_state.smoothFonts = !(hint == 1 || hint == 2);
    return S_OK;
}

eKXTextRenderingHint KXGraphicsContext::GetTextRenderingHint() const
{
    return m_textRenderingHint;
}

// Transform -----------------------------------------------------------------

HRESULT KXGraphicsContext::GetTransform(CKXMatrix* matrix) const
{
    if (!matrix)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    cairo_matrix_t m;
    cairo_get_matrix(m_context, &m);
    matrix->SetMatrix(m);
    return S_OK;
}

bool KXGraphicsContext::GetPixelSize(float width, float height, float* pixelWidth, float* pixelHeight) const
{
    if (!m_context || !pixelWidth || !pixelHeight)
        return false;
    // Each side's length on the device, whatever the rotation.
    double wx = width, wy = 0, hx = 0, hy = height;
    cairo_user_to_device_distance(m_context, &wx, &wy);
    cairo_user_to_device_distance(m_context, &hx, &hy);
    cairo_surface_t* target = cairo_get_target(m_context);
    // Image surfaces count one device unit as one pixel; any other target type is scaled by
    // kPrintPixelsPerPoint.
    const double scale =
        target != nullptr && cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ? kPrintPixelsPerPoint : 1.0;
    *pixelWidth = static_cast<float>(std::hypot(wx, wy) * scale);
    *pixelHeight = static_cast<float>(std::hypot(hx, hy) * scale);
    return true;
}

HRESULT KXGraphicsContext::ResetTransform()
{
    if (!m_context)
        return E_FAIL;
    cairo_identity_matrix(m_context);
    return S_OK;
}

HRESULT KXGraphicsContext::SetTransform(const CKXMatrix* matrix)
{
    if (!matrix)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // Replaces rather than composes: after the identity, the context's matrix is the given one
    // alone.
    const HRESULT hr = ResetTransform();
    if (FAILED(hr))
        return hr;
    const cairo_matrix_t m = matrix->GetCairoMatrix();
    cairo_transform(m_context, &m);
    return S_OK;
}

HRESULT KXGraphicsContext::MultiplyTransform(const CKXMatrix* matrix)
{
    if (!matrix)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    const cairo_matrix_t m = matrix->GetCairoMatrix();
    // Composes with the current matrix, so the given matrix acts in the present user space.
    cairo_transform(m_context, &m);
    return S_OK;
}

HRESULT KXGraphicsContext::TranslateTransform(float dx, float dy)
{
    if (!m_context)
        return E_FAIL;
    cairo_translate(m_context, dx, dy);
    return S_OK;
}

HRESULT KXGraphicsContext::ScaleTransform(float sx, float sy)
{
    if (!m_context)
        return E_FAIL;
    cairo_scale(m_context, sx, sy);
    return S_OK;
}

// Clipping ------------------------------------------------------------------

HRESULT KXGraphicsContext::SetClip(const RectF& rect)
{
    return SetClip(rect, 0);
}

HRESULT KXGraphicsContext::SetClip(const RectF& rect, eKXCombineMode mode)
{
    // Modes 2 to 5 pass the range check but answer E_NOTIMPL, before the context is checked.
    if (mode < 0 || mode > 5)
        return E_INVALIDARG;
    if (mode >= 2)
        return E_NOTIMPL;
    if (!m_context)
        return E_FAIL;
    // Replace and intersect both narrow the clip: only RestoreContext widens it.
    cairo_new_path(m_context);
    // The rectangle is in the current user space, so the transform in force shapes the clip.
    cairo_rectangle(m_context, rect.X, rect.Y, rect.Width, rect.Height);
    cairo_clip(m_context);
    return S_OK;
}

HRESULT KXGraphicsContext::ResetClip()
{
    // Always E_NOTIMPL: callers that need the clip back bracket SetClip with SaveContext and
    // RestoreContext.
    return E_NOTIMPL;
}

HRESULT KXGraphicsContext::GetVisibleClipBounds(RectF* bounds) const
{
    if (!bounds)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    double x1, y1, x2, y2;
    // Cairo gives the clip's bounding box in user space, so a rotated clip yields a larger upright
    // rectangle.
    cairo_clip_extents(m_context, &x1, &y1, &x2, &y2);
    *bounds = RectF(float(x1), float(y1), float(x2 - x1), float(y2 - y1));
    return S_OK;
}

// Paint ---------------------------------------------------------------------

void KXGraphicsContext::ApplyPen(const KXPen* pen, const PointF& origin, bool highlighterFlag)
{
    // The pen's settings go into Cairo and into m_state.paint, which Stroke and the cap helpers
    // then read.
    SetPenIntoContext(m_context, &m_state.paint, pen, origin, highlighterFlag);
}

void KXGraphicsContext::ApplyBrush(const KXBrush* brush, const PointF& origin, bool highlighterFlag)
{
    SetBrushIntoContext(m_context, &m_state.paint, brush, origin, highlighterFlag);
}

void KXGraphicsContext::Stroke()
{
    // The path is cleared afterwards so the next shape starts from an empty path.
    KXStrokeCurrentPath(m_context, m_state.paint);
    cairo_new_path(m_context);
}

void KXGraphicsContext::FillOrShade(const KXBrush* brush)
{
    // Gradient brushes fill with the winding rule and all others with even-odd. When the brush
    // yields no pattern, the path is only cleared.
    if (brush->GetBrushType() == kLinearGradientBrush) {
        // The shading covers the path only and stops at the gradient's ends.
        cairo_pattern_t* shading = CreateGradientPatternFromBrush(brush);
        if (shading) {
            KXFillCurrentPathWith(m_context, m_state.paint, shading, CAIRO_FILL_RULE_WINDING);
            // The pattern was created here, so this reference is dropped after the fill.
            cairo_pattern_destroy(shading);
        }
    } else {
        KXFillCurrentPath(m_context, m_state.paint, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_new_path(m_context);
}

template <class AddPath>
HRESULT KXGraphicsContext::StrokeShape(const KXPen* pen, const PointF& origin, bool highlighterFlag, AddPath addPath)
{
    // The pen is checked before the context. The pen is applied, then the path is started fresh,
    // built by addPath, stroked and cleared.
    if (!pen)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    ApplyPen(pen, origin, highlighterFlag);
    cairo_new_path(m_context);
    addPath();
    Stroke();
    return S_OK;
}

template <class AddPath>
HRESULT KXGraphicsContext::FillShape(const KXBrush* brush, const PointF& origin, bool highlighterFlag, AddPath addPath)
{
    if (!brush)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    ApplyBrush(brush, origin, highlighterFlag);
    cairo_new_path(m_context);
    addPath();
    FillOrShade(brush);
    return S_OK;
}

// Lines and outlines --------------------------------------------------------

HRESULT KXGraphicsContext::DrawLine(const KXPen* pen, float x1, float y1, float x2, float y2)
{
    if (!pen)
        return E_INVALIDARG;
    // A line shorter than 0.0001 in both directions answers S_OK before the context check and
    // draws nothing, caps included.
    if (std::fabs(x1 - x2) < 0.0001f && std::fabs(y1 - y2) < 0.0001f)
        return S_OK;
    if (!m_context)
        return E_FAIL;
    const PointF p1(x1, y1), p2(x2, y2);
    ApplyPen(pen, p1, m_useNonROP2Highlighter);
    cairo_new_path(m_context);
    cairo_move_to(m_context, x1, y1);
    cairo_line_to(m_context, x2, y2);
    Stroke();
    // The caps are drawn after the stroke, each given its own end point and the other end point.
    DrawStartCap(m_context, m_state.paint, pen, p1, p2);
    DrawEndCap(m_context, m_state.paint, pen, p2, p1);
    return S_OK;
}

HRESULT KXGraphicsContext::DrawLine(const KXPen* pen, int x1, int y1, int x2, int y2)
{
    return DrawLine(pen, float(x1), float(y1), float(x2), float(y2));
}

HRESULT KXGraphicsContext::DrawLine(const KXPen* pen, const PointF& p1, const PointF& p2)
{
    return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
}

HRESULT KXGraphicsContext::DrawLines(const KXPen* pen, const PointF* points, int count)
{
    if (!pen || count < 0 || (count > 0 && !points))
        return E_INVALIDARG;
    if (count == 0)
        return S_OK;
    // A single point becomes a zero-length line and draws nothing; two points take DrawLine with
    // its caps.
    if (count == 1)
        return DrawLine(pen, points[0], points[0]);
    if (count == 2)
        return DrawLine(pen, points[0], points[1]);
    if (!m_context)
        return E_FAIL;
    ApplyPen(pen, points[0], m_useNonROP2Highlighter);
    // One sub-path through all the points. (A leading half segment from p0,
    // drawn again by the polyline, covers nothing more: Cairo strokes a
    // path's sub-paths as one shape.)
    cairo_new_path(m_context);
    AddLines(m_context, points, count);
    Stroke();
    DrawStartCap(m_context, m_state.paint, pen, points[count - 2], points[count - 1]);
    DrawEndCap(m_context, m_state.paint, pen, points[1], points[0]);
    return S_OK;
}

HRESULT KXGraphicsContext::DrawLinePieces(const KXPen* pen, const PointF* points, const int* firsts, const int* counts,
                                          int pieces)
{
    if (!pen || pieces < 0 || (pieces > 0 && (!points || !firsts || !counts)))
        return E_INVALIDARG;
    if (pieces == 0)
        return S_OK;
    if (!m_context)
        return E_FAIL;
    // The origin is always points[0], whatever firsts holds. Each piece with a positive count is
    // its own sub-path, so firsts {0, 3} with counts {3, 2} strokes p0-p1-p2 and p3-p4 in one pass
    // with no caps.
    ApplyPen(pen, points[0], m_useNonROP2Highlighter);
    cairo_new_path(m_context);
    for (int k = 0; k < pieces; ++k)
        if (counts[k] > 0)
            AddLines(m_context, points + firsts[k], counts[k]);
    Stroke();
    return S_OK;
}

HRESULT KXGraphicsContext::DrawPolygon(const KXPen* pen, const PointF* points, int count)
{
    if (!points || count < 1)
        return E_INVALIDARG;
    // The polygon is closed back to its first point and stroked without the highlighter flag.
    return StrokeShape(pen, points[0], false, [&] {
        AddLines(m_context, points, count);
        cairo_close_path(m_context);
    });
}

HRESULT KXGraphicsContext::DrawRectangle(const KXPen* pen, float x, float y, float width, float height)
{
    return StrokeShape(pen, PointF(x, y), false, [&] { cairo_rectangle(m_context, x, y, width, height); });
}

HRESULT KXGraphicsContext::DrawRectangle(const KXPen* pen, const RectF& rect)
{
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

HRESULT KXGraphicsContext::DrawRectangle(const KXPen* pen, int x, int y, int width, int height)
{
    return DrawRectangle(pen, float(x), float(y), float(width), float(height));
}

HRESULT KXGraphicsContext::DrawEllipse(const KXPen* pen, float x, float y, float width, float height)
{
    return StrokeShape(pen, PointF(x, y), false, [&] {
        // The ellipse is given as a centre and two radii: a 10 x 6 box at (0, 0) gives centre (5,
        // 3) and radii 5 and 3.
        AddEllipseToContext(m_context, PointF(x + width / 2, y + height / 2), width / 2, height / 2);
    });
}

HRESULT KXGraphicsContext::DrawEllipse(const KXPen* pen, int x, int y, int width, int height)
{
    return DrawEllipse(pen, float(x), float(y), float(width), float(height));
}

HRESULT KXGraphicsContext::DrawEllipse(const KXPen* pen, const RectF& rect)
{
    return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

HRESULT KXGraphicsContext::DrawPath(const KXPen* pen, const KXGraphicsPath* path)
{
    if (!path)
        return E_INVALIDARG;
    // Unlike the polygon, rectangle and ellipse outlines, a path is stroked with the context's
    // highlighter setting.
    return StrokeShape(pen, PathOrigin(path), m_useNonROP2Highlighter, [&] { path->AppendTo(m_context); });
}

// Fills ---------------------------------------------------------------------

HRESULT KXGraphicsContext::FillRectangle(const KXBrush* brush, float x, float y, float width, float height)
{
    return FillShape(brush, PointF(x, y), m_useNonROP2Highlighter,
                     [&] { cairo_rectangle(m_context, x, y, width, height); });
}

HRESULT KXGraphicsContext::FillRectangle(const KXBrush* brush, const RectF& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

HRESULT KXGraphicsContext::FillRectangle(const KXBrush* brush, int x, int y, int width, int height)
{
    return FillRectangle(brush, float(x), float(y), float(width), float(height));
}

HRESULT KXGraphicsContext::FillEllipse(const KXBrush* brush, float x, float y, float width, float height)
{
    return FillShape(brush, PointF(x, y), m_useNonROP2Highlighter, [&] {
        AddEllipseToContext(m_context, PointF(x + width / 2, y + height / 2), width / 2, height / 2);
    });
}

HRESULT KXGraphicsContext::FillEllipse(const KXBrush* brush, int x, int y, int width, int height)
{
    return FillEllipse(brush, float(x), float(y), float(width), float(height));
}

HRESULT KXGraphicsContext::FillEllipse(const KXBrush* brush, const RectF& rect)
{
    return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

// The fill mode argument is not used; FillOrShade picks the rule from the brush type.
HRESULT KXGraphicsContext::FillPolygon(const KXBrush* brush, const PointF* points, int count, eKXFillMode)
{
    if (count < 1 || !points)
        return E_INVALIDARG;
    return FillShape(brush, points[0], m_useNonROP2Highlighter, [&] {
        AddLines(m_context, points, count);
        cairo_close_path(m_context);
    });
}

HRESULT KXGraphicsContext::FillPath(const KXBrush* brush, const KXGraphicsPath* path)
{
    if (!path)
        return E_INVALIDARG;
    return FillShape(brush, PathOrigin(path), m_useNonROP2Highlighter, [&] {
        path->AppendTo(m_context);
        // Only the last sub-path appended is closed by this call.
        cairo_close_path(m_context);
    });
}

HRESULT KXGraphicsContext::FillPie(const KXBrush* brush, const RectF& rect, float startAngle, float sweepAngle)
{
    // The rectangle's top-left is the brush origin; the angles go unchanged to AddPieToContext.
    return FillShape(brush, PointF(rect.X, rect.Y), false, [&] {
        AddPieToContext(m_context, PointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2), rect.Width / 2,
                        rect.Height / 2, startAngle, sweepAngle);
    });
}

HRESULT KXGraphicsContext::DrawHighlighterForSinglePoint(const KXPen* pen, const RectF& rect)
{
    if (!pen)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    const Color c = pen->GetRawPen()->color;
    // The first branch draws the dot at half the pen's alpha with the blend that ApplyBrush sets,
    // so alpha 200 becomes 100. The second keeps the full colour and multiplies it with what is
    // under it.
    if (CurrentMachineOSXVersion() < 2) {
        KXSolidBrush brush(Color(static_cast<BYTE>(c.GetA() >> 1), c.GetR(), c.GetG(), c.GetB()));
        ApplyBrush(&brush, PointF(rect.X, rect.Y), m_useNonROP2Highlighter);
    } else {
        KXSolidBrush brush(c);
        ApplyBrush(&brush, PointF(rect.X, rect.Y), m_useNonROP2Highlighter);
        // Set after ApplyBrush so that the fill below picks the multiply blend up from
        // m_state.paint.
        m_state.paint.m_blend = CAIRO_OPERATOR_MULTIPLY;
    }
    AddEllipseToContext(m_context, PointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2), rect.Width / 2,
                        rect.Height / 2);
    KXFillCurrentPath(m_context, m_state.paint, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(m_context);
    return S_OK;
}

// Images --------------------------------------------------------------------

HRESULT KXGraphicsContext::DrawImage(KXImage* image, float x, float y, float width, float height)
{
    if (!image)
        return E_FAIL;
    if (!m_context)
        return E_FAIL;
    // This overload and those that forward to it reset global alpha to 1. The overloads with
    // source coordinates keep it, and DrawTransparentImage depends on that.
    m_state.paint.m_globalAlpha = 1.0;
    if (CurrentMachineOSXVersion() > 1)
        m_state.paint.m_blend = CAIRO_OPERATOR_OVER;
    Images().Paint(image, x, y, width, height);
    return S_OK;
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, const RectF& rect)
{
    return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, int x, int y, int width, int height)
{
    return DrawImage(image, float(x), float(y), float(width), float(height));
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, const PointF& point)
{
    // A null image is passed on so that the five-argument overload answers E_FAIL.
    if (!image)
        return DrawImage(image, point.X, point.Y, 0.0f, 0.0f);
    // Drawn at the image's own pixel size.
    return DrawImage(image, point.X, point.Y, float(image->GetWidth()), float(image->GetHeight()));
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, int x, int y)
{
    return DrawImage(image, PointF(float(x), float(y)));
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, int x, int y, int, int, int srcwidth, int srcheight, eKXUnit)
{
    if (!image)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // Only the destination and the source width and height are used: at (0, 0) the image is
    // painted unclipped at that size.
    if (x == 0 && y == 0) {
        Images().Paint(image, 0, 0, srcwidth, srcheight);
        return S_OK;
    }
    // Elsewhere painting is clipped to an image-sized box at (x, y); an image of 40 x 30 at (10,
    // 5) clips to (10, 5, 40, 30). RestoreContext removes the clip.
    IgnoreResult(SaveContext(), kPaintingGoesOn);
    IgnoreResult(SetClip(RectF(float(x), float(y), float(image->GetWidth()), float(image->GetHeight()))),
                 kPaintingGoesOn);
    Images().Paint(image, x, y, srcwidth, srcheight);
    IgnoreResult(RestoreContext(), kPaintingGoesOn);
    return S_OK;
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, const RectF& dest, float srcx, float srcy, float, float, eKXUnit,
                                     const KXImageAttributes*)
{
    if (!image)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // A nonzero srcx or srcy limits painting, for this call only, to an image-sized rectangle at
    // (srcx, srcy) in user space.
    if (srcx != 0.0f || srcy != 0.0f) {
        IgnoreResult(SaveContext(), kPaintingGoesOn);
        IgnoreResult(SetClip(RectF(srcx, srcy, float(image->GetWidth()), float(image->GetHeight()))), kPaintingGoesOn);
        Images().Paint(image, dest.X, dest.Y, dest.Width, dest.Height);
        IgnoreResult(RestoreContext(), kPaintingGoesOn);
    } else {
        Images().Paint(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    return S_OK;
}

HRESULT KXGraphicsContext::DrawImage(KXImage* image, const RectF& dest, int srcx, int srcy, int srcwidth, int srcheight,
                                     eKXUnit unit, const KXImageAttributes* attributes)
{
    return DrawImage(image, dest, float(srcx), float(srcy), float(srcwidth), float(srcheight), unit, attributes);
}

// Text ----------------------------------------------------------------------

HRESULT KXGraphicsContext::GetATSUMeasurement(LPCWSTR text, int length, const KXFont* font, const KXStringFormat*,
                                              ATSTrapezoid* bounds) const
{
    return Text().GetATSUMeasurement(text, length, font, bounds);
}

HRESULT KXGraphicsContext::MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                         const KXStringFormat*, RectF* bounds) const
{
    return Text().MeasureString(text, length, font, origin, bounds);
}

HRESULT KXGraphicsContext::MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                         RectF* bounds) const
{
    return MeasureString(text, length, font, origin, nullptr, bounds);
}

HRESULT KXGraphicsContext::MeasureCharacterRanges(LPCWSTR text, int, const KXFont* font, const RectF&,
                                                  const KXStringFormat* format, int count, KXRegion* regions) const
{
    // The length and layout rectangle are not used; the ranges come from the format.
    return Text().MeasureCharacterRanges(text, font, format, count, regions);
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                      const KXStringFormat* format, const KXBrush* brush)
{
    // A point becomes a zero-size layout rectangle at that point.
    return DrawString(text, length, font, RectF(point.X, point.Y, 0.0f, 0.0f), format, brush);
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                      const KXBrush* brush)
{
    return DrawString(text, length, font, RectF(point.X, point.Y, 0.0f, 0.0f), nullptr, brush);
}

HRESULT KXGraphicsContext::DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layoutRect,
                                      const KXStringFormat* format, const KXBrush* brush)
{
    // length is only checked not to exceed the terminated length; the layout is given the whole
    // text up to its terminator.
    if (!KXTextPainter::FontUsable(font) || !brush || !text || KXTextPainter::TextLength(text) < length)
        return E_INVALIDARG;
    if (!m_context)
        return E_FAIL;
    // The brush's source is set inside a save so that RestoreContext undoes it; the text painter's
    // result is returned after the restore.
    IgnoreResult(SaveContext(), kPaintingGoesOn);
    ApplyBrush(brush, PointF(layoutRect.X, layoutRect.Y), m_useNonROP2Highlighter);
    const HRESULT hr = Text().DrawLayoutLines(text, KXTextPainter::TextLength(text), font, layoutRect, format);
    IgnoreResult(RestoreContext(), kPaintingGoesOn);
    return hr;
}

KXImagePainter KXGraphicsContext::Images() const
{
    // Each call makes a new painter over the current Cairo context, paint state and image filter.
    return KXImagePainter(m_context, m_state.paint, m_state.imageFilter);
}

KXTextPainter KXGraphicsContext::Text() const
{
    return KXTextPainter(m_context, m_state.paint, m_state.smoothFonts);
}

// Double buffering and scoped transforms ------------------------------------

KXDoubleBufferingGraphicsContext::KXDoubleBufferingGraphicsContext(int width, int height, bool ownsBuffer)
    : m_buffer(new KXBitmap(width, height)), m_ownsBuffer(ownsBuffer)
{
    // A missing bitmap surface leaves no context, and the clearing below is skipped.
    Adopt(CreateCGContextFromKXBitmap(m_buffer));
    if (cairo_t* context = GetHDC()) {
        // The clear operator is set inside save and restore, so later drawing uses the normal
        // operator on a fully transparent buffer.
        cairo_save(context);
        cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(context, 0, 0, width, height);
        cairo_fill(context);
        cairo_restore(context);
    }
}

KXDoubleBufferingGraphicsContext::~KXDoubleBufferingGraphicsContext()
{
    // The Cairo context refers to the bitmap's surface: let it go first.
    Adopt(nullptr);
    // Without ownership the caller keeps the bitmap and must delete it.
    if (m_ownsBuffer)
        delete m_buffer;
}

void* KXDoubleBufferingGraphicsContext::GetHBITMAP() const
{
    return nullptr;
}

CMatrixRestore::CMatrixRestore(KXGraphicsContext* context) : m_context(context)
{
    if (m_context)
        IgnoreResult(m_context->GetTransform(this), kPaintingGoesOn);
}

CMatrixRestore::~CMatrixRestore()
{
    if (m_context)
        IgnoreResult(m_context->SetTransform(this), kPaintingGoesOn);
}

// Helpers -------------------------------------------------------------------

void DrawTransparentImage(KXGraphicsContext* context, KXImage* image, int transparency, const RectF& rect)
{
    if (!context || !image)
        return;
    IgnoreResult(context->SaveContext(), kPaintingGoesOn);
    // The alpha is taken out of 256, not 255, as stored pictures expect.
    context->SetGlobalAlpha((255 - transparency) * 0.00390625);
    // This overload with source coordinates keeps the alpha just set instead of resetting it to 1.
    IgnoreResult(
        context->DrawImage(image, rect, 0.0f, 0.0f, float(image->GetWidth()), float(image->GetHeight()), 2, nullptr),
        kPaintingGoesOn);
    IgnoreResult(context->RestoreContext(), kPaintingGoesOn);
}

void RectangleDropShadow(KXGraphicsContext* context, const RectF& rect, const Color& color, float size, int alpha)
{
    if (!context)
        return;
    // The ring starts size units outside rect and shrinks by 1 on each side per step. Size 4 with
    // alpha 100 draws alphas 0, 25, 50 and 75 going inward.
    RectF ring(rect.X - size, rect.Y - size, rect.Width + 2 * size, rect.Height + 2 * size);
    const int n = static_cast<int>(size);
    for (int i = 0; i < n; ++i) {
        KXPen pen(Color(static_cast<BYTE>(i * alpha / n), color.GetR(), color.GetG(), color.GetB()), 1.0f);
        IgnoreResult(context->DrawRectangle(&pen, ring), kPaintingGoesOn);
        ring.X += 1;
        ring.Y += 1;
        ring.Width -= 2;
        ring.Height -= 2;
    }
}

void DrawContextButton(KXGraphicsContext* context, const Color& color, const PointF& point, int size, bool showArrow)
{
    if (!context)
        return;
    // The derived colours are built from f applied to each of the red, green and blue channels.
    const auto derive = [&](int (*f)(int)) {
        return Color(static_cast<BYTE>(f(color.GetR())), static_cast<BYTE>(f(color.GetG())),
                     static_cast<BYTE>(f(color.GetB())));
    };
    const Color shade = derive([](int v) { return v * 3 / 5; });
    const Color dark = derive([](int v) { return v / 2; });
    // Roughly a third of the channel: 200 gives 34200 >> 8 = 133, then 133 >> 1 = 66. For the same
    // 200, shade gives 120 and dark gives 100.
    const Color darker = derive([](int v) { return ((v * 171) >> 8) >> 1; });
    const float x = point.X, y = point.Y, s = float(size);

    KXLinearGradientBrush fill(RectF(x + 1, y + 1, s - 2, s - 2), color, shade, LinearGradientModeVertical);
    IgnoreResult(context->FillRectangle(&fill, x + 1, y + 1, s - 2, s - 2), kPaintingGoesOn);

    // The outer left and top edges are shade and the inner left and top are white. The inner right
    // and bottom are dark, and the outer right and bottom, one unit beyond the square, are darker.
    const struct
    {
        Color c;
        float x1, y1, x2, y2;
    } lines[] = {
        {shade, x, y + 1, x, y + s - 1},
        {shade, x + 1, y, x + s - 1, y},
        {Color(0xFFFFFFFFu), x + 1, y + s - 1, x + 1, y + 1},
        {Color(0xFFFFFFFFu), x + 1, y + 1, x + s - 1, y + 1},
        {dark, x + s - 1, y + 1, x + s - 1, y + s - 1},
        {dark, x + s - 1, y + s - 1, x + 1, y + s - 1},
        {darker, x + s, y + 1, x + s, y + s - 1},
        {darker, x + s - 1, y + s, x + 1, y + s},
    };
    for (const auto& line : lines) {
        KXPen pen(line.c, 1.0f);
        IgnoreResult(context->DrawLine(&pen, line.x1, line.y1, line.x2, line.y2), kPaintingGoesOn);
    }
    if (showArrow) {
        // size / 2 is integer division, so a size of 15 puts the centre 7 units in.
        const float cx = x + float(size / 2), cy = y + float(size / 2);
        // A downward triangle, 8 units wide at cy - 2, with its tip at cy + 3.
        const PointF triangle[] = {PointF(cx, cy + 3), PointF(cx + 4, cy - 2), PointF(cx - 4, cy - 2)};
        KXSolidBrush black(Color(0xFF000000u));
        IgnoreResult(context->FillPolygon(&black, triangle, 3), kPaintingGoesOn);
    }
}
