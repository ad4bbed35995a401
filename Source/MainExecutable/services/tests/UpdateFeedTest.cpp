// The update feed as the update service may send it, when an offer is an
// update, and the schedule of the automatic check.
#include "services/UpdateFeed.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace {

// ------------------------------------------------------------ due rule

struct DueCase
{
    const char* name;
    std::optional<int32_t> stored; // nothing: nothing stored (0)
    int32_t today;
    bool due;
};

// IsAutomaticCheckDue takes the stored day by reference. When it answers due, it sets that day to
// today; otherwise it leaves it alone. The second check confirms this. A check is due 14 or more
// days after the stored day: stored 100, today 114. When today is below the stored day, the year
// has turned and it is due: 360, then 2. Nothing stored reads as day 0, so a check is due from day
// 14 on.
TEST(AutoUpdateDueRule, DueByTheStoredDay)
{
    const DueCase cases[] = {
        {"13 days later", 100, 113, false},
        {"14 days later", 100, 114, true},
        {"same day", 200, 200, false},
        {"a year's last days", 350, 364, true},
        {"new year", 360, 2, true},
        {"new year, first day", 364, 0, true},
        {"nothing stored, early in the year", std::nullopt, 13, false},
        {"nothing stored, day 14", std::nullopt, 14, true},
        {"nothing stored, late in the year", std::nullopt, 300, true},
    };
    for (const DueCase& test : cases) {
        // value_or(0) gives an empty row the stored day 0, as for a setting never written.
        int32_t day = test.stored.value_or(0);
        EXPECT_EQ(IsAutomaticCheckDue(day, test.today), test.due) << test.name;
        EXPECT_EQ(day, test.due ? test.today : test.stored.value_or(0)) << test.name;
    }
}

// Days count from 0 for 1 January, so a leap year ends on day 365. The rows at a day's last second
// pin the change of day to UTC.
TEST(AutoUpdateDueRule, DayOfTheYearInUtc)
{
    const struct
    {
        std::time_t time;
        int32_t day;
    } cases[] = {
        {0, 0},                // 1 January 1970
        {86400 - 1, 0},        // its last second
        {59 * 86400, 59},      // 1 March 1970
        {1735603200, 365},     // 31 December 2024, a leap year
        {1735689600, 0},       // 1 January 2025
        {1735689600 - 1, 365}, // a second before
    };
    for (const auto& test : cases)
        EXPECT_EQ(UtcDayOfYear(test.time), test.day) << test.time;
    // The form without an argument must also fall within 0 to 365.
    const int32_t today = UtcDayOfYear();
    EXPECT_GE(today, 0);
    EXPECT_LE(today, 365);
}

// ---------------------------------------------------------------- offer

// Letter case alone is no update; any other difference is, either way.
TEST(UpdateOffer, AnyDifferenceButCaseIsAnUpdate)
{
    // An offer below the installed version still counts, so this is a case-blind inequality and no
    // ordering of versions. The non-ASCII pair shows case is folded beyond ASCII. An empty offer
    // differs from any non-empty installed version.
    const struct
    {
        std::u16string_view installed;
        std::u16string_view offered;
        bool update;
    } cases[] = {
        {u"1.0", u"1.0", false},
        {u"1.0", u"0.9", true},
        {u"1.0", u"1.1", true},
        {u"1.0b", u"1.0B", false},
        {u"1.0\u00e4", u"1.0\u00c4", false},
        {u"1.0", u"", true},
        {u"", u"", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IsUpdateOffered(test.installed, test.offered), test.update)
            << std::string(test.installed.begin(), test.installed.end()) << " "
            << std::string(test.offered.begin(), test.offered.end());
}

// ---------------------------------------------------------------- feed

struct FeedCase
{
    const char* name;
    std::string feed;
    std::optional<const char*> offered; // nothing: the check fails
};

// Puts a mac element ahead of the linux one, so every row also shows that other platforms'
// elements are passed over. The attributes go straight into the linux element.
std::string Linux(const char* attributes)
{
    return std::string("<?xml version=\"1.0\"?><updates><mac versionId=\"9\" uri=\"https://mac\"/><linux ") +
           attributes + "/></updates>";
}

// An offer comes only from the last linux element in document order, at any depth and under any
// namespace prefix. It needs a non-empty versionId and a uri. Otherwise, or when the text is not
// one well-formed root, the check fails; an earlier complete linux element is not used in its
// place.
TEST(UpdateFeed, OfferAndFailure)
{
    // The limit rows pad with trailing spaces, which XML allows after the root. A feed padded to
    // exactly kMaxUpdateFeedBytes still parses; one with kMaxUpdateFeedBytes extra spaces does
    // not. A size must be a plain non-negative decimal that fits in 64 bits. A declared encoding
    // is honoured, and values come back in UTF-8.
    const FeedCase cases[] = {
        {"linux", Linux("versionId=\"2.0\" uri=\"https://h/p.deb\" sha256=\"ab\""), "2.0"},
        {"two linux, the last counts",
         "<u><linux versionId=\"2\" uri=\"https://a\"/><x><linux versionId=\"3\" uri=\"https://b\"/></x></u>", "3"},
        {"last linux lacks uri", "<u><linux versionId=\"2\" uri=\"https://a\"/><linux versionId=\"3\"/></u>",
         std::nullopt},
        {"only mac", "<u><mac versionId=\"2\" uri=\"https://a\"/></u>", std::nullopt},
        {"no uri", Linux("versionId=\"2.0\""), std::nullopt},
        {"no version", Linux("uri=\"https://h/p.deb\""), std::nullopt},
        {"empty version", Linux("versionId=\"\" uri=\"https://h/p.deb\""), std::nullopt},
        {"malformed", "<u><linux versionId=\"2\" uri=\"https://a\"></u>", std::nullopt},
        {"cut short", "<u><linux versionId=\"2\" uri=\"https://a\"/>", std::nullopt},
        {"a second root", "<u><linux versionId=\"2\" uri=\"https://a\"/></u><v/>", std::nullopt},
        {"not XML", "version 2", std::nullopt},
        {"empty", "", std::nullopt},
        {"over the limit", Linux("versionId=\"2\" uri=\"https://a\"") + std::string(kMaxUpdateFeedBytes, ' '),
         std::nullopt},
        {"at the limit",
         Linux("versionId=\"2\" uri=\"https://a\"") +
             std::string(kMaxUpdateFeedBytes - Linux("versionId=\"2\" uri=\"https://a\"").size(), ' '),
         "2"},
        {"a namespace prefix", "<u xmlns:a=\"urn:a\"><a:linux versionId=\"4\" uri=\"https://a\"/></u>", "4"},
        {"character references", Linux("versionId=\"1&#46;0&amp;b\" uri=\"https://a\""), "1.0&b"},
        {"declared in Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><u><linux versionId=\"\xe9\" uri=\"https://a\"/></u>",
         "\xc3\xa9"},
        // Nothing the feed names is fetched, and an entity that names a
        // file is no value.
        {"an outside entity",
         "<!DOCTYPE u [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><u><linux versionId=\"&e;\" "
         "uri=\"https://a\"/></u>",
         std::nullopt},
        {"an undeclared entity", Linux("versionId=\"&e;\" uri=\"https://a\""), std::nullopt},
        {"a size", Linux("versionId=\"5\" uri=\"https://a\" size=\"1234\""), "5"},
        {"a size that is no number", Linux("versionId=\"5\" uri=\"https://a\" size=\"12k\""), std::nullopt},
        {"a negative size", Linux("versionId=\"5\" uri=\"https://a\" size=\"-1\""), std::nullopt},
        {"a size past 64 bits", Linux("versionId=\"5\" uri=\"https://a\" size=\"99999999999999999999\""), std::nullopt},
    };
    for (const FeedCase& test : cases) {
        const std::optional<CUpdateOffer> offer = ParseUpdateFeed(test.feed);
        // An ASSERT here ends the test at the first row whose success differs, so the dereference
        // of test.offered below runs only when it is set.
        ASSERT_EQ(offer.has_value(), test.offered.has_value()) << test.name;
        if (offer) {
            EXPECT_EQ(offer->versionId, *test.offered) << test.name;
        }
    }
    // The first row's other fields: uri and sha256 come through as written, and an absent size
    // reads as -1. The sized feed shows a given size is kept.
    const std::optional<CUpdateOffer> full = ParseUpdateFeed(cases[0].feed);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->uri, "https://h/p.deb");
    EXPECT_EQ(full->sha256, "ab");
    EXPECT_EQ(full->size, -1);
    const std::optional<CUpdateOffer> sized = ParseUpdateFeed(Linux("versionId=\"5\" uri=\"https://a\" size=\"1234\""));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size, 1234);
}

// Entities that multiply one another end in a refusal, not in a feed
// grown past any limit.
TEST(UpdateFeed, EntitiesThatMultiplyAreRefused)
{
    // a0 is 10 characters, and each of a1 to a9 holds ten references to the one before. a9 thus
    // stands for 10^9 copies of a0, or 10^10 characters, and the parser must refuse it, not expand
    // it.
    std::string doctype = "<!DOCTYPE u [<!ENTITY a0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 10; i++) {
        doctype += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; j++)
            doctype += "&a" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    EXPECT_FALSE(ParseUpdateFeed(doctype + "<u><linux versionId=\"&a9;\" uri=\"https://a\"/></u>").has_value());
}

} // namespace
