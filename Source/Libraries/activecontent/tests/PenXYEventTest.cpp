// The pen kind: subscriptions, the pen messages and the movie's verdicts,
// from a recorded transcript and from cases that need a second movie.
#include "BusFixture.h"

#include <gtest/gtest.h>

namespace {

class PenXYEventTest : public BusFixture
{
protected:
    void RegisterPen(CMovieDouble& movie) { movie.Register("XYListener", "ink", "pen"); }
    CPenXYEvent* OnlyBridge()
    {
        CPenEventManager& manager = VevoraroRizuv::GetController()->GetPenEventManager();
        return manager.GetBridgeCount() == 1 ? manager.GetBridge(0) : nullptr;
    }
};

TEST_F(PenXYEventTest, TranscriptReplays)
{
    EXPECT_EQ(ReplayFile("pen.txt"), "");
}

TEST_F(PenXYEventTest, SubscriptionsAreKeptPerOperation)
{
    RegisterPen(*m_movie);
    CPenXYEvent* bridge = OnlyBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_FALSE(bridge->IsSubscribedToDown() || bridge->IsSubscribedToMove() || bridge->IsSubscribedToUp());
    m_movie->Send("ink", "<OnSubscribe>ONPENUP</OnSubscribe>");
    EXPECT_TRUE(bridge->IsSubscribedToUp());
    EXPECT_FALSE(bridge->IsSubscribedToDown() || bridge->IsSubscribedToMove());
    m_movie->Send("ink", "<OnUnsubscribe>OnPenDown</OnUnsubscribe>");
    EXPECT_TRUE(bridge->IsSubscribedToUp());
    m_movie->Send("ink", "<OnUnsubscribe>OnPenUp</OnUnsubscribe>");
    EXPECT_FALSE(bridge->IsSubscribedToUp());
}

// Each movie hears only its own pen, and only what it subscribed to.
TEST_F(PenXYEventTest, AnotherMoviesSubscriptionSendsNothingHere)
{
    RegisterPen(*m_movie);
    CMovieDouble other(m_nMovieID + 1);
    RegisterPen(other);
    other.Send("ink", "<OnSubscribe>OnPenMove</OnSubscribe>");
    EXPECT_EQ(Replay("heard pen.OnSubscribe@8 OnPenMove\n"
                     "host OnPenMove 1 2 0 2 0 1 3\n"),
              "");
    CGenPtr<IPenHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IPenHostComponent));
    host->OnPenMove(m_nMovieID + 1, 1, 2, 0, CBoardIDData(2, 0, 1, 3));
    ASSERT_EQ(other.GetAssignments().size(), 1u);
    EXPECT_EQ(other.GetAssignments()[0].target, "ink:pen");
    // A movie without a bridge gets nothing, and nothing fails.
    host->OnPenMove(m_nMovieID + 2, 1, 2, 0, CBoardIDData(2, 0, 1, 3));
    EXPECT_TRUE(m_movie->GetAssignments().empty());
}

// The movie's verdicts name its own content id, whichever movie the host
// listens for.
TEST_F(PenXYEventTest, VerdictsCarryTheSendersContentID)
{
    CMovieDouble other(m_nMovieID + 1);
    RegisterPen(other);
    other.Send("INK", "<EventConsumed>true</EventConsumed>");
    other.Send("ink", "<OnSmoothInk>no</OnSmoothInk>");
    // The first movie did not register: its command with the same object is
    // nobody's.
    m_movie->Send("ink", "<EventConsumed>true</EventConsumed>");
    EXPECT_EQ(Replay("heard EventConsumed@8 true\nheard OnSmoothInk@8 false\n"), "");
}

// Pen-move coordinates keep five decimals, rounded, and any sign.
TEST_F(PenXYEventTest, CoordinatesAreWrittenWithFiveDecimals)
{
    RegisterPen(*m_movie);
    m_movie->Send("ink", "<OnSubscribe>OnPenMove</OnSubscribe>");
    m_player = CTranscriptPlayer();
    ListenAsHost();
    CGenPtr<IPenHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IPenHostComponent));
    m_movie->TakeAssignments();
    host->OnPenMove(m_nMovieID, -0.125f, 1234567.0f, 1.0f / 3.0f, CBoardIDData(2, -1, 70000, 12));
    const std::vector<CMovieDouble::tagASSIGNMENT> got = m_movie->TakeAssignments();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, "<OnPenMove><id>2</id><pid>-1</pid><bid>70000</bid><tid>12</tid><x>-0.12500</x>"
                            "<y>1234567.00000</y><z>0.33333</z></OnPenMove>");
}

} // namespace
