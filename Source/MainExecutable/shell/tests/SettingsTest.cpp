// The application settings over a preference store in a scratch folder:
// defaults and write-backs of a first start, the range rules of each value,
// what a save writes, and the "-admin" switch.
#include "shell/Settings.h"

#include "shell/QtText.h"

#include "ProgramFolderTest.h"

#include "foundation/PreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kVantrica = u"Vantrica";
// Key paths use backslashes to name a subkey under the main key.
constexpr const char16_t* kWidths = u"Vantrica\\SideWindowWidth";
constexpr const char16_t* kExport = u"Vantrica\\ExportSettings";
constexpr const char16_t* kUpdate = u"Vantrica Quorvia";
// Stored returns this when the value is absent, so a missing value can be compared like any other
// number.
constexpr INT kMissing = INT_MIN;

// The program folder is an empty scratch folder, so no converter is found
// and none is probed.
class SettingsTest : public ProgramFolderTest
{
protected:
    // The first argument is passed as 1 in every helper. The value is trusted only when the status
    // reports it was found; otherwise kMissing comes back.
    static INT Stored(const char16_t* keyPath, const char16_t* name)
    {
        ULONG status = kPreferenceFound;
        const INT value = GetPreferenceInt(1, keyPath, name, kMissing, &status, kPreferenceRegistryDomain);
        return status == kPreferenceFound ? value : kMissing;
    }
    static void Store(const char16_t* keyPath, const char16_t* name, INT value)
    {
        // ASSERT inside a void helper returns only from the helper, so a failed write does not by
        // itself stop the calling test.
        ASSERT_EQ(WritePreferenceInt(1, keyPath, name, value, kPreferenceRegistryDomain), S_OK);
    }
    // Names are copied with an explicit length and sorted, so the comparison does not depend on
    // the order the store lists them.
    static std::vector<std::u16string> Names(const char16_t* keyPath)
    {
        std::vector<std::u16string> names;
        for (const CAtlString& name : ListPreferenceNames(1, keyPath, kPreferenceRegistryDomain))
            names.emplace_back(name.GetString(), static_cast<size_t>(name.GetLength()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Only the program path, without "-admin", so admin mode stays off.
const QStringList kProgramOnly{QStringLiteral("/opt/Vantrica Quorvia/bin/Vantrica")};

TEST_F(SettingsTest, FirstStartWritesBackExactlyTheDefaults)
{
    CSettings settings;
    settings.LoadAppSettings(kProgramOnly);
    settings.LoadDocSettings();

    // The main key lists these thirteen names. ExportSettings and SideWindowWidth are among them,
    // and they are also the subkeys that kExport and kWidths read.
    const std::vector<std::u16string> expectedNames = {
        u"ExportSettings",   u"FullScreenX",     u"FullScreenY",      u"HandwritingRecognition",
        u"LastZoom",         u"PrintCopies",     u"SideWindowOnLeft", u"SideWindowWidth",
        u"StartInDualPage",  u"ToolbarPosition", u"ToolbarVisible",   u"WindowHeight",
        u"WindowWidth",
    };
    EXPECT_EQ(Names(kVantrica), expectedNames);
    const std::map<std::pair<std::u16string, std::u16string>, INT> expectedValues = {
        {{kVantrica, u"StartInDualPage"}, 0}, {{kVantrica, u"PrintCopies"}, 1},
        {{kVantrica, u"FullScreenX"}, 50},    {{kVantrica, u"FullScreenY"}, 50},
        {{kExport, u"ExportType"}, 3},        {{kExport, u"ExportSize"}, 2},
        {{kWidths, u"GalleryWidth"}, 258},    {{kWidths, u"GalleryTreeHeight"}, 150},
        {{kWidths, u"PageSorterWidth"}, 148}, {{kWidths, u"AttachmentsWidth"}, 258},
        {{kVantrica, u"LastZoom"}, -1},       {{kVantrica, u"WindowWidth"}, 806},
        {{kVantrica, u"WindowHeight"}, 481},  {{kVantrica, u"ToolbarPosition"}, 0},
        {{kVantrica, u"ToolbarVisible"}, 1},  {{kVantrica, u"SideWindowOnLeft"}, 0},
        {{kVantrica, u"HandwritingRecognition"}, 1},
    };
    // Each value in the map must be present under its key path with the default number.
    for (const auto& [where, value] : expectedValues)
        EXPECT_EQ(Stored(where.first.c_str(), where.second.c_str()), value) << testing::PrintToString(where.second);
    EXPECT_EQ(Names(kExport).size(), 2u);
    EXPECT_EQ(Names(kWidths).size(), 4u);
    // The update values appear only with the first save.
    EXPECT_TRUE(Names(kUpdate).empty());

    // The first save adds exactly three update values: the time of the last automatic update, the
    // URI and the version ID.
    settings.SaveAppSettings();
    EXPECT_EQ(Names(kUpdate), (std::vector<std::u16string>{u"lastAutoUpdate", u"updateUri", u"updateVersionId"}));
    EXPECT_EQ(Stored(kUpdate, u"lastAutoUpdate"), 0);
    ULONG status = kPreferenceNotFound;
    // The status is set by the call; only the returned string is checked.
    const CAtlString uri = GetPreferenceString(1, kUpdate, u"updateUri", u"", &status, kPreferenceRegistryDomain);
    EXPECT_EQ(QStringFromAtl(uri), QString::fromUtf16(kDefaultUpdateUri));
}

TEST_F(SettingsTest, FreshLoadKeepsTheConstructorDefaultsInMemory)
{
    CSettings settings;
    settings.LoadAppSettings(kProgramOnly);
    settings.LoadDocSettings();
    // After a load from an empty store, every field holds the same default that the first start
    // wrote back.
    EXPECT_EQ(settings.m_nLastAutoUpdate, 0);
    EXPECT_EQ(QStringFromAtl(settings.m_strUpdateUri), QString::fromUtf16(kDefaultUpdateUri));
    // The version ID is not empty even though nothing was stored; StoredVersionIsNeverRead shows
    // that it never comes from the store.
    EXPECT_FALSE(settings.m_strUpdateVersionId.IsEmpty());
    EXPECT_EQ(settings.m_nGalleryWidth, 258);
    EXPECT_EQ(settings.m_nGalleryTreeHeight, 150);
    EXPECT_EQ(settings.m_nPageSorterWidth, 148);
    EXPECT_EQ(settings.m_nAttachmentsWidth, 258);
    EXPECT_EQ(settings.m_nLastZoom, -1);
    EXPECT_EQ(settings.m_windowSize, QSizeF(806, 481));
    EXPECT_FALSE(settings.m_bToolbarOnBottom);
    EXPECT_TRUE(settings.m_bToolbarVisible);
    EXPECT_FALSE(settings.m_bSideWindowOnLeft);
    EXPECT_FALSE(settings.m_bStartInDualPage);
    EXPECT_FALSE(settings.m_bAdminMode);
    EXPECT_TRUE(settings.m_bHandwritingRecognition);
    EXPECT_EQ(settings.m_nExportType, 3);
    EXPECT_EQ(settings.m_nExportSize, 2);
    EXPECT_EQ(settings.m_nPrintCopies, 1);
    EXPECT_EQ(settings.m_fullScreenToolbarOrigin, QPointF(50, 50));
    // The program folder is the empty scratch folder, so no converter path is set.
    EXPECT_TRUE(settings.m_converterPath.IsEmptyPath());
}

// One stored value, what the field holds after loading, and what the store
// holds after the next save.
struct RangeCase
{
    const char* label;
    const char16_t* keyPath;
    const char16_t* name;
    // The number written to the store before the load.
    INT stored;
    bool document; // loaded and saved with the document's values
    // Reads the field under test as an INT, since some fields are bools and one is a QSizeF.
    INT (*field)(const CSettings&);
    // The field's value right after the load.
    INT expected;
    // What the store holds after the matching save.
    INT savedAfterwards;
};

// A field as a number: bools give 0 or 1.
template <auto Field>
INT Read(const CSettings& settings)
{
    // The pointer to member lets one template serve both int and bool fields; a bool becomes 0 or
    // 1.
    return static_cast<INT>(settings.*Field);
}

INT WindowWidth(const CSettings& settings)
{
    // The width is a qreal, so the cast truncates it, as the save does.
    return static_cast<INT>(settings.m_windowSize.width());
}

// The rules shown: ExportType is kept for 2 to 5, otherwise 3; ExportSize is kept for 0 to 3,
// otherwise 2; PrintCopies below 1 becomes 1; a width of 0 or less falls back to its default.
// StartInDualPage and HandwritingRecognition read any non-zero value as on, while ToolbarVisible
// reads 2 as off.
const RangeCase kRangeCases[] = {
    {"export type below the range", kExport, u"ExportType", 1, false, Read<&CSettings::m_nExportType>, 3, 3},
    {"export type above the range", kExport, u"ExportType", 6, false, Read<&CSettings::m_nExportType>, 3, 3},
    {"export type at the lower end", kExport, u"ExportType", 2, false, Read<&CSettings::m_nExportType>, 2, 2},
    {"export type at the upper end", kExport, u"ExportType", 5, false, Read<&CSettings::m_nExportType>, 5, 5},
    {"negative export size", kExport, u"ExportSize", -1, false, Read<&CSettings::m_nExportSize>, 2, 2},
    {"export size above the range", kExport, u"ExportSize", 4, false, Read<&CSettings::m_nExportSize>, 2, 2},
    {"export size 0", kExport, u"ExportSize", 0, false, Read<&CSettings::m_nExportSize>, 0, 0},
    {"export size 3", kExport, u"ExportSize", 3, false, Read<&CSettings::m_nExportSize>, 3, 3},
    {"print copies 0", kVantrica, u"PrintCopies", 0, false, Read<&CSettings::m_nPrintCopies>, 1, 1},
    {"print copies 1", kVantrica, u"PrintCopies", 1, false, Read<&CSettings::m_nPrintCopies>, 1, 1},
    {"print copies 5", kVantrica, u"PrintCopies", 5, false, Read<&CSettings::m_nPrintCopies>, 5, 5},
    {"dual page any non-zero", kVantrica, u"StartInDualPage", 7, false, Read<&CSettings::m_bStartInDualPage>, 1, 1},
    {"handwriting off", kVantrica, u"HandwritingRecognition", 0, false, Read<&CSettings::m_bHandwritingRecognition>, 0,
     0},
    {"handwriting any non-zero", kVantrica, u"HandwritingRecognition", 3, false,
     Read<&CSettings::m_bHandwritingRecognition>, 1, 1},
    {"toolbar visibility 2", kVantrica, u"ToolbarVisible", 2, true, Read<&CSettings::m_bToolbarVisible>, 0, 0},
    {"toolbar visibility 0", kVantrica, u"ToolbarVisible", 0, true, Read<&CSettings::m_bToolbarVisible>, 0, 0},
    {"toolbar position non-zero", kVantrica, u"ToolbarPosition", 5, true, Read<&CSettings::m_bToolbarOnBottom>, 1, 1},
    {"negative gallery width", kWidths, u"GalleryWidth", -10, true, Read<&CSettings::m_nGalleryWidth>, 258, 258},
    {"zero page sorter width", kWidths, u"PageSorterWidth", 0, true, Read<&CSettings::m_nPageSorterWidth>, 148, 148},
    {"page sorter width", kWidths, u"PageSorterWidth", 200, true, Read<&CSettings::m_nPageSorterWidth>, 200, 200},
    {"window width", kVantrica, u"WindowWidth", 1024, true, WindowWidth, 1024, 1024},
};

// Combines the scratch-folder fixture with one table row per test.
class SettingsRangeTest : public SettingsTest, public testing::WithParamInterface<RangeCase>
{};

TEST_P(SettingsRangeTest, LoadAppliesTheRuleAndTheStoreChangesOnlyWithTheSave)
{
    const RangeCase& c = GetParam();
    // The value is stored before the settings object exists, so the load sees it.
    Store(c.keyPath, c.name, c.stored);
    CSettings settings;
    // Values marked as document values load and save through the document calls; the rest go
    // through the app calls.
    if (c.document)
        settings.LoadDocSettings();
    else
        settings.LoadAppSettings(kProgramOnly);
    EXPECT_EQ(c.field(settings), c.expected);
    // Loading does not write the corrected value back. The store keeps the raw number, 1 for an
    // out-of-range export type, until a save.
    EXPECT_EQ(Stored(c.keyPath, c.name), c.stored);

    if (c.document)
        settings.SaveDocSettings();
    else
        settings.SaveAppSettings();
    // The save writes the field, so the corrected value (3 for that export type) replaces the raw
    // one.
    EXPECT_EQ(Stored(c.keyPath, c.name), c.savedAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsRangeTest, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                             // Spaces and hyphens become underscores because test names may hold
                             // only letters, digits and underscores.
                             std::string name = info.param.label;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(SettingsTest, SaveTruncatesWindowSizeAndToolbarOriginTowardZero)
{
    struct Case
    {
        qreal value;
        INT stored;
    };
    // Saving truncates toward zero and saturates at the int limits: -3.9 is stored as -3, and 1e12
    // as INT_MAX.
    const Case cases[] = {{900.7, 900}, {481.0, 481}, {-3.9, -3}, {1e12, INT_MAX}, {-1e12, INT_MIN}};
    for (const Case& c : cases) {
        CSettings settings;
        settings.m_windowSize = QSizeF(c.value, c.value);
        settings.m_fullScreenToolbarOrigin = QPointF(c.value, c.value);
        // Both saves are made because the window size belongs to the document values (see the
        // range table) and the toolbar origin is written by one of the two saves.
        settings.SaveDocSettings();
        settings.SaveAppSettings();
        EXPECT_EQ(Stored(kVantrica, u"WindowWidth"), c.stored) << c.value;
        EXPECT_EQ(Stored(kVantrica, u"WindowHeight"), c.stored) << c.value;
        EXPECT_EQ(Stored(kVantrica, u"FullScreenX"), c.stored) << c.value;
        EXPECT_EQ(Stored(kVantrica, u"FullScreenY"), c.stored) << c.value;
    }
}

// Every field gets a value other than its default, so a field that is not saved or not loaded
// would show up as a difference.
TEST_F(SettingsTest, SavedValuesComeBackWithTheNextLoad)
{
    CSettings saved;
    saved.m_nLastAutoUpdate = 200;
    saved.m_strUpdateUri = u"https://example.test/feed.xml";
    saved.m_nGalleryWidth = 300;
    saved.m_nGalleryTreeHeight = 99;
    saved.m_nPageSorterWidth = 160;
    saved.m_nAttachmentsWidth = 310;
    saved.m_nLastZoom = 150;
    saved.m_windowSize = QSizeF(1000.9, 700.2);
    saved.m_bToolbarOnBottom = true;
    saved.m_bToolbarVisible = false;
    saved.m_bSideWindowOnLeft = true;
    saved.m_bStartInDualPage = true;
    saved.m_bHandwritingRecognition = false;
    saved.m_nExportType = 4;
    saved.m_nExportSize = 0;
    saved.m_nPrintCopies = 3;
    saved.m_fullScreenToolbarOrigin = QPointF(120.5, 80.5);
    saved.SaveAppSettings();
    saved.SaveDocSettings();

    CSettings loaded;
    loaded.LoadAppSettings(kProgramOnly);
    loaded.LoadDocSettings();
    EXPECT_EQ(loaded.m_nLastAutoUpdate, 200);
    EXPECT_EQ(QStringFromAtl(loaded.m_strUpdateUri), u"https://example.test/feed.xml");
    EXPECT_EQ(loaded.m_nGalleryWidth, 300);
    EXPECT_EQ(loaded.m_nGalleryTreeHeight, 99);
    EXPECT_EQ(loaded.m_nPageSorterWidth, 160);
    EXPECT_EQ(loaded.m_nAttachmentsWidth, 310);
    EXPECT_EQ(loaded.m_nLastZoom, 150);
    // The fractional sizes come back truncated: 1000.9 to 1000 and 700.2 to 700.
    EXPECT_EQ(loaded.m_windowSize, QSizeF(1000, 700));
    EXPECT_TRUE(loaded.m_bToolbarOnBottom);
    EXPECT_FALSE(loaded.m_bToolbarVisible);
    EXPECT_TRUE(loaded.m_bSideWindowOnLeft);
    EXPECT_TRUE(loaded.m_bStartInDualPage);
    EXPECT_FALSE(loaded.m_bHandwritingRecognition);
    EXPECT_EQ(loaded.m_nExportType, 4);
    EXPECT_EQ(loaded.m_nExportSize, 0);
    EXPECT_EQ(loaded.m_nPrintCopies, 3);
    // The origin is truncated the same way, from 120.5 and 80.5 to 120 and 80.
    EXPECT_EQ(loaded.m_fullScreenToolbarOrigin, QPointF(120, 80));
}

// The handwriting switch is stored at once when the user chooses, without
// the other values, and the next start reads the choice.
TEST_F(SettingsTest, TheHandwritingChoiceIsStoredAtOnceAndReadByTheNextStart)
{
    CSettings running;
    running.LoadAppSettings(kProgramOnly);
    // The first load wrote the default, 1, to the store.
    EXPECT_EQ(Stored(kVantrica, u"HandwritingRecognition"), 1);
    running.m_nPrintCopies = 4;
    running.m_bHandwritingRecognition = false;
    running.SaveHandwritingRecognition();
    EXPECT_EQ(Stored(kVantrica, u"HandwritingRecognition"), 0);
    // PrintCopies still holds the default 1 although the field is 4, so SaveHandwritingRecognition
    // wrote only the switch.
    EXPECT_EQ(Stored(kVantrica, u"PrintCopies"), 1) << "only the switch is stored";

    CSettings next;
    next.LoadAppSettings(kProgramOnly);
    EXPECT_FALSE(next.m_bHandwritingRecognition);
    next.m_bHandwritingRecognition = true;
    next.SaveHandwritingRecognition();
    CSettings third;
    third.LoadAppSettings(kProgramOnly);
    EXPECT_TRUE(third.m_bHandwritingRecognition);
}

TEST_F(SettingsTest, StoredVersionIsNeverRead)
{
    // A stored version ID is ignored on load; the loaded value stays non-empty and differs from
    // the stored one.
    ASSERT_EQ(WritePreferenceString(1, kUpdate, u"updateVersionId", u"9.9.9", kPreferenceRegistryDomain), S_OK);
    CSettings settings;
    settings.LoadAppSettings(kProgramOnly);
    EXPECT_NE(QStringFromAtl(settings.m_strUpdateVersionId), u"9.9.9");
    EXPECT_FALSE(settings.m_strUpdateVersionId.IsEmpty());
}

TEST_F(SettingsTest, AdminSwitchIsExactAndCaseSensitive)
{
    struct Case
    {
        QStringList arguments;
        bool admin;
    };
    // Only an argument exactly equal to "-admin" turns admin mode on, in any position. Case
    // changes, extra dashes, a trailing space or a missing dash do not, and an empty list leaves
    // it off.
    const Case cases[] = {
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("-admin")}, true},
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("doc.vantrica"), QStringLiteral("-admin")}, true},
        // The program path counts as one of the arguments.
        {{QStringLiteral("-admin")}, true},
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("-Admin")}, false},
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("--admin")}, false},
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("-admin ")}, false},
        {{QStringLiteral("/usr/bin/Vantrica"), QStringLiteral("admin")}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.LoadAppSettings(c.arguments);
        // The arguments are joined so that a failure names the case that failed.
        EXPECT_EQ(settings.m_bAdminMode, c.admin) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
