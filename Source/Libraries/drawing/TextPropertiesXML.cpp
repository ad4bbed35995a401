// The XML form of the rich-text model: nested "tspan" elements inside a
// text object's "text" element. Values are read with the engine's reader
// rules: a missing or empty attribute leaves the field as it was, numbers
// are read as C's atof reads them (leading number only, "12pt" is 12),
// whatever the process locale.
#include "drawing/TextProperties.h"

#include "foundation/FilePathText.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The leading decimal number of the text, as atof reads it; 0 without one.
double LeadingNumber(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    if (*text == '+')
        ++text;
    double value = 0.0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

HRESULT ReadFloat(const TiXmlElement* e, const char* name, float* out)
{
    const char* value = e->Attribute(name);
    if (!value)
        return E_INVALIDARG;
    if (!*value)
        return E_FAIL;
    *out = static_cast<float>(LeadingNumber(value));
    return S_OK;
}

HRESULT ReadBool(const TiXmlElement* e, const char* name, bool* out)
{
    float number = 0.0f;
    const HRESULT hr = ReadFloat(e, name, &number);
    if (SUCCEEDED(hr))
        *out = static_cast<long>(number) != 0;
    return hr;
}

HRESULT ReadWideText(const TiXmlElement* e, const char* name, CAtlString* out)
{
    const char* value = e->Attribute(name);
    if (!value)
        return E_INVALIDARG;
    if (!*value)
        return E_FAIL;
    *out = CAtlString(FilePathText::FromUtf8(value).c_str());
    return S_OK;
}

bool AttributeIs(const TiXmlElement* e, const char* name, const char* expected)
{
    const char* value = e->Attribute(name);
    return value && strcasecmp(value, expected) == 0;
}

HRESULT ReadColour(const TiXmlElement* e, const char* name, COLORREF* out)
{
    const char* value = e->Attribute(name);
    if (!value)
        return E_INVALIDARG;
    if (!*value)
        return E_FAIL;
    if (std::strcmp(value, "none") == 0) {
        *out = 0xFFFFFFFFu;
        return S_OK;
    }
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(value, "#%02x%02x%02x", &r, &g, &b);
    *out = (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
    return S_OK;
}

std::string Fixed2(float value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(buffer, r.ptr);
}

std::string Bool01(bool value)
{
    return value ? "1" : "0";
}

std::string ColourText(COLORREF c)
{
    if (c == 0xFFFFFFFEu || c == 0xFFFFFFFFu)
        return "none";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buffer;
}

std::string Utf8(const CAtlString& s)
{
    return FilePathText::ToUtf8(s.GetString(), static_cast<size_t>(s.GetLength()));
}

template <typename Visit>
HRESULT ForEachTspan(const TiXmlElement* parent, Visit visit)
{
    for (const TiXmlElement* child = parent->FirstChildElement("tspan"); child;
         child = child->NextSiblingElement("tspan")) {
        const HRESULT hr = visit(child);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace

// Reading -------------------------------------------------------------------

HRESULT CTSpan::FromXML(const TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    ReadFloat(e, "x", &m_x);
    ReadFloat(e, "y", &m_y);
    ReadFloat(e, "textLength", &m_textLength);
    ReadWideText(e, "font-family", &m_font.m_face);
    const char* fontSize = e->Attribute("font-size");
    const float size = fontSize ? static_cast<float>(LeadingNumber(fontSize)) : 0.0f;
    if (const char* original = e->Attribute("supersuboriginalfont")) {
        m_font.m_displaySize = size;
        m_font.m_size = static_cast<float>(LeadingNumber(original));
    } else {
        m_font.m_size = size;
    }
    float shift = 0.0f;
    ReadFloat(e, "baseline-shift", &shift);
    m_font.m_superscript = shift > 0.0f;
    m_font.m_subscript = shift < 0.0f;
    m_font.m_baselineOffset = -shift;
    m_font.m_underline = AttributeIs(e, "text-decoration", "underline");
    m_font.m_bold = AttributeIs(e, "font-weight", "bold");
    m_font.m_italic = AttributeIs(e, "font-style", "italic");
    ReadColour(e, "fill", &m_font.m_colour);
    const TiXmlNode* first = e->FirstChild();
    if (first && first->ToText())
        m_text = CAtlString(FilePathText::FromUtf8(first->Value()).c_str());
    m_font.m_mask = kFontInfoFullMask;
    return S_OK;
}

HRESULT CSpanLines::FromXML(const TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    return ForEachTspan(e, [this](const TiXmlElement* child) {
        CTSpan* run = new CTSpan;
        const HRESULT hr = run->FromXML(child);
        if (FAILED(hr)) {
            delete run;
            return hr;
        }
        // A run without a position continues where the one before ended.
        if (m_spans.GetCount() > 0 && run->m_x == 0.0f && run->m_y == 0.0f) {
            const CTSpan& previous = *m_spans[m_spans.GetCount() - 1];
            run->m_x = previous.m_x + previous.m_textLength;
            run->m_y = previous.m_y;
        }
        m_spans.Add(run);
        return S_OK;
    });
}

HRESULT CParagraph::FromXML(const TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    if (AttributeIs(e, "justification", "right"))
        m_justification = JUSTIFY_RIGHT;
    else if (AttributeIs(e, "justification", "center"))
        m_justification = JUSTIFY_CENTER;
    else if (AttributeIs(e, "justification", "full"))
        m_justification = JUSTIFY_FULL;
    ReadBool(e, "bullet", &m_bullet);
    return ForEachTspan(e, [this](const TiXmlElement* child) {
        CSpanLines* line = new CSpanLines;
        const HRESULT hr = line->FromXML(child);
        if (FAILED(hr)) {
            delete line;
            return hr;
        }
        m_lines.Add(line);
        return S_OK;
    });
}

HRESULT CTextProperties::LoadFromSVG(const TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    ReadFloat(e, "editheight", &m_height);
    ReadBool(e, "forcewidth", &m_fixedWidth);
    const HRESULT width = ReadFloat(e, "editwidth", &m_width);
    if (FAILED(width))
        return width;
    const HRESULT hr = ForEachTspan(e, [this](const TiXmlElement* child) {
        CParagraph* paragraph = new CParagraph;
        const HRESULT result = paragraph->FromXML(child);
        if (FAILED(result)) {
            delete paragraph;
            return result;
        }
        m_paragraphs.Add(paragraph);
        return S_OK;
    });
    if (FAILED(hr))
        return hr;
    if (m_width == 0.0f || m_height == 0.0f) {
        m_width = 800.0f;
        TrimControlWidth();
        CalculateControlHeight();
    }
    GenerateCachedFontInfo();
    return S_OK;
}

// Writing -------------------------------------------------------------------

TextXMLAttributes CTextProperties::GetSVGAttributes() const
{
    return {{"editwidth", Fixed2(m_width)}, {"editheight", Fixed2(m_height)}, {"forcewidth", Bool01(m_fixedWidth)}};
}

TextXMLAttributes CParagraph::GetSVGAttributes() const
{
    static const char* const kNames[] = {"left", "right", "center", "full"};
    const bool known = m_justification >= JUSTIFY_LEFT && m_justification <= JUSTIFY_FULL;
    return {{"justification", known ? kNames[m_justification] : "left"}, {"bullet", Bool01(m_bullet)}};
}

bool CSpanLines::WritesPositionOf(size_t i) const
{
    if (i == 0 || HasOutOfOrderSpans())
        return true;
    const CTSpan& previous = *m_spans[i - 1];
    return previous.IsAllTabs() || previous.IsBulletChar();
}

TextXMLAttributes CTSpan::GetSVGAttributes(bool withPosition) const
{
    TextXMLAttributes a;
    if (withPosition) {
        a.emplace_back("x", Fixed2(m_x));
        a.emplace_back("y", Fixed2(m_y));
    }
    a.emplace_back("textLength", Fixed2(m_textLength));
    a.emplace_back("font-family", Utf8(m_font.m_face));
    const bool shifted = m_font.m_superscript || m_font.m_subscript;
    if (shifted) {
        a.emplace_back("supersuboriginalfont", Fixed2(m_font.m_size));
        a.emplace_back("baseline-shift", Fixed2(-m_font.m_baselineOffset));
    }
    a.emplace_back("font-size", Fixed2(shifted ? m_font.m_displaySize : m_font.m_size));
    if (m_font.m_bold)
        a.emplace_back("font-weight", "bold");
    if (m_font.m_italic)
        a.emplace_back("font-style", "italic");
    if (m_font.m_underline)
        a.emplace_back("text-decoration", "underline");
    a.emplace_back("fill", ColourText(m_font.m_colour));
    return a;
}

std::string CTSpan::GetUTF8Text() const
{
    return Utf8(m_text);
}
