// The single-instance server over a real local socket in a scratch runtime
// folder: its name, one instance per name, stale sockets, the answers, the
// capture paste, and what it refuses.
#include "shell/KDIPCServer.h"
#include "instance/ServerObject.h"

#include "instance/TestSupport/RecordingCaptureHost.h"

#include "foundation/WindowMessages.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Window number every fixture server is started with. The connection name carries it in
// hexadecimal, so 2 gives a name ending in "2".
constexpr int kWindowNumber = 2;
// Limit in milliseconds for each wait on the socket or the event loop. A server that never answers
// then fails the test instead of hanging it.
constexpr int kWaitMs = 5000;

// The paste message number is taken from CServerObject itself, so the tests post the number the
// root object reacts to. kPaste + 1 then serves as a posted message it does not know.
const int32_t kPaste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());

// A program of the board software talking to the server.
class CClient
{
public:
    // Blocks for up to kWaitMs. It returns false when nothing accepts at path.
    bool Connect(const QString& path)
    {
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(kWaitMs);
    }
    // Joins the encoded frames into one buffer, so several requests go out in a single write and
    // the server has to split them itself.
    void Send(const std::vector<tagKDIPCREQUEST>& requests)
    {
        QByteArray bytes;
        for (const auto& request : requests) {
            const auto frame = EncodeKDIPCRequest(request);
            bytes.append(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
        }
        SendBytes(bytes);
    }
    void SendBytes(const QByteArray& bytes)
    {
        // flush hands the bytes to the socket now, so the server can read them during the client's
        // next wait.
        m_socket.write(bytes);
        m_socket.flush();
    }
    // The next answer, while the event loop runs the server.
    std::optional<int32_t> Answer()
    {
        // qWaitFor spins the event loop while it waits, and that loop is also what runs the
        // in-process server. A timeout gives nullopt, which compares unequal to any expected
        // answer.
        if (!QTest::qWaitFor([&] { return m_socket.bytesAvailable() >= 4; }, kWaitMs))
            return std::nullopt;
        std::array<uint8_t, kKDIPCAnswerSize> answer{};
        m_socket.read(reinterpret_cast<char*>(answer.data()), static_cast<qint64>(answer.size()));
        return DecodeKDIPCAnswer(answer);
    }
    // Returns -1 when no answer arrives in time, a value no test expects.
    int32_t Ask(int32_t message)
    {
        Send({{eKDIPCCall::SendMessage, message, 0, 0}});
        return Answer().value_or(-1);
    }
    bool WaitUntilClosed()
    {
        // Turns true once the server has closed this connection from its side.
        return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::UnconnectedState; }, kWaitMs);
    }
    QLocalSocket& Socket() { return m_socket; }

private:
    QLocalSocket m_socket;
};

class KDIPCServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // XDG_RUNTIME_DIR is pointed at the scratch folder before m_path is computed, so the
        // socket of every test lands in that folder.
        ASSERT_TRUE(m_scratch.IsReady());
        m_environment.Set("XDG_RUNTIME_DIR", m_scratch.Path());
        m_path = KDIPCServer::SocketPath(KDIPCServer::ConnectionName(kWindowNumber));
    }

    std::unique_ptr<KDIPCServer> Start() { return KDIPCServer::initWithWnd(kWindowNumber, &m_root); }

    ScratchFolder m_scratch;
    EnvironmentGuard m_environment;
    // Declared before m_root, which is given its address, so the host is built before the root
    // object and destroyed after it.
    CRecordingCaptureHost m_host;
    CServerObject m_root{&m_host};
    QString m_path;
};

// The first check holds only where FindWindow yields 2. The hexadecimal is lowercase and unpadded:
// 255 gives "ff" and 0x1A gives "1a". Without XDG_RUNTIME_DIR, the path becomes the temp folder,
// the name, a dash and the effective user id.
TEST_F(KDIPCServerTest, NameCarriesTheWindowNumberInHexadecimal)
{
    EXPECT_EQ(KDIPCServer::ConnectionName(FindWindow(u"VantricaUniqueClass", nullptr)),
              u"com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer2");
    EXPECT_EQ(KDIPCServer::ConnectionName(255), u"com.quelbrix.ORVELBoardSoftwareDistributedObjectsServerff");
    EXPECT_EQ(KDIPCServer::ConnectionName(0x1A), u"com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer1a");

    EXPECT_EQ(m_path, QString::fromStdString(m_scratch.U8("com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer2")));
    m_environment.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(KDIPCServer::SocketPath(QStringLiteral("name")),
              QDir::tempPath() + QStringLiteral("/name-") + QString::number(::geteuid()));
}

TEST_F(KDIPCServerTest, SendMessageAnswersNineToTheQuestionAndZeroToAnythingElse)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    // Only 0x463 is answered 9. Its neighbour 0x464 and 0 get 0.
    EXPECT_EQ(client.Ask(0x463), 9);
    EXPECT_EQ(client.Ask(0x464), 0);
    EXPECT_EQ(client.Ask(0), 0);
    // The same message sent through SendMessageTimeout is answered 0, not 9.
    client.Send({{eKDIPCCall::SendMessageTimeout, 0x463, 0, 0}});
    EXPECT_EQ(client.Answer(), 0);

    // Several requests in one write, and one split over two writes.
    client.Send({{eKDIPCCall::SendMessage, 0x463, 0, 0}, {eKDIPCCall::SendMessage, 1, 0, 0}});
    EXPECT_EQ(client.Answer(), 9);
    EXPECT_EQ(client.Answer(), 0);
    // One frame split after 7 of the 20 bytes these offsets assume. For 50 ms the first part alone
    // must get no answer, and the remaining 13 bytes must complete the request.
    const auto frame = EncodeKDIPCRequest({eKDIPCCall::SendMessage, 0x463, 0, 0});
    client.SendBytes(QByteArray(reinterpret_cast<const char*>(frame.data()), 7));
    EXPECT_FALSE(QTest::qWaitFor([&] { return client.Socket().bytesAvailable() > 0; }, 50));
    client.SendBytes(QByteArray(reinterpret_cast<const char*>(frame.data()) + 7, 13));
    EXPECT_EQ(client.Answer(), 9);
}

// The server holds only a few requests of a peer at a time; a burst far
// larger than that is still read to its end and answered in order.
TEST_F(KDIPCServerTest, BurstLargerThanTheServersBufferIsAnsweredInOrder)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    // Even i asks 0x463 and expects 9, while odd i sends i itself and expects 0. A dropped or
    // reordered answer therefore shows as a mismatch at its index, and ASSERT_EQ stops at the
    // first one.
    constexpr int kRequests = 1000;
    std::vector<tagKDIPCREQUEST> burst;
    for (int i = 0; i < kRequests; ++i)
        burst.push_back({eKDIPCCall::SendMessage, i % 2 == 0 ? 0x463 : i, 0, 0});
    client.Send(burst);
    for (int i = 0; i < kRequests; ++i)
        ASSERT_EQ(client.Answer(), i % 2 == 0 ? 9 : 0) << "answer " << i;
}

TEST_F(KDIPCServerTest, SecondServerOfTheSameNameFailsAndTheFirstKeepsServing)
{
    auto first = Start();
    ASSERT_TRUE(first);
    CRecordingCaptureHost otherHost;
    CServerObject otherRoot(&otherHost);
    // The name is taken, so the second server gets nullptr. Nothing sent later may reach
    // otherHost.
    EXPECT_EQ(KDIPCServer::initWithWnd(kWindowNumber, &otherRoot), nullptr);

    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    EXPECT_EQ(client.Ask(0x463), 9);
    // A posted request gets no answer. The Ask after it returns only once the paste has run, since
    // requests run in order.
    client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 1}});
    EXPECT_EQ(client.Ask(0x463), 9);
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"new document"});
    EXPECT_TRUE(otherHost.m_calls.empty());

    // Once the first goes, the name is free again.
    first.reset();
    EXPECT_FALSE(QFile::exists(m_path));
    EXPECT_TRUE(KDIPCServer::initWithWnd(kWindowNumber, &otherRoot));
}

// A socket file whose server is gone, as a crashed instance leaves it.
void LeaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path must also hold the terminating zero that the zeroed address supplies, hence the
    // strict less-than.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// Start has to see that nothing listens on the existing socket file, replace it, and serve on the
// same path.
TEST_F(KDIPCServerTest, StaleSocketOfACrashedInstanceIsReplaced)
{
    LeaveStaleSocket(m_path);
    ASSERT_TRUE(QFile::exists(m_path));
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    EXPECT_EQ(client.Ask(0x463), 9);
}

// A regular file at the socket path makes Start fail and keeps the file's content unchanged.
TEST_F(KDIPCServerTest, FileThatIsNotASocketIsLeftAlone)
{
    ASSERT_TRUE(m_scratch.Write(QFile::encodeName(QFileInfo(m_path).fileName()).toStdString(), "user data"));
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(m_scratch.Read(QFile::encodeName(QFileInfo(m_path).fileName()).toStdString()), "user data");
}

TEST_F(KDIPCServerTest, SocketIsTheUsersAlone)
{
    auto server = Start();
    ASSERT_TRUE(server);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // 077 masks the group and other permission bits. All of them must be clear.
    EXPECT_EQ(status.st_mode & 077, 0u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

// With no document open, a paste whose last field is 1 creates a new document and sets both flags.
// With a document open, a paste whose last field is 0 captures and clears the capture flag.
TEST_F(KDIPCServerTest, PastePostedWithAndWithoutADocument)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 1}});
    // Requests run in order: once this is answered, the paste has run.
    EXPECT_EQ(client.Ask(0), 0);
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"new document"});
    EXPECT_TRUE(m_root.getHasCaptureFlag());
    EXPECT_TRUE(m_root.getNewPageFlag());

    // The recording host now reports an open document, which leads the paste to "capture".
    m_host.m_bDocumentOpen = true;
    client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 0}});
    EXPECT_EQ(client.Ask(0), 0);
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"new document", "capture"}));
    EXPECT_FALSE(m_root.getHasCaptureFlag());
}

// Two posts that must do nothing: the number after kPaste, and 0x463, which is only answered when
// sent. The Ask after them proves both were read.
TEST_F(KDIPCServerTest, UnknownPostedMessageDoesNothing)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    client.Send({{eKDIPCCall::PostMessage, kPaste + 1, 0, 1}, {eKDIPCCall::PostMessage, 0x463, 0, 1}});
    EXPECT_EQ(client.Ask(0x463), 9);
    EXPECT_TRUE(m_host.m_calls.empty());
    EXPECT_FALSE(m_root.getHasCaptureFlag());
}

TEST_F(KDIPCServerTest, PeerOfAnotherUserIsDroppedUnheard)
{
    // The server serves a user other than the one this test runs as.
    auto server = KDIPCServer::initWithWnd(kWindowNumber, &m_root, ::geteuid() + 1);
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    // Nothing runs, not even the paste that precedes the question, and no answer is written before
    // the close.
    client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 1}, {eKDIPCCall::SendMessage, 0x463, 0, 0}});
    EXPECT_TRUE(client.WaitUntilClosed());
    EXPECT_EQ(client.Socket().bytesAvailable(), 0);
    EXPECT_TRUE(m_host.m_calls.empty());
    EXPECT_FALSE(m_root.getHasCaptureFlag());
}

TEST_F(KDIPCServerTest, MalformedFrameClosesTheConnectionAndRunsNothingAfterIt)
{
    auto server = Start();
    ASSERT_TRUE(server);
    struct Case
    {
        const char* label;
        size_t offset;
        uint8_t value;
    };
    // Offset 1 is changed to break the magic and offset 4 to name an unknown call. In each case
    // the connection closes with no answer, and the valid paste and question after the broken
    // frame never run.
    for (const Case& c : {Case{"wrong magic", 1, 'x'}, Case{"unknown call", 4, 9}}) {
        CClient client;
        ASSERT_TRUE(client.Connect(m_path));
        auto broken = EncodeKDIPCRequest({eKDIPCCall::PostMessage, kPaste, 0, 1});
        broken[c.offset] = c.value;
        const auto paste = EncodeKDIPCRequest({eKDIPCCall::PostMessage, kPaste, 0, 1});
        const auto question = EncodeKDIPCRequest({eKDIPCCall::SendMessage, 0x463, 0, 0});
        QByteArray bytes;
        for (const auto& frame : {broken, paste, question})
            bytes.append(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
        client.SendBytes(bytes);
        EXPECT_TRUE(client.WaitUntilClosed()) << c.label;
        EXPECT_EQ(client.Socket().bytesAvailable(), 0) << c.label;
        EXPECT_TRUE(m_host.m_calls.empty()) << c.label;
    }
    // Other connections are served as before.
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    EXPECT_EQ(client.Ask(0x463), 9);
}

TEST_F(KDIPCServerTest, TruncatedFrameOfAPeerThatLeavesRunsNothing)
{
    auto server = Start();
    ASSERT_TRUE(server);
    {
        CClient client;
        ASSERT_TRUE(client.Connect(m_path));
        const auto paste = EncodeKDIPCRequest({eKDIPCCall::PostMessage, kPaste, 0, 1});
        // 19 bytes is one short of a whole frame. The peer then leaves, so the partial paste must
        // be dropped instead of run.
        client.SendBytes(QByteArray(reinterpret_cast<const char*>(paste.data()), 19));
        client.Socket().disconnectFromServer();
    }
    CClient next;
    ASSERT_TRUE(next.Connect(m_path));
    // An answer to the next peer shows the server still serves. An empty host record then shows
    // the partial frame never ran.
    EXPECT_EQ(next.Ask(0x463), 9);
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(KDIPCServerTest, PostedMessageOfAPeerThatLeftAtOnceStillRuns)
{
    auto server = Start();
    ASSERT_TRUE(server);
    {
        CClient client;
        ASSERT_TRUE(client.Connect(m_path));
        client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 0}});
        client.Socket().disconnectFromServer();
    }
    // The peer is gone before the server reads, yet its posted paste still runs. qWaitFor spins
    // the loop until the host records it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_host.m_calls.empty(); }, kWaitMs));
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"new document"});
}

TEST_F(KDIPCServerTest, ModalDialogHoldsRequestsUntilItCloses)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    // While a modal dialog is shown, the server must hold requests: no answer within 100 ms and no
    // host call.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    client.Send({{eKDIPCCall::PostMessage, kPaste, 0, 0}, {eKDIPCCall::SendMessage, 0x463, 0, 0}});
    EXPECT_FALSE(QTest::qWaitFor([&] { return client.Socket().bytesAvailable() > 0; }, 100));
    EXPECT_TRUE(m_host.m_calls.empty());

    // Hiding the dialog releases both requests in order, the paste first and then the answer 9.
    dialog.hide();
    EXPECT_EQ(client.Answer(), 9);
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"new document"});
}

TEST_F(KDIPCServerTest, ServerGoneClosesItsConnections)
{
    auto server = Start();
    ASSERT_TRUE(server);
    CClient client;
    ASSERT_TRUE(client.Connect(m_path));
    EXPECT_EQ(client.Ask(0x463), 9);
    // Destroying the server closes its open connections and removes the socket file.
    server.reset();
    EXPECT_TRUE(client.WaitUntilClosed());
    EXPECT_FALSE(QFile::exists(m_path));
}

} // namespace
