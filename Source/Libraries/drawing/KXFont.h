// Fonts, string formats and character ranges of the drawing library. A
// KXFont is a Pango font description made from a family (or full, or
// PostScript) name, a size in points and style bits; text is laid out with
// Pango at 72 dpi with metric hinting off, so that one point is one user
// unit and text scales linearly with the context's transform.
//
// Names are looked up with fontconfig and the answer is checked: fontconfig
// always offers its closest match, which for an unknown name is some
// unrelated face. "Arial", "Times New Roman" and "Courier New" stand for the
// metric-compatible Liberation faces.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <pango/pango.h>

using eKXUnit = int32_t;

class KXGraphicsContext;
class KXFontFamily;

enum eKXFontStyle : int32_t {
    FontStyleRegular = 0,
    FontStyleBold = 0x1,
    FontStyleItalic = 0x2,
    FontStyleUnderline = 0x4,
    FontStyleStrikeout = 0x8,
};

// The style a KXFont stands for: what ATSUI kept in a style object.
struct KXFontStyleRecord
{
    PangoFontDescription* description = nullptr;
    bool underline = false;
    bool strikeThrough = false;
    float size = 0.0f;
};

// The em size text is laid out at: sizes beyond what a font can be drawn at
// (0.5 to 4000 units, NaN the least) are held to that range.
float KXDrawableFontSize(float emSize);

class KXFont
{
public:
    KXFont(const CAtlString& familyName, float emSize, int32_t style = FontStyleRegular, eKXUnit unit = 0);
    KXFont(const KXFont&) = delete;
    KXFont& operator=(const KXFont&) = delete;
    virtual ~KXFont();

    // Null when no font could be made.
    const KXFontStyleRecord* GetRawFont() const { return m_style; }
    // The size scaled from 72 dpi; 0 without a style.
    float GetHeight(float dpi) const;
    float GetHeight(const KXGraphicsContext* context) const;
    [[nodiscard]] HRESULT GetFamily(KXFontFamily* family) const;
    // The family that was found (for tests and diagnostics); empty without a style.
    CAtlString GetResolvedFamilyName() const;

private:
    KXFontStyleRecord* m_style = nullptr;
};

class KXFontFamily
{
public:
    KXFontFamily() = default;
    KXFontFamily(const KXFontFamily&) = delete;
    KXFontFamily& operator=(const KXFontFamily&) = delete;
    virtual ~KXFontFamily();

    void Init(const KXFont* font);
    const KXFont* const* GetRawFontFamily() const { return m_cell; }
    // The font's ascent in points, rounded; 0 without a font.
    int16_t GetCellAscent(int32_t style) const;
    // Leading + ascent + descent as set on the style: none is ever set
    // explicitly, so this is 0 for every font made here.
    int16_t GetLineSpacing(int32_t style) const;

private:
    const KXFont** m_cell = nullptr;
};

struct _KXCharacterRange
{
    int32_t First = 0;
    int32_t Length = 0;
};

class KXCharacterRange
{
public:
    KXCharacterRange() = default;
    KXCharacterRange(int32_t first, int32_t length);
    KXCharacterRange(const KXCharacterRange& other);
    KXCharacterRange& operator=(const KXCharacterRange& other);
    ~KXCharacterRange();

    const _KXCharacterRange* GetRawCR() const { return m_range; }

private:
    _KXCharacterRange* m_range = nullptr;
};

using eKXSFType = int32_t;
using eKXStringAlignment = int32_t;
using eKXStringTrimming = int32_t;

enum eKXStringFormatFlags : int32_t {
    StringFormatFlagsNone = 0,
    StringFormatFlagsNoWrap = 0x1000,
};

struct _KXStringFormat
{
    eKXSFType type = 0;
    eKXStringAlignment alignment = 0;
    eKXStringAlignment lineAlignment = 0;
    int32_t flags = 0;
    eKXStringTrimming trimming = 0;
    float firstTabOffset = 0.0f;
    int32_t tabStopCount = 0;
    float* tabStops = nullptr;
    int32_t rangeCount = 0;
    KXCharacterRange* ranges = nullptr;
};

class KXStringFormat
{
public:
    explicit KXStringFormat(eKXSFType type = 0);
    explicit KXStringFormat(eKXStringFormatFlags flags);
    KXStringFormat(const KXStringFormat&) = delete;
    KXStringFormat& operator=(const KXStringFormat&) = delete;

    virtual ~KXStringFormat();
    [[nodiscard]] virtual HRESULT SetLineAlignment(eKXStringAlignment alignment);
    virtual eKXStringAlignment GetLineAlignment() const;
    [[nodiscard]] virtual HRESULT SetAlignment(eKXStringAlignment alignment);
    virtual eKXStringAlignment GetAlignment() const;
    // Stored and handed back; layout does not use tab stops.
    [[nodiscard]] virtual HRESULT SetTabStops(float firstTabOffset, int32_t count, const float* tabStops);
    [[nodiscard]] virtual HRESULT GetTabStops(float* firstTabOffset, int32_t* count, const float** tabStops) const;
    virtual int32_t GetFormatFlags() const;
    [[nodiscard]] virtual HRESULT SetFormatFlags(int32_t flags);
    [[nodiscard]] virtual HRESULT SetTrimming(eKXStringTrimming trimming);
    virtual eKXStringTrimming GetTrimming() const;
    [[nodiscard]] virtual HRESULT SetMeasurableCharacterRanges(int32_t count, const KXCharacterRange* ranges);
    virtual int32_t GetMeasurableCharacterRangeCount() const;

    const _KXStringFormat* GetRawSF() const { return m_format; }

private:
    _KXStringFormat* m_format;
};

namespace DrawTextHelper {
// The text drawn eight times in the outline colour, one unit off in every
// direction, then once in the text colour (ARGB values).
void DrawOutlinedText(KXGraphicsContext* context, const KXFont* font, const KXStringFormat* format,
                      uint32_t outlineColour, uint32_t textColour, LPCWSTR text, const RectF& rect);
void DrawWhiteOutlinedText(KXGraphicsContext* context, const KXFont* font, const KXStringFormat* format,
                           uint32_t textColour, LPCWSTR text, const RectF& rect);
} // namespace DrawTextHelper

// Whether fontconfig has the family, or the metric-compatible face that
// stands in for it ("Times New Roman" is there when Liberation Serif is).
// Unlike KXFont, which always finds some face, this says no for a name the
// system lacks.
bool KXIsFontFamilyInstalled(const CAtlString& family);

// The Pango context that lays text out for the drawing library: 72 dpi,
// metric hinting off. The caller owns the reference.
PangoContext* KXCreateTextContext(bool smoothFonts);
// A layout of UTF-8 text in the font, with its underline and strike-through.
PangoLayout* KXCreateTextLayout(PangoContext* context, const KXFont* font, const char* utf8, int bytes);
