// The window-class numbers and registered message numbers that the board
// software's programs share.
#include "foundation/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowMessages, FindWindowGivesTheClassPositionOrOne)
{
    EXPECT_EQ(FindWindow(u"VantricaUniqueClass", nullptr), 2);
    EXPECT_EQ(FindWindow(u"VantricaUniqueClass", u"any window name"), 2);
    EXPECT_EQ(FindWindow(u"ORVELBoardServiceClass", nullptr), 1);
    EXPECT_EQ(FindWindow(u"ORVELAboutClass", nullptr), 34);
    // Compared exactly: case and surrounding text count.
    for (const char16_t* missing : {u"vantricauniqueclass", u"VantricaUniqueClass ", u"", u"Unknown"})
        EXPECT_EQ(FindWindow(missing, nullptr), 1);
    EXPECT_EQ(FindWindow(nullptr, nullptr), 1);
}

TEST(WindowMessages, RegisterWindowMessageSumsWeightedUnits)
{
    struct Case
    {
        const char16_t* name;
        UINT number;
    };
    const Case cases[] = {
        {u"abc", 49742}, // 1*97 + 2*98 + 3*99 = 590
        {u"", 49152},
        {u"a", 49152 + 97},
        // 16383 folds to 0: one unit of that value.
        {u"\u3fff", 49152},
        {u"\uffff\uffff", 49152 + (1 * 0xFFFF + 2 * 0xFFFF) % 16383},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterWindowMessage(c.name), c.number);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(WindowMessages, RegisterWindowMessageStaysInRangeWhenTheSumWraps)
{
    // About 70 000 units of 0xFFFF make position * unit sums pass 2^32.
    std::u16string longName(70000, u'\xFFFF');
    uint32_t sum = 0;
    for (uint32_t i = 1; i <= longName.size(); ++i)
        sum += i * 0xFFFFu;
    const UINT number = RegisterWindowMessage(longName.c_str());
    EXPECT_EQ(number, sum % 16383 + 49152);
    EXPECT_GE(number, 49152u);
    EXPECT_LE(number, 65534u);
}
