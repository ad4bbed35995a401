#include "Base/AtomicFile.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace PlatformFiles;

namespace {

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

TEST(AtomicFile, ParentOfSplitsUtf8Paths)
{
    EXPECT_EQ(".", ParentOf("name"));
    EXPECT_EQ("/", ParentOf("/name"));
    EXPECT_EQ("/a/b", ParentOf("/a/b/c"));
}
