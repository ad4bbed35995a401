// End-to-end run of the board: a stand-in of the board's service on the
// loopback interface is found, and its pen's stroke lands on the page and
// in the saved lesson.
#include "EndToEndFixture.h"

// A pen on the interactive board: the board's service (the fake, found
// through the standard discovery port once it announces itself) hands the
// pen tray's pen and then a stroke relative to the window; the page shows
// the ink along it and the saved lesson holds it as one pen stroke.
TEST_F(ProgramEndToEnd, DrawsABoardPensStrokeAndSavesIt)
{
    if (SocketLibTest::FindPython().empty())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    if (!SocketLibTest::LoopbackMulticastWorks())
        GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
    QImage before;
    StartOnTheLesson(&before);
    ASSERT_FALSE(HasFatalFailure());
    // The window's mediation gives the page to the board once the mouse
    // moves over it while no selection tool is chosen: the Draw menu's pen,
    // then a move of the mouse on the page.
    ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QStringLiteral("420"), QStringLiteral("520")}));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QStringLiteral("440"), QStringLiteral("530")}));
    before = Shot(QStringLiteral("before the board's stroke"));

    // The pen tray's black pen for pointer 1 (message 25), then a stroke of
    // window contacts (message 118: point, z, pointer, action, window,
    // origin, size) from x 100 to 400 at y 200 of the view.
    constexpr int kFirstX = 100;
    constexpr int kSteps = 30;
    constexpr int kStepX = 10;
    constexpr int kViewY = 200;
    std::vector<std::vector<std::string>> commands = {
        {"encode", "--id", "25", "--kind", "1", "i:1",
         "s:<polyline stroke=\"#000000\" stroke-width=\"3\" opacity=\"1\"/>"}};
    for (int i = 0; i <= kSteps; i++) {
        const int action = i == 0 ? 1 : (i == kSteps ? 3 : 2);
        commands.push_back({"encode", "--id", "118", "--kind", "1", "i:" + std::to_string(kFirstX + kStepX * i),
                            "i:" + std::to_string(kViewY), "i:0", "i:1", "i:" + std::to_string(action), "i:1", "i:0",
                            "i:0", "i:800", "i:600"});
    }
    const std::vector<std::string> frames = SocketLibTest::RunCodecBatch(commands);
    ASSERT_EQ(frames.size(), commands.size());
    std::string batch = "batch";
    for (size_t i = 1; i < frames.size(); i++)
        batch += " " + frames[i].substr(8);
    SocketLibTest::CFakeBoardService service;
    const uint16_t discovery = SocketLibSettings::GetDiscoveryPort();
    ASSERT_TRUE(service.Start(KDSDKGUID, {"await 1", "sleep 500", "send " + frames[0].substr(8), "sleep 200", batch},
                              {"--discovery-port", std::to_string(discovery), "--auto-reply", "8:9"}));
    // The program searched in the background once its window was up, found
    // nothing and listens on; its finder takes the service's announcement
    // (the service logs the connection once it has greeted it).
    ASSERT_TRUE(WaitUntil(
        [&] {
            SocketLibTest::SendToDiscoveryGroup(discovery,
                                                SocketLibTest::DiscoveryReply(101, KDSDKGUID, service.Port()));
            return service.WaitForLog("ACCEPTED", 1, 200ms);
        },
        kStepLimit, 100ms))
        << "the program did not connect to the board's service";

    // The ink: the screen row that gained the most dark pixels holds a run
    // as long as the stroke.
    const auto strokeRun = [&](const QImage& image) {
        int bestRow = -1;
        int bestCount = 0;
        for (int y = 0; y < std::min(image.height(), before.height()); y++) {
            int count = 0;
            for (int x = 0; x < std::min(image.width(), before.width()); x++)
                count += InkCount(image, QRect(x, y, 1, 1)) > 0 && InkCount(before, QRect(x, y, 1, 1)) == 0 ? 1 : 0;
            if (count > bestCount) {
                bestCount = count;
                bestRow = y;
            }
        }
        return bestRow >= 0 ? bestCount : 0;
    };
    QImage screen;
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("board stroke drawn"),
        [&](const QImage& image) { return strokeRun(image) >= kSteps * kStepX * 8 / 10; }, &screen))
        << "no ink along the board's stroke";

    // Saved and read back: one pen stroke as long as the one drawn.
    PageObject only;
    SaveQuitAndReadTheOnlyObject(&only);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(only.type, ANNOTATION_PEN);
    EXPECT_GT(only.right - only.left, 100.0f);
    EXPECT_LT(only.bottom - only.top, 30.0f);

    // The same by the outside tools: unzip takes the package apart and
    // xmllint finds the one page's one stroke.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    UnpackLesson(unpacked.path());
    ASSERT_FALSE(HasFatalFailure());
    const QStringList svgPages = QDir(unpacked.path()).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_EQ(svgPages.size(), 1) << svgPages.join(QLatin1Char(' ')).toStdString();
    int status = -1;
    const QString strokes =
        RunAndRead(QStringLiteral("xmllint"),
                   {QStringLiteral("--xpath"), QStringLiteral("count(//*[local-name()='polyline'])"),
                    unpacked.path() + QLatin1Char('/') + svgPages.front()},
                   &status);
    EXPECT_EQ(status, 0) << "xmllint refuses the saved page";
    EXPECT_EQ(strokes.trimmed(), QStringLiteral("1"));
}
