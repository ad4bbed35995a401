#include "gallery/GalleryManifest.h"

#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <map>

namespace {

constexpr const char* kEmptyText = "\xEF\xBB\xBF";

// Writes the manifest document; one counter numbers every identifier, and
// each file item's resource takes the number after the item's own.
class CManifestXmlWriter
{
public:
    explicit CManifestXmlWriter(IORVELXMLWriter* writer) : m_writer(writer) {}

    HRESULT Write(const CGalleryManifest& manifest)
    {
        IORVELXMLWriter* w = m_writer;
        HRESULT hr = w->OutputXMLHeader();
        KeepFirstFailure(hr, w->startElement("manifest"));
        KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(m_counter).c_str()));
        KeepFirstFailure(hr, w->WriteTextAttribute("version", "2006-01"));
        KeepFirstFailure(hr, w->WriteTextAttribute("orvelgallery:filesource",
                                                   CGalleryItemFileHelper::GetClientSoftwareVersionInfo()));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns", kImsNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:adlcp", kAdlcpNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:lom", kLomNamespace));
        KeepFirstFailure(hr, w->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));

        KeepFirstFailure(hr, w->startElement("metadata"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schema", "ADL SCORM"));
        KeepFirstFailure(hr, w->WriteSimpleTextElement("schemaversion", "CAM 1.3"));
        KeepFirstFailure(hr, manifest.m_metadata.Write(w, true));
        KeepFirstFailure(hr, w->endElement("metadata"));

        KeepFirstFailure(hr, w->startElement("organizations"));
        KeepFirstFailure(hr, w->WriteTextAttribute("default", Id(m_counter + 1).c_str()));
        for (const CGalleryOrganization& organization : manifest.m_organizations) {
            KeepFirstFailure(hr, w->startElement("organization"));
            KeepFirstFailure(hr, w->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
            KeepFirstFailure(hr, w->WriteTextAttribute("orvelgallery:readonly",
                                                       organization.m_readOnly ? "true" : "false"));
            KeepFirstFailure(hr, Title(organization.m_metadata));
            for (const CGalleryActivity& folder : organization.m_folders)
                KeepFirstFailure(hr, Folder(folder));
            KeepFirstFailure(hr, Metadata(organization.m_metadata));
            KeepFirstFailure(hr, w->endElement("organization"));
        }
        KeepFirstFailure(hr, w->endElement("organizations"));

        KeepFirstFailure(hr, w->startElement("resources"));
        for (const CGalleryOrganization& organization : manifest.m_organizations)
            for (const CGalleryActivity& folder : organization.m_folders)
                KeepFirstFailure(hr, Resources(folder));
        KeepFirstFailure(hr, w->endElement("resources"));
        KeepFirstFailure(hr, w->endElement("manifest"));
        return hr;
    }

private:
    static std::string Id(int number) { return "id" + std::to_string(number); }

    HRESULT Title(const CGalleryMetadata& metadata)
    {
        const CAtlString title = metadata.GetTitle();
        const std::string text = title.IsEmpty() ? std::string(kEmptyText) : FilePathText::ToUtf8(title);
        return m_writer->WriteEscapedSimpleTextElement("title", text.c_str());
    }

    HRESULT Metadata(const CGalleryMetadata& metadata)
    {
        HRESULT hr = m_writer->startElement("metadata");
        KeepFirstFailure(hr, metadata.Write(m_writer, true));
        KeepFirstFailure(hr, m_writer->endElement("metadata"));
        return hr;
    }

    HRESULT Folder(const CGalleryActivity& folder)
    {
        HRESULT hr = m_writer->startElement("item");
        KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
        KeepFirstFailure(hr, Title(folder.m_metadata));
        for (const CGalleryActivity& sub : folder.m_subFolders)
            KeepFirstFailure(hr, Folder(sub));
        for (const CGalleryFile& file : folder.m_files) {
            KeepFirstFailure(hr, m_writer->startElement("item"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(++m_counter).c_str()));
            m_resourceNumbers[&file] = ++m_counter;
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifierref", Id(m_counter).c_str()));
            KeepFirstFailure(hr, Title(file.m_metadata));
            KeepFirstFailure(hr, Metadata(file.m_metadata));
            KeepFirstFailure(hr, m_writer->endElement("item"));
        }
        KeepFirstFailure(hr, Metadata(folder.m_metadata));
        KeepFirstFailure(hr, m_writer->endElement("item"));
        return hr;
    }

    // The files of the sub-folders, deepest first, then the folder's own.
    HRESULT Resources(const CGalleryActivity& folder)
    {
        HRESULT hr = S_OK;
        for (const CGalleryActivity& sub : folder.m_subFolders)
            KeepFirstFailure(hr, Resources(sub));
        for (const CGalleryFile& file : folder.m_files) {
            const std::string href = FilePathText::ToUtf8(file.m_href);
            KeepFirstFailure(hr, m_writer->startElement("resource"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("identifier", Id(m_resourceNumbers[&file]).c_str()));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("type", "webcontent"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("adlcp:scormType", "asset"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("href", href.c_str()));
            KeepFirstFailure(hr, m_writer->startElement("file"));
            KeepFirstFailure(hr, m_writer->WriteTextAttribute("href", href.c_str()));
            KeepFirstFailure(hr, m_writer->endElement("file"));
            KeepFirstFailure(hr, m_writer->endElement("resource"));
        }
        return hr;
    }

    IORVELXMLWriter* m_writer;
    int m_counter = 1;
    std::map<const CGalleryFile*, int> m_resourceNumbers;
};

void CollectFiles(const CGalleryActivity& folder, std::vector<const CGalleryFile*>& files)
{
    for (const CGalleryActivity& sub : folder.m_subFolders)
        CollectFiles(sub, files);
    for (const CGalleryFile& file : folder.m_files)
        files.push_back(&file);
}

bool HasExtension(const COrvelFilePath& path, const char16_t* extension)
{
    return path.GetFileExtension().CompareNoCase(extension) == 0;
}

} // namespace

std::string CGalleryManifest::XmlText() const
{
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    CManifestXmlWriter manifestWriter(writer);
    if (FAILED(manifestWriter.Write(*this)))
        return std::string();
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

HRESULT CGalleryManifest::CopyFiles(const COrvelDirectoryPath& folder) const
{
    std::vector<const CGalleryFile*> files;
    for (const CGalleryOrganization& organization : m_organizations)
        for (const CGalleryActivity& top : organization.m_folders)
            CollectFiles(top, files);
    for (const CGalleryFile* file : files) {
        // An href read from a collection names a file of its content folder,
        // never one elsewhere.
        if (!IsPlainPathName(file->m_href))
            return E_FAIL;
        const COrvelFilePath source = m_contentFolder.CreateFilePath(file->m_href);
        const COrvelFilePath target = folder.CreateFilePath(file->m_href);
        if (source.IsEqualPath(target))
            continue;
        if (!CFileManipulator::CopyFileTo(source, target, false))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT CGalleryManifest::SaveAs(const COrvelFilePath& path) const
{
    if (path.IsEmptyPath())
        return E_INVALIDARG;
    const CAtlString extension = path.GetFileExtension();
    if (path.IsDirectory() || (!path.FileExists() && extension.IsEmpty())) {
        const COrvelDirectoryPath folder(path.GetFilePathString());
        if (!CDirectoryManipulator::CreateDirectory(folder))
            return E_FAIL;
        const HRESULT hr = SaveAs(folder.CreateFilePath(u"imsmanifest.xml"));
        return FAILED(hr) ? hr : CopyFiles(folder);
    }
    if (HasExtension(path, u".gallery")) {
        const COrvelDirectoryPath folder =
            CDirectoryManipulator::CreateUniqueSubDirectory(COrvelDirectoryPath::GetTempDirectoryPath(), u"gallery");
        if (folder.IsEmptyPath())
            return E_FAIL;
        const CAutoDirectoryDestructor removeFolder(folder);
        HRESULT hr = SaveAs(COrvelFilePath(folder.GetDirectoryPathString()));
        if (SUCCEEDED(hr))
            hr = CZipHelper::ZipFolderToFile(folder, path);
        return hr;
    }
    if (HasExtension(path, u".xml")) {
        const std::string text = XmlText();
        if (text.empty())
            return E_FAIL;
        return WholeFile::Replace(FilePathText::ToUtf8(path), text.data(), text.size());
    }
    return E_NOTIMPL;
}
