// What the board client sends the service for each request, checked in the
// fake service's log against frames its own encoder writes, and what the
// blocking requests do with the answers they get.
#include "BoardClientFixture.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace BoardTest;
using namespace std::chrono_literals;

namespace {
// Codec items of a window registration: six parameters, each a buffer of a
// type byte and the value.
std::vector<std::string> RegisterWindowItems(int32_t id, int32_t top, int32_t left, int32_t width, int32_t height,
                                             bool attach)
{
    // "i:6" is the parameter count. The five geometry values share one type prefix. The attach
    // flag has its own prefix, then 01 to attach or 00 not to.
    std::vector<std::string> items = {"i:6"};
    for (int32_t value : {id, top, left, width, height})
        items.push_back("buf:05" + IntHex(value));
    items.push_back(attach ? "buf:0201" : "buf:0200");
    return items;
}

// Each command tells the codec to encode a frame of the given message id and kind 1 from the
// items. RunCodecBatch runs them all in one batch.
std::vector<std::string> Encode(int id, std::vector<std::string> items)
{
    std::vector<std::string> command = {"encode", "--id", std::to_string(id), "--kind", "1"};
    command.insert(command.end(), items.begin(), items.end());
    return command;
}
} // namespace

TEST_F(BoardClientTest, RequestsReachTheServiceAsItsEncoderWritesThem)
{
    // The script answers the board-status request with a report. The first attach sends that
    // request and blocks on it, so an answer keeps it from waiting out its time-out.
    ASSERT_TRUE(StartService({{"replyboards 17 v4=0"}}));
    ASSERT_TRUE(MakeConnectedClient());
    m_client->SetKDSDK2EventHandler(&m_handler);

    CKDSDKWnd wnd, moved, other;
    // The fractional sizes and origins show the truncation in the frames: 100.7 is sent as 100,
    // and -10.5 is sent as -10.
    wnd.SetWindowRect(100.7f, 200.2f, 640.9f, 480.5f);
    moved.SetWindowRect(-10.5f, -20.9f, 30.99f, 40.01f);
    other.SetWindowRect(1.0f, 1.0f, 1.0f, 1.0f);
    // Each step, and the frames it sends: codec commands, or "blocking" for
    // a blocking request whose blocking id the client chose.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::vector<std::vector<std::string>> frames;
    };
    // This marker is never encoded. Its frame is checked only by id 16 and kind 2.
    const std::vector<std::string> blocking = {"blocking"};
    // Steps run in order and share the client's window records. Ids come from the attaches: wnd
    // gets 1 and other gets 2. moved is never attached, so its frame carries id 0. Board -1 is
    // sent unchanged, and 0x1FF is sent as 255.
    const Step steps[] = {
        {"first attach asks for the status first and gives id 1",
         [&] { m_client->AttachHWND(wnd, false); },
         {blocking, Encode(14, RegisterWindowItems(1, 100, 200, 640, 480, false))}},
        {"second attach of the record: same id, sent again",
         [&] { m_client->AttachHWND(wnd, true); },
         {Encode(14, RegisterWindowItems(1, 100, 200, 640, 480, true))}},
        {"a window not listed is moved: sent, negative origins truncated toward zero",
         [&] { m_client->WindowMoved(moved); },
         {Encode(189, {"i:0", "i:-10", "i:-20", "i:30", "i:40"})}},
        {"focus", [&] { m_client->WindowHasFocus(wnd, true); }, {Encode(190, {"i:1", "i:1"})}},
        {"focus lost", [&] { m_client->WindowHasFocus(wnd, false); }, {Encode(190, {"i:1", "i:0"})}},
        {"board events from all boards",
         [&] { m_client->SendMouseEvents(wnd, KDSDK_MOUSE_EVENT_BOARD, -1); },
         {Encode(21, {"i:1", "i:2", "i:-1"})}},
        {"mouse events of a board above 255",
         [&] { m_client->SendMouseEvents(wnd, KDSDK_MOUSE_EVENT_MOUSE, 0x1FF); },
         {Encode(21, {"i:1", "i:1", "i:255"})}},
        {"tool descriptions on", [&] { m_client->SendXMLToolChanges(true); }, {Encode(27, {"i:1"})}},
        {"tool descriptions off", [&] { m_client->SendXMLToolChanges(false); }, {Encode(27, {"i:0"})}},
        {"detach", [&] { m_client->DetachWnd(wnd); }, {Encode(26, {"i:1"})}},
        {"another window gets the next id",
         [&] { m_client->AttachHWND(other, false); },
         {Encode(14, RegisterWindowItems(2, 1, 1, 1, 1, false))}},
        {"moving a listed window",
         [&] { m_client->WindowMoved(other); },
         {Encode(189, {"i:2", "i:1", "i:1", "i:1", "i:1"})}},
    };

    // The frames are flattened in send order, and each carries its step's name for the trace.
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> names;
    for (const Step& step : steps) {
        step.act();
        for (const std::vector<std::string>& frame : step.frames) {
            commands.push_back(frame);
            names.push_back(step.name);
        }
    }
    // The blocking markers are dropped here, so encoded lines up index by index with the commands
    // that are not blocking. next walks it below.
    std::vector<std::vector<std::string>> encodable;
    for (const std::vector<std::string>& command : commands)
        if (command != blocking)
            encodable.push_back(command);
    const std::vector<std::string> encoded = SocketLibTest::RunCodecBatch(encodable);
    ASSERT_EQ(encoded.size(), encodable.size());

    // Frame 0 on connection 1 comes before any step, so each step's frames start at index 1.
    ASSERT_TRUE(WaitForFrames(1, 1 + commands.size()));
    const std::vector<LoggedFrame> frames = FramesOf(1);
    ASSERT_EQ(frames.size(), 1 + commands.size());
    size_t next = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const LoggedFrame& frame = frames[1 + i];
        if (commands[i] == blocking) {
            EXPECT_EQ(frame.id, 16);
            EXPECT_EQ(frame.kind, 2);
        } else {
            // The codec's frame without its four length bytes.
            EXPECT_EQ(frame.hex, encoded[next++].substr(8));
        }
    }
    EXPECT_EQ(wnd.GetId(), 1);
    EXPECT_EQ(other.GetId(), 2);
    EXPECT_EQ(moved.GetId(), 0);
    // The detach removed one of the two records of the window.
    const std::vector<_REG_WND> windows = m_client->GetRegisteredWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].wnd.GetId(), 1);
    EXPECT_TRUE(windows[0].bAttach);
    EXPECT_EQ(windows[1].wnd.GetId(), 2);
    // The move changed the listed record's rectangle, not the primary window's.
    float top, left, width, height;
    // other was set to 1.0 for every value, and the move leaves the listed record's top at 1.0.
    windows[1].wnd.GetWindowRect(top, left, width, height);
    EXPECT_EQ(top, 1.0f);
    EXPECT_EQ(m_client->GetPrimaryWindow().GetId(), 2);
}

TEST_F(BoardClientTest, BlockingRequestsTakeWhatTheServiceAnswers)
{
    struct Case
    {
        const char* name;
        bool serviceRunning;
        std::vector<std::string> script;
        // Board-status requests sent in turn, and what follows.
        int requests;
        bool known;
        size_t boards;
        int connectedBoards;
        size_t statusChanges;
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds below;
    };
    // kBlockingMs is the client's time-out for a blocking request. The silent case has to wait
    // most of it, and the unconnected case has to finish in under half of it.
    const auto blocking = std::chrono::milliseconds(kBlockingMs);
    const Case cases[] = {
        {"a report replaces the settings", true, {"replyboards 17 v4=0 v4=3 v4=0"}, 1, true, 3, 2, 1, 0ms, blocking},
        {"an undecodable report changes nothing",
         true,
         {"replyboards 17 v4=0", "reply 17 02000000"},
         2,
         true,
         1,
         1,
         1,
         0ms,
         blocking},
        {"a silent service", true, {}, 1, false, 0, 0, 0, blocking - 20ms, blocking + 2s},
        {"unconnected", false, {}, 1, false, 0, 0, 0, 0ms, blocking / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketLibTest::CFakeBoardService fake;
        if (c.serviceRunning) {
            ASSERT_TRUE(fake.Start(KDSDKGUID, c.script, ServiceOptions()));
        }
        CRecordingEventHandler handler;
        auto client = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
        client->SetKDSDK2EventHandler(&handler);
        if (c.serviceRunning) {
            ASSERT_TRUE(ConnectClient(client.get()));
        }
        // Only the last request is timed. In the undecodable case, that is the second one, which
        // got an answer and returns quickly.
        std::chrono::steady_clock::duration last{};
        for (int i = 0; i < c.requests; ++i) {
            const auto start = std::chrono::steady_clock::now();
            client->SendRequestBoardStatusUpdate();
            last = std::chrono::steady_clock::now() - start;
        }
        EXPECT_GE(last, c.atLeast);
        EXPECT_LT(last, c.below);
        EXPECT_EQ(client->IsBoardStatusKnown(), c.known);
        EXPECT_EQ(client->GetBoardSettings().size(), c.boards);
        const std::vector<RecordedCall> calls = handler.Calls();
        EXPECT_EQ(calls.size(), c.statusChanges);
        for (const RecordedCall& call : calls) {
            EXPECT_EQ(call.text, "OnKDSDKBoardStatusChange()");
            // Status changes reach the handler on the thread that made the request.
            EXPECT_EQ(call.thread, std::this_thread::get_id());
        }
        // A known status is not asked for again.
        EXPECT_EQ(client->GetConnectedBoardCount(), c.connectedBoards);
        if (c.known) {
            // The wait gives a second status request, if the client sent one, time to reach the
            // log. The count must still be the first frame plus one per request made.
            std::this_thread::sleep_for(100ms);
            EXPECT_EQ(ParseFrames(fake.ConnectionLines(1, "FRAME")).size(), 1u + c.requests);
        }
    }
}

TEST_F(BoardClientTest, CurrentBoardIsTheAnswersIntegerOrZero)
{
    struct Case
    {
        const char* name;
        bool serviceRunning;
        std::vector<std::string> script;
        int32_t board;
    };
    // The client asks with id 22 and takes only an id 23 reply whose payload decodes. Anything
    // else, including no connection, gives 0.
    const Case cases[] = {
        {"an answer", true, {"reply 23 07000000"}, 7},
        {"an answer that does not decode", true, {"reply 23 0700"}, 0},
        {"another response id", true, {"reply 24 07000000"}, 0},
        {"unconnected", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketLibTest::CFakeBoardService fake;
        if (c.serviceRunning) {
            ASSERT_TRUE(fake.Start(KDSDKGUID, c.script, ServiceOptions()));
        }
        auto client = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
        if (c.serviceRunning) {
            ASSERT_TRUE(ConnectClient(client.get()));
        }
        EXPECT_EQ(client->GetCurrentBoard(), c.board);
        if (c.serviceRunning) {
            const std::vector<LoggedFrame> frames = ParseFrames(fake.ConnectionLines(1, "FRAME"));
            // There are two frames: the first frame on the connection, and the one current-board
            // request.
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[1].id, 22);
            EXPECT_EQ(frames[1].kind, 2);
        }
    }
}

// The windows ask with a short time-out of their own, so that a service that
// does not answer costs them that much, not the client's long one.
TEST_F(BoardClientTest, TheShortCurrentBoardQuestionSaysWhetherAnAnswerCame)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        bool answered;
        int32_t board;
    };
    const Case cases[] = {
        {"an answer", {"reply 23 07000000"}, true, 7},
        {"no answer", {}, false, 0},
        {"an answer that does not decode", {"reply 23 0700"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocketLibTest::CFakeBoardService fake;
        ASSERT_TRUE(fake.Start(KDSDKGUID, c.script, ServiceOptions()));
        auto client = std::make_unique<CKDSDKInternal>(CKDSDKInternal::APPLICATION_CLIENT_KIND);
        ASSERT_TRUE(ConnectClient(client.get()));
        // answered starts as the opposite of the expected value, so the check proves that the call
        // wrote it.
        bool answered = !c.answered;
        const auto start = std::chrono::steady_clock::now();
        // Each case, even a silent service, has to return within half of kBlockingMs when given a
        // 100 ms time-out.
        EXPECT_EQ(client->GetCurrentBoard(100, &answered), c.board);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBlockingMs / 2));
        EXPECT_EQ(answered, c.answered);
    }
}
