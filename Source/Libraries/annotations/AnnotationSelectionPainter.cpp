/*
 * Draws the marks around a selected or pointed-at object: the dashed selection frame with its
 * handles and context button, a soft highlight, the link and sound badges, and a pulsing box
 * showing a live link or sound. Each drawer saves the context's transform, applies the object's
 * selection matrix and restores the transform on return. Badges come from the host services and
 * are left out while pAnnotationResource_G is null.
 */
#include "annotations/AnnotationSelectionPainter.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationHandles.h"
#include "annotations/AnnotationResource.h"
#include "annotations/AnnotationTick.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"

namespace {

// Opaque green, used for the highlighted rotation handle and for the link pulse.
constexpr ARGB kGreen = 0xFF008000u;
// The system colour of button faces.
constexpr int kButtonFaceColor = 15;

void DrawBadgeByKind(IAnnotationResource* host, KXGraphicsContext* context, tagLINK_TYPE kind, RectF at)
{
    // Any link kind other than web or file gets the page link badge.
    if (kind == LINK_TYPE_WEB)
        host->DrawLinkIcon(context, at);
    else if (kind == LINK_TYPE_FILE)
        host->DrawFileLinkIcon(context, at);
    else
        host->DrawPageLinkIcon(context, at);
}

} // namespace

HRESULT CAnnotationSelectionPainter::DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom,
                                                                  DWORD requestMask, bool highlighted) const
{
    if (context == nullptr)
        return E_POINTER;
    CMatrixRestore restore(context);
    m_object.Frame().ApplySelectionDrawingMatrix(context);

    const LONG locks = m_object.m_lockFlags;
    KXSolidBrush white{Color(Color::White)};
    KXPen black(Color(Color::Black), 1.0f / zoom);
    // A locked or cloner object gets a faint frame with alpha 64. The frame is blue when
    // highlighted and black otherwise, and its width of 1/zoom keeps it one screen unit wide.
    const BYTE frameAlpha = locks == 0 && !m_object.m_cloner ? 255 : 64;
    KXPen frame(Color(frameAlpha, 0, 0, highlighted ? 255 : 0), 1.0f / zoom);
    IgnoreResult(frame.SetDashStyle(DashStyleDash), kPaintingGoesOn);

    const CAnnotationHandles handles(m_object);
    PointF resize;
    PointF rotation;
    RectF selection;
    handles.MakeResizeHandles(zoom, resize, selection, rotation);
    IgnoreResult(context->DrawRectangle(&frame, selection), kPaintingGoesOn);
    // Each handle is drawn only when requestMask asks for it and no lock forbids it.
    if (!(locks & LOCK_NO_RESIZE) && (requestMask & HITTEST_RESIZE)) {
        IgnoreResult(context->FillEllipse(&white, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&black, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
    }
    if (!(locks & LOCK_NO_ROTATE) && (requestMask & HITTEST_ROTATE)) {
        KXSolidBrush handle{Color(highlighted ? kGreen : ANNOTATION_HATCHCOLOR2)};
        // The rotation handle hangs by a dashed line from the middle of the selection's top edge.
        IgnoreResult(context->DrawLine(&frame, rotation, PointF(selection.X + selection.Width / 2.0f, selection.Y)),
                     kPaintingGoesOn);
        IgnoreResult(context->FillEllipse(&handle, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&black, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
    }
    // The context button is drawn only when the selection is big enough to recognise at this zoom.
    if (handles.IsBigEnoughForRecognition(zoom) && (requestMask & HITTEST_CONTEXT_BUTTON))
        DrawDropdownButton(context, zoom, m_object.GetContextButtonLocation(zoom));
    return S_OK;
}

void CAnnotationSelectionPainter::DrawDropdownButton(KXGraphicsContext* context, float zoom, PointF at) const
{
    // kNoContextButton in both coordinates means the object has no button.
    if (context == nullptr || (at.X == kNoContextButton && at.Y == kNoContextButton))
        return;
    CMatrixRestore restore(context);
    // The button is drawn in screen pixels, whatever the zoom.
    IgnoreResult(context->ScaleTransform(1.0f / zoom, 1.0f / zoom), kPaintingGoesOn);
    // After the 1/zoom scale one unit is one pixel, so the point is multiplied by zoom and moved 8
    // up and left to centre the 16-pixel button. At (50, 20) and zoom 2, the corner is (92, 32).
    const PointF topLeft(at.X * zoom - 8.0f, at.Y * zoom - 8.0f);
    const COLORREF face = GetSysColor(kButtonFaceColor);
    const bool cloner = m_object.m_cloner;
    const LONG locks = m_object.m_lockFlags;
    DrawContextButton(context, Color(GetRValue(face), GetGValue(face), GetBValue(face)), topLeft, 16,
                      locks == 0 && !cloner);
    // A cloner badge takes precedence over a lock badge.
    if (pAnnotationResource_G != nullptr) {
        const RectF square(topLeft.X, topLeft.Y, 16.0f, 16.0f);
        if (cloner)
            pAnnotationResource_G->DrawClonerIcon(context, square);
        else if (locks != 0)
            pAnnotationResource_G->DrawLockIcon(context, square);
    }
}

HRESULT CAnnotationSelectionPainter::DrawAnnotationHighlight(KXGraphicsContext* context, float zoom) const
{
    if (context == nullptr)
        return E_POINTER;
    CMatrixRestore restore(context);
    m_object.Frame().ApplySelectionDrawingMatrix(context);
    const RectF selection = CAnnotationHandles(m_object).SelectionRect(zoom);
    // Three blue outlines go from widest and faintest to narrowest and densest, building a soft
    // glow. Their widths are not divided by zoom.
    const std::pair<ARGB, float> strokes[] = {{0x1E0000FFu, 7.0f}, {0x320000FFu, 3.0f}, {0x460000FFu, 1.0f}};
    for (const auto& [color, width] : strokes) {
        KXPen pen(Color(color), width);
        IgnoreResult(context->DrawRectangle(&pen, selection), kPaintingGoesOn);
    }
    return S_OK;
}

HRESULT CAnnotationSelectionPainter::DrawLink(KXGraphicsContext* context, float zoom) const
{
    const CAnnotationLinks& links = m_object.GetLinks();
    // Here a null context returns S_OK, unlike the other drawers, as does an object with no link
    // badge.
    if (context == nullptr || pAnnotationResource_G == nullptr || !links.HasLinkBadge())
        return S_OK;
    CMatrixRestore restore(context);
    m_object.Frame().ApplySelectionDrawingMatrix(context);
    DrawBadgeByKind(pAnnotationResource_G, context, links.GetLinkType(), m_object.GetLinkLocation(zoom));
    return S_OK;
}

HRESULT CAnnotationSelectionPainter::DrawSound(KXGraphicsContext* context, float zoom) const
{
    if (context == nullptr || pAnnotationResource_G == nullptr || !m_object.GetLinks().HasSoundBadge())
        return S_OK;
    CMatrixRestore restore(context);
    m_object.Frame().ApplySelectionDrawingMatrix(context);
    pAnnotationResource_G->DrawSoundIcon(context, m_object.GetSoundLocation(zoom));
    return S_OK;
}

HRESULT CAnnotationSelectionPainter::DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom,
                                                                 DWORD startTick) const
{
    if (context == nullptr)
        return E_POINTER;
    const CAnnotationLinks& links = m_object.GetLinks();
    const bool hasLink = !links.GetLink().IsEmpty();
    const bool hasSound = !links.GetSound().IsEmpty();
    if (!hasLink && !hasSound)
        return S_OK;
    CMatrixRestore restore(context);
    m_object.Frame().ApplySelectionDrawingMatrix(context);
    const RectF linkSquare = m_object.GetLinkLocation(zoom);
    if (pAnnotationResource_G != nullptr) {
        if (hasLink)
            DrawBadgeByKind(pAnnotationResource_G, context, links.GetLinkType(), linkSquare);
        // The sound badge is drawn into the link's square as well.
        if (links.HasSoundBadge())
            pAnnotationResource_G->DrawSoundIcon(context, linkSquare);
    }
    RectF pulse;
    // The pulse surrounds the badge of a link, or else a sound, whose launch value is 0. Otherwise
    // it surrounds the whole selection.
    if (hasLink && links.GetLinkLaunch() == 0)
        pulse = linkSquare;
    else if (hasSound && links.GetSoundLaunch() == 0)
        pulse = m_object.GetSoundLocation(zoom);
    else
        pulse = CAnnotationHandles(m_object).SelectionRect(zoom);
    DrawAnimation2(context, Color(kGreen), zoom, startTick, pulse);
    return S_OK;
}

int CAnnotationSelectionPainter::LinkAnimationGrowth(DWORD elapsed)
{
    // Clamping keeps the cast to int in range, and a start tick later than now wraps to a huge
    // DWORD that ends as 0. Growth rises and falls twice over 2500 ticks, peaking at 12. For
    // example, 600 gives 12, 900 gives (1250 - 900) / 50 = 7, 1500 gives 5 and 3000 gives 0.
    const int t = static_cast<int>(std::min<DWORD>(elapsed, 100000u));
    if (t <= 624)
        return t / 50;
    if (t <= 1250)
        return (1250 - t) / 50;
    if (t <= 1874)
        return (t - 1250) / 50;
    if (t <= 2500)
        return (2500 - t) / 50;
    return 0;
}

void CAnnotationSelectionPainter::DrawAnimation2(KXGraphicsContext* context, Color color, float zoom, DWORD startTick,
                                                 RectF rect)
{
    if (context == nullptr)
        return;
    const float growth = static_cast<float>(LinkAnimationGrowth(GetAnnotationTickCount() - startTick));
    const RectF grown = Inflated(rect, growth);
    // The fill keeps the colour's RGB but uses alpha 0x19, giving a faint wash.
    KXSolidBrush fill{Color((color.GetValue() & 0xFFFFFFu) | 0x19000000u)};
    IgnoreResult(context->FillRectangle(&fill, grown), kPaintingGoesOn);
    KXPen outline(color, 1.0f / zoom);
    const float pixel = 1.0f / zoom;
    // The outline's left and top edges sit one pixel outside the fill, while its right and bottom
    // edges lie on the fill's.
    IgnoreResult(context->DrawRectangle(
                     &outline, RectF(grown.X - pixel, grown.Y - pixel, grown.Width + pixel, grown.Height + pixel)),
                 kPaintingGoesOn);
}
