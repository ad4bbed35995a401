// The board client's bounded queue: which messages merge once it is long
// enough, which never do, and when it asks its connection to stop reading.
#include "board/KDSDKMessageDispatch.h"
#include "board/KDSDKMessageQueue.h"

#include "SocketLib/Messages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// kPrimary, kNonProjected and kWindow are the message ids a contact is built with. BodyOf gives
// kWindow the longer field list.
constexpr int32_t kPrimary = 10;      // a contact relative to the primary window
constexpr int32_t kNonProjected = 13; // in the service's own coordinates
constexpr int32_t kWindow = 118;      // relative to a window it names
// These are the action codes a contact carries. Case "an unknown action" uses 9, which is none of
// them, and it reads as not a move.
constexpr int32_t kDown = 1, kMove = 2, kUp = 3, kHover = 4;

// One message of a case, and the label its take is known by.
struct Message
{
    std::string label;
    int32_t id = kNonProjected;
    int32_t pointer = 1;
    int32_t action = kMove;
    // false makes BodyOf build the two-integer button message, whatever id, pointer and action
    // hold.
    bool contact = true;
};

// The id defaults to the service's own coordinates, so most cases need only pointer and action.
Message Contact(const std::string& label, int32_t pointer, int32_t action, int32_t id = kNonProjected)
{
    return {label, id, pointer, action, true};
}
// A pen-tray button: no contact.
Message Other(const std::string& label)
{
    // Pointer and action are zero because BodyOf ignores them for a message that is not a contact.
    return {label, 12, 0, 0, false};
}

COrvelPointer<MessageBufferIntf> BodyOf(const Message& message)
{
    MessagePtr built;
    if (!message.contact)
        C2IntMessage::Create(&built, message.id, 1, 2);
    else if (message.id == kWindow)
        CVariableIntMessage::Create(&built, message.id, 10, 5, 6, 0, message.pointer, message.action, 1, 0, 0, 100,
                                    100);
    else
        CVariableIntMessage::Create(&built, message.id, 5, 5, 6, 0, message.pointer, message.action);
    COrvelPointer<MessageBufferIntf> body;
    // The queue and ContactOf both work on the serialized buffer, and its address is what
    // CLabelledQueue labels it by.
    built->Serialize(&body);
    return body;
}

// A queue and the labels of what it was given.
class CLabelledQueue
{
public:
    explicit CLabelledQueue(CKDSDKMessageQueue& queue) : m_queue(queue) {}

    // The contact is decoded here, as the dispatcher would decode it, and handed to the queue with
    // the body. m_bodies holds every body, so no later message can reuse a labelled address.
    void Queue(const Message& message, uint64_t queuedAt = 0)
    {
        COrvelPointer<MessageBufferIntf> body = BodyOf(message);
        m_labels[body.get()] = message.label;
        m_queue.QueueData(body, CKDSDKMessageDispatch::ContactOf(body), queuedAt);
        m_bodies.push_back(body);
    }
    // Fills the queue with buttons up to the length given.
    void FillTo(size_t length)
    {
        // Buttons never merge, so each one adds exactly one to the count, and the loop stops at
        // the length given.
        while (m_queue.GetCount() < length)
            Queue(Other("filler"));
    }
    // The labels of every message taken, fillers left out.
    std::vector<std::string> TakeAll()
    {
        std::vector<std::string> taken;
        COrvelPointer<MessageBufferIntf> body;
        uint64_t queuedAt = 0;
        int remaining = 0;
        bool drained = false;
        // Take returns false once the queue is empty. The remaining and drained outputs are not
        // checked here.
        while (m_queue.Take(&body, &queuedAt, &remaining, &drained)) {
            const std::string& label = m_labels[body.get()];
            if (label != "filler")
                taken.push_back(label);
        }
        return taken;
    }

private:
    CKDSDKMessageQueue& m_queue;
    // The labels are keyed by buffer address, so a merged move is taken under the label of the
    // body that stands in its place.
    std::map<MessageBufferIntf*, std::string> m_labels;
    std::vector<COrvelPointer<MessageBufferIntf>> m_bodies;
};

} // namespace

TEST(KDSDKMessageQueueTest, ContactsAreToldFromOtherMessages)
{
    struct Case
    {
        const char* name;
        Message message;
        bool move;
    };
    // Moves and hovers count as moves in all three coordinate kinds. Downs, ups, unknown actions
    // and buttons do not. Only contacts have their id, pointer and action checked.
    const Case cases[] = {
        {"a move", Contact("m", 7, kMove), true},
        {"a hover", Contact("h", 7, kHover), true},
        {"a move relative to the primary window", Contact("m", 7, kMove, kPrimary), true},
        {"a move relative to a named window", Contact("m", 7, kMove, kWindow), true},
        {"a down", Contact("d", 7, kDown), false},
        {"an up", Contact("u", 7, kUp), false},
        {"an unknown action", Contact("x", 7, 9), false},
        {"a button", Other("b"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tagQUEUED_CONTACT contact = CKDSDKMessageDispatch::ContactOf(BodyOf(c.message));
        EXPECT_EQ(contact.bMove, c.move);
        if (c.message.contact) {
            EXPECT_EQ(contact.messageId, c.message.id);
            EXPECT_EQ(contact.pointerId, 7);
            EXPECT_EQ(contact.action, c.message.action);
        }
    }
    // A window contact cut short does not decode: no contact.
    MessagePtr shortWindow;
    CVariableIntMessage::Create(&shortWindow, kWindow, 5, 1, 2, 0, 7, kMove);
    COrvelPointer<MessageBufferIntf> body;
    shortWindow->Serialize(&body);
    EXPECT_FALSE(CKDSDKMessageDispatch::ContactOf(body).bMove);
}

// Each case's messages come once the queue holds all but `room` of the
// merge length; the labels are what the main thread then takes.
TEST(KDSDKMessageQueueTest, MovesMergeOnlyWithTheirContactsLatestMove)
{
    struct Case
    {
        const char* name;
        size_t room;
        std::vector<Message> messages;
        std::vector<std::string> taken;
    };
    // A move merges only if the queue already holds MERGE_LENGTH when it arrives. With room 1, the
    // down brings the count to MERGE_LENGTH, m1 is queued at that length, and m2 and m3 merge into
    // it. With room 4, m4 arrives at MERGE_LENGTH - 1 and is kept. A move replaces the latest move
    // of its pointer only when that move has the same action and id, and when nothing but other
    // contacts' moves came after it.
    const Case cases[] = {
        {"a stroke's moves merge, keeping the latest",
         1,
         {Contact("down", 1, kDown), Contact("m1", 1, kMove), Contact("m2", 1, kMove), Contact("m3", 1, kMove),
          Contact("up", 1, kUp)},
         {"down", "m3", "up"}},
        {"downs and ups are never merged or dropped",
         0,
         {Contact("d1", 1, kDown), Contact("u1", 1, kUp), Contact("d2", 1, kDown), Contact("u2", 1, kUp)},
         {"d1", "u1", "d2", "u2"}},
        {"separate strokes are not merged",
         0,
         {Contact("d1", 1, kDown), Contact("m1", 1, kMove), Contact("u1", 1, kUp), Contact("d2", 1, kDown),
          Contact("m2", 1, kMove), Contact("u2", 1, kUp)},
         {"d1", "m1", "u1", "d2", "m2", "u2"}},
        {"another contact's moves in between",
         0,
         {Contact("a1", 1, kMove), Contact("b1", 2, kMove), Contact("a2", 1, kMove), Contact("b2", 2, kMove)},
         {"a2", "b2"}},
        {"another contact's down in between",
         0,
         {Contact("a1", 1, kMove), Contact("b", 2, kDown), Contact("a2", 1, kMove)},
         {"a1", "b", "a2"}},
        {"another message in between",
         0,
         {Contact("m1", 1, kMove), Other("button"), Contact("m2", 1, kMove)},
         {"m1", "button", "m2"}},
        {"a hover after moves does not merge into them, nor moves after it",
         0,
         {Contact("m1", 1, kMove), Contact("h1", 1, kHover), Contact("h2", 1, kHover), Contact("m2", 1, kMove)},
         {"m1", "h2", "m2"}},
        {"moves of one pointer in two coordinate kinds",
         0,
         {Contact("p", 1, kMove, kNonProjected), Contact("w", 1, kMove, kWindow)},
         {"p", "w"}},
        {"below the merge length every move is queued",
         4,
         {Contact("m1", 1, kMove), Contact("m2", 1, kMove), Contact("m3", 1, kMove), Contact("m4", 1, kMove)},
         {"m1", "m2", "m3", "m4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKDSDKMessageQueue queue;
        CLabelledQueue labelled(queue);
        // The fillers are buttons, so they merge with nothing and never block a merge except by
        // standing between two moves. They are all queued before the case's own messages.
        labelled.FillTo(CKDSDKMessageQueue::MERGE_LENGTH - c.room);
        for (const Message& message : c.messages)
            labelled.Queue(message);
        // Fillers are left out of TakeAll, so only the case's own messages are compared, in the
        // order they were taken.
        EXPECT_EQ(labelled.TakeAll(), c.taken);
    }
}

TEST(KDSDKMessageQueueTest, AMergedMoveKeepsItsPlaceAndTakesTheNewerMoment)
{
    CKDSDKMessageQueue queue;
    CLabelledQueue labelled(queue);
    // The count is MERGE_LENGTH - 1 here. m1 raises it to MERGE_LENGTH, and the button makes
    // MERGE_LENGTH + 1. m2 cannot merge past the button, so it is queued too. m3 then merges into
    // m2.
    labelled.FillTo(CKDSDKMessageQueue::MERGE_LENGTH - 1);
    labelled.Queue(Contact("m1", 1, kMove), 100);
    labelled.Queue(Other("button"), 150);
    labelled.Queue(Contact("m2", 1, kMove), 200);
    labelled.Queue(Contact("m3", 1, kMove), 300);
    // There was one merge, m3 into m2, and m1, the button and m2 each added one, giving
    // MERGE_LENGTH + 2.
    EXPECT_EQ(queue.GetMergedCount(), 1u);
    EXPECT_EQ(queue.GetCount(), CKDSDKMessageQueue::MERGE_LENGTH + 2);

    std::vector<uint64_t> moments;
    COrvelPointer<MessageBufferIntf> body;
    uint64_t queuedAt = 0;
    int remaining = 0;
    bool drained = false;
    while (queue.Take(&body, &queuedAt, &remaining, &drained))
        moments.push_back(queuedAt);
    ASSERT_GE(moments.size(), 3u);
    // The last three moments are m1 at 100, the button at 150, and m2's slot carrying m3's 300:
    // m2's place, the newer moment.
    EXPECT_EQ(std::vector<uint64_t>(moments.end() - 3, moments.end()), (std::vector<uint64_t>{100, 150, 300}));
    // remaining is the count left after each take, so after the final take it is zero.
    EXPECT_EQ(remaining, 0);
}

TEST(KDSDKMessageQueueTest, AMoveTakenMeanwhileIsNotMergedInto)
{
    CKDSDKMessageQueue queue;
    CLabelledQueue labelled(queue);
    // m1 goes in first so that it is the first message taken.
    labelled.Queue(Contact("m1", 1, kMove));
    labelled.FillTo(CKDSDKMessageQueue::MERGE_LENGTH);
    // The main thread takes the move; the queue is still long enough.
    COrvelPointer<MessageBufferIntf> body;
    uint64_t queuedAt = 0;
    int remaining = 0;
    bool drained = false;
    ASSERT_TRUE(queue.Take(&body, &queuedAt, &remaining, &drained));
    // The refill makes m2 arrive at MERGE_LENGTH, where a merge is allowed. The only earlier move
    // of pointer 1 was m1, and m1 has already been taken.
    labelled.FillTo(CKDSDKMessageQueue::MERGE_LENGTH);
    labelled.Queue(Contact("m2", 1, kMove));
    EXPECT_EQ(queue.GetMergedCount(), 0u);
    EXPECT_EQ(labelled.TakeAll(), std::vector<std::string>{"m2"});
}

// What cannot merge fills the queue up to its backlog; then the client is
// told to stop reading, and told again once the main thread has taken the
// queue back down to the merge length.
TEST(KDSDKMessageQueueTest, UnmergeableMessagesMakeItBackloggedUntilTakenDown)
{
    CKDSDKMessageQueue queue;
    std::vector<bool> told;
    // The observer records every change of backlog state, in order, so the test can check what was
    // reported and how often.
    queue.SetBacklogObserver([&](bool backlogged) { told.push_back(backlogged); });
    CLabelledQueue labelled(queue);
    // Downs and ups alternate so that none can merge. This stops one short of BACKLOG_LENGTH.
    for (size_t i = 0; i + 1 < CKDSDKMessageQueue::BACKLOG_LENGTH; ++i)
        labelled.Queue(Contact(i % 2 ? "up" : "down", 1, i % 2 ? kUp : kDown));
    EXPECT_FALSE(queue.IsBacklogged());
    EXPECT_TRUE(told.empty());
    // This down brings the count to BACKLOG_LENGTH, and that is the first time the observer is
    // told.
    labelled.Queue(Contact("down", 1, kDown));
    EXPECT_TRUE(queue.IsBacklogged());
    EXPECT_EQ(told, std::vector<bool>{true});
    // More still queue (what the connection had read): nothing is dropped.
    labelled.Queue(Contact("up", 1, kUp));
    EXPECT_EQ(queue.GetCount(), CKDSDKMessageQueue::BACKLOG_LENGTH + 1);
    EXPECT_EQ(told.size(), 1u);

    COrvelPointer<MessageBufferIntf> body;
    uint64_t queuedAt = 0;
    int remaining = 0;
    bool drained = false;
    size_t takes = 0;
    // The loop ends on the take that reports drained, which is not counted in takes.
    while (queue.Take(&body, &queuedAt, &remaining, &drained) && !drained)
        ++takes;
    EXPECT_TRUE(drained);
    EXPECT_EQ(static_cast<size_t>(remaining), CKDSDKMessageQueue::MERGE_LENGTH);
    // From BACKLOG_LENGTH + 1 queued, the drained take is the one that leaves MERGE_LENGTH. That
    // is take number BACKLOG_LENGTH + 1 - MERGE_LENGTH.
    EXPECT_EQ(takes + 1, CKDSDKMessageQueue::BACKLOG_LENGTH + 1 - CKDSDKMessageQueue::MERGE_LENGTH);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(queue.IsBacklogged());
}

TEST(KDSDKMessageQueueTest, LargeMessagesMakeItBackloggedByTheirBytes)
{
    CKDSDKMessageQueue queue;
    std::vector<bool> told;
    queue.SetBacklogObserver([&](bool backlogged) { told.push_back(backlogged); });
    constexpr uint32_t kSize = 1024 * 1024;
    // Here the backlog comes from the byte total. The count stays far below BACKLOG_LENGTH.
    const size_t count = CKDSDKMessageQueue::BACKLOG_BYTES / kSize;
    for (size_t i = 0; i < count; ++i) {
        COrvelPointer<MessageBufferIntf> body;
        CMessageBuffer::Create(&body, kSize, nullptr);
        // A default contact goes with each plain buffer, since there is no contact message to
        // decode.
        queue.QueueData(body, tagQUEUED_CONTACT(), 0);
    }
    EXPECT_TRUE(queue.IsBacklogged());
    EXPECT_EQ(told, std::vector<bool>{true});
    // Taking half the bytes ends the backlog.
    COrvelPointer<MessageBufferIntf> body;
    uint64_t queuedAt = 0;
    int remaining = 0;
    bool drained = false;
    for (size_t i = 0; i < count / 2; ++i)
        ASSERT_TRUE(queue.Take(&body, &queuedAt, &remaining, &drained));
    // drained holds the value from the last of the takes. told shows that exactly one end of
    // backlog was reported.
    EXPECT_TRUE(drained);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Clear empties what is left in the queue.
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
}
