// What the pen, pen-tray and window-control kinds send movies: well-formed
// for xmllint, and written alike whatever the process's locale.
#include "BusFixture.h"

#include "TestSupport/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Replayed one by one under the decimal-comma locale.
const char* const kTranscripts[] = {"pen.txt", "pen_tray.txt", "window_control.txt"};

// Fixture with one helper that drives every pen, pen-tray and window operation with extreme
// arguments and returns what the movie was sent.
class PenAndWindowMessagesTest : public BusFixture
{
protected:
    // Every kind's messages with values far from the transcripts' own.
    std::vector<std::string> UnusualMessages()
    {
        // One registration per kind, each with its own object and variable.
        m_movie->Register("XYListener", "ink", "pen");
        m_movie->Register("PenTrayListener", "tray", "tool");
        m_movie->Register("WindowListener", "frame", "win");
        // Subscriptions: three for the pen, three for the tray and four window signals.
        for (const char* name : {"OnPenDown", "OnPenMove", "OnPenUp"})
            m_movie->Send("ink", std::string("<OnSubscribe>") + name + "</OnSubscribe>");
        for (const char* name : {"OnPenSelect", "OnNoTool", "OnEraser"})
            m_movie->Send("tray", std::string("<OnSubscribe>") + name + "</OnSubscribe>");
        for (const char* name : {"onEnter", "onLeave", "onSelected", "onUnselected"})
            m_movie->Send("frame", std::string("<OnSubscribe>") + name + "</OnSubscribe>");
        // Float extremes: the largest float, NaN and infinity; -0.0 and 1e-7 appear below.
        const float big = std::numeric_limits<float>::max();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        CGenPtr<IPenHostComponent> pen;
        CGenPtr<IPenTrayHostComponent> tray;
        CGenPtr<IWindowControlHostComponent> window;
        EXPECT_TRUE(pen.QueryInterface(IID_IPenHostComponent));
        EXPECT_TRUE(tray.QueryInterface(IID_IPenTrayHostComponent));
        EXPECT_TRUE(window.QueryInterface(IID_IWindowControlHostComponent));
        // `INT_MIN` feeds colour parts, thickness, opacity and identity fields.
        const int low = std::numeric_limits<int>::min();
        pen->OnPenDown(m_nMovieID, -big, nan, inf, CRGBColour(low, -1, 1 << 30), low, CBoardIDData(low, 0, -1, 1));
        pen->OnPenMove(m_nMovieID, 1e-7f, -1e-7f, 0.5f, CBoardIDData());
        pen->OnPenUp(m_nMovieID, big, -inf, -0.0f, CBoardIDData(3, 0, 1, 1));
        tray->OnPenSelect(m_nMovieID, CRGBColour(low, 0, 0), low, CRGBColour(0, low, 0), low, CBoardIDData());
        tray->OnNoTool(m_nMovieID, CBoardIDData(low, low, low, low));
        tray->OnEraser(m_nMovieID, CBoardIDData());
        window->sendDesktopBounds(m_nMovieID, RectF(-big, nan, big, inf), RectF(1e-5f, -1e30f, 1e30f, 0.5f));
        window->sendZoomRatio(m_nMovieID, big);
        window->sendZoomRatio(m_nMovieID, nan);
        // Calls each signal through a pointer to member on the raw interface pointer.
        for (auto signal : {&IWindowControlHostComponent::onEnter, &IWindowControlHostComponent::onLeave,
                            &IWindowControlHostComponent::onSelected, &IWindowControlHostComponent::onUnselected})
            (window.operator->()->*signal)(m_nMovieID);
        std::vector<std::string> messages;
        for (const CMovieDouble::tagASSIGNMENT& assignment : m_movie->TakeAssignments())
            messages.push_back(assignment.value);
        // 13 = 3 pen + 3 tray + 1 bounds + 2 zoom ratios + 4 signals.
        EXPECT_EQ(messages.size(), 13u);
        return messages;
    }
};

// Lints the transcripts' sent texts together with the 13 unusual messages.
TEST_F(PenAndWindowMessagesTest, EveryMessageIsWellFormedForXmllint)
{
    if (!HasXmllint())
        GTEST_SKIP() << "xmllint is not installed";
    std::vector<std::string> messages = SentTexts({"pen.txt", "pen_tray.txt", "window_control.txt"});
    for (const std::string& message : UnusualMessages())
        messages.push_back(message);
    // More than 13 shows the transcripts contributed at least one message.
    EXPECT_GT(messages.size(), 13u);
    ExpectWellFormedForXmllint(messages);
}

// The transcripts' messages are written to the character under a locale
// that writes numbers with a decimal comma, and read the same.
TEST_F(PenAndWindowMessagesTest, NumbersIgnoreTheLocale)
{
    // Gathered before the locale changes, as the reference the comma-locale run must match.
    const std::vector<std::string> plain = UnusualMessages();
    ASSERT_FALSE(plain.empty());
    // If the decimal-comma locale cannot be made active, the test is skipped.
    DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    // `Restart` before each replay, so each transcript starts from a fresh bus.
    for (const char* name : kTranscripts) {
        Restart();
        EXPECT_EQ(ReplayFile(name), "") << name;
    }
    Restart();
    // Under the comma locale the same calls must give byte-identical messages.
    EXPECT_EQ(UnusualMessages(), plain);
    Restart();
    // Both `12,7` and `12.7` are heard as 12.
    EXPECT_EQ(Replay("movie register <registration><object>frame</object><type>WindowListener</type></registration>\n"
                     "movie frame <onMove><x>12,7</x><y>12.7</y></onMove>\n"
                     "heard onMove 12 12\n"),
              "");
}

} // namespace
