// The hand-off of board messages from the board connection's delivery
// thread to the main loop, with a fake board client that queues messages on
// a thread of its own, as the real one does.
#include "shell/BoardMessageHandOff.h"
#include "shell/EventClock.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the fake client saw when the main thread had it process a message.
struct Processed
{
    int id;
    uint64_t stamp;
    DWORD age;
    uint64_t ageFromStamp;
    std::thread::id thread;
};

// A board client: Receive queues a message and tells the application, on the
// calling thread; KDSDKProcessData takes queued messages on the main thread.
class CFakeBoardClient : public IBoardMessageProcessor
{
public:
    explicit CFakeBoardClient(KDSDK2PortMessageLoopbackProtocol& application) : m_application(application) {}

    // The clock just before and just after the application was told.
    struct Posting
    {
        uint64_t before;
        uint64_t after;
    };

    Posting Receive(int id)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_queue.push_back(id);
        }
        Posting posting{GetAbsoluteClock(), 0};
        EXPECT_TRUE(m_application.OnMessageReceived());
        posting.after = GetAbsoluteClock();
        return posting;
    }

    int KDSDKProcessData(int count) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int taken = 0; (count < 0 || taken < count) && !m_queue.empty(); ++taken) {
            const uint64_t now = GetAbsoluteClock();
            m_processed.push_back({m_queue.front(), LastProcessDataTimestamp, GetEventAgeInMilliseconds(),
                                   (now - LastProcessDataTimestamp) / 1000000, std::this_thread::get_id()});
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

    // Three messages from the board connection's delivery thread.
    std::vector<CFakeBoardClient::Posting> ReceiveThreeOnAnotherThread()
    {
        std::vector<CFakeBoardClient::Posting> postings;
        std::thread delivery([&] {
            for (int id = 1; id <= 3; ++id)
                postings.push_back(m_client.Receive(id));
        });
        delivery.join();
        return postings;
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

TEST_F(BoardMessageHandOffTest, MessagesArriveInOrderOnePerTurnWithTheirPostingClock)
{
    const auto postings = ReceiveThreeOnAnotherThread();
    EXPECT_EQ(m_client.processedCount(), 0u);

    for (size_t turn = 1; turn <= 3; ++turn) {
        Turn();
        EXPECT_EQ(m_client.processedCount(), turn);
    }
    Turns(3);
    const auto processed = m_client.processed();
    ASSERT_EQ(processed.size(), 3u);
    for (size_t i = 0; i < processed.size(); ++i) {
        EXPECT_EQ(processed[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(processed[i].thread, std::this_thread::get_id());
        // Stamped when it was posted, and its age is measured from then.
        EXPECT_GE(processed[i].stamp, postings[i].before);
        EXPECT_LE(processed[i].stamp, postings[i].after);
        EXPECT_EQ(processed[i].age, processed[i].ageFromStamp);
    }
}

TEST_F(BoardMessageHandOffTest, ModalDialogHoldsMessagesUntilItCloses)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ReceiveThreeOnAnotherThread();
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
    LastProcessDataTimestamp = 77;
    m_client.Receive(1);
    Turns(3);
    ASSERT_EQ(m_client.processedCount(), 1u);
    const uint64_t stamp = LastProcessDataTimestamp;

    ASSERT_TRUE(m_handOff.GetPort().sendMessage({kKDSDKNewDataMessage + 1, 12345}));
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 1u);
    EXPECT_EQ(LastProcessDataTimestamp, stamp);
}

TEST_F(BoardMessageHandOffTest, WithoutAProcessorMessagesStayWithTheClient)
{
    m_handOff.SetProcessor(nullptr);
    m_client.Receive(1);
    Turns(3);
    EXPECT_EQ(m_client.processedCount(), 0u);
    // The next port message takes the oldest queued message.
    m_handOff.SetProcessor(&m_client);
    m_client.Receive(2);
    Turns(3);
    const auto processed = m_client.processed();
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0].id, 1);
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
