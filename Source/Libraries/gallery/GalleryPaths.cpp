#include "gallery/GalleryPaths.h"

#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/PlatformShims.h"
#include "foundation/PreferenceStore.h"
#include "foundation/ResourceManagerMac.h"
#include "gallery/GalleryConstants.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/text/GalleryText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {


// The prefix the installer puts the program under.
constexpr const char* kDefaultPrefix = "/opt/Vantrica Quorvia";
constexpr const char* kConverterProgram = "ZRKFileConverter";

CAtlString FromUtf8(const std::string& utf8)
{
    return CAtlString(FilePathText::FromUtf8(utf8).c_str());
}

// An absolute folder from the environment, else the fallback.
std::string EnvironmentFolder(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : fallback;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) : std::string();
}

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache; the program's
// temporary folder when neither is known.
COrvelDirectoryPath UserCacheFolder()
{
    const std::string home = HomeFolder();
    const std::string cache = EnvironmentFolder("XDG_CACHE_HOME", home.empty() ? home : home + "/.cache");
    if (cache.empty())
        return COrvelDirectoryPath::GetVantricaTempDirectoryPath();
    return COrvelDirectoryPath(FromUtf8(cache));
}

// The user's documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
std::string DocumentsFolder()
{
    return EnvironmentFolder("XDG_DOCUMENTS_DIR", HomeFolder() + "/Documents");
}

// The first folder of $XDG_DATA_DIRS, when it is absolute; else the first
// of its default list.
std::string SharedDataFolder()
{
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value != nullptr ? value : "";
    const std::string first = list.substr(0, list.find(':'));
    return !first.empty() && first[0] == '/' ? first : std::string("/usr/local/share");
}

CAtlString Standardized(const CAtlString& path)
{
    const std::u16string units = FilePathText::FromUtf8(StandardizePathUTF8(FilePathText::ToUtf8(path)));
    return PathText::Str(units);
}

} // namespace

COrvelFilePath CGalleryPaths::StandardizePath(const COrvelFilePath& path)
{
    return COrvelFilePath(Standardized(path.GetFilePathString()));
}

COrvelDirectoryPath CGalleryPaths::StandardizePath(const COrvelDirectoryPath& path)
{
    return COrvelDirectoryPath(Standardized(path.GetDirectoryPathString()));
}

COrvelDirectoryPath CGalleryPaths::GetApplicationDirectoryPath()
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    if (bundle == nullptr || bundle->resourceFolder.empty())
        return COrvelDirectoryPath::GetVantricaTempDirectoryPath();
    return StandardizePath(COrvelDirectoryPath(FromUtf8(bundle->resourceFolder)));
}

COrvelDirectoryPath CGalleryPaths::GetDefaultApplicationDirectoryPath()
{
    return COrvelDirectoryPath(FromUtf8(std::string(kDefaultPrefix) + "/share/vantrica"));
}

COrvelFilePath CGalleryPaths::StockManifestPath;

COrvelFilePath CGalleryPaths::GetStockManifestXmlPath()
{
    if (!StockManifestPath.IsEmptyPath())
        return StockManifestPath;
    COrvelDirectoryPath folder = GetApplicationDirectoryPath();
    folder.AddDirectoryToPath(CAtlString(u"Gallery"));
    const COrvelFilePath installed = folder.CreateFilePath(CAtlString(CGalleryConstants::ImsManifestXml));
    if (installed.FileExists())
        return installed;
    folder = GetDefaultApplicationDirectoryPath();
    folder.AddDirectoryToPath(CAtlString(u"Gallery"));
    return StandardizePath(folder.CreateFilePath(CAtlString(CGalleryConstants::ImsManifestXml)));
}

COrvelFilePath CGalleryPaths::GetConverterProgramPath()
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    if (bundle != nullptr && !bundle->programFolder.empty()) {
        const COrvelFilePath beside =
            StandardizePath(COrvelFilePath(FromUtf8(bundle->programFolder + "/" + kConverterProgram)));
        if (beside.FileExists())
            return beside;
    }
    const COrvelFilePath installed(FromUtf8(std::string(kDefaultPrefix) + "/bin/" + kConverterProgram));
    return installed.FileExists() ? installed : COrvelFilePath();
}

COrvelDirectoryPath CGalleryPaths::GetOldMyContentFolderPath()
{
    return StandardizePath(COrvelDirectoryPath(FromUtf8(DocumentsFolder() + "/My Vantrica Content/Folders")));
}

COrvelDirectoryPath CGalleryPaths::GetOldMyContentCachePath()
{
    return StandardizePath(
        COrvelDirectoryPath(FromUtf8(DocumentsFolder() + "/My Vantrica Content/Cache (do not edit)")));
}

COrvelDirectoryPath CGalleryPaths::GetOldPhysicalContentPath()
{
    return COrvelDirectoryPath(
        FromUtf8(SharedDataFolder() + "/Quarnholt/ORVEL Board Software/Content/Physical Content"));
}

COrvelDirectoryPath CGalleryPaths::GetOldVantricaContentPath()
{
    return COrvelDirectoryPath(
        FromUtf8(SharedDataFolder() + "/Quarnholt/ORVEL Board Software/Content/Vantrica Content"));
}

COrvelDirectoryPath CGalleryPaths::GetCacheFolderPath()
{
    COrvelDirectoryPath folder = UserCacheFolder();
    folder.AddDirectoryToPath(CAtlString(u"Quarnholt/Gallery"));
    return StandardizePath(folder);
}

COrvelFilePath CGalleryPaths::GetCachePath(const COrvelFilePath& xmlPath)
{
    const COrvelFilePath path = StandardizePath(xmlPath);
    char hash[16];
    std::snprintf(hash, sizeof hash, "_%08x.cache", unsigned(CGalleryText::GetHashFromString(path.GetFilePathString())));
    CAtlString name = path.GetDirectoryPath().GetLastDirectoryName() + CAtlString(hash);
    name.MakeLower();
    // A collection at the root has no folder name; its cache is then named
    // by the hash alone.
    return GetCacheFolderPath().CreateFilePath(name);
}

COrvelFilePath CGalleryPaths::GetDefaultMyContentManifestXmlPath()
{
    COrvelDirectoryPath folder(GetPreferenceApplicationPath(CAtlString(u"Gallery")));
    folder.AddDirectoryToPath(CAtlString(u"My Content"));
    return folder.CreateFilePath(CAtlString(CGalleryConstants::ImsManifestXml));
}

COrvelFilePath CGalleryPaths::GetMyContentManifestXmlPath()
{
    COrvelFilePath path = GetDefaultMyContentManifestXmlPath();
    if (!CGalleryGlobals::SafeMode) {
        ULONG status = 0;
        const CAtlString chosen = GetPreferenceString(kUserPreferences, CAtlString(PreferencesPath),
                                                      CAtlString(u"DefaultManifest"), CAtlString(), &status,
                                                      CAtlString(PreferenceFile));
        if (!chosen.IsEmpty() && (COrvelFilePath(chosen).FileExists() || !path.FileExists()))
            path = COrvelFilePath(chosen);
    }
    return StandardizePath(path);
}
