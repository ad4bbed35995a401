// The browse display's input: the mouse (category boxes, drop-down
// buttons, rubber bands, right button, double-clicks), the keyboard table,
// type-ahead across categories, scrolling a tile into view, walking the
// tiles and the title to edit.
#include "GalleryDisplayTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BrowseTile = CGalleryDisplay::CItemData;

// Tests add files to m_folder and then call Browse, which lays the display out 480 wide and clears
// the window's request log so only requests from the test's own actions are seen.
class GalleryBrowseInput : public GalleryDisplayFixture
{
protected:
    // Ten pictures named A to J: four columns at 480 wide, rows of 4, 4, 2.
    void AddTenPictures()
    {
        // Added in this order, so the tests index m_items by letter minus 'A'.
        for (const char16_t* title : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J"})
            AddFile(title);
    }
    std::unique_ptr<CGalleryBrowseDisplay> Browse()
    {
        auto display = std::make_unique<CGalleryBrowseDisplay>(CAtlString(u"Folder"), nullptr);
        display->SetDisplayInfo(m_folder->GetActivities(), m_folder->GetFiles());
        display->SetDisplayWnd(&m_window);
        // Height is the full content height, passed to the scrolling calls as the extent.
        m_size = Layout(*display, 480.0f);
        m_window.Clear();
        return display;
    }
    static PointF Centre(const BrowseTile* tile)
    {
        return PointF(tile->m_rect.X + tile->m_rect.Width * 0.5f, tile->m_rect.Y + tile->m_rect.Height * 0.5f);
    }

    SizeF m_size;
};

// EnumItems takes a plain function with no context pointer, so the callback records into this
// global, which the test sets around each walk.
std::vector<CGalleryObject*>* g_walked = nullptr;

// Returns 100 plus stopAt on the stopAt-th call and 0 otherwise: with stopAt 2 the second call
// returns 102, which EnumItems hands back after two objects; stopAt 0 never matches, so the walk
// runs to the end.
long WalkTiles(unsigned int stopAt, CGalleryObject* object)
{
    g_walked->push_back(object);
    return g_walked->size() == stopAt ? long(100 + stopAt) : 0;
}

} // namespace

TEST_F(GalleryBrowseInput, KeyboardTable)
{
    AddTenPictures();
    auto display = Browse();
    const float content = m_size.Height;
    const RectF top(0, 0, 480, 250);
    const RectF middle(0, 60, 480, 250);
    // A view whose lower edge meets the end of the content; toBottom is the scroll offset that
    // reaches it.
    const RectF bottom(0, content - 250.0f, 480, 250);
    const int toBottom = int(content - 250.0f);
    struct Row
    {
        // scroll is the expected new offset, -1 when the view stays put.
        const char* selection; // tile names, "" for none
        int key;
        RectF visible;
        const char* after;
        int scroll;
        HRESULT result;
    };
    const Row rows[] = {
        {"", eGalleryKeyDown, top, "A", -1, S_OK}, // the first key picks the first tile
        {"", 5, top, "A", -1, S_OK},               // whichever key it is
        {"", eGalleryKeyEnd, top, "J", -1, S_OK},  // end goes on to the last
        {"A", eGalleryKeyRight, top, "B", -1, S_OK},
        {"B", eGalleryKeyLeft, top, "A", -1, S_OK},
        {"A", eGalleryKeyLeft, top, "A", -1, E_FAIL}, // nothing left of the first column
        {"D", eGalleryKeyRight, top, "D", -1, E_FAIL},
        {"A", eGalleryKeyDown, top, "E", -1, S_OK},
        {"E", eGalleryKeyUp, top, "A", -1, S_OK},
        {"B", eGalleryKeyUp, top, "B", -1, E_FAIL}, // first row, view at the top
        {"B", eGalleryKeyUp, middle, "B", 0, S_OK}, // first row, view scrolled
        {"B", eGalleryKeyPageUp, middle, "B", 0, S_OK},
        {"I", eGalleryKeyDown, middle, "I", toBottom, S_OK}, // last row before the bottom
        {"I", eGalleryKeyDown, bottom, "I", -1, E_FAIL},     // and at the bottom
        {"H", eGalleryKeyDown, top, "H", toBottom, S_OK},    // nothing below the fourth column
        {"I", eGalleryKeyPageDown, bottom, "I", -1, E_FAIL},
        {"A", eGalleryKeyPageDown, top, "E", -1, S_OK},
        {"J", eGalleryKeyPageUp, bottom, "F", -1, S_OK},
        {"J", eGalleryKeyHome, bottom, "A", -1, S_OK},
        {"A", eGalleryKeyHome, middle, "A", 0, S_OK},
        {"A", eGalleryKeyEnd, top, "J", -1, S_OK},
        {"J", eGalleryKeyEnd, top, "J", toBottom, S_OK},
        {"C", 4, top, "C", -1, E_FAIL}, // keys without meaning
        {"C", 8, top, "C", -1, E_FAIL},
        {"C", 9, top, "C", -1, E_FAIL},
        {"C", 12, top, "C", -1, E_FAIL},
        {"C,A", eGalleryKeyRight, top, "D", -1, S_OK}, // several: the topmost, first selected on a tie
        {"G,B", eGalleryKeyDown, top, "F", -1, S_OK},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        display->DeselectAll();
        for (const char* name = rows[i].selection; *name != 0; ++name)
            if (*name != ',')
                display->SelectItem(display->m_items[UINT(*name - 'A')]);
        // A value no row expects, so every row proves OnKeyScroll writes the offset, -1 included.
        int scroll = 12345;
        const HRESULT result = display->OnKeyScroll(tagGALLERYKEY(rows[i].key), rows[i].visible, content, scroll);
        EXPECT_EQ(result, rows[i].result) << i;
        EXPECT_EQ(scroll, rows[i].scroll) << i;
        EXPECT_EQ(SelectedTitles(*display), rows[i].after) << i;
    }

    // Never given display info, so it has no tiles and any key fails.
    CGalleryBrowseDisplay empty(CAtlString(u"Empty"), nullptr);
    int scroll = 0;
    EXPECT_EQ(empty.OnKeyScroll(eGalleryKeyDown, top, content, scroll), E_FAIL);
}

// Categories run folders, then pictures, then the files added with an empty second argument; each
// 'a' or 'A' moves to the next title starting with that letter in either case, across categories
// and back round: Apricots, Apple, avocado, Atlas, Apricots. A letter nothing starts with fails
// and keeps the selection.
TEST_F(GalleryBrowseInput, TypeAheadStepsThroughCategoriesAndWraps)
{
    AddSubfolder(m_folder, u"Apricots");
    AddFile(u"Apple");
    AddFile(u"Banana");
    AddFile(u"avocado");
    AddFile(u"Atlas", u""); // interactive
    AddFile(u"Zebra", u"");
    auto display = Browse();
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(display->OnChar(i % 2 == 0 ? u'a' : u'A'), S_OK) << i;
        seen.push_back(SelectedTitles(*display));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Apricots", "Apple", "avocado", "Atlas", "Apricots", "Apple"}));
    EXPECT_EQ(display->OnChar(u'q'), E_FAIL);
    EXPECT_EQ(SelectedTitles(*display), "Apple");
    EXPECT_EQ(display->OnChar(u'z'), S_OK);
    EXPECT_EQ(SelectedTitles(*display), "Zebra");

    // A collapsed category is skipped, even when its tile is selected.
    display->SelectObject(m_folder->GetFiles()->GetAt(0), true); // Apple
    display->m_categories[1]->m_bCollapsed = true;
    Layout(*display, 480.0f);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(display->OnChar(u'a'), S_OK) << i;
        seen.push_back(SelectedTitles(*display));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Apricots", "Atlas", "Apricots"}));
}

// From Avocado, 'a' wraps round to Apple and the next 'A' returns to Avocado.
TEST_F(GalleryBrowseInput, TypeAheadWrapsWithinTheOnlyCategory)
{
    CGalleryFile* apple = AddFile(u"Apple");
    AddFile(u"Avocado");
    CGalleryFile* untitled = AddFile(nullptr);
    // With no title to match, the tile answers to a space; from Apple, 'K' finds it through its
    // sort override.
    ASSERT_EQ(untitled->GetMetadata()->SetSortOverride(u"kiwi"), S_OK);
    auto display = Browse();
    display->SelectObject(m_folder->GetFiles()->GetAt(1), true);
    EXPECT_EQ(display->OnChar(u'a'), S_OK);
    EXPECT_EQ(SelectedTitles(*display), "Apple");
    EXPECT_EQ(display->OnChar(u'A'), S_OK);
    EXPECT_EQ(SelectedTitles(*display), "Avocado");
    // An untitled tile answers to a space, and to its sort text.
    EXPECT_EQ(display->OnChar(u' '), S_OK);
    EXPECT_EQ(display->m_selectedItems[0]->m_pObject, untitled);
    display->SelectObject(apple, true);
    EXPECT_EQ(display->OnChar(u'K'), S_OK);
    EXPECT_EQ(display->m_selectedItems[0]->m_pObject, untitled);
}

// The result is the offset to scroll to, or -1 with no selection or the tile in view, with 4 units
// of margin. With false, the tile's bottom plus 4, capped at the content height, meets the bottom
// of a 200-high view; with true, its top minus 4 goes to the top. A tile cut off above the view
// goes to the top either way.
TEST_F(GalleryBrowseInput, ScrollingTheSelectedTileIntoView)
{
    AddTenPictures();
    auto display = Browse();
    const float content = m_size.Height;
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, 0, 480, 200), content, false), -1);
    display->SelectItem(display->m_items[8]); // I, last row
    const RectF& i = display->m_items[8]->m_rect;
    const float top = i.Y - 4.0f;
    const float bottom = i.GetBottom() + 4.0f;
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, 0, 480, 200), content, false),
              int(std::min(bottom, content) - 200.0f));
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, 0, 480, 200), content, true), int(top));
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, top - 10.0f, 480, 400), content, true), -1); // in view
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, top + 1.0f, 480, 400), content, false), int(top));

    // The topmost selected tile of an expanded category counts.
    display->SelectItem(display->m_items[1]);
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, 300, 480, 200), content, false),
              int(display->m_items[1]->m_rect.Y - 4.0f));
    display->m_categories[1]->m_bCollapsed = true;
    EXPECT_EQ(display->ScrollToSelectedItem(RectF(0, 300, 480, 200), content, false), -1);
}

// A click in a collapse box toggles it and asks for a new layout, then carries on as a click on
// empty space: with the exclusive flag it clears the selection, and with the other flag it starts
// a rubber band that the release ends.
TEST_F(GalleryBrowseInput, CollapseBoxTogglesAndTheClickGoesOn)
{
    AddTenPictures();
    auto display = Browse();
    display->SelectItem(display->m_items[0]);
    m_window.Clear();
    const RectF box = CGalleryTiles::GetCategoryCollapseRect(display->m_categories[1], display->m_bRightToLeft);
    const PointF inBox(box.X + 5.0f, box.Y + 5.0f);
    display->OnLButtonDown(inBox, true, false);
    EXPECT_TRUE(display->m_categories[1]->m_bCollapsed);
    EXPECT_EQ(m_window.Requests(), std::vector<std::string>{"ChangeLayout"});
    EXPECT_EQ(SelectedTitles(*display), ""); // an exclusive click on the empty area
    display->OnLButtonDown(inBox, false, true);
    EXPECT_FALSE(display->m_categories[1]->m_bCollapsed);
    EXPECT_TRUE(display->IsRubberBanding());
    display->OnLButtonUp(inBox);
    EXPECT_FALSE(display->IsRubberBanding());
    // Empty categories have no box, even where an unplaced one would be.
    EXPECT_EQ(display->GetCategoryFromPoint(PointF(5, 12)), nullptr);
}

// The drop-down button lies outside the tile and is live only on a selected tile: before B is
// selected the point is empty space, and once B and C are selected it opens a menu naming B and
// keeps the selection.
TEST_F(GalleryBrowseInput, DropdownOfASelectedTileOpensTheMenu)
{
    AddTenPictures();
    auto display = Browse();
    BrowseTile* b = display->m_items[1];
    const RectF button = CGalleryTiles::GetItemDropdownRect(b);
    const PointF onButton(button.X + 15.0f, button.Y + 1.0f); // outside the tile itself
    display->OnLButtonDown(onButton, true, false);
    EXPECT_EQ(SelectedTitles(*display), ""); // not selected: no button, and no tile here
    display->SelectItem(b);
    display->SelectItem(display->m_items[2]);
    m_window.Clear();
    display->OnLButtonDown(onButton, true, false);
    ASSERT_EQ(m_window.Requests().size(), 1u);
    EXPECT_EQ(m_window.Requests()[0].rfind("ContextMenu", 0), 0u);
    EXPECT_NE(m_window.Requests()[0].find(" B"), std::string::npos);
    EXPECT_EQ(SelectedTitles(*display), "B,C");
    // Inside the tile the click selects.
    display->OnLButtonDown(Centre(display->m_items[3]), true, false);
    EXPECT_EQ(SelectedTitles(*display), "D");
}

// The band starts in the margin above and left of A; while dragging, the selection is exactly the
// tiles it covers, and no selection notice is sent, only redraws.
TEST_F(GalleryBrowseInput, RubberBandSelectsWhatItCoversAndDropsWhatItLeaves)
{
    AddTenPictures();
    auto display = Browse();
    const RectF& a = display->m_items[0]->m_rect;
    const RectF& b = display->m_items[1]->m_rect;
    display->SelectItem(display->m_items[1]); // B, before the band
    m_window.Clear();
    const PointF start(a.X - 3.0f, a.Y - 3.0f); // the margin: no tile
    display->OnLButtonDown(start, false, true);
    EXPECT_TRUE(display->IsRubberBanding());
    display->OnMouseMove(PointF(b.X + 10.0f, a.Y + 10.0f));
    EXPECT_EQ(SelectedTitles(*display), "B,A");
    display->OnMouseMove(PointF(a.X + 10.0f, a.Y + 10.0f));
    EXPECT_EQ(SelectedTitles(*display), "A"); // B left behind, selected before or not
    EXPECT_TRUE(m_window.m_notified.empty());
    EXPECT_FALSE(m_window.m_invalidated.empty());
    // The band invalidates itself, normalised.
    const RectF band = display->m_rubberBandRect;
    EXPECT_EQ(band.X, start.X);
    EXPECT_EQ(band.Width, a.X + 10.0f - start.X);
    // Backwards past the anchor: normalised, and covering nothing.
    display->OnMouseMove(PointF(start.X - 20.0f, start.Y - 20.0f));
    EXPECT_EQ(display->m_rubberBandRect.X, start.X - 20.0f);
    EXPECT_EQ(display->m_rubberBandRect.Width, 20.0f);
    EXPECT_EQ(SelectedTitles(*display), "");
    // The release moves it one last time, then ends it.
    display->OnLButtonUp(PointF(display->m_items[5]->m_rect.X + 1.0f, display->m_items[5]->m_rect.Y + 1.0f));
    EXPECT_EQ(SelectedTitles(*display), "A,B,E,F");
    EXPECT_FALSE(display->IsRubberBanding());
    EXPECT_EQ(DisplayRectText(display->m_rubberBandRect), "(0,0,0,0)");
    // Moves after the band do nothing.
    display->OnMouseMove(PointF(1, 1));
    EXPECT_EQ(SelectedTitles(*display), "A,B,E,F");
}

// A right press keeps the selection on a selected tile, replaces it on an unselected one and
// leaves it on empty space; each press opens the menu itself, naming the tile or null, and the
// release adds no request.
TEST_F(GalleryBrowseInput, RightButton)
{
    AddTenPictures();
    auto display = Browse();
    display->SelectItem(display->m_items[0]);
    display->SelectItem(display->m_items[1]);
    m_window.Clear();
    const PointF onB = Centre(display->m_items[1]);
    display->OnRButtonDown(onB);
    EXPECT_EQ(SelectedTitles(*display), "A,B"); // a selected tile keeps the selection
    const PointF onC = Centre(display->m_items[2]);
    display->OnRButtonDown(onC);
    EXPECT_EQ(SelectedTitles(*display), "C");
    display->OnRButtonDown(PointF(470, 2));
    EXPECT_EQ(SelectedTitles(*display), "C");
    display->OnRButtonUp(onB);
    char b[64], c[64];
    std::snprintf(b, sizeof b, "ContextMenu (%g,%g) B", double(onB.X), double(onB.Y));
    std::snprintf(c, sizeof c, "ContextMenu (%g,%g) C", double(onC.X), double(onC.Y));
    EXPECT_EQ(m_window.Requests(), (std::vector<std::string>{b, "SelectionChange C", c, "ContextMenu (470,2) null"}));
}

// A double-click on a selected tile's title narrows the selection to it and asks for a rename in a
// 100 by 36 rectangle at the tile's left, 2 above the title; on a folder it changes folder; on any
// other tile, including an unselected tile's title, it selects and inserts; on empty space it does
// nothing.
TEST_F(GalleryBrowseInput, DoubleClicks)
{
    CGalleryActivity* sub = AddSubfolder(m_folder, u"Sub");
    AddFile(u"Pic");
    AddFile(u"Other");
    auto display = Browse();
    BrowseTile* folderTile = Tile(*display, sub);
    BrowseTile* pic = display->m_items[1];
    BrowseTile* other = display->m_items[2];
    const PointF onPicTitle(pic->m_titleRect.X + 10.0f, pic->m_titleRect.Y + 2.0f);
    ASSERT_TRUE(pic->IsPointOnTitle(onPicTitle));

    display->SelectItem(pic);
    display->SelectItem(other);
    m_window.Clear();
    display->OnLButtonDblClk(onPicTitle);
    EXPECT_EQ(SelectedTitles(*display), "Pic");
    EXPECT_EQ(m_window.Requests(),
              (std::vector<std::string>{"SelectionChange Pic",
                                        "Rename Pic " + DisplayRectText(pic->GetTitleRectForEditing())}));
    const RectF edit = pic->GetTitleRectForEditing();
    EXPECT_EQ(DisplayRectText(edit), DisplayRectText(RectF(pic->m_rect.X, pic->m_titleRect.Y - 2.0f, 100.0f, 36.0f)));

    m_window.Clear();
    display->OnLButtonDblClk(Centre(folderTile));
    EXPECT_EQ(m_window.Requests(), std::vector<std::string>{"ChangeFolder Sub"});

    m_window.Clear();
    display->OnLButtonDblClk(Centre(other)); // unselected file
    // The selection it replaces goes without notice.
    EXPECT_EQ(m_window.Requests(), (std::vector<std::string>{"SelectionChange Other", "AddToDocument Other"}));
    m_window.Clear();
    display->OnLButtonDblClk(PointF(other->m_titleRect.X + 5.0f, other->m_titleRect.Y + 2.0f)); // selected, title
    EXPECT_EQ(m_window.Requests().back().rfind("Rename Other", 0), 0u);
    m_window.Clear();
    display->OnLButtonDblClk(onPicTitle); // unselected title: inserts
    EXPECT_EQ(m_window.Requests().back(), "AddToDocument Pic");
    m_window.Clear();
    display->OnLButtonDblClk(PointF(470, 2));
    EXPECT_TRUE(m_window.Requests().empty());
}

// Tiles are walked in category order, folder, pictures, then interactive, not in the order added;
// the first nonzero callback result stops the walk and is returned, and a null callback gives 0.
TEST_F(GalleryBrowseInput, WalkingTheTilesInCategoryOrder)
{
    CGalleryFile* picture = AddFile(u"Picture");
    CGalleryFile* interactive = AddFile(u"Interactive", u"");
    CGalleryFile* picture2 = AddFile(u"Picture2");
    CGalleryActivity* sub = AddSubfolder(m_folder, u"Sub");
    auto display = Browse();
    std::vector<CGalleryObject*> walked;
    g_walked = &walked;
    EXPECT_EQ(display->EnumItems(0, WalkTiles), 0);
    EXPECT_EQ(walked, (std::vector<CGalleryObject*>{sub, picture, picture2, interactive}));
    walked.clear();
    EXPECT_EQ(display->EnumItems(2, WalkTiles), 102);
    EXPECT_EQ(walked, (std::vector<CGalleryObject*>{sub, picture}));
    g_walked = nullptr;
    EXPECT_EQ(display->EnumItems(0, nullptr), 0);

    CAtlArray<CGalleryObject*> all;
    display->GetAllObjects(all, false);
    ASSERT_EQ(all.GetCount(), 4u);
    EXPECT_EQ(all[0], sub); // folders first, then files, as filled
    CAtlArray<CGalleryObject*> files;
    display->GetAllObjects(files, true);
    EXPECT_EQ(files.GetCount(), 3u);
    // The first visible tile skips a collapsed category.
    EXPECT_EQ(display->GetFirstVisibleItem()->m_pObject, sub);
    display->m_categories[0]->m_bCollapsed = true;
    EXPECT_EQ(display->GetFirstVisibleItem()->m_pObject, picture);
    EXPECT_EQ(display->GetCategoryIndex(CGalleryFormatInfo::eCategoryWebsites), 5);
    EXPECT_EQ(display->GetCategoryIndex(CGalleryFormatInfo::eCategoryNone), -1);
    EXPECT_EQ(display->GetItemCategory(nullptr), nullptr);
}

// The topmost selected tile wins, so C beats G though selected second, and its editing rectangle
// is written out; no selection or a collapsed category gives null.
TEST_F(GalleryBrowseInput, TitleToEdit)
{
    AddTenPictures();
    auto display = Browse();
    RectF rect(1, 2, 3, 4);
    EXPECT_EQ(display->GetSelectedTitleRect(rect), nullptr);
    display->SelectItem(display->m_items[6]);
    display->SelectItem(display->m_items[2]);
    EXPECT_EQ(display->GetSelectedTitleRect(rect), display->m_items[2]->m_pObject); // the topmost
    EXPECT_EQ(DisplayRectText(rect), DisplayRectText(display->m_items[2]->GetTitleRectForEditing()));
    display->m_categories[1]->m_bCollapsed = true;
    EXPECT_EQ(display->GetSelectedTitleRect(rect), nullptr);
    EXPECT_EQ(display->GetFirstSelectedVisibleItem(), nullptr);
}
