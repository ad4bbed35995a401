// Setting up a collection in a folder the user adds to the gallery.
#include "gallery/manifest/GalleryManifest.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"

namespace {

// A copy of the collection's metadata under an identifier of its own.
HRESULT Describe(const CGalleryManifest* manifest, CGalleryObject* object, const char16_t* type)
{
    // Describe works by copying the manifest's metadata into the object through CopyTo. CopyTo
    // sets the object's original id to the manifest's identifier, or to the manifest's own
    // original id when it has one. The object's identifier is then replaced by a new one made from
    // the type text, so the object keeps the manifest's title and version but gets an identifier
    // of its own.
    const HRESULT hr = manifest->GetMetadata()->CopyTo(object->GetMetadata());
    if (FAILED(hr))
        return hr;
    return object->GetMetadata()->SetIdentifier(CGallery::NewIdentifier(CAtlString(type)));
}

// The new collection of the folder, titled after it, saved there.
HRESULT MakeNew(CGalleryManifest* manifest, const COrvelDirectoryPath& folder, const COrvelFilePath& file)
{
    // The title is the folder's last directory name. Each step runs only after the one before it
    // succeeds, and the first failure is returned; a failed save leaves the manifest to the caller
    // to dispose.
    HRESULT hr = manifest->InitializeNew(folder.GetLastDirectoryName());
    if (SUCCEEDED(hr))
        hr = manifest->SetXmlPath(file.GetFilePathString());
    if (SUCCEEDED(hr))
        hr = manifest->SaveChanges();
    return hr;
}

// Whether a team collection of that file is loaded (case ignored).
bool IsLoadedTeamContent(const COrvelFilePath& file)
{
    const CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
    // With no team collection list, nothing counts as loaded, and the caller goes on to add the
    // manifest.
    if (team == nullptr)
        return false;
    // Both paths pass through StandardizePath before the case-blind comparison, so two spellings
    // that standardize alike count as the same file.
    const CAtlString wanted = CGallery::StandardizePath(file).GetFilePathString();
    for (uint32_t i = 0; i < team->GetCount(); ++i) {
        const CGalleryManifest* manifest = team->GetAt(i);
        if (manifest != nullptr && manifest->GetXmlPath() != nullptr &&
            CGallery::StandardizePath(COrvelFilePath(CAtlString(manifest->GetXmlPath())))
                    .GetFilePathString()
                    .CompareNoCase(wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

HRESULT CGalleryManifest::AddOrganization(CGalleryOrganization** organization)
{
    // The new organization is created inside m_pOrganizations and then pointed back at this
    // manifest. On failure, SetManifest is not reached.
    const HRESULT hr = CGallery::CreateRecordIn(m_pOrganizations, organization);
    if (SUCCEEDED(hr))
        (*organization)->SetManifest(this);
    return hr;
}

HRESULT CGalleryManifest::InitializeNew(const CAtlString& title)
{
    CGalleryMetadata* metadata = GetMetadata();
    // The metadata gets a new identifier, the current time as creation time, a date-only version,
    // and the title in both the default and the current language. After that, one organization
    // with one top folder is added. Describe runs after the title is set, so the organization and
    // the activity both take the folder's title.
    HRESULT hr = metadata->SetIdentifier(CGallery::NewIdentifier(CAtlString(u"manifest")));
    metadata->SetCreationDateTime(CGalleryMetadata::NowDateTime());
    if (SUCCEEDED(hr))
        hr = metadata->SetVersion(CGalleryMetadata::NewVersion(false));
    if (SUCCEEDED(hr))
        hr = metadata->GetTitle()->ReplaceString(CGallery::DefaultLanguage, title);
    if (SUCCEEDED(hr))
        hr = metadata->GetTitle()->ReplaceString(CGallery::GetCurrentLanguage(), title);
    CGalleryOrganization* organization = nullptr;
    if (SUCCEEDED(hr))
        hr = AddOrganization(&organization);
    if (SUCCEEDED(hr))
        hr = Describe(this, organization, u"organization");
    CGalleryActivity* activity = nullptr;
    if (SUCCEEDED(hr))
        hr = organization->AddTopFolder(&activity);
    if (SUCCEEDED(hr))
        hr = Describe(this, activity, u"activity");
    return hr;
}

HRESULT CGalleryManifest::SetupNewManifest(const COrvelDirectoryPath& folder, bool createNew,
                                           CGalleryRepository* repository, bool personal)
{
    CGalleryManifest* manifest = nullptr;
    // The manifest file inside the folder is the fixed manifest file name.
    HRESULT hr = CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    const COrvelFilePath file = folder.CreateFilePath(CAtlString(CGallery::ImsManifestXml));
    // With createNew a fresh manifest is made and saved. Otherwise a failed Open is ignored, so hr
    // stays a success and the manifest is still added.
    if (createNew)
        hr = MakeNew(manifest, folder, file);
    else
        IgnoreResult(manifest->Open(file.GetFilePathString(), nullptr, true),
                     "a collection that does not open joins empty, its path kept");

    // With a repository, the manifest joins that repository's collection. Without one, it becomes
    // team content and is recorded in the preferences under a new GUID name, with its standardized
    // path.
    if (SUCCEEDED(hr) && repository != nullptr) {
        hr = repository->GetManifests()->Add(manifest);
    } else if (SUCCEEDED(hr)) {
        // A file already loaded as team content is not added twice. The new instance is disposed
        // and the call still reports S_OK.
        if (IsLoadedTeamContent(file)) {
            CGallery::DisposeRecord(&manifest);
            return S_OK;
        }
        CGalleryExtensionInfo record;
        record.m_type = personal ? CGalleryExtensionInfo::PersonalTeamContentExtensionType
                                 : CGalleryExtensionInfo::TeamContentExtensionType;
        record.m_name = CGallery::NewGuid();
        record.m_imsManifestXml = CGallery::StandardizePath(file).GetFilePathString();
        IgnoreResult(record.SetPreferences(), "always S_OK");
        // The team collection is read and changed only while the gallery lock is held.
        CGallery::Lock();
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        hr = team != nullptr ? team->Add(manifest) : E_FAIL;
        CGallery::Unlock();
    }
    // Every failure path after creation disposes the manifest. Observers hear only of a manifest
    // that was actually added.
    if (FAILED(hr)) {
        CGallery::DisposeRecord(&manifest);
        return hr;
    }
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, manifest);
    return S_OK;
}
