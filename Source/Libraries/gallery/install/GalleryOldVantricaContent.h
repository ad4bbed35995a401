// CGalleryOldVantricaContent: the conversion of the earlier version's
// shared content folder (CGallery::GetOldPhysicalContentPath) into a
// team-content collection. Its worker writes a manifest there whose one
// organization holds one top folder, "Earlier Vantrica Content", with every
// folder the earlier collection had, registers the collection as team
// content for all users and adds it to the gallery.
//
// While it works it is itself a gallery object (kind 6), which the tree
// shows with its progress until it has finished. Nothing in the engine
// starts one: a user of the engine makes it, hands it to the gallery
// (CGallery::SetOldVantricaContent) and starts it asynchronously; the last
// CGallery::Uninitialize cancels, joins and deletes it.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <atomic>

struct CGalleryActivity;
struct CGalleryOrganization;

class CGalleryOldVantricaContent : public CGalleryObject, public CGalleryThreadBase, public IGalleryManifestOpenObserver
{
public:
    // E_INVALIDARG for a null pp or one that is set; else a new object of
    // kind 6, progress 0, not finished.
    [[nodiscard]] static HRESULT CreateInstance(CGalleryOldVantricaContent** pp);
    // Destroys the object (unless it lies in gallery memory) and clears the
    // pointer. Its worker must not be running.
    static void DeleteInstance(CGalleryOldVantricaContent** pp);
    void Initialize();
    void Finalize() {}

    // Keeps the fraction of the earlier manifest read; once cancelled,
    // E_FAIL, which stops the reading.
    HRESULT NotifyOpenProgress(float fraction) override;
    bool IsFinished() const { return m_bFinished.load(); }
    float GetProgress() const { return m_progress.load(); }

protected:
    CGalleryOldVantricaContent();
    ~CGalleryOldVantricaContent() override;

    // The conversion: S_OK once the collection is saved, listed and
    // registered; otherwise the failure, with nothing registered.
    long ThreadProc() override;

private:
    // The earlier collection as it lies in the folder, or a new one with
    // one empty organization when there is none.
    HRESULT OpenEarlierCollection(CGalleryManifest* manifest, const COrvelFilePath& file);
    // Every folder of every organization moved under top, which becomes the
    // first organization's only folder; the other organizations go. On
    // failure top is deleted, and the collection is only fit to be let go.
    static HRESULT GatherFolders(CGalleryManifest* manifest, CGalleryActivity*& top);

    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_bFinished{false};
};

// Sets the organization of the folder and of every folder below it, depth
// first; the path is not used.
void _RecursiveSetOrganization(CGalleryActivity* activity, CGalleryOrganization* organization,
                               const COrvelDirectoryPath& path);
