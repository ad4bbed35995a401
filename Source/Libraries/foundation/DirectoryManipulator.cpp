#include "foundation/DirectoryManipulator.h"

#include "Base/FileSystem.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/WinFile.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

using PathText::View;

bool CDirectoryManipulator::CreateDirectory(const COrvelDirectoryPath& folder)
{
    if (folder.IsEmptyPath())
        return false;
    // Making the folder is the test; only a missing parent takes a second
    // step (folders are made by the dozen for every document and import).
    const std::string path = FilePathText::ToUtf8(View(folder.GetDirectoryPathString()));
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return folder.DirectoryExists();
    if (errno != ENOENT)
        return false;
    COrvelDirectoryPath parent = folder;
    if (!parent.RemoveLastSubdirectoryFromPath() || parent.IsEmptyPath() || !CreateDirectory(parent))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && folder.DirectoryExists());
}

COrvelDirectoryPath CDirectoryManipulator::CreateUniqueSubDirectory(const COrvelDirectoryPath& parent,
                                                                    const CAtlString& name)
{
    if (!CreateDirectory(parent))
        return COrvelDirectoryPath();
    // The first free name can be taken between looking and creating; making
    // the folder is the claim, so a lost race looks again.
    constexpr int kMaxTries = 1000;
    for (int i = 0; i < kMaxTries; ++i) {
        const COrvelDirectoryPath candidate = COrvelDirectoryPath::CreateUniqueSubDirectoryPath(parent, name);
        if (candidate.IsEmptyPath())
            return COrvelDirectoryPath();
        std::error_code error;
        if (std::filesystem::create_directory(FilePathText::ToUtf8(View(candidate.GetDirectoryPathString())), error))
            return candidate;
        if (error && error != std::errc::file_exists)
            return COrvelDirectoryPath();
    }
    return COrvelDirectoryPath();
}

bool CDirectoryManipulator::RemoveDirectory(const COrvelDirectoryPath& folder)
{
    if (!folder.DirectoryExists())
        return true;
    // Only an empty folder goes; its contents are never removed here.
    return ::rmdir(FilePathText::ToUtf8(View(folder.GetDirectoryPathString())).c_str()) == 0;
}

bool CDirectoryManipulator::RemoveFilesFromDirectory(const COrvelDirectoryPath& folder, const CAtlString& pattern)
{
    COrvelFilePathArray files;
    folder.FindFilesInDirectory(pattern, files);
    bool all = true;
    for (UINT i = 0; i < files.GetCount(); ++i)
        all = CFileManipulator::DeleteFile(files[i]) && all;
    return all;
}

bool CDirectoryManipulator::RemoveAllFilesAndSubDirectories(const COrvelDirectoryPath& folder)
{
    if (!folder.DirectoryExists())
        return true;
    // Permissions are left as they are: a locked folder makes the removal
    // fail and be reported.
    return PlatformFiles::EmptyFolder(FilePathText::ToUtf8(View(folder.GetDirectoryPathString())),
                                      PlatformFiles::LockedFolders::Leave);
}

bool CDirectoryManipulator::RemoveDirectoryAndContents(const COrvelDirectoryPath& folder)
{
    const bool emptied = RemoveAllFilesAndSubDirectories(folder);
    return RemoveDirectory(folder) && emptied;
}

HRESULT CDirectoryManipulator::RecursivelyCopyDirectory(const COrvelDirectoryPath& source,
                                                        const COrvelDirectoryPath& destination, bool move)
{
    if (!source.DirectoryExists() || destination.IsEmptyPath())
        return E_FAIL;
    // A destination inside the source would be copied into itself without end.
    if (destination.IsSubdirectoryOf(source))
        return E_FAIL;
    if (!CreateDirectory(destination))
        return E_FAIL;
    bool all = true;
    COrvelFilePathArray files;
    source.FindFilesInDirectory(u"*", files);
    for (UINT i = 0; i < files.GetCount(); ++i) {
        const COrvelFilePath target = destination.CreateFilePath(files[i].GetFileName());
        // A move never replaces a file of the same name; that file counts as a failure.
        const bool done = move ? CFileManipulator::MoveFileTo(files[i], target)
                               : CFileManipulator::CopyFileTo(files[i], target, false);
        all = done && all;
    }
    CAtlArray<COrvelDirectoryPath> subFolders;
    source.ListSubDirectories(u"*", subFolders, false);
    for (UINT i = 0; i < subFolders.GetCount(); ++i) {
        COrvelDirectoryPath target = destination;
        target.AddDirectoryToPath(subFolders[i].GetLastDirectoryName());
        const HRESULT hr = RecursivelyCopyDirectory(subFolders[i], target, move);
        if (FAILED(hr))
            return hr;
    }
    return all ? S_OK : E_FAIL;
}
