// CGalleryDisplayResources: what the gallery's displays and window draw
// with. So far the table of their texts, in English; the main program sets a
// subclass whose GetString translates them. One instance exists per process
// (CGallery::DisplayResources).
#pragma once

#include "foundation/AtlString.h"

struct CGalleryActivity;

enum eGalleryString : int32_t {
    eGalleryStringNone = 0,
    eGalleryStringDidYouMean = 1,
    eGalleryStringSeeAlso = 2,
    eGalleryStringNoItems = 3,
    eGalleryStringSearchResultsFor = 4,
    eGalleryStringRepeatSearchOnline = 5,
    eGalleryStringTipsAndTricks = 6,
    eGalleryStringIntroductionPage = 7,
    eGalleryStringNoInternet = 8,
    eGalleryStringCheckConnection = 9,
    eGalleryStringMyContent = 10,
    eGalleryStringConvertEarlierContent = 11,
    eGalleryStringConvertNow = 12,
    eGalleryStringItems = 13,
    eGalleryStringRelatedFolders = 14,
    eGalleryStringPicturesAndBackgrounds = 15,
    eGalleryStringInteractiveAndMultimedia = 16,
    eGalleryStringLessonActivities = 17,
    eGalleryStringFilesAndPages = 18,
    eGalleryStringWebsites = 19,
    eGalleryStringOneItem = 20,
    eGalleryStringOnlineResources = 21,
    eGalleryStringUntitled = 22,
    eGalleryStringAdministratorLinks = 23,
    eGalleryStringEarlierContent = 24,
    eGalleryStringAttachmentsLost = 25,
    eGalleryStringError = 26,
    eGalleryStringOK = 27,
    eGalleryStringCancel = 28,
    eGalleryStringUsername = 29,
    eGalleryStringPassword = 30,
    eGalleryStringPasswordRequired = 31,
    eGalleryStringCredentialsNeeded = 32,
    eGalleryStringNotConnected = 33,
};

class CGalleryDisplayResources
{
public:
    CGalleryDisplayResources() = default;
    virtual ~CGalleryDisplayResources() = default;
    CGalleryDisplayResources(const CGalleryDisplayResources&) = delete;
    CGalleryDisplayResources& operator=(const CGalleryDisplayResources&) = delete;

    // The English text of the value; for 7 the file address of the
    // gallery's introduction page in the installed help. The empty string
    // for 0 and any value above 33.
    virtual CAtlString GetString(eGalleryString value);
    // Drops the cached thumbnails of the folder's items (the cache comes
    // with the displays; there is nothing to drop yet).
    void DeleteActivityThumbnails(CGalleryActivity* activity);
};
