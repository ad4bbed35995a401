/*
 * Moves gallery items in and out of the gallery. It puts item file paths on a MIME data object or
 * the system clipboard. It converts pasted or dropped data and files into a temporary folder under
 * the target's manifest content directory, adds the results to the target gallery folder, then
 * removes that folder. It also inserts items into a document's current page. Conversions go
 * through a PasteboardUtil's CExternalDataConverter: the one bound to the given data for pastes
 * and drops, the current one otherwise. Engine objects are read under CGalleryReadScope.
 */
#include "docwindow/gallery/GalleryHelper.h"

#include "docwindow/gallery/GalleryWndSink.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageview/PasteboardTypes.h"
#include "shell/QtText.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

// Only activity objects count as folders that can take files; null is not one.
bool IsGalleryFolder(CGalleryObject* object)
{
    if (object == nullptr)
        return false;
    const CGalleryReadScope lock;
    return object->GetType() == eGalleryObjectActivity;
}

// The paths of the items among the objects, in order; only those whose
// files exist when asked.
void CollectItemFilePaths(const CAtlArray<CGalleryObject*>& objects, bool existingOnly,
                          COrvelFilePathArray& paths)
{
    // One read lock covers the whole loop. Example: for objects [a folder, a file item whose file
    // exists, a file item with an empty path], only the second item's path is added.
    const CGalleryReadScope lock;
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        CGalleryObject* object = objects[i];
        if (object == nullptr || object->GetType() != eGalleryObjectFile)
            continue;
        // The cast holds because the type was checked just above.
        const COrvelFilePath path = static_cast<CGalleryFile*>(object)->GetHrefFilePath();
        if (path.IsEmptyPath() || (existingOnly && !path.FileExists()))
            continue;
        paths.Add(path);
    }
}

KXImage* SoundItemPicture()
{
    // This picture is handed to the converters for sound items.
    return CGallery::GetDisplayResources().m_pSoundFile;
}

} // namespace

const char16_t* const GalleryHelper::kTemporaryFolderName = u"Temporary Gallery Files";

HRESULT GalleryHelper::addObjectsToPasteboard(QMimeData* pasteboard, const CAtlArray<CGalleryObject*>& objects)
{
    COrvelFilePathArray paths;
    // Only files that exist go onto the pasteboard; none existing, or a null pasteboard, gives
    // E_FAIL.
    CollectItemFilePaths(objects, true, paths);
    if (pasteboard == nullptr || paths.IsEmpty())
        return E_FAIL;
    FillPasteboardWithFilenames(pasteboard, paths);
    return S_OK;
}

HRESULT GalleryHelper::addObjectsToGeneralPasteboard(const CAtlArray<CGalleryObject*>& objects)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return E_FAIL;
    // The data stays owned here until it is set. On success ownership passes to the clipboard,
    // which is why it is released. On failure the unique_ptr deletes it.
    auto data = std::make_unique<QMimeData>();
    const HRESULT hr = addObjectsToPasteboard(data.get(), objects);
    if (SUCCEEDED(hr))
        clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    return hr;
}

// Returns an empty path on each failure: null target, no manifest, empty content directory, no
// unique name, or a folder that cannot be created.
COrvelDirectoryPath GalleryHelper::TemporaryFolderFor(CGalleryObject* target)
{
    COrvelDirectoryPath content;
    {
        // The lock is held only while reading the manifest; the file system work after it runs
        // unlocked.
        const CGalleryReadScope lock;
        const CGalleryManifest* manifest = target != nullptr ? target->GetManifest() : nullptr;
        if (manifest == nullptr)
            return COrvelDirectoryPath();
        content = manifest->GetContentDirectoryPath();
    }
    if (content.IsEmptyPath())
        return COrvelDirectoryPath();
    // The name is made unique inside the content directory, so repeated pastes do not share a
    // folder.
    COrvelDirectoryPath folder =
        COrvelDirectoryPath::CreateUniqueSubDirectoryPath(content, CAtlString(kTemporaryFolderName));
    if (folder.IsEmptyPath() || !QDir().mkpath(QStringFromAtl(folder.GetDirectoryPathString())))
        return COrvelDirectoryPath();
    return folder;
}

void GalleryHelper::RemoveTemporaryFolder(const COrvelDirectoryPath& folder)
{
    // The items were copied into the collection: left alone, every paste
    // would leave a folder in the user's collection.
    if (!folder.IsEmptyPath())
        IgnoreResult(QDir(QStringFromAtl(folder.GetDirectoryPathString())).removeRecursively(),
                     "a folder that cannot be removed stays behind, empty of use");
}

HRESULT GalleryHelper::addFilesFromPasteboard(const QMimeData* pasteboard, ePasteboardKind kind,
                                              CGalleryObject* target, CAtlArray<COrvelFilePath>& failed)
{
    // A target that is not a gallery folder fails before anything is converted or created.
    if (!IsGalleryFolder(target))
        return E_FAIL;
    // The bridge only reads the data it is bound to; it gives the
    // document's working folder for pasted objects, when there is one.
    PasteboardUtil* bridge = PasteboardUtil::withPasteboard(const_cast<QMimeData*>(pasteboard), kind);
    // The converter comes first: a new one ends the last one, and with it
    // that one's hold on its folder.
    CExternalDataConverter* converter = bridge->externalDataConverter();
    IFileConverter* fileConverter = bridge->fileConverter();
    // The engine's clipboard over the data itself: a drop reaches a gallery
    // panel of a window whose document the bridge may not be bound to.
    QClipboard* system = QGuiApplication::clipboard();
    // For the general pasteboard the data comes from the system clipboard; for any other kind,
    // such as a drop, it is the data given.
    const QMimeData* data = kind == ePasteboardKind::General
                                ? (system != nullptr ? system->mimeData(QClipboard::Clipboard) : nullptr)
                                : pasteboard;
    const std::unique_ptr<ICrossPlatformClipboard> clipboard(
        CreateCrossPlatformClipboard(data, bridge->tempFileManager()));
    const COrvelDirectoryPath folder = TemporaryFolderFor(target);
    if (folder.IsEmptyPath())
        return S_OK;
    COrvelFilePathArray items;
    // Files are listed only after a successful initialisation; otherwise items stays empty and
    // nothing is added.
    if (SUCCEEDED(converter->InitializeToFolder(folder, clipboard.get(), fileConverter, SoundItemPicture())))
        IgnoreResult(converter->GetGalleryFiles(items), "the files made are listed either way");
    if (!items.IsEmpty())
        IgnoreResult(CGallery::AddFilePathsToGallery(static_cast<CGalleryActivity*>(target), items, failed, true),
                     "what could not be added is in the failed list");
    // The temporary folder is removed whether or not adding succeeded.
    RemoveTemporaryFolder(folder);
    return S_OK;
}

// Returns the temporary folder so the caller can remove it after adding; an empty path means
// nothing was converted and converted is left as it was.
COrvelDirectoryPath GalleryHelper::convertFiles(const CAtlArray<COrvelFilePath>& files, CGalleryObject* target,
                                                COrvelFilePathArray& converted)
{
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    CExternalDataConverter* converter = bridge->externalDataConverter();
    IFileConverter* fileConverter = bridge->fileConverter();
    const COrvelDirectoryPath folder = TemporaryFolderFor(target);
    if (folder.IsEmptyPath())
        return folder;
    if (SUCCEEDED(converter->InitializeToFiles(files, folder, fileConverter, SoundItemPicture())))
        IgnoreResult(converter->GetGalleryFiles(converted), "the files made are listed either way");
    return folder;
}

HRESULT GalleryHelper::convertFilesAndAddToGallery(const CAtlArray<COrvelFilePath>& files, CGalleryObject* target,
                                                   CAtlArray<COrvelFilePath>& failed)
{
    // A target that is not a gallery folder reports every input file as failed.
    if (!IsGalleryFolder(target)) {
        for (UINT i = 0; i < files.GetCount(); ++i)
            failed.Add(files[i]);
        return E_FAIL;
    }
    COrvelFilePathArray converted;
    const COrvelDirectoryPath folder = convertFiles(files, target, converted);
    const HRESULT hr =
        CGallery::AddFilePathsToGallery(static_cast<CGalleryActivity*>(target), converted, failed, true);
    RemoveTemporaryFolder(folder);
    // On failure the list is replaced by all the original files, so the caller sees what it passed
    // in and not converted paths. Example: with three files given and the add failing after one
    // converted file failed, failed ends with the three originals.
    if (FAILED(hr)) {
        failed.RemoveAll();
        for (UINT i = 0; i < files.GetCount(); ++i)
            failed.Add(files[i]);
    }
    return hr;
}

HRESULT GalleryHelper::insertInVantrica(const CAtlArray<CGalleryObject*>& objects, IVantricaDocument* document)
{
    if (objects.IsEmpty() || document == nullptr)
        return E_FAIL;
    COrvelFilePathArray paths;
    // Unlike pasteboard copying, paths are not required to exist here; only items with an empty
    // path are left out.
    CollectItemFilePaths(objects, false, paths);
    if (paths.IsEmpty())
        return E_FAIL;
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    CExternalDataConverter* converter = bridge->externalDataConverter();
    IFileConverter* fileConverter = bridge->fileConverter();
    const HRESULT prepared = converter->InitializeToTempFileManager(document->GetTempFileManager(), paths, fileConverter);
    // An initialisation failure is returned as it stands, before anything touches the page.
    if (FAILED(prepared))
        return prepared;
    CAtlArray<tagANNOTATION_ID> added;
    // The items go onto the document's current page at the origin, as an insert for undo; the
    // annotation ids collected in added are not used further.
    return converter->AddExternalDataToPage(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document,
                                            document->GetDocUIState()->GetCurrentPageIndex(), false, false, added);
}
