// The content packs a catalogue ("gallery_categories.xml") offers for one
// target collection. Each CGalleryInstallationItem is one pack: its
// identity, version, sizes, titles by language, the collection files it is
// made of (CGalleryInstallationItemFile) and its language packs. Reading an
// item matches each of its files with the packs already installed in the
// target, which tells whether the item is installed and whether something
// of it needs downloading.
//
// The catalogue comes from a server: its file names are joined to the
// folder the files are downloaded into, so an item whose collection-file or
// language-pack names are not plain names is refused.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <map>
#include <string>
#include <vector>

class CGalleryInstalledManifestMap;
class CGalleryLanguageStringCollection;
class TiXmlElement;

// What a run of the installation does with an item.
enum eGalleryInstallationAction : int32_t {
    eGalleryInstallationActionNone = 0,
    // Every file and the language packs.
    eGalleryInstallationActionInstall = 1,
    // Every file, no language packs.
    eGalleryInstallationActionInstallWithoutLanguages = 2,
    // The files that are missing or have updates, and the language packs
    // that have updates.
    eGalleryInstallationActionUpdate = 3,
    eGalleryInstallationActionUninstall = 4,
};

// Language to version text, or language to file name.
using CGalleryLanguageTextMap = std::map<std::u16string, std::u16string>;

// The most languages one item may name, counting its files' localisation
// versions and its language packs: choosing the language packs compares
// the languages pairwise, and no real pack comes near this many.
constexpr size_t kGalleryInstallationItemMaxLanguages = 1024;

class CGalleryInstallationItemFile
{
public:
    const CAtlString& GetFileName() const { return m_fileName; }
    void SetFileName(const CAtlString& name) { m_fileName = name; }
    const CAtlString& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CAtlString& identifier) { m_identifier = identifier; }
    // The installed copy of this collection's manifest, when installed.
    const COrvelFilePath& GetFilePath() const { return m_filePath; }
    void SetFilePath(const COrvelFilePath& path) { m_filePath = path; }
    bool GetIsInstalled() const { return m_bInstalled; }
    void SetIsInstalled(bool installed) { m_bInstalled = installed; }
    bool GetIsUpdateAvailable() const { return m_bUpdateAvailable; }
    void SetIsUpdateAvailable(bool available) { m_bUpdateAvailable = available; }
    const CAtlString& GetInstalledVersion() const { return m_installedVersion; }
    void SetInstalledVersion(const CAtlString& version) { m_installedVersion = version; }
    const CAtlString& GetUpdateVersion() const { return m_updateVersion; }
    void SetUpdateVersion(const CAtlString& version) { m_updateVersion = version; }
    const CGalleryLanguageTextMap& GetInstalledStringVersions() const { return m_installedStringVersions; }
    void SetInstalledStringVersions(const CGalleryLanguageTextMap& versions) { m_installedStringVersions = versions; }
    const CGalleryLanguageTextMap& GetUpdateStringVersions() const { return m_updateStringVersions; }
    // Reads a "strings" attribute: language and version texts alternating,
    // separated by ":" or ";"; empty pieces are dropped and a last language
    // without a version is ignored.
    void SetUpdateStringVersions(const char16_t* text);

private:
    CAtlString m_fileName;
    CAtlString m_identifier;
    COrvelFilePath m_filePath;
    bool m_bInstalled = false;
    bool m_bUpdateAvailable = false;
    CAtlString m_installedVersion;
    CAtlString m_updateVersion;
    CGalleryLanguageTextMap m_installedStringVersions;
    CGalleryLanguageTextMap m_updateStringVersions;
};

class CGalleryInstallationItem
{
public:
    // E_INVALIDARG when pp is null or *pp is set; else a new item with its
    // flags false, status S_FALSE, no action, numbers 0 and no titles.
    [[nodiscard]] static HRESULT CreateInstance(CGalleryInstallationItem** pp);
    static void DeleteInstance(CGalleryInstallationItem** pp);
    CGalleryInstallationItem(const CGalleryInstallationItem&) = delete;
    CGalleryInstallationItem& operator=(const CGalleryInstallationItem&) = delete;

    [[nodiscard]] HRESULT Initialize();
    void Finalize();

    // Reads the item from its catalogue element and matches its files with
    // the installed packs. E_INVALIDARG for a null element; the reader's
    // failure for a missing "id", "version", a title's or a file's text or
    // attribute; E_FAIL without "title" or "files", for a file or language
    // pack name that is not a plain name, or for more than
    // kGalleryInstallationItemMaxLanguages languages.
    [[nodiscard]] HRESULT Load(TiXmlElement* element, const CGalleryInstalledManifestMap& installed);

    const CAtlString& GetIdentifier() const { return m_identifier; }
    // The title in the language (empty: the current language); empty when
    // there are no titles.
    CAtlString GetTitle(const char16_t* language) const;
    const CAtlString& GetUpdateVersion() const { return m_updateVersion; }
    // The highest installed version among the files; empty when none is
    // installed.
    const CAtlString& GetInstalledVersion() const { return m_installedVersion; }
    long GetDownloadSize() const { return m_downloadSize; }
    long GetItemCount() const { return m_itemCount; }
    long GetInstalledSize() const { return m_installedSize; }
    bool GetIsInstalled() const { return m_bInstalled; }
    bool GetIsUpdateAvailable() const { return m_bUpdateAvailable; }
    UINT GetFileCount() const { return UINT(m_files.size()); }
    // Null beyond the count.
    CGalleryInstallationItemFile* GetFile(UINT index);
    eGalleryInstallationAction GetAction() const { return m_action; }
    void SetAction(eGalleryInstallationAction action) { m_action = action; }
    long GetStatus() const { return m_status; }
    void SetStatus(long status) { m_status = status; }
    bool GetFinished() const { return m_bFinished; }
    void SetFinished(bool finished) { m_bFinished = finished; }
    const CGalleryLanguageTextMap& GetLanguagePackNames() const { return m_languagePacks; }

    // Appends every file's name; with onlyUpdates, not those of installed
    // files without an update.
    void GetFileNames(CAtlArray<CAtlString>& names, bool onlyUpdates) const;
    // Appends the installed-manifest path of every installed file.
    void GetFilePaths(CAtlArray<COrvelFilePath>& paths) const;
    // Appends the file names of the language packs to fetch: with
    // onlyUpdates those whose localisations are newer than the installed
    // ones (or of the same version), else all; only those of the board
    // languages when that list is not empty.
    void GetLanguagePacks(CAtlArray<CAtlString>& names, bool onlyUpdates) const;

    // Installed items with updates first, each group by title in the
    // current language.
    static void Sort(CAtlArray<CGalleryInstallationItem*>& items);
    // The languages of the boards in use, filled by the installation's
    // user; language packs of other languages are then not offered.
    static CAtlArray<CAtlString>& GetBoardLanguageList();

    // Whether name can be joined to a folder without leaving it: not empty,
    // no "/" or "\", neither "." nor "..".
    static bool IsPlainFileName(const CAtlString& name);

private:
    CGalleryInstallationItem() = default;
    ~CGalleryInstallationItem();

    [[nodiscard]] HRESULT LoadTitles(TiXmlElement* element);
    [[nodiscard]] HRESULT LoadFiles(TiXmlElement* element, const CGalleryInstalledManifestMap& installed);
    [[nodiscard]] HRESULT LoadLanguagePacks(TiXmlElement* element);
    void TakeUpdatedLanguages(CAtlArray<CAtlString>& languages) const;

    std::vector<CGalleryInstallationItemFile> m_files;
    CGalleryLanguageTextMap m_languagePacks;
    CAtlString m_identifier;
    CGalleryLanguageStringCollection* m_pTitles = nullptr;
    CAtlString m_updateVersion;
    CAtlString m_installedVersion;
    bool m_bInstalled = false;
    bool m_bUpdateAvailable = false;
    long m_status = S_FALSE;
    bool m_bFinished = false;
    eGalleryInstallationAction m_action = eGalleryInstallationActionNone;
    long m_itemCount = 0;
    long m_downloadSize = 0;
    long m_installedSize = 0;
};
