// Pens and custom line caps.
#include "drawing/KXPen.h"

#include "drawing/KXGraphicsPath.h"
#include "foundation/Check.h"

namespace {

// Raises the pen's flag with a cap, lowers it without one.
void MarkCustomCap(uint32_t& flags, uint32_t flag, const KXCustomLineCap* cap)
{
    if (cap)
        flags |= flag;
    else
        flags &= ~flag;
}

} // namespace

// Keeps the path pointers as given, without copying or deleting them; widthScale stays at its
// default of 1.
KXCustomLineCap::KXCustomLineCap(KXGraphicsPath* fillPath, KXGraphicsPath* strokePath, eKXLineCap baseCap,
                                 eKXLineCap strokeCap, float baseInset)
{
    m_cap.fillPath = fillPath;
    m_cap.strokePath = strokePath;
    m_cap.baseCap = baseCap;
    m_cap.strokeCap = strokeCap;
    m_cap.baseInset = baseInset;
}

HRESULT KXCustomLineCap::SetWidthScale(float scale)
{
    m_cap.widthScale = scale;
    return S_OK;
}

float KXCustomLineCap::GetWidthScale() const
{
    return m_cap.widthScale;
}

_KXCustomLineCap* KXCustomLineCap::GetRawCap()
{
    return &m_cap;
}

KXCustomLineCap* CreateLineCap(eKXLineCap cap)
{
    // The shape is handed over as the stroke path but not kept: drawing uses
    // only the base cap and the width scale.
    KXGraphicsPath shape;
    // Square, round and diamond anchors keep 1.25; the arrow sets 1.
    float widthScale = 1.25f;
    switch (cap) {
    case LineCapSquareAnchor:
        CantFail(shape.AddRectangle(RectF(-0.5f, -0.5f, 1.0f, 1.0f)));
        break;
    case LineCapRoundAnchor:
        CantFail(shape.AddEllipse(-0.5f, -0.5f, 1.0f, 1.0f));
        break;
    case LineCapDiamondAnchor: {
        const PointF diamond[] = {{0.0f, -0.5f}, {-0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}};
        CantFail(shape.AddPolygon(diamond, 4));
        break;
    }
    case LineCapArrowAnchor: {
        const PointF arrow[] = {{-0.5f, -0.5f}, {0.0f, 0.5f}, {0.5f, -0.5f}};
        CantFail(shape.AddPolygon(arrow, 3));
        widthScale = 1.0f;
        break;
    }
    // The stroke caps 0 to 2, LineCapNoAnchor and any other value get no cap.
    default:
        return nullptr;
    }
    // The returned cap has no paths and the anchor as its base cap; the caller deletes it.
    KXCustomLineCap* result = new KXCustomLineCap(nullptr, nullptr, cap);
    CantFail(result->SetWidthScale(widthScale));
    return result;
}

KXPen::KXPen(const Color& color, float width, bool highlighter) : m_pen(new _KXPen)
{
    // KXPEN_BRUSH stays clear although a solid brush of the colour is made just below.
    m_pen->flags = KXPEN_COLOR | KXPEN_WIDTH | KXPEN_HIGHLIGHTER;
    m_pen->color = color;
    m_pen->width = width;
    m_pen->highlighter = highlighter ? 1 : 0;
    m_pen->brush = new KXSolidBrush(color);
}

KXPen::KXPen(const KXBrush* brush, float width, bool highlighter) : m_pen(new _KXPen)
{
    // A null brush falls back to a solid brush of Color(0u), so the pen always holds a brush it
    // owns; KXPEN_COLOR stays clear.
    m_pen->brush = brush ? brush->Clone() : new KXSolidBrush(Color(0u));
    m_pen->flags = KXPEN_BRUSH | KXPEN_WIDTH | KXPEN_HIGHLIGHTER;
    m_pen->width = width;
    m_pen->highlighter = highlighter ? 1 : 0;
}

KXPen::~KXPen()
{
    // The pen frees the brush it owns and the cached pattern, but never the custom caps, which
    // belong to the caller.
    if (m_colorPattern)
        cairo_pattern_destroy(m_colorPattern);
    delete m_pen->brush;
    delete m_pen;
}

cairo_pattern_t* KXPen::GetColorPattern() const
{
    const Color& c = m_pen->color;
    // Keyed on the ARGB value: after SetColor the value differs, so the old pattern is destroyed
    // and a new one is built with each channel scaled from 0..255 to 0..1, so 255 becomes 1.0.
    if (m_colorPattern && m_patternColor == c.GetValue())
        return m_colorPattern;
    if (m_colorPattern)
        cairo_pattern_destroy(m_colorPattern);
    m_colorPattern = cairo_pattern_create_rgba(c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
    m_patternColor = c.GetValue();
    return m_colorPattern;
}

KXBrush* KXPen::GetBrush() const
{
    return m_pen->brush;
}

HRESULT KXPen::SetBrush(const KXBrush* brush)
{
    if (!brush)
        return E_INVALIDARG;
    if (!m_pen->brush || brush == m_pen->brush)
        return S_OK;
    // Clone first: the new brush may belong to the old one's owner chain.
    KXBrush* copy = brush->Clone();
    delete m_pen->brush;
    m_pen->brush = copy;
    m_pen->flags |= KXPEN_BRUSH;
    return S_OK;
}

HRESULT KXPen::SetColor(const Color& color)
{
    m_pen->flags |= KXPEN_COLOR;
    m_pen->color = color;
    // Any brush, including one from SetBrush, is replaced by a solid brush of the new colour;
    // KXPEN_BRUSH is left as it was.
    delete m_pen->brush;
    m_pen->brush = new KXSolidBrush(color);
    return S_OK;
}

HRESULT KXPen::SetHighlighter(bool highlighter)
{
    m_pen->flags |= KXPEN_HIGHLIGHTER;
    m_pen->highlighter = highlighter ? 1 : 0;
    return S_OK;
}

HRESULT KXPen::SetDashStyle(eKXDashStyle style)
{
    m_pen->flags |= KXPEN_DASH_STYLE;
    m_pen->dashStyle = style;
    return S_OK;
}

HRESULT KXPen::SetDashOffset(float offset)
{
    m_pen->dashOffset = offset;
    return S_OK;
}

HRESULT KXPen::SetStartCap(eKXLineCap cap)
{
    // Only the stroke caps 0 to 2 pass, so 16 or an anchor such as 20 gives E_INVALIDARG; a plain
    // cap then drops any custom start cap and its flag.
    if (cap < 0 || cap > LineCapRound)
        return E_INVALIDARG;
    m_pen->startCap = cap;
    m_pen->flags |= KXPEN_START_CAP;
    return SetCustomStartCap(nullptr);
}

HRESULT KXPen::SetEndCap(eKXLineCap cap)
{
    // Same range as the start cap; the custom end cap and its flag are cleared.
    if (cap < 0 || cap > LineCapRound)
        return E_INVALIDARG;
    m_pen->endCap = cap;
    m_pen->flags |= KXPEN_END_CAP;
    return SetCustomEndCap(nullptr);
}

eKXLineJoin KXPen::GetLineJoin() const
{
    return m_pen->lineJoin;
}

HRESULT KXPen::SetLineJoin(eKXLineJoin join)
{
    m_pen->flags |= KXPEN_LINE_JOIN;
    m_pen->lineJoin = join;
    return S_OK;
}

HRESULT KXPen::SetMiterLimit(float limit)
{
    m_pen->flags |= KXPEN_MITER_LIMIT;
    m_pen->miterLimit = limit;
    return S_OK;
}

HRESULT KXPen::SetCustomStartCap(const KXCustomLineCap* cap)
{
    // Only the pointer is kept; null clears KXPEN_CUSTOM_START_CAP.
    m_pen->customStartCap = cap;
    MarkCustomCap(m_pen->flags, KXPEN_CUSTOM_START_CAP, cap);
    return S_OK;
}

HRESULT KXPen::SetCustomEndCap(const KXCustomLineCap* cap)
{
    m_pen->customEndCap = cap;
    MarkCustomCap(m_pen->flags, KXPEN_CUSTOM_END_CAP, cap);
    return S_OK;
}
