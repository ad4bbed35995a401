// The attachments list's clipboard entries: what is written reads back, and
// a paste takes its files from the entries before the uri-list.
#include "pageengine/AttachmentEntries.h"

#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 so both sides compare as plain strings and any failure prints readable text.
std::string U8(const CAtlString& text) { return FilePathText::ToUtf8(text); }

TEST(AttachmentEntriesTest, WrittenEntriesReadBackInOrder)
{
    // The names include XML special characters, non-ASCII text and a query string, all of which
    // must survive the write and the read unchanged.
    const std::vector<tagATTACHMENTENTRY> written = {
        {u"Notes & <draft>.pdf", u"/tmp/a/Notes.pdf", u"/tmp/a/Notes.pdf", 0},
        {u"Plan \u00e9t\u00e9", u"/home/t/Plan", u"/tmp/a/Plan.lnk", 1},
        {u"https://example.org/?a=1&b=2", u"https://example.org/?a=1&b=2", u"/tmp/a/link.url", 2},
    };
    const std::string text = WriteAttachmentEntries(written);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    std::vector<tagATTACHMENTENTRY> read;
    ASSERT_TRUE(ReadAttachmentEntries(text, read));
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(U8(read[i].name), U8(written[i].name));
        EXPECT_EQ(U8(read[i].href), U8(written[i].href));
        EXPECT_EQ(U8(read[i].filePath), U8(written[i].filePath));
        EXPECT_EQ(read[i].attachmentType, written[i].attachmentType);
    }
    // An empty list writes an empty string, not an empty plist.
    EXPECT_TRUE(WriteAttachmentEntries({}).empty());
}

TEST(AttachmentEntriesTest, RefusesWhatIsNotAnArrayOfDictionaries)
{
    for (const char* text : {"", "<plist/>", "<plist><dict/></plist>", "<plist><array><string/></array></plist>",
                             "<other><array/></other>", "<plist><array><dict>"}) {
        // The vector starts with one entry, so the test can show that a refused read leaves the
        // caller's list untouched.
        std::vector<tagATTACHMENTENTRY> read{{u"kept", u"", u"", 0}};
        EXPECT_FALSE(ReadAttachmentEntries(text, read)) << text;
        EXPECT_EQ(read.size(), 1u) << text;
    }
    // A list past the bound is not parsed, however well formed.
    const std::string entry = "<dict><key>filePath</key><string>/tmp/a/Notes.pdf</string></dict>";
    std::string huge = "<plist><array>";
    // Entries are appended until the text exceeds kMaxAttachmentEntriesBytes, so the input is
    // refused on size alone.
    while (huge.size() <= kMaxAttachmentEntriesBytes)
        huge += entry;
    huge += "</array></plist>";
    std::vector<tagATTACHMENTENTRY> none;
    EXPECT_FALSE(ReadAttachmentEntries(huge, none));
    EXPECT_TRUE(none.empty());

    std::vector<tagATTACHMENTENTRY> read;
    // A malformed integer reads as type 0 and a key with no value leaves the path empty, yet the
    // read as a whole still succeeds.
    ASSERT_TRUE(ReadAttachmentEntries("<plist><array><dict><key>attachmentType</key><integer>9x</integer>"
                                      "<key>filePath</key></dict></array></plist>",
                                      read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].attachmentType, 0);
    EXPECT_TRUE(read[0].filePath.IsEmpty());
}

TEST(AttachmentEntriesTest, FileListPrefersTheEntries)
{
    CPasteboardContent both;
    both.SetData(kUriListMimeType, "file:///tmp/other.txt\r\n");
    both.SetData(kOrvelAttachmentsTabMimeType, WriteAttachmentEntries({{u"n", u"h", u"/tmp/a/Notes.pdf", 0}}));
    std::vector<CAtlString> files;
    ASSERT_TRUE(AttachmentFileListOnPasteboard(both, files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(U8(files[0]), "/tmp/a/Notes.pdf");

    CPasteboardContent names;
    // The web address is skipped and %20 is decoded, leaving only the file path "/tmp/b c.txt".
    names.SetData(kUriListMimeType, "https://example.org/\r\nfile:///tmp/b%20c.txt\r\n");
    ASSERT_TRUE(AttachmentFileListOnPasteboard(names, files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(U8(files[0]), "/tmp/b c.txt");

    // A web address alone, or entries that do not read: no list, and the
    // old one is left.
    CPasteboardContent web;
    web.SetData(kUriListMimeType, "https://example.org/\r\n");
    EXPECT_FALSE(AttachmentFileListOnPasteboard(web, files));
    CPasteboardContent broken;
    broken.SetData(kOrvelAttachmentsTabMimeType, "<plist>");
    broken.SetData(kUriListMimeType, "file:///tmp/x\r\n");
    // Entries that are present but unreadable fail the whole paste instead of falling back to the
    // uri-list, so files keeps the single path from the previous call.
    EXPECT_FALSE(AttachmentFileListOnPasteboard(broken, files));
    EXPECT_EQ(files.size(), 1u);
}

} // namespace
