// Builds gallery collections for tests and benchmarks: organizations,
// folders and items, each titled in English and given an identifier of its
// own (or a chosen one), a grid of folders of any size, and, placed in a
// folder, the collection saved to its "imsmanifest.xml". The collection is
// released whole when the builder goes, unless it was taken.
//
// Records that cannot be made are a broken test machine, not a finding:
// the builder stops the program there (CantFail), so that it needs no test
// framework and serves the benchmarks too.
#pragma once

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/text/GalleryLanguageStringCollection.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class CGalleryCollectionBuilder
{
public:
    CGalleryCollectionBuilder() { CantFail(CGalleryManifest::CreateInstance(&m_manifest)); }
    ~CGalleryCollectionBuilder()
    {
        if (m_manifest == nullptr)
            return;
        // My Content may still point into the collection.
        CGallery::SetMyContent(nullptr, nullptr, nullptr);
        CGallery::DisposeRecord(&m_manifest);
    }
    CGalleryCollectionBuilder(const CGalleryCollectionBuilder&) = delete;
    CGalleryCollectionBuilder& operator=(const CGalleryCollectionBuilder&) = delete;

    CGalleryManifest* Manifest() const { return m_manifest; }
    // The collection, now the caller's to release.
    CGalleryManifest* Take()
    {
        CGalleryManifest* manifest = m_manifest;
        m_manifest = nullptr;
        return manifest;
    }

    CGalleryOrganization* AddOrganization(const char16_t* title, bool readOnly = false)
    {
        CGalleryOrganization* organization = nullptr;
        CantFail(CGalleryOrganization::CreateInstance(&organization));
        CantFail(m_manifest->GetOrganizations()->Add(organization));
        organization->SetManifest(m_manifest);
        organization->SetReadOnly(readOnly);
        Describe(organization, title);
        return organization;
    }

    // A top-level folder of the organization, or a sub-folder of parent.
    CGalleryActivity* AddFolder(CGalleryOrganization* organization, CGalleryActivity* parent, const char16_t* title)
    {
        CGalleryActivity* folder = nullptr;
        CantFail(CGalleryActivity::CreateInstance(&folder));
        CantFail((parent != nullptr ? parent->GetActivities() : organization->GetActivities())->Add(folder));
        folder->SetParent(parent);
        folder->SetOrganization(organization);
        Describe(folder, title);
        return folder;
    }

    CGalleryFile* AddFile(CGalleryActivity* folder, const char16_t* title, const char16_t* href)
    {
        CGalleryFile* file = nullptr;
        CantFail(CGalleryFile::CreateInstance(&file));
        CantFail(folder->GetFiles()->Add(file));
        file->SetParent(folder);
        CantFail(file->SetHref(href));
        Describe(file, title);
        return file;
    }

    // The same with chosen identifiers (and an item's format).
    CGalleryOrganization* Organization(const char16_t* id, const char16_t* title)
    {
        CGalleryOrganization* organization = AddOrganization(title);
        CantFail(organization->GetMetadata()->SetIdentifier(id));
        return organization;
    }
    CGalleryActivity* Folder(CGalleryOrganization* organization, CGalleryActivity* parent, const char16_t* id,
                             const char16_t* title)
    {
        CGalleryActivity* folder = AddFolder(organization, parent, title);
        CantFail(folder->GetMetadata()->SetIdentifier(id));
        return folder;
    }
    CGalleryFile* Item(CGalleryActivity* folder, const char16_t* id, const char16_t* title, const char16_t* href,
                       const char16_t* format = u"")
    {
        CGalleryFile* file = AddFile(folder, title, href);
        CantFail(file->GetMetadata()->SetIdentifier(id));
        CantFail(file->GetMetadata()->SetFormat(format));
        return file;
    }

    // One organization whose topFolders top folders each hold subFolders
    // sub-folders; every folder is appended to folders, each top folder
    // before its sub-folders.
    CGalleryOrganization* AddFolderGrid(int topFolders, int subFolders, std::vector<CGalleryActivity*>& folders)
    {
        CGalleryOrganization* organization = AddOrganization(u"Grid");
        for (int t = 0; t < topFolders; ++t) {
            CGalleryActivity* top = AddFolder(organization, nullptr, u"Top");
            folders.push_back(top);
            for (int s = 0; s < subFolders; ++s)
                folders.push_back(AddFolder(organization, top, u"Sub"));
        }
        return organization;
    }

    // A title in English (none for null) and an identifier of its own.
    void Describe(CGalleryObject* object, const char16_t* title)
    {
        if (title != nullptr)
            CantFail(object->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title)));
        const std::u16string identifier = u"id-" + std::u16string(title != nullptr ? title : u"untitled") + u"-" +
                                          std::u16string(1, char16_t(u'a' + m_next % 26)) + Number(m_next / 26);
        ++m_next;
        CantFail(object->GetMetadata()->SetIdentifier(identifier.c_str()));
    }

    // The collection's folder and XML path ("imsmanifest.xml" in it); the
    // folder is made.
    void Place(const std::string& folder)
    {
        m_folder = folder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        CantFail(m_manifest->SetXmlPath(FilePathText::FromUtf8(folder + "/imsmanifest.xml").c_str()));
    }
    const std::string& FolderPath() const { return m_folder; }
    void Save() { CantFail(m_manifest->SaveChanges()); }

private:
    // Nothing for 0, so that the first 26 identifiers keep their short form.
    static std::u16string Number(int n)
    {
        if (n == 0)
            return std::u16string();
        std::u16string digits;
        for (; n > 0; n /= 10)
            digits.insert(digits.begin(), char16_t(u'0' + n % 10));
        return digits;
    }

    CGalleryManifest* m_manifest = nullptr;
    std::string m_folder;
    int m_next = 0;
};
