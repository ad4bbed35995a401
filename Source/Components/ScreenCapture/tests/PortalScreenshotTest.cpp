// The capture program's portal road against a stand-in for the desktop's
// screenshot portal on a private session bus (dbus-run-session starts one
// for the run; elsewhere the tests are skipped, so that no session's real
// portal is ever asked): whether the portal is there, what the call asks,
// and each of the portal's answers. The last test runs the whole capture
// through the portal and hands it to a stand-in of the main program.
#include "MainProgramDouble.h"

#include "ScreenCapture/CaptureXml.h"
#include "ScreenCapture/PortalScreenshot.h"
#include "ScreenCapture/ScreenCaptureProgram.h"

#include "TestSupport/ScratchFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 15000;

// The picture a capture's text carries inline.
QImage PictureOf(const QByteArray& capture)
{
    const QByteArray start = "base64,";
    const qsizetype from = capture.indexOf(start);
    const qsizetype to = capture.indexOf('"', from);
    if (from < 0 || to < 0)
        return QImage();
    const QByteArray png = QByteArray::fromBase64(capture.mid(from + start.size(), to - from - start.size()));
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

class PortalScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("VANTRICA_PRIVATE_SESSION_BUS"))
            GTEST_SKIP() << "runs only on a private session bus (ctest's screen_capture_tests:portal)";
        ASSERT_TRUE(m_scratch.IsReady());
        ASSERT_TRUE(Bus().isConnected()) << "no session bus";
        // The desktop's picture: its corners tell its orientation.
        m_picture = QImage(64, 48, QImage::Format_RGB32);
        m_picture.fill(qRgb(200, 60, 40));
        QPainter(&m_picture).fillRect(0, 0, 8, 8, Qt::white);
        m_pictureFile = QString::fromStdString(m_scratch.U8("Screenshot.png"));
        ASSERT_TRUE(m_picture.save(m_pictureFile, "PNG"));
    }
    void TearDown() override
    {
        if (m_standIn.state() != QProcess::NotRunning) {
            m_standIn.kill();
            m_standIn.waitForFinished(5000);
        }
        // The name is free again for the next test.
        if (Bus().isConnected())
            EXPECT_TRUE(
                QTest::qWaitFor([] { return !Bus().interface()->isServiceRegistered(kPortalName); }, kWaitMs))
                << "the stand-in still owns the portal's name";
    }

    static QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

    // The stand-in portal, once it owns the portal's name.
    void StartPortal(QStringList arguments)
    {
        arguments << QStringLiteral("--record") << Recorded();
        m_standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_standIn.start(QStringLiteral(VANTRICA_PORTAL_STANDIN), arguments);
        ASSERT_TRUE(m_standIn.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_standIn.canReadLine() || m_standIn.state() != QProcess::Running; },
                                    kWaitMs));
        ASSERT_EQ(m_standIn.readLine().trimmed(), QByteArray("ready"));
    }
    QString Recorded() const { return QString::fromStdString(m_scratch.U8("call")); }
    // The call's parent window and options as the portal got them.
    QStringList Call() const
    {
        QStringList lines = QString::fromStdString(m_scratch.Read("call")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }

    struct tagOUTCOME
    {
        ePortalResult result;
        QImage picture;
    };
    std::optional<tagOUTCOME> Take(bool interactive, std::chrono::milliseconds limit = kPortalAnswerTimeLimit)
    {
        CPortalScreenshot portal(Bus());
        portal.SetAnswerTimeLimit(limit);
        std::optional<tagOUTCOME> outcome;
        QObject::connect(&portal, &CPortalScreenshot::finished, [&](ePortalResult result, const QImage& picture) {
            EXPECT_FALSE(outcome.has_value()) << "finished twice";
            outcome = tagOUTCOME{result, picture};
        });
        portal.Take(interactive);
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs));
        return outcome;
    }

    static constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
    ScratchFolder m_scratch;
    QImage m_picture;
    QString m_pictureFile;
    QProcess m_standIn;
};

TEST_F(PortalScreenshotTest, IsNotOfferedWithoutAPortal)
{
    EXPECT_FALSE(CPortalScreenshot::IsOffered(Bus()));
}

TEST_F(PortalScreenshotTest, IsNotOfferedByAPortalWithoutScreenshots)
{
    StartPortal({QStringLiteral("--no-screenshot")});
    EXPECT_FALSE(CPortalScreenshot::IsOffered(Bus()));
}

TEST_F(PortalScreenshotTest, IsOfferedByAPortalWithScreenshots)
{
    StartPortal({QStringLiteral("--picture"), m_pictureFile});
    EXPECT_TRUE(CPortalScreenshot::IsOffered(Bus()));
}

TEST_F(PortalScreenshotTest, TakesThePictureThePortalSaved)
{
    StartPortal({QStringLiteral("--picture"), m_pictureFile});
    const auto outcome = Take(true);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, ePortalResult::Taken);
    EXPECT_EQ(outcome->picture.convertToFormat(QImage::Format_RGB32), m_picture);
    // The desktop's file is the desktop's.
    EXPECT_TRUE(m_scratch.Exists("Screenshot.png"));
    const QStringList call = Call();
    ASSERT_EQ(call.size(), 4) << call.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(call[0].startsWith(QStringLiteral("handle_token=vantrica"))) << call[0].toStdString();
    EXPECT_EQ(call[1], QStringLiteral("interactive=true"));
    EXPECT_EQ(call[2], QStringLiteral("modal=true"));
    EXPECT_EQ(call[3], QStringLiteral("parent_window="));
}

TEST_F(PortalScreenshotTest, WholeScreenAsksForNoDialog)
{
    StartPortal({QStringLiteral("--picture"), m_pictureFile});
    const auto outcome = Take(false);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, ePortalResult::Taken);
    EXPECT_TRUE(Call().contains(QStringLiteral("interactive=false")));
}

struct AnswerCase
{
    const char* name;
    QStringList arguments; // "<picture>" stands for the picture's file
    ePortalResult result;
};

class PortalAnswerTest : public PortalScreenshotTest, public testing::WithParamInterface<AnswerCase>
{};

TEST_P(PortalAnswerTest, EndsAsTheAnswerSays)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("<picture>"), m_pictureFile);
    if (arguments.contains(QStringLiteral("<garbage>"))) {
        ASSERT_TRUE(m_scratch.Write("garbage.png", "not a picture"));
        arguments.replaceInStrings(QStringLiteral("<garbage>"), QString::fromStdString(m_scratch.U8("garbage.png")));
    }
    StartPortal(arguments);
    const auto outcome = Take(true, 500ms);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->result, GetParam().result);
    EXPECT_TRUE(outcome->picture.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PortalAnswerTest,
    testing::Values(
        AnswerCase{"CancelledByTheUser", {"--picture", "<picture>", "--response", "1"}, ePortalResult::Cancelled},
        AnswerCase{"FailedInThePortal", {"--picture", "<picture>", "--response", "2"}, ePortalResult::Failed},
        // Only a file of this machine is read.
        AnswerCase{"AnAddressElsewhere", {"--uri", "https://example.invalid/Screenshot.png"}, ePortalResult::Failed},
        AnswerCase{"NoAddressAtAll", {"--uri", ""}, ePortalResult::Failed},
        AnswerCase{"AFileThatIsNoPicture", {"--picture", "<garbage>"}, ePortalResult::Failed},
        AnswerCase{"AMissingFile", {"--uri", "file:///nonexistent/Screenshot.png"}, ePortalResult::Failed},
        // A portal that never answers is given up on in time.
        AnswerCase{"NeverAnswered", {"--silent"}, ePortalResult::Failed}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The whole program on the portal road: the portal's picture goes onto the
// clipboard and the main program is told to paste it on a new page.
TEST_F(PortalScreenshotTest, ProgramHandsThePortalsPictureToTheMainProgram)
{
    StartPortal({QStringLiteral("--picture"), m_pictureFile});
    CMainProgramDouble mainProgram;
    const QString socket = QString::fromStdString(m_scratch.U8("server"));
    ASSERT_TRUE(mainProgram.Listen(socket));
    tagCAPTUREOPTIONS options;
    options.chooseRegion = false;
    CScreenCaptureProgram program(options, Bus(), socket);
    std::optional<int> status;
    QObject::connect(&program, &CScreenCaptureProgram::finished, [&](int done) { status = done; });
    program.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value(); }, kWaitMs));
    EXPECT_EQ(*status, kCaptureTaken);
    EXPECT_TRUE(Call().contains(QStringLiteral("interactive=false")));
    EXPECT_EQ(mainProgram.pastes, std::vector<bool>{true});
    ASSERT_EQ(mainProgram.captures.size(), 1u);
    EXPECT_EQ(PictureOf(mainProgram.captures[0]), m_picture);
}

} // namespace
