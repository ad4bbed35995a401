// CLensLayer: the top of a page's chain. Above it points are view pixels,
// below it page units: it converts the point of every pointer and drag call,
// keeps clicks beside the page from the layers below, shows the arrow
// outside the page and paints the margins that appear beside the page when
// the view is wider than the page or scrolled past its edge.
#pragma once

#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;

// The page point under a view point: divided by the raw zoom (each
// coordinate truncated towards zero) and moved by the visible part's corner.
CPoint ConvertFromWindowToDocumentCoordinates(IDocumentUIState* state, IWhiteboardPageUtilities* page, CPoint pt);
// The same for a pointer's point: its whole units as above, its exact point
// divided and moved without truncation.
tagPOINTERPOINT ConvertFromWindowToDocumentCoordinates(IDocumentUIState* state, IWhiteboardPageUtilities* page,
                                                       const tagPOINTERPOINT& pt);

class CLensLayer : public CPageLayer
{
public:
    CLensLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);

    bool WantDragStart(tagPOINT pt) override;
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                          CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnDoubleClick(tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override;
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override;
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override;
    CPoint RemoveDragDropFeedback(tagPOINT pt) override;
    bool OnDropMoveMyAnnotations(tagPOINT pt) override;
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override;

private:
    CPoint ToPage(tagPOINT pt) const;
    tagPOINTERPOINT ToPage(const tagPOINTERPOINT& pt) const;
    // Beside the page's width: x below 0 or above 800.
    static bool IsBesidePage(const CPoint& doc);
    // Whether a press at the page point stops here: beside the page, or
    // with the right button held.
    bool KeepsPress(UINT flags, const CPoint& doc) const;
    bool IsTextEditing() const;

    IWhiteboardPageUtilities* m_pUtilities;
    IDocumentUIState* m_pDocumentUIState;
};
