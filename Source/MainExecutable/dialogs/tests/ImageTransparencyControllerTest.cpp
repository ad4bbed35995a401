// The picture transparency sheet over a real document's page: what opens
// it, clicks mapped from the view onto the picture, Apply as one undo step
// with a PNG the outside tools read, Cancel, and a picture that cannot be
// saved.
#include "dialogs/ImageTransparencyController.h"
#include "LinkDialogDoubles.h"

#include "TestSupport/PreferenceFolders.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/FileBasedAnnotation.h"
#include "drawing/KXImage.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's selection as the sheet reads it, and the unselects it makes.
class CSelectionPage : public ITransparencyTargetPage
{
public:
    void GetSelectedAnnotations(CAnnotationArray& objects) override
    {
        for (IAnnotation4Base* object : selection)
            objects.Add(CComPtr<IAnnotation4Base>(object));
    }
    void UnselectAll() override { ++unselects; }

    std::vector<IAnnotation4Base*> selection;
    int unselects = 0;
};

// Runs a shell command and returns what it printed.
std::string Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    pclose(pipe);
    return text;
}

class ImageTransparencyControllerTest : public OnePageDocumentTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OnePageDocumentTest::SetUp());
        m_sheet =
            std::make_unique<ImageTransparencyController>(&m_prompts, [this](int topic) { m_help.push_back(topic); });
    }

    // A 40 x 20 picture: its left half red, its right half blue.
    std::string WritePicture(int width = 40, int height = 20)
    {
        const std::string path = m_root + "/source" + std::to_string(m_pictures++) + ".png";
        KXBitmap bitmap(width, height);
        uint32_t* pixels = static_cast<uint32_t*>(bitmap.GetRawMem());
        for (int i = 0; i < width * height; ++i)
            pixels[i] = (i % width) < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
        cairo_surface_mark_dirty(bitmap.GetRawImage());
        EXPECT_EQ(cairo_surface_write_to_png(bitmap.GetRawImage(), path.c_str()), CAIRO_STATUS_SUCCESS);
        return path;
    }

    // A picture object of the file on the page, in the document's working folder.
    CComPtr<IAnnotation4Base> PlacePicture(const std::string& file)
    {
        CComPtr<IAnnotation4Base> object =
            CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, m_document->GetTempFileManager());
        EXPECT_EQ(object->put_RawPosition(10, 10, 90, 50), S_OK);
        EXPECT_EQ(m_pageController->AddToForeground(m_pageController->AddToMasterList(object), kTopOfPage), S_OK);
        if (file.empty())
            return object;
        const tagANNOTATION_ID shown = m_pageController->ReplaceImageFile(
            static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object)), COrvelFilePath(CAtlString(file.c_str())));
        EXPECT_NE(shown, kNoAnnotationID);
        return m_model->FindInMasterList(shown);
    }

    CComPtr<IAnnotation4Base> Foreground(UINT index) { return m_model->GetForegroundAnnotationByIndex(index); }

    // A copy of the object's picture file, for the outside tools.
    std::string FileOf(IAnnotation4Base* object)
    {
        IFileBasedAnnotation* picture = nullptr;
        if (FAILED(object->QueryInterface(UUID_IFileBasedAnnotation, reinterpret_cast<void**>(&picture))) ||
            picture == nullptr)
            return std::string();
        COrvelFilePath copy;
        const HRESULT copied = picture->CreateCopyOfTempFile(&copy);
        picture->Release();
        return SUCCEEDED(copied) ? std::string(copy.GetFilePathStringA().GetString()) : std::string();
    }

    void Open() { m_sheet->beginDialogForTarget(&m_page, m_pageController, &m_window); }

    CRecordingPrompts m_prompts;
    std::vector<int> m_help;
    QWidget m_window;
    CSelectionPage m_page;
    std::unique_ptr<ImageTransparencyController> m_sheet;
    int m_pictures = 0;
};

TEST_F(ImageTransparencyControllerTest, ApplyWithoutClicksIsOneUndoStepAndAPngReplacement)
{
    const CComPtr<IAnnotation4Base> picture = PlacePicture(WritePicture());
    m_page.selection = {picture};
    const bool couldUndo = m_document->GetUndoRedoManager()->CanUndo();
    Open();
    ASSERT_NE(m_sheet->dialog(), nullptr);
    EXPECT_TRUE(m_sheet->dialog()->isVisible());
    m_sheet->onSetTransparency();
    EXPECT_FALSE(m_sheet->dialog()->isVisible());
    EXPECT_EQ(m_document->GetUndoRedoManager()->GetUndoType(), UNDOTYPE_BACKGROUND_TRANSPARENCY);
    EXPECT_EQ(m_page.unselects, 1);
    ASSERT_EQ(m_model->GetForegroundAnnotationCount(), 1u);
    const CComPtr<IAnnotation4Base> shown = Foreground(0);
    EXPECT_NE(shown.p(), picture.p());
    const std::string file = FileOf(shown);
    EXPECT_EQ(Output("identify -format '%m %wx%h %[opaque]' '" + file + "'"), "PNG 40x20 true");

    m_document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Foreground(0).p(), picture.p());
    EXPECT_EQ(m_document->GetUndoRedoManager()->CanUndo(), couldUndo);
    std::remove(file.c_str());
}

TEST_F(ImageTransparencyControllerTest, ClicksMapFromTheViewOntoThePicture)
{
    const CComPtr<IAnnotation4Base> picture = PlacePicture(WritePicture());
    m_page.selection = {picture};
    Open();
    ImageTransparencyView* view = m_sheet->imageView();
    ASSERT_NE(view, nullptr);
    // 40 x 20 fitted into 400 x 300: ten view points a pixel, 200 points
    // high, centred with 50 points above and below.
    EXPECT_EQ(view->image().size(), QSize(400, 200));
    EXPECT_EQ(view->image().pixel(5, 5), 0xFFFF0000u);
    // Clicks in the margins above and below the picture do nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 49));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 250));
    EXPECT_EQ(view->image().pixel(5, 5), 0xFFFF0000u);
    // The left (red) half becomes transparent and shows magenta.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(view->image().pixel(5, 5), 0xFFFF00FFu);
    EXPECT_EQ(view->image().pixel(395, 195), 0xFF0000FFu);
    m_sheet->onSetTransparency();
    const std::string file = FileOf(Foreground(0));
    // Column 5 is transparent, column 30 opaque, in every row.
    EXPECT_EQ(Output("convert '" + file + "' -format '%[fx:p{5,0}.a] %[fx:p{5,19}.a] %[fx:p{30,10}.a]' info:"),
              "0 0 1");
    std::remove(file.c_str());
}

TEST_F(ImageTransparencyControllerTest, CancelAfterClicksChangesNothing)
{
    const CComPtr<IAnnotation4Base> picture = PlacePicture(WritePicture());
    m_page.selection = {picture};
    const bool couldUndo = m_document->GetUndoRedoManager()->CanUndo();
    Open();
    QTest::mouseClick(m_sheet->imageView(), Qt::LeftButton, {}, QPoint(100, 60));
    m_sheet->onCancel();
    EXPECT_FALSE(m_sheet->dialog()->isVisible());
    EXPECT_EQ(m_document->GetUndoRedoManager()->CanUndo(), couldUndo);
    EXPECT_EQ(Foreground(0).p(), picture.p());
    EXPECT_EQ(m_page.unselects, 0);
}

TEST_F(ImageTransparencyControllerTest, OnlyTheFirstSelectedPictureIsEdited)
{
    const CComPtr<IAnnotation4Base> first = PlacePicture(WritePicture());
    const CComPtr<IAnnotation4Base> second = PlacePicture(WritePicture(20, 40));
    m_page.selection = {second, first};
    Open();
    EXPECT_EQ(m_sheet->imageView()->image().size(), QSize(150, 300));
    m_sheet->onSetTransparency();
    ASSERT_EQ(m_model->GetForegroundAnnotationCount(), 2u);
    EXPECT_EQ(Foreground(0).p(), first.p());
    EXPECT_NE(Foreground(1).p(), second.p());
}

TEST_F(ImageTransparencyControllerTest, WhatOpensNothing)
{
    // A picture object without a picture, an object that is not file based,
    // and no selection at all.
    const CComPtr<IAnnotation4Base> empty = PlacePicture(std::string());
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    const std::vector<std::vector<IAnnotation4Base*>> selections = {{empty}, {pen}, {}};
    for (const auto& selection : selections) {
        m_page.selection = selection;
        Open();
        EXPECT_TRUE(m_sheet->dialog() == nullptr || !m_sheet->dialog()->isVisible());
    }
}

TEST_F(ImageTransparencyControllerTest, HelpOpensItsPage)
{
    m_sheet->onHelp();
    EXPECT_EQ(m_help, std::vector<int>{ImageTransparencyController::kHelpPage});
    EXPECT_EQ(ImageTransparencyController::kHelpPage, 6);
}

TEST_F(ImageTransparencyControllerTest, APictureThatCannotBeSavedIsReportedAndChangesNothing)
{
    const CComPtr<IAnnotation4Base> picture = PlacePicture(WritePicture());
    m_page.selection = {picture};
    const bool couldUndo = m_document->GetUndoRedoManager()->CanUndo();
    Open();
    QTest::mouseClick(m_sheet->imageView(), Qt::LeftButton, {}, QPoint(100, 60));
    // The working folder's temporary space is not a folder that can be
    // written (even by root): a path below a plain file.
    const COrvelDirectoryPath working = COrvelDirectoryPath::GetTempFileDirectoryPath();
    const std::string blocker = m_root + "/not-a-folder";
    std::fclose(std::fopen(blocker.c_str(), "w"));
    COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath(CAtlString((blocker + "/temp").c_str())));
    m_sheet->onSetTransparency();
    COrvelDirectoryPath::SetTempFileDirectoryPath(working);

    ASSERT_EQ(m_prompts.alerts.size(), 1u);
    EXPECT_FALSE(m_sheet->dialog()->isVisible());
    EXPECT_EQ(m_document->GetUndoRedoManager()->CanUndo(), couldUndo);
    EXPECT_EQ(Foreground(0).p(), picture.p());
    EXPECT_EQ(m_page.unselects, 0);
}

} // namespace
