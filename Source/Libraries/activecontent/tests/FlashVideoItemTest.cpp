// A Flash video saved as a gallery item by the real video object, which
// plays its video through a player wrapper in a folder of its own: the item
// holds the video itself (read back with unzip and xmllint), alone of the
// lesson's videos, and gives it back byte for byte in another lesson, as an
// object item and as a page item. Items written before the video went into
// them hold the wrapper instead; they still give the video where the
// receiving lesson holds it under the same name, and refuse elsewhere.
#include "FlashObjectFixture.h"
#include "Xmllint.h"

#include "TestSupport/CommandOutput.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/StagingImport.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes no two videos of the test share.
std::string VideoBytes(char seed)
{
    std::string bytes("FLV\x01\x05\x00\x00\x00\x09", 9);
    for (int i = 0; i < 4096; i++)
        bytes.push_back(static_cast<char>((i * 31 + seed) & 0xFF));
    return bytes;
}

class FlashVideoItemTest : public FlashObjectTest
{
protected:
    void SetUp() override
    {
        FlashObjectTest::SetUp();
        ASSERT_TRUE(PlaceVideoPlayer());
    }

    // The working folder of a lesson of that name, which plays its videos
    // in the test's player.
    CTempFileManager& Lesson(const std::string& name)
    {
        std::unique_ptr<CTempFileManager>& slot = lessons[name];
        if (!slot)
            slot = WorkingFolder(name);
        return *slot;
    }
    // The lesson opened with videos/clip.flv (and a second video) in it.
    CTempFileManager& LessonWithVideo(const std::string& name)
    {
        EXPECT_TRUE(Place(name + "/videos/clip.flv", VideoBytes('a')));
        EXPECT_TRUE(Place(name + "/videos/other.flv", VideoBytes('b')));
        Lesson(name).InitializeFrom95ZipFile();
        return Lesson(name);
    }
    // The real video object, as the factory makes it from its element.
    CComPtr<IAnnotation4Base> Video(CTempFileManager& lesson)
    {
        IAnnotation4Base* made = nullptr;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(
                      "<video x=\"10\" y=\"20\" width=\"320\" height=\"240\" xlink:href=\"videos/clip.flv\" "
                      "type=\"video/x-flv\"/>",
                      &lesson, &made),
                  S_OK);
        CComPtr<IAnnotation4Base> video;
        video.Attach(made);
        return video;
    }
    std::string Member(const std::string& item, const std::string& name) const
    {
        return CommandOutput("unzip -p " + Quote(scratch.U8(item)) + " " + Quote(name)).value_or("<missing>");
    }
    std::vector<std::string> Members(const std::string& item) const
    {
        return OutputLines("unzip -Z1 " + Quote(scratch.U8(item)));
    }
    COrvelFilePath ItemPath(const std::string& name) const
    {
        return COrvelFilePath(CAtlString(scratch.U16(name).c_str()));
    }

    std::map<std::string, std::unique_ptr<CTempFileManager>> lessons;
};

TEST_F(FlashVideoItemTest, AVideoItemHoldsTheVideoAndGivesItBackByteForByte)
{
    if (!HaveXmllint())
        GTEST_SKIP() << kXmllintMissing;
    CTempFileManager& lesson = LessonWithVideo("lesson");
    const CComPtr<IAnnotation4Base> video = Video(lesson);
    ASSERT_NE(video, nullptr);
    // The object plays a copy of the player, not the video's own folder.
    CStringProp played(PROP_MOVIE_PATH, CAtlString());
    ASSERT_EQ(video->GetProperty(&played), S_OK);
    EXPECT_TRUE(COrvelDirectoryPath(CAtlString(scratch.U16("lesson/playingvideos").c_str()))
                    .HoldsFile(COrvelFilePath(played.m_value)));

    ASSERT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(video, ItemPath("video.galleryitem")), S_OK);
    ASSERT_EQ(RunQuietly("unzip -t " + Quote(scratch.U8("video.galleryitem"))), 0);
    std::vector<std::string> members = Members("video.galleryitem");
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"imsmanifest.xml", "metadata.xml", "page0.svg", "preview.png",
                                                 "videos/", "videos/clip.flv"}));
    EXPECT_EQ(Member("video.galleryitem", "videos/clip.flv"), VideoBytes('a'));
    const std::string manifest = Member("video.galleryitem", "imsmanifest.xml");
    EXPECT_EQ(
        XmllintXPath("string(//*[local-name()=\"resource\"][@identifier=\"videos\"]/*[local-name()=\"file\"]/@href)",
                     manifest),
        "videos/clip.flv");
    EXPECT_EQ(XmllintXPath("count(//*[local-name()=\"file\"])", manifest), "2") << manifest;
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(ItemPath("video.galleryitem")), GALLERYITEM_FLASH_VIDEO);

    // Another lesson, with a video of the same name of its own.
    CTempFileManager& other = Lesson("other");
    ASSERT_TRUE(Place("other/videos/clip.flv", VideoBytes('z')));
    other.InitializeFrom95ZipFile();
    COrvelFilePath file;
    ASSERT_EQ(CGalleryItemFileHelper::ExtractFLVFromFile(ItemPath("video.galleryitem"), file, &other), S_OK);
    EXPECT_TRUE(COrvelDirectoryPath(CAtlString(scratch.U16("other/videos").c_str())).HoldsFile(file));
    EXPECT_NE(file.GetFileName(), CAtlString(u"clip.flv"));
    const std::string extracted = FilePathText::ToUtf8(file).substr(scratch.U8().size() + 1);
    EXPECT_EQ(scratch.Read(extracted), VideoBytes('a'));
    EXPECT_EQ(scratch.Read("other/videos/clip.flv"), VideoBytes('z'));
}

TEST_F(FlashVideoItemTest, APageItemCarriesItsVideoIntoTheLessonThatOpensIt)
{
    CTempFileManager& lesson = LessonWithVideo("lesson");
    CTemplateInfo page(&lesson);
    page.m_Annotations.Add(Video(lesson));
    ASSERT_EQ(page.SavePageToGalleryItemFile(ItemPath("page.galleryitem")), S_OK);
    const std::vector<std::string> members = Members("page.galleryitem");
    EXPECT_EQ(std::count(members.begin(), members.end(), "videos/clip.flv"), 1);
    EXPECT_EQ(std::count(members.begin(), members.end(), "videos/other.flv"), 0);

    CTemplateInfo* read = nullptr;
    ASSERT_EQ(Lesson("other").GetStagingImport().LoadPageFromGalleryItemFile(ItemPath("page.galleryitem"), &read),
              S_OK);
    const std::unique_ptr<CTemplateInfo> back(read);
    ASSERT_EQ(back->m_Annotations.GetCount(), 1u);
    CStringProp token(PROP_FILE_TOKEN, CAtlString());
    ASSERT_EQ(back->m_Annotations[0]->GetProperty(&token), S_OK);
    const COrvelFilePath video = Lesson("other").GetPathNameForToken(token.m_value);
    EXPECT_EQ(scratch.Read(FilePathText::ToUtf8(video).substr(scratch.U8().size() + 1)), VideoBytes('a'));
}

TEST_F(FlashVideoItemTest, ItemsWrittenWithThePlayerInsteadOfTheVideoStillGiveItWhereTheLessonHoldsIt)
{
    // The item as it used to be written: the object's page, its player's
    // folder in place of the video, and its format.
    CTempFileManager& lesson = LessonWithVideo("lesson");
    const CComPtr<IAnnotation4Base> video = Video(lesson);
    std::filesystem::create_directories(scratch.U8("old"));
    ASSERT_EQ(CAnnotationManipulator::SaveAnnotationToSVGFile(video, ItemPath("old/page0.svg"), XSAVE_GALLERY), S_OK);
    CStringProp played(PROP_MOVIE_PATH, CAtlString());
    ASSERT_EQ(video->GetProperty(&played), S_OK);
    const std::filesystem::path player = std::filesystem::path(FilePathText::ToUtf8(COrvelFilePath(played.m_value)));
    std::filesystem::copy(player.parent_path(), scratch.U8("old/" + player.parent_path().filename().string()),
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(CGalleryItemFileHelper::WriteMetadataXml(ItemPath("old/metadata.xml"),
                                                       CGalleryItemFileHelper::GetAnnotationFormat(video),
                                                       CAtlString(kEmptyMetadataText)),
              S_OK);
    ASSERT_EQ(
        RunQuietly("cd " + Quote(scratch.U8("old")) + " && zip -q -r " + Quote(scratch.U8("old.galleryitem")) + " ."),
        0);
    const std::vector<std::string> members = Members("old.galleryitem");
    ASSERT_EQ(std::count(members.begin(), members.end(), "videos/clip.flv"), 0);

    // The lesson it came from, opened again: its video comes back.
    CTempFileManager& reopened = LessonWithVideo("reopened");
    COrvelFilePath file;
    ASSERT_EQ(CGalleryItemFileHelper::ExtractFLVFromFile(ItemPath("old.galleryitem"), file, &reopened), S_OK);
    EXPECT_EQ(scratch.Read(FilePathText::ToUtf8(file).substr(scratch.U8().size() + 1)), VideoBytes('a'));
    // A lesson without it has nothing to give.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractFLVFromFile(ItemPath("old.galleryitem"), file, &Lesson("empty")),
              E_INVALIDARG);
}

} // namespace
