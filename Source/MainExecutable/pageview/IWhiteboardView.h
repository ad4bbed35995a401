// The page view as its document window sees it, and what the view asks of
// the window and of the scroll view it sits in. The window and the view are
// built apart and meet only through these interfaces, so either side can be
// tested with a recording stand-in for the other.
#pragma once

#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/DocumentUIState.h"

class IBoardEventTarget;
class IVantricaDocument;
class IWhiteboardPage3;

// The page view of one document window.
class IWhiteboardView
{
public:
    virtual ~IWhiteboardView() = default;

    // Wiring and teardown. The window sets the view's document, window and
    // scroll view first, then connects the view once; it calls
    // parentWillClose when it closes, after which no engine call reaches
    // the view.
    virtual void awakeFromNib() = 0;
    virtual void parentWillClose() = 0;

    // The page object, rebuilt (never reused) on every change of page,
    // page mode or pin.
    virtual void initWhiteboardPage() = 0;
    virtual void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) = 0;
    virtual void enableDualPageMode() = 0;
    virtual void disableDualPageMode() = 0;
    virtual bool isInDualPageMode() const = 0;
    virtual void togglePinnedPage() = 0;
    virtual void dualViewChangedPage(const tagPAGEID& page) = 0;
    // Inserts a blank page after the current one and goes to it.
    virtual void createAndGotoEmptyPageIfNeeded(bool create) = 0;
    // Null while the view has no page object.
    virtual IWhiteboardPage3* currentPage() = 0;
    virtual IVantricaDocument* document() = 0;
    // True when a text edit was ended.
    virtual bool FinishTextEditing() = 0;
    virtual void OnWhiteboardActivated() = 0;

    // Zoom and scrolling, as the document's view state reports them.
    virtual void NotifyZoomChanged(tagZOOMRATIO zoom) = 0;
    virtual void OnVisiblePartOfDocumentChanged(CRect visible) = 0;

    // Focus: the window sets the flag when it becomes or stops being the
    // active window.
    virtual bool hasFocus() const = 0;
    virtual void setFocusFlag(bool focus) = 0;

    // Where the board's events for this view go; none when the view takes
    // no board input.
    virtual IBoardEventTarget* boardEventTarget() { return nullptr; }
};

// What the page view asks of its document window.
class IWhiteboardViewWindow
{
public:
    virtual ~IWhiteboardViewWindow() = default;
    virtual void UpdateToolbar() = 0;
    virtual void redrawDockedWnd(bool focus) = 0;
    virtual void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& newPage) = 0;
    virtual void OnVisiblePartOfDocumentChanged() = 0;
    // Handed on to the application, which updates the full-screen toolbar.
    virtual void doUpdateFullScreenRemoteToolbar() = 0;
    // Marks the window's toolbar for redrawing.
    virtual void redisplayToolbarView() = 0;
    // True while a window-modal dialog is open over the window; no context
    // menu is shown then.
    virtual bool hasAttachedSheet() = 0;
    // The pen tray's Print button: the window's document prints itself.
    virtual void printCurrentDocument() {}
    // A drag entered the view: its window becomes the application's
    // current document window.
    virtual void makeCurrentDocumentWindow() {}
};

// The scroll view around the page view: the view is always as large as the
// visible area, and the scroll view's bars show where that area lies.
class IWhiteboardScrollView
{
public:
    virtual ~IWhiteboardScrollView() = default;
    // Rectangles in page units.
    virtual void setDocumentRect(const tagRECT& document, const tagRECT& visible, bool horizontal, bool vertical) = 0;
    virtual void setAutohidesScrollers(bool autohide) = 0;
    virtual void setHasHorizontalScroller(bool has) = 0;
    virtual void setHasVerticalScroller(bool has) = 0;
    virtual void setNeedsDisplay() = 0;
};
