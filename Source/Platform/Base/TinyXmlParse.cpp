#include "Base/TinyXmlParse.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Zero bytes parsed after the text: more than the longest step TinyXML takes
// over one character (a lead byte announces at most 4 bytes).
constexpr size_t kParsePadding = 8;

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of a character reference at p ("&#9;", "&#x20;", as the parser
// decodes them) that stands for XML white space, which goes to blank; 0 for
// anything else.
size_t BlankReference(const char* p, char* blank)
{
    if (p[0] != '&' || p[1] != '#')
        return 0;
    const bool hex = p[2] == 'x';
    const char* first = p + (hex ? 3 : 2);
    const char* end = first;
    while (end - first < 8 && *end != ';' && *end != 0)
        ++end;
    if (end == first || *end != ';')
        return 0;
    unsigned value = 0;
    const auto [stop, ec] = std::from_chars(first, end, value, hex ? 16 : 10);
    if (ec != std::errc() || stop != end || (value != ' ' && value != '\t' && value != '\n' && value != '\r'))
        return 0;
    *blank = static_cast<char>(value);
    return static_cast<size_t>(end + 1 - p);
}

// One piece of markup as TinyXML reads it from a '<' on, and where the
// text goes on after it (npos when the text ends inside it).
enum class eMarkup { StartTag, EmptyTag, EndTag, Other };
struct CMarkup
{
    eMarkup kind;
    size_t end;
};

CMarkup ReadMarkup(std::string_view text, size_t at)
{
    constexpr size_t npos = std::string_view::npos;
    if (text.compare(at, 4, "<!--") == 0 || text.compare(at, 9, "<![CDATA[") == 0) {
        const size_t close = text.find(text[at + 2] == '-' ? "-->" : "]]>", at + 4);
        return {eMarkup::Other, close == npos ? npos : close + 3};
    }
    const unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (next == '/')
        return {eMarkup::EndTag, at + 2};
    // TinyXML starts an element only where a letter, an underscore or a
    // byte of 127 and above follows the '<'; everything else (declarations,
    // document types, stray '<') it keeps as a node running to the next
    // '>', quotes or not.
    const bool element = next >= 127 || next == '_' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
    if (!element) {
        const size_t close = text.find('>', at + 1);
        return {eMarkup::Other, close == npos ? npos : close + 1};
    }
    // A start tag, up to its '>' outside quoted values.
    char quote = 0;
    char last = 0;
    char lastOutside = 0;
    size_t i = at + 1;
    for (; i < text.size() && (quote != 0 || text[i] != '>'); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if ((c == '"' || c == '\'') && lastOutside == '=') {
            quote = c;
        }
        if (quote == 0 && !IsCSpace(c))
            lastOutside = c;
        last = c;
    }
    return {last == '/' ? eMarkup::EmptyTag : eMarkup::StartTag, i < text.size() ? i + 1 : npos};
}

// TinyXML drops a text made only of white space, also where it is all that an
// element holds: a run of text holding one tab or one blank would read back
// empty. Such content becomes a CDATA section of the same characters, which
// the parser keeps as it stands. White space between elements is left alone.
void KeepBlankElementText(std::string& text)
{
    const char* s = text.c_str();
    const size_t n = text.size();
    std::string kept;
    size_t copied = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        const CMarkup markup = ReadMarkup(text, i);
        i = markup.end;
        if (i == std::string::npos)
            break;
        if (markup.kind != eMarkup::StartTag)
            continue;
        std::string blanks;
        size_t j = i;
        while (j < n) {
            char blank = 0;
            if (IsXmlBlank(s[j])) {
                blanks += s[j++];
            } else if (const size_t length = BlankReference(s + j, &blank)) {
                blanks += blank;
                j += length;
            } else {
                break;
            }
        }
        if (!blanks.empty() && j + 1 < n && s[j] == '<' && s[j + 1] == '/') {
            kept.append(s + copied, i - copied);
            kept += "<![CDATA[";
            kept += blanks;
            kept += "]]>";
            copied = j;
        }
        i = j;
    }
    if (copied == 0)
        return;
    kept.append(s + copied, n - copied);
    text.swap(kept);
}

} // namespace

bool XmlNestsAtMost(const char* text, int maxDepth)
{
    if (text == nullptr)
        return true;
    const std::string_view markup(text);
    int depth = 0;
    size_t at = 0;
    while ((at = markup.find('<', at)) != std::string_view::npos) {
        const CMarkup piece = ReadMarkup(markup, at);
        if (piece.kind == eMarkup::EndTag)
            depth = depth > 0 ? depth - 1 : 0;
        // An element that closes itself is still parsed one level deeper.
        else if (piece.kind != eMarkup::Other && (piece.kind == eMarkup::EmptyTag ? depth + 1 : ++depth) > maxDepth)
            return false;
        at = piece.end;
    }
    return true;
}

eXmlParseResult ParseTinyXmlDocument(TiXmlDocument& document, const char* text)
{
    std::string copy;
    const size_t length = std::strlen(text);
    copy.reserve(length + kParsePadding);
    copy.append(text, length);
    return ParseTinyXmlDocument(document, std::move(copy));
}

eXmlParseResult ParseTinyXmlDocument(TiXmlDocument& document, std::string&& text)
{
    text.resize(std::strlen(text.c_str()));
    if (!XmlNestsAtMost(text.c_str(), kMaxXmlElementDepth)) {
        document.Clear();
        return eXmlNestedTooDeep;
    }
    TiXmlBase::SetCondenseWhiteSpace(false);
    KeepBlankElementText(text);
    // A truncated character at the end of the text would make TinyXML step
    // over the terminator and read on behind it; a few more zero bytes keep
    // every step inside.
    text.append(kParsePadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return document.Error() ? eXmlNotWellFormed : eXmlParsed;
}
