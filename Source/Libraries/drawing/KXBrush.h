// Brushes: plain descriptions of how a context fills, kept in a record with
// a word of flags telling which fields were set. SetBrushIntoContext turns
// them into Cairo state at each drawing call.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

class KXImage;

enum eKXLinearGradientMode : int32_t {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum eKXWrapMode : int32_t {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

// 0 to 17; see the hatch cells in KXBrush.cpp.
using eKXHatchStyle = int32_t;

enum eKXBrushFlags : uint32_t {
    KXBRUSH_COLOR = 0x1,
    KXBRUSH_RECT = 0x2,
    KXBRUSH_START_POINT = 0x4,
    KXBRUSH_END_POINT = 0x8,
    KXBRUSH_TWO_COLORS = 0x10,
    KXBRUSH_GRADIENT = 0x20,
    KXBRUSH_WRAP_MODE = 0x40,
    KXBRUSH_HATCH = 0x80,
    KXBRUSH_HATCH_BACKGROUND = 0x100,
    KXBRUSH_HATCH_FOREGROUND = 0x200,
    KXBRUSH_TEXTURE = 0x400,
    KXBRUSH_TEXTURE_OFFSET = 0x800,
};

struct _KXBrush
{
    uint32_t flags = 0;
    Color color = Color(0u);
    RectF rect;
    PointF startPoint;
    PointF endPoint;
    Color firstColor = Color(0u);
    Color secondColor = Color(0u);
    eKXLinearGradientMode gradientMode = LinearGradientModeHorizontal;
    eKXWrapMode wrapMode = WrapModeTile;
    KXImage* texture = nullptr;
    eKXHatchStyle hatchStyle = 0;
    Color hatchBackground = Color(0u);
    Color hatchForeground = Color(0u);
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
};

class KXBrush
{
public:
    KXBrush(const KXBrush&) = delete;
    KXBrush& operator=(const KXBrush&) = delete;
    virtual ~KXBrush();

    [[nodiscard]] virtual HRESULT SetColor(const Color& color);
    [[nodiscard]] virtual HRESULT TranslateTransform(float dx, float dy);
    virtual KXBrush* Clone() const = 0;
    // 0 solid, 1 texture, 2 linear gradient, 3 hatch.
    virtual int GetBrushType() const = 0;

    _KXBrush* GetRawBrush() { return m_brush; }
    const _KXBrush* GetRawBrush() const { return m_brush; }

protected:
    KXBrush();

    _KXBrush* m_brush;
};

class KXSolidBrush : public KXBrush
{
public:
    explicit KXSolidBrush(const Color& color);
    [[nodiscard]] HRESULT SetColor(const Color& color) override;
    KXBrush* Clone() const override;
    int GetBrushType() const override { return 0; }
};

class KXTextureBrush : public KXBrush
{
public:
    // Keeps a clone of the image.
    KXTextureBrush(const KXImage* image, eKXWrapMode wrapMode = WrapModeTile);
    ~KXTextureBrush() override;

    // The offset is stored; drawing does not apply it.
    [[nodiscard]] HRESULT TranslateTransform(float dx, float dy) override;
    KXBrush* Clone() const override;
    int GetBrushType() const override { return 1; }
    [[nodiscard]] virtual HRESULT ResetTransform();
    // A repeating pattern of the texture at its pixel size; the caller owns
    // the reference. Null without a texture.
    virtual cairo_pattern_t* CreatePattern(cairo_t* context) const;
};

class KXLinearGradientBrush : public KXBrush
{
public:
    KXLinearGradientBrush(const RectF& rect, const Color& first, const Color& second, eKXLinearGradientMode mode);
    KXLinearGradientBrush(const PointF& start, const PointF& end, const Color& first, const Color& second);
    KXBrush* Clone() const override;
    int GetBrushType() const override { return 2; }
};

class KXHatchBrush : public KXBrush
{
public:
    KXHatchBrush(eKXHatchStyle style, const Color& foreground, const Color& background);
    KXBrush* Clone() const override;
    int GetBrushType() const override { return 3; }
    // A repeating 8 x 8 pattern cell; the caller owns the reference.
    virtual cairo_pattern_t* CreatePattern(cairo_t* context) const;
};

// The axial gradient of a brush made complete (flag 0x20), in user space,
// not extended past either end; null for other brushes. The caller owns the
// reference.
cairo_pattern_t* CreateGradientPatternFromBrush(const KXBrush* brush);
