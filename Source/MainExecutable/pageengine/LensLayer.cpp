// The lens: view pixels to page units, the clicks beside the page, the
// arrow outside it and the grey margins.
#include "pageengine/LensLayer.h"

#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/PageRects.h"
#include "pageengine/PlatformServices.h"

namespace {

constexpr ARGB kMarginFill = 0xFFD3D3D3;
constexpr ARGB kPageEdge = 0xFF000000;
// The margin fills reach this far beyond the visible part on its outer sides.
constexpr int kMarginOverhang = 2;

} // namespace

namespace {

float ZoomOf(IWhiteboardPageUtilities* page)
{
    const float zoom = page != nullptr ? page->GetRawZoom() : 1.0f;
    // A zoom of 0 would send every point to infinity; the page never sets
    // one, so treat it as 1:1 rather than divide by it.
    return zoom > 0.0f ? zoom : 1.0f;
}

CRect VisiblePartOf(IDocumentUIState* state)
{
    return state != nullptr ? state->GetVisiblePartOfDocument() : CRect(0, 0, 0, 0);
}

} // namespace

CPoint ConvertFromWindowToDocumentCoordinates(IDocumentUIState* state, IWhiteboardPageUtilities* page, CPoint pt)
{
    const float zoom = ZoomOf(page);
    const CRect visible = VisiblePartOf(state);
    return CPoint(ClampToInt(static_cast<double>(pt.x) / zoom) + visible.left,
                  ClampToInt(static_cast<double>(pt.y) / zoom) + visible.top);
}

tagPOINTERPOINT ConvertFromWindowToDocumentCoordinates(IDocumentUIState* state, IWhiteboardPageUtilities* page,
                                                       const tagPOINTERPOINT& pt)
{
    const float zoom = ZoomOf(page);
    const CRect visible = VisiblePartOf(state);
    const PointF exact(static_cast<float>(static_cast<double>(pt.exact.X) / zoom + visible.left),
                       static_cast<float>(static_cast<double>(pt.exact.Y) / zoom + visible.top));
    return tagPOINTERPOINT{ConvertFromWindowToDocumentCoordinates(state, page, pt.whole), exact};
}

CLensLayer::CLensLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pDocumentUIState(state)
{}

CPoint CLensLayer::ToPage(tagPOINT pt) const
{
    return ConvertFromWindowToDocumentCoordinates(m_pDocumentUIState, m_pUtilities, CPoint(pt));
}

bool CLensLayer::IsBesidePage(const CPoint& doc)
{
    // One unsigned comparison covers both sides.
    return static_cast<uint32_t>(doc.x) > static_cast<uint32_t>(kPageWidth);
}

bool CLensLayer::IsTextEditing() const
{
    return m_pUtilities != nullptr && m_pUtilities->IsCurrentlyTextEditing();
}

bool CLensLayer::WantDragStart(tagPOINT pt)
{
    const CPoint doc = ToPage(pt);
    if (IsBesidePage(doc))
        return false;
    return CPageLayer::WantDragStart(doc);
}

HRESULT CLensLayer::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return CPageLayer::OnLButtonDragStart(stream, ctx, flags, ToPage(pt));
}

tagPOINTERPOINT CLensLayer::ToPage(const tagPOINTERPOINT& pt) const
{
    return ConvertFromWindowToDocumentCoordinates(m_pDocumentUIState, m_pUtilities, pt);
}

bool CLensLayer::KeepsPress(UINT flags, const CPoint& doc) const
{
    if ((flags & POINTER_RIGHT_BUTTON) != 0 || doc.x < 0)
        return true;
    // Right of the page only a text editor that reaches past it takes clicks.
    return doc.x > kPageWidth && !IsTextEditing();
}

HRESULT CLensLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action)
{
    const CPoint doc = ToPage(pt);
    if (KeepsPress(flags, doc))
        return S_OK;
    return CPageLayer::OnLButtonDown(stream, ctx, flags, doc, action);
}

HRESULT CLensLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return CPageLayer::OnLButtonUp(stream, ctx, flags, ToPage(pt));
}

HRESULT CLensLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return CPageLayer::OnMouseMove(stream, ctx, flags, ToPage(pt));
}

HRESULT CLensLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                  CURSORACTION& action)
{
    const tagPOINTERPOINT doc = ToPage(pt);
    if (KeepsPress(flags, doc.whole))
        return S_OK;
    return PassOnLButtonDown(stream, ctx, flags, doc, action);
}

HRESULT CLensLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return PassOnLButtonUp(stream, ctx, flags, ToPage(pt));
}

HRESULT CLensLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return PassOnMouseMove(stream, ctx, flags, ToPage(pt));
}

HRESULT CLensLayer::OnDoubleClick(tagPOINT pt)
{
    return CPageLayer::OnDoubleClick(ToPage(pt));
}

HRESULT CLensLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    const CPoint doc = ToPage(pt);
    CRect area(0, 0, 0, 0);
    if (m_pDocumentUIState != nullptr)
        area = m_pDocumentUIState->GetVisiblePartOfDocument();
    if (area.right > kPageWidth) {
        INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
        area = CRect(0, 0, kPageWidth, model != nullptr ? model->GetPageHeight() : 0);
    }
    if (area.PtInRect(doc) || IsTextEditing())
        return CPageLayer::SetCursor(services, doc);
    if (services != nullptr)
        services->SetCursor(PFCURSOR_ARROW);
    return S_OK;
}

HRESULT CLensLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    const CPoint doc = ToPage(pt);
    if (IsBesidePage(doc))
        return S_OK;
    return CPageLayer::OnRButtonDown(flags, doc);
}

void CLensLayer::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    CPageLayer::OnDragEnter(type, feedback, copy, ToPage(pt));
}

HRESULT CLensLayer::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    return CPageLayer::HandleDropOnContainer(type, ToPage(pt), files);
}

bool CLensLayer::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    return CPageLayer::IsDropOnContainer(type, ToPage(pt));
}

CPoint CLensLayer::RemoveDragDropFeedback(tagPOINT pt)
{
    return CPageLayer::RemoveDragDropFeedback(ToPage(pt));
}

bool CLensLayer::OnDropMoveMyAnnotations(tagPOINT pt)
{
    return CPageLayer::OnDropMoveMyAnnotations(ToPage(pt));
}

int32_t CLensLayer::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    return CPageLayer::OnDragOver(type, copy, ToPage(pt));
}

HRESULT CLensLayer::CreateFromChar(tagPOINT pt, UINT ch)
{
    return CPageLayer::CreateFromChar(ToPage(pt), ch);
}

void CLensLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (m_pDocumentUIState == nullptr)
        return;
    const CRect visible = m_pDocumentUIState->GetVisiblePartOfDocument();
    if (visible.left >= 0 && visible.right <= kPageWidth)
        return;
    const float zoom = m_pUtilities != nullptr ? m_pUtilities->GetRawZoom() : 1.0f;
    KXPen edge{Color(kPageEdge), zoom};
    KXSolidBrush margin{Color(kMarginFill)};
    const int top = visible.top - kMarginOverhang;
    const int height = visible.Height() + 2 * kMarginOverhang;
    if (visible.left < 0) {
        IgnoreResult(
            ctx.FillRectangle(&margin, visible.left - kMarginOverhang, top, kMarginOverhang - visible.left, height),
            kPaintingGoesOn);
        IgnoreResult(ctx.DrawLine(&edge, 0, visible.top, 0, visible.bottom), kPaintingGoesOn);
    }
    if (visible.right > kPageWidth) {
        IgnoreResult(ctx.FillRectangle(&margin, kPageWidth, top, visible.right - kPageWidth + kMarginOverhang, height),
                     kPaintingGoesOn);
        IgnoreResult(ctx.DrawLine(&edge, kPageWidth, visible.top, kPageWidth, visible.bottom), kPaintingGoesOn);
    }
}
