// A package whose picture claims a huge size opens at the cost of its
// files, not of its pixels: nothing is decoded until the picture is drawn,
// and drawing it still shows it. Drawn, on the screen or in an export, a
// picture costs the size it is drawn at, not its own.
#include "libVantricaDocument/ImageExport.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PDFHelper.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "ExportFixture.h"
#include "PackageFixtures.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/DecodedPictureBudget.h"
#include "drawing/ImageCodecs.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The huge picture is only opened; drawing is shown on a smaller one, so
// that the suite never holds the gigabyte a 16000-pixel square decodes to.
constexpr uint32_t kHugeSide = 16000;
constexpr uint32_t kDrawnSide = 1200;
constexpr uint32_t kColour = 0x3366CC;

class LargePictureTest : public ::testing::Test
{
public:
    // Where a picture of the page lies, in page units, and its colour.
    struct Placed
    {
        int x, y, width, height;
        uint32_t colour;
    };

protected:
    void SetUp() override { ASSERT_TRUE(scratch.IsReady()); }

    DocumentPtr NewDocument()
    {
        return DocumentPtr(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath()));
    }

    // A one-page package whose page shows a side x side picture over
    // 40 x 30.
    std::string SavePackage(uint32_t side) { return SavePackage(side, {{0, 0, 40, 30, kColour}}); }

    // A one-page package whose page shows side x side pictures, one of
    // each colour where placed. The package is saved with small pictures,
    // which are then swapped for the large ones, so that only the test's
    // own drawing decodes them.
    std::string SavePackage(uint32_t side, const std::vector<Placed>& pictures)
    {
        DocumentPtr document = NewDocument();
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        std::string xml = "<svg><g class=\"foreground\">";
        for (size_t i = 0; i < pictures.size(); ++i) {
            const std::string stem = i == 0 ? "photo" : "photo" + std::to_string(i);
            const std::string name = stem + ".png";
            WritePng(scratch, name, 8, 6, 0xFF000000u | pictures[i].colour);
            CAtlString token;
            EXPECT_EQ(document->GetTempFileManager()->CopyFileToWorkingSet(
                          PathOf(scratch.U8(name)), CAtlString(FilePathText::FromUtf8(stem).c_str()), token),
                      S_OK);
            EXPECT_EQ(FilePathText::ToUtf8(token), "images/" + name);
            const Placed& at = pictures[i];
            xml += "<image x=\"" + std::to_string(at.x) + "\" y=\"" + std::to_string(at.y) + "\" width=\"" +
                   std::to_string(at.width) + "\" height=\"" + std::to_string(at.height) + "\" xlink:href=\"images/" +
                   name + "\"/>";
        }
        xml += "</g></svg>";
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        TiXmlDocument parsed;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        CNotePageModel* model = document->GetPageListModel()->GetPageModel(pages[0]);
        EXPECT_EQ(model->ReadPageFromXML(parsed.RootElement()), S_OK);
        document->AutoSavePage(pages[0]);
        EXPECT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("small.vantrica")), nullptr, false), S_OK);

        EXPECT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("small.vantrica")) + " -d " + Quote(scratch.U8("tree"))),
                  0);
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_TRUE(
                scratch.Write(i == 0 ? "tree/images/photo.png" : "tree/images/photo" + std::to_string(i) + ".png",
                              OneColourPng(side, side, pictures[i].colour)));
        EXPECT_EQ(RunQuietly("cd " + Quote(scratch.U8("tree")) + " && zip -qr ../large.vantrica ."), 0);
        return scratch.U8("large.vantrica");
    }

    // Opens the package and checks that nothing was decoded on the way.
    DocumentPtr OpenWithoutDecoding(const std::string& package)
    {
        const uint64_t decodedBefore = KXImage::GetFilesDecoded();
        const uint64_t heldBefore = CDecodedPictureBudget::Instance().GetHeldBytes();
        DocumentPtr document = NewDocument();
        EXPECT_EQ(document->OpenFile(PathOf(package), nullptr, false), S_OK);
        EXPECT_EQ(KXImage::GetFilesDecoded(), decodedBefore) << "opening decoded a picture";
        EXPECT_EQ(CDecodedPictureBudget::Instance().GetHeldBytes(), heldBefore);
        return document;
    }

    ScratchFolder scratch;
};

// Three pictures side by side across the page, red, green and blue.
const std::vector<LargePictureTest::Placed> kThreePictures = {
    {30, 150, 220, 220, 0xCC3333}, {280, 150, 220, 220, 0x33CC33}, {530, 150, 220, 220, 0x3333CC}};

// While a test runs, no picture may be decoded to more than 64 MB: a
// picture of 16000 pixels a side decoded whole (a gigabyte) is refused, so
// that a drawing or an export that needs the whole picture shows nothing.
class PictureLimit
{
public:
    PictureLimit() { KXImageCodecs::nMaxPictureBytes_G = uint64_t{64} << 20; }
    ~PictureLimit() { KXImageCodecs::nMaxPictureBytes_G = m_saved; }
    PictureLimit(const PictureLimit&) = delete;
    PictureLimit& operator=(const PictureLimit&) = delete;

private:
    uint64_t m_saved = KXImageCodecs::nMaxPictureBytes_G;
};

TEST_F(LargePictureTest, AHugePictureOpensWithoutBeingDecoded)
{
    const std::string package = SavePackage(kHugeSide);
    ASSERT_LT(std::filesystem::file_size(package), 1u << 20) << "a small file that claims a huge picture";
    DocumentPtr document = OpenWithoutDecoding(package);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    ASSERT_EQ(pages.GetCount(), 1u);
    EXPECT_EQ(document->GetPageListModel()->GetPageModel(pages[0])->GetForegroundAnnotationCount(), 1u);
}

TEST_F(LargePictureTest, APictureIsDecodedWhenFirstDrawn)
{
    DocumentPtr document = OpenWithoutDecoding(SavePackage(kDrawnSide));
    const uint64_t decodedBefore = KXImage::GetFilesDecoded();
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    ASSERT_EQ(pages.GetCount(), 1u);
    CNotePageModel* model = document->GetPageListModel()->GetPageModel(pages[0]);
    ASSERT_EQ(model->GetForegroundAnnotationCount(), 1u);
    CComPtr<IAnnotation4Base> picture = model->GetForegroundAnnotationByIndex(0);
    ASSERT_TRUE(picture);

    KXBitmap canvas(40, 30);
    {
        KXGraphicsContext context(&canvas);
        ASSERT_EQ(picture->DrawAnnotation(&context, RectF(0, 0, 40, 30), false, 1.0f), S_OK);
    }
    EXPECT_EQ(KXImage::GetFilesDecoded(), decodedBefore + 1);
    EXPECT_EQ(PixelAt(canvas, 20, 15), 0xFF000000u | kColour);
    EXPECT_EQ(PixelAt(canvas, 39, 29), 0xFF000000u | kColour);
}

// A page of three huge pictures drawn as the page view draws it: each is
// decoded at the size it covers, a few hundred pixels, and shows its colour.
TEST_F(LargePictureTest, HugePicturesAreDecodedAtTheSizeTheyAreDrawn)
{
    const PictureLimit limit;
    DocumentPtr document = OpenWithoutDecoding(SavePackage(kHugeSide, kThreePictures));
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    ASSERT_EQ(pages.GetCount(), 1u);
    CNotePageModel* model = document->GetPageListModel()->GetPageModel(pages[0]);
    ASSERT_EQ(model->GetForegroundAnnotationCount(), 3u);

    KXBitmap canvas(800, 600);
    {
        KXGraphicsContext context(&canvas);
        for (UINT i = 0; i < 3; ++i) {
            CComPtr<IAnnotation4Base> picture = model->GetForegroundAnnotationByIndex(i);
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->DrawAnnotation(&context, RectF(0, 0, 800, 600), false, 1.0f), S_OK) << i;
        }
    }
    for (const Placed& at : kThreePictures) {
        EXPECT_EQ(PixelAt(canvas, at.x + at.width / 2, at.y + at.height / 2), 0xFF000000u | at.colour);
        EXPECT_EQ(PixelAt(canvas, at.x + 1, at.y + 1), 0xFF000000u | at.colour);
        EXPECT_EQ(PixelAt(canvas, at.x + at.width - 2, at.y + at.height - 2), 0xFF000000u | at.colour);
    }
    // Three pictures of some 300 pixels a side are held, not three
    // gigabytes.
    EXPECT_LE(CDecodedPictureBudget::Instance().GetHeldBytes(), uint64_t{3} << 20);
}

// The page of three huge pictures exported as a picture file and as a PDF
// file: each picture is decoded for the size it takes there, and the
// export shows the three colours where they are.
TEST_F(LargePictureTest, APageOfHugePicturesExportsRight)
{
    const PictureLimit limit;
    DocumentPtr document = OpenWithoutDecoding(SavePackage(kHugeSide, kThreePictures));

    CAtlArray<COrvelFilePath> files;
    files.Add(PathOf(scratch.U8("page.png")));
    ASSERT_EQ(DoSaveVantricaToImageFiles(document.get(), files, 1600), S_OK);
    std::unique_ptr<KXImage> exported(
        KXImage::FromFile(CAtlString(FilePathText::FromUtf8(scratch.U8("page.png")).c_str())));
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->GetWidth(), 1600u);
    KXBitmap page(1600, 1200);
    {
        KXGraphicsContext context(&page);
        ASSERT_EQ(context.DrawImage(exported.get(), RectF(0, 0, 1600, 1200)), S_OK);
    }
    for (const Placed& at : kThreePictures) {
        EXPECT_EQ(PixelAt(page, 2 * (at.x + at.width / 2), 2 * (at.y + at.height / 2)), 0xFF000000u | at.colour);
        EXPECT_EQ(PixelAt(page, 2 * at.x + 2, 2 * at.y + 2), 0xFF000000u | at.colour);
    }
    EXPECT_EQ(PixelAt(page, 2 * 265, 2 * 260), 0xFFFFFFFFu) << "the page between the pictures";

    // The PDF sheet at 72 dpi: the page scaled to its placement.
    const std::string pdf = scratch.U8("page.pdf");
    ASSERT_EQ(PDFHelper::saveVantricaToPDFFile(CAtlString(FilePathText::FromUtf8(pdf).c_str()),
                                               document->GetPageListModel(), document->GetAttachmentsModel()),
              S_OK);
    const ToolRun run = RunTool({"pdftoppm", "-r", "72", "-singlefile", pdf, scratch.U8("sheet")});
    ASSERT_EQ(run.exitStatus, 0) << "pdftoppm (poppler-utils) is needed";
    const std::string bytes = scratch.Read("sheet.ppm");
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed), 3);
    const std::string pixels = bytes.substr(static_cast<size_t>(consumed) + 1);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 3);
    // The page's picture lies 15 points below the sheet's top.
    const PDFHelper::Placement placement = PDFHelper::PlacementForPageHeight(600);
    for (const Placed& at : kThreePictures) {
        const int x = static_cast<int>(placement.xoff + (at.x + at.width / 2) * placement.scale);
        const int y = static_cast<int>(15 + (at.y + at.height / 2) * placement.scale);
        const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
        // Within a level or two of each channel: the viewer's colour
        // handling rounds.
        for (int channel = 0; channel < 3; ++channel) {
            const int shown = static_cast<unsigned char>(pixels[offset + static_cast<size_t>(channel)]);
            const int expected = static_cast<int>((at.colour >> (16 - 8 * channel)) & 0xFF);
            EXPECT_NEAR(shown, expected, 3) << "channel " << channel << " at " << x << "," << y;
        }
    }
    EXPECT_LE(CDecodedPictureBudget::Instance().GetHeldBytes(), uint64_t{64} << 20);
}

} // namespace
