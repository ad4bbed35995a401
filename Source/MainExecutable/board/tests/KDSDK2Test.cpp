// The facades the application holds: the shared or private client they
// hold and free, and their forwarding to it.
#include "BoardClientFixture.h"

#include "board/KDSDK2.h"

#include "SocketLib/ConnectionManager.h"

using namespace BoardTest;

namespace {
// Clients that hold the connection manager: each counts once.
int32_t ClientsAlive()
{
    // iCMRefCount_G is the connection manager's reference count, which these tests read as the
    // number of live clients.
    return iCMRefCount_G;
}
} // namespace

TEST_F(BoardClientTest, SharedClientLivesUntilBothHoldersAreGoneInEitherOrder)
{
    for (bool facadeFirst : {true, false}) {
        SCOPED_TRACE(facadeFirst ? "facade destroyed first" : "advanced destroyed first");
        // Both the non-private facade and an advanced object made without a facade take the shared
        // client.
        auto facade = std::make_unique<CKDSDK2>(false);
        auto advanced = std::make_unique<CKDSDK2Advanced>(nullptr);
        // One client, made once.
        EXPECT_EQ(ClientsAlive(), 1);
        // CreateSingleInstance returns the shared client and takes one more reference on it, so
        // the release just after restores the two holders' count.
        EXPECT_EQ(facade->GetKDSDKInternal(), CKDSDKInternal::CreateSingleInstance(2));
        CKDSDKInternal::ReleaseSingleInstance();
        if (facadeFirst)
            facade.reset();
        else
            advanced.reset();
        // The remaining holder keeps the client alive, whichever was destroyed first.
        EXPECT_EQ(ClientsAlive(), 1);
        if (facadeFirst)
            advanced.reset();
        else
            facade.reset();
        EXPECT_EQ(ClientsAlive(), 0);
        EXPECT_EQ(pConnManager_G, nullptr);
    }
}

TEST_F(BoardClientTest, AdvancedMadeOnAFacadeNeverFreesTheClient)
{
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "private client" : "shared client");
        CKDSDK2 facade(own);
        {
            // An advanced object made on a facade uses that facade's client, private or shared,
            // and its end leaves the client alive.
            CKDSDK2Advanced advanced(&facade);
        }
        EXPECT_EQ(ClientsAlive(), 1);
        // The client still works.
        CRecordingEventHandler handler;
        facade.SetEventHandler(&handler);
        MessagePtr message;
        // A message queued straight into the client, with no connection, shows the client still
        // delivers after the advanced object is gone.
        CVariableIntMessage::Create(&message, 13, 5, 4, 3, 2, 1, 1);
        COrvelPointer<MessageBufferIntf> body;
        message->Serialize(&body);
        facade.GetKDSDKInternal()->QueueData(body);
        CKDSDK2Advanced advanced(&facade);
        // Processing runs on this thread, so the handler records the call here.
        EXPECT_EQ(advanced.KDSDKProcessData(-1), 0);
        EXPECT_EQ(handler.CallTexts(), std::vector<std::string>{"OnXYNonProjectedDown(4,3,2,1)"});
    }
    // Both loop passes have ended their facades, so no client is left.
    EXPECT_EQ(ClientsAlive(), 0);
}

TEST_F(BoardClientTest, PrivateClientLivesAndDiesWithItsFacade)
{
    auto facade = std::make_unique<CKDSDK2>(true);
    CKDSDKInternal* shared = CKDSDKInternal::CreateSingleInstance(2);
    // The private client is separate from the shared one and counts on its own.
    EXPECT_NE(facade->GetKDSDKInternal(), shared);
    EXPECT_EQ(ClientsAlive(), 2);
    facade.reset();
    EXPECT_EQ(ClientsAlive(), 1);
    CKDSDKInternal::ReleaseSingleInstance();
    EXPECT_EQ(ClientsAlive(), 0);
}

TEST_F(BoardClientTest, FacadeForwardsToItsClient)
{
    ASSERT_TRUE(StartService({{"replyboards 17 v4=5 v4=0", "reply 23 03000000"}}));
    CKDSDK2 facade(true);
    facade.KDSDKStartSearch();
    ASSERT_TRUE(WaitUntil([&] { return facade.GetKDSDKInternal()->IsConnected(); }, kPatience));
    CKDSDKWnd wnd;
    wnd.SetWindowRect(1.0f, 2.0f, 3.0f, 4.0f);
    facade.KDSDKAttach(wnd, false);
    EXPECT_TRUE(facade.KDSDKIsABoardConnected());
    // 3 comes from the scripted reply body 03000000, read little-endian.
    EXPECT_EQ(facade.KDSDKGetCurrentBoard(), 3);
    facade.KDSDKWindowMoved(wnd);
    facade.KDSDKWindowHasFocus(wnd, true);
    facade.KDSDKSendMouseEvents(wnd, KDSDK_MOUSE_EVENT_BOARD, 2);
    facade.KDSDKSendXMLToolChanges(true);
    facade.KDSDKDetachWnd(wnd);
    ASSERT_TRUE(WaitForFrames(1, 9));
    std::vector<int> ids;
    for (const LoggedFrame& frame : FramesOf(1))
        ids.push_back(frame.id);
    // The ids follow the order of the forwarded calls, after the frames the connection sends on
    // its own.
    EXPECT_EQ(ids, (std::vector<int>{1, 16, 14, 22, 189, 190, 21, 27, 26}));
    EXPECT_TRUE(facade.GetKDSDKInternal()->GetToolXMLFlag());
    EXPECT_TRUE(facade.GetKDSDKInternal()->GetRegisteredWindows().empty());
}

TEST_F(BoardClientTest, UnconnectedFacadeAnswersFalseAndZeroAtOnce)
{
    CKDSDK2 facade(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(facade.KDSDKIsABoardConnected());
    EXPECT_EQ(facade.KDSDKGetCurrentBoard(), 0);
    // Half the blocking time-out, 1500 ms, separates an answer given at once from one that waited
    // for a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kBlockingMs / 2));
}
