/*
 * Tests SubDirectory, which joins a single name under a folder path. The table test feeds in plain
 * names, names with dots, spaces or non-ASCII text, and names that are empty, are dot segments, or
 * contain a slash, a backslash or a drive form. Each case expects either the joined path or an
 * empty result. Further tests cover an empty folder, folders written with a trailing slash or with
 * backslashes, and the fact that the call creates nothing on disk. Paths are compared as UTF-8 so
 * that a failure prints readable text.
 */
#include "foundation/SubDirectory.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string Utf8(const CAtlString& text)
{
    return FilePathText::ToUtf8(std::u16string_view(text.GetString(), size_t(text.GetLength())));
}

struct SubDirectoryCase
{
    const char16_t* name;
    // Empty when the name must be refused.
    const char16_t* expected;
};

TEST(SubDirectoryTest, JoinsOnePlainNameAndRefusesEveryOther)
{
    const COrvelDirectoryPath folder(CAtlString(u"/work/doc"));
    // A name made only of dots is refused only when it is . or ..; three dots and names that
    // merely start with dots are kept.
    const SubDirectoryCase cases[] = {
        {u"images", u"/work/doc/images"},
        {u"annotation metadata", u"/work/doc/annotation metadata"},
        {u"Bilder \u00e4\u00f6\u00fc", u"/work/doc/Bilder \u00e4\u00f6\u00fc"},
        {u"\u6587\u4ef6\U0001F600", u"/work/doc/\u6587\u4ef6\U0001F600"},
        {u"...", u"/work/doc/..."},
        {u"..hidden", u"/work/doc/..hidden"},
        {u".hidden", u"/work/doc/.hidden"},
        {u"", u""},
        {u".", u""},
        {u"..", u""},
        {u"../images", u""},
        {u"images/..", u""},
        {u"images/thumbs", u""},
        {u"images/", u""},
        {u"/", u""},
        {u"/etc", u""},
        {u"\\etc", u""},
        {u"..\\images", u""},
        {u"C:\\images", u""},
    };
    for (const SubDirectoryCase& c : cases) {
        const COrvelDirectoryPath sub = SubDirectory(folder, CAtlString(c.name));
        // The name is streamed with a failure so the failing case can be identified.
        EXPECT_EQ(Utf8(sub.GetDirectoryPathString()), Utf8(CAtlString(c.expected))) << Utf8(CAtlString(c.name));
    }
}

TEST(SubDirectoryTest, EmptyFolderGivesEmptyPathNotOneAtTheRoot)
{
    // An empty folder gives an empty path rather than a path such as /images joined at the root.
    EXPECT_TRUE(SubDirectory(COrvelDirectoryPath(), CAtlString(u"images")).IsEmptyPath());
}

TEST(SubDirectoryTest, FolderWrittenWithTrailingSlashOrBackslashesJoinsOnce)
{
    EXPECT_EQ(Utf8(SubDirectory(COrvelDirectoryPath(CAtlString(u"/work/doc/")), CAtlString(u"flash"))
                       .GetDirectoryPathString()),
              "/work/doc/flash");
    // Backslashes in the folder come out as forward slashes in the joined path.
    EXPECT_EQ(Utf8(SubDirectory(COrvelDirectoryPath(CAtlString(u"\\work\\doc")), CAtlString(u"flash"))
                       .GetDirectoryPathString()),
              "/work/doc/flash");
}

TEST(SubDirectoryTest, MakesNothingOnDiskAndLeavesAFileInTheFoldersPlace)
{
    const ScratchFolder scratch;
    ASSERT_TRUE(scratch.IsReady());
    ASSERT_TRUE(scratch.Write("images", "not a folder"));
    // A regular file named images already exists in the scratch folder before SubDirectory is
    // asked for that name.
    const COrvelDirectoryPath folder(CAtlString(scratch.U16().c_str()));

    const COrvelDirectoryPath overFile = SubDirectory(folder, CAtlString(u"images"));
    // The path is returned even though a file sits there, and the file and its content stay
    // untouched.
    EXPECT_EQ(Utf8(overFile.GetDirectoryPathString()), scratch.U8("images"));
    EXPECT_TRUE(std::filesystem::is_regular_file(scratch.U8("images")));
    EXPECT_EQ(scratch.Read("images"), "not a folder");

    const COrvelDirectoryPath missing = SubDirectory(folder, CAtlString(u"sounds"));
    EXPECT_EQ(Utf8(missing.GetDirectoryPathString()), scratch.U8("sounds"));
    // Joining a name that does not exist does not create it.
    EXPECT_FALSE(scratch.Exists("sounds"));
}

} // namespace
