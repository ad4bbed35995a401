// The package manifest and metadata files. Both are built as text first and
// then replace their file whole, so that a document's working folder never
// holds half a manifest, whatever happens during the write.
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/LomXml.h"

#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/Guid.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <ctime>

namespace {

CAtlStringA s_softwareVersionInfo;

std::string Text(IORVELXMLWriter* writer)
{
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The file's path below the base folder, "/"-separated; false for a file
// that does not lie below it (never listed: its reference would leave the
// package).
bool RelativeReference(const std::string& base, const COrvelFilePath& file, std::string& relative)
{
    const std::string path = FilePathText::ToUtf8(file);
    if (base.empty() || path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 ||
        path[base.size()] != '/')
        return false;
    relative = path.substr(base.size() + 1);
    return true;
}

HRESULT WriteFileElements(IORVELXMLWriter* writer, const std::string& base, CAtlArray<COrvelFilePath>& files)
{
    HRESULT hr = S_OK;
    for (UINT i = 0; i < files.GetCount(); i++) {
        std::string relative;
        if (!RelativeReference(base, files[i], relative))
            continue;
        KeepFirstFailure(hr, writer->startElement("file"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("href", relative.c_str()));
        KeepFirstFailure(hr, writer->endElement("file"));
    }
    return hr;
}

HRESULT WriteResource(IORVELXMLWriter* writer, const char* identifier, const std::string& base,
                      CAtlArray<COrvelFilePath>& files)
{
    HRESULT hr = writer->startElement("resource");
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", identifier));
    KeepFirstFailure(hr, WriteFileElements(writer, base, files));
    KeepFirstFailure(hr, writer->endElement("resource"));
    return hr;
}

using LomXml::Simple;
using LomXml::SourceValue;

// "lom:string" with language "en" inside the named element; the text is
// escaped, and an empty one becomes U+FEFF.
HRESULT LomString(IORVELXMLWriter* writer, const char* name, const std::string& text)
{
    const std::string shown = text.empty() ? FilePathText::ToUtf8(CAtlString(kEmptyMetadataText)) : text;
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, LomXml::LanguageString(writer, CAtlString(u"en"), shown));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

bool EqualsNoCase(const char* text, const char* wanted)
{
    if (text == nullptr)
        return false;
    for (; *text != 0 && *wanted != 0; ++text, ++wanted) {
        char a = *text;
        char b = *wanted;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return *text == 0 && *wanted == 0;
}

CAtlString AttributeText(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? MakeWideStringFromUTF8String(CAtlStringA(value)) : CAtlString();
}

} // namespace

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
    KeepFirstFailure(hr, writer->WriteTextAttribute("language", FilePathText::ToUtf8(language).c_str()));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(text.c_str()));
    KeepFirstFailure(hr, writer->endElement("lom:string"));
    return hr;
}

HRESULT LomXml::SourceValue(IORVELXMLWriter* writer, const char* name, const char* value)
{
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, Simple(writer, "lom:source", "LOMv1.0"));
    KeepFirstFailure(hr, Simple(writer, "lom:value", value));
    KeepFirstFailure(hr, writer->endElement(name));
    return hr;
}

void CGalleryItemFileHelper::SetClientSoftwareVersionInfo(const CAtlStringA& text)
{
    s_softwareVersionInfo = text;
}

const CAtlStringA& CGalleryItemFileHelper::GetClientSoftwareVersionInfo()
{
    return s_softwareVersionInfo;
}

std::string CGalleryItemFileHelper::ManifestXmlText(CAtlArray<COrvelFilePath>& pages, CAtlArray<COrvelFilePath>& images,
                                                    CAtlArray<COrvelFilePath>& sounds,
                                                    CAtlArray<CAtlString>& attachmentReferences,
                                                    CAtlArray<CAtlString>& attachmentDescriptions,
                                                    CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                                    CAtlArray<COrvelFilePath>& objectMetadata)
{
    if (pages.IsEmpty())
        return std::string();
    std::string base = FilePathText::ToUtf8(pages[0].GetDirectoryPath().GetDirectoryPathString());
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    HRESULT hr = writer->OutputXMLHeader();
    KeepFirstFailure(hr, writer->startElement("manifest"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "id1"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("version", "2006-01"));
    if (!s_softwareVersionInfo.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttribute("orvelvantrica:filesource", s_softwareVersionInfo.GetString()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns", kImsNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:adlcp", kAdlcpNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelvantrica", kDocumentNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));

    KeepFirstFailure(hr, writer->startElement("metadata"));
    KeepFirstFailure(hr, Simple(writer, "schema", "ADL SCORM"));
    KeepFirstFailure(hr, Simple(writer, "schemaversion", "CAM 1.3"));
    KeepFirstFailure(hr, Simple(writer, "adlcp:location", "metadata.xml"));
    KeepFirstFailure(hr, writer->endElement("metadata"));
    KeepFirstFailure(hr, writer->startElement("organizations"));
    KeepFirstFailure(hr, writer->endElement("organizations"));

    KeepFirstFailure(hr, writer->startElement("resources"));
    KeepFirstFailure(hr, writer->startElement("resource"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "pages"));
    std::string first;
    if (!RelativeReference(base, pages[0], first))
        first = FilePathText::ToUtf8(pages[0].GetFileName());
    KeepFirstFailure(hr, writer->WriteTextAttribute("href", first.c_str()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("type", "webcontent"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("adlcp:scormType", "asset"));
    KeepFirstFailure(hr, WriteFileElements(writer, base, pages));
    KeepFirstFailure(hr, writer->endElement("resource"));
    KeepFirstFailure(hr, WriteResource(writer, "images", base, images));
    KeepFirstFailure(hr, WriteResource(writer, "sounds", base, sounds));
    KeepFirstFailure(hr, writer->startElement("resource"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "attachments"));
    for (UINT i = 0; i < attachmentReferences.GetCount(); i++) {
        KeepFirstFailure(hr, writer->startElement("file"));
        KeepFirstFailure(hr, writer->WriteTextAttributeW("href", attachmentReferences[i]));
        KeepFirstFailure(hr, writer->WriteTextAttributeW(
                                 "orvelvantrica:description",
                                 i < attachmentDescriptions.GetCount() ? attachmentDescriptions[i] : CAtlString()));
        KeepFirstFailure(hr, writer->endElement("file"));
    }
    KeepFirstFailure(hr, writer->endElement("resource"));
    KeepFirstFailure(hr, WriteResource(writer, "flash", base, flash));
    KeepFirstFailure(hr, WriteResource(writer, "videos", base, videos));
    KeepFirstFailure(hr, WriteResource(writer, "annotationmetadata", base, objectMetadata));
    KeepFirstFailure(hr, writer->endElement("resources"));
    KeepFirstFailure(hr, writer->endElement("manifest"));
    return SUCCEEDED(hr) ? Text(writer) : std::string();
}

HRESULT CGalleryItemFileHelper::WriteManifestXml(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                                 CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                                 CAtlArray<CAtlString>& attachmentReferences,
                                                 CAtlArray<CAtlString>& attachmentDescriptions,
                                                 CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                                 CAtlArray<COrvelFilePath>& objectMetadata)
{
    const std::string text = ManifestXmlText(pages, images, sounds, attachmentReferences, attachmentDescriptions, flash,
                                             videos, objectMetadata);
    if (text.empty() || target.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(FilePathText::ToUtf8(target), text.data(), text.size());
}

HRESULT CGalleryItemFileHelper::WriteLomMetaMetadata(IORVELXMLWriter* writer)
{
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

std::string CGalleryItemFileHelper::MakeRandomIdentifier()
{
    return std::string("http://") + kIdentifierHost + "/randomid?id=" + NewRandomUuidText();
}

std::string CGalleryItemFileHelper::MakeCreationTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CGalleryItemFileHelper::MetadataXmlText(const CAtlString& format, const CAtlString& title,
                                                    const char* identifier, const char* creationTime)
{
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    HRESULT hr = writer->OutputXMLHeader();
    KeepFirstFailure(hr, writer->startElement("lom:lom"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:lom", kLomNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));

    KeepFirstFailure(hr, WriteLomMetaMetadata(writer));

    KeepFirstFailure(hr, writer->startElement("lom:general"));
    KeepFirstFailure(hr, writer->startElement("lom:identifier"));
    KeepFirstFailure(hr, Simple(writer, "lom:category", "URI"));
    KeepFirstFailure(hr, writer->startElement("lom:entry"));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(identifier));
    KeepFirstFailure(hr, writer->endElement("lom:entry"));
    KeepFirstFailure(hr, writer->endElement("lom:identifier"));
    KeepFirstFailure(hr, LomString(writer, "lom:title", FilePathText::ToUtf8(title)));
    KeepFirstFailure(hr, LomString(writer, "lom:description", std::string()));
    KeepFirstFailure(hr, LomString(writer, "lom:keyword", std::string()));
    KeepFirstFailure(hr, writer->endElement("lom:general"));

    KeepFirstFailure(hr, writer->startElement("lom:technical"));
    KeepFirstFailure(hr, writer->startElement("lom:format"));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(FilePathText::ToUtf8(format).c_str()));
    KeepFirstFailure(hr, writer->endElement("lom:format"));
    KeepFirstFailure(hr, writer->endElement("lom:technical"));

    KeepFirstFailure(hr, writer->startElement("lom:rights"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:cost", "no"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:copyrightAndOtherRestrictions", "yes"));
    KeepFirstFailure(hr, LomString(writer, "lom:description", std::string()));
    KeepFirstFailure(hr, writer->endElement("lom:rights"));

    KeepFirstFailure(hr, writer->startElement("lom:lifeCycle"));
    KeepFirstFailure(hr, writer->startElement("orvelgallery:creationdatetime"));
    KeepFirstFailure(hr, writer->WriteEscapedElementContents(creationTime));
    KeepFirstFailure(hr, writer->endElement("orvelgallery:creationdatetime"));
    KeepFirstFailure(hr, LomString(writer, "lom:version", creationTime));
    KeepFirstFailure(hr, SourceValue(writer, "lom:status", "final"));
    KeepFirstFailure(hr, writer->endElement("lom:lifeCycle"));
    KeepFirstFailure(hr, writer->endElement("lom:lom"));
    return SUCCEEDED(hr) ? Text(writer) : std::string();
}

HRESULT CGalleryItemFileHelper::WriteMetadataXml(const COrvelFilePath& target, const CAtlString& format,
                                                 const CAtlString& title)
{
    const std::string text = MetadataXmlText(format, title, MakeRandomIdentifier().c_str(), MakeCreationTime().c_str());
    if (text.empty())
        return E_FAIL;
    if (target.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(FilePathText::ToUtf8(target), text.data(), text.size());
}

bool CGalleryItemFileHelper::ParseManifestXml(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                              CAtlArray<CAtlString>& attachmentReferences,
                                              CAtlArray<CAtlString>& attachmentDescriptions)
{
    std::vector<BYTE> bytes;
    if (manifest.IsEmptyPath() || !WholeFile::ReadAtMost(FilePathText::ToUtf8(manifest), bytes, kMaxManifestSize))
        return false;
    return ParseManifestXmlText(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), pages,
                                attachmentReferences, attachmentDescriptions);
}

bool CGalleryItemFileHelper::ParseManifestXmlText(std::string text, CAtlArray<CAtlString>& pages,
                                                  CAtlArray<CAtlString>& attachmentReferences,
                                                  CAtlArray<CAtlString>& attachmentDescriptions)
{
    if (text.size() > kMaxManifestSize)
        return false;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::move(text))))
        return false;
    TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return false;
    TiXmlElement* resources = root->FirstChildElement("resources");
    if (resources == nullptr)
        return true;
    for (TiXmlElement* resource = resources->FirstChildElement(); resource != nullptr;
         resource = resource->NextSiblingElement()) {
        const char* identifier = resource->Attribute("identifier");
        if (EqualsNoCase(identifier, "pages")) {
            for (TiXmlElement* file = resource->FirstChildElement(); file != nullptr;
                 file = file->NextSiblingElement()) {
                const char* href = file->Attribute("href");
                if (href != nullptr)
                    pages.Add(MakeWideStringFromUTF8String(CAtlStringA(href)));
            }
        } else if (EqualsNoCase(identifier, "attachments")) {
            for (TiXmlElement* file = resource->FirstChildElement(); file != nullptr;
                 file = file->NextSiblingElement()) {
                attachmentReferences.Add(AttributeText(file, "href"));
                attachmentDescriptions.Add(AttributeText(file, "orvelvantrica:description"));
            }
        }
    }
    return true;
}
