// Choosing the folder of My Content.
#include "gallery/model/Gallery.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/PreferenceStore.h"
#include "foundation/ResultCodes.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/threads/GalleryMultiprocHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

namespace {

CAtlString OnIdentifierHost(const char16_t* path)
{
    return CAtlString(u"http://") + CAtlString(kIdentifierHost) + CAtlString(path);
}

// The element of the list with the identifier; when there is none, a new
// one with that identifier and the title "My Content".
template <typename TCollection, typename T>
HRESULT FindOrAddNamed(TCollection* list, const CAtlString& identifier, T** out)
{
    *out = list->GetByIdentifier(identifier);
    // An element that already exists is returned as it is, and its title is left unchanged.
    if (*out != nullptr)
        return S_OK;
    HRESULT hr = CGallery::CreateRecordIn(list, out);
    if (FAILED(hr))
        return hr;
    // The identifier is set before the title. KeepFirstFailure reports the identifier's failure
    // ahead of the title's, and the new element stays in the list either way.
    hr = (*out)->GetMetadata()->SetIdentifier(identifier);
    KeepFirstFailure(
        hr, (*out)->GetMetadata()->GetTitle()->ReplaceString(CGallery::DefaultLanguage, CAtlString(u"My Content")));
    return hr;
}

HRESULT ReadOrMakeMyContent(CGalleryManifest* manifest, const COrvelDirectoryPath& folder)
{
    const COrvelFilePath file = folder.CreateFilePath(CAtlString(CGallery::ImsManifestXml));
    // An existing manifest is opened and any success code is reported as S_OK; an empty folder
    // instead gets a new, unsaved collection.
    if (file.FileExists()) {
        const HRESULT hr = manifest->Open(file.GetFilePathString(), nullptr, false);
        return FAILED(hr) ? hr : S_OK;
    }
    // A folder that cannot be made fails the save below.
    IgnoreResult(CDirectoryManipulator::CreateDirectory(folder), "the save reports a folder it cannot write");
    // The path is set first, so that SaveChanges in SetMyContentLocation writes the new manifest
    // into this folder.
    HRESULT hr = manifest->SetXmlPath(file.GetFilePathString());
    manifest->SetTemporary(false);
    KeepFirstFailure(hr, manifest->GetMetadata()->SetIdentifier(CGalleryMyContent::MyContentManifestIdentifier()));
    return hr;
}

} // namespace

HRESULT CGalleryMyContent::FindOrAddMyContent(CGalleryManifest* manifest, CGalleryOrganization** organization,
                                              CGalleryActivity** activity)
{
    // The organization comes first because the folder is looked up in that organization's own
    // list.
    HRESULT hr = FindOrAddNamed(manifest->GetOrganizations(), CGalleryMyContent::MyContentOrganizationIdentifier(),
                                organization);
    if (FAILED(hr))
        return hr;
    (*organization)->SetManifest(manifest);
    hr = FindOrAddNamed((*organization)->GetActivities(), CGalleryMyContent::MyContentActivityIdentifier(), activity);
    if (FAILED(hr))
        return hr;
    (*activity)->SetOrganization(*organization);
    return S_OK;
}

CAtlString CGalleryMyContent::MyContentManifestIdentifier()
{
    return OnIdentifierHost(u"/default?manifest=My%20Content");
}

CAtlString CGalleryMyContent::MyContentOrganizationIdentifier()
{
    return OnIdentifierHost(u"/default?organization=My%20Content");
}

CAtlString CGalleryMyContent::MyContentActivityIdentifier()
{
    return OnIdentifierHost(u"/My%20Content");
}

HRESULT CGalleryMyContent::SetMyContentLocation(const COrvelDirectoryPath& folder)
{
    CGalleryManifest* manifest = nullptr;
    HRESULT hr = CGalleryManifest::CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    CGalleryOrganization* organization = nullptr;
    CGalleryActivity* activity = nullptr;
    // Each step runs only while the ones before it succeeded, so the first failure is the one
    // returned.
    hr = ReadOrMakeMyContent(manifest, folder);
    if (SUCCEEDED(hr))
        hr = FindOrAddMyContent(manifest, &organization, &activity);
    if (SUCCEEDED(hr))
        hr = manifest->SaveChanges();
    if (FAILED(hr)) {
        // Nothing global has changed yet; the collection read is let go.
        CGallery::DisposeRecord(&manifest);
        return hr;
    }

    // The preference is written, the old collection noted and the new one set inside one locked
    // step.
    CGallery::Lock();
    IgnoreResult(WritePreferenceString(kUserPreferences, CAtlString(CGallery::PreferencesPath),
                                       CAtlString(u"DefaultManifest"), CAtlString(manifest->GetXmlPath()),
                                       CAtlString(CGallery::PreferenceFile)),
                 "an unstored choice only holds until the program ends");
    CGalleryManifest* previous = CGallery::GetMyContentManifest();
    CGallery::SetMyContent(manifest, organization, activity);
    CGallery::Unlock();

    // Observers are told after the lock is released.
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, activity);
    // The old collection is released only when there was one and it is not the new one, with the
    // lock taken again for the release.
    if (previous != nullptr && previous != manifest) {
        // The watcher may be reading it anew with the lock released.
        CGallery::Lock();
        CGalleryMultiprocHelper::Release(previous);
        CGallery::Unlock();
    }
    // S_OK even when the preference could not be stored.
    return S_OK;
}
