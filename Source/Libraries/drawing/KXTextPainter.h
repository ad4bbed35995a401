// KXTextPainter: measures and draws the graphics context's strings with
// Pango. Lines are one em apart with the baseline one em below the line's
// top, and a string either stays on one line or is broken at the layout
// rectangle's width, cut to the lines that fit and, with trimming 3 and up,
// ended with an ellipsis. Made by the context for one call over its Cairo
// context and paint.
#pragma once

#include "drawing/KXGraphicsContext.h"

class KXTextPainter
{
public:
    // context may be null for measuring.
    KXTextPainter(cairo_t* context, const KXPaintState& paint, bool smoothFonts)
        : m_context(context), m_paint(paint), m_smoothFonts(smoothFonts)
    {}

    // The bounds of the laid-out text, y growing downwards from the baseline.
    [[nodiscard]] HRESULT GetATSUMeasurement(LPCWSTR text, int length, const KXFont* font, ATSTrapezoid* bounds) const;
    [[nodiscard]] HRESULT MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                        RectF* bounds) const;
    // Each range of the format measured alone, from x = 0.
    [[nodiscard]] HRESULT MeasureCharacterRanges(LPCWSTR text, const KXFont* font, const KXStringFormat* format,
                                                 int count, KXRegion* regions) const;
    // The text's lines in the rectangle, filled with the current paint.
    [[nodiscard]] HRESULT DrawLayoutLines(LPCWSTR text, int textLength, const KXFont* font, const RectF& rect,
                                          const KXStringFormat* format) const;

    static int TextLength(LPCWSTR text);
    static bool FontUsable(const KXFont* font);

private:
    cairo_t* m_context;
    const KXPaintState& m_paint;
    bool m_smoothFonts;
};
