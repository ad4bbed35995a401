// The pictures, brush, fonts and colours the gallery's displays and window
// draw with: tree and display icons, button pictures, overlays, thumbnail
// backdrops with their masks, widgets; the category heading's brush; four
// fonts; seven colours. Loaded from a folder of pictures, owned here.
#pragma once

#include "drawing/Color.h"
#include "foundation/OrvelDirectoryPath.h"

class KXBitmap;
class KXFont;
class KXTextureBrush;

struct CGalleryDisplayColours
{
    Color m_clrBackground{0xFFF0F0F0};
    Color m_clrFace{0xFFECE9D8};
    Color m_clrHighlight{0xFF4E89E6};
    Color m_clrText{0xFF000000};
    Color m_clrLink{0xFF0E468D};
    Color m_clrPanel{0xFFEEEBE8};
    Color m_clrInactiveHighlight{0xFFC4C4C4};
};

class CGalleryDisplayPictures
{
public:
    CGalleryDisplayPictures() = default;
    // Releases every picture, the brush and the fonts.
    ~CGalleryDisplayPictures();
    CGalleryDisplayPictures(const CGalleryDisplayPictures&) = delete;
    CGalleryDisplayPictures& operator=(const CGalleryDisplayPictures&) = delete;

    // Loads every picture from the folder (a picture that does not load
    // stays null), makes the heading brush from its texture and the four
    // fonts. Pictures loaded before are released first.
    void LoadPictures(const COrvelDirectoryPath& folder);
    void ReleasePictures();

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
};
