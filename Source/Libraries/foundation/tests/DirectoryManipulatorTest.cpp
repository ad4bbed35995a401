/*
 * Tests CDirectoryManipulator's folder operations on trees built inside a ScratchFolder: creation
 * with parents, removal of empty folders, of files by pattern and of whole trees, recursive copy
 * and move, and creation of unique subfolders from several threads. MakeTree supplies a tree with
 * nested, empty and read-only entries and a non-ASCII name. Link tests check that removal deletes
 * links themselves and leaves their targets as they were. Tests that use permissions to force a
 * failure skip when run as root, since root is not held back by them.
 */
#include "foundation/DirectoryManipulator.h"
#include "foundation/TestSupport/ScratchPaths.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;


// A small tree with a non-ASCII file name and a read-only file.
void MakeTree(const ScratchFolder& dir, const std::string& root)
{
    // pictures/old nests two levels and empty holds no files, so both recursive descent and
    // empty-folder handling are reached.
    fs::create_directories(dir.U8(root + "/pictures/old"));
    fs::create_directories(dir.U8(root + "/empty"));
    dir.Write(root + "/page1.svg", "<svg/>");
    dir.Write(root + "/pictures/\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9.png", "PNG");
    dir.Write(root + "/pictures/old/a.jpeg", "JPEG");
    // The mode set next leaves this file unwritable, so removal and copy both meet a read-only
    // entry.
    dir.Write(root + "/ro.txt", "read-only");
    ::chmod(dir.U8(root + "/ro.txt").c_str(), 0444);
}

TEST(DirectoryManipulatorTest, CreateDirectoryMakesParents)
{
    ScratchFolder dir;
    // The missing parents a and a/b are made on the way; asking again for an existing folder still
    // succeeds, while an empty path fails.
    EXPECT_TRUE(CDirectoryManipulator::CreateDirectory(FolderIn(dir, "a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir.U8("a/b/c")));
    EXPECT_TRUE(CDirectoryManipulator::CreateDirectory(FolderIn(dir, "a/b/c")));
    EXPECT_FALSE(CDirectoryManipulator::CreateDirectory(COrvelDirectoryPath()));
    // A file where one of the parents should be.
    dir.Write("file", "x");
    // Creation fails when a path component is a plain file, and that file is left unchanged.
    EXPECT_FALSE(CDirectoryManipulator::CreateDirectory(FolderIn(dir, "file/sub/deeper")));
    EXPECT_EQ(dir.Read("file"), "x");
}

TEST(DirectoryManipulatorTest, RemoveDirectoryRemovesOnlyAnEmptyFolder)
{
    ScratchFolder dir;
    fs::create_directories(dir.U8("full/sub"));
    dir.Write("full/f", "x");
    fs::create_directory(dir.U8("empty"));
    EXPECT_FALSE(CDirectoryManipulator::RemoveDirectory(FolderIn(dir, "full")));
    EXPECT_EQ(dir.Read("full/f"), "x");
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectory(FolderIn(dir, "empty")));
    EXPECT_FALSE(dir.Exists("empty"));
    // A folder that does not exist counts as removed.
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectory(FolderIn(dir, "missing")));
}

TEST(DirectoryManipulatorTest, RemoveFilesByPattern)
{
    ScratchFolder dir;
    for (const char* n : {"a.png", "b.png", "c.jpg"})
        dir.Write(n, "x");
    // A folder whose name matches the pattern survives, because only files are removed.
    fs::create_directory(dir.U8("d.png"));
    EXPECT_TRUE(CDirectoryManipulator::RemoveFilesFromDirectory(FolderIn(dir, ""), u"*.png"));
    EXPECT_FALSE(dir.Exists("a.png") || dir.Exists("b.png"));
    EXPECT_TRUE(dir.Exists("c.jpg") && dir.Exists("d.png"));
}

TEST(DirectoryManipulatorTest, EmptyAndRemoveATree)
{
    ScratchFolder dir;
    MakeTree(dir, "t");
    // Emptying keeps the top folder; the tree is then rebuilt so that full removal also starts
    // from nested and read-only content.
    EXPECT_TRUE(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(FolderIn(dir, "t")));
    EXPECT_TRUE(fs::is_directory(dir.U8("t")));
    EXPECT_TRUE(fs::is_empty(dir.U8("t")));
    MakeTree(dir, "t");
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "t")));
    EXPECT_FALSE(dir.Exists("t"));
    {
        MakeTree(dir, "guarded");
        // Removal happens when the guard goes out of scope.
        CAutoDirectoryDestructor guard(FolderIn(dir, "guarded"));
    }
    EXPECT_FALSE(dir.Exists("guarded"));
}

TEST(DirectoryManipulatorTest, RemovalThroughALinkStaysInsideTheTree)
{
    ScratchFolder dir;
    fs::create_directory(dir.U8("outside"));
    dir.Write("outside/keep", "k");
    fs::create_directory(dir.U8("t"));
    // The link points outside the tree; removing t must delete the link rather than descend
    // through it into outside.
    fs::create_directory_symlink(dir.U8("outside"), dir.U8("t/link"));
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "t")));
    EXPECT_FALSE(dir.Exists("t"));
    EXPECT_EQ(dir.Read("outside/keep"), "k");
}

TEST(DirectoryManipulatorTest, LinksGoWithoutTouchingTheirTargets)
{
    ScratchFolder dir;
    dir.Write("outside-ro", "r");
    ::chmod(dir.U8("outside-ro").c_str(), 0444);
    fs::create_directory(dir.U8("t"));
    fs::create_symlink(dir.U8("outside-ro"), dir.U8("t/to-ro"));
    // One link targets a read-only file and one points nowhere; both must go, and the target's
    // mode is checked afterwards to show it was not altered.
    fs::create_symlink(dir.U8("gone"), dir.U8("t/dangling"));
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "t")));
    EXPECT_FALSE(dir.Exists("t"));
    struct stat st
    {};
    ::stat(dir.U8("outside-ro").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(DirectoryManipulatorTest, FailedRemovalIsReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions cannot make a removal fail";
    ScratchFolder dir;
    fs::create_directories(dir.U8("t/locked"));
    dir.Write("t/locked/f", "x");
    ::chmod(dir.U8("t/locked").c_str(), 0555);
    // Without write permission on locked, its file cannot be unlinked, so removal must report
    // failure; the mode is restored afterwards so the tree can be cleaned up.
    EXPECT_FALSE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "t")));
    ::chmod(dir.U8("t/locked").c_str(), 0755);
}

TEST(DirectoryManipulatorTest, RecursiveCopyThenRemovalLeavesNothing)
{
    ScratchFolder dir;
    MakeTree(dir, "src");
    // The destination copy/deep does not exist yet, parents included, and is created; false asks
    // for a copy, while true, in the move test below, moves the files.
    ASSERT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "copy/deep"), false), S_OK);
    EXPECT_EQ(dir.Read("copy/deep/page1.svg"), "<svg/>");
    EXPECT_EQ(dir.Read("copy/deep/pictures/\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9.png"), "PNG");
    EXPECT_EQ(dir.Read("copy/deep/pictures/old/a.jpeg"), "JPEG");
    EXPECT_EQ(dir.Read("copy/deep/ro.txt"), "read-only");
    EXPECT_TRUE(fs::is_directory(dir.U8("copy/deep/empty")));
    EXPECT_EQ(dir.Read("src/pictures/old/a.jpeg"), "JPEG"); // the source stays

    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "copy")));
    EXPECT_TRUE(CDirectoryManipulator::RemoveDirectoryAndContents(FolderIn(dir, "src")));
    // Both trees, read-only file included, must go, leaving the scratch folder empty.
    EXPECT_TRUE(fs::is_empty(dir.U8()));
}

TEST(DirectoryManipulatorTest, RecursiveCopyReplacesExistingFiles)
{
    ScratchFolder dir;
    MakeTree(dir, "src");
    fs::create_directories(dir.U8("dst"));
    dir.Write("dst/page1.svg", "stale");
    dir.Write("dst/other", "kept");
    // A file already in the destination is overwritten, and one absent from the source is kept.
    ASSERT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "dst"), false), S_OK);
    EXPECT_EQ(dir.Read("dst/page1.svg"), "<svg/>");
    EXPECT_EQ(dir.Read("dst/other"), "kept");
}

TEST(DirectoryManipulatorTest, RecursiveMoveLeavesEmptiedFolders)
{
    ScratchFolder dir;
    MakeTree(dir, "src");
    // With true the files are moved, but the source folders stay behind, emptied of files.
    ASSERT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "dst"), true), S_OK);
    EXPECT_EQ(dir.Read("dst/pictures/old/a.jpeg"), "JPEG");
    EXPECT_FALSE(dir.Exists("src/page1.svg"));
    EXPECT_TRUE(fs::is_directory(dir.U8("src/pictures/old")));
    EXPECT_FALSE(dir.Exists("src/pictures/old/a.jpeg"));
}

TEST(DirectoryManipulatorTest, FailingCopyIsReported)
{
    ScratchFolder dir;
    MakeTree(dir, "src");
    // A fifo and a file replaced by a dangling link cannot be copied, even by root.
    ASSERT_EQ(::mkfifo(dir.U8("src/pictures/pipe").c_str(), 0600), 0);
    fs::remove(dir.U8("src/page1.svg"));
    fs::create_symlink(dir.U8("gone"), dir.U8("src/page1.svg"));
    // Either bad entry makes the whole result E_FAIL.
    EXPECT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "dst"), false), E_FAIL);
    // What could be copied was copied.
    EXPECT_EQ(dir.Read("dst/ro.txt"), "read-only");
}

TEST(DirectoryManipulatorTest, FailingCopyOfAnUnreadableFileIsReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every file is readable";
    ScratchFolder dir;
    MakeTree(dir, "src");
    ::chmod(dir.U8("src/pictures/old/a.jpeg").c_str(), 0);
    // Mode 0 removes read permission, so opening the file for copying fails.
    EXPECT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "dst"), false), E_FAIL);
}

TEST(DirectoryManipulatorTest, RecursiveCopyRefusesAMissingSourceAndItsOwnInside)
{
    ScratchFolder dir;
    // A missing source fails before anything is created at the destination.
    EXPECT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "missing"), FolderIn(dir, "dst"), false), E_FAIL);
    EXPECT_FALSE(dir.Exists("dst"));
    MakeTree(dir, "src");
    // Copying a folder into its own subfolder is refused, and the subfolder is not created.
    EXPECT_EQ(CDirectoryManipulator::RecursivelyCopyDirectory(FolderIn(dir, "src"), FolderIn(dir, "src/inner"), false), E_FAIL);
    EXPECT_FALSE(dir.Exists("src/inner"));
}

} // namespace

// Each caller gets a folder of its own: names that exist are skipped, and
// callers racing for the same first free name never share one.
TEST(DirectoryManipulatorTest, UniqueSubDirectoriesAreNeverShared)
{
    ScratchFolder dir;
    const COrvelDirectoryPath parent = FolderIn(dir, "parent");
    fs::create_directories(dir.U8("parent/work"));
    dir.Write("parent/work1", "a file, not a folder");

    // work exists as a folder and work1 as a file, so both names are taken and the first free name
    // is work2.
    const COrvelDirectoryPath first = CDirectoryManipulator::CreateUniqueSubDirectory(parent, CAtlString(u"work"));
    EXPECT_EQ(first.GetLastDirectoryName(), CAtlString(u"work2"));
    EXPECT_TRUE(first.DirectoryExists());

    // Eight threads make ten folders each at the same time; all 80 paths must differ, and none may
    // repeat work2.
    constexpr int kThreads = 8, kEach = 10;
    std::vector<std::vector<COrvelDirectoryPath>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        // Strings share their buffers without locks, so each thread makes
        // its own path.
        threads.emplace_back([&made, &dir, t] {
            const COrvelDirectoryPath own = FolderIn(dir, "parent");
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(CDirectoryManipulator::CreateUniqueSubDirectory(own, CAtlString(u"work")));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::u16string> names;
    for (const auto& folders : made)
        for (const COrvelDirectoryPath& folder : folders) {
            // Every call must return a folder, not an empty path.
            ASSERT_FALSE(folder.IsEmptyPath());
            names.insert(folder.GetDirectoryPathString().GetString());
        }
    // The set drops duplicates, so 80 entries mean no two callers got the same folder.
    EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_FALSE(names.count(first.GetDirectoryPathString().GetString()));
}
