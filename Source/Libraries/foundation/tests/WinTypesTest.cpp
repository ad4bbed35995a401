/*
 * Checks the bit layouts of the Windows-style result codes and color macros: every failure code
 * listed has its top bit set, and RGB packs red, green and blue from the low byte up.
 */
#include "foundation/WinTypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, ResultCodesAreNegativeFailures)
{
    struct Case
    {
        HRESULT hr;
        uint32_t bits;
    };
    const Case cases[] = {
        {E_FAIL, 0x80004005u},    {E_INVALIDARG, 0x80070057u}, {E_NOTIMPL, 0x80004001u},     {E_ABORT, 0x80004004u},
        {E_POINTER, 0x80004003u}, {E_UNEXPECTED, 0x8000FFFFu}, {E_OUTOFMEMORY, 0x8007000Eu},
    };
    for (const Case& c : cases) {
        EXPECT_LT(c.hr, 0);
        EXPECT_TRUE(FAILED(c.hr));
        EXPECT_EQ(static_cast<uint32_t>(c.hr), c.bits);
    }
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(WinTypes, ColorRefKeepsRedInTheLowByte)
{
    const COLORREF c = RGB(0x12, 0x34, 0x56);
    // 0x12 lands in bits 0-7, 0x34 in bits 8-15 and 0x56 in bits 16-23, with the top byte left
    // zero.
    EXPECT_EQ(c, 0x00563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}
