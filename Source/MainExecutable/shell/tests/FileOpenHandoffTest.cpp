// The hand-over of documents from a second start to the running copy: the
// request's form, and both sides over a socket in a private runtime folder.
#include "shell/FileOpenHandoff.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

class FileOpenHandoffTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.IsReady());
        m_environment.Set("XDG_RUNTIME_DIR", m_runtime.Path());
        m_path = CFileOpenHandoff::DefaultSocketPath();
    }

    // The second start runs in its own thread, as it would in its own
    // process, while this thread serves.
    bool HandOffWhileServing(const QStringList& paths, int timeoutMs = 3000)
    {
        std::atomic<int> result{-1};
        std::thread second([&] { result = CFileOpenHandoff::HandOff(m_path, paths, timeoutMs) ? 1 : 0; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
        second.join();
        return result == 1;
    }

    ScratchFolder m_runtime;
    EnvironmentGuard m_environment;
    QString m_path;
};

TEST_F(FileOpenHandoffTest, SocketLiesInThePrivateRuntimeFolder)
{
    EXPECT_EQ(m_path, QString::fromStdString(m_runtime.Path()) + QStringLiteral("/Vantrica.open"));
}

TEST_F(FileOpenHandoffTest, SecondStartHandsItsFilesToTheFirst)
{
    std::unique_ptr<CFileOpenHandoff> first = CFileOpenHandoff::Listen(m_path, ::geteuid());
    ASSERT_NE(first, nullptr);
    QSignalSpy received(first.get(), &CFileOpenHandoff::filesReceived);
    ASSERT_TRUE(HandOffWhileServing({QStringLiteral("/docs/a.vantrica"), QStringLiteral("relative.vantrica")}));
    ASSERT_TRUE(received.wait(2000) || received.count() == 1);
    ASSERT_EQ(received.count(), 1);
    const QStringList paths = received.at(0).at(0).toStringList();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0], QStringLiteral("/docs/a.vantrica"));
    // A relative name is made absolute by the second start, against its
    // own current folder.
    EXPECT_EQ(paths[1], QDir::current().absoluteFilePath(QStringLiteral("relative.vantrica")));
}

TEST_F(FileOpenHandoffTest, NothingListeningMeansTheSecondStartRunsOn)
{
    EXPECT_FALSE(CFileOpenHandoff::HandOff(m_path, {QStringLiteral("/docs/a.vantrica")}, 500));
}

TEST_F(FileOpenHandoffTest, OnlyOneCopyHoldsTheName)
{
    std::unique_ptr<CFileOpenHandoff> first = CFileOpenHandoff::Listen(m_path, ::geteuid());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CFileOpenHandoff::Listen(m_path, ::geteuid()), nullptr);
    first.reset();
    // A socket left behind by a copy that ended is taken over.
    EXPECT_NE(CFileOpenHandoff::Listen(m_path, ::geteuid()), nullptr);
}

TEST_F(FileOpenHandoffTest, PeerOfAnotherUserIsNotServed)
{
    std::unique_ptr<CFileOpenHandoff> first = CFileOpenHandoff::Listen(m_path, ::geteuid() + 1);
    ASSERT_NE(first, nullptr);
    QSignalSpy received(first.get(), &CFileOpenHandoff::filesReceived);
    EXPECT_FALSE(HandOffWhileServing({QStringLiteral("/docs/a.vantrica")}, 1000));
    QTest::qWait(50);
    EXPECT_EQ(received.count(), 0);
}

TEST_F(FileOpenHandoffTest, DamagedRequestIsDroppedAndTheServerGoesOn)
{
    std::unique_ptr<CFileOpenHandoff> first = CFileOpenHandoff::Listen(m_path, ::geteuid());
    ASSERT_NE(first, nullptr);
    QSignalSpy received(first.get(), &CFileOpenHandoff::filesReceived);
    QLocalSocket bad;
    bad.connectToServer(m_path);
    ASSERT_TRUE(bad.waitForConnected(1000));
    bad.write("NOPE and more");
    bad.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bad.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(HandOffWhileServing({QStringLiteral("/docs/b.vantrica")}));
}

} // namespace
