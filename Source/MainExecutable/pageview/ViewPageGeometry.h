// CViewPageGeometry: where the page lies in a page view. It converts
// between view points and page units with the page object's zoom and the
// visible part as they are now, keeps dragged points on the page, tells the
// page object the view's size and visible part, and runs the side-by-side
// scroll bars, and carries out the zoom commands: the zoom button's pop-up
// menu of ratios and the ratio chosen from it or from the window's menus
// (kept in the document's settings). Scrolling and zooming are virtual: the
// view is always as large as the visible area and the page object draws
// the page through that window. The arithmetic of the page's area is
// CPageArea's.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/ViewGeometry.h"
#include "pageview/ViewPart.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <functional>

class CSettings;
class QMenu;

class CViewPageGeometry : private CViewPart
{
public:
    explicit CViewPageGeometry(CWhiteboardView& view);

    // The arithmetic between view points and page units.
    CViewGeometry pageGeometry();
    // The part of the view the page covers.
    QRectF getDrawingRect();
    // Keeps a dragged view point on the page (in side-by-side mode only far
    // off points move); with adjust set the mouse cursor follows the point.
    void constrainPointInWhiteboardView(QPointF* point, bool adjust);

    // The view was resized (its Qt resize event).
    void OnResize();
    // Tells the page object the view's size; a call made while one is
    // running (from any view) does nothing.
    void ViewWindowResize();
    // The page's height changed.
    void OnPageSizeChanged();
    // The scroll view's new visible part, in page units.
    void SetVisibleRect(const QRectF& rect);
    // The view state's new visible part: the page object and an open text
    // editor follow it.
    void OnVisiblePartOfDocumentChanged(CRect visible);
    // Part of the page changed: the page object redraws it.
    void RedrawPage(CRect rect);
    // A part of a side-by-side scroll bar was used (a QAbstractSlider
    // action).
    void scrollbarsUpdated(int index, int action);

    // Zoom: the pop-up menu of the zoom button, the menu made apart from
    // showing it (owned by the caller), and the ratio chosen.
    void DoZoomButton();
    QMenu* CreateZoomMenu();
    void DoSetZoomRatio(int ratio);
    // The document's own settings record, where the zoom chosen last is
    // kept (not owned; null: none).
    void setDocSettings(CSettings* settings) { m_pDocSettings = settings; }

    // Moves the mouse cursor to a screen point (a cursor warp, which does
    // nothing on platforms that refuse it); tests record it instead.
    using CursorMover = std::function<void(QPoint)>;
    void setCursorMover(CursorMover mover) { m_cursorMover = std::move(mover); }

private:
    CursorMover m_cursorMover;
    CSettings* m_pDocSettings = nullptr;
};
