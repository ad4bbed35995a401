// GalleryHelper: moves gallery items across the gallery's borders. It
// writes the files of gallery items to a pasteboard as file names, adds what
// a pasteboard holds or files chosen by the user to a gallery folder
// (turning them into gallery items first), and puts gallery items on the
// current page of a document. Results are result codes (S_OK or E_FAIL);
// files that could not be added are reported through a list, never shown:
// showing them is the caller's task. Main thread only; the engine
// operations called here take the gallery lock themselves.
#pragma once

#include "docwindow/PasteboardUtil.h"
#include "foundation/AtlArray.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WinTypes.h"

class IVantricaDocument;
class QMimeData;
struct CGalleryObject;

class GalleryHelper
{
public:
    // The name of the folder, below the target's collection, in which
    // outside content is turned into gallery items; it is removed once they
    // were added.
    static const char16_t* const kTemporaryFolderName;

    // Writes the files of the items (kind 1) whose files exist, in order,
    // as file names. E_FAIL, with the data untouched, when there is none.
    static HRESULT addObjectsToPasteboard(QMimeData* pasteboard, const CAtlArray<CGalleryObject*>& objects);
    // The same onto the system clipboard.
    static HRESULT addObjectsToGeneralPasteboard(const CAtlArray<CGalleryObject*>& objects);
    // Adds what the pasteboard holds to the folder (kind 2; anything else:
    // E_FAIL, the list untouched). Files that could not be added are
    // appended to failed; S_OK whatever the adding reported.
    static HRESULT addFilesFromPasteboard(const QMimeData* pasteboard, ePasteboardKind kind, CGalleryObject* target,
                                          CAtlArray<COrvelFilePath>& failed);
    // Turns outside files into gallery item files in a new temporary folder
    // below the target's collection, appended to converted; the folder they
    // lie in (empty when none was made).
    static COrvelDirectoryPath convertFiles(const CAtlArray<COrvelFilePath>& files, CGalleryObject* target,
                                            COrvelFilePathArray& converted);
    // Converts the files and adds them to the folder. For a target that is
    // not a folder every file is failed and the result is E_FAIL; when
    // adding fails, failed holds every given file. The adding's result.
    static HRESULT convertFilesAndAddToGallery(const CAtlArray<COrvelFilePath>& files, CGalleryObject* target,
                                               CAtlArray<COrvelFilePath>& failed);
    // Puts the items' files (kind 1, in order) on the document's current
    // page as one undo step. E_FAIL without objects, document or items;
    // otherwise the result of putting them on the page.
    static HRESULT insertInVantrica(const CAtlArray<CGalleryObject*>& objects, IVantricaDocument* document);

private:
    // A new, free temporary folder below the content folder of the target's
    // collection; empty when the target has none.
    static COrvelDirectoryPath TemporaryFolderFor(CGalleryObject* target);
    static void RemoveTemporaryFolder(const COrvelDirectoryPath& folder);
};
