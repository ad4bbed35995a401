#include "libVantricaDocument/HTMLExportText.h"

#include "Base/Utf8Text.h"

namespace {

// The UTF-8 bytes of U+FFFD, which XMLText writes for anything it cannot keep.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::u16string_view Units(const CAtlString& text)
{
    return std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::string ToUtf8(std::u16string_view units)
{
    std::string out;
    // For XMLText and URLPathSegment a lone surrogate becomes U+FFFD here; ScriptStringOfUnits
    // never passes one, because it escapes lone surrogates before flushing.
    Utf8Text::FromUtf16(units.data(), units.size(), out, Utf8Text::eInvalidBecomesFFFD);
    return out;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUnitEscape(std::string& out, char16_t unit)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

// The escape of a unit that may not stand as it is in the script string, or
// none.
std::string_view ShortEscape(char16_t unit)
{
    switch (unit) {
    case u'\\':
        return "\\\\";
    case u'"':
        return "\\\"";
    case u'\'':
        return "\\'";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    default:
        return {};
    }
}

bool NeedsUnitEscape(char16_t unit)
{
    // Covers the controls ShortEscape leaves, the angle brackets (so that "</script", "<!--" and
    // "]]>" cannot form), U+2028, U+2029, U+FFFE and U+FFFF.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == u'<' || unit == u'>' || unit == 0x2028 ||
           unit == 0x2029 || unit == 0xFFFE || unit == 0xFFFF;
}

std::string ScriptStringOfUnits(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    // run is the first unit not yet written; flush writes the units from run up to end.
    size_t run = 0;
    auto flush = [&](size_t end) {
        if (end > run)
            out += ToUtf8(units.substr(run, end - run));
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A well-formed surrogate pair stays in the run, and skipping both units means a flush
        // never splits it.
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            ++i;
            continue;
        }
        const std::string_view shortEscape = ShortEscape(unit);
        const bool unpaired = IsHighSurrogate(unit) || IsLowSurrogate(unit);
        if (shortEscape.empty() && !unpaired && !NeedsUnitEscape(unit))
            continue;
        flush(i);
        if (!shortEscape.empty())
            out += shortEscape;
        else
            AppendUnitEscape(out, unit);
        // For a"b: at i=1 flush writes "a", then \" follows and run becomes 2; the last flush adds
        // "b", giving a\"b.
        run = i + 1;
    }
    flush(units.size());
    return out;
}

bool IsURLSpecial(unsigned char byte)
{
    // Bytes from 0x80 up and the space pass unchanged, so non-ASCII names stay raw UTF-8 in the
    // address.
    return byte < 0x20 || byte == 0x7F || byte == '%' || byte == '#' || byte == '?' || byte == ':' || byte == '\\';
}

} // namespace

namespace HTMLExportText {

std::string XMLText(const CAtlString& text)
{
    return XMLText(ToUtf8(Units(text)));
}

std::string XMLText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        // Tab, line feed and carriage return are the only controls XML allows; the other controls
        // become U+FFFD below.
        if (byte < 0x80) {
            ++i;
            switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
            case '\n':
            case '\r':
                out += static_cast<char>(byte);
                break;
            default:
                if (byte < 0x20)
                    out += kReplacement;
                else
                    out += static_cast<char>(byte);
                break;
            }
            continue;
        }
        // A length of 0 is taken as a bad sequence: one U+FFFD stands for its first byte, and the
        // scan resumes at the next byte.
        const size_t length = Utf8Text::CharacterLength(utf8.data() + i, utf8.size() - i);
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        const std::string_view character = utf8.substr(i, length);
        // U+FFFE and U+FFFF are no XML characters.
        if (character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF")
            out += kReplacement;
        else
            out += character;
        i += length;
    }
    return out;
}

std::string ScriptString(const CAtlString& text)
{
    return ScriptStringOfUnits(Units(text));
}

std::string ScriptString(std::string_view utf8)
{
    std::u16string units;
    // Invalid UTF-8 becomes U+FFFD first, so the escaper only ever sees whole units.
    Utf8Text::ToUtf16(utf8.data(), utf8.size(), units, Utf8Text::eInvalidBecomesFFFD);
    return ScriptStringOfUnits(units);
}

std::string URLPathSegment(const CAtlString& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = ToUtf8(Units(name));
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!IsURLSpecial(byte)) {
            out += c;
            continue;
        }
        // Writes %XX with upper-case hex, so "#" becomes %23 and "?" becomes %3F.
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

} // namespace HTMLExportText
