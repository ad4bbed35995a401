/*
 * Builds gallery identifiers, changes the current language under the lock, and writes a list of
 * item files out as a new collection. ExportFilePathsAsCollection creates a manifest owned by a
 * local CCollectionTree, fills its metadata, adds one organization with one top folder, then adds
 * a file record per item and saves. The organization's and folder's metadata are copies of the
 * collection's, each with a child identifier. Each stage returns at its first failure, so nothing
 * is saved after an earlier step failed, and the tree is disposed on every way out.
 */
#include "gallery/model/Gallery.h"

#include "foundation/Guid.h"
#include "foundation/ResultCodes.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

namespace {

// A collection tree made here, released whole when it goes.
struct CCollectionTree
{
    // Runs on each return of ExportFilePathsAsCollection, so the manifest and everything added
    // under it is released whether or not saving succeeded.
    ~CCollectionTree()
    {
        // The pointer starts null and stays so when nothing was created into it.
        if (m_pManifest == nullptr)
            return;
        CGallery::DisposeRecord(&m_pManifest);
    }

    CGalleryManifest* m_pManifest = nullptr;
};

// A part of a new collection: the collection's record under an identifier
// of its own below the collection's.
HRESULT CopyAsChild(const CGalleryMetadata& collection, const CAtlString& leaf, CGalleryMetadata* target)
{
    HRESULT hr = collection.CopyTo(target);
    KeepFirstFailure(hr, target->SetIdentifier(CGallery::NewIdentifier(CAtlString(collection.GetIdentifier()), leaf)));
    // A new part, no copy of another object.
    KeepFirstFailure(hr, target->SetOriginalId(nullptr));
    return hr;
}

} // namespace

HRESULT CGallery::SetCurrentLanguage(const char16_t* language, bool notify)
{
    // The lock covers only the language change, not the notification.
    Lock();
    const HRESULT hr = CGalleryLanguage::SetCurrentLanguage(language);
    Unlock();
    if (FAILED(hr))
        return hr;
    // Outside the lock: an observer may hand the news to a thread that
    // waits for it.
    if (notify)
        NotifyObservers(eGalleryNotifyLanguageChanged, nullptr);
    return S_OK;
}

CAtlString CGallery::NewGuid()
{
    return CAtlString(NewRandomUuidText().c_str());
}

CAtlString CGallery::NewIdentifier(const CAtlString& type)
{
    // Example: an empty type gives "...uniqueid?type=unknown&id=<GUID>".
    const CAtlString kind = type.IsEmpty() ? CAtlString(u"unknown") : type;
    return CAtlString("http://") + CAtlString(kIdentifierHost) + CAtlString(u"/uniqueid?type=") + kind +
           CAtlString(u"&id=") + NewGuid();
}

CAtlString CGallery::NewIdentifier(const CAtlString& parent, const CAtlString& leaf)
{
    // Example: parent "P" with an empty leaf gives "P/<new GUID>"; an empty parent first gets a
    // fresh activity identifier.
    const CAtlString base = parent.IsEmpty() ? NewIdentifier(CAtlString(u"activity")) : parent;
    return base + CAtlString(u"/") + (leaf.IsEmpty() ? NewGuid() : leaf);
}

HRESULT CGallery::ExportFilePathsAsCollection(const COrvelDirectoryPath& folder, const CAtlArray<COrvelFilePath>& items,
                                              const COrvelFilePath& file)
{
    CCollectionTree tree;
    HRESULT hr = CGalleryManifest::CreateInstance(&tree.m_pManifest);
    if (FAILED(hr))
        return hr;
    CGalleryManifest* manifest = tree.m_pManifest;
    // The item files stay where they are: the collection's folder is theirs.
    hr = manifest->SetXmlPath(folder.CreateFilePath(ImsManifestXml).GetFilePathString());
    CGalleryMetadata* metadata = manifest->GetMetadata();
    // One timestamp feeds both the creation time and the version text, so the two agree.
    const uint32_t now = CGalleryMetadata::NowDateTime();
    metadata->SetCreationDateTime(now);
    KeepFirstFailure(hr, metadata->SetVersion(CGalleryMetadata::FormatDateTime(now, false)));
    KeepFirstFailure(hr, metadata->SetIdentifier(NewIdentifier(CAtlString(u"manifest"))));
    KeepFirstFailure(hr, metadata->GetTitle()->ReplaceString(DefaultLanguage, file.GetBaseFileName()));

    CGalleryOrganization* organization = nullptr;
    // Checked only after the whole metadata chain, so a failure in any of those steps returns
    // before an organization is added.
    if (FAILED(hr))
        return hr;
    hr = manifest->AddOrganization(&organization);
    if (FAILED(hr))
        return hr;
    hr = CopyAsChild(*metadata, CAtlString(u"organization"), organization->GetMetadata());

    CGalleryActivity* activity = nullptr;
    if (FAILED(hr))
        return hr;
    hr = organization->AddTopFolder(&activity);
    if (FAILED(hr))
        return hr;
    hr = CopyAsChild(*metadata, CAtlString(u"activity"), activity->GetMetadata());

    // The loop ends at the first failed item; the records already added are released with the
    // tree, and SaveAs is never reached.
    for (UINT i = 0; i < items.GetCount() && SUCCEEDED(hr); ++i) {
        CGalleryFile* item = nullptr;
        hr = CreateRecordIn(activity->GetFiles(), &item);
        if (FAILED(hr))
            break;
        item->SetParent(activity);
        // The href is only the file name, resolved against the items' folder given to SetXmlPath.
        hr = item->SetHref(items[i].GetFileName());
        if (SUCCEEDED(hr))
            hr = item->GetMetadata()->Load(items[i]);
    }
    if (FAILED(hr))
        return hr;
    return manifest->SaveAs(file.GetFilePathString(), false);
}
