// The six small observers through which the document's view state tells
// the page view of zoom, scrolling, page, full-screen, activation and
// text-editing changes. Each forwards to the view that made it and holds
// nothing else.
#pragma once

#include "libVantricaDocument/DocumentUIState.h"

class IWhiteboardView;

// One observer interface of the view state, answered by the view that made
// the observer.
template <class Interface>
class CViewStateForwarder : public Interface
{
public:
    explicit CViewStateForwarder(IWhiteboardView* view) : m_pView(view) {}

protected:
    IWhiteboardView* m_pView;
};

class CPageChangeObserver : public CViewStateForwarder<ICurrentPageChangedNotifier>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to) override;
};

class CZoomChangedObserver : public CViewStateForwarder<IZoomChangedNotifier>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    void OnNotifyZoomChanged(tagZOOMRATIO ratio) override;
};

class CVisiblePartOfDocumentChangedNotifier : public CViewStateForwarder<IVisiblePartOfDocumentChangedNotifier>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    void OnVisiblePartOfDocumentChanged(CRect rect) override;
};

// The view has nothing to do when full screen changes.
class CFullScreenChangedNotifier : public CViewStateForwarder<IFullScreenChangedNotifier>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    void OnNotifyFullScreenChanged(bool) override {}
};

class CWhiteboardActivatedObserver : public CViewStateForwarder<IWhiteboardActivatedObserver>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    void OnWhiteboardActivated() override;
};

class CFinishTextEditingNotifier : public CViewStateForwarder<IFinishTextEditingNotifier>
{
public:
    using CViewStateForwarder::CViewStateForwarder;
    bool OnNotifyFinishTextEditing() override;
};
