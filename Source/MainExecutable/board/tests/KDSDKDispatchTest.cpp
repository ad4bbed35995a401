// Incoming board messages: frames written by the fake service's own encoder
// reach the client over the connection and become calls on a recording
// handler, one message per hand-off on the test's main thread.
#include "BoardClientFixture.h"

#include "board/KDSDK2.h"

#include "SocketLib/Messages.h"

#include "TestSupport/ProcessGuards.h"

#include <clocale>
#include <random>
#include <thread>

using namespace BoardTest;
using namespace std::chrono_literals;

namespace {
// A frame body as the fake's codec writes it: its frame without the four
// length bytes.
std::vector<std::string> EncodeBodies(const std::vector<std::vector<std::string>>& messages)
{
    // Each message becomes one "encode" command of the fake's codec, with its items after the
    // word, so the whole list is encoded in a single RunCodecBatch run.
    std::vector<std::vector<std::string>> commands;
    for (const std::vector<std::string>& message : messages) {
        std::vector<std::string> command = {"encode"};
        command.insert(command.end(), message.begin(), message.end());
        commands.push_back(command);
    }
    std::vector<std::string> bodies;
    // Frames are hex text, so the four length bytes are the first eight characters. A frame of
    // eight characters or fewer still adds an empty body, so the result stays as long as the
    // input; callers assert that length.
    for (const std::string& frame : SocketLibTest::RunCodecBatch(commands))
        bodies.push_back(frame.size() > 8 ? frame.substr(8) : std::string());
    return bodies;
}

// Joins the bodies into one fake-service script line, each after a single space: {"0a01", "0b02"}
// gives "batch 0a01 0b02". The line is sent as one step of the script.
std::string Batch(const std::vector<std::string>& bodies)
{
    std::string line = "batch";
    for (const std::string& body : bodies)
        line += " " + body;
    return line;
}

// A one-way message of the id with the codec items.
std::vector<std::string> OneWay(int id, std::vector<std::string> items)
{
    // Kind 1 marks the message as one-way. For example, OneWay(13, {"i:1"}) gives {"--id", "13",
    // "--kind", "1", "i:1"}. The malformed-message test writes kind 2 by hand to show that another
    // kind is dropped.
    std::vector<std::string> message = {"--id", std::to_string(id), "--kind", "1"};
    message.insert(message.end(), items.begin(), items.end());
    return message;
}

// Tags each value as a codec integer item: {7, -2} gives "i:7", "i:-2".
std::vector<std::string> Ints(std::initializer_list<int32_t> values)
{
    std::vector<std::string> items;
    for (int32_t value : values)
        items.push_back("i:" + std::to_string(value));
    return items;
}

// A window-relative contact: point, z, pointer id, action, window id and
// the window's vertical and horizontal origin, width and height.
std::vector<std::string> WindowContact(int32_t x, int32_t y, int32_t z, int32_t pointer, int32_t action, int32_t top,
                                       int32_t left)
{
    // The window id is fixed at 9 and the size at 640 by 480. The expected call's point is the
    // contact's point minus the window origin. WindowContact(250, 130, ..., 100, 200) reports
    // OnXYDown(250-200, 130-100) = (50, 30).
    return OneWay(118, Ints({x, y, z, pointer, action, 9, top, left, 640, 480}));
}

// A non-projected contact: its point is the service's own.
std::vector<std::string> Marker(int32_t x)
{
    // Action 1 makes this a down on pointer 1 at (x, 0) with z 0, so it always yields one call.
    // The tests put one after other messages as a sentinel: its call arriving proves the client
    // kept dispatching.
    return OneWay(13, Ints({x, 0, 0, 1, 1}));
}
std::string MarkerCall(int32_t x)
{
    // Must match the recording handler's text for Marker(x) exactly, since the tests compare whole
    // call lists.
    return "OnXYNonProjectedDown(" + std::to_string(x) + ",0,0,1)";
}

std::string Utf16Hex(const char16_t* text)
{
    return UnitsHex(text);
}
} // namespace

// Dispatch tests that need a facade, its advanced wrapper and an attached window. Connect builds
// all three per test, and TearDown destroys them before the base fixture's teardown.
class BoardDispatchTest : public BoardClientTest
{
protected:
    // Connects a private facade's client to a service that answers the
    // status request, waits for the test's window, then sends the bodies.
    void Connect(const std::vector<std::string>& bodies, std::vector<std::string> extraScript = {})
    {
        // The batch goes out only after the client's third frame, which is the point the comment
        // above calls waiting for the window, so no contact arrives before the window is attached.
        // Any extra script lines run after the batch.
        std::vector<std::string> script = {"replyboards 17", "await 3", Batch(bodies)};
        script.insert(script.end(), extraScript.begin(), extraScript.end());
        ASSERT_TRUE(StartService({script}));
        // m_advanced is built on the facade's pointer, which is why TearDown resets it before the
        // facade.
        m_facade = std::make_unique<CKDSDK2>(true);
        m_advanced = std::make_unique<CKDSDK2Advanced>(m_facade.get());
        // The handler is set before connecting, because a message that arrives with no handler is
        // lost, as MessageBeforeAnyHandlerReachesNoOne shows.
        m_facade->SetEventHandler(&m_handler);
        ASSERT_TRUE(ConnectClient(m_facade->GetKDSDKInternal()));
        // The primary window, with fractional and negative origins.
        m_window.SetWindowRect(10.7f, -20.9f, 800.0f, 600.0f);
        m_facade->KDSDKAttach(m_window, false);
        // Drops any calls made while connecting and attaching, so the expectations count only the
        // batch's messages.
        m_handler.Clear();
    }

    // Runs the main thread's turns until count calls came.
    bool DrainUntil(size_t count)
    {
        // Each turn waits up to 50 ms for a pending hand-off and then drains whatever is queued.
        // Calls are counted on the handler, so a message that makes two calls counts twice. The
        // function returns false once kPatience has passed without enough calls.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (m_handler.CallCount() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_mainThread.WaitForPending(1, 50ms);
            m_mainThread.Drain(m_facade->GetKDSDKInternal());
        }
        return true;
    }

    // The wrapper goes first, then the facade, so neither outlives the client state the base
    // fixture tears down.
    void TearDown() override
    {
        m_advanced.reset();
        m_facade.reset();
        BoardClientTest::TearDown();
    }

    // Created fresh by Connect for each test.
    std::unique_ptr<CKDSDK2> m_facade;
    std::unique_ptr<CKDSDK2Advanced> m_advanced;
    // Primary window. Its origins shift the points of primary contacts (id 10).
    CKDSDKWnd m_window;
};

TEST_F(BoardDispatchTest, ActingMessagesCallTheHandlerWithTheirArguments)
{
    // As the skip message states, the 8-bit callbacks' text depends on the LC_CTYPE locale.
    // Without a UTF-8 locale the test skips instead of failing on the A calls.
    LocaleGuard utf8(LC_CTYPE, "C.UTF-8");
    if (!utf8.IsActive())
        GTEST_SKIP() << "no UTF-8 locale: the 8-bit texts cannot hold the test's characters";
    // "<g t="Ünï 😀"/>" in UTF-8 and UTF-16.
    const std::string textUtf8 = "<g t=\"\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80\"/>";
    const char16_t* textUtf16 = u"<g t=\"\u00DCn\u00EF \U0001F600\"/>";
    // The A callbacks are expected to report the same UTF-8 bytes the service sent, in the
    // fixture's hex form.
    const std::string textBytes = BytesHex(textUtf8.c_str());
    // Pairs one message with the calls it must make, in order. An empty list means the message is
    // taken but calls nothing.
    struct Case
    {
        const char* name;
        std::vector<std::string> message;
        std::vector<std::string> calls;
    };
    // Window contacts are offset by their own origin: the move case gives 5-(-30)=35 and
    // 6-(-40)=46. Primary contacts show x shifted by the -20.9 origin and y by the 10.7 one, each
    // truncated toward zero: x 100 gives 100-(-20)=120 and y 100 gives 100-10=90. Action 4 is a
    // hover for window and non-projected contacts but calls nothing for primary ones.
    const Case cases[] = {
        {"window contact down", WindowContact(250, 130, 5, 0x0103, 1, 100, 200), {"OnXYDown(50,30,5,259)"}},
        {"window contact move, negative origins", WindowContact(5, 6, 0, 7, 2, -40, -30), {"OnXYMove(35,46,0,7)"}},
        {"window contact up", WindowContact(0, 0, 1, 7, 3, 10, 20), {"OnXYUp(-20,-10,1,7)"}},
        {"window hover", WindowContact(300, 300, 0, 7, 4, 100, 100), {"OnXYHover(200,200,0,7)"}},
        {"window contact without action", WindowContact(1, 1, 0, 7, 0, 0, 0), {}},
        {"window contact of action 5", WindowContact(1, 1, 0, 7, 5, 0, 0), {}},
        // Relative to the primary window's origins (10.7, -20.9), truncated.
        {"primary contact down", OneWay(10, Ints({100, 100, 3, 0x0201, 1})), {"OnXYDown(120,90,3,513)"}},
        {"primary contact move", OneWay(10, Ints({-5, -5, 0, 1, 2})), {"OnXYMove(15,-15,0,1)"}},
        {"primary contact up", OneWay(10, Ints({0, 0, 0, 1, 3})), {"OnXYUp(20,-10,0,1)"}},
        {"primary hover calls nothing", OneWay(10, Ints({0, 0, 0, 1, 4})), {}},
        {"non-projected down", OneWay(13, Ints({-100, 7, 2, 5, 1})), {"OnXYNonProjectedDown(-100,7,2,5)"}},
        {"non-projected move", OneWay(13, Ints({1, 2, 3, 4, 2})), {"OnXYNonProjectedMove(1,2,3,4)"}},
        {"non-projected up", OneWay(13, Ints({1, 2, 3, 4, 3})), {"OnXYNonProjectedUp(1,2,3,4)"}},
        {"non-projected hover", OneWay(13, Ints({1, 2, 3, 4, 4})), {"OnXYNonProjectedHover(1,2,3,4)"}},
        {"non-projected action 9", OneWay(13, Ints({1, 2, 3, 4, 9})), {}},
        {"no tool", OneWay(11, {"i:11", "i:0", "ul:1", "f:2.5", "ul:3", "f:4.5", "i:5"}), {"OnNoTool(11)"}},
        {"pen", OneWay(11, {"i:12", "i:1", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {"OnPen(12)"}},
        {"eraser", OneWay(11, {"i:13", "i:2", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {"OnEraser(13)"}},
        {"rectangle", OneWay(11, {"i:14", "i:3", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {"OnRectangle(14)"}},
        {"line", OneWay(11, {"i:15", "i:4", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {"OnLine(15)"}},
        {"circle", OneWay(11, {"i:-16", "i:5", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {"OnCircle(-16)"}},
        {"tool kind 6", OneWay(11, {"i:17", "i:6", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {}},
        {"tool kind -1", OneWay(11, {"i:17", "i:-1", "ul:0", "f:0", "ul:0", "f:0", "i:0"}), {}},
        {"print", OneWay(12, Ints({21, 1})), {"OnPrint(21)"}},
        {"next", OneWay(12, Ints({22, 2})), {"OnNext(22)"}},
        {"previous", OneWay(12, Ints({23, 3})), {"OnPrevious(23)"}},
        {"clear", OneWay(12, Ints({24, 4})), {"OnClear(24)"}},
        {"button 0", OneWay(12, Ints({25, 0})), {}},
        {"button 5", OneWay(12, Ints({25, 5})), {}},
        {"page object XML",
         OneWay(20, {"s:" + textUtf8}),
         {"OnXMLAnnotW(" + Utf16Hex(textUtf16) + ")", "OnXMLAnnotA(" + textBytes + ")"}},
        {"empty page object XML", OneWay(20, {"s:"}), {"OnXMLAnnotW()", "OnXMLAnnotA()"}},
        {"tool description",
         OneWay(25, {"i:258", "s:" + textUtf8}),
         {"OnXMLToolChangeW(258," + Utf16Hex(textUtf16) + ")", "OnXMLToolChangeA(258," + textBytes + ")"}},
        {"board settings: one of two boards connected",
         OneWay(15, {"boards:v1=1,v4=0,name=Left;v1=2,v4=3"}),
         {"OnKDSDKBoardStatusChange()"}},
    };
    // Calls are appended case by case, so expected is the exact sequence only if messages are
    // handled in arrival order.
    std::vector<std::vector<std::string>> messages;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        messages.push_back(c.message);
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    }
    const std::vector<std::string> bodies = EncodeBodies(messages);
    ASSERT_EQ(bodies.size(), messages.size());
    Connect(bodies);
    // No turn of the main thread has run yet, so no board is reported connected. The same query
    // must be true after draining, which shows that handling the settings report changes it.
    EXPECT_FALSE(m_facade->KDSDKIsABoardConnected());
    ASSERT_TRUE(DrainUntil(expected.size()));
    // A pending count of zero shows that the messages which call nothing also had their hand-offs
    // taken, and that no extra hand-off is left.
    EXPECT_TRUE(m_mainThread.WaitForPending(0, 100ms));
    const std::vector<std::string> calls = m_handler.CallTexts();
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], expected[i]) << "call " << i;
    // The report made the status known: no request is sent for it.
    EXPECT_TRUE(m_facade->KDSDKIsABoardConnected());
    // Of the report's two records, exactly one counts as a connected board.
    EXPECT_EQ(m_facade->GetKDSDKInternal()->GetConnectedBoardCount(), 1);
    // The three frames are those the script awaited before the batch; a status request would have
    // made a fourth.
    EXPECT_EQ(ParseFrames(m_fake.ConnectionLines(1, "FRAME")).size(), 3u);
    // One hand-off per message, each taken on the test's thread.
    EXPECT_EQ(m_mainThread.HandOffs(), static_cast<int>(bodies.size()));
    for (const RecordedCall& call : m_handler.Calls())
        EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST_F(BoardDispatchTest, MessagesWithoutEffectCallNothingAndLeaveTheClientWorking)
{
    // Payload shapes reused below. Every id is paired with items the codec encodes well-formed,
    // yet none of these messages may call the handler.
    const std::vector<std::string> two = Ints({1, 2});
    const std::vector<std::string> three = Ints({1, 2, 3});
    const std::vector<std::string> four = Ints({1, 2, 3, 4});
    const std::vector<std::string> five = Ints({1, 2, 3, 4, 5});
    const std::vector<std::string> one = Ints({7});
    const std::vector<std::string> yes = {"b:1"};
    const std::vector<std::pair<int, std::vector<std::string>>> messages = {
        {57, four},
        {76, four},
        {83, five},
        {85, four},
        {87, four},
        {89, four},
        {93, five},
        {183, two},
        {256, two},
        {58, three},
        {66, three},
        {72, three},
        {73, three},
        {74, three},
        {75, three},
        {77, three},
        {91, three},
        {112, two},
        {129, two},
        {138, two},
        {143, two},
        {163, two},
        {167, two},
        {226, two},
        {61, one},
        {62, one},
        {67, one},
        {104, one},
        {107, one},
        {131, one},
        {132, one},
        {135, one},
        {136, one},
        {137, one},
        {140, one},
        {141, one},
        {142, one},
        {160, one},
        {243, one},
        {63, yes},
        {123, yes},
        {59, {"d:1.5", "d:-2", "d:3e10", "d:0", "d:0.25"}},
        {69, {"buf:0a0b", "i:2", "u8:3", "u8:4"}},
        {126, {"buf:", "i:0", "u8:0", "u8:255"}},
        {162, {"i:1", "i:2", "buf:010203", "i:3"}},
        {117, {"i:5", "b:1"}},
        {81, {"i:1", "i:2", "i:3", "b:1", "s:SN-\xC3\xA9-1"}},
        {147, {"i:1", "i:2", "i:3", "b:0", "s:rev B"}},
        {113, {"s:firmware \xF0\x9F\x98\x80.bin"}},
        {79, {}},
    };
    // Pins the list length, so removing an entry by accident fails here instead of quietly
    // weakening the test.
    ASSERT_EQ(messages.size(), 50u);
    // Each message is followed by a contact that must still arrive.
    std::vector<std::vector<std::string>> sent;
    std::vector<std::string> expected;
    // Marker i follows message i, so the expected calls are exactly markers 0 to 49. A message
    // that called something, swallowed the next message, or broke the stream would add, shift or
    // lose a marker.
    for (size_t i = 0; i < messages.size(); ++i) {
        sent.push_back(OneWay(messages[i].first, messages[i].second));
        sent.push_back(Marker(static_cast<int32_t>(i)));
        expected.push_back(MarkerCall(static_cast<int32_t>(i)));
    }
    const std::vector<std::string> bodies = EncodeBodies(sent);
    ASSERT_EQ(bodies.size(), sent.size());
    Connect(bodies);
    ASSERT_TRUE(DrainUntil(expected.size()));
    // After the last marker, one more wait and drain catch any late call. The equality check then
    // proves nothing extra was made.
    std::this_thread::sleep_for(100ms);
    m_mainThread.Drain(m_facade->GetKDSDKInternal());
    EXPECT_EQ(m_handler.CallTexts(), expected);
    // All 100 bodies, the markers included, got one hand-off each.
    EXPECT_EQ(m_mainThread.HandOffs(), static_cast<int>(bodies.size()));
    EXPECT_TRUE(m_facade->GetKDSDKInternal()->IsConnected());
}

TEST_F(BoardDispatchTest, MalformedAndUnknownMessagesAreDropped)
{
    std::vector<std::vector<std::string>> sent = {
        // A one-way message sent with the blocking-request kind.
        {"--id", "10", "--kind", "2", "--blocking", "77", "i:1", "i:1", "i:0", "i:1", "i:1"},
        Marker(1),
        // A window contact one integer short.
        OneWay(118, Ints({1, 2, 3, 4, 1, 9, 0, 0, 640})),
        Marker(2),
        // Ids outside the table, and a table slot without a handler.
        OneWay(261, Ints({1, 2, 3, 4, 1})),
        OneWay(-1, Ints({1, 2, 3, 4, 1})),
        OneWay(100000, Ints({1, 2, 3, 4, 1})),
        OneWay(14, Ints({1, 2, 3, 4, 1})),
        Marker(3),
        // A text whose count runs past the body.
        {"--id", "20", "--kind", "1", "us:50", "i:1"},
        Marker(4),
    };
    const std::vector<std::string> bodies = EncodeBodies(sent);
    // The extra lines send two short raw bodies, then Marker 5 in its own batch. Its call proves
    // the client outlived them.
    Connect(bodies, {"send 0d00", "send 0d0000", Batch(EncodeBodies({Marker(5)}))});
    ASSERT_TRUE(DrainUntil(5));
    // A late drain, so that a call made after Marker 5 would still show up and fail the
    // comparison.
    std::this_thread::sleep_for(100ms);
    m_mainThread.Drain(m_facade->GetKDSDKInternal());
    EXPECT_EQ(m_handler.CallTexts(),
              (std::vector<std::string>{MarkerCall(1), MarkerCall(2), MarkerCall(3), MarkerCall(4), MarkerCall(5)}));
    EXPECT_TRUE(m_facade->GetKDSDKInternal()->IsConnected());
}

TEST_F(BoardDispatchTest, SettingsReportThatDoesNotDecodeOnlyMakesTheStatusKnown)
{
    // The client's status is unknown until the first report; a count of 3
    // records with none behind it does not decode.
    const std::vector<std::string> bodies = EncodeBodies({
        OneWay(15, {"i:3"}),
        Marker(1),
        OneWay(15, {"boards:v4=0;v4=0"}),
        Marker(2),
        OneWay(15, {"i:3"}),
        Marker(3),
    });
    // Each report-and-marker pair is held back until the client sends one more frame. The first
    // pair follows the client's first frame, and the two focus calls below send the frames that
    // release the second and third pairs.
    ASSERT_TRUE(StartService({{"await 1", Batch({bodies[0], bodies[1]}), "await 2", Batch({bodies[2], bodies[3]}),
                               "await 3", Batch({bodies[4], bodies[5]})}}));
    CKDSDK2 facade(true);
    facade.SetEventHandler(&m_handler);
    CKDSDKInternal* client = facade.GetKDSDKInternal();
    ASSERT_TRUE(ConnectClient(client));
    // Drains on every poll of WaitUntil, so whatever became pending is handed off before the count
    // is checked.
    auto drainUntil = [&](size_t count) {
        return WaitUntil(
            [&] {
                m_mainThread.Drain(client);
                return m_handler.CallCount() >= count;
            },
            kPatience);
    };
    CKDSDKWnd marker;
    // The undecodable first report still makes the status known, but it leaves the settings empty
    // and calls nothing but the marker.
    ASSERT_TRUE(drainUntil(1));
    EXPECT_TRUE(client->IsBoardStatusKnown());
    EXPECT_TRUE(client->GetBoardSettings().empty());
    EXPECT_EQ(m_handler.CallTexts(), std::vector<std::string>{MarkerCall(1)});

    // Releases the second pair. Its two-record report decodes, which gives two settings and one
    // status-change call.
    facade.KDSDKWindowHasFocus(marker, true);
    ASSERT_TRUE(drainUntil(3));
    EXPECT_EQ(client->GetBoardSettings().size(), 2u);

    // The third report fails to decode again. The earlier two settings stay, and again only the
    // marker is called.
    facade.KDSDKWindowHasFocus(marker, true);
    ASSERT_TRUE(drainUntil(4));
    EXPECT_EQ(client->GetBoardSettings().size(), 2u);
    EXPECT_EQ(m_handler.CallTexts(),
              (std::vector<std::string>{MarkerCall(1), "OnKDSDKBoardStatusChange()", MarkerCall(2), MarkerCall(3)}));
    // No status request went out: the reports made the status known.
    EXPECT_EQ(ParseFrames(m_fake.ConnectionLines(1, "FRAME")).size(), 3u);
}

namespace {
// A body the client's own writer makes: a non-projected contact down at x.
COrvelPointer<MessageBufferIntf> ContactBody(int32_t id, int32_t x)
{
    // Five integers follow, the same payload Marker writes, so id 13 with x makes the same call as
    // Marker(x). Other ids let the test queue messages outside the table.
    MessagePtr message;
    CVariableIntMessage::Create(&message, id, 5, x, 0, 0, 1, 1);
    COrvelPointer<MessageBufferIntf> body;
    message->Serialize(&body);
    return body;
}
} // namespace

TEST_F(BoardClientTest, ProcessDataTakesAsManyAsAskedAndCountsTheRest)
{
    MakeClient();
    CRecordingEventHandler handler;
    m_client->SetKDSDK2EventHandler(&handler);
    // On an empty queue, both a limit of 1 and the negative limit report 0 left.
    EXPECT_EQ(m_client->ProcessData(1), 0);
    EXPECT_EQ(m_client->ProcessData(-1), 0);
    for (int32_t x : {1, 2, 3})
        m_client->QueueData(ContactBody(13, x));
    // A limit of zero takes nothing, calls nothing and reports 0, even with three queued.
    EXPECT_EQ(m_client->ProcessData(0), 0);
    EXPECT_EQ(handler.CallCount(), 0u);
    // One message taken and two remain, so the return value counts what is still queued.
    EXPECT_EQ(m_client->ProcessData(1), 2);
    EXPECT_EQ(handler.CallTexts(), std::vector<std::string>{MarkerCall(1)});
    // A negative limit takes everything queued.
    EXPECT_EQ(m_client->ProcessData(-1), 0);
    EXPECT_EQ(handler.CallTexts(), (std::vector<std::string>{MarkerCall(1), MarkerCall(2), MarkerCall(3)}));
    EXPECT_EQ(m_client->ProcessData(1), 0);
    // Ids outside the table are taken off the queue and dropped.
    for (int32_t id : {261, -1, 260})
        m_client->QueueData(ContactBody(id, 9));
    m_client->QueueData(ContactBody(13, 4));
    // Dropped messages count against the limit: the three out-of-table ids use up the limit of 3
    // with no call, and one message remains.
    EXPECT_EQ(m_client->ProcessData(3), 1);
    EXPECT_EQ(handler.CallCount(), 3u);
    EXPECT_EQ(m_client->ProcessData(5), 0);
    EXPECT_EQ(handler.CallTexts().back(), MarkerCall(4));
}

TEST_F(BoardClientTest, EachHandOffTakesOneMessageInArrivalOrder)
{
    const std::vector<std::string> bodies = EncodeBodies({Marker(1), Marker(2), Marker(3), Marker(4), Marker(5)});
    ASSERT_TRUE(StartService({{"await 1", Batch(bodies)}}));
    CKDSDK2 facade(true);
    CKDSDK2Advanced advanced(&facade);
    facade.SetEventHandler(&m_handler);
    ASSERT_TRUE(ConnectClient(facade.GetKDSDKInternal()));
    // All five hand-offs must be pending, and after a pause still exactly five, with no call yet.
    // Nothing is delivered until the test asks.
    ASSERT_TRUE(m_mainThread.WaitForPending(5, kPatience));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_mainThread.Pending(), 5);
    EXPECT_EQ(m_handler.CallCount(), 0u);
    for (int turn = 1; turn <= 5; ++turn) {
        // Each KDSDKProcessData(1) delivers the next marker in order on this thread and returns
        // how many remain. On turn 2, for example, it delivers Marker 2 and returns 3.
        EXPECT_EQ(advanced.KDSDKProcessData(1), 5 - turn);
        const std::vector<RecordedCall> calls = m_handler.Calls();
        ASSERT_EQ(calls.size(), static_cast<size_t>(turn));
        EXPECT_EQ(calls.back().text, MarkerCall(turn));
        EXPECT_EQ(calls.back().thread, std::this_thread::get_id());
    }
    EXPECT_EQ(advanced.KDSDKProcessData(1), 0);
}

TEST_F(BoardClientTest, HandlerThatAnswersZeroGetsEveryMessageAtOnceOnTheDeliveryThread)
{
    const std::vector<std::string> bodies = EncodeBodies({Marker(1), Marker(2), Marker(3)});
    ASSERT_TRUE(StartService({{"await 1", Batch(bodies)}}));
    CRecordingEventHandler handler; // no main thread: it answers 0
    CKDSDK2 facade(true);
    facade.SetEventHandler(&handler);
    ASSERT_TRUE(ConnectClient(facade.GetKDSDKInternal()));
    // With no main thread, every message is delivered on the client's own delivery thread. That is
    // one thread, distinct from the test's, and it still asks for one hand-off per message.
    ASSERT_TRUE(handler.WaitForCalls(3, kPatience));
    const std::vector<RecordedCall> calls = handler.Calls();
    EXPECT_EQ(handler.CallTexts(), (std::vector<std::string>{MarkerCall(1), MarkerCall(2), MarkerCall(3)}));
    for (const RecordedCall& call : calls) {
        EXPECT_NE(call.thread, std::this_thread::get_id());
        EXPECT_EQ(call.thread, calls.front().thread);
    }
    EXPECT_EQ(handler.HandOffRequests(), 3);
    EXPECT_EQ(facade.GetKDSDKInternal()->GetQueuedMessageCount(), 0u);
}

TEST_F(BoardClientTest, MessageBeforeAnyHandlerReachesNoOne)
{
    const std::vector<std::string> bodies = EncodeBodies({Marker(1), Marker(2)});
    // The first contact comes at once; the second after the test's frame.
    ASSERT_TRUE(StartService({{"send " + bodies[0], "await 2", "send " + bodies[1]}}));
    CKDSDK2 facade(true);
    CKDSDKInternal* client = facade.GetKDSDKInternal();
    ASSERT_TRUE(ConnectClient(client));
    // The first contact was received and then taken off the queue with no handler to call, so it
    // is gone before the handler is set.
    ASSERT_TRUE(WaitUntil(
        [&] { return client->GetReceivedMessageCount() == 1 && client->GetQueuedMessageCount() == 0; }, kPatience));
    facade.SetEventHandler(&m_handler);
    CKDSDKWnd wnd;
    // This frame releases the second contact, which now has a handler and arrives by a hand-off.
    facade.KDSDKWindowHasFocus(wnd, true);
    ASSERT_TRUE(m_mainThread.WaitForPending(1, kPatience));
    m_mainThread.Drain(facade.GetKDSDKInternal());
    EXPECT_EQ(m_handler.CallTexts(), std::vector<std::string>{MarkerCall(2)});
    EXPECT_EQ(facade.GetKDSDKInternal()->GetQueuedMessageCount(), 0u);
}

// A pen's moves that come while the main thread is busy: the queue stops
// growing once it is long enough to merge, each later move taking the place
// of the pen's latest queued one, so the main thread gets the first moves
// in order and then the latest position.
TEST_F(BoardClientTest, ContactsQueuedWhileTheMainThreadPausesStayBoundedAndEndAtTheLatest)
{
    constexpr int kContacts = 100000;
    // When all contacts have arrived, the queue holds exactly this many: later moves replace the
    // pen's latest queued move instead of being appended.
    constexpr size_t kKept = CKDSDKMessageQueue::MERGE_LENGTH;
    // The contacts come after the test's own frame.
    ASSERT_TRUE(StartService({{"await 2", "contacts " + std::to_string(kContacts)}}));
    CKDSDK2 facade(true);
    facade.SetEventHandler(&m_handler);
    CKDSDKInternal* client = facade.GetKDSDKInternal();
    ASSERT_TRUE(ConnectClient(client));
    // Baseline for measuring what the queued contacts allocate.
    const size_t before = AllocatedBytes();
    CKDSDKWnd wnd;
    facade.KDSDKWindowHasFocus(wnd, true);
    // The main thread takes nothing until every contact has been received.
    ASSERT_TRUE(WaitUntil([&] { return client->GetReceivedMessageCount() == static_cast<uint64_t>(kContacts); }, 60s))
        << client->GetReceivedMessageCount();
    EXPECT_EQ(client->GetQueuedMessageCount(), kKept);
    // The min keeps the difference from wrapping if the allocated total fell below the baseline.
    const size_t queued = AllocatedBytes() - std::min(before, AllocatedBytes());
    EXPECT_LE(queued, 1000000u) << queued << " bytes for " << kContacts << " messages";

    // One drain delivers every queued message.
    m_mainThread.Drain(client);
    const std::vector<std::string> calls = m_handler.CallTexts();
    ASSERT_EQ(calls.size(), kKept);
    // Contact i is expected as a move at (i, -i) with z i % 7 on pointer 257. For example, i = 9
    // gives "OnXYMove(9,-9,2,257)".
    auto move = [](int i) {
        return "OnXYMove(" + std::to_string(i) + "," + std::to_string(-i) + "," + std::to_string(i % 7) + ",257)";
    };
    // The first kKept-1 calls are contacts 0 upward, in order. The last call is contact 99 999,
    // the latest position, which replaced every merged move.
    for (size_t i = 0; i + 1 < kKept; ++i)
        EXPECT_EQ(calls[i], move(static_cast<int>(i))) << "call " << i;
    EXPECT_EQ(calls.back(), move(kContacts - 1));
    EXPECT_EQ(client->GetQueuedMessageCount(), 0u);
}

TEST_F(BoardClientTest, HostileTextsAndRandomFramesLeaveTheClientWorking)
{
    // One body in eight gets a kind other than one-way, and the blocking-request kind is among
    // them. A 50 ms blocking timeout keeps any such wait short enough for the 30 s check below.
    SocketLibSettings::SetBlockingRequestTimeoutMs(50);
    // 65 535 bytes that are no UTF-8, as page-object XML and as a tool
    // description.
    const std::string invalid(65535 * 2, 'f');
    // Written as raw hex, not through the codec: the id, the one-way kind byte, a count and the
    // bytes. The tool description also carries tool id 3, which the expected calls report.
    const std::string annotation = IntHex(20) + "01" + "ffff" + invalid;
    const std::string tool = IntHex(25) + "01" + IntHex(3) + "ffff" + invalid;
    // Random bodies: ids of the table (and a few around it), kinds, and
    // payloads of random bytes, from a fixed seed.
    const int32_t ids[] = {10, 11,  12,  13,  15,  20,  25,  118, 222, 57,  59,  69, 79,
                           81, 113, 117, 126, 147, 162, 183, 256, 0,   260, 261, -5};
    // A fixed seed makes the 2000 bodies the same on every run.
    std::mt19937 random(20240607);
    std::vector<std::string> bodies;
    for (int i = 0; i < 2000; ++i) {
        std::string body = IntHex(ids[random() % std::size(ids)]);
        // About one body in eight gets a kind from 0 to 3; the rest get the one-way kind.
        const unsigned char kind = random() % 8 == 0 ? static_cast<unsigned char>(random() % 4) : 1;
        body += SocketLibTest::ToHex(&kind, 1);
        // Payloads are 0 to 63 random bytes long.
        std::vector<unsigned char> payload(random() % 64);
        for (unsigned char& byte : payload)
            byte = static_cast<unsigned char>(random());
        body += SocketLibTest::ToHex(payload.data(), payload.size());
        bodies.push_back(body);
    }
    const std::vector<std::string> markers = EncodeBodies({Marker(1), Marker(2)});
    // Order on the wire: the two hostile texts, Marker 1, the random batch, then Marker 2. Marker
    // 2's call therefore means everything before it was handled.
    ASSERT_TRUE(StartService({{"await 1", "send " + annotation, "send " + tool, "send " + markers[0], Batch(bodies),
                               "send " + markers[1]}}));
    CKDSDK2 facade(true);
    facade.SetEventHandler(&m_handler);
    CKDSDKInternal* client = facade.GetKDSDKInternal();
    ASSERT_TRUE(ConnectClient(client));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            m_mainThread.Drain(client);
            return m_handler.CountOf(MarkerCall(2)) == 1;
        },
        60s));
    // The wait allows 60 s, but the whole stream must be handled in under 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    const std::vector<std::string> calls = m_handler.CallTexts();
    // The strict conversion keeps nothing of a text that starts ill-formed.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "OnXMLAnnotW()");
    EXPECT_EQ(calls[1], "OnXMLAnnotA()");
    EXPECT_EQ(calls[2], "OnXMLToolChangeW(3,)");
    EXPECT_EQ(calls[3], "OnXMLToolChangeA(3,)");
    EXPECT_EQ(calls[4], MarkerCall(1));
    EXPECT_EQ(calls.back(), MarkerCall(2));
    EXPECT_TRUE(client->IsConnected());
}
