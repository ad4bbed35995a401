// A text object's element ("text", or a "textshape" group) from a page
// file, read by the text object.
//
// Outcome: Accepted when the object read it, Rejected otherwise. What the
// object wrote of it reads back, to the same plain text.
#include "targets/FuzzTargets.h"

#include "annotations/AnnotationText.h"
#include "foundation/ComPtr.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

namespace {
HRESULT LoadText(CoAnnotationText* object, const char* xml)
{
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, xml);
    if (hr != S_OK || document.RootElement() == nullptr)
        return E_INVALIDARG;
    return object->LoadFromXML(document.RootElement());
}
} // namespace

FuzzOutcome FuzzTextObject(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    CComPtr<CoAnnotationText> object;
    object.Attach(new CoAnnotationText(nullptr));
    if (LoadText(object, xml.c_str()) != S_OK)
        return FuzzOutcome::Rejected;
    const CAtlStringA written = object->SaveToXMLString();
    CComPtr<CoAnnotationText> again;
    again.Attach(new CoAnnotationText(nullptr));
    FuzzCheck(LoadText(again, written.GetString()) == S_OK, "the text object's own XML was refused");
    FuzzCheck(again->GetModel().GetPlainText() == object->GetModel().GetPlainText(), "the text did not read back");
    return FuzzOutcome::Accepted;
}
