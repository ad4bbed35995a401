// The font catalogue over a fixed set of fonts: each family once, the bold
// and italic faces of each, and nothing for a family that is not there.
#include "drawing/KXFontCatalogue.h"
#include "drawing/TestSupport/TestFontSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Names are sorted so the checks do not depend on the order Families returns them in.
std::vector<std::u16string> Sorted(const std::vector<CAtlString>& families)
{
    std::vector<std::u16string> names;
    for (const CAtlString& family : families)
        names.emplace_back(family.GetString());
    std::sort(names.begin(), names.end());
    return names;
}

struct Catalogue : testing::Test
{
    // Each test gets a catalogue loaded from the test font set's configuration; a failed ASSERT
    // here ends that test before its body runs.
    void SetUp() override
    {
        ASSERT_FALSE(fonts.ConfigFile().empty());
        catalogue = KXFontCatalogue::FromConfigFile(fonts.ConfigFile());
        ASSERT_NE(catalogue, nullptr);
    }

    TestFontSet fonts;
    std::unique_ptr<KXFontCatalogue> catalogue;
};

TEST_F(Catalogue, ListsEachFamilyOnceAsScanned)
{
    // Three families, each listed once, even though Liberation Sans has three faces.
    EXPECT_EQ(Sorted(catalogue->Families()),
              (std::vector<std::u16string>{u"DejaVu Serif", u"Liberation Sans", u"kestrel mono"}));
}

TEST_F(Catalogue, MembersCarryTheirWeightAndSlant)
{
    const std::vector<KXFontCatalogue::Member> sans = catalogue->MembersOfFamily(CAtlString(u"Liberation Sans"));
    ASSERT_EQ(sans.size(), 3u);
    // Counts members with exactly this bold and italic pair; each of the three checked pairs
    // occurs once, so bold italic is not among them.
    const auto count = [&sans](bool bold, bool italic) {
        return std::count_if(sans.begin(), sans.end(),
                             [&](const KXFontCatalogue::Member& m) { return m.bold == bold && m.italic == italic; });
    };
    EXPECT_EQ(count(false, false), 1);
    EXPECT_EQ(count(true, false), 1);
    EXPECT_EQ(count(false, true), 1);

    const std::vector<KXFontCatalogue::Member> serif = catalogue->MembersOfFamily(CAtlString(u"DejaVu Serif"));
    ASSERT_EQ(serif.size(), 1u);
    EXPECT_FALSE(serif[0].bold);
    EXPECT_FALSE(serif[0].italic);
    EXPECT_EQ(std::u16string(serif[0].style.GetString()), u"Book");
}

TEST_F(Catalogue, FamilyNamesCompareWithoutCaseAndAbsentOnesHaveNoMembers)
{
    // Upper case finds the family listed as "kestrel mono", so lookup ignores case; an absent or
    // empty name gives an empty list.
    EXPECT_EQ(catalogue->MembersOfFamily(CAtlString(u"KESTREL MONO")).size(), 1u);
    EXPECT_TRUE(catalogue->MembersOfFamily(CAtlString(u"DejaVu Sans Mono")).empty());
    EXPECT_TRUE(catalogue->MembersOfFamily(CAtlString(u"No Such Family")).empty());
    EXPECT_TRUE(catalogue->MembersOfFamily(CAtlString()).empty());
}

TEST(KXFontCatalogue, AnUnreadableConfigurationGivesNone)
{
    // A configuration path that cannot be read gives a null catalogue.
    EXPECT_EQ(KXFontCatalogue::FromConfigFile("/nonexistent/fonts.conf"), nullptr);
}

TEST(KXFontCatalogue, TheSystemsFontsIncludeTheInstalledLiberationFaces)
{
    // A default-built catalogue lists the machine's own fonts, so this test relies on the
    // Liberation fonts being installed.
    const KXFontCatalogue system;
    const std::vector<std::u16string> families = Sorted(system.Families());
    EXPECT_TRUE(std::binary_search(families.begin(), families.end(), u"Liberation Sans"));
    EXPECT_FALSE(system.MembersOfFamily(CAtlString(u"Liberation Serif")).empty());
}

} // namespace
