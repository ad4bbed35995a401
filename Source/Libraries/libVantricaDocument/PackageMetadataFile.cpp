// The package metadata. Like the manifest it is built as text first and
// then replaces its file whole.
#include "libVantricaDocument/PackageMetadataFile.h"

#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/Guid.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/LomXml.h"
#include "libVantricaDocument/PackageConstants.h"

#include <cstdio>
#include <ctime>

namespace {

using LomXml::Simple;
using LomXml::SourceValue;

// "lom:string" with language "en" inside the named element; the text is
// escaped, and an empty one becomes U+FEFF.
HRESULT LomString(IORVELXMLWriter* writer, const char* name, const std::string& text)
{
    // An empty text is swapped for the kEmptyMetadataText marker, in UTF-8, before it is written.
    const std::string shown = text.empty() ? FilePathText::ToUtf8(CAtlString(kEmptyMetadataText)) : text;
    // Every later step is still called after a failure, because each call is evaluated as an
    // argument; hr keeps the first failing code, so the caller sees the earliest error while the
    // writer still gets every start and end call.
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, LomXml::LanguageString(writer, CAtlString(u"en"), shown));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

// "lom:general": the identifier, the title and the empty description and
// keywords.
HRESULT WriteGeneral(IORVELXMLWriter* writer, const CAtlString& title, const char* identifier)
{
    HRESULT hr = writer->startElement("lom:general");
    KeepFirstFailure(hr, writer->startElement("lom:identifier"));
    KeepFirstFailure(hr, Simple(writer, "lom:category", "URI"));
    KeepFirstFailure(hr, writer->startElement("lom:entry"));
    // The identifier goes through the escaping writer, so the characters of its query string
    // cannot break the XML.
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(identifier));
    KeepFirstFailure(hr, writer->endElement("lom:entry"));
    KeepFirstFailure(hr, writer->endElement("lom:identifier"));
    // The title is converted to UTF-8 here; an empty title ends up as the marker text through
    // LomString.
    KeepFirstFailure(hr, LomString(writer, "lom:title", FilePathText::ToUtf8(title)));
    KeepFirstFailure(hr, LomString(writer, "lom:description", std::string()));
    KeepFirstFailure(hr, LomString(writer, "lom:keyword", std::string()));
    KeepFirstFailure(hr, writer->endElement("lom:general"));
    return hr;
}

// "lom:technical", "lom:rights" and "lom:lifeCycle".
HRESULT WriteFormatRightsAndLifeCycle(IORVELXMLWriter* writer, const CAtlString& format, const char* creationTime)
{
    HRESULT hr = writer->startElement("lom:technical");
    KeepFirstFailure(hr, writer->startElement("lom:format"));
    // The format arrives as a wide string and is converted to UTF-8 before it is escaped.
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(FilePathText::ToUtf8(format).c_str()));
    KeepFirstFailure(hr, writer->endElement("lom:format"));
    KeepFirstFailure(hr, writer->endElement("lom:technical"));

    KeepFirstFailure(hr, writer->startElement("lom:rights"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:cost", "no"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:copyrightAndOtherRestrictions", "yes"));
    KeepFirstFailure(hr, LomString(writer, "lom:description", std::string()));
    KeepFirstFailure(hr, writer->endElement("lom:rights"));

    KeepFirstFailure(hr, writer->startElement("lom:lifeCycle"));
    // The same creation time is written twice: raw inside the gallery element, and as the language
    // string of lom:version.
    KeepFirstFailure(hr, writer->startElement("orvelgallery:creationdatetime"));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(creationTime));
    KeepFirstFailure(hr, writer->endElement("orvelgallery:creationdatetime"));
    KeepFirstFailure(hr, LomString(writer, "lom:version", creationTime));
    KeepFirstFailure(hr, SourceValue(writer, "lom:status", "final"));
    KeepFirstFailure(hr, writer->endElement("lom:lifeCycle"));
    return hr;
}

} // namespace

HRESULT CPackageMetadataFile::WriteLomMetaMetadata(IORVELXMLWriter* writer)
{
    // Starting at S_OK lets the first call's code be kept like every other.
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, writer->startElement("lom:metaMetadata"));
    KeepFirstFailure(hr, writer->startElement("lom:identifier"));
    KeepFirstFailure(hr, Simple(writer, "lom:catalog", "URI"));
    KeepFirstFailure(hr, Simple(writer, "lom:entry", kAdlMetadataSchema));
    KeepFirstFailure(hr, writer->endElement("lom:identifier"));
    KeepFirstFailure(hr, Simple(writer, "lom:metadataSchema", "LOMv1.0"));
    KeepFirstFailure(hr, Simple(writer, "lom:metadataSchema", "SCORM_CAM_v1.3"));
    KeepFirstFailure(hr, writer->endElement("lom:metaMetadata"));
    return hr;
}

std::string CPackageMetadataFile::MakeRandomIdentifier()
{
    // A new UUID on each call gives every written package its own identifier, even when format and
    // title repeat.
    return std::string("http://") + kIdentifierHost + "/randomid?id=" + NewRandomUuidText();
}

std::string CPackageMetadataFile::MakeCreationTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's tm, so no shared static buffer is involved.
    localtime_r(&now, &local);
    char text[64];
    // tm counts years from 1900 and months from 0, hence the +1900 and +1; snprintf truncates
    // rather than overruns if a field prints wider than the buffer.
    std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CPackageMetadataFile::Text(const CAtlString& format, const CAtlString& title, const char* identifier,
                                       const char* creationTime)
{
    CComPtr<IORVELXMLWriter> writer;
    // Without a writer there is no text, and Write turns the empty result into E_FAIL.
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    HRESULT hr = writer->OutputXMLHeader();
    KeepFirstFailure(hr, writer->startElement("lom:lom"));
    // The namespaces are declared on the root so every lom: and orvelgallery: prefix below it
    // resolves.
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:lom", kLomNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));
    KeepFirstFailure(hr, WriteLomMetaMetadata(writer));
    KeepFirstFailure(hr, WriteGeneral(writer, title, identifier));
    KeepFirstFailure(hr, WriteFormatRightsAndLifeCycle(writer, format, creationTime));
    KeepFirstFailure(hr, writer->endElement("lom:lom"));
    // Any failure discards the partly written text rather than returning a truncated document.
    return SUCCEEDED(hr) ? LomXml::WrittenText(writer) : std::string();
}

HRESULT CPackageMetadataFile::Write(const COrvelFilePath& target, const CAtlString& format, const CAtlString& title)
{
    // The identifier and time are temporaries whose c_str pointers stay valid until the end of
    // this full expression, which covers the whole Text call.
    const std::string text = Text(format, title, MakeRandomIdentifier().c_str(), MakeCreationTime().c_str());
    // Nothing is written when the text could not be made or there is no target path.
    if (text.empty() || target.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(FilePathText::ToUtf8(target), text.data(), text.size());
}
