// The registry-style preference store. Windows-like key paths ("A\B\C") and
// value names are kept in a preferences domain that the caller names: the
// first component of the path is a top-level key of the domain, every
// further component a nested dictionary, and the value name an entry of the
// innermost dictionary. Root 1 is the current user; root 0 (machine-wide) is
// honoured only for two key families and otherwise served at root 1.
//
// Every change is a read-modify-write of the top-level key under the scope's
// file lock, written to storage before the call returns; a change that could
// not be written gives E_FAIL.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <vector>

typedef const void* CFTypeRef;

// The two roots: the machine's preferences and the current user's.
constexpr LONG kMachinePreferences = 0;
constexpr LONG kUserPreferences = 1;

// The status of a read: found, or missing (the Windows code for a missing
// file).
constexpr ULONG kPreferenceFound = 0;
constexpr ULONG kPreferenceNotFound = 2;
// DeletePreference of a value under a missing key.
constexpr LONG kPreferenceKeyMissing = 2;
// RecursivePreferenceDelete of a missing key under an existing parent (the
// Windows code for a missing path).
constexpr LONG kPreferencePathMissing = 3;

// The domain of the application's own settings and of the redirect switch.
extern const WCHAR kPreferenceRegistryDomain[];

INT GetPreferenceInt(LONG root, CAtlString keyPath, CAtlString valueName, INT defaultValue, ULONG* status,
                     CAtlString domain);
CAtlString GetPreferenceString(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString defaultValue,
                               ULONG* status, CAtlString domain);
LONG WritePreferenceInt(LONG root, CAtlString keyPath, CAtlString valueName, INT value, CAtlString domain);
LONG WritePreferenceString(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString value, CAtlString domain);
LONG DeletePreference(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString domain);
LONG RecursivePreferenceDelete(LONG root, CAtlString keyPath, CAtlString domain);

// The names (sub-keys and values together) under a key, in the order the
// store keeps them; nothing for the empty path or a missing key.
std::vector<CAtlString> ListPreferenceNames(LONG root, CAtlString keyPath, CAtlString domain);

// Appends the names under a key to the caller's array (a CAtlArray of
// strings, or anything with Add), which is not cleared first.
template <class TStringArray>
void ListPreferences(LONG root, CAtlString keyPath, TStringArray& names, CAtlString domain)
{
    for (const CAtlString& name : ListPreferenceNames(root, keyPath, domain))
        names.Add(name);
}

// Key-path helpers. Paths are normalised first: "/" becomes "\", and leading
// and trailing runs of "\" are removed.
int GetDirCountFromPath(CAtlString keyPath);
CAtlString GetPreferenceNameFromPath(CAtlString keyPath, int n);
CAtlString ExtractMacPreferencePathFromFullPath(CAtlString fullPath);
bool IsADictionaryType(CFTypeRef object);

// The product's folder under the user's application-support folder
// ($XDG_DATA_HOME, default ~/.local/share), ending in "/".
CAtlString GetPreferenceApplicationPath(CAtlString productName);
