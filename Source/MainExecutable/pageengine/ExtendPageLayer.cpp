/*
 * Draws the extend-page caption near the page's bottom and makes it clickable. One box from
 * GetExtendPageRect, built from the page height and the render zoom, serves the drawing, the click
 * test and the cursor test, so all three agree on where the caption is. The caption's colour shows
 * whether the page can still grow and how dark its background is. A click on it asks the page
 * utilities to expand the page instead of passing the click on.
 */
#include "pageengine/ExtendPageLayer.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PageRects.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <cmath>

namespace {

// The caption's box on screen, in view pixels.
constexpr float kCaptionWidth = 100.0f;
constexpr float kCaptionHeight = 16.0f;
// The middle of the 800-unit page.
constexpr float kCaptionCentre = 400.0f;
// Page units between the box and the page's bottom edge.
constexpr float kCaptionBottomGap = 10.0f;
// Up to this height the page can still grow: the caption shows it.
constexpr int kLastGrowableHeight = 2199;
constexpr float kCaptionFontSize = 10.5f;
constexpr eKXUnit kCaptionFontUnit = 2;
constexpr eKXSFType kCaptionFormat = 1;
constexpr eKXStringAlignment kCentred = 1;
constexpr ARGB kCaptionOnLight = 0xFF0000FF;
constexpr ARGB kCaptionOnDark = 0xFFFFFFFF;
constexpr ARGB kCaptionFullPage = 0xFFB4B4B4;
constexpr DWORD kBlueBackground = 0x00FF0000;
constexpr DWORD kBlackBackground = 0;

} // namespace

CExtendPageLayer::CExtendPageLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CExactPointLayer(next), m_pUtilities(utilities), m_pDocumentUIState(state), m_strExtendPage(u"Extend Page")
{}

void CExtendPageLayer::SetExtendPageString(const CAtlString& text)
{
    if (!text.IsEmpty())
        m_strExtendPage = text;
}

int CExtendPageLayer::PageHeight()
{
    // Without utilities or a model the height is 0, which puts the box above the page's top: at
    // zoom 1 its top is 0 - 16 - 10 = -26.
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    return model != nullptr ? model->GetPageHeight() : 0;
}

float CExtendPageLayer::RenderZoom()
{
    const float zoom = m_pUtilities != nullptr ? m_pUtilities->GetRenderZoom() : 1.0f;
    // A page squeezed to nothing has no size on screen to keep; unit scale
    // keeps the caption's numbers finite.
    return zoom > 0.0f && std::isfinite(zoom) ? zoom : 1.0f;
}

RectF CExtendPageLayer::GetExtendPageRect()
{
    const float zoom = RenderZoom();
    const float width = kCaptionWidth / zoom;
    const float height = kCaptionHeight / zoom;
    // At zoom 2 on a page 1000 units tall: width 50, height 8, left 400 - 25 = 375, top 1000 - 8 -
    // 10 = 982.
    return RectF(width * -0.5f + kCaptionCentre, static_cast<float>(PageHeight()) - height - kCaptionBottomGap, width,
                 height);
}

bool CExtendPageLayer::IsOnCaption(tagPOINT pt)
{
    const RectF box = GetExtendPageRect();
    const float x = static_cast<float>(pt.x);
    const float y = static_cast<float>(pt.y);
    // The test is half-open, so a point on the right or bottom edge lies outside.
    return box.X <= x && x < box.X + box.Width && box.Y <= y && y < box.Y + box.Height;
}

void CExtendPageLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    // The caption lies over everything else on the page.
    if (m_pNextLayer != nullptr)
        m_pNextLayer->RefreshBackingStore(ctx, dirty);
    if (m_pUtilities == nullptr)
        return;
    ARGB colour = kCaptionOnLight;
    // Taller than kLastGrowableHeight means the page cannot grow, and that colour wins over the
    // background test.
    if (PageHeight() > kLastGrowableHeight) {
        colour = kCaptionFullPage;
    } else if (INotePageModel* model = m_pUtilities->GetNotePageModel(); model != nullptr) {
        const DWORD background = model->GetBackgroundColor();
        if (background == kBlueBackground || background == kBlackBackground)
            colour = kCaptionOnDark;
    }
    const RectF box = GetExtendPageRect();
    KXSolidBrush brush{Color(colour)};
    KXStringFormat format(kCaptionFormat);
    IgnoreResult(format.SetAlignment(kCentred), kPaintingGoesOn);
    // The font shrinks with the zoom as the box does: at zoom 2 its size is 5.25 in
    // kCaptionFontUnit.
    KXFont font(CAtlString(u"Arial"), kCaptionFontSize / RenderZoom(), FontStyleUnderline, kCaptionFontUnit);
    IgnoreResult(ctx.DrawString(m_strExtendPage.GetString(), m_strExtendPage.GetLength(), &font, box, &format, &brush),
                 kPaintingGoesOn);
}

HRESULT CExtendPageLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                             const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    // A click on the caption is consumed even when the page does not grow.
    if (m_pUtilities != nullptr && IsOnCaption(pt.whole)) {
        IgnoreResult(m_pUtilities->ExpandPage(kExpandPageStep, true), "a page at its largest keeps its height");
        return S_OK;
    }
    return PassOnLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CExtendPageLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    // Off the caption, the base layer chooses the cursor.
    if (IsOnCaption(pt)) {
        if (services != nullptr)
            services->SetCursor(PFCURSOR_POINTING_HAND);
        return S_OK;
    }
    return CPageLayer::SetCursor(services, pt);
}
