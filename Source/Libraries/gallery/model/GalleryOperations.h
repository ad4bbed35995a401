// What the gallery window changes: items and collection files added, new
// folders, items and folders moved or copied, deleted, and exported as a
// collection file. CGallery forwards the calls its callers make.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "gallery/model/GalleryObject.h"

struct CGalleryActivity;
struct CGalleryFile;
class CGalleryStagedItems;

class CGalleryOperations
{
public:
    // The operations of the gallery window. Those that change the gallery
    // take the lock themselves, refuse (E_ABORT) a collection that another
    // process rewrote since it was read, save what they changed and tell the
    // observers once the lock is free. The others take no lock: their
    // callers hold it.

    // Adds item files (".galleryitem", ".vantrica": copied into the
    // target's collection under a free name), collection files (".gallery":
    // installed into the collection that receives their identifier, or
    // moved into the target) and the index of earlier content
    // ("galleryindex.xml") to the target folder. The paths that could not be
    // added are appended to failed. E_ABORT for a collection changed on disk;
    // E_FAIL when failed holds any entry; S_FALSE when nothing was added.
    [[nodiscard]] static HRESULT AddFilePathsToGallery(CGalleryActivity* target, CAtlArray<COrvelFilePath>& paths,
                                                       CAtlArray<COrvelFilePath>& failed, bool notify);
    // An empty folder in a folder or an organization; *created (when given)
    // is the new folder, or null on failure.
    [[nodiscard]] static HRESULT AddNewActivityToGallery(CGalleryObject* parent, CGalleryActivity** created);
    // Moves items and folders of the target's organization into the target;
    // copies those of other organizations (new files and identifiers).
    // S_FALSE when nothing was added.
    [[nodiscard]] static HRESULT CopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                                CGalleryActivity* target);
    // False when the target is the object, its parent folder or inside it.
    static bool WillCopyOrMoveObjectWithinGallery(CGalleryObject* object, CGalleryActivity* target);
    // Takes items and folders out of their collections, saves them and then
    // deletes their files (a file another item still names is kept).
    [[nodiscard]] static HRESULT DeleteObjectsFromGallery(CAtlArray<CGalleryObject*>& objects);
    // Writes the objects as one collection file: a collection as itself,
    // anything else inside new wrapper records. The result of saving.
    [[nodiscard]] static HRESULT ExportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects,
                                                           const COrvelFilePath& file);

private:
    [[nodiscard]] static HRESULT ImplCopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                                    CGalleryActivity* target,
                                                                    CAtlArray<CGalleryObject*>& added);
    // The copies' files are staged; the caller commits them.
    [[nodiscard]] static HRESULT DoFileCopy(CGalleryFile* item, CGalleryActivity* target,
                                            CAtlArray<CGalleryObject*>& added, CGalleryStagedItems& staged);
    [[nodiscard]] static HRESULT DoActivityCopy(CGalleryActivity* folder, CGalleryActivity* target,
                                                CAtlArray<CGalleryObject*>& added, CGalleryStagedItems& staged);
};
