/*
 * Routes pen, eraser and drag-and-drop input to the Flash objects on the current page, and passes
 * anything they do not take to the next layer in the chain. A pen-down over a movie's content
 * starts tracking. The points are cached while the layer waits up to one second for the movie to
 * say it consumes the stroke. If it does, the cached points are sent to the movie; if it does not,
 * they are replayed to the layers below as ordinary ink. The layer also serves the movie's
 * requests: it injects text, SVG, files or screen captures as page objects, starts drags, moves
 * movie objects and reports their bounds. Between drag calls it keeps the current drop target in
 * m_pDropTarget.
 */
#include "pageengine/FlashLayer.h"

#include "annotations/AnnProp.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TextHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/IToolManager.h"
#include "pageengine/MovieSvgItem.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/SelectedAnnotations.h"

namespace {

// What the hit test asks of objects under a pen: the movie area, the body
// and the frame.
constexpr DWORD kFlashHitMask = 0x484;
// How long a movie may take to say that it takes a stroke.
constexpr std::chrono::milliseconds kConsumeWait(1000);
// The desktop a movie is told about: as wide as a page.
constexpr float kDesktopWidth = 675.0f;
// The frame a movie's text is laid out in, wrapped at its width.
constexpr float kInjectedTextWidth = 800.0f;
constexpr float kInjectedTextHeight = 400.0f;

// Narrows the value to int before formatting, to match the %d format, and gives its base-ten
// digits.
CAtlString Decimal(long value)
{
    CAtlString text;
    text.Format(u"%d", static_cast<int>(value));
    return text;
}

} // namespace

// The clock is a stored callable, so the consume timeout is measured only through m_clock. The
// pen-down time starts at construction so it is never unset.
CVevoraroRizuvLayer::CVevoraroRizuvLayer(IToolManager* tools, IDocumentUIState* state,
                                         IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CExactPointLayer(next), m_pUtilities(utilities), m_pDocumentUIState(state), m_pToolManager(tools),
      m_clock([] { return std::chrono::steady_clock::now(); })
{
    m_penDownTime = m_clock();
}

// Drops the listeners and the held drop-target reference, so the layer's references to drop
// targets go with it.
CVevoraroRizuvLayer::~CVevoraroRizuvLayer()
{
    m_listeners.RemoveAll();
    m_bButtonDown = false;
    m_pDropTarget.Release();
}

// Without utilities, the zoom is taken as 1.
float CVevoraroRizuvLayer::RawZoom()
{
    return m_pUtilities != nullptr ? m_pUtilities->GetRawZoom() : 1.0f;
}

TOOL CVevoraroRizuvLayer::ToolOfStream(short stream)
{
    return m_pToolManager != nullptr ? m_pToolManager->GetCurrentTool(BoardNumberOfStream(stream)) : TOOL_NONE;
}

// The tool identifier sent to a movie is 1 for the eraser and 0 for any tool other than the pen.
// For the pen it is 2 by default, or 3, 4 or 5 when the colour is pure blue, pure red or pure
// green. COLORREF keeps red in the low byte, so 0x0000FF00 has only green and gives 5, while
// 0x00FF00FF mixes red and blue and gives 2.
long CVevoraroRizuvLayer::GetTID(short stream)
{
    const TOOL tool = ToolOfStream(stream);
    if (tool == TOOL_ERASER)
        return 1;
    if (tool != TOOL_PEN)
        return 0;
    CColorProp colour(PROP_COLOR, 0);
    if (m_pToolManager == nullptr || FAILED(m_pToolManager->GetCurrentToolProperty(&colour)))
        return 2;
    const COLORREF value = colour.m_value;
    const unsigned red = value & 0xFFu, green = (value >> 8) & 0xFFu, blue = (value >> 16) & 0xFFu;
    if (blue > 0 && red == 0 && green == 0)
        return 3;
    if (red > 0 && green == 0 && blue == 0)
        return 4;
    if (green > 0 && red == 0 && blue == 0)
        return 5;
    return 2;
}

// Overwrites only the outputs whose property the current tool answers. Every caller seeds all five
// with "0", so a property the tool lacks reaches the movie as 0.
void CVevoraroRizuvLayer::GetPenProperties(short stream, CAtlString& red, CAtlString& green, CAtlString& blue,
                                           CAtlString& width, CAtlString& alpha)
{
    if (m_pToolManager == nullptr)
        return;
    const int board = BoardNumberOfStream(stream);
    CColorProp colour(PROP_COLOR, 0);
    if (SUCCEEDED(m_pToolManager->GetCurrentToolProperty(board, &colour))) {
        red = Decimal(static_cast<long>(colour.m_value & 0xFFu));
        green = Decimal(static_cast<long>((colour.m_value >> 8) & 0xFFu));
        blue = Decimal(static_cast<long>((colour.m_value >> 16) & 0xFFu));
    }
    CLongProp lineWidth(PROP_LINE_WIDTH, 0);
    if (SUCCEEDED(m_pToolManager->GetCurrentToolProperty(board, &lineWidth)))
        width = Decimal(lineWidth.m_value);
    CLongProp opacity(PROP_ALPHA, 0);
    if (SUCCEEDED(m_pToolManager->GetCurrentToolProperty(board, &opacity)))
        alpha = Decimal(opacity.m_value);
}

CComPtr<IFlashAnnotation> CVevoraroRizuvLayer::FlashAtPoint(tagPOINT pt, float zoom)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    // Only a Flash object answers for live content: on a page that never
    // held one, the walk over all its objects (every pen-down and pen-up)
    // can only find none.
    if (model == nullptr || !model->MayHoldFlashObjects())
        return {};
    HITTEST kind = HITTEST_NONE;
    CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByPoint(pt, zoom, kFlashHitMask, &kind, nullptr);
    // Only a hit on the movie's content area counts. A hit on its frame or body yields no Flash
    // object, so the stroke goes to the layers below.
    return kind == HITTEST_FLASH_CONTENT ? CSelectionFlashQueries::FlashOf(object) : CComPtr<IFlashAnnotation>();
}

// The select tool resets tracking, and tools other than pen and eraser pass through untouched. For
// a pen or eraser over a movie's content, tracking starts, the movie's consumed flag is cleared
// and the pen-down is sent with the current pen properties. The down point is cached as the first
// entry, so a replay can begin with it.
HRESULT CVevoraroRizuvLayer::OnExactLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags,
                                                const tagPOINTERPOINT& pt, CURSORACTION& action)
{
    m_bFlashOriginatedDrag = false;
    m_bButtonDown = true;
    const TOOL tool = ToolOfStream(stream);
    if (tool == TOOL_SELECT)
        m_bTrackingFlashPen = false;
    if (tool != TOOL_PEN && tool != TOOL_ERASER)
        return PassOnLButtonDown(stream, ctx, flags, pt, action);
    const long tid = tool == TOOL_PEN ? GetTID(stream) : 1;
    // The cache is cleared before the hit test, so a down that misses every movie leaves it empty.
    m_arrCachedPoints.RemoveAll();
    CComPtr<IFlashAnnotation> flash = FlashAtPoint(pt.whole, RawZoom() * 0.5f);
    if (!flash) {
        m_bTrackingFlashPen = false;
        return PassOnLButtonDown(stream, ctx, flags, pt, action);
    }
    m_bAwaitingConsume = true;
    m_bTrackingFlashPen = true;
    m_penDownTime = m_clock();
    flash->ResetEventConsumedToFalse();
    CAtlString red(u"0"), green(u"0"), blue(u"0"), width(u"0"), alpha(u"0");
    GetPenProperties(stream, red, green, blue, width, alpha);
    IgnoreResult(flash->OnPenDown(pt.whole, red, green, blue, width, tid),
                 "the handler has acted; its answer changes nothing here");
    m_arrCachedPoints.Add(pt);
    return S_OK;
}

// A move reaches a movie only while a stroke that began on one is tracked and the pointer is still
// over a movie's content. It is sent only once SendPenEventsToFlash reports the stroke as
// consumed; otherwise it goes to the next layer.
HRESULT CVevoraroRizuvLayer::OnExactMouseMove(short stream, KXGraphicsContext& ctx, UINT flags,
                                              const tagPOINTERPOINT& pt)
{
    const TOOL tool = ToolOfStream(stream);
    if ((tool != TOOL_PEN && tool != TOOL_ERASER) || !m_bTrackingFlashPen)
        return PassOnMouseMove(stream, ctx, flags, pt);
    CComPtr<IFlashAnnotation> flash = FlashAtPoint(pt.whole, RawZoom());
    if (!flash)
        return PassOnMouseMove(stream, ctx, flags, pt);
    if (SendPenEventsToFlash(stream, ctx, flags, pt, flash)) {
        IgnoreResult(flash->OnPenMove(pt.whole, GetTID(stream)),
                     "the handler has acted; its answer changes nothing here");
        return S_OK;
    }
    return PassOnMouseMove(stream, ctx, flags, pt);
}

HRESULT CVevoraroRizuvLayer::OnExactLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags,
                                              const tagPOINTERPOINT& pt)
{
    m_bButtonDown = false;
    const TOOL tool = ToolOfStream(stream);
    if (tool != TOOL_PEN && tool != TOOL_ERASER)
        return PassOnLButtonUp(stream, ctx, flags, pt);
    const long tid = tool == TOOL_PEN ? GetTID(stream) : 1;
    CComPtr<IFlashAnnotation> flash = FlashAtPoint(pt.whole, RawZoom());
    if (!flash)
        return PassOnLButtonUp(stream, ctx, flags, pt);
    // Captured before SendPenEventsToFlash, which may clear m_bAwaitingConsume by flushing or
    // replaying. The replay below runs only when the layer was still waiting both before and after
    // that call.
    const bool wasAwaiting = m_bTrackingFlashPen && m_bAwaitingConsume;
    const bool consumed = SendPenEventsToFlash(stream, ctx, flags, pt, flash);
    // A consumed stroke ends at the movie. The up is not passed below, and the consumed flag is
    // cleared for the next stroke.
    if (consumed) {
        IgnoreResult(flash->OnPenUp(pt.whole, tid), "the handler has acted; its answer changes nothing here");
        flash->ResetEventConsumedToFalse();
        m_bTrackingFlashPen = false;
        ATLTRACE("Pen Up - Annotation Accepting pen input\n");
        return S_OK;
    }
    flash->ResetEventConsumedToFalse();
    m_bTrackingFlashPen = false;
    // A short stroke the movie did not take is still ink: its points go
    // below before its up.
    if (wasAwaiting && m_bAwaitingConsume) {
        ReplayCachedPoints(stream, ctx, flags);
        m_bAwaitingConsume = false;
    }
    return PassOnLButtonUp(stream, ctx, flags, pt);
}

// Decides whether the current event belongs to the movie. Once the movie has consumed the stroke,
// the answer is true every time, and cached points are flushed first if the layer is still
// waiting. Before that, while waiting, the point is cached and the answer is false. Past the
// one-second wait, the cached stroke is replayed below and waiting ends. Example: a down at 0 s
// and a move at 0.4 s are cached; a move at 1.2 s is cached and then all three are replayed.
bool CVevoraroRizuvLayer::SendPenEventsToFlash(short stream, KXGraphicsContext& ctx, UINT flags,
                                               const tagPOINTERPOINT& pt, IFlashAnnotation* flash)
{
    if (flash->IsEventConsumed()) {
        // The movie decided between two events: it first gets the points it
        // has not seen, so its stroke has no gap.
        if (m_bTrackingFlashPen && m_bAwaitingConsume)
            SendCachedPointsToFlash(stream, flash);
        return true;
    }
    if (!m_bTrackingFlashPen || !m_bAwaitingConsume)
        return false;
    m_arrCachedPoints.Add(pt);
    if (m_clock() - m_penDownTime <= kConsumeWait) {
        // A consume that arrives between the first check and here still flushes the cache, though
        // this event itself is reported as not taken.
        if (flash->IsEventConsumed())
            SendCachedPointsToFlash(stream, flash);
        return false;
    }
    ReplayCachedPoints(stream, ctx, flags);
    m_bAwaitingConsume = false;
    return false;
}

// The first cached point is the down, which the movie already has.
void CVevoraroRizuvLayer::SendCachedPointsToFlash(short stream, IFlashAnnotation* flash)
{
    const long tid = GetTID(stream);
    for (size_t i = 1; i < m_arrCachedPoints.GetCount(); i++)
        IgnoreResult(flash->OnPenMove(m_arrCachedPoints[i].whole, tid),
                     "the handler has acted; its answer changes nothing here");
    m_arrCachedPoints.RemoveAll();
    m_bAwaitingConsume = false;
}

// Replays the cached stroke to the next layer. The first point goes as a button-down with a fresh
// cursor action that is then discarded, and the rest go as moves. Every caller ends waiting right
// after.
void CVevoraroRizuvLayer::ReplayCachedPoints(short stream, KXGraphicsContext& ctx, UINT flags)
{
    for (size_t i = 0; i < m_arrCachedPoints.GetCount(); i++) {
        if (i == 0) {
            CURSORACTION action{};
            IgnoreResult(PassOnLButtonDown(stream, ctx, flags, m_arrCachedPoints[i], action),
                         "the handler has acted; its answer changes nothing here");
        } else {
            IgnoreResult(PassOnMouseMove(stream, ctx, flags, m_arrCachedPoints[i]),
                         "the handler has acted; its answer changes nothing here");
        }
    }
    m_arrCachedPoints.RemoveAll();
}

// Tells every Flash movie or video in the page's foreground which tool is now current. The pen
// sends its colour, width, opacity and identifier; the eraser and select tools send their own
// notices; any other tool sends nothing. The base layer is told last.
void CVevoraroRizuvLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    const UINT count = model != nullptr ? model->GetForegroundAnnotationCount() : 0;
    for (UINT i = 0; i < count; i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        if (!object)
            continue;
        const ANNOTATION_TYPE kind = object->GetAnnotationType();
        if (kind != ANNOTATION_FLASH_MOVIE && kind != ANNOTATION_FLASH_VIDEO)
            continue;
        CComPtr<IFlashAnnotation> flash;
        if (FAILED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))) || !flash)
            continue;
        if (tool == TOOL_PEN) {
            CAtlString red(u"0"), green(u"0"), blue(u"0"), width(u"0"), alpha(u"0");
            GetPenProperties(static_cast<short>(stream), red, green, blue, width, alpha);
            IgnoreResult(flash->OnPenSelect(red, green, blue, width, alpha, GetTID(static_cast<short>(stream))),
                         "the handler has acted; its answer changes nothing here");
        } else if (tool == TOOL_ERASER) {
            IgnoreResult(flash->OnFlashEraser(), "the handler has acted; its answer changes nothing here");
        } else if (tool == TOOL_SELECT) {
            IgnoreResult(flash->OnFlashNoTool(), "the handler has acted; its answer changes nothing here");
        }
    }
    CPageLayer::OnCurrentToolChanged(tool, stream);
}

// Returns the first foreground object whose Flash interface reports the id, or null. Objects
// without that interface are passed over.
CComPtr<IAnnotation4Base> CVevoraroRizuvLayer::GetFlashAnnotationByTarget(int id)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    const UINT count = model != nullptr ? model->GetForegroundAnnotationCount() : 0;
    for (UINT i = 0; i < count; i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash;
        if (object && SUCCEEDED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))) &&
            flash && flash->GetVevoraroRizuvID() == id)
            return object;
    }
    return {};
}

// Moves the object so its top-left is at the point while keeping its size, then adds it to the
// master list and to the foreground at one past the current count. Example: an object spanning
// 10,10 to 110,60 placed at (200,300) spans 200,300 to 300,350.
void CVevoraroRizuvLayer::PlaceOnPage(IAnnotation4Base* object, PointF at)
{
    INotePageController* controller = m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr;
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (object == nullptr || controller == nullptr || model == nullptr)
        return;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    IgnoreResult(object->put_RawPosition(at.X, at.Y, at.X + right - left, at.Y + bottom - top),
                 "a kind without a frame of its own ignores it");
    const tagANNOTATION_ID id = controller->AddToMasterList(object);
    IgnoreResult(controller->AddToForeground(id, model->GetForegroundAnnotationCount() + 1),
                 "the object was just put in the master list");
}

// Takes the font from a fresh text prototype when one can be made; otherwise the default of
// CFontInfoProp stays. A helper success that yields no object is reported as E_FAIL.
HRESULT CVevoraroRizuvLayer::CreateTextAnnotation(const CAtlString& text, CComPtr<IAnnotation4Base>& object)
{
    ITempFileManager* manager = m_pUtilities != nullptr ? m_pUtilities->GetTempFileManager() : nullptr;
    CFontInfoProp font;
    if (m_pToolManager != nullptr) {
        CComPtr<IAnnotation4Base> prototype = m_pToolManager->CreateTextPrototype(manager);
        if (prototype)
            IgnoreResult(prototype->GetProperty(&font),
                         "an object without the property leaves the value as it was set");
    }
    const HRESULT hr = CTextHelper::CreateTextAnnotation(text, font.m_value, manager, kInjectedTextWidth,
                                                         kInjectedTextHeight, true, object);
    if (FAILED(hr))
        return hr;
    return object ? S_OK : E_FAIL;
}

// Builds objects from one existing file through the temp file manager and keeps only the first. A
// missing file, no manager or no object gives E_INVALIDARG.
HRESULT CVevoraroRizuvLayer::CreateAnnotationFromFile(const COrvelFilePath& path, CComPtr<IAnnotation4Base>& object)
{
    ITempFileManager* manager = m_pUtilities != nullptr ? m_pUtilities->GetTempFileManager() : nullptr;
    if (!path.FileExists() || manager == nullptr)
        return E_INVALIDARG;
    CAtlArray<COrvelFilePath> files;
    files.Add(path);
    CAnnotationArray objects;
    manager->CreateAnnotationsOnFiles(files, objects);
    if (objects.GetCount() == 0 || !objects[0])
        return E_INVALIDARG;
    object = objects[0];
    return S_OK;
}

CComPtr<IFlashAnnotation> CVevoraroRizuvLayer::FlashOfMovie(int id)
{
    return CSelectionFlashQueries::FlashOf(GetFlashAnnotationByTarget(id));
}

// A movie may only hand over files of its own folder: the address is its
// text, and any other file the user can read would leak onto the page.
bool CVevoraroRizuvLayer::MovieFile(int id, const CAtlString& url, COrvelFilePath& file)
{
    // An unknown id gives false, so no file is resolved.
    CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    return flash && CMovieSvgItem::FileInMovieFolder(url, flash->getFlashBaseDir(), file);
}

// Builds a gallery item from the SVG in a folder made for this request, then makes an object from
// that item. On success, the reference passes to the caller through object. With an unknown id,
// movieFolder stays default and the SVG is built without one.
HRESULT CVevoraroRizuvLayer::CreateAnnotationFromSVG(const CAtlString& svg, IAnnotation4Base** object, int id)
{
    if (object == nullptr)
        return E_POINTER;
    COrvelDirectoryPath movieFolder;
    if (CComPtr<IFlashAnnotation> flash = FlashOfMovie(id))
        movieFolder = flash->getFlashBaseDir();
    // A folder of this request alone: nothing an earlier request left, or
    // another page writes at the same moment, can enter this item.
    const COrvelDirectoryPath request = CDirectoryManipulator::CreateUniqueSubDirectory(
        COrvelDirectoryPath::GetTempDirectoryPath(), CAtlString(u"AnnCreator"));
    if (request.IsEmptyPath())
        return E_FAIL;
    const CAutoDirectoryDestructor removeRequest(request);
    COrvelFilePath item;
    HRESULT hr = CMovieSvgItem::Build(svg, movieFolder, request, item);
    if (FAILED(hr))
        return hr;
    CComPtr<IAnnotation4Base> made;
    // The object is made while removeRequest is still in scope, so the item file is still on disk
    // when it is read.
    hr = CreateAnnotationFromFile(item, made);
    if (FAILED(hr))
        return hr;
    *object = made.Detach();
    return S_OK;
}

// Chooses by type, ignoring case. "svg" builds from markup, "file" takes a path that must lie in
// the movie's folder, and "text" is accepted only when textToo is set. Any other type gives
// E_INVALIDARG.
HRESULT CVevoraroRizuvLayer::CreateMovieContent(int id, const CAtlString& type, const CAtlString& data, bool textToo,
                                                CComPtr<IAnnotation4Base>& object)
{
    if (type.CompareNoCase(u"svg") == 0)
        return CreateAnnotationFromSVG(data, &object, id);
    if (type.CompareNoCase(u"file") == 0) {
        COrvelFilePath file;
        if (!MovieFile(id, data, file))
            return E_INVALIDARG;
        return CreateAnnotationFromFile(file, object);
    }
    if (textToo && type.CompareNoCase(u"text") == 0)
        return CreateTextAnnotation(data, object);
    return E_INVALIDARG;
}

HRESULT CVevoraroRizuvLayer::CreateScreenCapture(IFlashAnnotation* flash, tagRECT area,
                                                 CComPtr<IAnnotation4Base>& object)
{
    COrvelFilePath capture;
    // The capture is taken at the current raw zoom. The object is made from it before
    // removeCapture goes out of scope.
    HRESULT hr = flash->GetFlashScreenCapture(area, capture, RawZoom());
    if (FAILED(hr))
        return hr;
    // The object holds its own copy; the capture is ours to remove.
    const CAutoFileDestructor removeCapture(capture);
    return CreateAnnotationFromFile(capture, object);
}

void CVevoraroRizuvLayer::StartDragOf(IAnnotation4Base* object)
{
    CAnnotationArray objects;
    objects.Add(object);
    // Marks the drag as one a movie started, so DidFlashOriginateDragAndDrop can report it once.
    m_bFlashOriginatedDrag = true;
    if (m_pUtilities != nullptr)
        IgnoreResult(m_pUtilities->InvokeDragAndDrop(objects),
                     "the handler has acted; its answer changes nothing here");
}

void CVevoraroRizuvLayer::InjectXML(int id, int x, int y, CAtlString type, CAtlString xml)
{
    CComPtr<IAnnotation4Base> object;
    // textToo is false, so only svg and file content is placed here. The movie's point is
    // converted to page coordinates at the current raw zoom.
    if (FAILED(CreateMovieContent(id, type, xml, false, object)) || !object)
        return;
    CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    if (!flash)
        return;
    PlaceOnPage(object, flash->ConvertFlashPointToZRKPoint(static_cast<float>(x), static_cast<float>(y), RawZoom()));
}

void CVevoraroRizuvLayer::InjectScreenCapture(int id, int x, int y, tagRECT area)
{
    CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    CComPtr<IAnnotation4Base> object;
    if (!flash || FAILED(CreateScreenCapture(flash, area, object)) || !object)
        return;
    PlaceOnPage(object, flash->ConvertFlashPointToZRKPoint(static_cast<float>(x), static_cast<float>(y), RawZoom()));
}

// Without a button down there is no drag to start: the content lands at
// the movie's origin instead.
void CVevoraroRizuvLayer::doDragDrop(int id, CAtlString data, CAtlString dataType)
{
    if (!m_bButtonDown) {
        // dataType and data are passed in InjectXML's type-then-content order, at the movie's
        // origin.
        InjectXML(id, 0, 0, dataType, data);
        return;
    }
    CComPtr<IAnnotation4Base> object;
    if (FAILED(CreateMovieContent(id, dataType, data, true, object)) || !object)
        return;
    StartDragOf(object);
}

void CVevoraroRizuvLayer::doDragScreenCapture(int id, tagRECT area)
{
    CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    CComPtr<IAnnotation4Base> object;
    if (!flash || FAILED(CreateScreenCapture(flash, area, object)) || !object)
        return;
    StartDragOf(object);
}

// Unlike InjectXML, the text object is made before the movie is looked up, so an unknown id makes
// the object and then drops it.
void CVevoraroRizuvLayer::InjectText(int id, int x, int y, CAtlString text)
{
    CComPtr<IAnnotation4Base> object;
    if (FAILED(CreateTextAnnotation(text, object)))
        return;
    const CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    if (!flash)
        return;
    PlaceOnPage(object, flash->ConvertFlashPointToZRKPoint(static_cast<float>(x), static_cast<float>(y), RawZoom()));
}

// Offsets each movie with this id, except protected-window ones, by dx, dy at the raw zoom,
// locking UI updates around each move. An object whose id property cannot be read is skipped.
void CVevoraroRizuvLayer::OnWndMove(int id, int dx, int dy)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    INotePageController* controller = m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr;
    if (model == nullptr || controller == nullptr)
        return;
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        CComPtr<IFlashAnnotation> flash;
        if (!object || FAILED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))) ||
            !flash || flash->GetVevoraroRizuvID() != id || flash->IsProtectedWindowtype())
            continue;
        CLongProp identifier(PROP_ANNOTATION_ID, -1);
        if (FAILED(object->GetProperty(&identifier)))
            continue;
        controller->LockUIUpdates();
        controller->OffsetAnnotation(static_cast<tagANNOTATION_ID>(identifier.m_value), static_cast<float>(dx),
                                     static_cast<float>(dy), RawZoom());
        controller->UnlockUIUpdates(true);
    }
}

// The sizes are unused: any size change only asks the controller for a full redraw.
void CVevoraroRizuvLayer::OnWndSetSize(int, int, int)
{
    if (INotePageController* controller = m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr)
        controller->RequestFullRedraw();
}

// The movie is told its own bounds as left, top, width and height, the form
// the message names.
void CVevoraroRizuvLayer::OnGetDesktopBounds(int id)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    CComPtr<IAnnotation4Base> object = GetFlashAnnotationByTarget(id);
    CComPtr<IFlashAnnotation> flash;
    if (model == nullptr || !object ||
        FAILED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))) || !flash)
        return;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // The desktop is a page-wide rectangle from the origin, as tall as the model's page. The
    // object's raw position is turned into width and height: 100,50 to 300,250 is sent as 100, 50,
    // 200, 200.
    const RectF desktop(0.0f, 0.0f, kDesktopWidth, static_cast<float>(model->GetPageHeight()));
    IgnoreResult(flash->OnSendDesktopBounds(id, desktop, RectF(left, top, right - left, bottom - top)),
                 "the handler has acted; its answer changes nothing here");
}

// When the movie is waiting for a drop of this type, it hands back files. Each is placed as an
// object at the drop point last stored by HandleDropOnContainer. The first file that fails to
// convert stops the rest, and the files already placed stay.
void CVevoraroRizuvLayer::DnDSupportedType(int id, CAtlString type)
{
    const CComPtr<IFlashAnnotation> flash = FlashOfMovie(id);
    if (!flash)
        return;
    COrvelFilePathArray files;
    if (!flash->isFlashAreaWaitingForDrop(type, files))
        return;
    for (size_t i = 0; i < files.GetCount(); i++) {
        CComPtr<IAnnotation4Base> object;
        if (FAILED(CreateAnnotationFromFile(files[i], object)))
            return;
        PlaceOnPage(object, PointF(static_cast<float>(m_ptDrop.x), static_cast<float>(m_ptDrop.y)));
    }
}

// Answers true once per movie-started drag, and only while the selection holds a Flash or video
// object. The flag is cleared with that answer.
bool CVevoraroRizuvLayer::DidFlashOriginateDragAndDrop()
{
    ISelectedAnnotations* selection = m_pUtilities != nullptr ? m_pUtilities->GetSelectedAnnotations() : nullptr;
    if (selection != nullptr && selection->FlashQueries().HasFlashOrVideoAnnotations() && m_bFlashOriginatedDrag) {
        m_bFlashOriginatedDrag = false;
        return true;
    }
    return false;
}

// Finds the first foreground Flash movie whose content is under the point at half the raw zoom,
// that is not among the dragged objects and that is drag-and-drop aware. Videos, and objects hit
// outside their content, do not count, so a dragged movie never targets itself.
CComPtr<IDropTargetAnnotation> CVevoraroRizuvLayer::findDropTargetAtPoint(tagPOINT pt)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return {};
    CAtlArray<tagANNOTATION_ID> dragged;
    if (m_pDragDropLayer != nullptr)
        dragged.Copy(m_pDragDropLayer->GetIDsOfDraggedAnnotations());
    auto isDragged = [&dragged](LONG id) {
        for (size_t i = 0; i < dragged.GetCount(); i++)
            if (dragged[i] == static_cast<tagANNOTATION_ID>(id))
                return true;
        return false;
    };
    const float zoom = RawZoom() * 0.5f;
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        if (!object)
            continue;
        CAtlString target;
        if (object->HitTestAnnotationAgainstPoint(pt, zoom, kFlashHitMask, target) != HITTEST_FLASH_CONTENT)
            continue;
        if (object->GetAnnotationType() != ANNOTATION_FLASH_MOVIE)
            continue;
        CLongProp identifier(PROP_ANNOTATION_ID, -1);
        if (SUCCEEDED(object->GetProperty(&identifier)) && isDragged(identifier.m_value))
            continue;
        CComPtr<IDropTargetAnnotation> dropTarget;
        if (FAILED(object->QueryInterface(UUID_IDropTargetAnnotation, reinterpret_cast<void**>(&dropTarget))) ||
            !dropTarget || !dropTarget->IsDragAndDropAware())
            continue;
        return dropTarget;
    }
    return {};
}

// Keeps the target between calls so that enter, over and leave come in order. The same target gets
// over, and a new one gets enter and over after the previous one gets leave. A found target that
// cannot take the type gets leave and is released, and when none is found the previous one gets
// leave. The base layer always sees the drag as well.
int32_t CVevoraroRizuvLayer::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    CComPtr<IDropTargetAnnotation> previous = m_pDropTarget;
    m_pDropTarget = findDropTargetAtPoint(pt);
    if (m_pDropTarget && m_pDropTarget->SupportsDnDType(type)) {
        if (m_pDropTarget == previous) {
            IgnoreResult(m_pDropTarget->OnDragOver(pt), "the handler has acted; its answer changes nothing here");
        } else {
            if (previous)
                IgnoreResult(previous->OnDragLeave(), "the handler has acted; its answer changes nothing here");
            IgnoreResult(m_pDropTarget->OnDragEnter(type, pt),
                         "the handler has acted; its answer changes nothing here");
            IgnoreResult(m_pDropTarget->OnDragOver(pt), "the handler has acted; its answer changes nothing here");
        }
    } else if (m_pDropTarget) {
        IgnoreResult(m_pDropTarget->OnDragLeave(), "the handler has acted; its answer changes nothing here");
        m_pDropTarget.Release();
    } else if (previous) {
        IgnoreResult(previous->OnDragLeave(), "the handler has acted; its answer changes nothing here");
    }
    return CPageLayer::OnDragOver(type, copy, pt);
}

// Stores the target under the point, so later drop and leave calls find it set. Otherwise the
// answer is the base layer's.
bool CVevoraroRizuvLayer::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    m_pDropTarget = findDropTargetAtPoint(pt);
    if (m_pDropTarget && m_pDropTarget->SupportsDnDType(type))
        return true;
    return CPageLayer::IsDropOnContainer(type, pt);
}

// The drop point is stored before the movie gets the drop, because DnDSupportedType places files
// there. A failed drop, or no fitting target, falls through to the base layer.
HRESULT CVevoraroRizuvLayer::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    m_ptDrop = pt;
    m_pDropTarget = findDropTargetAtPoint(pt);
    if (m_pDropTarget && m_pDropTarget->SupportsDnDType(type)) {
        if (m_pDragDropLayer != nullptr)
            m_pDragDropLayer->DeleteFeedbackImage();
        const HRESULT hr = m_pDropTarget->OnDragDrop(type, files, pt);
        m_pDropTarget.Release();
        if (SUCCEEDED(hr))
            return hr;
    }
    return CPageLayer::HandleDropOnContainer(type, pt, files);
}

void CVevoraroRizuvLayer::OnDragLeave()
{
    // Forgets the target without sending it a leave, then lets the base layer handle the leave.
    m_pDropTarget.Release();
    CPageLayer::OnDragLeave();
}
