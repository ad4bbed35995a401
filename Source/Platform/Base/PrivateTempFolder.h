// The process's private temporary folder: made on first use with mkdtemp
// (mode 0700) under $TMPDIR or /tmp, removed when the process exits. Every
// temporary file of the program lives inside it.
#pragma once

#include <string>

namespace PlatformFiles {

// The folder's path, or empty when it cannot be made. A copy, so that a
// reset on another thread never changes a path a caller already holds.
std::string PrivateTempFolder();

// Removes the folder and everything in it; the next use makes a new one
// (under the $TMPDIR of that moment).
void ResetPrivateTempFolder();

} // namespace PlatformFiles
