/*
 * Loads the gallery display's pictures, fonts and texts from the main resource bundle's folder on
 * the Mac. The constructor fills every bitmap slot in table order, builds a tiled heading brush
 * and four 11-size Verdana fonts, and loads the sound-file picture. Each picture is looked up as
 * name plus ".png", first by its exact name and then by a case-insensitive match. A missing or
 * unreadable picture becomes a blank square, so no slot is left null by the loading. Strings come
 * from the base class's English table and are then passed through the translation lookup.
 */
#include "docwindow/gallery/GalleryDisplayResources_Mac.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "foundation/ResourceManagerMac.h"
#include "gallery/model/Gallery.h"
#include "shell/Localization.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The slots in the order they are filled, with their resource names. The
// small repository icon has no picture of its own and stays empty.
struct GalleryResourcePicture
{
    // A pointer to a bitmap member of the resources class, so that a single loop can assign every
    // slot.
    KXBitmap* CGalleryDisplayResources::*member;
    const char16_t* name;
};
constexpr GalleryResourcePicture kGalleryResourcePictures[] = {
    {&CGalleryDisplayResources::m_pFolderSmall, u"gallery_foldericon_small"},
    {&CGalleryDisplayResources::m_pFolderSmallOpen, u"gallery_foldericon_small_open"},
    {&CGalleryDisplayResources::m_pOnlineSmall, u"gallery_onlineresourcesicon_small"},
    {&CGalleryDisplayResources::m_pMyContentSmall, u"gallery_mycontenticon_small"},
    {&CGalleryDisplayResources::m_pSearchSmall, u"gallery_searchicon_small"},
    {&CGalleryDisplayResources::m_pOptionsImage, u"gallery_optionsbuttonicon"},
    {&CGalleryDisplayResources::m_pPenInputImage, u"gallery_peninputbuttonicon"},
    {&CGalleryDisplayResources::m_pBackImage, u"gallery_backbutton"},
    {&CGalleryDisplayResources::m_pSearchImage, u"gallery_searchbuttonicon"},
    {&CGalleryDisplayResources::m_pOptionsHotImage, u"gallery_optionsbuttonicon_hot"},
    {&CGalleryDisplayResources::m_pPenInputHotImage, u"gallery_peninputbuttonicon_hot"},
    {&CGalleryDisplayResources::m_pBackHotImage, u"gallery_backbutton_hot"},
    {&CGalleryDisplayResources::m_pSearchHotImage, u"gallery_searchbuttonicon_hot"},
    {&CGalleryDisplayResources::m_pSeeAlso, u"gallery_seealsoicon"},
    {&CGalleryDisplayResources::m_pFlashOverlay, u"gallery_circlefoverlay"},
    {&CGalleryDisplayResources::m_pSoundOverlay, u"gallery_speakeroverlay"},
    {&CGalleryDisplayResources::m_pLinkShortcutOverlay, u"gallery_linkshortcut_overlay"},
    {&CGalleryDisplayResources::m_pLinkWebOverlay, u"gallery_linkweb_overlay"},
    {&CGalleryDisplayResources::m_pLinkPageOverlay, u"gallery_linkpage_overlay"},
    {&CGalleryDisplayResources::m_pFolderLarge, u"gallery_foldericon_large"},
    {&CGalleryDisplayResources::m_pMyContentLarge, u"gallery_mycontenticon_large"},
    {&CGalleryDisplayResources::m_pSearchLarge, u"gallery_searchicon_large"},
    {&CGalleryDisplayResources::m_pUnsuccessfulSearchLarge, u"gallery_unsuccessfulsearchicon_large"},
    {&CGalleryDisplayResources::m_pOfflineLarge, u"gallery_offlineresourcesicon_large"},
    {&CGalleryDisplayResources::m_pConvertLarge, u"gallery_converticon_large"},
    {&CGalleryDisplayResources::m_pRepositoryDisplay, u"gallery_foldericon_large"},
    {&CGalleryDisplayResources::m_pFolderBackdrop, u"gallery_folderbackdrop"},
    {&CGalleryDisplayResources::m_pFolderBackdropMask, u"gallery_folderbackdrop_mask"},
    {&CGalleryDisplayResources::m_pDogEarBackdrop, u"gallery_dogearbackdrop"},
    {&CGalleryDisplayResources::m_pDogEarBackdropMask, u"gallery_dogearbackdrop_mask"},
    {&CGalleryDisplayResources::m_pCoilBindingBackdrop, u"gallery_coilbindingbackdrop"},
    {&CGalleryDisplayResources::m_pCoilBindingBackdropMask, u"gallery_coilbindingbackdrop_mask"},
    {&CGalleryDisplayResources::m_pMovieBarsBackdrop, u"gallery_moviebarsbackdrop"},
    {&CGalleryDisplayResources::m_pMovieBarsBackdropMask, u"gallery_moviebarsbackdrop_mask"},
    {&CGalleryDisplayResources::m_pTemplateBackdrop, u"gallery_templatebackdrop"},
    {&CGalleryDisplayResources::m_pTemplateBackdropMask, u"gallery_templatebackdrop_mask"},
    {&CGalleryDisplayResources::m_pExpandWidget, u"gallery_expandwidget"},
    {&CGalleryDisplayResources::m_pCollapseWidget, u"gallery_collapsewidget"},
    {&CGalleryDisplayResources::m_pFallbackThumbnail, u"gallery_fallbackthumbnail"},
};
constexpr const char16_t* kGalleryHeadingTexture = u"gallery_categoryheading_texture";
constexpr const char16_t* kGallerySoundFile = u"gallery_soundfile";
constexpr const char16_t* kGalleryFontFamily = u"Verdana";
constexpr float kGalleryFontSize = 11.0f;
constexpr eKXUnit kGalleryFontUnitPixels = 2;

// Only A to Z are lowered. Other bytes, including multibyte UTF-8 letters, are left as they are,
// so "Back.PNG" becomes "back.png" but non-ASCII letters must match exactly.
std::string AsciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

// Delegates to the folder constructor, so the bundle's folder is the only difference and the
// loading is the same.
CGalleryDisplayResources_Mac::CGalleryDisplayResources_Mac()
    : CGalleryDisplayResources_Mac(ResourceFolder())
{
}

CGalleryDisplayResources_Mac::CGalleryDisplayResources_Mac(const COrvelDirectoryPath& folder)
    : m_folder(folder)
{
    // All slots are filled while the object is constructed, so they hold pictures before any
    // caller can read them.
    LoadAll();
}

COrvelDirectoryPath CGalleryDisplayResources_Mac::ResourceFolder()
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    // With no bundle, or a bundle with no folder, the path is empty; FindPicture then finds
    // nothing and every picture becomes the blank fallback.
    if (bundle == nullptr || bundle->resourceFolder.empty())
        return COrvelDirectoryPath();
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(bundle->resourceFolder).c_str()));
}

COrvelFilePath CGalleryDisplayResources_Mac::FindPicture(const COrvelDirectoryPath& folder, const CAtlString& name)
{
    const std::string folderText = FilePathText::ToUtf8(folder.GetDirectoryPathString());
    // An empty folder or an empty name gives an empty path, and no file is looked up.
    if (folderText.empty() || name.IsEmpty())
        return COrvelFilePath();
    const std::string wanted = AsciiLower(FilePathText::ToUtf8(name) + ".png");
    // The exact name first; otherwise the first match in name order, so
    // that the choice does not depend on the order of the listing.
    std::error_code error;
    const std::filesystem::path exact = std::filesystem::path(folderText) / (FilePathText::ToUtf8(name) + ".png");
    if (std::filesystem::is_regular_file(exact, error))
        return COrvelFilePath(CAtlString(FilePathText::FromUtf8(exact.string()).c_str()));
    std::vector<std::string> matches;
    // The listing stops at its first error, so a folder that cannot be opened gives no matches and
    // a failed step keeps only the matches found so far.
    for (std::filesystem::directory_iterator it(folderText, error), end; !error && it != end; it.increment(error)) {
        const std::string leaf = it->path().filename().string();
        if (AsciiLower(leaf) == wanted && it->is_regular_file(error))
            matches.push_back(it->path().string());
    }
    if (matches.empty())
        return COrvelFilePath();
    // Matches are ordered by their full path string in byte order. For example,
    // "GALLERY_BACKBUTTON.png" sorts before "Gallery_BackButton.PNG" because uppercase letters
    // come first, so it is the one returned.
    std::sort(matches.begin(), matches.end());
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(matches.front()).c_str()));
}

KXBitmap* CGalleryDisplayResources_Mac::LoadImage(const char16_t* name) const
{
    const COrvelFilePath path = FindPicture(m_folder, CAtlString(name));
    // A file that is found but gives no raw image falls through to the blank picture, just like a
    // missing file.
    if (!path.IsEmptyPath()) {
        auto bitmap = std::make_unique<KXBitmap>(path.GetFilePathString());
        if (bitmap->GetRawImage() != nullptr)
            return bitmap.release();
    }
    // The caller owns the returned bitmap whether it was loaded or is the blank kBlankPictureSize
    // square.
    return new KXBitmap(kBlankPictureSize, kBlankPictureSize);
}

void CGalleryDisplayResources_Mac::LoadAll()
{
    for (const GalleryResourcePicture& picture : kGalleryResourcePictures)
        this->*(picture.member) = LoadImage(picture.name);
    const std::unique_ptr<KXBitmap> texture(LoadImage(kGalleryHeadingTexture));
    // The heading brush tiles the heading texture.
    m_pHeadingBrush = new KXTextureBrush(texture.get(), WrapModeTile);
    const CAtlString family(kGalleryFontFamily);
    m_pRegularFont = new KXFont(family, kGalleryFontSize, FontStyleRegular, kGalleryFontUnitPixels);
    m_pBoldFont = new KXFont(family, kGalleryFontSize, FontStyleBold, kGalleryFontUnitPixels);
    m_pUnderlineFont = new KXFont(family, kGalleryFontSize, FontStyleUnderline, kGalleryFontUnitPixels);
    m_pItalicFont = new KXFont(family, kGalleryFontSize, FontStyleItalic, kGalleryFontUnitPixels);
    m_pSoundFile = LoadImage(kGallerySoundFile);
}

CAtlString CGalleryDisplayResources_Mac::GetString(eGalleryString value)
{
    // Values at or below eGalleryStringNone, or past eGalleryStringNotConnected, return the
    // gallery's empty string without a table lookup.
    if (value <= eGalleryStringNone || value > eGalleryStringNotConnected)
        return CAtlString(CGallery::EmptyString);
    // The engine's table holds the English texts and the page's address.
    const CAtlString english = CGalleryDisplayResources::GetString(value);
    // The introduction page's entry is an address, so it is returned untranslated.
    if (value == eGalleryStringIntroductionPage)
        return english;
    // The English text, in UTF-8, is the key for the translation lookup.
    return GetTranslatedString(FilePathText::ToUtf8(english).c_str());
}
