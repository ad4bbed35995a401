// A search text as the user types or pastes it (UTF-8, decoded as the
// window hands it over), searched over a small fixed gallery: the cutting
// into terms and phrases, the matching of every term against titles and
// keywords, and the spellings proposed when nothing matches.
//
// Outcome: Accepted when the text has a term, Rejected otherwise. No term is
// empty or begins with white space, the search ends, what it finds belongs
// to the gallery, and it proposes at most twelve spellings.
#include "targets/FuzzTargets.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/text/GalleryStringCollection.h"

namespace {

// The gallery searched: one collection, two folders, a few items with titles
// and keywords in three scripts and the formats the special words find.
struct CFuzzSearchGallery
{
    CFuzzSearchGallery()
    {
        CGalleryOrganization* organization = nullptr;
        if (FAILED(CGalleryManifest::CreateInstance(&manifest)) ||
            FAILED(CGalleryOrganization::CreateInstance(&organization)) ||
            FAILED(manifest->GetOrganizations()->Add(organization)))
            return;
        organization->SetManifest(manifest);
        CGalleryActivity* top = Folder(organization, nullptr, u"Fruit");
        CGalleryActivity* sub = Folder(organization, top, u"Trees");
        if (top == nullptr || sub == nullptr)
            return;
        Item(top, u"Red Apple", u"fruit orchard", u"image/png");
        Item(top, u"日本のりんご", u"果物", u"application/x-shockwave-flash");
        Item(sub, u"사과 나무", u"tree", u"audio/mp3;x-quelbrix-vantrica-sound=yes");
        Item(sub, u"Colour Tree", u"lesson", u"image/xml+svg;x-quelbrix-gallery-lessonactivity=yes");
        ready = true;
    }
    CGalleryActivity* Folder(CGalleryOrganization* organization, CGalleryActivity* parent, const char16_t* title)
    {
        CGalleryActivity* folder = nullptr;
        if (FAILED(CGalleryActivity::CreateInstance(&folder)) ||
            FAILED((parent != nullptr ? parent->GetActivities() : organization->GetActivities())->Add(folder)))
            return nullptr;
        folder->SetParent(parent);
        folder->SetOrganization(organization);
        return SUCCEEDED(folder->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(title))) ? folder : nullptr;
    }
    void Item(CGalleryActivity* folder, const char16_t* title, const char16_t* keyword, const char16_t* format)
    {
        CGalleryFile* file = nullptr;
        if (FAILED(CGalleryFile::CreateInstance(&file)) || FAILED(folder->GetFiles()->Add(file)))
            return;
        file->SetParent(folder);
        CGalleryMetadata* metadata = file->GetMetadata();
        if (FAILED(metadata->GetTitle()->ReplaceString(u"en", CAtlString(title))) ||
            FAILED(metadata->GetKeywords()->ReplaceString(u"en", CAtlString(keyword))) ||
            FAILED(metadata->SetFormat(format)))
            ready = false;
    }

    CGalleryManifest* manifest = nullptr;
    bool ready = false;
};

bool IsSearchSeparator(char16_t c)
{
    for (const char16_t* s = CGallery::WhitespaceChars; *s != 0; ++s)
        if (*s == c)
            return true;
    return false;
}

} // namespace

FuzzOutcome FuzzGallerySearch(const uint8_t* data, size_t size)
{
    static CFuzzSearchGallery gallery;
    static CGallerySearchResults* search = nullptr;
    if (!gallery.ready || (search == nullptr && FAILED(CGallerySearchResults::CreateInstance(&search))))
        return FuzzOutcome::Rejected;
    const CAtlString text = CGallery::UTF8(CAtlStringA(reinterpret_cast<const char*>(data), int(size)));

    CAtlArray<CAtlString> terms;
    CGallerySearchResults::GetTerms(text.GetString(), terms);
    for (UINT i = 0; i < terms.GetCount(); ++i) {
        FuzzCheck(!CGallery::IsEmptyString(terms[i].GetString()), "an empty term");
        FuzzCheck(!IsSearchSeparator(terms[i][0]), "a term that begins with white space");
        FuzzCheck(_SuggestionDistance(terms[i].GetString(), u"Red Apple") <=
                      CGallerySearchResults::NoSuggestionDistance,
                  "a distance beyond the largest");
    }

    CGallery::SetStockManifest(gallery.manifest);
    CGalleryFileCollection* files = nullptr;
    CGalleryActivityCollection* folders = nullptr;
    CGalleryStringCollection* suggestions = nullptr;
    HRESULT hr = E_FAIL;
    if (SUCCEEDED(CGalleryFileCollection::CreateInstance(&files)) &&
        SUCCEEDED(CGalleryActivityCollection::CreateInstance(&folders)) &&
        SUCCEEDED(CGalleryStringCollection::CreateInstance(&suggestions))) {
        hr = search->Search(text.GetString(), files, folders, suggestions);
        FuzzCheck(hr == (terms.IsEmpty() ? S_FALSE : S_OK), "a search that failed or found terms it had not");
        for (uint32_t i = 0; i < files->GetCount(); ++i)
            FuzzCheck(files->GetAt(i)->GetManifest() == gallery.manifest, "a found item from nowhere");
        FuzzCheck(suggestions->GetCount() <= CGallerySearchResults::MaxSuggestions, "too many suggestions");
        FuzzCheck(suggestions->GetCount() == 0 || (files->GetCount() == 0 && folders->GetCount() == 0),
                  "suggestions beside hits");
    }
    CGalleryFileCollection::DeleteInstance(&files);
    CGalleryActivityCollection::DeleteInstance(&folders);
    CGalleryStringCollection::DeleteInstance(&suggestions);
    CGallery::SetStockManifest(nullptr);
    return terms.IsEmpty() ? FuzzOutcome::Rejected : FuzzOutcome::Accepted;
}
