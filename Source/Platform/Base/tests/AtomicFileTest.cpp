/*
 * Tests of the writer that replaces a file whole: ReplaceWholeFile and CAtomicFileWriter report
 * errors as errno values (0 on success), keep the old content until a commit, and leave no
 * temporary file in the folder after a write, a failure or a destroyed writer. Some tests fork a
 * child so that a writer can be killed mid-write, or so that a process id is known to run no
 * writer. Names lists the folder so that each test can check that no extra file is left.
 */
#include "Base/AtomicFile.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PlatformFiles;

namespace {

// Only the permission bits (07777). 0xFFFF when stat fails, which no masked mode equals, so a
// missing file fails every mode check.
unsigned ModeOf(const std::string& path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

// Everything in the folder: a writer must leave no temporary file behind.
std::vector<std::string> Names(const ScratchFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // Sorted, so comparisons with the expected lists do not depend on the order the directory is
    // read in.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesTheContentAndKeepsTheMode)
{
    ScratchFolder folder;
    folder.Write("a.txt", "old text");
    ASSERT_EQ(0, ::chmod(folder.U8("a.txt").c_str(), 0640));
    ASSERT_EQ(0, ReplaceWholeFile(folder.U8("a.txt"), "new", 3));
    EXPECT_EQ("new", folder.Read("a.txt"));
    EXPECT_EQ(0640u, ModeOf(folder.U8("a.txt")));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, Names(folder));
}

TEST(AtomicFile, ANewFileGetsTheUmasksMode)
{
    const struct
    {
        unsigned umask;
        unsigned mode;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        const UmaskGuard mask(c.umask);
        ASSERT_EQ(0, ReplaceWholeFile(folder.U8("new.bin"), "x", 1));
        // The failing case's umask is printed in octal, as it is written here.
        EXPECT_EQ(c.mode, ModeOf(folder.U8("new.bin"))) << std::oct << c.umask;
    }
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFile)
{
    ScratchFolder folder;
    folder.Write("keep.txt", "the old content");
    const std::string big(4096, 'n');
    int error = 0;
    {
        const FileSizeLimitGuard limit(64);
        // The 4096-byte write must run past a 64-byte limit that is really in force, or the EFBIG
        // check below would test nothing.
        ASSERT_TRUE(limit.IsActive());
        error = ReplaceWholeFile(folder.U8("keep.txt"), big.data(), big.size());
    }
    EXPECT_EQ(EFBIG, error);
    EXPECT_EQ("the old content", folder.Read("keep.txt"));
    EXPECT_EQ(std::vector<std::string>{"keep.txt"}, Names(folder));
}

TEST(AtomicFile, AMissingFolderIsReported)
{
    ScratchFolder folder;
    EXPECT_EQ(ENOENT, ReplaceWholeFile(folder.U8("no/such/file"), "x", 1));
    // An empty path and one ending in a slash name no file and give EINVAL, not the ENOENT of a
    // missing folder.
    EXPECT_EQ(EINVAL, ReplaceWholeFile("", "x", 1));
    EXPECT_EQ(EINVAL, ReplaceWholeFile(folder.U8("dir/"), "x", 1));
}

TEST(AtomicFile, NothingIsVisibleBeforeTheCommit)
{
    ScratchFolder folder;
    folder.Write("doc", "before");
    {
        CAtomicFileWriter writer;
        ASSERT_EQ(0, writer.Open(folder.U8("doc")));
        ASSERT_EQ(0, writer.Write("after", 5));
        EXPECT_EQ("before", folder.Read("doc"));
        // Destroyed without a commit: the temporary file goes, the old stays.
    }
    EXPECT_EQ("before", folder.Read("doc"));
    EXPECT_EQ(std::vector<std::string>{"doc"}, Names(folder));
}

TEST(AtomicFile, NoReplaceRefusesAnExistingTarget)
{
    ScratchFolder folder;
    folder.Write("there", "first");
    CAtomicFileWriter writer;
    // The mode given to Open is the one the committed file gets (checked for "new" below).
    ASSERT_EQ(0, writer.Open(folder.U8("there"), 0600));
    ASSERT_EQ(0, writer.Write("second", 6));
    EXPECT_EQ(EEXIST, writer.Commit(CAtomicFileWriter::eCommit::NoReplace));
    EXPECT_EQ("first", folder.Read("there"));
    EXPECT_EQ(std::vector<std::string>{"there"}, Names(folder));

    CAtomicFileWriter fresh;
    ASSERT_EQ(0, fresh.Open(folder.U8("new"), 0600));
    ASSERT_EQ(0, fresh.Write("copy", 4));
    EXPECT_EQ(0, fresh.Commit(CAtomicFileWriter::eCommit::NoReplace));
    EXPECT_EQ("copy", folder.Read("new"));
    EXPECT_EQ(0600u, ModeOf(folder.U8("new")));
}

// A writer killed in the middle of its work: the target stays whole, and
// after the next write of it nothing else is left in the folder.
TEST(AtomicFile, AKilledWriterLeavesNothingBehindTheNextWrite)
{
    ScratchFolder folder;
    folder.Write("lesson.vantrica", "old");
    // The child writes one byte through the pipe only after opening and writing 1 MiB, so its
    // temporary file exists when it is killed.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAtomicFileWriter writer;
        const std::string part(1 << 20, 'p');
        // 1 only when both Open and Write returned 0.
        const char wrote = writer.Open(folder.U8("lesson.vantrica")) == 0 && writer.Write(part.data(), part.size()) == 0;
        if (::write(ready[1], &wrote, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char wrote = 0;
    ASSERT_EQ(1, ::read(ready[0], &wrote, 1));
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // Checked after waitpid, so that a failed child is still killed and reaped.
    ASSERT_EQ(1, wrote);
    EXPECT_EQ("old", folder.Read("lesson.vantrica"));

    ASSERT_EQ(0, ReplaceWholeFile(folder.U8("lesson.vantrica"), "new", 3));
    EXPECT_EQ("new", folder.Read("lesson.vantrica"));
    EXPECT_EQ(std::vector<std::string>{"lesson.vantrica"}, Names(folder));
}

// Temporary files of writers that no longer run go with the next write of
// their target; those of a running writer, of other targets and other
// names stay.
TEST(AtomicFile, StaleTemporariesOfDeadWritersAreRemoved)
{
    // A child that has exited and been reaped gives a process id that no running writer has.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    int status = 0;
    ASSERT_EQ(gone, ::waitpid(gone, &status, 0));
    const std::string dead = std::to_string(gone);
    // The test's parent runs for the whole test, so its id stands for a living writer.
    const std::string alive = std::to_string(::getppid());

    ScratchFolder folder;
    folder.Write("doc.vantrica", "old");
    // Stale names: a leading dot, the target's name, the dead id, a dash, a counter and ".tmp".
    const std::vector<std::string> stale = {".doc.vantrica." + dead + "-0.tmp", ".doc.vantrica." + dead + "-17.tmp"};
    // Each kept name differs from a stale one in a single part: a living id, another target, an
    // added suffix, a non-numeric id, or no leading dot.
    const std::vector<std::string> kept = {".doc.vantrica." + alive + "-0.tmp", ".other.vantrica." + dead + "-0.tmp",
                                           ".doc.vantrica." + dead + "-0.tmp.keep", ".doc.vantrica.x" + dead + "-0.tmp",
                                           "doc.vantrica." + dead + "-0.tmp"};
    for (const std::string& name : stale)
        folder.Write(name, "stale copy");
    for (const std::string& name : kept)
        folder.Write(name, "not ours");
    std::filesystem::create_directory(folder.U8(".doc.vantrica." + dead + "-1.tmp"));

    ASSERT_EQ(0, ReplaceWholeFile(folder.U8("doc.vantrica"), "new", 3));
    std::vector<std::string> expected = kept;
    expected.push_back("doc.vantrica");
    // A directory under a stale name is kept; only files are removed.
    expected.push_back(".doc.vantrica." + dead + "-1.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Names(folder));
}

TEST(AtomicFile, ParentOfSplitsUtf8Paths)
{
    // A bare name's parent is ".", and a name directly under the root has "/".
    EXPECT_EQ(".", ParentOf("name"));
    EXPECT_EQ("/", ParentOf("/name"));
    EXPECT_EQ("/a/b", ParentOf("/a/b/c"));
}
