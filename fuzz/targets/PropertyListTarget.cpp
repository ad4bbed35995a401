// The preferences' reader of property lists, fed a store file's bytes as the
// preferences read them at every start: the XML form, or the binary form
// ("bplist00..."), which this store does not read and must refuse cleanly.
//
// Outcome: Accepted when the text was read as a property list, and for the
// binary form refused with an error (valid data that the store leaves
// alone by design); Rejected when the text was refused with an error. A list
// read is written out again; that text is XML (UTF-8 of characters XML
// carries, its references and names XML's, and TinyXML parses it), reads
// back as an equal list and is written the same once more.
#include "targets/FuzzTargets.h"

#include "Base/TinyXmlParse.h"
#include "Base/XmlCharacters.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFPropertyList.h"

#include <tinyxml.h>

#include <string>
#include <string_view>

namespace {

// Whether every "&" starts one of the references the writer writes.
bool ReferencesAreOurs(std::string_view text)
{
    static constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};
    for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        bool known = false;
        for (const std::string_view reference : kReferences)
            known = known || text.substr(at, reference.size()) == reference;
        if (!known)
            return false;
    }
    return true;
}

// Whether the element and those inside it have names XML allows. The
// written text nests no deeper than the reader allows, so the recursion is
// bounded.
bool NamesAreXml(const TiXmlElement* element)
{
    if (!IsXmlName(element->ValueStr()))
        return false;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        if (!IsXmlName(attribute->NameTStr()))
            return false;
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!NamesAreXml(child))
            return false;
    }
    return true;
}

bool IsWellFormed(const std::string& written)
{
    if (!IsXmlText(written) || !ReferencesAreOurs(written))
        return false;
    TiXmlDocument document;
    return ParseTinyXmlDocument(document, std::string(written)) == eXmlParsed && document.RootElement() != nullptr &&
           NamesAreXml(document.RootElement());
}

} // namespace

FuzzOutcome FuzzPropertyList(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool binary = bytes.rfind("bplist00", 0) == 0;
    std::string error;
    CFHolder<CFTypeRef> read(CFPropertyListCreateFromXMLText(bytes, &error));
    if (!read) {
        FuzzCheck(!error.empty(), "a property list refused without a reason");
        return binary ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
    }
    FuzzCheck(!binary, "the binary form was read as XML");
    const std::string written = CFPropertyListCreateXMLText(read.Get());
    FuzzCheck(!written.empty(), "a property list read could not be written");
    FuzzCheck(IsWellFormed(written), "the written property list is not well-formed XML");
    CFHolder<CFTypeRef> again(CFPropertyListCreateFromXMLText(written, &error));
    FuzzCheck(again.Get() != nullptr, "the written property list did not read back");
    FuzzCheck(CFPropertyListEqual(read.Get(), again.Get()), "the property list read back differs");
    FuzzCheck(CFPropertyListCreateXMLText(again.Get()) == written, "the property list read back is written otherwise");
    return FuzzOutcome::Accepted;
}
