// The extend-page button's caption: its font, its measured width and its
// painting.
#include "pageengine/PageExpandButton.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include <algorithm>

namespace {

// The extend-page caption's font.
constexpr float kExpandButtonFontSize = 10.5f;
constexpr eKXUnit kExpandButtonFontUnit = 2;
constexpr int kExpandButtonMinWidth = 120;
constexpr eKXSFType kCaptionFormat = 1;
constexpr eKXStringAlignment kCentred = 1;

} // namespace

CPageExpandButton::CPageExpandButton(const CAtlString& caption)
    : m_strCaption(caption), m_pFont(std::make_unique<KXFont>(CAtlString(u"Arial"), kExpandButtonFontSize,
                                                              FontStyleUnderline, kExpandButtonFontUnit))
{}

CPageExpandButton::~CPageExpandButton() = default;

void CPageExpandButton::Measure(KXGraphicsContext& ctx)
{
    m_nWidth = kExpandButtonMinWidth;
    RectF bounds;
    if (FAILED(ctx.MeasureString(m_strCaption.GetString(), m_strCaption.GetLength(), m_pFont.get(), PointF(0.0f, 0.0f),
                                 &bounds)))
        return;
    m_nWidth = std::max(m_nWidth, ClampToInt(bounds.Width));
}

void CPageExpandButton::Draw(KXGraphicsContext& ctx, const CRect& button, uint32_t colour) const
{
    // A caption outside the area being painted changes no pixel, and laying
    // its text out costs more than the rest of a small repaint (a pen's
    // move). The button's height around it leaves room for the glyphs.
    const auto reach = static_cast<float>(button.Height());
    const RectF around(static_cast<float>(button.left) - reach, static_cast<float>(button.top) - reach,
                       static_cast<float>(button.Width()) + 2 * reach, static_cast<float>(button.Height()) + 2 * reach);
    RectF painted;
    if (SUCCEEDED(ctx.GetVisibleClipBounds(&painted)) && !painted.IntersectsWith(around))
        return;
    KXSolidBrush brush{Color(colour)};
    KXStringFormat format(kCaptionFormat);
    IgnoreResult(format.SetAlignment(kCentred), kPaintingGoesOn);
    IgnoreResult(ctx.DrawString(m_strCaption.GetString(), m_strCaption.GetLength(), m_pFont.get(),
                                RectF(static_cast<float>(button.left), static_cast<float>(button.top),
                                      static_cast<float>(button.Width()), static_cast<float>(button.Height())),
                                &format, &brush),
                 kPaintingGoesOn);
}
