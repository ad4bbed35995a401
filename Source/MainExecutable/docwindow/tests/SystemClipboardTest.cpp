// The system clipboard as other programs see it, on a real X display: what
// a full copy offers is listed and read by xclip, and the TIFF and PDF it
// reads are read again by tiffinfo and pdfinfo; a picture and a text that
// xclip puts on the clipboard paste as objects. The cases run where the
// test program runs on the X platform (CTest's run under xvfb-run) and
// skip elsewhere.
#include "PasteboardFixture.h"

#include "TestSupport/CommandOutput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <string>

namespace {

constexpr int kToolMilliseconds = 20000;

class SystemClipboardTest : public PasteboardFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the system clipboard is tested on an X display (xvfb-run)";
        for (const char* tool : {"xclip", "tiffinfo", "pdfinfo"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        PasteboardFixture::SetUp();
    }
    void TearDown() override
    {
        if (window != nullptr)
            PasteboardFixture::TearDown();
    }

    // Runs a tool while this program goes on answering the X server (it
    // owns the clipboard the tool reads); its standard output, or nothing
    // when it did not end well.
    static std::optional<QByteArray> Run(const QString& program, const QStringList& arguments,
                                         const QByteArray& input = QByteArray())
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(kToolMilliseconds))
            return std::nullopt;
        if (!input.isNull())
            process.write(input);
        process.closeWriteChannel();
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < kToolMilliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(20);
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }
    // Waits until the clipboard offers the type.
    static bool WaitForFormat(const QString& mime)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kToolMilliseconds) {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            if (data != nullptr && data->hasFormat(mime))
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
    // The clipboard's content of a type, read by xclip into a file.
    std::string ReadWithXclip(const char* mime, const std::string& name)
    {
        const std::optional<QByteArray> bytes =
            Run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", QLatin1String(mime), "-o"});
        EXPECT_TRUE(bytes.has_value()) << mime;
        EXPECT_TRUE(temp.Write(name, bytes.value_or(QByteArray()).toStdString()));
        return temp.File(name);
    }
};

TEST_F(SystemClipboardTest, AFullCopyIsListedAndItsPicturesReadByOtherPrograms)
{
    QImage image(QSize(60, 40), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    CComPtr<IAnnotation4Base> picture = PasteboardUtil::currentPasteboard()->createAnnotationFromImage(image);
    ASSERT_NE(picture, nullptr);
    CAnnotationArray set;
    set.Add(picture);
    PasteboardUtil::currentPasteboard()->fillPasteboard(set);

    const std::optional<QByteArray> targets =
        Run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "TARGETS", "-o"});
    ASSERT_TRUE(targets.has_value());
    const QList<QByteArray> listed = targets->split('\n');
    for (const char* mime : {kOrvelAnnotationMimeType, kOrvelAnnotationExternalMimeType, kUriListMimeType,
                             kPdfMimeType, kTiffMimeType})
        EXPECT_TRUE(listed.contains(QByteArray(mime))) << mime << " in " << targets->toStdString();

    const std::string tiff = ReadWithXclip(kTiffMimeType, "copy.tiff");
    const std::optional<std::string> tiffInfo = CommandOutput("tiffinfo " + Quote(tiff) + " 2>&1");
    ASSERT_TRUE(tiffInfo.has_value());
    EXPECT_NE(tiffInfo->find("Image Width:"), std::string::npos) << *tiffInfo;

    const std::string pdf = ReadWithXclip(kPdfMimeType, "copy.pdf");
    const std::optional<std::string> pdfInfo = CommandOutput("pdfinfo " + Quote(pdf) + " 2>&1");
    ASSERT_TRUE(pdfInfo.has_value());
    const size_t pages = pdfInfo->find("Pages:");
    ASSERT_NE(pages, std::string::npos) << *pdfInfo;
    EXPECT_EQ(std::stoi(pdfInfo->substr(pages + 6)), 1) << *pdfInfo;
}

TEST_F(SystemClipboardTest, APictureAndATextFromXclipPasteAsObjects)
{
    const std::string png = WritePicture("from-xclip.png", QSize(70, 50));
    ASSERT_TRUE(Run(QStringLiteral("xclip"),
                    {"-selection", "clipboard", "-t", "image/png", "-i", QString::fromStdString(png)})
                    .has_value());
    ASSERT_TRUE(WaitForFormat(QStringLiteral("image/png")));
    const UINT before = ObjectCount();
    EXPECT_TRUE(PasteboardUtil::currentPasteboard()->addPasteboardObjectToDocument());
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(Object(before)->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);

    ASSERT_TRUE(Run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, QByteArray("Words from xclip"))
                    .has_value());
    ASSERT_TRUE(WaitForFormat(QStringLiteral("text/plain")));
    EXPECT_TRUE(PasteboardUtil::currentPasteboard()->addPasteboardObjectToDocument());
    ASSERT_EQ(ObjectCount(), before + 2);
    EXPECT_EQ(Object(before + 1)->GetAnnotationType(), ANNOTATION_TEXT);
    // Hands the clipboard back, so that xclip ends.
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
}

// A capture that another program holds on the clipboard, as the capture
// program and the board software hand theirs over, lands on a new page.
TEST_F(SystemClipboardTest, AScreenCaptureAnotherProgramHoldsLandsOnANewPage)
{
    QFile png(QString::fromStdString(WritePicture("capture.png", QSize(90, 60))));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const std::string xml = "<svg><image x=\"0\" y=\"0\" width=\"90\" height=\"60\" xlink:href=\"data:;base64," +
                            png.readAll().toBase64().toStdString() + "\"/></svg>";
    ASSERT_TRUE(temp.Write("capture.xml", xml));
    ASSERT_TRUE(Run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", QLatin1String(kOrvelScreenCaptureMimeType),
                                              "-i", QString::fromStdString(temp.File("capture.xml"))})
                    .has_value());
    ASSERT_TRUE(WaitForFormat(QLatin1String(kOrvelScreenCaptureMimeType)));
    const UINT pages = document->GetPageListModel()->GetNumberOfPages();
    window->GetScreenCapture(true);
    ASSERT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 1);
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Object(0)->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    const RectF rect = RawRect(Object(0));
    EXPECT_NEAR(rect.Width, 90.0f, 0.5f);
    EXPECT_NEAR(rect.Height, 60.0f, 0.5f);
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
}

} // namespace
