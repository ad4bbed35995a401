// The Win32 file, folder and event calls that the engine's code is written
// against, under their Win32 names and argument lists, over POSIX.
//
// Paths are zero-terminated UTF-16 in POSIX form ("/" separators, absolute)
// and reach the file system as UTF-8. Each handle carries its own mutex, so a
// handle may be used from any thread. Temporary files live in one private
// folder per process (mode 0700, under $TMPDIR or /tmp).
#pragma once

#include "foundation/WinTypes.h"

#include <string>

using HANDLE = void*;
using OSErr = int32_t;

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// All bits set: the handle that CreateFile gives on failure.
inline HANDLE InvalidHandleValue()
{
    return reinterpret_cast<HANDLE>(~uintptr_t(0));
}
#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE (InvalidHandleValue())
#endif

// Access codes the engine passes to CreateFile.
constexpr DWORD FILE_ACCESS_READ = 19;  // 8 means the same
constexpr DWORD FILE_ACCESS_WRITE = 20; // any other value: read and write

// Dispositions as this engine numbers them (0 also creates a missing file).
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD INFINITE = 0xFFFFFFFFu;

constexpr OSErr noErr = 0;
constexpr OSErr ioErr = -36;
constexpr OSErr fnfErr = -43;

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

struct WIN32_FIND_DATA
{
    DWORD dwFileAttributes = 0;
    WCHAR cFileName[MAX_PATH] = {};
};

// A reference to an item of the file system: its UTF-8 path.
struct FSRef
{
    std::string m_path;
};

// A length-prefixed name of at most 255 UTF-16 units.
struct HFSUniStr255
{
    uint16_t length = 0;
    char16_t unicode[255] = {};
};

// Files. Share mode 0 with write access excludes every other handle of the
// file (also in other processes); handles with read access exclude such
// exclusive writers. A write-only open that may create the file (disposition
// 0 or CREATE_ALWAYS) empties an existing file.
HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD disposition,
                  DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, DWORD* bytesWritten, OVERLAPPED* overlapped);
DWORD GetFileSize(HANDLE handle, DWORD* high);
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* high, DWORD method);
LONG filelength(int descriptor);
BOOL CloseHandle(HANDLE handle);

// Events
HANDLE CreateEvent(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE handle);
BOOL ResetEvent(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Folders, items and attributes
BOOL CreateDirectory(LPCWSTR path, SECURITY_ATTRIBUTES* security);
BOOL RemoveDirectory(LPCWSTR path); // removes the folder with everything in it
BOOL DeleteFile(LPCWSTR path);      // a folder goes with everything in it
BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL MoveFile(LPCWSTR from, LPCWSTR to);
DWORD GetFileAttributes(LPCWSTR path);
BOOL SetFileAttributes(LPCWSTR path, DWORD attributes);
HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE handle);

// Temporary files
DWORD GetTempPath(DWORD size, LPWSTR buffer);
UINT GetTempFileName(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR buffer);

// Item lookup. Without create: noErr when the item exists, fnfErr otherwise.
// With create: the parent must exist (else fnfErr); a missing last component
// is made, a folder when isDirectory is set and an empty file otherwise.
OSErr GetFSRefFromFilename(LPCWSTR path, FSRef* ref, bool create, bool isDirectory);
OSErr GetParentFSRAndNameFromFilePath(LPCWSTR path, FSRef* parent, HFSUniStr255* name);
