/*
 * Draws one page of a CNotePageModel in three ways: straight into a caller's context, into an
 * off-screen store saved as a picture file, and into two cached bitmaps. One bitmap is the
 * 60-pixel-high page-sorter thumbnail and the other is a thumbnail of any size. Every path reads
 * the page's objects afresh from the model and draws them through the same helpers. The sorter
 * thumbnail is redrawn lazily: InvalidateThumbnailBitmap resizes it and marks it stale, and
 * GetThumbnailBitmap redraws it on the next read. The multi-size bitmap is drawn only when
 * SynchronizeMultiSizeThumbnail is called.
 */
#include "libVantricaDocument/PagePictures.h"

#include "annotations/IAnnotation4Base.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "drawing/LayoutManager.h"
#include "drawing/RectF.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageObjectList.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPageWidthF = static_cast<float>(kPageWidth);
constexpr eKXSmoothingMode kSmoothingNone = 3;
constexpr eKXSmoothingMode kSmoothingAntiAlias = 2;
// What DrawMultiSizeThumbnail takes for "no fill" or "no frame".
constexpr COLORREF kNoColour = 0xFFFFFFFFu;
// The screen shade as thumbnails show it: grey at a quarter.
constexpr ARGB kShadeOnThumbnail = 0x40808080u;

} // namespace

// The bitmap starts at the default width of 80 and is not stale, so it stays undrawn until
// InvalidateThumbnailBitmap or SynchronizeThumbnailBitmap runs.
CPagePictures::CPagePictures(const CNotePageModel& page)
    : m_page(page), m_thumbnail(std::make_unique<KXBitmap>(m_thumbnailWidth, kThumbnailHeight))
{}

CPagePictures::~CPagePictures() = default;

void CPagePictures::DrawPage(KXGraphicsContext* context, CRect rect) const
{
    // The objects are copied out of the model on every call, so a page changed between calls is
    // drawn as it now is.
    CAnnotationArray objects;
    m_page.Objects().GetAnnotationArray(objects);
    // SaveToImage passes its staticDrawing flag in the third argument; the live view passes false
    // there.
    DrawPageHelper(context, rect, false, true, objects, m_page.GetBackgroundColor(), m_page.GetPageHeight(),
                   m_page.GetProtectedNonRepeatingPattern(), m_page.GetProtectedRepeatingPattern());
}

HRESULT CPagePictures::SaveToImage(const COrvelFilePath& path, int width, int height, bool staticDrawing) const
{
    const int pageHeight = m_page.GetPageHeight();
    // The smaller of the two ratios fits the whole page inside width by height. Example: for a
    // page twice as tall as wide and a 400 by 400 box, the height ratio wins and the picture is
    // 200 by 400.
    const double scale = std::min(width / static_cast<double>(kPageWidth), height / static_cast<double>(pageHeight));
    const double w = std::floor(kPageWidth * scale + 0.5);
    const double h = std::floor(pageHeight * scale + 0.5);
    // A picture needs at least one pixel each way; the encoder has nothing
    // to write otherwise.
    if (!(w >= 1.0 && h >= 1.0 && w <= 32767.0 && h <= 32767.0))
        return E_INVALIDARG;
    // The store takes the rounded size, and the page is drawn to fill exactly that rectangle.
    KXBackingStore store(static_cast<int>(w), static_cast<int>(h), false);
    CAnnotationArray objects;
    m_page.Objects().GetAnnotationArray(objects);
    DrawPageHelper(store.GetGraphics(), CRect(0, 0, static_cast<int>(w), static_cast<int>(h)), staticDrawing, true,
                   objects, m_page.GetBackgroundColor(), pageHeight, m_page.GetProtectedNonRepeatingPattern(),
                   m_page.GetProtectedRepeatingPattern());
    // The store's Save result is the method's result.
    return store.Save(path, nullptr);
}

float CPagePictures::FitThumbnailToPage()
{
    // This equals 60 divided by the page height, so the page's full height fills the 60-pixel
    // bitmap. Example: a page 1200 units high gives s = 0.05, and the width is a twentieth of
    // kPageWidth.
    const float s = 600.0f / static_cast<float>(m_page.GetPageHeight()) / 10.0f;
    const int width = static_cast<int>(kPageWidthF * s);
    // The bitmap is replaced only when the width changes, so for a page of unchanged height the
    // old bitmap is kept and redrawn.
    if (m_thumbnail == nullptr || m_thumbnailWidth != width) {
        m_thumbnailWidth = width;
        m_thumbnail = std::make_unique<KXBitmap>(width, kThumbnailHeight);
    }
    return s;
}

void CPagePictures::InvalidateThumbnailBitmap()
{
    // Only the resize is wanted here; the scale is dropped.
    IgnoreResult(FitThumbnailToPage(), "a change that cannot be made leaves the object as it was");
    m_thumbnailStale = true;
}

KXBitmap* CPagePictures::GetThumbnailBitmap()
{
    // This is the lazy redraw that InvalidateThumbnailBitmap defers to.
    if (m_thumbnailStale)
        SynchronizeThumbnailBitmap();
    return m_thumbnail.get();
}

void CPagePictures::SynchronizeThumbnailBitmap()
{
    const float s = FitThumbnailToPage();
    // The flag is cleared before drawing, so the drawing below never triggers a second
    // synchronisation.
    m_thumbnailStale = false;
    KXGraphicsContext context(m_thumbnail.get());
    KXSolidBrush background{Color(PageColourFromCOLORREF(m_page.GetBackgroundColor()))};
    IgnoreResult(context.FillRectangle(&background, 0, 0, 80, kThumbnailHeight), kPaintingGoesOn);
    // A margin of about a pixel at the top and left.
    const float scale = s - 1.0f / 300.0f;
    IgnoreResult(context.ScaleTransform(scale, scale), kPaintingGoesOn);
    // The translation is 1/s page units; scaled by about s, that comes to about one pixel.
    IgnoreResult(context.TranslateTransform(1.0f / s, 1.0f / s), kPaintingGoesOn);
    IgnoreResult(context.SetSmoothingMode(kSmoothingNone), kPaintingGoesOn);
    DrawAnnotationsOnThumbnail(context, true);
}

void CPagePictures::DrawAnnotationsOnThumbnail(KXGraphicsContext& context, bool shade) const
{
    CRect page(0, 0, kPageWidth, m_page.GetPageHeight());
    DrawProtectedLayerHelper(&context, page, m_page.GetProtectedNonRepeatingPattern(),
                             m_page.GetProtectedRepeatingPattern(), true);
    CAnnotationArray objects;
    m_page.Objects().GetAnnotationArray(objects);
    // The loop stops at the first null entry; objects after it are not drawn.
    for (UINT i = 0; i < objects.GetCount() && objects[i] != nullptr; ++i) {
        const ANNOTATION_TYPE kind = objects[i]->GetAnnotationType();
        // Flash movies and videos get -1 as the last argument and every other kind gets 1.
        const bool keepsItsZoom = kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO;
        IgnoreResult(
            objects[i]->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), true, keepsItsZoom ? -1.0f : 1.0f),
            "an object that cannot draw leaves a gap");
    }
    CRect shadeRect(0, 0, 0, 0);
    // The shade rectangle is in page units and is filled under the caller's transform, so it
    // scales with the thumbnail.
    if (shade && m_page.GetScreenShade(shadeRect) != SHADE_NONE) {
        KXSolidBrush grey{Color(kShadeOnThumbnail)};
        IgnoreResult(context.FillRectangle(&grey, MakeRectF(shadeRect)), kPaintingGoesOn);
    }
}

CRect CPagePictures::Get80x60ThumbnailRect(CRect cell) const
{
    // The thumbnail is centred across the cell and sits at its top. Example: a cell 100 wide at
    // left 20 with an 80-wide thumbnail gives x = 30.
    const int x = (cell.Width() - m_thumbnailWidth) / 2 + cell.left;
    return CRect(x, cell.top, x + m_thumbnailWidth, cell.top + kThumbnailHeight);
}

CRect CPagePictures::Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, Color fill, Color frame, bool selected,
                                        CRect, UINT pageNumber)
{
    const CRect r = Get80x60ThumbnailRect(cell);
    // With no context the method only reports where the thumbnail would go.
    if (context == nullptr)
        return r;
    IgnoreResult(context->SetSmoothingMode(kSmoothingNone), kPaintingGoesOn);
    KXSolidBrush brush{fill};
    // The whole cell is filled first, so the image, shadow, frame and number are painted over it
    // in that order.
    IgnoreResult(context->FillRectangle(&brush, MakeRectF(cell)), kPaintingGoesOn);
    if (KXBitmap* thumbnail = GetThumbnailBitmap(); thumbnail != nullptr)
        IgnoreResult(context->DrawImage(thumbnail, MakeRectF(r)), kPaintingGoesOn);
    RectangleDropShadow(context, MakeRectF(r), Color(0xFF000000u), 5.0f, 128);
    if (selected) {
        KXPen pen(frame, 2.0f);
        // Inset by 2 pixels, so the 2-pixel pen stays inside the thumbnail.
        IgnoreResult(context->DrawRectangle(&pen, r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 4),
                     kPaintingGoesOn);
    }
    DrawOutlinedPageNumber(context, r, pageNumber);
    return r;
}

CRect CPagePictures::Draw80x60Thumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame,
                                        bool selected, CRect other, UINT pageNumber)
{
    return Draw80x60Thumbnail(context, cell, Color(PageColourFromCOLORREF(fill)), Color(PageColourFromCOLORREF(frame)),
                              selected, other, pageNumber);
}

void CPagePictures::DrawOutlinedPageNumber(KXGraphicsContext* context, CRect rect, UINT pageNumber)
{
    if (context == nullptr)
        return;
    // "%d" of the number: the digits are plain ASCII.
    const std::string digits = std::to_string(static_cast<int32_t>(pageNumber));
    const std::u16string text(digits.begin(), digits.end());
    // The number's box starts 3 pixels in from the thumbnail's left edge, spans the rest of its
    // width and is 20 pixels high.
    RectF target(static_cast<float>(rect.left + 3), static_cast<float>(rect.top), static_cast<float>(rect.Width() - 3),
                 20.0f);
    CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(target, rect);
    const KXFont font(CAtlString(u"Arial"), 10.0f, FontStyleRegular, 3);
    DrawTextHelper::DrawWhiteOutlinedText(context, &font, CLayoutManager::GetStringFormat(), 0xFF000000u, text.c_str(),
                                          target);
}

void CPagePictures::SynchronizeMultiSizeThumbnail(int width, int height, bool keepProportions)
{
    if (width <= 0 || height <= 0)
        return;
    const float pageHeight = static_cast<float>(m_page.GetPageHeight());
    float scale = 0;
    int w = width;
    int h = height;
    // When the page is relatively wider than the box, its width fills the box; otherwise its
    // height does. Example: a 100 by 100 box and a page half as wide as tall take the else branch,
    // giving w = 50.
    if (kPageWidthF / pageHeight > static_cast<float>(width) / static_cast<float>(height)) {
        scale = static_cast<float>(width) / kPageWidthF;
        h = static_cast<int>(pageHeight * scale);
    } else {
        scale = static_cast<float>(height) / pageHeight;
        w = static_cast<int>(kPageWidthF * scale);
    }
    // Without kept proportions the bitmap takes the box's size, but the scale stays the fitted
    // one. The page is then drawn at its proportional size on a larger background.
    if (!keepProportions) {
        w = width;
        h = height;
    }
    // A page squeezed into a very flat or narrow box still gets a pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The bitmap is recreated only on a size change; otherwise the old one is painted over.
    if (m_multiSize == nullptr || m_multiSize->GetWidth() != static_cast<UINT>(w) ||
        m_multiSize->GetHeight() != static_cast<UINT>(h))
        m_multiSize = std::make_unique<KXBitmap>(w, h);
    KXGraphicsContext context(m_multiSize.get());
    KXSolidBrush background{Color(PageColourFromCOLORREF(m_page.GetBackgroundColor()))};
    // Filling the requested box covers the whole bitmap, which is never larger than it.
    IgnoreResult(context.FillRectangle(&background, 0, 0, width, height), kPaintingGoesOn);
    IgnoreResult(context.ScaleTransform(scale, scale), kPaintingGoesOn);
    IgnoreResult(context.SetSmoothingMode(kSmoothingAntiAlias), kPaintingGoesOn);
    // The multi-size thumbnail is drawn without the screen shade.
    DrawAnnotationsOnThumbnail(context, false);
}

void CPagePictures::DeleteMultiSizeThumbnail()
{
    m_multiSize.reset();
}

CRect CPagePictures::GetMultiSizeThumbnailRect(CRect cell) const
{
    // With no bitmap the result is an empty rectangle at the cell's centre.
    const int w = m_multiSize != nullptr ? static_cast<int>(m_multiSize->GetWidth()) : 0;
    const int h = m_multiSize != nullptr ? static_cast<int>(m_multiSize->GetHeight()) : 0;
    const int x = (cell.Width() - w) / 2 + cell.left;
    const int y = (cell.Height() - h) / 2 + cell.top;
    return CRect(x, y, x + w, y + h);
}

CRect CPagePictures::DrawMultiSizeThumbnail(KXGraphicsContext* context, CRect cell, COLORREF fill, COLORREF frame)
{
    const CRect r = GetMultiSizeThumbnailRect(cell);
    if (context == nullptr)
        return r;
    IgnoreResult(context->SetSmoothingMode(kSmoothingAntiAlias), kPaintingGoesOn);
    // kNoColour skips the fill; the frame below follows the same rule.
    if (fill != kNoColour) {
        KXSolidBrush brush{Color(PageColourFromCOLORREF(fill))};
        IgnoreResult(context->FillRectangle(&brush, MakeRectF(cell)), kPaintingGoesOn);
    }
    if (m_multiSize != nullptr)
        IgnoreResult(context->DrawImage(m_multiSize.get(), MakeRectF(r)), kPaintingGoesOn);
    if (frame != kNoColour) {
        KXPen pen(Color(PageColourFromCOLORREF(frame)), 1.0f);
        IgnoreResult(context->DrawRectangle(&pen, MakeRectF(r)), kPaintingGoesOn);
    }
    return r;
}
