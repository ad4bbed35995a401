// CGalleryManifest: one gallery collection, an IMS content package whose
// "imsmanifest.xml" lists organizations, folders ("item" elements) and item
// files ("resource" elements), each with its LOM record. The record owns its
// organizations, its memory block, its file stamp and the texts of its
// versions. A collection lives as a folder holding "imsmanifest.xml" and its
// item files, zipped as one ".gallery" (or ".zip") file, or as an older
// ".pwc" file converted on the way in and out; it is opened from and saved
// to each of these forms.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryObject.h"

#include <string>
#include <utility>
#include <vector>

class CGalleryInstalledManifestMap;
class CGalleryLanguageStringCollection;
struct CGalleryFileStamp;
struct CGalleryRepository;
struct CGalleryMemory;
class CGalleryInstallStaging;

// Told how far the reading of a collection has come; a failure it returns
// stops the reading and becomes its result (a cancelled opening).
class IGalleryManifestOpenObserver
{
public:
    virtual ~IGalleryManifestOpenObserver() = default;
    virtual HRESULT NotifyOpenProgress(float fraction) = 0;
};

struct CGalleryManifest : CGalleryObjectRecord<CGalleryManifest>
{
    // Kind 4, no paths, with empty metadata, organizations, string versions
    // and memory block.
    [[nodiscard]] HRESULT Initialize();
    // Releases what the record owns directly, the memory block last.
    void Finalize();
    // Disposes and deletes the organizations; a temporary collection's
    // unpacked folder is removed; then Finalize.
    void Dispose();

    CGalleryOrganizationCollection* GetOrganizations() const { return m_pOrganizations; }
    CGalleryMemory* GetMemory() const { return m_pMemory; }
    const char16_t* GetCachePath() const { return m_pwszCachePath; }
    [[nodiscard]] HRESULT SetCachePath(const char16_t* path);
    const char16_t* GetXmlPath() const { return m_pwszXmlPath; }
    // Stores the standardized path.
    [[nodiscard]] HRESULT SetXmlPath(const char16_t* path);
    bool GetUpdated() const { return m_bUpdated; }
    void SetUpdated(bool updated) { m_bUpdated = updated; }
    bool GetTemporary() const { return m_bTemporary; }
    void SetTemporary(bool temporary) { m_bTemporary = temporary; }
    CGalleryLanguageStringCollection* GetStringVersions() const { return m_pStringVersions; }
    // The folder of the XML file, which holds the item files.
    COrvelDirectoryPath GetContentDirectoryPath() const;
    // Its sub-folder "Uninstall".
    COrvelDirectoryPath GetUninstallDirectoryPath() const;
    eGalleryAction GetActions() const;
    // Kind 10 always passes; kind 4 deep-checks its parts.
    static bool PerformSanityChecks(const CGalleryManifest* manifest, bool deep);

    CGalleryFileStamp* GetFileStamp() const { return m_pFileStamp; }

    // Reads the collection at path into this record: a folder (its
    // "imsmanifest.xml"; S_FALSE and nothing read when it has none), a
    // ".gallery" or ".zip" file (unpacked into the process's private
    // temporary folder; the manifest is then temporary), a ".pwc" file
    // (through the converter) or an ".xml" file (S_FALSE and the path kept
    // when it does not exist). A collection whose file cannot be written
    // opens with every organization read-only. With useCache an ".xml" file
    // is opened through its binary cache (OpenCachedXml); any other
    // extension is read as a binary cache (S_FALSE when missing, E_FAIL
    // when it does not check).
    [[nodiscard]] HRESULT Open(const char16_t* path, IGalleryManifestOpenObserver* observer, bool useCache);
    // Makes this record the placeholder of a collection whose folder
    // cannot be reached: one organization with one folder, titled after
    // the folder and "Not Connected".
    [[nodiscard]] HRESULT OpenDisconnected(const char16_t* path, IGalleryManifestOpenObserver* observer, bool flag);
    // Makes this new record a new collection of one organization holding
    // one folder: new identifiers, the creation time now, a new version and
    // the title in the default and the current language; organization and
    // folder carry a copy of the collection's metadata. Nothing is saved.
    [[nodiscard]] HRESULT InitializeNew(const CAtlString& title);
    // A new organization appended to the collection and linked to it.
    [[nodiscard]] HRESULT AddOrganization(CGalleryOrganization** organization);
    // A collection in the folder ("imsmanifest.xml"), made new with one
    // organization and one folder, titled after the folder, and saved; or,
    // without createNew, opened from there. It joins the repository, or
    // else becomes team content (the user's own with personal) with an
    // extension record of its own; a folder already loaded as team content
    // adds nothing (S_OK). The observers are told of the new collection.
    [[nodiscard]] static HRESULT SetupNewManifest(const COrvelDirectoryPath& folder, bool createNew,
                                                  CGalleryRepository* repository, bool personal);
    // The collection as "imsmanifest.xml" text (empty when writing failed).
    std::string XmlText() const;
    // A path naming a folder, or a missing path without extension: the
    // manifest and the item files in that folder; ".gallery": the zipped
    // collection, replaced whole; ".pwc" (that case exactly): converted from
    // a ".gallery"; ".xml": the manifest alone, replaced whole and
    // atomically under the gallery lock, and with writeCache (and not
    // temporary) its binary cache written too. The XML path is not changed.
    // Any other extension: the binary cache, replaced whole.
    [[nodiscard]] HRESULT SaveAs(const char16_t* path, bool writeCache);
    // Saves to the XML path under the gallery lock, marked as updated
    // meanwhile, and stamps the file's new time.
    [[nodiscard]] HRESULT SaveChanges();
    // Whether the XML file is not newer than the stamp (a missing file or
    // an unreadable time counts as up to date).
    bool IsUpToDate() const;
    // Copies every item file into the folder under its href, a folder's
    // files before its sub-folders; E_FAIL at the first copy that fails or
    // whose href leaves the collection's folder.
    [[nodiscard]] HRESULT CopyFiles(const COrvelDirectoryPath& folder) const;
    // Every item record, a folder's files before its sub-folders'.
    void GetAllFiles(std::vector<const CGalleryFile*>& files) const;

    // The staging of item files on their way into this collection's folder
    // (made on first use; null when it cannot be).
    CGalleryInstallStaging* GetStaging();

    // Moves the content of other into this collection: its item files are
    // copied into this collection's folder first (staged, and placed only
    // when all were copied), organizations and folders
    // of equal identifiers are joined, new ones moved over. firstFolder, when
    // given, receives the first folder of the last organization merged.
    [[nodiscard]] HRESULT Merge(CGalleryManifest* other, CGalleryActivity** firstFolder);
    // Keeps a copy of the pack's XML file in the uninstall folder, then
    // merges the pack and consumes it: S_OK, or 4 when the pack was
    // installed before. A failed merge leaves the pack with the caller.
    [[nodiscard]] HRESULT Install(CGalleryManifest** pack, CGalleryActivity** firstFolder);
    // Takes the items of other (by identifier) out of this collection,
    // dropping folders and organizations left empty and deleting the item
    // files nothing holds any more.
    [[nodiscard]] HRESULT UnMerge(CGalleryManifest* other);
    // UnMerge of an installed pack, then its copy's deletion; consumes it.
    [[nodiscard]] HRESULT Uninstall(CGalleryManifest** pack);
    // Rebuilds the collection from the copies of its installed packs and
    // the item files present, under the gallery lock; observers are told
    // after it is released.
    [[nodiscard]] HRESULT Repair();
    // Deletes the item files of the records in the list that no folder of
    // this collection holds; with dispose also the records.
    void DeleteUnreferencedFiles(std::vector<CGalleryFile*>& files, bool dispose);
    // The same with each item file's path, resolved while its folder still
    // existed.
    void DeleteUnreferencedFiles(std::vector<std::pair<CGalleryFile*, COrvelFilePath>>& files, bool dispose);
    // The folder of this collection standing where the folder of another
    // collection stands (the same identifiers from the organization down).
    CGalleryActivity* GetMatchingActivity(const CGalleryActivity* folder) const;
    // Fills the map from this collection's uninstall folder.
    [[nodiscard]] HRESULT GetInstalledManifests(CGalleryInstalledManifestMap& map) const;
    // The copy of a pack's manifest: "imsmanifest%x%x.xml" in the content
    // folder's "Uninstall", which is made on the way.
    static COrvelFilePath GetUninstallFilePath(const char16_t* identifier, const COrvelDirectoryPath& contentFolder);
    // A name for an item file copied into target: the title's file name,
    // the source's checksum and a number when needed, upper-cased.
    static CAtlString GenerateNewFileName(const char16_t* title, const CAtlString& sourceName,
                                          const COrvelDirectoryPath& sourceFolder,
                                          const COrvelDirectoryPath& targetFolder);

    // Brings the item files of other into this collection's folder under
    // their hrefs, replacing files there: all are staged first, then
    // placed; E_FAIL (nothing placed) when one cannot be copied.
    [[nodiscard]] HRESULT PlaceFilesOf(const CGalleryManifest& other);
    // Calls visit(source, target, href) for each item file that is not
    // already the target; E_FAIL for an href leaving the folder.
    template <class Visit>
    HRESULT ForEachFileToCopy(const COrvelDirectoryPath& folder, Visit visit) const;

    // The forms Open reads.
    [[nodiscard]] HRESULT OpenArchive(const COrvelFilePath& path, IGalleryManifestOpenObserver* observer);
    [[nodiscard]] HRESULT OpenXml(const COrvelFilePath& path, IGalleryManifestOpenObserver* observer);
    // The collection from its binary cache when the cache is not older
    // than the XML file; otherwise (or when the cache does not check) from
    // the XML file, after which the cache is written again.
    [[nodiscard]] HRESULT OpenCachedXml(const COrvelFilePath& xmlPath, IGalleryManifestOpenObserver* observer);
    // Writes the cache of the XML file and sets both its times (and this
    // record's stamp) to the XML file's time plus CacheStampSeconds.
    [[nodiscard]] HRESULT WriteStampedCache(const COrvelFilePath& xmlPath);
    static constexpr double CacheStampSeconds = 7;

    char16_t* m_pwszXmlPath;
    char16_t* m_pwszCachePath;
    bool m_bUpdated;
    bool m_bTemporary;
    CGalleryMemory* m_pMemory;
    CGalleryLanguageStringCollection* m_pStringVersions;
    CGalleryOrganizationCollection* m_pOrganizations;
    CGalleryFileStamp* m_pFileStamp;
    uint32_t m_reserved;
    // The item files an install is bringing into the collection's folder,
    // made on first use; the files it placed are judged the collection's
    // once it is saved.
    CGalleryInstallStaging* m_pStaging;
};
