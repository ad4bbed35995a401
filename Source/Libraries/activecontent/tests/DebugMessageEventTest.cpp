// Debug messages: fixed command names from any movie, registered or not.
#include "BusFixture.h"

namespace {

class DebugMessageEventTest : public BusFixture
{};

TEST_F(DebugMessageEventTest, EachCommandInAnyCaseFiresItsOperationWithTheArgumentUnchanged)
{
    // Each command spelling is paired with the operation the host should hear; the mixed-case rows
    // show that names match regardless of case.
    const struct
    {
        const char* command;
        const char* heard;
    } cases[] = {
        {"alert", "OnAlertMessage"}, {"ALERT", "OnAlertMessage"}, {"Trace", "OnTraceMessage"},
        {"tRaCe", "OnTraceMessage"}, {"warn", "OnWarnMessage"},   {"WARN", "OnWarnMessage"},
    };
    for (const auto& c : cases) {
        // Empty text, unbalanced and nested markup, non-ASCII characters and surrounding spaces
        // must all come back exactly.
        for (const std::string argument : {"", "plain", "<unclosed", "<a>é 漢</a>", "  spaced  "}) {
            EXPECT_EQ(Replay(std::string("movie ") + c.command + " " + argument + "\nheard " + c.heard + " " +
                             argument + "\n"),
                      "")
                << c.command << " " << argument;
        }
    }
}

TEST_F(DebugMessageEventTest, OtherCommandsAndOtherMoviesContentIDs)
{
    // Names that only resemble a command, such as alerts or warning, should make the host hear
    // nothing.
    EXPECT_EQ(Replay("movie alerts x\nmovie warning x\nmovie debug x\n"), "");
    CMovieDouble other(3);
    other.Send("warn", "from movie 3");
    EXPECT_EQ(Replay("heard OnWarnMessage@3 from movie 3\n"), "");
}

} // namespace
