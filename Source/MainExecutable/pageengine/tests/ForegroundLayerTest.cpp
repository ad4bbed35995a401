// The foreground layer over a real page model: painting order and the dirty
// rectangle, live content and its redraw requests, clicks, drags, links,
// sounds, sound drops, select-all and application activation. The page,
// the selection, the drag-and-drop layer and the layer below are recording
// doubles, so that each test reads what the layer asked of them.
#include "pageengine/ForegroundLayer.h"

#include "CairoImage.h"
#include "RecordingDragDropLayer.h"
#include "RecordingPageUtilities.h"
#include "RecordingSelection.h"
#include "TestPage.h"
#include "TestSupport/ScratchFolder.h"
#include "activecontent/AnnotationFlash.h"
#include "activecontent/FlashAnnotation.h"
#include "activecontent/TestSupport/InertFlashAnnotation.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextShape.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/TextProperties.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/AppWindowInformation.h"
#include "pageengine/PageLayers.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The layer below: every call that reaches it is written down and answered
// as the bottom of the chain answers.
class CLowerLayer : public CPageLayer, private CCallRecorder
{
public:
    // Gives the base layer no page. Each forwarding override below records a line prefixed "lower"
    // and answers with the CPageLayer default, so a test can see that a call was passed down and
    // read its E_NOTIMPL back from the foreground layer.
    explicit CLowerLayer(CallLog& log) : CPageLayer(nullptr), CCallRecorder(log) {}
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override
    {
        // The line is logged before delegating, so in the painting logs "lower paint" comes ahead
        // of every foreground draw call.
        m_log.push_back("lower paint");
        CPageLayer::RefreshBackingStore(ctx, dirty);
    }
    bool WantDragStart(tagPOINT pt) override { return Note("lower WantDragStart", CPageLayer::WantDragStart(pt)); }
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override
    {
        return Note("lower DragStart", CPageLayer::OnLButtonDragStart(stream, ctx, flags, pt));
    }
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override
    {
        return Note("lower Down", CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action));
    }
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override
    {
        return Note("lower Move", CPageLayer::OnMouseMove(stream, ctx, flags, pt));
    }
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override
    {
        return Note("lower SetCursor", CPageLayer::SetCursor(services, pt));
    }
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override
    {
        return Note("lower RDown", CPageLayer::OnRButtonDown(flags, pt));
    }
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override
    {
        return Note("lower Drop", CPageLayer::HandleDropOnContainer(type, pt, files));
    }
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override
    {
        return Note("lower IsDropOnContainer", CPageLayer::IsDropOnContainer(type, pt));
    }
    // Answers a fixed 7 rather than the base answer, so the drag tests can see that the foreground
    // layer returns whatever the layer below returns.
    int32_t OnDragOver(ZRK_DRAG_TYPE, bool, tagPOINT) override { return Note("lower DragOver", 7); }
    void OnDragLeave() override { m_log.push_back("lower DragLeave"); }
    HRESULT OnAppActive(bool active) override
    {
        return Note(active ? "lower AppActive 1" : "lower AppActive 0", CPageLayer::OnAppActive(active));
    }
};

// A page object that answers one part for every point inside its rectangle
// and writes each drawing call, with its name, to the log.
class CScriptedObject : public CAnnotationBase
{
public:
    // Each instance logs under its own name. The kind and part are fixed at construction, so one
    // class stands in for shapes, pictures, link buttons and sound buttons alike.
    CScriptedObject(CallLog& log, std::string name, ANNOTATION_TYPE kind, HITTEST part)
        : CAnnotationBase(nullptr), m_log(log), m_name(std::move(name)), m_kind(kind), m_part(part)
    {}
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return S_OK; }
    using CAnnotationBase::DrawAnnotation;
    // The clip is truncated to whole pixels and logged, so the painting tests can check that each
    // object gets the dirty rectangle itself as its clip, not its intersection with the object.
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF clip, bool, float) override
    {
        m_log.push_back("Draw " + m_name + " clip " +
                        RectText(CRect(int(clip.X), int(clip.Y), int(clip.GetRight()), int(clip.GetBottom()))));
        return S_OK;
    }
    // Link, sound and highlight drawing only log. Their position in the log shows the order the
    // layer paints them in around the object's own drawing.
    HRESULT DrawLink(KXGraphicsContext*, float) override { return Note("Link "); }
    HRESULT DrawSound(KXGraphicsContext*, float) override { return Note("Sound "); }
    HRESULT DrawAnnotationHighlight(KXGraphicsContext*, float) override { return Note("Highlight "); }
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }
    // The rectangle is half-open: a point on the right or bottom edge misses, so objects laid out
    // as 0..10 and 20..30 never share a point.
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT pt, float, DWORD mask, CAtlString& target) override
    {
        float l = 0, t = 0, r = 0, b = 0;
        (void)get_RawPosition(&l, &t, &r, &b);
        if (pt.x < l || pt.x >= r || pt.y < t || pt.y >= b)
            return HITTEST_NONE;
        // A button answers only when it is asked for.
        if ((m_part == HITTEST_LINK || m_part == HITTEST_SOUND) && (mask & m_part) == 0)
            return HITTEST_NONE;
        // The target text is the name plus "-target", which is what the sound test expects the
        // layer to hand to OnSoundClicked.
        target = CAtlString((m_name + "-target").c_str());
        return m_part;
    }

private:
    // The call comes first and the name second, so the log reads "Link bottom" or "Draw top clip
    // ...".
    HRESULT Note(const char* call)
    {
        m_log.push_back(call + m_name);
        return S_OK;
    }
    CallLog& m_log;
    std::string m_name;
    ANNOTATION_TYPE m_kind;
    HITTEST m_part;
};

// A Flash object with live content as the player host drives it: it answers
// its live area everywhere inside it and writes what it is told.
class CScriptedFlash : public CScriptedObject, public CInertFlashAnnotation, public IAnnotation4ActiveContent
{
public:
    // Built as a scripted object of the movie type, so drawing and hit tests log as for any
    // scripted object. Every point inside the frame answers the single part passed here, and the
    // movie calls below log under the same name.
    CScriptedFlash(CallLog& log, std::string name)
        : CScriptedObject(log, name, ANNOTATION_FLASH_MOVIE, static_cast<HITTEST>(0x400)), m_log(log),
          m_name(std::move(name))
    {}
    // Hands out the two movie interfaces itself, each with an AddRef as COM requires. Every other
    // interface is left to the annotation base, so a query for them is how the layer tells live
    // content from a plain object.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualGUID(riid, UUID_IFlashAnnotation)) {
            *object = static_cast<IFlashAnnotation*>(this);
            AddRef();
            return S_OK;
        }
        if (IsEqualGUID(riid, UUID_IAnnotation4ActiveContent)) {
            *object = static_cast<IAnnotation4ActiveContent*>(this);
            AddRef();
            return S_OK;
        }
        return CScriptedObject::QueryInterface(riid, object);
    }
    // Both counting calls go to the annotation base, so references taken through any of the three
    // bases land on one count.
    ULONG AddRef() override { return CScriptedObject::AddRef(); }
    ULONG Release() override { return CScriptedObject::Release(); }
    // Each input call is logged with its flags and point, which lets the hover test check exactly
    // which moves reached the movie.
    HRESULT OnLButtonDown(UINT flags, tagPOINT pt, float) override
    {
        return Note("OnLButtonDown " + std::to_string(flags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    HRESULT OnActivate(bool active, tagPOINT, float) override
    {
        return Note(std::string("OnActivate ") + (active ? "true" : "false"));
    }
    HRESULT OnMouseMove(UINT flags, tagPOINT pt, float) override
    {
        return Note("OnMouseMove " + std::to_string(flags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    HRESULT OnLButtonUp(UINT flags, tagPOINT pt, float) override
    {
        return Note("OnLButtonUp " + std::to_string(flags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    HRESULT OnKeyDown(UINT key, UINT) override { return Note("OnKeyDown " + std::to_string(key)); }
    HRESULT OnKeyUp(UINT key, UINT) override { return Note("OnKeyUp " + std::to_string(key)); }
    HRESULT OnChar(tagPOINT, UINT ch) override { return Note("OnChar " + std::to_string(ch)); }
    HRESULT DoSaveData() override { return Note("DoSaveData"); }
    HRESULT IssueFlashCommand(eFlashCmd command) override
    {
        return Note("IssueFlashCommand " + std::to_string(command));
    }
    HRESULT HookUpControls(IAppWindowInformation* window) override
    {
        return Note(std::string("HookUpControls") + (window != nullptr ? " window" : ""));
    }
    // Uses the name-first format like Note below, although it writes the log directly.
    void removeAnnotationFlashListeners() override { m_log.push_back(m_name + " removeAnnotationFlashListeners"); }
    // The pen, window and request road of the movie is not this layer's.
    int GetVevoraroRizuvID() override { return 0; }
    HRESULT OnPenDown(tagPOINT, const CAtlString&, const CAtlString&, const CAtlString&, const CAtlString&, long) override
    {
        return S_OK;
    }
    HRESULT OnPenMove(tagPOINT, long) override { return S_OK; }
    HRESULT OnPenUp(tagPOINT, long) override { return S_OK; }
    bool IsEventConsumed() override { return false; }
    void ResetEventConsumedToFalse() override {}
    HRESULT OnPenSelect(const CAtlString&, const CAtlString&, const CAtlString&, const CAtlString&, const CAtlString&,
                        long) override
    {
        return S_OK;
    }
    HRESULT OnFlashEraser() override { return S_OK; }
    HRESULT OnFlashNoTool() override { return S_OK; }
    HRESULT OnSendDesktopBounds(int, RectF, RectF) override { return S_OK; }
    PointF ConvertFlashPointToZRKPoint(float x, float y, float) override { return PointF(x, y); }
    COrvelDirectoryPath getFlashBaseDir() override { return {}; }
    HRESULT GetFlashScreenCapture(tagRECT, COrvelFilePath&, float) override { return E_FAIL; }
    bool isFlashAreaWaitingForDrop(CAtlString&, COrvelFilePathArray&) override { return false; }
    bool IsProtectedWindowtype() override { return false; }
    void SetWindowtypeObjectParam(CAtlStringA) override {}
    void SetupWindowtype() override {}
    void SetShowBorder(bool) override {}
    void SetTitleBar(int, bool) override {}
    // Keeps the sink so a test can fire RequestRedraw through it as the movie host would. It logs
    // whether the layer registered itself or withdrew with null.
    HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) override
    {
        advise = sink;
        return Note(sink != nullptr ? "RegisterRedrawAdvise layer" : "RegisterRedrawAdvise null");
    }
    // Logged so the destruction test can see the layer let go of each movie it had examined.
    HRESULT GoingOutOfScope() override { return Note("GoingOutOfScope"); }

    // Stays null until the layer registers. The tests compare it with the layer, and expect null
    // again after a request arrives once the object has left the page.
    IRedrawAdvise* advise = nullptr;

private:
    // Name first, the reverse of the base Note, so movie calls read "movie OnActivate true" while
    // drawing calls read "Link movie".
    HRESULT Note(const std::string& call)
    {
        m_log.push_back(m_name + " " + call);
        return S_OK;
    }
    CallLog& m_log;
    std::string m_name;
};

// A window with nothing behind it. Only its non-null address matters, since the movie logs
// "HookUpControls window" when the layer hands it a window.
class CAppWindow : public IAppWindowInformation
{
public:
    void AttachFlashWindow(void*) override {}
    void DetachFlashWindow(void*) override {}
    void* GetConditionalHitView() override { return nullptr; }
    void SetConditionalHitView(void*) override {}
};

class ForegroundLayerTest : public ::testing::Test, public CPageModelDoubles
{
protected:
    // The page double must point at the model, controller and selection before the layer is built
    // on it. The select tool is set on the mouse stream because the click, cursor and drag results
    // below depend on it, as the pen-tool cursor check shows.
    ForegroundLayerTest()
    {
        page.model = &model;
        page.controller = &controller;
        page.selection = &selection;
        layer = new CForegroundLayer(&window, &tools, &page, new CLowerLayer(log));
        layer->SetDragDropLayer(&dragDrop);
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
    }
    // The destruction test deletes the layer itself and sets the pointer to null, and deleting
    // null does nothing.
    ~ForegroundLayerTest() override { delete layer; }

    // Places the object on top of the page.
    template <class T>
    T* Show(CComPtr<T> object, float left, float top, float right, float bottom)
    {
        (void)object->put_RawPosition(left, top, right, bottom);
        // Each object is registered in the master list and then put at kTopOfPage, so objects
        // added later stack above earlier ones.
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        // The tests use this raw pointer after the local smart pointer is gone, so they rely on
        // the page's own reference to the object.
        return object;
    }
    CScriptedObject* Scripted(const std::string& name, float left, float top, float right, float bottom,
                              HITTEST part = HITTEST_BODY, ANNOTATION_TYPE kind = ANNOTATION_SHAPE)
    {
        CComPtr<CScriptedObject> object;
        // Attach takes over the new object's first reference without adding another, so only
        // Show's copy and the page's references remain.
        object.Attach(new CScriptedObject(log, name, kind, part));
        return Show(object, left, top, right, bottom);
    }
    CScriptedFlash* Flash(const std::string& name, float left, float top, float right, float bottom)
    {
        CComPtr<CScriptedFlash> object;
        object.Attach(new CScriptedFlash(log, name));
        return Show(object, left, top, right, bottom);
    }
    // Asserts the property write, so a test cannot go on with an object that is left unlocked.
    void Lock(IAnnotation4Base* object, LONG flags)
    {
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, flags)), S_OK);
    }
    // Each paint gets a fresh context on the scratch image. The tests read only the log, never the
    // pixels.
    void Paint(const tagRECT& dirty)
    {
        KXGraphicsContext ctx(image.cr);
        layer->RefreshBackingStore(ctx, dirty);
    }
    HRESULT Down(tagPOINT pt, UINT flags)
    {
        KXGraphicsContext ctx(image.cr);
        // The cursor action starts at 0, and no test reads it back.
        CURSORACTION action = 0;
        return layer->OnLButtonDown(kMouseInputStream, ctx, flags, pt, action);
    }
    HRESULT DragStart(tagPOINT pt, UINT flags)
    {
        KXGraphicsContext ctx(image.cr);
        return layer->OnLButtonDragStart(kMouseInputStream, ctx, flags, pt);
    }
    HRESULT Move(tagPOINT pt, UINT flags)
    {
        KXGraphicsContext ctx(image.cr);
        return layer->OnMouseMove(kMouseInputStream, ctx, flags, pt);
    }
    // Swaps the log out, so each check sees only the calls made since the previous Take. Calling
    // Take after setup drops the noise of adding objects.
    CallLog Take()
    {
        CallLog taken;
        taken.swap(log);
        return taken;
    }

    CallLog log;
    CRecordingPageUtilities page{log};
    CRecordingSelection selection{log};
    CRecordingDragDropLayer dragDrop{log};
    CFakeToolManager tools;
    CAppWindow window;
    CairoImage image{64};
    CForegroundLayer* layer = nullptr;
};

// ------------------------------------------------------------ painting

TEST_F(ForegroundLayerTest, PaintsBottomFirstAndSkipsObjectsOutsideTheDirtyRectangle)
{
    // The middle object lies at 300..350, away from the first dirty rectangle, so it must be
    // skipped there and drawn alone in the second paint.
    Scripted("bottom", 10, 10, 50, 50);
    Scripted("elsewhere", 300, 300, 350, 350);
    Scripted("top", 20, 20, 60, 60);
    Take();

    Paint(CRect(0, 0, 100, 100));

    // The lower layer paints first. Then objects are drawn bottom to top, and each one's link and
    // sound follow its own drawing before the next object starts.
    EXPECT_EQ(Take(), (CallLog{"lower paint", "Draw bottom clip 0,0,100,100", "Link bottom", "Sound bottom",
                               "Draw top clip 0,0,100,100", "Link top", "Sound top"}));

    // This rectangle reaches only the far object, and its clip is still the whole dirty rectangle,
    // 340,340,400,400.
    Paint(CRect(340, 340, 400, 400));
    EXPECT_EQ(Take(),
              (CallLog{"lower paint", "Draw elsewhere clip 340,340,400,400", "Link elsewhere", "Sound elsewhere"}));
}

TEST_F(ForegroundLayerTest, DropTargetIsHighlightedBeneathItsDrawing)
{
    Scripted("picture", 10, 10, 50, 50, HITTEST_BODY, ANNOTATION_RASTER_IMAGE);
    // Drag type 8 over an unlocked picture makes the picture the drop target. The layer still
    // passes the drag down and returns the lower layer's 7.
    EXPECT_EQ(layer->OnDragOver(8, false, tagPOINT{20, 20}), 7);
    Take();

    Paint(CRect(0, 0, 100, 100));

    // The highlight is drawn before the object, so the object's drawing covers it.
    EXPECT_EQ(Take(), (CallLog{"lower paint", "Highlight picture", "Draw picture clip 0,0,100,100", "Link picture",
                               "Sound picture"}));
}

// ------------------------------------------------------------ live content

TEST_F(ForegroundLayerTest, LiveContentIsHookedUpOnce)
{
    CScriptedFlash* flash = Flash("movie", 10, 10, 50, 50);
    Scripted("shape", 20, 20, 30, 30);
    Take();

    // Two paints, one of which lies away from the movie, still hook the movie up and register the
    // sink exactly once.
    Paint(CRect(0, 0, 100, 100));
    Paint(CRect(200, 200, 300, 300));

    const CallLog calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "movie HookUpControls window"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "movie RegisterRedrawAdvise layer"), 1);
    // The sink the movie holds is the layer's own IRedrawAdvise base.
    EXPECT_EQ(flash->advise, static_cast<IRedrawAdvise*>(layer));
}

TEST_F(ForegroundLayerTest, RedrawRequestRepaintsTheObjectWhileItIsOnThePage)
{
    CScriptedFlash* flash = Flash("movie", 10, 10, 50, 50);
    Paint(CRect(0, 0, 100, 100));
    Take();

    // The request carries the object's identifier as an unsigned number. The layer answers by
    // asking the page to redraw the object's rectangle, taken with false and zoom 1.
    flash->advise->RequestRedraw(static_cast<uint32_t>(GetAnnotationIDForAnn(flash)));

    EXPECT_EQ(Take(), (CallLog{"Redraw " + RectText(flash->get_RedrawRect(false, 1.0f))}));
}

TEST_F(ForegroundLayerTest, RedrawRequestFromAnObjectNoLongerOnThePageRequestsNothing)
{
    CScriptedFlash* flash = Flash("movie", 10, 10, 50, 50);
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(flash));
    Paint(CRect(0, 0, 100, 100));
    // Removing the object from the page after it was painted leaves the layer registered with it,
    // so the next request comes from an object the page no longer shows.
    controller.RemoveFromForeground(id);
    Take();

    flash->advise->RequestRedraw(id);

    // Instead of a redraw, the layer withdraws its sink from the stale object, and the movie's
    // stored sink goes back to null.
    EXPECT_EQ(Take(), (CallLog{"movie RegisterRedrawAdvise null"}));
    EXPECT_EQ(flash->advise, nullptr);

    // Back on the page it is examined, and hooked up, afresh.
    ASSERT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
    // Once the object is back on the page, painting it again registers the layer afresh, exactly
    // once.
    Paint(CRect(0, 0, 100, 100));
    const CallLog calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "movie RegisterRedrawAdvise layer"), 1);
}

TEST_F(ForegroundLayerTest, RedrawRequestForAnUnknownObjectDoesNothing)
{
    // No object carries this identifier, so nothing at all may be logged, not even a withdrawal.
    layer->RequestRedraw(12345);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ForegroundLayerTest, RealMovieObjectIsRegisteredAndUnhookedThroughItsOwnInterface)
{
    // Uses a movie object from the real factory, not the scripted double. The downcast is needed
    // only to read the sink through GetRedrawAdvise.
    CComPtr<IAnnotation4Base> created = CreateAnnotationObject(ANNOTATION_FLASH_MOVIE, nullptr);
    ASSERT_NE(created, nullptr);
    auto* movie = static_cast<CoAnnotationFlash*>(static_cast<IAnnotation4Base*>(created));
    Show(created, 10, 10, 50, 50);

    Paint(CRect(0, 0, 100, 100));
    EXPECT_EQ(movie->GetRedrawAdvise(), static_cast<IRedrawAdvise*>(layer));

    // UnhookAnnotationSinks takes the object's identifier and must clear the sink on the object
    // itself.
    layer->UnhookAnnotationSinks(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(movie)));
    EXPECT_EQ(movie->GetRedrawAdvise(), nullptr);
}

TEST_F(ForegroundLayerTest, DestroyingTheLayerLetsGoOfEveryObjectItExamined)
{
    Flash("movie", 10, 10, 50, 50);
    Paint(CRect(0, 0, 100, 100));
    Take();

    // Deleting the layer must call GoingOutOfScope on the movie it hooked up in the paint above,
    // and make no other call.
    delete layer;
    layer = nullptr;

    EXPECT_EQ(Take(), (CallLog{"movie GoingOutOfScope"}));
}

// ------------------------------------------------------------ clicks

struct ClickCase
{
    const char* what;
    const char* object; // "" for empty page space
    bool right;
    // Passed unchanged to the left or right button handler.
    UINT flags;
    CallLog selectionCalls; // object names stand for their identifiers
    // E_NOTIMPL in these cases is the lower layer's default answer, so it goes together with
    // passedDown.
    HRESULT result;
    // Set when any line from the lower layer appears in the log.
    bool passedDown;
};

class ForegroundClickTest : public ForegroundLayerTest, public ::testing::WithParamInterface<ClickCase>
{};

TEST_P(ForegroundClickTest, SelectionToolClick)
{
    const ClickCase& c = GetParam();
    // Maps each object's identifier text back to its name, so the expected selection calls can be
    // written with names.
    std::map<std::string, std::string> ids;
    const auto name = [&](IAnnotation4Base* object, const char* n) { ids[IdText(object)] = n; };
    // Objects are 10 wide and spaced 20 apart on one row. The point for "" lies below all of them,
    // on empty page space.
    name(Scripted("plain", 0, 0, 10, 10), "plain");
    CScriptedObject* inPlace = Scripted("in-place", 20, 0, 30, 10);
    Lock(inPlace, LOCK_MODE_IN_PLACE);
    name(inPlace, "in-place");
    CScriptedObject* mayMove = Scripted("may-move", 40, 0, 50, 10);
    Lock(mayMove, LOCK_MODE_MAY_MOVE_AND_ROTATE);
    name(mayMove, "may-move");
    name(Flash("movie", 60, 0, 70, 10), "movie");
    const std::map<std::string, tagPOINT> at = {
        {"plain", {5, 5}}, {"in-place", {25, 5}}, {"may-move", {45, 5}}, {"movie", {65, 5}}, {"", {5, 50}}};
    Take();

    const tagPOINT pt = at.at(c.object);
    // A right click takes no stream or context, only the flags and the point.
    const HRESULT result = c.right ? layer->OnRButtonDown(c.flags, pt) : Down(pt, c.flags);

    CallLog selectionCalls;
    bool passedDown = false;
    // Lower-layer lines only mark the call as passed down. In every other line, the word after the
    // call name is swapped for its object name when it is a known identifier.
    for (std::string line : Take()) {
        if (line.rfind("lower ", 0) == 0) {
            passedDown = true;
            continue;
        }
        const size_t space = line.find(' ');
        if (space != std::string::npos) {
            // When no second space follows, end is npos. The length then wraps to a huge value,
            // and substr takes the rest of the line.
            const size_t end = line.find(' ', space + 1);
            const std::string id = line.substr(space + 1, end - space - 1);
            if (ids.count(id) != 0)
                line.replace(space + 1, id.size(), ids[id]);
        }
        selectionCalls.push_back(line);
    }
    EXPECT_EQ(selectionCalls, c.selectionCalls);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(passedDown, c.passedDown);
}

// The case text becomes the test name, so each one must be unique and use only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ForegroundClickTest,
    ::testing::Values(
        ClickCase{"UnlockedSelects", "plain", false, 1, {"AddSelection plain"}, S_OK, false},
        ClickCase{"UnlockedWithShiftPassesDown", "plain", false, 5, {}, E_NOTIMPL, true},
        ClickCase{"UnlockedWithCommandSelects", "plain", false, 9, {"AddSelection plain"}, S_OK, false},
        ClickCase{"LockedInPlacePassesDown", "in-place", false, 1, {}, E_NOTIMPL, true},
        ClickCase{"AnyLockBitPassesDown", "may-move", false, 1, {}, E_NOTIMPL, true},
        ClickCase{"LiveAreaActivatesTheMovie", "movie", false, 1, {"AddSelectionActive movie 1"}, S_OK, false},
        ClickCase{"LiveAreaWithShiftActivatesToo", "movie", false, 5, {"AddSelectionActive movie 5"}, S_OK, false},
        ClickCase{"EmptySpacePassesDown", "", false, 1, {}, E_NOTIMPL, true},
        ClickCase{
            "RightOnObjectSelectsOnlyIt", "plain", true, 2, {"UnselectAll", "AddSelection plain"}, S_FALSE, false},
        ClickCase{"RightOnLockedObjectSelectsIt",
                  "in-place",
                  true,
                  2,
                  {"UnselectAll", "AddSelection in-place"},
                  S_FALSE,
                  false},
        ClickCase{
            "RightWithShiftSelectsOnlyIt", "plain", true, 6, {"UnselectAll", "AddSelection plain"}, S_FALSE, false},
        ClickCase{"RightOnEmptySpaceEmptiesAndPassesDown", "", true, 2, {"UnselectAll"}, E_NOTIMPL, true}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.what); });

TEST_F(ForegroundLayerTest, HoverOverLiveAreaGoesToTheMovieUnlessTheButtonIsDown)
{
    Flash("movie", 10, 10, 50, 50);
    Take();

    // With flags 0 the move over the movie goes to the movie and returns S_OK. With flags 1, or
    // away from the movie, the move goes down and returns E_NOTIMPL.
    EXPECT_EQ(Move(tagPOINT{20, 30}, 0), S_OK);
    EXPECT_EQ(Take(), (CallLog{"movie OnMouseMove 0 20,30"}));

    EXPECT_EQ(Move(tagPOINT{20, 30}, 1), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"lower Move"}));

    EXPECT_EQ(Move(tagPOINT{80, 80}, 0), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"lower Move"}));
}

TEST_F(ForegroundLayerTest, CursorFollowsThePartUnderThePointerWithTheSelectionTool)
{
    CallLog platformLog;
    CRecordingPlatformServices platform(platformLog);
    Scripted("linked", 0, 0, 10, 10, HITTEST_LINK);
    Scripted("body", 20, 0, 30, 10, HITTEST_PARTIAL);
    Flash("movie", 40, 0, 50, 10);
    Take();

    // The link part and the body part each set one cursor through the platform. The movie's area
    // returns S_OK yet sets none, so the platform log holds only two lines.
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{5, 5}), S_OK);
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{25, 5}), S_OK);
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{45, 5}), S_OK);
    EXPECT_EQ(platformLog, (CallLog{"SetCursor 4", "SetCursor 14"}));
    // Over empty space the call goes down. Under the pen tool it goes down even over a linked
    // object, which accounts for the two lower SetCursor lines.
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{5, 50}), E_NOTIMPL);

    tools.SetTool(kMouseInputStream, TOOL_PEN);
    EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{5, 5}), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"lower SetCursor", "lower SetCursor"}));
}

// ------------------------------------------------------------ drags of objects

TEST_F(ForegroundLayerTest, LockedInPlaceObjectThatIsNoClonerStartsNoDrag)
{
    CScriptedObject* locked = Scripted("locked", 0, 0, 10, 10);
    Lock(locked, LOCK_MODE_IN_PLACE);
    Take();

    // An in-place lock without the cloner property refuses the drag here, and both the question
    // and the drag start go to the lower layer.
    EXPECT_FALSE(layer->WantDragStart(tagPOINT{5, 5}));
    EXPECT_EQ(DragStart(tagPOINT{5, 5}, 1), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"lower WantDragStart", "lower DragStart"}));
}

TEST_F(ForegroundLayerTest, ClonerDragsAloneAndIsSelected)
{
    CScriptedObject* cloner = Scripted("cloner", 0, 0, 10, 10);
    Lock(cloner, LOCK_MODE_IN_PLACE);
    // The cloner property overrides the in-place lock for dragging.
    ASSERT_EQ(cloner->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    // Another object is already selected, so the test can show that it is dropped from the
    // selection.
    selection.objects.emplace_back(Scripted("other", 20, 0, 30, 10));
    Take();

    EXPECT_TRUE(layer->WantDragStart(tagPOINT{5, 5}));
    EXPECT_EQ(DragStart(tagPOINT{5, 5}, 1), S_OK);

    const std::string id = IdText(cloner);
    // The selection is emptied and the cloner is selected alone. The drag then carries only the
    // cloner, from the press point.
    EXPECT_EQ(Take(), (CallLog{"UnselectAll", "AddSelection " + id, "StartDragAndDrop " + id + " at 5,5"}));
}

TEST_F(ForegroundLayerTest, PlainDragEmptiesTheSelectionAndDragsTheObject)
{
    CScriptedObject* plain = Scripted("plain", 0, 0, 10, 10);
    Take();

    EXPECT_EQ(DragStart(tagPOINT{5, 5}, 1), S_OK);

    // A plain drag with flags 1 empties the selection and adds nothing back. The drag still
    // carries the grabbed object.
    EXPECT_EQ(Take(), (CallLog{"UnselectAll", "StartDragAndDrop " + IdText(plain) + " at 5,5"}));
}

TEST_F(ForegroundLayerTest, ShiftDragCarriesTheObjectThenTheWholeSelection)
{
    CScriptedObject* first = Scripted("first", 20, 0, 30, 10);
    CScriptedObject* second = Scripted("second", 40, 0, 50, 10);
    CScriptedObject* grabbed = Scripted("grabbed", 0, 0, 10, 10);
    selection.objects = {first, second, grabbed};
    Take();

    // With flags 5 the selection is kept. The grabbed object is added again, and the drag lists it
    // first, followed by the rest of the selection in order.
    EXPECT_EQ(DragStart(tagPOINT{5, 5}, 5), S_OK);

    // The grabbed object was selected already: it is listed once.
    EXPECT_EQ(Take(),
              (CallLog{"AddSelection " + IdText(grabbed), "StartDragAndDrop " + IdText(grabbed) + " " + IdText(first) +
                                                              " " + IdText(second) + " at 5,5"}));
}

TEST_F(ForegroundLayerTest, LiveAreaStartsNoDragHere)
{
    Flash("movie", 0, 0, 10, 10);
    Take();
    // The layer declines to start a drag inside a movie's area.
    EXPECT_FALSE(layer->WantDragStart(tagPOINT{5, 5}));
}

// ------------------------------------------------------------ select all

TEST_F(ForegroundLayerTest, SelectAllTakesUnlockedObjectsUnderOneRedrawLock)
{
    CScriptedObject* a = Scripted("a", 0, 0, 10, 10);
    CScriptedObject* locked = Scripted("locked", 20, 0, 30, 10);
    Lock(locked, LOCK_MODE_MAY_MOVE);
    CScriptedObject* c = Scripted("c", 40, 0, 50, 10);
    Take();

    // Locked objects are skipped. The additions come in stacking order between one LockPageRedraw
    // and one UnlockPageRedraw, after the selection has been emptied.
    EXPECT_EQ(layer->SelectAll(), S_OK);
    EXPECT_EQ(Take(), (CallLog{"UnselectAll", "LockPageRedraw", "AddSelection " + IdText(a),
                               "AddSelection " + IdText(c), "UnlockPageRedraw"}));

    // SelectAllLocked is the mirror image: any object carrying LOCK_MODE_MAY_MOVE counts as locked
    // and is the only one taken.
    EXPECT_EQ(layer->SelectAllLocked(), S_OK);
    EXPECT_EQ(Take(), (CallLog{"UnselectAll", "LockPageRedraw", "AddSelection " + IdText(locked), "UnlockPageRedraw"}));
}

TEST_F(ForegroundLayerTest, SelectAllOnAnEmptyPageOnlyEmptiesTheSelection)
{
    EXPECT_EQ(layer->SelectAll(), S_OK);
    // With nothing to add, the redraw lock is never taken, so no LockPageRedraw and
    // UnlockPageRedraw pair appears.
    EXPECT_EQ(Take(), (CallLog{"UnselectAll"}));
}

// ------------------------------------------------------------ activation

TEST_F(ForegroundLayerTest, MoviesFollowTheApplicationsActivation)
{
    Flash("movie", 0, 0, 10, 10);
    Scripted("shape", 20, 0, 30, 10);
    Take();

    // Each movie gets a command, and the shape gets none. The call is then passed down, and the
    // lower layer's E_NOTIMPL is returned.
    EXPECT_EQ(layer->OnAppActive(true), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"movie IssueFlashCommand 8", "lower AppActive 1"}));
    EXPECT_EQ(layer->OnAppActive(false), E_NOTIMPL);
    EXPECT_EQ(Take(), (CallLog{"movie IssueFlashCommand 9", "lower AppActive 0"}));
}

// ------------------------------------------------------------ links and sounds

class ForegroundLinkTest : public ForegroundLayerTest
{
protected:
    // Builds a real object from the factory, so link hit testing and link placement are the
    // factory object's own, not the scripted double's.
    IAnnotation4Base* Linked(ANNOTATION_TYPE kind, LONG launch)
    {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        if (kind == ANNOTATION_TEXT) {
            // A text is as tall as its lines: give it one.
            CTextProperties model;
            auto* paragraph = new CParagraph();
            auto* line = new CSpanLines();
            auto* span = new CTSpan();
            span->m_text = CAtlString(u"Lesson");
            span->m_font = CFontInfo(CAtlString(u"Liberation Sans"), 0, 20, false, false, false, 0);
            span->m_y = 18;
            span->m_textLength = 50;
            line->m_spans.Add(span);
            paragraph->m_lines.Add(line);
            model.m_paragraphs.Add(paragraph);
            model.m_width = 100;
            model.m_height = 50;
            model.m_fixedWidth = true;
            // The cached font data is computed from the spans before the text model is handed to
            // the object.
            model.GenerateCachedFontInfo();
            EXPECT_EQ(object->PutProperty(CTextPropertiesPtr(&model)), S_OK);
        }
        // The whole-body tests use launch value 1 and the button test uses 0. The clicks below
        // show how each mode is reached.
        EXPECT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.invalid/"))), S_OK);
        EXPECT_EQ(object->PutProperty(CLongProp(PROP_LINK_LAUNCH, launch)), S_OK);
        // Every linked object shares the rectangle 10,10 to 110,60, so the body point 50,30 lies
        // inside it.
        return Show(object, 10, 10, 110, 60);
    }
    // A point inside the object's link button, below its left corner.
    tagPOINT OnButton(IAnnotation4Base* object)
    {
        // Takes the centre of the link button at the page's zoom, so the press lands on the button
        // and not on an edge.
        const RectF button = object->GetLinkLocation(page.zoom);
        return tagPOINT{static_cast<LONG>(button.X + button.Width / 2),
                        static_cast<LONG>(button.Y + button.Height / 2)};
    }
};

TEST_F(ForegroundLinkTest, TextWhoseWholeBodyIsTheLinkActivatesItOnATimer)
{
    Linked(ANNOTATION_TEXT, 1);
    Take();
    EXPECT_EQ(Down(tagPOINT{50, 30}, 1), S_OK);
    // A body click on text activates the link on a timer, not at once.
    EXPECT_EQ(Take(), (CallLog{"ActivateHyperlinkOnTimer http://example.invalid/"}));
}

TEST_F(ForegroundLinkTest, PictureWhoseWholeBodyIsTheLinkActivatesItAtOnce)
{
    Linked(ANNOTATION_RASTER_IMAGE, 1);
    Take();
    EXPECT_EQ(Down(tagPOINT{50, 30}, 1), S_OK);
    // The same body click on a picture activates the link at once.
    EXPECT_EQ(Take(), (CallLog{"ActivateHyperlink http://example.invalid/"}));
}

TEST_F(ForegroundLinkTest, LinkButtonsActivateAtOnce)
{
    for (ANNOTATION_TYPE kind : {ANNOTATION_TEXT, ANNOTATION_RASTER_IMAGE}) {
        IAnnotation4Base* object = Linked(kind, 0);
        Take();
        EXPECT_EQ(Down(OnButton(object), 1), S_OK) << kind;
        EXPECT_EQ(Take(), (CallLog{"ActivateHyperlink http://example.invalid/"})) << kind;
        // Both kinds sit in the same place, so the first is taken off the page before the next
        // loop pass. Otherwise it would lie under the second one's button and could take the
        // click.
        controller.RemoveFromForeground(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object)));
    }
}

TEST_F(ForegroundLayerTest, SoundButtonPlaysTheObjectsSound)
{
    CScriptedObject* bell = Scripted("bell", 0, 0, 10, 10, HITTEST_SOUND);
    Take();
    EXPECT_EQ(Down(tagPOINT{5, 5}, 1), S_OK);
    // The sound part passes the object's identifier and its hit-test target to the page.
    EXPECT_EQ(Take(), (CallLog{"OnSoundClicked " + IdText(bell) + " bell-target"}));
}

TEST_F(ForegroundLayerTest, SoundButtonOfAGroupPlaysTheMemberUnderThePoint)
{
    CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
    CComPtr<IAnnotation4List> members;
    ASSERT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members)), S_OK);
    // Member identifiers are set by hand to 70 and 71, so the expected log can name the member
    // directly.
    LONG id = 70;
    for (const char* name : {"first", "second"}) {
        CComPtr<CScriptedObject> member;
        member.Attach(new CScriptedObject(log, name, ANNOTATION_SHAPE, HITTEST_SOUND));
        // The first member covers 0..10 and the second 20..30, inside the group's 0..30.
        const float left = id == 70 ? 0.0f : 20.0f;
        (void)member->put_RawPosition(left, 0, left + 10, 10);
        ASSERT_EQ(member->PutProperty(CLongProp(PROP_ANNOTATION_ID, id++)), S_OK);
        ASSERT_EQ(members->InsertAnnotation(member, -1), S_OK);
    }
    Show(group, 0, 0, 30, 10);
    Take();

    EXPECT_EQ(Down(tagPOINT{25, 5}, 1), S_OK);

    // Point 25,5 lies in the second member. The call names that member's own identifier, 71,
    // rather than the group's.
    EXPECT_EQ(Take(), (CallLog{"OnSoundClicked 71 second-target"}));
}

// ------------------------------------------------------------ sound drops

class ForegroundDropTest : public ForegroundLayerTest
{
protected:
    void SetUp() override
    {
        // The sound item is made by the outside zip tool, so these tests are skipped where the
        // tool is missing.
        if (std::system("command -v zip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the zip tool is not installed";
        folder = std::make_unique<CTempFileManager>(
            nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), COrvelFilePath(), COrvelFilePath());
        // The working folder must be set on the page before any drop. One test clears it to make
        // extraction fail.
        page.workingFolder = folder.get();
    }
    // A sound item zipped by the outside tool.
    COrvelFilePathArray SoundItem()
    {
        std::filesystem::create_directories(scratch.U8("item/sounds"));
        EXPECT_TRUE(scratch.Write("item/sounds/bell.mp3", "ID3 bell"));
        // Paths are single-quoted for the shell. The archive holds the sounds folder as a relative
        // path because the command first changes into the item folder.
        const std::string command =
            "cd '" + scratch.U8("item") + "' && zip -qr '" + scratch.U8("Bell.galleryitem") + "' sounds >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return COrvelFilePathArray(COrvelFilePath(CAtlString(scratch.U16("Bell.galleryitem").c_str())));
    }
    IAnnotation4Base* Picture(float left, float top, float right, float bottom)
    {
        return Show(CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, nullptr), left, top, right, bottom);
    }
    std::string SoundOf(IAnnotation4Base* object)
    {
        // Starts empty and the read's result is ignored, so an object without a sound reads as an
        // empty string.
        CStringProp sound(PROP_SOUND, CAtlString());
        (void)object->GetProperty(&sound);
        return Narrow(sound.m_value);
    }
    // The flag is the first get_RedrawRect argument. The tests pass true while the picture is
    // highlighted as the drop target and false once the highlight is cleared.
    std::string Repaint(IAnnotation4Base* object, bool withBadges)
    {
        return "Redraw " + RectText(object->get_RedrawRect(withBadges, page.zoom));
    }

    ScratchFolder scratch;
    std::unique_ptr<CTempFileManager> folder;
};

TEST_F(ForegroundDropTest, SoundDroppedOnAnUnlockedPictureBecomesItsSoundWithoutUndo)
{
    IAnnotation4Base* picture = Picture(10, 10, 60, 60);
    const COrvelFilePathArray files = SoundItem();
    Take();

    EXPECT_EQ(layer->OnDragOver(8, false, tagPOINT{20, 20}), 7);
    // Becoming the target repaints the picture with true and still passes the drag down.
    EXPECT_EQ(Take(), (CallLog{Repaint(picture, true), "lower DragOver"}));
    EXPECT_EQ(layer->GetDropTarget(), picture);
    EXPECT_TRUE(layer->IsDropOnContainer(8, tagPOINT{20, 20}));

    EXPECT_EQ(layer->HandleDropOnContainer(8, tagPOINT{20, 20}, files), S_OK);

    // A taken drop repaints the picture with false, clears the target and is not passed down.
    EXPECT_EQ(Take(), (CallLog{Repaint(picture, false)}));
    EXPECT_EQ(layer->GetDropTarget(), nullptr);
    const std::string sound = SoundOf(picture);
    ASSERT_FALSE(sound.empty());
    // The stored value is a token that the working folder resolves to a file named Bell.mp3, after
    // the item and not after the file in the archive.
    EXPECT_EQ(Narrow(folder->GetPathNameForToken(CAtlString(sound.c_str())).GetFileName()), "Bell.mp3");
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

TEST_F(ForegroundDropTest, FailedExtractionPassesTheDropDownAndKeepsTheHighlight)
{
    IAnnotation4Base* picture = Picture(10, 10, 60, 60);
    const COrvelFilePathArray files = SoundItem();
    // With no working folder the archive cannot be extracted. The drop is passed down, the picture
    // is not repainted and it stays the target.
    page.workingFolder = nullptr;
    (void)layer->OnDragOver(8, false, tagPOINT{20, 20});
    Take();

    EXPECT_EQ(layer->HandleDropOnContainer(8, tagPOINT{20, 20}, files), E_NOTIMPL);

    EXPECT_EQ(Take(), (CallLog{"lower Drop"}));
    EXPECT_EQ(layer->GetDropTarget(), picture);
    EXPECT_EQ(SoundOf(picture), "");
}

TEST_F(ForegroundDropTest, FileWithoutSoundKeepsThePicturesOwnSound)
{
    IAnnotation4Base* picture = Picture(10, 10, 60, 60);
    ASSERT_EQ(picture->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"sounds/own.mp3"))), S_OK);
    ASSERT_TRUE(scratch.Write("plain.mp3", "ID3 no archive"));
    (void)layer->OnDragOver(8, false, tagPOINT{20, 20});
    Take();

    const COrvelFilePathArray files(COrvelFilePath(CAtlString(scratch.U16("plain.mp3").c_str())));
    // A plain sound file is no archive. The target is cleared and repainted, the drop goes down,
    // and the picture keeps its own sound.
    EXPECT_EQ(layer->HandleDropOnContainer(8, tagPOINT{20, 20}, files), E_NOTIMPL);

    EXPECT_EQ(Take(), (CallLog{Repaint(picture, false), "lower Drop"}));
    EXPECT_EQ(layer->GetDropTarget(), nullptr);
    EXPECT_EQ(SoundOf(picture), "sounds/own.mp3");
}

TEST_F(ForegroundDropTest, LockedPicturesAndMoviesTakeNoSound)
{
    IAnnotation4Base* locked = Picture(10, 10, 60, 60);
    Lock(locked, LOCK_MODE_MAY_MOVE);
    Flash("movie", 100, 10, 150, 60);
    Take();

    EXPECT_EQ(layer->OnDragOver(8, false, tagPOINT{20, 20}), 7);
    EXPECT_EQ(layer->OnDragOver(8, false, tagPOINT{120, 20}), 7);

    // Neither object becomes a target, so nothing is repainted and both moves only go down.
    EXPECT_EQ(Take(), (CallLog{"lower DragOver", "lower DragOver"}));
    EXPECT_EQ(layer->GetDropTarget(), nullptr);
    EXPECT_FALSE(layer->IsDropOnContainer(8, tagPOINT{120, 20}));
}

TEST_F(ForegroundDropTest, MovieLyingOnAPictureLetsThePictureTakeTheSound)
{
    IAnnotation4Base* picture = Picture(10, 10, 60, 60);
    Flash("movie", 0, 0, 100, 100);
    Take();

    (void)layer->OnDragOver(8, false, tagPOINT{20, 20});

    // The movie lies on top of the picture and covers it, yet the picture underneath is chosen as
    // the target.
    EXPECT_EQ(layer->GetDropTarget(), picture);
}

TEST_F(ForegroundDropTest, MovingOffTheTargetRepaintsBothAndLeavingClearsIt)
{
    IAnnotation4Base* first = Picture(10, 10, 60, 60);
    IAnnotation4Base* second = Picture(100, 10, 150, 60);
    (void)layer->OnDragOver(8, false, tagPOINT{20, 20});
    Take();

    (void)layer->OnDragOver(8, false, tagPOINT{120, 20});
    // Moving from one picture to the other repaints both in a single redraw of the union of their
    // highlighted rectangles.
    CRect both = second->get_RedrawRect(true, 1.0f);
    const CRect before = first->get_RedrawRect(true, 1.0f);
    both.UnionRect(&both, &before);
    EXPECT_EQ(Take(), (CallLog{"Redraw " + RectText(both), "lower DragOver"}));

    (void)layer->OnDragOver(7, false, tagPOINT{120, 20});
    // Drag type 7 over the same picture is refused: the highlight is repainted away and the target
    // is cleared.
    EXPECT_EQ(Take(), (CallLog{Repaint(second, true), "lower DragOver"}));
    EXPECT_EQ(layer->GetDropTarget(), nullptr);
    EXPECT_FALSE(layer->IsDropOnContainer(7, tagPOINT{120, 20}));
    Take();

    (void)layer->OnDragOver(8, false, tagPOINT{20, 20});
    Take();
    layer->OnDragLeave();
    // Leaving clears the target and repaints the first picture without its highlight, before the
    // leave is passed down.
    EXPECT_EQ(Take(), (CallLog{Repaint(first, false), "lower DragLeave"}));
    EXPECT_EQ(layer->GetDropTarget(), nullptr);
}

// ------------------------------------------------------------ on a page

TEST(ForegroundOnAPageTest, PagePaintsItsObjectsInStackingOrderOverTheBackground)
{
    CPageWithModel p;
    // The page is really shown, so DrawPage goes through the real layers instead of a recording
    // double.
    p.Show(100, 800, 600);
    p.model.SetBackgroundColor(0x00FFFFFF);
    for (const CComPtr<IAnnotation4Base>& object :
         {CFillObject::Make(10, 10, 30, 30, 0xFFFF0000), CFillObject::Make(20, 20, 40, 40, 0xFF0000FF)})
        ASSERT_EQ(p.controller.AddToForeground(p.controller.AddToMasterList(object), kTopOfPage), S_OK);
    CairoImage image(64);
    KXGraphicsContext ctx(image.cr);

    p.page.DrawPage(ctx, CRect(0, 0, 64, 64));

    // Point 15,15 is covered only by the first object, 25,25 and 35,35 by the second, which lies
    // on top, and 50,50 by neither.
    EXPECT_EQ(image.Pixel(15, 15), 0xFFFF0000u) << "the bottom object";
    EXPECT_EQ(image.Pixel(25, 25), 0xFF0000FFu) << "the top object over it";
    EXPECT_EQ(image.Pixel(35, 35), 0xFF0000FFu);
    EXPECT_EQ(image.Pixel(50, 50), 0xFFFFFFFFu) << "the background";
}

} // namespace
