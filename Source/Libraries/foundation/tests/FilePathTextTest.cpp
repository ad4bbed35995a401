#include "foundation/FilePathText.h"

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
