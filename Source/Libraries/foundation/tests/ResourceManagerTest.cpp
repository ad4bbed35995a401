// The translated-string resource manager over a German test catalogue made
// with msgfmt at build time, and the colour markup splitter.
#include "foundation/ColourMarkUp.h"
#include "foundation/FilePathText.h"
#include "foundation/ResourceManagerMac.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// One run of split markup: its text and the colour it is drawn in. The defaulted == lets a whole
// vector of runs be checked with a single EXPECT_EQ.
struct MarkUpRun
{
    std::u16string text;
    std::u16string colour;
    bool operator==(const MarkUpRun&) const = default;
};

// Lets gtest print each run as [text, colour] when a run comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MarkUpRun& run)
{
    return out << "[" << testing::PrintToString(run.text) << ", " << testing::PrintToString(run.colour) << "]";
}

// Pairs the two parallel arrays into runs. A count mismatch is reported as a failure, and the loop
// stops at the shorter array so it never indexes past either one.
std::vector<MarkUpRun> Runs(const CAtlStringCArray& texts, const CAtlStringCArray& colours)
{
    EXPECT_EQ(texts.GetCount(), colours.GetCount());
    std::vector<MarkUpRun> runs;
    for (INT i = 0; i < texts.GetCount() && i < colours.GetCount(); ++i)
        runs.push_back({FilePathText::ToU16(texts[i]), FilePathText::ToU16(colours[i])});
    return runs;
}

// Runs every test under the German locale with the test catalogue as the
// program's bundle, and restores the process's state afterwards.
class ResourceManagerTest : public testing::Test
{
protected:
    // Saves the locale and LANGUAGE before changing either, so TearDown can restore them. LANGUAGE
    // is cleared so it cannot override the German locale. The test is skipped when de_DE.UTF-8
    // cannot be set. The bundle is then pointed at the test catalogue and the scratch folder, and
    // any existing shared manager is freed.
    void SetUp() override
    {
        // A null argument only queries the locale. The returned string can be overwritten by the
        // next setlocale call, so it is copied into a std::string at once.
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_savedLocale = current ? current : "C";
        if (const char* language = std::getenv("LANGUAGE"))
            m_savedLanguage = language;
        ::unsetenv("LANGUAGE");
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
        m_bundle.textDomain = "vantrica_test";
        m_bundle.localeFolder = VANTRICA_TEST_LOCALE_DIR;
        m_bundle.resourceFolder = m_scratch.U8();
        SetMainResourceBundle(&m_bundle);
        // An earlier test may have made the shared manager from a different bundle. Freeing it
        // makes the next GetResourceManager build one from this bundle.
        CResourceManagerFactory::FreeResourceManager();
    }
    // Runs SetUp in reverse. The manager is freed before the bundle it was built from is cleared.
    // Then the locale is restored, and LANGUAGE is set back only when it had a value at SetUp.
    void TearDown() override
    {
        CResourceManagerFactory::FreeResourceManager();
        SetMainResourceBundle(nullptr);
        std::setlocale(LC_ALL, m_savedLocale.c_str());
        if (m_savedLanguage)
            ::setenv("LANGUAGE", m_savedLanguage->c_str(), 1);
    }

    // Asks the factory on every call, so a test that frees the manager gets a fresh one the next
    // time.
    IOrvelResourceManager* Manager() { return CResourceManagerFactory::GetResourceManager(); }

    ScratchFolder m_scratch;
    // The bundle's address is handed to SetMainResourceBundle. A test that changes its fields then
    // frees the manager, so the next manager sees the new values.
    tagRESOURCE_BUNDLE m_bundle;

private:
    std::string m_savedLocale;
    std::optional<std::string> m_savedLanguage;
};

// Keys that are in the German catalogue come back as the German text. The result is converted to
// UTF-16 for the comparison.
TEST_F(ResourceManagerTest, KeyInTheCatalogueIsTranslated)
{
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", nullptr)), u"Ja");
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Uninstall completed successfully.", nullptr)),
              u"Deinstallation erfolgreich abgeschlossen.");
}

// Keys absent from the catalogue come back as their own text, decoded from UTF-8. This includes
// "yes", which differs from a present key only in case, and a non-ASCII key.
TEST_F(ResourceManagerTest, KeyMissingFromTheCatalogueComesBackUnchanged)
{
    for (const char* key : {"No", "Are you sure?", "yes", "", "caf\xC3\xA9"})
        EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString(key, nullptr)),
                  FilePathText::ToU16(CAtlString(FilePathText::FromUtf8(key).c_str())))
            << key;
    // The empty message id names the catalogue's header in gettext; it is a key like any other here.
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("", nullptr)), u"");
    // A null key gives an empty string rather than a failure.
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString(nullptr, nullptr)), u"");
}

// The table argument is ignored. Every table name, null included, gives the same result for a
// translated key ("Yes") and an untranslated one ("No").
TEST_F(ResourceManagerTest, TableArgumentChangesNothing)
{
    for (const char* table : {static_cast<const char*>(nullptr), "", "Localizable", "Other", "vantrica"}) {
        EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", table)), u"Ja")
            << (table ? table : "(null)");
        EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("No", table)), u"No");
    }
}

// Translation needs both a chosen language and a catalogue for it. The test takes each one away in
// turn and expects the key back unchanged.
TEST_F(ResourceManagerTest, EveryKeyComesBackUnchangedWithoutACatalogue)
{
    // Under the C locale no language is chosen.
    for (const char* locale : {"C", "C.UTF-8"}) {
        // A locale that cannot be set is skipped rather than counted as a failure.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", nullptr)), u"Yes") << locale;
    }
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // LANGUAGE takes the place of the locale's language, in its order.
    ::setenv("LANGUAGE", "fr", 1);
    // "fr" alone has no catalogue, so the key comes back unchanged even though the locale is
    // German. "fr:de" then falls through to de.
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", nullptr)), u"Yes");
    ::setenv("LANGUAGE", "fr:de", 1);
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", nullptr)), u"Ja");
    ::unsetenv("LANGUAGE");

    // A locale folder with no catalogues and a domain with no file. The manager must be freed,
    // because the one already built keeps reading what it found before.
    m_bundle.localeFolder = m_scratch.U8("no-catalogues");
    m_bundle.textDomain = "vantrica_test_missing";
    CResourceManagerFactory::FreeResourceManager();
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedString("Yes", nullptr)), u"Yes");
}

// The factory keeps one shared manager in m_pResourceManager. Repeated gets return the same
// pointer until a free resets it to null. A second free is allowed, and a manager made after a
// free still translates.
TEST_F(ResourceManagerTest, SharedManagerLifeCycle)
{
    IOrvelResourceManager* first = CResourceManagerFactory::GetResourceManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CResourceManagerFactory::GetResourceManager(), first);
    EXPECT_EQ(CResourceManagerFactory::m_pResourceManager, first);
    CResourceManagerFactory::FreeResourceManager();
    EXPECT_EQ(CResourceManagerFactory::m_pResourceManager, nullptr);
    CResourceManagerFactory::FreeResourceManager(); // nothing to free: no harm
    IOrvelResourceManager* second = CResourceManagerFactory::GetResourceManager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CResourceManagerFactory::GetResourceManager(), second);
    EXPECT_EQ(FilePathText::ToU16(second->GetTranslatedString("Yes", nullptr)), u"Ja");
}

// Lookup tries the folder of each preferred language, most specific first, then the resource
// folder itself. If no regular file is found there, the name comes back unchanged. For example,
// credits.txt exists in both de and de_DE, so de_DE wins, while about.txt is found in de before
// the plain folder.
TEST_F(ResourceManagerTest, ResourcePathPrefersTheLanguageFolderThenThePlainOne)
{
    std::filesystem::create_directories(m_scratch.U8("de"));
    std::filesystem::create_directories(m_scratch.U8("de_DE"));
    m_scratch.Write("about.txt", "plain");
    m_scratch.Write("de/about.txt", "German");
    m_scratch.Write("de/credits.txt", "German");
    m_scratch.Write("de_DE/credits.txt", "German, Germany");
    m_scratch.Write("help.html", "plain");
    std::filesystem::create_directories(m_scratch.U8("folder.txt"));

    struct Case
    {
        const char* name;
        std::u16string expected;
    };
    const Case cases[] = {
        {"about.txt", m_scratch.U16("de/about.txt")},
        {"credits.txt", m_scratch.U16("de_DE/credits.txt")},
        {"help.html", m_scratch.U16("help.html")},
        {"missing.txt", u"missing.txt"},
        {"folder.txt", u"folder.txt"},     // a folder is no resource file
        {"../about.txt", u"../about.txt"}, // never outside the resource folder
        {"de/about.txt", u"de/about.txt"},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedResourcePath(c.name, "txt")), c.expected) << c.name;
    // The type changes nothing.
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedResourcePath("about.txt", nullptr)),
              m_scratch.U16("de/about.txt"));

    // The C locale yields no preferred languages, so only the plain resource folder is left to
    // search.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(FilePathText::ToU16(Manager()->GetTranslatedResourcePath("about.txt", nullptr)),
              m_scratch.U16("about.txt"));
}

// LANGUAGE is used when it is set and non-empty; otherwise the message locale is used. Each entry
// with a territory is followed by its bare language, so "fr_CA:pt" gives fr_CA, fr, pt. An empty
// LANGUAGE counts as unset, and the C locale gives an empty list.
TEST_F(ResourceManagerTest, PreferredLanguagesFollowLanguageAndTheMessageLocale)
{
    using Languages = std::vector<std::string>;
    EXPECT_EQ(CResourceManagerMac::GetPreferredLanguages(), (Languages{"de_DE", "de"}));
    ::setenv("LANGUAGE", "fr_CA:pt", 1);
    EXPECT_EQ(CResourceManagerMac::GetPreferredLanguages(), (Languages{"fr_CA", "fr", "pt"}));
    ::setenv("LANGUAGE", "", 1);
    EXPECT_EQ(CResourceManagerMac::GetPreferredLanguages(), (Languages{"de_DE", "de"}));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(CResourceManagerMac::GetPreferredLanguages(), Languages{});
}

// The key is translated first, and the German text is what gets split. Text outside tags is black,
// and the closing tag at the end starts a final empty black run.
TEST_F(ResourceManagerTest, TranslatedMarkUpIsSplitIntoColouredRuns)
{
    CAtlStringCArray texts, colours;
    ASSERT_TRUE(
        Manager()->GetTranslatedMarkUpString("Press <.color=red.>Stop<./color.> now", "Color", &texts, &colours));
    EXPECT_EQ(Runs(texts, colours),
              (std::vector<MarkUpRun>{{u"Dr\u00FCcken Sie jetzt ", u"black"}, {u"Stopp", u"red"}, {u"", u"black"}}));
}

// The kind must be "Color" or "Colour", compared without regard to case. Plurals, other words,
// empty and null are all refused.
TEST_F(ResourceManagerTest, MarkUpKindMustBeAColourWord)
{
    struct Case
    {
        const char* kind;
        bool accepted;
    };
    const Case cases[] = {{"Color", true},   {"Colour", true}, {"COLOR", true}, {"colour", true}, {"cOlOuR", true},
                          {"Colors", false}, {"Font", false},  {"", false},     {nullptr, false}};
    for (const Case& c : cases) {
        CAtlStringCArray texts, colours;
        // Each array starts with one entry, so the count shows whether runs were appended or the
        // arrays were replaced.
        CAtlString kept = u"kept";
        texts.Add(kept);
        colours.Add(kept);
        EXPECT_EQ(Manager()->GetTranslatedMarkUpString("a <.color=red.>b<./color.>", c.kind, &texts, &colours),
                  c.accepted)
            << (c.kind ? c.kind : "(null)");
        // Runs are appended after what the arrays held; a refusal leaves them alone.
        EXPECT_EQ(texts.GetCount(), c.accepted ? 4 : 1);
        EXPECT_EQ(colours.GetCount(), c.accepted ? 4 : 1);
        EXPECT_EQ(FilePathText::ToU16(texts[0]), u"kept");
    }
}

// One parametrised case. The name becomes the gtest test name, markUp is the input, and runs is
// the expected split.
struct MarkUpCase
{
    const char* name;
    const char16_t* markUp;
    std::vector<MarkUpRun> runs;
};

class ColourMarkUpTest : public testing::TestWithParam<MarkUpCase>
{};

// Calls the splitter directly, with no translation, so each case shows only the splitter's rules.
TEST_P(ColourMarkUpTest, SplitsIntoRuns)
{
    CAtlStringCArray texts, colours;
    SplitColourMarkUp(CAtlString(GetParam().markUp), texts, colours);
    EXPECT_EQ(Runs(texts, colours), GetParam().runs);
}

// Text before the first tag and after a closing tag is black. A color tag's value, up to ".>",
// becomes the colour of the following run. Every closing tag starts a new black run, so input
// ending in a closing tag yields a trailing empty run. Any other tag name, including "Color",
// keeps the current colour (empty before any tag) and starts the run just after "=": "<.font=x.>B"
// gives "x.>B" with colour "".
INSTANTIATE_TEST_SUITE_P(
    Examples, ColourMarkUpTest,
    testing::Values(
        MarkUpCase{"TaggedWordInPlainText",
                   u"Press <.color=red.>Stop<./color.> now",
                   {{u"Press ", u"black"}, {u"Stop", u"red"}, {u" now", u"black"}}},
        MarkUpCase{"NoTags", u"Just text", {{u"Just text", u"black"}}}, MarkUpCase{"Empty", u"", {{u"", u"black"}}},
        MarkUpCase{"TagLeftOpen", u"a <.color=blue.>rest of it", {{u"a ", u"black"}, {u"rest of it", u"blue"}}},
        MarkUpCase{"EndsWithClosingTag", u"<.color=red.>Stop<./color.>", {{u"Stop", u"red"}, {u"", u"black"}}},
        MarkUpCase{"TwoTagsInARow",
                   u"<.color=red.>A<./color.><.color=#00ff00.>B<./color.>",
                   {{u"A", u"red"}, {u"B", u"#00ff00"}, {u"", u"black"}}},
        // Another name keeps the colour in force and starts the run after "=".
        MarkUpCase{"OtherNameKeepsTheColour",
                   u"<.color=red.>A<./color.><.size=12.>B<./size.>",
                   {{u"A", u"red"}, {u"12.>B", u"red"}, {u"", u"black"}}},
        MarkUpCase{"OtherNameAtTheStart", u"<.font=x.>B<./font.>", {{u"x.>B", u""}, {u"", u"black"}}},
        MarkUpCase{"NameIsCaseSensitive", u"<.Color=red.>B<./Color.>", {{u"red.>B", u""}, {u"", u"black"}}},
        MarkUpCase{"PlainTextResetsToBlack",
                   u"<.color=red.>A<./color.>b<.size=1.>C<./size.>",
                   {{u"A", u"red"}, {u"b", u"black"}, {u"1.>C", u"black"}, {u"", u"black"}}}),
    [](const testing::TestParamInfo<MarkUpCase>& info) { return std::string(info.param.name); });

// What malformed tags give is ours to choose; that the scan ends and keeps
// the two arrays in step is what matters.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ColourMarkUpTest,
    testing::Values(MarkUpCase{"OpeningTagWithoutEquals", u"a<.color", {{u"a", u"black"}, {u"color", u"black"}}},
                    MarkUpCase{"ValueWithoutEnd", u"<.color=red", {{u"", u"red"}}},
                    MarkUpCase{"ClosingTagWithoutEnd", u"<.color=red.>A<./color", {{u"A", u"red"}}},
                    MarkUpCase{"BareOpener", u"<.", {{u"", u""}}},
                    MarkUpCase{"ClosingTagFirst", u"<./color.>x", {{u"/color.>x", u""}}},
                    MarkUpCase{"Nested",
                               u"<.color=red.><.color=blue.>x<./color.><./color.>",
                               {{u"<.color=blue.>x", u"red"}, {u"/color.>", u"red"}}}),
    [](const testing::TestParamInfo<MarkUpCase>& info) { return std::string(info.param.name); });

} // namespace
