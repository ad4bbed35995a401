#include "pageengine/CrossPlatformClipboard.h"

#include "annotations/AnnotationArray.h"
#include "annotations/ITempFileManager.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/XMLElementReader.h"
#include "pageengine/AttachmentEntries.h"
#include "pageengine/ExternalDataProvider.h"

#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Asked of the file system without opening the file: a fifo named on a
// pasteboard must never be opened.
bool IsExistingRegularFile(const CAtlString& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(FilePathText::ToUtf8(path)), error);
}

// The UTF-8 text of an own type: S_OK when it is there and not empty.
HRESULT OwnText(const CPasteboardContent& data, const char* pboardType, CAtlStringA& text)
{
    if (!data.HasFormat(MimeNameOfPboardType(pboardType)))
        return E_FAIL;
    const CAtlStringA read = GetOwnTypeText(data, pboardType);
    if (read.IsEmpty())
        return E_FAIL;
    text = read;
    return S_OK;
}

} // namespace

size_t PasteboardFormatBound(std::string_view mime)
{
    return mime == kUriListMimeType || mime == kOrvelAttachmentsTabMimeType ? kMaxPasteboardFileListBytes
                                                                             : kMaxPasteboardTextBytes;
}

CPasteboardContent BoundedPasteboardContent(const CPasteboardContent& data)
{
    CPasteboardContent bounded;
    for (const std::string& mime : data.Formats()) {
        std::string bytes = data.Data(mime);
        if (bytes.size() <= PasteboardFormatBound(mime))
            bounded.SetData(mime, std::move(bytes));
    }
    return bounded;
}

// ------------------------------------------------------------ file list

HRESULT CPasteBoardUrlHelper::Initialize(const CPasteboardContent& data)
{
    // A list past its bound is not read at all.
    for (const char* mime : {kOrvelAttachmentsTabMimeType, kUriListMimeType}) {
        if (data.HasFormat(mime) && data.Data(mime).size() > PasteboardFormatBound(mime))
            return E_FAIL;
    }
    // The attachment entries when they are there (whether or not they
    // read), else the uri-list's local files: file names and a file URL
    // share it.
    std::vector<CAtlString> paths;
    if (!AttachmentFileListOnPasteboard(data, paths))
        return E_FAIL;
    return Take(paths) ? S_OK : E_FAIL;
}

CAtlString CPasteBoardUrlHelper::GetFileName(size_t index) const
{
    return index < m_files.size() ? m_files[index] : CAtlString();
}

bool CPasteBoardUrlHelper::Take(const std::vector<CAtlString>& paths)
{
    std::vector<CAtlString> files;
    for (const CAtlString& path : paths) {
        if (IsExistingRegularFile(path))
            files.push_back(path);
    }
    if (files.empty())
        return false;
    m_files = std::move(files);
    return true;
}

// ------------------------------------------------------------ clipboard

CCrossPlatformClipboard::CCrossPlatformClipboard(const CPasteboardContent& pasteboard, ITempFileManager* manager)
    : m_pasteboard(BoundedPasteboardContent(pasteboard)), m_pTempFileManager(manager)
{}

bool CCrossPlatformClipboard::HasPositionedGalleryItems()
{
    return m_pasteboard.HasFormat(kOrvelAnnotationExternalMimeType);
}

HRESULT CCrossPlatformClipboard::GetPositionedGalleryItems(CAtlStringA& xml)
{
    return OwnText(m_pasteboard, NSOrvelAnnotationPboardExternalType, xml);
}

bool CCrossPlatformClipboard::HasPageXMLFromMyself()
{
    return m_pasteboard.HasFormat(kOrvelPageMimeType);
}

HRESULT CCrossPlatformClipboard::GetPageXMLFromMyself(CAtlStringA& xml)
{
    return OwnText(m_pasteboard, NSOrvelPagePboardType, xml);
}

HRESULT CCrossPlatformClipboard::GetAnnotationXMLFromMyself(CAtlStringA& xml)
{
    // The first of the two types that is there answers.
    if (m_pasteboard.HasFormat(kOrvelAnnotationMimeType))
        return OwnText(m_pasteboard, NSOrvelAnnotationPboardType, xml);
    return OwnText(m_pasteboard, NSOrvelAnnotationPboardExternalType, xml);
}

bool CCrossPlatformClipboard::HasFiles()
{
    // Sound and video need the application's settings, which the engine
    // has not: a file of either kind is still a file.
    switch (IsAnnotationInPasteBoardObject(m_pasteboard, tagMEDIAKINDS{})) {
    case kClipFiles:
    case kClipTemplateFile:
    case kClipAttachments:
        return true;
    default:
        break;
    }
    // This program's own annotation XML counts as files: they are made
    // from it.
    CAtlStringA xml;
    return SUCCEEDED(GetAnnotationXMLFromMyself(xml));
}

HRESULT CCrossPlatformClipboard::CopyFilesToFolder(const COrvelDirectoryPath& folder,
                                                   CAtlArray<COrvelFilePath>& files)
{
    CAtlStringA xml;
    if (SUCCEEDED(GetAnnotationXMLFromMyself(xml))) {
        TiXmlDocument document;
        const HRESULT hr =
            InitializeTiXmlDocumentFromText(&document, std::string(xml.GetString(), static_cast<size_t>(xml.GetLength())));
        if (FAILED(hr))
            return hr;
        TiXmlElement* root = document.RootElement();
        CAnnotationArray objects;
        if (root == nullptr || m_pTempFileManager == nullptr ||
            FAILED(m_pTempFileManager->LoadAnnotationsFromPrivateClipboardFormat(root, objects)))
            return S_OK;
        // The provider's files go with it; the copies stay.
        CExternalDataProvider provider(objects);
        COrvelFilePathArray items;
        provider.GetGalleryItemFiles(items);
        for (size_t i = 0; i < items.GetCount(); i++) {
            const COrvelFilePath copy = CopyFileIntoFolder(items[i], folder);
            if (!copy.IsEmptyPath())
                files.Add(copy);
        }
        return S_OK;
    }
    CPasteBoardUrlHelper list;
    if (SUCCEEDED(list.Initialize(m_pasteboard))) {
        for (size_t i = 0; i < list.GetNumberOfFiles(); i++) {
            const COrvelFilePath copy = CopyFileIntoFolder(COrvelFilePath(list.GetFileName(i)), folder);
            if (!copy.IsEmptyPath())
                files.Add(copy);
        }
    }
    return S_OK;
}

COrvelFilePath CopyFileIntoFolder(const COrvelFilePath& file, const COrvelDirectoryPath& folder)
{
    const COrvelFilePath target = folder.CreateTempFileNameInDirectory(file.GetBaseFileName(), file.GetFileExtension());
    if (target.IsEmptyPath() || !CFileManipulator::CopyFileTo(file, target, false))
        return COrvelFilePath();
    return target;
}
