// A package whose picture claims a huge size opens at the cost of its
// files, not of its pixels: nothing is decoded until the picture is drawn,
// and drawing it still shows it.
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "PackageFixtures.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/DecodedPictureBudget.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The huge picture is only opened; drawing is shown on a smaller one, so
// that the suite never holds the gigabyte a 16000-pixel square decodes to.
constexpr uint32_t kHugeSide = 16000;
constexpr uint32_t kDrawnSide = 1200;
constexpr uint32_t kColour = 0x3366CC;

class LargePictureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.IsReady()); }

    DocumentPtr NewDocument()
    {
        return DocumentPtr(CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath()));
    }

    // A one-page package whose page shows a side x side picture over
    // 40 x 30. The package is saved with a small picture, which is then
    // swapped for the large one, so that only the test's own drawing
    // decodes it.
    std::string SavePackage(uint32_t side)
    {
        DocumentPtr document = NewDocument();
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        WritePng(scratch, "photo.png", 8, 6);
        CAtlString token;
        EXPECT_EQ(document->GetTempFileManager()->CopyFileToWorkingSet(PathOf(scratch.U8("photo.png")),
                                                                       CAtlString(u"photo"), token),
                  S_OK);
        EXPECT_EQ(FilePathText::ToUtf8(token), "images/photo.png");
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        const std::string xml = "<svg><g class=\"foreground\"><image x=\"0\" y=\"0\" width=\"40\" height=\"30\" "
                                "xlink:href=\"images/photo.png\"/></g></svg>";
        TiXmlDocument parsed;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        CNotePageModel* model = document->GetPageListModel()->GetPageModel(pages[0]);
        EXPECT_EQ(model->ReadPageFromXML(parsed.RootElement()), S_OK);
        document->AutoSavePage(pages[0]);
        EXPECT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("small.vantrica")), nullptr, false), S_OK);

        EXPECT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("small.vantrica")) + " -d " + Quote(scratch.U8("tree"))),
                  0);
        EXPECT_TRUE(scratch.Write("tree/images/photo.png", OneColourPng(side, side, kColour)));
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

} // namespace
