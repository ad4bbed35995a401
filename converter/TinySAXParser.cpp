#include "converter/TinySAXParser.h"

#include "Base/Utf8Text.h"
#include "converter/Base64FileWriter.h"
#include "foundation/Base64.h"

#include <cstring>
#include <string>
#include <string_view>

namespace ZRK {

namespace {

constexpr char kBase64Prefix[] = "data:;base64,";
constexpr size_t kBase64PrefixLength = sizeof kBase64Prefix - 1;

CAtlStringA Str(const std::string& text)
{
    return CAtlStringA(text.data(), static_cast<int>(text.size()));
}

bool EndsName(int c)
{
    switch (c) {
    case 0:
    case ' ':
    case '\n':
    case '\r':
    case '\t':
    case '\'':
    case '"':
    case '<':
    case '>':
    case '=':
        return true;
    default:
        return false;
    }
}

// The attributes are let go once StartElement has seen them, so that large
// values are not held while the element's content is read.
void Clear(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values)
{
    names.RemoveAll();
    values.RemoveAll();
}

// Whether the characters could begin a group. The end of a value drops the
// group it cuts short, but a line break or other stray character there
// fails the value as it would anywhere else.
bool IsBase64Start(const char* group, size_t count)
{
    if (count == 0)
        return true;
    char padded[4] = {'A', 'A', 'A', 'A'};
    std::memcpy(padded, group, count);
    BYTE unused[3];
    return Base64Detail::DecodeGroup(padded, unused) >= 0;
}

} // namespace

bool CTinySAXParser::IsBase64Block(int length, const char* text)
{
    return length == static_cast<int>(kBase64PrefixLength) && text != nullptr &&
           std::memcmp(text, kBase64Prefix, kBase64PrefixLength) == 0;
}

HRESULT CTinySAXParser::ParseFile(IStream* stream, ITinySAXNotifier* notifier)
{
    if (stream == nullptr || notifier == nullptr)
        return E_INVALIDARG;
    m_notifier = notifier;
    m_path.clear();
    m_window.Attach(stream);
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr))
        hr = ReadElement(1);
    m_window.Detach();
    m_notifier = nullptr;
    return FAILED(hr) ? hr : S_OK;
}

int CTinySAXParser::ReadEscaped(int stop)
{
    const int c = m_window.Next();
    if (c == '&')
        return ReadEntity();
    if (c == stop) {
        m_window.StepBack(c);
        return 0;
    }
    return c;
}

// After "&": the character of one of the five entities, or "&" itself with
// everything read after it stepped back, so that other entities and
// numeric references stay as written.
int CTinySAXParser::ReadEntity()
{
    char read[5];
    size_t count = 0;
    const auto more = [&] {
        const int c = m_window.Next();
        if (c != 0)
            read[count++] = static_cast<char>(c);
    };
    const auto is = [&](const char* entity) {
        return count == std::strlen(entity) && std::memcmp(read, entity, count) == 0;
    };
    more();
    more();
    more();
    if (is("lt;"))
        return '<';
    if (is("gt;"))
        return '>';
    more();
    if (is("amp;"))
        return '&';
    more();
    if (is("quot;"))
        return '"';
    if (is("apos;"))
        return '\'';
    while (count > 0)
        m_window.StepBack(static_cast<unsigned char>(read[--count]));
    return '&';
}

// Element and attribute names follow XML's name rules with namespaces, as
// every reader of the pages we write checks them: a name of name
// characters that starts with a name-start character, with at most one
// ":" between two such names ("xlink:href"; not ":y", "y:" or "a:b:c").
// Anything else (a control character, a quote, a leading colon) would make
// every page it is written into unreadable.
namespace {

bool IsNameStartCharacter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCharacter(char32_t c)
{
    return IsNameStartCharacter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name without a colon.
bool IsLocalName(std::u16string_view name)
{
    if (name.empty())
        return false;
    bool first = true;
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (name[++i] - 0xDC00);
        if (!(first ? IsNameStartCharacter(c) : IsNameCharacter(c)))
            return false;
        first = false;
    }
    return true;
}

bool IsXmlName(const std::string& name)
{
    std::u16string units;
    if (!Utf8Text::ToUtf16(name.data(), name.size(), units, Utf8Text::eInvalidFails))
        return false;
    const size_t colon = units.find(u':');
    if (colon == std::u16string::npos)
        return IsLocalName(units);
    const std::u16string_view all(units);
    return IsLocalName(all.substr(0, colon)) && IsLocalName(all.substr(colon + 1));
}

} // namespace

HRESULT CTinySAXParser::ReadName(std::string& name)
{
    name.clear();
    int c = m_window.Next();
    for (; !EndsName(c); c = m_window.Next()) {
        name.push_back(static_cast<char>(c));
        // One more than the limit leaves room for a "/" that is no part of it.
        if (name.size() > kMaxNameLength)
            return E_INVALIDARG;
    }
    m_window.StepBack(c);
    if (!name.empty() && name.back() == '/') {
        name.pop_back();
        m_window.StepBack('/');
    }
    return name.size() >= kMaxNameLength || !IsXmlName(name) ? E_INVALIDARG : S_OK;
}

HRESULT CTinySAXParser::ReadHeader()
{
    if (m_window.SkipWhiteSpace() != '<' || m_window.Next() != '?')
        return E_INVALIDARG;
    Tag tag;
    HRESULT hr = ReadName(tag.name);
    if (FAILED(hr))
        return hr;
    if (tag.name != "xml")
        return E_INVALIDARG;
    hr = ReadAttributes(tag, false);
    if (FAILED(hr))
        return hr;
    if (m_window.SkipWhiteSpace() != '?' || m_window.Next() != '>')
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CTinySAXParser::ReadAttributes(Tag& tag, bool notify)
{
    for (;;) {
        const int c = m_window.SkipWhiteSpace();
        if (c == '?') {
            const int next = m_window.Next();
            if (next == '>') {
                m_window.StepBack(next);
                m_window.StepBack(c);
                return S_OK;
            }
            // A "?" before anything else is dropped.
            m_window.StepBack(next);
        } else {
            m_window.StepBack(c);
        }
        if (c == '>' || c == '/') {
            // The notifier's result is not looked at: the tag goes on.
            if (tag.streamed && notify)
                m_notifier->HavePutBase64IntoFile(tag.streamedFile, Path(), Str(tag.name), Str(tag.streamedAttribute),
                                                  tag.names, tag.values);
            return S_OK;
        }
        std::string attribute;
        HRESULT hr = ReadName(attribute);
        if (FAILED(hr))
            return hr;
        if (m_window.SkipWhiteSpace() != '=')
            return E_INVALIDARG;
        hr = ReadAttributeValue(tag, attribute, notify);
        if (FAILED(hr))
            return hr;
    }
}

HRESULT CTinySAXParser::ReadAttributeValue(Tag& tag, const std::string& attribute, bool notify)
{
    const int quote = m_window.SkipWhiteSpace();
    if (quote != '"' && quote != '\'')
        return E_INVALIDARG;
    std::string value;
    COrvelFilePath file;
    bool streamed = false;
    for (int c = ReadEscaped(quote); c != 0; c = ReadEscaped(quote)) {
        value.push_back(static_cast<char>(c));
        if (!notify || value.size() != kBase64PrefixLength ||
            !IsBase64Block(static_cast<int>(kBase64PrefixLength), value.data()))
            continue;
        // Each value asks with an empty file, so that a notifier that says
        // yes without naming one gets no earlier value's file.
        if (m_notifier->ShouldPutBase64IntoFile(Path(), Str(tag.name), Str(attribute), &file)) {
            const HRESULT hr = StreamBase64IntoFile(file, quote);
            if (FAILED(hr))
                return hr;
            streamed = true;
            break;
        }
    }
    if (m_window.Next() != quote)
        return E_INVALIDARG;
    if (streamed) {
        tag.streamed = true;
        tag.streamedAttribute = attribute;
        tag.streamedFile = file;
    } else {
        tag.names.Add(Str(attribute));
        tag.values.Add(Str(value));
    }
    return S_OK;
}

// The rest of the value, up to the stop character, decoded into the file the
// notifier named. A leading "+ " is dropped; a value that starts with "="
// gives an empty file. Bad data deletes the file and fails the value.
HRESULT CTinySAXParser::StreamBase64IntoFile(const COrvelFilePath& file, int stop)
{
    CBase64FileWriter writer;
    HRESULT hr = writer.Open(file);
    if (FAILED(hr))
        return hr;
    const int first = m_window.Next();
    const int second = first == '+' ? m_window.Next() : 0;
    if (first != '+' || second != ' ') {
        m_window.StepBack(second);
        m_window.StepBack(first);
    }
    if (first == '=') {
        m_window.Next();
        return writer.Close();
    }
    for (;;) {
        char group[4];
        for (size_t i = 0; i < 4; ++i) {
            group[i] = static_cast<char>(ReadEscaped(stop));
            if (group[i] == 0)
                return IsBase64Start(group, i) ? writer.Close() : E_INVALIDARG;
        }
        const int count = writer.AddGroup(group);
        if (count < 0) {
            writer.Abandon();
            return E_INVALIDARG;
        }
        if (count < 3)
            return writer.Close();
    }
}

HRESULT CTinySAXParser::ReadElement(int depth)
{
    if (depth > kMaxElementDepth)
        return E_INVALIDARG;
    if (m_window.SkipWhiteSpace() != '<')
        return E_INVALIDARG;
    Tag tag;
    HRESULT hr = ReadName(tag.name);
    if (SUCCEEDED(hr))
        hr = ReadAttributes(tag, true);
    if (FAILED(hr))
        return hr;
    const CAtlStringA path = Path();
    const CAtlStringA name = Str(tag.name);
    const int c = m_window.SkipWhiteSpace();
    if (c == '/') {
        if (m_window.Next() != '>')
            return E_INVALIDARG;
        hr = m_notifier->StartElement(path, name, tag.names, tag.values);
        if (FAILED(hr))
            return hr;
        Clear(tag.names, tag.values);
        return m_notifier->EndElement(path, name);
    }
    if (c != '>')
        return E_INVALIDARG;
    hr = m_notifier->StartElement(path, name, tag.names, tag.values);
    if (FAILED(hr))
        return hr;
    Clear(tag.names, tag.values);
    const size_t parentLength = m_path.size();
    m_path += '/';
    m_path += tag.name;
    hr = ReadContent(depth);
    m_path.resize(parentLength);
    if (FAILED(hr))
        return hr;
    hr = ReadEndTag(tag.name);
    if (FAILED(hr))
        return hr;
    return m_notifier->EndElement(path, name);
}

HRESULT CTinySAXParser::ReadContent(int depth)
{
    std::string text;
    for (;;) {
        text.clear();
        for (int c = ReadEscaped('<'); c != 0; c = ReadEscaped('<'))
            text.push_back(static_cast<char>(c));
        if (!text.empty()) {
            const HRESULT hr = m_notifier->NodeBody(Path(), Str(text));
            if (FAILED(hr))
                return hr;
        }
        const int c = m_window.SkipWhiteSpace();
        if (c != '<')
            return E_UNEXPECTED;
        const int next = m_window.Next();
        m_window.StepBack(next);
        m_window.StepBack(c);
        if (next == '/')
            return S_OK;
        // Processing instructions have no place inside the root.
        if (next == '?')
            return E_INVALIDARG;
        const HRESULT hr = next == '!' ? ReadCDATA() : ReadElement(depth + 1);
        if (FAILED(hr))
            return hr;
    }
}

HRESULT CTinySAXParser::ReadCDATA()
{
    for (const char expected : std::string_view("<![CDATA["))
        if (m_window.Next() != expected)
            return E_INVALIDARG;
    std::string text;
    for (int c = m_window.Next(); c != ']'; c = m_window.Next()) {
        if (c == 0)
            return E_INVALIDARG;
        text.push_back(static_cast<char>(c));
    }
    if (m_window.Next() != ']' || m_window.Next() != '>')
        return E_INVALIDARG;
    m_notifier->OutputRawText("<![CDATA[");
    m_notifier->OutputRawText(text.c_str());
    m_notifier->OutputRawText("]]>");
    return S_OK;
}

HRESULT CTinySAXParser::ReadEndTag(const std::string& name)
{
    if (m_window.SkipWhiteSpace() != '<' || m_window.Next() != '/')
        return E_INVALIDARG;
    std::string endName;
    const HRESULT hr = ReadName(endName);
    if (FAILED(hr))
        return hr;
    if (endName != name || m_window.SkipWhiteSpace() != '>')
        return E_INVALIDARG;
    return S_OK;
}

} // namespace ZRK
