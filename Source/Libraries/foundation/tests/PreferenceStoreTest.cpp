/*
 * Exercises the preference store, which keeps keyed values in per-domain property-list files, one
 * under the user folder and one under the machine folder that the fixture sets up. Tests write
 * with WritePreferenceInt/String, read back with GetPreference*, which also fills a status, and
 * inspect the files on disk directly to check their format, their placement and whether they were
 * replaced. Root 1 is the user's store. Root 0 reaches the machine file for the special install
 * and team-content paths, and for an ordinary path it uses the user's file. Further cases cover
 * separators, deletes, listing, failed writes, files the store cannot rewrite, several processes
 * writing at once, and the process umask.
 */
#include "foundation/PreferenceStore.h"
#include "StringText.h"

#include "foundation/AtlArray.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WholeFile.h"

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "TestSupport/PreferenceFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The domain every test writes to unless it names another; the default argument of UserFile and
// MachineFile spells the same name.
const WCHAR kDomain[] = u"com.example.PreferenceTest";

// Gives an empty string when the file can't be opened, so a missing file compares as empty text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Collects names the way a CAtlArray of strings does.
struct NameList
{
    // Stores each name as UTF-16 through Text so tests can compare plain strings; Add is the only
    // member ListPreferences is called with here.
    void Add(const CAtlString& name) { names.push_back(Text(name)); }
    std::vector<std::u16string> names;
};

class PreferenceStoreTest : public PreferenceFoldersTest
{
protected:
    // The domain's plist inside the user folder the fixture keeps in m_user; MachineFile does the
    // same inside m_machine.
    std::string UserFile(const char* domain = "com.example.PreferenceTest") const
    {
        return m_user + "/" + domain + ".plist";
    }
    std::string MachineFile(const char* domain = "com.example.PreferenceTest") const
    {
        return m_machine + "/" + domain + ".plist";
    }

    // Always reads with a default of -1, so an expected -1 in a test means "not found" and is
    // paired with a status check.
    INT ReadInt(LONG root, const WCHAR* path, const WCHAR* name, ULONG* status, const WCHAR* domain = kDomain)
    {
        return GetPreferenceInt(root, path, name, -1, status, domain);
    }

    // Built on CFPreferencesResetPendingChanges, the call other tests use to drop values held in
    // memory, so that one test's unsaved state does not reach the next.
    ProcessStateGuard m_pending{CFPreferencesResetPendingChanges};
};

TEST_F(PreferenceStoreTest, SeparatorsAndOuterSeparatorsAddressTheSameKey)
{
    // Backslashes and slashes both separate components, and leading, trailing or doubled
    // separators don't change the key; the '.' that ends a component is part of its name.
    ASSERT_EQ(0, WritePreferenceInt(1, u"Software/Quarnholt./Gallery/", u"v", 17, kDomain));
    for (const WCHAR* path : {u"Software\\Quarnholt.\\Gallery", u"\\Software\\Quarnholt.\\Gallery",
                              u"Software/Quarnholt./Gallery", u"//Software\\Quarnholt./Gallery\\\\"}) {
        // Starts at 99 so the check proves the read actually wrote the status.
        ULONG status = 99;
        EXPECT_EQ(17, ReadInt(1, path, u"v", &status))
            << std::string(path, path + std::char_traits<char16_t>::length(path));
        EXPECT_EQ(kPreferenceFound, status);
    }
}

TEST_F(PreferenceStoreTest, NestedKeysAreNestedDictionariesInAValidPropertyList)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\B", u"x", 5, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\C", u"y", 6, kDomain));

    // The file is parsed back to show that 'A\\B' and 'A\\C' became dictionary A holding
    // dictionaries B and C, not flat keys with separators in them.
    const std::string text = ReadFile(UserFile());
    CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, nullptr));
    ASSERT_TRUE(parsed) << text;
    auto key = [](const char* name) { return CFHolder<CFStringRef>(CFStringCreateFromUTF8(name)); };
    CFTypeRef a = CFDictionaryGetValue(static_cast<CFDictionaryRef>(parsed.Get()), key("A").Get());
    ASSERT_TRUE(IsADictionaryType(a)) << text;
    CFTypeRef b = CFDictionaryGetValue(static_cast<CFDictionaryRef>(a), key("B").Get());
    CFTypeRef c = CFDictionaryGetValue(static_cast<CFDictionaryRef>(a), key("C").Get());
    ASSERT_TRUE(IsADictionaryType(b));
    ASSERT_TRUE(IsADictionaryType(c));
    int32_t x = 0, y = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(b), key("x").Get())),
                     kCFNumberIntType, &x);
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(c), key("y").Get())),
                     kCFNumberIntType, &y);
    EXPECT_EQ(5, x);
    EXPECT_EQ(6, y);
    EXPECT_FALSE(IsADictionaryType(nullptr));

    // The schema check uses an outside tool; where xmllint is missing the test is skipped rather
    // than failed.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    const std::string command = "xmllint --noout '" + UserFile() + "'";
    EXPECT_EQ(0, std::system(command.c_str())) << text;
}

TEST_F(PreferenceStoreTest, MissingValuesGiveTheDefaultAndStatusTwo)
{
    ULONG status = 0;
    // -1 is the default that ReadInt always passes.
    EXPECT_EQ(-1, ReadInt(1, u"Nowhere\\Key", u"value", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    CAtlString text = GetPreferenceString(1, u"Nowhere", u"value", u"fallback", &status, kDomain);
    EXPECT_EQ(u"fallback", Text(text));
    EXPECT_EQ(kPreferenceNotFound, status);

    ASSERT_EQ(0, WritePreferenceString(1, u"Somewhere", u"value", u"stored", kDomain));
    text = GetPreferenceString(1, u"Somewhere", u"value", u"fallback", &status, kDomain);
    EXPECT_EQ(u"stored", Text(text));
    EXPECT_EQ(kPreferenceFound, status);

    // A leaf of the other type, a path through a value, and a missing
    // value name beside existing ones are all missing.
    EXPECT_EQ(-1, ReadInt(1, u"Somewhere", u"value", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    EXPECT_EQ(-1, ReadInt(1, u"Somewhere\\value", u"deeper", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    EXPECT_EQ(-1, ReadInt(1, u"Somewhere", u"other", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
}

TEST_F(PreferenceStoreTest, OverwritingKeepsOtherEntries)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"K", u"a", 1, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"K", u"b", 2, kDomain));
    // Overwriting 'a' must touch only that entry: 'b', written in between, stays 2.
    ASSERT_EQ(0, WritePreferenceInt(1, u"K", u"a", 3, kDomain));
    ULONG status = 0;
    EXPECT_EQ(3, ReadInt(1, u"K", u"a", &status));
    EXPECT_EQ(2, ReadInt(1, u"K", u"b", &status));
}

TEST_F(PreferenceStoreTest, TextSurvivesTheFileUnchanged)
{
    // Leading and trailing spaces, accented and CJK letters, a character outside the BMP (a
    // surrogate pair in UTF-16), XML specials, quotes and CR LF must all come back unchanged after
    // escaping and the round trip through the file.
    const WCHAR value[] = u"  Gr\u00fc\u00dfe \u6f22\u5b57 <&> \"q\" \U0001F600 \r\n";
    ASSERT_EQ(0, WritePreferenceString(1, u"Texte\\\u00c9t\u00e9", u"Na\u00efve", value, kDomain));
    // Drops in-memory state so the read below comes from what was written to the file.
    CFPreferencesResetPendingChanges();
    ULONG status = 0;
    CAtlString read = GetPreferenceString(1, u"Texte\\\u00c9t\u00e9", u"Na\u00efve", u"", &status, kDomain);
    EXPECT_EQ(kPreferenceFound, status);
    EXPECT_EQ(std::u16string(value), Text(read));
}

TEST_F(PreferenceStoreTest, EmptyKeyPathStoresATopLevelKey)
{
    // An empty path puts the value straight into the file's top-level dictionary.
    ASSERT_EQ(0, WritePreferenceInt(1, u"", u"TopLevel", 9, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"\\//", u"Other", 10, kDomain)); // only separators: empty too
    ULONG status = 0;
    EXPECT_EQ(9, ReadInt(1, u"", u"TopLevel", &status));
    EXPECT_EQ(10, ReadInt(1, u"", u"Other", &status));
    // The exact text also checks the layout: the key, then on the next line its integer indented
    // by one tab.
    EXPECT_NE(std::string::npos, ReadFile(UserFile()).find("<key>TopLevel</key>\n\t<integer>9</integer>"));

    NameList list;
    // Listing the empty path gives no names even though top-level values exist.
    ListPreferences(1, u"", list, kDomain);
    EXPECT_TRUE(list.names.empty());
}

TEST_F(PreferenceStoreTest, RootZeroOfAnOrdinaryKeyIsServedAtRootOne)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"Software\\Quarnholt.\\Settings", u"n", 4, kDomain));
    ULONG status = 0;
    // Root 0 with an ordinary path is served from the user file, for reads and writes alike, and
    // no machine file is made.
    EXPECT_EQ(4, ReadInt(0, u"Software\\Quarnholt.\\Settings", u"n", &status));
    EXPECT_EQ(kPreferenceFound, status);
    ASSERT_EQ(0, WritePreferenceInt(0, u"Software\\Quarnholt.\\Settings", u"m", 8, kDomain));
    EXPECT_EQ(8, ReadInt(1, u"Software\\Quarnholt.\\Settings", u"m", &status));
    EXPECT_FALSE(std::filesystem::exists(MachineFile()));
}

TEST_F(PreferenceStoreTest, SpecialKeysAtRootZeroLiveMachineWide)
{
    const WCHAR* install = u"Software\\Quarnholt.\\ORVEL Board Software\\Install Information";
    // This install-information path is special at root 0, so the write goes only to the machine
    // file.
    ASSERT_EQ(0, WritePreferenceInt(0, install, u"Version", 11, kDomain));
    EXPECT_TRUE(std::filesystem::exists(MachineFile()));
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    ULONG status = 0;
    EXPECT_EQ(11, ReadInt(0, install, u"Version", &status));
    // At root 1 the user's own (missing) copy is read.
    EXPECT_EQ(-1, ReadInt(1, install, u"Version", &status));
    EXPECT_EQ(kPreferenceNotFound, status);

    // The team-content folder path is another special key that root 0 stores and reads
    // machine-wide.
    const WCHAR* team = u"Software\\Quarnholt.\\Gallery\\TeamContent\\Folder";
    ASSERT_EQ(0, WritePreferenceString(0, team, u"Path", u"/srv/team", kDomain));
    EXPECT_EQ(u"/srv/team", Text(GetPreferenceString(0, team, u"Path", u"", &status, kDomain)));
}

TEST_F(PreferenceStoreTest, SpecialKeysFallBackToTheUserOnlyWithoutAMachineTopLevelKey)
{
    const WCHAR* install = u"Other\\ORVEL Board Software\\Install Information";
    // With no machine-wide 'Other' key at all, a root-0 read of the special path falls back to the
    // user's copy and finds 21.
    ASSERT_EQ(0, WritePreferenceInt(1, install, u"Version", 21, kDomain));
    ULONG status = 0;
    EXPECT_EQ(21, ReadInt(0, install, u"Version", &status));
    EXPECT_EQ(kPreferenceFound, status);

    // A machine-wide "Other" without the path hides the user's value.
    ASSERT_EQ(0,
              WritePreferenceInt(0, u"Other\\ORVEL Board Software\\Install Information\\Elsewhere", u"x", 1, kDomain));
    EXPECT_EQ(-1, ReadInt(0, install, u"Version", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
}

TEST_F(PreferenceStoreTest, RedirectSwitchMovesSpecialKeysToTheUser)
{
    const WCHAR* install = u"Software\\Quarnholt.\\ORVEL Board Software\\Install Information";
    const WCHAR* switchPath = u"Software\\Quarnholt.\\ORVEL Board Software\\Dunvel";

    // The switch lives in the registry domain, not in kDomain; while it is 1, root-0 writes of
    // special keys go to the user file instead.
    ASSERT_EQ(0, WritePreferenceInt(1, switchPath, u"enabled", 1, kPreferenceRegistryDomain));
    ASSERT_EQ(0, WritePreferenceInt(0, install, u"Version", 12, kDomain));
    EXPECT_TRUE(std::filesystem::exists(UserFile()));
    EXPECT_FALSE(std::filesystem::exists(MachineFile()));
    ULONG status = 0;
    EXPECT_EQ(12, ReadInt(1, install, u"Version", &status));

    // Turning the switch off sends later root-0 writes back to the machine file.
    ASSERT_EQ(0, WritePreferenceInt(1, switchPath, u"enabled", 0, kPreferenceRegistryDomain));
    // No machine-wide top-level key yet: the user's value is found through
    // the fallback.
    EXPECT_EQ(12, ReadInt(0, install, u"Version", &status));
    ASSERT_EQ(0, WritePreferenceInt(0, install, u"Version", 13, kDomain));
    EXPECT_TRUE(std::filesystem::exists(MachineFile()));
    // Once the machine file holds the key, root 0 answers 13 from it while root 1 still sees the
    // user's 12.
    EXPECT_EQ(13, ReadInt(0, install, u"Version", &status));
    EXPECT_EQ(12, ReadInt(1, install, u"Version", &status));
}

TEST_F(PreferenceStoreTest, DeletePreferenceResults)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\B", u"x", 5, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\B", u"y", 6, kDomain));

    // Deleting one value leaves its sibling y in place.
    EXPECT_EQ(0, DeletePreference(1, u"A\\B", u"x", kDomain));
    ULONG status = 0;
    EXPECT_EQ(-1, ReadInt(1, u"A\\B", u"x", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    EXPECT_EQ(6, ReadInt(1, u"A\\B", u"y", &status));

    // A missing value under an existing key: 0, and the key is rewritten
    // (a whole-file replacement puts a new file, a new inode, in place).
    struct stat before
    {};
    ASSERT_EQ(0, ::stat(UserFile().c_str(), &before));
    EXPECT_EQ(0, DeletePreference(1, u"A\\B", u"nothing", kDomain));
    struct stat after
    {};
    ASSERT_EQ(0, ::stat(UserFile().c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino);

    // A missing key anywhere on the path, or a path that runs through a value, gives
    // kPreferenceKeyMissing rather than 0.
    EXPECT_EQ(kPreferenceKeyMissing, DeletePreference(1, u"A\\Missing", u"x", kDomain));
    EXPECT_EQ(kPreferenceKeyMissing, DeletePreference(1, u"Missing\\B", u"x", kDomain));
    EXPECT_EQ(kPreferenceKeyMissing, DeletePreference(1, u"A\\B\\y", u"x", kDomain)); // y is a value

    // An empty path deletes a top-level value.
    ASSERT_EQ(0, WritePreferenceInt(1, u"", u"Top", 1, kDomain));
    EXPECT_EQ(0, DeletePreference(1, u"", u"Top", kDomain));
    EXPECT_EQ(-1, ReadInt(1, u"", u"Top", &status));
}

TEST_F(PreferenceStoreTest, RecursiveDeleteResults)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\B\\C", u"x", 5, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"A\\B", u"y", 6, kDomain));
    ASSERT_EQ(0, WritePreferenceInt(1, u"A", u"z", 7, kDomain));

    // Deleting A\\B removes its whole subtree, values and sub-keys alike, while A's own value z
    // stays.
    EXPECT_EQ(0, RecursivePreferenceDelete(1, u"A\\B", kDomain));
    ULONG status = 0;
    EXPECT_EQ(-1, ReadInt(1, u"A\\B\\C", u"x", &status));
    EXPECT_EQ(-1, ReadInt(1, u"A\\B", u"y", &status));
    EXPECT_EQ(7, ReadInt(1, u"A", u"z", &status));

    // The result depends on where the path breaks: a missing last component under an existing
    // parent gives kPreferencePathMissing, while a parent that is missing higher up gives 0.
    EXPECT_EQ(kPreferencePathMissing, RecursivePreferenceDelete(1, u"A\\Z", kDomain));
    EXPECT_EQ(0, RecursivePreferenceDelete(1, u"Missing\\Z", kDomain));
    EXPECT_EQ(0, RecursivePreferenceDelete(1, u"A\\Missing\\Z", kDomain));

    // A single value can be removed this way too.
    EXPECT_EQ(0, RecursivePreferenceDelete(1, u"A\\z", kDomain));
    EXPECT_EQ(-1, ReadInt(1, u"A", u"z", &status));

    // A one-component path removes the top-level key.
    EXPECT_EQ(0, RecursivePreferenceDelete(1, u"/A/", kDomain));
    // The top-level key is gone from the file text, not just emptied.
    EXPECT_EQ(std::string::npos, ReadFile(UserFile()).find("<key>A</key>"));
}

TEST_F(PreferenceStoreTest, ListPreferencesAppendsSubKeysAndValues)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"L\\K", u"inner", 1, kDomain));
    ASSERT_EQ(0, WritePreferenceString(1, u"L", u"v", u"text", kDomain));
    NameList list;
    // A name already in the list stays first, since ListPreferences appends rather than clearing.
    list.names.push_back(u"already");
    ListPreferences(1, u"L", list, kDomain);
    ASSERT_EQ(3u, list.names.size());
    EXPECT_EQ(u"already", list.names[0]);
    // Sub-keys and values come in one list; in both listing tests the expected order matches the
    // names sorted (K before v, Name before Sub).
    EXPECT_EQ(u"K", list.names[1]);
    EXPECT_EQ(u"v", list.names[2]);

    NameList missing;
    ListPreferences(1, u"L\\Nothing", missing, kDomain);
    // A missing key and a path that ends in a value both leave the list untouched.
    ListPreferences(1, u"L\\v", missing, kDomain);
    EXPECT_TRUE(missing.names.empty());
}

TEST_F(PreferenceStoreTest, ListPreferencesIntoAStringArray)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"Software\\Quarnholt.\\Gallery\\Sub", u"n", 1, kDomain));
    ASSERT_EQ(0, WritePreferenceString(1, u"Software\\Quarnholt.\\Gallery", u"Name", u"x", kDomain));
    CAtlArray<CAtlString> names;
    names.Add(CAtlString(u"first"));
    // Slashes are accepted in the listed path just as in reads.
    ListPreferences(1, u"Software/Quarnholt./Gallery", names, kDomain);
    ASSERT_EQ(3u, names.GetCount());
    EXPECT_EQ(u"first", Text(names[0]));
    EXPECT_EQ(u"Name", Text(names[1]));
    EXPECT_EQ(u"Sub", Text(names[2]));
}

TEST(PreferenceKeyPaths, ComponentsAndCounts)
{
    struct Case
    {
        const WCHAR* path;
        int count;
    } counts[] = {
        {u"", 0}, {u"\\\\", 0}, {u"//\\", 0}, {u"a", 1}, {u"a\\b\\c", 3}, {u"/a/b/", 2}, {u"a\\\\b", 3},
    };
    // Empty components between doubled separators count ('a\\\\b' is 3), outer separators don't
    // ('/a/b/' is 2), and a path made only of separators has 0.
    for (const auto& c : counts)
        EXPECT_EQ(c.count, GetDirCountFromPath(c.path));

    // Components are numbered from 1; index 0, an index past the end, or an empty path give an
    // empty name, and the empty middle of 'a\\\\b' is component 2.
    EXPECT_EQ(u"a", Text(GetPreferenceNameFromPath(u"a\\b\\c", 1)));
    EXPECT_EQ(u"b", Text(GetPreferenceNameFromPath(u"a\\b\\c", 2)));
    EXPECT_EQ(u"c", Text(GetPreferenceNameFromPath(u"/a/b/c/", 3)));
    EXPECT_EQ(u"", Text(GetPreferenceNameFromPath(u"a\\b\\c", 4)));
    EXPECT_EQ(u"", Text(GetPreferenceNameFromPath(u"a\\b\\c", 0)));
    EXPECT_EQ(u"", Text(GetPreferenceNameFromPath(u"", 1)));
    EXPECT_EQ(u"", Text(GetPreferenceNameFromPath(u"a\\\\b", 2)));
    EXPECT_EQ(u"b", Text(GetPreferenceNameFromPath(u"a\\\\b", 3)));
}

TEST(PreferenceKeyPaths, WindowsPrefixIsStrippedOnlyFromCapitalSoftware)
{
    // The prefix is stripped only when 'SOFTWARE' is all capitals and followed by that exact
    // second component; otherwise the path is kept, returned with backslashes and without outer
    // separators.
    EXPECT_EQ(u"Gallery", Text(ExtractMacPreferencePathFromFullPath(u"SOFTWARE/Quarnholt./Gallery")));
    EXPECT_EQ(u"Software\\Quarnholt.\\Gallery",
              Text(ExtractMacPreferencePathFromFullPath(u"/Software/Quarnholt./Gallery/")));
    // A second occurrence deeper in the path is removed as well, leaving 'Gallery\\X'.
    EXPECT_EQ(u"Gallery\\X",
              Text(ExtractMacPreferencePathFromFullPath(u"SOFTWARE\\Quarnholt.\\Gallery\\SOFTWARE\\Quarnholt.\\X")));
    EXPECT_EQ(u"SOFTWARE\\Other", Text(ExtractMacPreferencePathFromFullPath(u"SOFTWARE\\Other")));
}

TEST_F(PreferenceStoreTest, ApplicationPathOfProducts)
{
    // m_root's bytes are widened one at a time, so this expects an ASCII test root.
    const std::u16string base = u"" + std::u16string(m_root.begin(), m_root.end()) + u"/data/Quarnholt";
    // Product names map to folder names under the base: a known name may get a different folder
    // name or spelling, an unknown one is used as given, and every result ends in a slash.
    EXPECT_EQ(base + u"/Shared/", Text(GetPreferenceApplicationPath(u"SHARED")));
    EXPECT_EQ(base + u"/X/", Text(GetPreferenceApplicationPath(u"X")));
    EXPECT_EQ(base + u"/Kelbar/", Text(GetPreferenceApplicationPath(u"KeelBar")));
    EXPECT_EQ(base + u"/ORVEL Vantrica/", Text(GetPreferenceApplicationPath(u"orvel vantrica")));
    // Only the application-support folder itself is made.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/data"));
    EXPECT_FALSE(std::filesystem::exists(m_root + "/data/Quarnholt"));
}

TEST_F(PreferenceStoreTest, AFailedWriteIsReported)
{
    ASSERT_EQ(0, WritePreferenceInt(1, u"A", u"x", 1, kDomain));
    const std::string before = ReadFile(UserFile());
    LONG written = S_OK;
    LONG deleted = S_OK;
    {
        // While the size-limit guard is in scope both changes fail; the test then checks the
        // reported results and that the old file is unchanged byte for byte.
        const FileSizeLimitGuard limit(16);
        ASSERT_TRUE(limit.IsActive());
        written = WritePreferenceInt(1, u"A", u"y", 2, kDomain);
        deleted = DeletePreference(1, u"A", u"x", kDomain);
    }
    EXPECT_EQ(E_FAIL, written);
    EXPECT_EQ(E_FAIL, deleted);
    EXPECT_EQ(before, ReadFile(UserFile()));
    // Reads answer what is stored, not the changes that failed.
    ULONG status = 99;
    EXPECT_EQ(-1, ReadInt(1, u"A", u"y", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    EXPECT_EQ(1, ReadInt(1, u"A", u"x", &status));
}

// Another program writes the domain's file with Python's plistlib, in the
// given format ("FMT_BINARY" or "FMT_XML").
bool WritePlistWithPython(const std::string& path, const char* format, int value)
{
    // The path goes in as argv[1], in single quotes, so it is never part of the Python code;
    // stderr is dropped, and success is the exit status.
    const std::string command = "python3 -c \"import plistlib,sys; plistlib.dump({'A': {'x': " + std::to_string(value) +
                                "}}, open(sys.argv[1], 'wb'), fmt=plistlib." + format + ")\" '" + path +
                                "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST_F(PreferenceStoreTest, AChangeThatCouldNotBeSavedIsNotReadBack)
{
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not found: no outside property-list writer";
    // The folder must exist before the outside program writes into it.
    std::filesystem::create_directories(m_user);
    // A binary property list is not ours to rewrite, so the change fails.
    ASSERT_TRUE(WritePlistWithPython(UserFile(), "FMT_BINARY", 5));
    const std::string binary = ReadFile(UserFile());
    EXPECT_EQ(E_FAIL, WritePreferenceInt(1, u"A", u"x", 7, kDomain));
    EXPECT_EQ(E_FAIL, WritePreferenceInt(1, u"B", u"y", 8, kDomain));
    EXPECT_EQ(binary, ReadFile(UserFile()));
    ULONG status = 99;
    EXPECT_EQ(-1, ReadInt(1, u"B", u"y", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    // Only "not 7" is checked, leaving open whether the binary file's 5 can be read.
    EXPECT_NE(7, ReadInt(1, u"A", u"x", &status));

    // Once another program has written a readable file, reads answer it.
    ASSERT_TRUE(WritePlistWithPython(UserFile(), "FMT_XML", 6));
    // No in-memory copy of the failed changes hides the new file: reads see 6, and B\\y is still
    // missing.
    EXPECT_EQ(6, ReadInt(1, u"A", u"x", &status));
    EXPECT_EQ(kPreferenceFound, status);
    EXPECT_EQ(-1, ReadInt(1, u"B", u"y", &status));
    EXPECT_EQ(kPreferenceNotFound, status);
    // And a change over it is stored.
    EXPECT_EQ(0, WritePreferenceInt(1, u"A", u"x", 9, kDomain));
    EXPECT_EQ(9, ReadInt(1, u"A", u"x", &status));
}

// The registry's file is read at every start: a damaged or hostile one
// must leave the program starting with its defaults, and the file as it is.
TEST_F(PreferenceStoreTest, AHostileFileLeavesTheDefaultsStanding)
{
    // 200000 nested arrays test the reader against very deep nesting; the other cases are a stray
    // UTF-8 lead byte after the end tag and a character reference to a control character that XML
    // 1.0 does not allow.
    std::string deep = "<plist version=\"1.0\"><dict><key>A</key>";
    for (int i = 0; i < 200000; ++i)
        deep += "<array>";
    const std::string cases[] = {
        deep,
        "<plist><dict><key>A</key><dict><key>x</key><integer>7</integer></dict></dict></plist>\xC3",
        "<plist><dict><key>A</key><dict><key>x&#14;</key><integer>7</integer></dict></dict></plist>",
    };
    const WCHAR domain[] = u"com.quelbrix.Registry";
    const std::string path = UserFile("com.quelbrix.Registry");
    std::filesystem::create_directories(m_user);
    for (const std::string& text : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ULONG status = 0;
        EXPECT_EQ(-1, ReadInt(1, u"A", u"x", &status, domain));
        EXPECT_EQ(kPreferenceNotFound, status);
        // A write over a file that couldn't be parsed fails instead of replacing it, so the file
        // keeps its content.
        EXPECT_EQ(E_FAIL, WritePreferenceInt(1, u"A", u"x", 8, domain));
        EXPECT_EQ(-1, ReadInt(1, u"A", u"x", &status, domain));
        // Compared with == rather than EXPECT_EQ so that a failure prints only the first 80 bytes,
        // not the whole 200000-tag text.
        EXPECT_TRUE(ReadFile(path) == text) << text.substr(0, 80);
    }
}

TEST_F(PreferenceStoreTest, AMachineWriteWithoutAFolderIsReported)
{
    // The machine folder sits under a plain file, so it cannot be made.
    std::filesystem::create_directories(m_root);
    std::ofstream(m_root + "/blocker") << "x";
    // Points the machine folder below a regular file, so the folder cannot be created.
    m_environment.Set("VANTRICA_SYSTEM_PREFS", m_root + "/blocker/machine");
    // The path is special at root 0, so this write needs the machine folder.
    EXPECT_EQ(E_FAIL, WritePreferenceInt(0, u"ORVEL Board Software\\Install Information", u"v", 1, kDomain));
}

TEST_F(PreferenceStoreTest, TwoProcessesWritingDifferentKeysBothKeepThem)
{
    constexpr int kProcesses = 4;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child writes 25 distinct values under the same key in the same file, so any update
        // one process overwrites without merging shows up as a missing value afterwards.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                // Names p0_A to p3_Y and values p*100+i make each entry unique and traceable to
                // the child that wrote it.
                std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + p)) + u"_" +
                                      std::u16string(1, static_cast<char16_t>(u'A' + i));
                // Same top-level key for everyone: the hardest case.
                failures += WritePreferenceInt(1, u"Shared\\Key", name.c_str(), p * 100 + i, kDomain) != 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            std::u16string name = u"p" + std::u16string(1, static_cast<char16_t>(u'0' + p)) + u"_" +
                                  std::u16string(1, static_cast<char16_t>(u'A' + i));
            ULONG status = 0;
            // Each of the 100 entries must be present with its own value.
            EXPECT_EQ(p * 100 + i, ReadInt(1, u"Shared\\Key", name.c_str(), &status)) << p << " " << i;
        }
    }
}

} // namespace

// The store's writer never touches the process umask: a file another thread
// creates meanwhile gets the umask's mode, not a wider one.
TEST_F(PreferenceStoreTest, FilesMadeDuringAWriteGetTheUmasksMode)
{
    // With umask 022, a file created with mode 0666 must come out as 0644.
    const UmaskGuard mask(022);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(0, WritePreferenceInt(1, u"A", u"x", i, kDomain));
            const std::string text = std::to_string(i);
            // WholeFile::Replace runs alongside as a second writer that must not change the umask
            // either.
            EXPECT_EQ(WholeFile::Replace(m_root + "/whole.txt", text.data(), text.size()), S_OK);
        }
        done = true;
    });
    int made = 0;
    // Loops until the writer finishes, and at least once, so even a very fast writer leaves one
    // file checked.
    while (!done || made == 0) {
        const std::string path = m_root + "/made-" + std::to_string(made++);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        struct stat st
        {};
        ASSERT_EQ(0, ::fstat(fd, &st));
        ::close(fd);
        ::unlink(path.c_str());
        // Any other mode means the umask was different while the file was being created.
        ASSERT_EQ(0644u, st.st_mode & 07777) << "file " << made;
    }
    writer.join();
    ULONG status = 0;
    // The last of the 200 writes, 199, is what ends up stored.
    EXPECT_EQ(199, ReadInt(1, u"A", u"x", &status));
}
