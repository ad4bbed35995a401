// Every body passes the call to the lower layer; without one it answers the
// bottom default.
#include "pageengine/PageLayer.h"

// Deleting a layer deletes every layer beneath it in turn, so freeing the head frees the whole
// chain. The bottom layer, made with no next layer, ends the recursion. Each layer must therefore
// be owned by exactly one layer above it, or by the chain's head pointer, or it is deleted twice.
CPageLayer::~CPageLayer()
{
    delete m_pNextLayer;
    m_pNextLayer = nullptr;
}

// False at the bottom: no layer asked to start a drag at this point.
bool CPageLayer::WantDragStart(tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->WantDragStart(pt) : false;
}

HRESULT CPageLayer::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnLButtonDragStart(stream, ctx, flags, pt) : E_NOTIMPL;
}

void CPageLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    if (m_pNextLayer != nullptr)
        m_pNextLayer->RefreshBackingStore(ctx, dirty);
}

// E_NOTIMPL from the bottom tells the page that no layer took the press; `action` is not touched
// here and keeps whatever value the caller set.
HRESULT CPageLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnLButtonDown(stream, ctx, flags, pt, action) : E_NOTIMPL;
}

HRESULT CPageLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnLButtonUp(stream, ctx, flags, pt) : E_NOTIMPL;
}

// A tool change has no result to stop it, so a layer that overrides this and does not call the
// lower layer leaves every layer below unaware of the new tool.
void CPageLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    if (m_pNextLayer != nullptr)
        m_pNextLayer->OnCurrentToolChanged(tool, stream);
}

HRESULT CPageLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnMouseMove(stream, ctx, flags, pt) : E_NOTIMPL;
}

// An exact press reaching a layer that reads only whole units drops its fraction and goes through
// the integer overload. That is a virtual call, so a layer that overrides only the integer
// overload still sees the press. From there it travels down in whole units.
HRESULT CPageLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                  CURSORACTION& action)
{
    return OnLButtonDown(stream, ctx, flags, pt.whole, action);
}

// As with the press, the exact release is handled as its whole units.
HRESULT CPageLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return OnLButtonUp(stream, ctx, flags, pt.whole);
}

// As with the press, the exact move is handled as its whole units.
HRESULT CPageLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return OnMouseMove(stream, ctx, flags, pt.whole);
}

// Hands the exact point to the next layer's exact overload, so no fraction is lost on the way
// down. Exact layers use this because their integer overloads are final and would only route back
// into their own hooks.
HRESULT CPageLayer::PassOnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                      CURSORACTION& action)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnLButtonDown(stream, ctx, flags, pt, action) : E_NOTIMPL;
}

// Same as the press: the release keeps its exact point.
HRESULT CPageLayer::PassOnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnLButtonUp(stream, ctx, flags, pt) : E_NOTIMPL;
}

// Same as the press: the move keeps its exact point.
HRESULT CPageLayer::PassOnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnMouseMove(stream, ctx, flags, pt) : E_NOTIMPL;
}

HRESULT CPageLayer::OnDoubleClick(tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnDoubleClick(pt) : E_NOTIMPL;
}

// E_NOTIMPL at the bottom means no layer chose a cursor for this point.
HRESULT CPageLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->SetCursor(services, pt) : E_NOTIMPL;
}

HRESULT CPageLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnRButtonDown(flags, pt) : E_NOTIMPL;
}

// `hit` is written only by a layer that handles the test; when the call falls through to the
// bottom, it keeps the caller's value.
HRESULT CPageLayer::RightClickHitTest(tagPOINT pt, bool* hit)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->RightClickHitTest(pt, hit) : E_NOTIMPL;
}

void CPageLayer::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    if (m_pNextLayer != nullptr)
        m_pNextLayer->OnDragEnter(type, feedback, copy, pt);
}

HRESULT CPageLayer::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->HandleDropOnContainer(type, pt, files) : E_NOTIMPL;
}

bool CPageLayer::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->IsDropOnContainer(type, pt) : false;
}

// The bottom's answer is the origin, (0, 0).
CPoint CPageLayer::RemoveDragDropFeedback(tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->RemoveDragDropFeedback(pt) : CPoint(0, 0);
}

bool CPageLayer::OnDropMoveMyAnnotations(tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnDropMoveMyAnnotations(pt) : false;
}

void CPageLayer::OnDragLeave()
{
    if (m_pNextLayer != nullptr)
        m_pNextLayer->OnDragLeave();
}

int32_t CPageLayer::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnDragOver(type, copy, pt) : 0;
}

// 0 when no layer below keeps a selection.
UINT CPageLayer::GetSelectedAnnotationCount()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->GetSelectedAnnotationCount() : 0;
}

bool CPageLayer::IsLockedSelection(int lockMask, bool any)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->IsLockedSelection(lockMask, any) : false;
}

bool CPageLayer::IsClonerSelection()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->IsClonerSelection() : false;
}

bool CPageLayer::DidFlashOriginateDragAndDrop()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->DidFlashOriginateDragAndDrop() : false;
}

// `prop` is filled only by a layer that handles the call; with E_NOTIMPL it holds whatever the
// caller put there.
HRESULT CPageLayer::GetSelectedItemsProperty(CAnnProp* prop)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->GetSelectedItemsProperty(prop) : E_NOTIMPL;
}

HRESULT CPageLayer::SetSelectedImageBackgroundTransparent(const CAnnProp& prop)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->SetSelectedImageBackgroundTransparent(prop) : E_NOTIMPL;
}

HRESULT CPageLayer::PutSelectedItemsProperty(const CAnnProp& prop)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->PutSelectedItemsProperty(prop) : E_NOTIMPL;
}

// Select returns nothing, so the caller cannot tell whether any layer took the ids.
void CPageLayer::Select(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pNextLayer != nullptr)
        m_pNextLayer->Select(ids);
}

HRESULT CPageLayer::PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->PutSelectedItemsProperties(props) : E_NOTIMPL;
}

HRESULT CPageLayer::PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->PutSelectedItemsLinkProperties(link, target, kind) : E_NOTIMPL;
}

HRESULT CPageLayer::OnDelete()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnDelete() : E_NOTIMPL;
}

HRESULT CPageLayer::SelectAll()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->SelectAll() : E_NOTIMPL;
}

HRESULT CPageLayer::SelectAllLocked()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->SelectAllLocked() : E_NOTIMPL;
}

// A key goes down until a layer answers without passing it on; E_NOTIMPL says no layer used it.
HRESULT CPageLayer::OnKeyDown(UINT key, UINT flags)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnKeyDown(key, flags) : E_NOTIMPL;
}

HRESULT CPageLayer::OnKeyUp(UINT key, UINT flags)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnKeyUp(key, flags) : E_NOTIMPL;
}

HRESULT CPageLayer::OnAppActive(bool active)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnAppActive(active) : E_NOTIMPL;
}

HRESULT CPageLayer::CreateFromChar(tagPOINT pt, UINT ch)
{
    return m_pNextLayer != nullptr ? m_pNextLayer->CreateFromChar(pt, ch) : E_NOTIMPL;
}

// False at the bottom for all four undo and redo overrides: no layer takes undo or redo over.
bool CPageLayer::OnOverrideUndo()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnOverrideUndo() : false;
}

bool CPageLayer::OnOverrideRedo()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnOverrideRedo() : false;
}

bool CPageLayer::OnOverrideCanUndo()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnOverrideCanUndo() : false;
}

bool CPageLayer::OnOverrideCanRedo()
{
    return m_pNextLayer != nullptr ? m_pNextLayer->OnOverrideCanRedo() : false;
}

// An integer call arriving at an exact layer is widened to a point with no fraction and joins the
// exact path. Each press, release and move is therefore handled in one OnExact... override,
// whichever overload the layer above used.
HRESULT CExactPointLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                        CURSORACTION& action)
{
    return OnExactLButtonDown(stream, ctx, flags, PointerPointOfWhole(pt), action);
}

HRESULT CExactPointLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return OnExactLButtonUp(stream, ctx, flags, PointerPointOfWhole(pt));
}

HRESULT CExactPointLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    return OnExactMouseMove(stream, ctx, flags, PointerPointOfWhole(pt));
}

// Exact calls go straight to the OnExact... hooks. These six overloads are final, so a subclass
// can change input handling only through the hooks.
HRESULT CExactPointLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                        CURSORACTION& action)
{
    return OnExactLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CExactPointLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return OnExactLButtonUp(stream, ctx, flags, pt);
}

HRESULT CExactPointLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return OnExactMouseMove(stream, ctx, flags, pt);
}

// The default hook passes the press on with its exact point through PassOn..., not through the
// integer overload. A layer below that keeps exact points still gets the fraction.
HRESULT CExactPointLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                             const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    return PassOnLButtonDown(stream, ctx, flags, pt, action);
}

// Default release hook: passed on with its exact point.
HRESULT CExactPointLayer::OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return PassOnLButtonUp(stream, ctx, flags, pt);
}

// Default move hook: passed on with its exact point.
HRESULT CExactPointLayer::OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt)
{
    return PassOnMouseMove(stream, ctx, flags, pt);
}
