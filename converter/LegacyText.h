// The text of a 9.x text element as the older program saved it: runs
// ("tspan" elements) that each carry their own position, laid out once and
// for all. Here the runs are grouped back into lines (runs on one
// baseline) and paragraphs (ended by a line feed), measured with the
// drawing library's fonts, and written out as the intermediate "text"
// element that the current text object reads.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <memory>
#include <vector>

class IORVELXMLWriter;
class TiXmlElement;

class CLegacyFontInfo
{
public:
    // Bold 1, italic 2, underline 4: the drawing library's style bits.
    int32_t CalculateFontStyle() const;

    // The full size of a superscript or subscript run; 0 for others.
    float m_originalPixelSize = 0.0f;
    // Stored negated: a superscript run keeps a negative value.
    float m_baselineShift = 0.0f;
    float m_pointSize = 0.0f;
    float m_pixelSize = 0.0f;
    CAtlString m_family;
    COLORREF m_colour = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_subscript = false;
    bool m_superscript = false;
};

class CLegacyTSpan
{
public:
    // Missing attributes leave their fields alone.
    void FromXML(TiXmlElement* span);
    // Places the run at x and measures it; returns its width.
    float LegacyMeasureWidth(float x);
    // The height of the run's text above its baseline.
    float FindAscent() const;
    bool IsBulletChar() const;
    bool IsAllTabs() const;
    HRESULT GenerateSVG(IORVELXMLWriter* writer, const CLegacyTSpan* previous) const;

    float m_x = 0.0f;
    float m_y = 0.0f;
    CLegacyFontInfo m_font;
    CAtlString m_text;
    float m_textLength = 0.0f;
};

class CLegacySpanLines
{
public:
    HRESULT GenerateSVG(IORVELXMLWriter* writer) const;
    float CalculateLegacyYAdjustment() const;
    float GetControlHeight() const;

    std::vector<std::unique_ptr<CLegacyTSpan>> m_spans;
};

class CLegacyParagraph
{
public:
    // Reads one paragraph from the runs starting at first and returns the
    // index of the first run after it. A run that ends its paragraph with
    // a carriage return may put a new run into the list right after it.
    // height receives the y of the last run read, width grows to the end
    // of the paragraph's widest line.
    size_t CreateFromLegacyXML(size_t first, std::vector<TiXmlElement*>& spans, float* height, float* width);
    HRESULT GenerateSVG(IORVELXMLWriter* writer) const;
    float CalculateLegacyYAdjustment() const;
    float GetControlHeight() const;

    std::vector<std::unique_ptr<CLegacySpanLines>> m_lines;
    int32_t m_justification = 0; // 0 left, 1 right, 2 center, 3 full
    bool m_bullet = false;
};

class CLegacyTextProperties
{
public:
    // E_FAIL when the element holds no "tspan" child. yAdjustment receives
    // the ascent of the first line.
    HRESULT LoadLegacyXML(TiXmlElement* text, float* yAdjustment);
    // Writes the attributes of the open "text" element and its paragraphs.
    HRESULT GenerateSVG(IORVELXMLWriter* writer) const;
    float GetControlWidth() const { return m_editWidth; }
    float GetControlHeight() const { return m_editHeight; }

    std::vector<std::unique_ptr<CLegacyParagraph>> m_paragraphs;
    float m_editWidth = 0.0f;
    float m_editHeight = 0.0f;
    bool m_forceWidth = false;
    CLegacyFontInfo m_font;
};
