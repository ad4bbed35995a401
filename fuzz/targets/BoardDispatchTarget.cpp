// One frame body from the board's service, queued in the board client and
// taken by ProcessData to its dispatch, which calls a recording handler.
//
// Input: the frame body. Accepted when the client acted on it: it called the
// handler, or it was the client's re-registration.
#include "targets/FuzzTargets.h"
#include "targets/SocketLibFuzzSupport.h"

#include "board/KDSDKInternal.h"
#include "board/KDSDKRequestSender.h"
#include "board/TestSupport/BoardTestSupport.h"

namespace {
// One client for the whole run, unconnected: it never starts a search, and
// its blocking requests come back at once.
struct DispatchFixture
{
    DispatchFixture()
    {
        client = new CKDSDKInternal(CKDSDKInternal::APPLICATION_CLIENT_KIND);
        client->SetKDSDK2EventHandler(&handler);
    }

    BoardTest::CRecordingEventHandler handler;
    CKDSDKInternal* client = nullptr;
};

DispatchFixture& Fixture()
{
    // Kept for the life of the process: its threads run until the end.
    static DispatchFixture* fixture = new DispatchFixture;
    return *fixture;
}

bool IsReregistration(MessageBufferIntf* body)
{
    MessagePtr message;
    CEmptyMessage::Create(&message, KDSDKMessageId::REREGISTER);
    return message->Deserialize(body);
}
} // namespace

FuzzOutcome FuzzBoardDispatch(const uint8_t* data, size_t size)
{
    if (size > CMessageBufferReader::MAX_FRAME_BODY_SIZE)
        return FuzzOutcome::Rejected;
    DispatchFixture& fixture = Fixture();
    fixture.handler.Clear();
    COrvelPointer<MessageBufferIntf> body = FuzzMakeBody(data, size);
    fixture.client->QueueData(body);
    FuzzCheck(fixture.client->ProcessData(1) == 0, "a message stayed queued");
    FuzzCheck(fixture.client->GetQueuedMessageCount() == 0, "the queue is not empty");
    return fixture.handler.CallCount() > 0 || IsReregistration(body) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
