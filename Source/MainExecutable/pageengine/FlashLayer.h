// CVevoraroRizuvLayer: the layer that lets Flash movies on the page take pen
// input and carry out the requests their content sends to the page.
//
// A pen or eraser stroke that goes down on a movie's area is offered to that
// movie, which has a second to say that it takes the stroke. If it does,
// the whole stroke goes to the movie; if not, the points gathered so far are
// replayed below as an ordinary stroke, so the ink lands on the page as if
// the movie had not been there. Every Flash object also learns which tool
// the tray selected.
//
// The movies' requests (content put onto the page or dragged from the movie,
// screen captures, moves of their own object, desktop bounds, supported drop
// types) arrive through the content bus; the layer answers them on its page,
// and lets files dragged over a Flash object that accepts them land on it.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "pageengine/FlashLayerListeners.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <boost/signals2/trackable.hpp>

#include <chrono>
#include <functional>

class CDragAndDropLayer;
class IDocumentUIState;
class IToolManager;

class CVevoraroRizuvLayer : public CExactPointLayer, public boost::signals2::trackable
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CVevoraroRizuvLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                        CPageLayer* next);
    ~CVevoraroRizuvLayer() override;

    void SetDragDropLayer(CDragAndDropLayer* layer) { m_pDragDropLayer = layer; }
    // The wait for a movie's decision is measured on this clock (the
    // monotonic clock unless a test gives its own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The layer's subscriptions to the content bus, through which the
    // movies' requests below arrive.
    CFlashLayerListeners& Listeners() { return m_listeners; }

    // CPageLayer
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    HRESULT OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                               CURSORACTION& action) override;
    HRESULT OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt) override;
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override;
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override;
    void OnDragLeave() override;
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;
    bool DidFlashOriginateDragAndDrop() override;

    // The tool id sent with pen events: 0 neither pen nor eraser, 1 eraser,
    // 3 pure blue, 4 pure red, 5 pure green, 2 any other pen colour.
    long GetTID(short stream);
    // The stream's pen colour components, width and alpha as decimal texts.
    void GetPenProperties(short stream, CAtlString& red, CAtlString& green, CAtlString& blue, CAtlString& width,
                          CAtlString& alpha);

    // Requests of the movies, each naming its movie by content id.
    void InjectXML(int id, int x, int y, CAtlString type, CAtlString xml);
    void InjectText(int id, int x, int y, CAtlString text);
    void InjectScreenCapture(int id, int x, int y, tagRECT area);
    void doDragDrop(int id, CAtlString data, CAtlString dataType);
    void doDragScreenCapture(int id, tagRECT area);
    void OnWndMove(int id, int dx, int dy);
    void OnGetDesktopBounds(int id);
    void OnWndSetSize(int id, int width, int height);
    void DnDSupportedType(int id, CAtlString type);

    // The first foreground object whose movie has that content id.
    CComPtr<IAnnotation4Base> GetFlashAnnotationByTarget(int id);
    // The Flash object (never a video) under pt that takes drops, not one
    // of the objects being dragged.
    CComPtr<IDropTargetAnnotation> findDropTargetAtPoint(tagPOINT pt);

    // A page object from a movie's SVG fragment, made through a gallery item
    // built in a folder of this request alone, removed whatever the outcome.
    // Resources come from the folder of the movie with that content id.
    HRESULT CreateAnnotationFromSVG(const CAtlString& svg, IAnnotation4Base** object, int id);

private:
    // The movie's Flash interface, or empty when no object of the page has
    // that content id.
    CComPtr<IFlashAnnotation> FlashOfMovie(int id);
    // The file a movie's "file:" address names inside its own folder.
    bool MovieFile(int id, const CAtlString& url, COrvelFilePath& file);
    // The content of an injection or a drag of that type; E_INVALIDARG for
    // a type the request does not know.
    HRESULT CreateMovieContent(int id, const CAtlString& type, const CAtlString& data, bool textToo,
                               CComPtr<IAnnotation4Base>& object);
    // A picture of the movie's area as a page object.
    HRESULT CreateScreenCapture(IFlashAnnotation* flash, tagRECT area, CComPtr<IAnnotation4Base>& object);
    void StartDragOf(IAnnotation4Base* object);
    // The Flash object whose movie area is under pt, or empty.
    CComPtr<IFlashAnnotation> FlashAtPoint(tagPOINT pt, float zoom);
    // Whether the movie took the stroke; gathers its first points meanwhile
    // and replays them below once the wait is over.
    bool SendPenEventsToFlash(short stream, KXGraphicsContext& ctx, UINT flags, const tagPOINTERPOINT& pt,
                              IFlashAnnotation* flash);
    void SendCachedPointsToFlash(short stream, IFlashAnnotation* flash);
    void ReplayCachedPoints(short stream, KXGraphicsContext& ctx, UINT flags);
    TOOL ToolOfStream(short stream);
    HRESULT CreateTextAnnotation(const CAtlString& text, CComPtr<IAnnotation4Base>& object);
    HRESULT CreateAnnotationFromFile(const COrvelFilePath& path, CComPtr<IAnnotation4Base>& object);
    // Puts the new object's top-left corner at the page point, keeping its
    // size, in front of every other object; no undo step.
    void PlaceOnPage(IAnnotation4Base* object, PointF at);
    float RawZoom();

    CDragAndDropLayer* m_pDragDropLayer = nullptr;
    IWhiteboardPageUtilities* m_pUtilities;
    // Kept for the layer's life; nothing reads it yet.
    [[maybe_unused]] IDocumentUIState* m_pDocumentUIState;
    IToolManager* m_pToolManager;
    bool m_bTrackingFlashPen = false;
    bool m_bButtonDown = false;
    bool m_bAwaitingConsume = false;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_penDownTime;
    // The points gathered while the movie decides, exact for a replay.
    CAtlArray<tagPOINTERPOINT> m_arrCachedPoints;
    tagPOINT m_ptDrop{0, 0};
    bool m_bFlashOriginatedDrag = false;
    CComPtr<IDropTargetAnnotation> m_pDropTarget;
    CFlashLayerListeners m_listeners{*this};
};
