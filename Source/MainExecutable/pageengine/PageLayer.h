// CPageLayer: the base of every layer of a page. A call enters at the head
// of the chain and travels down until a layer consumes it; every body here
// hands the call unchanged to the next lower layer, and the bottom answers a
// fixed default (E_NOTIMPL for "no layer handled it"). Painting also enters
// at the head, but each layer lets the layers below paint first, so the
// page is painted bottom-up. A layer owns the layer below it.
//
// The press, move and release come with both the whole and the exact point
// (PointerPoint.h). A layer that reads whole units only overrides the
// integer calls: the exact point reaches them as its whole units, and what
// it hands on goes on in whole units. A layer above the ones that keep
// exact points (the creation layer) derives from CExactPointLayer, overrides
// its OnExact... calls and hands them on with the PassOn... calls, so that
// no fraction is lost on the way.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationResource.h"
#include "annotations/DragType.h"
#include "foundation/AtlArray.h"
#include "foundation/FileManipulator.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/PageEngineTypes.h"
#include "pageengine/PointerPoint.h"

class IPlatformServices;
class KXGraphicsContext;
class KXImage;

class CPageLayer
{
public:
    explicit CPageLayer(CPageLayer* next) : m_pNextLayer(next) {}
    // Deletes the chain below.
    virtual ~CPageLayer();
    CPageLayer(const CPageLayer&) = delete;
    CPageLayer& operator=(const CPageLayer&) = delete;

    virtual bool WantDragStart(tagPOINT pt);
    virtual HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt);
    virtual void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty);
    virtual HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action);
    virtual HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt);
    virtual void OnCurrentToolChanged(TOOL tool, int stream);
    virtual HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt);
    virtual HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                  CURSORACTION& action);
    virtual HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);
    virtual HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);
    virtual HRESULT OnDoubleClick(tagPOINT pt);
    virtual HRESULT SetCursor(IPlatformServices* services, tagPOINT pt);
    virtual HRESULT OnRButtonDown(UINT flags, tagPOINT pt);
    virtual HRESULT RightClickHitTest(tagPOINT pt, bool* hit);
    virtual void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt);
    virtual HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files);
    virtual bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt);
    virtual CPoint RemoveDragDropFeedback(tagPOINT pt);
    virtual bool OnDropMoveMyAnnotations(tagPOINT pt);
    virtual void OnDragLeave();
    virtual int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt);
    virtual UINT GetSelectedAnnotationCount();
    virtual bool IsLockedSelection(int lockMask, bool any);
    virtual bool IsClonerSelection();
    virtual bool DidFlashOriginateDragAndDrop();
    virtual HRESULT GetSelectedItemsProperty(CAnnProp* prop);
    virtual HRESULT SetSelectedImageBackgroundTransparent(const CAnnProp& prop);
    virtual HRESULT PutSelectedItemsProperty(const CAnnProp& prop);
    virtual void Select(CAtlArray<tagANNOTATION_ID>& ids);
    virtual HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props);
    virtual HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind);
    virtual HRESULT OnDelete();
    virtual HRESULT SelectAll();
    virtual HRESULT SelectAllLocked();
    virtual HRESULT OnKeyDown(UINT key, UINT flags);
    virtual HRESULT OnKeyUp(UINT key, UINT flags);
    virtual HRESULT OnAppActive(bool active);
    virtual HRESULT CreateFromChar(tagPOINT pt, UINT ch);
    virtual bool OnOverrideUndo();
    virtual bool OnOverrideRedo();
    virtual bool OnOverrideCanUndo();
    virtual bool OnOverrideCanRedo();

    CPageLayer* GetNextLayer() const { return m_pNextLayer; }

protected:
    // The exact calls of the next layer; without one, the bottom's answer.
    HRESULT PassOnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                              CURSORACTION& action);
    HRESULT PassOnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);
    HRESULT PassOnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);

    CPageLayer* m_pNextLayer;
};

// The base of a layer that reads exact points: its press, move and release
// arrive at its OnExact... calls whichever way they come, the integer ones
// as points of whole units, so that each is handled in one place. What a
// layer does not override goes on to the next layer with its exact point.
class CExactPointLayer : public CPageLayer
{
public:
    using CPageLayer::CPageLayer;

    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) final;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) final;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) final;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                          CURSORACTION& action) final;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) final;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) final;

protected:
    virtual HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                                       CURSORACTION& action);
    virtual HRESULT OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);
    virtual HRESULT OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt);
};
