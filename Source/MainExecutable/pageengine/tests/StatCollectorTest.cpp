// The usage-statistics entry point: values read by the format's letters and
// the collector that records nothing until one is installed.
#include "RecordingStatCollector.h"

#include <gtest/gtest.h>

namespace {

TEST(StatCollectorTest, ValuesFollowTheFormatLetters)
{
    CRecordingStatCollector collector;
    GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "si", "Erase Start", 30);
    GetStatCollector()->LOGVAArg(LOGTYPE_ANNOTATION_CREATION, "sii", "start", 2, -1);
    EXPECT_EQ(collector.entries, (std::vector<std::string>{"6 Erase Start 30", "7 start 2 -1"}));
}

TEST(StatCollectorTest, ReadingStopsAtAnUnknownLetterAndNullsAreEmpty)
{
    CRecordingStatCollector collector;
    GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "sxi", static_cast<const char*>(nullptr), 5);
    GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, nullptr);
    EXPECT_EQ(collector.entries, (std::vector<std::string>{"6 ", "6"}));
}

TEST(StatCollectorTest, WithoutAnInstalledCollectorNothingIsRecorded)
{
    IStatCollector* silent = GetStatCollector();
    {
        CRecordingStatCollector collector;
        EXPECT_EQ(GetStatCollector(), &collector);
    }
    EXPECT_EQ(GetStatCollector(), silent);
    silent->LOGVAArg(LOGTYPE_ERASER, "si", "Erase End", 0);
    silent->WriteOutTool(nullptr);
    EXPECT_EQ(SetStatCollector(nullptr), silent);
    EXPECT_EQ(GetStatCollector(), silent);
}

} // namespace
