// CAnnotationBase: the selection frame with its handles and context button,
// the highlight, the link and sound badges and the pulse of a link.
#include "annotations/AnnotationBase.h"

#include "annotations/AnnotationResource.h"
#include "annotations/AnnotationTick.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"

namespace {

// Opaque green: the rotation handle's fill when highlighted, and the colour of the link pulse.
constexpr ARGB kGreen = 0xFF008000u;
// The system colour of button faces.
constexpr int kButtonFaceColor = 15;

// Picks the badge icon by link kind: web and file links have their own icons, and any other kind
// gets the page-link icon.
void DrawBadgeByKind(IAnnotationResource* host, KXGraphicsContext* context, tagLINK_TYPE kind, RectF at)
{
    if (kind == LINK_TYPE_WEB)
        host->DrawLinkIcon(context, at);
    else if (kind == LINK_TYPE_FILE)
        host->DrawFileLinkIcon(context, at);
    else
        host->DrawPageLinkIcon(context, at);
}

} // namespace

HRESULT CAnnotationBase::DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                                      bool highlighted)
{
    if (context == nullptr)
        return E_POINTER;
    CMatrixRestore restore(context);
    ApplySelectionDrawingMatrix(context);

    KXSolidBrush white{Color(Color::White)};
    // A width of 1/zoom page units comes out as one screen pixel at every zoom, for example 0.5 at
    // zoom 2.
    KXPen black(Color(Color::Black), 1.0f / zoom);
    // The dashed frame is drawn at alpha 64 when the object has any lock flag or is a cloner, and
    // opaque otherwise; highlighting turns it from black to blue.
    const BYTE frameAlpha = m_lockFlags == 0 && !m_cloner ? 255 : 64;
    KXPen frame(Color(frameAlpha, 0, 0, highlighted ? 255 : 0), 1.0f / zoom);
    IgnoreResult(frame.SetDashStyle(DashStyleDash), kPaintingGoesOn);

    PointF resize;
    PointF rotation;
    RectF selection;
    // Handle positions come in unrotated object coordinates; the rotation applied above turns them
    // with the object.
    MakeResizeHandles(zoom, resize, selection, rotation);
    IgnoreResult(context->DrawRectangle(&frame, selection), kPaintingGoesOn);
    // Each handle is drawn only when the request asks for it and the lock flags allow that change.
    if (!(m_lockFlags & LOCK_NO_RESIZE) && (requestMask & HITTEST_RESIZE)) {
        IgnoreResult(context->FillEllipse(&white, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&black, Circle(resize, 14.0f / zoom)), kPaintingGoesOn);
    }
    if (!(m_lockFlags & LOCK_NO_ROTATE) && (requestMask & HITTEST_ROTATE)) {
        KXSolidBrush handle{Color(highlighted ? kGreen : ANNOTATION_HATCHCOLOR2)};
        // A line joins the rotation handle to the top middle of the selection frame.
        IgnoreResult(context->DrawLine(&frame, rotation, PointF(selection.X + selection.Width / 2.0f, selection.Y)),
                     kPaintingGoesOn);
        IgnoreResult(context->FillEllipse(&handle, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
        IgnoreResult(context->DrawEllipse(&black, Circle(rotation, 16.0f / zoom)), kPaintingGoesOn);
    }
    if (IsBigEnoughForRecognition(zoom) && (requestMask & HITTEST_CONTEXT_BUTTON))
        DrawDropdownButton(context, zoom, GetContextButtonLocation(zoom));
    return S_OK;
}

void CAnnotationBase::DrawDropdownButton(KXGraphicsContext* context, float zoom, PointF at)
{
    // The sentinel pair from GetContextButtonLocation means no place was found for the button, so
    // nothing is drawn.
    if (context == nullptr || (at.X == kNoContextButton && at.Y == kNoContextButton))
        return;
    // The current transform is saved in m_scratchMatrix and put back at the end, because the
    // scaling below changes the context itself.
    IgnoreResult(context->GetTransform(&m_scratchMatrix), kPaintingGoesOn);
    // The button is drawn in screen pixels, whatever the zoom.
    IgnoreResult(context->ScaleTransform(1.0f / zoom, 1.0f / zoom), kPaintingGoesOn);
    // After scaling by 1/zoom, page coordinates must be multiplied by zoom; taking 8 off centres
    // the 16-pixel button, so a location of (50, 20) at zoom 2 gives a top-left of (92, 32).
    const PointF topLeft(at.X * zoom - 8.0f, at.Y * zoom - 8.0f);
    const COLORREF face = GetSysColor(kButtonFaceColor);
    const bool plain = m_lockFlags == 0 && !m_cloner;
    DrawContextButton(context, Color(GetRValue(face), GetGValue(face), GetBValue(face)), topLeft, 16, plain);
    if (pAnnotationResource_G != nullptr) {
        const RectF square(topLeft.X, topLeft.Y, 16.0f, 16.0f);
        // A cloner shows its icon on the button in preference to the lock icon.
        if (m_cloner)
            pAnnotationResource_G->DrawClonerIcon(context, square);
        else if (m_lockFlags != 0)
            pAnnotationResource_G->DrawLockIcon(context, square);
    }
    IgnoreResult(context->SetTransform(&m_scratchMatrix), kPaintingGoesOn);
    IgnoreResult(m_scratchMatrix.Reset(), kPaintingGoesOn);
}

HRESULT CAnnotationBase::DrawAnnotationHighlight(KXGraphicsContext* context, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    CMatrixRestore restore(context);
    ApplySelectionDrawingMatrix(context);
    const RectF selection = SelectionRect(zoom);
    // Three strokes round the selection frame, 7, 3 and 1 units wide, drawn widest first so each
    // narrower one lands on the wider.
    const std::pair<ARGB, float> strokes[] = {{0x1E0000FFu, 7.0f}, {0x320000FFu, 3.0f}, {0x460000FFu, 1.0f}};
    for (const auto& [color, width] : strokes) {
        KXPen pen(Color(color), width);
        IgnoreResult(context->DrawRectangle(&pen, selection), kPaintingGoesOn);
    }
    return S_OK;
}

HRESULT CAnnotationBase::DrawLink(KXGraphicsContext* context, float zoom)
{
    // A missing context or resource, or an object without a link badge, returns S_OK with nothing
    // drawn.
    if (context == nullptr || pAnnotationResource_G == nullptr || !HasLinkBadge())
        return S_OK;
    CMatrixRestore restore(context);
    ApplySelectionDrawingMatrix(context);
    DrawBadgeByKind(pAnnotationResource_G, context, m_linkType, GetLinkLocation(zoom));
    return S_OK;
}

HRESULT CAnnotationBase::DrawSound(KXGraphicsContext* context, float zoom)
{
    if (context == nullptr || pAnnotationResource_G == nullptr || !HasSoundBadge())
        return S_OK;
    CMatrixRestore restore(context);
    ApplySelectionDrawingMatrix(context);
    pAnnotationResource_G->DrawSoundIcon(context, GetSoundLocation(zoom));
    return S_OK;
}

HRESULT CAnnotationBase::DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick)
{
    if (context == nullptr)
        return E_POINTER;
    if (m_link.IsEmpty() && m_sound.IsEmpty())
        return S_OK;
    CMatrixRestore restore(context);
    ApplySelectionDrawingMatrix(context);
    const RectF linkSquare = GetLinkLocation(zoom);
    if (pAnnotationResource_G != nullptr) {
        if (!m_link.IsEmpty())
            DrawBadgeByKind(pAnnotationResource_G, context, m_linkType, linkSquare);
        if (HasSoundBadge())
            pAnnotationResource_G->DrawSoundIcon(context, linkSquare);
    }
    RectF pulse;
    // The pulse goes on the link badge when a link with launch mode 0 exists, else on the sound
    // badge when a sound has mode 0, else on the whole selection frame.
    if (!m_link.IsEmpty() && m_linkLaunch == 0)
        pulse = linkSquare;
    else if (!m_sound.IsEmpty() && m_soundLaunch == 0)
        pulse = GetSoundLocation(zoom);
    else
        pulse = SelectionRect(zoom);
    DrawAnimation2(context, Color(kGreen), zoom, startTick, pulse);
    return S_OK;
}

int CAnnotationBase::LinkAnimationGrowth(DWORD elapsed)
{
    // Growth climbs one unit per 50 ticks to 12, falls back to 0, climbs and falls once more, then
    // stays 0 after 2500: 300 gives 6, 1000 gives 5, 2200 gives 6. The cap keeps the cast to int
    // in range.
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

void CAnnotationBase::DrawAnimation2(KXGraphicsContext* context, Color color, float zoom, DWORD startTick, RectF rect)
{
    if (context == nullptr)
        return;
    // Unsigned subtraction gives the right elapsed count even when the tick counter has wrapped
    // past startTick.
    const float growth = static_cast<float>(LinkAnimationGrowth(GetAnnotationTickCount() - startTick));
    const RectF grown = Inflated(rect, growth);
    // Keeps the colour's RGB bytes and sets the alpha byte to 0x19, giving a faint fill in the
    // outline colour.
    KXSolidBrush fill{Color((color.GetValue() & 0xFFFFFFu) | 0x19000000u)};
    IgnoreResult(context->FillRectangle(&fill, grown), kPaintingGoesOn);
    KXPen outline(color, 1.0f / zoom);
    const float pixel = 1.0f / zoom;
    // The outline starts one pixel further out on the left and top, while its right and bottom
    // edges stay on those of the fill.
    IgnoreResult(context->DrawRectangle(
                     &outline, RectF(grown.X - pixel, grown.Y - pixel, grown.Width + pixel, grown.Height + pixel)),
                 kPaintingGoesOn);
}
