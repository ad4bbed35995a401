// End-to-end runs of screen captures: the Insert menu's Screen Capture
// starts the capture program shipped beside the program, whose picture of
// the screen arrives on a new page; a capture the board software announces
// through the single-instance server lands on the page shown; and without
// the capture program the command does nothing, silently.
#include "EndToEndFixture.h"

#include "foundation/WindowMessages.h"
#include "instance/KDIPCAddress.h"
#include "instance/KDIPCFrames.h"
#include "instance/ServerObject.h"
#include "pageengine/PasteboardContent.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocalSocket>

#include <unistd.h>

namespace {

// The board software's capture of the second run: a red picture.
constexpr QRgb kCaptureRed = qRgb(220, 40, 40);
constexpr int kCaptureWidth = 400;
constexpr int kCaptureHeight = 300;
// A paste puts an object's frame, its resize handles included, at the
// page's corner: the picture itself lies this far in.
constexpr float kHandleMargin = 8.0f;

// The pictures of a saved lesson's package, by their pixel sizes.
std::vector<QSize> PackagePictureSizes(const QString& lesson, const QString& tree)
{
    int exitCode = -1;
    RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), lesson, QStringLiteral("-d"), tree}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    std::vector<QSize> sizes;
    QDirIterator found(tree + QStringLiteral("/images"), QDir::Files);
    while (found.hasNext())
        sizes.push_back(QImageReader(found.next()).size());
    return sizes;
}

} // namespace

// The capture program, started from the Insert menu, lets the user choose
// what to capture on the frozen screen; Return takes the whole screen, and
// the picture, handed over through the clipboard, arrives on a new page
// after the one shown: at the page's corner, narrowed to 790 units, with
// every pixel of the 1280 x 1024 screen kept in the lesson.
TEST_F(ProgramEndToEnd, TakesAScreenCaptureFromTheMenuOntoANewPage)
{
    // No session bus: the capture program reads the screen from the X
    // server, as on a desktop without the screenshot portal.
    EnvironmentGuard noBus;
    noBus.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_scratch.U8("no-session-bus"));
    ASSERT_TRUE(WritePictureLesson(m_lesson, m_root));
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    QImage screen;
    ASSERT_TRUE(WaitForStillScreen(
        QStringLiteral("picture shown"),
        [](const QImage& image) { return ColourCount(image, kPageView, kPictureBackground, 8) > 20000; }, &screen))
        << "the lesson's picture is not shown";
    ReadMenuTitles(screen);
    ASSERT_FALSE(HasFatalFailure());
    // Counted, not bounded: the capture holds the page sorter's thumbnail
    // of the picture too.
    const int shownPicture = ColourCount(screen, kPageView, kPictureBackground, 8);

    ChooseFromMenu(QStringLiteral("screen capture"), 3, kScreenCaptureDowns);
    ASSERT_FALSE(HasFatalFailure());
    const QString chooser = AppearingWindow(QStringLiteral("^Screen Capture$"), kStartLimit);
    ASSERT_FALSE(chooser.isEmpty()) << "the capture program did not start";
    // The chooser lies over the screen, the page veiled under it.
    ASSERT_TRUE(WaitForScreen(QStringLiteral("chooser shown"), [](const QImage& image) {
        return ColourCount(image, kPageView, kPictureBackground, 8) == 0;
    })) << "the chooser does not cover the screen";
    // The chooser takes the keyboard itself; it is given the focus besides.
    m_display->Xdotool({QStringLiteral("windowfocus"), chooser});
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));

    // The new page shows the screen's picture: the lesson's picture in it,
    // smaller than it was shown.
    ASSERT_TRUE(WaitForStillScreen(
        QStringLiteral("capture shown"),
        [&](const QImage& image) {
            const int inCapture = ColourCount(image, kPageView, kPictureBackground, 8);
            return m_display->VisibleWindows(QStringLiteral("^Screen Capture$")).empty() && inCapture > 2000 &&
                   inCapture < shownPicture * 8 / 10;
        },
        &screen))
        << "the capture is not shown on a page of its own";

    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 2u) << "the capture did not get a page of its own";
    EXPECT_EQ(pages[0].size(), 1u) << "the shown page changed";
    ASSERT_EQ(pages[1].size(), 1u);
    const PageObject& capture = pages[1][0];
    EXPECT_EQ(capture.type, ANNOTATION_RASTER_IMAGE);
    EXPECT_NEAR(capture.left, kHandleMargin, 0.5f);
    EXPECT_NEAR(capture.top, kHandleMargin, 0.5f);
    EXPECT_NEAR(capture.right - capture.left, 790.0f, 0.5f);
    EXPECT_NEAR(capture.bottom - capture.top, 790.0f * 1024.0f / 1280.0f, 0.5f);
    const std::vector<QSize> pictures = PackagePictureSizes(m_lesson, m_root + QStringLiteral("/saved"));
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), QSize(1280, 1024)), pictures.end())
        << "no picture of the screen's size in the lesson";
}

// The board software puts its capture on the clipboard and posts the paste
// message to the program's single-instance server: the capture lands at
// the corner of the page shown.
TEST_F(ProgramEndToEnd, PastesTheBoardSoftwaresCaptureOnThePageShown)
{
    QImage screen;
    StartOnTheLesson(&screen);
    ASSERT_FALSE(HasFatalFailure());

    QImage picture(kCaptureWidth, kCaptureHeight, QImage::Format_RGB32);
    picture.fill(kCaptureRed);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    const QString capture = m_root + QStringLiteral("/capture.xml");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg><image x=\"0\" y=\"0\" width=\"" + QByteArray::number(kCaptureWidth) + "\" height=\"" +
               QByteArray::number(kCaptureHeight) + "\" xlink:href=\"data:;base64," + png.toBase64() + "\"/></svg>");
    file.close();
    int exitCode = -1;
    RunAndRead(QStringLiteral("xclip"),
               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                QLatin1String(kOrvelScreenCaptureMimeType), QStringLiteral("-i"), capture},
               &exitCode);
    ASSERT_EQ(exitCode, 0) << "xclip could not take the clipboard";

    // The paste message as the board software posts it, to the server of the
    // program's window class in its runtime folder.
    QLocalSocket server;
    server.connectToServer(m_root + QStringLiteral("/runtime/") +
                           QString::fromStdString(KDIPCConnectionName(FindWindow(u"VantricaUniqueClass", nullptr))));
    ASSERT_TRUE(server.waitForConnected(10000)) << server.errorString().toStdString();
    const auto frame = EncodeKDIPCRequest(
        {eKDIPCCall::PostMessage, static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage()), 0, 0});
    server.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    ASSERT_TRUE(server.waitForBytesWritten(10000));
    server.disconnectFromServer();

    ASSERT_TRUE(WaitForStillScreen(
        QStringLiteral("capture pasted"),
        [](const QImage& image) {
            const QRect red = ColourBounds(image, kPageView, kCaptureRed);
            // At the page's top-left corner, as wide as it is high by 4 to 3.
            return !red.isNull() && red.left() < kPageView.left() + 40 && red.top() < kPageView.top() + 40 &&
                   std::abs(red.width() * 3 - red.height() * 4) < 30;
        },
        &screen))
        << "the capture is not shown at the page's corner";

    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 1u) << "the capture asked for no page of its own";
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0].type, ANNOTATION_RASTER_IMAGE);
    EXPECT_NEAR(pages[0][0].left, kHandleMargin, 0.5f);
    EXPECT_NEAR(pages[0][0].top, kHandleMargin, 0.5f);
    EXPECT_NEAR(pages[0][0].right, kHandleMargin + kCaptureWidth, 0.5f);
    EXPECT_NEAR(pages[0][0].bottom, kHandleMargin + kCaptureHeight, 0.5f);
}

// A copy of the program in a folder without the capture program: Screen
// Capture starts nothing and says nothing, and the window goes on working.
TEST_F(ProgramEndToEnd, StaysSilentWithoutTheCaptureProgram)
{
    const QString built = QFileInfo(QStringLiteral(VANTRICA_PROGRAM)).canonicalFilePath();
    const QString bin = m_root + QStringLiteral("/prefix/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/Vantrica");
    // The copy finds what the program ships where the build keeps it.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(built, program));
    }
    ASSERT_TRUE(QFile::link(QFileInfo(built).absolutePath() + QStringLiteral("/../share"),
                            m_root + QStringLiteral("/prefix/share")));
    ASSERT_FALSE(QFileInfo::exists(bin + QStringLiteral("/ScreenCapture")));

    StartProgram({m_lesson}, program);
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    QImage screen;
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<QString> windows = m_display->VisibleWindows(QStringLiteral(".+"));

    ChooseFromMenu(QStringLiteral("screen capture"), 3, kScreenCaptureDowns);
    ASSERT_FALSE(HasFatalFailure());
    // The window answers the next command: a stroke with the pen. Anything
    // the command showed would be up by now.
    DrawTheStrokeWithThePenTool();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_display->VisibleWindows(QStringLiteral(".+")), windows) << m_display->DescribeWindows().toStdString();

    PageObject only;
    SaveQuitAndReadTheOnlyObject(&only);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(only.type, ANNOTATION_PEN);
}
