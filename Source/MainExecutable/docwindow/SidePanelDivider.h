// CSidePanelDivider: the divider between a document window's page view and
// its docked side panel. It gives the panel a width (the page pane takes
// the rest), keeps the width's fractions while the divider slides to a
// tab's own width, snaps a dragged divider to the widths the panel's tab
// accepts, and swaps the panes when the panel changes sides. Only one slide
// runs in the whole program: starting one stops any other.
#pragma once

#include "shell/NonCopyable.h"

#include <QPointer>

class CDockedWnd;
class CVantricaSplitView;
class QTimer;
class QWidget;

class CSidePanelDivider : private CNonCopyable
{
public:
    // The slide of the divider, one for the whole program.
    struct tagSPLIT_ANIMATION
    {
        float towards = 0.0f;
        float currentTargetOffset = 0.0f;
        QTimer* currentTimer = nullptr;
        // The window whose divider slides.
        QWidget* window = nullptr;
    };
    static const tagSPLIT_ANIMATION& splitAnimation() { return s_animation; }
    // Points one slide step moves, and the interval between steps.
    static constexpr float kSlideStep = 25.0f;
    static constexpr int kSlideIntervalMilliseconds = 50;

    // The window owns the slide's timer, so the timer goes with it.
    explicit CSidePanelDivider(QWidget& window) : m_window(window) {}
    // Stops this window's slide.
    ~CSidePanelDivider();

    // The panes: the split view holds the page pane and the panel.
    void setPanes(CVantricaSplitView* splitView, CDockedWnd* panel);
    // True while the panel is on the right of the page view.
    bool sideWindowPosition() const { return m_sideWindowPosition; }
    void setSideWindowPosition(bool onRight) { m_sideWindowPosition = onRight; }

    // A tab index of 0 or more starts sliding the divider to that tab's
    // width; a negative one is a step of the running slide.
    void resizeSplitviewForTab(int index);
    void resizeSplitFrameToSidebarWidth(float width);
    // A positive offset widens the panel.
    void resizeSplitFrameByOffset(float offset);
    // The panel's width in points, with the fractions the slide gave it.
    float panelWidth();
    // Where a dragged divider stops: at a width the current tab accepts.
    float constrainSplitPosition(float proposed) const;
    // Swaps the panes, each keeping its width; false when there are no
    // two panes.
    bool SwapPanes();
    // Stops the slide when it is this window's.
    void StopOwnSlide();

private:
    static void StopAnimation();
    // Gives the panel a width (the page pane takes the rest) and records
    // the frame as the panel's own.
    void ApplyPanelWidth(float width);
    // What the panel's frame holds besides its content.
    float PanelChrome() const;

    QWidget& m_window;
    QPointer<CVantricaSplitView> m_splitView;
    QPointer<CDockedWnd> m_dockedWnd;
    bool m_sideWindowPosition = true;
    // The panel's width as the divider last set it, fractions included.
    float m_panelWidth = -1.0f;

    static tagSPLIT_ANIMATION s_animation;
};
