// A language pack, "i18n.xml", as a content server or a folder of packs
// hands it over, read and then applied to a small collection made for each
// run (a collection "lesson" with a folder "f1" holding items "a" and "b").
//
// Outcome: Accepted when the whole pack was read. Our writer then writes
// it, the written text reads back with the same records, and writing that
// again gives the same bytes; applying the pack to the collection leaves
// one that our writer writes and whose texts read back.
#include "targets/FuzzTargets.h"
#include "targets/GalleryCollection.h"
#include "targets/GalleryI18NChecks.h"

#include "foundation/Check.h"
#include "foundation/ResultCodes.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryI18N.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryManifestReader.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/manifest/GallerySax.h"

#include <string>

namespace {

template <typename T>
T* MakeI18NRecord()
{
    T* record = nullptr;
    CantFail(T::CreateInstance(&record));
    return record;
}

void DescribeI18NRecord(CGalleryObject* object, const char16_t* identifier, const char16_t* title)
{
    CantFail(object->GetMetadata()->SetIdentifier(identifier));
    CantFail(object->GetMetadata()->GetTitle()->Add(u"en", title));
    CantFail(object->GetMetadata()->GetTitle()->Add(u"fr", title));
    CantFail(object->GetMetadata()->GetKeywords()->Add(u"fr", u"mot"));
}

// The collection's XML, made once.
const std::string& I18NCollectionText()
{
    static const std::string text = [] {
        CFuzzCollection collection;
        CGalleryManifest* manifest = collection.Get();
        DescribeI18NRecord(manifest, u"lesson", u"Lesson");
        CantFail(manifest->GetStringVersions()->Add(u"fr", u"1"));
        CGalleryOrganization* organization = MakeI18NRecord<CGalleryOrganization>();
        CantFail(manifest->GetOrganizations()->Add(organization));
        organization->SetManifest(manifest);
        DescribeI18NRecord(organization, u"org", u"Org");
        CGalleryActivity* folder = MakeI18NRecord<CGalleryActivity>();
        CantFail(organization->GetActivities()->Add(folder));
        folder->SetOrganization(organization);
        DescribeI18NRecord(folder, u"f1", u"Folder");
        for (const char16_t* identifier : {u"a", u"b"}) {
            CGalleryFile* file = MakeI18NRecord<CGalleryFile>();
            CantFail(folder->GetFiles()->Add(file));
            file->SetParent(folder);
            CantFail(file->SetHref(u"item.galleryitem"));
            DescribeI18NRecord(file, identifier, identifier);
        }
        return manifest->XmlText();
    }();
    return text;
}

} // namespace

FuzzOutcome FuzzGalleryI18N(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    CGalleryI18N pack;
    if (pack.Read(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size)) != S_OK)
        return FuzzOutcome::Rejected;

    CheckI18NRoundTrip(pack);

    CFuzzCollection collection;
    ORVELSaxOpenXmlHandler handler(collection.Get(), nullptr);
    const std::string& text = I18NCollectionText();
    FuzzCheck(ORVELSax::ReadXml(text.data(), static_cast<unsigned long>(text.size()), &handler) == S_OK,
              "the run's collection cannot be read");
    const HRESULT hr = pack.Update(collection.Get());
    FuzzCheck(hr == S_OK || hr == S_FALSE, "applying a pack failed");
    const std::string translated = collection.Get()->XmlText();
    FuzzCheck(!translated.empty(), "a translated collection was not written");
    CFuzzCollection again;
    ORVELSaxOpenXmlHandler againHandler(again.Get(), nullptr);
    FuzzCheck(ORVELSax::ReadXml(translated.data(), static_cast<unsigned long>(translated.size()), &againHandler) == S_OK,
              "a translated collection cannot be read");
    return FuzzOutcome::Accepted;
}
