// KXGraphicsContext: the one drawing surface of the engine. Every page
// object, handle, thumbnail and gallery tile draws through it. Its calls are
// those of a classic immediate-mode graphics object (pens, brushes, paths,
// images, strings, a transform and a clip) and each one maps onto Cairo
// calls on the cairo_t the context holds.
//
// Pictures are painted by its KXImagePainter and strings laid out and drawn
// by its KXTextPainter.
//
// Cairo has a single source and no global alpha, while pens and brushes set
// stroke and fill paint separately and carry a global alpha and a blend
// mode; the context keeps that paint state itself and saves and restores it
// together with Cairo's own state (SaveContext / RestoreContext).
//
// The context adds no coordinate mapping: callers set up a y-down user space
// with the origin at the top-left.
#pragma once

#include "drawing/KXImage.h"
#include "drawing/KXMatrix.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"
#include "drawing/PaintState.h"
#include "drawing/RectF.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

// Why a painting step's result may go unchecked (IgnoreResult): painting has
// no one to tell mid-way, and a step that fails only leaves its part out of
// the picture, which the next paint draws again.
inline constexpr const char* kPaintingGoesOn = "a failed painting step only leaves its part out of the picture";

class KXPen;
class KXBrush;
class KXGraphicsPath;
class KXFont;
class KXStringFormat;
class KXImagePainter;
class KXTextPainter;
class KXMetaFile;
class IInkSink;
struct HWND__;

using eKXSmoothingMode = int32_t;
using eKXInterpolationMode = int32_t;
using eKXTextRenderingHint = int32_t;
using eKXCombineMode = int32_t;
using eKXFillMode = int32_t;
using Fixed = int32_t;

inline float Fix2X(Fixed f)
{
    return static_cast<float>(f) / 65536.0f;
}
// Saturates: 16.16 holds -32768 up to just under 32768; NaN is 0.
inline Fixed X2Fix(float x)
{
    return ClampToInt<Fixed>(static_cast<double>(x) * 65536.0);
}

struct FixedPoint
{
    Fixed x = 0;
    Fixed y = 0;
};

// The bounds of laid-out glyphs: y grows downwards from the baseline.
struct ATSTrapezoid
{
    FixedPoint upperLeft;
    FixedPoint upperRight;
    FixedPoint lowerRight;
    FixedPoint lowerLeft;
};

class KXGraphicsContext
{
public:
    explicit KXGraphicsContext(cairo_t* context);
    explicit KXGraphicsContext(HWND__* window);
    explicit KXGraphicsContext(KXMetaFile* metafile);
    explicit KXGraphicsContext(KXImage* image);
    KXGraphicsContext(const KXGraphicsContext&) = delete;
    KXGraphicsContext& operator=(const KXGraphicsContext&) = delete;

    static KXGraphicsContext* FromHDC(cairo_t* context);
    static KXGraphicsContext* FromImage(KXImage* image);

    [[nodiscard]] virtual HRESULT SetUseNonROP2Highlighter(bool use);
    virtual bool GetUseNonROP2Highlighter() const;
    [[nodiscard]] virtual HRESULT GetATSUMeasurement(LPCWSTR text, int length, const KXFont* font,
                                                     const KXStringFormat* format, ATSTrapezoid* bounds) const;
    virtual ~KXGraphicsContext();

    [[nodiscard]] virtual HRESULT DrawPolygon(const KXPen* pen, const PointF* points, int count);
    [[nodiscard]] virtual HRESULT DrawEllipse(const KXPen* pen, int x, int y, int width, int height);
    [[nodiscard]] virtual HRESULT DrawEllipse(const KXPen* pen, float x, float y, float width, float height);
    [[nodiscard]] virtual HRESULT DrawEllipse(const KXPen* pen, const RectF& rect);
    [[nodiscard]] virtual HRESULT DrawLine(const KXPen* pen, float x1, float y1, float x2, float y2);
    [[nodiscard]] virtual HRESULT DrawLine(const KXPen* pen, int x1, int y1, int x2, int y2);
    [[nodiscard]] virtual HRESULT DrawLine(const KXPen* pen, const PointF& p1, const PointF& p2);
    [[nodiscard]] virtual HRESULT DrawLines(const KXPen* pen, const PointF* points, int count);
    // Pieces of one polyline stroked together as one shape, each piece
    // `counts[k]` points from `points + firsts[k]`; the pen's pattern is
    // anchored at the polyline's first point, as DrawLines anchors it, and
    // no custom caps are drawn.
    [[nodiscard]] virtual HRESULT DrawLinePieces(const KXPen* pen, const PointF* points, const int* firsts,
                                                 const int* counts, int pieces);
    [[nodiscard]] virtual HRESULT DrawRectangle(const KXPen* pen, const RectF& rect);
    [[nodiscard]] virtual HRESULT DrawRectangle(const KXPen* pen, float x, float y, float width, float height);
    [[nodiscard]] virtual HRESULT DrawRectangle(const KXPen* pen, int x, int y, int width, int height);
    [[nodiscard]] virtual HRESULT DrawPath(const KXPen* pen, const KXGraphicsPath* path);
    [[nodiscard]] virtual HRESULT FillEllipse(const KXBrush* brush, int x, int y, int width, int height);
    [[nodiscard]] virtual HRESULT FillEllipse(const KXBrush* brush, float x, float y, float width, float height);
    [[nodiscard]] virtual HRESULT FillEllipse(const KXBrush* brush, const RectF& rect);
    [[nodiscard]] virtual HRESULT FillRectangle(const KXBrush* brush, const RectF& rect);
    [[nodiscard]] virtual HRESULT FillRectangle(const KXBrush* brush, float x, float y, float width, float height);
    [[nodiscard]] virtual HRESULT FillRectangle(const KXBrush* brush, int x, int y, int width, int height);
    [[nodiscard]] virtual HRESULT FillPolygon(const KXBrush* brush, const PointF* points, int count,
                                              eKXFillMode fillMode = 0);
    [[nodiscard]] virtual HRESULT FillPath(const KXBrush* brush, const KXGraphicsPath* path);
    [[nodiscard]] virtual HRESULT FillPie(const KXBrush* brush, const RectF& rect, float startAngle, float sweepAngle);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, const RectF& dest, float srcx, float srcy, float srcwidth,
                                            float srcheight, eKXUnit unit, const KXImageAttributes* attributes);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, const RectF& dest, int srcx, int srcy, int srcwidth,
                                            int srcheight, eKXUnit unit, const KXImageAttributes* attributes);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, const RectF& rect);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, int x, int y, int width, int height);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, float x, float y, float width, float height);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, const PointF& point);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, int x, int y);
    [[nodiscard]] virtual HRESULT DrawImage(KXImage* image, int x, int y, int srcx, int srcy, int srcwidth,
                                            int srcheight, eKXUnit unit);
    [[nodiscard]] virtual HRESULT GetTransform(CKXMatrix* matrix) const;
    [[nodiscard]] virtual HRESULT MultiplyTransform(const CKXMatrix* matrix);
    [[nodiscard]] virtual HRESULT SetTransform(const CKXMatrix* matrix);
    [[nodiscard]] virtual HRESULT TranslateTransform(float dx, float dy);
    [[nodiscard]] virtual HRESULT ScaleTransform(float sx, float sy);
    [[nodiscard]] virtual HRESULT ResetTransform();
    [[nodiscard]] virtual HRESULT SetSmoothingMode(eKXSmoothingMode mode);
    virtual eKXSmoothingMode GetSmoothingMode() const;
    [[nodiscard]] virtual HRESULT SetInterpolationMode(eKXInterpolationMode mode);
    virtual eKXTextRenderingHint GetTextRenderingHint() const;
    [[nodiscard]] virtual HRESULT SetTextRenderingHint(eKXTextRenderingHint hint);
    [[nodiscard]] virtual HRESULT MeasureCharacterRanges(LPCWSTR text, int length, const KXFont* font,
                                                         const RectF& layoutRect, const KXStringFormat* format,
                                                         int count, KXRegion* regions) const;
    [[nodiscard]] virtual HRESULT MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                                const KXStringFormat* format, RectF* bounds) const;
    [[nodiscard]] virtual HRESULT MeasureString(LPCWSTR text, int length, const KXFont* font, const PointF& origin,
                                                RectF* bounds) const;
    [[nodiscard]] virtual HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                             const KXStringFormat* format, const KXBrush* brush);
    [[nodiscard]] virtual HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const PointF& point,
                                             const KXBrush* brush);
    [[nodiscard]] virtual HRESULT DrawString(LPCWSTR text, int length, const KXFont* font, const RectF& layoutRect,
                                             const KXStringFormat* format, const KXBrush* brush);
    virtual cairo_t* GetHDC() const;
    virtual void ReleaseHDC(cairo_t* context);
    [[nodiscard]] virtual HRESULT GetVisibleClipBounds(RectF* bounds) const;
    [[nodiscard]] virtual HRESULT SetClip(const RectF& rect);
    [[nodiscard]] virtual HRESULT SetClip(const RectF& rect, eKXCombineMode mode);
    [[nodiscard]] virtual HRESULT ResetClip();
    [[nodiscard]] virtual HRESULT DrawHighlighterForSinglePoint(const KXPen* pen, const RectF& rect);
    [[nodiscard]] virtual HRESULT SaveContext();
    [[nodiscard]] virtual HRESULT RestoreContext();

    // How many pixels a width x height of the current coordinates covers on
    // the target: what a picture drawn there needs of its own pixels. On a
    // target that is no picture (PDF, a printer) pixels of print resolution
    // (kPrintPixelsPerPoint to the point). False without a context.
    bool GetPixelSize(float width, float height, float* pixelWidth, float* pixelHeight) const;
    static constexpr double kPrintPixelsPerPoint = 300.0 / 72.0;

    // The paint state that the next stroke or fill uses.
    const KXPaintState& GetPaintState() const { return m_state.paint; }
    // The alpha that every stroke, fill and image is painted with until the
    // next pen, brush or image call sets it; kept by SaveContext.
    void SetGlobalAlpha(double alpha) { m_state.paint.m_globalAlpha = alpha; }

    // The receiver plain pen strokes are offered to instead of being drawn
    // (see IInkSink); none by default. The context does not own it.
    void SetInkSink(IInkSink* sink) { m_inkSink = sink; }
    IInkSink* GetInkSink() const { return m_inkSink; }

protected:
    KXGraphicsContext();
    // Takes over one reference of the context.
    void Adopt(cairo_t* context);

private:
    // What the context keeps beside Cairo's own graphics state.
    struct State
    {
        KXPaintState paint;
        cairo_filter_t imageFilter = CAIRO_FILTER_GOOD;
        bool smoothFonts = true;
    };

    void ApplyPen(const KXPen* pen, const PointF& origin, bool highlighterFlag);
    void ApplyBrush(const KXBrush* brush, const PointF& origin, bool highlighterFlag);
    void Stroke();
    // Fills the current path even-odd, or shades it for a gradient brush.
    void FillOrShade(const KXBrush* brush);
    // Strokes with the pen, or fills with the brush, the path that addPath
    // adds to a new path: E_INVALIDARG without a pen or brush, E_FAIL
    // without a context.
    template <class AddPath>
    [[nodiscard]] HRESULT StrokeShape(const KXPen* pen, const PointF& origin, bool highlighterFlag, AddPath addPath);
    template <class AddPath>
    [[nodiscard]] HRESULT FillShape(const KXBrush* brush, const PointF& origin, bool highlighterFlag, AddPath addPath);
    // The parts that paint pictures and measure and draw strings, over this
    // context's state.
    KXImagePainter Images() const;
    KXTextPainter Text() const;

    bool m_useNonROP2Highlighter = false;
    cairo_t* m_context = nullptr;
    IInkSink* m_inkSink = nullptr;
    eKXSmoothingMode m_smoothingMode = 0;
    eKXTextRenderingHint m_textRenderingHint = 0;
    State m_state;
    std::vector<State> m_savedStates;
};

// A context over a private bitmap of its own.
class KXDoubleBufferingGraphicsContext : public KXGraphicsContext
{
public:
    KXDoubleBufferingGraphicsContext(int width, int height, bool ownsBuffer);
    ~KXDoubleBufferingGraphicsContext() override;

    // Bitmaps have no handle form here: always 0.
    void* GetHBITMAP() const;
    KXBitmap* GetBuffer() const { return m_buffer; }

private:
    KXBitmap* m_buffer;
    bool m_ownsBuffer;
};

// Keeps a context's transform for the length of a scope.
class CMatrixRestore : public CKXMatrix
{
public:
    explicit CMatrixRestore(KXGraphicsContext* context);
    ~CMatrixRestore() override;
    CMatrixRestore(const CMatrixRestore&) = delete;
    CMatrixRestore& operator=(const CMatrixRestore&) = delete;

private:
    KXGraphicsContext* m_context;
};

// A bitmap context over the bitmap's own pixels, or null for a bitmap
// without pixel memory; drawing into it changes the bitmap in place.
cairo_t* CreateCGContextFromKXBitmap(KXBitmap* bitmap);

void DrawTransparentImage(KXGraphicsContext* context, KXImage* image, int transparency, const RectF& rect);
void RectangleDropShadow(KXGraphicsContext* context, const RectF& rect, const Color& color, float size, int alpha);
void DrawContextButton(KXGraphicsContext* context, const Color& color, const PointF& point, int size, bool showArrow);
