/*
 * Imports content dropped onto a gallery folder. It checks that the target is an activity with a
 * manifest, makes a unique working folder below the manifest's content folder, and lets the
 * external data converter turn the drop's clipboard view into item files there. Those files are
 * then added to the activity. Conversion failures are not reported; items that could not be added
 * end up in the failed list.
 */
#include "docwindow/GalleryDropImport.h"

#include "docwindow/FileConverter.h"
#include "docwindow/PasteboardUtil.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelDirectoryPath.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryActivity.h"
#include "gallery/GalleryDisplayResources.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/GalleryManifest.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageview/PasteboardTypes.h"
#include "shell/Settings.h"

#include <memory>

HRESULT AddDroppedContentToGalleryFolder(const QMimeData* data, CGalleryObject* target,
                                         CAtlArray<COrvelFilePath>& failed)
{
    if (target == nullptr)
        return E_FAIL;
    COrvelDirectoryPath content;
    {
        // The gallery lock is held only while the target is read, and is released before the slow
        // conversion.
        const CGalleryLockScope lock;
        if (target->GetType() != eGalleryObjectActivity)
            return E_FAIL;
        CGalleryManifest* manifest = target->GetManifest();
        if (manifest == nullptr)
            return E_FAIL;
        content = manifest->GetContentDirectoryPath();
    }
    const COrvelDirectoryPath working =
        COrvelDirectoryPath::CreateUniqueSubDirectoryPath(content, CAtlString(u"Temporary Gallery Files"));
    // Without a working folder the call returns S_OK, with nothing added and failed left
    // unchanged.
    if (working.IsEmptyPath())
        return S_OK;

    // Without settings, the sound and video capabilities passed are both 0.
    const CSettings* settings = pSettings_G;
    CFileConverter files;
    COrvelFilePathArray items;
    {
        // The converter removes its working folder when it goes; the items
        // are copies by then.
        CExternalDataConverter converter(PasteboardUtil::isBoardAttached(),
                                         settings != nullptr ? settings->GetSoundCapabilities() : 0,
                                         settings != nullptr ? settings->GetVideoCapabilities() : 0);
        std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(data, nullptr));
        KXImage* soundPicture = CGallery::GetDisplayResources().m_pSoundFile;
        // Items are listed only when initialisation returns exactly S_OK; otherwise items stays
        // empty and the add is skipped.
        if (converter.InitializeToFolder(working, clipboard.get(), &files, soundPicture) == S_OK)
            IgnoreResult(converter.GetGalleryFiles(items), "the items made are listed either way");
        // The cast to CGalleryActivity relies on the type check made under the lock above.
        if (!items.IsEmpty())
            IgnoreResult(CGallery::AddFilePathsToGallery(static_cast<CGalleryActivity*>(target), items, failed, true),
                         "what was not added is in the failed list");
    }
    return S_OK;
}
