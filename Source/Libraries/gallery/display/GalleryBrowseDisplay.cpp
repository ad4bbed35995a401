/*
 * Lays out, paints and handles input for a gallery view that groups folders and items under fixed
 * category headings, one after another down the page. The tiles live in m_items and the headings
 * in m_categories; every per-category pass walks the categories in table order and picks out
 * matching tiles, so category order, not list order, decides what comes first on screen.
 * LayoutItems recounts each category and places every tile, and painting, hit tests, keyboard
 * moves and scrolling then read those counts and rectangles. A collapsed category keeps its tiles
 * in the list but measures them off the page and skips them when painting, selecting all, or
 * finding the first visible tile.
 */
#include "gallery/display/GalleryBrowseDisplay.h"
#include "gallery/display/GalleryTiles.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryFile.h"

#include <algorithm>
#include <cmath>

namespace {

using Category = CGalleryFormatInfo::eGalleryFormatInfoCategoryType;

// A category shown by this view and the string heading it on screen.
struct BrowseCategory
{
    Category type;
    eGalleryString heading;
};
// The categories in the order they appear down the page; the constructor makes one heading record
// per entry in this order. A tile whose category is missing here belongs to no heading, so it is
// never counted, laid out or passed to EnumItems.
constexpr BrowseCategory kBrowseCategories[] = {
    {CGalleryFormatInfo::eCategoryRelatedFolders, eGalleryStringRelatedFolders},
    {CGalleryFormatInfo::eCategoryPicturesAndBackgrounds, eGalleryStringPicturesAndBackgrounds},
    {CGalleryFormatInfo::eCategoryInteractiveAndMultimedia, eGalleryStringInteractiveAndMultimedia},
    {CGalleryFormatInfo::eCategoryLessonActivities, eGalleryStringLessonActivities},
    {CGalleryFormatInfo::eCategoryFilesAndPages, eGalleryStringFilesAndPages},
    {CGalleryFormatInfo::eCategoryWebsites, eGalleryStringWebsites},
};

// A collapsed category's tiles are measured out of sight.
constexpr float kOutOfSight = -1000.0f;
// A rubber band smaller than this is a shaky click, not drawn.
constexpr float kSmallestDrawnBand = 3.0f;

// Normalizes two corners into a rectangle whatever way the mouse was dragged: from (50,80) to
// (20,30) gives X 20, Y 30, width 30, height 50.
RectF BetweenPoints(const PointF& a, const PointF& b)
{
    return RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y));
}

// A band that is a line or a point (zero width or height) selects and invalidates nothing.
bool HasArea(const RectF& rect)
{
    return rect.Width > 0.0f && rect.Height > 0.0f;
}

int ToScrollPosition(float value)
{
    return ClampToInt<int>(double(value));
}

} // namespace

// The heading records are created here and owned by m_categories until the destructor deletes
// them.
CGalleryBrowseDisplay::CGalleryBrowseDisplay(const CAtlString& title, KXBitmap* icon) : CGalleryDisplay(title, icon)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    for (const BrowseCategory& category : kBrowseCategories)
        m_categories.Add(new CCategoryData(category.type, resources.GetString(category.heading)));
}

CGalleryBrowseDisplay::~CGalleryBrowseDisplay()
{
    for (UINT i = 0; i < m_categories.GetCount(); ++i)
        delete m_categories[i];
}

// Filling --------------------------------------------------------------------

void CGalleryBrowseDisplay::SetDisplayInfo(CGalleryActivityCollection* folders, CGalleryFileCollection* files)
{
    // Folders go into the list before files, so within a category folders come before items in
    // every list-order search.
    DeleteAllItems();
    if (folders != nullptr)
        for (uint32_t i = 0; i < folders->GetCount(); ++i)
            m_items.Add(new CItemData(folders->GetAt(i)));
    if (files != nullptr)
        for (uint32_t i = 0; i < files->GetCount(); ++i)
            m_items.Add(new CItemData(files->GetAt(i)));
    SetItemCountText();
}

void CGalleryBrowseDisplay::AddGalleryFile(CGalleryFile* file)
{
    m_items.Add(new CItemData(file));
    SetItemCountText();
}

void CGalleryBrowseDisplay::SetItemCountText()
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // A single tile takes the fixed singular text; every other count, zero included, fills the
    // plural format with the number.
    if (m_items.GetCount() == 1) {
        m_subtitle = resources.GetString(eGalleryStringOneItem);
        return;
    }
    const CAtlString format = resources.GetString(eGalleryStringItems);
    m_subtitle.Format(format.GetString(), int(m_items.GetCount()));
}

long CGalleryBrowseDisplay::EnumItems(unsigned int context, long (*callback)(unsigned int, CGalleryObject*))
{
    if (callback == nullptr)
        return 0;
    // Visits tiles grouped by category in display order, not list order; the first nonzero result
    // from the callback stops the walk and is returned, and 0 means every tile was visited.
    for (UINT c = 0; c < m_categories.GetCount(); ++c)
        for (UINT i = 0; i < m_items.GetCount(); ++i)
            if (m_items[i]->m_format.m_categoryType == m_categories[c]->m_type)
                if (const long result = callback(context, m_items[i]->m_pObject); result != 0)
                    return result;
    return 0;
}

// Categories -------------------------------------------------------------------

CGalleryDisplay::CCategoryData* CGalleryBrowseDisplay::GetItemCategory(CItemData* item)
{
    if (item == nullptr)
        return nullptr;
    // Null for a tile whose category has no heading, which callers treat as uncategorized.
    const int index = GetCategoryIndex(item->m_format.m_categoryType);
    return index >= 0 ? m_categories[UINT(index)] : nullptr;
}

int CGalleryBrowseDisplay::GetCategoryIndex(CGalleryFormatInfo::eGalleryFormatInfoCategoryType type)
{
    for (UINT i = 0; i < m_categories.GetCount(); ++i)
        if (m_categories[i]->m_type == type)
            return int(i);
    return -1;
}

CGalleryDisplay::CCategoryData* CGalleryBrowseDisplay::GetCategoryFromPoint(const PointF& point)
{
    // A category without tiles has no heading (and no box) on the screen.
    for (UINT i = 0; i < m_categories.GetCount(); ++i)
        if (m_categories[i]->m_count > 0 &&
            Inside(CGalleryTiles::GetCategoryCollapseRect(m_categories[i], m_bRightToLeft), point))
            return m_categories[i];
    return nullptr;
}

// The first tile in list order within the first expanded category that has any tiles; null when
// every such category is collapsed or empty.
CGalleryDisplay::CItemData* CGalleryBrowseDisplay::GetFirstVisibleItem()
{
    for (UINT c = 0; c < m_categories.GetCount(); ++c) {
        if (m_categories[c]->m_bCollapsed)
            continue;
        for (UINT i = 0; i < m_items.GetCount(); ++i)
            if (m_items[i]->m_format.m_categoryType == m_categories[c]->m_type)
                return m_items[i];
    }
    return nullptr;
}

CGalleryDisplay::CItemData* CGalleryBrowseDisplay::GetFirstSelectedVisibleItem()
{
    CItemData* first = nullptr;
    // Of the selected tiles in expanded categories, the one highest on the page; on a tie the
    // strict comparison keeps the first found, which is the one in the earlier category. Selected
    // tiles in collapsed categories are skipped, since their rectangles were measured off the
    // page.
    for (UINT c = 0; c < m_categories.GetCount(); ++c) {
        if (m_categories[c]->m_bCollapsed)
            continue;
        for (UINT i = 0; i < m_selectedItems.GetCount(); ++i) {
            CItemData* item = m_selectedItems[i];
            if (item->m_format.m_categoryType == m_categories[c]->m_type &&
                (first == nullptr || item->m_rect.Y < first->m_rect.Y))
                first = item;
        }
    }
    return first;
}

CGalleryDisplay::CItemData* CGalleryBrowseDisplay::GetItemByLetter(CCategoryData* category, const CAtlString& letter,
                                                                   bool fromStart)
{
    if (category == nullptr || category->m_bCollapsed || category->m_count < 1)
        return nullptr;
    UINT start = 0;
    // When the one selected tile is in this category and already starts with the letter, the
    // search resumes just after it, so pressing the same letter again steps through the matches;
    // fromStart forces a search from the top.
    if (m_selectedItems.GetCount() == 1 && !fromStart) {
        CItemData* selected = m_selectedItems[0];
        if (GetItemCategory(selected) == category && selected->LabelStartsWithLetter(letter))
            start = GetItemIndex(selected) + 1;
    }
    for (UINT i = start; i < m_items.GetCount(); ++i)
        if (m_items[i]->m_format.m_categoryType == category->m_type && m_items[i]->LabelStartsWithLetter(letter))
            return m_items[i];
    return nullptr;
}

// Layout and painting ---------------------------------------------------------------

void CGalleryBrowseDisplay::LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size)
{
    using R = CGalleryDisplayResources;
    // The base layout runs first; the tile rows begin below m_headerHeight.
    CGalleryDisplay::LayoutItems(context, bounds, size);
    float y = bounds.Y + m_headerHeight;

    // More columns than tiles change nothing, and keep a hostile width from
    // counting for ever.
    const float usable = bounds.Width - R::TileAreaMargin.left - R::TileAreaMargin.right;
    const UINT mostColumns = std::max<UINT>(1, m_items.GetCount());
    UINT columns = 1;
    float span = R::TileSize.width;
    // Adds a column while one more tile and its spacing still fits strictly within the usable
    // width. With tile width 100, spacing 10 and usable width 335: 335 > 210 gives 2 columns (span
    // 210), 335 > 320 gives 3 (span 320), 335 > 430 fails, so 3 columns.
    while (columns < mostColumns && usable > span + R::TileSpacing.width + R::TileSize.width) {
        ++columns;
        span += R::TileSize.width + R::TileSpacing.width;
    }

    // Counts are rebuilt on every layout; hit tests and painting treat a count of 0 as a category
    // with no heading on screen.
    for (UINT c = 0; c < m_categories.GetCount(); ++c)
        m_categories[c]->m_count = 0;
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        if (CCategoryData* category = GetItemCategory(m_items[i]))
            ++category->m_count;

    for (UINT c = 0; c < m_categories.GetCount(); ++c) {
        CCategoryData* category = m_categories[c];
        // An empty category gets no rectangle and takes no vertical space.
        if (category->m_count <= 0)
            continue;
        SetCategoryRect(category, bounds, y);
        if (category->m_bCollapsed) {
            for (UINT i = 0; i < m_items.GetCount(); ++i)
                if (m_items[i]->m_format.m_categoryType == category->m_type)
                    CGalleryTiles::MeasureItemHeight(context, m_items[i], PointF(kOutOfSight, kOutOfSight));
            continue;
        }
        y += R::TileAreaMargin.top;
        float x = bounds.X + R::TileAreaMargin.left;
        float rowHeight = 0.0f;
        UINT position = 0;
        UINT column = 0;
        for (UINT i = 0; i < m_items.GetCount(); ++i) {
            if (m_items[i]->m_format.m_categoryType != category->m_type)
                continue;
            // Column 0 marks the tile that ends a row. With 3 columns, tiles 0, 1, 2, 3 get
            // columns 1, 2, 0, 1; with one column every tile gets 0.
            column = (position + 1) % columns;
            CGalleryTiles::SetItemRect(context, m_items[i], bounds, int(column), y, x, rowHeight);
            ++position;
        }
        // A last row that was not full (last column not 0) still needs its height added before the
        // bottom margin.
        if (column != 0)
            y += rowHeight;
        // Ends the category with its bottom margin less one vertical tile spacing.
        y += R::TileAreaMargin.bottom - R::TileSpacing.height;
    }
    size.Width = bounds.Width;
    // The content height runs from the top of bounds to the end of the last non-empty category,
    // which is what the scrolling code gets as contentHeight.
    size.Height = y - bounds.Y;
}

void CGalleryBrowseDisplay::OnPaint(KXGraphicsContext* context, const RectF& invalid)
{
    if (context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const KXSolidBrush background(resources.m_clrBackground);
    // Only the invalid area is refilled; every later draw is limited to parts that meet it.
    IgnoreResult(context->FillRectangle(&background, invalid), kPaintingGoesOn);
    const RectF header(0.0f, 0.0f, m_headerWidth, m_headerHeight);
    if (header.IntersectsWith(invalid))
        DrawFolderHeader(context, header);
    for (UINT c = 0; c < m_categories.GetCount(); ++c)
        if (m_categories[c]->m_count > 0 && m_categories[c]->m_rect.IntersectsWith(invalid))
            DrawCategory(m_categories[c], context, true);
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        CItemData* item = m_items[i];
        if (!item->m_rect.IntersectsWith(invalid))
            continue;
        const CCategoryData* category = GetItemCategory(item);
        // Tiles in collapsed categories are never drawn; a tile with no category is drawn wherever
        // its rectangle lies.
        if (category == nullptr || !category->m_bCollapsed)
            CGalleryTiles::DrawItem(context, item, m_bHasFocus);
    }
    // The band is drawn only when both sides exceed kSmallestDrawnBand, though it already selects
    // tiles once it has any area.
    if (m_bRubberBanding && m_rubberBandRect.Width > kSmallestDrawnBand &&
        m_rubberBandRect.Height > kSmallestDrawnBand && m_rubberBandRect.IntersectsWith(invalid))
        CGalleryTiles::DrawSelectionFrame(context, m_rubberBandRect, m_bHasFocus);
}

// Mouse --------------------------------------------------------------------------

void CGalleryBrowseDisplay::OnLButtonDown(const PointF& point, bool exclusive, bool drag)
{
    // A click on a heading toggles collapse and asks the window for a new layout, then goes on to
    // hit-test tiles at the same point.
    if (CCategoryData* category = GetCategoryFromPoint(point)) {
        category->m_bCollapsed = !category->m_bCollapsed;
        if (m_pDisplayWnd != nullptr)
            m_pDisplayWnd->NotifyChangeLayout();
    }
    CItemData* item = GetItemFromPoint(point, true);
    if (item == nullptr) {
        if (exclusive)
            DeselectAll();
        // A click on empty space clears the selection when exclusive, and with drag starts a
        // rubber band from this point with an empty rectangle.
        if (drag) {
            m_rubberBandStart = point;
            m_rubberBandRect = RectF();
            m_bRubberBanding = true;
        }
        return;
    }
    // The dropdown of a tile that is already selected opens the context menu for its object
    // instead of changing the selection.
    if (item->m_bSelected && CGalleryTiles::ClickedItemDropdown(item, point)) {
        if (m_pDisplayWnd != nullptr)
            m_pDisplayWnd->DisplayContextMenu(point, item->m_pObject);
        return;
    }
    // The tile found for the point changes the selection only when the point lies inside its
    // rectangle.
    if (Inside(item->m_rect, point))
        SelectionChange(item, exclusive, drag);
}

void CGalleryBrowseDisplay::OnMouseMove(const PointF& point)
{
    if (!m_bRubberBanding)
        return;
    // Tiles the band leaves drop out of the selection, whatever they were
    // before the band began.
    if (HasArea(m_rubberBandRect)) {
        // The old band is cleared and repainted before the new one is set, so a tile that was in
        // the old band but is outside the new one ends unselected.
        SetSelectionInRect(m_rubberBandRect, false);
        if (m_pDisplayWnd != nullptr)
            m_pDisplayWnd->Invalidate(m_rubberBandRect);
    }
    m_rubberBandRect = BetweenPoints(m_rubberBandStart, point);
    if (HasArea(m_rubberBandRect)) {
        SetSelectionInRect(m_rubberBandRect, true);
        if (m_pDisplayWnd != nullptr)
            m_pDisplayWnd->Invalidate(m_rubberBandRect);
    }
}

void CGalleryBrowseDisplay::OnLButtonUp(const PointF& point)
{
    if (!m_bRubberBanding)
        return;
    // The release point counts as a last move, so the final band is applied before the band state
    // is reset.
    OnMouseMove(point);
    m_bRubberBanding = false;
    m_rubberBandStart = PointF();
    m_rubberBandRect = RectF();
}

void CGalleryBrowseDisplay::OnRButtonDown(const PointF& point)
{
    CItemData* item = GetItemFromPoint(point, false);
    // A right-click on an unselected tile makes it the only selection; on a selected tile the
    // whole selection is kept. The menu opens either way, with a null object over empty space.
    if (item != nullptr && !item->m_bSelected)
        SelectionChange(item, true, false);
    if (m_pDisplayWnd != nullptr)
        m_pDisplayWnd->DisplayContextMenu(point, item != nullptr ? item->m_pObject : nullptr);
}

void CGalleryBrowseDisplay::OnRButtonUp(const PointF&)
{}

void CGalleryBrowseDisplay::OnLButtonDblClk(const PointF& point)
{
    CItemData* item = GetItemFromPoint(point, false);
    if (item == nullptr || m_pDisplayWnd == nullptr)
        return;
    // A double-click on the title of a selected tile makes that tile the only selection and opens
    // renaming at its title rectangle.
    if (item->IsPointOnTitle(point) && item->m_bSelected) {
        SelectionChange(item, true, false);
        m_pDisplayWnd->ShowRenameDialog(item->m_pObject, item->GetTitleRectForEditing());
        return;
    }
    // Any tile that is not a file, or holds no object, opens as a folder.
    if (item->m_pObject == nullptr || item->m_pObject->GetType() != eGalleryObjectFile) {
        m_pDisplayWnd->NotifyChangeFolder(item->m_pObject);
        return;
    }
    if (!item->m_bSelected)
        SelectionChange(item, true, false);
    m_pDisplayWnd->AddListItemToVantricaDocument(static_cast<CGalleryFile*>(item->m_pObject));
}

// Selection and scrolling -------------------------------------------------------------

void CGalleryBrowseDisplay::SelectAll()
{
    // The old selection is cleared first, so tiles in collapsed categories end up unselected; the
    // new selection is built in category display order.
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        m_selectedItems[i]->m_bSelected = false;
    m_selectedItems.RemoveAll();
    for (UINT c = 0; c < m_categories.GetCount(); ++c) {
        if (m_categories[c]->m_bCollapsed)
            continue;
        for (UINT i = 0; i < m_items.GetCount(); ++i) {
            CItemData* item = m_items[i];
            if (item->m_format.m_categoryType != m_categories[c]->m_type)
                continue;
            item->m_bSelected = true;
            m_selectedItems.Add(item);
            InvalidateItem(item);
        }
    }
}

CGalleryObject* CGalleryBrowseDisplay::GetSelectedTitleRect(RectF& rect)
{
    // Returns null and leaves rect unchanged when nothing is selected or every selected tile is in
    // a collapsed category.
    if (m_selectedItems.GetCount() == 0)
        return nullptr;
    CItemData* item = GetFirstSelectedVisibleItem();
    if (item == nullptr)
        return nullptr;
    rect = item->GetTitleRectForEditing();
    return item->m_pObject;
}

int CGalleryBrowseDisplay::ScrollToSelectedItem(const RectF& visible, const float& contentHeight, bool toTop)
{
    using R = CGalleryDisplayResources;
    if (m_selectedItems.GetCount() == 0)
        return -1;
    CItemData* item = GetFirstSelectedVisibleItem();
    if (item == nullptr || !item->m_bSelected)
        return -1;
    // The tile is widened by one spacing less a pixel on each side, so scrolling shows a little of
    // the gap around it.
    const float top = item->m_rect.Y - R::TileSpacing.height + 1.0f;
    const float bottom = item->m_rect.GetBottom() + R::TileSpacing.height - 1.0f;
    const int toTopPosition = top < 0.0f ? 0 : ToScrollPosition(top);
    int result = -1;
    // Returns -1 when the tile is already in view. Example: tile at Y 500, height 120, spacing 10,
    // view at Y 0 with height 400: top 491, bottom 629, and 629 > 400 gives position 629 - 400 =
    // 229. toTop then puts the tile at the top instead, but only when a scroll was needed at all.
    if (visible.Y > top)
        result = toTopPosition;
    else if (bottom > visible.GetBottom())
        result = ToScrollPosition(std::min(bottom, contentHeight) - visible.Height);
    if (toTop && result != -1)
        result = toTopPosition;
    return result;
}

HRESULT CGalleryBrowseDisplay::OnKeyScroll(tagGALLERYKEY key, const RectF& visible, const float& contentHeight,
                                           int& scrollPosition)
{
    using R = CGalleryDisplayResources;
    // -1 in scrollPosition means no scroll; it is set only when moving the selection fails.
    scrollPosition = -1;
    CItemData* current = nullptr;
    // The key moves from the one selected tile, or from the highest selected visible tile when
    // several are selected.
    if (m_selectedItems.GetCount() == 1)
        current = m_selectedItems[0];
    else if (m_selectedItems.GetCount() > 1)
        current = GetFirstSelectedVisibleItem();
    if (current == nullptr) {
        current = GetFirstVisibleItem();
        if (current == nullptr)
            return E_FAIL;
        // Without a current tile the first key only picks one (end goes on
        // to the last).
        if (key != eGalleryKeyEnd) {
            SelectionChange(current, true, false);
            return S_OK;
        }
    }

    const RectF& tile = current->m_rect;
    const float cx = tile.X + tile.Width * 0.5f;
    const float cy = tile.Y + tile.Height * 0.5f;
    CItemData* found = nullptr;
    switch (key) {
    case eGalleryKeyLeft:
        // Left and right probe one tile plus one spacing from the tile's centre; the vertical keys
        // use the stepping search, and page keys move by the view height less one tile.
        found = GetItemFromPoint(PointF(cx - (R::TileSpacing.width + tile.Width), cy), false);
        break;
    case eGalleryKeyRight:
        found = GetItemFromPoint(PointF(cx + R::TileSpacing.width + tile.Width, cy), false);
        break;
    case eGalleryKeyUp:
        found = GetItemFromPointIncrement(PointF(cx, cy - (tile.Height + R::TileSpacing.height)), true, false);
        break;
    case eGalleryKeyPageUp:
        found = GetItemFromPointIncrement(PointF(cx, cy - (visible.Height - tile.Height)), true, false);
        break;
    case eGalleryKeyDown:
        found = GetItemFromPointIncrement(PointF(cx, cy + tile.Height + R::TileSpacing.height), true, true);
        break;
    case eGalleryKeyPageDown:
        found = GetItemFromPointIncrement(PointF(cx, cy + visible.Height - tile.Height), true, true);
        break;
    case eGalleryKeyHome:
        // Home probes where the first tile sits: below the header, the top margin, the first
        // heading with its margins, and one spacing.
        found = GetItemFromPoint(PointF(0.5f * R::TileSize.width + R::TileAreaMargin.left,
                                        m_headerHeight + R::TileAreaMargin.top + R::CategorySize.height +
                                            R::CategoryMargin.top + R::CategoryMargin.bottom + R::TileSpacing.height),
                                 false);
        break;
    case eGalleryKeyEnd:
        found = GetItemFromPointIncrement(PointF(m_headerWidth - R::TileAreaMargin.right - 0.5f * R::TileSize.width,
                                                 contentHeight - R::TileAreaMargin.bottom - 0.5f * R::TileSize.width),
                                          false, false);
        break;
    default:
        return E_FAIL;
    }
    // Finding another tile only moves the selection; the view is scrolled to the top or bottom
    // only when no other tile lies that way.
    if (found != nullptr && found != current) {
        SelectionChange(found, true, false);
        return S_OK;
    }

    // The scroll position that shows the end of the content. With content 1200 high and a view 400
    // high it is 800; E_FAIL from an up or down key means the view is already at that edge.
    const float lastTop = contentHeight - visible.Height;
    switch (key) {
    case eGalleryKeyHome:
        scrollPosition = 0;
        return S_OK;
    case eGalleryKeyUp:
    case eGalleryKeyPageUp:
        if (visible.Y == 0.0f)
            return E_FAIL;
        scrollPosition = 0;
        return S_OK;
    case eGalleryKeyDown:
    case eGalleryKeyPageDown:
        if (visible.Y == lastTop)
            return E_FAIL;
        scrollPosition = ToScrollPosition(lastTop);
        return S_OK;
    case eGalleryKeyEnd:
        scrollPosition = ToScrollPosition(lastTop);
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT CGalleryBrowseDisplay::OnChar(unsigned int character)
{
    const CAtlString letter(WCHAR(character), 1);
    const UINT categories = m_categories.GetCount();
    UINT start = 0;
    int remembered = -1;
    // With one selected tile, the search starts in its category when that category is expanded;
    // otherwise it starts in the first category.
    if (m_selectedItems.GetCount() == 1) {
        const int index = GetCategoryIndex(m_selectedItems[0]->m_format.m_categoryType);
        if (index >= 0) {
            remembered = index;
            if (!m_categories[UINT(index)]->m_bCollapsed)
                start = UINT(index);
        }
    }
    // Each category is tried once, starting at start and wrapping around: with 6 categories and
    // start 2, the order is 2, 3, 4, 5, 0, 1. Only the selected tile's category resumes after it;
    // the others are searched from their first tile.
    for (UINT k = 0; k < categories; ++k)
        if (CItemData* item = GetItemByLetter(m_categories[(start + k) % categories], letter, false)) {
            SelectionChange(item, true, false);
            return S_OK;
        }
    // Past the last match of the letter: round to the first one.
    if (remembered >= 0)
        if (CItemData* item = GetItemByLetter(m_categories[UINT(remembered)], letter, true)) {
            SelectionChange(item, true, false);
            return S_OK;
        }
    return E_FAIL;
}
