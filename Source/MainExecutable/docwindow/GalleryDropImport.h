// Outside content dropped into a gallery folder: the files, pictures or
// objects a drag carries become gallery item files (through the external
// data converter) in a working folder of their own below the collection's
// content folder, and those items are added to the folder.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

struct CGalleryObject;
class QMimeData;

// E_FAIL, with nothing done, unless the target is a folder of a collection;
// otherwise S_OK whatever was added: the sources of the items that could not
// be added are appended to failed. The working folder goes with the import.
HRESULT AddDroppedContentToGalleryFolder(const QMimeData* data, CGalleryObject* target,
                                         CAtlArray<COrvelFilePath>& failed);
