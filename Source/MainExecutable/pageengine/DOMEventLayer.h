// CDOMEventLayer: keeps the button-up of a click on an object that carries
// an "onclick" script from reaching the layers below it (show links,
// foreground, rectangle selection, template), so that the click belongs to
// the object's script and not to the page. The downs and moves always travel
// on; a move of more than 10 page units from the down turns the click into a
// drag, whose button-up travels on as usual.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;

class CDOMEventLayer : public CPageLayer
{
public:
    CDOMEventLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);

    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;

    // A click on an object with a script is under way: its button-up stops
    // here.
    bool IsClickPending() const { return m_bClickPending; }

private:
    bool HasOnClickScriptAt(tagPOINT pt);

    IWhiteboardPageUtilities* m_pUtilities;
    bool m_bClickPending = false;
    CPoint m_ptClickDown{-1, -1};
};
