// Painting the side-by-side view, whole or one page at a time.
#include "pageengine/PagePairPainter.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/PagePairGeometry.h"

namespace {

constexpr ARGB kBackground = 0xFFA9A9A9;
// The background fill reaches past the view's top-left corner.
constexpr float kBackgroundOverhang = 5.0f;
constexpr ARGB kPageFrame = 0xFFD3D3D3;
constexpr ARGB kActivePageFrame = 0xFFCD5C5C;
constexpr float kFrameWidth = 3.0f;
// Passed to SetClip so the page rectangle narrows the clip already set to the dirty rectangle
// instead of replacing it.
constexpr eKXCombineMode kCombineIntersect = 1;

} // namespace

// Keeps references only: the geometry and the page array must outlive the painter, and each paint
// reads them afresh.
CPagePairPainter::CPagePairPainter(const CPagePairGeometry& geometry, const CAtlArray<CDualWhiteboardPage*>& pages)
    : m_geometry(geometry), m_pages(pages)
{}

CPagePairPainter::~CPagePairPainter() = default;

void CPagePairPainter::SetPinPageAndIcon(bool pinned, KXImage* icon)
{
    m_bPinned = pinned;
    // The painter keeps a clone of its own, so the caller keeps ownership of icon.
    if (icon != nullptr)
        m_pPinIcon.reset(icon->Clone());
}

void CPagePairPainter::NotePageRedraw(int index)
{
    // Also allows the partial paint, which AllowPageRedraw(false) can withdraw before the next
    // paint.
    m_nPartialRedrawPage = index;
    m_bPartialRedrawAllowed = true;
}

void CPagePairPainter::Paint(KXGraphicsContext& ctx, CRect dirty, int count, int pressPage, int activePage)
{
    // This outer save is restored just before the frames, so the pin icons are drawn within its
    // state and the frames outside it.
    IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
    KXSolidBrush background{Color(kBackground)};
    const RectF everything(-kBackgroundOverhang, -kBackgroundOverhang,
                           static_cast<float>(m_geometry.GetViewWidth()) + kBackgroundOverhang,
                           static_cast<float>(m_geometry.GetViewHeight()) + kBackgroundOverhang);
    const CAtlArray<RectF>& rects = m_geometry.GetPageRects();
    const CAtlArray<RectF>& visible = m_geometry.GetVisibleParts();
    const int partial = m_nPartialRedrawPage;
    // A lone page repaint needs a page inside count, permission, an earlier whole paint and a
    // placed page; page 1 noted while count is 1 falls back to painting everything.
    const bool canRedrawAlone =
        partial >= 0 && partial < count && m_bPartialRedrawAllowed && m_bFullyDrawn && m_geometry.IsPlaced(partial);
    if (canRedrawAlone) {
        const auto at = static_cast<UINT>(partial);
        IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
        IgnoreResult(ctx.SetClip(RectF(static_cast<float>(dirty.left), static_cast<float>(dirty.top),
                                       static_cast<float>(dirty.Width()), static_cast<float>(dirty.Height()))),
                     kPaintingGoesOn);
        IgnoreResult(ctx.SetClip(rects[at], kCombineIntersect), kPaintingGoesOn);
        // The background goes down first so that whatever the page's drawing leaves untouched
        // inside the clip is cleared.
        IgnoreResult(ctx.FillRectangle(&background, everything), kPaintingGoesOn);
        m_pages[at]->DrawRectInRect(ctx, visible[at], rects[at]);
        IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        // The request is used up by one paint; the next one is full unless NotePageRedraw comes
        // again.
        m_nPartialRedrawPage = -1;
        m_bPartialRedrawAllowed = false;
    } else {
        IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
        // A full paint ignores any clip and fills the whole view, overhang included.
        IgnoreResult(ctx.ResetClip(), kPaintingGoesOn);
        IgnoreResult(ctx.FillRectangle(&background, everything), kPaintingGoesOn);
        IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<UINT>(i);
            // A page without a visible part is not painted, though its frame may still be drawn.
            if (!m_geometry.IsPlaced(i))
                continue;
            IgnoreResult(ctx.SaveContext(), kPaintingGoesOn);
            IgnoreResult(ctx.SetClip(rects[at]), kPaintingGoesOn);
            m_pages[at]->DrawRectInRect(ctx, visible[at], rects[at]);
            IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
        }
        // Only a full paint sets this, which lets later requests paint one page alone.
        m_bFullyDrawn = true;
    }
    DrawPinIcons(ctx);
    IgnoreResult(ctx.RestoreContext(), kPaintingGoesOn);
    DrawPageFrames(ctx, count, pressPage, activePage);
}

void CPagePairPainter::DrawPinIcons(KXGraphicsContext& ctx) const
{
    const CAtlArray<RectF>& rects = m_geometry.GetPageRects();
    if (!m_bPinned || m_pPinIcon == nullptr || rects.IsEmpty())
        return;
    // The two top corners of the pinned page, the left one when shown.
    const RectF& pinned = rects.GetCount() >= 2 ? rects[1] : rects[0];
    const auto w = static_cast<float>(m_pPinIcon->GetWidth());
    const auto h = static_cast<float>(m_pPinIcon->GetHeight());
    IgnoreResult(ctx.DrawImage(m_pPinIcon.get(), RectF(pinned.X, pinned.Y, w, h)), kPaintingGoesOn);
    IgnoreResult(ctx.DrawImage(m_pPinIcon.get(), RectF(pinned.X + pinned.Width - w, pinned.Y, w, h)), kPaintingGoesOn);
}

void CPagePairPainter::DrawPageFrames(KXGraphicsContext& ctx, int count, int pressPage, int activePage) const
{
    const CAtlArray<RectF>& rects = m_geometry.GetPageRects();
    // Frames are drawn without a clip, so they appear whole even after a partial paint.
    IgnoreResult(ctx.ResetClip(), kPaintingGoesOn);
    KXPen frame{Color(kPageFrame), kFrameWidth};
    for (int i = 0; i < count && static_cast<UINT>(i) < rects.GetCount(); ++i)
        IgnoreResult(ctx.DrawRectangle(&frame, rects[static_cast<UINT>(i)]), kPaintingGoesOn);
    // Example: pressPage 3 with two rectangles is out of range, so the active page gets the red
    // frame; if that is out of range too, no page is marked.
    const int marked = pressPage >= 0 && static_cast<UINT>(pressPage) < rects.GetCount() ? pressPage : activePage;
    if (marked >= 0 && static_cast<UINT>(marked) < rects.GetCount()) {
        KXPen active{Color(kActivePageFrame), kFrameWidth};
        IgnoreResult(ctx.DrawRectangle(&active, rects[static_cast<UINT>(marked)]), kPaintingGoesOn);
    }
}
