// The rest of the Win32 and class-library calls the engine's code makes:
// the last-error value, tick counts and sleeping, GDI object deletion, system
// colours, the host system's version class, and calls that exist only so
// that the calling code compiles.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>

using HGDIOBJ = void*;
using HBITMAP = void*;
using HPALETTE = void*;
using HINSTANCE = void*;
struct tagSTGMEDIUM;
using STGMEDIUM = tagSTGMEDIUM;
struct AFX_MODULE_STATE;

// One process-wide value, 0 until a caller stores one.
void SetLastError(DWORD code);
DWORD GetLastError();

// Milliseconds from the monotonic clock (time since the host started). The
// value wraps after 2^32 ms (about 49.7 days); callers use differences.
DWORD GetTickCount();
// Waits the given milliseconds.
void Sleep(DWORD milliseconds);

// Frees an object allocated with new without running its destructor; false
// for null.
BOOL DeleteObject(HGDIOBJ object);

// Windows colour indices 4 to 15 as 0x00BBGGRR; 0 for any other index.
COLORREF GetSysColor(int index);

// The host system's version class: 0 to 3 for ever newer systems, -1 for
// older ones, -2 when the version cannot be read. Linux hosts report 3, the
// class with every feature.
int CurrentMachineOSXVersion();
// Stands in another class for the whole process, so tests can reach the
// behaviour of older systems; reset returns to the host's class.
void SetCurrentMachineOSXVersion(int versionClass);
void ResetCurrentMachineOSXVersion();
// The class for a binary-coded version such as 0x1049 (10.4.9).
int ClassifyOSXVersion(uint32_t bcdVersion);

void ReleaseStgMedium(STGMEDIUM* medium);
BOOL AfxIsValidAddress(const void* pointer, UINT_PTR size, BOOL writable = TRUE);
AFX_MODULE_STATE* AfxGetStaticModuleState();

// Debug traces write nothing.
template <typename... Arguments>
inline void ATLTRACE(Arguments&&...)
{}
