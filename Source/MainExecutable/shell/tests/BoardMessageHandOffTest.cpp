// The hand-off of board messages from the board connection's delivery
// thread to the main loop, with a fake board client that queues messages on
// a thread of its own, as the real one does.
#include "shell/BoardMessageHandOff.h"
#include "shell/EventClock.h"
#include "shell/KDSDK2EventHandlerImpl.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the fake client saw when the main thread had it process a message.
struct Processed
{
    int id;
    std::thread::id thread;
};

// A board client: Receive queues a message and tells the application, on the
// calling thread; KDSDKProcessData takes queued messages on the main thread.
class CFakeBoardClient : public IBoardMessageProcessor
{
public:
    explicit CFakeBoardClient(KDSDK2PortMessageLoopbackProtocol& application) : m_application(application) {}

    void Receive(int id)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(id);
        }
        EXPECT_TRUE(m_application.OnMessageReceived());
    }

    int KDSDKProcessData(int count) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int taken = 0; (count < 0 || taken < count) && !m_queue.empty(); ++taken) {
            m_processed.push_back({m_queue.front(), std::this_thread::get_id()});
            m_queue.erase(m_queue.begin());
        }
        return static_cast<int>(m_queue.size());
    }

    std::vector<Processed> processed() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_processed;
    }
    size_t processedCount() const { return processed().size(); }

private:
    KDSDK2PortMessageLoopbackProtocol& m_application;
    mutable std::mutex m_lock;
    std::vector<int> m_queue;
    std::vector<Processed> m_processed;
};

class BoardMessageHandOffTest : public testing::Test
{
protected:
    BoardMessageHandOffTest() : m_client(m_handOff) { m_handOff.SetProcessor(&m_client); }

    // Messages 1 to count from the board connection's delivery thread.
    void ReceiveOnAnotherThread(int count)
    {
        std::thread delivery([&] {
            for (int id = 1; id <= count; ++id)
                m_client.Receive(id);
        });
        delivery.join();
    }

    // One turn of the event loop.
    static void Turn() { QCoreApplication::processEvents(); }
    static void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
            Turn();
    }

    CBoardMessageHandOff m_handOff;
    CFakeBoardClient m_client;
};

TEST_F(BoardMessageHandOffTest, MessagesShareOneWakeUpAndArriveInOrderOnTheMainThread)
{
    ReceiveOnAnotherThread(3);
    EXPECT_EQ(m_client.processedCount(), 0u);
    // However many messages came, the port holds one wake-up.
    EXPECT_EQ(m_handOff.GetPort().waitingMessages(), 1u);

    Turn();
    const auto processed = m_client.processed();
    ASSERT_EQ(processed.size(), 3u);
    for (size_t i = 0; i < processed.size(); ++i) {
        EXPECT_EQ(processed[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(processed[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(m_handOff.GetPort().waitingMessages(), 0u);
    // A message after the turn wakes the main thread again.
    m_client.Receive(4);
    EXPECT_EQ(m_handOff.GetPort().waitingMessages(), 1u);
    Turn();
    EXPECT_EQ(m_client.processedCount(), 4u);
}

// A flood of messages is taken a turn at a time, so the main loop's other
// work goes on between the turns.
TEST_F(BoardMessageHandOffTest, AFloodIsTakenATurnAtATimeBetweenTheLoopsOtherWork)
{
    const int count = 3 * kBoardMessagesPerTurn + 5;
    ReceiveOnAnotherThread(count);
    EXPECT_EQ(m_handOff.GetPort().waitingMessages(), 1u);
    size_t processedWhenOtherWorkRan = 0;
    QTimer::singleShot(0, [&] { processedWhenOtherWorkRan = m_client.processedCount(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_client.processedCount() == static_cast<size_t>(count); }, 5000));
    EXPECT_GT(processedWhenOtherWorkRan, 0u);
    EXPECT_LT(processedWhenOtherWorkRan, static_cast<size_t>(count));
    EXPECT_EQ(processedWhenOtherWorkRan % kBoardMessagesPerTurn, 0u);
    const auto processed = m_client.processed();
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(processed[static_cast<size_t>(i)].id, i + 1);
    EXPECT_EQ(m_handOff.GetPort().waitingMessages(), 0u);
}

// The board event handler sets the clock the page view measures a move's
// age from to the moment the client queued the message.
TEST(BoardEventClock, TheHandlerSetsTheStampOfTheMessageBeingProcessed)
{
    CKDSDK2EventHandlerImpl handler(nullptr);
    const uint64_t queuedAt = GetAbsoluteClock() - 250ull * 1000000ull;
    handler.OnMessageQueuedAt(queuedAt);
    EXPECT_EQ(LastProcessDataTimestamp, queuedAt);
    EXPECT_GE(GetEventAgeInMilliseconds(), 250u);
}

TEST_F(BoardMessageHandOffTest, ModalDialogHoldsMessagesUntilItCloses)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ReceiveOnAnotherThread(3);
    Turns(10);
    EXPECT_EQ(m_client.processedCount(), 0u);

    dialog.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_client.processedCount() == 3; }, 5000));
    const auto processed = m_client.processed();
    EXPECT_EQ(processed[0].id, 1);
    EXPECT_EQ(processed[1].id, 2);
    EXPECT_EQ(processed[2].id, 3);
}

TEST_F(BoardMessageHandOffTest, DialogDeletedWhileOpenReleasesMessages)
{
    auto* dialog = new QDialog;
    dialog->setModal(true);
    dialog->show();
    m_client.Receive(1);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 0u);
    delete dialog;
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_client.processedCount() == 1; }, 5000));
}

TEST_F(BoardMessageHandOffTest, PopUpMenuHoldsMessagesUntilItCloses)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Pen"));
    menu.popup(QPoint(10, 10));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    m_client.Receive(1);
    Turns(5);
    EXPECT_EQ(m_client.processedCount(), 0u);

    menu.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_client.processedCount() == 1; }, 5000));
}

TEST_F(BoardMessageHandOffTest, WindowModalSheetLetsMessagesThrough)
{
    QWidget window;
    window.show();
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    m_client.Receive(1);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 1u);
}

TEST_F(BoardMessageHandOffTest, PortMessageWithAnotherIdChangesNothing)
{
    m_client.Receive(1);
    Turns(3);
    ASSERT_EQ(m_client.processedCount(), 1u);

    // Message 2 waits with the client, its wake-up spent without a processor.
    m_handOff.SetProcessor(nullptr);
    m_client.Receive(2);
    Turns(3);
    m_handOff.SetProcessor(&m_client);
    ASSERT_TRUE(m_handOff.GetPort().sendMessage({kKDSDKNewDataMessage + 1, 12345}));
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 1u);
    // The board's next wake-up takes it.
    m_client.Receive(3);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 3u);
}

TEST_F(BoardMessageHandOffTest, WithoutAProcessorMessagesStayWithTheClient)
{
    m_handOff.SetProcessor(nullptr);
    m_client.Receive(1);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 0u);
    // The next message's wake-up takes what waited, in order.
    m_handOff.SetProcessor(&m_client);
    m_client.Receive(2);
    Turns(3);
    const auto processed = m_client.processed();
    ASSERT_EQ(processed.size(), 2u);
    EXPECT_EQ(processed[0].id, 1);
    EXPECT_EQ(processed[1].id, 2);
}

TEST_F(BoardMessageHandOffTest, InvalidatedPortDropsWaitingAndLaterMessages)
{
    m_client.Receive(1);
    m_handOff.Invalidate();
    EXPECT_FALSE(m_handOff.GetPort().isValid());
    // The application still takes the message; it stays with the client.
    m_client.Receive(2);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 0u);
}

TEST(MainLoopPort, PortDestroyedWithDeliveriesPendingIsSafe)
{
    struct Delegate : IPortDelegate
    {
        int calls = 0;
        void handlePortMessage(const tagPORTMESSAGE&) override { ++calls; }
    } delegate;
    {
        CMainLoopPort port(&delegate);
        ASSERT_TRUE(port.sendMessage({1, 0}));
        ASSERT_TRUE(port.sendMessage({2, 0}));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.calls, 0);
}

} // namespace
