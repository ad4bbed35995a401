/*
 * Tests COrvelDirectoryPath: building paths by adding and removing folder names, refusing names
 * that lead out of a folder, whole-folder containment checks, and queries against real folders
 * made in a ScratchFolder. The Names and Paths helpers turn result arrays into std::u16string
 * lists, so a whole ordering can be compared at once. The temporary-folder getters share one
 * process-wide override set through SetTempFileDirectoryPath, so a test that sets it clears it
 * again with an empty path before it ends.
 */
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "StringText.h"

#include "Base/PrivateTempFolder.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Collects each file's bare name, keeping the order in which the lister produced them.
std::vector<std::u16string> Names(const CAtlArray<COrvelFilePath>& files)
{
    std::vector<std::u16string> out;
    for (UINT i = 0; i < files.GetCount(); ++i)
        out.push_back(Text(files[i].GetFileName()));
    return out;
}

// Strips root and the separator after it, so root/b/aa becomes b/aa; every folder must lie under
// root for this offset to hold.
std::vector<std::u16string> Paths(const CAtlArray<COrvelDirectoryPath>& folders, const std::u16string& root)
{
    std::vector<std::u16string> out;
    for (UINT i = 0; i < folders.GetCount(); ++i)
        out.push_back(Text(folders[i].GetDirectoryPathString()).substr(root.size() + 1));
    return out;
}

TEST(OrvelDirectoryPathTest, AddAndRemoveFolders)
{
    COrvelDirectoryPath p(u"/a");
    // A trailing backslash is normalised away, and adding an empty name changes nothing.
    p.AddDirectoryToPath(u"b\\");
    EXPECT_EQ(Text(p.GetDirectoryPathString()), u"/a/b");
    p.AddDirectoryToPath(u"");
    EXPECT_EQ(Text(p.GetDirectoryPathString()), u"/a/b");
    EXPECT_EQ(Text(p.GetLastDirectoryName()), u"b");
    EXPECT_TRUE(p.RemoveLastSubdirectoryFromPath());
    EXPECT_EQ(Text(p.GetDirectoryPathString()), u"/a");
    // Removing the last folder empties the path, and a further removal reports false.
    EXPECT_TRUE(p.RemoveLastSubdirectoryFromPath());
    EXPECT_TRUE(p.IsEmptyPath());
    EXPECT_FALSE(p.RemoveLastSubdirectoryFromPath());
}

TEST(OrvelDirectoryPathTest, PathsFromContentNeverClimbOut)
{
    const COrvelDirectoryPath folder(u"/work/doc/attachments");
    EXPECT_EQ(Text(folder.CreateFilePath(u"a.png").GetFilePathString()), u"/work/doc/attachments/a.png");
    EXPECT_EQ(Text(folder.CreateFilePath(u"images\\a.png").GetFilePathString()), u"/work/doc/attachments/images/a.png");
    // Parent steps, absolute paths and drive letters all give an empty result, and
    // AddDirectoryToPath empties the path it was called on rather than leaving it unchanged.
    for (const char16_t* escape : {u"../secret", u"a/../../b", u"/etc/passwd", u"..\\..\\x", u"..", u"C:\\x"}) {
        EXPECT_TRUE(folder.CreateFilePath(escape).IsEmptyPath()) << FilePathText::ToUtf8(escape);
        COrvelDirectoryPath p = folder;
        p.AddDirectoryToPath(escape);
        EXPECT_TRUE(p.IsEmptyPath()) << FilePathText::ToUtf8(escape);
    }
    // Bad text in either the base name or the extension empties the temp name, and so does a base
    // and extension that together make a name of dots only.
    EXPECT_TRUE(folder.CreateTempFileNameInDirectory(u"../x", u".png").IsEmptyPath());
    EXPECT_TRUE(folder.CreateTempFileNameInDirectory(u"x", u"/../../y").IsEmptyPath());
    EXPECT_TRUE(folder.CreateTempFileNameInDirectory(u".", u".").IsEmptyPath());
    EXPECT_TRUE(COrvelDirectoryPath::CreateUniqueSubDirectoryPath(folder, u"../up").IsEmptyPath());
}

TEST(OrvelDirectoryPathTest, SubdirectoryNeedsWholeFolderNames)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* other;
        bool inside;
    } cases[] = {
        {u"/Users/ann/docs", u"/Users/ann", true},
        {u"/Users/ann", u"/Users/ann", true},
        {u"/Users/ann2", u"/Users/ann", false},
        {u"/a/bc", u"/a/b", false},
        {u"/Users/Ann/docs", u"/Users/ann", false},
        {u"/a", u"/a/b", false},
        {u"", u"/a", false},
        {u"/a", u"", false},
    };
    // Containment needs the other path to end at a folder boundary, so ann2 is not inside ann and
    // bc is not inside b. An equal path counts as inside, letter case must match, and an empty
    // path on either side is never inside.
    for (const auto& c : cases)
        EXPECT_EQ(COrvelDirectoryPath(c.path).IsSubdirectoryOf(COrvelDirectoryPath(c.other)), c.inside)
            << FilePathText::ToUtf8(c.path) << " in " << FilePathText::ToUtf8(c.other);
    EXPECT_FALSE(COrvelDirectoryPath(u"/a/B").IsEqualPath(COrvelDirectoryPath(u"/a/b")));
}

// HoldsFile resolves the candidate against the real folder tree before it checks containment, so
// dot segments, missing folders and symlinks are judged by where they lead.
TEST(OrvelDirectoryPathTest, HoldsOnlyFilesThatStayBelowIt)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.U8("doc/images"));
    ASSERT_TRUE(scratch.Write("doc/images/a.png", "picture"));
    ASSERT_TRUE(scratch.Write("secret.txt", "secret"));
    std::filesystem::create_directories(scratch.U8("elsewhere"));
    // link.png and the away folder point outside doc, while inner.png points to a file inside it.
    std::filesystem::create_symlink(scratch.U8("secret.txt"), scratch.U8("doc/images/link.png"));
    std::filesystem::create_directory_symlink(scratch.U8("elsewhere"), scratch.U8("doc/away"));
    std::filesystem::create_symlink(scratch.U8("doc/images/a.png"), scratch.U8("doc/inner.png"));
    const std::u16string root = scratch.U16("doc");
    const COrvelDirectoryPath folder(Wide(root));
    struct Case
    {
        std::u16string path;
        bool held;
    } cases[] = {
        {root + u"/images/a.png", true},
        {root + u"/images/missing/b.png", true},
        {root + u"/images/./a.png", true},
        {root + u"/images/../images/a.png", true},
        {root + u"/inner.png", true},
        {root + u"/../secret.txt", false},
        {root + u"/images/../../secret.txt", false},
        {root + u"/images/link.png", false},
        {root + u"/away/new.png", false},
        {root, false},
        {root + u"/", false},
        {root + u"2/x.png", false},
        {u"/etc/passwd", false},
        {u"", false},
    };
    // Missing folders below the root still count as held, and links are followed, so even a new
    // file under the linked away folder is refused. The folder itself, a trailing slash, a sibling
    // that shares the name prefix and an empty path are never held.
    for (const Case& c : cases)
        EXPECT_EQ(folder.HoldsFile(COrvelFilePath(Wide(c.path))), c.held) << FilePathText::ToUtf8(c.path);
    EXPECT_FALSE(COrvelDirectoryPath().HoldsFile(COrvelFilePath(Wide(root + u"/images/a.png"))));
}

TEST(OrvelDirectoryPathTest, FindsFilesByPatternInNameOrder)
{
    ScratchFolder dir;
    // folder.png is a directory, so a pattern that matches it must still skip it.
    for (const char* name : {"b.png", "a.png", "a.b.png", "c.jpg", "photo1", "photo", "Z.png"})
        dir.Write(name, "");
    std::filesystem::create_directory(dir.U8("folder.png"));
    const COrvelDirectoryPath folder(Wide(dir.U16()));

    struct Case
    {
        const char16_t* pattern;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"*", {u"Z.png", u"a.b.png", u"a.png", u"b.png", u"c.jpg", u"photo", u"photo1"}},
        {u"*.png", {u"Z.png", u"a.png", u"b.png"}},
        {u"photo?", {u"photo1"}},
        {u"?.*", {u"Z.png", u"a.b.png", u"a.png", u"b.png", u"c.jpg"}},
        {u"*.PNG", {}},
    };
    // Results sort by code unit, so Z.png comes before a.png, and matching is case-sensitive, so
    // *.PNG finds nothing. In ?.* the ? takes one character, so a.b.png matches through the star.
    for (const auto& c : cases) {
        CAtlArray<COrvelFilePath> files;
        folder.FindFilesInDirectory(c.pattern, files);
        EXPECT_EQ(Names(files), c.names) << FilePathText::ToUtf8(c.pattern);
    }
    CAtlArray<COrvelFilePath> appended;
    folder.FindFilesInDirectory(u"c.*", appended);
    folder.FindFilesInDirectory(u"c.*", appended); // not emptied first
    // The array is appended to rather than replaced, so two identical searches give two entries.
    EXPECT_EQ(appended.GetCount(), 2u);
    CAtlArray<COrvelFilePath> none;
    // A folder that does not exist yields no entries instead of failing.
    FolderIn(dir, "missing").FindFilesInDirectory(u"*", none);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(OrvelDirectoryPathTest, ListsSubFoldersSortedByLastName)
{
    ScratchFolder dir;
    for (const char* d : {"b", "a", "b/zz", "b/aa", "a/m", "c.x"})
        std::filesystem::create_directories(dir.U8(d));
    dir.Write("file", "");
    // The symlink named link never appears in any listing below, and neither does the plain file.
    std::filesystem::create_directory_symlink(dir.U8("b"), dir.U8("link"));
    const COrvelDirectoryPath folder(Wide(dir.U16()));
    const std::u16string root = dir.U16();

    CAtlArray<COrvelDirectoryPath> flat;
    folder.ListSubDirectories(u"*", flat, false);
    EXPECT_EQ(Paths(flat, root), (std::vector<std::u16string>{u"a", u"b", u"c.x"}));

    CAtlArray<COrvelDirectoryPath> deep;
    folder.ListSubDirectories(u"*", deep, true);
    // Recursive results are sorted by last folder name across all levels (a, aa, b, c.x, m, zz),
    // not grouped by parent.
    EXPECT_EQ(Paths(deep, root), (std::vector<std::u16string>{u"a", u"b/aa", u"b", u"c.x", u"a/m", u"b/zz"}));

    CAtlArray<COrvelDirectoryPath> matching;
    // The pattern applies at every level, so a/m matches ? while aa and zz do not.
    folder.ListSubDirectories(u"?", matching, true);
    EXPECT_EQ(Paths(matching, root), (std::vector<std::u16string>{u"a", u"b", u"a/m"}));
}

TEST(OrvelDirectoryPathTest, UniqueSubFolderAndTempFileNames)
{
    ScratchFolder dir;
    const COrvelDirectoryPath parent(Wide(dir.U16()));
    EXPECT_EQ(Text(COrvelDirectoryPath::CreateUniqueSubDirectoryPath(parent, u"work").GetDirectoryPathString()),
              dir.U16("work"));
    std::filesystem::create_directory(dir.U8("work"));
    std::filesystem::create_directory(dir.U8("work1"));
    // With work and work1 taken, the next free name is work2, and the folder is only named, not
    // created.
    EXPECT_EQ(Text(COrvelDirectoryPath::CreateUniqueSubDirectoryPath(parent, u"work").GetDirectoryPathString()),
              dir.U16("work2"));
    EXPECT_FALSE(std::filesystem::exists(dir.U8("work2")));

    EXPECT_EQ(Text(parent.CreateTempFileNameInDirectory(u"pic", u".png").GetFilePathString()), dir.U16("pic.png"));
    dir.Write("pic.png", "");
    // Taken file names get a counter in parentheses before the extension, whereas folders get a
    // bare digit.
    EXPECT_EQ(Text(parent.CreateTempFileNameInDirectory(u"pic", u".png").GetFilePathString()), dir.U16("pic(1).png"));
    dir.Write("pic(1).png", "");
    EXPECT_EQ(Text(parent.CreateTempFileNameInDirectory(u"pic", u".png").GetFilePathString()), dir.U16("pic(2).png"));
    // A non-ASCII base name with no extension is stored under its UTF-8 bytes.
    EXPECT_EQ(Text(parent.CreateTempFileNameInDirectory(u"\u00e9t\u00e9", u"").GetFilePathString()),
              dir.U16("\xc3\xa9t\xc3\xa9"));
}

TEST(OrvelDirectoryPathTest, TemporaryFolders)
{
    const std::u16string temp = FilePathText::FromUtf8(PlatformFiles::PrivateTempFolder());
    EXPECT_EQ(Text(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString()), temp);
    EXPECT_EQ(Text(COrvelDirectoryPath::GetORVELDirectoryPath().GetDirectoryPathString()), temp + u"/Brennvale");
    EXPECT_EQ(Text(COrvelDirectoryPath::GetVantricaTempDirectoryPath().GetDirectoryPathString()),
              temp + u"/Brennvale/ORVEL Vantrica");
    EXPECT_EQ(Text(COrvelDirectoryPath::GetApplicationTempFileDirectoryPath(u"Vantrica").GetDirectoryPathString()),
              temp + u"/Brennvale/Vantrica/TempFiles");
    EXPECT_EQ(Text(COrvelDirectoryPath::GetTempFileDirectoryPath().GetDirectoryPathString()), temp);
    // The override moves only the temp-file folder, and GetTempDirectoryPath still returns the
    // private folder.
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath(u"/elsewhere"));
    EXPECT_EQ(Text(COrvelDirectoryPath::GetTempFileDirectoryPath().GetDirectoryPathString()), u"/elsewhere");
    EXPECT_EQ(Text(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString()), temp);
    // An empty path clears the process-wide override, so later tests see the default.
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath());
}

TEST(OrvelDirectoryPathTest, ExistenceAndValidity)
{
    ScratchFolder dir;
    EXPECT_TRUE(FolderIn(dir).DirectoryExists());
    EXPECT_FALSE(FolderIn(dir, "none").DirectoryExists());
    EXPECT_FALSE(COrvelDirectoryPath().DirectoryExists());
    // A folder that does not exist still reports as writable.
    EXPECT_TRUE(COrvelDirectoryPath(u"/a/b").CanDirectoryBeWrittenTo());
    EXPECT_TRUE(COrvelDirectoryPath(u"/a/b c").IsValidForCrossPlatform());
    COrvelDirectoryPath bad(u"/a:b/c?");
    EXPECT_FALSE(bad.IsValidForCrossPlatform());
    // Colons and question marks are removed, not replaced.
    bad.MakeValidForCrossPlatform();
    EXPECT_EQ(Text(bad.GetDirectoryPathString()), u"/ab/c");
}

TEST(OrvelDirectoryPathTest, SortPathsByLastFolderName)
{
    CAtlArray<COrvelDirectoryPath> folders;
    for (const char16_t* p : {u"/x/c", u"/a/b", u"/z/a", u"/b/B"})
        folders.Add(COrvelDirectoryPath(p));
    COrvelDirectoryPath::SortPaths(folders);
    std::vector<std::u16string> got;
    for (UINT i = 0; i < folders.GetCount(); ++i)
        got.push_back(Text(folders[i].GetDirectoryPathString()));
    // Sorting compares only the last folder name by code unit, so B sorts before a.
    EXPECT_EQ(got, (std::vector<std::u16string>{u"/b/B", u"/z/a", u"/a/b", u"/x/c"}));
}

} // namespace
