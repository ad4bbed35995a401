/*
 * Checks the element traits that let CAtlStringA act as a CAtlMap key and a CAtlArray element. It
 * covers the byte hash, key equality, map lookup with overwrite, and array shifts that relocate
 * strings without leaving them shared.
 */
#include "foundation/AtlStringAElementTraits.h"

#include "foundation/AtlArray.h"
#include "foundation/AtlMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the reference count from the string's shared data header.
int Refs(const CAtlStringA& str)
{
    return str.GetData()->nRefs;
}

} // namespace

TEST(AtlStringAElementTraits, KeysHashOverSignedBytes)
{
    using Traits = CElementTraits<CAtlStringA>;
    // The hash starts at 0 and takes h * 33 + c for each byte: 97 for 'a', then 97 * 33 + 98 =
    // 3299, then 3299 * 33 + 99 = 108966.
    EXPECT_EQ(Traits::Hash(CAtlStringA("abc")), 108966u);
    EXPECT_EQ(Traits::Hash(CAtlStringA()), 0u);
    // 0xE9 counts as -23: 97 * 33 - 23.
    EXPECT_EQ(Traits::Hash(CAtlStringA("a\xE9")), 3178u);
    // 0xFF counts as -1, so 0 * 33 - 1 wraps to the largest unsigned value.
    EXPECT_EQ(Traits::Hash(CAtlStringA("\xFF")), 0xFFFFFFFFu);
}

TEST(AtlStringAElementTraits, KeysCompareAsTheEqualityOperator)
{
    using Traits = CElementTraits<CAtlStringA>;
    EXPECT_TRUE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("abc")));
    EXPECT_FALSE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("ABC")));
    EXPECT_FALSE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("ab")));
    EXPECT_TRUE(Traits::CompareElements(CAtlStringA(), CAtlStringA("")));
}

TEST(AtlStringAElementTraits, MapKeyedByNarrowStrings)
{
    CAtlMap<CAtlStringA, CAtlStringA> map;
    map.SetAt("name", "first");
    map.SetAt("caf\xE9", "accent");
    // A second SetAt with an equal key replaces the value, so the lookup below finds "second".
    map.SetAt("name", "second");
    CAtlStringA value;
    ASSERT_TRUE(map.Lookup("name", value));
    EXPECT_STREQ(value.GetString(), "second");
    ASSERT_TRUE(map.Lookup("caf\xE9", value));
    EXPECT_STREQ(value.GetString(), "accent");
    // Lookups are case sensitive, as CompareElements is.
    EXPECT_FALSE(map.Lookup("NAME", value));
}

TEST(AtlStringAElementTraits, ArraysMoveStringsWithoutCopyingThem)
{
    CAtlArray<CAtlStringA> strings;
    for (const char* text : {"zero", "one", "two", "three"})
        strings.Add(CAtlStringA(text));
    const char* pOne = strings[1].GetString();
    strings.InsertAt(0, CAtlStringA("new"));
    // After the shift, the old element 1 sits at index 2 with the same buffer and a count of 1, so
    // no second string still holds it.
    EXPECT_EQ(strings[2].GetString(), pOne);
    EXPECT_EQ(Refs(strings[2]), 1);
    strings.RemoveAt(0);
    EXPECT_EQ(strings[1].GetString(), pOne);
    EXPECT_STREQ(strings[3].GetString(), "three");
}
