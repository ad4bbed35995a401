// The capture's text as the main program reads it: the page engine's own
// screen-capture paste takes it, and the picture object it makes holds the
// same pixels.
#include "ScreenCapture/CaptureXml.h"

#include "annotations/AnnotationRasterImage.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/PastedContent.h"
#include "pageengine/PasteboardContent.h"

#include "TestSupport/ProcessGuards.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <clocale>
#include <string_view>

namespace {

static_assert(std::string_view(kScreenCaptureMimeType) == std::string_view(kOrvelScreenCaptureMimeType),
              "the capture program and the main program name the capture's type alike");

// A picture whose corners tell its orientation.
QImage Picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(20, 120, 220));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 10, 10, Qt::red);
    painter.fillRect(width - 10, height - 10, 10, 10, Qt::green);
    return picture;
}

class CaptureXmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_document = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
        ASSERT_NE(m_document, nullptr);
        ASSERT_EQ(m_document->CreateNewEmptyVantrica(), S_OK);
        m_document->GetDocUIState()->SetCurrentPage(m_document->GetPageListModel()->GetIDFromIndex(0), true);
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            m_document->Delete();
    }

    // The one object the paste of the text put on the page.
    CComPtr<IAnnotation4Base> Pasted(const QByteArray& xml)
    {
        CPasteboardContent content;
        content.SetData(kOrvelScreenCaptureMimeType, xml.toStdString());
        EXPECT_EQ(GetScreenCaptureFromPasteBoard(m_document, content), S_OK);
        CNotePageModel* page = m_document->GetPageListModel()->GetPageModel(m_document->GetPageListModel()->GetIDFromIndex(0));
        EXPECT_EQ(page->GetForegroundAnnotationCount(), 1u);
        return page->GetForegroundAnnotationCount() == 1 ? page->GetForegroundAnnotationByIndex(0) : nullptr;
    }

    CVantricaDocument* m_document = nullptr;
};

struct SizeCase
{
    int width, height;
    qreal ratio;
    float pageWidth, pageHeight; // after the paste narrows it to 790 at most
};

class CaptureXmlSizeTest : public CaptureXmlTest, public testing::WithParamInterface<SizeCase>
{};

TEST_P(CaptureXmlSizeTest, ArrivesAsOnePictureAtThePagesCorner)
{
    QImage picture = Picture(GetParam().width, GetParam().height);
    picture.setDevicePixelRatio(GetParam().ratio);
    CComPtr<IAnnotation4Base> object = Pasted(ScreenCaptureXml(picture));
    ASSERT_NE(object, nullptr);
    auto* image = dynamic_cast<CoAnnotationRasterImage*>(object.p());
    ASSERT_NE(image, nullptr);
    float left = -1, top = -1, right = 0, bottom = 0;
    ASSERT_EQ(object->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    // The paste puts the object's frame, its resize handles included, at
    // the page's corner.
    const CRect frame = object->get_RedrawRect(false, 1.0f);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_NEAR(right - left, GetParam().pageWidth, 0.5f);
    EXPECT_NEAR(bottom - top, GetParam().pageHeight, 0.5f);
    // The document keeps every pixel of it.
    const QImage kept(QString::fromStdString(FilePathText::ToUtf8(image->GetPathToTempFile().GetFilePathString())));
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.size(), picture.size());
    EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CaptureXmlSizeTest,
                         testing::Values(SizeCase{400, 300, 1.0, 400, 300}, SizeCase{1280, 1024, 1.0, 790, 632},
                                         // A screen at twice the pixels is as large on the page as its
                                         // device-independent size.
                                         SizeCase{1600, 1200, 2.0, 790, 592.5f},
                                         SizeCase{300, 200, 1.5, 200, 133.333f}));

TEST_F(CaptureXmlTest, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    LocaleGuard comma(LC_NUMERIC, "de_DE.UTF-8");
    if (!comma.IsActive())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    QImage picture = Picture(300, 200);
    picture.setDevicePixelRatio(1.5);
    const QByteArray xml = ScreenCaptureXml(picture);
    EXPECT_TRUE(xml.contains("width=\"200\"")) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("height=\"133.3333333\"")) << xml.left(200).toStdString();
}

TEST_F(CaptureXmlTest, NullPictureGivesNoText)
{
    EXPECT_TRUE(ScreenCaptureXml(QImage()).isEmpty());
}

} // namespace
