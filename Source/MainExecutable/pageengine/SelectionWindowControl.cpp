// The selection layer's side of hosted content's own window: a movie drags,
// resizes, closes, frames and protects its object through the
// window-control component, naming the object by its content id.
#include "activecontent/GenPtr.h"
#include "activecontent/WindowControlComponent.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/SelectedAnnotationLayer.h"

#include <boost/bind/bind.hpp>

#include <algorithm>

namespace {

// What is asked of the object under the point where a window resize began:
// the movie area, the body and the frame.
constexpr DWORD kWindowHitMask = 0x484;
// A protected area is redrawn with this margin on each side.
constexpr int kProtectedRedrawMargin = 40;

} // namespace

// The handlers are bound to this trackable layer, so none can fire once it
// is gone even when the component can no longer be found to remove them.
void CSelectedAnnotationLayer::addWindowControlListeners()
{
    using namespace boost::placeholders;
    CGenPtr<IWindowControlHostComponent> component;
    if (!component.QueryInterface(IID_IWindowControlHostComponent) || component.operator->() == nullptr)
        return;
    using Self = CSelectedAnnotationLayer;
    m_nDragResizeStartListener =
        component->addonDragResizeStartListener(boost::bind(&Self::OnWndDragResizeStart, this, _1));
    m_nDragResizeStopListener =
        component->addonDragResizeStopListener(boost::bind(&Self::OnWndDragResizeStop, this, _1));
    m_nCloseListener = component->addonCloseListener(boost::bind(&Self::OnWndClose, this, _1));
    m_nDragStartListener = component->addonDragStartListener(boost::bind(&Self::OnWndDragStart, this, _1));
    m_nDragStopListener = component->addonDragStopListener(boost::bind(&Self::OnWndDragStop, this, _1));
    m_nProtectedListener =
        component->addonProtectedListener(boost::bind(&Self::OnWndProtected, this, _1, _2, _3, _4, _5, _6));
    m_nShowBorderListener = component->addshowBorderListener(boost::bind(&Self::OnWndShowBorder, this, _1, _2));
    m_nShowTitleBarListener =
        component->addshowTitleBarListener(boost::bind(&Self::OnWndShowTitleBar, this, _1, _2));
}

void CSelectedAnnotationLayer::removeWindowControlListeners()
{
    CGenPtr<IWindowControlHostComponent> component;
    if (!component.QueryInterface(IID_IWindowControlHostComponent) || component.operator->() == nullptr)
        return;
    component->removeonDragResizeStartListener(m_nDragResizeStartListener);
    component->removeonDragResizeStopListener(m_nDragResizeStopListener);
    component->removeonCloseListener(m_nCloseListener);
    component->removeonDragStartListener(m_nDragStartListener);
    component->removeonDragStopListener(m_nDragStopListener);
    component->removeonProtectedListener(m_nProtectedListener);
    component->removeshowBorderListener(m_nShowBorderListener);
    component->removeshowTitleBarListener(m_nShowTitleBarListener);
    m_nDragResizeStartListener = m_nDragResizeStopListener = m_nCloseListener = m_nDragStartListener =
        m_nDragStopListener = m_nProtectedListener = m_nShowBorderListener = m_nShowTitleBarListener =
            LISTENER_NOT_CONNECTED;
}

void CSelectedAnnotationLayer::ForEachWindowTarget(
    int target, const std::function<bool(IAnnotation4Base*, IFlashAnnotation*)>& visit)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return;
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash = FlashOf(object);
        if (!flash || flash->GetVevoraroRizuvID() != target || flash->IsProtectedWindowtype())
            continue;
        if (!visit(object, flash))
            return;
    }
}

CComPtr<IAnnotation4Base> CSelectedAnnotationLayer::GetFlashAnnotationByTarget(int target)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return {};
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash = FlashOf(object);
        if (flash && flash->GetVevoraroRizuvID() == target)
            return object;
    }
    return {};
}

void CSelectedAnnotationLayer::OnWndDragStart(int target)
{
    if (IsLockedSelection(LOCK_NO_MOVE, false))
        return;
    m_nWindowDragTarget = target;
    m_bFlashDragPending = true;
}

void CSelectedAnnotationLayer::OnWndDragStop(int)
{
    m_nWindowDragTarget = -1;
    m_bFlashDragPending = false;
}

void CSelectedAnnotationLayer::DoFlashDragDrop(tagPOINT point)
{
    if (!m_bFlashDragPending)
        return;
    ForEachWindowTarget(m_nWindowDragTarget, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        IgnoreResult(flash->DoSaveData(), "a movie that keeps nothing still travels");
        CAtlArray<tagANNOTATION_ID> topmostFirst;
        CreateIDArray(topmostFirst);
        CAtlArray<tagANNOTATION_ID> ids;
        for (size_t i = topmostFirst.GetCount(); i > 0; i--)
            ids.Add(topmostFirst[i - 1]);
        UnselectAll();
        if (m_pDragDropLayer != nullptr)
            IgnoreResult(m_pDragDropLayer->StartDragAndDrop(ids, CPoint(point)), "the drag reports its own outcome");
        return false;
    });
}

// The resize follows the pointer through the handle drag, which holds the
// thumbnail and records the undo step before the first change.
void CSelectedAnnotationLayer::OnWndDragResizeStart(int target)
{
    m_bWindowResizeRunning = true;
    m_nWindowDragTarget = target;
    if (m_ptEmptySpace.x == 0 || m_ptEmptySpace.y == 0)
        return;
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return;
    HITTEST kind = HITTEST_NONE;
    CComPtr<IAnnotation4Base> object =
        model->GetForegroundAnnotationByPoint(m_ptEmptySpace, RawZoom() * 0.5f, kWindowHitMask, &kind, nullptr);
    m_pActiveFlash = FlashOf(object);
    if (!m_pActiveFlash || m_pActiveFlash->GetVevoraroRizuvID() != target || m_pActiveFlash->IsProtectedWindowtype())
        return;
    StartHandleDrag(object, HITTEST_RESIZE, m_ptEmptySpace);
    m_hitKind = HITTEST_FLASH_CONTENT;
    UnselectAll();
    AddSelection(object);
}

void CSelectedAnnotationLayer::OnWndDragResizeStop(int)
{
    m_bWindowResizeRunning = false;
    m_ptEmptySpace = CPoint(0, 0);
    m_nWindowDragTarget = -1;
    m_pHandleDrag.reset();
    UnselectAll();
}

void CSelectedAnnotationLayer::OnWndClose(int target)
{
    if (GetCount() > 0)
        UnselectAll();
    if (CComPtr<IAnnotation4Base> object = GetFlashAnnotationByTarget(target))
        AddSelection(object);
    IgnoreResult(OnDelete(), "with nothing selected the call changes nothing");
}

void CSelectedAnnotationLayer::OnWndShowBorder(int target, bool show)
{
    ForEachWindowTarget(target, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        flash->SetShowBorder(show);
        RequestRedraw(GetSelectedBoundingRect());
        return true;
    });
}

void CSelectedAnnotationLayer::OnWndShowTitleBar(int target, bool show)
{
    ForEachWindowTarget(target, [&](IAnnotation4Base*, IFlashAnnotation* flash) {
        flash->SetTitleBar(target, show);
        RequestRedraw(GetSelectedBoundingRect());
        return true;
    });
}

// The content's rectangle is taken as view pixels: all four values are
// divided by the zoom.
void CSelectedAnnotationLayer::OnWndProtected(int target, int x, int y, int width, int height, bool protect)
{
    if (!protect)
        return;
    const float zoom = RawZoom();
    if (!(zoom > 0.0f))
        return;
    ForEachWindowTarget(target, [&](IAnnotation4Base* object, IFlashAnnotation* flash) {
        float left = 0, top = 0, right = 0, bottom = 0;
        IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
        const float newLeft = static_cast<float>(x) / zoom;
        const float newTop = static_cast<float>(y) / zoom;
        const float newRight = newLeft + static_cast<float>(width) / zoom;
        const float newBottom = newTop + static_cast<float>(height) / zoom;
        IgnoreResult(object->put_RawPosition(newLeft, newTop, newRight, newBottom),
                     "a kind without a frame of its own ignores it");
        const CRect spanned(ClampToInt(std::min(left, newLeft)), ClampToInt(std::min(top, newTop)),
                            ClampToInt(std::max(right, newRight)), ClampToInt(std::max(bottom, newBottom)));
        flash->SetWindowtypeObjectParam(CAtlStringA("protected"));
        flash->SetupWindowtype();
        RequestRedraw(CRect(spanned.left - kProtectedRedrawMargin, spanned.top - kProtectedRedrawMargin,
                            spanned.right + kProtectedRedrawMargin, spanned.bottom + kProtectedRedrawMargin));
        return false;
    });
}
