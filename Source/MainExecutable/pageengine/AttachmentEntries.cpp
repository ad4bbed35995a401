/*
 * Writes the attachment entries as an XML property list with TinyXML, reads such a list back, and
 * picks the file list a paste takes. WriteAttachmentEntries builds the declaration, then plist,
 * array and one dict per entry through AddKeyAndValue. ReadAttachmentEntries checks the same shape
 * and fills each entry through ReadDictionary, TextOf and IntegerOf.
 * AttachmentFileListOnPasteboard prefers the entries' own clipboard type and falls back on
 * FileNamesOnPasteboard. Both readers write their output argument only after the whole input has
 * been accepted.
 */
#include "pageengine/AttachmentEntries.h"

#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>

namespace {

// The key must come directly before its value, because ReadDictionary takes the element right
// after each key as that key's value. LinkEndChild hands each new node to the tree, which deletes
// it with the document.
void AddKeyAndValue(TiXmlElement& dict, const char* key, const char* valueElement, const std::string& value)
{
    auto* keyElement = new TiXmlElement("key");
    keyElement->LinkEndChild(new TiXmlText(key));
    dict.LinkEndChild(keyElement);
    auto* valueNode = new TiXmlElement(valueElement);
    valueNode->LinkEndChild(new TiXmlText(value));
    dict.LinkEndChild(valueNode);
}

// UTF-8 text is turned into UTF-16 units; an element with no text, such as an empty string
// element, gives an empty string.
CAtlString TextOf(const TiXmlElement& element)
{
    const char* text = element.GetText();
    if (text == nullptr)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(text);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// The integer of an "integer" element; 0 when it holds none.
int IntegerOf(const TiXmlElement& element)
{
    const char* text = element.GetText();
    int value = 0;
    if (text == nullptr)
        return 0;
    // from_chars must consume the whole text: "12" gives 12; "12a" stops at 'a', " 5" fails on the
    // space, and "99999999999" overflows, so each of these gives 0.
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? value : 0;
}

void ReadDictionary(const TiXmlElement& dict, tagATTACHMENTENTRY& entry)
{
    // A dictionary is a run of key elements, each followed by its value.
    for (const TiXmlElement* key = dict.FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        // This takes the very next element, whatever its name. A trailing key with no value ends
        // the loop. Of two keys in a row, the second is taken as the first's value, matches no
        // kind, and is then read as a key itself.
        const TiXmlElement* value = key->NextSiblingElement();
        if (value == nullptr)
            break;
        const char* name = key->GetText();
        // A key with no text names no field, so its value is skipped.
        if (name == nullptr)
            continue;
        const std::string_view field(name);
        const std::string_view kind(value->Value());
        // Unknown keys, and known keys with the wrong value kind (a "name" holding an integer),
        // leave the field at its default. A repeated key overwrites the earlier value.
        if (kind == "string") {
            if (field == "name")
                entry.name = TextOf(*value);
            else if (field == "href")
                entry.href = TextOf(*value);
            else if (field == "filePath")
                entry.filePath = TextOf(*value);
        } else if (kind == "integer" && field == "attachmentType") {
            entry.attachmentType = IntegerOf(*value);
        }
    }
}

} // namespace

std::string WriteAttachmentEntries(const std::vector<tagATTACHMENTENTRY>& entries)
{
    // An empty list gives an empty string, not a plist with an empty array. ReadAttachmentEntries
    // refuses empty text, so an empty list does not read back.
    if (entries.empty())
        return std::string();
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* plist = new TiXmlElement("plist");
    plist->SetAttribute("version", "1.0");
    document.LinkEndChild(plist);
    auto* array = new TiXmlElement("array");
    plist->LinkEndChild(array);
    for (const tagATTACHMENTENTRY& entry : entries) {
        auto* dict = new TiXmlElement("dict");
        AddKeyAndValue(*dict, "name", "string", FilePathText::ToUtf8(entry.name));
        AddKeyAndValue(*dict, "href", "string", FilePathText::ToUtf8(entry.href));
        AddKeyAndValue(*dict, "filePath", "string", FilePathText::ToUtf8(entry.filePath));
        AddKeyAndValue(*dict, "attachmentType", "integer", std::to_string(entry.attachmentType));
        array->LinkEndChild(dict);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

bool ReadAttachmentEntries(std::string_view text, std::vector<tagATTACHMENTENTRY>& entries)
{
    // The size bound is checked before the text is copied or parsed.
    if (text.empty() || text.size() > kMaxAttachmentEntriesBytes)
        return false;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(text))))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string_view(root->Value()) != "plist")
        return false;
    // Only the root's first child element is examined, and it must be the array.
    const TiXmlElement* array = root->FirstChildElement();
    if (array == nullptr || std::string_view(array->Value()) != "array")
        return false;
    std::vector<tagATTACHMENTENTRY> read;
    for (const TiXmlElement* dict = array->FirstChildElement(); dict != nullptr; dict = dict->NextSiblingElement()) {
        // One non-dict child fails the whole read; a dict with no keys still gives an entry with
        // empty fields and kind 0.
        if (std::string_view(dict->Value()) != "dict")
            return false;
        tagATTACHMENTENTRY entry;
        ReadDictionary(*dict, entry);
        read.push_back(std::move(entry));
    }
    // An array with no dicts reads as true and empties the caller's list.
    entries = std::move(read);
    return true;
}

bool AttachmentFileListOnPasteboard(const CPasteboardContent& data, std::vector<CAtlString>& files)
{
    // When this type is present, it alone decides: if it fails to read, the result is false and
    // the file names are not tried. An entry with an empty filePath adds an empty path.
    if (data.HasFormat(kOrvelAttachmentsTabMimeType)) {
        std::vector<tagATTACHMENTENTRY> entries;
        if (!ReadAttachmentEntries(data.Data(kOrvelAttachmentsTabMimeType), entries))
            return false;
        std::vector<CAtlString> paths;
        for (const tagATTACHMENTENTRY& entry : entries)
            paths.push_back(entry.filePath);
        files = std::move(paths);
        return true;
    }
    std::vector<CAtlString> paths = FileNamesOnPasteboard(data);
    if (paths.empty())
        return false;
    files = std::move(paths);
    return true;
}
