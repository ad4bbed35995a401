/*
 * Tests COrvelFilePath and the free path helpers beside it. The tests cover how text is normalised
 * and split, how names are checked and cleaned for every platform, and what real files report
 * about size, writability, program status, age and checksum. File-system tests work inside a
 * ScratchFolder and reach files through PathIn and FolderIn. CreateTempFileName reads the same
 * process-wide temp-file override as COrvelDirectoryPath, so the test that sets it clears it with
 * an empty path afterwards.
 */
#include "foundation/OrvelFilePath.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "StringText.h"

#include "Base/PrivateTempFolder.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

TEST(OrvelFilePathTest, NormalisesSeparatorsAndOneTrailingSlash)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"C:\\dir\\file.txt", u"C:/dir/file.txt"},
        {u"/tmp/a/", u"/tmp/a"},
        {u"/", u""},
        {u"/a//", u"/a/"},
        {u"rel\\x", u"rel/x"},
        {u"", u""},
    };
    // Backslashes become slashes and only one trailing slash is removed, so / becomes empty and
    // /a// keeps one slash; both path classes and both Fix functions must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(Text(COrvelFilePath(c.in).GetFilePathString()), c.out);
        EXPECT_EQ(Text(COrvelDirectoryPath(c.in).GetDirectoryPathString()), c.out);
        EXPECT_EQ(Text(FixFolderPathForPlatform(c.in)), c.out);
        EXPECT_EQ(Text(FixFilePathForPlatform(c.in)), c.out);
    }
}

TEST(OrvelFilePathTest, SplitsIntoFolderNameAndExtension)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* name;
        const char16_t* base;
        const char16_t* extension;
        const char16_t* folder;
    } cases[] = {
        {u"/a.b/c", u"c", u"c", u"", u"/a.b"},
        {u"/a/c.tar.gz", u"c.tar.gz", u"c.tar", u".gz", u"/a"},
        {u"/a/.hidden", u".hidden", u"", u".hidden", u"/a"},
        {u"name.png", u"name.png", u"name", u".png", u""},
        {u"/top", u"top", u"top", u"", u""},
        {u"C:\\pics\\pic.jpeg", u"pic.jpeg", u"pic", u".jpeg", u"C:/pics"},
    };
    // The extension starts at the last dot of the name only, so a dot in a folder is ignored, and
    // a leading-dot name is all extension with an empty base. A file directly under the root
    // reports an empty folder, just as / normalises to empty.
    for (const auto& c : cases) {
        const COrvelFilePath p(c.path);
        EXPECT_EQ(Text(p.GetFileName()), c.name);
        EXPECT_EQ(Text(p.GetBaseFileName()), c.base);
        EXPECT_EQ(Text(p.GetFileExtension()), c.extension);
        EXPECT_EQ(Text(p.GetDirectoryPath().GetDirectoryPathString()), c.folder);
    }
}

TEST(OrvelFilePathTest, RenameFileExtension)
{
    COrvelFilePath a(u"/a/b.jpeg");
    a.RenameFileExtension(u".png");
    EXPECT_EQ(Text(a.GetFilePathString()), u"/a/b.png");
    COrvelFilePath b(u"/a/b");
    b.RenameFileExtension(u".png");
    EXPECT_EQ(Text(b.GetFilePathString()), u"/a/b.png");
    // The dot in a.d belongs to the folder, so the extension is appended rather than replacing
    // anything.
    COrvelFilePath c(u"/a.d/b");
    c.RenameFileExtension(u".png");
    EXPECT_EQ(Text(c.GetFilePathString()), u"/a.d/b.png");
}

TEST(OrvelFilePathTest, ShortcutExtensionsIgnoreCase)
{
    // Shortcut checks look at the name's extension regardless of case, and they tell lnk and url
    // shortcuts apart.
    EXPECT_TRUE(COrvelFilePath(u"/a/link.LNK").IsShortCut());
    EXPECT_TRUE(COrvelFilePath(u"/a/site.url").IsURLShortCut());
    EXPECT_FALSE(COrvelFilePath(u"/a/site.url").IsShortCut());
    EXPECT_FALSE(COrvelFilePath(u"/a.lnk/x").IsShortCut());
}

TEST(OrvelFilePathTest, EqualityIsCaseSensitive)
{
    EXPECT_TRUE(COrvelFilePath(u"/a/B.png").IsEqualPath(COrvelFilePath(u"/a/B.png")));
    // Separators are normalised before comparing, but letter case must match.
    EXPECT_TRUE(COrvelFilePath(u"/a/B.png").IsEqualPath(COrvelFilePath(u"\\a\\B.png")));
    EXPECT_FALSE(COrvelFilePath(u"/a/B.png").IsEqualPath(COrvelFilePath(u"/a/b.png")));
}

TEST(OrvelFilePathTest, NameChecksAndCleaning)
{
    EXPECT_EQ(Text(COrvelFilePath::MakeNameLegal(u"a<b>:c")), u"abc");
    EXPECT_EQ(Text(COrvelFilePath::MakeNameLegal(u"x/y\\z|q?w*\"")), u"xyzqw");
    EXPECT_TRUE(FileNameIsValidForAllPlatforms(u"good name.txt"));
    for (const char16_t* bad : {u"a|b", u"a>b", u"a<b", u"a?b", u"a*b", u"a\"b", u"a:b"})
        EXPECT_FALSE(FileNameIsValidForAllPlatforms(bad)) << FilePathText::ToUtf8(bad);
    EXPECT_EQ(Text(FixFileNameInvalidCharacters(u"a|b>c<d?e*f\"g:h")), u"abcdefgh");

    EXPECT_TRUE(FilePathIsValidForAllPlatforms(u"C:\\a"));
    EXPECT_TRUE(FilePathIsValidForAllPlatforms(u"/a/b"));
    // A colon is allowed only as a drive-letter prefix; anywhere else it makes the path invalid.
    EXPECT_FALSE(FilePathIsValidForAllPlatforms(u"C:\\a:b"));
    EXPECT_FALSE(FilePathIsValidForAllPlatforms(u"ab:c"));
    EXPECT_FALSE(FilePathIsValidForAllPlatforms(u"/a/b?"));
    // Fixing keeps the drive colon and the backslashes and drops only the bad characters.
    EXPECT_EQ(Text(FixFilePathInvalidCharacters(u"C:\\a:b?")), u"C:\\ab");
    EXPECT_EQ(Text(FixFilePathInvalidCharacters(u"ab:c*")), u"abc");

    // Anything before a drive-letter prefix is dropped, and paths without one pass through
    // unchanged.
    EXPECT_EQ(Text(CleanupPathNameBecauseWindowsHasBugs(u"xyzC:\\dir")), u"C:\\dir");
    EXPECT_EQ(Text(CleanupPathNameBecauseWindowsHasBugs(u"C:\\dir")), u"C:\\dir");
    EXPECT_EQ(Text(CleanupPathNameBecauseWindowsHasBugs(u"/a/b")), u"/a/b");

    EXPECT_TRUE(COrvelFilePath(u"/a:b/c.txt").IsValidForCrossPlatform()); // only the name counts
    EXPECT_FALSE(COrvelFilePath(u"/a/c?.txt").IsValidForCrossPlatform());
}

TEST(OrvelFilePathTest, MakeValidForCrossPlatform)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"/a/b:c?.txt", u"/a/bc.txt"},
        {u"/a/???", u"/a/untitled"},
        {u"/a/.hidden", u"/a/untitled.hidden"},
        {u"bare*name", u"barename"},
    };
    for (const auto& c : cases) {
        COrvelFilePath p(c.in);
        // Bad characters are removed, and if the base name ends up empty, the given default takes
        // its place ahead of any extension.
        p.MakeValidForCrossPlatform(u"untitled");
        EXPECT_EQ(Text(p.GetFilePathString()), c.out);
    }
}

TEST(OrvelFilePathTest, FromFileUrl)
{
    COrvelFilePath p(u"/unchanged");
    // A URL that is not a file URL returns false and leaves the path untouched.
    EXPECT_FALSE(p.createFromFileURL(u"http://example.com/a"));
    EXPECT_EQ(Text(p.GetFilePathString()), u"/unchanged");
    // The scheme is stripped and the trailing slash is normalised away.
    EXPECT_TRUE(p.createFromFileURL(u"file:///tmp/a%20b/"));
    EXPECT_EQ(Text(p.GetFilePathString()), u"/tmp/a%20b"); // escapes stay
}

TEST(OrvelFilePathTest, EightBitFormsAreUtf8)
{
    const COrvelFilePath p(u"/d\u00e9j\u00e0/\u65e5\u672c.txt");
    // The 8-bit getters return UTF-8, checked against the bytes of the wide text above.
    EXPECT_EQ(Bytes(p.GetFilePathStringA()), "/d\xc3\xa9j\xc3\xa0/\xe6\x97\xa5\xe6\x9c\xac.txt");
    EXPECT_EQ(Bytes(p.GetFileNameA()), "\xe6\x97\xa5\xe6\x9c\xac.txt");
    EXPECT_EQ(Bytes(p.GetDirectoryPath().GetDirectoryPathStringA()), "/d\xc3\xa9j\xc3\xa0");
}

TEST(OrvelFilePathTest, FileSystemQuestions)
{
    ScratchFolder dir;
    dir.Write("f.bin", std::string(1234, 'z'));
    dir.Write("ro", "x");
    ::chmod(dir.U8("ro").c_str(), 0444);
    std::filesystem::create_directory(dir.U8("sub"));
    ASSERT_EQ(::mkfifo(dir.U8("fifo").c_str(), 0600), 0);

    const COrvelFilePath f(Wide(dir.U16("f.bin")));
    EXPECT_TRUE(f.FileExists());
    EXPECT_FALSE(f.IsDirectory());
    EXPECT_EQ(f.GetFileSize(), 1234u);
    EXPECT_TRUE(f.CanFileBeWrittenTo());
    EXPECT_FALSE(f.IsExecutable());
    // 0xFFFFFFFF is the size returned for a directory, a missing path and a FIFO alike.
    EXPECT_EQ(PathIn(dir, "sub").GetFileSize(), 0xFFFFFFFFu);
    EXPECT_FALSE(PathIn(dir, "sub").IsExecutable());
    EXPECT_EQ(PathIn(dir, "missing").GetFileSize(), 0xFFFFFFFFu);
    EXPECT_EQ(PathIn(dir, "fifo").GetFileSize(), 0xFFFFFFFFu);
    // A read-only file is not writable, but a missing one is.
    EXPECT_FALSE(PathIn(dir, "ro").CanFileBeWrittenTo());
    EXPECT_TRUE(PathIn(dir, "missing").CanFileBeWrittenTo());
    EXPECT_TRUE(PathIn(dir, "missing").IsExecutable()); // unreadable counts as executable
    EXPECT_FALSE(COrvelFilePath().FileExists());
}

TEST(OrvelFilePathTest, ProgramsAreKnownByExecuteBitOrHeader)
{
    ScratchFolder dir;
    struct Case
    {
        const char* name;
        std::string bytes;
        mode_t mode;
        bool program;
    } cases[] = {
        {"plain.txt", "hello", 0644, false},
        {"tool", "hello", 0755, true},
        {"elf.bin",
         std::string("\x7f"
                     "ELF\x02\x01",
                     6),
         0644, true},
        {"script.sh", "#!/bin/sh\necho\n", 0644, true},
        {"hash.txt", "# not a script\n", 0644, false},
        {"short", "#", 0644, false},
        {"empty", "", 0644, false},
    };
    // A file counts as a program if an execute bit is set or if it starts with the ELF signature
    // or #!; a lone # or an empty file does not count.
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.Write(c.name, c.bytes));
        ASSERT_EQ(::chmod(dir.U8(c.name).c_str(), c.mode), 0);
        EXPECT_EQ(PathIn(dir, c.name).IsExecutable(), c.program) << c.name;
    }
}

TEST(OrvelFilePathTest, DaysOldAreWholeDays)
{
    ScratchFolder dir;
    dir.Write("old", "x");
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    // Both access and modification times go back 47 hours, which counts as one whole day, not two.
    times[0].tv_sec -= 47 * 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimes(dir.U8("old").c_str(), times), 0);
    EXPECT_EQ(PathIn(dir, "old").GetNumberOfDaysOld(), 1);
    // A newly made folder and a missing path both report zero days.
    EXPECT_EQ(FolderIn(dir).GetNumberOfDaysOld(), 0);
    EXPECT_EQ(PathIn(dir, "missing").GetNumberOfDaysOld(), 0);
}

TEST(OrvelFilePathTest, ChecksumOfTheWholeFile)
{
    ScratchFolder dir;
    dir.Write("digits", "123456789");
    dir.Write("empty", "");
    EXPECT_EQ(PathIn(dir, "digits").GetFileChecksum(), 0x89A1897Fu);
    // An empty file and a missing one both give 0, so a zero checksum alone cannot tell them
    // apart.
    EXPECT_EQ(PathIn(dir, "empty").GetFileChecksum(), 0u);
    EXPECT_EQ(PathIn(dir, "missing").GetFileChecksum(), 0u);
}

TEST(OrvelFilePathTest, TempFileNamesAreNumberedAndCreateNothing)
{
    ScratchFolder dir;
    COrvelDirectoryPath::SetTempFileDirectoryPath(FolderIn(dir));
    // An empty base falls back to ZRKTemp, and the name is only chosen; no file is created.
    const COrvelFilePath first = COrvelFilePath::CreateTempFileName(u".expand", u"");
    EXPECT_EQ(Text(first.GetFilePathString()), dir.U16("ZRKTemp.expand"));
    EXPECT_FALSE(first.FileExists());
    dir.Write("ZRKTemp.expand", "");
    // With the first name taken, a counter in parentheses goes before the extension.
    EXPECT_EQ(Text(COrvelFilePath::CreateTempFileName(u".expand", u"").GetFilePathString()),
              dir.U16("ZRKTemp(1).expand"));
    EXPECT_EQ(Text(COrvelFilePath::CreateTempFileName(u".xml", u"ToolsMenu").GetFilePathString()),
              dir.U16("ToolsMenu.xml"));
    // An empty path clears the override shared with COrvelDirectoryPath.
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath());
    // Without an override, names land in the process's private folder.
    const COrvelFilePath inPrivate = COrvelFilePath::CreateTempFileName(u".png", u"ZRKTemp");
    EXPECT_EQ(Text(inPrivate.GetDirectoryPath().GetDirectoryPathString()),
              FilePathText::FromUtf8(PlatformFiles::PrivateTempFolder()));
}

TEST(OrvelFilePathTest, ContainedRelativePaths)
{
    struct Case
    {
        const char16_t* relative;
        bool contained;
    } cases[] = {
        {u"a.png", true},          {u"images/a.png", true}, {u"a..b", true},          {u"", true},
        {u"../a", false},          {u"a/../../b", false},   {u"..", false},           {u"/etc/passwd", false},
        {u"\\etc\\passwd", false}, {u"C:\\x", false},       {u"a\\..\\..\\b", false}, {u"x/..", false},
    };
    // The empty string is contained, and a..b is a name, not a parent step. Any path that leads
    // out, starts with a separator or a drive, or climbs back to the start as x/.. does is
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsContainedRelativePath(c.relative), c.contained) << FilePathText::ToUtf8(c.relative);
}

TEST(OrvelFilePathTest, PlainPathNames)
{
    struct Case
    {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"a.png", true}, {u"..a", true},  {u"a..", true}, {u"...", true},   {u"C:x", true},
        {u"", false},     {u".", false},   {u"..", false}, {u"a/b", false},  {u"a\\b", false},
        {u"/etc", false}, {u"\\x", false}, {u"x/", false}, {u"../x", false},
    };
    // A plain name is a single non-empty component other than . or ..; dot runs such as ... and a
    // drive-like C:x pass, while any separator fails.
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainPathName(c.name), c.plain) << FilePathText::ToUtf8(c.name);
}

} // namespace
