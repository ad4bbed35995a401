// The rich text of a text object as it arrives in a page: the "text"
// element's nested "tspan" paragraphs, lines and runs read into the model,
// queried as the editing view and the exporters do, and written back.
//
// Outcome: Accepted when the model read the element, Rejected when the XML
// did not parse or the reader refused it.
#include "targets/FuzzTargets.h"

#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {
std::string WriteTextElement(const CTextProperties& text)
{
    IORVELXMLWriter* writer = nullptr;
    FuzzCheck(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) == S_OK && writer, "no XML writer");
    CantFail(writer->startElement("text"));
    FuzzCheck(text.GenerateSVG(writer) == S_OK, "the model could not write itself");
    CantFail(writer->endElement("text"));
    const CAtlStringA out = writer->get_output();
    writer->Release();
    return std::string(out.GetString(), static_cast<size_t>(out.GetLength()));
}

std::unique_ptr<CTextProperties> Read(const std::string& xml, HRESULT* result)
{
    TiXmlDocument document;
    *result = InitializeTiXmlDocumentFromText(&document, xml.c_str());
    if (*result != S_OK || !document.RootElement()) {
        *result = E_INVALIDARG;
        return nullptr;
    }
    auto text = std::make_unique<CTextProperties>();
    *result = text->LoadFromSVG(document.RootElement());
    return text;
}
} // namespace

FuzzOutcome FuzzRichText(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    HRESULT hr = S_OK;
    const std::unique_ptr<CTextProperties> text = Read(std::string(reinterpret_cast<const char*>(data), size), &hr);
    if (FAILED(hr))
        return FuzzOutcome::Rejected;

    text->GetPlainText();
    text->GetHTMLText();
    text->GetTotalLineCount();
    text->IsRightJustified();
    text->TrimControlWidth();
    text->CalculateControlHeight();
    const std::unique_ptr<CTextProperties> copy(text->Clone());
    FuzzCheck(copy != nullptr, "no copy of the model");
    FuzzCheck(copy->GetPlainText() == text->GetPlainText(), "the copy holds other text");

    // What the model writes, it reads again into the same shape.
    HRESULT again = S_OK;
    const std::unique_ptr<CTextProperties> back = Read(WriteTextElement(*text), &again);
    FuzzCheck(again == S_OK && back != nullptr, "the model's own XML was refused");
    FuzzCheck(back->m_paragraphs.GetCount() == text->m_paragraphs.GetCount(), "paragraphs lost in a round trip");
    FuzzCheck(back->GetTotalLineCount() == text->GetTotalLineCount(), "lines lost in a round trip");
    return FuzzOutcome::Accepted;
}
