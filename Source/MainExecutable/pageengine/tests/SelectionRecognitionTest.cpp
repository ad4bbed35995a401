// Handwriting recognition of the selection, through a real page, selection
// and page controller, with a recogniser double whose answers each test
// scripts: which selections can be recognised, the session over one
// object's strokes, "Recognize All", a chosen candidate, and what the text
// that replaces the ink carries; and the readings on a reading queue, whose
// answers are used when they come back unless the selection changed
// meanwhile. One test reads a word written as pen strokes (the outlines of a
// font's glyphs, as Cairo lays them out) with the application's own
// recogniser.
#include "pageengine/SelectionRecognition.h"
#include "SelectionFixtures.h"
#include "TestColours.h"
#include "TestPage.h"
#include "activecontent/InkRecognizer.h"
#include "activecontent/InkServices.h"
#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "activecontent/TestSupport/WordStrokes.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/CompoundAnnotation.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TextTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one ink object of the given kind from the listed points, in the given colour. The default
// kInkRed is the colour the conversion tests later expect on the text. A failing step is only
// recorded through EXPECT_EQ, so the object is still returned and the test goes on.
CComPtr<IAnnotation4Base> MakeInk(ANNOTATION_TYPE kind, std::initializer_list<PointF> points, COLORREF colour = kInkRed)
{
    CComPtr<IAnnotation4Base> ink = CreateAnnotationObject(kind, nullptr);
    // The points are copied into a CAtlArray because InitializeAnnotationFromVectorList takes that
    // container.
    CAtlArray<PointF> list;
    for (const PointF& point : points)
        list.Add(point);
    EXPECT_EQ(ink->InitializeAnnotationFromVectorList(list), S_OK);
    EXPECT_EQ(ink->PutProperty(CColorProp(PROP_COLOR, colour)), S_OK);
    return ink;
}

// Builds a collection holding the given members in order; each is appended at the end (index -1).
// Members may themselves be groups, as the PEN_GROUP case uses.
CComPtr<IAnnotation4Base> MakeGroup(std::initializer_list<IAnnotation4Base*> members)
{
    CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
    CComPtr<IAnnotation4List> list;
    EXPECT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
    for (IAnnotation4Base* member : members)
        EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
    // The group's bounds are recalculated from its members before the group is shown, so the page
    // sees the box around its strokes. The recalculation is reached through the concrete compound
    // class.
    EXPECT_EQ(dynamic_cast<CCompoundAnnotation*>(group.p())->RecalculateBoundingRect(), S_OK);
    return group;
}

// Fixture: TPageDoubles<> supplies the platform, parent, state, model, controller and services
// doubles used unqualified below. The page is wired to them and to the fake tool manager. The
// scripted recogniser only takes part where a test installs it with CInstalledRecognizer.
class SelectionRecognitionTest : public ::testing::Test, public TPageDoubles<>
{
protected:
    SelectionRecognitionTest()
    {
        // The mouse stream is given the select tool, so the page works on the selection.
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        // Every text that replaces ink is made from this prototype, whose face and bold are
        // checked later. Its kInkGreen never shows up: the text takes the ink's colour instead.
        tools.textPrototypeFactory = [](int, ITempFileManager* files) {
            CTextTool tool(CFontInfo(CAtlString(u"Times New Roman"), 0, 30.0f, true, false, false, kInkGreen), 255);
            return tool.CreateToolPrototype(files);
        };
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
    }

    // Adds the object to the master list and to the foreground at kTopOfPage, and returns its id.
    // The tests read Shown(0) as the first object shown, and a replacement text keeps the index of
    // the ink it replaced.
    tagANNOTATION_ID Show(IAnnotation4Base* object)
    {
        const tagANNOTATION_ID id = controller.AddToMasterList(object);
        EXPECT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // Replaces the current selection with exactly these ids, through the page's selection
    // commands.
    void Select(std::initializer_list<tagANNOTATION_ID> ids)
    {
        CAtlArray<tagANNOTATION_ID> selected;
        for (tagANNOTATION_ID id : ids)
            selected.Add(id);
        page.SelectionCommands().Select(selected);
    }
    IAnnotation4Base* Shown(UINT index) { return model.GetForegroundAnnotationByIndex(index); }
    UINT ShownCount() { return model.GetForegroundAnnotationCount(); }
    // Reads the text's plain-text property, falling back to an empty string.
    static CAtlString PlainText(IAnnotation4Base* text)
    {
        return Read<CStringProp>(text, PROP_PLAIN_TEXT, CAtlString());
    }

    // The members are built before the constructor body runs, so the tool manager, page and
    // recogniser all exist when the page is initialised with them.
    CFakeToolManager tools;
    CTestPage page;
    // Scripted double: by default it is available and answers two candidates, the first "hello".
    // The tests change answers, available and queue to steer each case.
    CScriptedInkRecognizer recognizer;
};

// ------------------------------------------------------------ one session

TEST_F(SelectionRecognitionTest, ASessionFeedsEveryStrokeOfTheObject)
{
    CComPtr<IAnnotation4Base> first = MakeInk(ANNOTATION_PEN, {{10, 10}, {20, 30}, {30, 10}});
    CComPtr<IAnnotation4Base> second = MakeInk(ANNOTATION_PEN, {{40, 10}, {40, 30}});
    CComPtr<IAnnotation4Base> group = MakeGroup({first, second});
    CAtlArray<CAtlString> answers;

    // The static session call works directly on an object, without the page, so the recogniser's
    // call log shows exactly what one session feeds it.
    ASSERT_EQ(CSelectionRecognition::DoTextRecognitionOnAnnotation(group, &recognizer, answers), S_OK);

    // Expected log: one open, then one stroke entry per pen member in member order, then close,
    // and only after that the request for answers.
    const std::vector<std::string> order{"open false false", "stroke 10,10 20,30 30,10", "stroke 40,10 40,30", "close",
                                         "answers"};
    EXPECT_EQ(recognizer.calls, order);
    // The points reach the recogniser unchanged: the first stroke's second point is still (20,30),
    // and the second stroke starts at x 40.
    ASSERT_EQ(recognizer.strokes.size(), 2u);
    ASSERT_EQ(recognizer.strokes[0].size(), 3u);
    EXPECT_EQ(recognizer.strokes[0][1].X, 20.0f);
    EXPECT_EQ(recognizer.strokes[0][1].Y, 30.0f);
    ASSERT_EQ(recognizer.strokes[1].size(), 2u);
    EXPECT_EQ(recognizer.strokes[1][0].X, 40.0f);
    // Both scripted candidates are returned, in the recogniser's order.
    ASSERT_EQ(answers.GetCount(), 2u);
    EXPECT_EQ(answers[0], CAtlString(u"hello"));
}

TEST_F(SelectionRecognitionTest, ASessionNeedsAnObjectAndARecognizerThatIsAvailable)
{
    CComPtr<IAnnotation4Base> ink = MakeInk(ANNOTATION_PEN, {{10, 10}, {20, 30}});
    CAtlArray<CAtlString> answers;
    // A null object or a null recogniser is refused with E_INVALIDARG before the recogniser is
    // touched, so its call log stays empty.
    EXPECT_EQ(CSelectionRecognition::DoTextRecognitionOnAnnotation(nullptr, &recognizer, answers), E_INVALIDARG);
    EXPECT_EQ(CSelectionRecognition::DoTextRecognitionOnAnnotation(ink, nullptr, answers), E_INVALIDARG);
    EXPECT_TRUE(recognizer.calls.empty());
    // An unavailable recogniser makes the session fail with E_FAIL. No stroke is fed and the
    // answers array is left empty.
    recognizer.available = false;
    EXPECT_EQ(CSelectionRecognition::DoTextRecognitionOnAnnotation(ink, &recognizer, answers), E_FAIL);
    EXPECT_TRUE(recognizer.strokes.empty());
    EXPECT_TRUE(answers.IsEmpty());
}

// ------------------------------------------------------------ what can be recognised

enum eInk { PEN, PEN_GROUP, HIGHLIGHTER, SHAPE };

// One row of the table: the name becomes the test's name, the kinds are shown and selected in
// order, lockFlags goes on every object, and expected is what CanRecognize must answer.
struct CanRecognizeCase
{
    const char* name;
    std::vector<eInk> selected;
    LONG lockFlags;
    bool expected;
};

class CanRecognizeTest : public SelectionRecognitionTest, public ::testing::WithParamInterface<CanRecognizeCase>
{};

TEST_P(CanRecognizeTest, OnlyUnlockedPenInkCanBeRecognized)
{
    CAtlArray<tagANNOTATION_ID> selected;
    for (const eInk kind : GetParam().selected) {
        CComPtr<IAnnotation4Base> object;
        // Any kind not named in the chain is PEN_GROUP: a group holding a pen stroke and a nested
        // group with another, so strokes inside groups of groups count as pen ink.
        if (kind == PEN)
            object = MakeInk(ANNOTATION_PEN, {{10, 10}, {30, 30}});
        else if (kind == HIGHLIGHTER)
            object = MakeInk(ANNOTATION_HILIGHTER, {{10, 10}, {30, 30}});
        else if (kind == SHAPE)
            object = MakeRectangleShape(10, 10, 30, 30);
        else
            object = MakeGroup(
                {MakeInk(ANNOTATION_PEN, {{1, 1}, {5, 5}}), MakeGroup({MakeInk(ANNOTATION_PEN, {{6, 6}, {9, 9}})})});
        // The lock flags go on every shown object, 0 included. Each row with a non-zero flag
        // expects false.
        ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, GetParam().lockFlags)), S_OK);
        selected.Add(Show(object));
    }
    page.SelectionCommands().Select(selected);
    // Confirms that every object was selected, so a false answer comes from the kinds or the locks
    // and not from a selection that refused an object.
    ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), selected.GetCount());
    EXPECT_EQ(page.SelectionCommands().CanRecognize(), GetParam().expected);
}

// An empty selection counts as recognisable. A single highlighter, a shape next to a stroke, or
// any of the three lock flags makes the whole selection unrecognisable.
INSTANTIATE_TEST_SUITE_P(Selections, CanRecognizeTest,
                         ::testing::Values(CanRecognizeCase{"Nothing", {}, 0, true},
                                           CanRecognizeCase{"OneStroke", {PEN}, 0, true},
                                           CanRecognizeCase{"StrokesAndGroupsOfStrokes", {PEN, PEN_GROUP}, 0, true},
                                           CanRecognizeCase{"Highlighter", {HIGHLIGHTER}, 0, false},
                                           CanRecognizeCase{"StrokeAndShape", {PEN, SHAPE}, 0, false},
                                           CanRecognizeCase{"LockedAllowingMove", {PEN}, LOCK_MODE_MAY_MOVE, false},
                                           CanRecognizeCase{"MayNotMove", {PEN}, LOCK_NO_MOVE, false},
                                           CanRecognizeCase{"MayNotRotate", {PEN}, LOCK_NO_ROTATE, false}),
                         [](const ::testing::TestParamInfo<CanRecognizeCase>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------ replacing ink by text

TEST_F(SelectionRecognitionTest, AStrokeBecomesATextThatTakesItsPlaceAndLook)
{
    // Installs the scripted double as the application's recogniser for this scope only.
    // WithoutARecognizerRecognizeAllChangesNothing relies on the global being null again
    // afterwards.
    const CInstalledRecognizer installed(&recognizer);
    // Blue ink before and after the converted stroke lets the test check that the text keeps the
    // stroke's place in the foreground order: index 1 of 3.
    Show(MakeInk(ANNOTATION_PEN, {{500, 500}, {520, 520}}, kInkBlue));
    CComPtr<IAnnotation4Base> ink = MakeInk(ANNOTATION_PEN, {{100, 200}, {180, 240}, {260, 210}});
    // Alpha, link and launch are set so the test can check that each carries over to the text.
    ASSERT_EQ(ink->PutProperty(CLongProp(PROP_ALPHA, 128)), S_OK);
    ASSERT_EQ(ink->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/"))), S_OK);
    ASSERT_EQ(ink->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1)), S_OK);
    // The ink's bounds are taken before it is replaced, for comparison with the text's box.
    const RectF inkBounds = Bounds(ink);
    const tagANNOTATION_ID inkID = Show(ink);
    Show(MakeInk(ANNOTATION_PEN, {{600, 500}, {620, 520}}, kInkBlue));
    Select({inkID});

    // Without arguments OnRecognize is "Recognize All": each recognisable selected object is read
    // and replaced.
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    ASSERT_EQ(ShownCount(), 3u);
    IAnnotation4Base* text = Shown(1);
    EXPECT_FALSE(model.IsInForegroundList(inkID));
    EXPECT_EQ(text->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(PlainText(text), CAtlString(u"hello"));
    const RectF at = Bounds(text);
    // The text starts at the ink's top-left corner and keeps its width. The points span 160 units
    // across, well above the 15-unit minimum tested below.
    EXPECT_EQ(at.X, inkBounds.X);
    EXPECT_EQ(at.Y, inkBounds.Y);
    EXPECT_EQ(at.Width, inkBounds.Width);
    // The colour comes from the ink (kInkRed), not from the prototype's green, and alpha 128
    // carries over unchanged.
    EXPECT_EQ(Read<CColorProp>(text, PROP_COLOR, COLORREF{0}), kInkRed);
    EXPECT_EQ(Read<CLongProp>(text, PROP_ALPHA, LONG{0}), 128);
    EXPECT_EQ(Read<CStringProp>(text, PROP_LINK, CAtlString()), CAtlString(u"http://example.org/"));
    EXPECT_EQ(Read<CLongProp>(text, PROP_LINK_LAUNCH, LONG{0}), 1);
    // The text tool's font, in the ink's colour.
    CFontInfoProp font;
    ASSERT_EQ(text->GetProperty(&font), S_OK);
    EXPECT_EQ(font.m_value.m_face, CAtlString(u"Times New Roman"));
    EXPECT_TRUE(font.m_value.m_bold);
    // One step "Recognize"; nothing is selected afterwards.
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_RECOGNIZE);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
}

// The horizontal span of the ink's two points, and the width the text must then have.
struct WidthCase
{
    float inkWidth;
    float textWidth;
};

class RecognizedWidthTest : public SelectionRecognitionTest, public ::testing::WithParamInterface<WidthCase>
{};

// The text keeps the ink's left edge and is as wide as the ink but at least 15 units. For example,
// a 6-unit stroke gives 15, a 14.5-unit stroke gives 15, and a 40-unit stroke gives 40.
TEST_P(RecognizedWidthTest, ATextIsAtLeastFifteenUnitsWideFromTheInksLeftEdge)
{
    const CInstalledRecognizer installed(&recognizer);
    // A one-character answer, so the width comes from the ink and the minimum rather than from the
    // text.
    recognizer.answers = {u"1"};
    const float left = 300.0f;
    Select({Show(MakeInk(ANNOTATION_PEN, {{left, 100}, {left + GetParam().inkWidth, 160}}))});

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Bounds(Shown(0)).X, left);
    EXPECT_FLOAT_EQ(Bounds(Shown(0)).Width, GetParam().textWidth);
}

// Covers zero width, widths below the minimum, the minimum itself and one width above it.
INSTANTIATE_TEST_SUITE_P(Widths, RecognizedWidthTest,
                         ::testing::Values(WidthCase{0.0f, 15.0f}, WidthCase{6.0f, 15.0f}, WidthCase{14.5f, 15.0f},
                                           WidthCase{15.0f, 15.0f}, WidthCase{40.0f, 40.0f}));

// A group is replaced by a single text, which takes the first member's colour (blue) even though
// the second member is red.
TEST_F(SelectionRecognitionTest, AGroupTakesItsFirstMembersColourAndIsReplacedWhole)
{
    const CInstalledRecognizer installed(&recognizer);
    CComPtr<IAnnotation4Base> first = MakeInk(ANNOTATION_PEN, {{10, 10}, {20, 30}}, kInkBlue);
    CComPtr<IAnnotation4Base> second = MakeInk(ANNOTATION_PEN, {{30, 10}, {40, 30}}, kInkRed);
    Select({Show(MakeGroup({first, second}))});

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(Read<CColorProp>(Shown(0), PROP_COLOR, COLORREF{0}), kInkBlue);
}

// The mixed selection is not recognisable as a whole, yet Recognize All still converts both
// strokes and leaves the shape where it is. Both conversions form one undo step, and nothing stays
// selected.
TEST_F(SelectionRecognitionTest, RecognizeAllConvertsTheStrokesAndLeavesTheRest)
{
    const CInstalledRecognizer installed(&recognizer);
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    const tagANNOTATION_ID shape = Show(MakeRectangleShape(10, 100, 200, 150));
    const tagANNOTATION_ID b = Show(MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}));
    Select({a, shape, b});
    EXPECT_FALSE(page.SelectionCommands().CanRecognize());

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    ASSERT_EQ(ShownCount(), 3u);
    EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_TRUE(model.IsInForegroundList(shape));
    EXPECT_EQ(Shown(2)->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
}

TEST_F(SelectionRecognitionTest, TheApplicationsRecognizerReadsAWordWrittenAsPenStrokes)
{
    // Uses the application's multi-language recogniser instead of the double. The test stops here
    // if English support is not installed.
    const std::unique_ptr<IORVELInkRecognizer> reader(CreateMultiLanguageInkRecognizer(true));
    ASSERT_TRUE(reader->IsInkRecognitionSupported())
        << "Tesseract's English data is missing (scripts/install-deps installs it)";
    const CInstalledRecognizer installed(reader.get());
    CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
    CComPtr<IAnnotation4List> members;
    ASSERT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members)), S_OK);
    // Each glyph outline of the word becomes one pen stroke in a single group, so the whole word
    // is one object and is read in one session.
    for (const std::vector<PointF>& outline : WordAsStrokes("hello", 120.0, 300.0)) {
        CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
        CAtlArray<PointF> points;
        for (const PointF& point : outline)
            points.Add(point);
        ASSERT_EQ(pen->InitializeAnnotationFromVectorList(points), S_OK);
        ASSERT_EQ(members->InsertAnnotation(pen, -1), S_OK);
    }
    // Bounds are recalculated once, after all strokes are in, as MakeGroup does.
    ASSERT_EQ(dynamic_cast<CCompoundAnnotation*>(group.p())->RecalculateBoundingRect(), S_OK);
    const tagANNOTATION_ID ink = Show(group);
    Select({ink});
    ASSERT_TRUE(page.SelectionCommands().CanRecognize());

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    EXPECT_FALSE(model.IsInForegroundList(ink));
    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(PlainText(Shown(0)), CAtlString(u"hello"));
}

TEST_F(SelectionRecognitionTest, InkThatTheRecognizerCannotReadStays)
{
    const CInstalledRecognizer installed(&recognizer);
    const tagANNOTATION_ID unread = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    for (const std::vector<std::u16string>& answers :
         {std::vector<std::u16string>{}, std::vector<std::u16string>{u"???"}}) {
        recognizer.answers = answers;
        Select({unread});
        EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
        EXPECT_TRUE(model.IsInForegroundList(unread));
        EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
    }
    // An unavailable recogniser leaves the page as it was: the ink stays and no text is added.
    recognizer.available = false;
    Select({unread});
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
    EXPECT_TRUE(model.IsInForegroundList(unread));
    EXPECT_EQ(ShownCount(), 1u);
}

// With no recogniser installed nothing changes at all. There is no undo step, and the selection is
// kept, unlike the unread case above where it is cleared.
TEST_F(SelectionRecognitionTest, WithoutARecognizerRecognizeAllChangesNothing)
{
    ASSERT_EQ(pInkRecognizer_G, nullptr);
    const tagANNOTATION_ID ink = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    Select({ink});

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    EXPECT_TRUE(model.IsInForegroundList(ink));
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
}

// Choosing a candidate needs no recogniser. The text is given, and only the ink at the index is
// replaced.
TEST_F(SelectionRecognitionTest, AChosenCandidateBecomesTheOnlySelectedObject)
{
    const tagANNOTATION_ID other = Show(MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}));
    const tagANNOTATION_ID ink = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    Select({ink, other});

    // The view passes the candidate with index 0: the topmost selected.
    EXPECT_EQ(page.SelectionCommands().OnRecognize(0, CAtlString(u"world")), S_OK);

    // The other stroke stays on the page but is deselected: only the new text is selected.
    EXPECT_FALSE(model.IsInForegroundList(ink));
    EXPECT_TRUE(model.IsInForegroundList(other));
    ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
    CAnnotationArray selected;
    ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotations(selected), S_OK);
    ASSERT_EQ(selected.GetCount(), 1u);
    EXPECT_EQ(PlainText(selected[0]), CAtlString(u"world"));
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_RECOGNIZE);
    // An index past the selection changes nothing.
    EXPECT_EQ(page.SelectionCommands().OnRecognize(5, CAtlString(u"x")), E_INVALIDARG);
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
}

// ------------------------------------------------------------ readings on a queue

class QueuedRecognitionTest : public SelectionRecognitionTest
{
protected:
    // Readings now go to a queue the test holds. The installed member is constructed after the
    // base, queue and recogniser, and destroyed before them, so it uninstalls first.
    QueuedRecognitionTest() { recognizer.queue = &queue; }

    // Keeps every reading until the test answers it by index. IsWaitedFor tells whether anyone
    // still takes that reading's answers.
    CHeldReadingQueue queue;
    CInstalledRecognizer installed{&recognizer};
};

// Recognize All returns at once having read nothing; when the answers come
// the strokes become texts in one undo step, the shape stays, and nothing
// is selected.
TEST_F(QueuedRecognitionTest, RecognizeAllConvertsWhenTheAnswersCome)
{
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    const tagANNOTATION_ID shape = Show(MakeRectangleShape(10, 100, 200, 150));
    const tagANNOTATION_ID b = Show(MakeGroup({MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}),
                                               MakeInk(ANNOTATION_PEN, {{360, 10}, {360, 40}})}));
    Select({a, shape, b});

    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);

    // The reading only waits on the queue, so the recogniser's session methods are never called,
    // nothing changes yet and all three objects stay selected.
    EXPECT_TRUE(recognizer.calls.empty()) << "no session on the main thread";
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 3u);
    // One reading covers the whole selection.
    ASSERT_EQ(queue.readings.size(), 1u);
    // One phrase per recognisable object (in the selection's order), each
    // with its strokes.
    const std::vector<InkPhrase>& phrases = queue.readings[0].phrases;
    ASSERT_EQ(phrases.size(), 2u);
    // The two phrases' order is not checked, so the group's phrase is found by its two strokes.
    // Its second stroke starts at x 360.
    const size_t group = phrases[0].size() == 2 ? 0 : 1;
    ASSERT_EQ(phrases[group].size(), 2u);
    EXPECT_EQ(phrases[1 - group].size(), 1u);
    EXPECT_EQ(phrases[group][1][0].X, 360.0f);

    // One answer list per phrase, in phrase order. Only the first candidate is used, so the lone
    // stroke becomes "one", not "ane".
    std::vector<InkPhraseAnswers> answers(2);
    answers[group] = {u"two"};
    answers[1 - group] = {u"one", u"ane"};
    // Answer returns true when someone still waited for that reading.
    ASSERT_TRUE(queue.Answer(0, answers));

    ASSERT_EQ(ShownCount(), 3u);
    EXPECT_EQ(PlainText(Shown(0)), CAtlString(u"one"));
    EXPECT_TRUE(model.IsInForegroundList(shape));
    EXPECT_EQ(PlainText(Shown(2)), CAtlString(u"two"));
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_RECOGNIZE);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
}

// Ink that nothing could be read in stays, as it does when read at once.
TEST_F(QueuedRecognitionTest, InkWithoutAnAnswerStays)
{
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    const tagANNOTATION_ID b = Show(MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}));
    Select({a, b});
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
    ASSERT_TRUE(queue.Answer(0, {{}, {u"???"}}));
    EXPECT_TRUE(model.IsInForegroundList(a));
    EXPECT_TRUE(model.IsInForegroundList(b));
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
}

// Answers for a selection that changed while they were read are dropped:
// nothing is converted and no undo step is made.
TEST_F(QueuedRecognitionTest, AStaleAnswerIsDropped)
{
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    const tagANNOTATION_ID b = Show(MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}));
    // The selection changes to a subset, to nothing, and to the other subset. Each round starts a
    // new reading, so the latest is readings.size() - 1.
    for (const std::vector<tagANNOTATION_ID>& changedTo :
         {std::vector<tagANNOTATION_ID>{b}, std::vector<tagANNOTATION_ID>{}, std::vector<tagANNOTATION_ID>{a}}) {
        Select({a, b});
        EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
        CAtlArray<tagANNOTATION_ID> ids;
        for (tagANNOTATION_ID id : changedTo)
            ids.Add(id);
        page.SelectionCommands().Select(ids);
        // The answers are still delivered (true), but the page drops them because the selection no
        // longer matches.
        EXPECT_TRUE(queue.Answer(queue.readings.size() - 1, {{u"one"}, {u"two"}}));
        EXPECT_TRUE(model.IsInForegroundList(a));
        EXPECT_TRUE(model.IsInForegroundList(b));
        EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    }
}

// A second Recognize All lets go of the first reading, whose answers are
// then dropped; the page's going lets go of the one under way.
TEST_F(QueuedRecognitionTest, ANewReadingOrThePagesEndLetsGoOfTheOneUnderWay)
{
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    Select({a});
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
    // Starting a second reading stops anyone waiting on the first, so answering reading 0 returns
    // false and converts nothing.
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
    ASSERT_EQ(queue.readings.size(), 2u);
    EXPECT_FALSE(queue.IsWaitedFor(0));
    EXPECT_TRUE(queue.IsWaitedFor(1));
    EXPECT_FALSE(queue.Answer(0, {{u"one"}}));
    EXPECT_TRUE(model.IsInForegroundList(a));
    {
        // A second page on the same model and controller reads the same stroke. Its reading stops
        // being waited for when that page is destroyed at the end of this block.
        CTestPage other;
        (void)other.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(a);
        other.SelectionCommands().Select(ids);
        EXPECT_EQ(other.SelectionCommands().OnRecognize(), S_OK);
        ASSERT_EQ(queue.readings.size(), 3u);
        EXPECT_TRUE(queue.IsWaitedFor(2));
    }
    EXPECT_FALSE(queue.IsWaitedFor(2));
    // The first page's current reading still converts, so the stroke is replaced.
    EXPECT_TRUE(queue.Answer(1, {{u"one"}}));
    EXPECT_FALSE(model.IsInForegroundList(a));
}

// The candidates of one selected object come to the caller while it is
// still the one selected and the ticket is held; nothing read is "not
// recognizable".
TEST_F(QueuedRecognitionTest, CandidatesComeForTheObjectStillSelected)
{
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    const tagANNOTATION_ID b = Show(MakeInk(ANNOTATION_PEN, {{300, 10}, {350, 40}}));
    std::vector<std::vector<std::u16string>> heard;
    // Each delivery of candidates is recorded as one list, in the order the deliveries arrive.
    const auto listen = [&heard](const CAtlArray<CAtlString>& candidates) {
        std::vector<std::u16string>& got = heard.emplace_back();
        for (size_t i = 0; i < candidates.GetCount(); i++)
            got.emplace_back(candidates[i].GetString());
    };
    Select({a});
    // With one object selected and a queue present, a ticket is returned and one single-phrase
    // reading is queued.
    IInkReadingQueue::Ticket first = page.SelectionCommands().ReadCandidatesLater(listen);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(queue.readings.size(), 1u);
    ASSERT_EQ(queue.readings[0].phrases.size(), 1u);
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    EXPECT_TRUE(queue.Answer(0, {{u"hi", u"hl"}}));
    // The tickets are kept alive on purpose: as shown below, releasing one stops its answers from
    // reaching the listener.
    IInkReadingQueue::Ticket second = page.SelectionCommands().ReadCandidatesLater(listen);
    EXPECT_TRUE(queue.Answer(1, {{}}));
    EXPECT_EQ(heard, (std::vector<std::vector<std::u16string>>{{u"hi", u"hl"}, {u"???"}}));

    // Another selection, or a ticket let go: nothing comes.
    IInkReadingQueue::Ticket stale = page.SelectionCommands().ReadCandidatesLater(listen);
    Select({b});
    EXPECT_TRUE(queue.Answer(2, {{u"late"}}));
    IInkReadingQueue::Ticket dropped = page.SelectionCommands().ReadCandidatesLater(listen);
    // Once the ticket is released nobody waits, so Answer returns false.
    dropped.reset();
    EXPECT_FALSE(queue.Answer(3, {{u"late"}}));
    EXPECT_EQ(heard.size(), 2u);

    // Several objects, or no queue: no reading.
    Select({a, b});
    EXPECT_EQ(page.SelectionCommands().ReadCandidatesLater(listen), nullptr);
    Select({a});
    recognizer.queue = nullptr;
    EXPECT_EQ(page.SelectionCommands().ReadCandidatesLater(listen), nullptr);
    EXPECT_EQ(queue.readings.size(), 4u);
}

// A recogniser that is switched off reads nothing on its queue: Recognize
// All does at once what it does without recognition.
TEST_F(QueuedRecognitionTest, ASwitchedOffRecognizerReadsNothingOnItsQueue)
{
    // Switched off, the recogniser queues nothing. Recognize All finishes at once like the unread
    // case: the ink stays, the selection is cleared, and no candidates ticket is issued.
    recognizer.available = false;
    const tagANNOTATION_ID a = Show(MakeInk(ANNOTATION_PEN, {{10, 10}, {50, 40}}));
    Select({a});
    EXPECT_EQ(page.SelectionCommands().OnRecognize(), S_OK);
    EXPECT_TRUE(queue.readings.empty());
    EXPECT_TRUE(model.IsInForegroundList(a));
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
    EXPECT_EQ(page.SelectionCommands().ReadCandidatesLater([](const CAtlArray<CAtlString>&) {}), nullptr);
}

} // namespace
