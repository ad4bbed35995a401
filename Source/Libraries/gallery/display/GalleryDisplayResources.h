// CGalleryDisplayResources: what the gallery's displays and window draw
// with: the gallery pictures (tree and display icons, button pictures,
// overlays, thumbnail backdrops with their masks, widgets), the heading
// brush, four fonts, seven colours (GalleryDisplayPictures.h), the table
// of user-interface texts, the layout constants of the displays
// (GalleryDisplayLayout.h), and a cache of the thumbnails of item files
// (GalleryThumbnailCache.h). One instance exists per process (CGallery::DisplayResources); the
// main program sets a subclass that loads the pictures from its resources
// and translates the texts. Used on the main thread only: nothing here
// locks.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/display/GalleryDisplayLayout.h"
#include "gallery/display/GalleryDisplayPictures.h"
#include "gallery/display/GalleryThumbnailCache.h"

class KXBitmap;
class KXGraphicsContext;
struct CGalleryActivity;
struct CGalleryFile;
struct CGalleryObject;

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

// The pictures, colours and layout are bases, so that what draws with them
// names them as members of the resources.
class CGalleryDisplayResources : public CGalleryDisplayLayout,
                                 public CGalleryDisplayPictures,
                                 public CGalleryDisplayColours
{
public:
    // No pictures, brush or fonts; an empty thumbnail cache; the colours.
    CGalleryDisplayResources();
    // Releases every cached thumbnail (the fallback picture, which the cache
    // may share, excepted), every picture, the brush and the fonts.
    virtual ~CGalleryDisplayResources();
    CGalleryDisplayResources(const CGalleryDisplayResources&) = delete;
    CGalleryDisplayResources& operator=(const CGalleryDisplayResources&) = delete;

    // The English text of the value; for 7 the file address of the
    // gallery's introduction page in the installed help. The empty string
    // for 0 and any value above 33.
    virtual CAtlString GetString(eGalleryString value);

    // Loads every picture from the folder (a picture that does not load
    // stays null), makes the heading brush from its texture and the four
    // fonts. Pictures loaded before are replaced.
    void LoadImages(const COrvelDirectoryPath& folder);

    // The small (tree) and large (display header) picture of an object;
    // with ancestor, the picture of its top-level ancestor. Owned here.
    KXBitmap* GetTreeIcon(CGalleryObject* object, bool ancestor);
    KXBitmap* GetDisplayIcon(CGalleryObject* object, bool ancestor);

    // The 68 x 68 thumbnail of the item file's preview, made on first use
    // and cached; null, caching nothing, when the file has no preview.
    // Owned by the cache.
    KXBitmap* GetFileThumbnail(CGalleryFile* file);
    // Drop the cached thumbnail of the file; of every item of the folder
    // and its sub-folders.
    void DeleteFileThumbnail(CGalleryFile* file);
    void DeleteActivityThumbnails(CGalleryActivity* activity);

    // The picture in front of the backdrop where the mask lets it through,
    // channel by channel; the backdrop alone when the three differ in size.
    void DrawBackdrop(KXGraphicsContext* context, const RectF& rect, KXBitmap* picture, KXBitmap* backdrop,
                      KXBitmap* mask);
    // Twelve spokes whose darkest one goes round once a second, by the
    // clock; nothing with skip. progress is not used.
    static void DrawProgressIndicator(KXGraphicsContext* context, const RectF& rect, float progress,
                                      Color background, bool skip);
    // Every pixel's colour bytes replaced by their average.
    static void Desaturate(KXBitmap* bitmap);
    // The milliseconds within the current second of the time of day, which
    // the progress indicator turns with (tests set another clock; null
    // restores the real one).
    static uint32_t (*ProgressClock)();
    // The cache's size.
    static constexpr uint32_t MaxCachedThumbnails = CGalleryThumbnailCache::MaxEntries;

    CGalleryThumbnailCache m_thumbnails;
};
