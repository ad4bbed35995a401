// The paths of the gallery: the standardized form every path is compared
// and stored in, and where the gallery's folders lie on this system:
//   application folder      <prefix>/share/vantrica of the running
//                           installation (found from the executable)
//   default application     /opt/Vantrica Quorvia/share/vantrica, that of
//   folder                  the default installation prefix
//   converter program       <prefix>/bin/ZRKFileConverter, else the default
//                           prefix's
//   My Content              $XDG_DATA_HOME/Quarnholt/Gallery/My Content
//   caches                  $XDG_CACHE_HOME/Quarnholt/Gallery
//   earlier user content    the documents folder's "My Vantrica Content"
//   earlier shared content  <first of $XDG_DATA_DIRS>/Quarnholt/ORVEL Board
//                           Software/Content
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

    // The installation's resource folder; the program's temporary folder
    // when the running program cannot be found.
    static COrvelDirectoryPath GetApplicationDirectoryPath();
    // The resource folder of an installation at the default prefix (not
    // standardized).
    static COrvelDirectoryPath GetDefaultApplicationDirectoryPath();
    // The stock collection: "Gallery/imsmanifest.xml" in the application
    // folder when it is there, else in the default one (not checked).
    static COrvelFilePath GetStockManifestXmlPath();
    // The stock collection's file: GetStockManifestXmlPath's while this is
    // empty (tests name another).
    static COrvelFilePath StockManifestPath;
    // ZRKFileConverter beside the running program, else in the default
    // prefix's programs; empty when neither exists.
    static COrvelFilePath GetConverterProgramPath();

    // Where earlier versions kept content, brought in at start-up: the
    // user's folders and their caches ("My Vantrica Content" in
    // $XDG_DOCUMENTS_DIR, ~/Documents without it), and the shared content
    // of all users (in the first folder of $XDG_DATA_DIRS, /usr/local/share
    // without it; these two not standardized).
    static COrvelDirectoryPath GetOldMyContentFolderPath();
    static COrvelDirectoryPath GetOldMyContentCachePath();
    static COrvelDirectoryPath GetOldPhysicalContentPath();
    static COrvelDirectoryPath GetOldVantricaContentPath();

    // "~" expanded, "." and ".." removed without looking at the disk (links
    // are kept as they are), no trailing separator; any length.
    static COrvelFilePath StandardizePath(const COrvelFilePath& path);
    static COrvelDirectoryPath StandardizePath(const COrvelDirectoryPath& path);
};
