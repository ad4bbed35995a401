// The attributes every page object shares, as they arrive in a page file: a
// transform, a dash pattern, line-cap markers, a point list and inline
// "data:;base64," files, read through the page objects' parsers.
//
// Outcome: Accepted when the text parsed as XML with a root element,
// Rejected otherwise. A dash style that was read writes and reads back the
// same; a decoded inline file holds as many bytes as its text promised.
#include "targets/FuzzTargets.h"

#include "annotations/InlineData.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {
void CheckDashRoundTrip(eKXDashStyle style)
{
    IORVELXMLWriter* writer = nullptr;
    FuzzCheck(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) == S_OK, "no string writer");
    CantFail(writer->startElement("e"));
    (void)CXMLAnnotationHelper::WriteDashStyleAttribute(writer, "d", style, 3);
    CantFail(writer->endElement("e"));
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    TiXmlDocument document;
    FuzzCheck(InitializeTiXmlDocumentFromText(&document, xml.GetString()) == S_OK, "the dash element did not parse");
    eKXDashStyle again = DashStyleSolid;
    FuzzCheck(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(document.RootElement(), "d", &again) == S_OK &&
                  again == style,
              "a dash style did not read back");
}

void ReadInlineData(const CAtlStringA& value)
{
    COrvelFilePath path;
    const HRESULT hr = CreateTempFileFromBase64Bytes(value.GetString(), value.GetLength(), &path, CAtlString());
    if (hr == S_OK) {
        const DWORD groups = static_cast<DWORD>(value.GetLength() - kBase64PrefixLength) / 4;
        FuzzCheck(path.GetFileSize() <= 3 * groups, "an inline file larger than its text");
    }
    if (!path.IsEmptyPath())
        CFileManipulator::DeleteFile(path);
}

void ReadAttributes(TiXmlElement* element)
{
    for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) {
        const char* name = attribute->Name();
        float rotation = 0;
        bool leftRight = false;
        bool topBottom = false;
        (void)CXMLAnnotationHelper::GetTransformAttributeFromNode(element, name, &rotation, &leftRight, &topBottom);
        eKXDashStyle style = DashStyleSolid;
        if (CXMLAnnotationHelper::GetDashStyleAttributeFromElement(element, name, &style) == S_OK)
            CheckDashRoundTrip(style);
        eKXLineCap cap = LineCapNoAnchor;
        (void)CXMLAnnotationHelper::GetLineCapFromNode(element, name, &cap);
        CAtlStringA value;
        if (CXMLElementReader::GetTextAttributeFromNode(element, name, value) == S_OK &&
            HasBase64Prefix(value.GetString()))
            ReadInlineData(value);
    }
    CAtlArray<PointF, CElementTraits<PointF>> points;
    (void)CXMLAnnotationHelper::GetPointsAttributeFromNode(element, points);
}
} // namespace

FuzzOutcome FuzzAnnotationAttributes(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    std::vector<TiXmlElement*> pending = {document.RootElement()};
    while (!pending.empty()) {
        TiXmlElement* element = pending.back();
        pending.pop_back();
        ReadAttributes(element);
        for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
            pending.push_back(child);
    }
    return FuzzOutcome::Accepted;
}
