// The keyed string collection: its packed block, lookups by collation,
// replacing and removing entries, pairs split from a text, and walking it.
#include "GalleryScopedRecord.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryKeyedStringCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Entries renders each entry as key=string in index order, so tests check order as well as
// content.
class KeyedStrings : public CRecordFixture<CGalleryKeyedStringCollection>
{
protected:
    std::vector<std::u16string> Entries() const
    {
        std::vector<std::u16string> entries;
        for (uint32_t i = 0; i < m_collection->GetCount(); ++i)
            entries.push_back(std::u16string(m_collection->GetKeyAt(i)) + u"=" + m_collection->GetStringAt(i));
        return entries;
    }
};

} // namespace

// Each key and then its string is stored with a zero terminator, a null string is stored as empty,
// and one final zero ends the block. Adding "a"/"x" and "bc"/null therefore gives a 0 x 0 b c 0,
// then 0 for the empty string and the closing 0. Before any Add, the data is the shared
// EmptyString.
TEST_F(KeyedStrings, TheBlockHoldsKeysAndStringsAndOneMoreZero)
{
    EXPECT_EQ(m_collection->m_pwszData, CGallery::EmptyString);
    ASSERT_EQ(m_collection->Add(u"a", u"x"), S_OK);
    ASSERT_EQ(m_collection->Add(u"bc", nullptr), S_OK);
    const char16_t expected[] = {u'a', 0, u'x', 0, u'b', u'c', 0, 0, 0};
    // Exactly these units: AddressSanitizer sees a block that is too small.
    EXPECT_EQ(std::u16string(m_collection->m_pwszData, std::size(expected)),
              std::u16string(expected, std::size(expected)));
    EXPECT_EQ(m_collection->GetCount(), 2u);
}

// Out-of-range indexes give EmptyString, and a missing key gives index MaxIndex. The check of
// EmptyString[0] after RemoveAt shows the shared empty string was not written to.
TEST_F(KeyedStrings, AnEmptyCollection)
{
    EXPECT_EQ(m_collection->GetCount(), 0u);
    EXPECT_EQ(m_collection->GetString(u"a"), CGallery::EmptyString);
    EXPECT_EQ(m_collection->GetStringAt(CGallery::MaxIndex), CGallery::EmptyString);
    EXPECT_EQ(m_collection->GetKeyAt(CGallery::MaxIndex), CGallery::EmptyString);
    EXPECT_EQ(m_collection->GetKeyAt(0)[0], u'\0');
    EXPECT_EQ(m_collection->IndexOf(u"a"), CGallery::MaxIndex);
    m_collection->RemoveAt(0); // nothing there: the empty string is never written
    EXPECT_EQ(CGallery::EmptyString[0], u'\0');
    CGalleryKeyedStringEnumerator enumerator = m_collection->GetEnumerator();
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.GetCurrentKey(), CGallery::EmptyString);
}

// Null, empty and the empty XML string are all refused as keys. A null string is accepted and
// reads back as empty.
TEST_F(KeyedStrings, KeysMustNotBeEmpty)
{
    EXPECT_EQ(m_collection->Add(u"", u"x"), E_INVALIDARG);
    EXPECT_EQ(m_collection->Add(nullptr, u"x"), E_INVALIDARG);
    EXPECT_EQ(m_collection->Add(CGallery::EmptyXmlString, u"x"), E_INVALIDARG);
    EXPECT_EQ(m_collection->GetCount(), 0u);
    ASSERT_EQ(m_collection->Add(u"a", nullptr), S_OK);
    EXPECT_EQ(std::u16string(m_collection->GetString(u"a")), u"");
}

// Duplicate keys are kept: "macos" sits at 0 and 2, and lookups find the first one. Keys compare
// case-sensitively, but the composed é matches e followed by a combining acute accent. With
// entries present, GetStringAt(MaxIndex) gives the first entry's string.
TEST_F(KeyedStrings, LookupsByCollation)
{
    ASSERT_EQ(m_collection->Add(u"macos", u"9.5"), S_OK);
    ASSERT_EQ(m_collection->Add(u"caf\u00E9", u"composed"), S_OK);
    ASSERT_EQ(m_collection->Add(u"macos", u"again"), S_OK);
    EXPECT_EQ(m_collection->IndexOf(u"macos"), 0u);
    EXPECT_EQ(std::u16string(m_collection->GetString(u"macos")), u"9.5");
    EXPECT_TRUE(m_collection->Contains(u"macos"));
    EXPECT_FALSE(m_collection->Contains(u"MacOS")); // case counts
    EXPECT_FALSE(m_collection->Contains(nullptr));
    EXPECT_EQ(m_collection->IndexOf(u"cafe\u0301"), 1u); // composition does not
    EXPECT_EQ(m_collection->IndexOf(u""), CGallery::MaxIndex);
    EXPECT_EQ(std::u16string(m_collection->GetString(nullptr)), u"");
    EXPECT_EQ(std::u16string(m_collection->GetStringAt(CGallery::MaxIndex)), u"9.5");
    EXPECT_EQ(std::u16string(m_collection->GetStringAt(2)), u"again");
    EXPECT_EQ(m_collection->GetStringAt(3), CGallery::EmptyString);
}

// ReplaceString drops the entry and appends it at the end with the new string. A key pointing into
// the block itself must still give b=two. An unknown key is simply added. GetKeys appends to the
// array rather than clearing it.
TEST_F(KeyedStrings, ReplaceStringMovesTheEntryToTheEnd)
{
    ASSERT_EQ(m_collection->Add(u"a", u"1"), S_OK);
    ASSERT_EQ(m_collection->Add(u"b", u"2"), S_OK);
    ASSERT_EQ(m_collection->Add(u"c", u"3"), S_OK);
    ASSERT_EQ(m_collection->ReplaceString(u"a", CAtlString(u"one")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"b=2", u"c=3", u"a=one"}));
    // The key may be the entry's own text.
    ASSERT_EQ(m_collection->ReplaceString(m_collection->GetKeyAt(0), CAtlString(u"two")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"c=3", u"a=one", u"b=two"}));
    ASSERT_EQ(m_collection->ReplaceString(u"new", CAtlString()), S_OK);
    CAtlArray<CAtlString> keys;
    keys.Add(CAtlString(u"kept"));
    m_collection->GetKeys(keys);
    ASSERT_EQ(keys.GetCount(), 5u);
    EXPECT_EQ(keys[0], CAtlString(u"kept"));
    EXPECT_EQ(keys[4], CAtlString(u"new"));
}

// Returns S_FALSE when no full pair is found. Despite the name, a key already present is added
// again.
TEST_F(KeyedStrings, SplitAddUniqueAddsPairsAndIgnoresAnOddLastToken)
{
    EXPECT_EQ(m_collection->SplitAddUnique(u"macos:9.5;windows:9.7", u":;"), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"macos=9.5", u"windows=9.7"}));
    EXPECT_EQ(m_collection->SplitAddUnique(u"macos", u":;"), S_FALSE);
    EXPECT_EQ(m_collection->SplitAddUnique(u"", u":;"), S_FALSE);
    EXPECT_EQ(m_collection->SplitAddUnique(u"a:1;b", u":;"), S_OK);
    // Repeated keys are not checked.
    EXPECT_EQ(m_collection->SplitAddUnique(u";;macos::10;", u":;"), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"macos=9.5", u"windows=9.7", u"a=1", u"macos=10"}));
}

// RemoveAt ignores indexes beyond the last entry. CreateInstance refuses a null out pointer or one
// already set. AddRange gives S_FALSE for an empty source, and adding the collection to itself
// appends its three entries once. A second DeleteInstance on the nulled pointer does nothing, and
// RemoveAll brings back the shared EmptyString.
TEST_F(KeyedStrings, RemovingAndAddingRanges)
{
    for (const char16_t* key : {u"a", u"b", u"c"})
        ASSERT_EQ(m_collection->Add(key, key), S_OK);
    m_collection->RemoveAt(CGallery::MaxIndex);
    m_collection->RemoveAt(7);
    m_collection->RemoveAt(1);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"a=a", u"c=c"}));

    CGalleryKeyedStringCollection* other = nullptr;
    ASSERT_EQ(CGalleryKeyedStringCollection::CreateInstance(&other), S_OK);
    EXPECT_EQ(CGalleryKeyedStringCollection::CreateInstance(&other), E_INVALIDARG);
    EXPECT_EQ(CGalleryKeyedStringCollection::CreateInstance(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_collection->AddRange(other), S_FALSE);
    EXPECT_EQ(m_collection->AddRange(nullptr), E_INVALIDARG);
    ASSERT_EQ(other->Add(u"d", u"dd"), S_OK);
    EXPECT_EQ(m_collection->AddRange(other), S_OK);
    EXPECT_EQ(m_collection->AddRange(m_collection), S_OK); // its own entries, once
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"a=a", u"c=c", u"d=dd", u"a=a", u"c=c", u"d=dd"}));
    CGalleryKeyedStringCollection::DeleteInstance(&other);
    CGalleryKeyedStringCollection::DeleteInstance(&other);

    EXPECT_TRUE(CGalleryKeyedStringCollection::PerformSanityChecks(m_collection, true));
    EXPECT_FALSE(CGalleryKeyedStringCollection::PerformSanityChecks(nullptr, false));
    m_collection->RemoveAll();
    EXPECT_EQ(m_collection->m_pwszData, CGallery::EmptyString);
    EXPECT_TRUE(CGalleryKeyedStringCollection::PerformSanityChecks(m_collection, false));
}

// The enumerator starts before the first entry and ends past the last, where the current values
// are EmptyString. After Reset, a second walk gives the same entries.
TEST_F(KeyedStrings, TheEnumeratorWalksEveryEntryOnce)
{
    ASSERT_EQ(m_collection->Add(u"a", u"1"), S_OK);
    ASSERT_EQ(m_collection->Add(u"b", u""), S_OK);
    CGalleryKeyedStringEnumerator enumerator = m_collection->GetEnumerator();
    EXPECT_EQ(enumerator.GetCurrentString(), CGallery::EmptyString);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::u16string> seen;
        while (enumerator.MoveNext())
            seen.push_back(std::u16string(enumerator.GetCurrentKey()) + u"=" + enumerator.GetCurrentString());
        EXPECT_EQ(seen, (std::vector<std::u16string>{u"a=1", u"b="}));
        EXPECT_FALSE(enumerator.MoveNext());
        EXPECT_EQ(enumerator.GetCurrentKey(), CGallery::EmptyString);
        enumerator.Reset();
    }
}
