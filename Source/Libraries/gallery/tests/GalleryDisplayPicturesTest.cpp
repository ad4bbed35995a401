// The gallery's pictures: the shipped set loaded by name, tree and display
// icons by kind, the thumbnail cache over item files made with ImageMagick
// and zip, backdrops and desaturation against the rule computed by Python,
// and the progress indicator at fixed clock values.
#include "GalleryTestSupport.h"
#include "PythonRunner.h"
#include "ShellCommands.h"
#include "TestSupport/ProcessGuards.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "gallery/TestSupport/GalleryCollectionBuilder.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/display/GalleryThumbnailCacheItem.h"
#include "gallery/manifest/GalleryFileStamp.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryRepository.h"
#include "gallery/model/GallerySearchResults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The root of the test data folder, given by the build as a macro. The shipped pictures live in
// its vantrica subfolder.
const std::string kShare = VANTRICA_TEST_SHARE_DIR;

COrvelDirectoryPath ShippedPictures()
{
    return COrvelDirectoryPath(U16Of(kShare + "/vantrica"));
}

// The premultiplied pixel as the drawing library keeps it (alpha in the top
// byte of the native 32-bit value).
uint32_t PixelAt(KXImage* image, int x, int y)
{
    // Reads through the cairo surface behind the image. Flushing first makes any pending drawing
    // visible in the memory read next.
    cairo_surface_t* surface = image->GetRawImage();
    cairo_surface_flush(surface);
    // Rows are stride bytes apart, which may be more than width × 4. The row is found by stride
    // and the pixel by x × 4 within it.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + size_t(y) * size_t(cairo_image_surface_get_stride(surface));
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + size_t(x) * 4, 4);
    return pixel;
}

// Gives eight lower-case hex digits, zero-padded, so pixels compare as fixed-width strings and
// failures print readably.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Sets the file's modification time, leaving its access time.
bool SetModified(const std::string& path, std::time_t modified)
{
    // utimensat takes the access time first and the modification time second. UTIME_OMIT in the
    // first leaves the access time untouched, and the second's nanoseconds are zero.
    const timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Prints one line per row with pixels separated by spaces, the same format the Python rules print,
// so the two compare as whole strings.
std::string AllPixels(KXImage* image)
{
    std::string text;
    for (UINT y = 0; y < image->GetHeight(); ++y)
        for (UINT x = 0; x < image->GetWidth(); ++x)
            text += Hex(PixelAt(image, int(x), int(y))) + (x + 1 == image->GetWidth() ? "\n" : " ");
    return text;
}

} // namespace

// Checks the default colours and the static layout constants. It also checks that a freshly built
// resources object has no pictures, fonts or cached thumbnails until LoadImages runs.
TEST(GalleryDisplayPictures, ColoursAndLayout)
{
    const CGalleryDisplayResources resources;
    EXPECT_EQ(resources.m_clrBackground.GetValue(), 0xFFF0F0F0u);
    EXPECT_EQ(resources.m_clrFace.GetValue(), 0xFFECE9D8u);
    EXPECT_EQ(resources.m_clrHighlight.GetValue(), 0xFF4E89E6u);
    EXPECT_EQ(resources.m_clrText.GetValue(), 0xFF000000u);
    EXPECT_EQ(resources.m_clrLink.GetValue(), 0xFF0E468Du);
    EXPECT_EQ(resources.m_clrPanel.GetValue(), 0xFFEEEBE8u);
    EXPECT_EQ(resources.m_clrInactiveHighlight.GetValue(), 0xFFC4C4C4u);
    EXPECT_EQ(resources.m_pFolderSmall, nullptr);
    EXPECT_EQ(resources.m_pHeadingBrush, nullptr);
    EXPECT_EQ(resources.m_pRegularFont, nullptr);
    EXPECT_EQ(resources.m_thumbnails.GetCount(), 0u);

    using R = CGalleryDisplayResources;
    // Margins print as left, top, right, bottom and sizes as width x height, truncated to int, so
    // each table row compares one constant as text.
    const auto margins = [](const CGalleryLayoutMargins& m) {
        return std::to_string(int(m.left)) + "," + std::to_string(int(m.top)) + "," + std::to_string(int(m.right)) +
               "," + std::to_string(int(m.bottom));
    };
    const auto size = [](const CGalleryLayoutSize& s) {
        return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
    };
    const std::vector<std::pair<std::string, std::string>> layout = {
        {margins(R::FolderHeaderMargin), "5,3,3,3"},      {size(R::FolderHeaderIconSize), "48x48"},
        {size(R::FolderHeaderIconSpacing), "5x0"},        {margins(R::CategoryMargin), "0,1,0,0"},
        {margins(R::CategoryTitleMargin), "3,9,3,2"},     {size(R::CategoryExpanderSize), "11x11"},
        {size(R::CategoryExpanderSpacing), "0x0"},        {size(R::CategorySize), "0x26"},
        {margins(R::TileAreaMargin), "5,7,5,7"},          {size(R::TileSpacing), "7x5"},
        {margins(R::ThumbnailMargin), "7,3,7,3"},         {margins(R::ThumbnailTitleMargin), "3,0,3,3"},
        {size(R::ThumbnailTitleSize), "94x26"},           {size(R::ThumbnailSize), "68x68"},
        {size(R::TileSize), "100x100"},                   {size(R::OverlaySize), "18x18"},
        {size(R::OverlayOverhang), "7x5"},                {size(R::ShortcutSize), "18x18"},
        {size(R::ShortcutOverhang), "2x2"},               {margins(R::SuggestionMargin), "11,11,5,11"},
        {size(R::SuggestionSpacing), "5x0"},              {margins(R::ConvertDisplayMargin), "11,11,5,11"},
        {size(R::ConvertLinkSpacing), "7x7"},             {margins(R::ActivityThumbnailMargin), "7,9,5,6"},
        {size(R::ActivityThumbnailSpacing), "4x3"},
    };
    for (size_t i = 0; i < layout.size(); ++i)
        EXPECT_EQ(layout[i].first, layout[i].second) << i;
    // The thumbnail cache stops at 216 entries, a number TheLeastRecentlyUsedGoesFirst relies on.
    EXPECT_EQ(R::MaxCachedThumbnails, 216u);
}

// Each shipped picture must load and be square at its listed size. Small tree icons are 16, large
// display icons 48, toolbar buttons 24, overlays 18, backdrops, masks and thumbnails 68, and the
// expander widgets 11.
TEST(GalleryDisplayPictures, LoadsTheShippedPictures)
{
    CGalleryDisplayResources resources;
    resources.LoadImages(ShippedPictures());
    const std::vector<std::pair<KXBitmap*, UINT>> pictures = {
        {resources.m_pFolderSmall, 16},        {resources.m_pFolderSmallOpen, 16},
        {resources.m_pOnlineSmall, 16},        {resources.m_pMyContentSmall, 16},
        {resources.m_pSearchSmall, 16},        {resources.m_pRepositorySmall, 16},
        {resources.m_pFolderLarge, 48},        {resources.m_pMyContentLarge, 48},
        {resources.m_pSearchLarge, 48},        {resources.m_pOfflineLarge, 48},
        {resources.m_pUnsuccessfulSearchLarge, 48}, {resources.m_pConvertLarge, 48},
        {resources.m_pRepositoryDisplay, 16},  {resources.m_pOptionsImage, 24},
        {resources.m_pPenInputImage, 24},      {resources.m_pSearchImage, 24},
        {resources.m_pBackImage, 24},          {resources.m_pOptionsHotImage, 24},
        {resources.m_pPenInputHotImage, 24},   {resources.m_pSearchHotImage, 24},
        {resources.m_pBackHotImage, 24},       {resources.m_pSeeAlso, 16},
        {resources.m_pFlashOverlay, 18},       {resources.m_pSoundOverlay, 18},
        {resources.m_pLinkShortcutOverlay, 18}, {resources.m_pLinkWebOverlay, 18},
        {resources.m_pLinkPageOverlay, 18},    {resources.m_pFolderBackdrop, 68},
        {resources.m_pFolderBackdropMask, 68}, {resources.m_pDogEarBackdrop, 68},
        {resources.m_pDogEarBackdropMask, 68}, {resources.m_pCoilBindingBackdrop, 68},
        {resources.m_pCoilBindingBackdropMask, 68}, {resources.m_pMovieBarsBackdrop, 68},
        {resources.m_pMovieBarsBackdropMask, 68}, {resources.m_pTemplateBackdrop, 68},
        {resources.m_pTemplateBackdropMask, 68}, {resources.m_pFallbackThumbnail, 68},
        {resources.m_pExpandWidget, 11},       {resources.m_pCollapseWidget, 11},
        {resources.m_pSoundFile, 68},
    };
    // ASSERT stops at the first missing picture, because the size checks below dereference it.
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_NE(pictures[i].first, nullptr) << i;
        EXPECT_EQ(pictures[i].first->GetWidth(), pictures[i].second) << i;
        EXPECT_EQ(pictures[i].first->GetHeight(), pictures[i].second) << i;
    }
    EXPECT_NE(resources.m_pHeadingBrush, nullptr);
    for (KXFont* font : {resources.m_pItalicFont, resources.m_pUnderlineFont, resources.m_pRegularFont,
                         resources.m_pBoldFont})
        EXPECT_NE(font, nullptr);

    // A folder without the pictures leaves them null and still makes fonts.
    CScratch empty;
    // Loading again from an empty folder replaces the earlier pictures and heading brush with
    // null, while fonts are still made.
    resources.LoadImages(COrvelDirectoryPath(U16Of(empty.U8())));
    EXPECT_EQ(resources.m_pFolderSmall, nullptr);
    EXPECT_EQ(resources.m_pHeadingBrush, nullptr);
    EXPECT_NE(resources.m_pBoldFont, nullptr);
}

// Builds My Content with nested folders, a read-only organization, a repository collection without
// a top-level entry, two repositories (one nested in the other), and search, online and
// earlier-content objects. It then checks which picture each object gets in the tree and in the
// display, with and without the ancestor flag.
TEST(GalleryDisplayPictures, TreeAndDisplayIcons)
{
    CGalleryDisplayResources resources;
    resources.LoadImages(ShippedPictures());
    const std::map<KXBitmap*, std::string> names = {
        {resources.m_pFolderSmall, "folder"},
        {resources.m_pMyContentSmall, "my content"},
        {resources.m_pSearchSmall, "search"},
        {resources.m_pRepositorySmall, "repository"},
        {resources.m_pOnlineSmall, "online"},
        {resources.m_pFolderLarge, "large folder"},
        {resources.m_pMyContentLarge, "large my content"},
        {resources.m_pSearchLarge, "large search"},
        {resources.m_pUnsuccessfulSearchLarge, "large unsuccessful search"},
        {resources.m_pRepositoryDisplay, "repository display"},
        {resources.m_pOfflineLarge, "large offline"},
        {nullptr, "none"},
    };
    // Maps each returned pointer back to a readable name. A picture not in the table reads as
    // another picture, and null reads as none.
    const auto name = [&](KXBitmap* picture) {
        const auto found = names.find(picture);
        return found != names.end() ? found->second : std::string("another picture");
    };

    CGalleryCollectionBuilder tree;
    CGalleryOrganization* mine = tree.AddOrganization(u"Mine");
    CGalleryActivity* myTop = tree.AddFolder(mine, nullptr, u"My Content");
    CGalleryActivity* mySub = tree.AddFolder(mine, myTop, u"Sub");
    CGalleryActivity* myDeep = tree.AddFolder(mine, mySub, u"Deep");
    CGalleryFile* myItem = tree.AddFile(mySub, u"Item", u"item.galleryitem");
    CGalleryOrganization* locked = tree.AddOrganization(u"Locked", true);
    CGalleryActivity* lockedTop = tree.AddFolder(locked, nullptr, u"Locked top");
    CGalleryActivity* lockedSub = tree.AddFolder(locked, lockedTop, u"Locked sub");
    // Marks mine and myTop as My Content on the tree's manifest. The table below expects the
    // my-content icons for them, and for their subfolders only with the ancestor flag.
    CGallery::SetMyContent(tree.Manifest(), mine, myTop);

    // A collection of a repository: no top-level collection.
    CGalleryCollectionBuilder shared;
    CGalleryOrganization* sharedOrganization = shared.AddOrganization(u"Shared");
    CGalleryActivity* sharedTop = shared.AddFolder(sharedOrganization, nullptr, u"Shared top");
    CGalleryActivity* sharedSub = shared.AddFolder(sharedOrganization, sharedTop, u"Shared sub");

    CScratch folders;
    ASSERT_TRUE(folders.Write("top/.keep", "") && folders.Write("nested/.keep", ""));
    CGalleryRepository* top = nullptr;
    CGalleryRepository* nested = nullptr;
    ASSERT_EQ(CGalleryRepository::CreateInstance(COrvelDirectoryPath(U16Of(folders.U8("top"))), &top), S_OK);
    ASSERT_EQ(CGalleryRepository::CreateInstance(COrvelDirectoryPath(U16Of(folders.U8("nested"))), &nested), S_OK);
    // nested is contained in top. Unlike top, it gets the repository icons only with the ancestor
    // flag.
    nested->SetContainer(top);
    CGalleryObject* search = nullptr;
    CGalleryObject* online = nullptr;
    CGalleryObject* earlier = nullptr;
    ASSERT_EQ(CGalleryObject::CreateInstance(eGalleryObjectSearchResults, nullptr, &search), S_OK);
    ASSERT_EQ(CGalleryObject::CreateInstance(eGalleryObjectOnlineResources, nullptr, &online), S_OK);
    ASSERT_EQ(CGalleryObject::CreateInstance(eGalleryObjectEarlierContent, nullptr, &earlier), S_OK);
    // The guard deletes the process-wide search results when the scope ends, even if an ASSERT
    // below returns early.
    ProcessStateGuard found([] { CGallerySearchResults::DeleteInstance(&CGallery::SearchResults); });
    ASSERT_EQ(CGallerySearchResults::CreateInstance(&CGallery::SearchResults), S_OK);

    struct IconCase
    {
        const char* what;
        CGalleryObject* object;
        const char* tree;         // without the ancestor flag, then with it
        const char* treeAncestor;
        const char* display;
        const char* displayAncestor;
    };
    // Read-only collections and earlier content get the plain folder icons in all four columns.
    // Search results show the unsuccessful-search picture while their results list is empty.
    const IconCase cases[] = {
        {"nothing", nullptr, "folder", "folder", "large folder", "large folder"},
        {"an item", myItem, "folder", "folder", "large folder", "large folder"},
        {"My Content's organization", mine, "my content", "my content", "large my content", "large my content"},
        {"My Content's folder", myTop, "my content", "my content", "large my content", "large my content"},
        {"a folder in My Content", mySub, "folder", "my content", "large folder", "large my content"},
        {"a deeper folder in My Content", myDeep, "folder", "my content", "large folder", "large my content"},
        {"a read-only organization", locked, "folder", "folder", "large folder", "large folder"},
        {"a read-only top folder", lockedTop, "folder", "folder", "large folder", "large folder"},
        {"a read-only sub-folder", lockedSub, "folder", "folder", "large folder", "large folder"},
        {"a top-level collection", tree.Manifest(), "folder", "repository", "large folder", "repository display"},
        {"a repository's organization", sharedOrganization, "folder", "repository", "large folder",
         "repository display"},
        {"a repository's top folder", sharedTop, "folder", "repository", "large folder", "repository display"},
        {"a repository's sub-folder", sharedSub, "folder", "repository", "large folder", "repository display"},
        {"a registered repository", top, "repository", "repository", "repository display", "repository display"},
        {"a nested repository", nested, "folder", "repository", "large folder", "repository display"},
        {"search results before a hit", search, "search", "search", "large unsuccessful search",
         "large unsuccessful search"},
        {"online resources", online, "online", "online", "large offline", "large offline"},
        {"earlier content", earlier, "folder", "folder", "large folder", "large folder"},
    };
    for (const IconCase& c : cases) {
        EXPECT_EQ(name(resources.GetTreeIcon(c.object, false)), c.tree) << c.what;
        EXPECT_EQ(name(resources.GetTreeIcon(c.object, true)), c.treeAncestor) << c.what;
        EXPECT_EQ(name(resources.GetDisplayIcon(c.object, false)), c.display) << c.what;
        EXPECT_EQ(name(resources.GetDisplayIcon(c.object, true)), c.displayAncestor) << c.what;
    }
    // One hit switches the display icon to the large search picture, while the tree icon stays the
    // same.
    CGallery::SearchResults->m_results.Add(myItem);
    EXPECT_EQ(name(resources.GetDisplayIcon(search, false)), "large search");
    EXPECT_EQ(name(resources.GetTreeIcon(search, false)), "search");

    // Without pictures every icon is null.
    CGalleryDisplayResources plain;
    // A resources object that never loaded pictures returns null.
    EXPECT_EQ(plain.GetTreeIcon(mine, true), nullptr);
    EXPECT_EQ(plain.GetDisplayIcon(search, true), nullptr);

    // The objects and repositories made here are released by hand.
    for (CGalleryObject** object : {&search, &online, &earlier})
        CGalleryObject::DeleteInstance(object);
    // The nested repository is disposed and deleted before the one that contains it, and each is
    // disposed before DeleteInstance.
    nested->Dispose();
    CGalleryRepository::DeleteInstance(&nested);
    top->Dispose();
    CGalleryRepository::DeleteInstance(&top);
}

// Item files whose previews ImageMagick made, zipped with zip, in a
// collection's folder.
class GalleryThumbnails : public ::testing::Test
{
protected:
    // Each test starts with the manifest's XML path in its scratch folder and one organization
    // with one folder. The item files are written next to the manifest, under the names File uses
    // as hrefs.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        ASSERT_EQ(m_tree.Manifest()->SetXmlPath(U16Of(m_scratch.U8("imsmanifest.xml")).GetString()), S_OK);
        m_organization = m_tree.AddOrganization(u"Items");
        m_folder = m_tree.AddFolder(m_organization, nullptr, u"Folder");
    }

    // name.galleryitem with a preview of that size: red, or as given.
    void MakeItem(const std::string& name, int width, int height, const std::string& colour = "#ff0000")
    {
        const std::string folder = m_scratch.U8("make-" + name);
        // convert draws a single-colour PNG32 of the size. zip runs inside the work folder so the
        // archive holds preview.png at its root, and -X leaves out extra file attributes. A
        // failure of either tool fails the test.
        ASSERT_EQ(RunQuietly("mkdir -p " + Quote(folder) + " && convert -size " + std::to_string(width) + "x" +
                             std::to_string(height) + " xc:'" + colour + "' PNG32:" + Quote(folder + "/preview.png") +
                             " && cd " + Quote(folder) + " && zip -q -X " +
                             Quote(m_scratch.U8(name + ".galleryitem")) + " preview.png"),
                  0);
    }
    CGalleryFile* File(const std::string& item, CGalleryActivity* folder = nullptr)
    {
        // Every call adds a new file with a unique title, formed by appending the counter, but
        // with the same href. Several files can therefore share one item file.
        const CAtlString href = U16Of(item + ".galleryitem");
        return m_tree.AddFile(folder != nullptr ? folder : m_folder, U16Of(item + std::to_string(m_count++)).GetString(),
                              href.GetString());
    }
    // Returns identifiers in cache order; after a lookup, that file's identifier is last.
    std::vector<std::string> Cached() const
    {
        std::vector<std::string> identifiers;
        for (UINT i = 0; i < m_resources.m_thumbnails.GetCount(); ++i)
            identifiers.push_back(U8Of(m_resources.m_thumbnails[i]->m_identifier));
        return identifiers;
    }

    // The cache's entry for the identifier; null when none.
    const CThumbnailCacheItem* Entry(const std::string& identifier) const
    {
        // A linear search over the cache, used to read one entry's stamp.
        for (UINT i = 0; i < m_resources.m_thumbnails.GetCount(); ++i)
            if (U8Of(m_resources.m_thumbnails[i]->m_identifier) == identifier)
                return m_resources.m_thumbnails[i];
        return nullptr;
    }

    CScratch m_scratch;
    CGalleryCollectionBuilder m_tree;
    CGalleryOrganization* m_organization = nullptr;
    CGalleryActivity* m_folder = nullptr;
    CGalleryDisplayResources m_resources;
    // Numbers the titles File gives, and in the time test the item names too.
    int m_count = 0;
};

// A preview is scaled to fit 68 × 68, keeping its shape, and centred on white. For example, 200 ×
// 100 becomes 68 × 34, with top (68 - 34) / 2 = 17 and bottom 51. 800 × 600 becomes 68 × 51,
// leaving 8.5 above, given here as 8 to 59.
TEST_F(GalleryThumbnails, PreviewsAreFittedAndCentredOnWhite)
{
    struct ShapeCase
    {
        int width, height;
        // The picture's box within the 68 x 68 thumbnail.
        int left, top, right, bottom;
    };
    const ShapeCase cases[] = {
        {200, 100, 0, 17, 68, 51}, {100, 200, 17, 0, 51, 68}, {50, 50, 0, 0, 68, 68},
        {300, 100, 0, 23, 68, 45}, {40, 160, 25, 0, 42, 68}, {800, 600, 0, 8, 68, 59},
    };
    for (const ShapeCase& c : cases) {
        const std::string name = "shape" + std::to_string(c.width) + "x" + std::to_string(c.height);
        MakeItem(name, c.width, c.height);
        KXBitmap* thumbnail = m_resources.GetFileThumbnail(File(name));
        ASSERT_NE(thumbnail, nullptr) << name;
        EXPECT_EQ(thumbnail->GetWidth(), 68u);
        EXPECT_EQ(thumbnail->GetHeight(), 68u);
        const uint32_t white = 0xFFFFFFFFu;
        const uint32_t red = 0xFFFF0000u;
        const int cx = (c.left + c.right) / 2;
        const int cy = (c.top + c.bottom) / 2;
        EXPECT_EQ(Hex(PixelAt(thumbnail, cx, cy)), Hex(red)) << name;
        // Samples stay one or two pixels inside or outside the box, so the exact rounding of edge
        // pixels is not tested.
        EXPECT_EQ(Hex(PixelAt(thumbnail, c.left + 1, c.top + 1)), Hex(red)) << name;
        EXPECT_EQ(Hex(PixelAt(thumbnail, c.right - 2, c.bottom - 2)), Hex(red)) << name;
        if (c.left >= 2) {
            EXPECT_EQ(Hex(PixelAt(thumbnail, c.left - 2, cy)), Hex(white)) << name;
            EXPECT_EQ(Hex(PixelAt(thumbnail, c.right + 1, cy)), Hex(white)) << name;
        }
        if (c.top >= 2) {
            EXPECT_EQ(Hex(PixelAt(thumbnail, cx, c.top - 2)), Hex(white)) << name;
            EXPECT_EQ(Hex(PixelAt(thumbnail, cx, c.bottom + 1)), Hex(white)) << name;
        }
        // Only a square preview covers the corner pixel.
        EXPECT_EQ(Hex(PixelAt(thumbnail, 0, 0)), Hex(c.left == 0 && c.top == 0 ? red : white)) << name;
    }
    // Each shape is a separate item file, so each adds its own cache entry.
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), std::size(cases));
}

// An archive with no preview, a file that is not an archive, a missing file and a null file all
// give no thumbnail. None of them leaves a cache entry behind.
TEST_F(GalleryThumbnails, ItemsWithoutPreviewGiveNoneAndCacheNothing)
{
    const std::string folder = m_scratch.U8("bare");
    ASSERT_EQ(RunQuietly("mkdir -p " + Quote(folder) + " && cd " + Quote(folder) +
                         " && echo x > page0.svg && zip -q -X " + Quote(m_scratch.U8("bare.galleryitem")) +
                         " page0.svg"),
              0);
    ASSERT_TRUE(m_scratch.Write("broken.galleryitem", "not an archive"));
    EXPECT_EQ(m_resources.GetFileThumbnail(File("bare")), nullptr);
    EXPECT_EQ(m_resources.GetFileThumbnail(File("broken")), nullptr);
    EXPECT_EQ(m_resources.GetFileThumbnail(File("missing")), nullptr);
    EXPECT_EQ(m_resources.GetFileThumbnail(nullptr), nullptr);
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 0u);
}

// Fills the cache to its limit of 216 with files sharing one item, then looks up the first again.
// Adding the 217th then evicts the least recent, files[1]. files[0] survives, and its bitmap is
// still the one first returned.
TEST_F(GalleryThumbnails, TheLeastRecentlyUsedGoesFirst)
{
    MakeItem("item", 20, 10);
    std::vector<CGalleryFile*> files;
    // Makes 217 files, one more than the cache holds.
    for (uint32_t i = 0; i < CGalleryDisplayResources::MaxCachedThumbnails + 1; ++i)
        files.push_back(File("item"));
    for (uint32_t i = 0; i < CGalleryDisplayResources::MaxCachedThumbnails; ++i)
        ASSERT_NE(m_resources.GetFileThumbnail(files[i]), nullptr);
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 216u);
    // A lookup makes the first the most recent: the second goes instead.
    KXBitmap* first = m_resources.GetFileThumbnail(files[0]);
    EXPECT_EQ(Cached().back(), U8Of(CAtlString(files[0]->GetIdentifier())));
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 216u);
    // This lookup needs a new entry in a full cache, so the least recently used entry, files[1],
    // goes.
    ASSERT_NE(m_resources.GetFileThumbnail(files[216]), nullptr);
    const std::vector<std::string> cached = Cached();
    ASSERT_EQ(cached.size(), 216u);
    // files[2] is now the oldest, at the front.
    EXPECT_EQ(cached.front(), U8Of(CAtlString(files[2]->GetIdentifier())));
    EXPECT_EQ(cached.back(), U8Of(CAtlString(files[216]->GetIdentifier())));
    EXPECT_EQ(std::count(cached.begin(), cached.end(), U8Of(CAtlString(files[1]->GetIdentifier()))), 0);
    // The earlier lookup kept files[0], so the same bitmap object comes back.
    EXPECT_EQ(m_resources.GetFileThumbnail(files[0]), first);
}

// Outside content creator mode, entries carry no stamp and a newer file time is ignored. Inside
// it, an entry records the file's time, and a changed time rebuilds the thumbnail, replacing the
// entry rather than adding another.
TEST_F(GalleryThumbnails, ContentCreatorModeRebuildsChangedFiles)
{
    // The guard turns the global mode off again when the test ends, however it ends.
    ProcessStateGuard creator([] { CGallery::EnableContentCreatorTools = false; });
    MakeItem("changing", 20, 20, "#0000ff");
    CGalleryFile* file = File("changing");
    const std::string path = m_scratch.U8("changing.galleryitem");

    // Outside the mode a cached thumbnail stays.
    KXBitmap* plain = m_resources.GetFileThumbnail(file);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(m_resources.m_thumbnails[0]->m_pStamp, nullptr);
    // touch -d @seconds sets the file's time to 30 seconds from now.
    ASSERT_EQ(RunQuietly("touch -d @" + std::to_string(std::time(nullptr) + 30) + " " + Quote(path)), 0);
    EXPECT_EQ(m_resources.GetFileThumbnail(file), plain);
    // Dropped so that the first lookup in the mode builds a new, stamped entry.
    m_resources.DeleteFileThumbnail(file);

    CGallery::EnableContentCreatorTools = true;
    // The file's time is set 30 s back before the stamped entry is made, and the +30 s touch below
    // then moves it.
    ASSERT_EQ(RunQuietly("touch -d @" + std::to_string(std::time(nullptr) - 30) + " " + Quote(path)), 0);
    KXBitmap* made = m_resources.GetFileThumbnail(file);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(m_resources.m_thumbnails.GetCount(), 1u);
    EXPECT_NE(m_resources.m_thumbnails[0]->m_pStamp, nullptr);
    EXPECT_EQ(m_resources.GetFileThumbnail(file), made);

    // The file changes after the thumbnail was made: a new one.
    MakeItem("changing", 20, 20, "#00ff00");
    ASSERT_EQ(RunQuietly("touch -d @" + std::to_string(std::time(nullptr) + 30) + " " + Quote(path)), 0);
    KXBitmap* remade = m_resources.GetFileThumbnail(file);
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade, made);
    // The remade thumbnail's centre pixel is the new green preview, so the rewritten file was read
    // again.
    EXPECT_EQ(Hex(PixelAt(remade, 34, 34)), "ff00ff00");
    // The old thumbnail went with it: dropped, the new one leaves none to
    // be handed out again, in the mode or outside it.
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 1u);
    // Deleting by file removes the one entry, which shows the rebuild left no stale entry behind.
    m_resources.DeleteFileThumbnail(file);
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 0u);
}

// The file system's clock is coarse and may run ahead of the process's: a
// file written a moment ago can carry the next second already. An entry is
// judged against the file's own time when its thumbnail was made, so an
// unchanged file keeps its thumbnail however far its time runs ahead, and
// any move of that time, later or earlier (a copy put back), makes it anew.
// Between the steps the item's picture is swapped under an unchanged time,
// so that a thumbnail made again shows a colour of its own.
TEST_F(GalleryThumbnails, ContentCreatorModeJudgesByTheFilesOwnTime)
{
    // ahead shifts the file's time from now. Creator mode tries 1 and 3600 s ahead, exactly now
    // and 30 s behind; plain mode tries only the first two.
    struct TimeCase
    {
        bool creator;
        // The file's time against the process's clock when first looked up.
        std::time_t ahead;
    };
    const TimeCase cases[] = {{true, 1}, {true, 3600}, {true, 0}, {true, -30}, {false, 1}, {false, 3600}};
    // The guard restores the global mode after the loop, and each case sets the mode itself.
    ProcessStateGuard creator([] { CGallery::EnableContentCreatorTools = false; });
    const std::string red = "ffff0000", yellow = "ffffff00", green = "ff00ff00", blue = "ff0000ff";
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.creator ? "creator" : "plain") + " mode, " + std::to_string(c.ahead) + " s ahead");
        CGallery::EnableContentCreatorTools = c.creator;
        // m_count makes the name unique per case, so each case has its own item file and cache
        // entry.
        const std::string name = "timed" + std::to_string(m_count);
        const std::string path = m_scratch.U8(name + ".galleryitem");
        CGalleryFile* file = File(name);
        const std::string identifier = U8Of(CAtlString(file->GetIdentifier()));
        // The item's picture in that colour, the file's time set after.
        const auto rewrite = [&](const std::string& colour, std::time_t modified) {
            // colour is a hex pixel string with alpha first; substr(2) drops the alpha and leaves
            // the RGB passed to convert. Writing the archive changes the file's time, so the
            // chosen time is set afterwards.
            MakeItem(name, 20, 20, "#" + colour.substr(2));
            return SetModified(path, modified);
        };
        // Gives the thumbnail's centre pixel as hex, or none.
        const auto shown = [&]() -> std::string {
            KXBitmap* thumbnail = m_resources.GetFileThumbnail(file);
            return thumbnail != nullptr ? Hex(PixelAt(thumbnail, 34, 34)) : "none";
        };
        // Gives the entry's recorded file time, or nothing when there is no entry or it has no
        // stamp.
        const auto stamp = [&]() -> std::optional<uint32_t> {
            const CThumbnailCacheItem* entry = Entry(identifier);
            if (entry == nullptr || entry->m_pStamp == nullptr)
                return std::nullopt;
            return entry->m_pStamp->GetTime();
        };
        // Gives the stamp expected after a build at that time: the time itself in creator mode,
        // none in plain mode.
        const auto stamped = [&](std::time_t modified) {
            return c.creator ? std::optional<uint32_t>(uint32_t(modified)) : std::nullopt;
        };

        const std::time_t made = std::time(nullptr) + c.ahead;
        ASSERT_TRUE(rewrite(red, made));
        EXPECT_EQ(shown(), red);
        EXPECT_EQ(stamp(), stamped(made));

        // Same time, new picture: the cached red stays, on both lookups, because an entry is
        // judged by the file's time and not its content.
        ASSERT_TRUE(rewrite(yellow, made));
        EXPECT_EQ(shown(), red);
        EXPECT_EQ(shown(), red);

        // One second later, creator mode rebuilds and stamps the new time, while plain mode keeps
        // red. The repeated lookup shows the rebuild is not done again.
        ASSERT_TRUE(rewrite(green, made + 1));
        EXPECT_EQ(shown(), c.creator ? green : red);
        EXPECT_EQ(shown(), c.creator ? green : red);
        EXPECT_EQ(stamp(), c.creator ? stamped(made + 1) : std::nullopt);

        // Two hours earlier, as a restored copy would be. In creator mode an earlier time also
        // counts as a change.
        ASSERT_TRUE(rewrite(blue, made - 7200));
        EXPECT_EQ(shown(), c.creator ? blue : red);
        EXPECT_EQ(shown(), c.creator ? blue : red);
        EXPECT_EQ(stamp(), stamped(made - 7200));
        // However many rebuilds there were, the cache holds one entry for the identifier.
        const std::vector<std::string> cached = Cached();
        EXPECT_EQ(std::count(cached.begin(), cached.end(), identifier), 1);
    }
}

// Deleting a file drops its entry, and deleting it again does nothing. Deleting an activity drops
// the entries for files in it and in its subfolders down to Deeper, keeping the other top folder's
// entry. Null arguments change nothing.
TEST_F(GalleryThumbnails, DeletedFilesAndFoldersDropTheirThumbnails)
{
    MakeItem("item", 10, 10);
    CGalleryActivity* sub = m_tree.AddFolder(m_organization, m_folder, u"Sub");
    CGalleryActivity* deeper = m_tree.AddFolder(m_organization, sub, u"Deeper");
    CGalleryActivity* other = m_tree.AddFolder(m_organization, nullptr, u"Other");
    CGalleryFile* top = File("item");
    CGalleryFile* inSub = File("item", sub);
    CGalleryFile* inDeeper = File("item", deeper);
    CGalleryFile* elsewhere = File("item", other);
    for (CGalleryFile* file : {top, inSub, inDeeper, elsewhere})
        ASSERT_NE(m_resources.GetFileThumbnail(file), nullptr);

    m_resources.DeleteFileThumbnail(inSub);
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 3u);
    m_resources.DeleteFileThumbnail(inSub); // nothing left of it
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 3u);
    m_resources.DeleteActivityThumbnails(m_folder);
    EXPECT_EQ(Cached(), std::vector<std::string>{U8Of(CAtlString(elsewhere->GetIdentifier()))});
    m_resources.DeleteActivityThumbnails(nullptr);
    m_resources.DeleteFileThumbnail(nullptr);
    EXPECT_EQ(m_resources.m_thumbnails.GetCount(), 1u);
}

namespace {

// Writes raw RGBA bytes (straight alpha) as a PNG made by ImageMagick.
bool MakePng(const CScratch& scratch, const std::string& name, int width, int height,
             const std::vector<uint8_t>& rgba)
{
    // ImageMagick reads the bytes as 8-bit rgba with straight alpha, row by row. PNG32 makes it
    // write 8-bit RGBA, the only form the script's reader accepts.
    if (!scratch.Write(name + ".rgba", std::string(rgba.begin(), rgba.end())))
        return false;
    return RunQuietly("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgba:" +
                      Quote(scratch.U8(name + ".rgba")) + " PNG32:" + Quote(scratch.U8(name + ".png"))) == 0;
}

// A small PNG reader and the rules of composition and desaturation, written
// apart from the engine's. The rules work on straight colours; each result
// pixel is printed as a premultiplied picture keeps it (what PixelAt reads),
// as 8 hex digits alpha first, rows on lines.
const char* kPixelRules = R"PY(
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    pos, width, height, chunks = 8, 0, 0, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour == 6
        elif kind == b'IDAT':
            chunks += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(chunks), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    # Straight, as a picture kept premultiplied gives its pixels back: a
    # transparent pixel has lost its colours, a translucent one keeps what
    # premultiplying and dividing again by alpha (both rounded) leave.
    return [[stored(r, g, b, a) for (r, g, b, a) in row] for row in rows]

def premultiplied(c, a):
    return (c * a + 127) // 255

def stored(r, g, b, a):
    if a == 0:
        return (0, 0, 0, 0)
    return (a,) + tuple(min(255, (premultiplied(c, a) * 255 + a // 2) // a) for c in (r, g, b))

def kept(p):
    return (p[0],) + tuple(premultiplied(c, p[0]) for c in p[1:])

def compose(p, b, m):
    f = 0 if p[0] == 0 else p[0] + 1
    out = [b[0]]
    for i in (1, 2, 3):
        w = (m[i] * f) >> 8
        out.append(b[i] if w == 0 else min(255, (p[i] * (w + 1) + (256 - (w + 1)) * b[i]) >> 8))
    return tuple(out)

def desaturate(p):
    v = (p[1] + p[2] + p[3]) // 3
    return (p[0], v, v, v)

args = open(sys.argv[1]).read().split()
if args[0] == 'compose':
    p, b, m = (read_png(path) for path in args[1:4])
    result = [[compose(p[y][x], b[y][x], m[y][x]) for x in range(len(p[0]))] for y in range(len(p))]
else:
    result = [[desaturate(q) for q in row] for row in read_png(args[1])]
for row in result:
    print(' '.join('%02x%02x%02x%02x' % kept(q) for q in row))
)PY";

} // namespace

// Pictures made from fixed RGBA bytes, so that DrawBackdrop and Desaturate can be compared pixel
// for pixel with the script's rules.
class GalleryBackdrops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        // 4 x 3: opaque and transparent picture pixels, one half covered;
        // a backdrop with a half-transparent corner; a mask open, shut and
        // in between, channel by channel.
        const std::vector<uint8_t> picture = {
            255, 0,   0,   255, 0,   255, 0,   255, 0, 0, 255, 255, 255, 255, 255, 255, //
            10,  20,  30,  0,   255, 0,   255, 128, 0, 0, 0,   255, 40,  80,  120, 255, //
            200, 100, 50,  255, 255, 255, 0,   64,  9, 9, 9,   255, 250, 5,   5,   255, //
        };
        const std::vector<uint8_t> backdrop = {
            0,   0,   0,   255, 90,  90,  90,  255, 200, 200, 200, 255, 10,  200, 30,  255, //
            255, 255, 255, 255, 12,  34,  56,  255, 255, 0,   255, 128, 255, 255, 0,   255, //
            1,   2,   3,   255, 250, 240, 230, 255, 100, 0,   0,   255, 0,   0,   0,   0,   //
        };
        const std::vector<uint8_t> mask = {
            255, 255, 255, 255, 0,   0,   0,   255, 128, 128, 128, 255, 255, 0,   128, 255, //
            255, 255, 255, 255, 255, 255, 255, 255, 1,   2,   3,   255, 64,  32,  16,  255, //
            255, 0,   255, 255, 200, 100, 50,  255, 255, 255, 255, 255, 255, 255, 255, 255, //
        };
        ASSERT_TRUE(MakePng(m_scratch, "picture", 4, 3, picture));
        ASSERT_TRUE(MakePng(m_scratch, "backdrop", 4, 3, backdrop));
        ASSERT_TRUE(MakePng(m_scratch, "mask", 4, 3, mask));
        // wide is 5 × 3, one column wider than the other pictures, for the mismatched-size cases.
        ASSERT_TRUE(MakePng(m_scratch, "wide", 5, 3, std::vector<uint8_t>(5 * 3 * 4, 255)));
        // 4 x 2, translucent nearly everywhere with colours between the
        // extremes, where premultiplied and straight colours part: faint and
        // nearly opaque picture pixels over translucent and transparent
        // backdrop pixels whose colours a transparent picture cannot keep.
        const std::vector<uint8_t> glass = {
            200, 100, 50,  1,   37,  201, 99,  3,   250, 128, 7,   127, 33,  66,  99,  254, //
            90,  180, 240, 200, 255, 17,  140, 64,  60,  61,  62,  128, 222, 111, 0,   255, //
        };
        const std::vector<uint8_t> glassBackdrop = {
            10,  20,  30,  255, 240, 230, 220, 90,  128, 64,  32,  1,   255, 128, 0,   200, //
            77,  88,  99,  0,   5,   250, 5,   254, 100, 150, 200, 128, 30,  60,  90,  17,  //
        };
        const std::vector<uint8_t> glassMask = {
            255, 255, 255, 255, 128, 200, 255, 255, 255, 255, 255, 255, 7,   255, 64,  255, //
            255, 255, 255, 255, 255, 0,   99,  255, 255, 128, 1,   255, 255, 255, 255, 255, //
        };
        ASSERT_TRUE(MakePng(m_scratch, "glass", 4, 2, glass));
        ASSERT_TRUE(MakePng(m_scratch, "glassbackdrop", 4, 2, glassBackdrop));
        ASSERT_TRUE(MakePng(m_scratch, "glassmask", 4, 2, glassMask));
    }
    // m_loaded owns the bitmaps until the fixture ends, so tests can pass raw pointers around. A
    // failed load is reported, but the pointer is still returned.
    KXBitmap* Load(const std::string& name)
    {
        m_loaded.push_back(std::make_unique<KXBitmap>(U16Of(m_scratch.U8(name + ".png"))));
        EXPECT_NE(m_loaded.back()->GetRawImage(), nullptr) << name;
        return m_loaded.back().get();
    }
    // What DrawBackdrop leaves on a transparent bitmap of that size.
    std::string Drawn(int width, int height, KXBitmap* picture, KXBitmap* backdrop, KXBitmap* mask)
    {
        // A new bitmap starts fully transparent, so the result shows only what DrawBackdrop drew.
        KXBitmap target(width, height);
        {
            // The context is closed before reading, so its drawing has reached the bitmap.
            KXGraphicsContext context(&target);
            m_resources.DrawBackdrop(&context, RectF(0, 0, float(width), float(height)), picture, backdrop, mask);
        }
        return AllPixels(&target);
    }

    CScratch m_scratch;
    CGalleryDisplayResources m_resources;
    std::vector<std::unique_ptr<KXBitmap>> m_loaded;
};

TEST_F(GalleryBackdrops, ComposedAsPythonComputesTheRule)
{
    // The script writes its result in the same format as AllPixels. If Python cannot be run, the
    // test is skipped rather than failed.
    const std::optional<std::string> expected = RunPython(
        kPixelRules, "compose " + m_scratch.U8("picture.png") + " " + m_scratch.U8("backdrop.png") + " " +
                         m_scratch.U8("mask.png"));
    if (!expected)
        GTEST_SKIP() << kPythonMissing;
    EXPECT_EQ(Drawn(4, 3, Load("picture"), Load("backdrop"), Load("mask")), *expected);
}

namespace {

// A pixel a premultiplied picture can hold: no colour above its alpha, and
// nothing at all where it is transparent.
bool ValidPremultiplied(uint32_t pixel)
{
    // Alpha is the top byte. In premultiplied form no colour byte may exceed it, and zero alpha
    // requires every byte to be zero.
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return pixel == 0;
    return ((pixel >> 16) & 0xFFu) <= alpha && ((pixel >> 8) & 0xFFu) <= alpha && (pixel & 0xFFu) <= alpha;
}

// Lists each bad pixel as "x,y: hex", so a failure says where it is.
std::vector<std::string> InvalidPixels(KXImage* image)
{
    std::vector<std::string> invalid;
    for (UINT y = 0; y < image->GetHeight(); ++y)
        for (UINT x = 0; x < image->GetWidth(); ++x)
            if (!ValidPremultiplied(PixelAt(image, int(x), int(y))))
                invalid.push_back(std::to_string(x) + "," + std::to_string(y) + ": " +
                                  Hex(PixelAt(image, int(x), int(y))));
    return invalid;
}

} // namespace

// Translucent pixels of every kind: the composition and the desaturation
// work on straight colours, leave a valid premultiplied picture, and leave
// the pictures they read as they were, however often they are drawn.
TEST_F(GalleryBackdrops, TranslucentPixelsAsPythonComputesThem)
{
    const std::optional<std::string> composed =
        RunPython(kPixelRules, "compose " + m_scratch.U8("glass.png") + " " + m_scratch.U8("glassbackdrop.png") +
                                   " " + m_scratch.U8("glassmask.png"));
    const std::optional<std::string> grey = RunPython(kPixelRules, "desaturate " + m_scratch.U8("glass.png"));
    if (!composed || !grey)
        GTEST_SKIP() << kPythonMissing;
    KXBitmap* picture = Load("glass");
    KXBitmap* backdrop = Load("glassbackdrop");
    KXBitmap* mask = Load("glassmask");
    const std::string pictureBefore = AllPixels(picture);
    const std::string backdropBefore = AllPixels(backdrop);
    const std::string maskBefore = AllPixels(mask);
    // Drawn three times, each result must match the rule, so a draw that altered its inputs would
    // show in the later rounds. The before and after comparisons then confirm the inputs directly.
    for (int draw = 0; draw < 3; ++draw) {
        KXBitmap target(4, 2);
        {
            KXGraphicsContext context(&target);
            m_resources.DrawBackdrop(&context, RectF(0, 0, 4.0f, 2.0f), picture, backdrop, mask);
        }
        EXPECT_EQ(AllPixels(&target), *composed) << "draw " << draw;
        EXPECT_EQ(InvalidPixels(&target), std::vector<std::string>{}) << "draw " << draw;
    }
    EXPECT_EQ(AllPixels(picture), pictureBefore);
    EXPECT_EQ(AllPixels(backdrop), backdropBefore);
    EXPECT_EQ(AllPixels(mask), maskBefore);

    // Desaturate works in place on the picture.
    CGalleryDisplayResources::Desaturate(picture);
    EXPECT_EQ(AllPixels(picture), *grey);
    EXPECT_EQ(InvalidPixels(picture), std::vector<std::string>{});
}

// When the picture or mask is missing or differs in size from the backdrop, only the backdrop is
// drawn. With no backdrop the picture is drawn as it is. With nothing at all, the target stays
// transparent.
TEST_F(GalleryBackdrops, TheBackdropAloneWhenTheyDoNotFit)
{
    KXBitmap* backdrop = Load("backdrop");
    const std::string alone = AllPixels(backdrop);
    EXPECT_EQ(Drawn(4, 3, Load("wide"), backdrop, Load("mask")), alone);
    EXPECT_EQ(Drawn(4, 3, Load("picture"), backdrop, Load("wide")), alone);
    EXPECT_EQ(Drawn(4, 3, Load("picture"), backdrop, nullptr), alone);
    EXPECT_EQ(Drawn(4, 3, nullptr, backdrop, Load("mask")), alone);
    KXBitmap* picture = Load("picture");
    EXPECT_EQ(Drawn(4, 3, picture, nullptr, Load("mask")), AllPixels(picture));
    EXPECT_EQ(Drawn(4, 3, nullptr, nullptr, nullptr), AllPixels(std::make_unique<KXBitmap>(4, 3).get()));
}

TEST_F(GalleryBackdrops, DesaturateAsPythonComputesIt)
{
    const std::optional<std::string> expected = RunPython(kPixelRules, "desaturate " + m_scratch.U8("picture.png"));
    if (!expected)
        GTEST_SKIP() << kPythonMissing;
    KXBitmap* picture = Load("picture");
    CGalleryDisplayResources::Desaturate(picture);
    EXPECT_EQ(AllPixels(picture), *expected);
    // A null picture is accepted.
    CGalleryDisplayResources::Desaturate(nullptr);
}

namespace {

// The milliseconds the fixed clock reports; each case sets it before drawing.
uint32_t g_fixedMilliseconds = 0;
uint32_t FixedClock()
{
    return g_fixedMilliseconds;
}

} // namespace

// With the clock fixed, checks which of the 12 spokes is darkest and the shade of every other
// spoke.
TEST(GalleryProgressIndicator, SpokesFollowTheClock)
{
    // ProgressClock is process-wide, and the guard resets it to null when the test ends.
    ProcessStateGuard clock([] { CGalleryDisplayResources::ProgressClock = nullptr; });
    CGalleryDisplayResources::ProgressClock = &FixedClock;
    struct ClockCase
    {
        uint32_t milliseconds;
        int lead;
    };
    // The cases fit a lead spoke of round((ms mod 1024) × 12 / 1024) mod 12. Thus 42 gives 0.49
    // and 43 gives 0.50, so 0 and 1. 1000 gives 11.72, rounding to 12, so 0. 1524 is 500 again.
    const ClockCase cases[] = {{0, 0}, {42, 0}, {43, 1}, {500, 6}, {980, 11}, {1000, 0}, {1023, 0}, {1024 + 500, 6}};
    for (const ClockCase& c : cases) {
        g_fixedMilliseconds = c.milliseconds;
        KXBitmap target(40, 40);
        {
            KXGraphicsContext context(&target);
            CGalleryDisplayResources::DrawProgressIndicator(&context, RectF(4, 4, 32, 32), 0.5f,
                                                            Color(0xFFFFFFFFu), false);
        }
        // The white passed in covers (5, 5) inside the rect, while (0, 0) outside it stays
        // transparent.
        EXPECT_EQ(Hex(PixelAt(&target, 5, 5)), "ffffffff") << c.milliseconds;
        EXPECT_EQ(Hex(PixelAt(&target, 0, 0)), "00000000") << c.milliseconds;
        for (int i = 0; i < 12; ++i) {
            // k counts spokes after the lead spoke. The lead is darkest at 50 and each following
            // spoke is 12 lighter, but the spoke just before the lead, k 11, is 205.
            const int k = (i - c.lead + 12) % 12;
            const int level = k == 11 ? 205 : 50 + 12 * k;
            // Spokes are 30 degrees apart, starting at 120 degrees. The sample point lies 10.5
            // from the centre (20, 20) of the 32-wide rect at (4, 4).
            const double angle = i * 3.14159265358979 / 6.0 + 2.0 * 3.14159265358979 / 3.0;
            // The darkest pixel near the spoke's outer end.
            const int x = int(20.0 + 10.5 * std::cos(angle));
            const int y = int(20.0 + 10.5 * std::sin(angle));
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    darkest = std::min(darkest, int((PixelAt(&target, x + dx, y + dy) >> 8) & 0xFF));
            // The darkest green byte over a 3 × 3 neighbourhood allows for antialiasing, and the
            // tolerance of 8 for rounding.
            EXPECT_NEAR(darkest, level, 8) << "at " << c.milliseconds << " ms, spoke " << i;
        }
    }
    // With the last argument true nothing is drawn, so the bitmap equals a fresh one.
    KXBitmap untouched(40, 40);
    {
        KXGraphicsContext context(&untouched);
        CGalleryDisplayResources::DrawProgressIndicator(&context, RectF(4, 4, 32, 32), 0.5f, Color(0xFFFFFFFFu),
                                                        true);
    }
    EXPECT_EQ(AllPixels(&untouched), AllPixels(std::make_unique<KXBitmap>(40, 40).get()));
}
