// CRectangleSelectionLayer: selects page objects with a rubber band. With
// the selection tool, a press that no upper layer took (empty space, or an
// object the upper layers leave alone, such as a locked one) starts a band;
// while the pointer moves with the button down the band follows it and the
// selection is updated live to the unlocked objects lying mostly inside it;
// the button-up ends the band. Command toggles objects against the
// selection the press started with, Shift adds to it, a plain press
// replaces it. A click without moving selects a locked object alone, and a
// Shift-click extends the selection to the last selected object. The layer
// also shows the current tool's cursor where no upper layer chose one.
//
// It sits just above the template layer, so it sees only what every other
// layer passed on, and it changes the selection only through the page's
// ISelectedAnnotations.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IDocumentUIState;
class IToolManager;

class CRectangleSelectionLayer : public CPageLayer
{
public:
    // How the band changes the selection, chosen by the keys held at the
    // press.
    enum eBandMode : int32_t {
        BAND_REPLACE = 0,
        BAND_TOGGLE = 1, // Command
        BAND_ADD = 2,    // Shift
    };

    CRectangleSelectionLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                             CPageLayer* next);

    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;

    // Moves the band's free corner to pt and asks for the repaint of what
    // changed.
    void ChangeSelectionRectangle(CPoint pt);
    // Moves the band and brings the selection up to date with it.
    void SelectAnnotationsInRectangle(CPoint pt);

    // The band in page units, normalized; empty when none is shown.
    const CRect& GetBand() const { return m_rcBand; }
    bool IsBandActive() const { return m_bBandActive; }
    eBandMode GetMode() const { return m_mode; }

private:
    bool IsSelectionTool(short stream);
    float RawZoom();
    // What a band of the current mode does to one unlocked object.
    void UpdateObject(ISelectedAnnotations* selection, IAnnotation4Base* object);
    bool RemoveFromInitialSelection(tagANNOTATION_ID id);
    // A Shift-click: the band spans pt and the last selected object.
    void ExtendSelectionTo(tagPOINT pt, IAnnotation4Base* last);
    // A click without moving on the object under pt.
    void SelectObjectUnder(tagPOINT pt);

    IWhiteboardPageUtilities* m_pUtilities;
    IToolManager* m_pToolManager;
    CRect m_rcBand{0, 0, 0, 0};
    CPoint m_ptAnchor{0, 0};
    CAtlArray<tagANNOTATION_ID> m_initialSelection;
    bool m_bNoMoveYet = false;
    eBandMode m_mode = BAND_REPLACE;
    bool m_bBandActive = false;
};
