// The handwriting recogniser's reading queue and the program's recogniser
// made when first needed: readings are done on a worker thread started by
// the first one, their answers come back on the main thread after the call,
// in order; a reading let go is dropped, and its callback freed on the main
// thread; the main thread goes on handling events while a reading is under
// way; the queue's end waits for it. The recogniser is made at the first
// question, not before, and reads its queue's phrases with its own reader.
#include "shell/InkReadingQueue.h"
#include "shell/LazyInkRecognizer.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kQueueWaitMs = 30000;

// A phrase that reads as the number of its strokes.
InkPhrase PhraseOfStrokes(size_t count)
{
    return InkPhrase(count, InkStroke{{0, 0}, {1, 1}});
}

InkPhraseAnswers StrokeCountAnswer(const InkPhrase& phrase)
{
    return {std::u16string(1, static_cast<char16_t>(u'0' + phrase.size()))};
}

// A read function that waits, phrase by phrase, until the test lets it go
// on; it counts the phrases it began.
class CReadingGate
{
public:
    InkPhraseAnswers Read(const InkPhrase& phrase)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_begun++;
        m_changed.notify_all();
        m_changed.wait(hold, [this] { return m_opened > 0; });
        m_opened--;
        return StrokeCountAnswer(phrase);
    }
    // Lets that many phrases finish.
    void Open(int phrases)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_opened += phrases;
        m_changed.notify_all();
    }
    // Waits until that many phrases have begun.
    bool WaitForBegun(int phrases)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::milliseconds(kQueueWaitMs), [&] { return m_begun >= phrases; });
    }
    int Begun()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_begun;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_begun = 0;
    int m_opened = 0;
};

// Opens the gate wide when it goes, so that a test that failed half-way
// does not leave its queue's end waiting for a phrase forever. Declared
// after the queue, it goes first.
struct CReadingGateOpener
{
    explicit CReadingGateOpener(CReadingGate& gate) : m_gate(gate) {}
    ~CReadingGateOpener() { m_gate.Open(1000); }
    CReadingGate& m_gate;
};

// Records on which thread it goes.
struct CFreedOnThread
{
    explicit CFreedOnThread(std::thread::id* where) : m_where(where) {}
    ~CFreedOnThread() { *m_where = std::this_thread::get_id(); }
    std::thread::id* m_where;
};

TEST(InkReadingQueueTest, AnswersComeOnTheMainThreadAfterTheCallInOrder)
{
    std::vector<std::thread::id> readOn;
    std::mutex readLock;
    CInkReadingQueue queue([&](const InkPhrase& phrase) {
        const std::lock_guard<std::mutex> hold(readLock);
        readOn.push_back(std::this_thread::get_id());
        return StrokeCountAnswer(phrase);
    });
    EXPECT_FALSE(queue.HasWorker()) << "no thread before the first reading";

    std::vector<std::string> heard;
    std::vector<std::thread::id> heardOn;
    const auto listen = [&](const char* name) {
        return [&, name](std::vector<InkPhraseAnswers> answers) {
            std::string line = name;
            for (const InkPhraseAnswers& phrase : answers)
                line += " " + std::string(phrase.front().begin(), phrase.front().end());
            heard.push_back(line);
            heardOn.push_back(std::this_thread::get_id());
        };
    };
    const IInkReadingQueue::Ticket first = queue.ReadLater({PhraseOfStrokes(1), PhraseOfStrokes(3)}, listen("first"));
    const IInkReadingQueue::Ticket second = queue.ReadLater({PhraseOfStrokes(2)}, listen("second"));
    const IInkReadingQueue::Ticket none = queue.ReadLater({}, listen("none"));
    EXPECT_TRUE(queue.HasWorker());
    EXPECT_TRUE(heard.empty()) << "never inside the call";

    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, kQueueWaitMs));
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1 3", "second 2", "none"}));
    for (const std::thread::id& thread : heardOn)
        EXPECT_EQ(thread, std::this_thread::get_id());
    const std::lock_guard<std::mutex> hold(readLock);
    ASSERT_EQ(readOn.size(), 3u);
    EXPECT_NE(readOn[0], std::this_thread::get_id());
}

// The main thread handles an event posted after a reading began, while
// the reading is still under way; the answers follow once it ends.
TEST(InkReadingQueueTest, TheMainThreadAnswersWhileAReadingIsUnderWay)
{
    CReadingGate gate;
    CInkReadingQueue queue([&](const InkPhrase& phrase) { return gate.Read(phrase); });
    const CReadingGateOpener opener(gate);
    bool answered = false;
    const IInkReadingQueue::Ticket ticket =
        queue.ReadLater({PhraseOfStrokes(2)}, [&](std::vector<InkPhraseAnswers>) { answered = true; });
    ASSERT_TRUE(gate.WaitForBegun(1));

    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted; }, kQueueWaitMs));
    EXPECT_FALSE(answered) << "the reading is still under way";

    gate.Open(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kQueueWaitMs));
}

// A reading let go before it begins is not read; one let go while it is
// read stops after the phrase under way; neither is heard, and each
// callback is freed on the main thread.
TEST(InkReadingQueueTest, AReadingLetGoIsDroppedAndItsCallbackFreedOnTheMainThread)
{
    CReadingGate gate;
    CInkReadingQueue queue([&](const InkPhrase& phrase) { return gate.Read(phrase); });
    const CReadingGateOpener opener(gate);
    std::thread::id firstFreedOn;
    std::thread::id secondFreedOn;
    bool heard = false;
    IInkReadingQueue::Ticket first;
    IInkReadingQueue::Ticket second;
    {
        auto firstGuard = std::make_shared<CFreedOnThread>(&firstFreedOn);
        auto secondGuard = std::make_shared<CFreedOnThread>(&secondFreedOn);
        first = queue.ReadLater({PhraseOfStrokes(1), PhraseOfStrokes(2), PhraseOfStrokes(3)},
                                [&heard, firstGuard](std::vector<InkPhraseAnswers>) { heard = true; });
        second = queue.ReadLater({PhraseOfStrokes(4)}, [&heard, secondGuard](std::vector<InkPhraseAnswers>) { heard = true; });
    }
    ASSERT_TRUE(gate.WaitForBegun(1));
    first.reset();
    second.reset();
    gate.Open(1);
    // The marker reading shows that the worker has gone past both.
    bool markerHeard = false;
    const IInkReadingQueue::Ticket marker =
        queue.ReadLater({PhraseOfStrokes(5)}, [&](std::vector<InkPhraseAnswers>) { markerHeard = true; });
    ASSERT_TRUE(gate.WaitForBegun(2));
    gate.Open(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return markerHeard; }, kQueueWaitMs));
    EXPECT_FALSE(heard);
    EXPECT_EQ(gate.Begun(), 2) << "one phrase of the first reading, none of the second";
    EXPECT_EQ(firstFreedOn, std::this_thread::get_id());
    EXPECT_EQ(secondFreedOn, std::this_thread::get_id());
}

// A queue that ends while a phrase is read waits for it (the phrase ends
// only when another thread lets it), and nothing is heard afterwards.
TEST(InkReadingQueueTest, TheQueuesEndWaitsForThePhraseUnderWay)
{
    CReadingGate gate;
    bool heard = false;
    IInkReadingQueue::Ticket ticket;
    std::thread opener;
    {
        CInkReadingQueue queue([&](const InkPhrase& phrase) { return gate.Read(phrase); });
        ticket = queue.ReadLater({PhraseOfStrokes(1), PhraseOfStrokes(2)}, [&](std::vector<InkPhraseAnswers>) { heard = true; });
        EXPECT_TRUE(gate.WaitForBegun(1));
        opener = std::thread([&gate] { gate.Open(2); });
    }
    opener.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
    EXPECT_GE(gate.Begun(), 1);
}

// ------------------------------------------------------------ the program's recogniser

// A phrase reader whose answers the test gives; any thread may ask it.
class CFixedPhraseReader : public IInkPhraseReader
{
public:
    bool IsAvailable() override { return true; }
    void ReadPhrase(const std::vector<std::vector<PointF>>& strokes, CAtlArray<CAtlString>& alternatives) override
    {
        alternatives.RemoveAll();
        phrases++;
        alternatives.Add(CAtlString(strokes.size() == 1 ? u"one" : u"many"));
        alternatives.Add(CAtlString(u"ore"));
    }
    std::atomic<int> phrases{0};
};

TEST(LazyInkRecognizerTest, TheRecognizerIsMadeAtTheFirstQuestionNotBefore)
{
    int made = 0;
    auto reader = std::make_shared<CFixedPhraseReader>();
    CLazyInkRecognizer recognizer([&] {
        made++;
        return std::make_unique<CInkServices>(reader);
    });
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(recognizer.IsMade());
    EXPECT_EQ(recognizer.queue(), nullptr);

    EXPECT_TRUE(recognizer.IsInkRecognitionEnabled());
    EXPECT_EQ(made, 1);
    IInkReadingQueue* queue = recognizer.GetReadingQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue, recognizer.GetReadingQueue());
    EXPECT_FALSE(recognizer.queue()->HasWorker()) << "the worker starts with the first reading";
    EXPECT_EQ(made, 1);

    std::vector<InkPhraseAnswers> heard;
    bool done = false;
    const IInkReadingQueue::Ticket ticket =
        queue->ReadLater({PhraseOfStrokes(1), PhraseOfStrokes(2)}, [&](std::vector<InkPhraseAnswers> answers) {
            heard = std::move(answers);
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kQueueWaitMs));
    EXPECT_EQ(heard, (std::vector<InkPhraseAnswers>{{u"one", u"ore"}, {u"many", u"ore"}}));
    EXPECT_EQ(reader->phrases.load(), 2);
}

// The queue reads as the recogniser's sessions do: switched off by the
// user, it reads nothing; a session reads the same answers.
TEST(LazyInkRecognizerTest, TheQueueFollowsTheUsersSwitch)
{
    auto reader = std::make_shared<CFixedPhraseReader>();
    CLazyInkRecognizer recognizer([&] { return std::make_unique<CInkServices>(reader); });
    CInkServices::SetRecognitionSwitchedOn(false);
    std::vector<InkPhraseAnswers> heard;
    bool done = false;
    const IInkReadingQueue::Ticket ticket =
        recognizer.GetReadingQueue()->ReadLater({PhraseOfStrokes(1)}, [&](std::vector<InkPhraseAnswers> answers) {
            heard = std::move(answers);
            done = true;
        });
    const bool answered = QTest::qWaitFor([&] { return done; }, kQueueWaitMs);
    EXPECT_FALSE(recognizer.IsInkRecognitionEnabled());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    CInkServices::SetRecognitionSwitchedOn(true);
    ASSERT_TRUE(answered);
    EXPECT_EQ(heard, (std::vector<InkPhraseAnswers>{{}}));
    EXPECT_EQ(reader->phrases.load(), 0);
    EXPECT_TRUE(recognizer.OpenSession(false, false));
}

// A maker that makes nothing leaves a recogniser that cannot recognise.
TEST(LazyInkRecognizerTest, WithoutARecognizerNothingIsSupported)
{
    CLazyInkRecognizer recognizer([] { return std::unique_ptr<CInkServices>(); });
    EXPECT_FALSE(recognizer.IsInkRecognitionSupported());
    EXPECT_FALSE(recognizer.OpenSession(false, false));
    EXPECT_TRUE(recognizer.IsMade());
}

} // namespace
