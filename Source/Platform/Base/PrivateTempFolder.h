// The process's private temporary folder: made on first use with mkdtemp
// (mode 0700) under $TMPDIR, or under /tmp when $TMPDIR names no folder
// one can be made in, and removed when the process exits. Every temporary
// file of the program lives inside it.
//
// A process that is killed (or stopped by a file-size limit) never reaches
// its exit handlers, so each folder is also held by its process for the
// process's life (Base/FolderHold.h: locked, and marked as held once
// locked). The first use in a process removes the folders under the same
// root that are marked as held and that no process holds any more; a folder
// another running process holds, or one being made that carries no mark
// yet, is left alone.
#pragma once

#include <string>

namespace PlatformFiles {

// The folder's path, or empty when it cannot be made. A copy, so that a
// reset on another thread never changes a path a caller already holds.
std::string PrivateTempFolder();

// Removes the folder and everything in it; the next use makes a new one
// (under the $TMPDIR of that moment).
void ResetPrivateTempFolder();

// The folder that $TMPDIR named when no private folder could be made in it
// at the last making (so the folder was made under /tmp, or not at all);
// empty when $TMPDIR was unset or worked. For the program to say so.
std::string UnusableTempRoot();

// Where the folder is made when $TMPDIR is unset or unusable.
inline constexpr const char* kSystemTempRoot = "/tmp";

// Removes the abandoned folders under the root: those marked as held that
// no process holds. Done by the first making; public for tests.
void RemoveAbandonedTempFolders(const std::string& root);

} // namespace PlatformFiles
