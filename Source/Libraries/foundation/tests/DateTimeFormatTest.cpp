/*
 * Tests two conversions of Windows-style date pictures, _ConvertFormatString_10_2 to strftime
 * formats and _ConvertFormatString_10_3 to Unicode date patterns, and the entry points that format
 * a _SYSTEMTIME with them. Every formatting test uses one fixed afternoon so the expected text is
 * exact. The fixture clears LC_ALL and LC_TIME and sets LANG, so the user locale follows LANG
 * alone. A null picture or null time selects the defaults.
 */
#include "foundation/DateTimeFormat.h"
#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 15:07:09 on a Thursday, so a 12-hour clock shows 3:07 PM and the single-digit day and hour
// exercise padding.
_SYSTEMTIME MarchFifth()
{
    _SYSTEMTIME st{};
    st.wYear = 2009;
    st.wMonth = 3;
    st.wDay = 5;
    st.wDayOfWeek = 4; // Thursday
    st.wHour = 15;
    st.wMinute = 7;
    st.wSecond = 9;
    return st;
}

class DateTimeFormatTest : public ::testing::Test
{
protected:
    // Clearing LC_ALL and LC_TIME keeps either from overriding LANG, which tests then change to
    // switch the user locale.
    EnvironmentGuard m_environment{{"LC_ALL", nullptr}, {"LC_TIME", nullptr}, {"LANG", "en_US.UTF-8"}};
};

TEST(DateTimePictures, StrftimeConversions)
{
    const struct
    {
        const char16_t* picture;
        const char* format;
    } cases[] = {
        {u"MMM d", "%b %e"},
        {u"h:mm a", "%l:%M %p"},
        {u"dddd, MMMM d, yyyy", "%A, %B %e, %Y"},
        {u"h:mm tt", "%l:%M %p"},
        {u"yyyyMMdd", "%YM%md%e"},
        {u"dd/MM/yy HH:mm:ss", "%d/%m/%y %H:%M:%S"},
        {u"ddd H h t", "%a %k %l %p"},
        {u"yyy", "%y"},
        {u"100% d", "100%% %e"},
        {u"", ""},
    };
    // Among the cases, "tt" and "t" both become %p, and a literal percent is doubled so strftime
    // prints a single one.
    for (const auto& c : cases)
        EXPECT_EQ(c.format, _ConvertFormatString_10_2(c.picture)) << c.format;
}

TEST(DateTimePictures, FormatterConversions)
{
    EXPECT_EQ(u"h:mm a", _ConvertFormatString_10_3(u"h:mm tt"));
    EXPECT_EQ(u"h:mm a", _ConvertFormatString_10_3(u"h:mm t"));
    EXPECT_EQ(u"MMM d", _ConvertFormatString_10_3(u"MMM d"));
    // Three t letters give two markers, while one or two give one.
    EXPECT_EQ(u"aa", _ConvertFormatString_10_3(u"ttt"));
}

TEST_F(DateTimeFormatTest, DatePictureOfAGivenDay)
{
    const _SYSTEMTIME st = MarchFifth();
    // A null buffer with size zero asks only for the length: five units for "Mar 5", with no
    // terminator counted.
    const int needed = GetDateFormat(kDateFormatUserLocale, 0, &st, u"MMM d", nullptr, 0);
    ASSERT_EQ(5, needed);
    std::u16string text(static_cast<size_t>(needed), u'#');
    EXPECT_EQ(needed, GetDateFormat(kDateFormatUserLocale, 0, &st, u"MMM d", text.data(), needed));
    EXPECT_EQ(u"Mar 5", text);

    // A larger buffer still gets the size back, and nothing after the text.
    std::u16string wide(12, u'#');
    EXPECT_EQ(12, GetDateFormat(kDateFormatUserLocale, 0, &st, u"MMM d", wide.data(), 12));
    EXPECT_EQ(u"Mar 5#######", wide);

    std::u16string full(40, u'\0');
    const int length = GetDateFormat(kDateFormatUserLocale, 0, &st, u"dddd, MMMM d, yyyy", nullptr, 0);
    // The length is measured first and then used as the buffer size, and only that prefix is
    // compared.
    GetDateFormat(kDateFormatUserLocale, 0, &st, u"dddd, MMMM d, yyyy", full.data(), length);
    // The formatter reads the picture as a Unicode date pattern, where "dddd"
    // is the padded day of the month.
    EXPECT_EQ(u"0005, March 5, 2009", full.substr(0, static_cast<size_t>(length)));
}

TEST_F(DateTimeFormatTest, TimeDefaultsToHoursMinutesAndMarker)
{
    const _SYSTEMTIME st = MarchFifth();
    std::u16string text(7, u'\0');
    // With no picture the time comes out as hour, minutes and marker: seven units for "3:07 PM",
    // the hour unpadded, unlike the strftime path below.
    EXPECT_EQ(7, GetTimeFormat(kDateFormatUserLocale, 2, &st, nullptr, nullptr, 0));
    GetTimeFormat(kDateFormatUserLocale, 2, &st, nullptr, text.data(), 7);
    EXPECT_EQ(u"3:07 PM", text);
    std::u16string withT(7, u'\0');
    GetTimeFormat(kDateFormatUserLocale, 0, &st, u"h:mm tt", withT.data(), 7);
    EXPECT_EQ(u"3:07 PM", withT);
}

TEST_F(DateTimeFormatTest, UserLocaleShapesTheText)
{
    m_environment.Set("LANG", "fr_FR.UTF-8");
    const _SYSTEMTIME st = MarchFifth();
    std::u16string text(32, u'\0');
    const int length = GetDateFormat(kDateFormatUserLocale, 0, &st, u"MMMM d", nullptr, 0);
    GetDateFormat(kDateFormatUserLocale, 0, &st, u"MMMM d", text.data(), length);
    EXPECT_EQ(u"mars 5", text.substr(0, static_cast<size_t>(length)));
    // The system locale stays neutral.
    const int systemLength = GetDateFormat(kDateFormatSystemLocale, 0, &st, u"MMMM d", nullptr, 0);
    GetDateFormat(kDateFormatSystemLocale, 0, &st, u"MMMM d", text.data(), systemLength);
    EXPECT_EQ(u"March 5", text.substr(0, static_cast<size_t>(systemLength)));
}

TEST_F(DateTimeFormatTest, NamedLocaleWinsOverTheUsers)
{
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    const _SYSTEMTIME st = MarchFifth();
    // An explicit locale name overrides LANG, an empty name falls back to it and gives the French
    // month, and a null picture with the last argument true gives the default time text.
    EXPECT_EQ(u"M\u00e4rz 5", FormatDateTimeInLocale("de_DE", &st, u"MMMM d", false));
    EXPECT_EQ(u"mars 5", FormatDateTimeInLocale("", &st, u"MMMM d", false));
    EXPECT_EQ(u"3:07 PM", FormatDateTimeInLocale("en_US", &st, nullptr, true));
}

TEST_F(DateTimeFormatTest, NowWithTheDefaultPicture)
{
    // The bounds allow for a one- or two-digit day.
    const int length = GetDateFormat(kDateFormatUserLocale, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_GE(length, 5);
    EXPECT_LE(length, 6);
}

TEST_F(DateTimeFormatTest, StrftimeFormOfAGivenDay)
{
    const _SYSTEMTIME st = MarchFifth();
    // On the strftime path "dddd" is the weekday name, not the padded day of the Unicode pattern:
    // 24 units for "Thursday, March  5, 2009", with %e padding the day to " 5".
    const int length = _GetDateTimeFormat_10_2(1, 0, &st, u"dddd, MMMM d, yyyy", nullptr, 0, false);
    ASSERT_EQ(24, length);
    std::u16string text(30, u'#');
    // A larger buffer gets the text's length back.
    EXPECT_EQ(24, _GetDateTimeFormat_10_2(1, 0, &st, u"dddd, MMMM d, yyyy", text.data(), 30, false));
    EXPECT_EQ(u"Thursday, March  5, 2009######", text);
    std::u16string cut(4, u'#');
    // A buffer shorter than the text gets the cut text, with no terminator, and its own size back.
    EXPECT_EQ(4, _GetDateTimeFormat_10_2(1, 0, &st, u"dddd, MMMM d, yyyy", cut.data(), 4, false));
    EXPECT_EQ(u"Thur", cut);

    // "%l" pads the hour with a blank.
    std::u16string time(9, u'#');
    EXPECT_EQ(8, _GetDateTimeFormat_10_2(1, 0, &st, nullptr, time.data(), 9, true));
    EXPECT_EQ(u" 3:07 PM#", time);
    EXPECT_EQ(u"2009M03d 5", [&] {
        std::u16string compact(16, u'\0');
        // The converted form shown earlier, "%YM%md%e", prints as "2009M03d 5".
        const int n = _GetDateTimeFormat_10_2(1, 0, &st, u"yyyyMMdd", compact.data(), 16, false);
        return compact.substr(0, static_cast<size_t>(n));
    }());
}

} // namespace
