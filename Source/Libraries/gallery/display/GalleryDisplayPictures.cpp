/*
 * Loads and frees the gallery's bitmaps, heading brush and fonts. One table pairs each bitmap
 * member, by pointer to member, with its file name, so LoadPictures and ReleasePictures walk the
 * same list and stay in step. LoadPictures releases first, then fills each member from the folder,
 * leaving null where a file gives no image. The brush comes from a separate texture file. The four
 * fonts share one family, size and unit and differ only in style. Every object is heap-made here
 * and deleted by ReleasePictures, which the destructor also calls.
 */
#include "gallery/display/GalleryDisplayPictures.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXImage.h"

#include <memory>

namespace {

// The pictures and the files LoadPictures reads them from. The two small
// folder pictures are named without extension.
struct DisplayPicture
{
    // Pointer to the bitmap member this file fills. A bitmap member not listed in the table is
    // neither loaded by LoadPictures nor deleted by ReleasePictures.
    KXBitmap* CGalleryDisplayPictures::*member;
    // The name only; it is joined to the folder passed to LoadPictures.
    const char16_t* file;
};
// Each entry is handled on its own, by a load or by a delete and reset, so the order of entries
// does not affect the result.
constexpr DisplayPicture kDisplayPictures[] = {
    {&CGalleryDisplayPictures::m_pFolderSmall, u"gallery_foldericon_small"},
    {&CGalleryDisplayPictures::m_pFolderSmallOpen, u"gallery_foldericon_small_open"},
    {&CGalleryDisplayPictures::m_pOnlineSmall, u"gallery_onlineresourcesicon_small.png"},
    {&CGalleryDisplayPictures::m_pMyContentSmall, u"gallery_mycontenticon_small.png"},
    {&CGalleryDisplayPictures::m_pSearchSmall, u"gallery_searchicon_small.png"},
    {&CGalleryDisplayPictures::m_pRepositorySmall, u"gallery_repositoryicon_small.png"},
    {&CGalleryDisplayPictures::m_pFolderLarge, u"gallery_foldericon_large.png"},
    {&CGalleryDisplayPictures::m_pMyContentLarge, u"gallery_mycontenticon_large.png"},
    {&CGalleryDisplayPictures::m_pSearchLarge, u"gallery_searchicon_large.png"},
    {&CGalleryDisplayPictures::m_pOfflineLarge, u"gallery_offlineresourcesicon_large.png"},
    {&CGalleryDisplayPictures::m_pUnsuccessfulSearchLarge, u"gallery_unsuccessfulsearchicon_large.png"},
    {&CGalleryDisplayPictures::m_pConvertLarge, u"gallery_converticon_large.png"},
    {&CGalleryDisplayPictures::m_pRepositoryDisplay, u"gallery_foldericon_small.png"},
    {&CGalleryDisplayPictures::m_pOptionsImage, u"gallery_optionsbuttonicon.png"},
    {&CGalleryDisplayPictures::m_pPenInputImage, u"gallery_peninputbuttonicon.png"},
    {&CGalleryDisplayPictures::m_pSearchImage, u"gallery_searchbuttonicon.png"},
    {&CGalleryDisplayPictures::m_pBackImage, u"gallery_backbuttonicon.png"},
    {&CGalleryDisplayPictures::m_pOptionsHotImage, u"gallery_optionsbuttonicon_hot.png"},
    {&CGalleryDisplayPictures::m_pPenInputHotImage, u"gallery_peninputbuttonicon_hot.png"},
    {&CGalleryDisplayPictures::m_pSearchHotImage, u"gallery_searchbuttonicon_hot.png"},
    {&CGalleryDisplayPictures::m_pBackHotImage, u"gallery_backbuttonicon_hot.png"},
    {&CGalleryDisplayPictures::m_pSeeAlso, u"gallery_seealsoicon.png"},
    {&CGalleryDisplayPictures::m_pFlashOverlay, u"gallery_circlefoverlay.png"},
    {&CGalleryDisplayPictures::m_pSoundOverlay, u"gallery_speakeroverlay.png"},
    {&CGalleryDisplayPictures::m_pLinkShortcutOverlay, u"gallery_linkshortcut_overlay.png"},
    {&CGalleryDisplayPictures::m_pLinkWebOverlay, u"gallery_linkweb_overlay.png"},
    {&CGalleryDisplayPictures::m_pLinkPageOverlay, u"gallery_linkpage_overlay.png"},
    {&CGalleryDisplayPictures::m_pFolderBackdrop, u"gallery_folderbackdrop.png"},
    {&CGalleryDisplayPictures::m_pFolderBackdropMask, u"gallery_folderbackdrop_mask.png"},
    {&CGalleryDisplayPictures::m_pDogEarBackdrop, u"gallery_dogearbackdrop.png"},
    {&CGalleryDisplayPictures::m_pDogEarBackdropMask, u"gallery_dogearbackdrop_mask.png"},
    {&CGalleryDisplayPictures::m_pCoilBindingBackdrop, u"gallery_coilbindingbackdrop.png"},
    {&CGalleryDisplayPictures::m_pCoilBindingBackdropMask, u"gallery_coilbindingbackdrop_mask.png"},
    {&CGalleryDisplayPictures::m_pMovieBarsBackdrop, u"gallery_moviebarsbackdrop.png"},
    {&CGalleryDisplayPictures::m_pMovieBarsBackdropMask, u"gallery_moviebarsbackdrop_mask.png"},
    {&CGalleryDisplayPictures::m_pTemplateBackdrop, u"gallery_templatebackdrop.png"},
    {&CGalleryDisplayPictures::m_pTemplateBackdropMask, u"gallery_templatebackdrop_mask.png"},
    {&CGalleryDisplayPictures::m_pFallbackThumbnail, u"gallery_fallbackthumbnail.png"},
    {&CGalleryDisplayPictures::m_pExpandWidget, u"gallery_expandwidget.png"},
    {&CGalleryDisplayPictures::m_pCollapseWidget, u"gallery_collapsewidget.png"},
    {&CGalleryDisplayPictures::m_pSoundFile, u"gallery_soundfile.png"},
};
// This is not a member picture: it is read only to build the heading brush.
constexpr const char16_t* kHeadingTexture = u"gallery_categoryheading_texture.png";
constexpr const char16_t* kDisplayFontFamily = u"Verdana";
constexpr float kDisplayFontSize = 11.0f;
constexpr eKXUnit kDisplayFontUnit = 2;


// The picture file as a bitmap; null when it gives no picture.
KXBitmap* LoadDisplayPicture(const COrvelDirectoryPath& folder, const char16_t* name)
{
    // The unique_ptr owns the bitmap until the check, so a bitmap without an image is deleted on
    // return rather than leaked.
    auto picture = std::make_unique<KXBitmap>(folder.CreateFilePath(CAtlString(name)).GetFilePathString());
    // Ownership passes to the caller only when an image exists; otherwise the member gets null.
    return picture->GetRawImage() != nullptr ? picture.release() : nullptr;
}

} // namespace

CGalleryDisplayPictures::~CGalleryDisplayPictures()
{
    // This is the same release that runs before a reload, so the table and the font list alone
    // decide what gets freed.
    ReleasePictures();
}

void CGalleryDisplayPictures::ReleasePictures()
{
    // Each member is nulled right after its delete. A second call, as from the destructor after an
    // earlier ReleasePictures, therefore deletes nothing twice.
    for (const DisplayPicture& picture : kDisplayPictures) {
        delete (this->*(picture.member));
        this->*(picture.member) = nullptr;
    }
    delete m_pHeadingBrush;
    m_pHeadingBrush = nullptr;
    // The fonts are not in the table; their member addresses are listed here. A new font member
    // has to be added both here and in LoadPictures.
    for (KXFont** font : {&m_pItalicFont, &m_pUnderlineFont, &m_pRegularFont, &m_pBoldFont}) {
        delete *font;
        *font = nullptr;
    }
}

void CGalleryDisplayPictures::LoadPictures(const COrvelDirectoryPath& folder)
{
    // Freeing first lets LoadPictures be called again on the same object without leaking the
    // previous set.
    ReleasePictures();
    for (const DisplayPicture& picture : kDisplayPictures)
        this->*(picture.member) = LoadDisplayPicture(folder, picture.file);
    // The texture is owned only for the rest of this function. When it fails to load, the brush
    // stays null, as ReleasePictures left it.
    const std::unique_ptr<KXBitmap> texture(LoadDisplayPicture(folder, kHeadingTexture));
    if (texture != nullptr)
        m_pHeadingBrush = new KXTextureBrush(texture.get(), WrapModeTile);
    // All four fonts share family, size and unit; only the style differs.
    const CAtlString family(kDisplayFontFamily);
    m_pItalicFont = new KXFont(family, kDisplayFontSize, FontStyleItalic, kDisplayFontUnit);
    m_pUnderlineFont = new KXFont(family, kDisplayFontSize, FontStyleUnderline, kDisplayFontUnit);
    m_pRegularFont = new KXFont(family, kDisplayFontSize, FontStyleRegular, kDisplayFontUnit);
    m_pBoldFont = new KXFont(family, kDisplayFontSize, FontStyleBold, kDisplayFontUnit);
}
