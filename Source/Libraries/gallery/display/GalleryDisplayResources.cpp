/*
 * Implements the gallery's display resources: picking tree and header icons for gallery objects,
 * passing thumbnail requests to the cache, composing a picture onto a backdrop through a mask,
 * drawing a spinning progress indicator, greying bitmaps and returning the interface texts. Both
 * icon getters run the same classifier, ChooseTreeIcon, and map its kind to their own picture set,
 * so tree and header agree on the kind. Pixel work goes through a scoped lock that exposes
 * straight ARGB rows. The thumbnail cache shares the fallback picture, so it is cleared before the
 * pictures are freed or reloaded.
 */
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
// This ties the table to the enum: each value from 1 to eGalleryStringNotConnected has an entry at
// value - 1, so GetString's range check also bounds the index.
static_assert(std::size(kDisplayStrings) == eGalleryStringNotConnected);

// The gallery's introduction page in the installation's help, else in
// that of the default installation; the first when neither has it.
COrvelFilePath IntroductionPage(const COrvelDirectoryPath& applicationFolder)
{
    // Builds the page path under the help subfolders of a copy of the folder. Whether the file
    // exists is checked by GetString, not here.
    COrvelDirectoryPath folder = applicationFolder;
    folder.AddDirectoryToPath(CAtlString(u"Help"));
    folder.AddDirectoryToPath(CAtlString(u"Vantrica"));
    return folder.CreateFilePath(CAtlString(u"VQIntroGallery.htm"));
}

constexpr eKXSmoothingMode kAntiAliased = 2;

// Which small picture stands for an object in the tree; the display icon
// follows from it.
enum class TreeIconKind { Folder, MyContent, Search, Repository, Online };

// With ancestor set, walks up to the top-level owner. Trace: a nested activity goes to its parent,
// and the topmost activity goes to its organization. An organization whose manifest is top-level
// gives MyContent, or Folder when read-only; otherwise its manifest gives Repository. Without
// ancestor, a nested activity is simply Folder.
TreeIconKind ChooseTreeIcon(CGalleryObject* object, bool ancestor)
{
    // A null object falls to the default case and gets Folder.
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
        // Top-level membership is matched by pointer, and a null entry never matches, even for an
        // organization with no manifest.
        for (UINT i = 0; i < topLevel.GetCount(); ++i)
            if (topLevel[i] != nullptr && topLevel[i] == organization->GetManifest())
                return organization->GetReadOnly() ? TreeIconKind::Folder : TreeIconKind::MyContent;
        // If the manifest is not top-level, the manifest case gives Repository with ancestor and
        // Folder without it.
        return ancestor ? ChooseTreeIcon(organization->GetManifest(), true) : TreeIconKind::Folder;
    }
    case eGalleryObjectManifest:
        return ancestor ? TreeIconKind::Repository : TreeIconKind::Folder;
    case eGalleryObjectSearchResults:
        return TreeIconKind::Search;
    case eGalleryObjectRepository:
        // A repository inside a container shows as a plain folder unless its ancestor picture is
        // asked for.
        if (!ancestor && static_cast<const CGalleryRepository*>(object)->GetContainer() != nullptr)
            return TreeIconKind::Folder;
        return TreeIconKind::Repository;
    case eGalleryObjectOnlineResources:
        return TreeIconKind::Online;
    default:
        return TreeIconKind::Folder;
    }
}

// The time of day's milliseconds within its second.
uint32_t MillisecondsOfTheSecond()
{
    timeval now{};
    ::gettimeofday(&now, nullptr);
    // tv_usec stays below one million, so the result runs from 0 to 999.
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
    // Locks the whole bitmap in one call. On failure Scan0 is nulled, so IsLocked and the
    // destructor both see that there is nothing to unlock.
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
    // Stride is in bytes, so the offset is taken on a byte pointer before the row is viewed as
    // 32-bit pixels. The result is valid only while the bitmap is locked and for y below its
    // height.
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
    // Maps alpha 0..255 onto 0 or 2..256 so that full alpha passes a full mask unchanged: with
    // alpha 255 and mask 255, the weight is (255 * 256) >> 8 = 255, and the picture byte comes out
    // exactly.
    const uint32_t factor = alpha == 0 ? 0 : alpha + 1;
    // The result carries the backdrop's alpha; the picture only changes colour.
    uint32_t out = backdrop & 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        // Example: alpha 128 and mask 255 give factor 129 and weight (255 * 129) >> 8 = 128, so
        // the byte is (picture * 129 + backdrop * 127) >> 8, close to an even mix.
        const uint32_t weight = (ChannelOf(mask, shift) * factor) >> 8;
        uint32_t value = ChannelOf(backdrop, shift);
        // A weight of 0, from a closed mask channel or a transparent picture pixel, keeps the
        // backdrop's byte exactly.
        if (weight != 0)
            value = std::min<uint32_t>(
                (ChannelOf(picture, shift) * (weight + 1) + (256 - (weight + 1)) * ChannelOf(backdrop, shift)) >> 8,
                255);
        out |= value << shift;
    }
    return out;
}

} // namespace

// Null means the real clock; DrawProgressIndicator checks this on each call.
uint32_t (*CGalleryDisplayResources::ProgressClock)() = nullptr;

CGalleryDisplayResources::CGalleryDisplayResources() = default;

// The thumbnails go before the pictures: they may share the fallback one.
CGalleryDisplayResources::~CGalleryDisplayResources()
{
    m_thumbnails.Clear();
}

void CGalleryDisplayResources::LoadImages(const COrvelDirectoryPath& folder)
{
    // Thumbnails may share the fallback picture, which is replaced here.
    m_thumbnails.Clear();
    LoadPictures(folder);
    // Hands the cache the new fallback picture, which is null when its file did not load.
    m_thumbnails.SetSharedPicture(m_pFallbackThumbnail);
}

KXBitmap* CGalleryDisplayResources::GetTreeIcon(CGalleryObject* object, bool ancestor)
{
    // Uses the same classification as GetDisplayIcon; only the picture set differs.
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
        // Decided at call time: a successful current search gets the search picture, and no search
        // or a failed one gets the unsuccessful picture.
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
    return m_thumbnails.Get(file);
}

void CGalleryDisplayResources::DeleteFileThumbnail(CGalleryFile* file)
{
    m_thumbnails.Drop(file);
}

void CGalleryDisplayResources::DeleteActivityThumbnails(CGalleryActivity* activity)
{
    m_thumbnails.Drop(activity);
}

void CGalleryDisplayResources::DrawBackdrop(KXGraphicsContext* context, const RectF& rect, KXBitmap* picture,
                                            KXBitmap* backdrop, KXBitmap* mask)
{
    if (context == nullptr)
        return;
    // With no backdrop there is nothing to compose onto, so the picture is drawn alone, or nothing
    // is drawn when it is null too.
    if (backdrop == nullptr) {
        if (picture != nullptr)
            IgnoreResult(context->DrawImage(picture, rect), "a picture that cannot be drawn is left out");
        return;
    }
    const UINT width = backdrop->GetWidth();
    const UINT height = backdrop->GetHeight();
    std::unique_ptr<KXBitmap> composed;
    // Composition needs all three bitmaps to be non-empty and the backdrop's size. Otherwise
    // composed stays null and the plain backdrop is drawn.
    if (picture != nullptr && mask != nullptr && width > 0 && height > 0 && picture->GetWidth() == width &&
        picture->GetHeight() == height && mask->GetWidth() == width && mask->GetHeight() == height) {
        const LockedDisplayPixels front(picture, KXImageLockModeRead);
        const LockedDisplayPixels back(backdrop, KXImageLockModeRead);
        const LockedDisplayPixels through(mask, KXImageLockModeRead);
        composed = std::make_unique<KXBitmap>(INT(width), INT(height), KXPixelFormat32bppARGB);
        // Declared inside the block so that every lock, this write lock included, is released at
        // the block's end, before composed is drawn below.
        const LockedDisplayPixels out(composed.get(), KXImageLockModeWrite);
        // If any lock failed, the composed bitmap holds nothing useful, so it is discarded and the
        // backdrop is drawn instead.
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
    // Example: at 500 ms, 500 / 1023 * 12 + 0.5 = 6.37, so spoke 6 leads. At 999 ms the rounding
    // gives 12, which % 12 turns back into spoke 0.
    const uint32_t milliseconds = (ProgressClock != nullptr ? ProgressClock() : MillisecondsOfTheSecond()) & 0x3FFu;
    const int lead = int(std::floor(double(milliseconds) / 1023.0 * 12.0 + 0.5)) % 12;
    // Grey levels from the lead spoke on: ten ever lighter, the one before
    // it lightest.
    int levels[12] = {};
    // With lead 6, spoke 6 gets 50, spoke 7 gets 62, and so on up to spoke 4 at 170; spoke 5, just
    // before the lead, gets 205.
    for (int k = 0; k < 11; ++k)
        levels[(lead + k) % 12] = 50 + 12 * k;
    levels[(lead + 11) % 12] = 205;

    const KXSolidBrush fill(background);
    IgnoreResult(context->FillRectangle(&fill, rect), "an unfilled indicator still turns");
    // If the state cannot be saved, nothing is drawn over the fill, since the transform and
    // smoothing mode could not be undone afterwards.
    if (FAILED(context->SaveContext()))
        return;
    // Moves the origin to the rect's centre so the spokes are drawn about (0, 0).
    IgnoreResult(context->TranslateTransform(rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f),
                 "a context that cannot move draws nothing else either");
    IgnoreResult(context->SetSmoothingMode(kAntiAliased), "a mode the context lacks draws plainly");
    for (int i = 0; i < 12; ++i) {
        // Spoke i sits at 120 degrees plus 30 degrees per step, so the twelve spokes cover the
        // full circle. Each runs from radius 6 to radius 12 with a pen 2 wide.
        const double angle = i * std::numbers::pi / 6.0 + 2.0 * std::numbers::pi / 3.0;
        const float c = float(std::cos(angle));
        const float s = float(std::sin(angle));
        const BYTE grey = BYTE(levels[i]);
        const KXPen pen(Color(grey, grey, grey), 2.0f, false);
        IgnoreResult(context->DrawLine(&pen, PointF(6.0f * c, 6.0f * s), PointF(12.0f * c, 12.0f * s)),
                     "a spoke that cannot be drawn is left out");
    }
    // Undoes the translation and smoothing mode for whatever the context draws next.
    IgnoreResult(context->RestoreContext(), "the state was saved just before");
}

void CGalleryDisplayResources::Desaturate(KXBitmap* bitmap)
{
    // A null or empty bitmap is left alone before any lock is tried.
    if (bitmap == nullptr || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return;
    // Locked for both reading and writing so the averaged values are written back on unlock.
    const LockedDisplayPixels pixels(bitmap, KXImageLockModeRead | KXImageLockModeWrite);
    if (!pixels.IsLocked())
        return;
    for (UINT y = 0; y < bitmap->GetHeight(); ++y) {
        uint32_t* row = pixels.Row(y);
        for (UINT x = 0; x < bitmap->GetWidth(); ++x) {
            // The integer average truncates: (10, 20, 31) gives 61 / 3 = 20. Alpha is kept as it
            // was.
            const uint32_t average = (ChannelOf(row[x], 16) + ChannelOf(row[x], 8) + ChannelOf(row[x], 0)) / 3;
            row[x] = (row[x] & 0xFF000000u) | (average << 16) | (average << 8) | average;
        }
    }
}

CAtlString CGalleryDisplayResources::GetString(eGalleryString value)
{
    // This also rejects negative values, which the enum's signed underlying type allows.
    if (value < 1 || value > eGalleryStringNotConnected)
        return CAtlString();
    // Value 7 never reads the table. Its text is the page's file URI, built anew on each call.
    if (value == eGalleryStringIntroductionPage) {
        COrvelFilePath page = IntroductionPage(CGalleryPaths::GetApplicationDirectoryPath());
        // Falls back to the default installation's page only when that page exists; when neither
        // exists, the first path is still encoded and returned.
        if (!page.FileExists()) {
            const COrvelFilePath installed = IntroductionPage(CGalleryPaths::GetDefaultApplicationDirectoryPath());
            if (installed.FileExists())
                page = installed;
        }
        return CGalleryEncoding::EncodeFileURI(page.GetFilePathString().GetString());
    }
    // The static_assert above keeps value - 1 within the table for values 1 to 33.
    return CAtlString(kDisplayStrings[value - 1]);
}
