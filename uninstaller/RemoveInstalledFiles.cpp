// Removal of the installed folders, the installer's record, the Flash
// Player trust file and the desktop's files. Removal runs as root: it never follows a symbolic link,
// so nothing outside the install folder is deleted through one.
#include "Uninstall.h"

#include "UninstallLog.h"
#include "UninstallPaths.h"

#include "foundation/AtlArray.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSymbolicLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

bool RemoveInstalledFiles(const CAtlString& folder)
{
    CAtlArray<COrvelDirectoryPath> subFolders;
    COrvelDirectoryPath(folder).ListSubDirectories(u"*", subFolders, false);
    for (UINT i = 0; i < subFolders.GetCount(); ++i) {
        const CAtlString path = subFolders[i].GetDirectoryPathString();
        // The uninstaller's own folder stays until the very end.
        if (path.Find(u"Uninstall") >= 0)
            continue;
        UninstallLog(LOG_NOTICE, "executing RemoveEntireDirectory() for: ");
        UninstallLog(LOG_NOTICE, "%s", FilePathText::ToUtf8(path).c_str());
        RemoveEntireDirectory(path);
    }
    RemoveEntireDirectory(GetReceiptFolderPath());
    CFileManipulator::DeleteFile(COrvelFilePath(GetFlashTrustFilePath()));
    RemoveDesktopFiles(GetDesktopDataFolderPath());
    return true;
}

bool RemoveEntireDirectory(const CAtlString& path)
{
    const COrvelDirectoryPath folder = COrvelDirectoryPath::CreateDirectoryPath(path);
    if (folder.IsEmptyPath())
        return true;
    const std::string text = FilePathText::ToUtf8(folder.GetDirectoryPathString());
    // A link in place of the folder goes as a link; its target is not ours.
    const bool link = IsSymbolicLink(text);
    if (!link && !folder.DirectoryExists()) {
        UninstallLog(LOG_NOTICE, "Attempting to delete non-existant directory \"%s\".  Nothing to do\n", text.c_str());
        return true;
    }
    UninstallLog(LOG_NOTICE, "Removing directory \"%s\"\n", text.c_str());
    const bool removed = link ? ::unlink(text.c_str()) == 0 : CDirectoryManipulator::RemoveDirectoryAndContents(folder);
    if (!removed)
        UninstallLog(LOG_WARNING, "Failed to delete directory \"%s\".  This directory must be removed manually.\n",
                     text.c_str());
    return removed;
}
