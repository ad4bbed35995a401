#include "Base/PrivateTempFolder.h"

#include "Base/FolderHold.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace PlatformFiles {

namespace {

constexpr char kFolderPrefix[] = "vantrica-";
constexpr size_t kFolderPrefixLength = sizeof kFolderPrefix - 1;
// mkdtemp's six letters.
constexpr size_t kUniqueLength = 6;

std::mutex tempFolderLock_G;
std::string tempFolder_G;
pid_t tempFolderOwner_G = 0;
// The hold that says that this process works in the folder.
CFolderHold tempFolderHold_G;
std::string unusableRoot_G;

void RemoveFolderLocked()
{
    // A forked child that exits must not take its parent's folder with it;
    // its copy of the hold goes with it and the parent's stays.
    if (!tempFolder_G.empty() && tempFolderOwner_G == ::getpid()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempFolder_G, ignored);
    }
    tempFolderHold_G.Release();
    tempFolder_G.clear();
}

void RemoveAtExit()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    RemoveFolderLocked();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsFolderName(const char* name)
{
    return std::strncmp(name, kFolderPrefix, kFolderPrefixLength) == 0 &&
           std::strlen(name) == kFolderPrefixLength + kUniqueLength;
}

// A private folder under the root, held; empty when none can be made there.
std::string MakeFolderUnder(const std::string& root)
{
    if (root.empty() || root.front() != '/')
        return {};
    RemoveAbandonedTempFolders(root);
    std::string pattern = root + "/" + kFolderPrefix + std::string(kUniqueLength, 'X');
    if (!::mkdtemp(pattern.data()))
        return {};
    // A file system that cannot lock leaves the folder unheld and unmarked,
    // and an unmarked folder is never taken for abandoned: it serves all
    // the same, so why it could not be held changes nothing here.
    const int unheldBecause = tempFolderHold_G.Take(pattern, CFolderHold::eWait::Wait);
    (void)unheldBecause;
    return pattern;
}

} // namespace

std::string PrivateTempFolder()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    if (!tempFolder_G.empty() && ::access(tempFolder_G.c_str(), F_OK) == 0)
        return tempFolder_G;
    // A folder that went from under us is made anew; its hold goes first.
    tempFolderHold_G.Release();
    const char* base = std::getenv("TMPDIR");
    const std::string asked = base != nullptr ? WithoutTrailingSlashes(base) : std::string();
    std::string folder = MakeFolderUnder(asked);
    // As other programs do, a $TMPDIR that cannot be used gives way to the
    // system's folder; the caller may say so.
    unusableRoot_G = folder.empty() ? asked : std::string();
    if (folder.empty() && asked != kSystemTempRoot)
        folder = MakeFolderUnder(kSystemTempRoot);
    if (!folder.empty()) {
        static const bool registered = (std::atexit(RemoveAtExit), true);
        (void)registered;
        tempFolder_G = folder;
        tempFolderOwner_G = ::getpid();
    } else {
        tempFolder_G.clear();
    }
    return tempFolder_G;
}

void ResetPrivateTempFolder()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    RemoveFolderLocked();
}

std::string UnusableTempRoot()
{
    std::lock_guard<std::mutex> guard(tempFolderLock_G);
    return unusableRoot_G;
}

void RemoveAbandonedTempFolders(const std::string& root)
{
    DIR* listing = ::opendir(root.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsFolderName(entry->d_name))
            continue;
        const std::string path = root + "/" + entry->d_name;
        // Removed while held, so nobody takes it meanwhile.
        WithAbandonedFolder(path, [&path] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
    }
    ::closedir(listing);
}

} // namespace PlatformFiles
