// Where the gallery keeps its caches and finds My Content.
#include "PythonRunner.h"
#include "TestSupport/PreferenceFolders.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryDisplayResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class GalleryPaths : public PreferenceFoldersTest
{
protected:
    std::string U8(const COrvelFilePath& path) const { return FilePathText::ToUtf8(path); }
    std::string U8(const COrvelDirectoryPath& path) const
    {
        return FilePathText::ToUtf8(path.GetDirectoryPathString());
    }
    COrvelFilePath Path(const std::string& utf8) const
    {
        return COrvelFilePath(CAtlString(FilePathText::FromUtf8(utf8).c_str()));
    }
    void Touch(const std::string& path) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(m_scratch.Write(path.substr(m_root.size() + 1), "<manifest/>"));
    }
};

} // namespace

TEST_F(GalleryPaths, TheCacheFolderIsApartFromMyContent)
{
    m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
    EXPECT_EQ(U8(CGallery::GetCacheFolderPath()), m_root + "/cache/Quarnholt/Gallery");
    EXPECT_EQ(U8(CGallery::GetDefaultMyContentManifestXmlPath()),
              m_root + "/data/Quarnholt/Gallery/My Content/imsmanifest.xml");
    m_environment.Unset("XDG_CACHE_HOME");
    EXPECT_EQ(U8(CGallery::GetCacheFolderPath()), m_root + "/home/.cache/Quarnholt/Gallery");
    EXPECT_FALSE(CGallery::GetDefaultMyContentManifestXmlPath().GetDirectoryPath().IsSubdirectoryOf(
        CGallery::GetCacheFolderPath()));
}

TEST_F(GalleryPaths, CacheFileNamesHashTheStandardizedPathAsPythonDoes)
{
    m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
    const std::vector<std::string> paths = {
        "/Users/x/Gallery/My Content/imsmanifest.xml",
        "/Users/x/Gallery/MY CONTENT/imsmanifest.xml",
        "/Users/x/Gallery/./Team/../My Content/imsmanifest.xml",
        "/srv/caf\xC3\xA9 \xF0\x9F\x8C\xBB/imsmanifest.xml",
        "/imsmanifest.xml",
    };
    // Python hashes the standardized paths (written as they come out of
    // the gallery) over their UTF-16 units, and names the files.
    std::string input;
    std::vector<std::string> names;
    for (const std::string& path : paths) {
        const COrvelFilePath cache = CGallery::GetCachePath(Path(path));
        input += U8(CGallery::StandardizePath(Path(path))) + "\n";
        EXPECT_EQ(U8(cache.GetDirectoryPath()), m_root + "/cache/Quarnholt/Gallery") << path;
        names.push_back(FilePathText::ToUtf8(cache.GetFileName()));
    }
    const std::optional<std::string> expected = RunPython(R"(
import sys, os
out = []
for line in open(sys.argv[1], encoding='utf-8').read().split('\n')[:-1]:
    data = line.encode('utf-16-le')
    h = 5381
    for i in range(0, len(data), 2):
        h = (h * 33 + int.from_bytes(data[i:i + 2], 'little')) & 0xFFFFFFFF
    folder = os.path.basename(os.path.dirname(line))
    out.append((folder + '_%08x.cache' % h).lower())
sys.stdout.write('\n'.join(out) + '\n')
)",
                                                          input);
    ASSERT_TRUE(expected.has_value()) << kPythonMissing;
    std::string got;
    for (const std::string& name : names)
        got += name + "\n";
    EXPECT_EQ(got, *expected);
    EXPECT_EQ(names[2], names[0]); // the same file
    EXPECT_NE(names[1], names[0]); // case changes the hash
    EXPECT_EQ(names[0].substr(0, 11), "my content_");
}

TEST_F(GalleryPaths, MyContentFollowsTheChosenFileWhereItMayBe)
{
    const std::string fallback = m_root + "/data/Quarnholt/Gallery/My Content/imsmanifest.xml";
    const std::string chosen = m_root + "/team/Mine/imsmanifest.xml";
    const auto choose = [&](const std::string& path) {
        ASSERT_EQ(WritePreferenceString(1, CAtlString(CGallery::PreferencesPath), CAtlString(u"DefaultManifest"),
                                        CAtlString(FilePathText::FromUtf8(path).c_str()),
                                        CAtlString(CGallery::PreferenceFile)),
                  0);
    };
    struct MyContentCase
    {
        const char* name;
        bool preference, chosenExists, defaultExists;
        bool givesChosen;
    };
    const MyContentCase cases[] = {
        {"no preference", false, false, false, false},
        {"chosen file exists", true, true, true, true},
        {"neither exists", true, false, false, true},
        {"only the default exists", true, false, true, false},
    };
    for (const MyContentCase& c : cases) {
        std::filesystem::remove_all(m_root + "/team");
        std::filesystem::remove_all(m_root + "/data");
        if (c.preference)
            choose(chosen);
        if (c.chosenExists)
            Touch(chosen);
        if (c.defaultExists)
            Touch(fallback);
        EXPECT_EQ(U8(CGallery::GetMyContentManifestXmlPath()), c.givesChosen ? chosen : fallback) << c.name;
    }
    CGallery::SafeMode = true; // the choice is not used
    EXPECT_EQ(U8(CGallery::GetMyContentManifestXmlPath()), fallback);
    CGallery::SafeMode = false;
}

namespace {

// The fixture's folders, with the running installation at <root>/prefix.
class GalleryInstallation : public GalleryPaths
{
protected:
    tagRESOURCE_BUNDLE Bundle() const
    {
        tagRESOURCE_BUNDLE bundle;
        bundle.textDomain = "vantrica";
        bundle.localeFolder = m_root + "/prefix/bin/../share/locale";
        bundle.resourceFolder = m_root + "/prefix/bin/../share/vantrica";
        bundle.programFolder = m_root + "/prefix/bin";
        return bundle;
    }
};

} // namespace

TEST_F(GalleryInstallation, FoldersComeFromTheRunningInstallation)
{
    {
        const ScopedResourceBundle installed(Bundle());
        EXPECT_EQ(U8(CGallery::GetApplicationDirectoryPath()), m_root + "/prefix/share/vantrica");
        EXPECT_EQ(U8(CGallery::GetDefaultApplicationDirectoryPath()), "/opt/Vantrica Quorvia/share/vantrica");

        // The stock collection of the installation when it has one.
        EXPECT_EQ(U8(CGallery::GetStockManifestXmlPath()), "/opt/Vantrica Quorvia/share/vantrica/Gallery/imsmanifest.xml");
        Touch(m_root + "/prefix/share/vantrica/Gallery/imsmanifest.xml");
        EXPECT_EQ(U8(CGallery::GetStockManifestXmlPath()), m_root + "/prefix/share/vantrica/Gallery/imsmanifest.xml");

        // The converter beside the program.
        Touch(m_root + "/prefix/bin/ZRKFileConverter");
        EXPECT_EQ(U8(CGallery::GetConverterProgramPath()), m_root + "/prefix/bin/ZRKFileConverter");
        std::filesystem::remove(m_root + "/prefix/bin/ZRKFileConverter");
        const COrvelFilePath fallback = CGallery::GetConverterProgramPath();
        EXPECT_TRUE(fallback.IsEmptyPath() || U8(fallback) == "/opt/Vantrica Quorvia/bin/ZRKFileConverter")
            << U8(fallback);
    }
    // A program that cannot find itself works in its temporary folder.
    const ScopedResourceBundle lost{tagRESOURCE_BUNDLE()};
    EXPECT_EQ(U8(CGallery::GetApplicationDirectoryPath()),
              U8(COrvelDirectoryPath::GetVantricaTempDirectoryPath()));
}

TEST_F(GalleryInstallation, EarlierContentLiesInTheDocumentsAndSharedDataFolders)
{
    struct EarlierCase
    {
        const char* name;
        const char* documents; // null: unset
        const char* dataDirs;  // null: unset
        std::string userFolder, sharedFolder;
    };
    const std::string shared = "/Quarnholt/ORVEL Board Software/Content/";
    const EarlierCase cases[] = {
        {"defaults", nullptr, nullptr, m_root + "/home/Documents", "/usr/local/share"},
        {"set", "/srv/docs/./mine", "/opt/data:/usr/share", "/srv/docs/mine", "/opt/data"},
        {"relative ones ignored", "docs", "data:/usr/share", m_root + "/home/Documents", "/usr/local/share"},
    };
    for (const EarlierCase& c : cases) {
        if (c.documents != nullptr)
            m_environment.Set("XDG_DOCUMENTS_DIR", c.documents);
        else
            m_environment.Unset("XDG_DOCUMENTS_DIR");
        if (c.dataDirs != nullptr)
            m_environment.Set("XDG_DATA_DIRS", c.dataDirs);
        else
            m_environment.Unset("XDG_DATA_DIRS");
        EXPECT_EQ(U8(CGallery::GetOldMyContentFolderPath()), c.userFolder + "/My Vantrica Content/Folders") << c.name;
        EXPECT_EQ(U8(CGallery::GetOldMyContentCachePath()),
                  c.userFolder + "/My Vantrica Content/Cache (do not edit)")
            << c.name;
        EXPECT_EQ(U8(CGallery::GetOldPhysicalContentPath()), c.sharedFolder + shared + "Physical Content") << c.name;
        EXPECT_EQ(U8(CGallery::GetOldVantricaContentPath()), c.sharedFolder + shared + "Vantrica Content") << c.name;
    }
}

TEST_F(GalleryInstallation, TheIntroductionPageIsLookedForInTheInstalledHelp)
{
    const ScopedResourceBundle installed(Bundle());
    CGalleryDisplayResources resources;
    const std::string page = m_root + "/prefix/share/vantrica/Help/Vantrica/VQIntroGallery.htm";
    // Missing here and (on a build machine) at the default prefix: the
    // installation's address all the same.
    if (!std::filesystem::exists("/opt/Vantrica Quorvia/share/vantrica/Help/Vantrica/VQIntroGallery.htm")) {
        EXPECT_EQ(FilePathText::ToUtf8(resources.GetString(eGalleryStringIntroductionPage)),
                  FilePathText::ToUtf8(CGallery::EncodeFileURI(FilePathText::FromUtf8(page).c_str())));
    }
    Touch(page);
    const std::string address = FilePathText::ToUtf8(resources.GetString(eGalleryStringIntroductionPage));
    EXPECT_EQ(address.rfind("file://" + m_root + "/prefix/share/vantrica/Help/Vantrica/VQIntroGallery.htm", 0), 0u)
        << address;
}

TEST_F(GalleryInstallation, TheBoardLanguageIsTheUsersUnlessTheMachineChoseOne)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        m_environment.Unset(name);
    m_environment.Set("LANGUAGE", "de_AT:fr");
    EXPECT_EQ(CGallery::GetBoardLanguage(), CAtlString(u"de_AT"));
    EXPECT_EQ(CGallery::GetBoardLang_Mac(), CAtlString(u"de_AT"));
    m_environment.Unset("LANGUAGE");
    EXPECT_EQ(CGallery::GetBoardLanguage(), CAtlString()); // nothing known

    // A chosen language id, whichever, reads as the default language here.
    m_environment.Set("LANGUAGE", "de_AT");
    for (const INT id : {0x0407, 0}) {
        ASSERT_EQ(WritePreferenceInt(0, CAtlString(u"Software\\Quarnholt.\\ORVEL Board Software\\Language"),
                                     CAtlString(u"LanguageID"), id, CAtlString(CGallery::PreferenceFile)),
                  0);
        EXPECT_EQ(CGallery::GetBoardLanguage(), CAtlString(u"en")) << id;
    }
    // Under another name or domain it is not the board's choice.
    ASSERT_EQ(DeletePreference(0, CAtlString(u"Software\\Quarnholt.\\ORVEL Board Software\\Language"),
                               CAtlString(u"LanguageID"), CAtlString(CGallery::PreferenceFile)),
              0);
    ASSERT_EQ(WritePreferenceInt(0, CAtlString(u"Software\\Quarnholt.\\ORVEL Board Software\\Language"),
                                 CAtlString(u"LanguageId2"), 0x0407, CAtlString(CGallery::PreferenceFile)),
              0);
    ASSERT_EQ(WritePreferenceInt(0, CAtlString(u"Software\\Quarnholt.\\ORVEL Board Software\\Language"),
                                 CAtlString(u"LanguageID"), 0x0407, CAtlString(u"com.quelbrix.other")),
              0);
    EXPECT_EQ(CGallery::GetBoardLanguage(), CAtlString(u"de_AT"));
}
