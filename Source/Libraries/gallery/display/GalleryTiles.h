// How a display lays out and paints one tile: its rectangles, its title
// measured into two lines at most, its picture with backdrop and overlays,
// a folder's four-item preview, the selection frame and context button, and
// the rectangles of a category heading. No display state is kept here: what
// a display decides (focus, right to left) comes in as arguments.
#pragma once

#include "gallery/display/GalleryDisplay.h"

class KXImage;

class CGalleryTiles
{
public:
    using CItemData = CGalleryDisplay::CItemData;
    using CCategoryData = CGalleryDisplay::CCategoryData;

    // Measuring.
    // The (measured, possibly narrowed to width and doubled) rectangle of a
    // text; an empty one for an empty text.
    static RectF MeasureText(KXGraphicsContext* context, const CAtlString& text, KXFont* font, const PointF& origin,
                             float width, int limit);
    // Places the tile at the point and measures its title: its height.
    static float MeasureItemHeight(KXGraphicsContext* context, CItemData* item, PointF point);
    // Places the tile in the grid's column and moves on to the next place.
    static void SetItemRect(KXGraphicsContext* context, CItemData* item, const RectF& bounds, int column, float& y,
                            float& x, float& rowHeight);
    static RectF GetItemDropdownRect(const CItemData* item);
    static bool ClickedItemDropdown(const CItemData* item, const PointF& point);
    static RectF GetCategoryTextRect(const CCategoryData* category, bool expander, bool rightToLeft);
    static RectF GetCategoryCollapseRect(const CCategoryData* category, bool rightToLeft);

    // Drawing.
    static void DrawItem(KXGraphicsContext* context, CItemData* item, bool focus);
    static void DrawItemText(KXGraphicsContext* context, CItemData* item);
    static void DrawItemAndBackground(KXGraphicsContext* context, const RectF& picture, CItemData* item);
    static void DrawItemOverlays(KXGraphicsContext* context, const RectF& picture, CItemData* item);
    static void DrawActivityThumbnail(KXGraphicsContext* context, const RectF& picture, CGalleryActivity* activity);
    // parts: 1 the selection background and frame, 2 the context button.
    static void DrawItemSelection(KXGraphicsContext* context, CItemData* item, int parts, bool focus);
    // The frame of selection tinted in the colour of the focus (or of its
    // absence).
    static void DrawSelectionFrame(KXGraphicsContext* context, const RectF& rect, bool focus);
    // A picture, when there is one.
    static void DrawPicture(KXGraphicsContext* context, KXImage* picture, const RectF& rect);
};
