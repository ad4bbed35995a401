/*
 * Draws a selected Flash object's frame and tests points against the same parts. Draw first calls
 * DrawShiftedBorder under the selection matrix for the dashed frame and the resize and rotation
 * handles. It then switches to the object's interior matrix for the move bar with its title and
 * for the menu button. For an object that may move, each part is raised by the title bar height
 * divided by the object's zoom, and the rotation handle and menu button rise further while the
 * title bar shows. The hit tests repeat that geometry, and SetTitleBar and SetupBorderless keep
 * m_fTitleBarHeight in step with the title bar flag.
 */
#include "activecontent/FlashWindowFrame.h"

#include "annotations/AnnotationTypes.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

namespace {

constexpr ARGB kGreen = 0xFF008000u;
constexpr ARGB kLightGrey = 0xFFD3D3D3u;
constexpr ARGB kMoveBarTop = 0x50000000u;
constexpr ARGB kMoveBarBottom = 0x80000000u;
// How far the handles and the menu button stand above the title bar.
constexpr float kRotationHandleRise = 16.0f;
constexpr float kMenuButtonRise = 6.5f;

bool IsNoButton(PointF at)
{
    // Both coordinates equal to kNoContextButton mark an object that has no button.
    return at.X == kNoContextButton && at.Y == kNoContextButton;
}

// The square of side side round the tested point, offset by offset; an
// object big enough for the click funnel gets one twice the side.
RectF TargetSquare(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom, float side, float offset)
{
    // With the offset half the side the square is centred on the point. For zoom 2, side 7, offset
    // 3.5 and point (100,50), the square is (96.5,46.5,7,7). The funnel turns it into
    // (93,43,14,14), still centred on (100,50).
    RectF square(point.X - offset, point.Y - offset, side, side);
    if (CAnnotationHandles(*object.object).IsBigEnoughForClickFunnel(zoom))
        square = RectF(square.X - side / 2.0f, square.Y - side / 2.0f, 2.0f * side, 2.0f * side);
    return square;
}

// The frame moves up with the title bar for an object the user may move.
bool MayMove(const tagFLASHFRAMEOBJECT& object)
{
    // A cloner may move whatever its lock flags.
    return object.cloner || (object.lockFlags & LOCK_NO_MOVE) == 0;
}

} // namespace

void CFlashWindowFrame::SetTitleBar(bool show)
{
    m_bShowTitleBar = show;
    // A hidden bar has height zero, so TitleBarShift gives 0 and nothing is raised.
    m_fTitleBarHeight = show ? kTitleBarHeight : 0.0f;
}

void CFlashWindowFrame::SetupBorderless()
{
    // Both title bar fields change together so that TitleBarShift stays zero.
    m_bShowTitleBar = false;
    m_fTitleBarHeight = 0.0f;
    m_bShowBorder = false;
}

float CFlashWindowFrame::TitleBarShift(const tagFLASHFRAMEOBJECT& object) const
{
    // For example, a height of 5 at object zoom 2 shifts by 2.5 page units.
    return m_fTitleBarHeight / object.objectZoom;
}

HRESULT CFlashWindowFrame::Draw(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom,
                                DWORD requestMask, bool active) const
{
    // With the border off nothing at all is drawn, not even the menu button, and the call still
    // succeeds.
    if (!m_bShowBorder)
        return S_OK;
    if (context == nullptr)
        return E_POINTER;
    // Written as a negation so that a NaN zoom is rejected too.
    if (!(zoom > 0.0f))
        return E_INVALIDARG;
    // The border sets and restores its own matrix, so it is drawn before the interior matrix
    // applies.
    DrawShiftedBorder(context, object, zoom, requestMask, active);
    CMatrixRestore restore(context);
    RectF clip(0.0f, 0.0f, 10000.0f, 10000.0f);
    object.object->Frame().ApplyInteriorDrawingMatrix(context, &clip);
    // DrawMoveRect checks the title bar flag itself; this test adds the mask.
    if (object.cloner || ((object.lockFlags & LOCK_NO_MOVE) == 0 && (requestMask & HITTEST_CONTEXT_BUTTON) != 0))
        DrawMoveRect(context, object, zoom);
    if (CAnnotationHandles(*object.object).IsBigEnoughForRecognition(zoom) &&
        (requestMask & HITTEST_CONTEXT_BUTTON) != 0) {
        PointF at = object.object->GetContextButtonLocation(zoom);
        // The button is raised only when it exists and the object may move. For height 5 at object
        // zoom 2 it rises 2.5, plus 3.25 while the bar shows.
        if (!IsNoButton(at) && MayMove(object)) {
            at.Y -= TitleBarShift(object);
            if (m_bShowTitleBar)
                at.Y -= kMenuButtonRise / object.objectZoom;
        }
        CAnnotationSelectionPainter(*object.object).DrawDropdownButton(context, zoom, at);
    }
    return S_OK;
}

void CFlashWindowFrame::DrawShiftedBorder(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom,
                                          DWORD requestMask, bool active) const
{
    CMatrixRestore restore(context);
    object.object->Frame().ApplySelectionDrawingMatrix(context);
    PointF resize;
    PointF rotation;
    RectF frame;
    CAnnotationHandles(*object.object).MakeResizeHandles(zoom, resize, frame, rotation);
    // The top moves up by the shift and the height grows by as much, so the bottom edge stays put.
    if (MayMove(object)) {
        frame.Y -= TitleBarShift(object);
        frame.Height += TitleBarShift(object);
    }

    // A plain object, with no lock flag and not a cloner, gets 255 as the first colour argument,
    // others 0x40. An inactive frame is black.
    const bool plain = object.lockFlags == 0 && !object.cloner;
    const Color frameColour = active ? Color(plain ? 255 : 0x40, 0, 0, 255) : Color(Color::Black);
    // Widths divided by the zoom keep lines and handles the same size whatever the zoom.
    KXPen outline(Color(Color::Black), 1.0f / zoom);
    KXPen framePen(frameColour, 1.0f / zoom);
    IgnoreResult(framePen.SetDashStyle(DashStyleDash), kPaintingGoesOn);
    IgnoreResult(context->DrawRectangle(&framePen, frame), kPaintingGoesOn);

    if ((object.lockFlags & LOCK_NO_RESIZE) == 0 && (requestMask & HITTEST_RESIZE) != 0) {
        KXSolidBrush white{Color(Color::White)};
        IgnoreResult(context->FillEllipse(&white, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&outline, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
    }
    if ((object.lockFlags & LOCK_NO_ROTATE) == 0 && (requestMask & HITTEST_ROTATE) != 0) {
        // The same raise as the border, so the handle stays above the raised frame. Its line runs
        // to the frame's top centre.
        if (MayMove(object)) {
            rotation.Y -= TitleBarShift(object);
            if (m_bShowTitleBar)
                rotation.Y -= kRotationHandleRise / object.objectZoom;
        }
        KXSolidBrush handle{Color(active ? kGreen : kLightGrey)};
        IgnoreResult(context->DrawLine(&framePen, rotation, PointF(frame.X + frame.Width / 2.0f, frame.Y)),
                     kPaintingGoesOn);
        // The circles are drawn after the line so that they cover its end.
        IgnoreResult(context->FillEllipse(&handle, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&outline, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
    }
}

RectF CFlashWindowFrame::CalculateMoveRect(const tagFLASHFRAMEOBJECT& object, float zoom) const
{
    const RectF& rect = object.object->GetRect();
    const float m = object.selectionMargin;
    // For rect.Y 100, zoom 2 and margin 4, top is 100 - 14 + 2 - 4 = 84, and the bar is 12 high
    // and 8 wider than the object.
    float top = rect.Y - 28.0f / zoom + m / zoom - m;
    // A bar that would start above zero starts at zero and keeps its height.
    if (top < 0.0f)
        top = 0.0f;
    return RectF(rect.X - 0.5f / zoom - m, top, rect.Width + 2.0f * m, 24.0f / zoom);
}

void CFlashWindowFrame::DrawMoveRect(KXGraphicsContext* context, const tagFLASHFRAMEOBJECT& object, float zoom) const
{
    // The same movability test as Draw, with the title bar flag added.
    if (!m_bShowTitleBar || (!object.cloner && (object.lockFlags & LOCK_NO_MOVE) != 0))
        return;
    const RectF bar = CalculateMoveRect(object, zoom);
    KXLinearGradientBrush shade(bar, Color(kMoveBarTop), Color(kMoveBarBottom), LinearGradientModeVertical);
    IgnoreResult(context->FillRectangle(&shade, bar), kPaintingGoesOn);
    DrawFlashTitle(context, bar, zoom, object.objectZoom);
}

void CFlashWindowFrame::DrawFlashTitle(KXGraphicsContext* context, RectF bar, float zoom, float objectZoom) const
{
    // With no title the shaded bar still shows, only empty.
    if (m_strTitle.IsEmpty())
        return;
    // Pixels as the unit, so that the title keeps its size on the screen.
    constexpr eKXUnit kUnitPixel = 2;
    KXFont font(CAtlString(u"Arial"), 15.0f / zoom, FontStyleBold, kUnitPixel);
    KXSolidBrush white{Color(Color::White)};
    KXStringFormat format;
    // The inset is measured with the object's zoom, while the font size uses the drawing zoom.
    const RectF layout(bar.X + 8.0f / objectZoom, bar.Y + 4.0f / objectZoom, bar.Width, bar.Height - 4.0f / objectZoom);
    IgnoreResult(context->DrawString(m_strTitle.GetString(), m_strTitle.GetLength(), &font, layout, &format, &white),
                 kPaintingGoesOn);
}

HITTEST CFlashWindowFrame::HitTestResizeHandles(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom,
                                                DWORD requestMask) const
{
    // With the border off or a zoom that is not positive, nothing is hit.
    if (!m_bShowBorder || !(zoom > 0.0f))
        return HITTEST_NONE;
    PointF resize;
    PointF rotation;
    RectF frame;
    CAnnotationHandles(*object.object).MakeResizeHandles(zoom, resize, frame, rotation);
    // Unlike the drawing, the cloner flag does not count here.
    if ((object.lockFlags & LOCK_NO_MOVE) == 0) {
        rotation.Y -= TitleBarShift(object);
        if (m_bShowTitleBar)
            rotation.Y -= kRotationHandleRise / object.objectZoom;
    }
    // A 14/zoom square centred on the tested point, doubled for objects big enough for the funnel.
    const RectF square = TargetSquare(object, point, zoom, 14.0f / zoom, 7.0f / zoom);
    // Resize is tested first, so it wins where both handles fall in the square.
    if ((requestMask & HITTEST_RESIZE) != 0 && Inside(square, resize))
        return HITTEST_RESIZE;
    if ((requestMask & HITTEST_ROTATE) != 0 && Inside(Inflated(square, 1.0f), rotation))
        return HITTEST_ROTATE;
    return HITTEST_NONE;
}

HITTEST CFlashWindowFrame::HitTestContextButton(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom) const
{
    // Below recognition size there is no button to hit, matching Draw.
    if (!(zoom > 0.0f) || !CAnnotationHandles(*object.object).IsBigEnoughForRecognition(zoom))
        return HITTEST_NONE;
    PointF at = object.object->GetContextButtonLocation(zoom);
    if (IsNoButton(at))
        return HITTEST_NONE;
    if (MayMove(object))
        at.Y -= TitleBarShift(object);
    // A 16/zoom square centred on the raised button location.
    return Inside(TargetSquare(object, at, zoom, 16.0f / zoom, 8.0f / zoom), point) ? HITTEST_CONTEXT_BUTTON
                                                                                    : HITTEST_NONE;
}

bool CFlashWindowFrame::IsOnMoveBar(const tagFLASHFRAMEOBJECT& object, PointF point, float zoom,
                                    DWORD requestMask) const
{
    // Both request bits must be set, not just one.
    constexpr DWORD kMoveBarRequest = HITTEST_CONTEXT_BUTTON | HITTEST_BODY;
    return m_bShowBorder && m_bShowTitleBar && (requestMask & kMoveBarRequest) == kMoveBarRequest && zoom > 0.0f &&
           Inside(CalculateMoveRect(object, zoom), point);
}
