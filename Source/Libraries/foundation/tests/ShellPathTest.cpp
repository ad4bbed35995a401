/*
 * Checks the shell-style path helpers on '/'-separated UTF-16 paths: finding and editing
 * extensions, trailing separators, file-name and folder parts, appending, canonicalising,
 * file-system questions and name patterns. Helpers that edit in place are given a PathBuffer copy
 * of the input, and the result is read back as text. The file-system test works in a ScratchFolder
 * that is removed when the test ends.
 */
#include "foundation/ShellPath.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// A MAX_PATH buffer holding the text.
struct PathBuffer
{
    // Zero-filled, so any text shorter than MAX_PATH stays terminated after the copy.
    WCHAR units[MAX_PATH] = {};
    explicit PathBuffer(std::u16string_view text) { std::copy(text.begin(), text.end(), units); }
    std::u16string Text() const { return units; }
};

// The extension index is the position of the last dot in the last path part, or -1 if there is
// none. A leading dot ("/a/.hidden" gives 3) and a trailing dot ("/a/b." gives 4) both count. A
// dot in a folder part ("/a.b/c") does not.
TEST(ShellPathTest, ExtensionRule)
{
    struct Case
    {
        const char16_t* path;
        int index;
    } cases[] = {
        {u"/a.b/c", -1}, {u"/a/c.tar.gz", 8}, {u"/a/.hidden", 3}, {u"name.txt", 4},
        {u"noext", -1},  {u"", -1},           {u"/a/b.", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtensionIndex(c.path), c.index) << FilePathText::ToUtf8(c.path);
        // PathFindExtension returns a pointer, or null where there is no extension. Turned into an
        // index, it must agree with GetExtensionIndex.
        const LPCWSTR ext = PathFindExtension(c.path);
        EXPECT_EQ(ext ? int(ext - c.path) : -1, c.index);
    }
    EXPECT_EQ(GetExtensionIndexA("/x.y/z.png"), 6);
    EXPECT_EQ(GetExtensionIndexA("/x.y/z"), -1);
}

// Renaming replaces the text after the extension dot. It returns false, leaving the path
// unchanged, when there is no extension.
TEST(ShellPathTest, RenameAndRemoveExtension)
{
    PathBuffer b(u"/a/b.jpeg");
    EXPECT_TRUE(PathRenameExtension(b.units, u"png"));
    EXPECT_EQ(b.Text(), u"/a/b.png");
    PathBuffer none(u"/a.d/b");
    EXPECT_FALSE(PathRenameExtension(none.units, u"png"));
    EXPECT_EQ(none.Text(), u"/a.d/b");
    // 250 units plus ".a" is 252 units. Swapping "a" for ten letters would make 261, which is more
    // than MAX_PATH - 1 = 259 allows, so the rename is refused.
    PathBuffer tooLong(std::u16string(250, u'x') + u".a");
    EXPECT_FALSE(PathRenameExtension(tooLong.units, u"abcdefghij"));

    PathBuffer r(u"/a/c.tar.gz");
    // Only the last extension is removed. The return value is the index where the dot stood.
    EXPECT_EQ(PathRemoveExtension(r.units), 8);
    EXPECT_EQ(r.Text(), u"/a/c.tar");
    char a[] = "/d/e.txt";
    EXPECT_EQ(PathRemoveExtensionA(a), 4);
    EXPECT_STREQ(a, "/d/e");
}

// Adding a separator does nothing when one is already there or when the path is empty. Removing
// drops every trailing '/' and returns a pointer to the new terminator (index 4 in "/a/b"), but a
// root made only of separators keeps one '/'.
TEST(ShellPathTest, TrailingSeparators)
{
    PathBuffer add(u"/a/b");
    PathAddBackslash(add.units);
    EXPECT_EQ(add.Text(), u"/a/b/");
    PathAddBackslash(add.units);
    EXPECT_EQ(add.Text(), u"/a/b/");
    PathBuffer empty(u"");
    PathAddBackslash(empty.units);
    EXPECT_EQ(empty.Text(), u"");

    PathBuffer rem(u"/a/b///");
    EXPECT_EQ(PathRemoveBackslash(rem.units), rem.units + 4);
    EXPECT_EQ(rem.Text(), u"/a/b");
    PathBuffer root(u"///");
    PathRemoveBackslash(root.units);
    EXPECT_EQ(root.Text(), u"/"); // never the first unit
}

// The file name is the last part, including any trailing separator ("a/b/" gives "b/"). A bare "/"
// and an empty path are returned whole.
TEST(ShellPathTest, FindFileName)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {{u"/a/b", u"b"}, {u"a/b/", u"b/"}, {u"name", u"name"}, {u"/", u"/"}, {u"", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(PathFindFileName(c.path)), c.name);
    EXPECT_EQ(PathFindFileNameA("/a/b"), nullptr);
}

// Cuts the last part together with the separator before it, so "/a" becomes "". Any non-empty path
// reports true; an empty path reports false.
TEST(ShellPathTest, RemoveFileSpec)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* after;
    } cases[] = {{u"/a/b", u"/a"}, {u"/a", u""}, {u"a", u""}, {u"/a/b/", u"/a/"}, {u"a//", u""}};
    for (const auto& c : cases) {
        PathBuffer b(c.path);
        EXPECT_TRUE(PathRemoveFileSpec(b.units));
        EXPECT_EQ(b.Text(), c.after);
    }
    PathBuffer e(u"");
    EXPECT_FALSE(PathRemoveFileSpec(e.units));
}

// Exactly one '/' ends up between the two parts, whichever side already had one. An empty path
// gets no separator at all.
TEST(ShellPathTest, Append)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* more;
        const char16_t* after;
    } cases[] = {
        {u"/a", u"b", u"/a/b"},
        {u"/a/", u"b", u"/a/b"},
        {u"/a", u"/b", u"/a/b"},
        {u"", u"b", u"b"},
    };
    for (const auto& c : cases) {
        PathBuffer b(c.path);
        EXPECT_TRUE(PathAppend(b.units, c.more));
        EXPECT_EQ(b.Text(), c.after);
    }
    // 255 units plus "/abcdefgh" would be 264. The result is cut to 259 units and the call still
    // reports success.
    PathBuffer full(std::u16string(255, u'x'));
    EXPECT_TRUE(PathAppend(full.units, u"abcdefgh"));
    EXPECT_EQ(full.Text().size(), size_t(MAX_PATH - 1)); // cut so the terminator fits
}

// "." parts are dropped, and ".." removes the part before it. A ".." at the root is dropped. A
// relative input whose parts are all consumed gains a leading '/' ("a/b/../../c" gives "/c").
// Doubled separators are kept, and an empty input fails.
TEST(ShellPathTest, Canonicalize)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"/a/b/../c", u"/a/c"}, {u"/a/./b", u"/a/b"},         {u"a/b/../../c", u"/c"}, {u"/a/b/", u"/a/b/"},
        {u"a//b", u"a//b"},      {u"/a/b/c/../../d", u"/a/d"}, {u"/../a", u"/a"},       {u"x", u"x"},
    };
    for (const auto& c : cases) {
        WCHAR out[MAX_PATH];
        EXPECT_TRUE(PathCanonicalize(out, c.in));
        EXPECT_EQ(std::u16string(out), c.out);
    }
    WCHAR out[MAX_PATH];
    EXPECT_FALSE(PathCanonicalize(out, u""));
}

// PathIsExe answers in three ways: 1 for a file with execute permission, 0 for a file without it,
// and -1 when the path does not exist.
TEST(ShellPathTest, FileSystemQuestions)
{
    ScratchFolder dir;
    dir.Write("f", "x");
    dir.Write("tool", "#!/bin/sh\n");
    ::chmod(dir.U8("tool").c_str(), 0755);
    std::filesystem::create_directory(dir.U8("d"));
    EXPECT_TRUE(PathFileExists(dir.U16("f").c_str()));
    EXPECT_TRUE(PathFileExists(dir.U16("d").c_str()));
    EXPECT_FALSE(PathFileExists(dir.U16("none").c_str()));
    EXPECT_TRUE(PathIsDirectory(dir.U16("d").c_str()));
    EXPECT_FALSE(PathIsDirectory(dir.U16("f").c_str()));
    EXPECT_EQ(PathIsExe(dir.U16("tool").c_str()), 1);
    EXPECT_EQ(PathIsExe(dir.U16("f").c_str()), 0);
    EXPECT_EQ(PathIsExe(dir.U16("none").c_str()), -1);
}

// '*' matches any run of units, including an empty one. '?' matches exactly one unit. Matching is
// case-sensitive and must cover the whole name.
TEST(ShellPathTest, NamePattern)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    } cases[] = {
        {u"anything", u"*", true},
        {u"", u"*", true},
        {u"a.png", u"*.png", true},
        {u"a.b.png", u"*.png", false}, // the first dot is taken
        {u"photo1", u"photo?", true},
        {u"photo", u"photo?", false},
        {u"photo12", u"photo?", false},
        {u"A.PNG", u"*.png", false}, // case-sensitive
        {u"abc", u"a*", true},
        {u"abc", u"a?c", true},
        {u"abc", u"abc", true},
        {u"abcd", u"abc", false},
        {u"page12.svg", u"page*.svg", true},
        {u"x.svg", u"*.s?g", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameMatchesPattern(c.name, c.pattern), c.match)
            << FilePathText::ToUtf8(c.name) << " ~ " << FilePathText::ToUtf8(c.pattern);
}

} // namespace
