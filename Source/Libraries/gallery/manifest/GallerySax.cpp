#include "gallery/manifest/GallerySax.h"

#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryMemory.h"

#include <cstring>
#include <string>
#include <vector>

const ORVELSaxString EmptyORVELSaxString;

namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StartsWith(const char* at, const char* end, const char* token, size_t count)
{
    return size_t(end - at) >= count && std::memcmp(at, token, count) == 0;
}

// The start of the next token at or after at, or null.
const char* Find(const char* at, const char* end, const char* token, size_t count)
{
    if (at >= end)
        return nullptr;
    const void* found = memmem(at, size_t(end - at), token, count);
    return static_cast<const char*>(found);
}

// A comment ("<!--" to "-->") or, with cdata, a CDATA section ("<![CDATA["
// to "]]>") starting at at: the position after it (the end when it is not
// closed); null when none starts there.
const char* PassSection(const char* at, const char* end, bool cdata)
{
    if (StartsWith(at, end, "<!--", 4)) {
        const char* close = Find(at + 4, end, "-->", 3);
        return close != nullptr ? close + 3 : end;
    }
    if (cdata && StartsWith(at, end, "<![CDATA[", 9)) {
        const char* close = Find(at + 9, end, "]]>", 3);
        return close != nullptr ? close + 3 : end;
    }
    return nullptr;
}

// Passes every character of the set, and comments and CDATA sections whole.
template <typename Member>
const char* Skip(const char* at, const char* end, Member member, bool cdata = true)
{
    while (at < end) {
        if (*at == '<') {
            if (const char* past = PassSection(at, end, cdata)) {
                at = past;
                continue;
            }
        }
        if (!member(*at))
            break;
        ++at;
    }
    return at;
}

// Stops at the first "<" that begins neither a comment nor a CDATA section
// (both are passed whole); the end when there is none.
const char* SeekTag(const char* at, const char* end)
{
    for (;;) {
        const void* found = at < end ? std::memchr(at, '<', size_t(end - at)) : nullptr;
        if (found == nullptr)
            return end;
        at = static_cast<const char*>(found);
        const char* past = PassSection(at, end, true);
        if (past == nullptr)
            return at;
        at = past;
    }
}

// A tag or attribute name ends at white space, "/" or ">" (and, for an
// attribute, "=").
const char* NameEnd(const char* at, const char* end, bool attribute)
{
    while (at < end && !IsWhite(*at) && *at != '/' && *at != '>' && !(attribute && *at == '='))
        ++at;
    return at;
}

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The reference starting at at ("&..."): appends its character and returns
// the position after its ";", or null for a reference this reader does not
// take.
const char* Reference(const char* at, const char* end, std::string& out)
{
    static constexpr struct {
        const char* name;
        size_t length;
        char character;
    } kEntities[] = {{"&amp;", 5, '&'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}};
    for (const auto& entity : kEntities)
        if (StartsWith(at, end, entity.name, entity.length)) {
            out += entity.character;
            return at + entity.length;
        }
    if (!StartsWith(at, end, "&#x", 3))
        return nullptr;
    const char* digit = at + 3;
    uint32_t code = 0;
    int digits = 0;
    for (; digit < end && HexDigitValue(*digit) >= 0; ++digit, ++digits) {
        if (digits == 6) // more than any character needs
            return nullptr;
        code = code * 16 + uint32_t(HexDigitValue(*digit));
    }
    if (digits == 0 || digit == end || *digit != ';')
        return nullptr;
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return nullptr;
    AppendUtf8(out, code);
    return digit + 1;
}

} // namespace

// ---- Views ------------------------------------------------------------------

ORVELSaxString::ORVELSaxString(const char* text) : m_start(text), m_length(text != nullptr ? std::strlen(text) : 0) {}

bool ORVELSaxString::operator==(const ORVELSaxString& other) const
{
    return m_length == other.m_length && (m_length == 0 || std::memcmp(m_start, other.m_start, m_length) == 0);
}

bool ORVELSaxString::operator==(const char* text) const
{
    if (text == nullptr)
        return m_length == 0;
    return strnlen(text, m_length + 1) == m_length && (m_length == 0 || std::memcmp(m_start, text, m_length) == 0);
}

CAtlStringA ORVELSaxString::text() const
{
    return !*this ? CAtlStringA() : CAtlStringA(m_start, int(m_length));
}

CAtlString ORVELSaxString::value() const
{
    if (!*this)
        return CAtlString(CGallery::EmptyString);
    const char* at = m_start;
    const char* const end = m_start + m_length;
    // Most texts hold neither markup nor references.
    if (std::memchr(at, '<', m_length) == nullptr && std::memchr(at, '&', m_length) == nullptr)
        return CGallery::UTF8(CAtlStringA(at, int(m_length)));
    std::string bytes;
    bytes.reserve(m_length);
    while (at < end) {
        if (*at == '<' && StartsWith(at, end, "<!--", 4)) {
            const char* close = Find(at + 4, end, "-->", 3);
            at = close != nullptr ? close + 3 : end;
        } else if (*at == '<' && StartsWith(at, end, "<![CDATA[", 9)) {
            const char* close = Find(at + 9, end, "]]>", 3);
            const char* contentEnd = close != nullptr ? close : end;
            bytes.append(at + 9, size_t(contentEnd - (at + 9)));
            at = close != nullptr ? close + 3 : end;
        } else if (*at == '&') {
            at = Reference(at, end, bytes);
            if (at == nullptr)
                return CAtlString(CGallery::EmptyString);
        } else {
            bytes += *at++;
        }
    }
    return CGallery::UTF8(CAtlStringA(bytes.data(), int(bytes.size())));
}

// ---- Attributes ---------------------------------------------------------------

unsigned long ORVELSaxAttributes::IndexOf(const char* name) const
{
    for (unsigned long i = 0; i < m_count; ++i)
        if (m_names[i] == name)
            return i;
    return m_count;
}

bool ORVELSaxAttributes::Append(const ORVELSaxString& name, const ORVELSaxString& value)
{
    if (m_count + 1 >= Capacity)
        return false;
    m_names[m_count] = name;
    m_values[m_count] = value;
    ++m_count;
    return true;
}

const ORVELSaxString& ORVELSaxAttributes::GetValue(const char* name) const
{
    const unsigned long index = IndexOf(name);
    return index < m_count ? m_values[index] : EmptyORVELSaxString;
}

// ---- The reader ---------------------------------------------------------------

namespace {

// One reading of one document: the steps of ReadXml, each taking the
// position it starts at and leaving it after what it read.
class CSaxReading
{
public:
    CSaxReading(const char* data, unsigned long length, ORVELSaxContentHandler* handler)
        : m_data(data), m_end(data + length), m_length(length), m_handler(handler)
    {}

    HRESULT Read()
    {
        HRESULT hr = m_handler->startDocument();
        if (hr != S_OK)
            return hr;
        const char* at = m_data;
        hr = Prolog(at);
        if (hr != S_OK)
            return hr;
        for (;;) {
            at = SeekTag(at, m_end);
            if (m_end - at < 2)
                break;
            if (at[1] == '?')
                hr = ProcessingInstruction(at);
            else if (at[1] == '/')
                hr = EndTag(at);
            else
                hr = StartTag(at);
            if (hr != S_OK)
                return hr;
        }
        // A document without any element is as unreadable as an empty one.
        return m_open.empty() && m_element ? m_handler->endDocument() : E_FAIL;
    }

private:
    unsigned long Position(const char* at) const { return static_cast<unsigned long>(at - m_data); }

    static const char* SkipWhite(const char* at, const char* end)
    {
        return Skip(at, end, [](char c) { return IsWhite(c); });
    }

    // The declaration and a document type declaration; E_FAIL when nothing
    // but white space follows them.
    HRESULT Prolog(const char*& at)
    {
        at = SkipWhite(at, m_end);
        if (m_end - at > 5 && StartsWith(at, m_end, "<?xml", 5)) {
            const char* close = Find(at + 5, m_end, "?>", 2);
            at = close != nullptr ? close + 2 : m_end;
        }
        at = SkipWhite(at, m_end);
        if (at == m_end)
            return E_FAIL;
        if (m_end - at <= 9 || !StartsWith(at, m_end, "<!DOCTYPE", 9))
            return S_OK;
        at += 9;
        unsigned long brackets = 0;
        while (at < m_end && (*at != '>' || brackets != 0)) {
            if (*at == '[')
                ++brackets;
            else if (*at == ']' && brackets != 0)
                --brackets;
            ++at;
        }
        return at == m_end || ++at == m_end ? E_FAIL : S_OK;
    }

    HRESULT ProcessingInstruction(const char*& at) const
    {
        const char* close = Find(at + 2, m_end, "?>", 2);
        at = close != nullptr ? close + 2 : m_end;
        return S_OK;
    }

    // An end tag must close the innermost open element by its name, or a
    // handler would see an element end that never began and keep state for
    // one that never ends.
    HRESULT EndTag(const char*& at)
    {
        const char* nameEnd = NameEnd(at + 2, m_end, false);
        if (nameEnd == m_end)
            return E_FAIL;
        const ORVELSaxString name(at + 2, static_cast<unsigned long>(nameEnd - (at + 2)));
        if (m_open.empty() || m_open.back() != name)
            return E_FAIL;
        m_open.pop_back();
        at = Skip(nameEnd, m_end, [](char c) { return IsWhite(c) || c == '>'; });
        return m_handler->endElement(EmptyORVELSaxString, name, name, Position(nameEnd), m_length);
    }

    HRESULT StartTag(const char*& at)
    {
        const char* nameEnd = NameEnd(at + 1, m_end, false);
        if (nameEnd == m_end)
            return E_FAIL;
        const ORVELSaxString name(at + 1, static_cast<unsigned long>(nameEnd - (at + 1)));
        m_element = true;
        at = nameEnd;
        HRESULT hr = Attributes(at);
        if (hr != S_OK)
            return hr;
        if (*at == '/') {
            at = m_end - at > 2 ? at + 2 : m_end;
            hr = m_handler->startElement(EmptyORVELSaxString, name, name, m_attributes, EmptyORVELSaxString,
                                         Position(at), m_length);
            return hr == S_OK ? m_handler->endElement(EmptyORVELSaxString, name, name, Position(at), m_length) : hr;
        }
        // The element's first text runs to its first child or its end tag;
        // white space and comments alone are no text (a CDATA section is).
        const char* textStart = at + 1;
        const char* textEnd = SeekTag(textStart, m_end);
        if (textEnd == m_end)
            return E_FAIL;
        const bool blank = Skip(
                               textStart, m_end, [](char c) { return IsWhite(c); }, false) == textEnd;
        const ORVELSaxString text =
            blank ? EmptyORVELSaxString : ORVELSaxString(textStart, static_cast<unsigned long>(textEnd - textStart));
        m_open.push_back(name);
        at = textEnd;
        return m_handler->startElement(EmptyORVELSaxString, name, name, m_attributes, text, Position(textEnd),
                                       m_length);
    }

    // The attributes up to the tag's "/" or ">", where at is left.
    HRESULT Attributes(const char*& at)
    {
        m_attributes.Clear();
        for (;;) {
            at = SkipWhite(at, m_end);
            if (at == m_end)
                return E_FAIL;
            if (*at == '/' || *at == '>')
                return S_OK;
            const char* attributeEnd = NameEnd(at, m_end, true);
            const ORVELSaxString attribute(at, static_cast<unsigned long>(attributeEnd - at));
            at = SkipWhite(attributeEnd, m_end);
            if (at == m_end)
                return E_FAIL;
            ORVELSaxString value;
            if (*at == '=') {
                at = SkipWhite(at + 1, m_end);
                if (at == m_end || !Value(at, value))
                    return E_FAIL;
            }
            if (!m_attributes.Append(attribute, value))
                return E_FAIL;
        }
    }

    // A value in double quotes, or one running to the next white space;
    // false when the document ends first.
    bool Value(const char*& at, ORVELSaxString& value) const
    {
        if (*at == '"') {
            const void* close = std::memchr(at + 1, '"', size_t(m_end - (at + 1)));
            if (close == nullptr)
                return false;
            const char* valueEnd = static_cast<const char*>(close);
            value = ORVELSaxString(at + 1, static_cast<unsigned long>(valueEnd - (at + 1)));
            at = valueEnd + 1;
            return true;
        }
        const char* valueEnd = at;
        while (valueEnd < m_end && !IsWhite(*valueEnd))
            ++valueEnd;
        if (valueEnd == m_end)
            return false;
        value = ORVELSaxString(at, static_cast<unsigned long>(valueEnd - at));
        at = valueEnd;
        return true;
    }

    const char* const m_data;
    const char* const m_end;
    const unsigned long m_length;
    ORVELSaxContentHandler* const m_handler;
    ORVELSaxAttributes m_attributes;
    // The names of the open elements, innermost last.
    std::vector<ORVELSaxString> m_open;
    bool m_element = false;
};

} // namespace

HRESULT ORVELSax::ReadXml(const char* data, unsigned long length, ORVELSaxContentHandler* handler)
{
    if (handler == nullptr || (data == nullptr && length != 0))
        return E_INVALIDARG;
    // No XML text holds a NUL character, and the strings made from names,
    // values and texts would end at one: a handler would see a shorter
    // name, a language cut short or a value that no longer round-trips.
    if (length != 0 && std::memchr(data, '\0', length) != nullptr)
        return E_FAIL;
    return CSaxReading(data, length, handler).Read();
}

HRESULT ORVELSax::ReadXmlFile(const COrvelFilePath& path, ORVELSaxContentHandler* handler)
{
    CGalleryMemory* memory = nullptr;
    HRESULT hr = CGalleryMemory::CreateInstance(path, &memory);
    if (FAILED(hr))
        return hr;
    hr = ReadXml(reinterpret_cast<const char*>(memory->GetBase()), memory->GetLength(), handler);
    CGalleryMemory::DeleteInstance(&memory);
    return hr;
}
