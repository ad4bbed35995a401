// The language string collection: the best string for a language, its
// replacement (with the bare "zh" and "pt" entries split into their
// regions), removal of several entries, keywords split from a text and the
// enumerators' language filters.
#include "GalleryTestSupport.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryLanguageStringCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<const char16_t*, const char16_t*>;

class LanguageStrings : public CRecordFixture<CGalleryLanguageStringCollection>
{
protected:
    void Fill(const std::vector<Entry>& entries)
    {
        m_collection->RemoveAll();
        for (const Entry& entry : entries)
            ASSERT_EQ(m_collection->Add(entry.first, entry.second), S_OK);
    }

    std::vector<std::u16string> Entries() const
    {
        std::vector<std::u16string> entries;
        for (uint32_t i = 0; i < m_collection->GetCount(); ++i)
            entries.push_back(std::u16string(m_collection->GetLanguageAt(i)) + u"=" + m_collection->GetStringAt(i));
        return entries;
    }

    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
};

} // namespace

// Each case sets the current language, refills the collection and asks for one language. The
// comments inside the table give the order of preference. For example, {fr-FR} asked for fr-CA has
// no exact match and no match with a region on one side only, so fr-FR wins on the language alone.
// Cases one and two show that list order does not beat a better match.
TEST_F(LanguageStrings, TheBestStringForALanguage)
{
    struct BestCase
    {
        std::vector<Entry> entries;
        const char16_t* language;
        const char16_t* current;
        std::u16string string;
    };
    // Trace of the "e" case: the language parts are compared over the shorter one's length, so "e"
    // matches "en" and "es" alike, and the first of them, "en", wins. In the default-language
    // cases the asked "fr" has no entry, so an English entry is taken: en-US alone, or bare "en"
    // ahead of en_GB.
    const BestCase cases[] = {
        // Exact, then a region on one side only, then the language alone.
        {{{u"fr", u"fr"}, {u"fr-FR", u"frFR"}}, u"fr-CA", u"en", u"fr"},
        {{{u"fr-FR", u"frFR"}, {u"fr", u"fr"}}, u"fr-CA", u"en", u"fr"},
        {{{u"fr-FR", u"frFR"}}, u"fr-CA", u"en", u"frFR"},
        {{{u"en-US", u"us"}, {u"en", u"en"}}, u"en", u"en", u"en"},
        {{{u"en-GB", u"gb"}, {u"en-US", u"us"}}, u"en-US", u"en", u"us"},
        {{{u"en_GB", u"gb"}, {u"fr", u"fr"}}, u"EN-gb", u"fr", u"gb"},
        {{{u"en", u"en"}, {u"es", u"es"}}, u"e", u"fr", u"en"},
        // The default language, by the same rules.
        {{{u"de", u"de"}, {u"en-US", u"enUS"}}, u"fr", u"fr", u"enUS"},
        {{{u"de", u"de"}, {u"en_GB", u"enGB"}, {u"en", u"en"}}, u"fr", u"fr", u"en"},
        // Then the first entry without a region ("_" does not count), then
        // the first entry.
        {{{u"de-DE", u"deDE"}, {u"fr-FR", u"frFR"}, {u"it", u"it"}}, u"ja", u"ja", u"it"},
        {{{u"de-DE", u"deDE"}, {u"fr_FR", u"frFR"}}, u"ja", u"ja", u"frFR"},
        {{{u"de-DE", u"deDE"}, {u"fr-FR", u"frFR"}}, u"ja", u"ja", u"deDE"},
        {{}, u"en", u"en", u""},
        // An empty language is the current one.
        {{{u"fr", u"fr"}, {u"de", u"de"}}, u"", u"de", u"de"},
        {{{u"fr", u"fr"}, {u"de", u"de"}}, nullptr, u"fr-CA", u"fr"},
        {{{u"fr", u"fr"}, {u"de", u"de"}}, CGallery::EmptyXmlString, u"de-AT", u"de"},
    };
    // The current language is set before the lookup because an empty, null or EmptyXmlString
    // language is resolved to it. Fill then clears whatever the previous case left.
    for (const BestCase& c : cases) {
        ASSERT_EQ(CGallery::SetCurrentLanguage(c.current, false), S_OK);
        Fill(c.entries);
        const char16_t* string = m_collection->GetString(c.language);
        // GetString gives a non-null pointer even for an empty collection; the {} case expects ""
        // here, not null.
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(std::u16string(string), c.string) << Narrow(c.language) << " in " << Narrow(c.current);
    }
}

// IndexOf returns CGallery::MaxIndex when nothing qualifies. Each looser match type also accepts
// the stricter matches: en-GB under Region still finds the exact entry, index 2. en-AU has no
// exact entry, so Region and Language both take bare "en" at index 1.
TEST_F(LanguageStrings, IndexOfByMatchType)
{
    Fill({{u"en-US", u"us"}, {u"en", u"en"}, {u"en-GB", u"gb"}, {u"fr", u"fr"}});
    struct IndexCase
    {
        const char16_t* language;
        eGalleryLanguageMatchType type;
        uint32_t index;
    };
    const IndexCase cases[] = {
        {u"en-GB", eGalleryLanguageMatchExact, 2},    {u"en-GB", eGalleryLanguageMatchRegion, 2},
        {u"en-AU", eGalleryLanguageMatchExact, CGallery::MaxIndex},
        {u"en-AU", eGalleryLanguageMatchRegion, 1},   {u"en-AU", eGalleryLanguageMatchLanguage, 1},
        {u"en", eGalleryLanguageMatchExact, 1},       {u"en", eGalleryLanguageMatchAny, 1},
        {u"fr-CA", eGalleryLanguageMatchRegion, 3},   {u"de", eGalleryLanguageMatchAny, CGallery::MaxIndex},
        {u"", eGalleryLanguageMatchAny, CGallery::MaxIndex}, {nullptr, eGalleryLanguageMatchAny, CGallery::MaxIndex},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(m_collection->IndexOf(c.language, c.type), c.index) << Narrow(c.language) << " type " << c.type;

    // With no bare "en", both entries carry a region other than AU. Region therefore finds
    // nothing, while Language takes the first, en-US at index 0. Contains accepts en-AU and the
    // upper-case "EN" by the same language rule, and is false for null.
    Fill({{u"en-US", u"us"}, {u"en-GB", u"gb"}});
    EXPECT_EQ(m_collection->IndexOf(u"en-AU", eGalleryLanguageMatchRegion), CGallery::MaxIndex);
    EXPECT_EQ(m_collection->IndexOf(u"en-AU", eGalleryLanguageMatchLanguage), 0u);
    EXPECT_TRUE(m_collection->Contains(u"en-AU"));
    EXPECT_TRUE(m_collection->Contains(u"EN"));
    EXPECT_FALSE(m_collection->Contains(u"fr"));
    EXPECT_FALSE(m_collection->Contains(nullptr));
}

// Replacing a region of a bare "pt" or "zh" entry first turns the bare entry into the other
// region, keeping its string. So pt=y becomes pt-PT=y, and the upper-case ZH is recognised and
// becomes zh-CN=z. The new region's entry is then appended.
TEST_F(LanguageStrings, ReplaceStringsSplitsTheBareEntriesOfTwoRegions)
{
    Fill({{u"pt", u"y"}});
    ASSERT_EQ(m_collection->ReplaceString(u"pt-BR", CAtlString(u"x")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"pt-PT=y", u"pt-BR=x"}));

    Fill({{u"fr", u"f"}, {u"ZH", u"z"}});
    ASSERT_EQ(m_collection->ReplaceString(u"zh-TW", CAtlString(u"x")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"fr=f", u"zh-CN=z", u"zh-TW=x"}));

    // The bare language replaced: both regions go too.
    Fill({{u"zh", u"z"}});
    // Replacing the bare language drops that language's entries and appends one new entry. For
    // "en", the en-US and en-GB entries go, and "fr" keeps its place ahead of the new en=x.
    ASSERT_EQ(m_collection->ReplaceString(u"zh", CAtlString(u"x")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"zh=x"}));

    Fill({{u"en-US", u"us"}, {u"fr", u"f"}, {u"en-GB", u"gb"}});
    ASSERT_EQ(m_collection->ReplaceString(u"en", CAtlString(u"x")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"fr=f", u"en=x"}));

    // A region keeps the other regions' strings; several texts give several
    // entries.
    Fill({{u"en-US", u"us"}, {u"en", u"en"}, {u"en-GB", u"gb"}});
    CAtlArray<CAtlString> texts;
    texts.Add(CAtlString(u"one"));
    texts.Add(CAtlString(u"two"));
    // Replacing en-GB removes en-GB and the bare "en", keeps en-US, and appends one en-GB entry
    // per text in order. "en" is not split into regions, unlike "pt" and "zh".
    ASSERT_EQ(m_collection->ReplaceStrings(u"en-GB", texts), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"en-US=us", u"en-GB=one", u"en-GB=two"}));

    // The language may be the text of an entry that goes.
    ASSERT_EQ(m_collection->ReplaceString(m_collection->GetLanguageAt(1), CAtlString(u"three")), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"en-US=us", u"en-GB=three"}));
}

// RemoveStringsAt sorts the caller's array in place, as the later check of `indexes` shows. It
// removes a repeated index once and ignores an index past the end. Trace: {3, 0, 9, 3} becomes {0,
// 3, 3, 9}, removing "a" and "d" and leaving b, c and e.
TEST_F(LanguageStrings, RemoveStringsAtTakesUnsortedIndexes)
{
    Fill({{u"a", u"0"}, {u"b", u"1"}, {u"c", u"2"}, {u"d", u"3"}, {u"e", u"4"}});
    uint32_t indexes[] = {3, 0, 9, 3};
    m_collection->RemoveStringsAt(indexes, 4);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"b=1", u"c=2", u"e=4"}));
    EXPECT_EQ(std::vector<uint32_t>(std::begin(indexes), std::end(indexes)), (std::vector<uint32_t>{0, 3, 3, 9}));
    uint32_t all[] = {2, 1, 0};
    m_collection->RemoveStringsAt(all, 3);
    EXPECT_EQ(m_collection->GetCount(), 0u);
    // On an empty collection, and with a null array, RemoveStringsAt does nothing. The Add that
    // follows shows the collection is still usable.
    m_collection->RemoveStringsAt(all, 3); // an empty collection: nothing to write
    m_collection->RemoveStringsAt(nullptr, 3);
    ASSERT_EQ(m_collection->Add(u"x", u"y"), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"x=y"}));
}

// ReplaceStringAt stores an empty string for null text. It accepts text taken from another entry
// of the same collection, as the call with GetStringAt(2) does. It rejects index 4, which equals
// the count, and MaxIndex with E_INVALIDARG, leaving the entries unchanged.
TEST_F(LanguageStrings, ReplaceStringAtAndListings)
{
    Fill({{u"en", u"a"}, {u"en-GB", u"b"}, {u"fr", u"c"}, {u"en-US", u"d"}});
    ASSERT_EQ(m_collection->ReplaceStringAt(1, u"longer text"), S_OK);
    ASSERT_EQ(m_collection->ReplaceStringAt(3, nullptr), S_OK);
    ASSERT_EQ(m_collection->ReplaceStringAt(0, m_collection->GetStringAt(2)), S_OK);
    EXPECT_EQ(m_collection->ReplaceStringAt(4, u"x"), E_INVALIDARG);
    EXPECT_EQ(m_collection->ReplaceStringAt(CGallery::MaxIndex, u"x"), E_INVALIDARG);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"en=c", u"en-GB=longer text", u"fr=c", u"en-US="}));

    CAtlArray<CAtlString> strings;
    // For en-GB the strings of the bare "en" and of en-GB are returned in collection order. The
    // strings of fr and of en-US are left out.
    m_collection->GetAllStringsForLanguage(u"en-GB", strings);
    ASSERT_EQ(strings.GetCount(), 2u);
    EXPECT_EQ(strings[0], CAtlString(u"c"));
    EXPECT_EQ(strings[1], CAtlString(u"longer text"));
    CAtlArray<CAtlString> languages;
    // GetLanguages gives one language per entry, in entry order, so en-US, the fourth entry, is at
    // index 3.
    m_collection->GetLanguages(languages);
    ASSERT_EQ(languages.GetCount(), 4u);
    EXPECT_EQ(languages[3], CAtlString(u"en-US"));
}

TEST_F(LanguageStrings, SplitAddUniqueAddsEachNewKeywordOnce)
{
    // The text is split on runs of spaces, including the no-break space U+00A0. Each keyword is
    // lower-cased and added once per language. "Tree" and "tree" give one "tree". "e" and "en" are
    // ordinary words here, not language codes.
    ASSERT_EQ(m_collection->SplitAddUnique(u"en", u"Tree  tree\u00A0Forest e en"), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"en=tree", u"en=forest", u"en=e", u"en=en"}));
    // A keyword already held under "en" is still added under "fr". "FOREST" then matches the
    // existing "forest" without regard to case, so only "leaf" is appended.
    ASSERT_EQ(m_collection->SplitAddUnique(u"fr", u"tree arbre"), S_OK);
    ASSERT_EQ(m_collection->SplitAddUnique(u"en", u"FOREST leaf"), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"en=tree", u"en=forest", u"en=e", u"en=en", u"fr=tree",
                                                      u"fr=arbre", u"en=leaf"}));
    // An empty language is rejected here, unlike GetString, where an empty language means the
    // current one. A text of spaces only succeeds and adds nothing.
    EXPECT_EQ(m_collection->SplitAddUnique(u"", u"word"), E_INVALIDARG);
    EXPECT_EQ(m_collection->SplitAddUnique(u"en", u"  "), S_OK);
}

TEST_F(LanguageStrings, EnumeratorsFilterByEachMatchType)
{
    // The four entries cover a bare language, another language, a region written with "-" and a
    // region written with "_". The filter cases below tell the four match types apart on them.
    Fill({{u"en", u"1"}, {u"fr", u"2"}, {u"en-US", u"3"}, {u"en_GB", u"4"}});
    struct FilterCase
    {
        const char16_t* filter;
        eGalleryLanguageMatchType type;
        std::vector<std::u16string> strings;
    };
    // Region on en-US keeps bare "en" and en-US but not en_GB, while Language keeps all three
    // English entries. Exact on "EN-gb" finds en_GB, so case and the "-"/"_" separator are
    // ignored. Any ignores the filter.
    const FilterCase cases[] = {
        {u"en", eGalleryLanguageMatchRegion, {u"1", u"3", u"4"}},
        {u"en", eGalleryLanguageMatchExact, {u"1"}},
        {u"en-US", eGalleryLanguageMatchAny, {u"1", u"2", u"3", u"4"}},
        {u"en-US", eGalleryLanguageMatchLanguage, {u"1", u"3", u"4"}},
        {u"en-US", eGalleryLanguageMatchRegion, {u"1", u"3"}},
        {u"en-US", eGalleryLanguageMatchExact, {u"3"}},
        {u"EN-gb", eGalleryLanguageMatchExact, {u"4"}},
        {u"de", eGalleryLanguageMatchLanguage, {}},
    };
    for (const FilterCase& c : cases) {
        CGalleryLanguageStringEnumerator enumerator = m_collection->GetEnumerator(c.filter, c.type);
        std::vector<std::u16string> seen;
        while (enumerator.MoveNext())
            seen.emplace_back(enumerator.GetCurrentString());
        EXPECT_EQ(seen, c.strings) << Narrow(c.filter) << " type " << c.type;
        // After the last entry MoveNext stays false, and the current language compares equal to
        // CGallery::EmptyString.
        EXPECT_FALSE(enumerator.MoveNext());
        EXPECT_EQ(enumerator.GetCurrentLanguage(), CGallery::EmptyString);
    }

    // Without a filter every entry; an empty filter is the current language.
    CGalleryLanguageStringEnumerator all = m_collection->GetEnumerator();
    int count = 0;
    while (all.MoveNext())
        ++count;
    EXPECT_EQ(count, 4);
    // The empty filter is resolved to the current language when GetEnumerator is called, so the
    // language must be set first. Here only the "fr" entry passes Exact.
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"fr", false), S_OK);
    CGalleryLanguageStringEnumerator current = m_collection->GetEnumerator(u"", eGalleryLanguageMatchExact);
    ASSERT_TRUE(current.MoveNext());
    EXPECT_EQ(std::u16string(current.GetCurrentLanguage()), u"fr");
    EXPECT_FALSE(current.MoveNext());
}
