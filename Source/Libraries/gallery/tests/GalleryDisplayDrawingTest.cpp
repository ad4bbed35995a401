// Painting of the browse display, probed pixel by pixel in a 72-dpi picture:
// the background and header, selection tint and dotted frame with and
// without focus, titles, backdrops or the light frame, overlays, the
// files a folder shows, category bars with and without their texture, the
// expander, the rubber band, and the category text right to left.
#include "GalleryDisplayTestSupport.h"
#include "foundation/BasicLayoutManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using PaintedTile = CGalleryDisplay::CItemData;

// Reports a right-to-left interface. The test below puts it in CBasicLayoutManager::m_pGUILang
// while one paint runs.
class CRightToLeftInterface : public CGenericGUILang
{
public:
    bool IsUIRightToLeft() const override { return true; }
};

// Reads the 8-bit channel at shift: 24 is alpha, 16 red, 8 green and 0 blue, as in kRed, where
// shift 16 gives 0xFF.
uint8_t Channel(uint32_t pixel, int shift)
{
    return uint8_t((pixel >> shift) & 0xFF);
}

// The colour at alpha over the opaque background, channel by channel.
uint32_t Over(uint32_t colour, uint8_t alpha, uint32_t background)
{
    // The result is always fully opaque. Each channel is a linear blend, rounded. Example:
    // 0xFF4E89E6 at alpha 0x3C over 0xFFF0F0F0 gives red (78*60 + 240*195)/255 = 201.9, which
    // rounds to 0xCA.
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const double c =
            (Channel(colour, shift) * double(alpha) + Channel(background, shift) * (255.0 - alpha)) / 255.0;
        out |= uint32_t(c + 0.5) << shift;
    }
    return out;
}

// All four channels, alpha included, must be within the tolerance. The default of 2 allows for
// rounding in blending.
bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift : {24, 16, 8, 0})
        if (std::abs(int(Channel(a, shift)) - int(Channel(b, shift))) > tolerance)
            return false;
    return true;
}

std::string PixelHex(uint32_t pixel)
{
    // 16 bytes hold eight hex digits and the terminating NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", pixel);
    return text;
}

// The colour the display fills its empty area with, as the first drawing test checks.
constexpr uint32_t kBackground = 0xFFF0F0F0u;
constexpr uint32_t kRed = 0xFFFF0000u;

class GalleryDisplayDrawing : public GalleryDisplayFixture
{
protected:
    // Builds a display over the fixture folder's activities and files, attaches the window and
    // lays it out at kWidth. Items get their rectangles from that layout, so it has to happen
    // before any paint.
    std::unique_ptr<CGalleryBrowseDisplay> Browse()
    {
        auto display = std::make_unique<CGalleryBrowseDisplay>(CAtlString(u""), nullptr);
        display->SetDisplayInfo(m_folder->GetActivities(), m_folder->GetFiles());
        display->SetDisplayWnd(&m_window);
        Layout(*display, float(kWidth));
        return display;
    }
    // A fresh picture and context, the whole display painted into it.
    void Paint(CGalleryDisplay& display, const RectF& invalid = RectF(0, 0, kWidth, kHeight))
    {
        // A new bitmap for each paint, so nothing from an earlier paint shows through. Pixels
        // outside the invalid rectangle stay 0, as the partial repaint test relies on.
        m_bitmap = std::make_unique<KXBitmap>(kWidth, kHeight);
        m_context = std::make_unique<CTextRecordingContext>(m_bitmap.get());
        display.OnPaint(m_context.get(), invalid);
    }
    uint32_t At(float x, float y) { return DisplayPixel(m_bitmap.get(), x, y); }

    // A picture of the background with one picture drawn into a rectangle,
    // the way the display must show it.
    std::unique_ptr<KXBitmap> Reference(const std::function<void(KXGraphicsContext&)>& draw)
    {
        // The background is filled first, so the reference can be compared pixel by pixel with a
        // display paint.
        auto bitmap = std::make_unique<KXBitmap>(kWidth, kHeight);
        KXGraphicsContext context(bitmap.get());
        const KXSolidBrush background{Color(kBackground)};
        EXPECT_EQ(context.FillRectangle(&background, RectF(0, 0, kWidth, kHeight)), S_OK);
        draw(context);
        return bitmap;
    }
    // The pixels of the rectangle that differ between two pictures.
    static int Differences(KXBitmap* a, KXBitmap* b, const RectF& rect)
    {
        // Scans whole pixels from the truncated top-left corner to the truncated bottom-right. For
        // example, X 10.5 and width 2 scan x 10 and 11.
        int count = 0;
        for (int y = int(rect.Y); y < int(rect.GetBottom()); ++y)
            for (int x = int(rect.X); x < int(rect.GetRight()); ++x)
                count += DisplayPixel(a, float(x), float(y)) != DisplayPixel(b, float(x), float(y));
        return count;
    }
};

} // namespace

TEST_F(GalleryDisplayDrawing, BackgroundHeaderAndPartialRepaint)
{
    AddFile(u"Tile");
    auto display = Browse();
    Paint(*display);
    EXPECT_EQ(At(200, 500), kBackground);
    EXPECT_EQ(At(300, 40), 0xFFFFFFFFu); // the header is white
    const RectF& tile = display->m_items[0]->m_rect;
    // Three pixels in from the tile's left edge and 40 down: inside the tile but left of the
    // picture, which begins 9 in.
    EXPECT_EQ(At(tile.X + 3, tile.Y + 40), kBackground); // unselected: no tint
    // The recorded texts: the item count, the category, the title.
    ASSERT_EQ(m_context->m_texts.size(), 3u);
    EXPECT_EQ(m_context->m_texts[0], u"1 item");
    EXPECT_EQ(m_context->m_texts[1], u"Pictures and Backgrounds (1)");
    EXPECT_EQ(m_context->m_texts[2], u"Tile");
    // The title is drawn in exactly the title rectangle the layout gave the item.
    EXPECT_EQ(DisplayRectText(m_context->m_textRects[2]), DisplayRectText(display->m_items[0]->m_titleRect));
    // The title is drawn in black inside its rectangle.
    const RectF& title = display->m_items[0]->m_titleRect;
    int dark = 0;
    for (float y = title.Y; y < title.GetBottom(); ++y)
        for (float x = title.X; x < title.GetRight(); ++x)
            dark += Channel(At(x, y), 16) < 0x60;
    EXPECT_GT(dark, 5);

    // Only what is to be repainted is painted.
    m_bitmap = std::make_unique<KXBitmap>(kWidth, kHeight);
    m_context = std::make_unique<CTextRecordingContext>(m_bitmap.get());
    // Only the band from y 300 to y 600 is repainted.
    display->OnPaint(m_context.get(), RectF(0, 300, kWidth, 300));
    // The header lies outside the band, so its pixel keeps the new bitmap's initial 0. No text
    // falls inside the band either.
    EXPECT_EQ(At(300, 40), 0u);
    EXPECT_EQ(At(200, 500), kBackground);
    EXPECT_TRUE(m_context->m_texts.empty());
}

TEST_F(GalleryDisplayDrawing, SelectionTintAndDottedFrameByFocus)
{
    AddFile(u"Tile");
    for (const bool focus : {true, false}) {
        auto display = Browse();
        display->SelectItem(display->m_items[0]);
        display->SetFocus(focus);
        Paint(*display);
        // With focus, the tint is blue; without focus, it is grey. Both are expected at alpha 0x3C
        // over the background.
        const uint32_t colour = focus ? 0xFF4E89E6u : 0xFFC4C4C4u;
        const RectF& tile = display->m_items[0]->m_rect;
        EXPECT_TRUE(Near(At(tile.X + 3, tile.Y + 40), Over(colour, 0x3C, kBackground)))
            << focus << " " << PixelHex(At(tile.X + 3, tile.Y + 40));
        // The frame's top side (the half of the pen above the tile): dots
        // and gaps by turns.
        int dots = 0, gaps = 0;
        // Samples 60 pixels in the row just above the tile. A gap pixel is exactly the background,
        // and a dot pixel has a red channel below 0xE8. More than 10 of each means the frame
        // alternates between dots and gaps.
        for (float x = tile.X + 10; x < tile.X + 70; ++x) {
            const uint32_t pixel = At(x, tile.Y - 1);
            gaps += pixel == kBackground;
            dots += Channel(pixel, 16) < 0xE8;
        }
        EXPECT_GT(dots, 10) << focus;
        EXPECT_GT(gaps, 10) << focus;
    }
}

TEST_F(GalleryDisplayDrawing, ContextButtonOnlyOnSelectedTiles)
{
    AddFile(u"Tile");
    auto display = Browse();
    Paint(*display);
    // Keeps the unselected picture to compare against the selected one.
    const std::unique_ptr<KXBitmap> plain = std::move(m_bitmap);
    display->SelectItem(display->m_items[0]);
    Paint(*display);
    const RectF button = CGalleryTiles::GetItemDropdownRect(display->m_items[0]);
    // Selecting the tile changes more than 40 pixels inside the dropdown rectangle.
    EXPECT_GT(Differences(plain.get(), m_bitmap.get(), button), 40);
}

TEST_F(GalleryDisplayDrawing, PictureBackdropsByKindOrALightFrame)
{
    CGalleryFile* file = AddFile(u"Tile");
    GiveThumbnail(file, kRed);
    auto display = Browse();
    PaintedTile* tile = display->m_items[0];
    const RectF p = CGalleryDisplay::GetItemPictureRect(tile);
    // The picture rectangle sits 9 right and 3 down from the tile, and measures 82 by 78.
    EXPECT_EQ(DisplayRectText(p), DisplayRectText(RectF(tile->m_rect.X + 9, tile->m_rect.Y + 3, 82, 78)));

    Paint(*display);
    // A pixel near the middle of the picture shows the thumbnail's colour exactly.
    EXPECT_EQ(At(p.X + 41, p.Y + 39), kRed);
    const uint32_t frame = At(p.X - 1, p.Y + 39); // half the frame's width, over the background
    // Without a backdrop, a light frame of 0xE5E5E5 at half alpha is drawn.
    EXPECT_TRUE(Near(frame, Over(0xFFE5E5E5u, 0x80, kBackground), 3)) << PixelHex(frame);

    KXBitmap* thumbnail = m_resources.GetFileThumbnail(file);
    struct Kind
    {
        uint32_t kind;
        KXBitmap* backdrop;
        KXBitmap* mask;
    };
    const Kind kinds[] = {
        {CGalleryFormatInfo::BackdropDogEar, m_resources.m_pDogEarBackdrop, m_resources.m_pDogEarBackdropMask},
        {CGalleryFormatInfo::BackdropTemplate, m_resources.m_pTemplateBackdrop, m_resources.m_pTemplateBackdropMask},
        {CGalleryFormatInfo::BackdropMovieBars, m_resources.m_pMovieBarsBackdrop, m_resources.m_pMovieBarsBackdropMask},
        {CGalleryFormatInfo::BackdropCoilBinding, m_resources.m_pCoilBindingBackdrop,
         m_resources.m_pCoilBindingBackdropMask},
    };
    std::vector<std::unique_ptr<KXBitmap>> painted;
    for (const Kind& kind : kinds) {
        ASSERT_NE(kind.backdrop, nullptr);
        // The backdrop kind is changed on the laid-out item, and the display is repainted without
        // a new layout.
        tile->m_format.m_backdropKind = kind.kind;
        Paint(*display);
        const auto expected = Reference([&](KXGraphicsContext& context) {
            m_resources.DrawBackdrop(&context, p, thumbnail, kind.backdrop, kind.mask);
        });
        // The picture area matches a plain DrawBackdrop call exactly, and the pixel left of it
        // shows that the light frame is gone.
        EXPECT_EQ(Differences(expected.get(), m_bitmap.get(), p), 0) << kind.kind;
        EXPECT_EQ(At(p.X - 1, p.Y + 39), kBackground) << kind.kind; // no frame
        painted.push_back(std::move(m_bitmap));
    }
    // Each backdrop differs from the first by more than 100 pixels, so no two kinds share a
    // picture.
    for (size_t i = 1; i < painted.size(); ++i)
        EXPECT_GT(Differences(painted[0].get(), painted[i].get(), p), 100) << i;
}

TEST_F(GalleryDisplayDrawing, FileWithoutThumbnailShowsTheFallback)
{
    AddFile(u"Tile");
    auto display = Browse();
    Paint(*display);
    const RectF p = CGalleryDisplay::GetItemPictureRect(display->m_items[0]);
    const auto expected = Reference(
        [&](KXGraphicsContext& context) { ASSERT_EQ(context.DrawImage(m_resources.m_pFallbackThumbnail, p), S_OK); });
    // Only the interior is compared, one pixel in from each edge, so the edge pixels are not held
    // to the reference.
    EXPECT_EQ(Differences(expected.get(), m_bitmap.get(), RectF(p.X + 1, p.Y + 1, p.Width - 2, p.Height - 2)), 0);
}

TEST_F(GalleryDisplayDrawing, OverlaysWhereTheyBelong)
{
    CGalleryFile* file = AddFile(u"Tile");
    GiveThumbnail(file, kRed);
    auto display = Browse();
    PaintedTile* tile = display->m_items[0];
    const RectF p = CGalleryDisplay::GetItemPictureRect(tile);
    Paint(*display);
    const std::unique_ptr<KXBitmap> plain = std::move(m_bitmap);

    // 18-pixel squares at the picture's corners, plus one just right of the bottom-left square.
    const RectF topLeft(p.X, p.Y, 18, 18);
    const RectF bottomLeft(p.X, p.GetBottom() - 18, 18, 18);
    const RectF besideIt(p.X + 18, p.GetBottom() - 18, 18, 18);
    const RectF bottomRight(p.GetRight() - 18, p.GetBottom() - 18, 18, 18);
    struct Case
    {
        bool flash, sound;
        uint32_t link;
        std::vector<RectF> changed;
    };
    // Expected places: flash goes top-left, sound bottom-left, and link kinds 1 and 3
    // bottom-right. With sound and link kind 2 together, the changes are beside the bottom-left
    // square and at bottom-right, with none at bottom-left itself.
    const Case cases[] = {
        {true, false, 0, {topLeft}},
        {false, true, 0, {bottomLeft}},
        {false, true, 2, {besideIt, bottomRight}}, // sound and link together
        {false, false, 1, {bottomRight}},
        {false, false, 3, {bottomRight}},
    };
    std::vector<std::unique_ptr<KXBitmap>> links;
    for (size_t i = 0; i < std::size(cases); ++i) {
        tile->m_format.m_bFlash = cases[i].flash;
        tile->m_format.m_bSound = cases[i].sound;
        tile->m_format.m_linkKind = cases[i].link;
        Paint(*display);
        // Every change lies in an expected place, and every place changed.
        int inside = 0;
        // The places in a case do not overlap. If their sum equals the count for the whole
        // picture, nothing changed outside them.
        const int all = Differences(plain.get(), m_bitmap.get(), RectF(0, 0, kWidth, kHeight));
        for (const RectF& place : cases[i].changed) {
            const int here = Differences(plain.get(), m_bitmap.get(), place);
            EXPECT_GT(here, 20) << i;
            inside += here;
        }
        EXPECT_EQ(all, inside) << i;
        // Keeps the pictures from the cases with only a link, kinds 1 and 3.
        if (cases[i].changed.size() == 1 && cases[i].link != 0)
            links.push_back(std::move(m_bitmap));
    }
    // Page and shortcut links have pictures of their own.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_GT(Differences(links[0].get(), links[1].get(), bottomRight), 20);
}

TEST_F(GalleryDisplayDrawing, FolderCellsShowTheChosenFiles)
{
    // Seven distinct colours, indexed by the order in which the files are added.
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                0xFFFF00FFu, 0xFF00FFFFu, 0xFF804000u};
    struct Case
    {
        int files;
        std::vector<int> shown;
    };
    // shown lists which file's colour each cell holds. For example, with 3 files the cells show
    // files 0, 2 and 0, and with 7 files they show 0, 6, 2 and 3. Cells beyond shown hold none of
    // the colours.
    const Case cases[] = {
        {0, {}}, {1, {0}}, {2, {0, 1}}, {3, {0, 2, 0}}, {4, {0, 3, 1, 2}}, {7, {0, 6, 2, 3}},
    };
    for (const Case& c : cases) {
        CGalleryCollectionBuilder tree;
        CGalleryOrganization* organization = tree.AddOrganization(u"O");
        CGalleryActivity* parent = tree.AddFolder(organization, nullptr, u"Parent");
        CGalleryActivity* folder = tree.AddFolder(organization, parent, u"Folder");
        // The inner folder must neither be shown nor take a cell.
        tree.AddFolder(organization, folder, u"Inner"); // sub-folders are not shown
        for (int i = 0; i < c.files; ++i)
            GiveThumbnail(tree.AddFile(folder, u"F", u"f.galleryitem"), colours[i]);
        CGalleryBrowseDisplay display(CAtlString(u""), nullptr);
        // The display lists the parent's activities, so its one item is Folder.
        display.SetDisplayInfo(parent->GetActivities(), nullptr);
        Layout(display, float(kWidth));
        Paint(display);
        const RectF p = CGalleryDisplay::GetItemPictureRect(display.m_items[0]);
        // Cells sit in a 68-pixel box, 7 in and 5 down inside the picture. The 26 by 25 cells
        // start at x offsets 7 and 37 and y offsets 9 and 37, and each centre is half a cell from
        // its corner.
        const RectF box(p.X + 7, p.Y + 5, 68, 68);
        const std::array<PointF, 4> centres = {
            PointF(box.X + 7 + 13, box.Y + 9 + 12.5f), PointF(box.X + 37 + 13, box.Y + 9 + 12.5f),
            PointF(box.X + 7 + 13, box.Y + 37 + 12.5f), PointF(box.X + 37 + 13, box.Y + 37 + 12.5f)};
        for (size_t cell = 0; cell < 4; ++cell) {
            const uint32_t pixel = At(centres[cell].X, centres[cell].Y);
            if (cell < c.shown.size()) {
                EXPECT_EQ(pixel, colours[c.shown[cell]]) << c.files << " " << cell;
            } else {
                for (uint32_t colour : colours)
                    EXPECT_NE(pixel, colour) << c.files << " " << cell;
            }
        }
        // The thumbnail cache is cleared, so thumbnails from this case do not carry into the next.
        m_resources.m_thumbnails.Clear();
    }
}

TEST_F(GalleryDisplayDrawing, FileWithoutThumbnailTakesNoCell)
{
    CGalleryActivity* folder = AddSubfolder(m_folder, u"Folder");
    m_tree.AddFile(folder, u"NoPicture", u"missing.galleryitem");
    GiveThumbnail(m_tree.AddFile(folder, u"Green", u"g.galleryitem"), 0xFF00FF00u);
    auto display = Browse();
    Paint(*display);
    const RectF p = CGalleryDisplay::GetItemPictureRect(display->m_items[0]);
    // The file without a thumbnail is skipped, so the green file takes the first cell and the
    // second cell is not green.
    EXPECT_EQ(At(p.X + 7 + 7 + 13, p.Y + 5 + 9 + 12), 0xFF00FF00u);
    EXPECT_NE(At(p.X + 7 + 37 + 13, p.Y + 5 + 9 + 12), 0xFF00FF00u);
}

TEST_F(GalleryDisplayDrawing, CategoryBarsTextureAndExpander)
{
    AddFile(u"Tile");
    auto display = Browse();
    const CGalleryDisplay::CCategoryData* category = display->m_categories[1];
    const RectF bar = category->m_rect;
    // The bar starts at the left edge on a whole-pixel row, so the texture offsets computed below
    // land on exact texture pixels.
    ASSERT_EQ(bar.X, 0.0f);
    ASSERT_EQ(bar.Y, std::floor(bar.Y));

    Paint(*display);
    KXBitmap texture(U16Of(std::string(VANTRICA_TEST_SHARE_DIR) + "/vantrica/gallery_categoryheading_texture.png"));
    ASSERT_GT(texture.GetWidth(), 0u);
    for (const PointF& at : {PointF(470, bar.Y + 2), PointF(300, bar.Y + 20), PointF(451, bar.Y + 7)}) {
        // The texture is tiled from the bar's top-left corner: each display pixel maps to the
        // texture by offset modulo the texture's size.
        const float tx = std::fmod(at.X - bar.X, float(texture.GetWidth()));
        const float ty = std::fmod(at.Y - bar.Y, float(texture.GetHeight()));
        EXPECT_EQ(At(at.X, at.Y), DisplayPixel(&texture, tx, ty)) << at.X << "," << at.Y;
    }

    KXTextureBrush* brush = m_resources.m_pHeadingBrush;
    // Without the heading brush, the bar is filled with solid 0xFF4E89E6. The brush is put back
    // right after the paint, so later paints use the texture again.
    m_resources.m_pHeadingBrush = nullptr;
    Paint(*display);
    m_resources.m_pHeadingBrush = brush;
    EXPECT_EQ(At(470, bar.Y + 2), 0xFF4E89E6u);

    // The expander shows the state, in its box, over the bar.
    const RectF box = CGalleryTiles::GetCategoryCollapseRect(category, display->m_bRightToLeft);
    // The expander box is 11 by 11, 3 in from the left and 9 below the bar's top.
    EXPECT_EQ(DisplayRectText(box), DisplayRectText(RectF(3, bar.Y + 9, 11, 11)));
    for (const bool collapsed : {false, true}) {
        display->m_categories[1]->m_bCollapsed = collapsed;
        m_resources.m_pHeadingBrush = nullptr;
        Paint(*display);
        m_resources.m_pHeadingBrush = brush;
        // A collapsed category shows the expand widget, an expanded one the collapse widget.
        KXBitmap* widget = collapsed ? m_resources.m_pExpandWidget : m_resources.m_pCollapseWidget;
        const auto expected = Reference([&](KXGraphicsContext& context) {
            const KXSolidBrush highlight{Color(0xFF4E89E6u)};
            ASSERT_EQ(context.FillRectangle(&highlight, bar), S_OK);
            ASSERT_EQ(context.DrawImage(widget, box), S_OK);
        });
        EXPECT_EQ(Differences(expected.get(), m_bitmap.get(), box), 0) << collapsed;
    }
    KXBitmap* other = m_resources.m_pExpandWidget;
    const auto a = Reference([&](KXGraphicsContext& context) { ASSERT_EQ(context.DrawImage(other, box), S_OK); });
    const auto b = Reference(
        [&](KXGraphicsContext& context) { ASSERT_EQ(context.DrawImage(m_resources.m_pCollapseWidget, box), S_OK); });
    // The two widgets differ in more than 3 pixels, so the comparison above can tell the two
    // states apart.
    EXPECT_GT(Differences(a.get(), b.get(), box), 3);
}

TEST_F(GalleryDisplayDrawing, CategoryTextCarriesTheRightToLeftMark)
{
    AddFile(u"One");
    AddFile(u"Two");
    auto display = Browse();
    CRightToLeftInterface rightToLeft;
    IGUILang* saved = CBasicLayoutManager::m_pGUILang;
    // The global interface language is swapped only for one paint and restored before any
    // assertion runs.
    CBasicLayoutManager::m_pGUILang = &rightToLeft;
    Paint(*display);
    CBasicLayoutManager::m_pGUILang = saved;
    ASSERT_GE(m_context->m_texts.size(), 2u);
    // In right-to-left, a right-to-left mark and a blank go between the category name and the
    // count. The next paint, with the language restored, shows no mark, so the mark is decided at
    // paint time.
    EXPECT_EQ(m_context->m_texts[1], u"Pictures and Backgrounds \u200F (2)");
    Paint(*display);
    EXPECT_EQ(m_context->m_texts[1], u"Pictures and Backgrounds (2)");
}

TEST_F(GalleryDisplayDrawing, RubberBandIsTintedAndFramed)
{
    AddFile(u"Tile");
    auto display = Browse();
    display->SetFocus(true);
    display->OnLButtonDown(PointF(200, 300), true, true);
    display->OnMouseMove(PointF(203, 303)); // not wider than 3: not drawn
    Paint(*display);
    // A band of 3 by 3 pixels is not drawn.
    EXPECT_EQ(At(201, 301), kBackground);
    display->OnMouseMove(PointF(260, 360));
    Paint(*display);
    // The band's interior has the same tint as a focused selection, at alpha 0x3C.
    EXPECT_TRUE(Near(At(230, 330), Over(0xFF4E89E6u, 0x3C, kBackground))) << PixelHex(At(230, 330));
    int framed = 0;
    // Column x=200, the band's left edge: more than 5 pixels that are not background show its
    // dotted frame.
    for (float y = 310; y < 350; ++y)
        framed += At(200, y) != kBackground; // the dotted frame
    EXPECT_GT(framed, 5);
    display->OnLButtonUp(PointF(260, 360));
    Paint(*display);
    // Once the button is released, the band is no longer drawn.
    EXPECT_EQ(At(230, 330), kBackground);
}
