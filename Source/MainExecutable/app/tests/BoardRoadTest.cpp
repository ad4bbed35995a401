// The board's road through the program's own objects: the fake board
// service on loopback sends a pen's contacts; the board client queues them,
// the application delegate hands them over to the main loop, and the page
// view of the window that took board events draws the stroke. Services that
// misbehave (one that keeps a connection silent, one that floods the
// program with contacts) leave the main loop answering and memory bounded.
#include "AppControllerFixture.h"
#include "RecordingAppObjects.h"

#include "app/AppBoardLink.h"
#include "app/AppController.h"
#include "app/BoardConnection.h"
#include "board/KDSDKInternal.h"
#include "board/TestSupport/BoardTestSupport.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/ToolManager.h"
#include "pageview/WhiteboardView.h"

#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The recording factory with the program's own board objects.
class CRealBoardObjects : public CRecordingAppObjects
{
public:
    AppPtr<IBoardClient> CreateBoardClient() override
    {
        board = new CBoardClient;
        return Made<IBoardClient>("board client", board);
    }
    AppPtr<IBoardClientAdvanced> CreateBoardClientAdvanced() override
    {
        return Made<IBoardClientAdvanced>("board client extension", new CBoardClientAdvanced);
    }
    AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) override
    {
        handOffApplication = application;
        auto* handler = new CBoardEventHandler(application);
        eventHandler = handler;
        return Made<IBoardEventHandler>("board event handler", handler);
    }
    AppPtr<CBoardToTool> CreateBoardToTool(IBoardClient* client) override
    {
        return Made<CBoardToTool>("pen-tray converter", new CBoardToTool(client->Facade()));
    }
    CBoardEventHandler* eventHandler = nullptr;
    CBoardClient* board = nullptr;
};

// A non-projected contact (message 13): point, z, pointer id and action
// (1 down, 2 move, 3 up), as the fake's codec writes its frame body.
std::string ContactBody(int32_t x, int32_t y, int32_t pointer, int32_t action)
{
    const std::vector<std::string> frames = SocketLibTest::RunCodecBatch(
        {{"encode", "--id", "13", "--kind", "1", "i:" + std::to_string(x), "i:" + std::to_string(y), "i:0",
          "i:" + std::to_string(pointer), "i:" + std::to_string(action)}});
    return frames.size() == 1 && frames[0].size() > 8 ? frames[0].substr(8) : std::string();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The process's resident memory, from /proc/self/status, in kilobytes.
size_t ResidentKilobytesNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<size_t>(std::stoull(line.substr(6)));
    return 0;
}

// A page view's stand-in that notes every contact of the board's pens:
// its action ('D', 'M', 'U') and point.
class CContactLog : public IBoardEventTarget
{
public:
    struct Contact
    {
        char action;
        int32_t x, y;
    };
    void OnXYDown(int32_t x, int32_t y, int32_t, int32_t) override { contacts.push_back({'D', x, y}); }
    void OnXYMove(int32_t x, int32_t y, int32_t, int32_t) override
    {
        contacts.push_back({'M', x, y});
        // Busy, as a page view drawing the move would be.
        const auto end = std::chrono::steady_clock::now() + workPerMove;
        while (std::chrono::steady_clock::now() < end) {
        }
    }
    void OnXYUp(int32_t x, int32_t y, int32_t, int32_t) override
    {
        contacts.push_back({'U', x, y});
        ++ups;
    }

    std::vector<Contact> contacts;
    int ups = 0;
    std::chrono::microseconds workPerMove{0};
};

// The program's board event handler with the recording stand-in as its
// target, in place of a window's page view.
class CContactLogHandler : public IBoardEventHandler
{
public:
    explicit CContactLogHandler(KDSDK2PortMessageLoopbackProtocol* application) : m_handler(application)
    {
        m_handler.SetEventHandler(&target);
    }
    void SetEventHandler(IWhiteboardView*) override {}
    CKDSDK2EventHandler* KDSDKHandler() override { return &m_handler; }

    CContactLog target;

private:
    CKDSDK2EventHandlerImpl m_handler;
};

class CContactLogObjects : public CRealBoardObjects
{
public:
    AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) override
    {
        recorder = new CContactLogHandler(application);
        return Made<IBoardEventHandler>("board event handler", recorder);
    }
    CContactLogHandler* recorder = nullptr;
};

// A board service of the test's own on loopback: it takes connections,
// greets one only when told, and announces itself to the discovery group.
class CHeldService
{
public:
    explicit CHeldService(uint16_t discoveryPort) : m_discoveryPort(discoveryPort) {}
    ~CHeldService()
    {
        for (int peer : m_peers)
            ::close(peer);
    }
    // Announces the service until a connection comes; -1 when none came.
    int AcceptAnnounced()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            SocketLibTest::SendToDiscoveryGroup(m_discoveryPort,
                                                SocketLibTest::DiscoveryReply(101, KDSDKGUID, m_listener.Port()));
            const int peer = m_listener.Accept(std::chrono::milliseconds(100));
            if (peer >= 0) {
                m_peers.push_back(peer);
                return peer;
            }
        }
        return -1;
    }
    // The next connection, whichever way it comes (announced or retried).
    int Accept() { return AcceptAnnounced(); }
    static bool Greet(int peer) { return Write(peer, std::string(reinterpret_cast<const char*>(KDSDKGUID), 16)); }
    static bool Write(int peer, const std::string& bytes)
    {
        return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

private:
    uint16_t m_discoveryPort;
    SocketLibTest::CLoopbackListener m_listener;
    std::vector<int> m_peers;
};

class BoardRoadTest : public AppControllerFixture<CRealBoardObjects>
{
protected:
    void SetUpTest() override
    {
        if (SocketLibTest::FindPython().empty())
            GTEST_SKIP() << "python3 not found: the fake board service cannot run";
        if (!SocketLibTest::LoopbackMulticastWorks())
            GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
        // A private discovery port and a short search, as the program's
        // start-up search would otherwise take its full time.
        m_discoveryPort = SocketLibTest::FreeUdpPort();
        SocketLibSettings::SetDiscoveryPort(m_discoveryPort);
        SocketLibSettings::SetFindServerTimeoutMs(1000);
        SocketLibSettings::SetHandshakeTimeoutMs(3000);
        SocketLibSettings::SetBlockingRequestTimeoutMs(3000);
    }
    void TearDownTest() override { SocketLibSettings::ResetToDefaults(); }
    void Make()
    {
        tagAPPCONTROLLER_SERVICES services = RecordingServices(objects, prompts, links);
        services.quit = [] {};
        controller = std::make_unique<AppController>(services);
    }

    uint16_t m_discoveryPort = 0;
    SocketLibTest::CFakeBoardService service;
};

TEST_F(BoardRoadTest, APenOnTheBoardDrawsAStrokeOnTheActiveWindowsPage)
{
    const std::vector<std::string> bodies = {ContactBody(400, 400, 1, 1), ContactBody(800, 600, 1, 2),
                                             ContactBody(1200, 800, 1, 2), ContactBody(1600, 1000, 1, 3)};
    for (const std::string& body : bodies)
        ASSERT_FALSE(body.empty());
    // The service answers the status request of the program's
    // registration after it connected, waits for its tool-description
    // request, then gives the stroke in one go.
    ASSERT_TRUE(service.Start(KDSDKGUID,
                              {"replyboards 17", "await 3", "batch " + bodies[0] + " " + bodies[1] + " " + bodies[2] +
                                                                " " + bodies[3]},
                              {"--discovery-port", std::to_string(m_discoveryPort), "--auto-reply", "8:9"}));
    Make();
    ASSERT_NE(objects.eventHandler, nullptr);
    // Board 1's pen draws.
    controller->tools().manager()->SetPenTool(1, 0x0000FF, 3, 100, DashStyleSolid, LineCapRound, LineCapRound);

    CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow());
    ASSERT_NE(window, nullptr);
    CWhiteboardView* view = window->getWhiteboardView();
    ASSERT_NE(view, nullptr);
    // The window that becomes active names its view as the target.
    window->BecomesActiveWindow();
    EXPECT_EQ(objects.eventHandler->target(), view->boardEventTarget());
    // The search starts once the program has its window.
    EXPECT_EQ(service.LogLinesWithPrefix("QUERY").size(), 0u);
    controller->applicationDidFinishLaunching();

    INotePageModel* page = view->pages().currentModel();
    ASSERT_NE(page, nullptr);
    const UINT before = page->GetForegroundAnnotationCount();
    EXPECT_TRUE(PumpUntil([&] { return page->GetForegroundAnnotationCount() > before; }));
    EXPECT_EQ(page->GetForegroundAnnotationCount(), before + 1);
    controller->applicationWillTerminate();
}

// A service that answers the search but keeps its connections silent holds
// up nothing: the program starts, its main loop answers while the client
// waits for the greeting, and the board connects once the service greets
// a later connection, after which its pen's stroke reaches the page.
TEST_F(BoardRoadTest, AServiceThatKeepsItsConnectionSilentHoldsUpNothing)
{
    SocketLibSettings::SetBlockingRequestTimeoutMs(200);
    CHeldService held(m_discoveryPort);
    Make();
    CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow());
    ASSERT_NE(window, nullptr);
    window->BecomesActiveWindow();
    controller->tools().manager()->SetPenTool(1, 0x0000FF, 3, 100, DashStyleSolid, LineCapRound, LineCapRound);
    controller->applicationDidFinishLaunching();
    CKDSDKInternal* client = objects.board->Facade()->GetKDSDKInternal();

    // The client connects and waits for a greeting that does not come.
    const int silent = held.AcceptAnnounced();
    ASSERT_GE(silent, 0);
    bool answered = false;
    bool connectedWhenAnswered = true;
    QTimer::singleShot(0, [&] {
        answered = true;
        connectedWhenAnswered = client->IsConnected();
    });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    // No service has greeted yet: the main loop answered while the client
    // waited.
    EXPECT_FALSE(connectedWhenAnswered);
    EXPECT_FALSE(controller->board().isBoardAttached());

    // The client tries again; this time the service greets.
    const int greeted = held.Accept();
    ASSERT_GE(greeted, 0);
    ASSERT_TRUE(CHeldService::Greet(greeted));
    ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }));

    // Its pen's stroke lands on the page.
    CWhiteboardView* view = window->getWhiteboardView();
    INotePageModel* page = view->pages().currentModel();
    ASSERT_NE(page, nullptr);
    const UINT before = page->GetForegroundAnnotationCount();
    const std::vector<std::string> frames = SocketLibTest::RunCodecBatch(
        {{"encode", "--id", "13", "--kind", "1", "i:400", "i:400", "i:0", "i:1", "i:1"},
         {"encode", "--id", "13", "--kind", "1", "i:1600", "i:1000", "i:0", "i:1", "i:2"},
         {"encode", "--id", "13", "--kind", "1", "i:2000", "i:1200", "i:0", "i:1", "i:3"}});
    ASSERT_EQ(frames.size(), 3u);
    std::string bytes;
    for (const std::string& frame : frames) {
        const std::vector<unsigned char> raw = SocketLibTest::FromHex(frame);
        bytes.append(raw.begin(), raw.end());
    }
    ASSERT_TRUE(CHeldService::Write(greeted, bytes));
    EXPECT_TRUE(PumpUntil([&] { return page->GetForegroundAnnotationCount() > before; }));
    controller->applicationWillTerminate();
}

// A local service that sends a pen's contacts as fast as it can, far faster
// than the main loop handles them: the program's memory stays flat, every
// stroke still begins and ends, in order and at its latest point, and the
// main loop answers throughout.
TEST_F(BoardRoadTest, AFloodingServiceLeavesMemoryFlatAndEveryStrokeWhole)
{
    constexpr int kStrokes = 40;
    constexpr int kMoves = 5000;
    // The program's registration after connecting: its status request, its
    // tool-description request; then the flood.
    ASSERT_TRUE(service.Start(KDSDKGUID,
                              {"replyboards 17", "await 3",
                               "strokes " + std::to_string(kStrokes) + " " + std::to_string(kMoves) + " 1"},
                              {"--discovery-port", std::to_string(m_discoveryPort), "--auto-reply", "8:9"}));
    CContactLogObjects recording;
    CAppBoardLink link;
    link.create(recording);
    ASSERT_NE(recording.recorder, nullptr);
    // The window's work for each move, which makes it far slower than the
    // service.
    recording.recorder->target.workPerMove = std::chrono::microseconds(200);
    const CContactLog& target = recording.recorder->target;
    const size_t residentBefore = ResidentKilobytesNow();
    const size_t allocatedBefore = BoardTest::AllocatedBytes();
    size_t mostResident = residentBefore;
    size_t mostAllocated = allocatedBefore;
    int turnsDuringFlood = 0;
    // Other work of the main loop: a timer that runs at each of its turns.
    QTimer sampler;
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        mostResident = std::max(mostResident, ResidentKilobytesNow());
        mostAllocated = std::max(mostAllocated, BoardTest::AllocatedBytes());
        if (target.ups > 0 && target.ups < kStrokes)
            ++turnsDuringFlood;
    });
    sampler.start();
    link.startSearch();
    ASSERT_TRUE(PumpUntil([&] { return target.ups == kStrokes; }, std::chrono::seconds(600)))
        << target.ups << " strokes ended";
    sampler.stop();
    EXPECT_TRUE(service.WaitForLog("SENT", 1, std::chrono::seconds(10)));

    // Every stroke: its down, its moves in order, its latest point, its up.
    size_t at = 0;
    const std::vector<CContactLog::Contact>& contacts = target.contacts;
    for (int stroke = 0; stroke < kStrokes && !HasFailure(); ++stroke) {
        ASSERT_LT(at, contacts.size());
        EXPECT_EQ(contacts[at].action, 'D') << stroke;
        EXPECT_EQ(contacts[at].x, stroke);
        int32_t last = contacts[at].y;
        for (++at; at < contacts.size() && contacts[at].action == 'M'; ++at) {
            EXPECT_EQ(contacts[at].x, stroke);
            EXPECT_GT(contacts[at].y, last) << "stroke " << stroke;
            last = contacts[at].y;
        }
        EXPECT_EQ(last, kMoves) << "stroke " << stroke << " does not end at its latest point";
        ASSERT_LT(at, contacts.size());
        EXPECT_EQ(contacts[at].action, 'U') << stroke;
        EXPECT_EQ(contacts[at].x, stroke);
        ++at;
    }
    EXPECT_EQ(at, contacts.size());
    // The moves merged: far fewer reached the stand-in than were sent.
    EXPECT_LT(contacts.size(), static_cast<size_t>(kStrokes) * (kMoves + 2));
    EXPECT_GT(turnsDuringFlood, 10);
    // 200 000 contacts were sent, most of them while the window was behind:
    // held in unbounded queues they took about 19 MB more. The resident
    // size has a wide margin, as the sanitizers keep freed memory a while
    // (up to 256 MB) before they reuse it; the bytes allocated and not
    // freed are the sharp measure.
    EXPECT_LT(mostAllocated - allocatedBefore, 4u * 1024u * 1024u) << mostAllocated - allocatedBefore << " bytes more";
    EXPECT_LT(mostResident - residentBefore, 512u * 1024u) << mostResident - residentBefore << " kB more";
    link.free();
}

} // namespace
