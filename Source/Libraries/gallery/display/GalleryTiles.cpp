// How a tile is measured and painted.
#include "gallery/display/GalleryTiles.h"

#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"

#include <algorithm>

namespace {

// The dotted pen style of the selection frame.
constexpr eKXDashStyle kDotted = DashStyleDot;
// The alpha of the selection tint: 0x3C is 60 of 255, about 24% opacity.
constexpr BYTE kSelectionTint = 0x3C;
constexpr int kButtonFaceColour = 15;
constexpr ARGB kPictureFrame = 0xFFE5E5E5u;

// The backdrop and its mask that each kind of backdrop is drawn with; the
// other kinds get a light frame.
struct CBackdropPictures
{
    // The backdrop and mask are pointers to members, so one table covers all four kinds and is
    // resolved against the live resources object with ".*".
    uint32_t m_kind;
    KXBitmap* CGalleryDisplayPictures::*m_backdrop;
    KXBitmap* CGalleryDisplayPictures::*m_mask;
};

// Keeps the colour's red, green and blue and replaces only its alpha.
Color WithAlpha(const Color& color, BYTE alpha)
{
    return Color(alpha, color.GetR(), color.GetG(), color.GetB());
}

} // namespace

void CGalleryTiles::DrawPicture(KXGraphicsContext* context, KXImage* picture, const RectF& rect)
{
    // A null picture draws nothing, and a failed draw is ignored.
    if (picture != nullptr)
        IgnoreResult(context->DrawImage(picture, rect), kPaintingGoesOn);
}

void CGalleryTiles::DrawItem(KXGraphicsContext* context, CItemData* item, bool focus)
{
    if (item == nullptr || context == nullptr)
        return;
    // The frame and tint (part 1) are painted first, so the text and picture cover them. The
    // dropdown button (part 2) is painted last, on top of everything.
    if (item->m_bSelected)
        DrawItemSelection(context, item, 1, focus);
    DrawItemText(context, item);
    const RectF picture = CGalleryDisplay::GetItemPictureRect(item);
    CGalleryObject* object = item->m_pObject;
    // Files get their preview with a backdrop and overlays. Anything else gets the folder
    // thumbnail, which holds file thumbnails only for either kind of folder; other objects get the
    // bare folder backdrop.
    if (object != nullptr && object->GetType() == eGalleryObjectFile) {
        DrawItemAndBackground(context, picture, item);
        DrawItemOverlays(context, picture, item);
    } else {
        const bool folder = object != nullptr && (object->GetType() == eGalleryObjectActivity ||
                                                  object->GetType() == eGalleryObjectDisconnectedActivity);
        DrawActivityThumbnail(context, picture, folder ? static_cast<CGalleryActivity*>(object) : nullptr);
    }
    if (item->m_bSelected)
        DrawItemSelection(context, item, 2, focus);
}

void CGalleryTiles::DrawItemText(KXGraphicsContext* context, CItemData* item)
{
    // An empty title draws nothing, although measuring gives it a line for renaming.
    if (item == nullptr || item->m_title.IsEmpty())
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXSolidBrush text(resources.m_clrText);
    CGalleryDisplay::DrawString(context, item->m_title, item->m_titleRect, resources.m_pRegularFont, &text, true, true);
}

void CGalleryTiles::DrawItemAndBackground(KXGraphicsContext* context, const RectF& picture, CItemData* item)
{
    if (item == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXBitmap* image = item->GetImage();
    if (image == nullptr)
        image = resources.m_pFallbackThumbnail;
    using R = CGalleryDisplayResources;
    static constexpr CBackdropPictures kBackdrops[] = {
        {CGalleryFormatInfo::BackdropDogEar, &R::m_pDogEarBackdrop, &R::m_pDogEarBackdropMask},
        {CGalleryFormatInfo::BackdropTemplate, &R::m_pTemplateBackdrop, &R::m_pTemplateBackdropMask},
        {CGalleryFormatInfo::BackdropMovieBars, &R::m_pMovieBarsBackdrop, &R::m_pMovieBarsBackdropMask},
        {CGalleryFormatInfo::BackdropCoilBinding, &R::m_pCoilBindingBackdrop, &R::m_pCoilBindingBackdropMask},
    };
    // The first entry matching the item's backdrop kind draws the image through that backdrop and
    // mask, then returns. Every other kind gets the plain picture with a one-pixel frame.
    for (const CBackdropPictures& pictures : kBackdrops)
        if (pictures.m_kind == item->m_format.m_backdropKind) {
            resources.DrawBackdrop(context, picture, image, resources.*pictures.m_backdrop, resources.*pictures.m_mask);
            return;
        }
    DrawPicture(context, image, picture);
    const KXPen frame(Color(kPictureFrame), 1.0f, false);
    IgnoreResult(context->DrawRectangle(&frame, picture), kPaintingGoesOn);
}

void CGalleryTiles::DrawItemOverlays(KXGraphicsContext* context, const RectF& picture, CItemData* item)
{
    using R = CGalleryDisplayResources;
    if (item == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // Overlays are squares of the overlay width. Flash sits top-left and sound bottom-left, moved
    // one overlay to the right when there is a link. The link overlay sits bottom-right.
    const float side = R::OverlaySize.width;
    const float bottom = picture.GetBottom() - R::OverlaySize.height;
    const uint32_t link = item->m_format.m_linkKind;
    if (item->m_format.m_bFlash)
        DrawPicture(context, resources.m_pFlashOverlay, RectF(picture.X, picture.Y, side, side));
    if (item->m_format.m_bSound)
        DrawPicture(context, resources.m_pSoundOverlay,
                    RectF(picture.X + (link != CGalleryFormatInfo::LinkNone ? side : 0.0f), bottom, side, side));
    if (link != CGalleryFormatInfo::LinkNone) {
        // Any link kind other than page or shortcut shows the web overlay.
        KXBitmap* overlay = link == CGalleryFormatInfo::LinkPage       ? resources.m_pLinkPageOverlay
                            : link == CGalleryFormatInfo::LinkShortcut ? resources.m_pLinkShortcutOverlay
                                                                       : resources.m_pLinkWebOverlay;
        DrawPicture(context, overlay, RectF(picture.GetRight() - side, bottom, side, side));
    }
}

void CGalleryTiles::DrawActivityThumbnail(KXGraphicsContext* context, const RectF& picture, CGalleryActivity* activity)
{
    using R = CGalleryDisplayResources;
    if (context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    // The thumbnail square is inset from the picture rectangle by the left thumbnail margin and
    // the overlay overhang.
    const RectF box(picture.X + R::ThumbnailMargin.left, picture.Y + R::OverlayOverhang.height, R::ThumbnailSize.width,
                    R::ThumbnailSize.height);
    DrawPicture(context, resources.m_pFolderBackdrop, box);
    // The folder backdrop is drawn even when there is no folder or file list to show inside it.
    if (activity == nullptr || activity->GetFiles() == nullptr)
        return;

    const CGalleryLayoutMargins& m = R::ActivityThumbnailMargin;
    // Two cells share each row and each column. For example, a width of 100 with margins of 4 and
    // a spacing of 2 gives cells (100 - 4 - 2 - 4) / 2 = 45 wide.
    const float cellWidth = (R::ThumbnailSize.width - m.left - R::ActivityThumbnailSpacing.width - m.right) * 0.5f;
    const float cellHeight = (R::ThumbnailSize.height - m.top - R::ActivityThumbnailSpacing.height - m.bottom) * 0.5f;
    const float left = box.X + m.left;
    const float right = box.GetRight() - m.right - cellWidth;
    const float top = box.Y + m.top;
    const float lower = box.GetBottom() - m.bottom - cellHeight;
    // The cells run top-left, top-right, bottom-left, bottom-right.
    const PointF cells[4] = {{left, top}, {right, top}, {left, lower}, {right, lower}};

    // The first and last files, then the two round the middle.
    const CGalleryFileCollection* files = activity->GetFiles();
    const int64_t n = files->GetCount();
    int64_t chosen[4];
    int count = 0;
    // Four files give indices 0, 3, 1, 2; ten files give 0, 9, 4, 5.
    if (n >= 1)
        chosen[count++] = 0;
    if (n >= 2)
        chosen[count++] = n - 1;
    if (n >= 3)
        chosen[count++] = std::max<int64_t>(n / 2 - 1, 0);
    if (n >= 4)
        chosen[count++] = n / 2;
    int cell = 0;
    for (int i = 0; i < count; ++i) {
        KXBitmap* thumbnail = resources.GetFileThumbnail(files->GetAt(uint32_t(chosen[i])));
        if (thumbnail == nullptr)
            continue;
        DrawPicture(context, thumbnail, RectF(cells[cell].X, cells[cell].Y, cellWidth, cellHeight));
        ++cell;
    }
}

void CGalleryTiles::DrawSelectionFrame(KXGraphicsContext* context, const RectF& rect, bool focus)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const Color colour = focus ? resources.m_clrHighlight : resources.m_clrInactiveHighlight;
    // The frame is one pixel smaller than the rectangle, so the one-pixel pen stays inside it. A
    // 10×10 rectangle gives a 9×9 frame and a 7×7 tint at offset 1, and the tint is skipped when
    // that inner area would be empty.
    const RectF frame(rect.X, rect.Y, rect.Width - 1.0f, rect.Height - 1.0f);
    if (frame.Width - 2.0f > 0.0f && frame.Height - 2.0f > 0.0f) {
        const KXSolidBrush tint(WithAlpha(colour, kSelectionTint));
        IgnoreResult(context->FillRectangle(
                         &tint, RectF(frame.X + 1.0f, frame.Y + 1.0f, frame.Width - 2.0f, frame.Height - 2.0f)),
                     kPaintingGoesOn);
    }
    if (frame.Width > 0.0f && frame.Height > 0.0f) {
        KXPen pen(colour, 1.0f, false);
        IgnoreResult(pen.SetDashStyle(kDotted), kPaintingGoesOn);
        IgnoreResult(context->DrawRectangle(&pen, frame), kPaintingGoesOn);
    }
}

void CGalleryTiles::DrawItemSelection(KXGraphicsContext* context, CItemData* item, int parts, bool focus)
{
    if (item == nullptr || context == nullptr)
        return;
    // The parts are a bit mask: bit 1 is the frame and tint, bit 2 is the dropdown button.
    if ((parts & 1) != 0)
        DrawSelectionFrame(context, item->m_rect, focus);
    if ((parts & 2) != 0) {
        const RectF button = GetItemDropdownRect(item);
        const COLORREF face = GetSysColor(kButtonFaceColour);
        // A COLORREF holds red in its low byte, then green, then blue.
        const Color colour(BYTE(face & 0xFF), BYTE((face >> 8) & 0xFF), BYTE((face >> 16) & 0xFF));
        DrawContextButton(context, colour, PointF(button.X, button.Y), int(button.Width), true);
    }
}

RectF CGalleryTiles::MeasureText(KXGraphicsContext* context, const CAtlString& text, KXFont* font, const PointF& origin,
                                 float width, int limit)
{
    RectF bounds(origin.X, origin.Y, 0.0f, 0.0f);
    // Empty text, a missing context or a failed measurement all give a zero-size rectangle at the
    // origin.
    if (text.IsEmpty() || context == nullptr)
        return bounds;
    const CAtlString shown = CGalleryDisplay::ShownText(text, limit);
    if (FAILED(context->MeasureString(shown, -1, font, origin, &bounds)))
        return RectF(origin.X, origin.Y, 0.0f, 0.0f);
    // Text wider than the space is clamped to that width and given twice its height, that is, two
    // lines. For example, 150×14 measured in a width of 100 gives 100×28.
    if (bounds.Width > width) {
        bounds.Width = width;
        bounds.Height *= 2.0f;
    }
    return bounds;
}

float CGalleryTiles::MeasureItemHeight(KXGraphicsContext* context, CItemData* item, PointF point)
{
    using R = CGalleryDisplayResources;
    if (item == nullptr)
        return 0.0f;
    // The picture area is the thumbnail plus its top and bottom margins, plus the overlay overhang
    // both above and below.
    const float pictureHeight =
        R::ThumbnailMargin.top + R::ThumbnailMargin.bottom + R::ThumbnailSize.height + 2.0f * R::OverlayOverhang.height;
    item->m_rect = RectF(point.X, point.Y, R::TileSize.width, pictureHeight);
    const float titleWidth = R::TileSize.width - R::ThumbnailTitleMargin.left - R::ThumbnailTitleMargin.right;
    const PointF titleAt(point.X + R::ThumbnailTitleMargin.left, point.Y + pictureHeight + R::ThumbnailTitleMargin.top);
    // An empty title is measured as one wide letter, so that renaming has a
    // line to edit in.
    item->m_titleRect = MeasureText(context, item->m_title.IsEmpty() ? CAtlString(u"M") : item->m_title,
                                    CGallery::GetDisplayResources().m_pRegularFont, titleAt, titleWidth,
                                    CGalleryDisplay::kShownTileTextUnits);
    // The title rectangle always spans the full title width, whatever width was measured.
    item->m_titleRect.Width = titleWidth;
    // An empty title adds no height to the tile, even though it was measured as one line.
    if (!item->m_title.IsEmpty())
        item->m_rect.Height += R::ThumbnailTitleMargin.top + R::ThumbnailTitleMargin.bottom + item->m_titleRect.Height;
    return item->m_rect.Height;
}

void CGalleryTiles::SetItemRect(KXGraphicsContext* context, CItemData* item, const RectF& bounds, int column, float& y,
                                float& x, float& rowHeight)
{
    using R = CGalleryDisplayResources;
    // The row's height is the tallest item placed in it so far.
    rowHeight = std::max(rowHeight, MeasureItemHeight(context, item, PointF(x, y)));
    // Column 0 ends a row: x returns to the left margin, y moves down by the row height plus
    // spacing, and the row height resets. Any other column moves x one tile plus spacing to the
    // right.
    if (column == 0) {
        x = bounds.X + R::TileAreaMargin.left;
        y += R::TileSpacing.height + rowHeight;
        rowHeight = 0.0f;
    } else {
        x += R::TileSpacing.width + R::TileSize.width;
    }
}

RectF CGalleryTiles::GetItemDropdownRect(const CItemData* item)
{
    using R = CGalleryDisplayResources;
    // The dropdown button sits at the tile's top-right corner, sticking out past the right edge
    // and above the top edge by the shortcut overhang.
    return RectF(item->m_rect.X + item->m_rect.Width - (R::ShortcutSize.width - R::ShortcutOverhang.width),
                 item->m_rect.Y - R::ShortcutOverhang.height, R::ShortcutSize.width, R::ShortcutSize.height);
}

bool CGalleryTiles::ClickedItemDropdown(const CItemData* item, const PointF& point)
{
    return item != nullptr && Inside(GetItemDropdownRect(item), point);
}

RectF CGalleryTiles::GetCategoryTextRect(const CCategoryData* category, bool expander, bool rightToLeft)
{
    using R = CGalleryDisplayResources;
    RectF rect = category->m_rect;
    // In right-to-left layout X stays put and only the width shrinks, so both margins and the
    // expander's room come off the right side, where the collapse button is.
    if (!rightToLeft)
        rect.X += R::CategoryTitleMargin.left;
    rect.Y += R::CategoryTitleMargin.top;
    rect.Width -= R::CategoryTitleMargin.left + R::CategoryTitleMargin.right;
    rect.Height -= R::CategoryTitleMargin.top + R::CategoryTitleMargin.bottom;
    if (expander) {
        const float room = R::CategoryExpanderSize.width + R::CategoryExpanderSpacing.width;
        if (!rightToLeft)
            rect.X += room;
        rect.Width -= room;
    }
    return rect;
}

RectF CGalleryTiles::GetCategoryCollapseRect(const CCategoryData* category, bool rightToLeft)
{
    using R = CGalleryDisplayResources;
    const RectF& bar = category->m_rect;
    // The collapse button sits inside the left margin in left-to-right layout and inside the right
    // margin in right-to-left layout, below the top margin.
    const float x = rightToLeft ? bar.X + bar.Width - R::CategoryTitleMargin.right - R::CategoryExpanderSize.width
                                : bar.X + R::CategoryTitleMargin.left;
    return RectF(x, bar.Y + R::CategoryTitleMargin.top, R::CategoryExpanderSize.width, R::CategoryExpanderSize.height);
}
