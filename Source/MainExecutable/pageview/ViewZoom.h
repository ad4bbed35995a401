// CViewZoom: the zoom commands of a page view: the zoom button's pop-up
// menu of ratios, the ratio chosen from it or from the window's menus
// (kept in the document's settings).
#pragma once

class CWhiteboardView;
class QMenu;

class CViewZoom
{
public:
    explicit CViewZoom(CWhiteboardView& view) : m_view(view) {}
    CViewZoom(const CViewZoom&) = delete;
    CViewZoom& operator=(const CViewZoom&) = delete;

    void DoZoomButton();
    // The zoom menu, made apart from showing it; owned by the caller.
    QMenu* CreateZoomMenu();
    void DoSetZoomRatio(int ratio);

private:
    CWhiteboardView& m_view;
};
