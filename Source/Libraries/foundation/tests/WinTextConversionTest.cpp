/*
 * Tests ATL- and Win32-style text helpers over char16_t text. The areas covered are ASCII-only
 * narrow and wide conversion, pass-through conversion macros and allocated wide blocks and BSTRs.
 * Wide length, copy and append, case-insensitive and collated comparison, and HRESULT and memory
 * helpers are covered too. Conversions that meet non-ASCII text or a buffer too small for the text
 * give an empty string or null rather than partial text.
 */
#include "foundation/WinTextConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TextConversion, AsciiHelpers)
{
    WCHAR wide[8] = {u'x', u'x'};
    // Returns its destination. Non-ASCII input, or text of 15 characters for a count of 8, leaves
    // an empty string.
    EXPECT_EQ(wide, AtlA2WHelper(wide, "abc", 8));
    EXPECT_EQ(u"abc", std::u16string(wide));
    AtlA2WHelper(wide, "caf\xC3\xA9", 8);
    EXPECT_EQ(0, wide[0]);
    AtlA2WHelper(wide, "too long for it", 8);
    EXPECT_EQ(0, wide[0]);

    char narrow[8] = {'x', 'x'};
    EXPECT_EQ(narrow, AtlW2AHelper(narrow, u"abc", 3));
    EXPECT_STREQ("abc", narrow);
    AtlW2AHelper(narrow, u"ab", 5); // stops at the terminator
    EXPECT_STREQ("ab", narrow);
    // Non-ASCII wide text gives an empty narrow string.
    AtlW2AHelper(narrow, u"\u00e9t\u00e9", 3);
    EXPECT_STREQ("", narrow);
}

TEST(TextConversion, ConversionMacrosGiveTheirArgument)
{
    WCHAR text[] = u"x";
    // Each macro hands back the very pointer it was given.
    EXPECT_EQ(text, T2OLE(text));
    EXPECT_EQ(text, OLE2W(text));
    EXPECT_EQ(static_cast<LPCWSTR>(text), T2COLE(text));
    EXPECT_EQ(static_cast<LPCWSTR>(text), W2CT(text));
}

TEST(TextConversion, WideBlocksFromAscii)
{
    // Only the first 3 characters are copied. This block is freed with std::free, while the W2BSTR
    // result below goes to SysFreeString.
    LPWSTR block = A2WBSTR("hello", 3);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(u"hel", std::u16string(block, 3));
    std::free(block);
    // Non-ASCII bytes give null.
    EXPECT_EQ(nullptr, A2WBSTR("\xE9t\xE9"));
    block = A2BSTR("ok");
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(u"ok", std::u16string(block, 2));
    std::free(block);

    BSTR bstr = W2BSTR(u"abc");
    ASSERT_NE(nullptr, bstr);
    EXPECT_EQ(3u, SysStringLen(bstr));
    SysFreeString(bstr);
    EXPECT_EQ(nullptr, OLE2BSTR(nullptr));
}

TEST(TextConversion, WideLengthCopyAndAppend)
{
    EXPECT_EQ(0u, ocslen(u""));
    // A null pointer counts as length 0.
    EXPECT_EQ(0u, ocslen(nullptr));
    EXPECT_EQ(4u, ocslen(u"abcd"));
    WCHAR buffer[16];
    ocscpy(buffer, u"ab");
    ocscat(buffer, u"cd");
    EXPECT_EQ(u"abcd", std::u16string(buffer));
}

TEST(TextConversion, CaseInsensitiveComparison)
{
    EXPECT_EQ(0, lstrcmpi(u"Hello", u"hELLO"));
    EXPECT_LT(lstrcmpi(u"apple", u"Banana"), 0);
    EXPECT_GT(lstrcmpi(u"abd", u"ABC"), 0);
    EXPECT_LT(lstrcmpi(u"ab", u"abc"), 0);
    // Two nulls are equal. A null first argument gives 1, and a null second argument gives -1.
    EXPECT_EQ(0, lstrcmpi(nullptr, nullptr));
    EXPECT_EQ(1, lstrcmpi(nullptr, u"a"));
    EXPECT_EQ(-1, lstrcmpi(u"a", nullptr));
    // The result is the difference of the first differing units after case folding, here -1.
    EXPECT_EQ(u'b' - u'c', lstrcmpi(u"aB", u"Ac"));
}

TEST(TextConversion, CollatedComparison)
{
    EXPECT_EQ(CSTR_EQUAL, CompareStringW(0, 0, u"abc", -1, u"abc", -1));
    EXPECT_EQ(CSTR_LESS_THAN, CompareStringW(0, 0, u"abc", -1, u"abd", -1));
    EXPECT_EQ(CSTR_GREATER_THAN, CompareStringW(0, 0, u"b", -1, u"abc", -1));
    // Composed and decomposed accents are equivalent; case is not ignored.
    EXPECT_EQ(CSTR_EQUAL, CompareStringW(0, 0, u"\u00e9", -1, u"e\u0301", -1));
    EXPECT_NE(CSTR_EQUAL, CompareStringW(0, 0, u"abc", -1, u"ABC", -1));
    // Counts limit the texts.
    EXPECT_EQ(CSTR_EQUAL, CompareStringW(0, 0, u"abcX", 3, u"abcY", 3));
    // A flags value of 1 makes the call return 0 instead of a CSTR_ result.
    EXPECT_EQ(0, CompareStringW(0, 1, u"a", -1, u"a", -1));
    EXPECT_EQ(CSTR_LESS_THAN, CompareStringT(0, 0, u"a", -1, u"b", -1));
}

TEST(TextConversion, Win32Helpers)
{
    // The code's low 16 bits are combined with 0x80070000, so 2 gives 0x80070002 and 0x51234 gives
    // 0x80071234. 0 stays 0, and a value already negative, such as E_FAIL, passes through
    // unchanged.
    EXPECT_EQ(static_cast<HRESULT>(0x80070002u), HRESULT_FROM_WIN32(2));
    EXPECT_EQ(0, HRESULT_FROM_WIN32(0));
    EXPECT_EQ(E_FAIL, HRESULT_FROM_WIN32(static_cast<DWORD>(E_FAIL)));
    EXPECT_EQ(static_cast<HRESULT>(0x80071234u), HRESULT_FROM_WIN32(0x51234));
    EXPECT_EQ(0, GetLastErrorAsHRESULT());
    int block[4] = {1, 2, 3, 4};
    ZeroMemory(block, sizeof block);
    EXPECT_EQ(0, block[0] | block[1] | block[2] | block[3]);
    // A real block is accepted and a null pointer is rejected.
    EXPECT_TRUE(AtlIsValidAddress(block, 4));
    EXPECT_FALSE(AtlIsValidAddress(nullptr, 4, FALSE));
}

} // namespace
