// CFileManipulator: every change the engine makes to a single file (delete,
// copy, move, whole-file read and write, shortcut files) goes through these
// static functions. They answer with a boolean or an HRESULT and never throw
// for a missing file. CAutoFileDestructor deletes a temporary file when it
// leaves scope; COrvelFilePathArray is the engine's array of file paths.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"

#include <cstdio>

class CFileManipulator
{
public:
    // True when the file is gone afterwards (also when it never existed);
    // a read-only file is made writable first.
    static bool DeleteFile(const COrvelFilePath& path);
    static bool CopyFileTo(const COrvelFilePath& source, const COrvelFilePath& destination, bool failIfExists);
    static bool CopyFileTo(const COrvelFilePath& source, const COrvelDirectoryPath& destination, bool failIfExists);
    static bool MoveFileTo(const COrvelFilePath& source, const COrvelFilePath& destination);
    static FILE* OpenFile(const COrvelFilePath& path, const char* mode);
    // True when both files can be read and hold the same bytes; checksums
    // agree for different files, so anything that merges files must ask this.
    static bool HaveSameContent(const COrvelFilePath& first, const COrvelFilePath& second);

    // The whole file in a new[] array that the caller deletes with delete[];
    // returns the number of bytes read. An empty or unreadable file gives 0
    // and leaves *buffer null.
    static DWORD ReadFileIntoBuffer(const COrvelFilePath& path, BYTE** buffer);
    // Replaces the file with the bytes: written beside it, flushed and
    // renamed over it, so a failure leaves the old file as it was.
    [[nodiscard]] static HRESULT WriteAsciiStringToFile(const COrvelFilePath& path, const char* bytes, DWORD length);
    [[nodiscard]] static HRESULT ReadAsciiFileIntoAsciiString(const COrvelFilePath& path, CAtlStringA& text,
                                                              const char* prefix = nullptr);

    // A file shortcut holds the target path as UTF-8 and nothing else.
    [[nodiscard]] static HRESULT CreateShortcut(const COrvelFilePath& shortcut, const COrvelFilePath& target);
    static COrvelFilePath ResolveShortcut(const COrvelFilePath& shortcut);
    // An internet shortcut: "[InternetShortcut]\nURL=<url>\n", the URL in UTF-8.
    [[nodiscard]] static HRESULT CreateURLShortcut(const CAtlString& url, const COrvelFilePath& file);
    static CAtlString ResolveURLShortcut(const COrvelFilePath& file);
};

class CAutoFileDestructor
{
public:
    explicit CAutoFileDestructor(const COrvelFilePath& path) : m_path(path) {}
    ~CAutoFileDestructor()
    {
        if (!m_path.IsEmptyPath())
            CFileManipulator::DeleteFile(m_path);
    }
    CAutoFileDestructor(const CAutoFileDestructor&) = delete;
    CAutoFileDestructor& operator=(const CAutoFileDestructor&) = delete;
    // Keeps the file: the end of scope then deletes nothing.
    void Detach() { m_path = COrvelFilePath(); }

private:
    COrvelFilePath m_path;
};

class COrvelFilePathArray : public CAtlArray<COrvelFilePath>
{
public:
    COrvelFilePathArray() = default;
    explicit COrvelFilePathArray(const COrvelFilePath& path) { Add(path); }
};

// fopen of a UTF-16 path and mode; the path reaches the file system as UTF-8.
FILE* _tfopen(LPCWSTR path, LPCWSTR mode);
