/*
 * Reads one catalogue element into an item and matches its files against the installed manifests.
 * Load reads the attributes and then titles, files and language packs in that order. LoadFiles
 * sets each file's installed and update flags and ORs them into the item. The query methods then
 * pick the file names and language-pack names to fetch. Language packs are filtered by one static
 * board-language list shared by every item. Sort orders a catalogue's items. The language cap
 * bounds the pairwise loops in TakeUpdatedLanguages.
 */
#include "gallery/install/GalleryInstallationItem.h"

#include "foundation/AtlStringA.h"
#include "foundation/WideCString.h"
#include "foundation/XMLElementReader.h"
#include "gallery/text/GalleryEncoding.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/manifest/GalleryInstalledManifest.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/text/GalleryLanguageStringCollection.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace {

// A UTF-8 text of the catalogue as a gallery text.
std::u16string WideOfCatalogueText(const CAtlStringA& text)
{
    const CAtlString wide = CGalleryEncoding::UTF8(text);
    // Built with the explicit length, so an embedded zero does not cut the text short.
    return std::u16string(wide.GetString(), size_t(wide.GetLength()));
}

// An element's text, decoded; the reader's failure when it has none.
HRESULT ReadCatalogueElementText(TiXmlElement* element, std::u16string& text)
{
    CAtlStringA value;
    const HRESULT hr = CXMLElementReader::GetElementValue(element, value);
    // On failure, text is left as it was.
    if (FAILED(hr))
        return hr;
    text = WideOfCatalogueText(value);
    return S_OK;
}

HRESULT ReadCatalogueAttribute(TiXmlElement* element, const char* name, std::u16string& text)
{
    CAtlString value;
    const HRESULT hr = CXMLElementReader::GetTextAttributeFromNodeW(element, name, value);
    if (FAILED(hr))
        return hr;
    // Assigned with its length, like the element text above.
    text.assign(value.GetString(), size_t(value.GetLength()));
    return S_OK;
}

// Hands each child's "language" attribute and text to take, in order,
// stopping at the first failure (of a read or of take).
template <typename TTake>
HRESULT ForEachLanguageText(TiXmlElement* element, TTake take)
{
    // Every child element is taken, whatever its tag name.
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        std::u16string language;
        std::u16string text;
        // A child without a "language" attribute fails the whole walk, not just that child.
        HRESULT hr = ReadCatalogueAttribute(child, "language", language);
        if (SUCCEEDED(hr))
            hr = ReadCatalogueElementText(child, text);
        if (SUCCEEDED(hr))
            hr = take(std::move(language), std::move(text));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// A number attribute read as "%d" reads it: 0 when absent or without a
// leading number.
long ReadCatalogueNumber(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value == nullptr ? 0 : long(ReadCLocaleLong(value));
}

CAtlString CatalogueTextOf(const std::u16string& text)
{
    return CAtlString(text.c_str(), int(text.size()));
}

bool MatchAtLeast(const std::u16string& a, const std::u16string& b, int level)
{
    return CGalleryLanguage::MatchLanguages(a.c_str(), b.c_str()) >= level;
}

bool HoldsRegionSeparator(const std::u16string& language)
{
    return language.find_first_of(u"_-") != std::u16string::npos;
}

} // namespace

void CGalleryInstallationItemFile::SetUpdateStringVersions(const char16_t* text)
{
    m_updateStringVersions.clear();
    std::u16string language;
    std::u16string piece;
    bool haveLanguage = false;
    // Empty pieces are skipped, so "en::3" or a trailing ";" do not shift the language/version
    // alternation. "en:3;de:2;fr" gives en=3 and de=2. "fr" stays a pending language and is never
    // stored. A repeated language keeps its last version.
    const auto endPiece = [&] {
        if (piece.empty())
            return;
        if (haveLanguage)
            m_updateStringVersions[language] = piece;
        else
            language = piece;
        haveLanguage = !haveLanguage;
        piece.clear();
    };
    // More languages than an item may name refuse the item anyway: the
    // reading stops there rather than hold them all.
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        // The check is ">", so the map can reach max+1 entries before stopping. That is enough for
        // LoadFiles to refuse the item.
        if (m_updateStringVersions.size() > kGalleryInstallationItemMaxLanguages)
            return;
        if (*at == u':' || *at == u';')
            endPiece();
        else
            piece += *at;
    }
    endPiece();
}

HRESULT CGalleryInstallationItem::CreateInstance(CGalleryInstallationItem** pp)
{
    // A set *pp is refused so an existing item is never overwritten and lost.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    // nothrow turns allocation failure into E_OUTOFMEMORY instead of an exception.
    auto* item = new (std::nothrow) CGalleryInstallationItem();
    if (item == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT hr = item->Initialize();
    if (FAILED(hr)) {
        // The destructor runs Finalize, which releases whatever Initialize got.
        delete item;
        return hr;
    }
    *pp = item;
    return S_OK;
}

void CGalleryInstallationItem::DeleteInstance(CGalleryInstallationItem** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    // The caller's pointer is nulled, so a second call does nothing.
    delete *pp;
    *pp = nullptr;
}

CGalleryInstallationItem::~CGalleryInstallationItem()
{
    Finalize();
}

HRESULT CGalleryInstallationItem::Initialize()
{
    // Finalize first, so re-initialising a used item frees its old titles and resets every field.
    Finalize();
    return CGalleryLanguageStringCollection::CreateInstance(&m_pTitles);
}

void CGalleryInstallationItem::Finalize()
{
    CGalleryLanguageStringCollection::DeleteInstance(&m_pTitles);
    m_files.clear();
    m_languagePacks.clear();
    m_identifier = CAtlString();
    m_updateVersion = CAtlString();
    m_installedVersion = CAtlString();
    m_bInstalled = false;
    m_bUpdateAvailable = false;
    m_status = S_FALSE;
    m_bFinished = false;
    m_action = eGalleryInstallationActionNone;
    m_itemCount = 0;
    m_downloadSize = 0;
    m_installedSize = 0;
}

bool CGalleryInstallationItem::IsPlainFileName(const CAtlString& name)
{
    const std::u16string_view text(name.GetString(), size_t(name.GetLength()));
    // An embedded zero is refused as well, since the name would end there wherever it is used as a
    // C string.
    return !text.empty() && text != u"." && text != u".." && text.find_first_of(u"/\\") == std::u16string_view::npos &&
           text.find(u'\0') == std::u16string_view::npos;
}

HRESULT CGalleryInstallationItem::Load(TiXmlElement* element, const CGalleryInstalledManifestMap& installed)
{
    if (element == nullptr)
        return E_INVALIDARG;
    std::u16string text;
    HRESULT hr = ReadCatalogueAttribute(element, "id", text);
    if (FAILED(hr))
        return hr;
    m_identifier = CatalogueTextOf(text);
    hr = ReadCatalogueAttribute(element, "version", text);
    if (FAILED(hr))
        return hr;
    m_updateVersion = CatalogueTextOf(text);
    // Missing or non-numeric sizes and counts read as 0; they are not errors.
    m_downloadSize = ReadCatalogueNumber(element, "size");
    m_itemCount = ReadCatalogueNumber(element, "count");
    m_installedSize = ReadCatalogueNumber(element, "disksize");

    // The first failure stops the rest. "title" and "files" are required, "strings" is not.
    hr = LoadTitles(CXMLElementReader::GetNamedChildNode(element, "title"));
    if (SUCCEEDED(hr))
        hr = LoadFiles(CXMLElementReader::GetNamedChildNode(element, "files"), installed);
    if (SUCCEEDED(hr))
        hr = LoadLanguagePacks(CXMLElementReader::GetNamedChildNode(element, "strings"));
    if (FAILED(hr))
        return hr;

    // LoadFiles only totals the files' languages, so the language packs are added here. For
    // example, 1000 file languages plus 30 packs is 1030, over 1024, so E_FAIL.
    size_t languages = m_languagePacks.size();
    for (const CGalleryInstallationItemFile& file : m_files)
        languages += file.GetUpdateStringVersions().size();
    return languages > kGalleryInstallationItemMaxLanguages ? E_FAIL : S_OK;
}

HRESULT CGalleryInstallationItem::LoadTitles(TiXmlElement* element)
{
    if (element == nullptr)
        return E_FAIL;
    // Gathered first and added in one piece: the collection reallocates on
    // every addition.
    std::vector<std::pair<std::u16string, std::u16string>> titles;
    const HRESULT hr = ForEachLanguageText(element, [&titles](std::u16string language, std::u16string title) {
        titles.emplace_back(std::move(language), std::move(title));
        return S_OK;
    });
    return FAILED(hr) ? hr : m_pTitles->AddPairs(titles);
}

HRESULT CGalleryInstallationItem::LoadFiles(TiXmlElement* element, const CGalleryInstalledManifestMap& installed)
{
    if (element == nullptr)
        return E_FAIL;
    size_t languages = 0;
    // Each child element is one file, whatever its tag name.
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        CGalleryInstallationItemFile file;
        std::u16string text;
        HRESULT hr = ReadCatalogueElementText(child, text);
        if (FAILED(hr))
            return hr;
        file.SetFileName(CatalogueTextOf(text));
        // Checked before anything else about the file is read, so a bad name stops the item at
        // once.
        if (!IsPlainFileName(file.GetFileName()))
            return E_FAIL;
        hr = ReadCatalogueAttribute(child, "id", text);
        if (FAILED(hr))
            return hr;
        file.SetIdentifier(CatalogueTextOf(text));
        hr = ReadCatalogueAttribute(child, "version", text);
        if (FAILED(hr))
            return hr;
        file.SetUpdateVersion(CatalogueTextOf(text));
        // "strings" is optional. Without it the fresh file keeps an empty map and only its main
        // version decides updates.
        if (SUCCEEDED(ReadCatalogueAttribute(child, "strings", text)))
            file.SetUpdateStringVersions(text.c_str());
        languages += file.GetUpdateStringVersions().size();
        if (languages > kGalleryInstallationItemMaxLanguages)
            return E_FAIL;

        // A manifest found under the file's identifier means that file is installed.
        if (const CGalleryInstalledManifest* pack = installed[file.GetIdentifier().GetString()]) {
            file.SetFilePath(pack->GetFilePath());
            file.SetInstalledVersion(pack->GetVersion());
            file.SetInstalledStringVersions(pack->GetStringVersions());
            file.SetIsInstalled(true);
            // ">=" keeps the highest version seen across files. An equal version just rewrites the
            // same value.
            if (CGalleryInstallation::CompareVersions(file.GetInstalledVersion(), m_installedVersion) >= 0)
                m_installedVersion = file.GetInstalledVersion();
        }

        // A file not installed always needs downloading.
        bool upToDate = file.GetIsInstalled() &&
                        CGalleryInstallation::CompareVersions(file.GetInstalledVersion(), file.GetUpdateVersion()) >= 0;
        // Every catalogue localisation must be installed at that version or newer. A language
        // missing from the installed map makes the file need an update. With catalogue {en:3} and
        // installed {en:2}, upToDate becomes false.
        for (const auto& [language, version] : file.GetUpdateStringVersions()) {
            if (!upToDate)
                break;
            const auto held = file.GetInstalledStringVersions().find(language);
            upToDate = held != file.GetInstalledStringVersions().end() &&
                       CGalleryInstallation::CompareVersions(held->second.c_str(), version.c_str()) >= 0;
        }
        file.SetIsUpdateAvailable(!upToDate);
        // The item counts as installed when any file is, and has an update when any file does.
        m_bInstalled = m_bInstalled || file.GetIsInstalled();
        m_bUpdateAvailable = m_bUpdateAvailable || file.GetIsUpdateAvailable();
        // Pushed only after every check, but a later refusal still fails the whole Load.
        m_files.push_back(std::move(file));
    }
    return S_OK;
}

HRESULT CGalleryInstallationItem::LoadLanguagePacks(TiXmlElement* element)
{
    // Language packs are optional.
    if (element == nullptr)
        return S_OK;
    return ForEachLanguageText(element, [this](std::u16string language, std::u16string name) {
        if (!IsPlainFileName(CatalogueTextOf(name)))
            return E_FAIL;
        // A repeated language keeps the last pack name.
        m_languagePacks[language] = std::move(name);
        return S_OK;
    });
}

CAtlString CGalleryInstallationItem::GetTitle(const char16_t* language) const
{
    return m_pTitles == nullptr ? CAtlString() : CAtlString(m_pTitles->GetString(language));
}

CGalleryInstallationItemFile* CGalleryInstallationItem::GetFile(UINT index)
{
    return index < m_files.size() ? &m_files[index] : nullptr;
}

void CGalleryInstallationItem::GetFileNames(CAtlArray<CAtlString>& names, bool onlyUpdates) const
{
    // With onlyUpdates, a file is kept when it is missing or has an update.
    for (const CGalleryInstallationItemFile& file : m_files)
        if (!onlyUpdates || !file.GetIsInstalled() || file.GetIsUpdateAvailable())
            names.Add(file.GetFileName());
}

void CGalleryInstallationItem::GetFilePaths(CAtlArray<COrvelFilePath>& paths) const
{
    for (const CGalleryInstallationItemFile& file : m_files)
        if (file.GetIsInstalled())
            paths.Add(file.GetFilePath());
}

// The languages whose localisations are newer than, or as new as, the
// installed ones, one per language, each turned into the key of its
// language pack.
void CGalleryInstallationItem::TakeUpdatedLanguages(CAtlArray<CAtlString>& out) const
{
    // taken keeps first-appearance order; seen drops exact repeats across files.
    std::vector<std::u16string> taken;
    std::set<std::u16string> seen;
    for (const CGalleryInstallationItemFile& file : m_files) {
        for (const auto& [language, version] : file.GetUpdateStringVersions()) {
            bool newerInstalled = false;
            // Dropped when any installed language matching at level 2 or more holds a newer
            // version. An equal version keeps it.
            for (const auto& [heldLanguage, heldVersion] : file.GetInstalledStringVersions())
                if (MatchAtLeast(heldLanguage, language, 2) &&
                    CGalleryInstallation::CompareVersions(version.c_str(), heldVersion.c_str()) < 0)
                    newerInstalled = true;
            // A repeat of the very same text would only be removed below.
            if (!newerInstalled && seen.insert(language).second)
                taken.push_back(language);
        }
    }
    // One language per code: a later full match goes; a later match of the
    // language part goes too, and takes the earlier one's place when that
    // one names a region, so that the code without region stays.
    for (size_t i = 0; i < taken.size(); ++i) {
        // j runs downward, so erasing taken[j] shifts only entries already compared with i.
        for (size_t j = taken.size() - 1; j > i; --j) {
            const int level = CGalleryLanguage::MatchLanguages(taken[i].c_str(), taken[j].c_str());
            if (level < 2)
                continue;
            // If MatchLanguages gives 2 for "en_GB" at i and "en" at j, taken[i] becomes "en" and
            // j is erased.
            if (level == 2 && HoldsRegionSeparator(taken[i]))
                taken[i] = taken[j];
            taken.erase(taken.begin() + std::ptrdiff_t(j));
        }
    }
    // Each language becomes the key of the first pack, in map order, matching at level 2 or more.
    // A language with no such pack adds nothing.
    for (const std::u16string& language : taken) {
        for (const auto& [packLanguage, name] : m_languagePacks) {
            if (MatchAtLeast(packLanguage, language, 2)) {
                out.Add(CatalogueTextOf(packLanguage));
                break;
            }
        }
    }
}

void CGalleryInstallationItem::GetLanguagePacks(CAtlArray<CAtlString>& names, bool onlyUpdates) const
{
    CAtlArray<CAtlString> languages;
    if (onlyUpdates) {
        TakeUpdatedLanguages(languages);
    } else {
        for (const auto& [language, name] : m_languagePacks)
            languages.Add(CatalogueTextOf(language));
    }
    const CAtlArray<CAtlString>& board = GetBoardLanguageList();
    for (UINT i = 0; i < languages.GetCount(); ++i) {
        // An empty board list means every language is wanted.
        bool wanted = board.GetCount() == 0;
        for (UINT b = 0; b < board.GetCount() && !wanted; ++b)
            wanted = CGalleryLanguage::MatchLanguages(languages[i].GetString(), board[b].GetString()) > 1;
        if (!wanted)
            continue;
        const auto pack =
            m_languagePacks.find(std::u16string(languages[i].GetString(), size_t(languages[i].GetLength())));
        if (pack != m_languagePacks.end())
            names.Add(CatalogueTextOf(pack->second));
    }
}

void CGalleryInstallationItem::Sort(CAtlArray<CGalleryInstallationItem*>& items)
{
    const auto first = [](const CGalleryInstallationItem* item) {
        return item->GetIsInstalled() && item->GetIsUpdateAvailable();
    };
    CGalleryInstallationItem** begin = items.GetData();
    // The sort is stable, so items with equal rank and title keep catalogue order. GetData gives
    // the array's contiguous storage.
    std::stable_sort(begin, begin + items.GetCount(),
                     [&](const CGalleryInstallationItem* a, const CGalleryInstallationItem* b) {
                         if (first(a) != first(b))
                             return first(a);
                         const CAtlString titleA = a->GetTitle(nullptr);
                         const CAtlString titleB = b->GetTitle(nullptr);
                         return ucacoll(titleA.GetString(), titleB.GetString()) < 0;
                     });
}

CAtlArray<CAtlString>& CGalleryInstallationItem::GetBoardLanguageList()
{
    // A function-local static, so one list serves every item and every catalogue.
    static CAtlArray<CAtlString> languages;
    return languages;
}
