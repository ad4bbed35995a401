// Pens: how a context strokes. Each field of the pen record is valid only
// when its flag is set, and only set fields reach the Cairo state.
#pragma once

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

class KXGraphicsPath;

enum eKXDashStyle : int32_t {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
};

// 0 to 2 are line caps of the stroke; 16 to 20 are the start and end
// markers of line objects, 17 to 20 drawn by hand as custom caps.
enum eKXLineCap : int32_t {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapNoAnchor = 16,
    LineCapSquareAnchor = 17,
    LineCapRoundAnchor = 18,
    LineCapDiamondAnchor = 19,
    LineCapArrowAnchor = 20,
};

enum eKXLineJoin : int32_t {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
};

enum eKXPenFlags : uint32_t {
    KXPEN_COLOR = 0x1,
    KXPEN_DASH_STYLE = 0x2,
    KXPEN_END_CAP = 0x4,
    KXPEN_START_CAP = 0x8,
    KXPEN_LINE_JOIN = 0x10,
    KXPEN_WIDTH = 0x20,
    KXPEN_MITER_LIMIT = 0x40,
    KXPEN_CUSTOM_START_CAP = 0x80,
    KXPEN_CUSTOM_END_CAP = 0x100,
    KXPEN_BRUSH = 0x200,
    KXPEN_HIGHLIGHTER = 0x400,
};

struct _KXCustomLineCap
{
    KXGraphicsPath* fillPath = nullptr;
    KXGraphicsPath* strokePath = nullptr;
    eKXLineCap strokeCap = LineCapFlat;
    eKXLineCap baseCap = LineCapFlat;
    float baseInset = 0.0f;
    float widthScale = 1.0f;
};

// Only the base cap matters when drawing: it picks the hand-drawn shape.
class KXCustomLineCap
{
public:
    KXCustomLineCap(KXGraphicsPath* fillPath, KXGraphicsPath* strokePath, eKXLineCap baseCap = LineCapFlat,
                    eKXLineCap strokeCap = LineCapFlat, float baseInset = 0.0f);
    virtual ~KXCustomLineCap() = default;

    [[nodiscard]] virtual HRESULT SetWidthScale(float scale);
    virtual float GetWidthScale() const;
    virtual _KXCustomLineCap* GetRawCap();
    const _KXCustomLineCap* GetRawCap() const { return &m_cap; }

private:
    _KXCustomLineCap m_cap;
};

// A new cap for the anchor caps 17 to 20, null for anything else.
KXCustomLineCap* CreateLineCap(eKXLineCap cap);

struct _KXPen
{
    uint32_t flags = 0;
    KXBrush* brush = nullptr;
    Color color = Color(0u);
    BYTE highlighter = 0;
    eKXDashStyle dashStyle = DashStyleSolid;
    // How far into the dash pattern the stroke starts, in user units.
    float dashOffset = 0.0f;
    eKXLineCap startCap = LineCapFlat;
    eKXLineCap endCap = LineCapFlat;
    eKXLineJoin lineJoin = LineJoinMiter;
    float width = 0.0f;
    float miterLimit = 0.0f;
    const KXCustomLineCap* customStartCap = nullptr;
    const KXCustomLineCap* customEndCap = nullptr;
};

class KXPen
{
public:
    KXPen(const Color& color, float width = 1.0f, bool highlighter = false);
    // The pen paints with a clone of the brush (used with texture brushes).
    KXPen(const KXBrush* brush, float width = 1.0f, bool highlighter = false);
    KXPen(const KXPen&) = delete;
    KXPen& operator=(const KXPen&) = delete;
    virtual ~KXPen();

    virtual KXBrush* GetBrush() const;
    [[nodiscard]] virtual HRESULT SetBrush(const KXBrush* brush);
    [[nodiscard]] virtual HRESULT SetColor(const Color& color);
    [[nodiscard]] virtual HRESULT SetHighlighter(bool highlighter);
    [[nodiscard]] virtual HRESULT SetDashStyle(eKXDashStyle style);
    // Starts the dashes `offset` user units into their pattern, so that a
    // piece of a longer line goes on with the line's dashes.
    [[nodiscard]] virtual HRESULT SetDashOffset(float offset);
    // Caps above 2 are refused; anchor caps come only as custom caps.
    [[nodiscard]] virtual HRESULT SetStartCap(eKXLineCap cap);
    [[nodiscard]] virtual HRESULT SetEndCap(eKXLineCap cap);
    virtual eKXLineJoin GetLineJoin() const;
    [[nodiscard]] virtual HRESULT SetLineJoin(eKXLineJoin join);
    [[nodiscard]] virtual HRESULT SetMiterLimit(float limit);
    // Custom caps belong to the caller and must outlive the pen.
    [[nodiscard]] virtual HRESULT SetCustomStartCap(const KXCustomLineCap* cap);
    [[nodiscard]] virtual HRESULT SetCustomEndCap(const KXCustomLineCap* cap);

    _KXPen* GetRawPen() { return m_pen; }
    const _KXPen* GetRawPen() const { return m_pen; }

    // The pen's colour as a Cairo source, made once and kept while the colour
    // stays the same (the raw record may be changed behind the pen's back, so
    // the colour is compared on every call). Owned by the pen.
    cairo_pattern_t* GetColorPattern() const;

private:
    _KXPen* m_pen;
    mutable cairo_pattern_t* m_colorPattern = nullptr;
    mutable ARGB m_patternColor = 0;
};
