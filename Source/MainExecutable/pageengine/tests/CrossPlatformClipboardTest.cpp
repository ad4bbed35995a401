// The engine clipboard over hostile and plain pasteboards: the file list
// takes only existing regular files, oversized and malformed payloads are
// refused, and the gallery tree's reference is taken back by its own
// process only.
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/AttachmentEntries.h"
#include "pageengine/GalleryTreeReference.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Converts UTF-8 test text to the clipboard's wide string by way of UTF-16 units. The unit count
// is passed along, so the length never depends on finding a terminator.
CAtlString ClipboardWide(const std::string& text)
{
    const std::u16string units = FilePathText::FromUtf8(text);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// Builds one URI-list line: the path is appended to the file scheme as it is, with no escaping,
// and ends in CRLF so that several lines can simply be concatenated into a list.
std::string FileUri(const std::string& path)
{
    return "file://" + path + "\r\n";
}

// Runs the URL helper over the pasteboard content and returns its file names as UTF-8, in the
// helper's order. Initialize's result goes back through the out parameter, so callers can check
// E_FAIL on an empty outcome.
std::vector<std::string> FileListOf(const CPasteboardContent& data, HRESULT& result)
{
    CPasteBoardUrlHelper helper;
    result = helper.Initialize(data);
    std::vector<std::string> files;
    for (size_t i = 0; i < helper.GetNumberOfFiles(); i++)
        files.push_back(FilePathText::ToUtf8(helper.GetFileName(i)));
    // Index GetNumberOfFiles() is one past the last file; the helper must answer it with an empty
    // name rather than stale or invalid data.
    EXPECT_TRUE(helper.GetFileName(helper.GetNumberOfFiles()).IsEmpty());
    return files;
}

// Each test starts with a fresh scratch folder holding two regular files, a FIFO and two folders.
// "into" is the copy destination, so it is empty when each test begins.
class EngineClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Write("a.txt", "a"));
        ASSERT_TRUE(scratch.Write("b.png", "b"));
        // The FIFO exists on disk but is not a regular file, which tests the regular-file rule
        // apart from the existence rule.
        ASSERT_EQ(::mkfifo(scratch.U8("pipe").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(scratch.U8("folder").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(scratch.U8("into").c_str(), 0700), 0);
    }

    COrvelDirectoryPath Into() const { return COrvelDirectoryPath(ClipboardWide(scratch.U8("into"))); }

    ScratchFolder scratch;
};

TEST_F(EngineClipboardTest, FileListTakesOnlyExistingRegularFiles)
{
    // Each case gives the names written into the URI list and the subset the helper must keep, in
    // the same order.
    struct tagCASE
    {
        const char* name;
        std::vector<std::string> named;
        std::vector<std::string> taken;
    };
    const std::vector<tagCASE> cases = {
        {"two files", {"a.txt", "b.png"}, {"a.txt", "b.png"}},
        {"a missing file beside a file", {"gone.txt", "a.txt"}, {"a.txt"}},
        {"a fifo beside a file", {"pipe", "b.png"}, {"b.png"}},
        {"a fifo alone", {"pipe"}, {}},
        {"a folder alone", {"folder"}, {}},
        {"a missing file alone", {"gone.txt"}, {}},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::string list;
        for (const std::string& name : c.named)
            list += FileUri(scratch.U8(name));
        CPasteboardContent data;
        data.SetData(kUriListMimeType, list);
        HRESULT result = S_OK;
        const std::vector<std::string> files = FileListOf(data, result);
        std::vector<std::string> expected;
        for (const std::string& name : c.taken)
            expected.push_back(scratch.U8(name));
        EXPECT_EQ(files, expected);
        // Initialize returns E_FAIL exactly when nothing survives the filter. For example, "a fifo
        // alone" gives an empty list and E_FAIL, while "a fifo beside a file" keeps b.png and
        // gives S_OK.
        EXPECT_EQ(result, expected.empty() ? E_FAIL : S_OK);

        // The same content, now through the clipboard. Copying answers S_OK even when no file is
        // taken, and each copy must land in the destination folder and exist there.
        CCrossPlatformClipboard clipboard(data, nullptr);
        CAtlArray<COrvelFilePath> copies;
        EXPECT_EQ(clipboard.CopyFilesToFolder(Into(), copies), S_OK);
        ASSERT_EQ(copies.GetCount(), expected.size());
        for (size_t i = 0; i < copies.GetCount(); i++) {
            EXPECT_EQ(copies[i].GetDirectoryPath().GetDirectoryPathString(), Into().GetDirectoryPathString());
            EXPECT_TRUE(copies[i].FileExists());
        }
    }
}

// Copying one file twice into the same folder must not overwrite the first copy. The second gets
// "(1)" before the extension, and its content is still the source's "a".
TEST_F(EngineClipboardTest, CopiesTakeFreeNamesBesideEarlierOnes)
{
    CPasteboardContent data;
    data.SetData(kUriListMimeType, FileUri(scratch.U8("a.txt")));
    CCrossPlatformClipboard clipboard(data, nullptr);
    CAtlArray<COrvelFilePath> copies;
    EXPECT_EQ(clipboard.CopyFilesToFolder(Into(), copies), S_OK);
    EXPECT_EQ(clipboard.CopyFilesToFolder(Into(), copies), S_OK);
    ASSERT_EQ(copies.GetCount(), 2u);
    EXPECT_EQ(copies[0].GetFileName(), CAtlString(u"a.txt"));
    EXPECT_EQ(copies[1].GetFileName(), CAtlString(u"a(1).txt"));
    EXPECT_EQ(scratch.Read("into/a(1).txt"), "a");
}

// When both MIME types are present, the attachment entries win and the URI list's a.txt is
// ignored. Among the entries the FIFO is dropped, as it is from a URI list, which leaves only
// b.png.
TEST_F(EngineClipboardTest, AttachmentEntriesComeBeforeFileNamesAndMustBeAnArray)
{
    CPasteboardContent both;
    both.SetData(kOrvelAttachmentsTabMimeType,
                 WriteAttachmentEntries({{u"B", u"b.png", ClipboardWide(scratch.U8("b.png")), 0},
                                         {u"Pipe", u"pipe", ClipboardWide(scratch.U8("pipe")), 0}}));
    both.SetData(kUriListMimeType, FileUri(scratch.U8("a.txt")));
    HRESULT result = E_FAIL;
    EXPECT_EQ(FileListOf(both, result), std::vector<std::string>{scratch.U8("b.png")});
    EXPECT_EQ(result, S_OK);

    // Entries that are not an array are refused, and the file names beside
    // them are not tried instead.
    for (const char* text : {"<plist version=\"1.0\"><dict/></plist>", "[{\"filePath\": \"/etc/passwd\"}]", "",
                             "<plist><array><string>/etc/passwd</string></array></plist>"}) {
        // Both MIME types are set on every pasteboard here, so an empty result with E_FAIL shows
        // that the URI list was not used as a fallback.
        CPasteboardContent data;
        data.SetData(kOrvelAttachmentsTabMimeType, text);
        data.SetData(kUriListMimeType, FileUri(scratch.U8("a.txt")));
        EXPECT_EQ(FileListOf(data, result), std::vector<std::string>{}) << text;
        EXPECT_EQ(result, E_FAIL) << text;
        CCrossPlatformClipboard clipboard(data, nullptr);
        CAtlArray<COrvelFilePath> copies;
        EXPECT_EQ(clipboard.CopyFilesToFolder(Into(), copies), S_OK);
        EXPECT_EQ(copies.GetCount(), 0u) << text;
    }
}

// The size of the list alone must make it refused: no files, E_FAIL, HasFiles false, and a copy
// that yields nothing.
TEST_F(EngineClipboardTest, AHugeUriListIsRefusedUnread)
{
    // 100 MB of file names: ten million entries if it were read.
    std::string list;
    const std::string line = FileUri(scratch.U8("a.txt"));
    // The loop stops at the first length of 100 MiB or more, which overshoots by less than one
    // line, so this reservation avoids any reallocation.
    list.reserve(100 * 1024 * 1024 + line.size());
    while (list.size() < 100 * 1024 * 1024)
        list += line;
    CPasteboardContent data;
    data.SetData(kUriListMimeType, list);
    const auto start = std::chrono::steady_clock::now();
    HRESULT result = S_OK;
    EXPECT_TRUE(FileListOf(data, result).empty());
    EXPECT_EQ(result, E_FAIL);
    CCrossPlatformClipboard clipboard(data, nullptr);
    EXPECT_FALSE(clipboard.HasFiles());
    CAtlArray<COrvelFilePath> copies;
    EXPECT_EQ(clipboard.CopyFilesToFolder(Into(), copies), S_OK);
    EXPECT_EQ(copies.GetCount(), 0u);
    // Not a timing goal: reading ten million entries would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Annotation XML counts as clipboard content (HasFiles is true), yet a parse failure makes
// CopyFilesToFolder fail. The entry already in the output array must survive untouched.
TEST_F(EngineClipboardTest, UnparsableAnnotationXmlReturnsTheParserFailure)
{
    CPasteboardContent data;
    data.SetData(kOrvelAnnotationMimeType, "<svg><rect x=\"1\"</svg>");
    CCrossPlatformClipboard clipboard(data, nullptr);
    EXPECT_TRUE(clipboard.HasFiles());
    CAtlArray<COrvelFilePath> copies;
    copies.Add(COrvelFilePath(CAtlString(u"/kept")));
    EXPECT_TRUE(FAILED(clipboard.CopyFilesToFolder(Into(), copies)));
    ASSERT_EQ(copies.GetCount(), 1u);
    EXPECT_EQ(copies[0].GetFilePathString(), CAtlString(u"/kept"));
}

// The reference text is the writer's process id in decimal, a colon, then the identifier in UTF-8.
// Reading accepts only that exact form carrying this process's id, and an empty identifier writes
// an empty string.
TEST(GalleryTreeReferenceTest, OnlyItsOwnProcessTakesItBack)
{
    const std::string text = WriteGalleryTreeReference(CAtlString(u"folder-\u00e9-1"));
    EXPECT_EQ(text, std::to_string(::getpid()) + ":folder-\xC3\xA9-1");
    CAtlString identifier;
    ASSERT_TRUE(ReadGalleryTreeReference(text, identifier));
    EXPECT_EQ(identifier, CAtlString(u"folder-\u00e9-1"));
    EXPECT_TRUE(WriteGalleryTreeReference(CAtlString()).empty());

    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> refused = {
        std::to_string(::getpid() + 1) + ":folder", // another process
        "0x" + own + ":folder",                     // the address form of old
        own + ":",
        ":folder",
        own,
        "+" + own + ":folder",
        " " + own + ":folder",
        own + "1:folder",
        own + ":bad\xFF",
        own + std::string(":a\0b", 4),
        own + ":" + std::string(kMaxGalleryTreeReferenceBytes, 'a'),
        "99999999999999999999999:folder",
        "",
    };
    // On every refusal the output argument keeps its earlier value, so a failed read never leaves
    // a partial identifier behind.
    for (const std::string& bad : refused) {
        CAtlString kept(u"kept");
        EXPECT_FALSE(ReadGalleryTreeReference(bad, kept)) << bad;
        EXPECT_EQ(kept, CAtlString(u"kept")) << bad;
    }
}

} // namespace
