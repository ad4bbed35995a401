/*
 * Tests the file helpers against a scratch folder: deleting, copying and moving files, comparing
 * their bytes, and reading or writing whole files. They also cover file and internet shortcuts and
 * opening files by UTF-16 names. Each test makes its own folder and checks both the return value
 * and what is left on disk afterwards. For writes that means the old content, the permissions and
 * the absence of leftover files. For rejected input the expected answer is E_INVALIDARG or an
 * empty result rather than a partial file.
 */
#include "foundation/FileManipulator.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "StringText.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/WinFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(FileManipulatorTest, DeleteFile)
{
    ScratchFolder dir;
    // Deleting a file that does not exist counts as success, and a read-only file (mode 0444) is
    // removed as well.
    EXPECT_TRUE(CFileManipulator::DeleteFile(PathIn(dir, "missing")));
    dir.Write("ro", "x");
    ::chmod(dir.U8("ro").c_str(), 0444);
    EXPECT_TRUE(CFileManipulator::DeleteFile(PathIn(dir, "ro")));
    EXPECT_FALSE(dir.Exists("ro"));
    {
        dir.Write("temp", "x");
        // The guard deletes its file when it leaves scope. One made for a path that never existed
        // is destroyed without failing the test.
        CAutoFileDestructor guard(PathIn(dir, "temp"));
    }
    EXPECT_FALSE(dir.Exists("temp"));
    CAutoFileDestructor harmless(PathIn(dir, "never-made"));
}

TEST(FileManipulatorTest, ADetachedGuardLeavesTheFile)
{
    ScratchFolder dir;
    dir.Write("kept", "x");
    {
        CAutoFileDestructor guard(PathIn(dir, "kept"));
        // Detach makes the guard's destructor leave the file in place.
        guard.Detach();
    }
    EXPECT_TRUE(dir.Exists("kept"));
}

TEST(FileManipulatorTest, APathArrayMadeFromOnePathHoldsIt)
{
    const COrvelFilePath path(Wide(u"/tmp/one.png"));
    const COrvelFilePathArray files(path);
    ASSERT_EQ(files.GetCount(), 1u);
    EXPECT_EQ(Text(files[0].GetFilePathString()), u"/tmp/one.png");
}

TEST(FileManipulatorTest, CopyToFileAndToFolder)
{
    ScratchFolder dir;
    dir.Write("src.txt", "new");
    dir.Write("dst.txt", "old");
    // With the third argument true an existing destination is kept and the copy fails; with false
    // it is overwritten. A folder as destination receives a copy under the source's own name.
    EXPECT_FALSE(CFileManipulator::CopyFileTo(PathIn(dir, "src.txt"), PathIn(dir, "dst.txt"), true));
    EXPECT_EQ(dir.Read("dst.txt"), "old");
    EXPECT_TRUE(CFileManipulator::CopyFileTo(PathIn(dir, "src.txt"), PathIn(dir, "dst.txt"), false));
    EXPECT_EQ(dir.Read("dst.txt"), "new");
    fs::create_directory(dir.U8("into"));
    EXPECT_TRUE(CFileManipulator::CopyFileTo(PathIn(dir, "src.txt"), FolderIn(dir, "into"), true));
    EXPECT_EQ(dir.Read("into/src.txt"), "new");
    EXPECT_TRUE(CFileManipulator::MoveFileTo(PathIn(dir, "src.txt"), PathIn(dir, "moved.txt")));
    EXPECT_FALSE(dir.Exists("src.txt"));
    EXPECT_EQ(dir.Read("moved.txt"), "new");
}

TEST(FileManipulatorTest, SameContentComparesEveryByte)
{
    ScratchFolder dir;
    // The files are 200000 bytes and differ only at offset 150000, so a comparison that stopped
    // early would miss it. File d is a with one extra byte, checked in both argument orders.
    const std::string big(200000, 'x');
    std::string bigChanged = big;
    bigChanged[150000] = 'y';
    dir.Write("a", big);
    dir.Write("b", big);
    dir.Write("c", bigChanged);
    dir.Write("d", big + "z");
    dir.Write("empty1", "");
    dir.Write("empty2", "");
    EXPECT_TRUE(CFileManipulator::HaveSameContent(PathIn(dir, "a"), PathIn(dir, "b")));
    EXPECT_FALSE(CFileManipulator::HaveSameContent(PathIn(dir, "a"), PathIn(dir, "c")));
    EXPECT_FALSE(CFileManipulator::HaveSameContent(PathIn(dir, "a"), PathIn(dir, "d")));
    EXPECT_FALSE(CFileManipulator::HaveSameContent(PathIn(dir, "d"), PathIn(dir, "a")));
    EXPECT_TRUE(CFileManipulator::HaveSameContent(PathIn(dir, "empty1"), PathIn(dir, "empty2")));
    EXPECT_FALSE(CFileManipulator::HaveSameContent(PathIn(dir, "a"), PathIn(dir, "missing")));
}

TEST(FileManipulatorTest, ReadFileIntoBuffer)
{
    ScratchFolder dir;
    dir.Write("empty", "");
    dir.Write("data", std::string("a\0b", 3));
    // The pointer starts at a non-null sentinel so the test can see that an empty or missing file
    // sets it to nullptr, with a count of 0.
    BYTE* buffer = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(CFileManipulator::ReadFileIntoBuffer(PathIn(dir, "empty"), &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(CFileManipulator::ReadFileIntoBuffer(PathIn(dir, "missing"), &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(CFileManipulator::ReadFileIntoBuffer(PathIn(dir, "data"), &buffer), 3u);
    // The buffer belongs to the caller and is released with delete[]. The zero byte in the middle
    // shows that the returned count, not a terminator, gives the length.
    std::unique_ptr<BYTE[]> owner(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), std::string("a\0b", 3));
}

TEST(FileManipulatorTest, WriteWholeFileReplacesAtomically)
{
    ScratchFolder dir;
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "f"), "first version", 13), S_OK);
    EXPECT_EQ(dir.Read("f"), "first version");
    ::chmod(dir.U8("f").c_str(), 0640);
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "f"), "v2", 2), S_OK);
    EXPECT_EQ(dir.Read("f"), "v2"); // no tail of the longer old file
    struct stat st
    {};
    ::stat(dir.U8("f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the old file's permissions stay

    // Each rejected call returns E_INVALIDARG: null data, zero length, an empty path, a path in a
    // folder that does not exist, and a path naming a folder. That folder stays a folder and f
    // keeps its content.
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "f"), nullptr, 2), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "f"), "x", 0), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(COrvelFilePath(), "x", 1), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "no/such/folder"), "x", 1), E_INVALIDARG);
    fs::create_directory(dir.U8("folder"));
    EXPECT_EQ(CFileManipulator::WriteAsciiStringToFile(PathIn(dir, "folder"), "x", 1), E_INVALIDARG);
    EXPECT_TRUE(fs::is_directory(dir.U8("folder")));
    EXPECT_EQ(dir.Read("f"), "v2");
    // Nothing half-written is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.U8()), fs::directory_iterator()), 2);
}

TEST(FileManipulatorTest, ReadAsciiFileWithPrefix)
{
    ScratchFolder dir;
    dir.Write("f", "body");
    CAtlStringA text;
    EXPECT_EQ(CFileManipulator::ReadAsciiFileIntoAsciiString(PathIn(dir, "f"), text, "head:"), S_OK);
    EXPECT_EQ(Bytes(text), "head:body");
    // Without a prefix the string is replaced by the file's text, not appended to, so the earlier
    // head:body is gone.
    EXPECT_EQ(CFileManipulator::ReadAsciiFileIntoAsciiString(PathIn(dir, "f"), text), S_OK);
    EXPECT_EQ(Bytes(text), "body");
    // A missing file and an empty path both give E_INVALIDARG.
    EXPECT_EQ(CFileManipulator::ReadAsciiFileIntoAsciiString(PathIn(dir, "missing"), text), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::ReadAsciiFileIntoAsciiString(COrvelFilePath(), text), E_INVALIDARG);
}

TEST(FileManipulatorTest, FileShortcutsRoundTripAnyTarget)
{
    ScratchFolder dir;
    // A target with non-ASCII letters and a space checks that the path survives the round trip
    // unchanged.
    const COrvelFilePath target(u"/Users/\u0416\u0443\u043a/\u65e5\u672c\u8a9e \u00e9.vantrica");
    EXPECT_EQ(CFileManipulator::CreateShortcut(PathIn(dir, "a.lnk"), target), S_OK);
    EXPECT_EQ(dir.Read("a.lnk"), Bytes(target.GetFilePathStringA())); // UTF-8, nothing else
    EXPECT_TRUE(CFileManipulator::ResolveShortcut(PathIn(dir, "a.lnk")).IsEqualPath(target));
    // An empty target is refused, and resolving a missing shortcut gives an empty path rather than
    // an error.
    EXPECT_EQ(CFileManipulator::CreateShortcut(PathIn(dir, "b.lnk"), COrvelFilePath()), E_INVALIDARG);
    EXPECT_TRUE(CFileManipulator::ResolveShortcut(PathIn(dir, "missing.lnk")).IsEmptyPath());
}

TEST(FileManipulatorTest, InternetShortcuts)
{
    ScratchFolder dir;
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"www.example.com/x", PathIn(dir, "a.url")), S_OK);
    EXPECT_EQ(dir.Read("a.url"), "[InternetShortcut]\nURL=http://www.example.com/x\n");
    EXPECT_EQ(Text(CFileManipulator::ResolveURLShortcut(PathIn(dir, "a.url"))), u"http://www.example.com/x");
    // A second call for the same file writes nothing.
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"ftp://other", PathIn(dir, "a.url")), S_OK);
    EXPECT_EQ(dir.Read("a.url"), "[InternetShortcut]\nURL=http://www.example.com/x\n");

    // Non-ASCII characters in the URL come back unchanged after resolving.
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"http://\u00e9t\u00e9.example/\u65e5", PathIn(dir, "u.url")), S_OK);
    EXPECT_EQ(Text(CFileManipulator::ResolveURLShortcut(PathIn(dir, "u.url"))), u"http://\u00e9t\u00e9.example/\u65e5");

    // An empty URL, a bare word, an empty path and a path naming the folder itself are all
    // refused, and none of them leaves e.url behind.
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"", PathIn(dir, "e.url")), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"word", PathIn(dir, "e.url")), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"http://x", COrvelFilePath()), E_INVALIDARG);
    EXPECT_EQ(CFileManipulator::CreateURLShortcut(u"http://x", PathIn(dir, "")), E_INVALIDARG);
    EXPECT_FALSE(dir.Exists("e.url"));

    // A URL line holding a byte that is not valid UTF-8 is read as Latin-1, so 0xE9 comes back as
    // U+00E9. A file without the [InternetShortcut] header resolves to an empty string.
    dir.Write("latin1.url", "[InternetShortcut]\nURL=http://caf\xe9\n\n");
    EXPECT_EQ(Text(CFileManipulator::ResolveURLShortcut(PathIn(dir, "latin1.url"))), u"http://caf\u00e9");
    dir.Write("bad.url", "URL=http://x\n");
    EXPECT_TRUE(CFileManipulator::ResolveURLShortcut(PathIn(dir, "bad.url")).IsEmpty());
}

TEST(FileManipulatorTest, OpenFilesWithUtf8Paths)
{
    ScratchFolder dir;
    const std::u16string name = dir.U16() + u"/\u00fcber \u65e5.txt";
    // _tfopen takes a UTF-16 name and mode. The file appears on disk under the UTF-8 bytes of that
    // name, which the next check reads back.
    FILE* f = _tfopen(name.c_str(), u"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("\xc3\xbc"
                       "ber \xe6\x97\xa5.txt"),
              "x");
    // An empty name or an empty mode gives nullptr instead of opening anything.
    EXPECT_EQ(_tfopen(u"", u"rb"), nullptr);
    EXPECT_EQ(_tfopen(name.c_str(), u""), nullptr);
    // OpenFile reaches the same file through a path object and a narrow mode string.
    FILE* g = CFileManipulator::OpenFile(COrvelFilePath(Wide(name)), "rb");
    ASSERT_NE(g, nullptr);
    std::fclose(g);
}

} // namespace
