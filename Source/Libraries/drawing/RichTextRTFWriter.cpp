// The RTF writer for attributed text: what the text object needs, as plain
// ASCII with \uN escapes.
#include "drawing/RichTextRTF.h"
#include "foundation/NumberText.h"

#include <cmath>

namespace {

void AppendNumber(std::string& out, long value)
{
    AppendInteger(out, value);
}

// Text as RTF: ASCII as it is (with the three specials escaped), Latin-1
// letters as \'hh of the document's code page 1252 (where they have the same
// values), which every reader knows, every other unit as \uN with "?" for
// readers that do not know \u.
void AppendEscaped(std::string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0xA0 && c <= 0xFF) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\'";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "\\u";
            AppendNumber(out, static_cast<int16_t>(c));
            out += '?';
        }
    }
}

// Any alignment value not listed falls back to left.
const char* AlignmentWord(int32_t alignment)
{
    switch (alignment) {
    case RichTextAlignRight:
        return "\\qr";
    case RichTextAlignCenter:
        return "\\qc";
    case RichTextAlignJustified:
        return "\\qj";
    default:
        return "\\ql";
    }
}

} // namespace

std::string RichTextRTF::Write(const CRichText& text)
{
    // Font and colour tables in first-use order; a run's index in each is found again by position
    // when the runs are written.
    std::vector<std::u16string> faces;
    std::vector<COLORREF> colours;
    // Every unit of a run has the same attributes.
    for (int32_t i = 0; i < text.GetLength(); i = text.RunEnd(i)) {
        const CRichTextAttributes& a = text.AttributesAt(i);
        // A run with no face gets the default; the writing loop applies the same default, so its
        // lookup always finds an entry.
        const std::u16string face = a.face.empty() ? std::u16string(u"Times New Roman") : a.face;
        if (std::find(faces.begin(), faces.end(), face) == faces.end())
            faces.push_back(face);
        if (a.hasColour && std::find(colours.begin(), colours.end(), a.colour) == colours.end())
            colours.push_back(a.colour);
    }
    // Empty text has no runs, yet the font table still needs the \f0 that \deff0 names.
    if (faces.empty())
        faces.push_back(u"Times New Roman");

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (size_t f = 0; f < faces.size(); ++f) {
        out += "{\\f";
        AppendNumber(out, static_cast<long>(f));
        out += "\\fnil\\fcharset0 ";
        AppendEscaped(out, faces[f]);
        out += ";}";
    }
    // The lone ';' after \colortbl is the automatic colour at index 0, so the first listed colour
    // is \cf1, hence the +1 below.
    out += "}\n{\\colortbl;";
    for (COLORREF c : colours) {
        // COLORREF keeps red in the low byte: 0x00336699 gives \red153\green102\blue51.
        out += "\\red";
        AppendNumber(out, c & 0xFF);
        out += "\\green";
        AppendNumber(out, (c >> 8) & 0xFF);
        out += "\\blue";
        AppendNumber(out, (c >> 16) & 0xFF);
        out += ';';
    }
    out += "}\n\\pard";
    const std::u16string& units = text.GetText();
    bool newParagraph = true;
    // Written piece by piece, a piece ending at its run's end or the next line feed, whichever is
    // first: "ab\ncd" in one run gives "ab", then \par, then "cd".
    for (int32_t i = 0; i < text.GetLength();) {
        const CRichTextAttributes& a = text.AttributesAt(i);
        // A paragraph takes its alignment from its first unit, even when that unit is the line
        // feed, so an empty paragraph writes "\ql \par".
        if (newParagraph) {
            out += AlignmentWord(a.alignment);
            out += ' ';
            newParagraph = false;
        }
        if (units[static_cast<size_t>(i)] == u'\n') {
            // \pard after \par clears the previous paragraph's properties before the next
            // alignment word.
            out += "\\par\n\\pard";
            ++i;
            newParagraph = true;
            continue;
        }
        int32_t end = text.RunEnd(i);
        const auto feed = units.find(u'\n', static_cast<size_t>(i));
        if (feed != std::u16string::npos)
            end = std::min(end, static_cast<int32_t>(feed));
        const std::u16string face = a.face.empty() ? std::u16string(u"Times New Roman") : a.face;
        // Each piece is its own group, so its formatting ends at '}' and needs no \b0, \i0 or
        // similar.
        out += "{\\f";
        AppendNumber(out, static_cast<long>(std::find(faces.begin(), faces.end(), face) - faces.begin()));
        out += "\\fs";
        // \fs counts half-points: size 11.5 gives \fs23.
        AppendNumber(out, std::lround(a.size * 2.0f));
        if (a.bold)
            out += "\\b";
        if (a.italic)
            out += "\\i";
        if (a.underline)
            out += "\\ul";
        if (a.strikethrough)
            out += "\\strike";
        // Positive raises, negative lowers, zero keeps the baseline.
        if (a.superscript > 0)
            out += "\\super";
        else if (a.superscript < 0)
            out += "\\sub";
        if (a.hasColour) {
            out += "\\cf";
            AppendNumber(out,
                         static_cast<long>(std::find(colours.begin(), colours.end(), a.colour) - colours.begin() + 1));
        }
        // The space ends the last control word, so text starting with a letter or digit is not
        // read as part of it.
        out += ' ';
        AppendEscaped(out, std::u16string_view(units).substr(static_cast<size_t>(i), static_cast<size_t>(end - i)));
        out += '}';
        i = end;
    }
    // Closes the group opened by {\rtf1.
    out += "}\n";
    return out;
}
