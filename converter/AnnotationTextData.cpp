/*
 * Loads a text annotation's fields from a stream and writes it as a "text" element with one
 * "tspan" per paragraph. LoadAnnotation reads the common base, then colour, bold, italic, font
 * name and font byte, a skipped word, the text and a size point. PutFullFormatedText splits the
 * text into m_lines, keeping a CR at the end of a soft-broken line. GetParagraphs rejoins those
 * lines into the paragraphs that SaveToXML writes. The group record's load and save are here too:
 * a group loads its children as a nested list one depth deeper and writes them inside a "g"
 * element.
 */
#include "converter/AnnotationBaseData.h"

#include "converter/IStreamSerializer.h"
#include "foundation/Exception.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"
#include "foundation/Storage.h"

#include <cmath>
#include <cstdio>

namespace ZRK {

namespace {
// The distance between the lines of a converted text.
constexpr LONG kLineAdvance = 28;
// The two characters PutFullFormatedText treats as line breaks, alone or as CR LF or CR CR LF.
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
} // namespace

// A CException* thrown by the base loader or the serializer becomes its HRESULT through
// COleException::Process and is deleted; fields read before the throw keep their new values.
HRESULT CAnnotationTextData::LoadAnnotation(IStream* pStream)
{
    try {
        LoadAnnotationBase(pStream);
        CIStreamSerializer serializer(pStream);
        m_colour = serializer.GetDWord();
        m_bBold = serializer.GetByte() != 0;
        m_bItalic = serializer.GetByte() != 0;
        serializer.GetString(m_fontName);
        m_fontByte = serializer.GetByte();
        // Read only to step past it.
        serializer.GetWord();
        CAtlString text;
        serializer.GetString(text);
        PutFullFormatedText(text);
        const tagPOINT size = serializer.GetPoint();
        m_sizeX = size.x;
        m_sizeY = size.y;
        // The font size comes from the size point, through get_Size.
        m_fontSize = get_Size(size.x, size.y);
    } catch (CException* e) {
        const HRESULT hr = COleException::Process(e);
        e->Delete();
        return hr;
    }
    return S_OK;
}

// Answers the shared value when both are equal, else their mean rounded half up. Example: 10 and
// 13 give floor(11.5 + 0.5) = 12; 10 and 12 give 11.
LONG CAnnotationTextData::get_Size(LONG x, LONG y)
{
    if (x == y)
        return y;
    return static_cast<LONG>(std::floor((static_cast<double>(x) + y) / 2.0 + 0.5));
}

// Each CR, LF or CR LF ends a line, so "a\r\nb" gives "a" and "b". A break at the very end adds no
// empty last line, and "\n\n" gives two empty lines.
void CAnnotationTextData::PutFullFormatedText(const CAtlString& text)
{
    m_lines.clear();
    const int length = text.GetLength();
    int start = 0;
    while (start < length) {
        int brk = start;
        while (brk < length && text[brk] != kCR && text[brk] != kLF)
            ++brk;
        // No break is left, so the rest of the text is pushed as the last line after the loop.
        if (brk == length)
            break;
        CAtlString line = text.Mid(start, brk - start);
        int next = brk + 1;
        // A CR followed by LF is one break. In CR CR LF the line keeps one CR, so "ab\r\r\ncd"
        // gives "ab\r" and "cd". A CR CR not followed by LF is consumed as a single break with
        // nothing kept.
        if (text[brk] == kCR && next < length) {
            if (text[next] == kLF) {
                ++next;
            } else if (text[next] == kCR) {
                // CR CR LF: a soft break, kept as a CR at the line's end.
                ++next;
                if (next < length && text[next] == kLF) {
                    ++next;
                    line += kCR;
                }
            }
        }
        m_lines.push_back(line);
        start = next;
    }
    if (start < length)
        m_lines.push_back(text.Mid(start));
}

// Each non-empty line starts a paragraph, and a line ending in CR is joined with the lines after
// it until the joined text no longer ends in CR. Each empty line adds an LF to the pending
// paragraph. Example: "a", "", "b" give "a\n" and "b". Empty lines before the first non-empty line
// are dropped when that line replaces the pending text.
std::vector<CAtlString> CAnnotationTextData::GetParagraphs() const
{
    std::vector<CAtlString> paragraphs;
    CAtlString pending;
    bool bNonEmptyBefore = false;
    size_t i = 0;
    while (i < m_lines.size()) {
        const CAtlString& line = m_lines[i++];
        if (line.IsEmpty()) {
            pending += kLF;
            continue;
        }
        if (bNonEmptyBefore)
            paragraphs.push_back(pending);
        bNonEmptyBefore = true;
        pending = line;
        while (!pending.IsEmpty() && pending[pending.GetLength() - 1] == kCR && i < m_lines.size())
            pending += m_lines[i++];
    }
    // The last pending paragraph is always pushed. No lines give one empty paragraph, which
    // SaveToXML skips; only empty lines give one paragraph of LFs, one per line.
    paragraphs.push_back(pending);
    return paragraphs;
}

// Every writer call's result is passed through KeepFirstFailure into hr, and writing goes on after
// a failing call.
HRESULT CAnnotationTextData::SaveToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    // Moves the text to its position and rotates it by zero about the centre of its box, each
    // number formatted by FixedText with no decimals.
    std::string transform = "translate(";
    transform += FixedText(m_x, 0) + "," + FixedText(m_y, 0) + ") rotate(" + FixedText(0.0, 0) + "," +
                 FixedText(m_width / 2, 0) + "," + FixedText(m_height / 2, 0) + ")";
    KeepFirstFailure(hr, pWriter->startElement("text"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("transform", transform.c_str()));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("xml:space", "preserve"));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("width", m_width));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("height", m_height));

    const std::vector<CAtlString> paragraphs = GetParagraphs();
    const std::string fontFamily = FilePathText::ToUtf8(m_fontName);
    const std::string fontSize = std::to_string(static_cast<unsigned int>(m_fontSize)) + "pt";
    // The low byte of m_colour is written first, then the next two. Example: 0x00332211 gives
    // "#112233"; the array holds those seven characters and the terminator.
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%2.2X%2.2X%2.2X", static_cast<unsigned>(m_colour & 0xFF),
                  static_cast<unsigned>((m_colour >> 8) & 0xFF), static_cast<unsigned>((m_colour >> 16) & 0xFF));
    // k counts the empty paragraphs that are skipped as well, so each y stays (k + 1) * 28. The
    // third paragraph sits at 84 even when the second is empty, and every paragraph but the last
    // gets the "hardbreak" class.
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        if (paragraphs[k].IsEmpty())
            continue;
        KeepFirstFailure(hr, pWriter->startElement("tspan"));
        KeepFirstFailure(hr, pWriter->WriteLongAttribute("x", 0));
        KeepFirstFailure(hr, pWriter->WriteLongAttribute("y", static_cast<LONG>(k + 1) * kLineAdvance));
        if (k + 1 < paragraphs.size())
            KeepFirstFailure(hr, pWriter->WriteTextAttribute("class", "hardbreak"));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("font-family", fontFamily.c_str()));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("font-size", fontSize.c_str()));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("fill", fill));
        if (m_bBold)
            KeepFirstFailure(hr, pWriter->WriteTextAttribute("font-weight", "bold"));
        if (m_bItalic)
            KeepFirstFailure(hr, pWriter->WriteTextAttribute("font-style", "italic"));
        KeepFirstFailure(hr, pWriter->WriteEscapedElementContents(FilePathText::ToUtf8(paragraphs[k]).c_str()));
        KeepFirstFailure(hr, pWriter->endElement("tspan"));
    }
    KeepFirstFailure(hr, pWriter->endElement("text"));
    return hr;
}

// ---- Group ------------------------------------------------------------------

HRESULT CAnnotationCollectionData::LoadAnnotation(IStream* pStream)
{
    LoadAnnotationBase(pStream);
    // The children are read one depth deeper, so the kMostNestedGroups bound counts this group.
    const HRESULT hr = LoadAnnotationList(pStream, m_children, m_depth + 1, m_pReport);
    // Only a nesting too deep to read stops the reading: anything else the
    // list met leaves the group as far as it was read.
    return hr == kTooDeeplyNested ? hr : S_OK;
}

// The children go inside a "g" element of class "group"; endElement is written only when
// everything before it succeeded.
HRESULT CAnnotationCollectionData::SaveToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = pWriter->startElement("g");
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("class", "group"));
    KeepFirstFailure(hr, WriteAnnotationsToXML(pWriter, m_children));
    if (FAILED(hr))
        return hr;
    return pWriter->endElement("g");
}

} // namespace ZRK
