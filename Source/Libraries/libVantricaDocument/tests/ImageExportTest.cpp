/*
 * Drives picture export of a document's pages through its two steps.
 * CalcSaveVantricaToImageFilesList plans one numbered file per page in a folder and reports
 * whether any already exists, then DoSaveVantricaToImageFiles renders those files at a chosen
 * width. Sizes are read back from the written files with gdk-pixbuf, and formats are checked by
 * leading bytes. Together these show that the extension picks the encoder and the page's height
 * sets the picture's proportions. Further cases cover an empty document, folders that must be
 * created or cannot be written, names that would leave the folder, and a failure partway through.
 */
#include "libVantricaDocument/ImageExport.h"

#include "ExportFixture.h"
#include "foundation/FilePathText.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>

namespace {

// Width and height of a written picture. Both stay zero when the file cannot be read, which no
// expected size matches.
struct PictureSize
{
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

PictureSize SizeOf(const std::string& path)
{
    PictureSize size;
    // gdk_pixbuf_get_file_info returns null for a missing or unrecognised file; on success it
    // fills both fields.
    if (gdk_pixbuf_get_file_info(path.c_str(), &size.width, &size.height) == nullptr)
        return {};
    return size;
}

class ImageExportTest : public ExportDocumentTest
{
protected:
    // An empty name gives the scratch folder itself, and a relative name gives a folder inside it
    // that need not exist yet.
    COrvelDirectoryPath Folder(const std::string& name = "") const
    {
        return COrvelDirectoryPath(CAtlString(scratch.U16(name).c_str()));
    }
    // Runs the two steps in the order the export needs, list first. The exists flag is ignored
    // here, so files already present are written over.
    HRESULT Export(const COrvelDirectoryPath& folder, const CAtlString& extension, int width,
                   const CAtlString& base = CAtlString(u"Lesson"))
    {
        CAtlArray<COrvelFilePath> files;
        bool exists = false;
        const HRESULT hr = CalcSaveVantricaToImageFilesList(document.get(), extension, folder, files, exists, base);
        if (FAILED(hr))
            return hr;
        return DoSaveVantricaToImageFiles(document.get(), files, width);
    }
    // Sorted because directory_iterator gives no fixed order.
    std::vector<std::string> Listing(const std::string& name = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.U8(name)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ImageExportTest, ThreePagesBecomeNumberedPicturesOfTheChosenWidth)
{
    Pages(3);
    ASSERT_EQ(Export(Folder(), u".jpg", 400), S_OK);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson_1.jpg", "Lesson_2.jpg", "Lesson_3.jpg"}));
    for (const char* name : {"Lesson_1.jpg", "Lesson_2.jpg", "Lesson_3.jpg"}) {
        // The cases below fit a page 800 wide and 600 high, so a width of 400 gives a height of
        // 300.
        EXPECT_EQ(SizeOf(scratch.U8(name)), (PictureSize{400, 300})) << name;
        // The extension chose the format.
        EXPECT_EQ(scratch.Read(name).substr(0, 3), std::string("\xFF\xD8\xFF")) << name;
    }
}

struct HeightCase
{
    int pageHeight;
    int width;
    PictureSize expected;
};

class ImageExportHeightTest : public ImageExportTest, public ::testing::WithParamInterface<HeightCase>
{};

TEST_P(ImageExportHeightTest, HeightFollowsThePageNotTheChosenSize)
{
    Page(0)->Geometry().SetPageHeight(GetParam().pageHeight);
    ASSERT_EQ(Page(0)->GetPageHeight(), GetParam().pageHeight);
    ASSERT_EQ(Export(Folder(), u".png", GetParam().width), S_OK);
    EXPECT_EQ(SizeOf(scratch.U8("Lesson_1.png")), GetParam().expected);
}

// Height is width × pageHeight / 800, truncated. For example, 200 × 601 / 800 = 150.25 gives 150,
// and 1024 × 2200 / 800 = 2816.
INSTANTIATE_TEST_SUITE_P(Heights, ImageExportHeightTest,
                         ::testing::Values(HeightCase{600, 800, {800, 600}}, HeightCase{1200, 800, {800, 1200}},
                                           // 150.25 is cut to 150.
                                           HeightCase{601, 200, {200, 150}}, HeightCase{600, 200, {200, 150}},
                                           HeightCase{2200, 1024, {1024, 2816}}));

TEST_F(ImageExportTest, EmptyBaseNameTakesTheDocumentsName)
{
    Pages(2);
    // With an empty base, the name comes from the suggested save-as path without its folder or
    // extension.
    document->SetSuggestedSaveAsName(COrvelFilePath(u"/somewhere/Fractions.vantrica"));
    ASSERT_EQ(Export(Folder(), u".bmp", 200, CAtlString()), S_OK);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Fractions_1.bmp", "Fractions_2.bmp"}));
}

TEST_F(ImageExportTest, TiffPicturesAreTiff)
{
    ASSERT_EQ(Export(Folder(), u".tiff", 200), S_OK);
    const std::string head = scratch.Read("Lesson_1.tiff").substr(0, 4);
    // A TIFF begins with II*\0 for little-endian or MM\0* for big-endian, and either is accepted.
    EXPECT_TRUE(head == std::string("II*\0", 4) || head == std::string("MM\0*", 4));
}

TEST_F(ImageExportTest, DocumentWithoutPagesWritesNothingAndSucceeds)
{
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    // Pages is not called here, so the document starts with one page, and deleting it leaves none.
    ASSERT_EQ(document->GetPageListController()->DeletePage(pages[0]), S_OK);
    ASSERT_EQ(document->GetPageListModel()->GetNumberOfPages(), 0u);
    EXPECT_EQ(Export(Folder(), u".png", 800), S_OK);
    EXPECT_TRUE(Listing().empty());
}

TEST_F(ImageExportTest, MissingFolderIsCreated)
{
    Pages(2);
    // Both missing levels of the nested folder are created.
    ASSERT_EQ(Export(Folder("new/deeper"), u".png", 200), S_OK);
    EXPECT_EQ(Listing("new/deeper"), (std::vector<std::string>{"Lesson_1.png", "Lesson_2.png"}));
}

TEST_F(ImageExportTest, FolderThatCannotBeWrittenFailsBeforeAnyFile)
{
    // A process's own folder under /proc refuses new files even to root.
    CAtlArray<COrvelFilePath> files;
    bool exists = false;
    // Both the unwritable folder and a path beneath it fail without planning any file or creating
    // any folder.
    EXPECT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", COrvelDirectoryPath(u"/proc/self"), files,
                                               exists, u"Lesson"),
              E_FAIL);
    EXPECT_EQ(files.GetCount(), 0u);
    EXPECT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", COrvelDirectoryPath(u"/proc/self/none/x"),
                                               files, exists, u"Lesson"),
              E_FAIL);
    EXPECT_FALSE(std::filesystem::exists("/proc/self/none"));
}

TEST_F(ImageExportTest, ExistingFileIsReportedAndReplaced)
{
    Pages(2);
    ASSERT_TRUE(scratch.Write("Lesson_2.png", "old"));
    CAtlArray<COrvelFilePath> files;
    bool exists = false;
    // exists is set because Lesson_2.png is already present, yet the list still holds both names.
    ASSERT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", Folder(), files, exists, u"Lesson"), S_OK);
    EXPECT_TRUE(exists);
    ASSERT_EQ(files.GetCount(), 2u);
    ASSERT_EQ(DoSaveVantricaToImageFiles(document.get(), files, 200), S_OK);
    EXPECT_EQ(SizeOf(scratch.U8("Lesson_2.png")), (PictureSize{200, 150}));
    // Once true it stays true.
    ASSERT_EQ(::remove(scratch.U8("Lesson_2.png").c_str()), 0);
    ASSERT_EQ(::remove(scratch.U8("Lesson_1.png").c_str()), 0);
    files.RemoveAll();
    // exists keeps the true from the first call even though no file now exists, so a caller
    // reusing the flag must reset it.
    ASSERT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", Folder(), files, exists, u"Lesson"), S_OK);
    EXPECT_TRUE(exists);
}

TEST_F(ImageExportTest, NameThatWouldLeaveTheFolderIsRefused)
{
    CAtlArray<COrvelFilePath> files;
    bool exists = false;
    // A base name containing ../ is refused before any name is planned.
    EXPECT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", Folder(), files, exists, u"../up"), E_FAIL);
    EXPECT_EQ(files.GetCount(), 0u);
}

TEST_F(ImageExportTest, PageThatCannotBeWrittenStopsWithTheWritersCode)
{
    Pages(3);
    CAtlArray<COrvelFilePath> files;
    bool exists = false;
    // The files are planned before the blocking folder appears, so the failure comes from the
    // writing step.
    ASSERT_EQ(CalcSaveVantricaToImageFilesList(document.get(), u".png", Folder(), files, exists, u"Lesson"), S_OK);
    // The second page's picture cannot be made: a folder holds its name.
    std::filesystem::create_directory(scratch.U8("Lesson_2.png"));
    const HRESULT hr = DoSaveVantricaToImageFiles(document.get(), files, 200);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(scratch.Exists("Lesson_1.png"));
    // Page 1 is written, and page 3 is never attempted after page 2 fails.
    EXPECT_FALSE(scratch.Exists("Lesson_3.png"));
    // No half-written file is left beside them.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Lesson_1.png", "Lesson_2.png"}));
}

} // namespace
