/*
 * Writes small "lom:" elements through an IORVELXMLWriter, each as a start tag, its content and an
 * end tag. Each writer call is still made after an earlier failure, and KeepFirstFailure keeps the
 * first failed code for the caller. SourceValue nests two Simple elements inside its own, and
 * WrittenText copies out what the writer has gathered so far.
 */
#include "libVantricaDocument/LomXml.h"

#include "foundation/AtlString.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"

HRESULT LomXml::Simple(IORVELXMLWriter* writer, const char* name, const char* text)
{
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, writer->WriteElementContents(text));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

HRESULT LomXml::Escaped(IORVELXMLWriter* writer, const char* name, const std::string& text)
{
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(text.c_str()));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

HRESULT LomXml::LanguageString(IORVELXMLWriter* writer, const CAtlString& language, const std::string& text)
{
    HRESULT hr = writer->startElement("lom:string");
    // The language is converted from CAtlString to UTF-8 before being written as the attribute.
    KeepFirstFailure(hr, writer->WriteTextAttribute("language", FilePathText::ToUtf8(language).c_str()));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(text.c_str()));
    KeepFirstFailure(hr, writer->endElement("lom:string"));
    return hr;
}

HRESULT LomXml::SourceValue(IORVELXMLWriter* writer, const char* name, const char* value)
{
    HRESULT hr = writer->startElement(name);
    // The source is the fixed vocabulary name LOMv1.0; only the value differs between callers.
    KeepFirstFailure(hr, Simple(writer, "lom:source", "LOMv1.0"));
    KeepFirstFailure(hr, Simple(writer, "lom:value", value));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

std::string LomXml::WrittenText(IORVELXMLWriter* writer)
{
    const CAtlStringA text = writer->get_output();
    // The length is passed explicitly, so the copy does not stop at an embedded zero byte.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}
