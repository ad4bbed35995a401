/*
 * Connects the selection to the window controls that show Flash content on the page. AddListeners
 * registers handlers with the host component for dragging, resizing, closing, border and title-bar
 * changes and protection, and each handler acts on the Flash object whose id matches the event's
 * target or on the selection. A window drag only sets a pending flag in OnWndDragStart; the drag
 * itself starts when StartPendingDrag later receives a point. m_nWindowDragTarget holds the target
 * of the drag or resize under way, or -1 after it stops.
 */
#include "pageengine/SelectionWindowControl.h"

#include "activecontent/WindowControlComponent.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/HostComponents.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <boost/bind/bind.hpp>

#include <algorithm>

namespace {

// A protected area is redrawn with this margin on each side.
constexpr int kProtectedRedrawMargin = 40;

} // namespace

CSelectionWindowControl::CSelectionWindowControl(CSelectedAnnotationLayer& selection,
                                                 IWhiteboardPageUtilities* utilities)
    : m_selection(selection), m_pUtilities(utilities)
{}

CSelectionWindowControl::~CSelectionWindowControl()
{
    // Unregisters each handler through the id that AddListeners stored for it.
    RemoveListeners();
}

// The handlers are bound to this trackable object, so none can fire once it
// is gone even when the component can no longer be found to remove them.
void CSelectionWindowControl::AddListeners()
{
    WithHostComponent<IWindowControlHostComponent>(
        IID_IWindowControlHostComponent, [this](CGenPtr<IWindowControlHostComponent>& component) {
            using namespace boost::placeholders;
            using Self = CSelectionWindowControl;
            // Each add call returns an id, and RemoveListeners needs that id to unregister the
            // same handler.
            m_nDragResizeStartListener =
                component->addonDragResizeStartListener(boost::bind(&Self::OnWndDragResizeStart, this, _1));
            m_nDragResizeStopListener =
                component->addonDragResizeStopListener(boost::bind(&Self::OnWndDragResizeStop, this, _1));
            m_nCloseListener = component->addonCloseListener(boost::bind(&Self::OnWndClose, this, _1));
            m_nDragStartListener = component->addonDragStartListener(boost::bind(&Self::OnWndDragStart, this, _1));
            m_nDragStopListener = component->addonDragStopListener(boost::bind(&Self::OnWndDragStop, this, _1));
            // The six placeholders pass target, x, y, width, height and the protect flag, in the
            // order OnWndProtected takes them.
            m_nProtectedListener =
                component->addonProtectedListener(boost::bind(&Self::OnWndProtected, this, _1, _2, _3, _4, _5, _6));
            m_nShowBorderListener = component->addshowBorderListener(boost::bind(&Self::OnWndShowBorder, this, _1, _2));
            m_nShowTitleBarListener =
                component->addshowTitleBarListener(boost::bind(&Self::OnWndShowTitleBar, this, _1, _2));
        });
}

void CSelectionWindowControl::RemoveListeners()
{
    using Host = IWindowControlHostComponent;
    RemoveHostListeners<Host>(IID_IWindowControlHostComponent,
                              {{&Host::removeonDragResizeStartListener, &m_nDragResizeStartListener},
                               {&Host::removeonDragResizeStopListener, &m_nDragResizeStopListener},
                               {&Host::removeonCloseListener, &m_nCloseListener},
                               {&Host::removeonDragStartListener, &m_nDragStartListener},
                               {&Host::removeonDragStopListener, &m_nDragStopListener},
                               {&Host::removeonProtectedListener, &m_nProtectedListener},
                               {&Host::removeshowBorderListener, &m_nShowBorderListener},
                               {&Host::removeshowTitleBarListener, &m_nShowTitleBarListener}});
}

// Visits foreground objects in model order whose Flash object has this target id and is not yet of
// the protected window type. The visitor returns false to stop the walk, so callers that act only
// once return false after the first match.
void CSelectionWindowControl::ForEachWindowTarget(
    int target, const std::function<bool(IAnnotation4Base*, IFlashAnnotation*)>& visit)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return;
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(object);
        // An object already switched to the protected window type is skipped here, so a second
        // protect event for it finds nothing.
        if (!flash || flash->GetVevoraroRizuvID() != target || flash->IsProtectedWindowtype())
            continue;
        if (!visit(object, flash))
            return;
    }
}

// Unlike ForEachWindowTarget, protected objects are included. It returns the first match in
// foreground order, or an empty pointer when there is no model or no match.
CComPtr<IAnnotation4Base> CSelectionWindowControl::GetFlashAnnotationByTarget(int target)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return {};
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(object);
        if (flash && flash->GetVevoraroRizuvID() == target)
            return object;
    }
    return {};
}

void CSelectionWindowControl::OnWndDragStart(int target)
{
    // A selection locked against moving leaves the flag unset, so StartPendingDrag does nothing.
    if (m_selection.IsLockedSelection(LOCK_NO_MOVE, false))
        return;
    m_nWindowDragTarget = target;
    m_bFlashDragPending = true;
}

void CSelectionWindowControl::OnWndDragStop(int)
{
    m_nWindowDragTarget = -1;
    m_bFlashDragPending = false;
}

void CSelectionWindowControl::StartPendingDrag(tagPOINT point)
{
    if (!m_bFlashDragPending)
        return;
    // The flag is cleared before the search, so a second call does nothing until the next drag
    // start, even when no object matched.
    m_bFlashDragPending = false;
    ForEachWindowTarget(m_nWindowDragTarget, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        IgnoreResult(flash->DoSaveData(), "a movie that keeps nothing still travels");
        CAtlArray<tagANNOTATION_ID> topmostFirst;
        m_selection.CreateIDArray(topmostFirst);
        CAtlArray<tagANNOTATION_ID> ids;
        // Reverses the order CreateIDArray gives, for example A, B, C becomes C, B, A.
        for (size_t i = topmostFirst.GetCount(); i > 0; i--)
            ids.Add(topmostFirst[i - 1]);
        // The ids are taken before the selection is emptied; emptying first would leave nothing to
        // drag.
        m_selection.UnselectAll();
        if (CDragAndDropLayer* dragDrop = m_selection.m_pDragDropLayer; dragDrop != nullptr)
            IgnoreResult(dragDrop->StartDragAndDrop(ids, CPoint(point)), "the drag reports its own outcome");
        return false;
    });
}

void CSelectionWindowControl::OnWndDragResizeStart(int target)
{
    m_nWindowDragTarget = target;
    m_selection.StartContentResize(target);
}

void CSelectionWindowControl::OnWndDragResizeStop(int)
{
    m_nWindowDragTarget = -1;
    m_selection.StopContentResize();
}

void CSelectionWindowControl::OnWndClose(int target)
{
    // Closing a window deletes its object. That object becomes the only selected one, and OnDelete
    // removes it.
    if (m_selection.GetCount() > 0)
        m_selection.UnselectAll();
    if (CComPtr<IAnnotation4Base> object = GetFlashAnnotationByTarget(target))
        m_selection.AddSelection(object);
    // When no object matches the target, the selection is empty here.
    IgnoreResult(m_selection.OnDelete(), "with nothing selected the call changes nothing");
}

void CSelectionWindowControl::OnWndShowBorder(int target, bool show)
{
    ForEachWindowTarget(target, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        flash->SetShowBorder(show);
        // The redraw covers the selection's bounding rectangle, which need not contain the changed
        // object.
        m_selection.RequestRedraw(m_selection.GetSelectedBoundingRect());
        return true;
    });
}

void CSelectionWindowControl::OnWndShowTitleBar(int target, bool show)
{
    ForEachWindowTarget(target, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        flash->SetTitleBar(target, show);
        m_selection.RequestRedraw(m_selection.GetSelectedBoundingRect());
        return true;
    });
}

// The content's rectangle is taken as view pixels: all four values are
// divided by the zoom.
void CSelectionWindowControl::OnWndProtected(int target, int x, int y, int width, int height, bool protect)
{
    // Only turning protection on is handled; an event that turns it off changes nothing.
    if (!protect)
        return;
    const float zoom = m_selection.RawZoom();
    // Written as !(zoom > 0) so that zero, negative and NaN zooms all return before the divisions
    // below.
    if (!(zoom > 0.0f))
        return;
    ForEachWindowTarget(target, [&](IAnnotation4Base* object, IFlashAnnotation* flash) {
        float left = 0, top = 0, right = 0, bottom = 0;
        IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
        // With zoom 2 and x 100, y 50, width 300, height 200, the new frame is 50, 25, 200, 125.
        const float newLeft = static_cast<float>(x) / zoom;
        const float newTop = static_cast<float>(y) / zoom;
        const float newRight = newLeft + static_cast<float>(width) / zoom;
        const float newBottom = newTop + static_cast<float>(height) / zoom;
        IgnoreResult(object->put_RawPosition(newLeft, newTop, newRight, newBottom),
                     "a kind without a frame of its own ignores it");
        // The union of the old and new frames, so both the area left and the area now covered are
        // repainted.
        const CRect spanned(ClampToInt(std::min(left, newLeft)), ClampToInt(std::min(top, newTop)),
                            ClampToInt(std::max(right, newRight)), ClampToInt(std::max(bottom, newBottom)));
        // After this the object counts as protected, and ForEachWindowTarget skips it from then
        // on.
        flash->SetWindowtypeObjectParam(CAtlStringA("protected"));
        flash->SetupWindowtype();
        // The margin is 40 on each side, so a span of 50, 25, 200, 125 redraws 10, -15, 240, 165.
        m_selection.RequestRedraw(CRect(spanned.left - kProtectedRedrawMargin, spanned.top - kProtectedRedrawMargin,
                                        spanned.right + kProtectedRedrawMargin,
                                        spanned.bottom + kProtectedRedrawMargin));
        // Only the first matching object is repositioned.
        return false;
    });
}
