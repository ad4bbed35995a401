/*
 * Maps Win32-style file, event and file-system calls onto POSIX. A HANDLE is a pointer to a heap
 * HandleRecord. A file record holds a descriptor opened under an open-file-description lock that
 * stands for the share mode. An event record holds a non-blocking pipe, and unread bytes in that
 * pipe mean the event is signalled. Each record's mutex serialises the calls that use it, and
 * CloseHandle closes the descriptors and deletes the record, so no call may use a handle after it
 * is closed. Path calls convert UTF-16 paths to UTF-8 and pass them to PlatformFiles helpers or to
 * system calls directly; GetTempPath reports the private temporary folder, and GetTempFileName
 * picks an unused numbered name in a folder the caller gives.
 */
#include "foundation/WinFile.h"

#include "foundation/FilePathText.h"

#include "Base/AtomicFile.h"
#include "Base/FileSystem.h"
#include "Base/PrivateTempFolder.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Kind tags for a record; only these two kinds are created here.
enum HandleKind : int32_t { kEventHandle = 0, kFileHandle = 3 };

// One record per open handle. The handle value is the record itself until CloseHandle deletes it,
// and lock serialises the calls that use it.
struct HandleRecord
{
    int32_t kind = kFileHandle;
    int readFd = -1;  // event: read end of its pipe
    int writeFd = -1; // event: write end of its pipe
    bool manualReset = false;
    int fileFd = -1; // file: the open descriptor
    std::mutex lock;
};

// Null and the invalid handle map to no record. Any other value is taken to be a record made by
// CreateFile or CreateEvent.
HandleRecord* Record(HANDLE h)
{
    if (!h || h == InvalidHandleValue())
        return nullptr;
    return static_cast<HandleRecord*>(h);
}

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH; // 0x80, 0x10, 0x02

// Reads until read stops returning data. The event pipes are non-blocking, so an empty pipe ends
// the loop instead of waiting.
void DrainPipe(int fd)
{
    char buf[64];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

// Takes the lock that stands for the share mode: an open-file-description
// record lock over the whole file, which other handles of this process and
// other processes honour. An exclusive open (share mode 0) with write access
// excludes every other locked handle; an exclusive or shared open with read
// access keeps exclusive writers out; a shared write-only open takes none.
// These locks are independent of the flock that a document lock holds.
bool TakeShareLock(int fd, int accessFlags, DWORD shareMode)
{
    short type;
    if (shareMode == 0 && accessFlags != O_RDONLY)
        type = F_WRLCK;
    else if (accessFlags != O_WRONLY)
        type = F_RDLCK;
    else
        return true;
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end, however the file grows
    // F_OFD_SETLK does not wait: a conflicting lock fails at once, and so does the open. Only an
    // interrupted call is retried.
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Any value other than the read forms and the exact write value opens the file read-write.
int OpenFlagsForAccess(DWORD access)
{
    if (access == 8 || access == FILE_ACCESS_READ)
        return O_RDONLY;
    if (access == FILE_ACCESS_WRITE)
        return O_WRONLY;
    return O_RDWR;
}

} // namespace

// ---------------------------------------------------------------- files

HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE)
{
    // A null or empty path fails without touching the file system.
    if (!path || !*path)
        return InvalidHandleValue();
    const std::string p = FilePathText::ToUtf8(path);
    const int accessFlags = OpenFlagsForAccess(access);
    int flags = accessFlags | O_CLOEXEC | O_NONBLOCK;
    // CREATE_NEW fails on an existing item, and 0 or CREATE_ALWAYS create the file when it is
    // missing. Any other disposition adds no O_CREAT, so the file must already exist.
    if (disposition == CREATE_NEW)
        flags |= O_CREAT | O_EXCL;
    else if (disposition == 0 || disposition == CREATE_ALWAYS)
        flags |= O_CREAT;
    // A write-only open that may create the file writes a file anew: bytes of
    // an older, longer file must not survive past the new end.
    const bool truncate = disposition == CREATE_ALWAYS || (disposition == 0 && access == FILE_ACCESS_WRITE);

    // A created file gets mode 0666 less the process umask.
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0)
        return InvalidHandleValue();
    struct stat st;
    // O_NONBLOCK kept a fifo from hanging the open; only plain files are files here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !TakeShareLock(fd, accessFlags, shareMode)) {
        ::close(fd);
        return InvalidHandleValue();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Truncation waits until the share lock is held, so a file that another handle locks out is
    // not emptied. By this point the descriptor is blocking again.
    if (truncate && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return InvalidHandleValue();
    }
    // From here the record owns fd, and CloseHandle closes it.
    auto* rec = new HandleRecord;
    rec->kind = kFileHandle;
    rec->fileFd = fd;
    return rec;
}

// Succeeds only when exactly count bytes were read. A short read reports FALSE while bytesRead
// holds the number read; a failed read stores 0.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, DWORD* bytesRead, OVERLAPPED*)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kFileHandle)
        return FALSE;
    std::lock_guard<std::mutex> guard(rec->lock);
    const ssize_t n = PlatformFiles::ReadUpTo(rec->fileFd, buffer, count);
    if (bytesRead)
        *bytesRead = n < 0 ? 0 : DWORD(n);
    return n >= 0 && DWORD(n) == count;
}

// bytesWritten is set to count when WriteAll succeeds and to 0 otherwise.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, DWORD* bytesWritten, OVERLAPPED*)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kFileHandle)
        return FALSE;
    std::lock_guard<std::mutex> guard(rec->lock);
    const bool ok = PlatformFiles::WriteAll(rec->fileFd, buffer, count);
    if (bytesWritten)
        *bytesWritten = ok ? count : 0;
    return ok;
}

// Returns the low 32 bits of the size and leaves the high-part argument alone, so a 5 GiB file
// reports 1 GiB. A return of 0 means either an empty file or an error.
DWORD GetFileSize(HANDLE handle, DWORD*)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kFileHandle)
        return 0;
    std::lock_guard<std::mutex> guard(rec->lock);
    struct stat st;
    if (::fstat(rec->fileFd, &st) != 0)
        return 0;
    return DWORD(uint64_t(st.st_size));
}

// distance is sign-extended, and only the low 32 bits of the new position are returned; a failed
// seek gives 0xFFFFFFFF. The high-part argument is not used.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG*, DWORD method)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kFileHandle)
        return 0;
    std::lock_guard<std::mutex> guard(rec->lock);
    int whence;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    // An unknown method moves nothing and reports the current position.
    default: {
        const off_t here = ::lseek(rec->fileFd, 0, SEEK_CUR);
        return here < 0 ? 0xFFFFFFFFu : DWORD(uint64_t(here));
    }
    }
    const off_t pos = ::lseek(rec->fileFd, off_t(int64_t(distance)), whence);
    return pos < 0 ? 0xFFFFFFFFu : DWORD(uint64_t(pos));
}

// Returns -1 when fstat fails; otherwise the low 32 bits of the size as a LONG.
LONG filelength(int descriptor)
{
    struct stat st;
    if (::fstat(descriptor, &st) != 0)
        return -1;
    return LONG(DWORD(uint64_t(st.st_size)));
}

// The descriptors are closed under the record's lock. The lock is released before delete because
// the mutex lives inside the record, and the handle dangles after this call.
BOOL CloseHandle(HANDLE handle)
{
    HandleRecord* rec = Record(handle);
    if (!rec)
        return FALSE;
    bool ok = true;
    {
        std::lock_guard<std::mutex> guard(rec->lock);
        if (rec->kind == kEventHandle) {
            ::close(rec->readFd);
            ::close(rec->writeFd);
        } else {
            ok = ::close(rec->fileFd) == 0;
        }
    }
    delete rec;
    return ok;
}

// ---------------------------------------------------------------- events

HANDLE CreateEvent(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    // An event is a pipe in which a readable byte means signalled. Failure returns nullptr, not
    // the invalid handle value.
    int fds[2];
    // Both ends non-blocking: a wait drains without blocking, and a set on an
    // event whose pipe is already full (signalled many times) cannot hang.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto* rec = new HandleRecord;
    rec->kind = kEventHandle;
    rec->readFd = fds[0];
    rec->writeFd = fds[1];
    rec->manualReset = manualReset != FALSE;
    // The initial signal goes through SetEvent, the same as any later one.
    if (initialState)
        SetEvent(rec);
    return rec;
}

// Writes one byte per set. When the pipe is full, the write fails with EAGAIN and the set still
// succeeds, because the event is already signalled.
BOOL SetEvent(HANDLE handle)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kEventHandle)
        return FALSE;
    std::lock_guard<std::mutex> guard(rec->lock);
    for (;;) {
        if (::write(rec->writeFd, "1", 1) == 1)
            return TRUE;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN; // full pipe: already signalled
    }
}

// Emptying the pipe is what unsignals the event.
BOOL ResetEvent(HANDLE handle)
{
    HandleRecord* rec = Record(handle);
    if (!rec || rec->kind != kEventHandle)
        return FALSE;
    std::lock_guard<std::mutex> guard(rec->lock);
    DrainPipe(rec->readFd);
    return TRUE;
}

// A file handle counts as always signalled. For an event, poll waits for a readable byte, INFINITE
// waits without limit, and other timeouts are capped at INT_MAX milliseconds. A manual-reset event
// leaves its byte in place, so every waiter passes until ResetEvent.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    HandleRecord* rec = Record(handle);
    if (!rec)
        return WAIT_FAILED;
    if (rec->kind == kFileHandle)
        return WAIT_OBJECT_0;
    // poll rather than select: select cannot watch descriptors above 1023.
    const int timeout = milliseconds == INFINITE ? -1 : int(std::min<DWORD>(milliseconds, 0x7FFFFFFF));
    for (;;) {
        pollfd pfd{rec->readFd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, timeout);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return WAIT_FAILED;
        }
        if (r == 0)
            return WAIT_TIMEOUT;
        if (rec->manualReset)
            return WAIT_OBJECT_0;
        // For an auto-reset event, the read and drain happen under the lock, so one waiter takes
        // the signal and clears it. Another waiter then finds the pipe empty, reads nothing and
        // polls again with the same timeout.
        std::lock_guard<std::mutex> guard(rec->lock);
        char c;
        if (::read(rec->readFd, &c, 1) == 1) {
            // Several sets before one wait count as one.
            DrainPipe(rec->readFd);
            return WAIT_OBJECT_0;
        }
        // Another waiter took the signal first: wait again.
    }
}

// ---------------------------------------------------------------- items

BOOL CreateDirectory(LPCWSTR path, SECURITY_ATTRIBUTES*)
{
    // Succeeds when the path already exists, as either a folder or a file, or when its parent is a
    // folder and the new folder is made.
    FSRef ref;
    return GetFSRefFromFilename(path, &ref, true, true) == noErr;
}

// Removal goes through the same item deletion used for files.
BOOL RemoveDirectory(LPCWSTR path)
{
    return DeleteFile(path);
}

BOOL DeleteFile(LPCWSTR path)
{
    if (!path)
        return FALSE;
    return PlatformFiles::DeleteItem(FilePathText::ToUtf8(path));
}

BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    // Copying a path onto itself, whether the same pointer or the same text, fails.
    if (!from || !to || from == to || std::u16string_view(from) == std::u16string_view(to))
        return FALSE;
    return PlatformFiles::CopyRegularFile(FilePathText::ToUtf8(from), FilePathText::ToUtf8(to), failIfExists != FALSE);
}

BOOL MoveFile(LPCWSTR from, LPCWSTR to)
{
    if (!from || !to)
        return FALSE;
    // Moving a path onto itself succeeds without touching the file system.
    if (from == to || std::u16string_view(from) == std::u16string_view(to))
        return TRUE;
    return PlatformFiles::MoveItem(FilePathText::ToUtf8(from), FilePathText::ToUtf8(to));
}

// stat follows symbolic links. Read-only means no write bit for owner, group or others: 0444 gives
// READONLY, a 0755 folder gives DIRECTORY, and a 0644 file gives NORMAL.
DWORD GetFileAttributes(LPCWSTR path)
{
    if (!path)
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(FilePathText::ToUtf8(path).c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & kWriteBits) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributes(LPCWSTR path, DWORD attributes)
{
    if (!path)
        return FALSE;
    const std::string p = FilePathText::ToUtf8(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return FALSE;
    // The kind of an item (file or folder) cannot change on this host; only
    // the write permissions follow the attributes.
    mode_t mode = st.st_mode & 07777;
    // NORMAL restores owner and group write on an item that has no write bit; READONLY clears
    // every write bit; other attribute bits change nothing. A 0644 file set to READONLY becomes
    // 0444, and setting NORMAL afterwards gives 0664.
    if (attributes == FILE_ATTRIBUTE_NORMAL) {
        if ((mode & kWriteBits) == 0)
            mode |= S_IWUSR | S_IWGRP;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) && (mode & kWriteBits)) {
        mode &= ~kWriteBits;
    }
    // chmod runs only when the mode actually changes.
    if (mode == (st.st_mode & 07777))
        return TRUE;
    return ::chmod(p.c_str(), mode) == 0;
}

// Enumeration is not provided: every search finds nothing.
HANDLE FindFirstFile(LPCWSTR, WIN32_FIND_DATA*)
{
    return InvalidHandleValue();
}

BOOL FindNextFile(HANDLE, WIN32_FIND_DATA*)
{
    return -1;
}

BOOL FindClose(HANDLE)
{
    return 1;
}

// Without create, the item must already exist. With create, a missing item is made as a folder or
// an empty file when its parent is a folder, and EEXIST from a concurrent creator counts as
// success. An existing item is accepted whatever its kind, and ref receives the UTF-8 path.
OSErr GetFSRefFromFilename(LPCWSTR path, FSRef* ref, bool create, bool isDirectory)
{
    if (!path || !*path)
        return fnfErr;
    const std::string p = FilePathText::ToUtf8(path);
    if (!create) {
        if (!PlatformFiles::ItemExists(p))
            return fnfErr;
    } else if (!PlatformFiles::ItemExists(p)) {
        if (!PlatformFiles::IsDirectory(PlatformFiles::ParentOf(p)))
            return fnfErr;
        if (isDirectory) {
            if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST)
                return ioErr;
        } else {
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                return ioErr;
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (ref)
        ref->m_path = p;
    return noErr;
}

// The name is the UTF-16 text after the last '/', at most 255 units, and the parent must be a
// folder. "/a/b/c.txt" gives the name "c.txt" with length 5; a trailing '/' leaves an empty name
// and fails.
OSErr GetParentFSRAndNameFromFilePath(LPCWSTR path, FSRef* parent, HFSUniStr255* name)
{
    if (!path || !*path)
        return fnfErr;
    const std::u16string_view text(path);
    const size_t slash = text.find_last_of(u'/');
    const std::u16string_view last = slash == std::u16string_view::npos ? text : text.substr(slash + 1);
    const std::string parentPath = PlatformFiles::ParentOf(FilePathText::ToUtf8(path));
    if (last.empty() || last.size() > 255 || !PlatformFiles::IsDirectory(parentPath))
        return fnfErr;
    if (parent)
        parent->m_path = parentPath;
    if (name) {
        name->length = uint16_t(last.size());
        std::copy(last.begin(), last.end(), name->unicode);
    }
    return noErr;
}

// ---------------------------------------------------------------- temporary files

DWORD GetTempPath(DWORD size, LPWSTR buffer)
{
    // Returns the length of the folder path with its trailing '/', terminator excluded, even when
    // buffer is too small; size counts the terminator. An empty folder path returns 0. With a
    // 7-unit path and size 4, three units and a terminator are written and 7 is returned.
    const std::string folder = PlatformFiles::PrivateTempFolder();
    if (folder.empty())
        return 0;
    const std::u16string path = FilePathText::FromUtf8(folder) + u"/";
    const DWORD length = DWORD(path.size());
    // The terminator always stays inside the buffer.
    if (buffer && size > 0) {
        const DWORD n = std::min<DWORD>(length, size - 1);
        std::copy_n(path.data(), n, buffer);
        buffer[n] = 0;
    }
    return length;
}

// Builds the folder, a '/', up to three units of prefix and a decimal number counting up from
// unique, and writes each candidate into buffer until lstat reports it missing. The file itself is
// not created. With folder "/t", prefix "tmpx" and unique 7, it tries "/t/tmp7" and then
// "/t/tmp8".
UINT GetTempFileName(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR buffer)
{
    if (!folder || !*folder || !buffer)
        return 0;
    std::u16string base(folder);
    if (base.back() != u'/')
        base += u'/';
    if (prefix)
        base += std::u16string_view(prefix).substr(0, std::min<size_t>(3, std::char_traits<char16_t>::length(prefix)));
    for (UINT n = unique;; ++n) {
        const std::string digits = std::to_string(n);
        std::u16string candidate = base;
        candidate.append(digits.begin(), digits.end());
        // buffer is taken to hold MAX_PATH units, so a candidate must leave room for the
        // terminator; a longer one returns 0.
        if (candidate.size() >= MAX_PATH)
            return 0;
        std::copy(candidate.begin(), candidate.end(), buffer);
        buffer[candidate.size()] = 0;
        struct stat st;
        if (::lstat(FilePathText::ToUtf8(candidate).c_str(), &st) == 0)
            continue;
        // Returns the number used when lstat reports a missing item, and 0 for any other lstat
        // error.
        return errno == ENOENT ? n : 0;
    }
}
