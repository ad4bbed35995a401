// The paths of the gallery: the standardized form every path is compared
// and stored in.
#pragma once

#include "foundation/OrvelFilePath.h"

class CGalleryPaths
{
public:
    // The gallery's preferences: their domain and key path.
    static constexpr const char16_t* PreferenceFile = u"com.quelbrix.gallery";
    static constexpr const char16_t* PreferencesPath = u"Software\\Quarnholt.\\Gallery";

    // The folder of the collections' binary caches:
    // $XDG_CACHE_HOME/Quarnholt/Gallery (~/.cache without it), apart from
    // My Content, which the start-up's removal of the cache folder must
    // never reach.
    static COrvelDirectoryPath GetCacheFolderPath();
    // The cache file of a collection's XML file: the name of the
    // collection's folder and "_%08x.cache" with the hash of the
    // standardized path (case included), all lower case, in the cache
    // folder.
    static COrvelFilePath GetCachePath(const COrvelFilePath& xmlPath);
    // $XDG_DATA_HOME/Quarnholt/Gallery/My Content/imsmanifest.xml.
    static COrvelFilePath GetDefaultMyContentManifestXmlPath();
    // The "DefaultManifest" preference when it is set and its file exists
    // or the default one does not; else the default path. Standardized.
    static COrvelFilePath GetMyContentManifestXmlPath();

    // "~" expanded, "." and ".." removed without looking at the disk (links
    // are kept as they are), no trailing separator; any length.
    static COrvelFilePath StandardizePath(const COrvelFilePath& path);
    static COrvelDirectoryPath StandardizePath(const COrvelDirectoryPath& path);
};
