// The six small observers through which the document's view state tells
// the page view of zoom, scrolling, page, full-screen, activation and
// text-editing changes. Each forwards to the view that made it and holds
// nothing else.
#pragma once

#include "libVantricaDocument/DocumentUIState.h"

class IWhiteboardView;

class CPageChangeObserver : public ICurrentPageChangedNotifier
{
public:
    explicit CPageChangeObserver(IWhiteboardView* view) : m_pView(view) {}
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) override;

private:
    IWhiteboardView* m_pView;
};

class CZoomChangedObserver : public IZoomChangedNotifier
{
public:
    explicit CZoomChangedObserver(IWhiteboardView* view) : m_pView(view) {}
    void OnNotifyZoomChanged(tagZOOMRATIO ratio) override;

private:
    IWhiteboardView* m_pView;
};

class CVisiblePartOfDocumentChangedNotifier : public IVisiblePartOfDocumentChangedNotifier
{
public:
    explicit CVisiblePartOfDocumentChangedNotifier(IWhiteboardView* view) : m_pView(view) {}
    void OnVisiblePartOfDocumentChanged(CRect rect) override;

private:
    IWhiteboardView* m_pView;
};

// The view has nothing to do when full screen changes.
class CFullScreenChangedNotifier : public IFullScreenChangedNotifier
{
public:
    explicit CFullScreenChangedNotifier(IWhiteboardView* view) : m_pView(view) {}
    void OnNotifyFullScreenChanged(bool) override {}

private:
    [[maybe_unused]] IWhiteboardView* m_pView;
};

class CWhiteboardActivatedObserver : public IWhiteboardActivatedObserver
{
public:
    explicit CWhiteboardActivatedObserver(IWhiteboardView* view) : m_pView(view) {}
    void OnWhiteboardActivated() override;

private:
    IWhiteboardView* m_pView;
};

class CFinishTextEditingNotifier : public IFinishTextEditingNotifier
{
public:
    explicit CFinishTextEditingNotifier(IWhiteboardView* view) : m_pView(view) {}
    bool OnNotifyFinishTextEditing() override;

private:
    IWhiteboardView* m_pView;
};
