/*
 * Drives CDelegate through table-driven sequences of add, remove, block, unblock and fire steps.
 * It records the index each add returns and, for each fire, which listeners ran, identified by the
 * order they were added. Separate tests cover a listener bound to a boost::signals2::trackable
 * object that is then destroyed, the copying of a string argument for each listener, an add whose
 * heap allocation fails, and the release of listeners when the delegate is destroyed.
 */
#include "activecontent/Delegate.h"

#include "foundation/AtlHeap.h"
#include "foundation/AtlString.h"

#include <boost/bind/bind.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

enum class Op { Add, Remove, Block, Unblock, Fire };

// Index is read only by Remove, Block and Unblock steps; Add and Fire leave it at 0.
struct Step
{
    Op op;
    int index = 0;
};

// The name becomes the generated test name at the suite instantiation, so each must be unique and
// a valid test identifier.
struct DelegateCase
{
    const char* name;
    std::vector<Step> steps;
    // What each Add answered, in order.
    std::vector<int> indexes;
    // Which listeners (by the order they were added) each Fire called.
    std::vector<std::vector<int>> firings;
};

// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const DelegateCase& c)
{
    return out << c.name;
}

const Step kAdd{Op::Add};
const Step kFire{Op::Fire};
Step Remove(int i)
{
    return {Op::Remove, i};
}
Step Block(int i)
{
    return {Op::Block, i};
}
Step Unblock(int i)
{
    return {Op::Unblock, i};
}

const DelegateCase kCases[] = {
    {"NoListeners", {kFire}, {}, {{}}},
    {"IndexesCountUpInAddOrder", {kAdd, kAdd, kAdd, kFire}, {0, 1, 2}, {{0, 1, 2}}},
    {"RemovedIndexesAreNotReused", {kAdd, kAdd, Remove(0), kAdd, kFire}, {0, 1, 2}, {{1, 2}}},
    {"RemovingTheMiddleKeepsTheOthersInOrder", {kAdd, kAdd, kAdd, Remove(1), kFire}, {0, 1, 2}, {{0, 2}}},
    {"BlockSkipsAndUnblockRestoresThePlace",
     {kAdd, kAdd, kAdd, Block(0), kFire, Unblock(0), kFire},
     {0, 1, 2},
     {{1, 2}, {0, 1, 2}}},
    {"BlocksAreNotCounted", {kAdd, kAdd, Block(1), Block(1), Unblock(1), kFire}, {0, 1}, {{0, 1}}},
    {"UnblockingAnUnblockedListenerChangesNothing", {kAdd, Unblock(0), kFire}, {0}, {{0}}},
    {"OutOfRangeIndexesAreIgnored",
     {kAdd, kAdd, Remove(-1), Remove(99), Block(5), Unblock(2), Block(2), Remove(2), kFire},
     {0, 1},
     {{0, 1}}},
    {"TheNotConnectedIndexIsIgnored",
     {kAdd, Remove(LISTENER_NOT_CONNECTED), Block(LISTENER_NOT_CONNECTED), Unblock(LISTENER_NOT_CONNECTED), kFire},
     {0},
     {{0}}},
    {"RemovingTwiceDoesNothingMore", {kAdd, kAdd, Remove(0), Remove(0), kFire, kAdd, kFire}, {0, 1, 2}, {{1}, {1, 2}}},
    {"ARemovedListenerCannotBeUnblockedBack", {kAdd, Block(0), Remove(0), Unblock(0), kAdd, kFire}, {0, 1}, {{1}}},
    {"ARemovedListenerCannotBeBlocked", {kAdd, kAdd, Remove(0), Block(0), Unblock(0), kFire}, {0, 1}, {{1}}},
    {"BlockingEveryListenerSilencesTheDelegate", {kAdd, kAdd, Block(0), Block(1), kFire}, {0, 1}, {{}}},
};

class DelegateTableTest : public testing::TestWithParam<DelegateCase>
{};

TEST_P(DelegateTableTest, FollowsTheListenerRules)
{
    const DelegateCase& c = GetParam();
    CDelegate<int> delegate;
    std::vector<int> indexes;
    std::vector<std::vector<int>> firings;
    std::vector<int> called;
    for (const Step& step : c.steps) {
        switch (step.op) {
        case Op::Add: {
            // The tag is the listener's add order, kept apart from the returned index, so removing
            // a listener never shifts what the expected firings mean.
            const int tag = static_cast<int>(indexes.size());
            indexes.push_back(delegate.addEventListener([&called, tag](int) { called.push_back(tag); }));
            break;
        }
        case Op::Remove:
            delegate.removeEventListener(step.index);
            break;
        case Op::Block:
            delegate.block(step.index);
            break;
        case Op::Unblock:
            delegate.unblock(step.index);
            break;
        case Op::Fire:
            // Cleared before each fire so that each recorded firing holds only that fire's calls.
            called.clear();
            delegate(7);
            firings.push_back(called);
            break;
        }
    }
    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(firings, c.firings);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelegateTableTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DelegateCase>& info) { return std::string(info.param.name); });

// A listener object whose death disconnects what was bound to it.
class CTracked : public boost::signals2::trackable
{
public:
    explicit CTracked(std::vector<int>* log) : m_log(log) {}
    void On(int value) { m_log->push_back(value); }

private:
    std::vector<int>* m_log;
};

TEST(Delegate, AListenerBoundToADestroyedObjectIsNotCalled)
{
    std::vector<int> log;
    CDelegate<int> delegate;
    auto tracked = std::make_unique<CTracked>(&log);
    auto blocked = std::make_unique<CTracked>(&log);
    // Binding with boost::bind to a pointer to a trackable object lets the connection drop when
    // that object is destroyed.
    ASSERT_EQ(delegate.addEventListener(boost::bind(&CTracked::On, tracked.get(), boost::placeholders::_1)), 0);
    ASSERT_EQ(delegate.addEventListener(boost::bind(&CTracked::On, blocked.get(), boost::placeholders::_1)), 1);
    ASSERT_EQ(delegate.addEventListener([&log](int value) { log.push_back(value * 10); }), 2);
    delegate(1);
    EXPECT_EQ(log, (std::vector<int>{1, 1, 10}));

    // Listener 1 is blocked while its object dies, and unblocking it afterwards does not bring it
    // back. Removing dead listener 0 is accepted, so only the lambda runs, giving 2 * 10 = 20.
    delegate.block(1);
    tracked.reset();
    blocked.reset();
    log.clear();
    delegate.unblock(1);
    delegate.unblock(0);
    delegate.removeEventListener(0);
    delegate(2);
    EXPECT_EQ(log, std::vector<int>{20});
    // The dead listeners keep their indexes.
    EXPECT_EQ(delegate.addEventListener([](int) {}), 3);
}

TEST(Delegate, ListenersReceiveTheirOwnCopiesOfTexts)
{
    CDelegate<int, CAtlString> delegate;
    std::vector<std::u16string> seen;
    (void)delegate.addEventListener([&seen](int, CAtlString text) {
        seen.emplace_back(text.GetString());
        // Assigning changes only this listener's copy: the second listener and the original still
        // read state.
        text = u"changed";
    });
    (void)delegate.addEventListener([&seen](int, CAtlString text) { seen.emplace_back(text.GetString()); });
    const CAtlString original(u"state");
    delegate(1, original);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"state", u"state"}));
    EXPECT_EQ(std::u16string(original.GetString()), u"state");
}

TEST(Delegate, AnIndexThatCannotBeRecordedIsNotHandedOut)
{
    CDelegate<int> delegate;
    int calls = 0;
    // FailAfter(0) is set just for this add, which is expected to be refused with
    // LISTENER_NOT_CONNECTED; Reset follows at once so later allocations succeed.
    CAtlHeapProbe::FailAfter(0);
    const int refused = delegate.addEventListener([&calls](int) { calls++; });
    CAtlHeapProbe::Reset();
    EXPECT_EQ(refused, LISTENER_NOT_CONNECTED);
    delegate(1);
    EXPECT_EQ(calls, 0);
    // The refused add consumed no index, so the next listener still gets 0 and only it runs.
    EXPECT_EQ(delegate.addEventListener([&calls](int) { calls += 10; }), 0);
    delegate(1);
    EXPECT_EQ(calls, 10);
}

TEST(Delegate, DestroyingTheDelegateReleasesItsListeners)
{
    auto state = std::make_shared<int>(0);
    {
        CDelegate<int> delegate;
        (void)delegate.addEventListener([state](int) {});
        // The lambda's captured copy of the shared_ptr raises the count to 2 while the delegate
        // holds it; the count drops back to 1 once the delegate is gone.
        EXPECT_EQ(state.use_count(), 2);
    }
    EXPECT_EQ(state.use_count(), 1);
}

} // namespace
