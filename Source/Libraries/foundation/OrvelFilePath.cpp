/*
 * Implements COrvelFilePath and the free path helpers on top of POSIX calls. A path is kept as
 * UTF-16 with "/" separators: the constructor and createFromFileURL pass their input through
 * FixFilePathForPlatform. It is turned into UTF-8 with FilePathText::ToUtf8 only when a system
 * call needs it. Name questions (file name, base, extension, folder) are answered by slicing the
 * string at its last "/" or ".". Most questions about the file itself open or stat the UTF-8 path
 * and report a failure as a plain value (0, false or 0xFFFFFFFF). The cleaning helpers drop units
 * from fixed sets rather than replacing them, so cleaned names get shorter.
 */
#include "foundation/OrvelFilePath.h"

#include "foundation/Crc32.h"
#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/ShellPath.h"

#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using PathText::Str;
using PathText::StrA;
using PathText::View;

namespace {

// The units FileNameIsValidForAllPlatforms rejects in a single name, and the ones
// FixFileNameInvalidCharacters and MakeValidForCrossPlatform strip from it.
constexpr std::u16string_view kIllegalInName = u"|><?*\":"; // checked and removed in this order
// A full path may keep a colon only as a drive mark. FilePathIsValidForAllPlatforms and
// FixFilePathInvalidCharacters test that case on their own.
constexpr std::u16string_view kIllegalInPath = u"|><?*\"";  // the same without the colon
// Used only by MakeNameLegal. Unlike kIllegalInName it also holds both separators, so a legal name
// can never split into folders.
constexpr std::u16string_view kNotInLegalName = u"<>:\"/\\|?*";

// Copies text without any unit found in set and keeps the order, so RemoveUnits(u"a:b*c",
// kIllegalInName) gives "abc".
std::u16string RemoveUnits(std::u16string_view text, std::u16string_view set)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (set.find(c) == std::u16string_view::npos)
            out += c;
    return out;
}

// Folds only A–Z to lower case by adding 32 ('L', 76, becomes 'l', 108). Every other unit must
// match exactly, and texts of different lengths never match.
bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The part after the last "/", or the whole path when there is none. A path ending in "/" gives an
// empty name.
std::u16string_view FileNameOf(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Whole days since the last modification, truncated: 169200 seconds (47 hours) gives 1. An empty
// or missing path gives 0, the same answer as a file changed today.
int DaysOld(const std::string& utf8Path)
{
    struct stat st;
    if (utf8Path.empty() || ::stat(utf8Path.c_str(), &st) != 0)
        return 0;
    const double seconds = std::difftime(std::time(nullptr), st.st_mtime);
    return int(seconds / 86400.0);
}

} // namespace

// ---------------------------------------------------------------- free functions

CAtlString FixFolderPathForPlatform(const CAtlString& path)
{
    // Turns every "\" into "/" and drops one trailing "/": "C:\data\" becomes "C:/data", "a//"
    // becomes "a/", and "/" alone becomes the empty string.
    std::u16string text(View(path));
    for (char16_t& c : text)
        if (c == u'\\')
            c = u'/';
    if (!text.empty() && text.back() == u'/')
        text.pop_back();
    return Str(text);
}

CAtlString FixFilePathForPlatform(const CAtlString& path)
{
    // Files and folders are normalised in the same way.
    return FixFolderPathForPlatform(path);
}

CAtlString CleanupPathNameBecauseWindowsHasBugs(const CAtlString& path)
{
    // Takes the last colon that lies after index 3 and is followed by "\", and keeps the text from
    // the unit before it. So "X:\a\C:\b" becomes "C:\b", while a path whose only drive mark is at
    // index 1 comes back unchanged.
    const std::u16string_view text = View(path);
    const size_t colon = text.find_last_of(u':');
    if (colon != std::u16string_view::npos && colon > 3 && colon + 1 < text.size() && text[colon + 1] == u'\\')
        return Str(text.substr(colon - 1));
    return path;
}

bool FileNameIsValidForAllPlatforms(const CAtlString& name)
{
    // Any one of the seven units, the colon included, anywhere in the name makes it invalid.
    return View(name).find_first_of(kIllegalInName) == std::u16string_view::npos;
}

bool FilePathIsValidForAllPlatforms(const CAtlString& path)
{
    // A colon passes only as the drive mark of "X:\…". "C:\a" passes, but "C:a" and "C:\a:b" fail.
    // A path with no colon passes once it holds nothing from kIllegalInPath.
    const std::u16string_view text = View(path);
    if (text.find_first_of(kIllegalInPath) != std::u16string_view::npos)
        return false;
    if (text.find(u':') == std::u16string_view::npos)
        return true;
    return text.size() >= 3 && text[1] == u':' && text[2] == u'\\' && text.find(u':', 2) == std::u16string_view::npos;
}

CAtlString FixFileNameInvalidCharacters(const CAtlString& name)
{
    return Str(RemoveUnits(View(name), kIllegalInName));
}

CAtlString FixFilePathInvalidCharacters(const CAtlString& path)
{
    // Strips kIllegalInPath first, then every colon except a drive mark at index 1: "C:\a:b"
    // becomes "C:\ab" and "a:b" becomes "ab". The drive test runs on the already stripped text, so
    // "C|:\x" keeps its colon too.
    std::u16string text = RemoveUnits(View(path), kIllegalInPath);
    if (text.size() >= 3 && text[1] == u':' && text[2] == u'\\')
        return Str(text.substr(0, 2) + RemoveUnits(std::u16string_view(text).substr(2), u":"));
    return Str(RemoveUnits(text, u":"));
}

bool GetFsRefFromString(const CAtlString& path, FSRef* ref)
{
    // Only noErr counts as success; every other status is folded into false.
    return GetFSRefFromFilename(path.GetString(), ref, false, false) == noErr;
}

bool IsContainedRelativePath(const CAtlString& relative)
{
    // Splits on both "/" and "\" and rejects only a component that is exactly "..". So "a/..b"
    // passes and "a\..\b" fails.
    const std::u16string_view text = View(relative);
    if (text.empty())
        return true;
    // An absolute start ("/" or "\") or a drive mark such as "C:" in the first two units fails at
    // once.
    if (text[0] == u'/' || text[0] == u'\\' || (text.size() >= 2 && text[1] == u':'))
        return false;
    size_t start = 0;
    // The loop runs while start <= size, so a trailing empty component is visited too. Setting
    // start to size + 1 ends it.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsPlainPathName(const CAtlString& name)
{
    const std::u16string_view text = View(name);
    // "..." is accepted, because it is neither "." nor "..".
    return !text.empty() && text.find_first_of(u"/\\") == std::u16string_view::npos && text != u"." && text != u"..";
}

// ---------------------------------------------------------------- COrvelFilePath

COrvelFilePath::COrvelFilePath(const CAtlString& path) : m_strPath(FixFilePathForPlatform(path))
{}

CAtlStringA COrvelFilePath::GetFilePathStringA() const
{
    return StrA(FilePathText::ToUtf8(View(m_strPath)));
}

CAtlString COrvelFilePath::GetFileName() const
{
    return Str(FileNameOf(View(m_strPath)));
}

CAtlStringA COrvelFilePath::GetFileNameA() const
{
    return StrA(FilePathText::ToUtf8(FileNameOf(View(m_strPath))));
}

CAtlString COrvelFilePath::GetBaseFileName() const
{
    // Cuts at the last dot of the name only. "dir.v2/readme" gives "readme", "a.tar.gz" gives
    // "a.tar", and ".profile" gives the empty string.
    const std::u16string_view name = FileNameOf(View(m_strPath));
    const size_t dot = name.find_last_of(u'.');
    return Str(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

CAtlString COrvelFilePath::GetFileExtension() const
{
    // Returns the text from the index GetExtensionIndex reports to the end of the path. A negative
    // index means there is no extension and gives the empty string. IsShortCut compares this text
    // with ".lnk", dot included.
    const int dot = GetExtensionIndex(m_strPath.GetString());
    return dot < 0 ? CAtlString() : Str(View(m_strPath).substr(size_t(dot)));
}

void COrvelFilePath::RenameFileExtension(const CAtlString& extension)
{
    // Everything from that index on is replaced by extension as given; with no extension, it is
    // simply appended. The result does not pass through FixFilePathForPlatform again.
    const int dot = GetExtensionIndex(m_strPath.GetString());
    const std::u16string_view text = View(m_strPath);
    m_strPath = Str(std::u16string(dot < 0 ? text : text.substr(0, size_t(dot))) + std::u16string(View(extension)));
}

bool COrvelFilePath::IsShortCut() const
{
    // Case is folded for ASCII only, so ".LNK" and ".Lnk" both count.
    return EqualsNoCaseAscii(View(GetFileExtension()), u".lnk");
}

bool COrvelFilePath::IsURLShortCut() const
{
    return EqualsNoCaseAscii(View(GetFileExtension()), u".url");
}

COrvelDirectoryPath COrvelFilePath::GetDirectoryPath() const
{
    // Everything before the last "/". A bare name gives the empty folder, and so does "/x",
    // because the slash at index 0 leaves nothing before it.
    const std::u16string_view text = View(m_strPath);
    const size_t slash = text.find_last_of(u'/');
    return COrvelDirectoryPath(slash == std::u16string_view::npos ? CAtlString() : Str(text.substr(0, slash)));
}

bool COrvelFilePath::IsEqualPath(const COrvelFilePath& other) const
{
    // File names on this system are case-sensitive: two spellings are two files.
    return View(m_strPath) == View(other.m_strPath);
}

bool COrvelFilePath::FileExists() const
{
    // An empty path answers false without asking the file system.
    return !IsEmptyPath() && PathFileExists(m_strPath.GetString());
}

bool COrvelFilePath::IsDirectory() const
{
    return PathIsDirectory(m_strPath.GetString());
}

namespace {

// A program that lost its execute bit on the way (a download, a copy from a
// memory stick) is still a program: an ELF image or a "#!" script.
bool HasProgramHeader(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device. fstat then limits the read to
    // regular files, and only the first four bytes are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    char header[4] = {0, 0, 0, 0};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t got = regular ? ::read(fd, header, sizeof header) : 0;
    ::close(fd);
    // A short read, such as from a one-byte file, fails both tests; two bytes are enough for "#!".
    return (got == 4 && std::memcmp(header,
                                    "\x7f"
                                    "ELF",
                                    4) == 0) ||
           (got >= 2 && header[0] == '#' && header[1] == '!');
}

} // namespace

bool COrvelFilePath::IsExecutable() const
{
    // Folders answer false before either test runs. The header is read only when PathIsExe returns
    // 0.
    if (IsDirectory())
        return false;
    return PathIsExe(m_strPath.GetString()) != 0 || HasProgramHeader(FilePathText::ToUtf8(View(m_strPath)));
}

bool COrvelFilePath::CanFileBeWrittenTo() const
{
    // A file that does not exist yet counts as writable, and so does one whose attributes cannot
    // be read. Only the read-only attribute gives false.
    if (!FileExists())
        return true;
    const DWORD attributes = GetFileAttributes(m_strPath.GetString());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

DWORD COrvelFilePath::GetFileSize() const
{
    // An empty path, a failed open or a target that is not a regular file all give 0xFFFFFFFF.
    if (IsEmptyPath())
        return 0xFFFFFFFFu;
    const std::string p = FilePathText::ToUtf8(View(m_strPath));
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0xFFFFFFFFu;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return ok ? DWORD(uint64_t(st.st_size)) : 0xFFFFFFFFu;
}

int COrvelFilePath::GetNumberOfDaysOld() const
{
    return DaysOld(FilePathText::ToUtf8(View(m_strPath)));
}

bool COrvelFilePath::IsValidForCrossPlatform() const
{
    // Only the last component is checked; the folder names above it are not.
    return FileNameIsValidForAllPlatforms(GetFileName());
}

void COrvelFilePath::MakeValidForCrossPlatform(const CAtlString& defaultName)
{
    // Cleans only the last component: "docs/a:b.txt" becomes "docs/ab.txt". A name left empty is
    // replaced by defaultName, and a name starting with "." gets it as a prefix, so with
    // "Untitled" the name ".cfg" becomes "Untitled.cfg".
    const std::u16string_view text = View(m_strPath);
    const size_t slash = text.find_last_of(u'/');
    const bool hasFolder = slash != std::u16string_view::npos;
    std::u16string name = RemoveUnits(hasFolder ? text.substr(slash + 1) : text, kIllegalInName);
    if (name.empty())
        name = View(defaultName);
    else if (name[0] == u'.')
        name = std::u16string(View(defaultName)) + name;
    // A bare name stays a bare name rather than becoming a name at the root.
    m_strPath = Str(hasFolder ? std::u16string(text.substr(0, slash)) + u"/" + name : name);
}

bool COrvelFilePath::createFromFileURL(const CAtlString& url)
{
    const std::u16string_view text = View(url);
    const size_t at = text.find(u"file:");
    if (at == std::u16string_view::npos)
        return false;
    const size_t from = std::min(text.size(), at + 7);
    m_strPath = FixFilePathForPlatform(Str(text.substr(from)));
    return true;
}

DWORD COrvelFilePath::GetFileChecksum() const
{
    // The file is mapped read-only and hashed in one call. The size test comes first because mmap
    // does not accept a zero length, so an empty file gives 0.
    const std::string p = FilePathText::ToUtf8(View(m_strPath));
    const int fd = p.empty() ? -1 : ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st;
    DWORD crc = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            crc = CalculateCRC32(map, size_t(st.st_size));
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return crc;
}

CAtlString COrvelFilePath::MakeNameLegal(const CAtlString& name)
{
    // Removes both separators too, so "a/b:c" becomes "abc"; the result can be empty.
    return Str(RemoveUnits(View(name), kNotInLegalName));
}

COrvelFilePath COrvelFilePath::CreateTempFileName(const CAtlString& extension, const CAtlString& prefix)
{
    // An empty prefix falls back to "ZRKTemp". The folder and the numbering both come from
    // COrvelDirectoryPath.
    const CAtlString base = prefix.IsEmpty() ? CAtlString(u"ZRKTemp") : prefix;
    return COrvelDirectoryPath::GetTempFileDirectoryPath().CreateTempFileNameInDirectory(base, extension);
}
