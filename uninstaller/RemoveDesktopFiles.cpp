// Removal of what the install put into the data folder desktops read: only
// files of the product's own name go, never a folder, and a link goes as a
// link. The desktop's caches are then rebuilt by its own tools, started by
// their full paths with an argument vector (never through a shell).
#include "Uninstall.h"

#include "UninstallLog.h"
#include "UninstallPaths.h"

#include "foundation/AtlArray.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"

#include <cerrno>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kMimeDatabaseTool = "/usr/bin/update-mime-database";
constexpr const char* kDesktopDatabaseTool = "/usr/bin/update-desktop-database";

// True when a file (or a link) was there and is gone.
bool RemoveDesktopFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    UninstallLog(LOG_NOTICE, "Removing file \"%s\"\n", path.c_str());
    if (::unlink(path.c_str()) != 0) {
        UninstallLog(LOG_WARNING, "Failed to delete file \"%s\".  This file must be removed manually.\n",
                     path.c_str());
        return false;
    }
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs the tool on the arguments and waits for it; a tool that is not
// installed is left out, as the desktop then keeps no such cache.
void RunCacheTool(const char* tool, std::vector<std::string> arguments)
{
    if (::access(tool, X_OK) != 0)
        return;
    std::vector<char*> argv{const_cast<char*>(tool)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    UninstallLog(LOG_NOTICE, "Running %s\n", tool);
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawn(&pid, tool, nullptr, nullptr, argv.data(), environ) == 0) {
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR)
                break;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
    }
    UninstallLog(LOG_WARNING, "%s failed.  The desktop may still list the removed files.\n", tool);
}

} // namespace

void RemoveDesktopFiles(const CAtlString& dataFolder)
{
    const std::string data = FilePathText::ToUtf8(dataFolder);
    const std::string name = FilePathText::ToUtf8(CAtlString(kDesktopFilesName));
    bool removed = RemoveDesktopFile(data + "/applications/" + name + ".desktop");
    removed |= RemoveDesktopFile(data + "/mime/packages/" + name + ".xml");
    // The icons, at whichever sizes of the icon theme the install made.
    CAtlArray<COrvelDirectoryPath> sizes;
    COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(data + "/icons/hicolor").c_str()))
        .ListSubDirectories(u"*", sizes, false);
    for (UINT i = 0; i < sizes.GetCount(); ++i) {
        const std::string apps = FilePathText::ToUtf8(sizes[i].GetDirectoryPathString()) + "/apps/" + name;
        removed |= RemoveDesktopFile(apps + ".png");
        removed |= RemoveDesktopFile(apps + ".svg");
    }
    if (!removed)
        return;
    if (IsFolder(data + "/mime"))
        RunCacheTool(kMimeDatabaseTool, {data + "/mime"});
    if (IsFolder(data + "/applications"))
        RunCacheTool(kDesktopDatabaseTool, {"-q", data + "/applications"});
}
