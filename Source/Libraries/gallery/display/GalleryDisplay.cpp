/*
 * Builds one tile record per gallery object and keeps the selection, hit-testing, header layout
 * and text measuring that every display shares. m_items owns the tiles, which are deleted by the
 * destructor and by DeleteAllItems. m_selectedItems holds a subset of the same pointers, kept in
 * step with each tile's m_bSelected flag. A change to one tile invalidates its rectangle through
 * the display window, and SelectItem and DeselectItem also notify the window; the bulk calls only
 * invalidate. Rectangles start empty, so LayoutItems and the subclass layout must run before
 * hit-testing or painting gives results.
 */
#include "gallery/display/GalleryDisplay.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/display/GalleryTiles.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryFile.h"

#include <algorithm>

namespace {

using Layout = CGalleryDisplayResources;

// The title's editor: two lines' room from just above the title.
constexpr float kEditTitleHeight = 36.0f;
// The title editor's top sits this far above the title's measured top.
constexpr float kEditTitleLift = 2.0f;
// With a step of a third of a tile width, the tenth probe lies three tile widths from the starting
// point.
constexpr int kProbeCount = 10;
// MirrorPicture passes this to RotateFlip; SetUIRightToLeft relies on a second application undoing
// the first.
constexpr int32_t kMirrorHorizontally = 4;

// The first UTF-16 code unit as a one-unit string, or an empty string for empty text, so a
// character outside the basic plane yields only its high surrogate.
CAtlString FirstUnit(const CAtlString& text)
{
    return text.IsEmpty() ? CAtlString() : CAtlString(text.GetAt(0), 1);
}

// A null picture is skipped, and a failed flip is ignored.
void MirrorPicture(KXBitmap* picture)
{
    if (picture != nullptr)
        IgnoreResult(picture->RotateFlip(kMirrorHorizontally), "an unmirrored picture still shows");
}

} // namespace

// CItemData ----------------------------------------------------------------

CGalleryDisplay::CItemData::CItemData(CGalleryObject* object) : m_pObject(object)
{
    // A null object keeps the empty title and the default-constructed format untouched.
    if (object == nullptr)
        return;
    SetTitleFromObject();
    SetFormatInfo();
}

void CGalleryDisplay::CItemData::SetTitleFromObject()
{
    // The title is emptied when there is no object, no metadata or no title, so a refresh never
    // keeps a stale title; GetString gets an empty fallback.
    CGalleryMetadata* metadata = m_pObject != nullptr ? m_pObject->GetMetadata() : nullptr;
    if (metadata != nullptr && metadata->GetTitle() != nullptr)
        m_title = CAtlString(metadata->GetTitle()->GetString(u""));
    else
        m_title.Empty();
}

void CGalleryDisplay::CItemData::SetFormatInfo()
{
    CGalleryMetadata* metadata = m_pObject != nullptr ? m_pObject->GetMetadata() : nullptr;
    m_format = metadata != nullptr ? CGalleryFormatInfo(metadata->GetFormat()) : CGalleryFormatInfo();
    // Only a category of eCategoryNone is replaced: an activity becomes related folders, and any
    // other object becomes interactive and multimedia.
    if (m_format.m_categoryType == CGalleryFormatInfo::eCategoryNone)
        m_format.m_categoryType = m_pObject != nullptr && m_pObject->GetType() == eGalleryObjectActivity
                                      ? CGalleryFormatInfo::eCategoryRelatedFolders
                                      : CGalleryFormatInfo::eCategoryInteractiveAndMultimedia;
}

KXBitmap* CGalleryDisplay::CItemData::GetImage() const
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // Only file objects ask for their own thumbnail, which may be null; folders and null objects
    // get the shared fallback.
    if (m_pObject != nullptr && m_pObject->GetType() == eGalleryObjectFile)
        return resources.GetFileThumbnail(static_cast<CGalleryFile*>(m_pObject));
    return resources.m_pFallbackThumbnail;
}

bool CGalleryDisplay::CItemData::LabelStartsWithLetter(const CAtlString& letter) const
{
    // Title first: "Boats" matches "b" because the first unit is compared without regard to case.
    if (!m_title.IsEmpty())
        return FirstUnit(m_title).CompareNoCase(letter) == 0;
    // An untitled tile answers to a space before its sort override is consulted, so an untitled
    // tile whose override is "Zebra" matches both " " and "z".
    if (letter == CAtlString(u" "))
        return true;
    CGalleryMetadata* metadata = m_pObject != nullptr ? m_pObject->GetMetadata() : nullptr;
    if (metadata == nullptr || CGallery::IsEmptyString(metadata->GetSortOverride()))
        return false;
    return FirstUnit(CAtlString(metadata->GetSortOverride())).CompareNoCase(letter) == 0;
}

RectF CGalleryDisplay::CItemData::GetTitleRectForEditing() const
{
    // The editor spans the tile's full width and has a fixed height, whatever height the title
    // measured.
    return RectF(m_rect.X, m_titleRect.Y - kEditTitleLift, m_rect.Width, kEditTitleHeight);
}

bool CGalleryDisplay::CItemData::IsPointOnTitle(const PointF& point) const
{
    return Inside(GetTitleRectForEditing(), point);
}

// Construction ---------------------------------------------------------------

CGalleryDisplay::CGalleryDisplay(const CAtlString& title, KXBitmap* icon) : m_pIcon(icon), m_title(title)
{}

CGalleryDisplay::~CGalleryDisplay()
{
    // Resetting the flag first turns the shared expand picture back if this display had mirrored
    // it. The icon is not owned, so only the tiles are deleted.
    SetUIRightToLeft(false);
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        delete m_items[i];
}

void CGalleryDisplay::SetUIRightToLeft(bool rightToLeft)
{
    // The pictures are shared and mirrored in place: only a change of the
    // flag turns them, so that they end the way they started.
    if (rightToLeft != m_bRightToLeft) {
        MirrorPicture(m_pIcon);
        MirrorPicture(CGallery::GetDisplayResources().m_pExpandWidget);
    }
    m_bRightToLeft = rightToLeft;
}

// Objects and selection --------------------------------------------------------

void CGalleryDisplay::GetAllObjects(CAtlArray<CGalleryObject*>& objects, bool filesOnly)
{
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        CGalleryObject* object = m_items[i]->m_pObject;
        // Without filesOnly every tile's object is appended, null ones included.
        if (!filesOnly || (object != nullptr && object->GetType() == eGalleryObjectFile))
            objects.Add(object);
    }
}

void CGalleryDisplay::GetSelectedObjects(CAtlArray<CGalleryObject*>& objects)
{
    // The list is emptied first and then filled in selection order, because m_selectedItems grows
    // by appending.
    objects.RemoveAll();
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        objects.Add(m_selectedItems[i]->m_pObject);
}

void CGalleryDisplay::SelectAll()
{
    // Flags are cleared before the list is emptied so that no tile keeps a flag without being
    // listed; then every tile is flagged and listed in display order.
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        m_selectedItems[i]->m_bSelected = false;
    m_selectedItems.RemoveAll();
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        m_items[i]->m_bSelected = true;
        m_selectedItems.Add(m_items[i]);
        InvalidateItem(m_items[i]);
    }
}

void CGalleryDisplay::DeselectAll()
{
    // Each tile is repainted but the window is not notified.
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i) {
        m_selectedItems[i]->m_bSelected = false;
        InvalidateItem(m_selectedItems[i]);
    }
    m_selectedItems.RemoveAll();
}

void CGalleryDisplay::SetDisplayWnd(IGalleryDisplayWnd* window)
{
    m_pDisplayWnd = window;
}

int CGalleryDisplay::ScrollToSelectedItem(const RectF&, const float&, bool)
{
    // The base display never scrolls; -1 tells the caller to keep its position.
    return -1;
}

HRESULT CGalleryDisplay::OnKeyScroll(tagGALLERYKEY, const RectF&, const float&, int&)
{
    // E_FAIL tells the caller that the key was not handled.
    return E_FAIL;
}

HRESULT CGalleryDisplay::OnChar(unsigned int)
{
    return E_FAIL;
}

void CGalleryDisplay::OnMouseMove(const PointF&)
{}
void CGalleryDisplay::OnLButtonUp(const PointF&)
{}
void CGalleryDisplay::OnRButtonDown(const PointF&)
{}
void CGalleryDisplay::OnLButtonDown(const PointF&, bool, bool)
{}
void CGalleryDisplay::OnLButtonDblClk(const PointF&)
{}
void CGalleryDisplay::OnRButtonUp(const PointF&)
{}
void CGalleryDisplay::ExpandCategoryAsNecessary(CGalleryFormatInfo::eGalleryFormatInfoCategoryType)
{}

void CGalleryDisplay::DeleteAllItems()
{
    // The selection list is emptied as well, because it points into the tiles just deleted;
    // nothing is invalidated.
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        delete m_items[i];
    m_items.RemoveAll();
    m_selectedItems.RemoveAll();
}

void CGalleryDisplay::SetFocus(bool focus)
{
    // An unchanged focus repaints nothing; otherwise only the selected tiles are invalidated.
    if (focus == m_bHasFocus)
        return;
    m_bHasFocus = focus;
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        InvalidateItem(m_selectedItems[i]);
}

void CGalleryDisplay::GetHyperlinks(CAtlArray<CHyperlinkData*>& links)
{
    links.RemoveAll();
}

CGalleryObject* CGalleryDisplay::GetSelectedTitleRect(RectF&)
{
    return nullptr;
}

CGalleryObject* CGalleryDisplay::GetObjectFromPoint(const PointF& point)
{
    // Context buttons are ignored here; only the tile rectangles count.
    CItemData* item = GetItemFromPoint(point, false);
    return item != nullptr ? item->m_pObject : nullptr;
}

HRESULT CGalleryDisplay::SelectObject(CGalleryObject* object, bool exclusive)
{
    // Only the first tile showing the object is acted on; SelectionChange then decides whether it
    // is selected or toggled.
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i]->m_pObject == object) {
            SelectionChange(m_items[i], exclusive, false);
            return S_OK;
        }
    return E_FAIL;
}

HRESULT CGalleryDisplay::SelectObjects(CAtlArray<CGalleryObject*>& objects)
{
    DeselectAll();
    bool any = false;
    // SelectObject comes before || so that it runs for every object even after one has succeeded.
    // Each tile it selects sends its own notification.
    for (UINT i = 0; i < objects.GetCount(); ++i)
        any = SUCCEEDED(SelectObject(objects[i], false)) || any;
    return any ? S_OK : E_FAIL;
}

HRESULT CGalleryDisplay::GetItemRect(unsigned long index, unsigned long, RectF& rect)
{
    // An index at or past the count fails and leaves rect unchanged.
    if (index >= m_items.GetCount())
        return E_FAIL;
    rect = m_items[UINT(index)]->m_rect;
    return S_OK;
}

CGalleryFormatInfo::eGalleryFormatInfoCategoryType CGalleryDisplay::GetObjectCategory(CGalleryObject* object)
{
    // The first tile showing the object decides; a null or unknown object gives eCategoryNone.
    if (object != nullptr)
        for (UINT i = 0; i < m_items.GetCount(); ++i)
            if (m_items[i]->m_pObject == object)
                return m_items[i]->m_format.m_categoryType;
    return CGalleryFormatInfo::eCategoryNone;
}

UINT CGalleryDisplay::GetItemIndex(CItemData* item)
{
    if (item != nullptr)
        for (UINT i = 0; i < m_items.GetCount(); ++i)
            if (m_items[i] == item)
                return i;
    // 0 is also the index of the first tile, so callers cannot tell a miss from the first tile by
    // the result.
    return 0;
}

CGalleryDisplay::CItemData* CGalleryDisplay::GetItemFromPoint(const PointF& point, bool dropdowns)
{
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        CItemData* item = m_items[i];
        // With dropdowns, a point on a tile's context button counts even when it lies outside the
        // tile rectangle. The first tile in m_items order wins.
        if (Inside(item->m_rect, point) || (dropdowns && CGalleryTiles::ClickedItemDropdown(item, point)))
            return item;
    }
    return nullptr;
}

CGalleryDisplay::CItemData* CGalleryDisplay::GetItemFromPointIncrement(const PointF& point, bool vertical, bool forward)
{
    // The step follows the tile width even when probing vertically. For example, a tile width of
    // 90 gives steps of ±30, so the probes lie 0, 30, … 270 from the point.
    const float step = (forward ? 1.0f : -1.0f) * Layout::TileSize.width / 3.0f;
    PointF probe = point;
    for (int i = 0; i < kProbeCount; ++i) {
        if (CItemData* item = GetItemFromPoint(probe, false))
            return item;
        (vertical ? probe.Y : probe.X) += step;
    }
    return nullptr;
}

void CGalleryDisplay::SelectionChange(CItemData* item, bool exclusive, bool drag)
{
    if (item == nullptr)
        return;
    // An exclusive press replaces the selection unless it starts a drag on a tile that is already
    // selected.
    if (exclusive) {
        // A drag on a tile of the selection keeps the whole selection to drag.
        if (drag && item->m_bSelected)
            return;
        // DeselectAll sends no notification, so only the newly selected tile is reported.
        DeselectAll();
        SelectItem(item);
    } else if (!drag && item->m_bSelected) {
        DeselectItem(item);
    } else {
        SelectItem(item);
    }
}

void CGalleryDisplay::SelectItem(CItemData* item)
{
    // A tile is listed exactly while its flag is set.
    if (item == nullptr || item->m_bSelected)
        return;
    item->m_bSelected = true;
    m_selectedItems.Add(item);
    // The tile is repainted before the window hears of the change.
    InvalidateItem(item);
    if (m_pDisplayWnd != nullptr)
        m_pDisplayWnd->NotifySelectionChange(item->m_pObject);
}

void CGalleryDisplay::DeselectItem(CItemData* item)
{
    if (item == nullptr || !item->m_bSelected)
        return;
    item->m_bSelected = false;
    // The single entry is removed in place, so the remaining tiles keep their selection order.
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        if (m_selectedItems[i] == item) {
            m_selectedItems.RemoveAt(i);
            break;
        }
    InvalidateItem(item);
    if (m_pDisplayWnd != nullptr)
        m_pDisplayWnd->NotifySelectionChange(item->m_pObject);
}

void CGalleryDisplay::SetSelectionInRect(const RectF& rect, bool select)
{
    // Deselected tiles stay listed until the compaction after the loop. Selected tiles are
    // appended only when they were not already flagged, so nothing is listed twice.
    bool removed = false;
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        CItemData* item = m_items[i];
        if (!item->m_rect.IntersectsWith(rect))
            continue;
        if (select && !item->m_bSelected)
            m_selectedItems.Add(item);
        removed = removed || (!select && item->m_bSelected);
        item->m_bSelected = select;
        InvalidateItem(item);
    }
    // One pass over the list, however many tiles the band leaves.
    if (removed)
        RemoveDeselectedFromList();
}

void CGalleryDisplay::RemoveDeselectedFromList()
{
    // A stable compaction: for [A, B, C] with B cleared, A and C move to the front, kept becomes
    // 2, and one entry is removed from the end.
    UINT kept = 0;
    for (UINT i = 0; i < m_selectedItems.GetCount(); ++i)
        if (m_selectedItems[i]->m_bSelected)
            m_selectedItems[kept++] = m_selectedItems[i];
    if (kept < m_selectedItems.GetCount())
        m_selectedItems.RemoveAt(kept, m_selectedItems.GetCount() - kept);
}

void CGalleryDisplay::InvalidateItem(const CItemData* item)
{
    // The rectangle is grown by the tile spacing so that the area just around the tile repaints
    // too; without a window nothing happens.
    if (m_pDisplayWnd != nullptr && item != nullptr)
        m_pDisplayWnd->Invalidate(Inflated(item->m_rect, Layout::TileSpacing.height));
}

// Measuring ------------------------------------------------------------------

CAtlString CGalleryDisplay::ShownText(const CAtlString& text, int limit)
{
    // Text within the limit is returned whole.
    if (text.GetLength() <= limit)
        return text;
    int length = limit;
    // A surrogate pair is kept whole or left out.
    if (length > 0 && (text.GetAt(length - 1) & 0xFC00) == 0xD800)
        --length;
    // For example, with a limit of 256 and a high surrogate at index 255, only 255 units are kept.
    return text.Left(length);
}

float CGalleryDisplay::MeasureHeightOfTextLine(KXGraphicsContext* context)
{
    // 'p' reaches below the baseline and the accented capital reaches above it, so the measured
    // height covers a full line; a null context or a failed measurement gives 0.
    static const char16_t kLine[] = {u'p', u'\u00C0', 0};
    RectF bounds;
    if (context == nullptr ||
        FAILED(context->MeasureString(kLine, -1, CGallery::GetDisplayResources().m_pRegularFont, PointF(), &bounds)))
        return 0.0f;
    return bounds.Height;
}

void CGalleryDisplay::LayoutItems(KXGraphicsContext* context, const RectF& bounds, SizeF& size)
{
    using R = CGalleryDisplayResources;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // Two lines' height is stored for the tile titles.
    m_lineHeight2 = 2.0f * MeasureHeightOfTextLine(context);
    m_headerWidth = bounds.Width;
    // The text width leaves room for both side margins, the icon and the gap between icon and
    // text.
    const float textWidth = bounds.Width - R::FolderHeaderMargin.left - R::FolderHeaderMargin.right -
                            R::FolderHeaderIconSize.width - R::FolderHeaderIconSpacing.width;
    const PointF titleAt(R::FolderHeaderMargin.left, R::FolderHeaderMargin.top);
    m_titleRect =
        CGalleryTiles::MeasureText(context, m_title, resources.m_pBoldFont, titleAt, textWidth, kShownLineTextUnits);
    m_subtitleRect = CGalleryTiles::MeasureText(context, m_subtitle, resources.m_pRegularFont,
                                                PointF(R::FolderHeaderMargin.left, m_titleRect.GetBottom()), textWidth,
                                                kShownLineTextUnits);
    // In right-to-left layout the title and subtitle are right-aligned, using the left margin from
    // the right edge, and the icon moves to the left; otherwise the text keeps MeasureText's X.
    if (m_bRightToLeft) {
        m_titleRect.X = bounds.X + bounds.Width - m_titleRect.Width - R::FolderHeaderMargin.left;
        m_subtitleRect.X = bounds.X + bounds.Width - m_subtitleRect.Width - R::FolderHeaderMargin.left;
        m_iconRect.X = bounds.X + R::FolderHeaderMargin.right;
    } else {
        m_iconRect.X = bounds.Width - R::FolderHeaderMargin.right - R::FolderHeaderIconSize.width;
    }
    m_iconRect.Y = m_titleRect.Y;
    m_iconRect.Width = R::FolderHeaderIconSize.width;
    m_iconRect.Height = R::FolderHeaderIconSize.height;
    // The header is as tall as the taller of the two text lines together and the icon, plus the
    // top and bottom margins. For example, text of 20 + 16 against an icon of 32 gives 36 plus the
    // margins.
    m_headerHeight = R::FolderHeaderMargin.top + R::FolderHeaderMargin.bottom +
                     std::max(m_titleRect.Height + m_subtitleRect.Height, R::FolderHeaderIconSize.height);
    // Only the width is set; the subclasses add the height of their content.
    size.Width = bounds.Width;
}

void CGalleryDisplay::SetCategoryRect(CCategoryData* category, const RectF& bounds, float& y)
{
    using R = CGalleryDisplayResources;
    if (category == nullptr)
        return;
    // For example, with y = 100, a top margin of 4, a height of 20 and a bottom margin of 6, the
    // bar starts at 104 and y becomes 130. A null category leaves y unchanged.
    category->m_rect = RectF(R::CategoryMargin.left, y + R::CategoryMargin.top, bounds.Width - R::CategoryMargin.right,
                             R::CategorySize.height);
    y = category->m_rect.GetBottom() + R::CategoryMargin.bottom;
}

RectF CGalleryDisplay::GetItemPictureRect(const CItemData* item)
{
    using R = CGalleryDisplayResources;
    const float width = R::ThumbnailSize.width + 2.0f * R::ThumbnailMargin.left;
    const float height = R::ThumbnailSize.height + 2.0f * R::OverlayOverhang.height;
    // The picture is centred across the tile and starts one margin below its top. For example, a
    // tile 100 wide and a picture 80 wide start 10 in.
    return RectF(item->m_rect.X + (item->m_rect.Width - width) * 0.5f, item->m_rect.Y + R::ThumbnailMargin.top, width,
                 height);
}

RectF CGalleryDisplay::OnItemPropertiesChanged(KXGraphicsContext* context, CGalleryObject* object)
{
    for (UINT i = 0; i < m_items.GetCount(); ++i) {
        CItemData* item = m_items[i];
        // A null object matches no tile, so the result is the empty rectangle.
        if (item->m_pObject != object || object == nullptr)
            continue;
        const RectF old = item->m_rect;
        // Only the title is refreshed; the format and category stay as they were.
        item->SetTitleFromObject();
        const float height = CGalleryTiles::MeasureItemHeight(context, item, PointF(old.X, old.Y));
        // The rectangle is never shorter than the old one, so a title that shrank still repaints
        // the area it used to cover.
        return RectF(old.X, old.Y, old.Width, std::max(old.Height, height));
    }
    return RectF();
}
