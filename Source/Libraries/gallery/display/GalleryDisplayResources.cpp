#include "gallery/display/GalleryDisplayResources.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/text/GalleryEncoding.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/GalleryPaths.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <numbers>

namespace {

// The texts by value, from 1; 7 is made from the installation's folders.
constexpr const char16_t* kDisplayStrings[] = {
    u"Did you mean:",
    u"See Also",
    u"0 items",
    u"Search Results for %s",
    u"Repeat your original search online",
    u"Gallery Tips and Tricks",
    u"",
    u"Could not connect to the Internet",
    u"Please check your Internet connection and try again.",
    u"My Content",
    (u"Gallery content from earlier versions of Vantrica software must be converted before you can use it with "
     u"this version."),
    u"Convert now",
    u"%d items",
    u"Related Folders",
    u"Pictures and Backgrounds",
    u"Interactive and Multimedia",
    u"Lesson Activities",
    u"Vantrica Files and Pages",
    u"Websites",
    u"1 item",
    u"Online Resources",
    u"Untitled",
    u"A system administrator can add links to this section.",
    u"Earlier Vantrica Content",
    u"File attachments are not preserved in the Gallery.\nYour file attachment will be lost.",
    u"Error",
    u"OK",
    u"Cancel",
    u"Username:",
    u"Password:",
    u"Password Required",
    u"Your network settings require a username and password to access the Internet.",
    u"Not Connected",
};
static_assert(std::size(kDisplayStrings) == eGalleryStringNotConnected);

// The gallery's introduction page in the installation's help, else in
// that of the default installation; the first when neither has it.
COrvelFilePath IntroductionPage(const COrvelDirectoryPath& applicationFolder)
{
    COrvelDirectoryPath folder = applicationFolder;
    folder.AddDirectoryToPath(CAtlString(u"Help"));
    folder.AddDirectoryToPath(CAtlString(u"Vantrica"));
    return folder.CreateFilePath(CAtlString(u"VQIntroGallery.htm"));
}

// The pictures and the files LoadImages reads them from. The two small
// folder pictures are named without extension.
struct DisplayPicture
{
    KXBitmap* CGalleryDisplayResources::*member;
    const char16_t* file;
};
constexpr DisplayPicture kDisplayPictures[] = {
    {&CGalleryDisplayResources::m_pFolderSmall, u"gallery_foldericon_small"},
    {&CGalleryDisplayResources::m_pFolderSmallOpen, u"gallery_foldericon_small_open"},
    {&CGalleryDisplayResources::m_pOnlineSmall, u"gallery_onlineresourcesicon_small.png"},
    {&CGalleryDisplayResources::m_pMyContentSmall, u"gallery_mycontenticon_small.png"},
    {&CGalleryDisplayResources::m_pSearchSmall, u"gallery_searchicon_small.png"},
    {&CGalleryDisplayResources::m_pRepositorySmall, u"gallery_repositoryicon_small.png"},
    {&CGalleryDisplayResources::m_pFolderLarge, u"gallery_foldericon_large.png"},
    {&CGalleryDisplayResources::m_pMyContentLarge, u"gallery_mycontenticon_large.png"},
    {&CGalleryDisplayResources::m_pSearchLarge, u"gallery_searchicon_large.png"},
    {&CGalleryDisplayResources::m_pOfflineLarge, u"gallery_offlineresourcesicon_large.png"},
    {&CGalleryDisplayResources::m_pUnsuccessfulSearchLarge, u"gallery_unsuccessfulsearchicon_large.png"},
    {&CGalleryDisplayResources::m_pConvertLarge, u"gallery_converticon_large.png"},
    {&CGalleryDisplayResources::m_pRepositoryDisplay, u"gallery_foldericon_small.png"},
    {&CGalleryDisplayResources::m_pOptionsImage, u"gallery_optionsbuttonicon.png"},
    {&CGalleryDisplayResources::m_pPenInputImage, u"gallery_peninputbuttonicon.png"},
    {&CGalleryDisplayResources::m_pSearchImage, u"gallery_searchbuttonicon.png"},
    {&CGalleryDisplayResources::m_pBackImage, u"gallery_backbuttonicon.png"},
    {&CGalleryDisplayResources::m_pOptionsHotImage, u"gallery_optionsbuttonicon_hot.png"},
    {&CGalleryDisplayResources::m_pPenInputHotImage, u"gallery_peninputbuttonicon_hot.png"},
    {&CGalleryDisplayResources::m_pSearchHotImage, u"gallery_searchbuttonicon_hot.png"},
    {&CGalleryDisplayResources::m_pBackHotImage, u"gallery_backbuttonicon_hot.png"},
    {&CGalleryDisplayResources::m_pSeeAlso, u"gallery_seealsoicon.png"},
    {&CGalleryDisplayResources::m_pFlashOverlay, u"gallery_circlefoverlay.png"},
    {&CGalleryDisplayResources::m_pSoundOverlay, u"gallery_speakeroverlay.png"},
    {&CGalleryDisplayResources::m_pLinkShortcutOverlay, u"gallery_linkshortcut_overlay.png"},
    {&CGalleryDisplayResources::m_pLinkWebOverlay, u"gallery_linkweb_overlay.png"},
    {&CGalleryDisplayResources::m_pLinkPageOverlay, u"gallery_linkpage_overlay.png"},
    {&CGalleryDisplayResources::m_pFolderBackdrop, u"gallery_folderbackdrop.png"},
    {&CGalleryDisplayResources::m_pFolderBackdropMask, u"gallery_folderbackdrop_mask.png"},
    {&CGalleryDisplayResources::m_pDogEarBackdrop, u"gallery_dogearbackdrop.png"},
    {&CGalleryDisplayResources::m_pDogEarBackdropMask, u"gallery_dogearbackdrop_mask.png"},
    {&CGalleryDisplayResources::m_pCoilBindingBackdrop, u"gallery_coilbindingbackdrop.png"},
    {&CGalleryDisplayResources::m_pCoilBindingBackdropMask, u"gallery_coilbindingbackdrop_mask.png"},
    {&CGalleryDisplayResources::m_pMovieBarsBackdrop, u"gallery_moviebarsbackdrop.png"},
    {&CGalleryDisplayResources::m_pMovieBarsBackdropMask, u"gallery_moviebarsbackdrop_mask.png"},
    {&CGalleryDisplayResources::m_pTemplateBackdrop, u"gallery_templatebackdrop.png"},
    {&CGalleryDisplayResources::m_pTemplateBackdropMask, u"gallery_templatebackdrop_mask.png"},
    {&CGalleryDisplayResources::m_pFallbackThumbnail, u"gallery_fallbackthumbnail.png"},
    {&CGalleryDisplayResources::m_pExpandWidget, u"gallery_expandwidget.png"},
    {&CGalleryDisplayResources::m_pCollapseWidget, u"gallery_collapsewidget.png"},
    {&CGalleryDisplayResources::m_pSoundFile, u"gallery_soundfile.png"},
};
constexpr const char16_t* kHeadingTexture = u"gallery_categoryheading_texture.png";
constexpr const char16_t* kDisplayFontFamily = u"Verdana";
constexpr float kDisplayFontSize = 11.0f;
constexpr eKXUnit kDisplayFontUnit = 2;
constexpr eKXSmoothingMode kAntiAliased = 2;

// Which small picture stands for an object in the tree; the display icon
// follows from it.
enum class TreeIconKind { Folder, MyContent, Search, Repository, Online };

TreeIconKind ChooseTreeIcon(CGalleryObject* object, bool ancestor)
{
    switch (object != nullptr ? object->GetType() : eGalleryObjectNone) {
    case eGalleryObjectActivity: {
        const auto* folder = static_cast<const CGalleryActivity*>(object);
        if (folder->GetParent() != nullptr)
            return ancestor ? ChooseTreeIcon(folder->GetParent(), true) : TreeIconKind::Folder;
        return ChooseTreeIcon(folder->GetOrganization(), ancestor);
    }
    case eGalleryObjectOrganization: {
        const auto* organization = static_cast<const CGalleryOrganization*>(object);
        CAtlArray<CGalleryManifest*> topLevel;
        CGallery::GetTopLevelManifests(topLevel);
        for (UINT i = 0; i < topLevel.GetCount(); ++i)
            if (topLevel[i] != nullptr && topLevel[i] == organization->GetManifest())
                return organization->GetReadOnly() ? TreeIconKind::Folder : TreeIconKind::MyContent;
        return ancestor ? ChooseTreeIcon(organization->GetManifest(), true) : TreeIconKind::Folder;
    }
    case eGalleryObjectManifest:
        return ancestor ? TreeIconKind::Repository : TreeIconKind::Folder;
    case eGalleryObjectSearchResults:
        return TreeIconKind::Search;
    case eGalleryObjectRepository:
        if (!ancestor && static_cast<const CGalleryRepository*>(object)->GetContainer() != nullptr)
            return TreeIconKind::Folder;
        return TreeIconKind::Repository;
    case eGalleryObjectOnlineResources:
        return TreeIconKind::Online;
    default:
        return TreeIconKind::Folder;
    }
}

// The picture file as a bitmap; null when it gives no picture.
KXBitmap* LoadDisplayPicture(const COrvelDirectoryPath& folder, const char16_t* name)
{
    auto picture = std::make_unique<KXBitmap>(folder.CreateFilePath(CAtlString(name)).GetFilePathString());
    return picture->GetRawImage() != nullptr ? picture.release() : nullptr;
}

// The time of day's milliseconds within its second.
uint32_t MillisecondsOfTheSecond()
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    return uint32_t(now.tv_usec / 1000);
}

// A bitmap's pixels, locked whole for the scope as straight (not
// premultiplied) ARGB, the form the composition and desaturation rules are
// written for; null pixels when the lock failed. Unlocking premultiplies
// them back, so what was written becomes a valid picture whatever its
// colours: none above its alpha, a transparent pixel all zero.
class LockedDisplayPixels
{
public:
    LockedDisplayPixels(KXBitmap* bitmap, UINT mode) : m_bitmap(bitmap)
    {
        const KXRect whole{0, 0, INT(bitmap->GetWidth()), INT(bitmap->GetHeight())};
        if (FAILED(bitmap->LockBits(&whole, mode, KXPixelFormat32bppARGB, &m_data)))
            m_data.Scan0 = nullptr;
    }
    ~LockedDisplayPixels()
    {
        if (m_data.Scan0 != nullptr)
            IgnoreResult(m_bitmap->UnlockBits(&m_data), "the pixels were read, or the bitmap keeps its own");
    }
    LockedDisplayPixels(const LockedDisplayPixels&) = delete;
    LockedDisplayPixels& operator=(const LockedDisplayPixels&) = delete;

    bool IsLocked() const { return m_data.Scan0 != nullptr; }
    uint32_t* Row(UINT y) const
    {
        return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(m_data.Scan0) + size_t(y) * m_data.Stride);
    }

private:
    KXBitmap* m_bitmap;
    KXBitmapData m_data;
};

constexpr uint32_t ChannelOf(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}

// One composed straight pixel: the backdrop's alpha; each colour byte the
// picture's where the mask, weighed by the picture's alpha, lets it through.
// The weighing by alpha is what premultiplying would do, so the colours must
// be straight or a translucent edge would darken twice.
uint32_t ComposeBackdropPixel(uint32_t picture, uint32_t backdrop, uint32_t mask)
{
    const uint32_t alpha = ChannelOf(picture, 24);
    const uint32_t factor = alpha == 0 ? 0 : alpha + 1;
    uint32_t out = backdrop & 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const uint32_t weight = (ChannelOf(mask, shift) * factor) >> 8;
        uint32_t value = ChannelOf(backdrop, shift);
        if (weight != 0)
            value = std::min<uint32_t>(
                (ChannelOf(picture, shift) * (weight + 1) + (256 - (weight + 1)) * ChannelOf(backdrop, shift)) >> 8,
                255);
        out |= value << shift;
    }
    return out;
}

} // namespace

uint32_t (*CGalleryDisplayResources::ProgressClock)() = nullptr;

CGalleryDisplayResources::CGalleryDisplayResources() = default;

CGalleryDisplayResources::~CGalleryDisplayResources()
{
    while (m_thumbnails.GetCount() > 0)
        RemoveThumbnail(m_thumbnails.GetCount() - 1);
    ReleasePictures();
}

void CGalleryDisplayResources::ReleasePictures()
{
    for (const DisplayPicture& picture : kDisplayPictures) {
        delete (this->*(picture.member));
        this->*(picture.member) = nullptr;
    }
    delete m_pHeadingBrush;
    m_pHeadingBrush = nullptr;
    for (KXFont** font : {&m_pItalicFont, &m_pUnderlineFont, &m_pRegularFont, &m_pBoldFont}) {
        delete *font;
        *font = nullptr;
    }
}

void CGalleryDisplayResources::LoadImages(const COrvelDirectoryPath& folder)
{
    // Thumbnails may share the fallback picture, which is replaced here.
    while (m_thumbnails.GetCount() > 0)
        RemoveThumbnail(m_thumbnails.GetCount() - 1);
    ReleasePictures();
    for (const DisplayPicture& picture : kDisplayPictures)
        this->*(picture.member) = LoadDisplayPicture(folder, picture.file);
    const std::unique_ptr<KXBitmap> texture(LoadDisplayPicture(folder, kHeadingTexture));
    if (texture != nullptr)
        m_pHeadingBrush = new KXTextureBrush(texture.get(), WrapModeTile);
    const CAtlString family(kDisplayFontFamily);
    m_pItalicFont = new KXFont(family, kDisplayFontSize, FontStyleItalic, kDisplayFontUnit);
    m_pUnderlineFont = new KXFont(family, kDisplayFontSize, FontStyleUnderline, kDisplayFontUnit);
    m_pRegularFont = new KXFont(family, kDisplayFontSize, FontStyleRegular, kDisplayFontUnit);
    m_pBoldFont = new KXFont(family, kDisplayFontSize, FontStyleBold, kDisplayFontUnit);
}

KXBitmap* CGalleryDisplayResources::GetTreeIcon(CGalleryObject* object, bool ancestor)
{
    switch (ChooseTreeIcon(object, ancestor)) {
    case TreeIconKind::MyContent:
        return m_pMyContentSmall;
    case TreeIconKind::Search:
        return m_pSearchSmall;
    case TreeIconKind::Repository:
        return m_pRepositorySmall;
    case TreeIconKind::Online:
        return m_pOnlineSmall;
    case TreeIconKind::Folder:
        break;
    }
    return m_pFolderSmall;
}

KXBitmap* CGalleryDisplayResources::GetDisplayIcon(CGalleryObject* object, bool ancestor)
{
    switch (ChooseTreeIcon(object, ancestor)) {
    case TreeIconKind::MyContent:
        return m_pMyContentLarge;
    case TreeIconKind::Search: {
        const CGallerySearchResults* search = CGallery::GetSearchResults();
        return search != nullptr && search->GetSuccessful() ? m_pSearchLarge : m_pUnsuccessfulSearchLarge;
    }
    case TreeIconKind::Repository:
        return m_pRepositoryDisplay;
    case TreeIconKind::Online:
        return m_pOfflineLarge;
    case TreeIconKind::Folder:
        break;
    }
    return m_pFolderLarge;
}

KXBitmap* CGalleryDisplayResources::GetFileThumbnail(CGalleryFile* file)
{
    if (file == nullptr)
        return nullptr;
    const CAtlString identifier(file->GetIdentifier());
    const uint32_t hash = CGallery::GetHashFromString(identifier.GetString());
    const COrvelFilePath content = file->GetHrefFilePath();
    for (UINT i = m_thumbnails.GetCount(); i-- > 0;) {
        CThumbnailCacheItem* entry = m_thumbnails[i];
        if (entry->m_hash != hash || entry->m_identifier != identifier)
            continue;
        if (CGallery::EnableContentCreatorTools && entry->m_pStamp != nullptr) {
            // A file changed since its thumbnail was made gets a new one.
            CGalleryFileStamp* seen = nullptr;
            bool changed = false;
            if (SUCCEEDED(CGalleryFileStamp::CreateInstance(&seen)) &&
                SUCCEEDED(seen->GetStampFromFile(content.GetFilePathString().GetString())))
                changed = seen->Compare(entry->m_pStamp) >= 1;
            CGalleryFileStamp::DeleteInstance(&seen);
            // The old thumbnail goes: kept, it would be handed out again
            // once the new one was dropped.
            if (changed) {
                RemoveThumbnail(i);
                break;
            }
        }
        m_thumbnails.RemoveAt(i);
        m_thumbnails.Add(entry);
        return entry->m_pBitmap;
    }

    std::unique_ptr<KXImage> preview(CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(content, false, 1.0f));
    if (preview == nullptr)
        return nullptr;
    constexpr UINT side = UINT(ThumbnailSize.width);
    auto bitmap = std::make_unique<KXBitmap>(INT(side), INT(side));
    {
        KXGraphicsContext context(bitmap.get());
        const KXSolidBrush white(Color(0xFFFFFFFFu));
        IgnoreResult(context.FillRectangle(&white, RectF(0, 0, float(side + 1), float(side + 1))),
                     "a thumbnail left unfilled still shows");
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), "a mode the context lacks draws plainly");
        const uint64_t width = preview->GetWidth();
        const uint64_t height = preview->GetHeight();
        if (width != 0 && height != 0) {
            const uint64_t fittedWidth = std::min<uint64_t>(width * side / height, side);
            const uint64_t fittedHeight = std::min<uint64_t>(height * side / width, side);
            const RectF at(float(side - fittedWidth) * 0.5f, float(side - fittedHeight) * 0.5f, float(fittedWidth),
                           float(fittedHeight));
            IgnoreResult(context.DrawImage(preview.get(), at), "a preview that cannot be drawn leaves white");
        }
    }
    CGalleryFileStamp* stamp = nullptr;
    if (CGallery::EnableContentCreatorTools && FAILED(CGalleryFileStamp::CreateInstance(&stamp)))
        stamp = nullptr;
    m_thumbnails.Add(new CThumbnailCacheItem(identifier, hash, bitmap.get(), stamp));
    KXBitmap* thumbnail = bitmap.release();
    if (m_thumbnails.GetCount() > MaxCachedThumbnails)
        RemoveThumbnail(0);
    return thumbnail;
}

void CGalleryDisplayResources::DeleteFileThumbnail(CGalleryFile* file)
{
    if (file == nullptr)
        return;
    const CAtlString identifier(file->GetIdentifier());
    const uint32_t hash = CGallery::GetHashFromString(identifier.GetString());
    for (UINT i = m_thumbnails.GetCount(); i-- > 0;)
        if (m_thumbnails[i]->m_hash == hash && m_thumbnails[i]->m_identifier == identifier)
            RemoveThumbnail(i);
}

void CGalleryDisplayResources::DeleteActivityThumbnails(CGalleryActivity* activity)
{
    if (activity == nullptr)
        return;
    for (UINT i = 0; i < activity->GetFiles()->GetCount(); ++i)
        DeleteFileThumbnail(activity->GetFiles()->GetAt(i));
    for (UINT i = 0; i < activity->GetActivities()->GetCount(); ++i)
        DeleteActivityThumbnails(activity->GetActivities()->GetAt(i));
}

void CGalleryDisplayResources::RemoveThumbnail(uint32_t index)
{
    CThumbnailCacheItem* entry = m_thumbnails[index];
    m_thumbnails.RemoveAt(index);
    DestroyThumbnail(entry->m_pBitmap);
    delete entry;
}

void CGalleryDisplayResources::DestroyThumbnail(KXBitmap* bitmap)
{
    if (bitmap != m_pFallbackThumbnail)
        delete bitmap;
}

void CGalleryDisplayResources::DrawBackdrop(KXGraphicsContext* context, const RectF& rect, KXBitmap* picture,
                                            KXBitmap* backdrop, KXBitmap* mask)
{
    if (context == nullptr)
        return;
    if (backdrop == nullptr) {
        if (picture != nullptr)
            IgnoreResult(context->DrawImage(picture, rect), "a picture that cannot be drawn is left out");
        return;
    }
    const UINT width = backdrop->GetWidth();
    const UINT height = backdrop->GetHeight();
    std::unique_ptr<KXBitmap> composed;
    if (picture != nullptr && mask != nullptr && width > 0 && height > 0 && picture->GetWidth() == width &&
        picture->GetHeight() == height && mask->GetWidth() == width && mask->GetHeight() == height) {
        const LockedDisplayPixels front(picture, KXImageLockModeRead);
        const LockedDisplayPixels back(backdrop, KXImageLockModeRead);
        const LockedDisplayPixels through(mask, KXImageLockModeRead);
        composed = std::make_unique<KXBitmap>(INT(width), INT(height), KXPixelFormat32bppARGB);
        const LockedDisplayPixels out(composed.get(), KXImageLockModeWrite);
        if (front.IsLocked() && back.IsLocked() && through.IsLocked() && out.IsLocked()) {
            for (UINT y = 0; y < height; ++y) {
                const uint32_t* p = front.Row(y);
                const uint32_t* b = back.Row(y);
                const uint32_t* m = through.Row(y);
                uint32_t* o = out.Row(y);
                for (UINT x = 0; x < width; ++x)
                    o[x] = ComposeBackdropPixel(p[x], b[x], m[x]);
            }
        } else {
            composed.reset();
        }
    }
    IgnoreResult(context->DrawImage(composed != nullptr ? composed.get() : backdrop, rect),
                 "a backdrop that cannot be drawn is left out");
}

void CGalleryDisplayResources::DrawProgressIndicator(KXGraphicsContext* context, const RectF& rect, float /*progress*/,
                                                     Color background, bool skip)
{
    if (skip || context == nullptr)
        return;
    const uint32_t milliseconds = (ProgressClock != nullptr ? ProgressClock() : MillisecondsOfTheSecond()) & 0x3FFu;
    const int lead = int(std::floor(double(milliseconds) / 1023.0 * 12.0 + 0.5)) % 12;
    // Grey levels from the lead spoke on: ten ever lighter, the one before
    // it lightest.
    int levels[12] = {};
    for (int k = 0; k < 11; ++k)
        levels[(lead + k) % 12] = 50 + 12 * k;
    levels[(lead + 11) % 12] = 205;

    const KXSolidBrush fill(background);
    IgnoreResult(context->FillRectangle(&fill, rect), "an unfilled indicator still turns");
    if (FAILED(context->SaveContext()))
        return;
    IgnoreResult(context->TranslateTransform(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f),
                 "a context that cannot move draws nothing else either");
    IgnoreResult(context->SetSmoothingMode(kAntiAliased), "a mode the context lacks draws plainly");
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6.0 + 2.0 * std::numbers::pi / 3.0;
        const float c = float(std::cos(angle));
        const float s = float(std::sin(angle));
        const BYTE grey = BYTE(levels[i]);
        const KXPen pen(Color(grey, grey, grey), 2.0f, false);
        IgnoreResult(context->DrawLine(&pen, PointF(6.0f * c, 6.0f * s), PointF(12.0f * c, 12.0f * s)),
                     "a spoke that cannot be drawn is left out");
    }
    IgnoreResult(context->RestoreContext(), "the state was saved just before");
}

void CGalleryDisplayResources::Desaturate(KXBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return;
    const LockedDisplayPixels pixels(bitmap, KXImageLockModeRead | KXImageLockModeWrite);
    if (!pixels.IsLocked())
        return;
    for (UINT y = 0; y < bitmap->GetHeight(); ++y) {
        uint32_t* row = pixels.Row(y);
        for (UINT x = 0; x < bitmap->GetWidth(); ++x) {
            const uint32_t average = (ChannelOf(row[x], 16) + ChannelOf(row[x], 8) + ChannelOf(row[x], 0)) / 3;
            row[x] = (row[x] & 0xFF000000u) | (average << 16) | (average << 8) | average;
        }
    }
}

CAtlString CGalleryDisplayResources::GetString(eGalleryString value)
{
    if (value < 1 || value > eGalleryStringNotConnected)
        return CAtlString();
    if (value == eGalleryStringIntroductionPage) {
        COrvelFilePath page = IntroductionPage(CGalleryPaths::GetApplicationDirectoryPath());
        if (!page.FileExists()) {
            const COrvelFilePath installed = IntroductionPage(CGalleryPaths::GetDefaultApplicationDirectoryPath());
            if (installed.FileExists())
                page = installed;
        }
        return CGalleryEncoding::EncodeFileURI(page.GetFilePathString().GetString());
    }
    return CAtlString(kDisplayStrings[value - 1]);
}
