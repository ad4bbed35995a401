// Seeds of the collection manifest reader: a collection written by our own
// writer (nested folders, every metadata field, the versions list), and
// small documents in the forms other writers use (a declaration and a
// document type, comments, CDATA, character references, blanks before "/>").
#include "targets/SeedInputs.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestCache.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

namespace {

// Creates one record of type T through its static CreateInstance, which fills the pointer passed
// in; in WrittenCollection only the manifest is released directly, and every other record is first
// added to a parent's collection.
template <typename T>
T* Make()
{
    T* record = nullptr;
    CantFail(T::CreateInstance(&record));
    return record;
}

// Gives any gallery object an identifier and an English title; the loop below adds a German title
// to the same title collection of each file.
void Describe(CGalleryObject* object, const char16_t* identifier, const char16_t* title)
{
    CantFail(object->GetMetadata()->SetIdentifier(identifier));
    CantFail(object->GetMetadata()->GetTitle()->Add(u"en", title));
}

// The seed collection as our XML writer or our cache writer writes it.
std::string WrittenCollection(bool asCache)
{
    // Builds a tree two folders deep: the manifest holds one organization, that holds folder, and
    // folder holds sub. Each child is added to its parent's collection and then given its back
    // links, so both directions are set before the tree is written.
    CGalleryManifest* manifest = Make<CGalleryManifest>();
    Describe(manifest, u"http://www.orvel.invalid/uniqueid?type=manifest&id=1", u"Seeds");
    // An English version string gives the written text a versions list.
    CantFail(manifest->GetStringVersions()->Add(u"en", u"1.0"));
    CGalleryOrganization* organization = Make<CGalleryOrganization>();
    CantFail(manifest->GetOrganizations()->Add(organization));
    organization->SetManifest(manifest);
    // The ampersand and angle brackets put a title in the seed that XML output has to escape.
    Describe(organization, u"org", u"Shapes & <lines>");
    CGalleryActivity* folder = Make<CGalleryActivity>();
    CantFail(organization->GetActivities()->Add(folder));
    folder->SetOrganization(organization);
    // The title's last character lies above U+FFFF, so in UTF-16 it is a surrogate pair.
    Describe(folder, u"folder", u"Flowers \U0001F33B");
    CGalleryActivity* sub = Make<CGalleryActivity>();
    CantFail(folder->GetActivities()->Add(sub));
    // sub alone gets a parent folder; the top folder is linked only to the organization.
    sub->SetParent(folder);
    sub->SetOrganization(organization);
    Describe(sub, u"sub", u"Leaves");
    // One file per folder: "sun" in the top folder has a space in its href, and "oak" in sub has a
    // subfolder path and quotes in its title.
    const struct {
        CGalleryActivity* parent;
        const char16_t* identifier;
        const char16_t* title;
        const char16_t* href;
    } files[] = {{folder, u"sun", u"Sunflower", u"sun flower.galleryitem"},
                 {sub, u"oak", u"Oak \"leaf\"", u"pictures/oak.galleryitem"}};
    for (const auto& f : files) {
        CGalleryFile* file = Make<CGalleryFile>();
        CantFail(f.parent->GetFiles()->Add(file));
        file->SetParent(f.parent);
        CantFail(file->SetHref(f.href));
        Describe(file, f.identifier, f.title);
        // Both files get the same full set of fields, so each field shows up twice in the seed.
        CGalleryMetadata* metadata = file->GetMetadata();
        CantFail(metadata->GetTitle()->Add(u"de", u"Sonnenblume"));
        CantFail(metadata->GetKeywords()->Add(u"en", u"plant"));
        CantFail(metadata->SetFormat(u"image/png"));
        CantFail(metadata->SetVersion(u"2009-03-05"));
        CantFail(metadata->SetSortOverride(u"0001"));
        CantFail(metadata->SetOriginalId(u"original"));
        CantFail(metadata->SetShowInLanguages(u"en"));
        // The minimum and maximum requirements are both keyed by the same program name.
        CantFail(metadata->GetMinimumRequirements()->Add(u"x-quelbrix-vantrica", u"9.5"));
        CantFail(metadata->GetMaximumRequirements()->Add(u"x-quelbrix-vantrica", u"10.0"));
        metadata->SetCreationDateTime(CGalleryMetadata::ParseDateTime(u"2009-03-05T10:20:30"));
    }
    // The XML text is taken first; for a cache seed it is then replaced by the serialized bytes,
    // copied one unsigned char at a time.
    std::string text = manifest->XmlText();
    if (asCache) {
        std::vector<unsigned char> bytes;
        CantFail(GalleryManifestCache::Serialize(*manifest, bytes));
        text.assign(bytes.begin(), bytes.end());
    }
    // Release comes only after the text has been copied into the returned string.
    manifest->Dispose();
    CGalleryManifest::DeleteInstance(&manifest);
    return text;
}

} // namespace

// Each seed names a target, a file name and its bytes. The manifest and installed targets share
// the same written XML, and the cache target gets the serialized form of the same tree.
void AddGalleryManifestSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"gallery_manifest", "collection.xml", WrittenCollection(false)});
    seeds.push_back({"gallery_cache", "collection.cache", WrittenCollection(true)});
    seeds.push_back({"gallery_installed", "collection.xml", WrittenCollection(false)});
    // Index records with a space in a name, a nested path, a parent-directory path, a character
    // reference and an escaped ampersand.
    seeds.push_back({"gallery_index", "items.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<content><items>\n"
                     "<record name=\"Sun flower\" file=\"a.pwg\"/>\n<record name=\"Deeper\" file=\"sub/b.pwg\"/>\n"
                     "<record name=\"Refused\" file=\"fail.pwg\"/>\n"
                     "<record name=\"Caf&#xE9; &amp; more\" file=\"../outside.pwg\"/>\n</items></content>\n"});
    // A root with no children is the smallest index document.
    seeds.push_back({"gallery_index", "empty.xml", "<content/>"});
    // Versions and metadata with no organizations or resources; one string has a language and one
    // has none.
    seeds.push_back({"gallery_installed", "strings.xml",
                     "<manifest><orvelgallery:stringversions><lom:string language=\"en\">1.0</lom:string>"
                     "</orvelgallery:stringversions><metadata><lom:lom><lom:lifeCycle><lom:version>"
                     "<lom:string>v</lom:string></lom:version></lom:lifeCycle><lom:general><lom:identifier>"
                     "<lom:entry>p</lom:entry></lom:identifier></lom:general></lom:lom></metadata></manifest>"});
    // One document holds a declaration, a document type with an internal entity, a comment naming
    // an element, a namespaced attribute, a title mixing references and CDATA, nested items, an
    // identifierref to a resource, empty metadata in both spellings, and a processing instruction.
    seeds.push_back(
        {"gallery_manifest", "forms.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE manifest [ <!ENTITY e \"<x>\"> ]>\n"
         "<!-- <organization> in a comment -->\n<manifest identifier=\"id1\">\n <organizations default=\"o\">\n"
         "  <organization identifier=\"o\" orvelgallery:readonly=\"true\">\n   <title>Caf&#xE9; &amp; <![CDATA[<b>]]></title>\n"
         "   <item identifier=\"f\">\n    <title>&#x1F33B;</title>\n"
         "    <item identifier=\"i\" identifierref=\"r\"><title>x</title><metadata><lom:lom><lom:general>"
         "<orvelgallery:sortoverride><lom:string>a</lom:string></orvelgallery:sortoverride></lom:general>"
         "</lom:lom></metadata></item>\n"
         "    <metadata />\n   </item>\n   <metadata/>\n  </organization>\n </organizations>\n"
         " <resources><?pi data?><resource identifier=\"r\" href=\"a.galleryitem\" /></resources>\n</manifest>\n"});
}
