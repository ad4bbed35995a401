/*
 * Tests CZipHelper, which zips folders and single files and unzips archives to a folder, to a
 * buffer or to one file. Archives can come from a path or from bytes in memory, both through
 * CZipSource. Extraction refuses members that climb out of the target, that come from links,
 * devices or pipes, or that inflate past nMaxDecompressedFileSize_G; it reports false but still
 * writes the rest. An extraction can record each written file's source member in a CZipExtraction.
 * A later in-memory build (CreateArchiveInMemory, then AddFileOrExtractedMember for each file,
 * then FinishArchiveInMemory or DiscardArchive) uses that record to copy the stored bytes of
 * untouched files instead of deflating them again. Fixtures are made and inspected with libzip
 * directly, and checked with unzip and python3 where those tools are present.
 */
#include "foundation/ZipHelper.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/CompressedFile.h"
#include "foundation/TestSupport/ScratchPaths.h"
#include "foundation/TestSupport/StoredMember.h"
#include "foundation/WholeFile.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

bool ToolAvailable(const char* tool)
{
    // "command -v" exits with 0 only when the shell finds the tool, so an absent tool turns into
    // false without any output.
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Makes an archive with libzip itself: members given as name and content, a
// name ending in "/" being a folder.
void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // ASSERT_* in a void helper returns from the helper only; the calling test goes on with
    // whatever archive exists.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : members) {
        // A name ending in "/" is added as a folder entry with no data.
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // zip_source_buffer with freep 1 takes over the malloc'd copy and frees it when the
        // archive closes; the extra byte keeps the request nonzero for empty content.
        char* copy = static_cast<char*>(std::malloc(content.size() + 1));
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // libzip writes the archive only at zip_close, so this is where a failed write shows up.
    ASSERT_EQ(zip_close(archive), 0);
}

struct Member
{
    // The name bytes exactly as stored, and the member's compression method.
    std::string rawName;
    zip_uint16_t method;
};

// Opens the archive read-only and gives no members when it cannot be opened. ZIP_FL_ENC_RAW
// returns names without conversion, so tests can check the UTF-8 bytes that were written.
std::vector<Member> Members(const std::string& path)
{
    std::vector<Member> members;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        members.push_back({zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW), st.comp_method});
    }
    zip_close(archive);
    return members;
}

// Every file and folder below root, as relative paths with their content.
std::set<std::pair<std::string, std::string>> Tree(const std::string& root)
{
    // Folders get "<folder>" as their content, so an empty folder shows up and can be compared;
    // the set makes the comparison independent of directory order.
    std::set<std::pair<std::string, std::string>> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Paths are relative to root, so two trees in different places compare equal.
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        std::string content = "<folder>";
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        tree.insert({relative, content});
    }
    return tree;
}

// The tree has nested and empty folders, UTF-8 names with multi-byte characters, and a binary
// file.
void MakeSampleTree(const ScratchFolder& folder)
{
    std::filesystem::create_directories(folder.U8("work/images/small"));
    std::filesystem::create_directories(folder.U8("work/empty"));
    folder.Write("work/page1.xml", "<page/>");
    folder.Write("work/Caf\xC3\xA9 \xE2\x82\xAC.txt", "non-ASCII name");
    folder.Write("work/images/pic.png", std::string(5000, 'p'));
    // The length 3 keeps the zero byte the content starts with.
    folder.Write("work/images/small/\xE6\x97\xA5.bin", std::string("\0\1\2", 3));
}

} // namespace

TEST(CZipHelper, FolderTreeZipsWithRelativeUtf8NamesAndUnzipsIdentical)
{
    ScratchFolder folder;
    MakeSampleTree(folder);
    ASSERT_EQ(CZipHelper::ZipFolderToFile(FolderIn(folder, "work"), PathIn(folder, "doc.zip")), S_OK);

    const std::vector<Member> members = Members(folder.U8("doc.zip"));
    std::vector<std::string> names;
    // Member names must be relative, and every file member must be deflated; folder entries end in
    // '/'.
    for (const Member& m : members) {
        names.push_back(m.rawName);
        EXPECT_NE(m.rawName[0], '/') << m.rawName;
        if (m.rawName.back() != '/') {
            EXPECT_EQ(m.method, ZIP_CM_DEFLATE) << m.rawName;
        }
    }
    // The order pinned here puts a folder's files first, then each subfolder entry followed by its
    // contents.
    const std::vector<std::string> expected = {
        "Caf\xC3\xA9 \xE2\x82\xAC.txt", "page1.xml", "empty/", "images/", "images/pic.png", "images/small/",
        "images/small/\xE6\x97\xA5.bin"};
    EXPECT_EQ(names, expected);

    if (ToolAvailable("unzip")) {
        // unzip -t tests every member's data and checksum, an outside check on the archive.
        const std::string command = "unzip -tq '" + folder.U8("doc.zip") + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::filesystem::create_directories(folder.U8("back"));
    EXPECT_TRUE(CZipHelper::UnzipToFolder(PathIn(folder, "doc.zip"), FolderIn(folder, "back")));
    // A round trip gives the same tree back, the empty folder and the binary file included.
    EXPECT_EQ(Tree(folder.U8("back")), Tree(folder.U8("work")));
}

TEST(CZipHelper, UnzipMakesAMissingTargetFolderAndItsParents)
{
    ScratchFolder folder;
    MakeArchive(folder.U8("made.zip"), {{"top.txt", "top"}, {"sub/", ""}, {"sub/inner.txt", "inner"}});
    ASSERT_FALSE(std::filesystem::exists(folder.U8("new")));
    // Three missing levels of the target folder are created.
    EXPECT_TRUE(CZipHelper::UnzipToFolder(PathIn(folder, "made.zip"), FolderIn(folder, "new/deeper/target")));
    const std::set<std::pair<std::string, std::string>> expected = {
        {"top.txt", "top"}, {"sub", "<folder>"}, {"sub/inner.txt", "inner"}};
    EXPECT_EQ(Tree(folder.U8("new/deeper/target")), expected);

    // An archive that cannot be read leaves no folder behind.
    EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, "missing.zip"), FolderIn(folder, "never/made")));
    // A missing archive fails before any folder is made.
    EXPECT_FALSE(std::filesystem::exists(folder.U8("never")));
    // A file where the target folder should be is not replaced.
    folder.Write("plain", "file");
    // "plain" is a file, so plain/target cannot be created and the call gives false.
    EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, "made.zip"), FolderIn(folder, "plain/target")));
}

TEST(CZipHelper, MemberLookupIgnoresCase)
{
    ScratchFolder folder;
    MakeArchive(folder.U8("a.zip"), {{"Pages/Page1.XML", "<page/>"}, {"x.txt", "0123456789"}});
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // The lookup ignores case: "pages/page1.xml" finds "Pages/Page1.XML".
    ASSERT_TRUE(CZipHelper::UnzipToMemory(PathIn(folder, "a.zip"), CAtlString(u"pages/page1.xml"), &buffer, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "<page/>");
    std::free(buffer);

    // buffer and size are given junk first; the failed lookup sets them to null and 0.
    buffer = reinterpret_cast<BYTE*>(1);
    size = 5;
    // The whole path must match; the last name alone, "page1.xml", is not enough.
    EXPECT_FALSE(CZipHelper::UnzipToMemory(PathIn(folder, "a.zip"), CAtlString(u"page1.xml"), &buffer, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);

    char small[4] = {};
    // Ten bytes into a four-byte buffer: the first four are copied and the call still succeeds.
    EXPECT_TRUE(CZipHelper::GetSingleFileFromZipToBuffer(PathIn(folder, "a.zip"), CAtlString(u"X.TXT"),
                                                         reinterpret_cast<BYTE*>(small), sizeof small));
    EXPECT_EQ(std::string(small, 4), "0123");
    EXPECT_FALSE(CZipHelper::GetSingleFileFromZipToBuffer(PathIn(folder, "a.zip"), CAtlString(u"none"),
                                                          reinterpret_cast<BYTE*>(small), sizeof small));

    EXPECT_TRUE(CZipHelper::GetSingleFileFromZip(PathIn(folder, "a.zip"), CAtlString(u"PAGES/page1.xml"),
                                                 PathIn(folder, "out.xml")));
    EXPECT_EQ(folder.Read("out.xml"), "<page/>");
    EXPECT_FALSE(
        CZipHelper::GetSingleFileFromZip(PathIn(folder, "a.zip"), CAtlString(u"nope"), PathIn(folder, "nope.xml")));
    // A failed lookup creates no output file.
    EXPECT_FALSE(folder.Exists("nope.xml"));
}

TEST(CZipHelper, MembersThatClimbOutOfTheFolderAreNotExtracted)
{
    ScratchFolder folder;
    // The refused members climb out through "..", through ".." after a folder, by an absolute
    // path, and through backslash-separated "..". Two members are safe.
    MakeArchive(folder.U8("evil.zip"), {{"good.txt", "ok"},
                                        {"../evil", "escaped"},
                                        {"sub/../../evil2", "escaped"},
                                        {"/abs-evil", "escaped"},
                                        {"sub\\..\\..\\evil3", "escaped"},
                                        {"sub/fine.txt", "fine"}});
    std::filesystem::create_directories(folder.U8("inside/target"));
    // The result is false because members were refused, yet the safe ones are still written.
    EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, "evil.zip"), FolderIn(folder, "inside/target")))
        << "the refused members are reported";
    EXPECT_EQ(folder.Read("inside/target/good.txt"), "ok");
    EXPECT_EQ(folder.Read("inside/target/sub/fine.txt"), "fine");
    EXPECT_FALSE(folder.Exists("inside/evil"));
    EXPECT_FALSE(folder.Exists("evil2"));
    EXPECT_FALSE(folder.Exists("inside/evil2"));
    EXPECT_FALSE(folder.Exists("inside/evil3"));
    EXPECT_FALSE(std::filesystem::exists("/abs-evil"));
    // "inside" holds only the target and its three entries, so nothing escaped to the level above.
    EXPECT_EQ(Tree(folder.U8("inside")).size(), 4u) << "target, good.txt, sub, sub/fine.txt";
}

// Members that an archiver made from what is not a file (the file type in
// the Unix mode of the external attributes, written here by Python's
// zipfile): they are never taken, not even as a file holding their bytes.
TEST(CZipHelper, MembersMadeFromLinksDevicesOrPipesAreMissing)
{
    ScratchFolder folder;
    // create_system 3 marks the member as made on Unix, and the high 16 bits of external_attr hold
    // the Unix mode. Its file-type bits mark a regular file (0o100000), folder (0o040000),
    // symbolic link (0o120000), pipe (0o010000) or character device (0o020000).
    const std::string script = R"(
import sys, zipfile
def member(archive, name, mode, data):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    archive.writestr(info, data)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    member(archive, "file.txt", 0o100644, "a file")
    member(archive, "bare.txt", 0o644, "permission bits only")
    member(archive, "dir/", 0o040755, "")
    member(archive, "dir/inside.txt", 0o100600, "inside")
    member(archive, "link.txt", 0o120777, "/etc/passwd")
    member(archive, "dir/up.svg", 0o120777, "../file.txt")
    member(archive, "pipe", 0o010644, "")
    member(archive, "device", 0o020644, "")
    member(archive, "notafolder", 0o040755, "no slash")
)";
    ASSERT_TRUE(folder.Write("make.py", script));
    // Without python3 there is no outside archive to test, so the test is skipped.
    if (std::system(("python3 '" + folder.U8("make.py") + "' '" + folder.U8("odd.zip") + "'").c_str()) != 0)
        GTEST_SKIP() << "python3 cannot be run: no outside archive";
    const COrvelFilePath archive = PathIn(folder, "odd.zip");
    const CZipSource zip(archive);
    EXPECT_FALSE(CZipHelper::UnzipToFolder(zip, FolderIn(folder, "out"))) << "the refused members are reported";
    // Only true files and folders come out: the two links, the pipe, the device and "notafolder"
    // (folder type but no trailing slash) are absent. bare.txt, with permission bits only, counts
    // as a file.
    EXPECT_EQ(Tree(folder.U8("out")), (std::set<std::pair<std::string, std::string>>{{"file.txt", "a file"},
                                                                                     {"bare.txt", "permission bits only"},
                                                                                     {"dir", "<folder>"},
                                                                                     {"dir/inside.txt", "inside"}}));
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // A link member's data is its target path; that data is never handed out, and the buffer stays
    // null.
    EXPECT_FALSE(CZipHelper::UnzipToMemory(zip, u"link.txt", &bytes, &size));
    EXPECT_EQ(bytes, nullptr);
    // The link inside dir is refused by the single-file reader too, and no file is made.
    EXPECT_FALSE(CZipHelper::GetSingleFileFromZip(zip, u"dir/up.svg", PathIn(folder, "up.svg")));
    EXPECT_FALSE(folder.Exists("up.svg"));
    // The same source still finds the real file, and ignores case.
    ASSERT_TRUE(CZipHelper::UnzipToMemory(zip, u"FILE.TXT", &bytes, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "a file");
    std::free(bytes);
}

TEST(CZipHelper, FindsTheFirstSoundInsideTheSoundsFolder)
{
    ScratchFolder folder;
    // "sounds\\ding.wav" counts as inside sounds despite the backslash, and it comes first in
    // archive order, so "ding" is taken over "dong".
    MakeArchive(folder.U8("old.zip"),
                {{"sounds/", ""}, {"page.xml", "x"}, {"sounds\\ding.wav", "ding"}, {"sounds/dong.wav", "dong"}});
    EXPECT_TRUE(CZipHelper::GetFirstSoundFileFromZip(PathIn(folder, "old.zip"), PathIn(folder, "s.wav")));
    EXPECT_EQ(folder.Read("s.wav"), "ding");
    // "soundsx.wav" starts with "sounds" but is not inside the folder, and the folder entry itself
    // is no sound, so nothing is found.
    MakeArchive(folder.U8("none.zip"), {{"sounds/", ""}, {"soundsx.wav", "x"}});
    EXPECT_FALSE(CZipHelper::GetFirstSoundFileFromZip(PathIn(folder, "none.zip"), PathIn(folder, "t.wav")));
}

TEST(CZipHelper, ReplacesOrAddsAMember)
{
    ScratchFolder folder;
    MakeArchive(folder.U8("r.zip"), {{"Page.xml", "old"}, {"keep.txt", "keep"}});
    folder.Write("new.xml", "new page");
    // "page.XML" finds "Page.xml" while ignoring case, and the replaced member keeps its stored
    // name "Page.xml".
    EXPECT_TRUE(
        CZipHelper::ReplaceFileInArchive(PathIn(folder, "r.zip"), CAtlString(u"page.XML"), PathIn(folder, "new.xml")));
    // A name that is not in the archive is added at the end, with é stored as the UTF-8 bytes C3
    // A9.
    EXPECT_TRUE(CZipHelper::ReplaceFileInArchive(PathIn(folder, "r.zip"), CAtlString(u"added/\u00e9.xml"),
                                                 PathIn(folder, "new.xml")));
    const std::vector<Member> members = Members(folder.U8("r.zip"));
    // Three members: the replacement did not add a second Page.xml.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].rawName, "Page.xml");
    EXPECT_EQ(members[2].rawName, "added/\xC3\xA9.xml");
    BYTE* buffer = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(CZipHelper::UnzipToMemory(PathIn(folder, "r.zip"), CAtlString(u"Page.xml"), &buffer, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "new page");
    std::free(buffer);
}

TEST(CZipHelper, ZipsASingleFileUnderItsName)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.U8("d"));
    folder.Write("d/one.txt", "one");
    // The member is named after the file alone, without its folder "d/".
    EXPECT_TRUE(CZipHelper::ZipFileToFile(PathIn(folder, "d/one.txt"), PathIn(folder, "one.zip")));
    const std::vector<Member> members = Members(folder.U8("one.zip"));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].rawName, "one.txt");
    EXPECT_TRUE(CZipHelper::ZipFileToFile(PathIn(folder, "d/missing.txt"), PathIn(folder, "two.zip"))) << "always true";
}

TEST(CZipHelper, MissingOrDamagedArchivesGiveFalse)
{
    ScratchFolder folder;
    folder.Write("bad.zip", "this is not an archive");
    std::filesystem::create_directories(folder.U8("out"));
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // Text that is no archive and a missing path both give false in each reader.
    for (const char* name : {"bad.zip", "missing.zip"}) {
        EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, name), FolderIn(folder, "out"))) << name;
        EXPECT_FALSE(CZipHelper::UnzipToMemory(PathIn(folder, name), CAtlString(u"a"), &buffer, &size)) << name;
        EXPECT_FALSE(CZipHelper::GetFirstSoundFileFromZip(PathIn(folder, name), PathIn(folder, "s"))) << name;
    }
    // An archive inside a folder that does not exist cannot be written, which gives a failure
    // code.
    EXPECT_TRUE(FAILED(CZipHelper::ZipFolderToFile(FolderIn(folder, "out"), PathIn(folder, "no/such/dir.zip"))));
}

TEST(CZipHelper, EmptyFolderGivesAnEmptyArchive)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.U8("empty"));
    EXPECT_EQ(CZipHelper::ZipFolderToFile(FolderIn(folder, "empty"), PathIn(folder, "e.zip")), S_OK);
    ASSERT_TRUE(folder.Exists("e.zip"));
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so the empty archive has
    // to be well formed.
    zip_t* archive = zip_open(folder.U8("e.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
    zip_close(archive);
}

TEST(CZipHelper, ArchiveInMemoryReadsAsTheSameFile)
{
    ScratchFolder folder;
    MakeArchive(folder.U8("a.zip"),
                {{"Page.xml", "<page/>"}, {"sounds/", ""}, {"sounds/ding.mp3", "ID3"}, {"images/p.png", "png"}});
    const std::string bytes = folder.Read("a.zip");
    // This source reads the archive from the bytes read back from a.zip, not from the path.
    const CZipSource memory(bytes.data(), bytes.size());

    BYTE* buffer = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(CZipHelper::UnzipToMemory(memory, CAtlString(u"page.XML"), &buffer, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "<page/>");
    std::free(buffer);
    char small[3] = {};
    EXPECT_TRUE(CZipHelper::GetSingleFileFromZipToBuffer(memory, CAtlString(u"images/p.png"),
                                                         reinterpret_cast<BYTE*>(small), sizeof small));
    EXPECT_EQ(std::string(small, 3), "png");
    EXPECT_TRUE(CZipHelper::GetSingleFileFromZip(memory, CAtlString(u"page.xml"), PathIn(folder, "one.xml")));
    EXPECT_EQ(folder.Read("one.xml"), "<page/>");
    // "ding.mp3" is taken, so any file inside the sounds folder counts as a sound, not only .wav
    // files.
    EXPECT_TRUE(CZipHelper::GetFirstSoundFileFromZip(memory, PathIn(folder, "ding")));
    EXPECT_EQ(folder.Read("ding"), "ID3");

    std::filesystem::create_directories(folder.U8("from-file"));
    std::filesystem::create_directories(folder.U8("from-memory"));
    ASSERT_TRUE(CZipHelper::UnzipToFolder(PathIn(folder, "a.zip"), FolderIn(folder, "from-file")));
    ASSERT_TRUE(CZipHelper::UnzipToFolder(memory, FolderIn(folder, "from-memory")));
    // Extracting from memory gives the same tree as extracting from the file.
    EXPECT_EQ(Tree(folder.U8("from-memory")), Tree(folder.U8("from-file")));

    // Damaged bytes are refused as a damaged file is.
    const std::string damaged = bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(
        CZipHelper::UnzipToMemory(CZipSource(damaged.data(), damaged.size()), CAtlString(u"page.xml"), &buffer, &size));
    EXPECT_FALSE(
        CZipHelper::UnzipToFolder(CZipSource(damaged.data(), damaged.size()), FolderIn(folder, "from-memory")));
}

// A member inflating to more than the archive readers' limit is left out,
// on disk as in memory; the other members come out as they are.
TEST(CZipHelper, MembersOverTheLimitAreLeftOut)
{
    // The guard restores the default limit when the test ends, even after a failure, so later
    // tests are unaffected.
    ProcessStateGuard limit([] { nMaxDecompressedFileSize_G = kMaxDecompressedFileSize; });
    // With a 1 MiB limit, huge.png is one byte over it and fits.png is exactly at it, so a member
    // the size of the limit is still taken.
    nMaxDecompressedFileSize_G = 1 << 20;
    ScratchFolder folder;
    const std::string large((1 << 20) + 1, 'z');
    MakeArchive(folder.U8("a.zip"), {{"page0.svg", "<svg/>"},
                                     {"images/", ""},
                                     {"images/huge.png", large},
                                     {"images/fits.png", std::string(1 << 20, 'f')}});
    // Repeated bytes deflate to very little, so the archive is small even though one member
    // inflates past the limit; the limit applies to the inflated size.
    EXPECT_LT(std::filesystem::file_size(folder.U8("a.zip")), 20000u);
    {
        // Nothing beyond the limit is written, not even for a moment.
        FileSizeLimitGuard disk((1 << 20) + 1);
        // The result is false because huge.png was refused, while page0.svg and fits.png are still
        // written.
        EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, "a.zip"), FolderIn(folder, "out")));
    }
    EXPECT_EQ(folder.Read("out/page0.svg"), "<svg/>");
    EXPECT_EQ(std::filesystem::file_size(folder.U8("out/images/fits.png")), 1u << 20);
    EXPECT_FALSE(folder.Exists("out/images/huge.png"));

    BYTE* buffer = nullptr;
    DWORD size = 0;
    // The in-memory reader and the single-file reader refuse the member too, leaving a null buffer
    // and no file.
    EXPECT_FALSE(CZipHelper::UnzipToMemory(PathIn(folder, "a.zip"), CAtlString(u"images/huge.png"), &buffer, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(CZipHelper::GetSingleFileFromZip(PathIn(folder, "a.zip"), CAtlString(u"images/huge.png"),
                                                  PathIn(folder, "huge.png")));
    EXPECT_FALSE(folder.Exists("huge.png"));
}

// A file of outside origin is held only up to the limit, however large it
// claims or turns out to be.
TEST(WholeFile, ReadAtMostStopsAtTheLimit)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("small", "12345"));
    std::vector<BYTE> bytes{1, 2};
    // A limit equal to the five-byte file is accepted, and the earlier contents {1, 2} are
    // replaced.
    EXPECT_TRUE(WholeFile::ReadAtMost(folder.U8("small"), bytes, 5));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
    // One byte over the limit gives false and an empty vector.
    EXPECT_FALSE(WholeFile::ReadAtMost(folder.U8("small"), bytes, 4));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(WholeFile::ReadAtMost(folder.U8("missing"), bytes, 4));
    // A limit of zero refuses any non-empty file.
    EXPECT_TRUE(WholeFile::ReadAtMost(folder.U8("small"), bytes, 0) == false);
}

namespace {

// Text that deflates differently at each level, so that a member copied as
// stored can be told from one deflated anew.
std::string VariedText(unsigned seed, size_t words)
{
    std::string text;
    for (size_t i = 0; i < words; ++i) {
        // A linear congruential step on an unsigned seed, which wraps mod 2^32: the same seed
        // always gives the same text, with x in 0..996 and y in 0..612.
        seed = seed * 1103515245u + 12345u;
        text += "<p x=\"" + std::to_string(seed % 997) + "\" y=\"" + std::to_string((seed >> 8) % 613) + "\"/>";
    }
    return text;
}

// An archive of the members deflated at level 1, where the helper deflates
// at its own level.
void MakeFastArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : members) {
        char* copy = static_cast<char*>(std::malloc(content.size() + 1));
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        // Level 1 is set for each member, so its stored bytes differ from what the helper would
        // produce at its own level.
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::string StoredBytes(const std::string& bytes, const std::string& name)
{
    // Gives the named member's compressed bytes as stored in the archive.
    return StoredMemberBytes(bytes, name);
}

} // namespace

// An archive built after an extraction takes a file the extraction wrote
// and nobody touched since as its member's stored bytes; a file rewritten
// (new file, or changed in place at the same size) or new is deflated anew.
TEST(CZipHelper, UntouchedExtractedFilesGoInAsTheirStoredMembers)
{
    ScratchFolder folder;
    const std::string same = VariedText(1, 2000), replaced = VariedText(2, 2000), inPlace = VariedText(3, 2000);
    // "odd\\name.txt" and "./dot.txt" are other spellings of a path: they are extracted as
    // odd/name.txt and dot.txt, but the extraction does not record them.
    MakeFastArchive(folder.U8("fast.zip"), {{"page0.svg", same},
                                            {"page1.svg", replaced},
                                            {"page2.svg", inPlace},
                                            {"images/p.png", same},
                                            {"odd\\name.txt", same},
                                            {"./dot.txt", same}});
    const std::string source = folder.Read("fast.zip");
    CZipExtraction extraction;
    ASSERT_TRUE(
        CZipHelper::UnzipToFolder(CZipSource(source.data(), source.size()), FolderIn(folder, "work"), &extraction));
    std::set<std::string> recorded;
    for (const auto& [name, file] : extraction.files)
        recorded.insert(name);
    // Members stored under another spelling of their path are not recorded.
    EXPECT_EQ(recorded, (std::set<std::string>{"images/p.png", "page0.svg", "page1.svg", "page2.svg"}));

    // page1.svg becomes a new file with different content, while page2.svg is changed in place at
    // the same size below.
    ASSERT_EQ(WholeFile::Replace(folder.U8("work/page1.svg"), "<svg/>", 6), S_OK);
    {
        // Same file, same size, one byte changed: only the content tells.
        std::fstream file(folder.U8("work/page2.svg"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1);
        file.put('q');
    }
    // new.txt has the same text as page0.svg but no source member.
    folder.Write("work/new.txt", same);

    CZipArchive archive;
    // The build runs CreateArchiveInMemory, then AddFileOrExtractedMember for each file, then
    // FinishArchiveInMemory.
    ASSERT_TRUE(CZipHelper::CreateArchiveInMemory(archive, FolderIn(folder, "work")));
    for (const char* name :
         {"page0.svg", "page1.svg", "page2.svg", "images/p.png", "odd/name.txt", "dot.txt", "new.txt"})
        ASSERT_TRUE(CZipHelper::AddFileOrExtractedMember(archive, PathIn(folder, std::string("work/") + name),
                                                         CZipSource(source.data(), source.size()), extraction))
            << name;
    std::vector<BYTE> built;
    ASSERT_TRUE(CZipHelper::FinishArchiveInMemory(archive, built));
    const std::string rebuilt(built.begin(), built.end());

    // Untouched recorded files carry the exact level-1 bytes of their source members.
    EXPECT_EQ(StoredBytes(rebuilt, "page0.svg"), StoredBytes(source, "page0.svg"));
    EXPECT_EQ(StoredBytes(rebuilt, "images/p.png"), StoredBytes(source, "images/p.png"));
    // The same text deflated anew by the helper is not what level 1 stored.
    EXPECT_NE(StoredBytes(rebuilt, "new.txt"), StoredBytes(source, "page0.svg"));
    // The backslash member was not recorded, so its file is deflated anew even though the content
    // is the same.
    EXPECT_NE(StoredBytes(rebuilt, "odd/name.txt"), StoredBytes(source, "odd\\name.txt"));
    // The one-byte change in page2.svg is noticed even at the same size, so the file is deflated
    // anew.
    EXPECT_NE(StoredBytes(rebuilt, "page2.svg"), StoredBytes(source, "page2.svg"));

    // Whatever way each member went in, it reads back as its file.
    folder.Write("rebuilt.zip", rebuilt);
    ASSERT_TRUE(CZipHelper::UnzipToFolder(PathIn(folder, "rebuilt.zip"), FolderIn(folder, "again")));
    // Copied and deflated members alike extract to the same tree as the working folder.
    EXPECT_EQ(Tree(folder.U8("again")), Tree(folder.U8("work")));
    if (ToolAvailable("unzip")) {
        EXPECT_EQ(std::system(("unzip -tq '" + folder.U8("rebuilt.zip") + "' >/dev/null 2>&1").c_str()), 0);
    }
}

// Copying needs the package it was extracted from: without its bytes, or
// after the archive is discarded, nothing is left open or copied.
TEST(CZipHelper, WithoutTheSourceBytesFilesAreDeflatedAnew)
{
    ScratchFolder folder;
    const std::string text = VariedText(4, 2000);
    MakeFastArchive(folder.U8("fast.zip"), {{"page0.svg", text}});
    const std::string source = folder.Read("fast.zip");
    CZipExtraction extraction;
    ASSERT_TRUE(
        CZipHelper::UnzipToFolder(CZipSource(source.data(), source.size()), FolderIn(folder, "work"), &extraction));
    ASSERT_EQ(extraction.files.size(), 1u);

    CZipArchive archive;
    ASSERT_TRUE(CZipHelper::CreateArchiveInMemory(archive, FolderIn(folder, "work")));
    // The extraction came from memory, but this source is the file path, so the member is deflated
    // anew rather than copied.
    ASSERT_TRUE(CZipHelper::AddFileOrExtractedMember(archive, PathIn(folder, "work/page0.svg"),
                                                     CZipSource(PathIn(folder, "fast.zip")), extraction));
    std::vector<BYTE> built;
    ASSERT_TRUE(CZipHelper::FinishArchiveInMemory(archive, built));
    EXPECT_NE(StoredBytes(std::string(built.begin(), built.end()), "page0.svg"), StoredBytes(source, "page0.svg"));

    // The same archive object is used again for a second build after FinishArchiveInMemory.
    ASSERT_TRUE(CZipHelper::CreateArchiveInMemory(archive, FolderIn(folder, "work")));
    ASSERT_TRUE(CZipHelper::AddFileOrExtractedMember(archive, PathIn(folder, "work/page0.svg"),
                                                     CZipSource(source.data(), source.size()), extraction));
    // Adding with the matching in-memory source leaves the archive holding a copy source until it
    // is discarded.
    EXPECT_NE(archive.m_pCopySource, nullptr);
    // DiscardArchive drops the build and releases its copy source.
    CZipHelper::DiscardArchive(archive);
    EXPECT_EQ(archive.m_pCopySource, nullptr);
}

// A package of many members is written several members at a time: every
// file comes out as unzip writes it, from a file as from memory, and the
// extraction lists each with the member it came from.
TEST(CZipHelper, ManyMembersComeOutWholeAndListed)
{
    ScratchFolder folder;
    // The "images/" folder is member 0 and is followed by 150 files, with every third one an
    // image. File i holds 1000 + 37*i copies of one letter, so every size differs.
    std::vector<std::pair<std::string, std::string>> members{{"images/", ""}};
    for (int i = 0; i < 150; ++i) {
        const std::string name =
            i % 3 == 0 ? "images/p" + std::to_string(i) + ".png" : "page" + std::to_string(i) + ".svg";
        members.emplace_back(name, std::string(static_cast<size_t>(1000 + 37 * i), static_cast<char>('a' + i % 26)));
    }
    MakeArchive(folder.U8("many.zip"), members);
    const std::string bytes = folder.Read("many.zip");
    CZipExtraction fromFile, fromMemory;
    ASSERT_TRUE(CZipHelper::UnzipToFolder(PathIn(folder, "many.zip"), FolderIn(folder, "file"), &fromFile));
    ASSERT_TRUE(
        CZipHelper::UnzipToFolder(CZipSource(bytes.data(), bytes.size()), FolderIn(folder, "memory"), &fromMemory));
    const auto tree = Tree(folder.U8("memory"));
    EXPECT_EQ(Tree(folder.U8("file")), tree);
    // Every file's content is checked; index 0 is the folder, so it is skipped.
    for (size_t m = 1; m < members.size(); ++m)
        EXPECT_EQ(folder.Read("memory/" + members[m].first), members[m].second) << members[m].first;
    // Only files are recorded, 150 of them, each with its member index (which equals its position
    // here, since the folder is index 0) and its inflated size.
    ASSERT_EQ(fromMemory.files.size(), members.size() - 1);
    for (size_t m = 1; m < members.size(); ++m) {
        const auto found = fromMemory.files.find(members[m].first);
        ASSERT_NE(found, fromMemory.files.end()) << members[m].first;
        EXPECT_EQ(found->second.member, m) << members[m].first;
        EXPECT_EQ(found->second.size, members[m].second.size()) << members[m].first;
    }
    if (ToolAvailable("unzip")) {
        // -o overwrites without asking and -d sets the target folder, so unzip's output can be
        // compared with the helper's.
        const std::string command =
            "unzip -qo '" + folder.U8("many.zip") + "' -d '" + folder.U8("unzipped") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(Tree(folder.U8("unzipped")), tree);
    }
}

// Members that go to the same file are written in turn, the later one last,
// as in archive order; a refused member among many leaves the others.
TEST(CZipHelper, ManyMembersToTheSameFileKeepTheLastOne)
{
    ScratchFolder folder;
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 40; ++i)
        members.emplace_back("page" + std::to_string(i) + ".svg", "first " + std::to_string(i));
    members.emplace_back("../outside.svg", "never");
    // Forty "./pageN.svg" members follow; each one extracts to the same file as the earlier
    // "pageN.svg".
    for (int i = 0; i < 40; ++i)
        members.emplace_back("./page" + std::to_string(i) + ".svg", "second " + std::to_string(i));
    MakeArchive(folder.U8("twice.zip"), members);
    // The result is false because of "../outside.svg", while every page still holds the later
    // "second" text.
    EXPECT_FALSE(CZipHelper::UnzipToFolder(PathIn(folder, "twice.zip"), FolderIn(folder, "out")));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(folder.Read("out/page" + std::to_string(i) + ".svg"), "second " + std::to_string(i));
    // out/../outside.svg would land in the scratch root, which is where this checks.
    EXPECT_FALSE(folder.Exists("outside.svg"));
}
