/*
 * Reads values out of a TinyXML tree for the rest of the engine. The free functions parse text
 * into a document and read numbers as the C library does in the C locale. CXMLElementReader's
 * static getters walk elements and convert attribute and element text. Every attribute getter
 * starts with PresentValue, which fails on a null element or a missing attribute; the typed ones
 * add NonEmptyValue's empty check and ReadNonEmpty's conversion, which writes the out-parameter
 * only on success. The *Or helpers turn any failure into a fallback.
 */
#include "foundation/XMLElementReader.h"

#include "foundation/ComPtr.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsCSpace(char c)
{
    // These are exactly the six characters isspace accepts in the C locale, so the result does not
    // depend on the process's locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where the number starts, as the C library's readers skip: blanks and a "+".
const char* NumberStart(const char* text)
{
    while (IsCSpace(*text))
        ++text;
    // The "+" is stepped over because std::from_chars accepts no plus sign; a second sign after it
    // stays, so "+-5" fails to parse and reads as 0.
    if (*text == '+' && text[1] != '-' && text[1] != '+')
        ++text;
    return text;
}

// The value of an attribute that is there and not empty; E_INVALIDARG or E_FAIL.
// The attribute's text, which may be empty; E_INVALIDARG without an
// element or without the attribute.
HRESULT PresentValue(TiXmlElement* element, const char* name, const char** value)
{
    if (element == nullptr)
        return E_INVALIDARG;
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return E_INVALIDARG;
    *value = text;
    return S_OK;
}

// The same, and E_FAIL for an empty text.
HRESULT NonEmptyValue(TiXmlElement* element, const char* name, const char** value)
{
    const HRESULT hr = PresentValue(element, name, value);
    // PresentValue has set *value whenever it succeeds, so it is safe to dereference here; an
    // empty text gives E_FAIL while *value still points at it.
    if (SUCCEEDED(hr) && **value == 0)
        return E_FAIL;
    return hr;
}

// A non-empty attribute read through convert into *value (when given).
template <typename T, typename Convert>
HRESULT ReadNonEmpty(TiXmlElement* element, const char* name, T* value, Convert convert)
{
    const char* text = nullptr;
    const HRESULT hr = NonEmptyValue(element, name, &text);
    if (FAILED(hr))
        return hr;
    // A null value pointer still checks the attribute, so a caller can test for presence alone.
    if (value != nullptr)
        *value = convert(text);
    return S_OK;
}

} // namespace

double ReadCLocaleDouble(const char* text)
{
    return ReadCLocaleDouble(std::string_view(text));
}

double ReadCLocaleDouble(std::string_view text)
{
    const char* start = text.data();
    // The view need not end with a NUL, so every test below is bounded by end, not by a
    // terminator.
    const char* end = start + text.size();
    while (start < end && IsCSpace(*start))
        ++start;
    // The length check keeps start[1] inside the view before it is compared.
    if (end - start >= 2 && *start == '+' && start[1] != '-' && start[1] != '+')
        ++start;
    double value = 0;
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    // Example: "1e999" gives infinity and "-2e-999" gives -0.0. The sign comes from the first
    // character after blanks and "+"; the direction comes from a "-" right after the first e.
    if (result.ec == std::errc::result_out_of_range) {
        // As strtod: an overflow is infinite, an underflow zero, with the sign.
        const bool negative = *start == '-';
        const std::string_view rest(start, static_cast<size_t>(end - start));
        const size_t e = rest.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -value : value;
    }
    // Any other error, such as text with no leading number, yields 0; text after the number is
    // ignored.
    return result.ec == std::errc() ? value : 0.0;
}

LONG ReadCLocaleLong(const char* text)
{
    const char* start = NumberStart(text);
    // The whole remaining C string is handed to from_chars, which stops at the first character
    // that is not a digit.
    const char* end = start + std::strlen(start);
    long long value = 0;
    // Reading into long long lets values just past the 32-bit range be clamped below rather than
    // fail: "3000000000" reads as 3000000000 and becomes 2147483647.
    const auto result = std::from_chars(start, end, value, 10);
    if (result.ec == std::errc::result_out_of_range)
        return *start == '-' ? std::numeric_limits<LONG>::min() : std::numeric_limits<LONG>::max();
    if (result.ec != std::errc())
        return 0;
    if (value > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (value < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(value);
}

HRESULT InitializeTiXmlDocumentFromText(TiXmlDocument* document, const char* text)
{
    if (document == nullptr || text == nullptr)
        return E_INVALIDARG;
    // Any parse result other than eXmlParsed becomes E_INVALIDARG.
    return ParseTinyXmlDocument(*document, text) == eXmlParsed ? S_OK : E_INVALIDARG;
}

HRESULT InitializeTiXmlDocumentFromText(TiXmlDocument* document, std::string&& text)
{
    if (document == nullptr)
        return E_INVALIDARG;
    return ParseTinyXmlDocument(*document, std::move(text)) == eXmlParsed ? S_OK : E_INVALIDARG;
}

HRESULT GetNodeAttributes(TiXmlElement* element, CAtlArray<TiXmlAttribute*>& attributes)
{
    if (element == nullptr)
        return E_INVALIDARG;
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next())
        attributes.Add(attribute);
    return S_OK;
}

HRESULT CXMLElementReader::GetNodeName(TiXmlElement* element, CAtlStringA& name)
{
    if (element == nullptr)
        return E_INVALIDARG;
    name = element->Value();
    return S_OK;
}

HRESULT CXMLElementReader::GetNodeXML(TiXmlElement* element, CAtlStringA& xml)
{
    if (element == nullptr)
        return E_INVALIDARG;
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    // A create that reports success but leaves no writer is treated as a failure.
    if (!writer)
        return E_FAIL;
    hr = writer->CopyElementToXMLWriter(element);
    if (FAILED(hr))
        return hr;
    xml = writer->get_output();
    return S_OK;
}

HRESULT CXMLElementReader::GetChildNodes(TiXmlElement* element, CAtlArray<TiXmlElement*>& children)
{
    // The array is emptied before the null check, so a null element also leaves it empty;
    // GetNamedChildNodes instead keeps it untouched on failure.
    children.RemoveAll();
    if (element == nullptr)
        return E_INVALIDARG;
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        children.Add(child);
    return S_OK;
}

HRESULT CXMLElementReader::GetNamedChildNodes(TiXmlElement* element, CAtlArray<TiXmlElement*>& children,
                                              const char* path)
{
    if (element == nullptr || path == nullptr)
        return E_INVALIDARG;
    std::vector<std::string> names;
    std::string rest(path);
    // The path is split at each "/" from the right and the part before the first one is dropped:
    // "/Whiteboard/svg" gives the names Whiteboard and svg. A path with no "/" gives no names and
    // E_INVALIDARG.
    for (size_t slash = rest.rfind('/'); slash != std::string::npos; slash = rest.rfind('/')) {
        names.insert(names.begin(), rest.substr(slash + 1));
        rest.resize(slash);
    }
    if (names.empty())
        return E_INVALIDARG;
    // Each step replaces the set with every child of that name of every element in it, parent by
    // parent in document order. Several matching parents therefore give all their matches, and an
    // empty set stays empty.
    std::vector<TiXmlElement*> current{element};
    for (const std::string& name : names) {
        std::vector<TiXmlElement*> next;
        for (TiXmlElement* parent : current)
            for (TiXmlElement* child = parent->FirstChildElement(name.c_str()); child != nullptr;
                 child = child->NextSiblingElement(name.c_str()))
                next.push_back(child);
        current.swap(next);
    }
    // The caller's array is written only once the whole walk is done.
    children.RemoveAll();
    for (TiXmlElement* found : current)
        children.Add(found);
    return S_OK;
}

TiXmlElement* CXMLElementReader::GetFirstNonEmptyChild(TiXmlElement* element)
{
    // This is the first child element whatever it holds; text and comment nodes are passed over.
    return element != nullptr ? element->FirstChildElement() : nullptr;
}

TiXmlElement* CXMLElementReader::GetNamedChildNode(TiXmlElement* element, const char* name)
{
    return element != nullptr && name != nullptr ? element->FirstChildElement(name) : nullptr;
}

HRESULT CXMLElementReader::GetTextAttributeFromNode(TiXmlElement* element, const char* name, CAtlStringA& value)
{
    const char* text = nullptr;
    const HRESULT hr = PresentValue(element, name, &text);
    if (SUCCEEDED(hr))
        value = text;
    return hr;
}

HRESULT CXMLElementReader::GetTextAttributeFromNodeW(TiXmlElement* element, const char* name, CAtlString& value)
{
    // Unlike GetTextAttributeFromNode, this getter answers E_FAIL for an empty value.
    return ReadNonEmpty(element, name, &value,
                        [](const char* text) { return MakeWideStringFromUTF8String(CAtlStringA(text)); });
}

HRESULT CXMLElementReader::GetFloatAttributeFromNode(TiXmlElement* element, const char* name, float* value)
{
    return ReadNonEmpty(element, name, value,
                        [](const char* text) { return static_cast<float>(ReadCLocaleDouble(text)); });
}

HRESULT CXMLElementReader::GetLongAttributeFromNode(TiXmlElement* element, const char* name, LONG* value)
{
    return ReadNonEmpty(element, name, value, [](const char* text) { return ReadCLocaleLong(text); });
}

HRESULT CXMLElementReader::GetBOOLAttributeFromNode(TiXmlElement* element, const char* name, bool* value)
{
    // Example: "1" or "-3" gives true and "0" gives false, while "true" reads as 0 and so gives
    // false.
    LONG number = 0;
    const HRESULT hr = GetLongAttributeFromNode(element, name, &number);
    if (SUCCEEDED(hr) && value != nullptr)
        *value = number != 0;
    return hr;
}

HRESULT CXMLElementReader::GetColorAttributeFromNode(TiXmlElement* element, const char* name, COLORREF* value)
{
    const char* text = nullptr;
    const HRESULT hr = NonEmptyValue(element, name, &text);
    if (FAILED(hr))
        return hr;
    if (value == nullptr)
        return S_OK;
    // "none" is checked before any parsing, so it never reaches the hex reader.
    if (std::strcmp(text, "none") == 0) {
        *value = 0xFFFFFFFFu;
        return S_OK;
    }
    // Up to two hex digits per part after "#"; reading stops at the first
    // part that has none.
    COLORREF parts[3] = {0, 0, 0};
    // Digits are read greedily two at a time: "#ff8000" gives 0x0080FF, while "#f80" gives parts
    // 0xF8, 0 and 0 and so 0x0000F8. Text without a leading "#" gives 0.
    if (*text == '#') {
        const char* at = text + 1;
        for (COLORREF& part : parts) {
            int digits = 0;
            while (digits < 2 && HexDigitValue(*at) >= 0) {
                part = part * 16 + static_cast<COLORREF>(HexDigitValue(*at));
                ++at;
                ++digits;
            }
            if (digits == 0)
                break;
        }
    }
    *value = (parts[0] & 0xFF) + ((parts[1] & 0xFF) << 8) + ((parts[2] & 0xFF) << 16);
    return S_OK;
}

HRESULT CXMLElementReader::GetBase64AttributeFromNode(TiXmlElement* element, const char* name, CAtlStringA& value)
{
    const char* text = nullptr;
    if (const HRESULT hr = PresentValue(element, name, &text); FAILED(hr))
        return hr;
    static const char kPrefix[] = "data:;base64,";
    if (std::strstr(text, kPrefix) == nullptr)
        return E_FAIL;
    std::string data(text);
    // The search resumes at the erase point, since the next prefix may now start there:
    // "data:;base64,QUJD" gives "QUJD".
    for (size_t at = data.find(kPrefix); at != std::string::npos; at = data.find(kPrefix, at))
        data.erase(at, sizeof kPrefix - 1);
    value = CAtlStringA(data.c_str(), static_cast<int>(data.size()));
    return S_OK;
}

HRESULT CXMLElementReader::GetBase64FlashDataFromNode(TiXmlElement* element, const char* name, CAtlStringA& value)
{
    const char* text = nullptr;
    if (const HRESULT hr = PresentValue(element, name, &text); FAILED(hr))
        return hr;
    // The raw text is stored before the prefix check, so on E_FAIL value holds the whole
    // attribute.
    value = text;
    static const char kPrefix[] = "data:application/x-shockwave-flash;base64,";
    const size_t prefixLength = sizeof kPrefix - 1;
    if (std::strncmp(text, kPrefix, prefixLength) != 0)
        return E_FAIL;
    std::string data(text + prefixLength);
    // Only spaces are removed from the data; other blanks are kept.
    std::erase(data, ' ');
    value = CAtlStringA(data.c_str(), static_cast<int>(data.size()));
    return S_OK;
}

HRESULT CXMLElementReader::GetCommaSeperatedArrayAttribute(TiXmlElement* element, const char* name,
                                                           CAtlArray<CAtlStringA>& values)
{
    const char* text = nullptr;
    if (const HRESULT hr = PresentValue(element, name, &text); FAILED(hr))
        return hr;
    values.RemoveAll();
    // Example: "a,,b," gives "a", "", "b" and ""; an empty attribute gives one empty string.
    for (const char* start = text;;) {
        const char* comma = std::strchr(start, ',');
        if (comma == nullptr) {
            values.Add(CAtlStringA(start));
            break;
        }
        values.Add(CAtlStringA(start, static_cast<int>(comma - start)));
        start = comma + 1;
    }
    return S_OK;
}

namespace {

// The element's text, or null when its first child is not text. Text that
// follows at once (a CDATA section split around "]]>" by the writer) belongs
// to the same value and is joined in joined; a lone text, nearly every one,
// is read where it stands.
const std::string* ElementTextOf(const TiXmlElement* element, std::string& joined)
{
    const TiXmlNode* child = element->FirstChild();
    if (child == nullptr || child->Type() != TiXmlNode::TINYXML_TEXT)
        return nullptr;
    const TiXmlNode* next = child->NextSibling();
    // A lone text is returned as a pointer into the tree, so it is valid only as long as the
    // document.
    if (next == nullptr || next->Type() != TiXmlNode::TINYXML_TEXT)
        return &child->ValueStr();
    joined = child->ValueStr();
    for (; next != nullptr && next->Type() == TiXmlNode::TINYXML_TEXT; next = next->NextSibling())
        joined += next->ValueStr();
    return &joined;
}

} // namespace

HRESULT CXMLElementReader::GetElementValue(TiXmlElement* element, CAtlStringA& value)
{
    if (element == nullptr)
        return E_INVALIDARG;
    std::string joined;
    // The result may point into joined, so joined must outlive every use of text.
    const std::string* text = ElementTextOf(element, joined);
    if (text == nullptr)
        return E_INVALIDARG;
    // The length is given explicitly rather than taken up to a zero byte.
    value = CAtlStringA(text->c_str(), static_cast<int>(text->size()));
    return S_OK;
}

HRESULT CXMLElementReader::GetDataElementValue(TiXmlElement* element, CAtlStringA& value)
{
    return GetElementValue(element, value);
}

HRESULT CXMLElementReader::GetElementValueW(TiXmlElement* element, CAtlString& value)
{
    if (element == nullptr)
        return E_INVALIDARG;
    std::string joined;
    if (const std::string* text = ElementTextOf(element, joined))
        value = MakeWideStringFromUTF8(text->data(), static_cast<int>(text->size()));
    return S_OK;
}

float CXMLElementReader::FloatAttributeOr(TiXmlElement* element, const char* name, float fallback)
{
    // The value starts as the fallback and the typed getters write it only on success, so both
    // paths return a defined value.
    float value = fallback;
    return SUCCEEDED(GetFloatAttributeFromNode(element, name, &value)) ? value : fallback;
}

LONG CXMLElementReader::LongAttributeOr(TiXmlElement* element, const char* name, LONG fallback)
{
    LONG value = fallback;
    return SUCCEEDED(GetLongAttributeFromNode(element, name, &value)) ? value : fallback;
}

bool CXMLElementReader::BoolAttributeOr(TiXmlElement* element, const char* name, bool fallback)
{
    bool value = fallback;
    return SUCCEEDED(GetBOOLAttributeFromNode(element, name, &value)) ? value : fallback;
}

COLORREF CXMLElementReader::ColorAttributeOr(TiXmlElement* element, const char* name, COLORREF fallback)
{
    COLORREF value = fallback;
    return SUCCEEDED(GetColorAttributeFromNode(element, name, &value)) ? value : fallback;
}
