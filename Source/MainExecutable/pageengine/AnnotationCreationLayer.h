// CAnnotationCreationLayer: turns pointer strokes into page objects. While
// the pressing pointer's tool is a pen, highlighter, creative pen, straight
// line or shape, the layer takes a fresh prototype of that tool from the
// tool manager, grows it with the stroke's points (in page units) and, at
// the button-up, hands the finished object to the page's controller, which
// adds it and records the undo step. Every input stream grows an object of
// its own, so that several pens can draw at once. The selection, text and
// eraser tools' events pass through to the layers below.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlMap.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <memory>
#include <vector>

class CInkOverlay;
class CInkPicturePool;

class IDocumentUIState;
class IToolManager;

class CAnnotationCreationLayer : public CExactPointLayer
{
public:
    CAnnotationCreationLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                             CPageLayer* next);
    // Objects still growing are dropped: nothing half drawn reaches the page.
    ~CAnnotationCreationLayer() override;

    bool WantDragStart(tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                               CURSORACTION& action) override;
    HRESULT OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    void OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt) override;
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override;

    // Puts a finished object on top of the page through the controller;
    // strokes of ink join the automatic writing group and record their own
    // undo step, every other kind records the undo type given.
    void AddAnnotation(tagUNDOREDOTYPE undoType, IAnnotation4Base* object);
    // The next pen stroke starts a new automatic writing group.
    void FinalizeAutoGrouping();

    // Paints the objects being drawn now, over whatever `ctx` holds.
    void DrawObjectsInProgress(KXGraphicsContext& ctx);
    // For a view that keeps its own picture of the page, `ctx` drawing on
    // that picture: lays the objects finished since the last paint into it,
    // strokes from the pictures they grew in (any other object, or one whose
    // picture does not fit, drawn whole), so that the view's picture need
    // not be redrawn from the page.
    void LayFinishedObjects(KXGraphicsContext& ctx);
    // The number of objects growing now.
    UINT GetObjectsInProgressCount() const { return m_objectsInProgress.GetCount(); }

private:
    struct CObjectInProgress
    {
        CComPtr<IAnnotation4Base> object;
        // The board-contact flag of the button-down: a later point of the
        // stream that carries another is not the same pointer.
        UINT originFlags = 0;
        // The stroke's picture so far, for ink; null for other kinds.
        std::shared_ptr<CInkOverlay> overlay;
        // The ink's alpha, applied once to the whole picture.
        double alpha = 1.0;
    };

    // The stream's growing object, or null.
    CObjectInProgress* Find(short stream);
    static bool IsSameOrigin(const CObjectInProgress& growing, UINT flags);

    IWhiteboardPageUtilities* m_pUtilities;
    IToolManager* m_pToolManager;
    // Memory for the strokes' pictures, kept from one stroke to the next.
    std::shared_ptr<CInkPicturePool> m_pictures;
    CAtlMap<short, CObjectInProgress> m_objectsInProgress;
    struct CFinishedObject
    {
        CComPtr<IAnnotation4Base> object;
        std::shared_ptr<CInkOverlay> overlay;
        double alpha = 1.0;
    };
    // Objects finished since the last paint, strokes with their pictures.
    std::vector<CFinishedObject> m_finishedObjects;
};

// The undo type a finished object of the kind is recorded with.
tagUNDOREDOTYPE UndoTypeForCreatedObject(ANNOTATION_TYPE kind);
// False for a line or shape no bigger than the smallest object worth
// keeping; ink is always kept, so that a tap leaves a dot.
bool ShouldKeepCreatedObject(ANNOTATION_TYPE kind, float left, float top, float right, float bottom);
