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

QByteArray BigEndian(quint32 value)
{
    QByteArray data;
    for (int shift = 24; shift >= 0; shift -= 8)
        data.append(static_cast<char>((value >> shift) & 0xFF));
    return data;
}

TEST(OpenRequest, RoundTripsAbsolutePaths)
{
    const QStringList paths{QStringLiteral("/home/t/Lesson one.vantrica"), QStringLiteral("/tmp/\u00e9t\u00e9.vantrica")};
    QStringList decoded;
    EXPECT_EQ(DecodeOpenRequest(EncodeOpenRequest(paths), &decoded), eOpenRequest::Complete);
    EXPECT_EQ(decoded, paths);
    EXPECT_EQ(DecodeOpenRequest(EncodeOpenRequest({}), &decoded), eOpenRequest::Complete);
    EXPECT_TRUE(decoded.isEmpty());
}

TEST(OpenRequest, EveryShortPrefixAsksForMore)
{
    const QByteArray whole = EncodeOpenRequest({QStringLiteral("/a/b.vantrica")});
    for (qsizetype length = 0; length < whole.size(); length++)
        EXPECT_EQ(DecodeOpenRequest(whole.left(length), nullptr), eOpenRequest::Incomplete) << length;
}

struct tagBADREQUEST
{
    const char* name;
    QByteArray data;
};

class BadOpenRequest : public testing::TestWithParam<tagBADREQUEST>
{};

TEST_P(BadOpenRequest, IsRefusedWhole)
{
    QStringList paths{QStringLiteral("untouched")};
    EXPECT_EQ(DecodeOpenRequest(GetParam().data, &paths), eOpenRequest::Invalid);
    EXPECT_EQ(paths, QStringList{QStringLiteral("untouched")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOpenRequest,
    testing::Values(tagBADREQUEST{"WrongMagic", QByteArray("XOP1") + BigEndian(0)},
                    tagBADREQUEST{"TooManyPaths", QByteArray("VOP1") + BigEndian(kOpenRequestMaxPaths + 1)},
                    tagBADREQUEST{"EmptyPath", QByteArray("VOP1") + BigEndian(1) + BigEndian(0)},
                    tagBADREQUEST{"LongPath", QByteArray("VOP1") + BigEndian(1) + BigEndian(kOpenRequestMaxPathBytes + 1)},
                    tagBADREQUEST{"RelativePath", QByteArray("VOP1") + BigEndian(1) + BigEndian(3) + "a/b"},
                    tagBADREQUEST{"NulInPath", QByteArray("VOP1") + BigEndian(1) + BigEndian(3) + QByteArray("/a\0", 3)},
                    tagBADREQUEST{"NotUtf8", QByteArray("VOP1") + BigEndian(1) + BigEndian(3) + "/\xff\xfe"},
                    tagBADREQUEST{"TrailingBytes", QByteArray("VOP1") + BigEndian(0) + "x"}),
    [](const testing::TestParamInfo<tagBADREQUEST>& info) { return info.param.name; });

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
