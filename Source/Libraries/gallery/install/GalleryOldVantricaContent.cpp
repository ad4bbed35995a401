/*
 * Converts the earlier version's shared content folder into a team-content collection on the
 * object's worker thread. ThreadProc opens the manifest in that folder, or starts a new one,
 * through OpenEarlierCollection, and the manifest reports reading progress back through
 * NotifyOpenProgress, which is where a cancel can stop the reading. It then makes a top folder,
 * and GatherFolders moves every organization's folders beneath it. Finally the manifest is saved,
 * added to the team-content list, registered as an extension record and announced to observers. A
 * failure before registration disposes of the manifest and returns that failure, and m_bFinished
 * becomes true only after success.
 */
#include "gallery/install/GalleryOldVantricaContent.h"

#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/ResultCodes.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <new>

namespace {

// A record made for the new collection, under an identifier of its own.
HRESULT IdentifyEarlierRecord(CGalleryObject* object, const char16_t* type)
{
    // The type text passed in differs for each kind of record made here: "activity", "manifest" or
    // "organization".
    return object->GetMetadata()->SetIdentifier(CGallery::NewIdentifier(CAtlString(type)));
}

void DeleteEarlierTopFolder(CGalleryActivity** top)
{
    CGallery::DisposeRecord(top);
}

// The top folder: "Earlier Vantrica Content" in the current language.
HRESULT MakeEarlierTopFolder(CGalleryActivity** top)
{
    // When CreateInstance fails, nothing was made and nothing is disposed; a later failure in
    // identifying or titling deletes the half-made folder through top.
    HRESULT hr = CGalleryActivity::CreateInstance(top);
    if (FAILED(hr))
        return hr;
    hr = IdentifyEarlierRecord(*top, u"activity");
    if (SUCCEEDED(hr)) {
        const CAtlString title = CGallery::GetDisplayResources().GetString(eGalleryStringEarlierContent);
        // The title is replaced under the gallery lock, in whatever language is current at that
        // moment.
        const CGalleryLockScope lock;
        hr = (*top)->GetMetadata()->GetTitle()->ReplaceString(CGallery::GetCurrentLanguage(), title);
    }
    if (FAILED(hr))
        DeleteEarlierTopFolder(top);
    return hr;
}

void DisposeEarlierCollection(CGalleryManifest** manifest)
{
    CGallery::DisposeRecord(manifest);
}

} // namespace

void _RecursiveSetOrganization(CGalleryActivity* activity, CGalleryOrganization* organization,
                               const COrvelDirectoryPath& /*path*/)
{
    // The path is ignored; only the folder and the organization reach the recursive setter.
    CGalleryActivity::RecursiveSetOrganization(activity, organization);
}

CGalleryOldVantricaContent::CGalleryOldVantricaContent() : CGalleryObject{nullptr, eGalleryObjectEarlierContent}
{}

CGalleryOldVantricaContent::~CGalleryOldVantricaContent()
{
    Join();
}

HRESULT CGalleryOldVantricaContent::CreateInstance(CGalleryOldVantricaContent** pp)
{
    // A pointer that is already set is refused, so an existing object is never overwritten.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    *pp = new (std::nothrow) CGalleryOldVantricaContent();
    return *pp != nullptr ? S_OK : E_OUTOFMEMORY;
}

void CGalleryOldVantricaContent::DeleteInstance(CGalleryOldVantricaContent** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    // Objects in gallery-managed memory are not deleted here, but the caller's pointer is cleared
    // either way.
    if (!CGallery::IsManagedMemory(*pp))
        delete *pp;
    *pp = nullptr;
}

void CGalleryOldVantricaContent::Initialize()
{
    m_eType = eGalleryObjectEarlierContent;
    m_pMetadata = nullptr;
    m_progress.store(0.0f);
    m_bFinished.store(false);
}

HRESULT CGalleryOldVantricaContent::NotifyOpenProgress(float fraction)
{
    m_progress.store(fraction);
    // Returning E_FAIL once cancelled stops the manifest reading early; ThreadProc checks
    // IsCancelled again after Open returns.
    return IsCancelled() ? E_FAIL : S_OK;
}

HRESULT CGalleryOldVantricaContent::OpenEarlierCollection(CGalleryManifest* manifest, const COrvelFilePath& file)
{
    // S_FALSE, the path kept, when the folder holds no manifest.
    HRESULT hr = manifest->Open(file.GetFilePathString(), this, false);
    if (FAILED(hr))
        return hr;
    // A new collection gets a creation time, an identifier, a new version and the path it will be
    // saved to; each setter still runs even when an earlier one failed, because its call is
    // evaluated before KeepFirstFailure.
    if (hr == S_FALSE) {
        CGalleryMetadata* metadata = manifest->GetMetadata();
        metadata->SetCreationDateTime(CGalleryMetadata::NowDateTime());
        hr = IdentifyEarlierRecord(manifest, u"manifest");
        KeepFirstFailure(hr, metadata->SetVersion(CGalleryMetadata::NewVersion(false)));
        KeepFirstFailure(hr, manifest->SetXmlPath(file.GetFilePathString()));
        if (FAILED(hr))
            return hr;
    }
    // An earlier collection that has organizations keeps them; GatherFolders later folds all of
    // them into the first.
    if (manifest->GetOrganizations()->GetCount() > 0)
        return S_OK;
    // The folders are gathered in the first organization, which a new
    // collection (or an earlier one without any) does not have yet.
    CGalleryOrganization* organization = nullptr;
    hr = manifest->AddOrganization(&organization);
    if (FAILED(hr))
        return hr;
    return IdentifyEarlierRecord(organization, u"organization");
}

HRESULT CGalleryOldVantricaContent::GatherFolders(CGalleryManifest* manifest, CGalleryActivity*& top)
{
    CGalleryOrganizationCollection* organizations = manifest->GetOrganizations();
    // GetAt(0) relies on OpenEarlierCollection having left at least one organization.
    CGalleryOrganization* first = organizations->GetAt(0);
    top->SetOrganization(first);
    CGalleryOrganizationEnumerator each = organizations->GetEnumerator();
    while (each.MoveNext()) {
        CGalleryActivityEnumerator folders = each.GetCurrent()->GetActivities()->GetEnumerator();
        while (folders.MoveNext()) {
            // In this first pass top takes every folder of every organization while the
            // organizations still hold them too; for example, A holding a1 and a2 and B holding b1
            // gives top a1, a2, b1.
            const HRESULT hr = top->GetActivities()->Add(folders.GetCurrent());
            if (FAILED(hr)) {
                // The organizations still hold every folder: the top folder
                // lets go of those it took before it goes.
                top->GetActivities()->RemoveAll();
                DeleteEarlierTopFolder(&top);
                return hr;
            }
        }
    }
    CGalleryActivityEnumerator moved = top->GetActivities()->GetEnumerator();
    while (moved.MoveNext()) {
        // Every moved folder and its sub-folders are pointed at the first organization, since the
        // others are removed below.
        moved.GetCurrent()->SetParent(top);
        _RecursiveSetOrganization(moved.GetCurrent(), first, COrvelDirectoryPath());
    }
    // Every organization's folder list is emptied, the first one included, so top becomes the only
    // holder of the folders.
    for (uint32_t i = 0; i < organizations->GetCount(); ++i)
        organizations->GetAt(i)->GetActivities()->RemoveAll();
    // Organizations are removed from the end; with three, index 2 and then index 1 go, and only
    // the first remains.
    while (organizations->GetCount() > 1) {
        CGalleryOrganization* last = organizations->GetAt(organizations->GetCount() - 1);
        IgnoreResult(organizations->RemoveAt(organizations->GetCount() - 1), "the index is the last one");
        CGallery::DisposeRecord(&last);
    }
    const HRESULT hr = first->GetActivities()->Add(top);
    if (FAILED(hr))
        DeleteEarlierTopFolder(&top); // with the folders, which only it holds now
    return hr;
}

long CGalleryOldVantricaContent::ThreadProc()
{
    CGalleryManifest* manifest = nullptr;
    HRESULT hr = CGalleryManifest::CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    const COrvelDirectoryPath folder = CGallery::GetOldPhysicalContentPath();
    hr = OpenEarlierCollection(manifest, folder.CreateFilePath(CAtlString(CGallery::ImsManifestXml)));
    // A cancel that arrives after the reading finished still stops the conversion, with E_ABORT,
    // before anything is changed.
    if (SUCCEEDED(hr) && IsCancelled())
        hr = E_ABORT;
    CGalleryActivity* top = nullptr;
    if (SUCCEEDED(hr))
        hr = MakeEarlierTopFolder(&top);
    if (SUCCEEDED(hr))
        hr = GatherFolders(manifest, top);
    if (SUCCEEDED(hr))
        hr = manifest->SaveChanges();
    if (SUCCEEDED(hr)) {
        const CGalleryLockScope lock;
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        // Without a team-content list, the conversion fails and the manifest is disposed below.
        hr = team != nullptr ? team->Add(manifest) : E_FAIL;
    }
    // A collection neither saved nor listed is not registered: a record
    // would name a manifest that does not say what the gallery showed.
    if (FAILED(hr)) {
        DisposeEarlierCollection(&manifest);
        return hr;
    }

    // The registration record names the saved manifest under a fresh GUID, as enabled team
    // content; SetPreferences writes it.
    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    record.m_name = CGallery::NewGuid();
    record.m_imsManifestXml = manifest->GetXmlPath();
    record.m_bEnabled = true;
    IgnoreResult(record.SetPreferences(), "always S_OK");

    COrvelDirectoryPath thumbnails = folder;
    thumbnails.AddDirectoryToPath(u"Thumbnails");
    // A failure to empty the Thumbnails sub-folder does not fail the conversion.
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(thumbnails),
                 "thumbnails left behind are made again");

    // The flag is set before observers are notified, so an observer reading IsFinished already
    // sees true.
    m_bFinished.store(true);
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, manifest);
    return S_OK;
}
