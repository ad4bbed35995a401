/*
 * Draws the arrow button's face. On each paint, paintEvent has ControlDrawing render DrawArrow
 * into a fresh image at the widget's current size and pixel ratio, then paints the standard bevel
 * with that image on top. DrawArrow is static and keeps no state, so its picture depends only on
 * the size it is given.
 */
#include "controls/ArrowButton.h"

#include "controls/ControlDrawing.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

namespace {

// The disc stands this far inside the button, the arrow this far inside it.
constexpr float kDiscInset = 4.0f;
// Measured in points. The shaft stops this far in from the disc's left and right edges, and the
// head's ends this far in from its top and bottom.
constexpr float kShaftInset = 3.0f;
constexpr float kHeadInset = 4.0f;
constexpr ARGB kLightGreen = 0xFF00FF00u;
constexpr ARGB kDarkGreen = 0xFF003200u;
constexpr float kOutlineWidth = 0.5f;
constexpr float kArrowWidth = 2.5f;

} // namespace

ArrowButton::ArrowButton(const QRect& frame, QWidget* parent) : QAbstractButton(parent)
{
    setGeometry(frame);
}

void ArrowButton::DrawArrow(KXGraphicsContext& context, const QSize& size)
{
    const auto w = static_cast<float>(size.width());
    const auto h = static_cast<float>(size.height());
    // The disc fills the button less 4 points on every side and is an ellipse when the button
    // isn't square. For example, a 30 by 30 button gets a disc at (4, 4) that is 22 by 22.
    const RectF disc(kDiscInset, kDiscInset, w - 2.0f * kDiscInset, h - 2.0f * kDiscInset);
    const KXLinearGradientBrush shade(disc, Color(kLightGreen), Color(kDarkGreen), LinearGradientModeForwardDiagonal);
    // Each status goes to IgnoreResult rather than being checked, so a failed step does not stop
    // the later ones from drawing.
    IgnoreResult(context.FillEllipse(&shade, disc), kPaintingGoesOn);
    const KXPen outline(Color(Color::Black), kOutlineWidth);
    IgnoreResult(context.DrawEllipse(&outline, disc), kPaintingGoesOn);

    // Round caps and joins make the three strokes meet at the tip in one rounded point.
    KXPen arrow(Color(Color::White), kArrowWidth);
    IgnoreResult(arrow.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(arrow.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(arrow.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    // In the 30 by 30 example, the tip is at 4 + 22 − 3 = 23. The shaft runs from x 7 to x 23 at y
    // 15, and the head's two strokes run from (23, 15) back to (15, 8) and (15, 22).
    const float middle = h / 2.0f;
    const float tip = disc.X + disc.Width - kShaftInset;
    IgnoreResult(context.DrawLine(&arrow, disc.X + kShaftInset, middle, tip, middle), kPaintingGoesOn);
    IgnoreResult(context.DrawLine(&arrow, tip, middle, w / 2.0f, disc.Y + kHeadInset), kPaintingGoesOn);
    IgnoreResult(context.DrawLine(&arrow, tip, middle, w / 2.0f, disc.Y + disc.Height - kHeadInset), kPaintingGoesOn);
}

void ArrowButton::paintEvent(QPaintEvent*)
{
    // The picture is redrawn on every paint, so a change of size or screen needs no kept image.
    ControlDrawing::PaintButtonWithPicture(
        *this, ControlDrawing::DrawPicture(size(), devicePixelRatioF(),
                                           [this](KXGraphicsContext& context) { DrawArrow(context, size()); }));
}
