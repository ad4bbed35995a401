// Finding one's way in the gallery: the tree's children of a node, the
// items listed below an object (at once or on the browse thread), the
// living neighbour of an object taken away, and objects and items found
// by identifier or file. CGallery forwards the calls its callers make.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "gallery/model/GalleryObject.h"

struct CGalleryFile;

class CGalleryNavigation
{
public:
    // Appends the tree children of the node (null: the root); whether
    // children is non-empty afterwards.
    static bool Tree(CGalleryObject* parent, CAtlArray<CGalleryObject*>& children);
    // Lists the items below the object: into list at once, or, without a
    // list, on the browse thread, which sends notification 9 when done.
    [[nodiscard]] static HRESULT Browse(CGalleryObject* object, CAtlArray<CGalleryObject*>* list);
    // Cancels, joins and deletes the browse thread, when there is one.
    static void ResetBrowseThread();
    // The object while it is still in the gallery, else the neighbour to
    // select in its place (or null).
    static CGalleryObject* GetNearestLivingRelative(CGalleryObject* object);
    // The first object of the kind (0: collection, organization, folder or
    // item) with the identifier in the top-level collections; else null.
    static CGalleryObject* GetExistingObject(const char16_t* identifier, eGalleryObjectType kind);
    // The first item of the top-level collections whose file is the file.
    static CGalleryFile* GetExistingFileByHrefFilePath(const COrvelFilePath& file);
};
