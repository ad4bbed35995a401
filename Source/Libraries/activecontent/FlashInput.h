// CFlashInput: the input a Flash object hands its movie and what the movie
// answers about it. Pointer and key events reach the player in its
// window-message convention, pointer points converted to the movie's screen
// pixels; pen strokes and the tray's tool changes reach it in movie units,
// smoothed when the movie asks for it; the page's and the selection's
// changes are passed on, the selection once per selection. The movie says
// whether it took the last stroke. Without a container, the pointer and key
// events are unexpected and the rest is dropped.
#pragma once

#include "activecontent/FlashObjectPart.h"
#include "annotations/MovingExpAverageFilter.h"
#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class IFlashInterface;

class CFlashInput : private CFlashObjectPart
{
public:
    using CFlashObjectPart::CFlashObjectPart;

    // Pointer events in page units at the zoom.
    [[nodiscard]] HRESULT OnActivate(bool active, tagPOINT point, float zoom);
    [[nodiscard]] HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom);
    [[nodiscard]] HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom);
    [[nodiscard]] HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom);
    // The right button, the keys and typed characters reach the player with
    // the page point as given: the player places its menu by the window's
    // pointer.
    [[nodiscard]] HRESULT OnRButtonDown(UINT flags, tagPOINT point);
    [[nodiscard]] HRESULT OnRButtonUp(UINT flags, tagPOINT point);
    [[nodiscard]] HRESULT OnKeyDown(UINT key, UINT flags);
    [[nodiscard]] HRESULT OnChar(tagPOINT point, UINT character);
    [[nodiscard]] HRESULT OnKeyUp(UINT key, UINT flags);

    // Pen strokes in page units and the tray's tools.
    [[nodiscard]] HRESULT OnPenDown(tagPOINT point, const CAtlString& red, const CAtlString& green,
                                    const CAtlString& blue, const CAtlString& width, long tool);
    [[nodiscard]] HRESULT OnPenMove(tagPOINT point, long tool);
    [[nodiscard]] HRESULT OnPenUp(tagPOINT point, long tool);
    [[nodiscard]] HRESULT OnPenSelect(const CAtlString& red, const CAtlString& green, const CAtlString& blue,
                                      const CAtlString& width, const CAtlString& alpha, long tool);
    [[nodiscard]] HRESULT OnFlashEraser();
    [[nodiscard]] HRESULT OnFlashNoTool();

    // The pointer entered or left the object; it was selected or unselected.
    void OnEnter();
    void OnLeave();
    // Every redraw of the selection calls this; the movie hears it once per
    // selection.
    void OnSelected();
    void OnUnselected();

    // The movie took the stroke since the last reset.
    bool IsEventConsumed() const { return m_bEventConsumed; }
    void SetEventConsumed(bool consumed) { m_bEventConsumed = consumed; }
    bool IsSmoothInk() const { return m_bSmoothInk; }
    void SetSmoothInk(bool smooth) { m_bSmoothInk = smooth; }

private:
    IFlashInterface* Player() const;
    // The movie's state may have changed (only while changes are tracked).
    void MarkStateDirty();
    // One window message to the player; E_UNEXPECTED without one.
    [[nodiscard]] HRESULT SendMessage(unsigned int message, unsigned int wParam, long lParam);
    // A pointer message at the page point converted to the movie's screen
    // pixels.
    [[nodiscard]] HRESULT SendPointer(unsigned int message, unsigned int wParam, tagPOINT point, float zoom);

    CMovingExpAverageFilter m_SmoothFilter;
    bool m_bSmoothInk = false;
    bool m_bEventConsumed = false;
    bool m_bSelectedSent = false;
};
