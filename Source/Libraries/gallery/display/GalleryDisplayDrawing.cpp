// How the displays paint a tile, a category heading and the folder header.
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/BasicLayoutManager.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"

#include <algorithm>

namespace {

constexpr int32_t kAlignNear = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kTrimEllipsisAfterCharacter = 3;
constexpr int32_t kNoWrapWholeLines = 0x3000;
constexpr eKXDashStyle kDotted = DashStyleDot;
constexpr BYTE kSelectionTint = 0x3C;
constexpr int kButtonFaceColour = 15;
constexpr ARGB kPictureFrame = 0xFFE5E5E5u;
constexpr char16_t kRightToLeftMark = 0x200F;

Color WithAlpha(const Color& color, BYTE alpha)
{
    return Color(alpha, color.GetR(), color.GetG(), color.GetB());
}

void DrawPicture(KXGraphicsContext* context, KXImage* picture, const RectF& rect)
{
    if (picture != nullptr)
        IgnoreResult(context->DrawImage(picture, rect), kPaintingGoesOn);
}

} // namespace

void CGalleryDisplay::DrawString(KXGraphicsContext* context, const CAtlString& text, const RectF& rect, KXFont* font,
                                 KXBrush* brush, bool wrap, bool centre)
{
    if (context == nullptr || text.IsEmpty())
        return;
    KXStringFormat format;
    IgnoreResult(format.SetAlignment(centre ? kAlignCentre : kAlignNear), kPaintingGoesOn);
    IgnoreResult(format.SetTrimming(kTrimEllipsisAfterCharacter), kPaintingGoesOn);
    if (!wrap)
        IgnoreResult(format.SetFormatFlags(kNoWrapWholeLines), kPaintingGoesOn);
    // Two lines of a tile or a header's width show only so much of a text:
    // the rest would only cost time, and the ellipsis marks the cut.
    const int limit =
        rect.Width <= CGalleryDisplayResources::TileSize.width ? kShownTileTextUnits : kShownLineTextUnits;
    const CAtlString shown = ShownText(text, limit);
    IgnoreResult(context->DrawString(shown, -1, font, rect, &format, brush), kPaintingGoesOn);
}

void CGalleryDisplay::DrawItem(CItemData* item, KXGraphicsContext* context)
{
    if (item == nullptr || context == nullptr)
        return;
    if (item->m_bSelected)
        DrawItemSelection(context, item, 1);
    DrawItemText(context, item);
    const RectF picture = GetItemPictureRect(item);
    CGalleryObject* object = item->m_pObject;
    if (object != nullptr && object->GetType() == eGalleryObjectFile) {
        DrawItemAndBackground(context, picture, item);
        DrawItemOverlays(context, picture, item);
    } else {
        const bool folder = object != nullptr && (object->GetType() == eGalleryObjectActivity ||
                                                  object->GetType() == eGalleryObjectDisconnectedActivity);
        DrawActivityThumbnail(context, picture, folder ? static_cast<CGalleryActivity*>(object) : nullptr);
    }
    if (item->m_bSelected)
        DrawItemSelection(context, item, 2);
}

void CGalleryDisplay::DrawItemText(KXGraphicsContext* context, CItemData* item)
{
    if (item == nullptr || item->m_title.IsEmpty())
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXSolidBrush text(resources.m_clrText);
    DrawString(context, item->m_title, item->m_titleRect, resources.m_pRegularFont, &text, true, true);
}

void CGalleryDisplay::DrawItemAndBackground(KXGraphicsContext* context, const RectF& picture, CItemData* item)
{
    if (item == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXBitmap* image = item->GetImage();
    if (image == nullptr)
        image = resources.m_pFallbackThumbnail;
    KXBitmap* backdrop = nullptr;
    KXBitmap* mask = nullptr;
    switch (item->m_format.m_backdropKind) {
    case CGalleryFormatInfo::BackdropDogEar:
        backdrop = resources.m_pDogEarBackdrop;
        mask = resources.m_pDogEarBackdropMask;
        break;
    case CGalleryFormatInfo::BackdropTemplate:
        backdrop = resources.m_pTemplateBackdrop;
        mask = resources.m_pTemplateBackdropMask;
        break;
    case CGalleryFormatInfo::BackdropMovieBars:
        backdrop = resources.m_pMovieBarsBackdrop;
        mask = resources.m_pMovieBarsBackdropMask;
        break;
    case CGalleryFormatInfo::BackdropCoilBinding:
        backdrop = resources.m_pCoilBindingBackdrop;
        mask = resources.m_pCoilBindingBackdropMask;
        break;
    default: {
        DrawPicture(context, image, picture);
        const KXPen frame(Color(kPictureFrame), 1.0f, false);
        IgnoreResult(context->DrawRectangle(&frame, picture), kPaintingGoesOn);
        return;
    }
    }
    resources.DrawBackdrop(context, picture, image, backdrop, mask);
}

void CGalleryDisplay::DrawItemOverlays(KXGraphicsContext* context, const RectF& picture, CItemData* item)
{
    using R = CGalleryDisplayResources;
    if (item == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const float side = R::OverlaySize.width;
    const float bottom = picture.GetBottom() - R::OverlaySize.height;
    const uint32_t link = item->m_format.m_linkKind;
    if (item->m_format.m_bFlash)
        DrawPicture(context, resources.m_pFlashOverlay, RectF(picture.X, picture.Y, side, side));
    if (item->m_format.m_bSound)
        DrawPicture(context, resources.m_pSoundOverlay,
                    RectF(picture.X + (link != CGalleryFormatInfo::LinkNone ? side : 0.0f), bottom, side, side));
    if (link != CGalleryFormatInfo::LinkNone) {
        KXBitmap* overlay = link == CGalleryFormatInfo::LinkPage       ? resources.m_pLinkPageOverlay
                            : link == CGalleryFormatInfo::LinkShortcut ? resources.m_pLinkShortcutOverlay
                                                                       : resources.m_pLinkWebOverlay;
        DrawPicture(context, overlay, RectF(picture.GetRight() - side, bottom, side, side));
    }
}

void CGalleryDisplay::DrawActivityThumbnail(KXGraphicsContext* context, const RectF& picture,
                                            CGalleryActivity* activity)
{
    using R = CGalleryDisplayResources;
    if (context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const RectF box(picture.X + R::ThumbnailMargin.left, picture.Y + R::OverlayOverhang.height, R::ThumbnailSize.width,
                    R::ThumbnailSize.height);
    DrawPicture(context, resources.m_pFolderBackdrop, box);
    if (activity == nullptr || activity->GetFiles() == nullptr)
        return;

    const CGalleryLayoutMargins& m = R::ActivityThumbnailMargin;
    const float cellWidth = (R::ThumbnailSize.width - m.left - R::ActivityThumbnailSpacing.width - m.right) * 0.5f;
    const float cellHeight = (R::ThumbnailSize.height - m.top - R::ActivityThumbnailSpacing.height - m.bottom) * 0.5f;
    const float left = box.X + m.left;
    const float right = box.GetRight() - m.right - cellWidth;
    const float top = box.Y + m.top;
    const float lower = box.GetBottom() - m.bottom - cellHeight;
    const PointF cells[4] = {{left, top}, {right, top}, {left, lower}, {right, lower}};

    // The first and last files, then the two round the middle.
    const CGalleryFileCollection* files = activity->GetFiles();
    const int64_t n = files->GetCount();
    int64_t chosen[4];
    int count = 0;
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

void CGalleryDisplay::DrawSelectionFrame(KXGraphicsContext* context, const RectF& rect)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const Color colour = m_bHasFocus ? resources.m_clrHighlight : resources.m_clrInactiveHighlight;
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

void CGalleryDisplay::DrawItemSelection(KXGraphicsContext* context, CItemData* item, int parts)
{
    if (item == nullptr || context == nullptr)
        return;
    if ((parts & 1) != 0)
        DrawSelectionFrame(context, item->m_rect);
    if ((parts & 2) != 0) {
        const RectF button = GetItemDropdownRect(item);
        const COLORREF face = GetSysColor(kButtonFaceColour);
        const Color colour(BYTE(face & 0xFF), BYTE((face >> 8) & 0xFF), BYTE((face >> 16) & 0xFF));
        DrawContextButton(context, colour, PointF(button.X, button.Y), int(button.Width), true);
    }
}

void CGalleryDisplay::DrawCategory(CCategoryData* category, KXGraphicsContext* context, bool expander)
{
    if (category == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const RectF& bar = category->m_rect;
    if (KXTextureBrush* texture = resources.m_pHeadingBrush) {
        // The pattern starts at the bar's corner, wherever the bar lies.
        IgnoreResult(texture->TranslateTransform(bar.X, bar.Y), kPaintingGoesOn);
        IgnoreResult(context->FillRectangle(texture, bar), kPaintingGoesOn);
        IgnoreResult(texture->TranslateTransform(-bar.X, -bar.Y), kPaintingGoesOn);
    } else {
        const KXSolidBrush highlight(resources.m_clrHighlight);
        IgnoreResult(context->FillRectangle(&highlight, bar), kPaintingGoesOn);
    }

    const CAtlString title = ShownText(category->m_title, kShownLineTextUnits);
    CAtlString text;
    if (CBasicLayoutManager::IsUIRightToLeft()) {
        const char16_t format[] = {u'%', u's', u' ', kRightToLeftMark, u' ', u'(', u'%', u'd', u')', 0};
        text.Format(format, title.GetString(), category->m_count);
    } else {
        text.Format(u"%s (%d)", title.GetString(), category->m_count);
    }
    KXSolidBrush white{Color(Color::White)};
    DrawString(context, text, GetCategoryTextRect(category, expander), resources.m_pBoldFont, &white, true, false);
    if (expander)
        DrawPicture(context, category->m_bCollapsed ? resources.m_pExpandWidget : resources.m_pCollapseWidget,
                    GetCategoryCollapseRect(category));
}

void CGalleryDisplay::DrawFolderHeader(KXGraphicsContext* context, const RectF& rect)
{
    if (context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXSolidBrush white{Color(Color::White)};
    IgnoreResult(context->FillRectangle(&white, rect), kPaintingGoesOn);
    DrawPicture(context, m_pIcon, m_iconRect);
    KXSolidBrush black{Color(Color::Black)};
    DrawString(context, m_title, m_titleRect, resources.m_pBoldFont, &black, true, false);
    DrawString(context, m_subtitle, m_subtitleRect, resources.m_pRegularFont, &black, true, false);
}
