// CViewToolbarStates: what a page view shows on a toolbar, the window's or
// the full-screen one: the highlight of the current tool, the states of the
// command buttons and of the formatting items, and the screen-shade
// button's highlight while the page shows a shade.
#pragma once

class CWhiteboardView;
class IViewToolbar;

class CViewToolbarStates
{
public:
    explicit CViewToolbarStates(CWhiteboardView& view) : m_view(view) {}
    CViewToolbarStates(const CViewToolbarStates&) = delete;
    CViewToolbarStates& operator=(const CViewToolbarStates&) = delete;

    // The window's toolbar (not owned; null: none).
    void setToolbarController(IViewToolbar* toolbar) { m_pToolbar = toolbar; }
    IViewToolbar* toolbarController() const { return m_pToolbar; }
    // Refreshes the tool highlight and the command buttons of a toolbar.
    void updateToolbar(IViewToolbar* toolbar);
    void updateToolButtons(IViewToolbar* toolbar);
    void updateNormalButtons(IViewToolbar* toolbar);
    // Highlights the window toolbar's screen-shade button while the page
    // shows a shade.
    void updateScreenShadeButtonState();
    // The window toolbar's screen-shade button, as a command left it.
    void highlightScreenShade(bool shown);

private:
    CWhiteboardView& m_view;
    IViewToolbar* m_pToolbar = nullptr;
};
