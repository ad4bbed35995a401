/*
 * Single-file operations for the engine, built on Windows-style calls, stdio and POSIX
 * descriptors. Whole-file reads use ReadWholeFile or OpenFile, and replacing writes go through
 * ReplaceFileAtomically. File shortcuts are bare UTF-8 paths. URL shortcuts begin with kUrlHeader,
 * are created exclusively and are checked against the header when read back.
 */
#include "foundation/FileManipulator.h"

#include "Base/AtomicFile.h"
#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/UrlHelpers.h"
#include "foundation/WholeFile.h"
#include "foundation/WinFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using PathText::Str;
using PathText::View;

namespace {

// The fixed start that CreateURLShortcut writes and ResolveURLShortcut requires at offset 0.
constexpr std::string_view kUrlHeader = "[InternetShortcut]\nURL=";

// Replaces the target through a flushed temporary file beside it, so a
// failure leaves the old file as it was.
bool ReplaceFileAtomically(const std::string& target, const char* bytes, size_t length)
{
    // When stat fails, for example because the target does not exist yet, nothing is checked and
    // the file is created.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return false; // a file that could not be opened for writing stays as it is
    return SUCCEEDED(WholeFile::Replace(target, bytes, length));
}

// The whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const COrvelFilePath& path, std::string& bytes)
{
    FILE* file = CFileManipulator::OpenFile(path, "rb");
    if (!file)
        return false;
    bytes.clear();
    char chunk[65536];
    size_t n;
    // Reads 64 KiB chunks until fread returns 0; ferror then tells a read error from a normal end
    // of file.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

} // namespace

bool CFileManipulator::DeleteFile(const COrvelFilePath& path)
{
    // A missing file counts as deleted.
    if (!path.FileExists())
        return true;
    // A symbolic link goes as it is: its target, which may lie anywhere or
    // nowhere, is neither made writable nor required to exist.
    struct stat st;
    const bool isLink = ::lstat(FilePathText::ToUtf8(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (!isLink && !SetFileAttributes(path.GetFilePathString().GetString(), FILE_ATTRIBUTE_NORMAL))
        return false;
    return ::DeleteFile(path.GetFilePathString().GetString()) != FALSE;
}

bool CFileManipulator::CopyFileTo(const COrvelFilePath& source, const COrvelFilePath& destination, bool failIfExists)
{
    return CopyFile(source.GetFilePathString().GetString(), destination.GetFilePathString().GetString(),
                    failIfExists) != FALSE;
}

bool CFileManipulator::CopyFileTo(const COrvelFilePath& source, const COrvelDirectoryPath& destination,
                                  bool failIfExists)
{
    // The target is the destination folder plus the source's own file name; an empty result fails
    // without copying.
    const COrvelFilePath target = destination.CreateFilePath(source.GetFileName());
    return !target.IsEmptyPath() && CopyFileTo(source, target, failIfExists);
}

bool CFileManipulator::MoveFileTo(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    return MoveFile(source.GetFilePathString().GetString(), destination.GetFilePathString().GetString()) != FALSE;
}

FILE* CFileManipulator::OpenFile(const COrvelFilePath& path, const char* mode)
{
    // An empty path, or a null or empty mode, gives null without touching the file system.
    if (path.IsEmptyPath() || !mode || !*mode)
        return nullptr;
    return std::fopen(FilePathText::ToUtf8(path).c_str(), mode);
}

bool CFileManipulator::HaveSameContent(const COrvelFilePath& first, const COrvelFilePath& second)
{
    // Both files are closed on every return by fclose through the deleters.
    std::unique_ptr<FILE, int (*)(FILE*)> a(OpenFile(first, "rb"), &std::fclose);
    std::unique_ptr<FILE, int (*)(FILE*)> b(OpenFile(second, "rb"), &std::fclose);
    if (!a || !b)
        return false;
    std::vector<char> bufferA(64 * 1024);
    std::vector<char> bufferB(bufferA.size());
    for (;;) {
        const size_t readA = std::fread(bufferA.data(), 1, bufferA.size(), a.get());
        const size_t readB = std::fread(bufferB.data(), 1, bufferB.size(), b.get());
        // Unequal counts mean one file ended first, so the contents differ.
        if (readA != readB || std::memcmp(bufferA.data(), bufferB.data(), readA) != 0)
            return false;
        // Because both counts are equal here, a short read means both files ended together; for
        // example, two 100000-byte files read 65536 bytes, then 34464, and stop.
        if (readA < bufferA.size())
            return std::ferror(a.get()) == 0 && std::ferror(b.get()) == 0;
    }
}

DWORD CFileManipulator::ReadFileIntoBuffer(const COrvelFilePath& path, BYTE** buffer)
{
    if (!buffer)
        return 0;
    *buffer = nullptr;
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return 0;
    // A size of 0 or 0xFFFFFFFF, or a failed allocation, leaves *buffer null and returns 0.
    // Otherwise the bytes actually read are returned, which may be fewer than the size.
    const DWORD size = path.GetFileSize();
    DWORD read = 0;
    if (size != 0 && size != 0xFFFFFFFFu) {
        std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size]);
        if (bytes) {
            read = DWORD(std::fread(bytes.get(), 1, size, file));
            *buffer = bytes.release();
        }
    }
    std::fclose(file);
    return read;
}

HRESULT CFileManipulator::WriteAsciiStringToFile(const COrvelFilePath& path, const char* bytes, DWORD length)
{
    // A zero length is refused, so an empty file cannot be written this way; every failure is
    // reported as E_INVALIDARG.
    if (!bytes || length == 0 || path.IsEmptyPath())
        return E_INVALIDARG;
    return ReplaceFileAtomically(FilePathText::ToUtf8(path), bytes, length) ? S_OK : E_INVALIDARG;
}

HRESULT CFileManipulator::ReadAsciiFileIntoAsciiString(const COrvelFilePath& path, CAtlStringA& text,
                                                       const char* prefix)
{
    if (path.IsEmptyPath())
        return E_INVALIDARG;
    // Opening once first tells an unopenable file (E_INVALIDARG) apart from a later read error
    // (E_UNEXPECTED).
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return E_INVALIDARG;
    std::fclose(file);
    std::string bytes;
    const bool ok = ReadWholeFile(path, bytes);
    // The text is set even after a read error and then holds the prefix and whatever bytes were
    // read.
    text = prefix ? CAtlStringA(prefix) : CAtlStringA();
    text.Append(bytes.data(), int(bytes.size()));
    return ok ? S_OK : E_UNEXPECTED;
}

HRESULT CFileManipulator::CreateShortcut(const COrvelFilePath& shortcut, const COrvelFilePath& target)
{
    const std::string utf8 = FilePathText::ToUtf8(target);
    // The file holds the UTF-8 path with no line ending.
    return WriteAsciiStringToFile(shortcut, utf8.data(), DWORD(utf8.size()));
}

COrvelFilePath CFileManipulator::ResolveShortcut(const COrvelFilePath& shortcut)
{
    std::string bytes;
    if (!shortcut.FileExists() || !ReadWholeFile(shortcut, bytes))
        return COrvelFilePath();
    // The whole content, untrimmed, becomes the target path.
    return COrvelFilePath(Str(FilePathText::FromUtf8(bytes)));
}

HRESULT CFileManipulator::CreateURLShortcut(const CAtlString& url, const COrvelFilePath& file)
{
    if (file.IsEmptyPath() || file.IsDirectory())
        return E_INVALIDARG;
    // An existing file counts as success, whatever it holds.
    if (file.FileExists())
        return S_OK;
    CAtlString link = url;
    // MakeValidHyperlink may rewrite the link before it is written.
    if (!MakeValidHyperlink(link) || link.IsEmpty())
        return E_INVALIDARG;
    const std::string content = std::string(kUrlHeader) + FilePathText::ToUtf8(View(link)) + "\n";
    // Exclusive creation: a file that appeared meanwhile is left alone.
    const int fd = ::open(FilePathText::ToUtf8(file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? S_OK : E_INVALIDARG;
    bool ok = PlatformFiles::WriteAll(fd, content.data(), content.size());
    // close is called before the write result is looked at, so the descriptor is closed even after
    // a failed write.
    ok = (::close(fd) == 0) && ok;
    return ok ? S_OK : E_INVALIDARG;
}

CAtlString CFileManipulator::ResolveURLShortcut(const COrvelFilePath& file)
{
    std::string bytes;
    // Content that is too short or has a different start gives the empty string.
    if (!file.FileExists() || !ReadWholeFile(file, bytes) || bytes.compare(0, kUrlHeader.size(), kUrlHeader) != 0)
        return CAtlString();
    std::string link = bytes.substr(kUrlHeader.size());
    // Only '\n' is stripped from the end, so "URL=x\n\n" gives "x", while a carriage return stays
    // in the link.
    while (!link.empty() && link.back() == '\n')
        link.pop_back();
    if (FilePathText::IsUtf8(link))
        return Str(FilePathText::FromUtf8(link));
    // Not UTF-8: a shortcut written byte for byte, widened the same way.
    return CAtlString(link.c_str(), int(link.size()));
}

FILE* _tfopen(LPCWSTR path, LPCWSTR mode)
{
    // A null or empty path or mode gives null.
    if (!path || !*path || !mode || !*mode)
        return nullptr;
    return std::fopen(FilePathText::ToUtf8(path).c_str(), FilePathText::ToUtf8(mode).c_str());
}
