// Saving a page as a gallery item: the archive and its XML checked with
// unzip and xmllint, and the item read back by the gallery import.
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "ObjectFromXml.h"
#include "TestPaths.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes the page through an XML writer that collects its output in a string, in the gallery save
// form, and copies the result using its length so that no byte is dropped. Tests compare this text
// with the page member stored in a saved item.
std::string PageXml(CTemplateInfo& page)
{
    CComPtr<IORVELXMLWriter> writer;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(page.WritePageToXML(writer, XSAVE_GALLERY, 1), S_OK);
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Unpacks one named member of the item into a buffer, copies it into a string and frees the buffer
// with std::free. It returns an empty string when the member can't be unpacked, so a missing
// member never equals the non-empty page XML it is compared with.
std::string Member(const COrvelFilePath& item, const char16_t* name)
{
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!CZipHelper::UnzipToMemory(CZipSource(item), CAtlString(name), &bytes, &size))
        return std::string();
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return text;
}

// Each test gets its own scratch folder. The two temp-file manager slots stand for the document
// that saves ("doc") and the document that imports.
class GalleryItemSaveTest : public ::testing::Test
{
protected:
    // The folder name picks the slot: "doc" gives source and any other name gives target, so
    // "other" and any third name would share one slot. The scratch subfolder of that name is
    // passed along with it.
    CTempFileManager& Manager(const std::string& folder)
    {
        return LazyTempFileManager(folder == "doc" ? source : target, scratch.U16(folder));
    }

    // A page with a picture held in the document's working folder, a shape
    // and a title, taller than the standard page.
    void FillPage(CTemplateInfo& page)
    {
        // The picture is written outside the document and then copied into the working set. The
        // token must be "images/a.png" because the image below refers to exactly that href.
        ScratchFolder outside;
        // An 8 x 8 picture, the same size as the image annotation below.
        WritePng(outside, "a.png", 8, 8, 0xFF00FF00u);
        CAtlString token;
        ASSERT_EQ(Manager("doc").CopyFileToWorkingSet(PathOf(outside.U16("a.png")), CAtlString(u"a"), token), S_OK);
        ASSERT_EQ(token, CAtlString(u"images/a.png"));
        // The manager is passed so that the href resolves through the document's working folder.
        page.m_Annotations.Add(ObjectFromXml(
            "<image x=\"5\" y=\"6\" width=\"8\" height=\"8\" xlink:href=\"images/a.png\"/>", &Manager("doc")));
        page.m_Annotations.Add(
            ObjectFromXml("<rect x=\"20\" y=\"30\" width=\"50\" height=\"40\" fill=\"#ff0000\"/>", &Manager("doc")));
        page.m_strTitle = CAtlString(u"Grid");
        // The import test checks for this height after the round trip.
        page.m_nPageHeight = 900;
        page.m_BackgroundColor = 0x00FFEEDD;
    }

    // Saves the page as an item of that name and imports it into another
    // document; null when the import gave no page.
    std::unique_ptr<CTemplateInfo> SavedAndImported(CTemplateInfo& page, const std::string& name)
    {
        // EXPECT is used rather than ASSERT so that a failed save or import still reaches the
        // return. read stays nullptr when the import gives no page, and the caller then sees a
        // null pointer.
        const COrvelFilePath item = PathOf(scratch.U16(name));
        EXPECT_EQ(page.SavePageToGalleryItemFile(item), S_OK);
        CTemplateInfo* read = nullptr;
        EXPECT_EQ(Manager("other").GetStagingImport().LoadPageFromGalleryItemFile(item, &read), S_OK);
        // The imported page is handed to the caller, who owns it through the unique_ptr.
        return std::unique_ptr<CTemplateInfo>(read);
    }

    // The root of every path used here; tests check that no manifest contains its absolute form.
    ScratchFolder scratch;
    std::unique_ptr<CTempFileManager> source;
    std::unique_ptr<CTempFileManager> target;
};

TEST_F(GalleryItemSaveTest, PageItemPassesTheOutsideToolsAndHoldsItsFiles)
{
    CTemplateInfo page(&Manager("doc"));
    FillPage(page);
    const std::string item = scratch.U8("out/page.galleryitem");
    // create_directories returns true only when it made the folder, so "out" starts empty and the
    // later listing sees only what the save left there.
    ASSERT_TRUE(std::filesystem::create_directories(scratch.U8("out")));
    ASSERT_EQ(page.SavePageToGalleryItemFile(PathOf(scratch.U16("out/page.galleryitem"))), S_OK);

    // unzip -t checks every member of the archive; the test expects a zero exit status.
    ASSERT_EQ(RunQuietly("unzip -t " + Quote(item)), 0);
    const std::string unpacked = scratch.U8("unpacked");
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(item) + " -d " + Quote(unpacked)), 0);
    // xmllint --noout prints nothing and fails on malformed XML. The member name is streamed so a
    // failure shows which file was bad.
    for (const char* name : {"imsmanifest.xml", "metadata.xml", "page0.svg"})
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/" + name)), 0) << name;
    // The picture sits in the package under the same relative path as its token.
    EXPECT_TRUE(scratch.Exists("unpacked/images/a.png"));

    // The page file is the page writer's gallery form, byte for byte.
    EXPECT_EQ(scratch.Read("unpacked/page0.svg"), PageXml(page));
    // The manifest lists the page and the picture by their place in the
    // package.
    const std::string manifest = scratch.Read("unpacked/imsmanifest.xml");
    // The quotes make the match an attribute value. "\"page0.svg\"" will not match inside a longer
    // path such as "x/page0.svg".
    EXPECT_NE(manifest.find("\"page0.svg\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("\"images/a.png\""), std::string::npos) << manifest;
    // The scratch root must not appear, so every entry is relative to the package.
    EXPECT_EQ(manifest.find(scratch.U8()), std::string::npos) << "no absolute path";
    // The item's type is read back from the saved file itself.
    EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(PathOf(scratch.U16("out/page.galleryitem"))),
              GALLERYITEM_TEMPLATE_PAGE);

    // A 128 x 96 PNG preview.
    const std::string png = scratch.Read("unpacked/preview.png");
    // PngSize reads the dimensions from the PNG data. The preview stays 128 x 96 even though the
    // page is 900 high.
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(PngSize(png, width, height));
    EXPECT_EQ(width, 128u);
    EXPECT_EQ(height, 96u);
    // The item is all that is left in its folder.
    std::vector<std::string> left;
    // A single entry means the save left no other file beside the item in its folder.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8("out")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"page.galleryitem"});
}

TEST_F(GalleryItemSaveTest, ImportGivesTheSamePageBack)
{
    CTemplateInfo page(&Manager("doc"));
    FillPage(page);
    const std::unique_ptr<CTemplateInfo> back = SavedAndImported(page, "page.galleryitem");
    ASSERT_NE(back, nullptr);
    // The counts are checked first so the index loop can't run past the imported array. The types
    // are then compared position by position, so the order must be kept as well.
    ASSERT_EQ(back->m_Annotations.GetCount(), page.m_Annotations.GetCount());
    for (UINT i = 0; i < page.m_Annotations.GetCount(); i++)
        EXPECT_EQ(back->m_Annotations[i]->GetAnnotationType(), page.m_Annotations[i]->GetAnnotationType()) << i;
    EXPECT_EQ(back->m_nPageHeight, 900);
    EXPECT_EQ(back->m_strTitle, CAtlString(u"Grid"));
    // FillPage never sets this field, so the import is expected to give 0.
    EXPECT_EQ(back->m_nBackgroundPage, 0);
    // The picture came into the other document and the objects are the same.
    EXPECT_TRUE(scratch.Exists("other/images/a.png"));
    // Comparing the gallery XML of both pages covers positions, sizes and fills, not only types.
    EXPECT_EQ(PageXml(*back), PageXml(page));
}

TEST_F(GalleryItemSaveTest, ModelSavesItsPage)
{
    CRecordingDocumentServices services;
    // The model gets a recording services object, a page member name and a title.
    CNotePageModel model(&services, u"page0.svg", u"Shapes");
    for (const char* xml : {"<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>",
                            "<rect x=\"40\" y=\"50\" width=\"10\" height=\"10\" fill=\"#0000ff\"/>"}) {
        // Each object is added to the master list first, and the id it returns is then placed in
        // the foreground.
        const tagANNOTATION_ID id = model.Objects().AddToMasterList(ObjectFromXml(xml, nullptr));
        ASSERT_EQ(model.Objects().AddToForeground(id, 0xFFFFFFFFu), S_OK);
    }
    const COrvelFilePath item = PathOf(scratch.U16("model.galleryitem"));
    // The save here goes through the model, not through a CTemplateInfo.
    ASSERT_EQ(model.SaveToGalleryItemFile(item), S_OK);
    EXPECT_EQ(RunQuietly("unzip -t " + Quote(scratch.U8("model.galleryitem"))), 0);

    CTemplateInfo* read = nullptr;
    ASSERT_EQ(Manager("other").GetStagingImport().LoadPageFromGalleryItemFile(item, &read), S_OK);
    std::unique_ptr<CTemplateInfo> back(read);
    CTemplateInfo* filled = nullptr;
    // The model builds a page from its contents, and the caller owns the result. Its XML is the
    // reference the imported page must match.
    ASSERT_EQ(model.GetTemplateInfoFromPage(&filled), S_OK);
    std::unique_ptr<CTemplateInfo> original(filled);
    ASSERT_EQ(back->m_Annotations.GetCount(), 2u);
    EXPECT_EQ(PageXml(*back), PageXml(*original));
}

TEST_F(GalleryItemSaveTest, FailedWriteIsReportedAndKeepsTheOlderItem)
{
    CTemplateInfo page(&Manager("doc"));
    FillPage(page);
    // No folder to write into.
    EXPECT_TRUE(FAILED(page.SavePageToGalleryItemFile(PathOf(scratch.U16("missing/page.galleryitem")))));
    EXPECT_FALSE(scratch.Exists("missing/page.galleryitem"));
    // The static helper is called directly with an empty path and is expected to return
    // E_INVALIDARG.
    EXPECT_EQ(CGalleryItemFileHelper::SavePageToGalleryItemFile(COrvelFilePath(), CAtlStringA("<svg/>"),
                                                                page.m_Annotations, nullptr),
              E_INVALIDARG);

    // A second save replaces the first whole.
    const COrvelFilePath item = PathOf(scratch.U16("page.galleryitem"));
    ASSERT_EQ(page.SavePageToGalleryItemFile(item), S_OK);
    // Dropping the image makes the second save differ, so an unchanged page0.svg would show up as
    // a mismatch.
    page.m_Annotations.RemoveAt(0);
    ASSERT_EQ(page.SavePageToGalleryItemFile(item), S_OK);
    EXPECT_EQ(Member(item, u"page0.svg"), PageXml(page));
    // A second archive check shows that the file is one valid zip, not the new data mixed into the
    // old.
    EXPECT_EQ(RunQuietly("unzip -t " + Quote(scratch.U8("page.galleryitem"))), 0);
}

// A full disk is reported with the disk-full code, as a package save
// reports it, and the older item stays as it was.
TEST_F(GalleryItemSaveTest, FullDiskIsReportedAsDiskFullAndKeepsTheOlderItem)
{
    CTemplateInfo page(&Manager("doc"));
    FillPage(page);
    // A disk of size "1m" is placed at scratch/disk, and the item is written onto it.
    SmallDisk disk(scratch.U8("disk"), "1m");
    const COrvelFilePath item = PathOf(scratch.U16("disk/page.galleryitem"));
    ASSERT_EQ(page.SavePageToGalleryItemFile(item), S_OK);
    // A snapshot of the first, successful save, kept for the byte comparison after the failed
    // save.
    const std::string before = scratch.Read("disk/page.galleryitem");
    page.m_Annotations.RemoveAt(0);
    // The disk is filled after the first save, so only the second save runs out of room.
    disk.Fill();
    // One annotation fewer means a failed save that kept the old bytes can't pass by writing the
    // same content.
    EXPECT_EQ(page.SavePageToGalleryItemFile(item), E_DISK_FULL);
    EXPECT_EQ(scratch.Read("disk/page.galleryitem"), before);
}

TEST(GalleryItemDependencies, PicturesAreCopiedIntoThePackageAndListedEachTime)
{
    ScratchFolder scratch;
    // A manager built directly, with a null first argument, its working folder at scratch/doc and
    // two empty file paths.
    CTempFileManager manager(nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), COrvelFilePath(),
                             COrvelFilePath());
    ScratchFolder outside;
    WritePng(outside, "a.png", 4, 4, 0xFF0000FFu);
    CAtlString token;
    ASSERT_EQ(manager.CopyFileToWorkingSet(PathOf(outside.U16("a.png")), CAtlString(u"a"), token), S_OK);
    const CComPtr<IAnnotation4Base> picture =
        ObjectFromXml("<image x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"images/a.png\"/>", &manager);
    ASSERT_TRUE(std::filesystem::create_directories(scratch.U8("package")));
    const COrvelDirectoryPath package(CAtlString(scratch.U16("package").c_str()));

    // One output array for each kind of dependent file. Each call appends to these arrays.
    CAtlArray<COrvelFilePath> images, sounds, flash, videos, attachments;
    // Two calls with the same picture give two entries, because the list is not made unique. The
    // file itself ends up in the package once, at images/a.png.
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(ExtractDependentFilesToFolder(picture, package, images, sounds, flash, videos, attachments), S_OK);
    ASSERT_EQ(images.GetCount(), 2u);
    EXPECT_EQ(images[0].GetFileName(), CAtlString(u"a.png"));
    EXPECT_TRUE(scratch.Exists("package/images/a.png"));
    EXPECT_TRUE(sounds.IsEmpty());
    EXPECT_TRUE(attachments.IsEmpty());
    // A null annotation returns S_OK and adds nothing, so the count stays at 2.
    EXPECT_EQ(ExtractDependentFilesToFolder(nullptr, package, images, sounds, flash, videos, attachments), S_OK);
    EXPECT_EQ(images.GetCount(), 2u);
}

class GalleryItemMovieTest : public GalleryItemSaveTest
{
protected:
    // A Flash movie with a file beside it and one in a sub-folder, and a
    // Flash video, as an opened document holds them.
    void FillMoviePage(CTemplateInfo& page)
    {
        CTempFileManager& doc = Manager("doc");
        (void)std::filesystem::create_directories(scratch.U8("doc/flash/flash1/resources"));
        (void)std::filesystem::create_directories(scratch.U8("doc/videos"));
        // The length argument to std::string keeps the embedded zero bytes, which a plain literal
        // would cut short. The file is 32 bytes in all.
        ASSERT_TRUE(scratch.Write("doc/flash/flash1/quiz.swf",
                                  std::string("FWS\x09\x20\x00\x00\x00", 8) + std::string(24, '\0')));
        ASSERT_TRUE(scratch.Write("doc/flash/flash1/help.html", "<p>help</p>"));
        ASSERT_TRUE(scratch.Write("doc/flash/flash1/resources/logo.png", "logo"));
        ASSERT_TRUE(scratch.Write("doc/videos/clip.flv", "FLV"));
        // This is called after the files exist on disk; the next assertion checks that the manager
        // then resolves the movie token to an existing file.
        doc.InitializeFrom95ZipFile();
        const CAtlString movieToken(u"flash/flash1/quiz.swf");
        ASSERT_TRUE(doc.GetPathNameForToken(movieToken).FileExists());
        CComPtr<IAnnotation4Base> movie;
        // The movie is built from the resolved path together with its token, while the video is
        // built from its token alone.
        ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(doc.GetPathNameForToken(movieToken), movieToken,
                                                                       &doc, &movie),
                  S_OK);
        CComPtr<IAnnotation4Base> video;
        ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashVideo(CAtlString(u"videos/clip.flv"), &doc, &video),
                  S_OK);
        // The types are checked here, so a wrong factory result fails in setup and not in the
        // tests.
        ASSERT_EQ(movie->GetAnnotationType(), ANNOTATION_FLASH_MOVIE);
        ASSERT_EQ(video->GetAnnotationType(), ANNOTATION_FLASH_VIDEO);
        page.m_Annotations.Add(movie);
        page.m_Annotations.Add(video);
    }
};

TEST_F(GalleryItemMovieTest, MovieFoldersAreCopiedWholeAndListed)
{
    CTemplateInfo page(&Manager("doc"));
    FillMoviePage(page);
    const std::string item = scratch.U8("movies.galleryitem");
    ASSERT_EQ(page.SavePageToGalleryItemFile(PathOf(scratch.U16("movies.galleryitem"))), S_OK);
    ASSERT_EQ(RunQuietly("unzip -t " + Quote(item)), 0);

    // unzip -Z1 lists one member name per line. A count of exactly 1 rules out both missing and
    // duplicated entries.
    const std::vector<std::string> members = OutputLines("unzip -Z1 " + Quote(item));
    for (const char* name : {"flash/flash1/quiz.swf", "flash/flash1/help.html", "flash/flash1/resources/logo.png",
                             "videos/clip.flv", "page0.svg", "imsmanifest.xml"})
        EXPECT_EQ(std::count(members.begin(), members.end(), name), 1) << name;
    const std::string unpacked = scratch.U8("unpacked");
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(item) + " -d " + Quote(unpacked)), 0);
    EXPECT_EQ(scratch.Read("unpacked/flash/flash1/resources/logo.png"), "logo");
    EXPECT_EQ(scratch.Read("unpacked/videos/clip.flv"), "FLV");
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/imsmanifest.xml")), 0);
    // Every file of the movie's folder in the Flash list, the video in the
    // video list, each by its place in the package.
    const std::string manifest = scratch.Read("unpacked/imsmanifest.xml");
    // The two lists are found by their identifier attributes. The range check below expects the
    // Flash list to come before the video list in the manifest.
    const size_t flashList = manifest.find("identifier=\"flash\"");
    const size_t videoList = manifest.find("identifier=\"videos\"");
    ASSERT_NE(flashList, std::string::npos) << manifest;
    ASSERT_NE(videoList, std::string::npos) << manifest;
    for (const char* name :
         {"\"flash/flash1/help.html\"", "\"flash/flash1/quiz.swf\"", "\"flash/flash1/resources/logo.png\""}) {
        const size_t at = manifest.find(name);
        // A missing name gives npos, which is not below videoList, so a missing entry fails this
        // check.
        EXPECT_TRUE(at > flashList && at < videoList) << name << manifest;
    }
    EXPECT_GT(manifest.find("\"videos/clip.flv\""), videoList) << manifest;
    EXPECT_EQ(manifest.find(scratch.U8()), std::string::npos) << "no absolute path";
}

TEST_F(GalleryItemMovieTest, ImportedMoviesPlayFromTheirOwnFolders)
{
    CTemplateInfo page(&Manager("doc"));
    FillMoviePage(page);
    const std::unique_ptr<CTemplateInfo> back = SavedAndImported(page, "movies.galleryitem");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_Annotations.GetCount(), 2u);
    // Both annotations are read through PROP_MOVIE_PATH, the video as well as the movie.
    for (UINT i = 0; i < 2; i++) {
        // The property starts empty; GetProperty fills m_value.
        CStringProp path(PROP_MOVIE_PATH, CAtlString());
        ASSERT_EQ(back->m_Annotations[i]->GetProperty(&path), S_OK) << i;
        const COrvelFilePath movie(path.m_value);
        EXPECT_TRUE(movie.FileExists()) << i;
        // Each path must lie inside the importing document's folder, not the saving document's
        // folder.
        EXPECT_TRUE(COrvelDirectoryPath(CAtlString(scratch.U16("other").c_str())).HoldsFile(movie)) << i;
    }
    // The movie's companions came along into its new folder.
    CStringProp moviePath(PROP_MOVIE_PATH, CAtlString());
    // Index 0 is the movie, since FillMoviePage adds it before the video.
    ASSERT_EQ(back->m_Annotations[0]->GetProperty(&moviePath), S_OK);
    const COrvelDirectoryPath folder = COrvelFilePath(moviePath.m_value).GetDirectoryPath();
    EXPECT_TRUE(folder.CreateFilePath(CAtlString(u"resources/logo.png")).FileExists());
    EXPECT_TRUE(folder.CreateFilePath(CAtlString(u"help.html")).FileExists());
}

TEST_F(GalleryItemMovieTest, AMovieWithoutItsFolderFailsAndCopiesNothing)
{
    // A movie whose file the working folder does not hold.
    CComPtr<IAnnotation4Base> movie;
    // Creating the annotation succeeds even though the file path is empty and no such folder
    // exists in the working folder.
    ASSERT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(COrvelFilePath(), CAtlString(u"flash/gone/x.swf"),
                                                                   &Manager("doc"), &movie),
              S_OK);
    ASSERT_TRUE(std::filesystem::create_directories(scratch.U8("package")));
    const COrvelDirectoryPath package(CAtlString(scratch.U16("package").c_str()));
    CAtlArray<COrvelFilePath> images, sounds, flash, videos, attachments;
    // Extraction must fail, add nothing to the Flash list and leave the package folder empty, so
    // no partial copy remains.
    EXPECT_EQ(ExtractDependentFilesToFolder(movie, package, images, sounds, flash, videos, attachments), E_FAIL);
    EXPECT_TRUE(flash.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("package")));
}

} // namespace
