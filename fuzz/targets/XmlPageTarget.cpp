// Page XML as it arrives in a document: parsed into a TinyXML tree, read as
// a page by the page-file reader (objects, protected layer, title, shade,
// snap targets) and written again, and read element by element through
// every typed getter, as the other readers do. What the page reader read
// writes a page that parses again.
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "Base/Utf8Text.h"
#include "foundation/Base64.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The reader may answer anything for a hostile page, as long as it answers.
constexpr const char* kAnyAnswer = "any answer will do";
// Every getter a page reader may apply to an attribute.
void ReadAttribute(TiXmlElement* element, const char* name)
{
    CAtlStringA text;
    CAtlString wide;
    float f = 0;
    LONG n = 0;
    bool b = false;
    COLORREF color = 0;
    CAtlArray<CAtlStringA> values;
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(element, name, text), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNodeW(element, name, wide), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetFloatAttributeFromNode(element, name, &f), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetLongAttributeFromNode(element, name, &n), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetBOOLAttributeFromNode(element, name, &b), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetColorAttributeFromNode(element, name, &color), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetCommaSeperatedArrayAttribute(element, name, values), kAnyAnswer);
    CAtlStringA flash;
    IgnoreResult(CXMLElementReader::GetBase64FlashDataFromNode(element, name, flash), kAnyAnswer);
    CAtlStringA base64;
    if (CXMLElementReader::GetBase64AttributeFromNode(element, name, base64) == S_OK) {
        // Embedded pictures and files are decoded from this text.
        const DWORD length = static_cast<DWORD>(base64.GetLength());
        std::vector<BYTE> bytes(3 * (length / 4) + 1);
        DWORD count = 0;
        decode64(base64.GetString(), length, bytes.data(), &count);
    }
}

// Well-formed UTF-8 up to the first zero byte (where the parser stops).
bool IsUtf8(const std::string& text)
{
    return Utf8Text::IsWellFormed(std::string_view(text.c_str()));
}

void ReadElement(TiXmlElement* element)
{
    CAtlStringA name;
    FuzzCheck(CXMLElementReader::GetNodeName(element, name) == S_OK, "an element without a name");
    CAtlArray<TiXmlAttribute*> attributes;
    IgnoreResult(GetNodeAttributes(element, attributes), kAnyAnswer);
    for (size_t i = 0; i < attributes.GetCount(); ++i)
        ReadAttribute(element, attributes[i]->Name());
    ReadAttribute(element, "missing");

    CAtlStringA value;
    CAtlStringA data;
    CAtlString wide;
    IgnoreResult(CXMLElementReader::GetElementValue(element, value), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetDataElementValue(element, data), kAnyAnswer);
    IgnoreResult(CXMLElementReader::GetElementValueW(element, wide), kAnyAnswer);
    CXMLElementReader::GetFirstNonEmptyChild(element);
    if (TiXmlElement* first = element->FirstChildElement()) {
        CXMLElementReader::GetNamedChildNode(element, first->Value());
        // A path of two levels through the first child, as "/page/svg" is.
        CAtlArray<TiXmlElement*> named;
        std::string path = std::string("/") + first->Value();
        if (TiXmlElement* second = first->FirstChildElement())
            path += std::string("/") + second->Value();
        IgnoreResult(CXMLElementReader::GetNamedChildNodes(element, named, path.c_str()), kAnyAnswer);
    }
}
// The page-file reader on the element, and its writer on what it read.
// As below, the written page parses again only for pages in UTF-8.
void ReadAsPage(TiXmlElement* root, bool utf8)
{
    CTemplateInfo page(nullptr);
    if (page.ReadPageFromXML(root) != S_OK)
        return;
    FuzzCheck(page.m_nPageHeight >= kPageFileMinHeight && page.m_nPageHeight <= kPageFileMaxHeight,
              "a page height out of range");
    CComPtr<IORVELXMLWriter> writer;
    FuzzCheck(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) == S_OK, "no string writer");
    FuzzCheck(page.WritePageToXML(writer, XSAVE_CURRENT, 1) == S_OK, "the page could not be written");
    const CAtlStringA written = writer->get_output();
    if (!utf8)
        return;
    TiXmlDocument again;
    FuzzCheck(InitializeTiXmlDocumentFromText(&again, written.GetString()) == S_OK, "the written page did not parse");
    CTemplateInfo reread(nullptr);
    FuzzCheck(reread.ReadPageFromXML(again.RootElement()) == S_OK, "the written page did not read");
}
} // namespace

FuzzOutcome FuzzXmlPage(const uint8_t* data, size_t size)
{
    // Inline pictures claiming millions of pixels are refused as they are
    // with a smaller budget, without decoding them for seconds.
    const CFuzzPictureBudget budget;
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK)
        return FuzzOutcome::Rejected;
    TiXmlElement* root = document.RootElement();
    if (!root)
        return FuzzOutcome::Rejected;
    ReadAsPage(root, IsUtf8(text));

    // Walk with a list of our own, so that a deeply nested page does not
    // also nest calls here.
    std::vector<TiXmlElement*> pending = {root};
    while (!pending.empty()) {
        TiXmlElement* element = pending.back();
        pending.pop_back();
        ReadElement(element);
        CAtlArray<TiXmlElement*> children;
        IgnoreResult(CXMLElementReader::GetChildNodes(element, children), kAnyAnswer);
        for (size_t i = children.GetCount(); i-- > 0;)
            pending.push_back(children[i]);
    }
    CAtlStringA xml;
    IgnoreResult(CXMLElementReader::GetNodeXML(root, xml), kAnyAnswer);
    // What the reader writes back out parses again. TinyXML takes bytes that
    // are no UTF-8 into values as they stand and then cannot read its own
    // output, so the check holds for UTF-8 pages only.
    if (IsUtf8(text)) {
        TiXmlDocument again;
        FuzzCheck(InitializeTiXmlDocumentFromText(&again, xml.GetString()) == S_OK,
                  "the element's own XML did not parse");
    }
    return FuzzOutcome::Accepted;
}
