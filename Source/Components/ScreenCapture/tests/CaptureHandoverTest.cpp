// The hand-over of a capture to the running main program: through the
// clipboard and the single-instance server's paste message, as the board
// software hands its captures over, and what becomes of it when the
// program is not there, does not read it, or does not answer.
#include "MainProgramDouble.h"

#include "ScreenCapture/CaptureHandover.h"

#include "instance/ServerObject.h"

#include "TestSupport/ScratchFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 10000;

class CaptureHandoverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        m_path = QString::fromStdString(m_scratch.U8("server"));
        QGuiApplication::clipboard()->clear();
    }

    // Hands the capture over; the result once it finished.
    std::optional<eHandOverResult> HandOver(bool newPage, std::chrono::milliseconds limit = kHandOverTimeLimit)
    {
        CCaptureHandover handover(m_capture, newPage, m_path);
        handover.SetTimeLimit(limit);
        std::optional<eHandOverResult> result;
        QObject::connect(&handover, &CCaptureHandover::finished, [&](eHandOverResult done) {
            EXPECT_FALSE(result.has_value()) << "finished twice";
            result = done;
        });
        handover.Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
        return result;
    }

    ScratchFolder m_scratch;
    QString m_path;
    QByteArray m_capture = "<svg><image x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></svg>";
    CMainProgramDouble m_program;
};

TEST_F(CaptureHandoverTest, PasteMessageAndQuestionFollowTheCaptureOntoTheClipboard)
{
    ASSERT_TRUE(m_program.Listen(m_path));
    EXPECT_EQ(HandOver(true), eHandOverResult::Taken);
    ASSERT_EQ(m_program.requests.size(), 2u);
    EXPECT_EQ(m_program.requests[0].call, eKDIPCCall::PostMessage);
    EXPECT_EQ(static_cast<uint32_t>(m_program.requests[0].message), CServerObject::ScreenCapturePasteMessage());
    EXPECT_EQ(m_program.requests[0].second, 1) << "a new page is asked for";
    EXPECT_EQ(m_program.requests[1].call, eKDIPCCall::SendMessage);
    EXPECT_EQ(m_program.requests[1].message, kBoardSoftwareQueryMessage);
    ASSERT_EQ(m_program.captures.size(), 1u);
    EXPECT_EQ(m_program.captures[0], m_capture);
    // The capture is of no use to anyone else: the clipboard is emptied.
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(left == nullptr || !left->hasFormat(QLatin1String(kScreenCaptureMimeType)));
}

TEST_F(CaptureHandoverTest, CurrentPageIsAskedForWithAZero)
{
    ASSERT_TRUE(m_program.Listen(m_path));
    EXPECT_EQ(HandOver(false), eHandOverResult::Taken);
    EXPECT_EQ(m_program.pastes, std::vector<bool>{false});
}

TEST_F(CaptureHandoverTest, WithoutARunningProgramNothingIsTaken)
{
    EXPECT_EQ(HandOver(true), eHandOverResult::NoProgram);
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(left == nullptr || !left->hasFormat(QLatin1String(kScreenCaptureMimeType)));
}

TEST_F(CaptureHandoverTest, AnAnswerWithoutAReadIsNotTaken)
{
    m_program.read = false;
    ASSERT_TRUE(m_program.Listen(m_path));
    EXPECT_EQ(HandOver(true), eHandOverResult::NotTaken);
    EXPECT_EQ(m_program.pastes.size(), 1u);
}

TEST_F(CaptureHandoverTest, AProgramThatNeverAnswersIsGivenUpOnInTime)
{
    m_program.answer = false;
    ASSERT_TRUE(m_program.Listen(m_path));
    // It read the capture, but the paste was never seen to end.
    EXPECT_EQ(HandOver(true, 300ms), eHandOverResult::NotTaken);
    EXPECT_EQ(m_program.captures.size(), 1u);
}

TEST_F(CaptureHandoverTest, AnotherOwnerOfTheClipboardIsLeftAlone)
{
    ASSERT_TRUE(m_program.Listen(m_path));
    // Another program copies something while the paste runs.
    m_program.read = false;
    CCaptureHandover handover(m_capture, true, m_path);
    std::optional<eHandOverResult> result;
    QObject::connect(&handover, &CCaptureHandover::finished, [&](eHandOverResult done) { result = done; });
    handover.Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied meanwhile"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied meanwhile"));
}

} // namespace
