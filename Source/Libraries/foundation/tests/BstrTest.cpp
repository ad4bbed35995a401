/*
 * Tests the BSTR functions. Each string keeps its byte length in the four bytes before the text
 * and a zero terminator after it. Null counts as empty. The counted forms keep embedded zeros, and
 * reallocation may read from the string it replaces.
 */
#include "foundation/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Bstr, LengthsOfUnitAndByteStrings)
{
    BSTR three = SysAllocString(u"abc");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(SysStringLen(three), 3u);
    EXPECT_EQ(SysStringByteLen(three), 6u);
    EXPECT_EQ(std::u16string(three), u"abc");
    // The header holds bytes, not units: "abc" is 3 units × 2 = 6.
    uint32_t header = 0;
    std::memcpy(&header, reinterpret_cast<const char*>(three) - 4, 4);
    EXPECT_EQ(header, 6u);
    SysFreeString(three);

    BSTR bytes = SysAllocStringByteLen("xyz", 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    const auto* raw = reinterpret_cast<const char*>(bytes);
    EXPECT_EQ(std::string(raw, 3), "xyz");
    // After the three bytes come two zero bytes, a full 16-bit terminator, even though the length
    // is odd.
    EXPECT_EQ(raw[3], 0);
    EXPECT_EQ(raw[4], 0);
    SysFreeString(bytes);

    BSTR none = SysAllocStringByteLen(nullptr, 0);
    EXPECT_EQ(SysStringByteLen(none), 0u);
    SysFreeString(none);
}

TEST(Bstr, NullAndCountedForms)
{
    EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    // A null source with a count of 4 gives four zero units. The loop runs to i == 4 to check the
    // terminator as well.
    BSTR zeros = SysAllocStringLen(static_cast<const OLECHAR*>(nullptr), 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(zeros[i], 0);
    SysFreeString(zeros);

    // Embedded zero units are kept: the count, not the terminator, decides.
    BSTR embedded = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    EXPECT_EQ(embedded[2], u'b');
    SysFreeString(embedded);

    const uint16_t units[] = {'h', 'i', 0};
    BSTR fromUnits = SysAllocString(units);
    EXPECT_EQ(std::u16string(fromUnits), u"hi");
    SysFreeString(fromUnits);
}

TEST(Bstr, ReAllocReplacesAndMayReadTheOldText)
{
    BSTR s = SysAllocString(u"hello world");
    // The source points into s itself, and the expected "world" shows the text is taken before the
    // old storage goes.
    EXPECT_TRUE(SysReAllocString(&s, s + 6)); // reads from the string it replaces
    EXPECT_EQ(std::u16string(s), u"world");
    EXPECT_TRUE(SysReAllocStringLen(&s, s, 3));
    EXPECT_EQ(std::u16string(s), u"wor");
    EXPECT_EQ(SysStringLen(s), 3u);
    // A null source empties s to null and still succeeds, while a null BSTR pointer fails.
    EXPECT_TRUE(SysReAllocString(&s, nullptr));
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
}
