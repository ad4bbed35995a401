// Seeds of the binary cache reader: the caches our engine writes for
// collections of several shapes, so that the fuzzer starts from every kind
// of record the cache holds: an empty collection; several organizations,
// one read-only, with empty folders; folders nested deep, with items at
// every level; many items with every metadata field in several languages;
// a collection read from another writer's XML; a placeholder for a
// collection whose file is gone.
#include "targets/SeedInputs.h"

#include "foundation/Check.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestCache.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/manifest/GallerySax.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/text/GalleryLanguageStringCollection.h"

#include <functional>
#include <string>

namespace {

// Gives any gallery object, whether collection, organization, folder or item, its identifier and
// an English title; every seed names its objects through here.
void Name(CGalleryObject* object, const std::u16string& identifier, const std::u16string& title)
{
    CantFail(object->GetMetadata()->SetIdentifier(identifier.c_str()));
    CantFail(object->GetMetadata()->GetTitle()->Add(u"en", title.c_str()));
}

// Creates the organization's record in the collection's list and sets its manifest back-link
// before naming it, so "o1" is titled "Organization o1".
CGalleryOrganization* AddOrganization(CGalleryManifest* manifest, const std::u16string& identifier)
{
    CGalleryOrganization* organization = nullptr;
    CantFail(CGallery::CreateRecordIn(manifest->GetOrganizations(), &organization));
    organization->SetManifest(manifest);
    Name(organization, identifier, u"Organization " + identifier);
    return organization;
}

// A null parent puts the new folder among the organization's top folders, and any other parent
// nests it in that parent's activities; the organization link is set in both cases.
CGalleryActivity* AddFolder(CGalleryOrganization* organization, CGalleryActivity* parent,
                            const std::u16string& identifier)
{
    CGalleryActivity* folder = nullptr;
    CantFail(
        CGallery::CreateRecordIn(parent != nullptr ? parent->GetActivities() : organization->GetActivities(), &folder));
    folder->SetParent(parent);
    folder->SetOrganization(organization);
    Name(folder, identifier, u"Folder " + identifier);
    return folder;
}

// The item's href is its identifier plus ".galleryitem", so "ia" gets "ia.galleryitem".
CGalleryFile* AddItem(CGalleryActivity* folder, const std::u16string& identifier)
{
    CGalleryFile* file = nullptr;
    CantFail(CGallery::CreateRecordIn(folder->GetFiles(), &file));
    file->SetParent(folder);
    CantFail(file->SetHref((identifier + u".galleryitem").c_str()));
    Name(file, identifier, u"Item " + identifier);
    return file;
}

// Every field of an item's record, in three languages.
void Fill(CGalleryFile* file, int n)
{
    CGalleryMetadata* metadata = file->GetMetadata();
    CantFail(metadata->GetTitle()->Add(u"fr", u"Objet \u00E9t\u00E9"));
    CantFail(metadata->GetTitle()->Add(u"ja", u"\u732B"));
    CantFail(metadata->GetKeywords()->Add(u"en", u"plant"));
    CantFail(metadata->GetKeywords()->Add(u"de", u"Pflanze"));
    // Formats alternate with n: even items get image/png, odd ones the page type.
    CantFail(metadata->SetFormat(n % 2 == 0 ? u"image/png" : u"application/x-vantrica-page"));
    CantFail(metadata->SetVersion(u"2011-04-05"));
    // The sort override is one letter, 'a' + n % 26, so item 3 gets "d".
    CantFail(metadata->SetSortOverride(std::u16string(1, char16_t(u'a' + n % 26)).c_str()));
    CantFail(metadata->SetOriginalId(u"original"));
    CantFail(metadata->SetShowInLanguages(u"en,fr"));
    CantFail(metadata->GetMinimumRequirements()->Add(u"x-quelbrix-vantrica", u"9.5"));
    CantFail(metadata->GetMaximumRequirements()->Add(u"x-quelbrix-vantrica", u"11.0"));
    // The creation time comes from parsing the text, so the seed holds whatever ParseDateTime
    // makes of it.
    metadata->SetCreationDateTime(CGalleryMetadata::ParseDateTime(u"2011-04-05T06:07:08"));
}

// The cache our writer writes for the collection that build makes.
std::string CacheOf(const std::function<void(CGalleryManifest*)>& build)
{
    CGalleryManifest* manifest = nullptr;
    CantFail(CGalleryManifest::CreateInstance(&manifest));
    // Set before build runs, so each collection has an XML path even when build sets none.
    CantFail(manifest->SetXmlPath(u"/collections/seed/imsmanifest.xml"));
    build(manifest);
    std::vector<unsigned char> bytes;
    CantFail(GalleryManifestCache::Serialize(*manifest, bytes));
    // Dispose comes before DeleteInstance, the same order the fuzz collection's destructor uses.
    manifest->Dispose();
    CGalleryManifest::DeleteInstance(&manifest);
    // Built from the byte range, so zero bytes inside the image are kept.
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Each seed is its target's folder, a file name and the cache bytes that CacheOf builds from the
// lambda.
void AddGalleryCacheSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"gallery_cache", "empty.cache",
                     CacheOf([](CGalleryManifest* manifest) { Name(manifest, u"empty", u"Empty"); })});
    seeds.push_back({"gallery_cache", "organizations.cache", CacheOf([](CGalleryManifest* manifest) {
                         Name(manifest, u"organizations", u"Organizations");
                         // Two string versions, en 1.0 and fr 2.0, give the collection's
                         // language-version list entries.
                         CantFail(manifest->GetStringVersions()->Add(u"en", u"1.0"));
                         CantFail(manifest->GetStringVersions()->Add(u"fr", u"2.0"));
                         for (const char16_t* id : {u"o1", u"o2", u"o3"}) {
                             CGalleryOrganization* organization = AddOrganization(manifest, id);
                             // Only "o2" has '2' as its second character, so exactly one of the
                             // three organizations is read-only.
                             organization->SetReadOnly(id[1] == u'2');
                             // Each organization gets one top folder with no items, "o1-empty" and
                             // so on.
                             AddFolder(organization, nullptr, std::u16string(id) + u"-empty");
                         }
                     })});
    seeds.push_back({"gallery_cache", "nested.cache", CacheOf([](CGalleryManifest* manifest) {
                         Name(manifest, u"nested", u"Nested");
                         CGalleryOrganization* organization = AddOrganization(manifest, u"o");
                         CGalleryActivity* parent = nullptr;
                         // Eight levels, each folder the parent of the next, with one item per
                         // level: "level0" holds "item0" and "level1", down to "level7" with
                         // "item7".
                         for (int depth = 0; depth < 8; ++depth) {
                             const std::u16string level(1, char16_t(u'0' + depth));
                             parent = AddFolder(organization, parent, u"level" + level);
                             AddItem(parent, u"item" + level);
                         }
                     })});
    seeds.push_back({"gallery_cache", "items.cache", CacheOf([](CGalleryManifest* manifest) {
                         Name(manifest, u"items", u"Items");
                         CGalleryActivity* folder = AddFolder(AddOrganization(manifest, u"o"), nullptr, u"f");
                         // 24 items, "ia" to "ix", each filled with every metadata field.
                         for (int n = 0; n < 24; ++n)
                             Fill(AddItem(folder, u"i" + std::u16string(1, char16_t(u'a' + n))), n);
                     })});
    seeds.push_back({"gallery_cache", "other_writer.cache", CacheOf([](CGalleryManifest* manifest) {
                         // The text is the gallery_manifest target's "forms.xml" seed, read by the
                         // SAX handler into this collection, so the cache records what that XML
                         // reader builds.
                         const std::string text = SeedBytes(AddGalleryManifestSeeds, "gallery_manifest", "forms.xml");
                         ORVELSaxOpenXmlHandler handler(manifest, nullptr);
                         CantFail(ORVELSax::ReadXml(text.data(), static_cast<unsigned long>(text.size()), &handler));
                     })});
    seeds.push_back({"gallery_cache", "placeholder.cache", CacheOf([](CGalleryManifest* manifest) {
                         // No Name call here: the collection holds only what OpenDisconnected sets
                         // up from the given path.
                         CantFail(manifest->OpenDisconnected(u"/shares/team/imsmanifest.xml", nullptr, false));
                     })});
}
