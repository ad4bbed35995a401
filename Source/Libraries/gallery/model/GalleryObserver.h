// What the gallery tells its observers (the main program's gallery window
// objects) about changes of the gallery, with the objects concerned.
#pragma once

#include "foundation/AtlArray.h"

#include <cstdint>

struct CGalleryObject;

enum eGalleryNotificationType : int32_t {
    eGalleryNotifyObjectsAdded = 1,
    eGalleryNotifyObjectsRemoved = 2,
    eGalleryNotifyObjectChanged = 3,
    eGalleryNotifyInitialized = 4,
    eGalleryNotifyLanguageChanged = 5,
    eGalleryNotifySearchHistoryChanged = 6,
    eGalleryNotifySearchFinished = 7,
    eGalleryNotifySearchStarted = 8,
    eGalleryNotifyBrowseFinished = 9,
    eGalleryNotifyOnlineResourcesReady = 10,
    eGalleryNotifyTeamContentChanged = 11,
};

class IGalleryObserver
{
public:
    virtual ~IGalleryObserver() = default;
    // Called on the sending thread; the array is the sender's and lives only
    // during the call.
    virtual void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) = 0;
};
