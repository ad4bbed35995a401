/*
 * Keeps the toolbar's arrangement (item identifiers, display mode and size mode) in a
 * property-list XML file in the application's preference folder. ParseToolbarArrangement walks the
 * libxml2 tree strictly: a plist root, one dict, then key and value pairs. Unknown keys are passed
 * over, but any unexpected node, over-long text or out-of-range number refuses the whole file, as
 * does a file without ItemIdentifiers. WriteToolbarArrangement produces the form the parser reads.
 * LoadToolbarArrangement and SaveToolbarArrangement join the two to the file at the path from
 * ToolbarArrangementFilePath, which also creates the folder.
 */
#include "services/ToolbarArrangement.h"

#include "foundation/AtlStringA.h"
#include "foundation/PreferenceStore.h"
#include "foundation/WholeFile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The product whose folder holds the file.
constexpr char16_t kProductName[] = u"ORVEL Vantrica Quorvia";

// Key names are compared exactly, letter case included.
constexpr const char* kIdentifiersKey = "ItemIdentifiers";
constexpr const char* kDisplayModeKey = "DisplayMode";
constexpr const char* kSizeModeKey = "SizeMode";

// These deleters let unique_ptr free the libxml2 objects on every return path.
struct DocumentDeleter
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

struct BufferDeleter
{
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

struct WriterDeleter
{
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};

bool IsNamed(const xmlNode* node, const char* name)
{
    // A null or non-element node never matches, so callers may pass a missing node.
    return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// The next element among node and its later siblings; false (a foreign
// document) when text other than white space or an entity reference
// stands between.
bool NextElement(const xmlNode* node, const xmlNode** element)
{
    for (; node != nullptr; node = node->next) {
        switch (node->type) {
        case XML_ELEMENT_NODE:
            *element = node;
            return true;
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            // Blank means made only of spaces, tabs and line ends.
            if (!xmlIsBlankNode(const_cast<xmlNode*>(node)))
                return false;
            break;
        default:
            return false;
        }
    }
    *element = nullptr;
    // Running off the end counts as success with a null element, which callers read as the end of
    // the list.
    return true;
}

// The text of an element whose children are text alone (none: empty);
// false for any other child, so that no entity is ever expanded here.
bool ElementText(const xmlNode* element, size_t limit, std::string* text)
{
    text->clear();
    // Comments are skipped, and the text of several text or CDATA nodes is joined.
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (child->type == XML_COMMENT_NODE)
            continue;
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
            return false;
        if (child->content != nullptr)
            text->append(reinterpret_cast<const char*>(child->content));
        // The limit is checked after each append, so at most one node's text beyond it is held
        // before refusal.
        if (text->size() > limit)
            return false;
    }
    return true;
}

bool ReadMode(const xmlNode* value, int32_t highest, int32_t* mode)
{
    std::string text;
    // Thirty-two characters is more than any int32 needs in decimal.
    if (!IsNamed(value, "integer") || !ElementText(value, 32, &text))
        return false;
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    // from_chars takes a leading '-' but no '+' or spaces, so " 1" is refused, and negatives fail
    // the range 0 to highest.
    if (error != std::errc() || at != end || number < 0 || number > highest)
        return false;
    *mode = number;
    return true;
}

bool ReadIdentifiers(const xmlNode* value, std::vector<std::string>* identifiers)
{
    if (!IsNamed(value, "array"))
        return false;
    identifiers->clear();
    const xmlNode* item = nullptr;
    // Each pass resumes at the sibling after the element just read.
    for (const xmlNode* at = value->children;; at = item->next) {
        if (!NextElement(at, &item))
            return false;
        if (item == nullptr)
            return true;
        std::string identifier;
        // The count is checked before the push, so at most kMaxToolbarArrangementItems identifiers
        // are kept, and one more refuses the file.
        if (!IsNamed(item, "string") || !ElementText(item, kMaxToolbarIdentifierLength, &identifier) ||
            identifiers->size() == kMaxToolbarArrangementItems)
            return false;
        identifiers->push_back(std::move(identifier));
    }
}

} // namespace

std::optional<CToolbarArrangement> ParseToolbarArrangement(std::string_view text)
{
    // The size is checked before libxml2 sees any of the text.
    if (static_cast<int64_t>(text.size()) > kMaxToolbarArrangementBytes)
        return std::nullopt;
    // Without XML_PARSE_NOENT, an entity of the document's own stays a
    // reference node, which the walk below refuses.
    const std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS));
    if (!document)
        return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!IsNamed(root, "plist"))
        return std::nullopt;
    const xmlNode* dictionary = nullptr;
    // Only the first element under plist is examined.
    if (!NextElement(root->children, &dictionary) || !IsNamed(dictionary, "dict"))
        return std::nullopt;

    CToolbarArrangement arrangement;
    bool haveIdentifiers = false;
    const xmlNode* key = nullptr;
    // At the end of each pass, key is set to the node after the value, so the loop steps pair by
    // pair.
    for (const xmlNode* at = dictionary->children;; at = key) {
        if (!NextElement(at, &key))
            return std::nullopt;
        if (key == nullptr)
            break;
        std::string name;
        const xmlNode* value = nullptr;
        // A key must be followed by a value element; a last key with none refuses the file.
        if (!IsNamed(key, "key") || !ElementText(key, 256, &name) || !NextElement(key->next, &value) ||
            value == nullptr)
            return std::nullopt;
        bool read = true;
        // A key given twice is read twice, and the later value wins; ReadIdentifiers clears the
        // list first.
        if (name == kIdentifiersKey) {
            read = ReadIdentifiers(value, &arrangement.identifiers);
            haveIdentifiers = read;
        } else if (name == kDisplayModeKey) {
            read = ReadMode(value, kToolbarDisplayLabelOnly, &arrangement.displayMode);
        } else if (name == kSizeModeKey) {
            read = ReadMode(value, kToolbarSizeSmall, &arrangement.sizeMode);
        }
        // Keys of no meaning here are passed over.
        if (!read)
            return std::nullopt;
        key = value->next;
    }
    if (!haveIdentifiers)
        return std::nullopt;
    return arrangement;
}

std::string WriteToolbarArrangement(const CToolbarArrangement& arrangement)
{
    // libxml2's writer does the escaping and the encoding. A step that
    // fails (out of memory) leaves a text the reader refuses: the defaults.
    const std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (!buffer)
        return std::string();
    {
        // The writer lives in an inner scope so that it is freed before the buffer's content is
        // copied.
        const std::unique_ptr<xmlTextWriter, WriterDeleter> writer(xmlNewTextWriterMemory(buffer.get(), 0));
        if (!writer)
            return std::string();
        xmlTextWriter* w = writer.get();
        xmlTextWriterSetIndent(w, 1);
        xmlTextWriterSetIndentString(w, BAD_CAST "\t");
        xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
        xmlTextWriterWriteDTD(w, BAD_CAST "plist", BAD_CAST "-//Apple//DTD PLIST 1.0//EN",
                              BAD_CAST "http://www.apple.com/DTDs/PropertyList-1.0.dtd", nullptr);
        xmlTextWriterStartElement(w, BAD_CAST "plist");
        xmlTextWriterWriteAttribute(w, BAD_CAST "version", BAD_CAST "1.0");
        xmlTextWriterStartElement(w, BAD_CAST "dict");
        // Keys are written as display mode, identifiers, size mode; the parser takes them in any
        // order.
        xmlTextWriterWriteElement(w, BAD_CAST "key", BAD_CAST kDisplayModeKey);
        xmlTextWriterWriteElement(w, BAD_CAST "integer", BAD_CAST std::to_string(arrangement.displayMode).c_str());
        xmlTextWriterWriteElement(w, BAD_CAST "key", BAD_CAST kIdentifiersKey);
        xmlTextWriterStartElement(w, BAD_CAST "array");
        for (const std::string& identifier : arrangement.identifiers)
            xmlTextWriterWriteElement(w, BAD_CAST "string", BAD_CAST identifier.c_str());
        xmlTextWriterEndElement(w);
        xmlTextWriterWriteElement(w, BAD_CAST "key", BAD_CAST kSizeModeKey);
        xmlTextWriterWriteElement(w, BAD_CAST "integer", BAD_CAST std::to_string(arrangement.sizeMode).c_str());
        // EndDocument closes the elements still open, the dict and the plist.
        xmlTextWriterEndDocument(w);
    }
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<size_t>(xmlBufferLength(buffer.get())));
}

std::string ToolbarArrangementFilePath()
{
    const CAtlStringA folder = MakeUTF8StringFromUnicodeString(GetPreferenceApplicationPath(CAtlString(kProductName)));
    std::string path(folder.GetString(), static_cast<size_t>(folder.GetLength()));
    // A '/' is added only when missing; an empty folder yields a bare file name.
    if (!path.empty() && path.back() != '/')
        path += '/';
    std::error_code error;
    // A failure to create the folder is not reported, and the path is returned anyway.
    std::filesystem::create_directories(path, error);
    return path + kToolbarSettingsFileName;
}

std::optional<CToolbarArrangement> LoadToolbarArrangement(const std::string& path)
{
    std::vector<BYTE> bytes;
    // Any failure of ReadAtMost gives no arrangement.
    if (!WholeFile::ReadAtMost(path, bytes, static_cast<size_t>(kMaxToolbarArrangementBytes)))
        return std::nullopt;
    return ParseToolbarArrangement(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool SaveToolbarArrangement(const std::string& path, const CToolbarArrangement& arrangement)
{
    const std::string text = WriteToolbarArrangement(arrangement);
    // The result is SUCCEEDED applied to the HRESULT from Replace.
    return SUCCEEDED(WholeFile::Replace(path, text.data(), text.size()));
}
