// Builds small gallery trees for tests: a collection with organizations,
// folders and items, each with a title and an identifier, released whole
// when the builder goes.
#pragma once

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <gtest/gtest.h>

#include <string>

// The builder owns the manifest. Every object it adds is placed in the manifest's collections, so
// the manifest's disposal in the destructor releases them. Copying is deleted because two copies
// would release the same manifest twice.
class GalleryTree
{
public:
    GalleryTree() { EXPECT_EQ(CGalleryManifest::CreateInstance(&m_manifest), S_OK); }
    ~GalleryTree()
    {
        // The gallery's My Content setting is cleared before disposal, so the global cannot
        // outlive the tree it may refer to.
        CGallery::SetMyContent(nullptr, nullptr, nullptr);
        m_manifest->Dispose();
        CGalleryManifest::DeleteInstance(&m_manifest);
    }
    GalleryTree(const GalleryTree&) = delete;
    GalleryTree& operator=(const GalleryTree&) = delete;

    CGalleryManifest* Manifest() const { return m_manifest; }

    CGalleryOrganization* AddOrganization(const char16_t* title, bool readOnly = false)
    {
        CGalleryOrganization* organization = nullptr;
        EXPECT_EQ(CGalleryOrganization::CreateInstance(&organization), S_OK);
        EXPECT_EQ(m_manifest->GetOrganizations()->Add(organization), S_OK);
        // The object goes into the manifest's collection, and it also receives a back-pointer to
        // the manifest; both links are set.
        organization->SetManifest(m_manifest);
        organization->SetReadOnly(readOnly);
        Describe(organization, title);
        return organization;
    }

    // A top-level folder of the organization, or a sub-folder of parent.
    CGalleryActivity* AddFolder(CGalleryOrganization* organization, CGalleryActivity* parent, const char16_t* title)
    {
        CGalleryActivity* folder = nullptr;
        EXPECT_EQ(CGalleryActivity::CreateInstance(&folder), S_OK);
        // A null parent puts the folder at the organization's top level; otherwise it goes into
        // the parent's sub-folders, and that parent becomes its recorded parent.
        EXPECT_EQ((parent != nullptr ? parent->GetActivities() : organization->GetActivities())->Add(folder), S_OK);
        folder->SetParent(parent);
        folder->SetOrganization(organization);
        Describe(folder, title);
        return folder;
    }

    CGalleryFile* AddFile(CGalleryActivity* folder, const char16_t* title, const char16_t* href)
    {
        CGalleryFile* file = nullptr;
        EXPECT_EQ(CGalleryFile::CreateInstance(&file), S_OK);
        EXPECT_EQ(folder->GetFiles()->Add(file), S_OK);
        file->SetParent(folder);
        EXPECT_EQ(file->SetHref(href), S_OK);
        Describe(file, title);
        return file;
    }

    // The same with chosen identifiers (and an item's format).
    CGalleryOrganization* Organization(const char16_t* id, const char16_t* title)
    {
        CGalleryOrganization* organization = AddOrganization(title);
        // The identifier given here replaces the one that Describe generated.
        EXPECT_EQ(organization->GetMetadata()->SetIdentifier(id), S_OK);
        return organization;
    }
    CGalleryActivity* Folder(CGalleryOrganization* organization, CGalleryActivity* parent, const char16_t* id,
                             const char16_t* title)
    {
        CGalleryActivity* folder = AddFolder(organization, parent, title);
        EXPECT_EQ(folder->GetMetadata()->SetIdentifier(id), S_OK);
        return folder;
    }
    CGalleryFile* Item(CGalleryActivity* folder, const char16_t* id, const char16_t* title, const char16_t* href,
                       const char16_t* format = u"")
    {
        CGalleryFile* file = AddFile(folder, title, href);
        EXPECT_EQ(file->GetMetadata()->SetIdentifier(id), S_OK);
        // An item without a stated format gets the empty string.
        EXPECT_EQ(file->GetMetadata()->SetFormat(format), S_OK);
        return file;
    }

    // A title in English (none for null) and an identifier of its own.
    void Describe(CGalleryObject* object, const char16_t* title)
    {
        if (title != nullptr) {
            // The title is stored under the language "en".
            EXPECT_EQ(object->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title)), S_OK);
        }
        // The identifier takes the form "id-<title>-<letter>", with the letter cycling a to z over
        // all calls. For example, the third object described, titled "Docs", gets "id-Docs-c", and
        // the 29th would reuse "c".
        const std::u16string identifier = u"id-" + std::u16string(title != nullptr ? title : u"untitled") + u"-" +
                                          std::u16string(1, char16_t(u'a' + m_next++ % 26));
        EXPECT_EQ(object->GetMetadata()->SetIdentifier(identifier.c_str()), S_OK);
    }

private:
    CGalleryManifest* m_manifest = nullptr;
    // This counts every Describe call across all objects, not per title.
    int m_next = 0;
};
