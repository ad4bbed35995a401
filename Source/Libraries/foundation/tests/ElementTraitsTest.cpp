/*
 * Tests the element traits used by the containers. String hashes multiply by 33 and add each unit,
 * and integer, enumeration and pointer hashes equal the value itself. The compile-time
 * BitwiseRelocatable check accepts plain data and types opted in by specialising
 * IsBitwiseRelocatable.
 */
#include "foundation/ElementTraits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
struct HashCase
{
    std::u16string wide;
    std::string narrow;
    ULONG nWideHash;
    ULONG nNarrowHash;
};

TEST(ElementTraitsTest, StringHashesMultiplyBy33AndAddEachUnit)
{
    // Worked value: "abc" gives (97 × 33 + 98) × 33 + 99 = 108966. In "a\xE9" the byte 0xE9 adds
    // as -23, giving 3201 - 23 = 3178, against 3201 + 233 = 3434 for the wide unit.
    const HashCase cases[] = {
        {u"", "", 0, 0},
        {u"a", "a", 97, 97},
        {u"abc", "abc", 108966, 108966},
        // Wide units are unsigned; 8-bit bytes from 0x80 up count as negative.
        {u"a\u00E9", "a\xE9", 3434, 3178},
        {u"\uFFFF", "\xFF", 0xFFFF, 0xFFFFFFFF},
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(AtlHashUnits(c.wide.data(), c.wide.size()), c.nWideHash) << c.narrow;
        EXPECT_EQ(AtlHashBytes(c.narrow.data(), c.narrow.size()), c.nNarrowHash) << c.narrow;
    }
    // 108966 = 17 × 6409 + 13.
    EXPECT_EQ(AtlHashUnits(u"abc", 3) % 17, 13u);
}

TEST(ElementTraitsTest, StringHashesWrapIn32Bits)
{
    // Forty units overflow 32 bits, so the expected value is built by the same recurrence in a
    // ULONG, which wraps the same way.
    const std::u16string longText(40, u'z');
    ULONG nExpected = 0;
    for (char16_t unit : longText)
        nExpected = nExpected * 33u + unit;
    EXPECT_EQ(AtlHashUnits(longText.data(), longText.size()), nExpected);
}

TEST(ElementTraitsTest, IntegersEnumerationsAndPointersHashToTheirValue)
{
    enum eKind {
        eFirst = 3,
        eSecond = 70000,
    };
    EXPECT_EQ(CElementTraits<DWORD>::Hash(12345u), 12345u);
    // -1 converts to all 32 bits set.
    EXPECT_EQ(CElementTraits<int>::Hash(-1), 0xFFFFFFFFu);
    EXPECT_EQ(CElementTraits<eKind>::Hash(eSecond), 70000u);
    int nTarget = 0;
    const auto nAddress = reinterpret_cast<uintptr_t>(&nTarget);
    EXPECT_EQ(CElementTraits<int*>::Hash(&nTarget), static_cast<ULONG>(nAddress));
    EXPECT_TRUE(CElementTraits<int*>::CompareElements(&nTarget, &nTarget));
    EXPECT_FALSE(CElementTraits<int>::CompareElements(1, 2));
}

// The copy constructor and destructor are written by hand, so it counts as relocatable only
// through the specialisation below.
struct OnePointerClass
{
    OnePointerClass() = default;
    OnePointerClass(const OnePointerClass&) {}
    ~OnePointerClass() {}
    void* m_p = nullptr;
};
} // namespace

template <>
struct IsBitwiseRelocatable<OnePointerClass> : std::true_type
{};

namespace {
struct PlainRecord
{
    DWORD nId;
    float x;
};

static_assert(BitwiseRelocatable<int>);
static_assert(BitwiseRelocatable<PlainRecord>);
static_assert(BitwiseRelocatable<const PlainRecord>);
static_assert(BitwiseRelocatable<void*>);
static_assert(BitwiseRelocatable<OnePointerClass>, "opted in by specialisation");
// Standard library types with their own copy behaviour are not relocatable here.
static_assert(!BitwiseRelocatable<std::string>);
static_assert(!BitwiseRelocatable<std::vector<int>>);
static_assert(!BitwiseRelocatable<std::shared_ptr<int>>);
} // namespace
