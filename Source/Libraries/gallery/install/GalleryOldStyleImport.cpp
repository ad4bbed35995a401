/*
 * Imports an old-style tree of folders into an activity of a manifest. In each folder, an index
 * file lists items, which are converted into the collection's content folder and added as files;
 * each subfolder becomes a child activity, imported in turn. One ImportContext is shared by the
 * whole walk, and its counter gives every file and activity a creation time one above the last. A
 * record that cannot be imported is skipped, while an unreadable index or a failed activity stops
 * the walk and keeps what was added so far.
 */
#include "gallery/install/GalleryOldStyleImport.h"

#include "foundation/FilePathText.h"
#include "foundation/XMLElementReader.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace {

// What one import hands down its folders.
struct ImportContext
{
    COrvelDirectoryPath content;   // the collection's folder, where converted items go
    COrvelDirectoryPath itemBase;  // where every index's files are looked up
    CAtlString version;            // of every folder made
    uint32_t next;                 // the next creation time
    // May be null; when set, it hears 0 once per index read, and a failure it returns stops the
    // import.
    IGalleryManifestOpenObserver* observer;
};

struct IndexRecord
{
    CAtlString name;
    CAtlString file;
};

bool IsLink(const std::string& path)
{
    std::error_code error;
    // With the error_code form, an entry that cannot be checked counts as no link and is entered.
    return std::filesystem::is_symlink(path, error);
}

// The records of an index file: E_INVALIDARG when it cannot be read or
// parsed. Records without a "file" are left out.
HRESULT ReadIndex(const COrvelFilePath& index, std::vector<IndexRecord>& records)
{
    // The whole file is read in binary form and then parsed.
    std::ifstream in(FilePathText::ToUtf8(index), std::ios::binary);
    if (!in)
        return E_INVALIDARG;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::move(text))))
        return E_INVALIDARG;
    TiXmlElement* root = document.RootElement();
    CAtlStringA rootName;
    // A root other than "content", or no records, gives S_OK with nothing read; only an unreadable
    // or unparsable file is an error.
    if (root == nullptr || FAILED(CXMLElementReader::GetNodeName(root, rootName)) ||
        std::string_view(rootName.GetString()) != "content")
        return S_OK;
    CAtlArray<TiXmlElement*> elements;
    if (FAILED(CXMLElementReader::GetNamedChildNodes(root, elements, "content/items/record")))
        return S_OK;
    for (UINT i = 0; i < elements.GetCount(); ++i) {
        IndexRecord record;
        if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(elements[i], "file", record.file)))
            continue;
        // A record without a name gets an empty title instead of being skipped.
        if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(elements[i], "name", record.name)))
            record.name.Empty();
        records.push_back(record);
    }
    return S_OK;
}

// Converts one listed item into the collection's folder and describes it
// as an item of folder; false when the record is skipped.
bool ImportItem(CGalleryActivity* folder, const IndexRecord& record, ImportContext& context)
{
    // An absolute path or one with a ".." segment is refused, so items are taken only from below
    // itemBase.
    if (!CGalleryOldStyleImport::IsItemPathInside(record.file))
        return false;
    const COrvelFilePath source = context.itemBase.CreateFilePath(record.file);
    std::error_code error;
    // The source must be a regular file; a folder, a missing file or an error skips the record.
    if (!std::filesystem::is_regular_file(FilePathText::ToUtf8(source), error))
        return false;
    const COrvelFilePath converted =
        context.content.CreateTempFileNameInDirectory(source.GetBaseFileName(), CAtlString(u".galleryitem"));
    if (converted.IsEmptyPath() || FAILED(CGallery::ConvertFile(source, converted)))
        return false;

    CGalleryFile* file = nullptr;
    if (FAILED(CGalleryFile::CreateInstance(&file)))
        return false;
    CGalleryMetadata* metadata = file->GetMetadata();
    HRESULT hr = metadata->Load(converted);
    if (SUCCEEDED(hr)) {
        // The format loaded from the converted file is written back after the other fields; a null
        // one becomes empty.
        const CAtlString format(metadata->GetFormat() != nullptr ? metadata->GetFormat() : u"");
        file->SetParent(folder);
        const CAtlString href = converted.GetFileName();
        hr = file->SetHref(href);
        // The creation time is taken from the counter even when setting the href failed.
        metadata->SetCreationDateTime(context.next++);
        if (SUCCEEDED(hr))
            hr = metadata->SetVersion(folder->GetMetadata()->GetVersion());
        if (SUCCEEDED(hr))
            hr = metadata->SetIdentifier(CGallery::NewIdentifier(CAtlString(folder->GetIdentifier()),
                                                                 CGallery::EncodeFileURI(href, u"", u'_')));
        if (SUCCEEDED(hr))
            hr = metadata->SetFormat(format);
        if (SUCCEEDED(hr)) {
            // Every earlier title goes; only the record's name, in the default language, stays.
            metadata->GetTitle()->RemoveAll();
            hr = metadata->GetTitle()->ReplaceString(CGallery::DefaultLanguage, record.name);
        }
        if (SUCCEEDED(hr))
            hr = metadata->Write(converted, false);
        if (SUCCEEDED(hr))
            hr = folder->GetFiles()->Add(file);
    }
    if (FAILED(hr)) {
        // The converted file stays: nothing else refers to it.
        CGallery::DisposeRecord(&file);
        return false;
    }
    return true;
}

HRESULT GetActivity(CGalleryActivity* folder, const COrvelDirectoryPath& source, ImportContext& context)
{
    const COrvelFilePath index = source.CreateFilePath(CAtlString(CGalleryOldStyleImport::IndexFileName));
    std::error_code error;
    // An index must exist and be non-empty; if its size cannot be read, it is passed over and only
    // the subfolders are walked.
    if (index.FileExists() && std::filesystem::file_size(FilePathText::ToUtf8(index), error) > 0 && !error) {
        std::vector<IndexRecord> records;
        HRESULT hr = ReadIndex(index, records);
        if (FAILED(hr))
            return hr;
        if (context.observer != nullptr) {
            hr = context.observer->NotifyOpenProgress(0.0f);
            if (FAILED(hr))
                return hr;
        }
        // ImportItem's answer is ignored, so skipped records do not stop the folder.
        for (const IndexRecord& record : records)
            ImportItem(folder, record, context);
    }

    CAtlArray<COrvelDirectoryPath> folders;
    // Every sub-folder ("*.*" here would want a dot in the name).
    source.ListSubDirectories(CAtlString(u"*"), folders, false);
    for (UINT i = 0; i < folders.GetCount(); ++i) {
        // A link to a folder could lead back up without end.
        if (IsLink(FilePathText::ToUtf8(folders[i].GetDirectoryPathString())))
            continue;
        // Each subfolder becomes a new activity that shares its parent's organization.
        CGalleryActivity* activity = nullptr;
        HRESULT hr = CGalleryActivity::CreateInstance(&activity);
        if (FAILED(hr))
            return hr;
        activity->SetParent(folder);
        activity->SetOrganization(folder->GetOrganization());
        CAtlString name = CGallery::Trim(folders[i].GetLastDirectoryName());
        // A name that is empty after trimming becomes CGallery::UntitledForFilenames.
        if (CGallery::IsEmptyString(name))
            name = CGallery::UntitledForFilenames;
        CGalleryMetadata* metadata = activity->GetMetadata();
        hr = metadata->SetIdentifier(CGallery::NewIdentifier(CAtlString(folder->GetIdentifier()), CAtlString()));
        if (SUCCEEDED(hr))
            hr = metadata->SetVersion(context.version);
        metadata->SetCreationDateTime(context.next++);
        if (SUCCEEDED(hr))
            hr = metadata->GetTitle()->ReplaceString(CGallery::DefaultLanguage, name);
        if (FAILED(hr)) {
            CGallery::DisposeRecord(&activity);
            return hr;
        }
        // The result of the recursion is held until the activity has been added; a failure inside
        // then ends the walk over the remaining sibling folders.
        const HRESULT inner = GetActivity(activity, folders[i], context);
        // Kept in the tree even when its import stopped: what was read stays.
        hr = folder->GetActivities()->Add(activity);
        if (FAILED(hr)) {
            CGallery::DisposeRecord(&activity);
            return hr;
        }
        if (FAILED(inner))
            return inner;
    }
    return S_OK;
}

} // namespace

bool CGalleryOldStyleImport::IsItemPathInside(const CAtlString& file)
{
    const std::u16string_view path(file.GetString());
    // An empty path or one starting with a slash or backslash is refused. Each segment between
    // slashes or backslashes is then checked: "a/../b" is refused at its second segment, while
    // "a/b.." passes.
    if (path.empty() || path.front() == u'/' || path.front() == u'\\')
        return false;
    size_t start = 0;
    // With start running up to size, the last segment is checked even when it is empty.
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

HRESULT CGalleryOldStyleImport::OpenOldStyleManifest(CGalleryActivity* target, const COrvelFilePath& index,
                                                     const COrvelDirectoryPath& itemBase,
                                                     IGalleryManifestOpenObserver* observer)
{
    if (target == nullptr || target->GetManifest() == nullptr)
        return E_INVALIDARG;
    // The target's manifest supplies the content folder, and one new version and the current time
    // start the whole import.
    ImportContext context{target->GetManifest()->GetContentDirectoryPath(), itemBase,
                          CGalleryMetadata::NewVersion(false), CGalleryMetadata::NowDateTime(), observer};
    // The walk starts in the folder that holds the index file.
    const HRESULT hr = GetActivity(target, index.GetDirectoryPath(), context);
    // Any success code, S_FALSE included, becomes S_OK.
    return FAILED(hr) ? hr : S_OK;
}
