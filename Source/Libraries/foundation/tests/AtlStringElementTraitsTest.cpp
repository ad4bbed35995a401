/*
 * Exercises CElementTraits for the two string classes and the containers that hold strings by
 * value. The hash tests pin exact values and show that narrow keys hash their bytes as signed
 * while wide keys hash their units as unsigned. They also check that keys equal under
 * CompareElements hash alike. The container tests read the reference count through Refs to prove
 * that arrays move strings by byte copy instead of copying them, and that growth and copies share
 * buffers. They also check that maps, lists and CArray find and free string keys and values.
 */
#include "foundation/AtlStringElementTraits.h"
#include "StringText.h"

#include "foundation/Array.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlList.h"
#include "foundation/AtlMap.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using AtlStringContainersTest = ContainerTest;

// Reads the count in the string's data header: 1 for a sole owner, one more for each string
// sharing the buffer.
int Refs(const CAtlString& str)
{
    return str.GetData()->nRefs;
}

int Refs(const CAtlStringA& str)
{
    return str.GetData()->nRefs;
}

TEST(AtlStringElementTraitsTest, WideKeysHashAsDocumented)
{
    EXPECT_EQ(CElementTraits<CAtlString>::Hash(CAtlString(u"abc")), 108966u);
    // 17 is the table size a new map starts with (checked in MapValuesOwningMapsOfStrings); 108966
    // mod 17 is 13, the bin the iteration test names for "abc".
    EXPECT_EQ(CElementTraits<CAtlString>::Hash(CAtlString(u"abc")) % 17, 13u);
    EXPECT_EQ(CElementTraits<CAtlString>::Hash(CAtlString(u"a\u00E9")), 3434u);
    EXPECT_EQ(CElementTraits<CAtlString>::Hash(CAtlString()), 0u);
    // 8-bit text widens byte by byte, so 0xE9 becomes U+00E9 and hashes unsigned.
    EXPECT_EQ(CElementTraits<CAtlString>::Hash(CAtlString("a\xE9")), 3434u);
}

TEST(AtlStringElementTraitsTest, NarrowKeysHashBytesAsSigned)
{
    using Traits = CElementTraits<CAtlStringA>;
    EXPECT_EQ(Traits::Hash(CAtlStringA("abc")), 108966u);
    EXPECT_EQ(Traits::Hash(CAtlStringA("abc")) % 17, 13u);
    // Same bytes as the wide "a\xE9" key, yet 256 lower than its 3434: 256 is the gap between 0xE9
    // read as 233 and read as -23.
    EXPECT_EQ(Traits::Hash(CAtlStringA("a\xE9")), 3178u);
    // The single byte 0xFF read as -1 and stored in an unsigned 32-bit hash gives 0xFFFFFFFF.
    EXPECT_EQ(Traits::Hash(CAtlStringA("\xFF")), 0xFFFFFFFFu);
    EXPECT_EQ(Traits::Hash(CAtlStringA()), 0u);
}

TEST(AtlStringElementTraitsTest, NarrowKeysCompareAsOperatorEquals)
{
    using Traits = CElementTraits<CAtlStringA>;
    const CAtlStringA texts[] = {CAtlStringA(""),   CAtlStringA("abc"),   CAtlStringA("ABC"),
                                 CAtlStringA("ab"), CAtlStringA("a\xE9"), CAtlStringA("a\xC9")};
    for (const CAtlStringA& a : texts) {
        for (const CAtlStringA& b : texts) {
            // Every pair of the six texts, each text with itself included, must agree with
            // operator==, so a map sees the same keys as the string's own comparison.
            EXPECT_EQ(Traits::CompareElements(a, b), a == b) << a.GetString() << " / " << b.GetString();
            if (Traits::CompareElements(a, b)) {
                // Equal keys must land in one bin, or a lookup could miss an entry stored under an
                // equal key.
                EXPECT_EQ(Traits::Hash(a), Traits::Hash(b));
            }
        }
    }
}

TEST(AtlStringElementTraitsTest, NarrowKeysWithAZeroByteHashLikeTheirEqualKeys)
{
    // operator== reads up to the first zero byte, so these two are one key.
    using Traits = CElementTraits<CAtlStringA>;
    const CAtlStringA first("a\0b", 3);
    const CAtlStringA second("a\0c", 3);
    ASSERT_EQ(first.GetLength(), 3);
    ASSERT_TRUE(first == second);
    EXPECT_TRUE(Traits::CompareElements(first, second));
    EXPECT_EQ(Traits::Hash(first), Traits::Hash(second));
    // 97 is the value of 'a' alone, so the hash too reads only up to the zero byte and ignores "b"
    // and "c".
    EXPECT_EQ(Traits::Hash(first), 97u);
}

TEST(AtlStringElementTraitsTest, KeysCompareUnitByUnit)
{
    using Traits = CElementTraits<CAtlString>;
    EXPECT_TRUE(Traits::CompareElements(CAtlString(u"abc"), CAtlString(u"abc")));
    EXPECT_FALSE(Traits::CompareElements(CAtlString(u"abc"), CAtlString(u"ABC")));
    EXPECT_FALSE(Traits::CompareElements(CAtlString(u"abc"), CAtlString(u"ab")));
    EXPECT_TRUE(Traits::CompareElements(CAtlString(), CAtlString(u"")));
    // Composed and decomposed forms are different units.
    EXPECT_FALSE(Traits::CompareElements(CAtlString(u"\u00E9"), CAtlString(u"e\u0301")));
}

TEST_F(AtlStringContainersTest, StringsSurviveInsertAtZeroWithoutBeingCopied)
{
    CAtlArray<CAtlString> strings;
    for (const char16_t* text : {u"zero", u"one", u"two", u"three", u"four"})
        strings.Add(CAtlString(text));
    const CAtlString inserted(u"new");
    for (UINT i = 0; i < strings.GetCount(); i++)
        ASSERT_EQ(Refs(strings[i]), 1);
    // Kept to show later that the same buffer, not a copy of it, sits at the shifted index.
    const LPCWSTR pOne = strings[1].GetString();

    // Shifting makes room by moving the elements; only the inserted string gains a share.
    strings.InsertAt(0, inserted);

    ASSERT_EQ(strings.GetCount(), 6u);
    EXPECT_EQ(Text(strings[0]), u"new");
    // One share is held by inserted and one by strings[0].
    EXPECT_EQ(Refs(inserted), 2);
    EXPECT_EQ(Text(strings[2]), u"one");
    EXPECT_EQ(strings[2].GetString(), pOne) << "the string was moved, not copied";
    for (UINT i = 1; i < strings.GetCount(); i++)
        EXPECT_EQ(Refs(strings[i]), 1) << i;

    // Removing the element drops its share, leaving inserted as the sole owner again.
    strings.RemoveAt(0);
    EXPECT_EQ(Refs(inserted), 1);
    // Removes "one" and "two", which sit at indices 1 and 2 once "new" is gone.
    strings.RemoveAt(1, 2);
    ASSERT_EQ(strings.GetCount(), 3u);
    EXPECT_EQ(Text(strings[0]), u"zero");
    EXPECT_EQ(Text(strings[1]), u"three");
    EXPECT_EQ(Text(strings[2]), u"four");
    EXPECT_EQ(Refs(strings[2]), 1);
}

TEST_F(AtlStringContainersTest, GrowthKeepsSharedStringsShared)
{
    const CAtlString shared(u"shared");
    {
        CAtlArray<CAtlString> strings;
        for (int i = 0; i < 200; i++)
            strings.Add(shared);
        // 200 elements plus shared itself.
        EXPECT_EQ(Refs(shared), 201);
        // Index 250 lies past the end, so indices 200 to 249 are filled with empty strings and
        // only the element at 250 takes a share.
        strings.InsertAt(250, shared);
        EXPECT_EQ(Refs(shared), 202);
        EXPECT_TRUE(strings[220].IsEmpty());
        CAtlArray<CAtlString> copy;
        copy.Copy(strings);
        copy.Append(strings);
        // Copy and Append each add one share for each element holding the text, 200 from Add and 1
        // at index 250, so 2 * 201 more.
        EXPECT_EQ(Refs(shared), 202 + 2 * 201);
    }
    // Leaving the block destroys all three arrays, and every share they held is released.
    EXPECT_EQ(Refs(shared), 1);
}

TEST_F(AtlStringContainersTest, InsertAtPastTheEndFillsWithEmptyStrings)
{
    CAtlArray<CAtlString> strings;
    strings.Add(CAtlString(u"a"));
    strings.Add(CAtlString(u"b"));
    // Inserting at 5 into a two-element array first fills indices 2, 3 and 4 with empty strings.
    strings.InsertAt(5, CAtlString(u"e"));
    ASSERT_EQ(strings.GetCount(), 6u);
    for (UINT i = 2; i < 5; i++)
        EXPECT_TRUE(strings[i].IsEmpty()) << i;
    EXPECT_EQ(Text(strings[5]), u"e");
}

TEST_F(AtlStringContainersTest, IndexingAMissingStringKeyInsertsAnEmptyString)
{
    CAtlMap<CAtlString, CAtlString> map;
    // operator[] on a missing key inserts a default-constructed, empty value and returns a
    // reference to it.
    CAtlString& value = map[CAtlString(u"key")];
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(map.GetCount(), 1u);
    value = u"value";
    // A second operator[] with an equal key finds the same node and inserts nothing.
    EXPECT_EQ(&map[CAtlString(u"key")], &value);
    EXPECT_EQ(map.GetCount(), 1u);

    CAtlString out(u"untouched");
    // Keys compare case-sensitively, and a failed Lookup leaves its output argument untouched.
    EXPECT_FALSE(map.Lookup(CAtlString(u"KEY"), out));
    EXPECT_EQ(Text(out), u"untouched");
    EXPECT_TRUE(map.Lookup(CAtlString(u"key"), out));
    EXPECT_EQ(Text(out), u"value");
}

TEST_F(AtlStringContainersTest, StringKeysIterateByBinThenNewestFirst)
{
    // "a" and "r" both land in bin 12 of 17, "abc" in bin 13, "b" in bin 13.
    CAtlMap<CAtlString, int> map;
    int nOrder = 0;
    for (const char16_t* key : {u"abc", u"a", u"b", u"r"})
        map[CAtlString(key)] = nOrder++;
    std::vector<std::u16string> keys;
    for (POSITION pos = map.GetStartPosition(); pos;)
        keys.push_back(Text(map.GetNextKey(pos)));
    // Bins are walked in order, and each bin lists its most recently added key first: "r" before
    // "a" in bin 12, then "b" before "abc" in bin 13.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"r", u"a", u"b", u"abc"}));
}

TEST_F(AtlStringContainersTest, ManyStringKeysStayFindableThroughRehashes)
{
    CAtlMap<CAtlString, int> map;
    std::vector<CAtlString> keys;
    for (int i = 0; i < 1500; i++) {
        CAtlString key;
        key.Format(u"key-%d", i);
        keys.push_back(key);
        map[key] = i;
    }
    // 1627 is the table size these 1500 insertions leave behind; every key must still be found
    // after the rehashes that got it there.
    EXPECT_EQ(map.GetHashTableSize(), 1627u);
    for (int i = 0; i < 1500; i++) {
        int nValue = -1;
        ASSERT_TRUE(map.Lookup(keys[static_cast<size_t>(i)], nValue));
        EXPECT_EQ(nValue, i);
    }
    for (int i = 0; i < 1500; i += 2)
        EXPECT_TRUE(map.RemoveKey(keys[static_cast<size_t>(i)]));
    EXPECT_EQ(map.GetCount(), 750u);
    // The one-argument Lookup returns the pair pointer, which is null for a removed key.
    EXPECT_EQ(map.Lookup(keys[0]), nullptr);
    EXPECT_NE(map.Lookup(keys[1]), nullptr);
}

TEST_F(AtlStringContainersTest, NarrowStringMapsAndArrays)
{
    CAtlMap<CAtlStringA, CAtlStringA> attributes;
    // The first SetAt on a new key returns a non-null position.
    EXPECT_NE(attributes.SetAt(CAtlStringA("width"), CAtlStringA("1.50")), nullptr);
    attributes.SetAt(CAtlStringA("height"), CAtlStringA("2"));
    // SetAt on an existing key replaces its value instead of adding a second entry, so the count
    // stays 2.
    attributes.SetAt(CAtlStringA("width"), CAtlStringA("3"));
    EXPECT_EQ(attributes.GetCount(), 2u);
    CAtlStringA value;
    EXPECT_TRUE(attributes.Lookup(CAtlStringA("width"), value));
    EXPECT_STREQ(value.GetString(), "3");
    EXPECT_FALSE(attributes.Lookup(CAtlStringA("Width"), value));

    CAtlArray<CAtlStringA> names;
    for (const char* name : {"svg", "g", "path"})
        names.Add(CAtlStringA(name));
    names.InsertAt(0, CAtlStringA("root"));
    ASSERT_EQ(names.GetCount(), 4u);
    EXPECT_STREQ(names[0].GetString(), "root");
    EXPECT_STREQ(names[3].GetString(), "path");
    // Removing "svg" at index 1 shifts "g" down into its place.
    names.RemoveAt(1);
    EXPECT_STREQ(names[1].GetString(), "g");
}

// Records of strings held by value, as the gallery keeps its extension
// descriptions: six strings and a flag.
struct ExtensionInfoLike
{
    CAtlString strId;
    CAtlString strName;
    CAtlString strVersion;
    CAtlString strPath;
    CAtlString strIcon;
    CAtlString strDescription;
    bool bEnabled = false;
};

// A value that builds a map of its own with the usual arguments.
struct InstalledManifestLike
{
    // A map built this way starts with a table of 17 bins, which MapValuesOwningMapsOfStrings
    // checks.
    CAtlMap<CAtlString, CAtlString> files;
};
} // namespace

// Declares the record bitwise relocatable. Its fields are one-pointer strings and a bool, and
// StringsMoveBitwise shows that a string keeps its count when moved byte for byte.
template <>
struct IsBitwiseRelocatable<ExtensionInfoLike> : std::true_type
{};

namespace {
TEST_F(AtlStringContainersTest, RecordsOfStringsAreHeldByValue)
{
    CAtlArray<ExtensionInfoLike> infos;
    for (int i = 0; i < 12; i++) {
        ExtensionInfoLike info;
        info.strId.Format(u"id%d", i);
        info.strDescription = u"description";
        info.bEnabled = (i % 2) == 0;
        // Add copies the record, so each element shares its strings with info until info is
        // destroyed at the end of the iteration.
        infos.Add(info);
    }
    ExtensionInfoLike first;
    first.strId = u"first";
    infos.InsertAt(0, first);
    // After the insert at 0, index 5 holds "id4", so this removes it, leaves "id5" at index 5 and
    // brings the count back to 12.
    infos.RemoveAt(5);
    ASSERT_EQ(infos.GetCount(), 12u);
    EXPECT_EQ(Text(infos[0].strId), u"first");
    EXPECT_FALSE(infos[0].bEnabled);
    EXPECT_EQ(Text(infos[1].strId), u"id0");
    EXPECT_TRUE(infos[1].bEnabled);
    EXPECT_EQ(Text(infos[5].strId), u"id5");
    EXPECT_EQ(Text(infos[11].strDescription), u"description");
    // Each description was assigned afresh and the loop's local record is gone, so the array holds
    // the only share.
    EXPECT_EQ(Refs(infos[11].strDescription), 1);
    // Index 14 lies past the end (12), so indices 12 and 13 get default records with empty strings
    // and bEnabled false.
    infos.InsertAt(14, first);
    EXPECT_TRUE(infos[12].strId.IsEmpty());
    EXPECT_FALSE(infos[12].bEnabled);
}

TEST_F(AtlStringContainersTest, MapValuesOwningMapsOfStrings)
{
    CAtlMap<CAtlString, InstalledManifestLike> manifests;
    manifests[CAtlString(u"gallery")].files[CAtlString(u"a.png")] = u"hash-a";
    // Indexing alone creates the entry, with a default-constructed value that owns an empty map.
    manifests[CAtlString(u"other")];
    EXPECT_EQ(manifests.GetCount(), 2u);
    const CAtlMap<CAtlString, InstalledManifestLike>::CPair* pPair = manifests.Lookup(CAtlString(u"gallery"));
    ASSERT_NE(pPair, nullptr);
    CAtlString hash;
    EXPECT_TRUE(pPair->m_value.files.Lookup(CAtlString(u"a.png"), hash));
    EXPECT_EQ(Text(hash), u"hash-a");
    EXPECT_EQ(manifests.Lookup(CAtlString(u"other"))->m_value.files.GetHashTableSize(), 17u);
    // The probe counts no live blocks once RemoveAll has destroyed the outer pairs, so destroying
    // a value frees its inner map and strings as well.
    manifests.RemoveAll();
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
}

TEST_F(AtlStringContainersTest, ListsOfStringsFindByValue)
{
    CAtlList<CAtlString> list;
    list.AddTail(CAtlString(u"click"));
    POSITION posMove = list.AddTail(CAtlString(u"move"));
    list.AddTail(CAtlString(u"click"));
    // Find compares by value, so a freshly built equal string finds the node.
    EXPECT_EQ(list.Find(CAtlString(u"move")), posMove);
    POSITION posClick = list.Find(CAtlString(u"click"));
    EXPECT_EQ(posClick, list.GetHeadPosition());
    // The two-argument Find starts after posClick, skips the head and reaches the second "click"
    // at the tail.
    EXPECT_EQ(list.Find(CAtlString(u"click"), posClick), list.GetTailPosition());
    EXPECT_EQ(list.Find(CAtlString(u"drag")), nullptr);
}

TEST_F(AtlStringContainersTest, OldArrayGrowsWithStrings)
{
    CArray<CAtlString, CAtlString&> lines;
    for (int i = 0; i < 20; i++) {
        CAtlString line;
        line.Format(u"line %d", i);
        // SetAtGrow at the current size appends.
        lines.SetAtGrow(lines.GetSize(), line);
    }
    ASSERT_EQ(lines.GetSize(), 20);
    EXPECT_EQ(Text(lines[19]), u"line 19");
    EXPECT_EQ(Refs(lines[0]), 1);
    // The argument is a reference into the array itself, which grows to 31 elements, and the test
    // expects its text to survive the growth; indices 20 to 29 become empty.
    lines.SetAtGrow(30, lines[0]);
    EXPECT_TRUE(lines[25].IsEmpty());
    EXPECT_EQ(Text(lines[30]), u"line 0");
}

TEST(AtlStringElementTraitsTest, NarrowKeysCompareCaseAndLengthExactly)
{
    using Traits = CElementTraits<CAtlStringA>;
    EXPECT_TRUE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("abc")));
    EXPECT_FALSE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("ABC")));
    EXPECT_FALSE(Traits::CompareElements(CAtlStringA("abc"), CAtlStringA("ab")));
    EXPECT_TRUE(Traits::CompareElements(CAtlStringA(), CAtlStringA("")));
}

TEST(AtlStringElementTraitsTest, MapKeyedByNarrowStringsWithAccents)
{
    CAtlMap<CAtlStringA, CAtlStringA> map;
    // The char pointer arguments become CAtlStringA keys; the second SetAt on "name" overwrites
    // "first".
    map.SetAt("name", "first");
    map.SetAt("caf\xE9", "accent");
    map.SetAt("name", "second");
    CAtlStringA value;
    ASSERT_TRUE(map.Lookup("name", value));
    EXPECT_STREQ(value.GetString(), "second");
    // The key's byte above 0x7F is hashed as signed both when stored and when looked up, so the
    // key is found again.
    ASSERT_TRUE(map.Lookup("caf\xE9", value));
    EXPECT_STREQ(value.GetString(), "accent");
    EXPECT_FALSE(map.Lookup("NAME", value));
}

TEST(AtlStringElementTraitsTest, ArraysMoveNarrowStringsWithoutCopyingThem)
{
    CAtlArray<CAtlStringA> strings;
    for (const char* text : {"zero", "one", "two", "three"})
        strings.Add(CAtlStringA(text));
    const char* pOne = strings[1].GetString();
    strings.InsertAt(0, CAtlStringA("new"));
    // Inserting at 0 moves "one" to index 2 byte for byte: same buffer, count still 1.
    EXPECT_EQ(strings[2].GetString(), pOne);
    EXPECT_EQ(Refs(strings[2]), 1);
    strings.RemoveAt(0);
    // Removing index 0 moves it back to index 1, again without a copy.
    EXPECT_EQ(strings[1].GetString(), pOne);
    EXPECT_STREQ(strings[3].GetString(), "three");
}
} // namespace
