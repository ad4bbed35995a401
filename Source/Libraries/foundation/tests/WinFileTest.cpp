/*
 * Tests Win32-named file, event, attribute, folder and temporary-name calls running over a POSIX
 * file system. Each case makes a ScratchFolder and builds its content with std::filesystem and
 * POSIX calls. It then drives the Win32-named calls through UTF-16 paths from U16 and checks the
 * result through U8, Read, Exists or ModeOf. Two parameter tables spell out the CreateFile
 * disposition and share-mode rules case by case. Share-mode results depend on which handles are
 * still open, so the cases close their handles once their checks are done.
 */
#include "foundation/WinFile.h"

#include "Base/PrivateTempFolder.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Passes no security attributes, flags or template, so each case states only the access, share and
// disposition codes.
HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFile(path.c_str(), access, share, nullptr, disposition, 0, nullptr);
}

// Keeps only the permission, set-id and sticky bits (mask 07777). If stat fails, the zeroed struct
// yields 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st
    {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// ------------------------------------------------------------ CreateFile

struct DispositionCase
{
    // Label shown for the case; it names the disposition code used.
    const char* what;
    // When true, the file is written before the open.
    bool exists;
    // Raw disposition code, passed to CreateFile as is.
    DWORD disposition;
    // Whether a valid handle is expected.
    bool opens;
    // Whether the file must exist after the handle is closed, so a failed open must leave nothing
    // behind.
    bool existsAfter;
};

class CreateFileDisposition : public ::testing::TestWithParam<DispositionCase>
{};

// Opens with no access and no sharing, so only the disposition decides the outcome.
TEST_P(CreateFileDisposition, OpensOrCreatesAsTheTableSays)
{
    const DispositionCase& c = GetParam();
    ScratchFolder dir;
    if (c.exists)
        dir.Write("f", "existing");
    HANDLE h = Open(dir.U16("f"), 0, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(dir.Exists("f"), c.existsAfter);
}

// Value 4 is outside the labelled codes; it neither opens nor creates. Disposition 1 on an
// existing file fails but leaves the file in place.
INSTANTIATE_TEST_SUITE_P(WinFile, CreateFileDisposition,
                         ::testing::Values(DispositionCase{"missing, open existing", false, 3, false, false},
                                           DispositionCase{"missing, create when missing", false, 0, true, true},
                                           DispositionCase{"missing, create new", false, 1, true, true},
                                           DispositionCase{"existing, create new", true, 1, false, true},
                                           DispositionCase{"missing, create always", false, 2, true, true},
                                           DispositionCase{"existing, open existing", true, 3, true, true},
                                           DispositionCase{"existing, create when missing", true, 0, true, true},
                                           DispositionCase{"missing, other value", false, 4, false, false}));

TEST(WinFileTest, CreatedFileIsEmpty)
{
    ScratchFolder dir;
    // Disposition 0 creates the missing file, which reports size 0 both through the handle and on
    // disk.
    HANDLE h = Open(dir.U16("new"), FILE_ACCESS_WRITE, 0, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
    EXPECT_EQ(fs::file_size(dir.U8("new")), 0u);
}

TEST(WinFileTest, ReadWriteOpenKeepsBytesPastWhatIsWritten)
{
    ScratchFolder dir;
    dir.Write("f", std::string(100, 'x'));
    // With this access code and disposition 0, an existing file is not truncated: 10 bytes written
    // over 100 leave bytes 10 to 99 unchanged.
    HANDLE h = Open(dir.U16("f"), 0xC0000000u, 0, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    CloseHandle(h);
    EXPECT_EQ(dir.Read("f"), "0123456789" + std::string(90, 'x'));
}

TEST(WinFileTest, WriteOnlyOpenReplacesTheWholeFile)
{
    // Writing a shorter file over a longer one must not leave the old tail.
    ScratchFolder dir;
    // Write-only access with disposition 0 or CREATE_ALWAYS truncates the file. Contrast this with
    // the read-write open above, which keeps the tail.
    for (DWORD disposition : {DWORD(0), CREATE_ALWAYS}) {
        dir.Write("f", std::string(100, 'x'));
        HANDLE h = Open(dir.U16("f"), FILE_ACCESS_WRITE, 0, disposition);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // No count pointer is passed, so WriteFile has to succeed without one.
        EXPECT_TRUE(WriteFile(h, "0123456789", 10, nullptr, nullptr));
        CloseHandle(h);
        // Streaming the disposition shows which loop pass failed.
        EXPECT_EQ(dir.Read("f"), "0123456789") << disposition;
    }
}

TEST(WinFileTest, OpenExistingForWritingDoesNotTruncate)
{
    ScratchFolder dir;
    dir.Write("f", std::string(100, 'x'));
    // 2 bytes written over 100 leave 98 x's, so the file is written in place.
    HANDLE h = Open(dir.U16("f"), FILE_ACCESS_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(h, "ab", 2, nullptr, nullptr));
    CloseHandle(h);
    EXPECT_EQ(dir.Read("f"), "ab" + std::string(98, 'x'));
}

struct ShareCase
{
    const char* what;
    // Access and share codes for the first open, then for the second open, which is made while the
    // first handle is still held.
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
};

class CreateFileShareMode : public ::testing::TestWithParam<ShareCase>
{};

// The second open is tried twice: once while the first handle is held, where the table decides,
// and once after it is closed, where it must succeed.
TEST_P(CreateFileShareMode, ExclusiveOpensExcludeOthers)
{
    const ShareCase& c = GetParam();
    ScratchFolder dir;
    dir.Write("f", "data");
    HANDLE first = Open(dir.U16("f"), c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(dir.U16("f"), c.secondAccess, c.secondShare, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second != INVALID_HANDLE_VALUE)
        CloseHandle(second);
    CloseHandle(first);
    // Once the first handle is closed, anything opens again.
    HANDLE again = Open(dir.U16("f"), c.secondAccess, c.secondShare, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// Codes are raw numbers and the labels give their meaning. Access 0 acts as read and write, as
// AccessCodeSelectsReadOrWrite shows.
INSTANTIATE_TEST_SUITE_P(
    WinFile, CreateFileShareMode,
    ::testing::Values(ShareCase{"read shared, read shared", FILE_ACCESS_READ, 2, FILE_ACCESS_READ, 2, true},
                      ShareCase{"read shared, read and write shared", FILE_ACCESS_READ, 2, 0, 3, true},
                      ShareCase{"read exclusive, read exclusive", FILE_ACCESS_READ, 0, 8, 0, true},
                      ShareCase{"read exclusive, read and write exclusive", FILE_ACCESS_READ, 0, 0, 0, false},
                      ShareCase{"read shared, write exclusive", FILE_ACCESS_READ, 2, FILE_ACCESS_WRITE, 0, false},
                      ShareCase{"write exclusive, read shared", FILE_ACCESS_WRITE, 0, FILE_ACCESS_READ, 2, false},
                      ShareCase{"write exclusive, write exclusive", FILE_ACCESS_WRITE, 0, FILE_ACCESS_WRITE, 0, false},
                      ShareCase{"read and write exclusive, read exclusive", 0, 0, 8, 0, false},
                      ShareCase{"write shared, write shared", FILE_ACCESS_WRITE, 1, FILE_ACCESS_WRITE, 1, true}));

TEST(WinFileTest, AccessCodeSelectsReadOrWrite)
{
    ScratchFolder dir;
    dir.Write("f", "abcdef");
    char buf[8] = {};
    DWORD n = 0;

    // A read handle refuses writes but still reads.
    HANDLE reader = Open(dir.U16("f"), FILE_ACCESS_READ, 2, OPEN_EXISTING);
    EXPECT_FALSE(WriteFile(reader, "zz", 2, &n, nullptr));
    EXPECT_TRUE(ReadFile(reader, buf, 3, &n, nullptr));
    CloseHandle(reader);

    HANDLE writer = Open(dir.U16("f"), FILE_ACCESS_WRITE, 0, OPEN_EXISTING);
    EXPECT_FALSE(ReadFile(writer, buf, 3, &n, nullptr));
    CloseHandle(writer);

    // Access 0 allows both. Reading 3 bytes moves the position to 3, so ZZ overwrites d and e,
    // giving abcZZf.
    HANDLE both = Open(dir.U16("f"), 0, 0, OPEN_EXISTING);
    EXPECT_TRUE(ReadFile(both, buf, 3, &n, nullptr));
    EXPECT_TRUE(WriteFile(both, "ZZ", 2, &n, nullptr));
    CloseHandle(both);
    EXPECT_EQ(dir.Read("f"), "abcZZf");
}

TEST(WinFileTest, ShortReadAtTheEndReportsFailureWithTheCount)
{
    ScratchFolder dir;
    dir.Write("f", "hello");
    HANDLE h = Open(dir.U16("f"), FILE_ACCESS_READ, 0, OPEN_EXISTING);
    char buf[16] = {};
    DWORD n = 0;
    // Asking for 16 bytes from a 5-byte file returns false but still reports the 5 bytes read.
    EXPECT_FALSE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(buf, n), "hello");
    // A zero-byte read succeeds even at the end of the file.
    EXPECT_TRUE(ReadFile(h, buf, 0, &n, nullptr));
    CloseHandle(h);
}

TEST(WinFileTest, SetFilePointerMovesFromStartCurrentAndEnd)
{
    ScratchFolder dir;
    dir.Write("f", std::string(100, 'x'));
    HANDLE h = Open(dir.U16("f"), 0, 0, OPEN_EXISTING);
    // From the end of 100 bytes, -5 lands at 95. From the start, 10 lands at 10, and 7 more from
    // there gives 17.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 95u);
    EXPECT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
    EXPECT_EQ(SetFilePointer(h, 7, nullptr, FILE_CURRENT), 17u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 9), 17u); // unknown method: position stays
    // A negative position from the start is refused with 0xFFFFFFFF. No seek changes the file
    // size.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileSize(h, nullptr), 100u);
    CloseHandle(h);
}

TEST(WinFileTest, NullAndInvalidHandlesFailQuietly)
{
    char buf[4];
    DWORD n = 0;
    // Both null and INVALID_HANDLE_VALUE are turned away by every call, each giving its own
    // failure value: false, 0 or WAIT_FAILED.
    for (HANDLE h : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        EXPECT_FALSE(ReadFile(h, buf, 4, &n, nullptr));
        EXPECT_FALSE(WriteFile(h, buf, 4, &n, nullptr));
        EXPECT_EQ(GetFileSize(h, nullptr), 0u);
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    }
}

TEST(WinFileTest, FoldersAndFifosAreNotOpenedAsFiles)
{
    ScratchFolder dir;
    fs::create_directory(dir.U8("sub"));
    ASSERT_EQ(::mkfifo(dir.U8("fifo").c_str(), 0600), 0);
    // Both items exist and are readable, yet neither may be opened as a file.
    EXPECT_EQ(Open(dir.U16("sub"), FILE_ACCESS_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(dir.U16("fifo"), FILE_ACCESS_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST(WinFileTest, FileLengthOfDescriptor)
{
    ScratchFolder dir;
    dir.Write("f", std::string(1234, 'q'));
    FILE* f = std::fopen(dir.U8("f").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // filelength takes a POSIX descriptor, not a HANDLE, and reports the size in bytes.
    EXPECT_EQ(filelength(::fileno(f)), 1234);
    std::fclose(f);
}

// ------------------------------------------------------------ events

TEST(WinEventTest, AutoResetEventSetTwiceSatisfiesOneWait)
{
    // Auto-reset event that starts unsignalled. Two sets before any wait collapse into one signal,
    // so the second wait times out.
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(e));
}

TEST(WinEventTest, ManualResetEventStaysSignalledUntilReset)
{
    // Manual-reset event: every wait succeeds until ResetEvent clears the signal.
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(WinEventTest, InitialStateSignals)
{
    // An auto-reset event that starts signalled satisfies one zero-timeout wait, then clears.
    HANDLE e = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(WinEventTest, WakesAWaiterOnAnotherThread)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<DWORD> result{12345};
    // The waiter blocks with INFINITE. If SetEvent runs before the wait starts, the signal stays
    // set and the wait still succeeds.
    std::thread waiter([&] { result = WaitForSingleObject(e, INFINITE); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(e);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    CloseHandle(e);
}

TEST(WinEventTest, OneSetWakesExactlyOneOfTwoAutoResetWaiters)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    // Each waiter gives up after 300 ms, so the one not woken times out instead of hanging. One
    // set must release exactly one waiter.
    auto wait = [&] {
        if (WaitForSingleObject(e, 300) == WAIT_OBJECT_0)
            ++woken;
    };
    std::thread a(wait), b(wait);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(e);
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 1);
    CloseHandle(e);
}

TEST(WinEventTest, ManySetsWithoutWaitsNeverBlock)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Repeated sets on an already signalled auto-reset event each return at once and still leave
    // only one signal.
    for (int i = 0; i < 200000; ++i)
        ASSERT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(WinEventTest, FileHandleCountsAsSignalled)
{
    ScratchFolder dir;
    // Disposition 0 creates the file. The file handle counts as signalled, so the wait gives
    // WAIT_OBJECT_0 instead of timing out.
    HANDLE h = Open(dir.U16("f"), 0, 0, 0);
    EXPECT_EQ(WaitForSingleObject(h, 1000), WAIT_OBJECT_0);
    CloseHandle(h);
}

// ------------------------------------------------------------ attributes

TEST(WinFileTest, AttributesFollowThePermissionBits)
{
    ScratchFolder dir;
    dir.Write("ro", "x");
    dir.Write("rw", "x");
    fs::create_directory(dir.U8("d"));
    fs::create_directory(dir.U8("rod"));
    ::chmod(dir.U8("ro").c_str(), 0444);
    ::chmod(dir.U8("rw").c_str(), 0644);
    ::chmod(dir.U8("d").c_str(), 0755);
    ::chmod(dir.U8("rod").c_str(), 0555);
    // Mode 0444 maps to read-only and 0644 to normal. A folder gets the directory flag, and a 0555
    // folder adds read-only to it. A missing path gives INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributes(dir.U16("ro").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributes(dir.U16("rw").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(dir.U16("d").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(dir.U16("rod").c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributes(dir.U16("missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WinFileTest, SetFileAttributesChangesOnlyWritePermission)
{
    ScratchFolder dir;
    dir.Write("f", "x");
    ::chmod(dir.U8("f").c_str(), 0644);
    // Read-only clears every write bit: 0644 becomes 0444.
    EXPECT_TRUE(SetFileAttributes(dir.U16("f").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ModeOf(dir.U8("f")), 0444u);
    EXPECT_TRUE(SetFileAttributes(dir.U16("f").c_str(), FILE_ATTRIBUTE_READONLY)); // nothing to do
    EXPECT_TRUE(SetFileAttributes(dir.U16("f").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ModeOf(dir.U8("f")), 0664u); // owner and group write added
    EXPECT_TRUE(SetFileAttributes(dir.U16("f").c_str(), FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(ModeOf(dir.U8("f")), 0664u); // not giving read-only never adds or removes write
    // Passing the directory flag does not turn a file into a folder.
    EXPECT_TRUE(fs::is_regular_file(dir.U8("f")));

    fs::create_directory(dir.U8("d"));
    ::chmod(dir.U8("d").c_str(), 0555);
    // On a folder, NORMAL turns 0555 into 0775, adding owner and group write as for files. The
    // folder then reports only the directory attribute.
    EXPECT_TRUE(SetFileAttributes(dir.U16("d").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ModeOf(dir.U8("d")), 0775u);
    EXPECT_EQ(GetFileAttributes(dir.U16("d").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // Changing attributes on a missing path fails.
    EXPECT_FALSE(SetFileAttributes(dir.U16("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

// ------------------------------------------------------------ folders and items

TEST(WinFileTest, CreateDirectoryMakesOnlyTheLastComponent)
{
    ScratchFolder dir;
    // Succeeds when the path already exists, even as a file. It creates no missing parents, so
    // x/y/z fails and x is not made.
    EXPECT_TRUE(CreateDirectory(dir.U16("a").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(dir.U8("a")));
    EXPECT_TRUE(CreateDirectory(dir.U16("a").c_str(), nullptr)); // exists
    dir.Write("file", "x");
    EXPECT_TRUE(CreateDirectory(dir.U16("file").c_str(), nullptr)); // even a file counts
    EXPECT_FALSE(CreateDirectory(dir.U16("x/y/z").c_str(), nullptr));
    EXPECT_FALSE(dir.Exists("x"));
}

TEST(WinFileTest, DeleteFileAndRemoveDirectoryTakeTheWholeTree)
{
    for (bool useRemove : {false, true}) {
        ScratchFolder dir;
        // Both DeleteFile and RemoveDirectory must remove all of t, including a read-only file
        // inside it.
        fs::create_directories(dir.U8("t/a/b"));
        dir.Write("t/a/b/deep", "1");
        dir.Write("t/top", "2");
        dir.Write("t/a/ro", "3");
        ::chmod(dir.U8("t/a/ro").c_str(), 0444);
        ::chmod(dir.U8("t/a/b").c_str(), 0555); // a locked folder is unlocked first
        const std::u16string t = dir.U16("t");
        EXPECT_TRUE(useRemove ? RemoveDirectory(t.c_str()) : DeleteFile(t.c_str()));
        EXPECT_FALSE(dir.Exists("t"));
    }
}

TEST(WinFileTest, DeleteFileOfALinkLeavesItsTarget)
{
    ScratchFolder dir;
    fs::create_directory(dir.U8("keep"));
    dir.Write("keep/precious", "p");
    fs::create_directory(dir.U8("t"));
    // t holds only a link to keep. Deleting t removes the link without following it, so
    // keep/precious survives.
    fs::create_directory_symlink(dir.U8("keep"), dir.U8("t/link"));
    EXPECT_TRUE(DeleteFile(dir.U16("t").c_str()));
    EXPECT_FALSE(dir.Exists("t"));
    EXPECT_EQ(dir.Read("keep/precious"), "p");
}

TEST(WinFileTest, DeleteFileOfAMissingItemFails)
{
    ScratchFolder dir;
    EXPECT_FALSE(DeleteFile(dir.U16("none").c_str()));
    // A null path fails and does not crash.
    EXPECT_FALSE(DeleteFile(nullptr));
}

TEST(WinFileTest, CopyFileCopiesBytesAndPermissions)
{
    ScratchFolder dir;
    // The byte is i*7 in char, and 7 shares no factor with 256, so all 256 byte values appear. A
    // copy that drops or alters bytes would show up.
    std::string big(700000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    dir.Write("src", big);
    ::chmod(dir.U8("src").c_str(), 0640);
    // Fail-if-exists is TRUE, but dst does not exist yet, so the copy goes ahead and carries mode
    // 0640 across.
    EXPECT_TRUE(CopyFile(dir.U16("src").c_str(), dir.U16("dst").c_str(), TRUE));
    EXPECT_EQ(dir.Read("dst"), big);
    EXPECT_EQ(ModeOf(dir.U8("dst")), 0640u);
}

TEST(WinFileTest, CopyFileWithFailIfExistsLeavesBothUntouched)
{
    ScratchFolder dir;
    dir.Write("src", "new");
    dir.Write("dst", "old");
    // With fail-if-exists TRUE, an existing destination makes the copy fail and neither file
    // changes. With FALSE, the destination is overwritten.
    EXPECT_FALSE(CopyFile(dir.U16("src").c_str(), dir.U16("dst").c_str(), TRUE));
    EXPECT_EQ(dir.Read("src"), "new");
    EXPECT_EQ(dir.Read("dst"), "old");
    EXPECT_TRUE(CopyFile(dir.U16("src").c_str(), dir.U16("dst").c_str(), FALSE));
    EXPECT_EQ(dir.Read("dst"), "new");
}

TEST(WinFileTest, CopyFileRefusesWhatItCannotCopy)
{
    ScratchFolder dir;
    dir.Write("src", "data");
    fs::create_directory(dir.U8("folder"));
    ASSERT_EQ(::mkfifo(dir.U8("fifo").c_str(), 0600), 0);
    // dangling points at a name that does not exist.
    fs::create_symlink(dir.U8("gone"), dir.U8("dangling"));
    const std::u16string src = dir.U16("src");
    EXPECT_FALSE(CopyFile(src.c_str(), src.c_str(), FALSE));                          // same pointer
    EXPECT_FALSE(CopyFile(src.c_str(), dir.U16("src").c_str(), FALSE));               // same text
    EXPECT_FALSE(CopyFile(dir.U16("missing").c_str(), dir.U16("a").c_str(), FALSE));  // no source
    EXPECT_FALSE(CopyFile(dir.U16("fifo").c_str(), dir.U16("b").c_str(), FALSE));     // not a file
    EXPECT_FALSE(CopyFile(dir.U16("dangling").c_str(), dir.U16("c").c_str(), FALSE)); // dangling link
    EXPECT_FALSE(CopyFile(src.c_str(), dir.U16("folder").c_str(), FALSE));            // onto a folder
    EXPECT_FALSE(CopyFile(src.c_str(), dir.U16("nofolder/x").c_str(), FALSE));        // no parent
    // No failed copy leaves a destination behind. src, folder, fifo and dangling are the only
    // entries, so the count below is 4.
    EXPECT_FALSE(dir.Exists("a") || dir.Exists("b") || dir.Exists("c"));
    EXPECT_TRUE(fs::is_directory(dir.U8("folder")));
    // Nothing half-written is left beside the destinations.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.U8()), fs::directory_iterator()), 4);
}

TEST(WinFileTest, MoveFileRenamesOrMovesIntoAFolder)
{
    ScratchFolder dir;
    dir.Write("a", "A");
    EXPECT_TRUE(MoveFile(dir.U16("a").c_str(), dir.U16("b").c_str()));
    EXPECT_FALSE(dir.Exists("a"));
    EXPECT_EQ(dir.Read("b"), "A");

    fs::create_directory(dir.U8("folder"));
    // A folder as destination moves the file inside it under its own name.
    EXPECT_TRUE(MoveFile(dir.U16("b").c_str(), dir.U16("folder").c_str()));
    EXPECT_EQ(dir.Read("folder/b"), "A");

    dir.Write("c", "C");
    dir.Write("d", "D");
    EXPECT_FALSE(MoveFile(dir.U16("c").c_str(), dir.U16("d").c_str())); // onto a file
    EXPECT_EQ(dir.Read("c"), "C");
    EXPECT_EQ(dir.Read("d"), "D");

    dir.Write("folder/c", "other");
    EXPECT_FALSE(MoveFile(dir.U16("c").c_str(), dir.U16("folder").c_str())); // name taken inside
    EXPECT_EQ(dir.Read("folder/c"), "other");

    // A destination ending in a slash, for a folder that does not exist, fails.
    EXPECT_FALSE(MoveFile(dir.U16("c").c_str(), dir.U16("new/").c_str()));
    EXPECT_FALSE(MoveFile(dir.U16("missing").c_str(), dir.U16("x").c_str()));
    const std::u16string c = dir.U16("c");
    // Moving a path onto itself succeeds, whether the two arguments are the same pointer or equal
    // strings.
    EXPECT_TRUE(MoveFile(c.c_str(), c.c_str()));
    EXPECT_TRUE(MoveFile(c.c_str(), dir.U16("c").c_str()));
    // A null source fails.
    EXPECT_FALSE(MoveFile(nullptr, c.c_str()));
}

TEST(WinFileTest, MoveFileAcrossFileSystemsCopiesThenDeletes)
{
    ScratchFolder dir;
    struct stat here
    {
    }, shm{};
    // The scratch folder and /dev/shm must be on different devices; otherwise the case is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.U8().c_str(), &here) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string other = "/dev/shm/vantrica-move-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so other then holds the path of the folder it created.
    ASSERT_NE(::mkdtemp(other.data()), nullptr);
    dir.Write("a", "payload");
    ::chmod(dir.U8("a").c_str(), 0640);
    const std::u16string target = FilePathText::FromUtf8(other + "/a");
    // Across devices the file arrives with its data and its 0640 mode, and the source is gone.
    EXPECT_TRUE(MoveFile(dir.U16("a").c_str(), target.c_str()));
    EXPECT_FALSE(dir.Exists("a"));
    std::ifstream in(other + "/a", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "payload");
    EXPECT_EQ(ModeOf(other + "/a"), 0640u);
    // Moving back onto an existing name is refused and both files stay.
    dir.Write("a", "other");
    EXPECT_FALSE(MoveFile(target.c_str(), dir.U16("a").c_str()));
    EXPECT_EQ(dir.Read("a"), "other");
    EXPECT_TRUE(fs::exists(other + "/a"));
    // This folder lies outside the ScratchFolder, so it is removed here.
    fs::remove_all(other);
}

TEST(WinFileTest, MoveFileMovesAFolder)
{
    ScratchFolder dir;
    fs::create_directories(dir.U8("t/sub"));
    dir.Write("t/sub/f", "F");
    // A whole folder tree moves under a new name.
    EXPECT_TRUE(MoveFile(dir.U16("t").c_str(), dir.U16("u").c_str()));
    EXPECT_EQ(dir.Read("u/sub/f"), "F");
}

// ------------------------------------------------------------ temporary files

TEST(WinFileTest, TempPathIsAPrivateFolderEndingInSlash)
{
    WCHAR buf[MAX_PATH];
    // The result is the length without the terminator. The path ends in a slash, and the folder
    // has mode 0700.
    const DWORD n = GetTempPath(MAX_PATH, buf);
    ASSERT_GT(n, 1u);
    EXPECT_EQ(buf[n - 1], u'/');
    EXPECT_EQ(buf[n], 0);
    const std::string path = FilePathText::ToUtf8(buf);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ModeOf(path), 0700u);

    WCHAR small[4];
    // A buffer of 4 is too small, yet the same length n comes back.
    EXPECT_EQ(GetTempPath(4, small), n);
    EXPECT_EQ(small[3], 0); // the terminator stays inside the buffer
}

TEST(WinFileTest, TempFolderLivesUnderTmpdir)
{
    // A root of our own outside the process folder, which the reset removes.
    std::string root = (fs::temp_directory_path() / "tmpdir-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    {
        // TMPDIR carries a trailing slash, yet the check expects exactly one slash between root
        // and the folder name.
        EnvironmentGuard environment{{"TMPDIR", (root + "/").c_str()}};
        // ResetPrivateTempFolder is called both before and after PrivateTempFolder; after the
        // second reset the folder must be gone.
        PlatformFiles::ResetPrivateTempFolder();
        const std::string folder = PlatformFiles::PrivateTempFolder();
        EXPECT_EQ(folder.rfind(root + "/vantrica-", 0), 0u) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u);
        PlatformFiles::ResetPrivateTempFolder();
        EXPECT_FALSE(fs::exists(folder));
    }
    // root is removed only after the guard's scope has ended.
    fs::remove_all(root);
}

TEST(WinFileTest, TempFileNameUsesThreeLettersOfThePrefixAndTheFirstFreeNumber)
{
    ScratchFolder dir;
    dir.Write("abc0", "");
    dir.Write("abc1", "");
    WCHAR buf[MAX_PATH];
    // With unique number 0, the name is the first three letters of the prefix plus the lowest free
    // number. abc0 and abc1 exist, so the name is abc2 and 2 is returned.
    EXPECT_EQ(GetTempFileName(dir.U16().c_str(), u"abcde", 0, buf), 2u);
    EXPECT_EQ(std::u16string(buf), dir.U16("abc2"));
    EXPECT_FALSE(dir.Exists("abc2")); // only a name
    // A nonzero number is used as given, and a trailing slash on the folder is not doubled.
    EXPECT_EQ(GetTempFileName((dir.U16() + u"/").c_str(), u"ab", 7, buf), 7u);
    EXPECT_EQ(std::u16string(buf), dir.U16("ab7"));
    // A null prefix gives the number alone.
    EXPECT_EQ(GetTempFileName(dir.U16().c_str(), nullptr, 5, buf), 5u);
    EXPECT_EQ(std::u16string(buf), dir.U16("5"));
    // An empty folder path fails with 0.
    EXPECT_EQ(GetTempFileName(u"", u"abc", 0, buf), 0u);
}

TEST(WinFileTest, ItemLookupCreatesOnlyWithAParent)
{
    ScratchFolder dir;
    FSRef ref;
    // Without the create flag, a missing item gives fnfErr. With it, a file is made, or a folder
    // when the last argument is true. A missing parent still fails.
    EXPECT_EQ(GetFSRefFromFilename(dir.U16("f").c_str(), &ref, false, false), fnfErr);
    EXPECT_EQ(GetFSRefFromFilename(dir.U16("f").c_str(), &ref, true, false), noErr);
    EXPECT_TRUE(fs::is_regular_file(dir.U8("f")));
    // m_path holds the item's UTF-8 path.
    EXPECT_EQ(ref.m_path, dir.U8("f"));
    EXPECT_EQ(GetFSRefFromFilename(dir.U16("d").c_str(), &ref, true, true), noErr);
    EXPECT_TRUE(fs::is_directory(dir.U8("d")));
    EXPECT_EQ(GetFSRefFromFilename(dir.U16("x/y").c_str(), &ref, true, true), fnfErr);

    HFSUniStr255 name;
    FSRef parent;
    // Splits the path into the parent's FSRef and the last name, which is stored as a length and
    // UTF-16 units.
    EXPECT_EQ(GetParentFSRAndNameFromFilePath(dir.U16("f").c_str(), &parent, &name), noErr);
    EXPECT_EQ(parent.m_path, dir.U8());
    EXPECT_EQ(std::u16string(name.unicode, name.length), u"f");
    EXPECT_EQ(GetParentFSRAndNameFromFilePath(dir.U16("x/y").c_str(), &parent, &name), fnfErr);
}

TEST(WinFileTest, FindFirstFileAlwaysFails)
{
    WIN32_FIND_DATA data;
    // The search fails even for a plain wildcard pattern. On the invalid handle, FindNextFile
    // returns -1 and FindClose returns 1.
    EXPECT_EQ(FindFirstFile(u"/tmp/*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindNextFile(INVALID_HANDLE_VALUE, &data), -1);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), 1);
}

TEST(WinFileTest, NonAsciiNamesReachTheFileSystemAsUtf8)
{
    ScratchFolder dir;
    // The name mixes Latin and CJK characters. The check below spells the same name as UTF-8
    // bytes.
    const std::u16string name = dir.U16() + u"/\u00e9t\u00e9 \u65e5\u672c.txt";
    HANDLE h = CreateFile(name.c_str(), FILE_ACCESS_WRITE, 0, nullptr, 0, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(dir.U8("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.txt")));
}

} // namespace
