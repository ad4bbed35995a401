/*
 * These tests feed frame bodies into CIncomingMessageQueue through OnReceivedMessage and watch
 * what reaches a CTestConnectedObject, which records each frame it is handed. The queue hands
 * events over on its own thread, and only after Start. A response whose message id and blocking id
 * match a request registered with MonitorBlockingRequest completes that request and is not passed
 * on. Drain sends a marker frame and waits for it, so the checks that follow see every event
 * queued before it. The last tests cover events dropped unhandled when the queue is destroyed, and
 * the backlog flag raised by the number of undelivered events or by their bytes.
 */
#include "SocketLib/IncomingMessageQueue.h"
#include "SocketLib/Messages.h"

#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestConnectedObject.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace SocketLibTest;

namespace {
// Builds a body from literal bytes, for frames that no message class produces, such as a header
// cut short.
COrvelPointer<MessageBufferIntf> RawBody(const std::vector<unsigned char>& bytes)
{
    char* data = new char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(bytes.size()), data);
    return body;
}

// Sends a marker frame through the queue and waits until the object has it,
// so that everything queued before has been processed.
bool Drain(CIncomingMessageQueue& queue, CTestConnectedObject* object)
{
    // The marker uses id 999 and is counted like any other frame; this relies on the queue
    // delivering events in the order they arrive.
    size_t before = object->FrameCount();
    MessagePtr marker;
    CEmptyMessage::Create(&marker, 999);
    queue.OnReceivedMessage(object, BodyOf(marker));
    return WaitUntil([&] { return object->FrameCount() > before; }, std::chrono::seconds(5));
}

// The body of a one-way message with one integer.
COrvelPointer<MessageBufferIntf> IntBody()
{
    MessagePtr message;
    CIntMessage::Create(&message, 5, 1);
    return BodyOf(message);
}
} // namespace

// One request is registered twice, and one matching response (id 31, the request's blocking id)
// completes it for both entries. The response itself is kept from the object.
TEST(IncomingMessageQueueTest, MatchingResponseServesEveryMonitoredEntry)
{
    CIncomingMessageQueue queue(nullptr);
    queue.Start();
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    auto* blocking = dynamic_cast<CBlockingRequestMessageBase*>(request.get());
    queue.MonitorBlockingRequest(request);
    queue.MonitorBlockingRequest(request);
    MessagePtr response;
    CEmptyResponseMessage::Create(&response, 31, blocking->GetBlockingID());
    queue.OnReceivedMessage(object, BodyOf(response));
    ASSERT_TRUE(Drain(queue, object));
    // Completing a request does not remove its entries: both stay until ClearBlockingRequest.
    EXPECT_EQ(queue.GetMonitoredRequestCount(), 2u);
    COrvelPointer<MessageBufferIntf> answer;
    blocking->GetResponse(&answer, 0);
    EXPECT_NE(answer.get(), nullptr);
    // The response itself never reaches the object; only the marker did.
    EXPECT_EQ(object->FrameCount(), 1u);

    // Clearing removes one of the two identical entries, so the count goes from 2 to 1.
    queue.ClearBlockingRequest(request);
    ASSERT_TRUE(Drain(queue, object));
    EXPECT_EQ(queue.GetMonitoredRequestCount(), 1u);
}

TEST(IncomingMessageQueueTest, ResponseWithOtherIdOrBlockingIdCompletesNothing)
{
    CIncomingMessageQueue queue(nullptr);
    queue.Start();
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, 30, 31);
    auto* blocking = dynamic_cast<CBlockingRequestMessageBase*>(request.get());
    queue.MonitorBlockingRequest(request);
    MessagePtr wrongId, wrongBlocking;
    // One response has message id 32 instead of 31; the other has a blocking id 1000 above the
    // request's.
    CEmptyResponseMessage::Create(&wrongId, 32, blocking->GetBlockingID());
    CEmptyResponseMessage::Create(&wrongBlocking, 31, blocking->GetBlockingID() + 1000);
    queue.OnReceivedMessage(object, BodyOf(wrongId));
    queue.OnReceivedMessage(object, BodyOf(wrongBlocking));
    ASSERT_TRUE(Drain(queue, object));
    COrvelPointer<MessageBufferIntf> answer;
    blocking->GetResponse(&answer, 0);
    EXPECT_EQ(answer.get(), nullptr);
    // Neither mismatched response completes the request, and neither reaches the object: the
    // single frame counted is the marker.
    EXPECT_EQ(object->FrameCount(), 1u);
}

TEST(IncomingMessageQueueTest, ShortBlockingResponseFrameGoesToTheObject)
{
    CIncomingMessageQueue queue(nullptr);
    queue.Start();
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    // Seven bytes hold id 31 in little-endian order, a kind byte of 3 and only two more bytes, too
    // few for a four-byte blocking id. The frame is handed to the object byte for byte.
    queue.OnReceivedMessage(object, RawBody({31, 0, 0, 0, 3, 1, 2}));
    ASSERT_TRUE(WaitUntil([&] { return object->FrameCount() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(ToHex(object->Frames()[0].data(), 7), "1f000000030102");
}

TEST(IncomingMessageQueueTest, OnlyBlockingRequestsAreMonitored)
{
    CIncomingMessageQueue queue(nullptr);
    queue.Start();
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    MessagePtr oneWay;
    CIntMessage::Create(&oneWay, 5, 1);
    // A one-way message and a null message are not monitored; a null object, a null body and a
    // null disconnect deliver nothing.
    queue.MonitorBlockingRequest(oneWay);
    queue.MonitorBlockingRequest(nullptr);
    queue.OnReceivedMessage(nullptr, BodyOf(oneWay));
    queue.OnReceivedMessage(object, nullptr);
    queue.OnDisconnected(nullptr);
    ASSERT_TRUE(Drain(queue, object));
    EXPECT_EQ(queue.GetMonitoredRequestCount(), 0u);
    EXPECT_EQ(object->FrameCount(), 1u);
}

TEST(IncomingMessageQueueTest, PendingEventsAreDeletedUnprocessedWhenTheQueueGoes)
{
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    COrvelPointer<MessageBufferIntf> body = IntBody();
    {
        // The queue is never started, so both events are still pending when it goes out of scope.
        CIncomingMessageQueue queue(nullptr);
        queue.OnReceivedMessage(object, body);
        queue.OnReceivedMessage(object, body);
    }
    EXPECT_EQ(object->FrameCount(), 0u);
    // The queue's references were released with its events.
    EXPECT_EQ(body->GetReferenceCount(), 1);
    EXPECT_EQ(object->GetReferenceCount(), 1);
}

// Events that pile up faster than the thread delivers them make the queue
// ask its sockets to stop reading, until it has delivered most of them.
TEST(IncomingMessageQueueTest, UndeliveredEventsMakeItBackloggedUntilDelivered)
{
    COrvelPointer<CTestConnectedObject> object(new CTestConnectedObject());
    COrvelPointer<MessageBufferIntf> body = IntBody();
    CIncomingMessageQueue queue(nullptr);
    // Not started: nothing is delivered yet.
    for (size_t i = 0; i + 1 < CIncomingMessageQueue::BACKLOG_EVENTS; ++i)
        queue.OnReceivedMessage(object, body);
    EXPECT_FALSE(queue.IsBacklogged());
    queue.OnReceivedMessage(object, body);
    EXPECT_TRUE(queue.IsBacklogged());
    queue.Start();
    // Once started, the thread delivers all BACKLOG_EVENTS events, and the flag clears.
    EXPECT_TRUE(WaitUntil([&] { return object->FrameCount() == CIncomingMessageQueue::BACKLOG_EVENTS; },
                          std::chrono::seconds(10)));
    EXPECT_FALSE(queue.IsBacklogged());

    // Large bodies count by their bytes.
    queue.Stop();
    queue.Join();
    COrvelPointer<MessageBufferIntf> large;
    // One body of exactly BACKLOG_BYTES bytes is a backlog by itself, although it is a single
    // event.
    CMessageBuffer::Create(&large, static_cast<uint32_t>(CIncomingMessageQueue::BACKLOG_BYTES), nullptr);
    queue.OnReceivedMessage(object, large);
    EXPECT_TRUE(queue.IsBacklogged());
}
