/*
 * Holds a folder path as text and builds child paths, tests containment, lists folder contents and
 * chooses unused names. Text from the constructor and from AddDirectoryToPath passes through
 * FixFolderPathForPlatform, and a name that is not a contained relative path empties the whole
 * path, after which lookups find nothing. Listing goes through ListEntries, which reads a folder
 * with POSIX calls and sorts the entries; FindFilesInDirectory keeps the files, while
 * ListSubDirectories keeps the folders, walks down through them if asked and sorts the result by
 * last name. One process-wide temp folder can be set with SetTempFileDirectoryPath, and when it is
 * empty the private temp folder is used instead; the engine's named folders are built beneath the
 * private temp folder.
 */
#include "foundation/OrvelDirectoryPath.h"

#include "Base/PrivateTempFolder.h"
#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/ShellPath.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using PathText::Str;
using PathText::StrA;
using PathText::View;

// This starts out empty and is shared by every caller. GetTempFileDirectoryPath uses it only once
// SetTempFileDirectoryPath has stored a non-empty path.
COrvelDirectoryPath COrvelDirectoryPath::my_GlobalTempFilePath;

namespace {

struct Entry
{
    std::u16string name;
    bool isFolder;
};

// The direct entries of a folder sorted by name (UTF-16 unit order). A
// symbolic link counts as a file, also when it points at a folder, so walks
// of a tree never leave it through a link.
std::vector<Entry> ListEntries(const CAtlString& folder)
{
    std::vector<Entry> entries;
    const std::string path = FilePathText::ToUtf8(View(folder));
    // An empty path, or a folder that cannot be opened, gives an empty list rather than an error.
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (!dir)
        return entries;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder;
        // d_type avoids a stat call for each entry. When the file system reports DT_UNKNOWN,
        // fstatat is run relative to the open folder without following links, so a link still
        // counts as a file, and a failed stat also counts as a file.
        if (e->d_type != DT_UNKNOWN) {
            isFolder = e->d_type == DT_DIR;
        } else {
            struct stat st;
            isFolder = ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({FilePathText::FromUtf8(name), isFolder});
    }
    ::closedir(dir);
    // Sorting by UTF-16 units places upper case first; for example, "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::u16string Digits(int n)
{
    // ASCII digits are widened unit by unit; for example, 12 gives u"12".
    const std::string d = std::to_string(n);
    return std::u16string(d.begin(), d.end());
}

bool IsPlainName(std::u16string_view name)
{
    // Accepts a single name component only. An empty name passes this test, so callers check for
    // emptiness themselves.
    return name.find_first_of(u"/\\") == std::u16string_view::npos && name != u"." && name != u"..";
}

} // namespace

COrvelDirectoryPath::COrvelDirectoryPath(const CAtlString& path) : m_strPath(FixFolderPathForPlatform(path))
{}

COrvelDirectoryPath COrvelDirectoryPath::CreateDirectoryPath(const CAtlString& path)
{
    return COrvelDirectoryPath(path);
}

CAtlStringA COrvelDirectoryPath::GetDirectoryPathStringA() const
{
    return StrA(FilePathText::ToUtf8(View(m_strPath)));
}

bool COrvelDirectoryPath::DirectoryExists() const
{
    return !IsEmptyPath() && PathFileExists(m_strPath.GetString());
}

void COrvelDirectoryPath::AddDirectoryToPath(const CAtlString& name)
{
    // An empty name is a no-op. Any other name that fails IsContainedRelativePath clears the path,
    // so DirectoryExists is false from then on.
    if (name.IsEmpty())
        return;
    if (!IsContainedRelativePath(name)) {
        m_strPath.Empty();
        return;
    }
    m_strPath = FixFolderPathForPlatform(m_strPath + u"/" + name);
}

bool COrvelDirectoryPath::RemoveLastSubdirectoryFromPath()
{
    // Cuts the path at its last '/': "/a/b" becomes "/a" and "/a" becomes empty. Text with no '/'
    // is left unchanged and gives false.
    const int slash = m_strPath.ReverseFind(u'/');
    if (slash < 0)
        return false;
    m_strPath = m_strPath.Left(slash);
    return true;
}

CAtlString COrvelDirectoryPath::GetLastDirectoryName() const
{
    return CAtlString(PathFindFileName(m_strPath.GetString()));
}

COrvelFilePath COrvelDirectoryPath::CreateFilePath(const CAtlString& name) const
{
    // A name that is not a contained relative path gives an empty file path rather than one
    // outside the folder.
    if (!IsContainedRelativePath(name))
        return COrvelFilePath();
    return COrvelFilePath(m_strPath + u"/" + name);
}

bool COrvelDirectoryPath::IsEqualPath(const COrvelDirectoryPath& other) const
{
    // This compares the exact UTF-16 text, with no case folding or normalising here.
    return View(m_strPath) == View(other.m_strPath);
}

bool COrvelDirectoryPath::IsSubdirectoryOf(const COrvelDirectoryPath& other) const
{
    const std::u16string_view mine = View(m_strPath), theirs = View(other.m_strPath);
    // The path counts as a subdirectory of itself.
    if (mine.empty() || theirs.empty() || theirs.size() > mine.size() || mine.substr(0, theirs.size()) != theirs)
        return false;
    // Only whole folder names count: /a/bc is not inside /a/b.
    return mine.size() == theirs.size() || mine[theirs.size()] == u'/';
}

namespace {

// Whether the normalised path is the folder itself or lies below it, whole
// names only.
bool IsBelow(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    auto mine = file.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++mine) {
        // A trailing separator leaves an empty last element.
        if (part->empty() && std::next(part) == folder.end())
            break;
        if (mine == file.end() || *mine != *part)
            return false;
    }
    // At least one non-empty element must follow the folder's elements, so /a/b/c is below /a/b,
    // while /a/b and /a/b/ are not.
    return mine != file.end() && !mine->empty();
}

} // namespace

bool COrvelDirectoryPath::HoldsFile(const COrvelFilePath& file) const
{
    const std::string folderText = FilePathText::ToUtf8(View(m_strPath));
    const std::string fileText = FilePathText::ToUtf8(View(file.GetFilePathString()));
    if (folderText.empty() || fileText.empty())
        return false;
    // Normalising the text first resolves "." and ".." without touching the disk, so /a/b/../c is
    // judged as /a/c.
    const std::filesystem::path folder = std::filesystem::path(folderText).lexically_normal();
    const std::filesystem::path path = std::filesystem::path(fileText).lexically_normal();
    if (!IsBelow(folder, path))
        return false;
    // Links are followed as far as the path exists; a link that leads out
    // of the folder counts as outside, whatever its name says.
    std::error_code error;
    // weakly_canonical resolves links along the part of the path that exists. Any error gives
    // false, and the test passes only if the file lies below the folder both by text and after
    // resolving.
    const std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    const std::filesystem::path realFile = std::filesystem::weakly_canonical(path, error);
    return !error && IsBelow(realFolder, realFile);
}

int COrvelDirectoryPath::GetNumberOfDaysOld() const
{
    struct stat st;
    const std::string p = FilePathText::ToUtf8(View(m_strPath));
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return 0;
    // Days since the last change, truncated, so 36 hours gives 1. A missing folder also gives 0.
    return int(std::difftime(std::time(nullptr), st.st_mtime) / 86400.0);
}

bool COrvelDirectoryPath::IsValidForCrossPlatform() const
{
    return FilePathIsValidForAllPlatforms(m_strPath);
}

void COrvelDirectoryPath::MakeValidForCrossPlatform()
{
    m_strPath = FixFilePathInvalidCharacters(m_strPath);
}

void COrvelDirectoryPath::FindFilesInDirectory(const CAtlString& pattern, CAtlArray<COrvelFilePath>& files) const
{
    // Only entries that are not folders are kept, symbolic links included, and they are appended
    // without clearing files.
    for (const Entry& e : ListEntries(m_strPath))
        if (!e.isFolder && NameMatchesPattern(e.name, View(pattern)))
            files.Add(COrvelFilePath(m_strPath + u"/" + Str(e.name)));
}

void COrvelDirectoryPath::ListSubDirectories(const CAtlString& pattern, CAtlArray<COrvelDirectoryPath>& folders,
                                             bool recursive) const
{
    // Collection runs depth first, so each folder's children come right after it; the stable sort
    // then reorders the list by last name only.
    CollectSubDirectories(pattern, folders, recursive);
    SortPaths(folders);
}

void COrvelDirectoryPath::CollectSubDirectories(const CAtlString& pattern, CAtlArray<COrvelDirectoryPath>& folders,
                                                bool recursive) const
{
    for (const Entry& e : ListEntries(m_strPath)) {
        if (!e.isFolder)
            continue;
        COrvelDirectoryPath sub(m_strPath + u"/" + Str(e.name));
        if (NameMatchesPattern(e.name, View(pattern)))
            folders.Add(sub);
        // The walk goes down into every subfolder, whether or not it matched, because the pattern
        // only filters what is added.
        if (recursive)
            sub.CollectSubDirectories(pattern, folders, true);
    }
}

void COrvelDirectoryPath::SortPaths(CAtlArray<COrvelDirectoryPath>& folders)
{
    const UINT n = folders.GetCount();
    if (n < 2)
        return;
    // The sort works on a copy that is written back in place. Only last names are compared, so
    // /y/a comes before /x/b.
    std::vector<COrvelDirectoryPath> sorted(folders.GetData(), folders.GetData() + n);
    // Stable, so folders of the same name keep the order of the listing.
    std::stable_sort(sorted.begin(), sorted.end(), [](const COrvelDirectoryPath& a, const COrvelDirectoryPath& b) {
        return CAtlString(PathFindFileName(a.m_strPath.GetString()))
                   .Compare(CAtlString(PathFindFileName(b.m_strPath.GetString()))) < 0;
    });
    for (UINT i = 0; i < n; ++i)
        folders[i] = sorted[i];
}

COrvelDirectoryPath COrvelDirectoryPath::GetTempDirectoryPath()
{
    // The whole path of the private folder, never cut to a fixed buffer.
    return COrvelDirectoryPath(Str(FilePathText::FromUtf8(PlatformFiles::PrivateTempFolder())));
}

void COrvelDirectoryPath::SetTempFileDirectoryPath(const COrvelDirectoryPath& folder)
{
    my_GlobalTempFilePath = folder;
}

COrvelDirectoryPath COrvelDirectoryPath::GetTempFileDirectoryPath()
{
    // A temp folder that has been set takes precedence over the private temp folder.
    return my_GlobalTempFilePath.IsEmptyPath() ? GetTempDirectoryPath() : my_GlobalTempFilePath;
}

COrvelDirectoryPath COrvelDirectoryPath::GetORVELDirectoryPath()
{
    COrvelDirectoryPath path = GetTempDirectoryPath();
    path.AddDirectoryToPath(u"Brennvale");
    return path;
}

COrvelDirectoryPath COrvelDirectoryPath::GetVantricaTempDirectoryPath()
{
    COrvelDirectoryPath path = GetORVELDirectoryPath();
    path.AddDirectoryToPath(u"ORVEL Vantrica");
    return path;
}

COrvelDirectoryPath COrvelDirectoryPath::GetApplicationTempFileDirectoryPath(const CAtlString& applicationName)
{
    COrvelDirectoryPath path = GetORVELDirectoryPath();
    path.AddDirectoryToPath(applicationName);
    // An empty applicationName is skipped by AddDirectoryToPath, which leaves
    // .../Brennvale/TempFiles.
    path.AddDirectoryToPath(u"TempFiles");
    return path;
}

COrvelDirectoryPath COrvelDirectoryPath::CreateUniqueSubDirectoryPath(const COrvelDirectoryPath& parent,
                                                                      const CAtlString& name)
{
    if (parent.IsEmptyPath() || !IsPlainName(View(name)))
        return COrvelDirectoryPath();
    COrvelDirectoryPath candidate = parent;
    candidate.AddDirectoryToPath(name);
    // Tries name, then name1, name2 and so on until one does not exist. The folder is not created
    // here.
    for (int n = 1; candidate.DirectoryExists(); ++n) {
        candidate = parent;
        candidate.AddDirectoryToPath(name + Str(Digits(n)));
    }
    return candidate;
}

COrvelFilePath COrvelDirectoryPath::CreateTempFileNameInDirectory(const CAtlString& base,
                                                                  const CAtlString& extension) const
{
    const std::u16string name = std::u16string(View(base)) + std::u16string(View(extension));
    // The base must contain no separators and the joined name must be plain. For example, base "x"
    // with extension ".tmp" tries x.tmp, then x(1).tmp, x(2).tmp and so on; no file is created.
    if (IsEmptyPath() || name.empty() || View(base).find_first_of(u"/\\") != std::u16string_view::npos ||
        !IsPlainName(name))
        return COrvelFilePath();
    const std::u16string folder = std::u16string(View(m_strPath)) + u"/";
    COrvelFilePath candidate(Str(folder + name));
    for (int n = 1; candidate.FileExists(); ++n)
        candidate = COrvelFilePath(
            Str(folder + std::u16string(View(base)) + u"(" + Digits(n) + u")" + std::u16string(View(extension))));
    return candidate;
}
