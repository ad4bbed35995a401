#include "gallery/GalleryPaths.h"

#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/PlatformShims.h"
#include "foundation/PreferenceStore.h"
#include "gallery/GalleryConstants.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/GalleryText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The preferences of the user, not of the machine.
constexpr LONG kUserPreferences = 1;

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache; the program's
// temporary folder when neither is known.
COrvelDirectoryPath UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(cache).c_str()));
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(std::string(home) + "/.cache").c_str()));
    return COrvelDirectoryPath::GetVantricaTempDirectoryPath();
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
