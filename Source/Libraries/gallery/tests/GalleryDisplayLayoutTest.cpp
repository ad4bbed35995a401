// The display model's layout, hit testing and selection: the folder header
// both ways round, the column rule, rows and tile heights derived from the
// measured text line, categories empty and collapsed, tile and drop-down
// edges, probing, and the selection table with its notifications and
// repaint requests.
#include "GalleryDisplayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using DisplayTile = CGalleryDisplay::CItemData;

// Adds to the shared fixture a factory for browse displays fed from m_folder and the expected
// height of a tile with a one-line title. Each call to Browse builds a fresh display, so a layout
// from one case does not carry into the next.
class GalleryDisplayLayout : public GalleryDisplayFixture
{
protected:
    // A browse display of the folder's content, with the recording window.
    std::unique_ptr<CGalleryBrowseDisplay> Browse(const char16_t* title = u"")
    {
        auto display = std::make_unique<CGalleryBrowseDisplay>(CAtlString(title), nullptr);
        // Subfolders reach the display as activities and files as items. SetDisplayWnd points the
        // display at the recording window, whose m_notified and m_invalidated lists the selection
        // and focus tests read.
        display->SetDisplayInfo(m_folder->GetActivities(), m_folder->GetFiles());
        display->SetDisplayWnd(&m_window);
        return display;
    }
    // The height of a tile with a one-line title.
    float OneLineTile() { return 84.0f + 3.0f + LineHeight(); }
};

} // namespace

// Tiles are 100 wide with 7 between them and a margin of 5 on each side, so two columns need 5 +
// 100 + 7 + 100 + 5 = 217. At exactly 217 the layout keeps one column and the second tile drops a
// row. At 217.01 the second tile moves up beside the first, at 5 + 100 + 7 = 112.
TEST_F(GalleryDisplayLayout, ColumnsStartAboveTheThresholdWidth)
{
    AddFile(u"One");
    AddFile(u"Two");
    for (const auto& [width, secondX] : std::vector<std::pair<float, float>>{{217.0f, 5.0f}, {217.01f, 112.0f}}) {
        auto display = Browse();
        Layout(*display, width);
        const DisplayTile* first = display->m_items[0];
        const DisplayTile* second = display->m_items[1];
        EXPECT_EQ(first->m_rect.X, 5.0f) << width;
        EXPECT_EQ(second->m_rect.X, secondX) << width;
        // One column puts the second tile one row (tile and spacing) lower.
        EXPECT_FLOAT_EQ(second->m_rect.Y - first->m_rect.Y, secondX == 5.0f ? OneLineTile() + 5.0f : 0.0f) << width;
    }
}

// The usable width is 330 - 10 = 320. That holds three tiles (3 × 100 + 2 × 7 = 314) but not four
// (421), so D and E wrap to x 5 and 112 on a second row, 5 below the first.
TEST_F(GalleryDisplayLayout, FiveTilesInThreeColumnsMakeTwoRowsCountedOnce)
{
    for (const char16_t* title : {u"A", u"B", u"C", u"D", u"E"})
        AddFile(title);
    auto display = Browse();
    const SizeF size = Layout(*display, 330.0f); // usable 320: three columns
    const float h = OneLineTile();
    const float header = display->m_headerHeight;
    // The first row starts below the folder header, the category's top margin of 1, its heading of
    // 26 and the tile area's top margin of 7.
    const float firstRow = header + 1.0f + 26.0f + 7.0f;
    const float xs[] = {5, 112, 219, 5, 112};
    for (UINT i = 0; i < 5; ++i) {
        EXPECT_EQ(display->m_items[i]->m_rect.X, xs[i]) << i;
        EXPECT_FLOAT_EQ(display->m_items[i]->m_rect.Y, i < 3 ? firstRow : firstRow + h + 5.0f) << i;
        EXPECT_FLOAT_EQ(display->m_items[i]->m_rect.Height, h) << i;
    }
    // Index 1 is the pictures category. All five files fall into it, and its heading spans the
    // full layout width.
    const CGalleryDisplay::CCategoryData* pictures = display->m_categories[1];
    EXPECT_EQ(pictures->m_count, 5);
    EXPECT_FLOAT_EQ(pictures->m_rect.Y, header + 1.0f);
    EXPECT_EQ(pictures->m_rect.Height, 26.0f);
    EXPECT_EQ(pictures->m_rect.Width, 330.0f);
    // The incomplete second row adds its height once, without spacing.
    EXPECT_FLOAT_EQ(size.Height, firstRow + h + 5.0f + h + 2.0f);
    // The returned width is the width given, not the 5 + 314 + 5 that the tiles reach.
    EXPECT_EQ(size.Width, 330.0f);
}

// A null title gives a tile of the bare 84 without the 3 gap, yet its title rect still reports one
// line. A title too wide for the 94-wide title box wraps to two lines and adds a second line
// height to the tile.
TEST_F(GalleryDisplayLayout, TileHeightsFollowTheTitle)
{
    AddFile(nullptr);
    AddFile(u"Short");
    AddFile(u"A title far too wide for a single line of one tile");
    auto display = Browse();
    Layout(*display, 480.0f);
    const float line = LineHeight();
    ASSERT_GT(line, 0.0f);
    struct Expected
    {
        float tile, title;
    };
    const Expected expected[] = {{84.0f, line}, {84.0f + 3.0f + line, line}, {84.0f + 3.0f + 2.0f * line, 2.0f * line}};
    for (UINT i = 0; i < 3; ++i) {
        const DisplayTile* tile = display->m_items[i];
        EXPECT_FLOAT_EQ(tile->m_rect.Height, expected[i].tile) << i;
        EXPECT_FLOAT_EQ(tile->m_titleRect.Height, expected[i].title) << i;
        EXPECT_EQ(tile->m_titleRect.Width, 94.0f) << i;
        EXPECT_EQ(tile->m_titleRect.X, tile->m_rect.X + 3.0f) << i;
        // Only a range is checked for the title's top: at least 84 below the tile's top and less
        // than one line further down.
        EXPECT_GE(tile->m_titleRect.Y, tile->m_rect.Y + 84.0f) << i;
        EXPECT_LT(tile->m_titleRect.Y, tile->m_rect.Y + 84.0f + line) << i;
    }
}

// Lays out the header in both directions at width 400, with margins 5 left and 3 on the other
// sides and a 48 icon. Left to right, the text starts at 5 and the icon at 400 - 3 - 48 = 349.
// Right to left, the text ends at 400 - 5 = 395 and the icon sits at 3.
TEST_F(GalleryDisplayLayout, FolderHeaderBothWaysRound)
{
    const float line = LineHeight();
    for (const bool rightToLeft : {false, true}) {
        auto display = Browse(u"Header");
        display->SetUIRightToLeft(rightToLeft);
        Layout(*display, 400.0f);
        const RectF& title = display->m_titleRect;
        const RectF& subtitle = display->m_subtitleRect;
        EXPECT_NEAR(title.Height, line, 0.05f) << rightToLeft;
        EXPECT_FLOAT_EQ(subtitle.Height, line) << rightToLeft; // "0 items"
        EXPECT_GT(title.Width, 0.0f);
        // Each line is measured from where the one above ends.
        EXPECT_NEAR(subtitle.Y - title.GetBottom(), title.Y - 3.0f, 0.05f);
        EXPECT_EQ(display->m_iconRect.Y, title.Y);
        EXPECT_EQ(display->m_iconRect.Width, 48.0f);
        EXPECT_EQ(display->m_iconRect.Height, 48.0f);
        // Header height is the top and bottom margins (3 + 3) plus the taller of the icon and the
        // two text lines. Two single lines are lower than 48, so the icon decides.
        EXPECT_FLOAT_EQ(display->m_headerHeight, 6.0f + 48.0f); // two short lines are lower than the icon
        EXPECT_EQ(display->m_headerWidth, 400.0f);
        EXPECT_FLOAT_EQ(display->m_lineHeight2, 2.0f * line);
        if (rightToLeft) {
            EXPECT_FLOAT_EQ(title.GetRight(), 395.0f);
            EXPECT_FLOAT_EQ(subtitle.GetRight(), 395.0f);
            EXPECT_EQ(display->m_iconRect.X, 3.0f);
        } else {
            EXPECT_EQ(title.X, 5.0f);
            EXPECT_EQ(subtitle.X, 5.0f);
            EXPECT_EQ(display->m_iconRect.X, 349.0f);
        }
    }
}

TEST_F(GalleryDisplayLayout, LongHeaderLinesWrapToTwoAndRaiseTheHeader)
{
    auto display = Browse(u"A header title that is much wider than the little room a narrow window leaves it");
    display->m_subtitle = u"And a second line that is just as long as the first line of the header";
    Layout(*display, 200.0f);
    // The text keeps what is left after the left margin 5, right margin 3, icon 48 and icon
    // spacing 5. That is 200 - 61 = 139, narrow enough that both lines wrap to two.
    const float textWidth = 200.0f - 5.0f - 3.0f - 48.0f - 5.0f;
    EXPECT_EQ(display->m_titleRect.Width, textWidth);
    EXPECT_EQ(display->m_subtitleRect.Width, textWidth);
    EXPECT_NEAR(display->m_titleRect.Height, 2.0f * LineHeight(), 0.1f);
    EXPECT_FLOAT_EQ(display->m_subtitleRect.Height, 2.0f * LineHeight());
    // The expectation takes the larger of icon and text heights, so it holds whichever is taller
    // at the measured font.
    EXPECT_FLOAT_EQ(display->m_headerHeight,
                    6.0f + std::max(48.0f, display->m_titleRect.Height + display->m_subtitleRect.Height));
}

TEST_F(GalleryDisplayLayout, EmptyTitleAndSecondLineTakeNoRoom)
{
    auto display = Browse();
    display->m_subtitle.Empty();
    Layout(*display, 300.0f);
    // An empty title keeps its origin at the margins (5, 3) but has no size. With the subtitle
    // also empty, the header is 3 + 48 + 3 = 54.
    EXPECT_EQ(DisplayRectText(display->m_titleRect), "(5,3,0,0)");
    EXPECT_EQ(display->m_subtitleRect.Width, 0.0f);
    EXPECT_EQ(display->m_subtitleRect.Height, 0.0f);
    EXPECT_EQ(display->m_headerHeight, 54.0f);
}

// Each non-empty category here holds one row of tiles, so consecutive headings sit one step apart.
// The three empty categories add nothing to the height.
TEST_F(GalleryDisplayLayout, EmptyCategoriesTakeNoRoomAndCollapsedOnesKeepTheirHeading)
{
    AddSubfolder(m_folder, u"Sub");
    AddFile(u"Picture");
    AddFile(u"Interactive", u"");
    auto display = Browse();
    Layout(*display, 480.0f);
    const float h = OneLineTile();
    const float header = display->m_headerHeight;
    // Folders, pictures, interactive; the three others are empty.
    const std::vector<int> counts = {1, 1, 1, 0, 0, 0};
    for (UINT c = 0; c < 6; ++c)
        EXPECT_EQ(display->m_categories[c]->m_count, counts[c]) << c;
    // A category with one row takes its top margin 1, heading 26, tile-area margin 7, the tile
    // itself and a bottom 2.
    const float step = 1.0f + 26.0f + 7.0f + h + 2.0f;
    for (UINT c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(display->m_categories[c]->m_rect.Y, header + 1.0f + float(c) * step) << c;

    display->m_categories[1]->m_bCollapsed = true;
    const SizeF size = Layout(*display, 480.0f);
    const DisplayTile* picture = Tile(*display, m_folder->GetFiles()->GetAt(0));
    // Tiles of a collapsed category are placed at (-1000, -1000) instead of being laid out.
    EXPECT_EQ(picture->m_rect.X, -1000.0f);
    EXPECT_EQ(picture->m_rect.Y, -1000.0f);
    EXPECT_FLOAT_EQ(display->m_categories[1]->m_rect.Y, header + 1.0f + step);
    // The collapsed category keeps only its margin and heading, 1 + 26 = 27, so the interactive
    // category follows 27 below it.
    EXPECT_FLOAT_EQ(display->m_categories[2]->m_rect.Y, header + 1.0f + step + 27.0f);
    // The total is two full steps, for folders and interactive, plus the collapsed 27.
    EXPECT_FLOAT_EQ(size.Height, header + 2.0f * step + 27.0f);
}

// The subtitle counts items, using the singular for one. The count is set when the display is
// given its files.
TEST_F(GalleryDisplayLayout, ItemCountLine)
{
    const std::map<int, std::string> expected = {{0, "0 items"}, {1, "1 item"}, {2, "2 items"}};
    for (int n = 0; n <= 2; ++n) {
        if (n > 0)
            AddFile(u"More");
        auto display = Browse();
        EXPECT_EQ(U8Of(display->m_subtitle), expected.at(n)) << n;
    }
    auto display = Browse();
    // AddGalleryFile adds one more item even for a file already shown, taking the count from 2 to
    // 3.
    display->AddGalleryFile(m_folder->GetFiles()->GetAt(0));
    EXPECT_EQ(U8Of(display->m_subtitle), "3 items");
    // Resetting with null activities and files empties the items and returns the count to zero.
    display->SetDisplayInfo(nullptr, nullptr);
    EXPECT_EQ(display->m_items.GetCount(), 0u);
    EXPECT_EQ(U8Of(display->m_subtitle), "0 items");
}

// Hit testing includes a tile's left and top edges but not its right and bottom ones. The 18 × 18
// drop-down button at (X + 84, Y - 2) reaches 2 past the 100-wide tile. It counts only when the
// caller asks for drop-downs, so GetRight() + 1 hits while GetRight() + 2 is its excluded edge.
TEST_F(GalleryDisplayLayout, TileEdgesAndDropdownButtons)
{
    for (const char16_t* title : {u"A", u"B", u"C", u"D", u"E"})
        AddFile(title);
    auto display = Browse();
    Layout(*display, 330.0f);
    DisplayTile* a = display->m_items[0];
    DisplayTile* d = display->m_items[3];
    const RectF r = a->m_rect;
    struct Probe
    {
        PointF point;
        bool dropdowns;
        DisplayTile* expected;
    };
    const Probe probes[] = {
        {{r.X, r.Y}, false, a},                                    // left and top edges count
        {{r.GetRight() - 0.01f, r.GetBottom() - 0.01f}, false, a}, // just inside
        {{r.GetRight(), r.Y + 10}, false, nullptr},                // right edge does not
        {{r.X + 10, r.GetBottom()}, false, nullptr},               // nor the bottom edge
        {{r.GetRight() + 1.0f, r.Y - 1.0f}, false, nullptr},       // the overhanging button ...
        {{r.GetRight() + 1.0f, r.Y - 1.0f}, true, a},              // ... counts only with drop-downs
        {{r.GetRight() + 2.0f, r.Y}, true, nullptr},               // its right edge does not
        {{d->m_rect.GetRight() + 1.0f, d->m_rect.Y - 2.0f}, true, d},
    };
    for (size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(display->GetItemFromPoint(probes[i].point, probes[i].dropdowns), probes[i].expected) << i;
    // GetObjectFromPoint maps the tile body to its object, while the button area returns null.
    EXPECT_EQ(display->GetObjectFromPoint(PointF(r.X + 1, r.Y + 1)), a->m_pObject);
    EXPECT_EQ(display->GetObjectFromPoint(PointF(r.GetRight() + 1.0f, r.Y - 1.0f)), nullptr);

    // A button that overhangs the tile above: the tile first in display
    // order wins.
    DisplayTile* b = display->m_items[1];
    // B is put 1 below A, so B's button, which starts 2 above B, reaches 1 into A's bottom. A
    // point there lies in both, and the earlier tile, A, is returned.
    b->m_rect = RectF(r.X, r.GetBottom() + 1.0f, 100, 90);
    const PointF overlap(r.GetRight() - 1.0f, r.GetBottom() - 0.5f);
    EXPECT_TRUE(CGalleryTiles::ClickedItemDropdown(b, overlap));
    EXPECT_EQ(display->GetItemFromPoint(overlap, true), a);
    // Right of A and below A's bottom, only B's button covers the point, so B is found.
    const PointF belowA(r.GetRight() + 1.0f, r.GetBottom() + 0.5f);
    EXPECT_EQ(display->GetItemFromPoint(belowA, true), b);
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetItemDropdownRect(a)),
              DisplayRectText(RectF(r.X + 84.0f, r.Y - 2.0f, 18.0f, 18.0f)));
}

TEST_F(GalleryDisplayLayout, ProbingStepsAThirdOfATileTenTimes)
{
    AddFile(u"Only");
    auto display = Browse();
    Layout(*display, 480.0f);
    const DisplayTile* tile = display->m_items[0];
    const RectF r = tile->m_rect;
    const float cx = r.X + 50.0f;
    const float third = 100.0f / 3.0f;
    // Nine steps reach 300 away; the tenth probe is the last.
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(cx, r.Y - 9.0f * third + 0.5f), true, true), tile);
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(cx, r.Y - 9.0f * third - 0.5f), true, true), nullptr);
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(cx, r.GetBottom() + 9.0f * third - 0.5f), true, false), tile);
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(cx, r.GetBottom() + 9.0f * third + 0.5f), true, false),
              nullptr);
    // A point 250 to the right reaches the tile with the third argument false; with it true the
    // tile is not found.
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(r.GetRight() + 250.0f, r.Y + 5.0f), false, false), tile);
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(r.GetRight() + 250.0f, r.Y + 5.0f), false, true), nullptr);
    // A point already inside the tile is found as well.
    EXPECT_EQ(display->GetItemFromPointIncrement(PointF(r.X + 1.0f, r.Y + 1.0f), true, false), tile);
}

// Each row sets up an earlier selection and clears the recording window, then makes one
// SelectionChange. It checks the resulting selection order, the notified tiles and the invalidated
// rects, each tile's rect grown by 5 on every side.
TEST_F(GalleryDisplayLayout, SelectionTable)
{
    for (const char16_t* title : {u"A", u"B", u"C"})
        AddFile(title);
    struct Row
    {
        std::vector<int> before;
        int tile;
        bool exclusive, drag;
        std::string after;
        std::string notified;
        std::vector<int> invalidated;
    };
    // An exclusive click on an unselected tile invalidates each dropped tile, then the new one. An
    // exclusive click on an already selected tile invalidates the others and then itself again,
    // which is why A appears twice in the fifth row.
    const Row rows[] = {
        {{}, 0, true, false, "A", "A", {0}},
        {{}, 1, true, true, "B", "B", {1}},
        {{0, 1}, 0, true, true, "A,B", "", {}},        // a drag keeps the selection
        {{0, 1}, 2, true, false, "C", "C", {0, 1, 2}}, // deselected without notice
        {{0, 1}, 0, true, false, "A", "A", {0, 1, 0}}, // a plain click narrows it
        {{0}, 0, false, false, "", "A", {0}},          // toggles off
        {{0}, 1, false, true, "A,B", "B", {1}},        // a drag adds
        {{0}, 0, false, true, "A", "", {}},            // and leaves a selected tile
        {{2, 0}, 1, false, false, "C,A,B", "B", {1}},  // selection order kept
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto display = Browse();
        Layout(*display, 480.0f);
        for (int before : rows[i].before)
            display->SelectItem(display->m_items[UINT(before)]);
        // Clearing after the setup selections leaves only what SelectionChange itself notifies and
        // invalidates.
        m_window.Clear();
        display->SelectionChange(display->m_items[UINT(rows[i].tile)], rows[i].exclusive, rows[i].drag);
        EXPECT_EQ(SelectedTitles(*display), rows[i].after) << i;
        std::string notified;
        for (CGalleryObject* object : m_window.m_notified)
            notified += (notified.empty() ? "" : ",") + CRecordingDisplayWnd::Name(object);
        EXPECT_EQ(notified, rows[i].notified) << i;
        std::vector<std::string> expected;
        for (int t : rows[i].invalidated) {
            const RectF& r = display->m_items[UINT(t)]->m_rect;
            expected.push_back(DisplayRectText(RectF(r.X - 5, r.Y - 5, r.Width + 10, r.Height + 10)));
        }
        std::vector<std::string> seen;
        for (const RectF& r : m_window.m_invalidated)
            seen.push_back(DisplayRectText(r));
        EXPECT_EQ(seen, expected) << i;
        for (UINT t = 0; t < display->m_items.GetCount(); ++t) {
            // Each tile's m_bSelected must agree with the list, with letters A, B and C standing
            // for tiles 0, 1 and 2.
            const bool listed = rows[i].after.find(char('A' + t)) != std::string::npos;
            EXPECT_EQ(display->m_items[t]->m_bSelected, listed) << i << " " << t;
        }
    }
}

// SelectObjects keeps the order of the array it is given, so C comes before A.
TEST_F(GalleryDisplayLayout, SelectingObjects)
{
    CGalleryFile* a = AddFile(u"A");
    AddFile(u"B");
    CGalleryFile* c = AddFile(u"C");
    auto display = Browse();
    Layout(*display, 480.0f);
    CAtlArray<CGalleryObject*> objects;
    objects.Add(c);
    objects.Add(a);
    EXPECT_EQ(display->SelectObjects(objects), S_OK);
    EXPECT_EQ(SelectedTitles(*display), "C,A");
    CAtlArray<CGalleryObject*> none;
    // An empty array fails and also clears the earlier selection.
    EXPECT_EQ(display->SelectObjects(none), E_FAIL);
    EXPECT_EQ(SelectedTitles(*display), "");
    // The folder itself has no tile in this display, so selecting it fails, both alone and inside
    // an array.
    EXPECT_EQ(display->SelectObject(m_folder, true), E_FAIL);
    CAtlArray<CGalleryObject*> stranger;
    stranger.Add(m_folder);
    EXPECT_EQ(display->SelectObjects(stranger), E_FAIL);

    display->SelectAll();
    EXPECT_EQ(SelectedTitles(*display), "A,B,C");
    display->DeselectAll();
    EXPECT_EQ(SelectedTitles(*display), "");
    EXPECT_FALSE(display->m_items[0]->m_bSelected);

    // Tiles of a collapsed category are left out of select-all.
    display->m_categories[1]->m_bCollapsed = true;
    display->SelectAll();
    EXPECT_EQ(SelectedTitles(*display), "");

    RectF rect;
    // With 99 as the second argument, GetItemRect still returns tile 2's rect. Index 3 is past the
    // three tiles and fails.
    EXPECT_EQ(display->GetItemRect(2, 99, rect), S_OK);
    EXPECT_EQ(DisplayRectText(rect), DisplayRectText(display->m_items[2]->m_rect));
    EXPECT_EQ(display->GetItemRect(3, 0, rect), E_FAIL);
    EXPECT_EQ(display->GetObjectCategory(c), CGalleryFormatInfo::eCategoryPicturesAndBackgrounds);
    // Null, and an object not shown as a tile, both report no category.
    EXPECT_EQ(display->GetObjectCategory(nullptr), CGalleryFormatInfo::eCategoryNone);
    EXPECT_EQ(display->GetObjectCategory(m_folder), CGalleryFormatInfo::eCategoryNone);
    EXPECT_EQ(display->GetItemIndex(display->m_items[2]), 2u);
    // GetItemIndex of null gives 0, the same value as the first tile's index.
    EXPECT_EQ(display->GetItemIndex(nullptr), 0u);

    CAtlArray<CGalleryObject*> all;
    all.Add(nullptr);
    // GetAllObjects appends rather than replacing: the null already in the array plus three files
    // makes 4.
    display->GetAllObjects(all, true);
    EXPECT_EQ(all.GetCount(), 4u); // appended
}

// Only a change of focus repaints. SetFocus(false) on an unfocused display invalidates nothing.
// SetFocus(true) invalidates just the one selected tile, grown by 5.
TEST_F(GalleryDisplayLayout, FocusRepaintsTheSelection)
{
    AddFile(u"A");
    AddFile(u"B");
    auto display = Browse();
    Layout(*display, 480.0f);
    display->SelectItem(display->m_items[1]);
    m_window.Clear();
    display->SetFocus(false); // no change
    EXPECT_TRUE(m_window.m_invalidated.empty());
    display->SetFocus(true);
    ASSERT_EQ(m_window.m_invalidated.size(), 1u);
    EXPECT_EQ(m_window.m_invalidated[0].Y, display->m_items[1]->m_rect.Y - 5.0f);
    EXPECT_TRUE(display->m_bHasFocus);
}

TEST_F(GalleryDisplayLayout, PropertiesChangedRemeasuresTheTile)
{
    CGalleryFile* file = AddFile(u"Short");
    auto display = Browse();
    Layout(*display, 480.0f);
    const RectF before = display->m_items[0]->m_rect;
    ASSERT_EQ(file->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(u"A much longer title for two lines")),
              S_OK);
    // OnItemPropertiesChanged rereads the title and returns the area to repaint, starting at the
    // tile's top. Growing to two lines adds one line height.
    const RectF area = display->OnItemPropertiesChanged(m_context.get(), file);
    EXPECT_EQ(U8Of(display->m_items[0]->m_title), "A much longer title for two lines");
    EXPECT_FLOAT_EQ(area.Height, before.Height + LineHeight());
    EXPECT_EQ(area.X, before.X);
    EXPECT_EQ(area.Y, before.Y);
    // Shorter again: the old, taller area is repainted.
    ASSERT_EQ(file->GetMetadata()->GetTitle()->ReplaceString(u"en", CAtlString(u"S")), S_OK);
    // Shrinking returns the old, taller area so the leftover line gets repainted, while the tile
    // itself shrinks back.
    const RectF again = display->OnItemPropertiesChanged(m_context.get(), file);
    EXPECT_FLOAT_EQ(again.Height, area.Height);
    EXPECT_FLOAT_EQ(display->m_items[0]->m_rect.Height, before.Height);
    // An object without a tile gives an empty rect.
    EXPECT_EQ(DisplayRectText(display->OnItemPropertiesChanged(m_context.get(), m_folder)), "(0,0,0,0)");
}

// The category expander is 11 × 11 at the title margin, 3 from the edge and 9 down. The text box
// is 26 - 9 - 2 = 15 high and loses 3 + 3 of margin plus 11 for the expander. Right to left, the
// expander moves to 400 - 3 - 11 and the text starts at 0.
TEST_F(GalleryDisplayLayout, RightToLeftCategoryBoxesAndText)
{
    AddFile(u"A");
    auto display = Browse();
    display->SetUIRightToLeft(true);
    Layout(*display, 400.0f);
    const CGalleryDisplay::CCategoryData* category = display->m_categories[1];
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetCategoryCollapseRect(category, display->m_bRightToLeft)),
              DisplayRectText(RectF(400.0f - 3.0f - 11.0f, category->m_rect.Y + 9.0f, 11, 11)));
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetCategoryTextRect(category, true, display->m_bRightToLeft)),
              DisplayRectText(RectF(0.0f, category->m_rect.Y + 9.0f, 400.0f - 6.0f - 11.0f, 15.0f)));
    display->SetUIRightToLeft(false);
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetCategoryCollapseRect(category, display->m_bRightToLeft)),
              DisplayRectText(RectF(3.0f, category->m_rect.Y + 9.0f, 11, 11)));
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetCategoryTextRect(category, true, display->m_bRightToLeft)),
              DisplayRectText(RectF(14.0f, category->m_rect.Y + 9.0f, 400.0f - 6.0f - 11.0f, 15.0f)));
    // Without the expander, the text starts at the margin of 3 and gets the expander's 11 back.
    EXPECT_EQ(DisplayRectText(CGalleryTiles::GetCategoryTextRect(category, false, display->m_bRightToLeft)),
              DisplayRectText(RectF(3.0f, category->m_rect.Y + 9.0f, 400.0f - 6.0f, 15.0f)));
}

// Right to left mirrors both the header icon given to the constructor and the shared expand widget
// in m_resources. The display's destruction restores both. A second SetUIRightToLeft(true) must
// not mirror them back.
TEST_F(GalleryDisplayLayout, RightToLeftMirrorsThePicturesForItsLifeOnly)
{
    KXBitmap* widget = m_resources.m_pExpandWidget;
    ASSERT_NE(widget, nullptr);
    const UINT w = widget->GetWidth();
    // A picture of its own for the header: one marked pixel on the left.
    KXBitmap icon(4, 1);
    {
        // The context is scoped so the red pixel is drawn before the bitmap is read.
        KXGraphicsContext context(&icon);
        const KXSolidBrush red{Color(0xFFFF0000u)};
        ASSERT_EQ(context.FillRectangle(&red, RectF(0, 0, 1, 1)), S_OK);
    }
    // Row 5 of the widget is sampled first, so that mirrored pixel x can be compared with original
    // pixel w - 1 - x.
    std::vector<uint32_t> before;
    for (UINT x = 0; x < w; ++x)
        before.push_back(DisplayPixel(widget, float(x), 5.0f));
    {
        CGalleryBrowseDisplay display(CAtlString(u"T"), &icon);
        display.SetUIRightToLeft(true);
        display.SetUIRightToLeft(true); // stays mirrored once
        // In a 4-wide icon, mirroring moves the pixel at x 0 to x 3.
        EXPECT_EQ(DisplayPixel(&icon, 3, 0), 0xFFFF0000u);
        EXPECT_EQ(DisplayPixel(&icon, 0, 0), 0u);
        for (UINT x = 0; x < w; ++x)
            EXPECT_EQ(DisplayPixel(widget, float(x), 5.0f), before[w - 1 - x]) << x;
    }
    // Once the display is gone, the icon and the widget are as they were before.
    EXPECT_EQ(DisplayPixel(&icon, 0, 0), 0xFFFF0000u);
    for (UINT x = 0; x < w; ++x)
        EXPECT_EQ(DisplayPixel(widget, float(x), 5.0f), before[x]) << x;
}
