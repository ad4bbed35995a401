// The file-system operations on UTF-8 paths that every layer above shares:
// items that exist, trees removed without following links, plain files
// copied whole or not at all, items moved without replacing another.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace PlatformFiles {

// What removing a tree does with a folder the user may not write into:
// unlock it (give the owner full access first), or leave it, so that the
// removal fails and is reported.
enum class LockedFolders { Unlock, Leave };

// Whether anything (a dangling link too) has this name.
bool ItemExists(const std::string& path);
// Whether the path names a folder, through links.
bool IsDirectory(const std::string& path);

// Removes the item, a folder with everything in it; links are removed as
// links and locked folders are unlocked.
bool DeleteItem(const std::string& path);
// Removes everything inside the folder, which stays; links are removed as
// links. Goes on past what it cannot remove; true when everything went.
bool EmptyFolder(const std::string& path, LockedFolders locked);

// Copies a plain file through CAtomicFileWriter, so that a failed copy never
// leaves a partial or emptied destination; the copy takes the source's mode.
bool CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists);
// Moves the item, into the folder when to names one; never replaces an
// existing item. A plain file crosses volumes by copy and delete.
bool MoveItem(const std::string& from, const std::string& to);

// Reads up to count bytes, resuming after signals; stops early only at the
// end of the file or on an error (-1).
ssize_t ReadUpTo(int fd, void* data, size_t count);

} // namespace PlatformFiles
