// A 9.x document's "text" element, as the streaming reader captures it,
// re-laid out into a current text object.
//
// Outcome: Accepted when a text object was written into the page, Rejected
// otherwise. A re-laid-out text (one without "editwidth") is read back by
// the text object; a rejected text writes nothing.
#include "targets/FuzzTargets.h"

#include "annotations/XMLAnnotationHelper.h"
#include "converter/LegacyTextFix.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

FuzzOutcome FuzzLegacyText(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (InitializeTiXmlDocumentFromText(&document, xml.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    IORVELXMLWriter* page = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&page) != S_OK)
        return FuzzOutcome::Rejected;
    const HRESULT hr = FixBroken9XText(&document, page);
    const CAtlStringA written = page->get_output();
    page->Release();
    if (FAILED(hr)) {
        FuzzCheck(written.IsEmpty(), "a refused text wrote into the page");
        return FuzzOutcome::Rejected;
    }
    if (document.RootElement()->Attribute("editwidth") == nullptr) {
        IAnnotation4Base* object = nullptr;
        FuzzCheck(SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(written.GetString(), nullptr, &object)),
                  "the re-laid-out text was refused by the text object");
        object->Release();
    }
    return FuzzOutcome::Accepted;
}
