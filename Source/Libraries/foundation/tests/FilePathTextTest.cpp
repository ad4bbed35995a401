#include "foundation/FilePathText.h"

#include "foundation/AtlString.h"

#include <gtest/gtest.h>

// Paths keep U+FFFD for what is not well-formed, so a bad name never turns
// into a different, existing one, and a failure reads as an empty path.
TEST(FilePathTextTest, FilePathTextReplacesRatherThanDrops)
{
    EXPECT_EQ(FilePathText::ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
    EXPECT_EQ(FilePathText::ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(FilePathText::ToUtf8(std::u16string_view(u"\u00E9/x")), "\xC3\xA9/x");
    EXPECT_EQ(FilePathText::FromUtf8("d\xFF"), u"d\uFFFD");
    EXPECT_EQ(FilePathText::FromUtf8(""), u"");
    EXPECT_TRUE(FilePathText::IsUtf8("\xC3\xA9"));
    EXPECT_FALSE(FilePathText::IsUtf8("\xFF"));
}

// The string-class overloads take the string's length, not its first zero,
// and convert as the unit overloads do.
TEST(FilePathTextTest, StringClassOverloadsKeepEveryUnit)
{
    const char16_t units[] = {u'a', 0, u'\u00E9', 0xD800};
    const CAtlString text(units, 4);
    EXPECT_EQ(FilePathText::ToUtf8(text), std::string("a\0\xC3\xA9\xEF\xBF\xBD", 7));
    EXPECT_EQ(FilePathText::ToU16(text), std::u16string(units, 4));
    EXPECT_EQ(FilePathText::ToUtf8(CAtlString()), "");
    EXPECT_EQ(FilePathText::ToU16(CAtlString()), u"");
}
