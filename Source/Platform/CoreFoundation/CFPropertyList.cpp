// Property-list XML through TinyXML.
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "Base/TinyXmlParse.h"
#include "Base/Utf8Text.h"
#include "Base/XmlCharacters.h"

#include <tinyxml.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

// An element this layer does not interpret, held as its XML text.
struct __CFPropertyListNode : __CFRuntimeBase
{
    __CFPropertyListNode(std::string xml, int height) : m_xml(std::move(xml)), m_height(height) {}
    CFTypeID GetTypeID() const override { return CFPropertyListNodeGetTypeID(); }
    std::string m_xml;
    // The levels of elements the text nests (1 for an element without
    // child elements), counted towards the depth of the list it is written in.
    int m_height;
};

CFTypeID CFPropertyListNodeGetTypeID()
{
    static const CFTypeID s_typeID = CFRuntimeRegisterType();
    return s_typeID;
}

Boolean CFPropertyListEqual(CFPropertyListRef a, CFPropertyListRef b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || CFGetTypeID(a) != CFGetTypeID(b))
        return false;
    const CFTypeID type = CFGetTypeID(a);
    if (type == CFStringGetTypeID())
        return CFStringCopyUnits(static_cast<CFStringRef>(a)) == CFStringCopyUnits(static_cast<CFStringRef>(b));
    if (type == CFNumberGetTypeID())
        return CFNumberEqualValues(static_cast<CFNumberRef>(a), static_cast<CFNumberRef>(b));
    if (type == CFDictionaryGetTypeID())
        return CFDictionaryEqualContents(static_cast<CFDictionaryRef>(a), static_cast<CFDictionaryRef>(b));
    if (type == CFPropertyListNodeGetTypeID())
        return static_cast<const __CFPropertyListNode*>(a)->m_xml == static_cast<const __CFPropertyListNode*>(b)->m_xml;
    return false;
}

namespace {

constexpr const char* kTooDeep = "values nested deeper than a property list may nest";

CFPropertyListRef ParseValue(const TiXmlElement* element, int depth, std::string* error);

void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr && error->empty())
        *error = message;
}

std::string TextOf(const TiXmlElement* element)
{
    // Concatenate every text child: TinyXML splits text at character
    // references in some versions. A reference to U+0000 is a zero byte
    // inside the value, which is kept so that it is refused below.
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* part = child->ToText())
            text += part->ValueStr();
    }
    return text;
}

// The text of a <string> or <key> as a string, or null with the reason.
// A character XML cannot carry could not be written back as it was read,
// so a file holding one is refused as a whole, like text that is not UTF-8.
CFStringRef ParseText(const TiXmlElement* element, std::string* error)
{
    const std::string text = TextOf(element);
    CFStringRef string = CFStringCreateFromUTF8(text);
    if (string == nullptr) {
        SetError(error, std::string("a <") + element->Value() + "> that is not UTF-8");
        return nullptr;
    }
    if (!IsXmlText(text)) {
        CFRelease(string);
        SetError(error, std::string("a <") + element->Value() + "> holding a character XML 1.0 cannot carry");
        return nullptr;
    }
    return string;
}

CFPropertyListRef ParseDictionary(const TiXmlElement* element, int depth, std::string* error)
{
    CFHolder<CFMutableDictionaryRef> dictionary(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "key") != 0) {
            SetError(error, std::string("expected <key> in <dict>, found <") + child->Value() + ">");
            return nullptr;
        }
        const TiXmlElement* valueElement = child->NextSiblingElement();
        if (valueElement == nullptr) {
            SetError(error, "a <key> without a value");
            return nullptr;
        }
        CFHolder<CFStringRef> key(ParseText(child, error));
        if (!key)
            return nullptr;
        CFHolder<CFTypeRef> value(ParseValue(valueElement, depth + 1, error));
        if (!value)
            return nullptr;
        CFDictionarySetValue(dictionary.Get(), key.Get(), value.Get());
        child = valueElement;
    }
    CFMutableDictionaryRef result = dictionary.Get();
    CFRetain(result);
    return result;
}

CFPropertyListRef ParseInteger(const TiXmlElement* element)
{
    const std::string text = TextOf(element);
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\n' || last[-1] == '\r'))
        --last;
    if (first < last && *first == '+')
        ++first;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last)
        return nullptr; // kept as a preserved node by the caller
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
}

enum eEscape { eEscapeText, eEscapeAttribute };

void AppendEscaped(std::string& out, std::string_view text, eEscape escape);

// Appends the element as XML text, and its elements and text within it; the
// deepest level reached goes to deepest. Only elements and text are data in
// a property list: comments, processing instructions and what TinyXML keeps
// unparsed inside a value are left out. Names and values that XML cannot
// carry, which TinyXML reads nonetheless, are refused.
bool AppendElement(std::string& out, const TiXmlElement* element, int depth, int& deepest, std::string* error)
{
    if (depth > kMaxPropertyListDepth) {
        SetError(error, kTooDeep);
        return false;
    }
    deepest = std::max(deepest, depth);
    const std::string& name = element->ValueStr();
    if (!IsXmlName(name)) {
        SetError(error, "an element whose name XML 1.0 does not allow");
        return false;
    }
    out += '<';
    out += name;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        if (!IsXmlName(attribute->NameTStr()) || !IsXmlText(attribute->ValueStr())) {
            SetError(error, "an attribute that XML 1.0 cannot carry");
            return false;
        }
        out += ' ';
        out += attribute->NameTStr();
        out += "=\"";
        AppendEscaped(out, attribute->ValueStr(), eEscapeAttribute);
        out += '"';
    }
    std::string content;
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlElement* inner = child->ToElement()) {
            if (!AppendElement(content, inner, depth + 1, deepest, error))
                return false;
        } else if (const TiXmlText* text = child->ToText()) {
            if (!IsXmlText(text->ValueStr())) {
                SetError(error, std::string("a <") + name + "> holding a character XML 1.0 cannot carry");
                return false;
            }
            AppendEscaped(content, text->ValueStr(), eEscapeText);
        }
    }
    if (content.empty()) {
        out += "/>";
        return true;
    }
    out += '>';
    out += content;
    out += "</";
    out += name;
    out += '>';
    return true;
}

CFPropertyListRef PreservedNode(const TiXmlElement* element, int depth, std::string* error)
{
    std::string xml;
    int deepest = depth;
    if (!AppendElement(xml, element, depth, deepest, error))
        return nullptr;
    return new __CFPropertyListNode(std::move(xml), deepest - depth + 1);
}

CFPropertyListRef ParseValue(const TiXmlElement* element, int depth, std::string* error)
{
    if (depth > kMaxPropertyListDepth) {
        SetError(error, kTooDeep);
        return nullptr;
    }
    const char* name = element->Value();
    if (std::strcmp(name, "dict") == 0)
        return ParseDictionary(element, depth, error);
    if (std::strcmp(name, "string") == 0)
        return ParseText(element, error);
    if (std::strcmp(name, "integer") == 0) {
        if (CFPropertyListRef number = ParseInteger(element))
            return number;
    }
    return PreservedNode(element, depth, error);
}

// ---- writing --------------------------------------------------------------

// A character that XML cannot carry (or a byte that is not UTF-8) becomes
// U+FFFD: the reader refuses a file holding one, so writing it would make
// the whole file unreadable.
void AppendEscaped(std::string& out, std::string_view text, eEscape escape)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !IsXmlCharacter(static_cast<char32_t>(c))) {
            out += "\xEF\xBF\xBD";
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;"; // a raw CR is read back as LF
            break;
        case '"':
            out += escape == eEscapeAttribute ? "&quot;" : "\"";
            break;
        case '\t':
            // Other readers turn a raw tab or line feed in an attribute
            // into a blank.
            out += escape == eEscapeAttribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += escape == eEscapeAttribute ? "&#10;" : "\n";
            break;
        default:
            out.append(text.data() + start, static_cast<size_t>(at - start));
        }
    }
}

bool WriteValue(std::string& out, CFTypeRef value, int depth);

void Indent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), '\t');
}

bool WriteDictionary(std::string& out, CFDictionaryRef dictionary, int depth)
{
    if (CFDictionaryGetCount(dictionary) == 0) {
        out += "<dict/>\n";
        return true;
    }
    out += "<dict>\n";
    for (const auto& [name, entry] : dictionary->m_entries) {
        Indent(out, depth);
        out += "<key>";
        AppendEscaped(out, CFStringCopyUTF8(entry.key), eEscapeText);
        out += "</key>\n";
        Indent(out, depth);
        if (!WriteValue(out, entry.value, depth + 1))
            return false;
    }
    Indent(out, depth - 1);
    out += "</dict>\n";
    return true;
}

// A number element; its text is empty where the number could not be written.
template <typename TNumber>
void AppendNumber(std::string& out, std::string_view name, TNumber number)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append("<").append(name).append(">");
    out.append(buffer, ec == std::errc() ? end : buffer);
    out.append("</").append(name).append(">\n");
}

// False where the value nests deeper than the reader takes: a file written
// so could never be read again.
bool WriteValue(std::string& out, CFTypeRef value, int depth)
{
    if (depth > kMaxPropertyListDepth)
        return false;
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFDictionaryGetTypeID())
        return WriteDictionary(out, static_cast<CFDictionaryRef>(value), depth);
    if (type == CFStringGetTypeID()) {
        out += "<string>";
        AppendEscaped(out, CFStringCopyUTF8(static_cast<CFStringRef>(value)), eEscapeText);
        out += "</string>\n";
    } else if (type == CFNumberGetTypeID() && CFNumberIsFloatType(static_cast<CFNumberRef>(value))) {
        AppendNumber(out, "real", CFNumberGetReal(static_cast<CFNumberRef>(value)));
    } else if (type == CFNumberGetTypeID()) {
        AppendNumber(out, "integer", CFNumberGetInteger(static_cast<CFNumberRef>(value)));
    } else if (type == CFPropertyListNodeGetTypeID()) {
        const auto* node = static_cast<const __CFPropertyListNode*>(value);
        if (depth + node->m_height - 1 > kMaxPropertyListDepth)
            return false;
        out += node->m_xml;
        out += "\n";
    } else {
        out += "<string></string>\n";
    }
    return true;
}

// Whether the whole text is XML a property list may be, with the reason
// when it is not. Checked before TinyXML reads it: TinyXML passes bytes that
// are not UTF-8 and most characters XML forbids through as text, and skips
// some others silently.
bool IsPropertyListText(std::string_view text, std::string* error)
{
    if (IsXmlText(text))
        return true;
    // Which of the two, only for the reason given.
    SetError(error, Utf8Text::IsWellFormed(text) ? "the text holds a character XML 1.0 cannot carry"
                                                 : "the text is not UTF-8");
    return false;
}

// XML hands its reader every raw CR, alone or before a LF, as one LF;
// TinyXML does so only in files it opens itself. A CR that is data is
// written as a character reference, which this leaves alone.
void NormaliseLineEnds(std::string& text)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            text[kept++] = text[i];
            continue;
        }
        text[kept++] = '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    text.resize(kept);
}

} // namespace

CFPropertyListRef CFPropertyListCreateFromXMLText(const std::string& text, std::string* error)
{
    if (error != nullptr)
        error->clear();
    // As TinyXML reads it: the text ends at its first zero byte (files cut
    // short by a crash end in zero bytes).
    std::string parsed(text.c_str());
    if (!IsPropertyListText(parsed, error))
        return nullptr;
    NormaliseLineEnds(parsed);
    TiXmlDocument document;
    switch (ParseTinyXmlDocument(document, std::move(parsed))) {
    case eXmlParsed:
        break;
    case eXmlNotWellFormed:
        SetError(error, std::string("XML error: ") + document.ErrorDesc());
        return nullptr;
    case eXmlNestedTooDeep:
        SetError(error, "XML elements nested deeper than any property list");
        return nullptr;
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "plist") != 0) {
        SetError(error, "the document is not a property list");
        return nullptr;
    }
    const TiXmlElement* value = root->FirstChildElement();
    if (value == nullptr) {
        SetError(error, "an empty property list");
        return nullptr;
    }
    return ParseValue(value, 1, error);
}

std::string CFPropertyListCreateXMLText(CFPropertyListRef propertyList)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!WriteValue(out, propertyList, 1))
        return std::string();
    out += "</plist>\n";
    return out;
}
