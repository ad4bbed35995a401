// CGalleryDisplayResources: what the gallery's displays and window draw
// with: the gallery pictures (tree and display icons, button pictures,
// overlays, thumbnail backdrops with their masks, widgets), the heading
// brush, four fonts, seven colours, the table of user-interface texts, the
// layout constants of the displays, and a cache of the thumbnails of item
// files. One instance exists per process (CGallery::DisplayResources); the
// main program sets a subclass that loads the pictures from its resources
// and translates the texts. Used on the main thread only: nothing here
// locks.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class KXBitmap;
class KXFont;
class KXGraphicsContext;
class KXTextureBrush;
struct CGalleryActivity;
struct CGalleryFile;
struct CGalleryObject;
struct CThumbnailCacheItem;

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

// Margins as left, top, right, bottom; sizes and spacings as width (x) and
// height (y).
struct CGalleryLayoutMargins
{
    float left, top, right, bottom;
};
struct CGalleryLayoutSize
{
    float width, height;
};

class CGalleryDisplayResources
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

    // Layout of the displays.
    static constexpr CGalleryLayoutMargins FolderHeaderMargin{5, 3, 3, 3};
    static constexpr CGalleryLayoutSize FolderHeaderIconSize{48, 48};
    static constexpr CGalleryLayoutSize FolderHeaderIconSpacing{5, 0};
    static constexpr CGalleryLayoutMargins CategoryMargin{0, 1, 0, 0};
    static constexpr CGalleryLayoutMargins CategoryTitleMargin{3, 9, 3, 2};
    static constexpr CGalleryLayoutSize CategoryExpanderSize{11, 11};
    static constexpr CGalleryLayoutSize CategoryExpanderSpacing{0, 0};
    static constexpr CGalleryLayoutSize CategorySize{0, 26};
    static constexpr CGalleryLayoutMargins TileAreaMargin{5, 7, 5, 7};
    static constexpr CGalleryLayoutSize TileSpacing{7, 5};
    static constexpr CGalleryLayoutMargins ThumbnailMargin{7, 3, 7, 3};
    static constexpr CGalleryLayoutMargins ThumbnailTitleMargin{3, 0, 3, 3};
    static constexpr CGalleryLayoutSize ThumbnailTitleSize{94, 26};
    static constexpr CGalleryLayoutSize ThumbnailSize{68, 68};
    static constexpr CGalleryLayoutSize TileSize{100, 100};
    static constexpr CGalleryLayoutSize OverlaySize{18, 18};
    static constexpr CGalleryLayoutSize OverlayOverhang{7, 5};
    static constexpr CGalleryLayoutSize ShortcutSize{18, 18};
    static constexpr CGalleryLayoutSize ShortcutOverhang{2, 2};
    static constexpr CGalleryLayoutMargins SuggestionMargin{11, 11, 5, 11};
    static constexpr CGalleryLayoutSize SuggestionSpacing{5, 0};
    static constexpr CGalleryLayoutMargins ConvertDisplayMargin{11, 11, 5, 11};
    static constexpr CGalleryLayoutSize ConvertLinkSpacing{7, 7};
    static constexpr CGalleryLayoutMargins ActivityThumbnailMargin{7, 9, 5, 6};
    static constexpr CGalleryLayoutSize ActivityThumbnailSpacing{4, 3};
    static constexpr uint32_t MaxCachedThumbnails = 216;

    KXBitmap* m_pFolderSmall = nullptr;
    KXBitmap* m_pFolderSmallOpen = nullptr;
    KXBitmap* m_pOnlineSmall = nullptr;
    KXBitmap* m_pMyContentSmall = nullptr;
    KXBitmap* m_pSearchSmall = nullptr;
    KXBitmap* m_pRepositorySmall = nullptr;
    KXBitmap* m_pFolderLarge = nullptr;
    KXBitmap* m_pMyContentLarge = nullptr;
    KXBitmap* m_pSearchLarge = nullptr;
    KXBitmap* m_pOfflineLarge = nullptr;
    KXBitmap* m_pUnsuccessfulSearchLarge = nullptr;
    KXBitmap* m_pConvertLarge = nullptr;
    KXBitmap* m_pRepositoryDisplay = nullptr;
    KXBitmap* m_pOptionsImage = nullptr;
    KXBitmap* m_pPenInputImage = nullptr;
    KXBitmap* m_pSearchImage = nullptr;
    KXBitmap* m_pBackImage = nullptr;
    KXBitmap* m_pOptionsHotImage = nullptr;
    KXBitmap* m_pPenInputHotImage = nullptr;
    KXBitmap* m_pSearchHotImage = nullptr;
    KXBitmap* m_pBackHotImage = nullptr;
    KXBitmap* m_pSeeAlso = nullptr;
    KXBitmap* m_pFlashOverlay = nullptr;
    KXBitmap* m_pSoundOverlay = nullptr;
    KXBitmap* m_pLinkShortcutOverlay = nullptr;
    KXBitmap* m_pLinkWebOverlay = nullptr;
    KXBitmap* m_pLinkPageOverlay = nullptr;
    KXBitmap* m_pFolderBackdrop = nullptr;
    KXBitmap* m_pFolderBackdropMask = nullptr;
    KXBitmap* m_pDogEarBackdrop = nullptr;
    KXBitmap* m_pDogEarBackdropMask = nullptr;
    KXBitmap* m_pCoilBindingBackdrop = nullptr;
    KXBitmap* m_pCoilBindingBackdropMask = nullptr;
    KXBitmap* m_pMovieBarsBackdrop = nullptr;
    KXBitmap* m_pMovieBarsBackdropMask = nullptr;
    KXBitmap* m_pTemplateBackdrop = nullptr;
    KXBitmap* m_pTemplateBackdropMask = nullptr;
    KXBitmap* m_pFallbackThumbnail = nullptr;
    KXBitmap* m_pExpandWidget = nullptr;
    KXBitmap* m_pCollapseWidget = nullptr;
    KXBitmap* m_pSoundFile = nullptr;
    KXTextureBrush* m_pHeadingBrush = nullptr;
    KXFont* m_pItalicFont = nullptr;
    KXFont* m_pUnderlineFont = nullptr;
    KXFont* m_pRegularFont = nullptr;
    KXFont* m_pBoldFont = nullptr;
    Color m_clrBackground{0xFFF0F0F0};
    Color m_clrFace{0xFFECE9D8};
    Color m_clrHighlight{0xFF4E89E6};
    Color m_clrText{0xFF000000};
    Color m_clrLink{0xFF0E468D};
    Color m_clrPanel{0xFFEEEBE8};
    Color m_clrInactiveHighlight{0xFFC4C4C4};
    // Least recently used first.
    CAtlArray<CThumbnailCacheItem*> m_thumbnails;

private:
    // Removes the cache entry and its thumbnail.
    void RemoveThumbnail(uint32_t index);
    // Destroys a thumbnail unless it is the fallback picture.
    void DestroyThumbnail(KXBitmap* bitmap);
    void ReleasePictures();
};
