// CViewGeometry: the arithmetic between view points (y downwards, origin at
// the view's top left) and page units. A page point is a view point divided
// by the page object's raw zoom plus the visible part's top left; without a
// page object the zoom is 1. The integer forms truncate towards zero (a
// round trip can land one unit away) and stop at int's ends instead of
// overflowing. The view reads one afresh for every conversion, so it never
// holds a zoom or an origin of its own.
#pragma once

#include "drawing/RectF.h"
#include "foundation/Rect.h"

class IDocumentUIState;
class IPageViewState;

class CViewGeometry
{
public:
    CViewGeometry(float zoom, float left, float top) : m_zoom(zoom), m_left(left), m_top(top) {}
    // The page object's zoom and the state's visible part, read now; either
    // may be null.
    static CViewGeometry Of(IPageViewState* page, IDocumentUIState* state);

    PointF ConvertFromWindowToDocumentCoordinates(PointF point) const;
    PointF ConvertFromDocumentToWindowCoordinates(PointF point) const;
    CPoint ConvertDevicePtToDocumentCoordinates(float x, float y) const;
    CPoint ConvertDocumentCoordinatesToDevicePt(float x, float y) const;
    CSize ConvertDeviceSizeToDocumentCoordinates(float width, float height) const;
    CSize ConvertDocumentCoordinatesToDeviceSize(float width, float height) const;
    CPoint convertFromDocumentToWindowCoordinates(CPoint point) const;
    // A view point as integers for the page object's input calls: the page
    // object applies zoom and offset itself.
    static CPoint PointForPage(double x, double y);

private:
    float m_zoom;
    float m_left;
    float m_top;
};
