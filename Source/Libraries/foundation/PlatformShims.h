// Small platform functions that the engine calls under their Windows or
// platform names: the file-icon lookup (the engine has no icon service and
// always answers "no icon"), path standardisation, the process's assertion
// switch, and the product-name globals.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <string>

using HICON = void*;

struct _SHFILEINFO
{
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[260];
    WCHAR szTypeName[80];
};
using SHFILEINFO = _SHFILEINFO;

constexpr UINT SHGFI_ICON = 0x100;
constexpr UINT SHGFI_LINKOVERLAY = 0x8000;

// Always 0 with a null icon: there is no icon service to ask.
DWORD SHGetFileInfo(LPCWSTR path, DWORD fileAttributes, _SHFILEINFO* info, UINT infoSize, UINT flags);

// Expands a leading "~" or "~user", reduces "//" and "/./" to one
// separator, drops a trailing separator and, in absolute paths only,
// removes each ".." with the component before it. The UTF-8 result is
// copied with strncpy semantics: a result of size bytes or more is cut
// without a terminator.
char* CocoaStandardizePathUTF8(const char* path, char* output, size_t size);
// The same standardized form, of any length.
std::string StandardizePathUTF8(const std::string& path);

// The selector under which the assertion switch is kept ('dbga').
constexpr uint32_t kMyType = 0x64626761;

// Sets the process-wide assertion switch (value 1 under kMyType).
void DisableAssertions();
// The value kept under a selector of the process switch store; false when
// none was set.
bool GetProcessSwitchValue(uint32_t selector, long* value);
// Forgets every switch (for tests).
void ResetProcessSwitches();

extern CAtlString szProductNameLong_G;
extern CAtlString szProductNameShort_G;
