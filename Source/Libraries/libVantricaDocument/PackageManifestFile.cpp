// The package manifest. It is built as text first and then replaces its
// file whole, so that a document's working folder never holds half a
// manifest, whatever happens during the write.
#include "libVantricaDocument/PackageManifestFile.h"

#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/LomXml.h"
#include "libVantricaDocument/PackageConstants.h"

#include <tinyxml.h>

#include <vector>

namespace {

// Shared by every manifest written in this process: SetClientSoftwareVersionInfo sets it, and
// WriteManifestHead writes it as the orvelvantrica:filesource attribute only while it is
// non-empty.
CAtlStringA s_softwareVersionInfo;

// The file's path below the base folder, "/"-separated; false for a file
// that does not lie below it (never listed: its reference would leave the
// package).
bool RelativeReference(const std::string& base, const COrvelFilePath& file, std::string& relative)
{
    const std::string path = FilePathText::ToUtf8(file);
    // For example, base "/w/doc" with path "/w/doc/p1.html" passes every test and gives "p1.html".
    // "/w/docs/x" fails because the character after the prefix is 's', not '/'. A path equal to
    // base, or to base plus "/", fails the size test, so relative is never empty.
    if (base.empty() || path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 ||
        path[base.size()] != '/')
        return false;
    relative = path.substr(base.size() + 1);
    return true;
}

// Writes one "file" element for each file below base. Files outside it are skipped and do not
// count as a failure. Each later step still runs after an earlier one fails, and hr collects the
// outcome through KeepFirstFailure.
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
    // The same pattern runs through every writer here: each step is attempted and the result
    // gathers in hr, so an element that was started is always given its end call.
    HRESULT hr = writer->startElement("resource");
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", identifier));
    KeepFirstFailure(hr, WriteFileElements(writer, base, files));
    KeepFirstFailure(hr, writer->endElement("resource"));
    return hr;
}

// The start of "manifest" with its attributes, the "metadata" block and the
// empty "organizations".
HRESULT WriteManifestHead(IORVELXMLWriter* writer)
{
    HRESULT hr = writer->OutputXMLHeader();
    KeepFirstFailure(hr, writer->startElement("manifest"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "id1"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("version", "2006-01"));
    // An empty identification leaves the attribute out altogether, so it is never written with an
    // empty value.
    if (!s_softwareVersionInfo.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttribute("orvelvantrica:filesource", s_softwareVersionInfo.GetString()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns", kImsNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:adlcp", kAdlcpNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelvantrica", kDocumentNamespace));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));

    KeepFirstFailure(hr, writer->startElement("metadata"));
    KeepFirstFailure(hr, LomXml::Simple(writer, "schema", "ADL SCORM"));
    KeepFirstFailure(hr, LomXml::Simple(writer, "schemaversion", "CAM 1.3"));
    KeepFirstFailure(hr, LomXml::Simple(writer, "adlcp:location", "metadata.xml"));
    KeepFirstFailure(hr, writer->endElement("metadata"));
    KeepFirstFailure(hr, writer->startElement("organizations"));
    KeepFirstFailure(hr, writer->endElement("organizations"));
    return hr;
}

// The pages resource, which names the first page as the package's entry.
HRESULT WritePagesResource(IORVELXMLWriter* writer, const std::string& base, CAtlArray<COrvelFilePath>& pages)
{
    HRESULT hr = writer->startElement("resource");
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "pages"));
    std::string first;
    // Precondition: pages holds at least one entry, which Text checks before calling here. Text
    // takes base from this page's own folder, so normally it lies below base. Otherwise the href
    // falls back to the bare file name.
    if (!RelativeReference(base, pages[0], first))
        first = FilePathText::ToUtf8(pages[0].GetFileName());
    KeepFirstFailure(hr, writer->WriteTextAttribute("href", first.c_str()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("type", "webcontent"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("adlcp:scormType", "asset"));
    KeepFirstFailure(hr, WriteFileElements(writer, base, pages));
    KeepFirstFailure(hr, writer->endElement("resource"));
    return hr;
}

// Attachments are named by the references the caller made, each with its
// description.
HRESULT WriteAttachmentsResource(IORVELXMLWriter* writer, CAtlArray<CAtlString>& references,
                                 CAtlArray<CAtlString>& descriptions)
{
    HRESULT hr = writer->startElement("resource");
    KeepFirstFailure(hr, writer->WriteTextAttribute("identifier", "attachments"));
    // Reference i is paired with description i. When there are fewer descriptions than references,
    // the extra references get an empty description. Extra descriptions are never written.
    for (UINT i = 0; i < references.GetCount(); i++) {
        KeepFirstFailure(hr, writer->startElement("file"));
        KeepFirstFailure(hr, writer->WriteTextAttributeW("href", references[i]));
        KeepFirstFailure(hr, writer->WriteTextAttributeW("orvelvantrica:description",
                                                         i < descriptions.GetCount() ? descriptions[i] : CAtlString()));
        KeepFirstFailure(hr, writer->endElement("file"));
    }
    KeepFirstFailure(hr, writer->endElement("resource"));
    return hr;
}

// Compares the two texts with an ASCII-only case fold, and both must end together. So "Pages"
// equals "pages", but "page" does not. A null text is always false, which covers a resource with
// no identifier.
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
    // A missing attribute gives an empty string rather than being skipped. This keeps references
    // and descriptions the same length and in step, index by index.
    return value != nullptr ? MakeWideStringFromUTF8String(CAtlStringA(value)) : CAtlString();
}

} // namespace

CAtlStringA CPackageManifestFile::BuildIdentification(const char* buildNumber)
{
    CAtlStringA text("ORVEL Vantrica Macintosh Version ");
    // A null build number gives the fixed prefix alone.
    text += buildNumber != nullptr ? buildNumber : "";
    return text;
}

void CPackageManifestFile::SetClientSoftwareVersionInfo(const CAtlStringA& text)
{
    s_softwareVersionInfo = text;
}

const CAtlStringA& CPackageManifestFile::GetClientSoftwareVersionInfo()
{
    return s_softwareVersionInfo;
}

std::string CPackageManifestFile::Text(CAtlArray<COrvelFilePath>& pages, CAtlArray<COrvelFilePath>& images,
                                       CAtlArray<COrvelFilePath>& sounds, CAtlArray<CAtlString>& attachmentReferences,
                                       CAtlArray<CAtlString>& attachmentDescriptions, CAtlArray<COrvelFilePath>& flash,
                                       CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata)
{
    // With no pages there is no entry point. The empty result is what Write turns into E_FAIL.
    if (pages.IsEmpty())
        return std::string();
    // The folder of the first page is the base that every listed file must lie below. Trailing
    // slashes are trimmed, so "/w/doc/" becomes "/w/doc", but a lone "/" is kept.
    std::string base = FilePathText::ToUtf8(pages[0].GetDirectoryPath().GetDirectoryPathString());
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    HRESULT hr = WriteManifestHead(writer);
    KeepFirstFailure(hr, writer->startElement("resources"));
    KeepFirstFailure(hr, WritePagesResource(writer, base, pages));
    KeepFirstFailure(hr, WriteResource(writer, "images", base, images));
    KeepFirstFailure(hr, WriteResource(writer, "sounds", base, sounds));
    KeepFirstFailure(hr, WriteAttachmentsResource(writer, attachmentReferences, attachmentDescriptions));
    KeepFirstFailure(hr, WriteResource(writer, "flash", base, flash));
    KeepFirstFailure(hr, WriteResource(writer, "videos", base, videos));
    KeepFirstFailure(hr, WriteResource(writer, "annotationmetadata", base, objectMetadata));
    KeepFirstFailure(hr, writer->endElement("resources"));
    KeepFirstFailure(hr, writer->endElement("manifest"));
    // Any failed step gives an empty string, never a partial manifest.
    return SUCCEEDED(hr) ? LomXml::WrittenText(writer) : std::string();
}

HRESULT CPackageManifestFile::Write(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                    CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                    CAtlArray<CAtlString>& attachmentReferences,
                                    CAtlArray<CAtlString>& attachmentDescriptions, CAtlArray<COrvelFilePath>& flash,
                                    CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata)
{
    // The whole text is built before the target is touched, so a failure here leaves any existing
    // manifest as it was.
    const std::string text =
        Text(pages, images, sounds, attachmentReferences, attachmentDescriptions, flash, videos, objectMetadata);
    // An empty text or an empty target path returns E_FAIL without writing anything.
    if (text.empty() || target.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(FilePathText::ToUtf8(target), text.data(), text.size());
}

bool CPackageManifestFile::Parse(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                 CAtlArray<CAtlString>& attachmentReferences,
                                 CAtlArray<CAtlString>& attachmentDescriptions)
{
    std::vector<BYTE> bytes;
    // Reading stops at kMaxSize bytes, so an oversized manifest is never loaded whole. A file that
    // cannot be read gives false.
    if (manifest.IsEmptyPath() || !WholeFile::ReadAtMost(FilePathText::ToUtf8(manifest), bytes, kMaxSize))
        return false;
    return ParseText(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), pages,
                     attachmentReferences, attachmentDescriptions);
}

bool CPackageManifestFile::ParseText(std::string text, CAtlArray<CAtlString>& pages,
                                     CAtlArray<CAtlString>& attachmentReferences,
                                     CAtlArray<CAtlString>& attachmentDescriptions)
{
    // The size cap is checked again here because ParseText can also be called directly with text,
    // not only through Parse.
    if (text.size() > kMaxSize)
        return false;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::move(text))))
        return false;
    TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return false;
    // A manifest without "resources" is valid and returns true with nothing added. The output
    // arrays are only appended to, never cleared.
    TiXmlElement* resources = root->FirstChildElement("resources");
    if (resources == nullptr)
        return true;
    for (TiXmlElement* resource = resources->FirstChildElement(); resource != nullptr;
         resource = resource->NextSiblingElement()) {
        const char* identifier = resource->Attribute("identifier");
        // Resources are matched by identifier without regard to case. Every other resource,
        // including images and sounds, is ignored.
        if (EqualsNoCase(identifier, "pages")) {
            for (TiXmlElement* file = resource->FirstChildElement(); file != nullptr;
                 file = file->NextSiblingElement()) {
                // A page entry with no href is skipped, so pages may hold fewer entries than the
                // resource has children. Attachments, by contrast, always add to both lists.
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
