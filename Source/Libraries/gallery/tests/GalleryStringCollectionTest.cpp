// The plain string collection: insertion, removal at and past the end, owned
// strings, duplicates and sorting in the current language's order.
#include "GalleryScopedRecord.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryStringCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StringCollection : public CRecordFixture<CGalleryStringCollection>
{
protected:
    // Fill clears the collection first. Each string is added as not owned, so the collection
    // points at the literals and never frees them.
    void Fill(std::initializer_list<const char16_t*> strings)
    {
        m_collection->Clear();
        for (const char16_t* string : strings)
            ASSERT_EQ(m_collection->Add(string, false), S_OK);
    }

    std::vector<std::u16string> Strings() const
    {
        std::vector<std::u16string> strings;
        for (uint32_t i = 0; i < m_collection->GetCount(); ++i)
            strings.emplace_back(m_collection->GetAt(i));
        return strings;
    }

    // A string as the collection owns it: made by the gallery allocator.
    static char16_t* Owned(const char16_t* text)
    {
        // string starts as EmptyString, so a failed allocation returns EmptyString rather than an
        // unset pointer.
        char16_t* string = CGallery::EmptyString;
        EXPECT_EQ(CGallery::AllocateString(text, &string), S_OK);
        return string;
    }

    // The guard resets the current language when the fixture ends, because the sort test changes
    // it.
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
};

} // namespace

TEST_F(StringCollection, InsertInTheMiddleAndPastTheEnd)
{
    Fill({u"first", u"second", u"third"});
    // InsertAt(2) places the string before the former index 2, "third".
    ASSERT_EQ(m_collection->InsertAt(2, u"new", false), S_OK);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"first", u"second", u"new", u"third"}));
    // An index past the count appends. A null string is stored as the EmptyString pointer itself,
    // as GetAt(0) shows below.
    ASSERT_EQ(m_collection->InsertAt(10, u"appended", false), S_OK);
    ASSERT_EQ(m_collection->InsertAt(0, nullptr, false), S_OK);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"", u"first", u"second", u"new", u"third", u"appended"}));
    EXPECT_EQ(m_collection->GetAt(0), CGallery::EmptyString);
}

TEST_F(StringCollection, GetAtAndRemoveAtAtTheCount)
{
    Fill({u"a", u"b"});
    // Reading at the count or at MaxIndex yields EmptyString. Removing at the count returns
    // S_FALSE and leaves the list unchanged.
    EXPECT_EQ(m_collection->GetAt(2), CGallery::EmptyString);
    EXPECT_EQ(m_collection->GetAt(CGallery::MaxIndex), CGallery::EmptyString);
    EXPECT_EQ(m_collection->RemoveAt(2), S_FALSE);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(m_collection->RemoveAt(0), S_OK);
    EXPECT_EQ(m_collection->RemoveAt(0), S_OK);
    EXPECT_EQ(m_collection->GetCount(), 0u);
    // Removing the last entry frees the item array, and an enumerator over the empty collection
    // yields nothing.
    EXPECT_EQ(m_collection->m_pItems, nullptr);
    CGalleryStringEnumerator enumerator = m_collection->GetEnumerator();
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.GetCurrent(), CGallery::EmptyString);
}

TEST_F(StringCollection, OwnedStringsAreFreedWithTheirEntries)
{
    // LeakSanitizer reports an owned string that stays behind.
    ASSERT_EQ(m_collection->Add(Owned(u"one"), true), S_OK);
    ASSERT_EQ(m_collection->InsertAt(0, Owned(u"two"), true), S_OK);
    ASSERT_EQ(m_collection->Add(u"borrowed", false), S_OK);
    ASSERT_EQ(m_collection->Add(Owned(u"three"), true), S_OK);
    EXPECT_EQ(m_collection->RemoveAt(1), S_OK);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"two", u"borrowed", u"three"}));
    EXPECT_EQ(m_collection->IndexOf(u"borrowed"), 1u);
    EXPECT_TRUE(m_collection->Contains(u"three"));
    EXPECT_FALSE(m_collection->Contains(u"one"));
    // IndexOf returns MaxIndex when nothing matches, including for null.
    EXPECT_EQ(m_collection->IndexOf(nullptr), CGallery::MaxIndex);
}

TEST_F(StringCollection, FilterDuplicatesKeepsTheFirstOfEach)
{
    Fill({u"a", u"b", u"a", u"c", u"b"});
    // The result is the number of strings kept: five strings, two duplicates removed, 3 kept, with
    // the first of each left in place.
    EXPECT_EQ(m_collection->FilterDuplicates(), 3u);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    // The gallery's comparison is blind to case and accents.
    Fill({u"Caf\u00E9", u"cafe", u"CAFE", u"", u"\uFEFF", u"tea"});
    // "Café", "cafe" and "CAFE" compare equal, as do "" and U+FEFF. Six strings therefore leave 3:
    // the first of each group plus "tea".
    EXPECT_EQ(m_collection->FilterDuplicates(), 3u);
    EXPECT_EQ(Strings(), (std::vector<std::u16string>{u"Caf\u00E9", u"", u"tea"}));
}

TEST_F(StringCollection, SortFollowsTheCurrentLanguageWithEmptyStringsLast)
{
    struct SortCase
    {
        const char16_t* language;
        std::vector<std::u16string> sorted;
    };
    // German sorts "ä" with "a"; Swedish after "z".
    const SortCase cases[] = {
        {u"de", {u"\u00C4pfel", u"apple", u"\u00E9cole", u"zebra", u"Zoo", u"", u"\uFEFF"}},
        {u"sv", {u"apple", u"\u00E9cole", u"zebra", u"Zoo", u"\u00C4pfel", u"", u"\uFEFF"}},
    };
    for (const SortCase& c : cases) {
        // Each language is set before Fill and Sort, so the order of the first five follows that
        // language, ignoring case.
        ASSERT_EQ(CGallery::SetCurrentLanguage(c.language, false), S_OK);
        Fill({u"", u"zebra", u"\u00C4pfel", u"\uFEFF", u"\u00E9cole", u"Zoo", u"apple"});
        m_collection->Sort();
        std::vector<std::u16string> sorted = Strings();
        // The two empty texts are equal: their order is not the sort's to keep.
        ASSERT_EQ(sorted.size(), 7u);
        EXPECT_EQ(std::vector<std::u16string>(sorted.begin(), sorted.begin() + 5),
                  std::vector<std::u16string>(c.sorted.begin(), c.sorted.begin() + 5))
            << CAtlStringA(c.language).GetString();
        EXPECT_TRUE(CGallery::IsEmptyString(sorted[5].c_str()) && CGallery::IsEmptyString(sorted[6].c_str()));
    }
}

TEST_F(StringCollection, EqualsComparesPairwise)
{
    Fill({u"a", u"B"});
    CGalleryStringCollection* other = nullptr;
    // other is no longer null after the first call, so a second CreateInstance on it returns
    // E_INVALIDARG.
    ASSERT_EQ(CGalleryStringCollection::CreateInstance(&other), S_OK);
    EXPECT_EQ(CGalleryStringCollection::CreateInstance(&other), E_INVALIDARG);
    EXPECT_FALSE(m_collection->Equals(other));
    ASSERT_EQ(other->Add(u"A", false), S_OK);
    ASSERT_EQ(other->Add(u"b", false), S_OK);
    // "a"/"A" and "B"/"b" match in turn, so the case-blind comparison treats the two collections
    // as equal.
    EXPECT_TRUE(m_collection->Equals(other));
    ASSERT_EQ(other->InsertAt(0, u"b", false), S_OK);
    // other becomes b, A: the same texts in another order. It is unequal, so Equals compares
    // position by position.
    ASSERT_EQ(other->RemoveAt(2), S_OK);
    EXPECT_FALSE(m_collection->Equals(other));
    EXPECT_FALSE(m_collection->Equals(nullptr));
    CGalleryStringCollection::DeleteInstance(&other);
}

TEST_F(StringCollection, TheEnumeratorWalksOnceUntilReset)
{
    Fill({u"x", u"y"});
    CGalleryStringEnumerator enumerator = m_collection->GetEnumerator();
    // Before the first MoveNext, GetCurrent returns EmptyString.
    EXPECT_EQ(enumerator.GetCurrent(), CGallery::EmptyString);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::u16string> seen;
        while (enumerator.MoveNext())
            seen.emplace_back(enumerator.GetCurrent());
        EXPECT_EQ(seen, (std::vector<std::u16string>{u"x", u"y"}));
        EXPECT_FALSE(enumerator.MoveNext());
        EXPECT_EQ(enumerator.GetCurrent(), CGallery::EmptyString);
        // Reset puts the enumerator back before the first entry, so the second round sees x, y
        // again.
        enumerator.Reset();
    }
    // An enumerator built over null with a count of 0 has nothing to move to.
    CGalleryStringEnumerator none(nullptr, 0);
    EXPECT_FALSE(none.MoveNext());
}
