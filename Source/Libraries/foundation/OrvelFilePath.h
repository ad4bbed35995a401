// COrvelFilePath: the engine's file path value, and the free functions that
// normalise paths and check or clean names for every platform. A path is one
// UTF-16 string with "/" separators; the file system sees it as UTF-8.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WinFile.h"

class COrvelFilePath
{
public:
    COrvelFilePath() = default;
    COrvelFilePath(const COrvelFilePath&) = default;
    COrvelFilePath(const CAtlString& path);
    COrvelFilePath& operator=(const COrvelFilePath&) = default;

    const CAtlString& GetFilePathString() const { return m_strPath; }
    CAtlStringA GetFilePathStringA() const; // UTF-8
    bool IsEmptyPath() const { return m_strPath.IsEmpty(); }
    void Empty() { m_strPath.Empty(); }

    CAtlString GetFileName() const;
    CAtlStringA GetFileNameA() const; // UTF-8
    CAtlString GetBaseFileName() const;
    CAtlString GetFileExtension() const;
    void RenameFileExtension(const CAtlString& extension);
    bool IsShortCut() const;
    bool IsURLShortCut() const;
    COrvelDirectoryPath GetDirectoryPath() const;
    bool IsEqualPath(const COrvelFilePath& other) const;

    bool FileExists() const;
    bool IsDirectory() const;
    bool IsExecutable() const;
    bool CanFileBeWrittenTo() const;
    DWORD GetFileSize() const; // 0xFFFFFFFF for a missing path or a folder
    int GetNumberOfDaysOld() const;
    bool IsValidForCrossPlatform() const;
    void MakeValidForCrossPlatform(const CAtlString& defaultName);
    bool createFromFileURL(const CAtlString& url);
    // CRC-32 (CalculateCRC32) of the whole file; 0 when it cannot be read.
    DWORD GetFileChecksum() const;

    static CAtlString MakeNameLegal(const CAtlString& name);
    static COrvelFilePath CreateTempFileName(const CAtlString& extension, const CAtlString& prefix);

private:
    CAtlString m_strPath;
};

CAtlString FixFolderPathForPlatform(const CAtlString& path);
CAtlString FixFilePathForPlatform(const CAtlString& path);
CAtlString CleanupPathNameBecauseWindowsHasBugs(const CAtlString& path);
bool FileNameIsValidForAllPlatforms(const CAtlString& name);
bool FilePathIsValidForAllPlatforms(const CAtlString& path);
CAtlString FixFileNameInvalidCharacters(const CAtlString& name);
CAtlString FixFilePathInvalidCharacters(const CAtlString& path);
bool GetFsRefFromString(const CAtlString& path, FSRef* ref);

// True when the relative path, made from a document's, package's or peer's
// content, stays inside the folder it is joined to: not empty, not absolute
// (no leading "/" or "\", no drive mark) and without a ".." component.
bool IsContainedRelativePath(const CAtlString& relative);
// True when the name, made from a document's content, names one entry
// directly inside the folder it is joined to: not empty, without "/" or
// "\", and neither "." nor "..".
bool IsPlainPathName(const CAtlString& name);
