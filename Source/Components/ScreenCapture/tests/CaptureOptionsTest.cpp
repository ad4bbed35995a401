// The capture program's command line.
#include "ScreenCapture/CaptureOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and what reading it must give.
struct OptionCase
{
    std::vector<const char*> arguments; // after the program's name
    eCaptureOptions result;
    bool chooseRegion;
    bool newPage;
    const char* fault; // a text the message begins with; null: none
};

class CaptureOptionsTest : public testing::TestWithParam<OptionCase>
{};

// Reads the command line and checks the result, the usage text, any fault message, and the
// options.
TEST_P(CaptureOptionsTest, ReadsTheCommandLine)
{
    // The list begins with the program's name, as QCoreApplication::arguments does in main.
    QStringList arguments{QStringLiteral("ScreenCapture")};
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    tagCAPTUREOPTIONS options;
    QString message;
    ASSERT_EQ(ReadCaptureOptions(arguments, options, message), GetParam().result);
    // Every result, Run included, leaves the usage text in the message.
    EXPECT_TRUE(message.contains(QStringLiteral("usage: ScreenCapture")));
    if (GetParam().fault != nullptr)
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().fault))) << message.toStdString();
    // The options are checked only when the result is Run, so the flag values of Help and Usage
    // cases go unchecked.
    if (GetParam().result == eCaptureOptions::Run) {
        EXPECT_EQ(options.chooseRegion, GetParam().chooseRegion);
        EXPECT_EQ(options.newPage, GetParam().newPage);
    }
}

// With no arguments, both chooseRegion and newPage are true. --screen clears chooseRegion,
// --current-page clears newPage, and the two combine. An unknown option is quoted without its
// dashes, and a plain word is refused as an unexpected argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CaptureOptionsTest,
    testing::Values(OptionCase{{}, eCaptureOptions::Run, true, true, nullptr},
                    OptionCase{{"--screen"}, eCaptureOptions::Run, false, true, nullptr},
                    OptionCase{{"--current-page"}, eCaptureOptions::Run, true, false, nullptr},
                    OptionCase{{"--current-page", "--screen"}, eCaptureOptions::Run, false, false, nullptr},
                    OptionCase{{"-h"}, eCaptureOptions::Help, true, true, nullptr},
                    OptionCase{{"--help"}, eCaptureOptions::Help, true, true, nullptr},
                    OptionCase{{"--area"}, eCaptureOptions::Usage, true, true, "Unknown option 'area'"},
                    OptionCase{{"picture.png"}, eCaptureOptions::Usage, true, true,
                               "Unexpected argument 'picture.png'"}));

} // namespace
