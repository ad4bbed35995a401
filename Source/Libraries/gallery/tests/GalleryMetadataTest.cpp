// The gallery's metadata record: dates against Python's time.mktime in two
// time zones (and under a decimal-comma locale), visibility by language,
// program requirements, copying and the sanity checks.
#include "GalleryScopedRecord.h"
#include "PythonRunner.h"
#include "TestSupport/DecimalCommaLocale.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/model/Gallery.h"
#include "gallery/manifest/GalleryMetadata.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A record made for the test and released with it.
using Record = CScopedRecord<CGalleryMetadata>;

// The process's time zone for the guard's life.
class TimeZone
{
public:
    // TZ is set before tzset so the C library's local-time functions, and mktime in particular,
    // use the given zone from here on.
    explicit TimeZone(const char* zone)
    {
        m_environment.emplace();
        m_environment->Set("TZ", zone);
        ::tzset();
    }
    ~TimeZone()
    {
        // The guard ends before tzset is called so that the C library rereads TZ as it stands once
        // this guard is gone, rather than keeping the test's zone.
        m_environment.reset();
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    // Held in an optional so the destructor can end the guard explicitly before calling tzset,
    // which ordinary member destruction would do too late.
    std::optional<EnvironmentGuard> m_environment;
};

struct DateCase
{
    const char16_t* text;
    bool accepted;
    // Year, month, day, hour, minute, second as written in the text; rejected cases leave them all
    // zero and they are not sent to Python.
    int fields[6]; // what Python's mktime is given
};

// Accepted cases cover leap days, month ends, the ends of the accepted year range, a time in a
// daylight-saving gap and overlap, unpadded fields and leading space or trailing text; rejected
// ones cover impossible days, years outside the range, out-of-range parts, a missing seconds
// field, other separators, an overflowing year, empty text, a lone U+FEFF and null.
const DateCase kDateCases[] = {
    {u"2008-02-29", true, {2008, 2, 29, 0, 0, 0}},
    {u"2000-02-29", true, {2000, 2, 29, 0, 0, 0}},
    {u"2008-04-30", true, {2008, 4, 30, 0, 0, 0}},
    {u"2008-12-31T23:59:59", true, {2008, 12, 31, 23, 59, 59}},
    {u"1971-01-01", true, {1971, 1, 1, 0, 0, 0}},
    {u"1971-01-01T00:00:00", true, {1971, 1, 1, 0, 0, 0}},
    {u"2037-12-31T23:59:59", true, {2037, 12, 31, 23, 59, 59}},
    {u"2008-06-01T12:30:00", true, {2008, 6, 1, 12, 30, 0}},
    {u"2009-03-29T02:30:00", true, {2009, 3, 29, 2, 30, 0}}, // in Paris's spring gap
    {u"2009-10-25T02:30:00", true, {2009, 10, 25, 2, 30, 0}}, // and its autumn overlap
    {u"2008-1-2", true, {2008, 1, 2, 0, 0, 0}},
    {u" 2008-01-02T03:04:05 and more", true, {2008, 1, 2, 3, 4, 5}},
    {u"2007-02-29", false, {}},
    {u"2100-02-29", false, {}},
    {u"2008-02-30", false, {}},
    {u"2008-04-31", false, {}},
    {u"2008-09-31", false, {}},
    {u"1970-06-01", false, {}},
    {u"2038-01-01", false, {}},
    {u"2008-13-01", false, {}},
    {u"2008-00-10", false, {}},
    {u"2008-06-00", false, {}},
    {u"2008-06-01T25:00:00", false, {}},
    {u"2008-06-01T12:60:00", false, {}},
    {u"2008-06-01T12:00:60", false, {}},
    {u"2008-06-01T-1:00:00", false, {}},
    {u"2008-06-01T12:30", false, {}},
    {u"2008-06", false, {}},
    {u"2008-006-01", false, {}},
    {u"2008/06/01", false, {}},
    {u"June 1, 2008", false, {}},
    {u"99999999999999999999-01-01", false, {}},
    {u"", false, {}},
    {u"\uFEFF", false, {}},
    {nullptr, false, {}},
};

// Python's time.mktime of every accepted case, daylight saving flag 0.
std::vector<uint32_t> PythonTimes()
{
    std::string input;
    // One line of six numbers per accepted case, in table order, so the Python output lines match
    // accepted cases one for one.
    for (const DateCase& c : kDateCases)
        if (c.accepted) {
            for (int field : c.fields)
                input += std::to_string(field) + " ";
            input += "\n";
        }
    // The tuple passes weekday 0, day of year 1 and a daylight flag of 0; mktime ignores the first
    // two, and the flag makes each time read as standard time, as ParseDateTime is expected to do.
    const std::optional<std::string> output =
        RunPython("import sys, time\n"
                  "for line in open(sys.argv[1]):\n"
                  "    y, m, d, h, mi, s = map(int, line.split())\n"
                  "    print(int(time.mktime((y, m, d, h, mi, s, 0, 1, 0))))\n",
                  input);
    std::vector<uint32_t> times;
    // No output means Python could not be run; an empty vector tells the caller to skip.
    if (!output)
        return times;
    std::istringstream lines(*output);
    uint32_t time = 0;
    // Reading stops at the first token that is not an unsigned number, so the vector holds only
    // the times Python printed.
    while (lines >> time)
        times.push_back(time);
    return times;
}

void ExpectPythonsTimes(const char* zone)
{
    TimeZone timeZone(zone);
    const std::vector<uint32_t> expected = PythonTimes();
    if (expected.empty())
        GTEST_SKIP() << kPythonMissing;
    // Indexes the expected times, advancing only on accepted cases because only those were sent to
    // Python.
    size_t next = 0;
    for (const DateCase& c : kDateCases) {
        const uint32_t parsed = CGalleryMetadata::ParseDateTime(c.text);
        if (!c.accepted) {
            // Every rejected text, null included, must give 0.
            EXPECT_EQ(parsed, 0u) << CAtlStringA(c.text != nullptr ? c.text : u"(null)").GetString();
            continue;
        }
        // Stops the test if Python printed fewer times than there are accepted cases, before
        // reading past the vector.
        ASSERT_LT(next, expected.size());
        EXPECT_EQ(parsed, expected[next++]) << zone << " " << CAtlStringA(c.text).GetString();
    }
}

class GalleryMetadataModel : public testing::Test
{
protected:
    // The guard is given the reset for the current language, which the visibility cases change
    // through SetCurrentLanguage.
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
};

} // namespace

TEST_F(GalleryMetadataModel, ParseDateTimeAsPythonsMktimeInUtc)
{
    ExpectPythonsTimes("UTC");
    // A fixed check that needs no Python: in UTC the result is 365 days of 86400 seconds after the
    // epoch, 365 × 86400 = 31536000.
    EXPECT_EQ(CGalleryMetadata::ParseDateTime(u"1971-01-01"), 31536000u);
}

TEST_F(GalleryMetadataModel, ParseDateTimeAsPythonsMktimeInParis)
{
    // Paris differs from UTC by one hour in standard time and two in summer, and the table's gap
    // and overlap cases fall on its switch nights.
    ExpectPythonsTimes("Europe/Paris");
}

TEST_F(GalleryMetadataModel, DatesUnderADecimalCommaLocale)
{
    DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    // A decimal-comma locale must change neither parsing nor, below, the formatted text of a round
    // trip.
    ExpectPythonsTimes("Europe/Paris");
    TimeZone paris("Europe/Paris");
    EXPECT_EQ(CGalleryMetadata::FormatDateTime(CGalleryMetadata::ParseDateTime(u"2009-03-05T10:20:30"), true),
              CAtlString(u"2009-03-05T10:20:30"));
}

TEST_F(GalleryMetadataModel, FormatDateTime)
{
    TimeZone paris("Europe/Paris");
    struct FormatCase
    {
        const char16_t* text;
        const char16_t* withTime;
        const char16_t* withoutTime;
    };
    const FormatCase cases[] = {
        {u"2009-03-05", u"2009-03-05T00:00:00", u"2009-03-05"},
        {u"2009-03-05T10:20:30", u"2009-03-05T10:20:30", u"2009-03-05"},
        {u"1971-01-01T00:00:00", u"1971-01-01T00:00:00", u"1971-01-01"},
        // Read as standard time, written as the summer time it is.
        {u"2008-06-01T12:30:00", u"2008-06-01T13:30:00", u"2008-06-01"},
        {u"2008-12-31T23:59:59", u"2008-12-31T23:59:59", u"2008-12-31"},
    };
    for (const FormatCase& c : cases) {
        const uint32_t time = CGalleryMetadata::ParseDateTime(c.text);
        EXPECT_EQ(CGalleryMetadata::FormatDateTime(time, true), CAtlString(c.withTime));
        EXPECT_EQ(CGalleryMetadata::FormatDateTime(time, false), CAtlString(c.withoutTime));
    }
    // Lengths of the two formats seen above: 10 for the date alone and 19 with the time.
    EXPECT_EQ(CGalleryMetadata::NewVersion(false).GetLength(), 10);
    EXPECT_EQ(CGalleryMetadata::NewVersion(true).GetLength(), 19);
    // A version with time must parse back, so the current time lies in the accepted range.
    EXPECT_NE(CGalleryMetadata::ParseDateTime(CGalleryMetadata::NewVersion(true)), 0u);
}

TEST_F(GalleryMetadataModel, VisibilityByLanguage)
{
    struct VisibleCase
    {
        const char16_t* show;
        const char16_t* hide;
        const char16_t* language;
        const char16_t* current;
        bool visible;
    };
    // These cases show that a language in the show list covers its regional forms (fr covers
    // fr-CA), a regional entry covers only itself and its base (fr-FR covers fr but not fr-CA),
    // the hide list follows the same matching, and a language in both lists is hidden.
    const VisibleCase cases[] = {
        {u"", u"", u"fr", u"en", true},
        {u"fr", u"", u"fr", u"en", true},
        {u"fr", u"", u"fr-CA", u"en", true},
        {u"fr", u"", u"en", u"en", false},
        {u"fr-FR", u"", u"fr-CA", u"en", false},
        {u"fr-FR", u"", u"fr", u"en", true},
        {u"", u"fr", u"en", u"en", true},
        {u"", u"fr", u"fr", u"en", false},
        {u"", u"fr", u"fr-CA", u"en", false},
        {u"", u"fr-FR", u"fr-CA", u"en", true},
        {u"de", u"de", u"de", u"en", false},
        {u"fr", u"", u"", u"fr", true},
        {u"fr", u"", nullptr, u"en-GB", false},
        {u"", u"en", nullptr, u"en-GB", false},
    };
    for (const VisibleCase& c : cases) {
        // The current language is set on every pass so that the cases with a null language are
        // checked against it, e.g. en-GB falls under a hide list of en.
        ASSERT_EQ(CGallery::SetCurrentLanguage(c.current, false), S_OK);
        Record record;
        ASSERT_EQ(record->SetShowInLanguages(c.show), S_OK);
        ASSERT_EQ(record->SetHideInLanguages(c.hide), S_OK);
        EXPECT_EQ(record->IsVisibleInLanguage(c.language), c.visible)
            << "show " << CAtlStringA(c.show).GetString() << " hide " << CAtlStringA(c.hide).GetString() << " in "
            << CAtlStringA(c.language != nullptr ? c.language : u"(current)").GetString();
    }
}

TEST_F(GalleryMetadataModel, MeetsRequirementsOfRunningPrograms)
{
    CGalleryKeyedStringCollection* running = CGallery::GetProgramVersions();
    ASSERT_NE(running, nullptr);
    // The program versions are shared process state; the guard is given a call that empties them,
    // since the two added here would otherwise stay.
    ProcessStateGuard versions([running] { running->RemoveAll(); });
    ASSERT_EQ(running->Add(u"x-quelbrix-vantrica", u"9.5.1"), S_OK);
    ASSERT_EQ(running->Add(u"other", u"2.0"), S_OK);
    struct RequirementCase
    {
        std::vector<std::pair<const char16_t*, const char16_t*>> minimum, maximum;
        bool met;
    };
    // The running versions are 9.5.1 and 2.0: a minimum of 9.5 or 9.5.1 is met and 9.6 is not; a
    // maximum of 9.4 fails while 9.* passes; a program with no running version fails in either
    // list.
    const RequirementCase cases[] = {
        {{}, {}, true},
        {{{u"x-quelbrix-vantrica", u"9.5"}}, {}, true},
        {{{u"x-quelbrix-vantrica", u"9.5.1"}}, {}, true},
        {{{u"x-quelbrix-vantrica", u"9.6"}}, {}, false},
        {{{u"x-quelbrix-vantrica", u"9.*.3"}}, {}, false},
        {{{u"x-quelbrix-vantrica", u"windows:10.0;macos:9.4"}}, {}, true},
        {{{u"x-quelbrix-vantrica", u"windows:10.0"}}, {}, true},
        {{}, {{u"x-quelbrix-vantrica", u"9.5"}}, true},
        {{}, {{u"x-quelbrix-vantrica", u"9.4"}}, false},
        {{}, {{u"x-quelbrix-vantrica", u"9.*"}}, true},
        {{{u"other", u"1"}}, {{u"other", u"1.9"}}, false},
        {{{u"other", u"1"}}, {{u"other", u"2.0.0"}}, true}, // a part the version lacks counts as lower
        {{{u"other", u"1"}}, {{u"other", u"2"}}, true},
        {{{u"unknown", u"1"}}, {}, false},
        {{}, {{u"unknown", u"99"}}, false},
        {{{u"X-QUELBRIX-VANTRICA", u"1"}}, {}, false}, // program names count case
    };
    // A fresh record per case keeps one case's requirements from reaching the next.
    for (const RequirementCase& c : cases) {
        Record record;
        for (const auto& [program, version] : c.minimum)
            ASSERT_EQ(record->GetMinimumRequirements()->Add(program, version), S_OK);
        for (const auto& [program, version] : c.maximum)
            ASSERT_EQ(record->GetMaximumRequirements()->Add(program, version), S_OK);
        // The pointer difference streams the index of the failing case.
        EXPECT_EQ(record->MeetsRequirements(), c.met) << &c - cases;
    }
}

TEST_F(GalleryMetadataModel, CopyToRemembersTheOriginal)
{
    Record source, target;
    ASSERT_EQ(source->SetIdentifier(u"source-id"), S_OK);
    ASSERT_EQ(source->SetVersion(u"2009-03-05"), S_OK);
    ASSERT_EQ(source->SetFormat(u"image/png"), S_OK);
    ASSERT_EQ(source->SetSortOverride(u"aaa"), S_OK);
    ASSERT_EQ(source->SetShowInLanguages(u"fr"), S_OK);
    ASSERT_EQ(source->SetHideInLanguages(u"de"), S_OK);
    source->SetCreationDateTime(1234);
    ASSERT_EQ(source->GetTitle()->Add(u"en", u"Sun"), S_OK);
    ASSERT_EQ(source->GetKeywords()->Add(u"en", u"star"), S_OK);
    ASSERT_EQ(source->GetMinimumRequirements()->Add(u"a", u"1"), S_OK);
    ASSERT_EQ(source->GetMaximumRequirements()->Add(u"b", u"2"), S_OK);
    // The target's title, keywords and requirements are set first to show which collections the
    // copy replaces and which it adds to.
    ASSERT_EQ(target->GetTitle()->Add(u"fr", u"old title"), S_OK);
    ASSERT_EQ(target->GetKeywords()->Add(u"fr", u"old keyword"), S_OK);
    ASSERT_EQ(target->GetMinimumRequirements()->Add(u"kept", u"0"), S_OK);

    ASSERT_EQ(source->CopyTo(target.Get()), S_OK);
    EXPECT_EQ(std::u16string(target->GetIdentifier()), u"source-id");
    // The source has no original id of its own, so the copy records the source's identifier as the
    // original.
    EXPECT_EQ(std::u16string(target->GetOriginalId()), u"source-id");
    EXPECT_EQ(std::u16string(target->GetVersion()), u"2009-03-05");
    EXPECT_EQ(std::u16string(target->GetFormat()), u"image/png");
    EXPECT_EQ(std::u16string(target->GetSortOverride()), u"aaa");
    EXPECT_EQ(std::u16string(target->GetShowInLanguages()), u"fr");
    EXPECT_EQ(std::u16string(target->GetHideInLanguages()), u"de");
    EXPECT_EQ(target->GetCreationDateTime(), 1234u);
    // One title means the target's own French title was dropped and replaced, not merged.
    EXPECT_EQ(target->GetTitle()->GetCount(), 1u);
    EXPECT_EQ(std::u16string(target->GetTitle()->GetString(u"en")), u"Sun");
    EXPECT_EQ(target->GetKeywords()->GetCount(), 1u);
    // Requirements are added to the target's own.
    CAtlArray<CAtlString> programs;
    target->GetDefinedRequirements(programs);
    ASSERT_EQ(programs.GetCount(), 3u);
    EXPECT_EQ(programs[0], CAtlString(u"kept"));
    EXPECT_EQ(programs[1], CAtlString(u"a"));
    EXPECT_EQ(programs[2], CAtlString(u"b"));

    // A copy of a copy keeps the first original.
    Record third;
    ASSERT_EQ(target->SetIdentifier(u"copy-id"), S_OK);
    ASSERT_EQ(target->CopyTo(third.Get()), S_OK);
    // The copy already has an original id, so that id, not the copy's new identifier, passes on.
    EXPECT_EQ(std::u16string(third->GetOriginalId()), u"source-id");
    EXPECT_EQ(source->CopyTo(nullptr), E_INVALIDARG);
    // Copying a record onto itself succeeds rather than being refused.
    EXPECT_EQ(source->CopyTo(source.Get()), S_OK);
}

TEST_F(GalleryMetadataModel, DefinedRequirementsListEachProgramOnce)
{
    Record record;
    ASSERT_EQ(record->GetMinimumRequirements()->Add(u"a", u"1"), S_OK);
    ASSERT_EQ(record->GetMinimumRequirements()->Add(u"b", u"1"), S_OK);
    ASSERT_EQ(record->GetMaximumRequirements()->Add(u"b", u"2"), S_OK);
    ASSERT_EQ(record->GetMaximumRequirements()->Add(u"c", u"2"), S_OK);
    CAtlArray<CAtlString> programs;
    // The list passed in is added to, not cleared, and a program already in it is not added again.
    programs.Add(CAtlString(u"c"));
    record->GetDefinedRequirements(programs);
    ASSERT_EQ(programs.GetCount(), 3u);
    EXPECT_EQ(programs[0], CAtlString(u"c"));
    EXPECT_EQ(programs[1], CAtlString(u"a"));
    // Program b, set in both minimum and maximum, appears once; new names follow in order of first
    // appearance, minimum list first.
    EXPECT_EQ(programs[2], CAtlString(u"b"));
}

TEST_F(GalleryMetadataModel, LifeCycleAndSanityChecks)
{
    // Unset text fields start at the shared empty string rather than null.
    CGalleryMetadata* record = CreateCheckingRefusals<CGalleryMetadata>();
    ASSERT_NE(record, nullptr);
    for (const char16_t* text : {record->GetIdentifier(), record->GetVersion(), record->GetSortOverride(),
                                 record->GetFormat(), record->GetOriginalId(), record->GetShowInLanguages(),
                                 record->GetHideInLanguages()})
        EXPECT_EQ(text, CGallery::EmptyString);
    EXPECT_EQ(record->GetCreationDateTime(), 0u);
    EXPECT_TRUE(CGalleryMetadata::PerformSanityChecks(record, true));
    EXPECT_FALSE(CGalleryMetadata::PerformSanityChecks(nullptr, false));

    // A missing string fails the deep check only; a broken time both.
    char16_t* format = record->m_pwszFormat;
    record->m_pwszFormat = nullptr;
    EXPECT_TRUE(CGalleryMetadata::PerformSanityChecks(record, false));
    EXPECT_FALSE(CGalleryMetadata::PerformSanityChecks(record, true));
    record->m_pwszFormat = format;
    CGalleryLanguageStringCollection* keywords = record->m_pKeywords;
    record->m_pKeywords = nullptr;
    // A null collection fails the deep check, like a null string.
    EXPECT_FALSE(CGalleryMetadata::PerformSanityChecks(record, true));
    record->m_pKeywords = keywords;
    record->SetCreationDateTime(0xFFFFFFFFu);
    // A creation time of 0xFFFFFFFF fails even the shallow check.
    EXPECT_FALSE(CGalleryMetadata::PerformSanityChecks(record, false));

    ASSERT_EQ(record->GetTitle()->Add(u"en", u"t"), S_OK);
    ASSERT_EQ(record->SetFormat(u"f"), S_OK);
    record->Dispose();
    // Dispose frees the collections and sets them null, and resets text fields to the shared empty
    // string.
    EXPECT_EQ(record->GetTitle(), nullptr);
    EXPECT_EQ(record->GetFormat(), CGallery::EmptyString);
    CGalleryMetadata::DeleteInstance(&record);
    // The first delete clears the pointer, so the second receives null and must do nothing.
    CGalleryMetadata::DeleteInstance(&record);
}
