#include "pageengine/AnnotationCreationLayer.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationInkbased.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/IToolManager.h"
#include "pageengine/InkOverlay.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/StatCollector.h"

#include <algorithm>
#include <cmath>

namespace {

// A line or shape must be wider or taller than this (page units) to stay.
constexpr float kMinimumCreatedExtent = 2.0f;
// Only an opaque pen is finished on the event's context; a translucent one
// would darken where its last segment is drawn over itself.
constexpr LONG kOpaque = 255;
// The cursor action that tells the view a layer took the pointer.
constexpr CURSORACTION kCursorActionCreating = 1;
// Objects in progress are painted whole, wherever the repaint is.
const RectF kWholePage(0.0f, 0.0f, 10000.0f, 10000.0f);

bool IsInk(ANNOTATION_TYPE kind)
{
    return kind == ANNOTATION_PEN || kind == ANNOTATION_HILIGHTER || kind == ANNOTATION_FANCY_PEN;
}

void ReportCreation(const char* step, TOOL tool, short stream)
{
    GetStatCollector()->LOGVAArg(LOGTYPE_ANNOTATION_CREATION, "sii", step, static_cast<int>(tool),
                                 static_cast<int>(stream));
}

} // namespace

tagUNDOREDOTYPE UndoTypeForCreatedObject(ANNOTATION_TYPE kind)
{
    switch (kind) {
    case ANNOTATION_PEN:
    case ANNOTATION_METAFILE:
    case ANNOTATION_HILIGHTER:
    case ANNOTATION_FANCY_PEN:
        return UNDOTYPE_WRITING;
    case ANNOTATION_SHAPE:
        return UNDOTYPE_SHAPE;
    case ANNOTATION_STRAIGHT_LINE:
        return UNDOTYPE_LINE;
    default:
        return UNDOTYPE_NONE;
    }
}

bool ShouldKeepCreatedObject(ANNOTATION_TYPE kind, float left, float top, float right, float bottom)
{
    return std::fabs(left - right) > kMinimumCreatedExtent || std::fabs(top - bottom) > kMinimumCreatedExtent ||
           IsInk(kind);
}

CAnnotationCreationLayer::CAnnotationCreationLayer(IToolManager* tools, IDocumentUIState*,
                                                   IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CExactPointLayer(next), m_pUtilities(utilities), m_pToolManager(tools),
      m_pictures(std::make_shared<CInkPicturePool>())
{}

CAnnotationCreationLayer::~CAnnotationCreationLayer()
{
    m_objectsInProgress.RemoveAll();
}

CAnnotationCreationLayer::CObjectInProgress* CAnnotationCreationLayer::Find(short stream)
{
    auto* pair = m_objectsInProgress.Lookup(stream);
    return pair != nullptr ? &pair->m_value : nullptr;
}

bool CAnnotationCreationLayer::IsSameOrigin(const CObjectInProgress& growing, UINT flags)
{
    return (flags & POINTER_BOARD_CONTACT) == growing.originFlags;
}

bool CAnnotationCreationLayer::WantDragStart(tagPOINT pt)
{
    if (m_pToolManager == nullptr || m_pToolManager->GetCurrentTool(kMouseInputStream) != TOOL_SELECT)
        return false;
    return CPageLayer::WantDragStart(pt);
}

void CAnnotationCreationLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    // The page is drawn from its objects, finished ones with them: their
    // pictures are not needed any more.
    m_finishedObjects.clear();
    DrawObjectsInProgress(ctx);
}

void CAnnotationCreationLayer::LayFinishedObjects(KXGraphicsContext& ctx)
{
    const float zoom = m_pUtilities->GetRawZoom();
    for (const CFinishedObject& finished : m_finishedObjects) {
        auto* stroke = dynamic_cast<CAnnotationInkbased*>(finished.object.p());
        if (finished.overlay == nullptr || !finished.overlay->PaintOnto(ctx, stroke, finished.alpha))
            IgnoreResult(finished.object->DrawAnnotation(&ctx, kWholePage, false, zoom),
                         "an object that cannot draw leaves a gap");
    }
    // The pictures' memory goes back here, not in the pen-up.
    m_finishedObjects.clear();
}

void CAnnotationCreationLayer::DrawObjectsInProgress(KXGraphicsContext& ctx)
{
    const float zoom = m_pUtilities->GetRawZoom();
    POSITION pos = m_objectsInProgress.GetStartPosition();
    while (pos != nullptr) {
        const CObjectInProgress& growing = m_objectsInProgress.GetNextValue(pos);
        if (growing.overlay == nullptr || !growing.overlay->Paint(ctx, growing.alpha))
            IgnoreResult(growing.object->DrawAnnotation(&ctx, kWholePage, false, zoom),
                         "an object that cannot draw leaves a gap");
    }
}

// The objects grow with the exact points: a stroke keeps the fractions of a
// pixel its pointer gave, at every zoom.
HRESULT CAnnotationCreationLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                                     const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    // Without a tool manager there is nothing to create with; the page is
    // left to the layers below as if this one were not there.
    if (m_pToolManager == nullptr)
        return PassOnLButtonDown(stream, ctx, flags, pt, action);
    const int board = BoardNumberOfStream(stream);
    const TOOL tool = m_pToolManager->GetCurrentTool(board);
    switch (tool) {
    case TOOL_SELECT:
    case TOOL_TEXT:
    case TOOL_ERASER:
        return PassOnLButtonDown(stream, ctx, flags, pt, action);
    case TOOL_PEN:
    case TOOL_HIGHLIGHTER:
    case TOOL_CREATIVE_PEN:
    case TOOL_CONNECTOR:
    case TOOL_SHAPE:
        break;
    default:
        // No tool, or one this layer does not know: the press is taken so
        // that nothing below acts on it.
        return S_OK;
    }

    if (ISelectedAnnotations* selection = m_pUtilities->GetSelectedAnnotations(); selection != nullptr)
        selection->UnselectAll();
    CComPtr<IAnnotation4Base> prototype =
        m_pToolManager->CreateToolPrototype(board, m_pUtilities->GetTempFileManager());
    if (prototype == nullptr)
        return S_OK;
    ReportCreation("start", tool, stream);
    GetStatCollector()->WriteOutTool(prototype);
    action = kCursorActionCreating;
    // A press on a stream that is still drawing replaces its object.
    CObjectInProgress growing;
    growing.object = prototype;
    growing.originFlags = flags & POINTER_BOARD_CONTACT;
    if (IsInk(prototype->GetAnnotationType()) && dynamic_cast<CAnnotationInkbased*>(prototype.p()) != nullptr) {
        growing.overlay = std::make_shared<CInkOverlay>(ctx, m_pictures);
        CLongProp opacity(PROP_ALPHA, kOpaque);
        if (SUCCEEDED(prototype->GetProperty(&opacity)))
            growing.alpha = std::clamp(static_cast<double>(opacity.m_value) / kOpaque, 0.0, 1.0);
    }
    m_objectsInProgress.SetAt(stream, growing);
    IgnoreResult(prototype->OnCreateButtonDown(&ctx, pt.exact.X, pt.exact.Y, flags, m_pUtilities->GetRawZoom()),
                 "the handler has acted; its answer changes nothing here");
    return S_OK;
}

HRESULT CAnnotationCreationLayer::OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags,
                                                   const tagPOINTERPOINT& pt)
{
    CObjectInProgress* growing = Find(stream);
    if (growing == nullptr)
        return PassOnMouseMove(stream, ctx, flags, pt);
    if (!IsSameOrigin(*growing, flags))
        return S_OK;
    CRect repaint(0, 0, 0, 0);
    IgnoreResult(
        growing->object->OnCreateMouseMove(&ctx, pt.exact.X, pt.exact.Y, flags, m_pUtilities->GetRawZoom(), &repaint),
        "the handler has acted; its answer changes nothing here");
    if (growing->overlay != nullptr)
        growing->overlay->Update(ctx, dynamic_cast<CAnnotationInkbased*>(growing->object.p()),
                                 m_pUtilities->GetRawZoom());
    if (!repaint.IsRectEmpty())
        m_pUtilities->RequestPageRedraw(repaint);
    return S_OK;
}

HRESULT CAnnotationCreationLayer::OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags,
                                                   const tagPOINTERPOINT& pt)
{
    CObjectInProgress* growing = Find(stream);
    if (growing == nullptr)
        return PassOnLButtonUp(stream, ctx, flags, pt);
    if (!IsSameOrigin(*growing, flags))
        return S_OK;

    const CComPtr<IAnnotation4Base> object = growing->object;
    CLongProp opacity(PROP_ALPHA, 0);
    IgnoreResult(object->GetProperty(&opacity), "an object without the property leaves the value as it was set");
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    // A stroke shown from its own picture is shown whole by the next paint,
    // which the page asks for when it takes the stroke: its last segment
    // goes into the picture, not onto the view in the event.
    const bool shownFromPicture = growing->overlay != nullptr && growing->overlay->ShowsStrokeOn(ctx);
    const bool finishOnContext =
        (kind == ANNOTATION_PEN || kind == ANNOTATION_FANCY_PEN) && opacity.m_value == kOpaque && !shownFromPicture;
    IgnoreResult(
        object->OnCreateButtonUp(finishOnContext ? &ctx : nullptr, pt.exact.X, pt.exact.Y, m_pUtilities->GetRawZoom()),
        "the handler has acted; its answer changes nothing here");
    if (shownFromPicture)
        growing->overlay->Finish(ctx, dynamic_cast<CAnnotationInkbased*>(object.p()), m_pUtilities->GetRawZoom());
    const int board = BoardNumberOfStream(stream);
    ReportCreation("finish", m_pToolManager != nullptr ? m_pToolManager->GetCurrentTool(board) : TOOL_NONE, stream);
    // The entry goes before the object is added, so that a repaint the
    // controller asks for does not draw it twice. The object is kept, with
    // the stroke's picture, for the next paint, which lays it into a view's
    // own picture of the page or, drawing the page whole, lets it go.
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    const bool keep = ShouldKeepCreatedObject(kind, left, top, right, bottom);
    if (keep)
        m_finishedObjects.push_back(
            CFinishedObject{object, shownFromPicture ? std::move(growing->overlay) : nullptr, growing->alpha});
    growing = nullptr;
    IgnoreResult(m_objectsInProgress.RemoveKey(stream), "an entry that is not there needs no removal");
    if (keep)
        AddAnnotation(UndoTypeForCreatedObject(kind), object);
    return S_OK;
}

void CAnnotationCreationLayer::AddAnnotation(tagUNDOREDOTYPE undoType, IAnnotation4Base* object)
{
    INotePageController* controller = m_pUtilities->GetNotePageController();
    if (controller == nullptr || object == nullptr)
        return;
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    controller->LockUIUpdates();
    const tagANNOTATION_ID id = controller->AddToMasterList(object);
    if (IsInk(kind)) {
        IgnoreResult(controller->AddGroupableWritingToPage(id),
                     "ink that cannot join a group stays a stroke of its own");
    } else {
        controller->PushPageStateForUndo(undoType, false);
        IgnoreResult(controller->AddToForeground(id, kTopOfPage), "the object was just put in the master list");
    }
    controller->UnlockUIUpdates(true);
}

void CAnnotationCreationLayer::FinalizeAutoGrouping()
{
    if (INotePageController* controller = m_pUtilities->GetNotePageController(); controller != nullptr)
        controller->ForceGroupableWritingFinish();
}

void CAnnotationCreationLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    CPageLayer::OnCurrentToolChanged(tool, stream);
    FinalizeAutoGrouping();
}

HRESULT CAnnotationCreationLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    const int active = m_pToolManager != nullptr ? m_pToolManager->GetActiveInputStream() : kMouseInputStream;
    if (active > 0 && services != nullptr) {
        // The tool manager knows the board, the map the contact: any contact
        // of the active board that is drawing hides the pointer.
        POSITION pos = m_objectsInProgress.GetStartPosition();
        while (pos != nullptr) {
            if (BoardNumberOfStream(m_objectsInProgress.GetNextKey(pos)) == active) {
                services->SetCursor(PFCURSOR_BLANK);
                return S_OK;
            }
        }
    }
    return CPageLayer::SetCursor(services, pt);
}

HRESULT CAnnotationCreationLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    FinalizeAutoGrouping();
    return CPageLayer::OnRButtonDown(flags, pt);
}

void CAnnotationCreationLayer::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    FinalizeAutoGrouping();
    CPageLayer::OnDragEnter(type, feedback, copy, pt);
}

HRESULT CAnnotationCreationLayer::CreateFromChar(tagPOINT pt, UINT ch)
{
    FinalizeAutoGrouping();
    return CPageLayer::CreateFromChar(pt, ch);
}
