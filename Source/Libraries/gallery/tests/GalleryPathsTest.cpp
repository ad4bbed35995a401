// Where the gallery keeps its caches and finds My Content.
#include "PythonRunner.h"
#include "TestSupport/PreferenceFolders.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/Gallery.h"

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
