/*
 * Reads the older program's text element, a flat list of "tspan" runs, into paragraphs, lines and
 * runs, measures the runs, and writes them out again as nested tspans. LoadLegacyXML gathers the
 * runs, then calls CLegacyParagraph::CreateFromLegacyXML repeatedly; each call consumes runs from
 * a start index until its paragraph ends and returns the next unread index. Within a paragraph a
 * run whose y is larger than the previous one opens a new CLegacySpanLines. Each run's width is
 * measured on an off-screen graphics context as it is added, which feeds the edit width.
 * GenerateSVG then writes the edit sizes followed by paragraph, line and run tspans, in order.
 */
#include "converter/LegacyText.h"

#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXRegion.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// A bullet run is this character alone, or this character followed by one space.
constexpr char16_t kBulletChar = 0x00B7;
// Measures trailing blanks too, so that a run ending in one keeps its width.
constexpr int32_t kMeasureTrailingSpaces = 0x800;
constexpr eKXTextRenderingHint kAntiAliasedText = 4;
constexpr eKXUnit kUnitPixel = 3;

// The leading number of the text, as atof reads it ("12pt" is 12); 0
// without one, whatever the process locale.
float LeadingNumber(const char* text)
{
    // std::from_chars accepts neither leading blanks nor a '+', unlike atof, so both are skipped
    // first: " +12pt" gives 12. With no digits at all, value keeps its 0.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '+')
        ++text;
    double value = 0.0;
    std::from_chars(text, text + std::strlen(text), value);
    return static_cast<float>(value);
}

std::string Fixed2(float value)
{
    return FixedText(value, 2);
}

bool AttributeIs(TiXmlElement* e, const char* name, const char* expected)
{
    // A missing attribute never matches, and the comparison ignores case, so "BOLD" counts as
    // "bold".
    const char* value = e->Attribute(name);
    return value != nullptr && strcasecmp(value, expected) == 0;
}

bool EndsWith(const CAtlString& text, const char16_t* tail)
{
    // A text shorter than the tail never matches.
    const int n = static_cast<int>(std::char_traits<char16_t>::length(tail));
    return text.GetLength() >= n && text.Right(n) == CAtlString(tail);
}

const char* JustificationName(int32_t justification)
{
    static const char* const kNames[] = {"left", "right", "center", "full"};
    // CreateFromLegacyXML sets 2 for "text-anchor:middle" and 1 for "text-anchor:end"; any value
    // outside 0 to 3 is written as "left".
    return justification >= 0 && justification <= 3 ? kNames[justification] : "left";
}

// The larger of the two; a value that is not a number loses.
void KeepLarger(float& value, float candidate)
{
    if (!(value >= candidate))
        value = candidate;
}

} // namespace

int32_t CLegacyFontInfo::CalculateFontStyle() const
{
    // Bit flags passed to KXFont as its style: bold and italic together give 3.
    int32_t style = 0;
    if (m_bold)
        style += 1;
    if (m_italic)
        style += 2;
    if (m_underline)
        style += 4;
    return style;
}

// ---------------------------------------------------------------------------

void CLegacyTSpan::FromXML(TiXmlElement* span)
{
    using R = CXMLElementReader;
    // Each attribute that is absent keeps the run's current value.
    m_x = R::FloatAttributeOr(span, "x", m_x);
    m_y = R::FloatAttributeOr(span, "y", m_y);
    m_textLength = R::FloatAttributeOr(span, "textLength", m_textLength);
    IgnoreResult(R::GetTextAttributeFromNodeW(span, "font-family", m_font.m_family),
                 "a span without a face keeps the default");
    const char* size = span->Attribute("font-size");
    // The size is read as points and converted at 96/72, so "12pt" gives 16 pixels; a span without
    // a size gets 0.
    m_font.m_pointSize = size != nullptr ? LeadingNumber(size) : 0.0f;
    m_font.m_pixelSize = m_font.m_pointSize * 96.0f / 72.0f;
    float original = 0.0f;
    if (span->Attribute("supersuboriginalfont") != nullptr &&
        SUCCEEDED(R::GetFloatAttributeFromNode(span, "supersuboriginalfont", &original))) {
        // For a super- or subscript span, the "font-size" value becomes the original size, and the
        // pixel size takes the reduced size stored in "supersuboriginalfont"; GenerateSVG writes
        // these two values in the same swapped roles.
        m_font.m_originalPixelSize = m_font.m_pixelSize;
        m_font.m_pixelSize = original;
    }
    const float shift = R::FloatAttributeOr(span, "baseline-shift", 0.0f);
    // A positive shift means superscript and a negative one subscript; the shift is stored
    // negated, so 4 becomes -4, and GenerateSVG writes 4 again.
    m_font.m_superscript = shift > 0.0f;
    m_font.m_subscript = shift < 0.0f;
    m_font.m_baselineShift = -shift;
    m_font.m_underline = AttributeIs(span, "text-decoration", "underline");
    m_font.m_bold = AttributeIs(span, "font-weight", "bold");
    m_font.m_italic = AttributeIs(span, "font-style", "italic");
    m_font.m_colour = R::ColorAttributeOr(span, "fill", m_font.m_colour);
    IgnoreResult(R::GetElementValueW(span, m_text), "a span without text is an empty run");
}

float CLegacyTSpan::LegacyMeasureWidth(float x)
{
    // The small bitmap exists only to give the context something to measure against.
    KXBitmap bitmap(10, 10);
    KXGraphicsContext context(&bitmap);
    IgnoreResult(context.SetTextRenderingHint(kAntiAliasedText), kPaintingGoesOn);
    // A super- or subscript run is measured at its original, full size.
    const float size = m_font.m_originalPixelSize != 0.0f ? m_font.m_originalPixelSize : m_font.m_pixelSize;
    const KXFont font(m_font.m_family, size, m_font.CalculateFontStyle());
    KXStringFormat format;
    IgnoreResult(format.SetFormatFlags(format.GetFormatFlags() | kMeasureTrailingSpaces), kPaintingGoesOn);
    RectF bounds(0.0f, 0.0f, 0.0f, 0.0f);
    if (FAILED(context.MeasureString(m_text.GetString(), m_text.GetLength(), &font, PointF(0.0f, 0.0f), &format,
                                     &bounds)))
        bounds.Width = 0.0f;
    // Records where the run starts and how wide it is; the caller adds the returned width to find
    // where the next run starts.
    m_x = x;
    m_textLength = bounds.Width;
    return m_textLength;
}

float CLegacyTSpan::FindAscent() const
{
    const int32_t style = m_font.CalculateFontStyle();
    const KXFont font(m_font.m_family, m_font.m_pixelSize, style, kUnitPixel);
    KXFontFamily family;
    IgnoreResult(font.GetFamily(&family), "a font without a family measures with the default one");
    const float cellAscent = static_cast<float>(family.GetCellAscent(style));
    const float fontHeight = font.GetHeight(96.0f);
    KXBitmap bitmap(5, 5);
    KXGraphicsContext context(&bitmap);
    KXStringFormat format;
    IgnoreResult(format.SetFormatFlags(format.GetFormatFlags() | kMeasureTrailingSpaces), kPaintingGoesOn);
    // Measures the bounds of the whole text as a single character range.
    const KXCharacterRange range(0, m_text.GetLength());
    IgnoreResult(format.SetMeasurableCharacterRanges(1, &range), kPaintingGoesOn);
    KXRegion region;
    RectF bounds(0.0f, 0.0f, 0.0f, 0.0f);
    // A failed measurement leaves the bounds at zero, so the result reduces to the cell-ascent
    // term minus the font height.
    if (SUCCEEDED(context.MeasureCharacterRanges(m_text.GetString(), m_text.GetLength(), &font,
                                                 RectF(0.0f, 0.0f, 50000.0f, 50000.0f), &format, 1, &region)))
        IgnoreResult(region.GetBounds(&bounds, &context), "a span that cannot be measured keeps empty bounds");
    // The measured height, less the font's line height, plus the pixel size scaled by the family's
    // cell ascent divided twice by 96.
    return bounds.Height - fontHeight + m_font.m_pixelSize * (cellAscent / 96.0f) / 96.0f;
}

bool CLegacyTSpan::IsBulletChar() const
{
    return (m_text.GetLength() == 1 && m_text[0] == kBulletChar) ||
           (m_text.GetLength() == 2 && m_text[0] == kBulletChar && m_text[1] == u' ');
}

bool CLegacyTSpan::IsAllTabs() const
{
    // An empty text counts as all tabs.
    for (int i = 0; i < m_text.GetLength(); ++i)
        if (m_text[i] != u'\t')
            return false;
    return true;
}

HRESULT CLegacyTSpan::GenerateSVG(IORVELXMLWriter* writer, const CLegacyTSpan* previous) const
{
    HRESULT hr = writer->startElement("tspan");
    // Once one write has failed, later attributes are skipped, so the first failure is the one
    // returned.
    auto attribute = [&](const char* name, const std::string& value) {
        if (SUCCEEDED(hr))
            hr = writer->WriteTextAttribute(name, value.c_str());
    };
    // Only a line's first run, or a run that follows a tab or bullet run, carries its own
    // position; every other run continues from where the run before it ended.
    if (previous == nullptr || previous->IsAllTabs() || previous->IsBulletChar()) {
        attribute("x", Fixed2(m_x));
        attribute("y", Fixed2(m_y));
    }
    attribute("textLength", Fixed2(m_textLength));
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttributeW("font-family", m_font.m_family);
    // A super- or subscript run writes both sizes, swapped back to the roles FromXML reads.
    if (m_font.m_superscript || m_font.m_subscript) {
        attribute("supersuboriginalfont", Fixed2(m_font.m_pixelSize));
        attribute("baseline-shift", Fixed2(-m_font.m_baselineShift));
        attribute("font-size", Fixed2(m_font.m_originalPixelSize));
    } else {
        attribute("font-size", Fixed2(m_font.m_pixelSize));
    }
    if (m_font.m_bold)
        attribute("font-weight", "bold");
    if (m_font.m_italic)
        attribute("font-style", "italic");
    if (m_font.m_underline)
        attribute("text-decoration", "underline");
    if (SUCCEEDED(hr))
        hr = writer->WriteColorAttribute("fill", m_font.m_colour);
    if (FAILED(hr))
        return hr;
    // The text object draws a bullet paragraph's bullet itself.
    std::string text;
    if (IsBulletChar())
        text = m_text.GetLength() == 2 ? " " : "";
    else
        text = FilePathText::ToUtf8(m_text.GetString(), static_cast<size_t>(m_text.GetLength()));
    hr = writer->WriteEscapedElementContents(text.c_str());
    if (FAILED(hr))
        return hr;
    return writer->endElement("tspan");
}

// ---------------------------------------------------------------------------

HRESULT CLegacySpanLines::GenerateSVG(IORVELXMLWriter* writer) const
{
    HRESULT hr = writer->startElement("tspan");
    for (size_t i = 0; i < m_spans.size() && SUCCEEDED(hr); ++i)
        hr = m_spans[i]->GenerateSVG(writer, i == 0 ? nullptr : m_spans[i - 1].get());
    if (FAILED(hr))
        return hr;
    return writer->endElement("tspan");
}

float CLegacySpanLines::CalculateLegacyYAdjustment() const
{
    float ascent = 0.0f;
    for (size_t i = 0; i < m_spans.size(); ++i) {
        const float candidate = m_spans[i]->FindAscent();
        // The first run sets the starting value, so a line whose ascents are all negative still
        // gives its largest one; an empty line gives 0.
        if (i == 0 || candidate > ascent)
            ascent = candidate;
    }
    return ascent;
}

float CLegacySpanLines::GetControlHeight() const
{
    float height = 0.0f;
    for (const auto& span : m_spans)
        height = std::max(height, span->m_y + span->m_font.m_pixelSize / 2.0f);
    return height;
}

// ---------------------------------------------------------------------------

size_t CLegacyParagraph::CreateFromLegacyXML(size_t first, std::vector<TiXmlElement*>& spans, float* height,
                                             float* width)
{
    // Starts at 0, so the first run of every call after the first opens a new line, as the
    // existing comment describes.
    float previousY = 0.0f;
    float lineStart = 0.0f;
    auto line = std::make_unique<CLegacySpanLines>();
    for (size_t i = first; i < spans.size(); ++i) {
        TiXmlElement* e = spans[i];
        auto run = std::make_unique<CLegacyTSpan>();
        run->FromXML(e);
        if (i == first)
            lineStart = run->m_x;
        // Once a paragraph is a bullet paragraph it stays one; an explicit "para-bullet" attribute
        // takes precedence over the bullet character test.
        if (!m_bullet) {
            if (e->Attribute("para-bullet") != nullptr)
                m_bullet = AttributeIs(e, "para-bullet", "true");
            else if (run->IsBulletChar())
                m_bullet = true;
        }
        if (const char* style = e->Attribute("style")) {
            // Only these exact style strings change the justification; any other style keeps the
            // current one.
            if (std::strcmp(style, "text-anchor:middle") == 0)
                m_justification = 2;
            else if (std::strcmp(style, "text-anchor:end") == 0)
                m_justification = 1;
        }
        *height = run->m_y;
        // A run below the one before starts a new line; the y starts at 0
        // for every paragraph, so each one after the first opens with an
        // empty line, as the older program's texts expect.
        if (i != 0 && previousY < run->m_y) {
            m_lines.push_back(std::move(line));
            line = std::make_unique<CLegacySpanLines>();
            // The new line measures its runs from this run's own x.
            lineStart = run->m_x;
        }
        bool endOfParagraph = false;
        // Without a "class" attribute, only a run ending in a line break ends the paragraph, and
        // the break is stripped; with one, every run ends its paragraph.
        if (e->Attribute("class") == nullptr) {
            if (EndsWith(run->m_text, u"\r\n")) {
                run->m_text = run->m_text.Left(run->m_text.GetLength() - 2);
                endOfParagraph = true;
            } else if (EndsWith(run->m_text, u"\n")) {
                run->m_text = run->m_text.Left(run->m_text.GetLength() - 1);
                endOfParagraph = true;
            }
        } else {
            endOfParagraph = true;
            if (EndsWith(run->m_text, u"\r\n")) {
                run->m_text = run->m_text.Left(run->m_text.GetLength() - 2);
                // The empty line that follows, for the next paragraph to read.
                TiXmlElement blank("tspan");
                blank.SetAttribute("x", Fixed2(run->m_x).c_str());
                // The blank line sits one pixel size below the run: a run at y 20 in 16-pixel type
                // gives 36.
                blank.SetAttribute("y", Fixed2(run->m_y + run->m_font.m_pixelSize).c_str());
                if (const char* family = e->Attribute("font-family"))
                    blank.SetAttribute("font-family", family);
                // Written in points, because FromXML reads "font-size" as points.
                blank.SetAttribute("font-size", Fixed2(run->m_font.m_pointSize).c_str());
                blank.InsertEndChild(TiXmlText("\r\n"));
                TiXmlNode* parent = e->Parent();
                // The blank tspan goes into both the XML tree and the vector at index i + 1, so
                // the next call starts by reading it; this is why spans is passed by reference.
                TiXmlNode* added = parent != nullptr ? parent->InsertAfterChild(e, blank) : nullptr;
                if (added != nullptr && added->ToElement() != nullptr)
                    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, added->ToElement());
            }
        }
        // lineStart advances past each run: a line starting at x 10 with runs 30 and 20 wide ends
        // at 60, and width keeps the farthest end reached.
        lineStart += run->LegacyMeasureWidth(lineStart);
        KeepLarger(*width, lineStart);
        line->m_spans.push_back(std::move(run));
        if (endOfParagraph) {
            m_lines.push_back(std::move(line));
            // Returns the index just past the run that ended the paragraph, which is always
            // greater than first; running out of runs returns spans.size(), which stops the
            // caller's loop.
            return i + 1;
        }
        previousY = line->m_spans.back()->m_y;
    }
    m_lines.push_back(std::move(line));
    return spans.size();
}

HRESULT CLegacyParagraph::GenerateSVG(IORVELXMLWriter* writer) const
{
    HRESULT hr = writer->startElement("tspan");
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttribute("justification", JustificationName(m_justification));
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttribute("bullet", m_bullet ? "1" : "0");
    for (size_t i = 0; i < m_lines.size() && SUCCEEDED(hr); ++i)
        hr = m_lines[i]->GenerateSVG(writer);
    if (FAILED(hr))
        return hr;
    return writer->endElement("tspan");
}

float CLegacyParagraph::CalculateLegacyYAdjustment() const
{
    // The y adjustment comes from the first line and the height from the last; a paragraph with no
    // lines gives 0 for both.
    return m_lines.empty() ? 0.0f : m_lines.front()->CalculateLegacyYAdjustment();
}

float CLegacyParagraph::GetControlHeight() const
{
    return m_lines.empty() ? 0.0f : m_lines.back()->GetControlHeight();
}

// ---------------------------------------------------------------------------

HRESULT CLegacyTextProperties::LoadLegacyXML(TiXmlElement* text, float* yAdjustment)
{
    if (text == nullptr || yAdjustment == nullptr)
        return E_INVALIDARG;
    // "nativewidth" only sets the starting value; each paragraph's measured width plus 2 can
    // enlarge it but never shrink it.
    m_editWidth = CXMLElementReader::FloatAttributeOr(text, "nativewidth", 0.0f);
    std::vector<TiXmlElement*> spans;
    for (TiXmlElement* child = text->FirstChildElement("tspan"); child != nullptr;
         child = child->NextSiblingElement("tspan"))
        spans.push_back(child);
    // Returning here guarantees at least one paragraph, so front() below is valid.
    if (spans.empty())
        return E_FAIL;
    // Collects the y of the last run read across all paragraphs; the edit height is that value
    // plus 30.
    float lastY = 0.0f;
    for (size_t next = 0; next < spans.size();) {
        auto paragraph = std::make_unique<CLegacyParagraph>();
        float width = 0.0f;
        next = paragraph->CreateFromLegacyXML(next, spans, &lastY, &width);
        KeepLarger(m_editWidth, width + 2.0f);
        m_paragraphs.push_back(std::move(paragraph));
    }
    m_editHeight = lastY + 30.0f;
    *yAdjustment = m_paragraphs.front()->CalculateLegacyYAdjustment();
    return S_OK;
}

HRESULT CLegacyTextProperties::GenerateSVG(IORVELXMLWriter* writer) const
{
    if (writer == nullptr)
        return E_INVALIDARG;
    // Writes the edit sizes, then each paragraph; the first failed write stops the rest and is
    // returned.
    HRESULT hr = writer->WriteTextAttribute("editwidth", Fixed2(m_editWidth).c_str());
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttribute("editheight", Fixed2(m_editHeight).c_str());
    if (SUCCEEDED(hr))
        hr = writer->WriteTextAttribute("forcewidth", "0");
    for (size_t i = 0; i < m_paragraphs.size() && SUCCEEDED(hr); ++i)
        hr = m_paragraphs[i]->GenerateSVG(writer);
    return hr;
}
