/*
 * Exports a document's pages as picture files in two steps. CalcSaveVantricaToImageFilesList picks
 * one path per page inside one folder, creating the folder if needed and checking that it can be
 * written, but writes no pictures. DoSaveVantricaToImageFiles then draws page i into the path at
 * index i, in page order. The two calls share only the files array, so the second relies on the
 * page list still matching the list the first one named.
 */
#include "libVantricaDocument/ImageExport.h"

#include "foundation/DirectoryManipulator.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <string>

#include <unistd.h>

namespace {

// The folder's own answer to "can I write here" is not asked of the file
// system; the export must fail before its first file when it cannot write.
bool FolderAcceptsFiles(const COrvelDirectoryPath& folder)
{
    const std::string path = FilePathText::ToUtf8(folder.GetDirectoryPathString());
    // Both tests must pass: the folder object's own answer, and the POSIX access() test for write
    // and search permission on the UTF-8 form of the path.
    return folder.CanDirectoryBeWrittenTo() && ::access(path.c_str(), W_OK | X_OK) == 0;
}

CAtlString PageFileName(const CAtlString& name, size_t number, const CAtlString& extension)
{
    CAtlString fileName = name;
    fileName += u"_";
    // Numbers are decimal without padding. Name "Notes" with ".png" gives "Notes_1.png", and page
    // 12 gives "Notes_12.png"; the extension is appended exactly as given.
    fileName += CAtlString(FilePathText::FromUtf8(std::to_string(number)).c_str());
    fileName += extension;
    return fileName;
}

} // namespace

HRESULT CalcSaveVantricaToImageFilesList(IVantricaDocument* document, const CAtlString& extension,
                                         const COrvelDirectoryPath& folder, CAtlArray<COrvelFilePath>& files,
                                         bool& anyExists, const CAtlString& baseName)
{
    if (document == nullptr || document->GetPageListModel() == nullptr || folder.IsEmptyPath())
        return E_FAIL;
    const CAtlString name = baseName.IsEmpty() ? document->GetVantricaName() : baseName;
    // The folder is created only when it is missing; a failed creation ends the call before any
    // path is listed.
    if (!folder.DirectoryExists() && !CDirectoryManipulator::CreateDirectory(folder))
        return E_FAIL;
    if (!FolderAcceptsFiles(folder))
        return E_FAIL;
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    // Paths are gathered here first, so a rejected name leaves both files and anyExists as the
    // caller passed them.
    CAtlArray<COrvelFilePath> made;
    for (size_t i = 0; i < pages.GetCount(); ++i) {
        const COrvelFilePath path = folder.CreateFilePath(PageFileName(name, i + 1, extension));
        // A name holding a folder separator would put the picture elsewhere.
        if (path.IsEmptyPath() || path.GetDirectoryPath().GetDirectoryPathString() != folder.GetDirectoryPathString())
            return E_FAIL;
        made.Add(path);
    }
    for (size_t i = 0; i < made.GetCount(); ++i) {
        // Once a file is found to exist, FileExists is not asked again; a true passed in by the
        // caller skips every check.
        if (!anyExists)
            anyExists = made[i].FileExists();
        // Paths are appended, so entries already in the caller's array stay in front of them.
        files.Add(made[i]);
    }
    return S_OK;
}

HRESULT DoSaveVantricaToImageFiles(IVantricaDocument* document, const CAtlArray<COrvelFilePath>& files, int width)
{
    if (document == nullptr || document->GetPageListModel() == nullptr)
        return E_FAIL;
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    // Extra paths beyond the page count are ignored; too few is rejected before any page is
    // written.
    if (files.GetCount() < pages.GetCount())
        return E_INVALIDARG;
    for (size_t i = 0; i < pages.GetCount(); ++i) {
        CNotePageModel* page = document->GetPageListModel()->GetPageModel(pages[i]);
        if (page == nullptr)
            return E_FAIL;
        // 64 bits: a wide picture of a tall page overflows 32.
        const long long height = static_cast<long long>(page->GetPageHeight()) * width / kPageWidth;
        // Example: a page twice as tall as kPageWidth exported 800 wide comes out 1600 high. A
        // width of zero or less, or a height beyond the largest int, ends the export with
        // E_INVALIDARG, and pages written before it stay on disk.
        if (width <= 0 || height <= 0 || height > 0x7FFFFFFF)
            return E_INVALIDARG;
        const HRESULT hr = page->Pictures().SaveToImage(files[i], width, static_cast<int>(height), false);
        // The writer's failure is returned at once, so later pages are not drawn.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
