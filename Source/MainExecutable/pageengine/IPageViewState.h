// IPageViewState: how the page object sits in its view: painting, the zoom
// and the visible part, the view's size and scroll bars, the page's height,
// and the conversion of the active page's rectangles to view pixels.
#pragma once

#include "drawing/RectF.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentUIState.h"

class KXGraphicsContext;

class IPageViewState
{
public:
    virtual ~IPageViewState() = default;
    virtual void DrawPage(KXGraphicsContext& ctx, CRect dirty) = 0;
    virtual RectF TranslateFromActivePageToScreen(RectF rect) { return rect; }
    // Page units to view pixels.
    virtual float GetRawZoom() = 0;
    virtual void OnViewWindowResize(int width, int height) = 0;
    virtual void OnVisiblePartOfDocumentChanged(CRect visible) = 0;
    virtual void OnGlobalZoomChanged(tagZOOMRATIO zoom) = 0;
    // Page units; null means the visible part.
    virtual void OnNotifyThatDocumentChanged(const tagRECT* changed) = 0;
    virtual void RecalculateScrollBarsAndZoom(bool shrinkPage) = 0;
    virtual HRESULT ExpandPage(int amount, bool scrollToBottom) = 0;
    virtual HRESULT DebugShowSnapTo(KXGraphicsContext& ctx) = 0;
    virtual HRESULT DebugSaveSnapToPoints(KXGraphicsContext& ctx) = 0;
};
