// The sound of a gallery item taken into a document's working folder, from
// items zipped by the outside zip tool.
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TempFileManager.h"

#include "TestPaths.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// A working folder whose copies always fail.
class CFailingWorkingFolder : public CTempFileManager
{
public:
    using CTempFileManager::CTempFileManager;
    // Every copy into this working folder answers E_UNEXPECTED, so a test can check that the
    // helper passes that result back and sets no token.
    HRESULT CopyFileToWorkingSet(const COrvelFilePath&, const CAtlString&, CAtlString&) override
    {
        return E_UNEXPECTED;
    }
};

// Each test writes a small item tree under "item" in the scratch folder, zips it with the outside
// zip tool and hands the result to CGalleryItemFileHelper::ExtractSoundFromFile together with a
// working folder for "doc".
class GalleryItemSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // `command -v` exits nonzero when zip is not on the path, so the whole suite is skipped
        // rather than failing on a missing tool.
        if (std::system("command -v zip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the zip tool is not installed";
        ASSERT_TRUE(scratch.IsReady());
    }
    // Zips the files written under "item" into the named item file, the
    // members in the order given.
    COrvelFilePath Zip(const std::string& item, const std::string& members = "-r .")
    {
        // Running zip from inside "item" keeps member names relative, such as "sounds/bell.mp3".
        // The default "-r ." adds everything in zip's own order, while an explicit list fixes the
        // order of the members.
        const std::string command =
            "cd '" + scratch.U8("item") + "' && zip -q '" + scratch.U8(item) + "' " + members + " >/dev/null";
        // EXPECT rather than ASSERT, so the path is still returned; a failed zip then shows up as
        // a failed extraction in the test itself.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return PathOf(scratch.U16(item));
    }
    void WriteMember(const std::string& name, const std::string& bytes)
    {
        // Parent folders are made first so nested member names like "sounds/gong.mp3" can be
        // written.
        std::filesystem::create_directories(std::filesystem::path(scratch.U8("item/" + name)).parent_path());
        ASSERT_TRUE(scratch.Write("item/" + name, bytes));
    }
    CTempFileManager& Folder() { return LazyTempFileManager(folder, scratch.U16("doc")); }
    // Reads the whole file as bytes through its UTF-8 path; a file that cannot be opened gives an
    // empty string.
    std::string ReadPath(const COrvelFilePath& path)
    {
        const CAtlStringA utf8 = path.GetFilePathStringA();
        std::ifstream in(std::string(utf8.GetString(), static_cast<size_t>(utf8.GetLength())), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ScratchFolder scratch;
    std::unique_ptr<CTempFileManager> folder;
};

TEST_F(GalleryItemSoundTest, FirstSoundLandsInTheWorkingFolderUnderTheItemsName)
{
    WriteMember("metadata.xml", "<lom/>");
    WriteMember("sounds/bell.mp3", "ID3 first sound");
    WriteMember("sounds/gong.mp3", "ID3 second sound");
    // The folder entry comes first and is no sound.
    const COrvelFilePath item = Zip("Bell.galleryitem", "metadata.xml sounds/ sounds/gong.mp3 sounds/bell.mp3");

    CAtlString token;
    // The first sound in archive order wins. gong.mp3 was zipped before bell.mp3, so the copy
    // holds "ID3 second sound", and it is named after the item file, "Bell", with the sound's
    // ".mp3" extension.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSoundFromFile(item, token, &Folder()), S_OK);

    // ASSERT, because looking up an empty token in the working folder would make the following
    // checks meaningless.
    ASSERT_FALSE(token.IsEmpty());
    const COrvelFilePath copy = Folder().GetPathNameForToken(token);
    EXPECT_EQ(copy.GetFileName(), CAtlString(u"Bell.mp3"));
    EXPECT_EQ(ReadPath(copy), "ID3 second sound");
    // The temporary copy is gone: its name is free again.
    EXPECT_EQ(COrvelFilePath::CreateTempFileName(CAtlString(u".mp3"), CAtlString(u"Bell")).GetFileName(),
              CAtlString(u"Bell.mp3"));
}

TEST_F(GalleryItemSoundTest, ItemWithoutSoundLeavesTheTokenAlone)
{
    WriteMember("metadata.xml", "<lom/>");
    WriteMember("images/bell.png", "not a sound");
    const COrvelFilePath item = Zip("Picture.galleryitem");

    // The token starts as "kept" so the test can see that an item with no sound member returns
    // S_OK without touching it.
    CAtlString token(u"kept");
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSoundFromFile(item, token, &Folder()), S_OK);
    EXPECT_EQ(token, CAtlString(u"kept"));
}

TEST_F(GalleryItemSoundTest, FileThatIsNoArchiveLeavesTheTokenAlone)
{
    ASSERT_TRUE(scratch.Write("plain.mp3", "ID3 a bare sound file"));
    CAtlString token(u"kept");
    // A plain file that is not a zip archive still answers S_OK and leaves the token unchanged.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSoundFromFile(PathOf(scratch.U16("plain.mp3")), token, &Folder()), S_OK);
    EXPECT_EQ(token, CAtlString(u"kept"));
}

TEST_F(GalleryItemSoundTest, FailuresAreReportedAndSetNoToken)
{
    WriteMember("sounds/bell.mp3", "ID3 sound");
    const COrvelFilePath item = Zip("Bell.galleryitem");

    CAtlString token;
    // A null working folder answers E_INVALIDARG and sets no token.
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSoundFromFile(item, token, nullptr), E_INVALIDARG);
    EXPECT_TRUE(token.IsEmpty());

    // A separate "doc2" folder, so this copy cannot meet anything made by Folder().
    CFailingWorkingFolder failing(nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc2").c_str())),
                                  COrvelFilePath(), COrvelFilePath());
    EXPECT_EQ(CGalleryItemFileHelper::ExtractSoundFromFile(item, token, &failing), E_UNEXPECTED);
    EXPECT_TRUE(token.IsEmpty());
}

} // namespace
