/*
 * Paints the pictures of menu items: line-cap and dash-style samples with a checkmark column, and
 * an eraser cell. Each line item has a direct form that draws on the caller's context and a bitmap
 * form that runs the same helper into a new picture through DrawIntoBitmap and NewPictureBitmap.
 * The overloads taking throughBitmap choose between the two, and DrawAndDeletePicture blits a
 * bitmap and frees it. The direct forms turn on anti-aliasing only for their own drawing, through
 * CSmoothingScope. The caller owns every bitmap returned.
 */
#include "pageengine/MenuPaintingHelper.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/LayoutManager.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "pageengine/AnnotationGUIHelper.h"

#include <memory>

namespace {

// The drawing library's anti-aliased smoothing.
constexpr eKXSmoothingMode kAntiAlias = 2;
// The Windows colour index of menu text.
constexpr int kMenuTextColorIndex = 7;
constexpr ARGB kOpaqueBlack = 0xFF000000u;
// How far the line-end samples stay from the picture's sides.
constexpr int kCapMargin = 15;
constexpr int kNarrowMargin = 8;

// The check column at the left of the line pictures.
CRect LineCheckColumn(const CRect& rect)
{
    // The column spans the rectangle's full height and m_CHECKMARK_WIDTH from its left side.
    return CRect(rect.left, rect.top, rect.left + CMenuPaintingHelper::m_CHECKMARK_WIDTH, rect.bottom);
}

// Turns anti-aliasing on for a picture and puts the caller's mode back.
class CSmoothingScope
{
public:
    // The context must not be null, and the helpers check this before making a scope. The
    // destructor puts back the saved mode, so a caller's context leaves the helper in the mode it
    // came in.
    explicit CSmoothingScope(KXGraphicsContext* context) : m_context(context), m_mode(context->GetSmoothingMode())
    {
        IgnoreResult(m_context->SetSmoothingMode(kAntiAlias), kPaintingGoesOn);
    }
    ~CSmoothingScope() { IgnoreResult(m_context->SetSmoothingMode(m_mode), kPaintingGoesOn); }
    // Copying is deleted so the saved mode is restored exactly once.
    CSmoothingScope(const CSmoothingScope&) = delete;
    CSmoothingScope& operator=(const CSmoothingScope&) = delete;

private:
    KXGraphicsContext* m_context;
    eKXSmoothingMode m_mode;
};

// Draws into a new bitmap of the rectangle's size with the direct form, the
// rectangle moved to the origin.
template <typename Draw>
KXBitmap* DrawIntoBitmap(CRect rect, Draw draw)
{
    // The context is declared after the bitmap, so on the early return it is destroyed first. It
    // is reset before the bitmap is released, so drawing has ended before the caller takes the
    // picture. The result is null for an empty rectangle or when no context could be made.
    KXGraphicsContext* raw = nullptr;
    std::unique_ptr<KXBitmap> picture(CMenuPaintingHelper::NewPictureBitmap(rect, &raw));
    std::unique_ptr<KXGraphicsContext> context(raw);
    if (!picture || !context)
        return nullptr;
    // The helper draws in the picture's own coordinates: a rectangle at (100, 40), 80 by 20, is
    // drawn as (0, 0, 80, 20).
    draw(context.get(), CRect(0, 0, rect.Width(), rect.Height()));
    context.reset();
    return picture.release();
}

} // namespace

Color CMenuPaintingHelper::OpaqueColor(COLORREF colour)
{
    // The red, green and blue bytes come from the colour, and alpha is set to 0xFF, so a system
    // colour always draws fully opaque.
    return Color(Color::MakeARGB(0xFF, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

void CMenuPaintingHelper::DrawBackground(KXGraphicsContext*, CRect, DMISEL, bool)
{}

Color CMenuPaintingHelper::DrawLineBackground(KXGraphicsContext&, CRect, bool, bool, bool, bool)
{
    return Color(0u);
}

void CMenuPaintingHelper::DrawCheckmarkWithColor(KXGraphicsContext* context, CRect rect, DMICHECK check, Color colour)
{
    if (context == nullptr || check != DMICHECK_CHECKED)
        return;
    const CPoint centre = rect.CenterPoint();
    const auto cx = static_cast<float>(centre.x);
    const auto cy = static_cast<float>(centre.y);
    KXPen pen(colour, 1.0f);
    // Three copies of the tick, each one pixel lower than the last, make a mark three pixels thick
    // out of a one-pixel pen.
    for (int i = 0; i < 3; ++i) {
        const auto down = static_cast<float>(i);
        // The tick is a short stroke down from 4 left of centre to 2 left of it, then a long
        // stroke up to 4 right of centre. The points go through the layout manager, with cx as the
        // centre, before they are drawn.
        PointF tick[] = {{cx - 4.0f, cy + 1.0f + down}, {cx - 2.0f, cy + 3.0f + down}, {cx + 4.0f, cy - 3.0f + down}};
        CLayoutManager::AdjustPointsAccordingToCurrentGUILang(tick, 3, cx);
        IgnoreResult(context->DrawLines(&pen, tick, 3), kPaintingGoesOn);
    }
}

void CMenuPaintingHelper::DrawCheckmark(KXGraphicsContext* context, CRect rect, DMICHECK check)
{
    // The checkmark takes the system menu text colour, made opaque.
    DrawCheckmarkWithColor(context, rect, check, OpaqueColor(GetSysColor(kMenuTextColorIndex)));
}

void CMenuPaintingHelper::DrawLineCap_Helper(KXGraphicsContext* context, CRect rect, eKXLineCap start, eKXLineCap end,
                                             bool, bool checked, bool, bool)
{
    if (context == nullptr)
        return;
    CSmoothingScope smoothing(context);
    KXPen pen(Color(kOpaqueBlack), 3.0f);
    // The caps live until the helper ends, past the line drawn with them. A null cap leaves that
    // end of the pen plain.
    const std::unique_ptr<KXCustomLineCap> startCap(CreateLineCap(start));
    const std::unique_ptr<KXCustomLineCap> endCap(CreateLineCap(end));
    if (startCap)
        IgnoreResult(pen.SetCustomStartCap(startCap.get()), kPaintingGoesOn);
    if (endCap)
        IgnoreResult(pen.SetCustomEndCap(endCap.get()), kPaintingGoesOn);
    // The line runs across the vertical middle, kCapMargin in from each side: in a rectangle at
    // the origin 100 wide and 41 high it goes from (15, 20) to (85, 20).
    const int y = rect.top + rect.Height() / 2;
    IgnoreResult(context->DrawLine(&pen, rect.left + kCapMargin, y, rect.right - kCapMargin, y), kPaintingGoesOn);
    DrawCheckmarkWithColor(context, LineCheckColumn(rect), CheckStateOf(checked), Color(kOpaqueBlack));
}

KXBitmap* CMenuPaintingHelper::DrawLineCap(CRect rect, eKXLineCap start, eKXLineCap end, bool flag1, bool checked,
                                           bool flag3, bool flag4)
{
    return DrawIntoBitmap(rect, [&](KXGraphicsContext* context, CRect area) {
        DrawLineCap_Helper(context, area, start, end, flag1, checked, flag3, flag4);
    });
}

void CMenuPaintingHelper::DrawLineCap(bool throughBitmap, KXGraphicsContext* context, CRect rect, eKXLineCap start,
                                      eKXLineCap end, bool flag1, bool checked, bool flag3, bool flag4)
{
    // Through a bitmap, the item is drawn into a picture of the rectangle's size and blitted at
    // its top-left corner. Otherwise it is drawn straight on the context, within the rectangle.
    if (throughBitmap)
        DrawAndDeletePicture(context, rect, DrawLineCap(rect, start, end, flag1, checked, flag3, flag4));
    else
        DrawLineCap_Helper(context, rect, start, end, flag1, checked, flag3, flag4);
}

void CMenuPaintingHelper::DrawDashStyleItem_Helper(KXGraphicsContext* context, CRect rect, eKXDashStyle style, bool,
                                                   bool checked, bool wideMargin1, bool wideMargin2)
{
    if (context == nullptr)
        return;
    CSmoothingScope smoothing(context);
    KXPen pen(Color(kOpaqueBlack), 2.0f);
    IgnoreResult(pen.SetDashStyle(style), kPaintingGoesOn);
    // Either wide flag gives kCapMargin on both sides, and neither gives kNarrowMargin: an item
    // 100 wide is then drawn from 8 to 92.
    const int margin = wideMargin1 || wideMargin2 ? kCapMargin : kNarrowMargin;
    const int y = rect.top + rect.Height() / 2;
    IgnoreResult(context->DrawLine(&pen, rect.left + margin, y, rect.right - margin, y), kPaintingGoesOn);
    DrawCheckmarkWithColor(context, LineCheckColumn(rect), CheckStateOf(checked), Color(kOpaqueBlack));
}

KXBitmap* CMenuPaintingHelper::DrawDashStyleItem(CRect rect, eKXDashStyle style, bool flag1, bool checked,
                                                 bool wideMargin1, bool wideMargin2)
{
    return DrawIntoBitmap(rect, [&](KXGraphicsContext* context, CRect area) {
        DrawDashStyleItem_Helper(context, area, style, flag1, checked, wideMargin1, wideMargin2);
    });
}

void CMenuPaintingHelper::DrawDashStyleItem(bool throughBitmap, KXGraphicsContext* context, CRect rect,
                                            eKXDashStyle style, bool flag1, bool checked, bool wideMargin1,
                                            bool wideMargin2)
{
    if (throughBitmap)
        DrawAndDeletePicture(context, rect, DrawDashStyleItem(rect, style, flag1, checked, wideMargin1, wideMargin2));
    else
        DrawDashStyleItem_Helper(context, rect, style, flag1, checked, wideMargin1, wideMargin2);
}

KXBitmap* CMenuPaintingHelper::NewPictureBitmap(CRect rect, KXGraphicsContext** context)
{
    *context = nullptr;
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return nullptr;
    auto picture = std::make_unique<KXBitmap>(rect.Width(), rect.Height());
    std::unique_ptr<KXGraphicsContext> made(KXGraphicsContext::FromImage(picture.get()));
    // Without a context the bitmap is freed by its unique_ptr and null is returned.
    if (!made)
        return nullptr;
    IgnoreResult(made->SetSmoothingMode(kAntiAlias), kPaintingGoesOn);
    *context = made.release();
    return picture.release();
}

void CMenuPaintingHelper::DrawAndDeletePicture(KXGraphicsContext* context, CRect rect, KXBitmap* picture)
{
    // Ownership is taken first, so the picture is freed even when there is no context to draw it
    // on. A null picture, such as one for an empty rectangle, draws nothing.
    const std::unique_ptr<KXBitmap> owned(picture);
    if (context == nullptr || !owned)
        return;
    IgnoreResult(context->DrawImage(owned.get(), rect.left, rect.top), kPaintingGoesOn);
}

KXBitmap* CMenuPaintingHelper::DrawEraserMenuItem(KXBitmap* eraser, CRect rect, DMICHECK check, DMISEL selection)
{
    // An empty rectangle gives no picture.
    if (rect.IsRectEmpty())
        return nullptr;
    auto picture = std::make_unique<KXBitmap>(rect.Width(), rect.Height());
    std::unique_ptr<KXGraphicsContext> context(KXGraphicsContext::FromImage(picture.get()));
    if (!context)
        return nullptr;
    const CRect cell(0, 0, rect.Width(), rect.Height());
    // The cell frame is drawn first and gives back the area left inside it, in which the eraser is
    // centred.
    const CRect rest = CAnnotationGUIHelper::DrawCellFrame(context.get(), cell, check, selection);
    if (eraser != nullptr) {
        const int width = static_cast<int>(eraser->GetWidth());
        const int height = static_cast<int>(eraser->GetHeight());
        // The eraser is centred with integer halves: in a 40 by 30 area a 20 by 20 eraser is drawn
        // 10 right and 5 down from the area's corner. An eraser larger than the area gets a
        // negative offset and overlaps the frame.
        IgnoreResult(
            context->DrawImage(eraser, rest.left + (rest.Width() - width) / 2, rest.top + (rest.Height() - height) / 2),
            kPaintingGoesOn);
    }
    // The context is destroyed before the bitmap passes to the caller.
    context.reset();
    return picture.release();
}
