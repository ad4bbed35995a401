// The Windows shell path functions over zero-terminated UTF-16 buffers of
// MAX_PATH units, with "/" in the part of the Windows separator, and the
// name pattern ("*", "?") that folder listings use.
#pragma once

#include "foundation/WinFile.h"

#include <string_view>

// Index of the extension's dot: the last "." after the last "/" (or
// anywhere when there is no "/"); -1 when there is none.
int GetExtensionIndex(LPCWSTR path);
int GetExtensionIndexA(const char* path);

// Pointer to the extension's dot, or null.
LPCWSTR PathFindExtension(LPCWSTR path);
LPWSTR PathFindExtension(LPWSTR path);

// Writes ext (given without a dot) after the extension's dot. 0 when the
// path has no extension or the result would not fit in MAX_PATH units.
BOOL PathRenameExtension(LPWSTR path, LPCWSTR ext);

// Cuts the path at the extension's dot; returns the dot's index or -1.
int PathRemoveExtension(LPWSTR path);
int PathRemoveExtensionA(char* path);

BOOL PathFileExists(LPCWSTR path);
BOOL PathIsDirectory(LPCWSTR path);

// Appends "/" unless the path already ends in one. An empty path is left
// empty. Returns the new end.
LPWSTR PathAddBackslash(LPWSTR path);
// Cuts every trailing "/", never the first unit; returns the new end.
LPWSTR PathRemoveBackslash(LPWSTR path);

// The last component; trailing "/" stay with it ("a/b/" gives "b/").
LPCWSTR PathFindFileName(LPCWSTR path);
LPWSTR PathFindFileName(LPWSTR path);
const char* PathFindFileNameA(const char* path); // always null

BOOL PathRemoveFileSpec(LPWSTR path);
// Appends more with one "/" between; 0 when the path is longer than 259
// units. An empty path becomes more itself, without a leading "/".
BOOL PathAppend(LPWSTR path, LPCWSTR more);
// Drops "." and resolves ".." segments; 0 for an empty input.
BOOL PathCanonicalize(LPWSTR out, LPCWSTR in);
// 1 for an executable file, 0 for anything else, -1 when there is nothing.
int PathIsExe(LPCWSTR path);

// "?" matches one unit, "*" a run of units without backtracking (the first
// place where the text after it can start is taken); case-sensitive.
bool NameMatchesPattern(std::u16string_view name, std::u16string_view pattern);
