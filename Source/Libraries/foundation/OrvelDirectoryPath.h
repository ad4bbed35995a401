// COrvelDirectoryPath: the engine's folder path value. It holds one UTF-16
// path with "/" separators that never ends in "/", answers questions about
// the folder, lists its files and sub-folders (sorted by name, so listings
// are reproducible) and makes unique names for temporary files and folders.
// Nothing here changes the file system.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/ElementTraits.h"

class COrvelFilePath;
class COrvelDirectoryPath;

// Both path classes are one string pointer, so arrays may move them bitwise.
template <>
struct IsBitwiseRelocatable<COrvelFilePath> : std::true_type
{};
template <>
struct IsBitwiseRelocatable<COrvelDirectoryPath> : std::true_type
{};

class COrvelDirectoryPath
{
public:
    COrvelDirectoryPath() = default;
    COrvelDirectoryPath(const COrvelDirectoryPath&) = default;
    COrvelDirectoryPath(const CAtlString& path);
    COrvelDirectoryPath& operator=(const COrvelDirectoryPath&) = default;
    static COrvelDirectoryPath CreateDirectoryPath(const CAtlString& path);

    const CAtlString& GetDirectoryPathString() const { return m_strPath; }
    // The path as UTF-8, the form the file system takes.
    CAtlStringA GetDirectoryPathStringA() const;
    bool IsEmptyPath() const { return m_strPath.IsEmpty(); }
    void Empty() { m_strPath.Empty(); }

    bool DirectoryExists() const;
    bool CanDirectoryBeWrittenTo() const { return true; }

    // Appends one or more folder names. A name that is absolute or climbs
    // with ".." would leave this folder: the path becomes empty instead.
    void AddDirectoryToPath(const CAtlString& name);
    bool RemoveLastSubdirectoryFromPath();
    CAtlString GetLastDirectoryName() const;
    // The path of a file inside this folder (the name may hold sub-folders).
    // An absolute name or one that climbs with ".." gives the empty path.
    COrvelFilePath CreateFilePath(const CAtlString& name) const;

    bool IsEqualPath(const COrvelDirectoryPath& other) const;
    // True when this folder is the other or lies below it.
    bool IsSubdirectoryOf(const COrvelDirectoryPath& other) const;
    // True when the file lies below this folder: after "." and ".." are
    // folded, and, where the file or its folders exist, after symbolic links
    // are followed too. A reference read from a document is only turned
    // into a path of its working folder when this holds.
    bool HoldsFile(const COrvelFilePath& file) const;
    int GetNumberOfDaysOld() const;
    bool IsValidForCrossPlatform() const;
    void MakeValidForCrossPlatform();

    // Appends the files (not folders) whose names match the pattern, in name order.
    void FindFilesInDirectory(const CAtlString& pattern, CAtlArray<COrvelFilePath>& files) const;
    // Appends the matching sub-folders (descending into every sub-folder when
    // recursive is set), then sorts the whole array by last folder name.
    void ListSubDirectories(const CAtlString& pattern, CAtlArray<COrvelDirectoryPath>& folders, bool recursive) const;
    static void SortPaths(CAtlArray<COrvelDirectoryPath>& folders);

    static COrvelDirectoryPath GetTempDirectoryPath();
    static void SetTempFileDirectoryPath(const COrvelDirectoryPath& folder);
    static COrvelDirectoryPath GetTempFileDirectoryPath();
    static COrvelDirectoryPath GetORVELDirectoryPath();
    static COrvelDirectoryPath GetVantricaTempDirectoryPath();
    static COrvelDirectoryPath GetApplicationTempFileDirectoryPath(const CAtlString& applicationName);
    static COrvelDirectoryPath CreateUniqueSubDirectoryPath(const COrvelDirectoryPath& parent, const CAtlString& name);
    // folder/base+extension, or folder/base(n)+extension with the first free
    // n from 1. Base and extension are names: with a "/" or "\" in them, or
    // naming "." or "..", the result is the empty path.
    COrvelFilePath CreateTempFileNameInDirectory(const CAtlString& base, const CAtlString& extension) const;

    // When not empty, replaces the system temporary folder for every
    // temporary file name of the engine.
    static COrvelDirectoryPath my_GlobalTempFilePath;

private:
    // ListSubDirectories without the sort, which is done once at the end.
    void CollectSubDirectories(const CAtlString& pattern, CAtlArray<COrvelDirectoryPath>& folders,
                               bool recursive) const;
    CAtlString m_strPath;
};

#include "foundation/OrvelFilePath.h"
