#include "foundation/Collation.h"
#include "foundation/AtlString.h"
#include "foundation/TextConversion.h"
#include "foundation/WideCString.h"

#include "ComparisonCase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Collation::eCase;

namespace {

using CollationCase = ComparisonCase<char16_t>;

// One table of the rules every caller shares.
const CollationCase kCases[] = {
    {u"a", u"b", -1, -1},
    {u"a", u"A", -1, 0},           // case counts only when asked
    {u"e", u"\u00E9", -1, -1},     // accents always count
    {u"\u00E9", u"e\u0301", 0, 0}, // canonical equivalents are equal
    {u"\uFF41", u"a", 0, 0},       // width is a third-level difference
    {u"a-b", u"ab", -1, -1},       // punctuation is significant
    {u"", u"", 0, 0},
};

} // namespace

TEST(Collation, OneRuleForEveryCaller)
{
    ASSERT_TRUE(Collation::IsAvailable(eCase::Sensitive));
    ASSERT_TRUE(Collation::IsAvailable(eCase::Insensitive));
    for (const CollationCase& c : kCases) {
        EXPECT_EQ(Collation::Compare(c.a, -1, c.b, -1, eCase::Sensitive), c.sensitive) << "sensitive " << &c - kCases;
        EXPECT_EQ(Collation::Compare(c.a, -1, c.b, -1, eCase::Insensitive), c.insensitive)
            << "insensitive " << &c - kCases;
        // The string class, the wide C-string functions and the Windows
        // comparison all answer the same.
        EXPECT_EQ(CAtlString(c.a).Collate(c.b, true), c.sensitive);
        EXPECT_EQ(CAtlString(c.a).CollateNoCase(c.b), c.insensitive);
        EXPECT_EQ(ucacmp(c.a, c.b), c.sensitive);
        EXPECT_EQ(ucaicmp(c.a, c.b), c.insensitive);
        EXPECT_EQ(CompareStringW(0, 0, c.a, -1, c.b, -1), c.sensitive + 2);
    }
}

TEST(Collation, NullAndCountedTexts)
{
    EXPECT_EQ(Collation::Compare(nullptr, -1, u"", -1, eCase::Sensitive), 0);
    EXPECT_EQ(Collation::Compare(u"abc", 2, u"ab", -1, eCase::Sensitive), 0);
    EXPECT_EQ(Collation::Compare(u"abc", 3, u"ab", 2, eCase::Sensitive), 1);
}

TEST(Collation, ComparesFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i)
                wrong[t] += Collation::Compare(u"a", -1, u"A", -1, eCase::Sensitive) != -1;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
