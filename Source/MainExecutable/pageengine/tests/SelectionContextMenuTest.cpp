// The selection's menus through a real page and selection, with a view that
// records which menu it was asked to show and the record of the object
// menu, and a recogniser whose answers each test scripts: the cloner and
// unlock menus and which wins, the flags of the record, the recognition
// candidates, and the selection dropped afterwards unless the mouse holds
// the selection tool.
#include "pageengine/SelectionContextMenu.h"
#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "annotations/AnnotationFactory.h"
#include "pageengine/SelectedAnnotationLayer.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fixture on a page that has the selection tool. The page, its parent view, controller, tool
// manager and call log used below are not declared here and come in through CPageWithSelectTool.
// The fixture adds the page's selection layer, a scripted recogniser and a copy of whatever the
// view was last asked to show.
class SelectionContextMenuTest : public ::testing::Test, public CPageWithSelectTool
{
protected:
    // The parent's context-menu callback is hooked before any test runs. Every right-click that
    // reaches the object menu copies its settings into menu, shown and candidates. When another
    // menu is chosen, these fields keep the values they started with.
    SelectionContextMenuTest()
    {
        // The cast treats the page's selection as the concrete layer, so that InvokeRightClickMenu
        // and GetCount can be called on it directly.
        selection = static_cast<CSelectedAnnotationLayer*>(page.GetSelectedAnnotations());
        parent.onContextMenu = [this](tagCONTEXT_MENU_SETTINGS& settings) {
            // shown keeps bObjectMenu. It stays 0 when the callback never fires, which is how the
            // cloner test tells that the object menu was not asked for.
            shown = settings.bObjectMenu;
            // The flags are copied field by field into the fixture's own record, so they can still
            // be checked after the callback has returned.
            menu.bCanGroup = settings.bCanGroup;
            menu.bCanUngroup = settings.bCanUngroup;
            menu.bHasText = settings.bHasText;
            menu.bCanSetPictureTransparency = settings.bCanSetPictureTransparency;
            menu.bCanMoveToFront = settings.bCanMoveToFront;
            menu.bCanMoveToBack = settings.bCanMoveToBack;
            menu.bSingleSelection = settings.bSingleSelection;
            menu.bSingleStaticSelection = settings.bSingleStaticSelection;
            menu.bCanFlip = settings.bCanFlip;
            menu.bOnlyFlash = settings.bOnlyFlash;
            menu.bOnlyVideo = settings.bOnlyVideo;
            menu.bHasProperties = settings.bHasProperties;
            menu.bRecognizerPresent = settings.bRecognizerPresent;
            menu.bRecognitionEnabled = settings.bRecognitionEnabled;
            menu.bCanRecognize = settings.bCanRecognize;
            menu.bCanMirror = settings.bCanMirror;
            menu.bCandidatesLater = settings.bCandidatesLater;
            // Clearing first means that a second right-click in the same test compares only the
            // latest menu's list. The unreadable-ink test relies on this.
            candidates.clear();
            for (UINT i = 0; i < settings.aCandidates.GetCount(); i++)
                candidates.push_back(settings.aCandidates[i]);
            // The menu is modal: the selection it acts on is still there.
            selectedWhileShown = selection->GetCount();
        };
    }

    // Puts the object in the controller's master list, then puts the identifier it gets back on
    // top of the foreground. It returns the same object so that callers can chain it.
    CComPtr<IAnnotation4Base> Show(const CComPtr<IAnnotation4Base>& object)
    {
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        return object;
    }
    // A three-point pen stroke shaped like a caret that starts at x. For example, x=10 gives
    // (10,100), (50,140), (90,100). Strokes at 10 and 200 therefore do not overlap.
    CComPtr<IAnnotation4Base> Stroke(float x)
    {
        CComPtr<IAnnotation4Base> ink = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
        CAtlArray<PointF> points;
        points.Add(PointF(x, 100));
        points.Add(PointF(x + 40, 140));
        points.Add(PointF(x + 80, 100));
        EXPECT_EQ(ink->InitializeAnnotationFromVectorList(points), S_OK);
        return Show(ink);
    }
    // A 50-by-50 raster picture from left to left+50, rows 300 to 350, placed on top through
    // PlacePicture. Each later call lands above the earlier ones.
    CComPtr<IAnnotation4Base> Picture(float left) { return PlacePicture(controller, left, 300, left + 50, 350); }
    // Selects by identifier through the page's selection commands, the same route the page itself
    // takes.
    void Select(std::initializer_list<IAnnotation4Base*> objects)
    {
        CAtlArray<tagANNOTATION_ID> ids;
        for (IAnnotation4Base* object : objects)
            ids.Add(Id(object));
        page.SelectionCommands().Select(ids);
    }
    // Right-clicks the selection and answers which menus the view showed.
    std::vector<std::string> RightClick()
    {
        // Clearing the log keeps only the calls made during this one right-click.
        log.clear();
        // (120,120) lies off every object these tests place, so the menus chosen here do not come
        // from a hit on an object.
        selection->InvokeRightClickMenu(tagPOINT{120, 120});
        std::vector<std::string> menus;
        // Only log lines containing "Menu" are kept, so other recorded calls do not disturb the
        // comparisons.
        std::copy_if(log.begin(), log.end(), std::back_inserter(menus),
                     [](const std::string& call) { return call.find("Menu") != std::string::npos; });
        return menus;
    }

    // The page's own layer. It is set in the constructor and read both inside the callback and
    // after the menu has closed.
    CSelectedAnnotationLayer* selection = nullptr;
    // Tests script its answers, availability and queue, then install it through a local
    // CInstalledRecognizer.
    CScriptedInkRecognizer recognizer;
    // The last object-menu settings received, copied field by field.
    tagCONTEXT_MENU_SETTINGS menu;
    // bObjectMenu from the last callback, or 0 if no callback came.
    int32_t shown = 0;
    // The recognition candidates of the last object menu, in the order the settings listed them.
    std::vector<CAtlString> candidates;
    // The selection count read inside the callback, while the menu was up. This is before any
    // dropping of the selection that follows the menu.
    unsigned int selectedWhileShown = 0;
};

using Menus = std::vector<std::string>;

// The cloner menu beats the lock: even with in-place lock flags, only the cloner menu is shown.
// The object-menu callback never runs, so shown stays 0.
TEST_F(SelectionContextMenuTest, AClonerGetsOnlyTheClonerMenuEvenWhenLocked)
{
    const CComPtr<IAnnotation4Base> cloner = Picture(10);
    ASSERT_EQ(cloner->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    SetLockFlags(cloner, LOCK_MODE_IN_PLACE);
    Select({cloner});
    EXPECT_EQ(RightClick(), Menus{"ShowClonerMenu"});
    EXPECT_EQ(shown, 0);
}

// Each flag in the list, set alone on one of two selected pictures, is enough to switch to the
// unlock menu. The raw value 32 is used as it stands. Flags of 0 give the ordinary context menu,
// which sees both objects still selected.
TEST_F(SelectionContextMenuTest, AnyLockBitGivesTheUnlockMenu)
{
    const CComPtr<IAnnotation4Base> free = Picture(10);
    const CComPtr<IAnnotation4Base> locked = Picture(100);
    // Both pictures are selected again on each pass. The streamed flags name the value that failed
    // in the message.
    for (LONG flags : {LOCK_NO_MOVE, LOCK_NO_RESIZE, LOCK_NO_ROTATE, LOCK_LOCKED, LONG{32}, LOCK_MODE_MAY_MOVE}) {
        SetLockFlags(locked, flags);
        Select({free, locked});
        EXPECT_EQ(RightClick(), Menus{"ShowUnlockMenu"}) << flags;
    }
    SetLockFlags(locked, 0);
    Select({free, locked});
    EXPECT_EQ(RightClick(), Menus{"ShowContextMenu"});
    // Two means the menu acted on the whole selection while it was shown.
    EXPECT_EQ(selectedWhileShown, 2u);
}

// The two lowest of three stacked pictures are selected. They may be grouped and moved to the
// front, but not moved to the back or given a transparency, since they are two.
TEST_F(SelectionContextMenuTest, TheRecordDescribesTwoPictures)
{
    const CComPtr<IAnnotation4Base> lower = Picture(10);
    const CComPtr<IAnnotation4Base> upper = Picture(100);
    (void)Picture(200);
    Select({lower, upper});
    EXPECT_EQ(RightClick(), Menus{"ShowContextMenu"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu.bCanGroup, 1);
    EXPECT_EQ(menu.bCanUngroup, 0);
    EXPECT_EQ(menu.bHasText, 0);
    EXPECT_EQ(menu.bCanSetPictureTransparency, 0) << "two pictures";
    EXPECT_EQ(menu.bCanMoveToFront, 1);
    EXPECT_EQ(menu.bCanMoveToBack, 0) << "already the bottom two";
    EXPECT_EQ(menu.bSingleSelection, 0);
    EXPECT_EQ(menu.bSingleStaticSelection, 0);
    EXPECT_EQ(menu.bCanFlip, 1);
    EXPECT_EQ(menu.bCanMirror, 1);
    EXPECT_EQ(menu.bOnlyFlash, 0);
    EXPECT_EQ(menu.bOnlyVideo, 0);
    EXPECT_EQ(menu.bHasProperties, 1);
    EXPECT_EQ(menu.bCanRecognize, 0);
    EXPECT_TRUE(candidates.empty());
}

// A single picture gets the transparency entry and both single-selection flags.
TEST_F(SelectionContextMenuTest, OnePictureOffersItsTransparency)
{
    const CComPtr<IAnnotation4Base> picture = Picture(10);
    Select({picture});
    (void)RightClick();
    EXPECT_EQ(menu.bCanSetPictureTransparency, 1);
    EXPECT_EQ(menu.bSingleSelection, 1);
    EXPECT_EQ(menu.bSingleStaticSelection, 1);
}

// A live movie object that writes to the log. It is marked as the only kind selected, may not be
// flipped, counts as single but not single-static, and has no properties entry.
TEST_F(SelectionContextMenuTest, AMovieCannotBeFlipped)
{
    CComPtr<IAnnotation4Base> movie;
    // Attach takes over the reference the new object starts with, so the smart pointer adds none
    // of its own.
    movie.Attach(static_cast<CoAnnotationFlashModel*>(new CLiveFlashObject(log)));
    // Its frame, 300 to 400 on both axes, keeps it clear of the right-click point.
    ASSERT_EQ(movie->put_RawPosition(300, 300, 400, 400), S_OK);
    (void)Show(movie);
    Select({movie});
    (void)RightClick();
    EXPECT_EQ(menu.bOnlyFlash, 1);
    EXPECT_EQ(menu.bOnlyVideo, 0);
    EXPECT_EQ(menu.bCanFlip, 0);
    EXPECT_EQ(menu.bSingleSelection, 1);
    EXPECT_EQ(menu.bSingleStaticSelection, 0);
    EXPECT_EQ(menu.bHasProperties, 0);
}

// With a recogniser installed, two strokes get a single Recognize All candidate. The recogniser is
// never called, because several objects are never read.
TEST_F(SelectionContextMenuTest, TwoStrokesOfferRecognizeAll)
{
    CInstalledRecognizer installed(&recognizer);
    const CComPtr<IAnnotation4Base> first = Stroke(10);
    const CComPtr<IAnnotation4Base> second = Stroke(200);
    Select({first, second});
    (void)RightClick();
    EXPECT_EQ(menu.bRecognizerPresent, 1);
    EXPECT_EQ(menu.bRecognitionEnabled, 1);
    EXPECT_EQ(menu.bCanRecognize, 1);
    EXPECT_EQ(candidates, std::vector<CAtlString>{CAtlString(kCandidateRecognizeAll)});
    EXPECT_TRUE(recognizer.calls.empty()) << "nothing is read for several objects";
}

// With no answers scripted here, one stroke is read once. The candidates are the scripted
// recogniser's default pair, in its order.
TEST_F(SelectionContextMenuTest, OneStrokeOffersTheRecognisersAnswers)
{
    CInstalledRecognizer installed(&recognizer);
    const CComPtr<IAnnotation4Base> stroke = Stroke(10);
    Select({stroke});
    (void)RightClick();
    // The extra parentheses keep the braced list's comma from splitting the macro's arguments.
    EXPECT_EQ(candidates, (std::vector<CAtlString>{CAtlString(u"hello"), CAtlString(u"hallo")}));
    EXPECT_EQ(recognizer.strokes.size(), 1u);
}

// Ink the recogniser cannot read gives a single kUnrecognizedInk candidate. It does so both when
// that is the answer and when there is no answer at all.
TEST_F(SelectionContextMenuTest, UnreadableInkOffersNotRecognizable)
{
    CInstalledRecognizer installed(&recognizer);
    const CComPtr<IAnnotation4Base> stroke = Stroke(10);
    Select({stroke});
    // The answer is scripted after selecting but before the right-click, because reading happens
    // while the menu is made.
    recognizer.answers = {kUnrecognizedInk};
    (void)RightClick();
    EXPECT_EQ(candidates, std::vector<CAtlString>{CAtlString(kUnrecognizedInk)});
    // A recogniser with no answer at all reads the same.
    recognizer.answers.clear();
    (void)RightClick();
    EXPECT_EQ(candidates, std::vector<CAtlString>{CAtlString(kUnrecognizedInk)});
}

// With a reading queue the menu of one stroke opens at once: nothing is
// read while it is made, the record says the candidates come later, and
// several strokes still offer Recognize All.
TEST_F(SelectionContextMenuTest, WithAReadingQueueTheCandidatesComeLater)
{
    // The queue holds readings. The recogniser must point at it before it is installed.
    CHeldReadingQueue queue;
    recognizer.queue = &queue;
    CInstalledRecognizer installed(&recognizer);
    const CComPtr<IAnnotation4Base> stroke = Stroke(10);
    Select({stroke});
    (void)RightClick();
    // With a queue, the record marks the candidates as coming later. The list stays empty, the
    // recogniser is not called and nothing is queued: the view has to ask for the reading itself.
    EXPECT_EQ(menu.bCandidatesLater, 1);
    EXPECT_EQ(menu.bRecognitionEnabled, 1);
    EXPECT_TRUE(candidates.empty());
    EXPECT_TRUE(recognizer.calls.empty()) << "nothing is read while the menu is made";
    EXPECT_TRUE(queue.readings.empty()) << "the view asks for the reading";

    // A second stroke goes back to the immediate path: bCandidatesLater is 0 and the list holds
    // Recognize All.
    Select({stroke, Stroke(200)});
    (void)RightClick();
    EXPECT_EQ(menu.bCandidatesLater, 0);
    EXPECT_EQ(candidates, std::vector<CAtlString>{CAtlString(kCandidateRecognizeAll)});
}

// A recogniser that is present but unavailable gives present=1 and enabled=0. The ink still counts
// as recognisable, but no candidates are offered.
TEST_F(SelectionContextMenuTest, RecognitionSwitchedOffOffersNoCandidates)
{
    CInstalledRecognizer installed(&recognizer);
    recognizer.available = false;
    const CComPtr<IAnnotation4Base> stroke = Stroke(10);
    Select({stroke});
    (void)RightClick();
    EXPECT_EQ(menu.bRecognizerPresent, 1);
    EXPECT_EQ(menu.bRecognitionEnabled, 0);
    EXPECT_EQ(menu.bCanRecognize, 1);
    EXPECT_TRUE(candidates.empty());
}

// Installing null leaves no recogniser: both recognition flags are 0 and the list is empty.
TEST_F(SelectionContextMenuTest, WithoutARecogniserNothingIsOffered)
{
    CInstalledRecognizer installed(nullptr);
    const CComPtr<IAnnotation4Base> stroke = Stroke(10);
    Select({stroke});
    (void)RightClick();
    EXPECT_EQ(menu.bRecognizerPresent, 0);
    EXPECT_EQ(menu.bRecognitionEnabled, 0);
    EXPECT_TRUE(candidates.empty());
}

// A plain picture, a cloner and a locked picture each get a menu of their own. For each one, the
// selection survives the right-click when the mouse holds the selection tool. It is emptied when
// another input stream holds the selection tool and the mouse holds a pen.
TEST_F(SelectionContextMenuTest, TheSelectionGoesUnlessTheMouseHoldsTheSelectionTool)
{
    const CComPtr<IAnnotation4Base> picture = Picture(10);
    const CComPtr<IAnnotation4Base> cloner = Picture(100);
    ASSERT_EQ(cloner->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    const CComPtr<IAnnotation4Base> locked = Picture(200);
    SetLockFlags(locked, LOCK_LOCKED);
    for (IAnnotation4Base* object : {picture.p(), cloner.p(), locked.p()}) {
        Select({object});
        // Set again on every pass, because the previous pass left the mouse holding the pen.
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        (void)RightClick();
        EXPECT_EQ(selection->GetCount(), 1u);

        // A board pen holds the selection tool, the mouse a pen.
        tools.PutActiveInputStream(2);
        tools.SetTool(2, TOOL_SELECT);
        tools.SetTool(kMouseInputStream, TOOL_PEN);
        (void)RightClick();
        EXPECT_EQ(selection->GetCount(), 0u);
        // Restores the mouse as the active stream, so that the next pass starts like the first.
        tools.PutActiveInputStream(kMouseInputStream);
    }
}

// A button-down on a selected picture's context button, sent through the page's own handler, opens
// the context menu.
TEST_F(SelectionContextMenuTest, TheContextButtonOpensTheMenu)
{
    const CComPtr<IAnnotation4Base> picture = Picture(10);
    Select({picture});
    log.clear();
    CURSORACTION action = 0;
    // A small scratch image backs the drawing context that the button-down call takes.
    CairoImage image(10);
    KXGraphicsContext ctx(image.cr);
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, HandlesOf(picture).context, action),
              S_OK);
    // The raw log is searched rather than compared whole, so other calls recorded around the menu
    // do not matter.
    EXPECT_NE(std::find(log.begin(), log.end(), "ShowContextMenu"), log.end());
}

} // namespace
