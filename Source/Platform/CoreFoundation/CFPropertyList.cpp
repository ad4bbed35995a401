// Property-list XML through TinyXML.
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFStringUTF8.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

// An element this layer does not interpret, held as its XML text.
struct __CFPropertyListNode : __CFRuntimeBase
{
    explicit __CFPropertyListNode(std::string xml) : m_xml(std::move(xml)) {}
    CFTypeID GetTypeID() const override { return CFPropertyListNodeGetTypeID(); }
    std::string m_xml;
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

CFPropertyListRef ParseValue(const TiXmlElement* element, std::string* error);

void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr && error->empty())
        *error = message;
}

std::string TextOf(const TiXmlElement* element)
{
    // Concatenate every text child: TinyXML splits text at character
    // references in some versions.
    std::string text;
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* part = child->ToText())
            text += part->Value();
    }
    return text;
}

CFPropertyListRef ParseDictionary(const TiXmlElement* element, std::string* error)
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
        CFHolder<CFStringRef> key(CFStringCreateFromUTF8(TextOf(child)));
        CFHolder<CFTypeRef> value(ParseValue(valueElement, error));
        if (!key || !value)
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

CFPropertyListRef PreservedNode(const TiXmlElement* element)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element->Accept(&printer);
    return new __CFPropertyListNode(printer.Str());
}

CFPropertyListRef ParseValue(const TiXmlElement* element, std::string* error)
{
    const char* name = element->Value();
    if (std::strcmp(name, "dict") == 0)
        return ParseDictionary(element, error);
    if (std::strcmp(name, "string") == 0) {
        CFStringRef string = CFStringCreateFromUTF8(TextOf(element));
        if (string == nullptr)
            SetError(error, "a <string> that is not UTF-8");
        return string;
    }
    if (std::strcmp(name, "integer") == 0) {
        if (CFPropertyListRef number = ParseInteger(element))
            return number;
    }
    return PreservedNode(element);
}

// ---- writing --------------------------------------------------------------

void AppendEscaped(std::string& out, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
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
            out += "&#13;";
            break; // a raw CR would be read back as LF
        case '\t':
        case '\n':
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20) {
                // XML 1.0 cannot carry these control characters at all.
                out += "\xEF\xBF\xBD";
            } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xBE ||
                        static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
                // U+FFFE and U+FFFF are not XML characters either.
                out += "\xEF\xBF\xBD";
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

void WriteValue(std::string& out, CFTypeRef value, int depth);

void Indent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), '\t');
}

void WriteDictionary(std::string& out, CFDictionaryRef dictionary, int depth)
{
    if (CFDictionaryGetCount(dictionary) == 0) {
        out += "<dict/>\n";
        return;
    }
    out += "<dict>\n";
    for (const auto& [name, entry] : dictionary->m_entries) {
        Indent(out, depth + 1);
        out += "<key>";
        AppendEscaped(out, CFStringCopyUTF8(entry.key));
        out += "</key>\n";
        Indent(out, depth + 1);
        WriteValue(out, entry.value, depth + 1);
    }
    Indent(out, depth);
    out += "</dict>\n";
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

void WriteValue(std::string& out, CFTypeRef value, int depth)
{
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFDictionaryGetTypeID()) {
        WriteDictionary(out, static_cast<CFDictionaryRef>(value), depth);
    } else if (type == CFStringGetTypeID()) {
        out += "<string>";
        AppendEscaped(out, CFStringCopyUTF8(static_cast<CFStringRef>(value)));
        out += "</string>\n";
    } else if (type == CFNumberGetTypeID() && CFNumberIsFloatType(static_cast<CFNumberRef>(value))) {
        AppendNumber(out, "real", CFNumberGetReal(static_cast<CFNumberRef>(value)));
    } else if (type == CFNumberGetTypeID()) {
        AppendNumber(out, "integer", CFNumberGetInteger(static_cast<CFNumberRef>(value)));
    } else if (type == CFPropertyListNodeGetTypeID()) {
        out += static_cast<const __CFPropertyListNode*>(value)->m_xml;
        out += "\n";
    } else {
        out += "<string></string>\n";
    }
}

} // namespace

CFPropertyListRef CFPropertyListCreateFromXMLText(const std::string& text, std::string* error)
{
    if (error != nullptr)
        error->clear();
    // White space inside <string> values is data.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        SetError(error, std::string("XML error: ") + document.ErrorDesc());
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
    return ParseValue(value, error);
}

std::string CFPropertyListCreateXMLText(CFPropertyListRef propertyList)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    WriteValue(out, propertyList, 0);
    out += "</plist>\n";
    return out;
}
