// CScreenShadeLayer: the screen shade, an opaque grey cover over the page
// whose edges the user drags, one at a time, to uncover parts of the page.
// The layer sits just below the lens, so it paints over every object and
// sees the pointer before every other layer. It paints the shade with a
// handle on each edge that may be dragged and a close button in its top-right
// corner, turns drags of the handles (or of the body, once the direction is
// clear) into edge moves, hides the shade on a click of the close button and
// brings the full shade back on a double click.
//
// The shade itself (its rectangle and edge flags) belongs to the page model
// and changes only through the page controller, after an undo record: one
// record per drag, so undo, redo and the page file follow every change.
// Handles and the close button keep their size on screen at every zoom.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;
class IToolManager;

class CScreenShadeLayer : public CExactPointLayer
{
public:
    // What the pointer holds, and what a hit test finds under a point.
    enum eShadePart : int32_t {
        SHADE_PART_NONE = 0,
        SHADE_PART_TOP_EDGE = 1,
        SHADE_PART_BOTTOM_EDGE = 2,
        SHADE_PART_LEFT_EDGE = 3,
        SHADE_PART_RIGHT_EDGE = 4,
        // The body: which edge it drags is chosen by the first long move.
        SHADE_PART_BODY = 5,
        SHADE_PART_CLOSE_BUTTON = 6,
    };

    CScreenShadeLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                      CPageLayer* next);

    bool WantDragStart(tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                               CURSORACTION& action) override;
    HRESULT OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnDoubleClick(tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;

    // The part of the shade under pt (none without a shade); reloads the
    // working copy of the edge flags from the model.
    eShadePart PointHitShade(tagPOINT pt);
    // The close button of the shade, in page units.
    CRect GetCloseButtonRect(const CRect& shade);
    // The square in which the handle of an edge takes the pointer, in page
    // units, 40 view pixels wide. The kind is the edge flag that enables the
    // handle (SHADE_TOP for the top edge's, and so on).
    CRect CalculateHandleRect(const CRect& shade, DWORD kind);

    eShadePart GetDragState() const { return m_nDragState; }
    DWORD GetEdgeFlags() const { return m_nEdgeFlags; }

private:
    // The rectangle between page units and view pixels, by the visible part
    // of the page and the raw zoom.
    CRect ConvertFromDocumentToWindowCoordinates(CRect rect);
    CRect ConvertFromWindowToDocumentCoordinates(CRect rect);
    // Settles which edge a grab of the body drags; false while the pointer
    // has not yet moved far enough to tell.
    bool SetDragState(tagPOINT pt);
    eShadePart ChooseVerticalEdge(tagPOINT pt);
    eShadePart ChooseHorizontalEdge(tagPOINT pt);
    // Moves the held edge by the pointer's travel since the last step and
    // hands the shade to the controller; final lets the model snap it.
    void DragEdge(tagPOINT pt, bool final);
    void MoveEdge(CRect& shade, LONG dx, LONG dy, int minimum, int pageHeight);
    void PaintHandles(KXGraphicsContext& ctx, const CRect& shade, DWORD flags);
    void PaintCloseButton(KXGraphicsContext& ctx, const CRect& shade);
    float Zoom();

    eShadePart m_nDragState = SHADE_PART_NONE;
    DWORD m_nEdgeFlags = 0;
    bool m_bUndoPushed = false;
    [[maybe_unused]] IToolManager* m_pToolManager;
    IDocumentUIState* m_pUIState;
    IWhiteboardPageUtilities* m_pPageUtilities;
    CPoint m_ptLast{0, 0};
};
