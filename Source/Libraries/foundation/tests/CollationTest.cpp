#include "foundation/Collation.h"
#include "foundation/AtlString.h"
#include "foundation/WideCString.h"
#include "foundation/WinTextConversion.h"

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

// The collators of languages: each language's own order, at a strength that
// sees only the letters.
TEST(Collation, LanguageCollatorsFollowTheirLanguage)
{
    struct LanguageCase
    {
        const char* tag;
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    const LanguageCase cases[] = {
        {"de", u"\u00E4pfel", u"zebra", -1},    // German: "ä" beside "a"
        {"sv", u"\u00E4pfel", u"zebra", 1},     // Swedish: after "z"
        {"sv_SE", u"\u00E4pfel", u"zebra", 1},  // either separator
        {"sv-SE", u"\u00E4pfel", u"zebra", 1},
        {"de", u"Apfel", u"apfel", 0},          // blind to case,
        {"de", u"\u00E9cole", u"ecole", 0},     // accents,
        {"en", u"\uFF21", u"a", 0},             // width
        {"en", u"cafe\u0301", u"caf\u00E9", 0}, // and composition
        {"en", u"a", u"b", -1},
        {"no such language", u"b", u"a", 1},
        {"", u"A", u"a", 0},
    };
    for (const LanguageCase& c : cases) {
        const Collation::LanguageCollator* collator = Collation::ForLanguage(c.tag);
        ASSERT_NE(collator, nullptr) << c.tag;
        EXPECT_EQ(Collation::Compare(collator, c.a, -1, c.b, -1), c.result) << c.tag;
    }
    // Made once per language and kept.
    EXPECT_EQ(Collation::ForLanguage("pt-BR"), Collation::ForLanguage("pt_BR"));
    EXPECT_EQ(Collation::Compare(nullptr, u"A", -1, u"a", -1), 0);
    EXPECT_EQ(Collation::Compare(Collation::ForLanguage("en"), nullptr, -1, u"", 0), 0);
}
