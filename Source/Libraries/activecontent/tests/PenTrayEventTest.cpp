// The pen-tray kind: the three tool messages after their subscriptions.
#include "BusFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture alias for the pen-tray tests.
class PenTrayEventTest : public BusFixture
{};

// An empty result from `ReplayFile` is the pass condition.
TEST_F(PenTrayEventTest, TranscriptReplays)
{
    EXPECT_EQ(ReplayFile("pen_tray.txt"), "");
}

// For each tool in turn the bus is restarted and only that tool is subscribed; all three are then
// sent, and exactly one assignment must arrive.
TEST_F(PenTrayEventTest, EachToolOnlyAfterItsOwnSubscription)
{
    for (const std::string subscribed : {"OnPenSelect", "OnNoTool", "OnEraser"}) {
        Restart();
        m_movie->Register("PenTrayListener", "tray", "tool");
        m_movie->Send("tray", "<OnSubscribe>" + subscribed + "</OnSubscribe>");
        CGenPtr<IPenTrayHostComponent> host;
        ASSERT_TRUE(host.QueryInterface(IID_IPenTrayHostComponent));
        host->OnPenSelect(m_nMovieID, CRGBColour(1, 2, 3), 4, CRGBColour(1, 2, 3), 8, CBoardIDData(4, 0, 1, 2));
        host->OnNoTool(m_nMovieID, CBoardIDData(5, 0, 1, 0));
        host->OnEraser(m_nMovieID, CBoardIDData(6, 0, 1, 1));
        const std::vector<CMovieDouble::tagASSIGNMENT> got = m_movie->TakeAssignments();
        ASSERT_EQ(got.size(), 1u) << subscribed;
        EXPECT_EQ(got[0].target, "tray:tool");
        // `rfind(prefix, 0) == 0` is a starts-with check. For `OnEraser` the value must begin with
        // `<OnEraser><id>`.
        EXPECT_EQ(got[0].value.rfind("<" + subscribed + "><id>", 0), 0u) << got[0].value;
    }
}

// The stroke and the fill are written from what the host gives, each with
// its own number; a colour part is written as given, unchecked.
TEST_F(PenTrayEventTest, StrokeAndFillAreWrittenAsGiven)
{
    // Subscribes only `OnPenSelect`, so the single assignment comes from that call.
    m_movie->Register("PenTrayListener", "tray", "tool");
    m_movie->Send("tray", "<OnSubscribe>OnPenSelect</OnSubscribe>");
    CGenPtr<IPenTrayHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IPenTrayHostComponent));
    // Stroke colour (-1, 256, 7) with thickness 12, fill (1, 2, 3) with opacity 0. The message
    // then writes the identity first, followed by stroke and fill.
    host->OnPenSelect(m_nMovieID, CRGBColour(-1, 256, 7), 12, CRGBColour(1, 2, 3), 0, CBoardIDData(4, 0, 1, 9));
    const std::vector<CMovieDouble::tagASSIGNMENT> got = m_movie->TakeAssignments();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value,
              "<OnPenSelect><id>4</id><pid>0</pid><bid>1</bid><tid>9</tid><stroke><color><r>-1</r><g>256</g><b>7</b>"
              "</color><thickness>12</thickness></stroke><fill><color><r>1</r><g>2</g><b>3</b></color>"
              "<opacity>0</opacity></fill></OnPenSelect>");
}

// A second movie registers the same object and variable but never subscribes, so the eraser sent
// for the other movie's ID must leave it with no assignment.
TEST_F(PenTrayEventTest, AnotherMoviesToolIsNotSentHere)
{
    m_movie->Register("PenTrayListener", "tray", "tool");
    m_movie->Send("tray", "<OnSubscribe>OnEraser</OnSubscribe>");
    const auto other = OtherMovie("PenTrayListener", "tray", "tool");
    CGenPtr<IPenTrayHostComponent> host;
    ASSERT_TRUE(host.QueryInterface(IID_IPenTrayHostComponent));
    host->OnEraser(m_nMovieID + 1, CBoardIDData(6, 0, 1, 1));
    EXPECT_TRUE(other->GetAssignments().empty());
    EXPECT_EQ(Replay("heard tray.OnSubscribe OnEraser\n"), "");
}

} // namespace
