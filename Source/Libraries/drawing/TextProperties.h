// The rich text of a text object, kept already laid out: paragraphs hold
// wrapped lines, lines hold runs of text in one font, each with its own
// position and measured width. Line breaking happens in the editing view;
// here the model is drawn, trimmed, queried and turned into plain text and
// simple HTML. Coordinates are text units: x from the layout box's left
// edge, y of a run's baseline from its top.
#pragma once

#include "drawing/CharFormat2.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <string>
#include <utility>
#include <vector>

class KXGraphicsContext;
class ITextLayoutView;
struct CRichTextAttributes;
class TiXmlElement;

// Attributes of the written form in the order they are written: names and
// UTF-8 values, numbers already formatted.
using TextXMLAttributes = std::vector<std::pair<const char*, std::string>>;

// The model is written through IORVELXMLWriter (or any writer with its
// startElement, endElement, WriteTextAttribute and
// WriteEscapedElementContents calls), with floats "%.2f", booleans "0" or
// "1" and colours "#rrggbb" or "none".
#define TEXT_XML_TRY(call)                                                                                             \
    do {                                                                                                               \
        const HRESULT hrTry = (call);                                                                                  \
        if (FAILED(hrTry))                                                                                             \
            return hrTry;                                                                                              \
    } while (0)

// Mask bits, as in the editing view's character format record.
constexpr uint32_t CFM_BOLD = 0x1;
constexpr uint32_t CFM_ITALIC = 0x2;
constexpr uint32_t CFM_UNDERLINE = 0x4;
constexpr uint32_t CFM_STRIKEOUT = 0x8;
constexpr uint32_t CFM_SUBSCRIPT = 0x10000;
constexpr uint32_t CFM_SUPERSCRIPT = 0x20000;
constexpr uint32_t CFM_CHARSET = 0x08000000;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFM_COLOR = 0x40000000;
constexpr uint32_t CFM_SIZE = 0x80000000;
constexpr uint32_t kFontInfoFullMask = 0xE803000F;

enum LINEJUSTIFICATION : int32_t {
    JUSTIFY_LEFT = 0,
    JUSTIFY_RIGHT = 1,
    JUSTIFY_CENTER = 2,
    JUSTIFY_FULL = 3,
};

class CFontInfo
{
public:
    CFontInfo() = default;
    CFontInfo(const CAtlString& face, BYTE charSet, float size, bool bold, bool italic, bool underline,
              COLORREF colour);
    void CopyFrom(const CFontInfo& other) { *this = other; }

    bool IsEqual(const CFontInfo& other) const;
    void Combine(const CFontInfo& other);
    COLORREF GetFontColor() const;
    CAtlString GetFontString() const;
    // Takes the record's fields whose mask bits are set, adding those bits;
    // the size is the record's height as it stands (no unit conversion).
    void FromCF2(const CHARFORMAT2& record);
    // A zeroed record holding this description; height = size truncated.
    CHARFORMAT2 MakeCF2() const;

    uint32_t m_mask = 0;
    float m_displaySize = 0.0f;
    float m_baselineOffset = 0.0f;
    float m_size = 0.0f;
    CAtlString m_face;
    COLORREF m_colour = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeout = false;
    BYTE m_charSet = 0;
    BYTE m_pitchAndFamily = 0;
    bool m_subscript = false;
    bool m_superscript = false;
};

class CTSpan
{
public:
    CTSpan* Clone() const;
    bool IsBulletChar() const;
    bool IsAllTabs() const;
    bool CanCombineSpans(const CTSpan& next) const;
    int32_t CalculateFontStyle() const;
    void Render(KXGraphicsContext* context, const RectF& clip, int opacity, float greekingThreshold) const;
    [[nodiscard]] HRESULT FromXML(TiXmlElement* element);
    TextXMLAttributes GetSVGAttributes(bool withPosition) const;
    template <class Writer>
    [[nodiscard]] HRESULT GenerateSVG(Writer* writer, bool withPosition) const
    {
        TEXT_XML_TRY(writer->startElement("tspan"));
        for (const auto& [name, value] : GetSVGAttributes(withPosition))
            TEXT_XML_TRY(writer->WriteTextAttribute(name, value.c_str()));
        TEXT_XML_TRY(writer->WriteEscapedElementContents(GetUTF8Text().c_str()));
        return writer->endElement("tspan");
    }
    std::string GetUTF8Text() const;
    // The run of the view's character at index: text, position (divided by
    // scale), font, effects and colour.
    void CreateFromRichEditControl(ITextLayoutView* view, int32_t index, float scale);
    // The attributes the run's text gets in a view.
    CRichTextAttributes CreateAttributedString() const;

    float m_x = 0.0f;
    float m_y = 0.0f;
    CFontInfo m_font;
    CAtlString m_text;
    int32_t m_charIndex = -1;
    float m_textLength = 0.0f;
};

class CSpanLines
{
public:
    CSpanLines() = default;
    CSpanLines(const CSpanLines&) = delete;
    CSpanLines& operator=(const CSpanLines&) = delete;
    ~CSpanLines();

    CSpanLines* Clone() const;
    void Render(KXGraphicsContext* context, const RectF& clip, float layoutWidth, float layoutHeight, int opacity,
                float greekingThreshold) const;
    float GetTrimWidth() const;
    float GetControlHeight() const;
    CFontInfo GetFontInfo() const;
    CAtlString GetPlainText() const;
    CAtlString GetHTMLText(bool bullet) const;
    bool HasOutOfOrderSpans() const;
    void ShiftLeft(float distance);
    void SetBaseline(float y);
    void InsertBulletAtStart(LINEJUSTIFICATION justification);
    [[nodiscard]] HRESULT FromXML(TiXmlElement* element);
    // Appends the runs to the view at position, which advances.
    void AddToEditControl(ITextLayoutView* view, int32_t& position) const;
    // Reads the view's line starting at start; the position after it, or -1
    // when no line starts there. endOfParagraph tells whether the line
    // ended its paragraph.
    int32_t CreateFromRichEditControl(ITextLayoutView* view, int32_t start, bool* endOfParagraph, float scale);
    // Widths from the view's glyph boxes; one baseline for all runs.
    void AdjustBaselines(ITextLayoutView* view, float scale);
    // Whether run i is written with its position.
    bool WritesPositionOf(size_t i) const;
    template <class Writer>
    [[nodiscard]] HRESULT GenerateSVG(Writer* writer) const
    {
        TEXT_XML_TRY(writer->startElement("tspan"));
        for (size_t i = 0; i < m_spans.GetCount(); ++i)
            TEXT_XML_TRY(m_spans[i]->GenerateSVG(writer, WritesPositionOf(i)));
        return writer->endElement("tspan");
    }

    // Owned runs in drawing order.
    CAtlArray<CTSpan*> m_spans;
};

class CParagraph
{
public:
    CParagraph() = default;
    CParagraph(const CParagraph&) = delete;
    CParagraph& operator=(const CParagraph&) = delete;
    ~CParagraph();

    CParagraph* Clone() const;
    void Render(KXGraphicsContext* context, const RectF& clip, float layoutWidth, float layoutHeight, int opacity,
                float greekingThreshold) const;
    int GetLineCount() const { return static_cast<int>(m_lines.GetCount()); }
    float GetTrimWidth(bool rightJustified) const;
    float GetControlHeight() const;
    bool WidthIsImportant(bool rightJustified) const;
    CFontInfo GetFontInfo() const;
    CAtlString GetPlainText() const;
    CAtlString GetHTMLText() const;
    void ShiftLeft(float distance);
    [[nodiscard]] HRESULT FromXML(TiXmlElement* element);
    // Appends the paragraph at position (a line feed after it unless last).
    void AddToEditControl(ITextLayoutView* view, int32_t& position, bool last) const;
    // The position after the paragraph read from start, or -1.
    int32_t CreateFromRichEditControl(ITextLayoutView* view, int32_t start, float scale);
    TextXMLAttributes GetSVGAttributes() const;
    template <class Writer>
    [[nodiscard]] HRESULT GenerateSVG(Writer* writer) const
    {
        TEXT_XML_TRY(writer->startElement("tspan"));
        for (const auto& [name, value] : GetSVGAttributes())
            TEXT_XML_TRY(writer->WriteTextAttribute(name, value.c_str()));
        for (size_t i = 0; i < m_lines.GetCount(); ++i)
            TEXT_XML_TRY(m_lines[i]->GenerateSVG(writer));
        return writer->endElement("tspan");
    }

    CAtlArray<CSpanLines*> m_lines;
    LINEJUSTIFICATION m_justification = JUSTIFY_LEFT;
    bool m_bullet = false;
};

class CTextProperties
{
public:
    CTextProperties() = default;
    CTextProperties(const CTextProperties&) = delete;
    CTextProperties& operator=(const CTextProperties&) = delete;
    ~CTextProperties();

    CTextProperties* Clone() const;
    void Render(KXGraphicsContext* context, const RectF& clip, float layoutWidth, float layoutHeight, int opacity,
                float greekingThreshold) const;
    float GetControlWidth(bool = false) const { return m_width; }
    float GetControlHeight(bool = false) const { return m_height; }
    void SetControlWidthForNewEditObject(float width);
    void CalculateControlHeight();
    void TrimControlWidth();
    bool WidthIsImportant() const;
    bool IsRightJustified() const;
    int GetTotalLineCount() const;
    void GenerateCachedFontInfo();
    CAtlString GetPlainText() const;
    CAtlString GetHTMLText() const;
    // Reads the "text" element's attributes and its paragraphs.
    [[nodiscard]] HRESULT LoadFromSVG(TiXmlElement* element);
    // Puts the text into the view as attributed text, paragraphs separated
    // by line feeds, and selects position 0.
    [[nodiscard]] HRESULT SendToRichEditControl(ITextLayoutView* view) const;
    // Reads the laid-out text of the view into this (new) model; scale is
    // text units per view unit.
    [[nodiscard]] HRESULT CreateFromRichEditControl(ITextLayoutView* view, float scale);
    // The text as RTF, laid out at the layout width.
    std::string GetRTF() const;
    TextXMLAttributes GetSVGAttributes() const;
    // Writes the attributes of the open "text" element and its paragraphs.
    template <class Writer>
    [[nodiscard]] HRESULT GenerateSVG(Writer* writer) const
    {
        if (!writer)
            return E_INVALIDARG;
        for (const auto& [name, value] : GetSVGAttributes())
            TEXT_XML_TRY(writer->WriteTextAttribute(name, value.c_str()));
        for (size_t i = 0; i < m_paragraphs.GetCount(); ++i)
            TEXT_XML_TRY(m_paragraphs[i]->GenerateSVG(writer));
        return S_OK;
    }

    CAtlArray<CParagraph*> m_paragraphs;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_fixedWidth = false;
    CFontInfo m_cachedFont;
};
