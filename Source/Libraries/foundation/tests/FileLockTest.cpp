/*
 * Tests for the file lock: a document opened through it reports its length, and each lock object
 * can hold only one open file at a time. While open it holds an exclusive lock that a separate
 * process cannot take until the lock is closed or destroyed. That process is flock(1), run in a
 * forked child. Other lock objects in this process can still open the file, and plain reads and
 * writes of it stay possible.
 */
#include "foundation/FileLock.h"
#include "foundation/TestSupport/ScratchPaths.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another program can take an exclusive lock on the file: flock(1)
// of util-linux, started afresh so that it shares nothing with this process.
bool OtherProcessCanLock(const COrvelFilePath& path)
{
    const CAtlStringA utf8 = path.GetFilePathStringA();
    // The child execs flock with --nonblock, so it exits at once with a failure status instead of
    // waiting when the file is locked. If exec itself fails the child exits with 127, which the
    // expectation below reports as flock being unavailable.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("flock", "flock", "--nonblock", "--exclusive", utf8.GetString(), "true", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 127) << "flock(1) could not be run";
    // Only exit status 0, meaning flock took the lock and ran true, counts as the other process
    // being able to lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLockTest, RecordsTheLengthAndOpensOnce)
{
    ScratchFolder dir;
    dir.Write("doc.vantrica", std::string(321, 'd'));
    const COrvelFilePath path = PathIn(dir, "doc.vantrica");
    std::unique_ptr<IFileLock> lock(CreateFileLock());
    EXPECT_EQ(lock->GetLength(), 0u);
    EXPECT_TRUE(lock->Open(path, 32));
    EXPECT_EQ(lock->GetLength(), 321u);
    // A second Open on a lock that is already open fails. After Close the length reads 0 again and
    // the same object can open the file anew.
    EXPECT_FALSE(lock->Open(path, 32));
    lock->Close();
    EXPECT_EQ(lock->GetLength(), 0u);
    EXPECT_TRUE(lock->Open(path, 32));
    EXPECT_FALSE(lock->Open(PathIn(dir, "missing"), 32));
}

TEST(FileLockTest, AnotherProcessCannotLockTheSameDocument)
{
    ScratchFolder dir;
    dir.Write("doc.vantrica", "x");
    const COrvelFilePath path = PathIn(dir, "doc.vantrica");
    EXPECT_TRUE(OtherProcessCanLock(path));
    {
        CMACFileLock lock;
        ASSERT_TRUE(lock.Open(path, 32));
        EXPECT_FALSE(OtherProcessCanLock(path));
        // Within this process a probe of the same file still succeeds.
        CMACFileLock probe;
        EXPECT_TRUE(probe.Open(path, 33));
        // Closing the second object leaves the first lock in place, so the other process is still
        // shut out.
        probe.Close();
        EXPECT_FALSE(OtherProcessCanLock(path));
    }
    EXPECT_TRUE(OtherProcessCanLock(path)); // released with the lock
}

TEST(FileLockTest, TheLockingProcessStillReadsAndWritesTheDocument)
{
    ScratchFolder dir;
    dir.Write("doc.vantrica", "content");
    const COrvelFilePath path = PathIn(dir, "doc.vantrica");
    CMACFileLock lock;
    ASSERT_TRUE(lock.Open(path, 32));
    HANDLE reader =
        CreateFile(path.GetFilePathString().GetString(), FILE_ACCESS_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    // Opening for write with no creation flags still succeeds while the lock is held.
    HANDLE writer = CreateFile(path.GetFilePathString().GetString(), FILE_ACCESS_WRITE, 0, nullptr, 0, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    EXPECT_FALSE(OtherProcessCanLock(path));
}

TEST(FileLockTest, EmptyFileLockIsStillOpen)
{
    ScratchFolder dir;
    dir.Write("empty", "");
    const COrvelFilePath path = PathIn(dir, "empty");
    CMACFileLock lock;
    EXPECT_TRUE(lock.Open(path, 32));
    EXPECT_EQ(lock.GetLength(), 0u);
    EXPECT_FALSE(lock.Open(path, 32));
    EXPECT_FALSE(OtherProcessCanLock(path));
}

} // namespace
