// CExtendPageLayer: the top of the chain of a page shown in the side-by-side
// view. Such a page has no view of its own and so no extend-page button of
// the view's; this layer draws the caption into the page instead, near its
// bottom edge, and a click on it makes the page taller. The caption is drawn
// in page units (it scrolls with the page) but keeps one size on screen at
// every scale, because its box and font shrink with the render zoom.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "pageengine/PageLayer.h"

class IDocumentUIState;
class IWhiteboardPageUtilities;

class CExtendPageLayer : public CExactPointLayer
{
public:
    CExtendPageLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);

    // An empty text keeps the caption it has.
    void SetExtendPageString(const CAtlString& text);
    const CAtlString& GetExtendPageString() const { return m_strExtendPage; }
    // The caption's box in page units: 100 x 16 view pixels, centred on the
    // page's middle, ending 10 page units above the page's bottom.
    RectF GetExtendPageRect();

    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                               CURSORACTION& action) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;

private:
    bool IsOnCaption(tagPOINT pt);
    int PageHeight();
    float RenderZoom();

    IWhiteboardPageUtilities* m_pUtilities;
    // Kept for the chain's sake; the caption needs no view state.
    [[maybe_unused]] IDocumentUIState* m_pDocumentUIState;
    CAtlString m_strExtendPage;
};
