// How the displays paint a text, a category heading and the folder header.
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/BasicLayoutManager.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/display/GalleryTiles.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"

#include <algorithm>

namespace {

// Alignment, trimming and flag values passed to KXStringFormat by DrawString.
constexpr int32_t kAlignNear = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kTrimEllipsisAfterCharacter = 3;
constexpr int32_t kNoWrapWholeLines = 0x3000;
// Put between a category title and its count when the interface runs right to left.
constexpr char16_t kRightToLeftMark = 0x200F;

} // namespace

void CGalleryDisplay::DrawString(KXGraphicsContext* context, const CAtlString& text, const RectF& rect, KXFont* font,
                                 KXBrush* brush, bool wrap, bool centre)
{
    // A null context or an empty text draws nothing. Errors from the format setters and from
    // drawing are ignored so that painting continues.
    if (context == nullptr || text.IsEmpty())
        return;
    KXStringFormat format;
    IgnoreResult(format.SetAlignment(centre ? kAlignCentre : kAlignNear), kPaintingGoesOn);
    IgnoreResult(format.SetTrimming(kTrimEllipsisAfterCharacter), kPaintingGoesOn);
    // Without wrap, the no-wrap flags are set; with wrap, the format keeps its default flags.
    if (!wrap)
        IgnoreResult(format.SetFormatFlags(kNoWrapWholeLines), kPaintingGoesOn);
    // Two lines of a tile or a header's width show only so much of a text:
    // the rest would only cost time, and the ellipsis marks the cut.
    const int limit =
        rect.Width <= CGalleryDisplayResources::TileSize.width ? kShownTileTextUnits : kShownLineTextUnits;
    const CAtlString shown = ShownText(text, limit);
    IgnoreResult(context->DrawString(shown, -1, font, rect, &format, brush), kPaintingGoesOn);
}

void CGalleryDisplay::DrawCategory(CCategoryData* category, KXGraphicsContext* context, bool expander)
{
    if (category == nullptr || context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    const RectF& bar = category->m_rect;
    // The heading brush is shared, so its translation is undone after each bar; without that, the
    // offsets would pile up from one bar to the next.
    if (KXTextureBrush* texture = resources.m_pHeadingBrush) {
        // The pattern starts at the bar's corner, wherever the bar lies.
        IgnoreResult(texture->TranslateTransform(bar.X, bar.Y), kPaintingGoesOn);
        IgnoreResult(context->FillRectangle(texture, bar), kPaintingGoesOn);
        IgnoreResult(texture->TranslateTransform(-bar.X, -bar.Y), kPaintingGoesOn);
    } else {
        // Without a heading texture the bar is filled with the highlight colour.
        const KXSolidBrush highlight(resources.m_clrHighlight);
        IgnoreResult(context->FillRectangle(&highlight, bar), kPaintingGoesOn);
    }

    const CAtlString title = ShownText(category->m_title, kShownLineTextUnits);
    CAtlString text;
    // The mark is chosen from the global layout direction, not from m_bRightToLeft, which decides
    // only where the text and the box sit. For example, the result reads "Photos (12)".
    if (CBasicLayoutManager::IsUIRightToLeft()) {
        const char16_t format[] = {u'%', u's', u' ', kRightToLeftMark, u' ', u'(', u'%', u'd', u')', 0};
        text.Format(format, title.GetString(), category->m_count);
    } else {
        text.Format(u"%s (%d)", title.GetString(), category->m_count);
    }
    KXSolidBrush white{Color(Color::White)};
    DrawString(context, text, CGalleryTiles::GetCategoryTextRect(category, expander, m_bRightToLeft),
               resources.m_pBoldFont, &white, true, false);
    // A collapsed category shows the expand picture and an expanded one shows the collapse
    // picture, both in the box that GetCategoryFromPoint hit-tests.
    if (expander)
        CGalleryTiles::DrawPicture(context,
                                   category->m_bCollapsed ? resources.m_pExpandWidget : resources.m_pCollapseWidget,
                                   CGalleryTiles::GetCategoryCollapseRect(category, m_bRightToLeft));
}

void CGalleryDisplay::DrawFolderHeader(KXGraphicsContext* context, const RectF& rect)
{
    if (context == nullptr)
        return;
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXSolidBrush white{Color(Color::White)};
    // The white fill covers the whole given rectangle; the icon, title and subtitle then go where
    // LayoutItems placed them.
    IgnoreResult(context->FillRectangle(&white, rect), kPaintingGoesOn);
    CGalleryTiles::DrawPicture(context, m_pIcon, m_iconRect);
    KXSolidBrush black{Color(Color::Black)};
    DrawString(context, m_title, m_titleRect, resources.m_pBoldFont, &black, true, false);
    DrawString(context, m_subtitle, m_subtitleRect, resources.m_pRegularFont, &black, true, false);
}
