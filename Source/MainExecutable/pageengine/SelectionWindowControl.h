// CSelectionWindowControl: the selection's side of hosted content's own
// window. A movie drags, resizes, closes, frames and protects its object
// through the window-control component, naming the object by its content id;
// this object listens to the component for its selection layer, finds the
// objects of that content on the page and acts on them through the layer.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/FlashAnnotation.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"

#include <boost/signals2/trackable.hpp>

#include <functional>

class CSelectedAnnotationLayer;
class IWhiteboardPageUtilities;

class CSelectionWindowControl : public boost::signals2::trackable
{
public:
    CSelectionWindowControl(CSelectedAnnotationLayer& selection, IWhiteboardPageUtilities* utilities);
    ~CSelectionWindowControl();
    CSelectionWindowControl(const CSelectionWindowControl&) = delete;
    CSelectionWindowControl& operator=(const CSelectionWindowControl&) = delete;

    // Subscribes to the component, or nothing without one.
    void AddListeners();
    void RemoveListeners();

    // The first object of the page (bottom first) whose movie has the
    // content id.
    CComPtr<IAnnotation4Base> GetFlashAnnotationByTarget(int target);
    // Starts the drag out of a movie that its content asked for, once: a
    // later call does nothing until the content asks again.
    void StartPendingDrag(tagPOINT point);
    bool IsFlashDragPending() const { return m_bFlashDragPending; }

    // Window events of a movie, named by its content id.
    void OnWndDragStart(int target);
    void OnWndDragStop(int target);
    void OnWndDragResizeStart(int target);
    void OnWndDragResizeStop(int target);
    void OnWndClose(int target);
    void OnWndShowBorder(int target, bool show);
    void OnWndShowTitleBar(int target, bool show);
    void OnWndProtected(int target, int x, int y, int width, int height, bool protect);

private:
    // The movies on the page that take window events: content id target,
    // window type not protected, in page order.
    void ForEachWindowTarget(int target, const std::function<bool(IAnnotation4Base*, IFlashAnnotation*)>& visit);

    CSelectedAnnotationLayer& m_selection;
    IWhiteboardPageUtilities* m_pUtilities;
    int m_nWindowDragTarget = -1;
    bool m_bFlashDragPending = false;
    int m_nDragResizeStartListener = LISTENER_NOT_CONNECTED;
    int m_nDragResizeStopListener = LISTENER_NOT_CONNECTED;
    int m_nCloseListener = LISTENER_NOT_CONNECTED;
    int m_nDragStartListener = LISTENER_NOT_CONNECTED;
    int m_nDragStopListener = LISTENER_NOT_CONNECTED;
    int m_nProtectedListener = LISTENER_NOT_CONNECTED;
    int m_nShowBorderListener = LISTENER_NOT_CONNECTED;
    int m_nShowTitleBarListener = LISTENER_NOT_CONNECTED;
};
