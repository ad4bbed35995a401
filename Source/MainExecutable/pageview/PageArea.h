// CPageArea: the arithmetic of where the page lies in a page view, apart
// from any window: the part of the view the page covers, pulling a dragged
// point back onto it, and the steps of the side-by-side scroll bars. View
// points are doubles as the window system gives them.
#pragma once

struct tagVIEWAREA
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// How far a point was moved to bring it onto an area.
struct tagVIEWSHIFT
{
    double dx = 0.0;
    double dy = 0.0;
    // The point was off the area. A point on its right or bottom edge is
    // off it and yet needs no move.
    bool outside = false;
};

// A step of a side-by-side scroll bar.
enum class eDualScrollStep {
    PageForward,
    PageBack,
    LineForward,
    LineBack,
    // The knob was dragged: the bar's own position counts.
    Knob,
};

class CPageArea
{
public:
    // The part of the visible area the page covers: from the page's left
    // edge (pageLeft, in view points) for the page's width (pageWidth),
    // never outside the visible area, over the visible area's full height.
    static tagVIEWAREA DrawingArea(const tagVIEWAREA& visible, double pageLeft, double pageWidth);
    // The area dragged points keep to in side-by-side mode, where only far
    // off points are pulled back.
    static tagVIEWAREA DualConstraintArea();
    // Moves the point onto the area, whose left and top edges are inside
    // and right and bottom ones outside; answers the move.
    static tagVIEWSHIFT Constrain(double& x, double& y, const tagVIEWAREA& area);
    // How far a scroll-bar step moves the bar's value (0 to 1) for a knob
    // that shows the given share of the bar; 0 for the knob itself.
    static float DualScrollAmount(eDualScrollStep step, float knobProportion);
};
