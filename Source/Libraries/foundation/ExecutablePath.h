// The absolute path of the running program's executable file, read from
// /proc so that a program started through a relative path, the search path
// or a link still knows where it and its installed files lie.
#pragma once

#include <string>

// UTF-8 path, or "" when it cannot be read.
std::string GetExecutablePath();
// The folder part of GetExecutablePath(), or "".
std::string GetExecutableFolder();
