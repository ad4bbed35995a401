// The import of a folder tree of an earlier version of the gallery into a
// folder of a current collection. Each folder of the tree held a
// "galleryindex.xml" listing its items by title and file; the items were
// files of the older item format, kept in one item base folder. Every
// listed item is converted into a ".galleryitem" file in the collection's
// folder and becomes an item of the target; every sub-folder becomes a
// folder. Only the tree in memory and the converted files change: saving
// the collection is the caller's.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

class IGalleryManifestOpenObserver;
struct CGalleryActivity;

class CGalleryOldStyleImport
{
public:
    // The index file's name in every folder of an earlier tree.
    static constexpr const char16_t* IndexFileName = u"galleryindex.xml";

    // Imports the tree whose top folder holds index into target, the items
    // looked up in itemBase. An item that cannot be found, converted or
    // described is skipped; an index that cannot be read, an observer's
    // failure (a cancelled start-up) or a folder that cannot be made stops
    // the import with that failure, keeping what was imported. S_OK else.
    [[nodiscard]] static HRESULT OpenOldStyleManifest(CGalleryActivity* target, const COrvelFilePath& index,
                                                      const COrvelDirectoryPath& itemBase,
                                                      IGalleryManifestOpenObserver* observer);

    // An index's "file" names an item inside the item base: a relative path
    // that never climbs out with "..". Others are skipped like missing
    // files.
    static bool IsItemPathInside(const CAtlString& file);
};
