// The XML form of the rich-text model: nested "tspan" elements inside a
// text object's "text" element, read with the engine's element reader (a
// missing or empty attribute leaves the field as it was). The font size is
// read as C's atof reads it (leading number only, "12pt" is 12), whatever
// the process locale.
#include "drawing/TextProperties.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// The leading decimal number of the text, as atof reads it; 0 without one.
double LeadingNumber(const char* text)
{
    // Skips the characters isspace accepts in the C locale, as atof does, because std::from_chars
    // takes no leading white space.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // std::from_chars also refuses a leading '+', so one is stepped over here: " +3.5" reads as
    // 3.5.
    if (*text == '+')
        ++text;
    double value = 0.0;
    // from_chars ignores the locale and stops at the first character that cannot continue the
    // number, so "12pt" gives 12. With no number at all it leaves value at 0.
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

// True only when the attribute reads and equals expected regardless of ASCII case, so "Bold"
// matches "bold"; a missing attribute gives false.
bool AttributeIs(TiXmlElement* e, const char* name, const char* expected)
{
    CAtlStringA value;
    return SUCCEEDED(CXMLElementReader::GetTextAttributeFromNode(e, name, value)) &&
           strcasecmp(value.GetString(), expected) == 0;
}

// Two decimals, the precision of every number this file writes.
std::string Fixed2(float value)
{
    return FixedText(value, 2);
}

std::string Bool01(bool value)
{
    return value ? "1" : "0";
}

// Either of these two values is written as "none". Any other colour is written as lower-case
// "#rrggbb": red 255, green 128, blue 0 gives "#ff8000".
std::string ColourText(COLORREF c)
{
    if (c == 0xFFFFFFFEu || c == 0xFFFFFFFFu)
        return "none";
    // Eight bytes hold the '#', six hex digits and the terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buffer;
}

// Reads each "tspan" child into a new Part and hands it to keep, which takes
// it; the first part that fails to read ends the walk with its failure.
template <typename Part, typename Keep>
HRESULT ReadEachTspan(TiXmlElement* parent, Keep keep)
{
    // Each part is owned by its unique_ptr until keep takes it, so a part whose read fails is
    // freed here; parts kept before it stay with the caller.
    CAtlArray<TiXmlElement*> children;
    IgnoreResult(CXMLElementReader::GetNamedChildNodes(parent, children, "/tspan"), "no spans is an empty text");
    for (size_t i = 0; i < children.GetCount(); ++i) {
        auto part = std::make_unique<Part>();
        const HRESULT hr = part->FromXML(children[i]);
        if (FAILED(hr))
            return hr;
        keep(part.release());
    }
    return S_OK;
}

} // namespace

// Reading -------------------------------------------------------------------

HRESULT CTSpan::FromXML(TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    using R = CXMLElementReader;
    m_x = R::FloatAttributeOr(e, "x", m_x);
    m_y = R::FloatAttributeOr(e, "y", m_y);
    m_textLength = R::FloatAttributeOr(e, "textLength", m_textLength);
    IgnoreResult(R::GetTextAttributeFromNodeW(e, "font-family", m_font.m_face),
                 "a span without a face keeps the default");
    CAtlStringA fontSize;
    IgnoreResult(R::GetTextAttributeFromNode(e, "font-size", fontSize), "no size reads as 0, as before");
    // A missing font-size leaves the string empty, which reads as 0.
    const float size = static_cast<float>(LeadingNumber(fontSize.GetString()));
    float original = 0.0f;
    const HRESULT hasOriginal = R::GetFloatAttributeFromNode(e, "supersuboriginalfont", &original);
    // Only an E_INVALIDARG result counts as no "supersuboriginalfont". When the attribute is
    // present, font-size holds the shrunk display size and the attribute holds the true size, the
    // reverse of what GetSVGAttributes writes for a shifted span.
    if (hasOriginal != E_INVALIDARG) {
        m_font.m_displaySize = size;
        m_font.m_size = original;
    } else {
        m_font.m_size = size;
    }
    // A positive shift means superscript and a negative one subscript. The offset is stored
    // negated: baseline-shift "3" gives a superscript with m_baselineOffset -3, and writing
    // negates it back to "3.00".
    const float shift = R::FloatAttributeOr(e, "baseline-shift", 0.0f);
    m_font.m_superscript = shift > 0.0f;
    m_font.m_subscript = shift < 0.0f;
    m_font.m_baselineOffset = -shift;
    // Unlike the fields above, these three become false when their attribute is absent rather than
    // keeping their old value.
    m_font.m_underline = AttributeIs(e, "text-decoration", "underline");
    m_font.m_bold = AttributeIs(e, "font-weight", "bold");
    m_font.m_italic = AttributeIs(e, "font-style", "italic");
    m_font.m_colour = R::ColorAttributeOr(e, "fill", m_font.m_colour);
    IgnoreResult(R::GetElementValueW(e, m_text), "a span without text is an empty run");
    // XML cannot carry U+0000, so a "&#0;" another program wrote would
    // vanish on our next save: the run keeps none.
    m_text.Remove(uint16_t(0));
    m_font.m_mask = kFontInfoFullMask;
    return S_OK;
}

HRESULT CSpanLines::FromXML(TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    return ReadEachTspan<CTSpan>(e, [this](CTSpan* run) {
        // A run without a position continues where the one before ended.
        if (m_spans.GetCount() > 0 && run->m_x == 0.0f && run->m_y == 0.0f) {
            // If the previous run sits at x 10 with textLength 40, this one moves to x 50 on the
            // same y. A run written explicitly at 0,0 is moved the same way, and the first run is
            // never moved.
            const CTSpan& previous = *m_spans[m_spans.GetCount() - 1];
            run->m_x = previous.m_x + previous.m_textLength;
            run->m_y = previous.m_y;
        }
        m_spans.Add(run);
    });
}

HRESULT CParagraph::FromXML(TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    // Matching ignores case. Any other value, or none, leaves m_justification as it was, so "left"
    // is never assigned here.
    if (AttributeIs(e, "justification", "right"))
        m_justification = JUSTIFY_RIGHT;
    else if (AttributeIs(e, "justification", "center"))
        m_justification = JUSTIFY_CENTER;
    else if (AttributeIs(e, "justification", "full"))
        m_justification = JUSTIFY_FULL;
    m_bullet = CXMLElementReader::BoolAttributeOr(e, "bullet", m_bullet);
    // Each "tspan" child of a paragraph is read as one line.
    return ReadEachTspan<CSpanLines>(e, [this](CSpanLines* line) { m_lines.Add(line); });
}

HRESULT CTextProperties::LoadFromSVG(TiXmlElement* e)
{
    if (!e)
        return E_INVALIDARG;
    // editheight and forcewidth are read before editwidth is checked, so a failing editwidth
    // returns with them already changed and no paragraphs read.
    m_height = CXMLElementReader::FloatAttributeOr(e, "editheight", m_height);
    m_fixedWidth = CXMLElementReader::BoolAttributeOr(e, "forcewidth", m_fixedWidth);
    const HRESULT width = CXMLElementReader::GetFloatAttributeFromNode(e, "editwidth", &m_width);
    if (FAILED(width))
        return width;
    // If a paragraph fails, the ones read before it stay in m_paragraphs.
    const HRESULT hr = ReadEachTspan<CParagraph>(e, [this](CParagraph* paragraph) { m_paragraphs.Add(paragraph); });
    if (FAILED(hr))
        return hr;
    // A zero width or height after reading restarts the size from a width of 800; TrimControlWidth
    // then runs before CalculateControlHeight.
    if (m_width == 0.0f || m_height == 0.0f) {
        m_width = 800.0f;
        TrimControlWidth();
        CalculateControlHeight();
    }
    // Runs once all paragraphs are in, on every successful load.
    GenerateCachedFontInfo();
    return S_OK;
}

// Writing -------------------------------------------------------------------

TextXMLAttributes CTextProperties::GetSVGAttributes() const
{
    // Sizes are written to two decimals and the fixed-width flag as "1" or "0".
    return {{"editwidth", Fixed2(m_width)}, {"editheight", Fixed2(m_height)}, {"forcewidth", Bool01(m_fixedWidth)}};
}

TextXMLAttributes CParagraph::GetSVGAttributes() const
{
    static const char* const kNames[] = {"left", "right", "center", "full"};
    // kNames is indexed by the value itself, so its order must match the enum with JUSTIFY_LEFT at
    // 0; a value outside the range is written as "left".
    const bool known = m_justification >= JUSTIFY_LEFT && m_justification <= JUSTIFY_FULL;
    return {{"justification", known ? kNames[m_justification] : "left"}, {"bullet", Bool01(m_bullet)}};
}

bool CSpanLines::WritesPositionOf(size_t i) const
{
    // The first span, and every span of a line with out-of-order spans, carries its x and y.
    if (i == 0 || HasOutOfOrderSpans())
        return true;
    const CTSpan& previous = *m_spans[i - 1];
    // After a tab-only or bullet span the position is written. Otherwise it is left out, and when
    // x and y read back as 0 CSpanLines::FromXML rebuilds them from the previous span's x plus its
    // textLength.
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
    a.emplace_back("font-family", FilePathText::ToUtf8(m_font.m_face));
    // A shifted span writes its true size in "supersuboriginalfont" and its display size in
    // font-size, and FromXML reads both back into the same two fields.
    const bool shifted = m_font.m_superscript || m_font.m_subscript;
    if (shifted) {
        a.emplace_back("supersuboriginalfont", Fixed2(m_font.m_size));
        // Negated back, so a superscript's negative offset is written as a positive shift.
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
    return FilePathText::ToUtf8(m_text);
}
