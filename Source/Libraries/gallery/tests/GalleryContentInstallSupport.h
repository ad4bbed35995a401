// What the content-installation tests share: content packs (".gallery"
// archives of a small collection) and language packs made in a scratch
// folder, catalogues that list them, an observer that keeps every progress
// message as a row (kind, text, value, percent), and an installation
// released with its scope.
#pragma once

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationItem.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include "GalleryTestSupport.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "foundation/ZipHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace contentinstall {

// One progress message.
struct ProgressRow
{
    int kind;
    std::string text;
    int value;
    int percent;
    bool operator==(const ProgressRow& other) const
    {
        return kind == other.kind && text == other.text && value == other.value && percent == other.percent;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ProgressRow& row)
{
    return out << "{" << row.kind << ", \"" << row.text << "\", " << row.value << ", " << row.percent << "}";
}

using ProgressTable = std::vector<ProgressRow>;

// Keeps every message; a trigger may act on one (to cancel the run).
class CProgressRows : public IGalleryInstallationObserver
{
public:
    void InstallationProgress(eGalleryInstallationProgress kind, CGalleryInstallationItem* item, const char16_t* text,
                              int value, int percent) override
    {
        m_rows.push_back({int(kind), text == nullptr ? std::string() : U8(text), value, percent});
        m_items.push_back(item);
        if (m_trigger)
            m_trigger(m_rows.back());
    }

    // The rows with each transfer's own percentages left out: of a run of
    // downloading rows of one file and one overall percentage only the
    // first and the last stay. The values between must rise from 0 to 100.
    ProgressTable WithoutTransfers() const
    {
        ProgressTable out;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const ProgressRow& row = m_rows[i];
            const bool sameRun = [&](size_t j) {
                return j < m_rows.size() && m_rows[j].kind == 1 && row.kind == 1 && m_rows[j].text == row.text &&
                       m_rows[j].percent == row.percent;
            }(i + 1);
            const bool afterSameRun = i > 0 && m_rows[i - 1].kind == 1 && row.kind == 1 &&
                                      m_rows[i - 1].text == row.text && m_rows[i - 1].percent == row.percent;
            if (afterSameRun) {
                EXPECT_GE(row.value, m_rows[i - 1].value) << row;
                EXPECT_LE(row.value, 100) << row;
            }
            if (!(afterSameRun && sameRun))
                out.push_back(row);
        }
        return out;
    }

    void Clear()
    {
        m_rows.clear();
        m_items.clear();
    }

    std::vector<ProgressRow> m_rows;
    std::vector<CGalleryInstallationItem*> m_items;
    std::function<void(const ProgressRow&)> m_trigger;
};

// An installation that goes with the scope.
using CInstallation = CScopedRecord<CGalleryInstallation>;

// One item of a pack: identifier, English title, href, item file bytes.
struct PackEntry
{
    std::u16string identifier;
    std::u16string title;
    std::u16string href;
    std::string bytes;
};

// One catalogue item: identifier, version, its collection files as
// (name, collection identifier, version) and its language packs as
// (language, name).
struct CatalogueEntry
{
    std::string identifier;
    std::string version;
    std::vector<std::vector<std::string>> files;
    std::vector<std::pair<std::string, std::string>> languagePacks;
};

// The scratch folder with the tests' makers.
class CContentFolder : public CScratch
{
public:
    COrvelDirectoryPath Folder(const std::string& name) const
    {
        return COrvelDirectoryPath(CAtlString(U16(name).c_str()));
    }
    COrvelFilePath FilePath(const std::string& name) const { return COrvelFilePath(CAtlString(U16(name).c_str())); }

    // A collection folder: organization "org", one folder per pack named
    // "f-" + identifier, holding the entries; identifier and version of the
    // collection as given.
    void SaveCollection(const std::string& folder, const std::u16string& identifier, const std::u16string& version,
                        const std::vector<PackEntry>& entries) const
    {
        CGalleryCollectionBuilder tree;
        CGalleryOrganization* organization = tree.Organization(u"org", u"Content");
        CGalleryActivity* f = tree.Folder(organization, nullptr, (u"f-" + identifier).c_str(), identifier.c_str());
        for (const PackEntry& entry : entries) {
            tree.Item(f, entry.identifier.c_str(), entry.title.c_str(), entry.href.c_str());
            if (!entry.bytes.empty()) {
                const std::string href = ::U8(entry.href.c_str());
                EXPECT_TRUE(Write(folder + "/" + href, entry.bytes));
            }
        }
        EXPECT_EQ(tree.Manifest()->GetMetadata()->SetIdentifier(identifier.c_str()), S_OK);
        EXPECT_EQ(tree.Manifest()->GetMetadata()->SetVersion(version.c_str()), S_OK);
        std::error_code error;
        std::filesystem::create_directories(U8(folder), error);
        EXPECT_EQ(tree.Manifest()->SaveAs(U16(folder + "/imsmanifest.xml").c_str(), false), S_OK);
    }

    // An empty collection "target", made new in folder.
    void SaveEmptyTarget(const std::string& folder) const
    {
        std::error_code error;
        std::filesystem::remove_all(U8(folder), error);
        std::filesystem::create_directories(U8(folder), error);
        CGalleryCollectionBuilder target;
        EXPECT_EQ(target.Manifest()->GetMetadata()->SetIdentifier(u"target"), S_OK);
        EXPECT_EQ(target.Manifest()->SaveAs(U16(folder + "/imsmanifest.xml").c_str(), false), S_OK);
    }

    // The pack as a ".gallery" archive at archive (made from a folder of
    // the same name without extension, which is removed).
    void SavePack(const std::string& archive, const std::u16string& identifier, const std::u16string& version,
                  const std::vector<PackEntry>& entries) const
    {
        const std::string folder = archive + ".folder";
        SaveCollection(folder, identifier, version, entries);
        EXPECT_EQ(CZipHelper::ZipFolderToFile(Folder(folder), FilePath(archive)), S_OK);
        std::error_code error;
        std::filesystem::remove_all(U8(folder), error);
    }

    // A one-item pack: identifier "pack-<n>", item "i-<n>" titled title,
    // file "<n>.galleryitem".
    void SaveSimplePack(const std::string& archive, const std::string& n, const std::u16string& title = u"",
                        const std::u16string& version = u"1") const
    {
        const std::u16string name = U16Of(n).GetString();
        SavePack(archive, u"pack-" + name, version,
                 {{u"i-" + name, title.empty() ? u"Item " + name : title, name + u".galleryitem", "item " + n}});
    }

    static std::string Catalogue(const std::vector<CatalogueEntry>& entries,
                                 const std::vector<std::string>& removals = {})
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gallery><categories>";
        for (const CatalogueEntry& entry : entries) {
            text += "<category id=\"" + entry.identifier + "\" version=\"" + entry.version +
                    "\"><title><text language=\"en\">" + entry.identifier + "</text></title><files>";
            for (const auto& file : entry.files)
                text += "<file id=\"" + file[1] + "\" version=\"" + file[2] + "\">" + file[0] + "</file>";
            text += "</files>";
            if (!entry.languagePacks.empty()) {
                text += "<strings>";
                for (const auto& [language, name] : entry.languagePacks)
                    text += "<pack language=\"" + language + "\">" + name + "</pack>";
                text += "</strings>";
            }
            text += "</category>";
        }
        text += "</categories><mandatory><removals>";
        for (const std::string& removal : removals)
            text += "<remove id=\"" + removal + "\"/>";
        return text + "</removals></mandatory></gallery>\n";
    }

    // The names in a folder (none for a missing one), sorted.
    static std::vector<std::string> Names(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A collection's items as "identifier:href:English title[/French title]",
// in tree order.
inline std::vector<std::string> DescribeContent(const CGalleryManifest& manifest)
{
    std::vector<std::string> out;
    std::function<void(const CGalleryActivity&)> walk = [&](const CGalleryActivity& folder) {
        CGalleryFileEnumerator files = folder.GetFiles()->GetEnumerator();
        while (files.MoveNext()) {
            const CGalleryFile* file = files.GetCurrent();
            std::string line = U8(file->GetIdentifier()) + ":" + U8(file->GetHref()) + ":";
            const CGalleryLanguageStringCollection* titles = file->GetMetadata()->GetTitle();
            line += U8(titles->GetString(u"en"));
            const uint32_t french = titles->IndexOf(u"fr", eGalleryLanguageMatchExact);
            if (french != CGallery::MaxIndex)
                line += "/" + U8(titles->GetStringAt(french));
            out.push_back(line);
        }
        CGalleryActivityEnumerator folders = folder.GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            walk(*folders.GetCurrent());
    };
    CGalleryOrganizationEnumerator organizations = manifest.GetOrganizations()->GetEnumerator();
    while (organizations.MoveNext()) {
        CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext())
            walk(*folders.GetCurrent());
    }
    return out;
}

} // namespace contentinstall
