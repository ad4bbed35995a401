#include "pageengine/RectangleSelectionLayer.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/Color.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IToolManager.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/SelectedAnnotations.h"

#include <algorithm>

namespace {

// A band of at most this many page units each way is a click, not a band.
constexpr int kLargestClick = 4;
// The band's repaint reaches this far past it, and this far past its
// previous extent where it shrank, so that the frame leaves no trace.
constexpr int kBandRepaintMargin = 20;
constexpr int kBandShrinkMargin = 10;
constexpr ARGB kBandFill = 0x190000FF;
constexpr ARGB kBandFrame = 0xFF0000FF;
// What a click without moving may pick: bodies, links and sounds.
constexpr DWORD kClickHitMask = HITTEST_BODY | HITTEST_PARTIAL | HITTEST_LINK | HITTEST_SOUND;
// Tells the view that the press started a band.
constexpr CURSORACTION kCursorActionBand = 2;

// The cursor of each tool kind; none for TOOL_NONE.
bool CursorOfTool(TOOL tool, PFCURSOR& cursor)
{
    switch (tool) {
    case TOOL_SELECT:
        cursor = PFCURSOR_ARROW;
        return true;
    case TOOL_PEN:
        cursor = PFCURSOR_PEN;
        return true;
    case TOOL_HIGHLIGHTER:
        cursor = PFCURSOR_HIGHLIGHTER;
        return true;
    case TOOL_CREATIVE_PEN:
        cursor = PFCURSOR_CREATIVE_PEN;
        return true;
    case TOOL_TEXT:
        cursor = PFCURSOR_TEXT;
        return true;
    case TOOL_CONNECTOR:
        cursor = PFCURSOR_STRAIGHT_LINE;
        return true;
    case TOOL_SHAPE:
        cursor = PFCURSOR_SHAPE;
        return true;
    case TOOL_ERASER:
        cursor = PFCURSOR_ERASER;
        return true;
    default:
        return false;
    }
}

} // namespace

CRectangleSelectionLayer::CRectangleSelectionLayer(IToolManager* tools, IDocumentUIState*,
                                                   IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pToolManager(tools)
{}

bool CRectangleSelectionLayer::IsSelectionTool(short stream)
{
    return m_pToolManager != nullptr && m_pToolManager->GetCurrentTool(BoardNumberOfStream(stream)) == TOOL_SELECT;
}

float CRectangleSelectionLayer::RawZoom()
{
    return m_pUtilities->GetRawZoom();
}

// ------------------------------------------------------------ press, drag, release

HRESULT CRectangleSelectionLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                                CURSORACTION& action)
{
    ISelectedAnnotations* selection = m_pUtilities != nullptr ? m_pUtilities->GetSelectedAnnotations() : nullptr;
    if (!IsSelectionTool(stream) || selection == nullptr)
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    m_bNoMoveYet = true;
    action = kCursorActionBand;
    if ((flags & POINTER_COMMAND) != 0) {
        m_mode = BAND_TOGGLE;
    } else if ((flags & POINTER_SHIFT) != 0) {
        m_mode = BAND_ADD;
    } else {
        m_mode = BAND_REPLACE;
        selection->UnselectAll();
    }
    m_initialSelection.RemoveAll();
    for (UINT i = 0; i < selection->GetCount(); i++) {
        if (const CComPtr<IAnnotation4Base> object = selection->GetAt(i))
            m_initialSelection.Add(AnnotationIDOf(object));
    }
    m_bBandActive = true;
    m_ptAnchor = CPoint(pt);
    m_rcBand.SetRectEmpty();
    return S_OK;
}

HRESULT CRectangleSelectionLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // A band whose button-up went astray ends at the first move without a
    // button.
    if ((flags & (POINTER_LEFT_BUTTON | POINTER_BOARD_CONTACT)) == 0)
        m_bBandActive = false;
    if (!m_bBandActive || !IsSelectionTool(stream))
        return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
    m_bNoMoveYet = false;
    SelectAnnotationsInRectangle(CPoint(pt));
    return S_OK;
}

HRESULT CRectangleSelectionLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    ISelectedAnnotations* selection = m_pUtilities != nullptr ? m_pUtilities->GetSelectedAnnotations() : nullptr;
    if (!m_bBandActive || !IsSelectionTool(stream) || selection == nullptr)
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);

    CComPtr<IAnnotation4Base> last;
    if (m_bNoMoveYet && m_mode == BAND_ADD && selection->GetCount() != 0)
        last = selection->GetAt(selection->GetCount() - 1);
    if (!m_bNoMoveYet) {
        m_pUtilities->LockPageRedraw();
        SelectAnnotationsInRectangle(CPoint(pt));
    } else if (last != nullptr) {
        ExtendSelectionTo(pt, last);
    } else {
        SelectObjectUnder(pt);
        m_mode = BAND_REPLACE;
        m_bBandActive = false;
        return S_OK;
    }
    m_mode = BAND_REPLACE;
    m_bBandActive = false;
    m_initialSelection.RemoveAll();
    // Erases the band.
    m_pUtilities->RequestPageRedraw(m_rcBand);
    m_pUtilities->UnlockPageRedraw();
    return S_OK;
}

void CRectangleSelectionLayer::ExtendSelectionTo(tagPOINT pt, IAnnotation4Base* last)
{
    const CRect reach = last->get_RedrawRect(true, RawZoom());
    m_ptAnchor = CPoint(std::min<int>(pt.x, reach.left), std::min<int>(pt.y, reach.top));
    const CPoint corner(std::max<int>(pt.x, reach.right), std::max<int>(pt.y, reach.bottom));
    // With nothing initially selected, adding selects exactly what the band
    // covers, and keeps what was selected before.
    m_initialSelection.RemoveAll();
    m_pUtilities->LockPageRedraw();
    SelectAnnotationsInRectangle(corner);
}

void CRectangleSelectionLayer::SelectObjectUnder(tagPOINT pt)
{
    INotePageModel* model = m_pUtilities->GetNotePageModel();
    ISelectedAnnotations* selection = m_pUtilities->GetSelectedAnnotations();
    if (model == nullptr)
        return;
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object =
        model->GetForegroundAnnotationByPoint(pt, RawZoom(), kClickHitMask, &kind, nullptr);
    if (object == nullptr)
        return;
    // The upper layers select an unlocked object themselves; a locked one
    // is selected here, by a plain click only.
    if (CAnnotationManipulator::IsLockedAnnotation(object, LOCK_MODE_IN_PLACE)) {
        if (m_mode == BAND_REPLACE) {
            selection->UnselectAll();
            selection->AddSelection(object);
        }
    } else if (m_mode == BAND_ADD && !selection->IsSelected(object)) {
        selection->AddSelection(object);
    }
}

// ------------------------------------------------------------ the band

void CRectangleSelectionLayer::SelectAnnotationsInRectangle(CPoint pt)
{
    m_pUtilities->LockPageRedraw();
    ChangeSelectionRectangle(pt);
    INotePageModel* model = m_pUtilities->GetNotePageModel();
    ISelectedAnnotations* selection = m_pUtilities->GetSelectedAnnotations();
    const bool click = m_rcBand.Width() <= kLargestClick && m_rcBand.Height() <= kLargestClick;
    if (!click && model != nullptr && selection != nullptr) {
        for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
            const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
            // Locked objects are never picked by a band.
            if (object != nullptr && !CAnnotationManipulator::IsLockedAnnotation(object, LOCK_MODE_IN_PLACE))
                UpdateObject(selection, object);
        }
    }
    m_pUtilities->UnlockPageRedraw();
}

void CRectangleSelectionLayer::UpdateObject(ISelectedAnnotations* selection, IAnnotation4Base* object)
{
    const bool selected = selection->IsSelected(object);
    const bool inside = object->HitTestAnnotationAgainstBoundingRect(m_rcBand) == HITTEST_BODY;
    bool initially = false;
    for (UINT i = 0; i < m_initialSelection.GetCount() && !initially; i++)
        initially = m_initialSelection[i] == AnnotationIDOf(object);

    bool wanted = inside;
    switch (m_mode) {
    case BAND_REPLACE:
        break;
    case BAND_TOGGLE:
        wanted = inside != initially;
        break;
    case BAND_ADD:
        // Once the band has covered an initially selected object, the band
        // alone decides about it: leaving it again unselects it.
        if (initially && inside)
            initially = !RemoveFromInitialSelection(AnnotationIDOf(object));
        wanted = initially || inside;
        break;
    }
    if (wanted && !selected)
        selection->AddSelection(object);
    else if (!wanted && selected)
        selection->Unselect(object);
}

bool CRectangleSelectionLayer::RemoveFromInitialSelection(tagANNOTATION_ID id)
{
    for (UINT i = 0; i < m_initialSelection.GetCount(); i++) {
        if (m_initialSelection[i] == id) {
            m_initialSelection.RemoveAt(i);
            return true;
        }
    }
    return false;
}

void CRectangleSelectionLayer::ChangeSelectionRectangle(CPoint pt)
{
    CRect band(m_ptAnchor.x, m_ptAnchor.y, pt.x, pt.y);
    band.NormalizeRect();
    CRect area = band;
    area.InflateRect(kBandRepaintMargin, kBandRepaintMargin);
    if (m_rcBand.IsRectNull()) {
        m_pUtilities->RequestPageRedraw(area);
    } else {
        // Each edge that moved inwards leaves the old frame to erase; each
        // that moved outwards needs the new one's margin.
        CRect old = m_rcBand;
        (band.left > old.left ? old.left : area.left) -= kBandShrinkMargin;
        (band.top > old.top ? old.top : area.top) -= kBandShrinkMargin;
        (band.right < old.right ? old.right : area.right) += kBandShrinkMargin;
        (band.bottom < old.bottom ? old.bottom : area.bottom) += kBandShrinkMargin;
        CRect both;
        both.UnionRect(&old, &area);
        m_pUtilities->RequestPageRedraw(both);
    }
    m_rcBand = band;
}

// ------------------------------------------------------------ painting and cursor

void CRectangleSelectionLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (!m_bBandActive || m_rcBand.IsRectEmpty() || m_pUtilities == nullptr)
        return;
    KXSolidBrush fill{Color(kBandFill)};
    IgnoreResult(ctx.FillRectangle(&fill, static_cast<int>(m_rcBand.left), static_cast<int>(m_rcBand.top),
                                   m_rcBand.Width(), m_rcBand.Height()),
                 kPaintingGoesOn); // painting has no one to report to
    // One view pixel wide at any zoom.
    const float width = 1.0f / RawZoom();
    KXPen frame(Color(kBandFrame), width, false);
    IgnoreResult(
        ctx.DrawRectangle(&frame, static_cast<float>(m_rcBand.left) - width, static_cast<float>(m_rcBand.top) - width,
                          static_cast<float>(m_rcBand.Width()) + width, static_cast<float>(m_rcBand.Height()) + width),
        kPaintingGoesOn); // painting has no one to report to
}

HRESULT CRectangleSelectionLayer::SetCursor(IPlatformServices* services, tagPOINT)
{
    PFCURSOR cursor = PFCURSOR_ARROW;
    if (m_pToolManager != nullptr && services != nullptr && CursorOfTool(m_pToolManager->GetCurrentTool(), cursor))
        services->SetCursor(cursor);
    return S_OK;
}
