// The files a 9.x import takes out of a document: their numbered names,
// the names attachments keep inside their folder, and the references the
// pages are rewritten to.
#include "converter/LegacyResourceFolders.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/Base64Conversions.h"
#include "foundation/FilePathText.h"
#include "foundation/SubDirectory.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZRK;

namespace {

class ResourceFolders : public ::testing::Test
{
protected:
    // Gives the scratch root, or with a name, the subfolder of that name under it. The name is
    // widened one byte per code unit into UTF-16, so only ASCII names come through unchanged.
    COrvelDirectoryPath Folder(const std::string& name = "") const
    {
        const COrvelDirectoryPath root(CAtlString(scratch.U16().c_str()));
        return name.empty() ? root : SubDirectory(root, CAtlString(std::u16string(name.begin(), name.end()).c_str()));
    }

    // Must stay declared before folders: members are built in declaration order, and the
    // initializer of folders calls Folder(), which reads scratch. Because gtest builds a new
    // fixture for each test, every test starts with its own folders and numbering.
    ScratchFolder scratch;
    // The root first, then the images, sounds, videos, attachments and annotation metadata
    // folders, in the order the constructor takes them.
    CLegacyResourceFolders folders{Folder(),         Folder("images"),      Folder("sounds"),
                                   Folder("videos"), Folder("attachments"), Folder("annotationmetadata")};
};

// One FileForBase64 call: where the base64 value sits (element path, element name, attribute name)
// and the file expected, relative to the scratch root.
struct Base64Case
{
    const char* path;
    const char* element;
    const char* attribute;
    const char* file; // empty: not written into a file
};

TEST_F(ResourceFolders, NumbersTheFilesOfEachFolder)
{
    // The cases run in order and share one object, so numbering carries over. The second image
    // becomes image2 because the first took image1. Each kind counts from 1 on its own. Videos and
    // sounds get .flv and .mp3, and images and attachments get no extension. An att's Name
    // attribute and an image under Whiteboard are not taken as file data.
    const Base64Case cases[] = {
        {"/pwl/files", "att", "data", "attachments/attachment1"},
        {"/pwl/defs", "image", "xlink:href", "images/image1"},
        {"/pwl/defs", "image", "xlink:href", "images/image2"},
        {"/pwl/defs", "flv", "xlink:href", "videos/video1.flv"},
        {"/pwl/defs", "mp3", "xlink:href", "sounds/sound1.mp3"},
        {"/pwl/files", "att", "Name", ""},
        {"/pwl/Whiteboard", "image", "xlink:href", ""},
    };
    for (const Base64Case& c : cases) {
        COrvelFilePath file;
        // The result must be true exactly when a file is expected. The file name is streamed so a
        // failure shows its case.
        EXPECT_EQ(folders.FileForBase64(c.path, c.element, c.attribute, &file), *c.file != '\0') << c.file;
        if (*c.file != '\0') {
            EXPECT_EQ(std::u16string(file.GetFilePathString()), scratch.U16(c.file));
        }
    }
}

// Each case asks for the next numbered attachment, writes bytes there and lets StoreAttachment
// rename it. For example, report.pdf is free and is kept. The full path is cut to report.pdf,
// which is taken, so it becomes report(1).pdf and then report(2).pdf. ".." keeps the numbered name
// of the fourth call, attachment4, and a missing name keeps attachment5.
TEST_F(ResourceFolders, AttachmentsKeepPlainNamesAndNumberTheTakenOnes)
{
    const struct
    {
        const char16_t* name; // null: the element has no "Name"
        const char* stored;
    } cases[] = {
        {u"report.pdf", "report.pdf"},    {u"C:\\docs\\report.pdf", "report(1).pdf"},
        {u"report.pdf", "report(2).pdf"}, {u"..", "attachment4"},
        {nullptr, "attachment5"},
    };
    for (const auto& c : cases) {
        COrvelFilePath file;
        ASSERT_TRUE(folders.FileForBase64("/pwl/files", "att", "data", &file));
        // StoreAttachment works on a file that exists, so it is written first under its numbered
        // name.
        ASSERT_TRUE(scratch.Write("attachments/" + FilePathText::ToUtf8(file.GetFileName()), "bytes"));
        const CAtlString name(c.name != nullptr ? c.name : u"");
        EXPECT_EQ(folders.StoreAttachment(file, c.name != nullptr ? &name : nullptr), c.stored);
        // The file must now be on disk under the returned name, not only named in the result.
        EXPECT_TRUE(scratch.Exists(std::string("attachments/") + c.stored)) << c.stored;
    }
}

// A reference that is not inline data is declined with "" and writes nothing. The GIF bytes are
// written as images/image2.gif, while images/image1 never resolves.
TEST_F(ResourceFolders, InlineDataBecomesFilesTheReferencesResolveTo)
{
    CAtlString mediaType = u"image/xml+svg";
    // The GIF89a signature and 20 zero bytes. The "data:;base64," prefix names no media type, so
    // the gif type and extension can only come from the bytes themselves.
    const std::string gif = "GIF89a" + std::string(20, '\0');
    const std::string picture = ConvertRawBytesIntoBase64String(reinterpret_cast<const BYTE*>(gif.data()),
                                                                static_cast<DWORD>(gif.size()), "data:;base64,")
                                    .GetString();
    EXPECT_EQ(folders.TakeInlinePicture("pictures/none.png", mediaType), "");
    EXPECT_EQ(folders.TakeInlinePicture(picture, mediaType), "images/image2.gif");
    // The caller's media type, given as svg, is overwritten with the type found.
    EXPECT_EQ(mediaType, u"image/gif");
    EXPECT_EQ(scratch.Read("images/image2.gif"), gif);
    EXPECT_EQ(folders.TakeInlineSound("data:;base64,SUQz"), "sounds/sound1.mp3");
    // The token of the last sound taken stays readable after the call.
    EXPECT_STREQ(folders.LastSoundToken(), "sounds/sound1.mp3");

    std::string relative;
    // Resolve gives back the path, relative to the root, of a file that was actually written.
    EXPECT_TRUE(folders.Resolve("images/image2.gif", relative));
    EXPECT_EQ(relative, "images/image2.gif");
    EXPECT_FALSE(folders.Resolve("images/image1", relative));
}

} // namespace
