// The text-editing layer driven through a real page over a real page model
// and controller, with the real text tool's prototypes and a recording
// editor: starting edits by typing, double-clicking, the text tool and the
// selection; what ending an edit writes back; and where the running edit's
// commands go.
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TextEditingLayer.h"
#include "RecordingStatCollector.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "drawing/KXImage.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/RecordingRichEdit.h"
#include "pageengine/TextTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr COLORREF kEditBlue = 0xFF0000;
constexpr COLORREF kEditGreen = 0x00FF00;

// The page with its editing layer in reach.
class CEditingTestPage : public CTestPage
{
public:
    CTextEditingLayer* TextLayer() { return m_layers.m_pTextEditingLayer; }
};

// Reads the object's PROP_ALPHA into a record that starts at -1, so a record the read leaves
// untouched comes back as -1 rather than as a real opacity.
LONG Opacity(IAnnotation4Base* object)
{
    CLongProp opacity(PROP_ALPHA, -1);
    (void)object->GetProperty(&opacity);
    return opacity.m_value;
}

// The fixture builds the page over the shared doubles, with a tool manager, a text prototype
// factory and a recording editor. Each test starts with the selection tool on the mouse stream and
// no objects on the page.
class TextEditingLayerTest : public ::testing::Test, public TPageDoubles<>
{
protected:
    // Every setting has to be in place before Initialize builds the layer chain: the mouse tool,
    // the prototype factory and the editor that the view's double hands out.
    TextEditingLayerTest()
    {
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        // The text tool's prototype is built anew on each call from a real CTextTool: Arial 24 in
        // kEditGreen, at textOpacity. Setting textToolExists to false makes the factory return an
        // empty pointer, as if no text tool existed.
        tools.textPrototypeFactory = [this](int, ITempFileManager* files) -> CComPtr<IAnnotation4Base> {
            if (!textToolExists)
                return {};
            CTextTool tool(CFontInfo(CAtlString(u"Arial"), 0, 24.0f, false, false, false, kEditGreen), textOpacity);
            return tool.CreateToolPrototype(files);
        };
        // The editor writes its calls into the same log as the other recording doubles, so the
        // tests can check the order of editor calls against the rest.
        editor = new CRecordingRichEdit(log);
        parent.editor = editor;
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
    }

    // The page's own text-editing layer, so tests can call it directly and skip the layers above
    // it.
    CTextEditingLayer* Layer() { return page.TextLayer(); }
    IAnnotation4Base* Shown(UINT index) { return model.GetForegroundAnnotationByIndex(index); }
    UINT ShownCount() { return model.GetForegroundAnnotationCount(); }
    // Counts log lines that match the whole string exactly; a line with extra text after it is not
    // counted.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

    // Puts the object on top of the page.
    tagANNOTATION_ID Show(IAnnotation4Base* object)
    {
        // Each object goes into the master list and then onto the foreground at kTopOfPage. Each
        // Show therefore stacks above the previous one, so Shown(i) follows call order: three
        // Shows put the middle object at index 1.
        const tagANNOTATION_ID id = controller.AddToMasterList(object);
        EXPECT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // Builds a real text in Arial 24 kEditBlue, laid out by CTextHelper, then moves it so its
    // top-left is at left,top. Its width and height stay the ones the layout gave it.
    CComPtr<IAnnotation4Base> MakeText(const char16_t* words, float left, float top)
    {
        CComPtr<IAnnotation4Base> text;
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(
                      CAtlString(words), CFontInfo(CAtlString(u"Arial"), 0, 24.0f, false, false, false, kEditBlue),
                      nullptr, 300.0f, 100.0f, false, text),
                  S_OK);
        // The layout size is read before the move, so the object keeps its natural size and only
        // its origin changes.
        const RectF size = Bounds(text);
        EXPECT_EQ(text->put_RawPosition(left, top, left + size.Width, top + size.Height), S_OK);
        return text;
    }
    // The rich text the editor hands back, made from real words.
    void EditorReturns(const char16_t* words, bool rightJustified = false)
    {
        // The rich text comes from a freshly made real text rather than being built by hand. This
        // gives the editor paragraphs shaped the way real texts store them.
        CTextPropertiesPtr record;
        ASSERT_EQ(MakeText(words, 0, 0)->GetProperty(&record), S_OK);
        // This replaces what the recording editor hands back when the edit ends.
        editor->text.reset(record.m_value);
        // Every paragraph is set to one justification, so the frame tests can check
        // right-justified placement with no mixed paragraphs.
        for (size_t i = 0; i < editor->text->m_paragraphs.GetCount(); i++)
            editor->text->m_paragraphs[i]->m_justification = rightJustified ? JUSTIFY_RIGHT : JUSTIFY_LEFT;
    }
    // Double-clicks the text and checks that an edit of a copy of it runs.
    IAnnotation4Base* EditByDoubleClick(tagPOINT at)
    {
        // A double-click must return S_OK and start an edit before the object under the point is
        // looked up.
        EXPECT_EQ(page.OnDoubleClick(at), S_OK);
        EXPECT_TRUE(page.IsCurrentlyTextEditing());
        HITTEST kind = HITTEST_NONE;
        // Hit-tests at zoom 1 with the mask as given. The object found is the one now shown at the
        // point, which is the copy made for the edit and not the object shown before.
        return model.GetForegroundAnnotationByPoint(at, 1.0f, 0x584, &kind, nullptr);
    }

    // Its mouse stream starts on the selection tool; tests change the tool per stream.
    CFakeToolManager tools;
    // Lets a test take the text tool away; the prototype factory then returns an empty pointer.
    bool textToolExists = true;
    // Opacity given to the text tool's prototype.
    LONG textOpacity = 255;
    // Held by the view's double until the test ends.
    CRecordingRichEdit* editor = nullptr;
    // Declared last so it is built after the doubles and tools it is initialised with.
    CEditingTestPage page;
};

// ------------------------------------------------------------ typing on the page

TEST_F(TextEditingLayerTest, TypingALetterCreatesATextAtThePointAndTypesIt)
{
    // Clears the log so the checks below see only what typing caused.
    log.clear();
    // The point is in page coordinates; the new text's top-left is placed there.
    EXPECT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);

    ASSERT_EQ(ShownCount(), 1u);
    IAnnotation4Base* text = Shown(0);
    EXPECT_EQ(text->GetAnnotationType(), ANNOTATION_TEXT);
    // The new text's origin is exactly the typed point, 120,80.
    EXPECT_EQ(Bounds(text).X, 120.0f);
    EXPECT_EQ(Bounds(text).Y, 80.0f);
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // The letter is typed into the editor, which then takes the keyboard.
    const auto typed = std::find(log.begin(), log.end(), "Editor Char 97");
    ASSERT_NE(typed, log.end());
    // The difference of 1 means Activate is the very next line after the typed letter.
    EXPECT_EQ(std::find(typed, log.end(), "Editor Activate") - typed, 1);
    // Exactly one edit was started for the new text.
    EXPECT_EQ(Count("StartEditingText"), 1);
    // One undo step "Text" covers the whole edit.
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    // The single undo step is a text step.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);
    // While the editor shows it, the object itself is not drawn.
    EXPECT_EQ(Opacity(text), 0);

    // A second letter goes to the running edit.
    EXPECT_EQ(page.OnInsertChar(tagPOINT{400, 300}, 'b'), S_OK);
    // The second letter's point, 400,300, is ignored: the letter goes to the running editor, and
    // no second text is made.
    EXPECT_EQ(Count("Editor Char 98"), 1);
    EXPECT_EQ(ShownCount(), 1u);
}

// A point passed to CreateFromChar and the top-left where the new text is expected.
struct TypedPointCase
{
    // The point passed to CreateFromChar.
    tagPOINT typed;
    // The top-left where the new text is expected to land.
    tagPOINT placed;
};

// The typed-point cases run on the full text-editing fixture.
class TextEditingTypedPointTest : public TextEditingLayerTest, public ::testing::WithParamInterface<TypedPointCase>
{};

TEST_P(TextEditingTypedPointTest, APointOffThePageStartsTheTextAtTheCorner)
{
    // With a height of 600, row 599 is the last on the page and 600 is off it. The cases treat the
    // page as 800 wide: x 799 is on it and x 800 is off.
    controller.SetPageHeight(600);
    // Calls the layer directly, with no earlier page call to set up.
    ASSERT_EQ(Layer()->CreateFromChar(GetParam().typed, 'x'), S_OK);
    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Bounds(Shown(0)).X, static_cast<float>(GetParam().placed.x));
    EXPECT_EQ(Bounds(Shown(0)).Y, static_cast<float>(GetParam().placed.y));
}

// Points on the page are kept as typed, even the far corner 799,599. A point one step off any edge
// is not clamped; the text goes to 0,0. For example, -1,50 gives 0,0 and not 0,50.
INSTANTIATE_TEST_SUITE_P(Points, TextEditingTypedPointTest,
                         ::testing::Values(TypedPointCase{{0, 0}, {0, 0}}, TypedPointCase{{799, 599}, {799, 599}},
                                           TypedPointCase{{-1, 50}, {0, 0}}, TypedPointCase{{800, 50}, {0, 0}},
                                           TypedPointCase{{50, -1}, {0, 0}}, TypedPointCase{{50, 600}, {0, 0}}));

TEST_F(TextEditingLayerTest, SpacesAndControlCharactersStartNoText)
{
    // Each of these characters is refused with E_NOTIMPL. The streamed character shows which one
    // failed.
    for (const UINT ch : {UINT{' '}, UINT{'\t'}, UINT{'\r'}, UINT{8}, UINT{0}}) {
        EXPECT_EQ(Layer()->CreateFromChar(tagPOINT{100, 100}, ch), E_NOTIMPL) << ch;
    }
    // A refused character leaves the page empty.
    EXPECT_EQ(ShownCount(), 0u);
    // A refused character adds no undo step.
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
}

TEST_F(TextEditingLayerTest, WithoutATextToolNothingIsCreated)
{
    // From here on, the prototype factory returns nothing.
    textToolExists = false;
    // Typing reports E_UNEXPECTED when no text prototype can be had.
    EXPECT_EQ(Layer()->CreateFromChar(tagPOINT{100, 100}, 'a'), E_UNEXPECTED);
    Show(MakeRectangleShape(100, 100, 300, 200));
    // A double-click on a shape needs the text prototype too; without one it also fails with
    // E_UNEXPECTED.
    EXPECT_EQ(page.OnDoubleClick(tagPOINT{150, 150}), E_UNEXPECTED);
    // The shape stays on the page as a shape, not turned into a text.
    EXPECT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_SHAPE);
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
}

// ------------------------------------------------------------ double clicks

enum eKind { KIND_TEXT, KIND_SHAPE, KIND_PEN };

// One double-click case. The name becomes the test's name through the suite's name generator.
struct DoubleClickCase
{
    // The case's label; the suite's name generator uses it as the test name.
    const char* name;
    // Which object the test puts on the page.
    eKind kind;
    // Lock flags put on the object before it is shown.
    LONG lockFlags;
    // Tool set on the mouse stream before the double-click.
    TOOL tool;
    // Whether the double-click is expected to start an edit.
    bool edits;
};

// The double-click cases run on the full text-editing fixture.
class TextEditingDoubleClickTest : public TextEditingLayerTest, public ::testing::WithParamInterface<DoubleClickCase>
{};

TEST_P(TextEditingDoubleClickTest, EditsOnlyUnlockedTextsAndShapesUnderTheSelectionTool)
{
    // The case that drives this run.
    const DoubleClickCase& c = GetParam();
    CComPtr<IAnnotation4Base> object;
    // Each kind covers the click point, 110,110.
    if (c.kind == KIND_TEXT) {
        // The text starts at 100,100, so 110,110 is inside it.
        object = MakeText(u"Hello", 100, 100);
    } else if (c.kind == KIND_SHAPE) {
        // The rectangle spans 100..300 across and 100..200 down, so 110,110 is inside it.
        object = MakeRectangleShape(100, 100, 300, 200);
    } else {
        // The pen stroke is a horizontal line at y 110 from x 100 to 300, running through the
        // click point.
        object = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
        CAtlArray<PointF> points;
        points.Add(PointF(100, 110));
        points.Add(PointF(300, 110));
        ASSERT_EQ(object->InitializeAnnotationFromVectorList(points), S_OK);
    }
    // The lock flags are set before Show, so the object is locked when it goes on the page.
    ASSERT_EQ(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, c.lockFlags)), S_OK);
    Show(object);
    // The tool is set after Show.
    tools.SetTool(kMouseInputStream, c.tool);

    const HRESULT hr = page.OnDoubleClick(tagPOINT{110, 110});

    // Whether an edit runs must match the case.
    EXPECT_EQ(page.IsCurrentlyTextEditing(), c.edits);
    // A started edit adds exactly one undo step; a refused one adds none.
    EXPECT_EQ(services.undo.GetUndoCount(), c.edits ? 1u : 0u);
    if (c.edits) {
        EXPECT_EQ(hr, S_OK);
        ASSERT_EQ(ShownCount(), 1u);
        // An edit replaces the clicked object: a text with a copy of itself, a shape with a new
        // text.
        EXPECT_NE(Shown(0), object.p());
        EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_TEXT);
    } else {
        // Passed down the chain, where no layer takes it.
        EXPECT_EQ(hr, E_NOTIMPL);
        // A refused double-click leaves the very same object on the page.
        EXPECT_EQ(Shown(0), object.p());
    }
}

// Texts are edited under the selection tool or the pen, and LOCK_NO_MOVE alone still allows an
// edit. Any of the three lock modes stops it. A shape is edited only under the selection tool and
// only unlocked. A pen stroke is never edited.
INSTANTIATE_TEST_SUITE_P(
    Objects, TextEditingDoubleClickTest,
    ::testing::Values(DoubleClickCase{"TextWithSelectionTool", KIND_TEXT, 0, TOOL_SELECT, true},
                      DoubleClickCase{"TextWithPen", KIND_TEXT, 0, TOOL_PEN, true},
                      DoubleClickCase{"TextThatMayNotMove", KIND_TEXT, LOCK_NO_MOVE, TOOL_SELECT, true},
                      DoubleClickCase{"TextLockedInPlace", KIND_TEXT, LOCK_MODE_IN_PLACE, TOOL_SELECT, false},
                      DoubleClickCase{"TextLockedAllowingMove", KIND_TEXT, LOCK_MODE_MAY_MOVE, TOOL_PEN, false},
                      DoubleClickCase{"TextLockedAllowingRotation", KIND_TEXT, LOCK_MODE_MAY_MOVE_AND_ROTATE,
                                      TOOL_SELECT, false},
                      DoubleClickCase{"ShapeWithSelectionTool", KIND_SHAPE, 0, TOOL_SELECT, true},
                      DoubleClickCase{"ShapeWithPen", KIND_SHAPE, 0, TOOL_PEN, false},
                      DoubleClickCase{"ShapeWithTextTool", KIND_SHAPE, 0, TOOL_TEXT, false},
                      DoubleClickCase{"ShapeLocked", KIND_SHAPE, LOCK_MODE_MAY_MOVE, TOOL_SELECT, false},
                      DoubleClickCase{"PenStroke", KIND_PEN, 0, TOOL_SELECT, false}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });

// The shape is shown between two texts, so the check can see it replaced at the same stacking
// index, 1.
TEST_F(TextEditingLayerTest, AShapeBecomesATextInItAtTheSameStackingIndexWithItsProperties)
{
    // The text below the shape, at index 0.
    Show(MakeText(u"below", 500, 500));
    CComPtr<IAnnotation4Base> shape = MakeRectangleShape(100, 100, 300, 200);
    // Each property set here is checked on the new text below, to prove it was carried across from
    // the shape.
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_NO_MOVE)), S_OK);
    ASSERT_EQ(shape->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/"))), S_OK);
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1)), S_OK);
    ASSERT_EQ(shape->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"bell.mp3"))), S_OK);
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_SOUND_LAUNCH, 1)), S_OK);
    ASSERT_EQ(shape->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"a note"))), S_OK);
    ASSERT_EQ(shape->PutProperty(CStringProp(PROP_SNAP_HINT, CAtlString(u"centre"))), S_OK);
    ASSERT_EQ(shape->PutProperty(CColorProp(PROP_COLOR, kEditBlue)), S_OK);
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_ALPHA, 102)), S_OK);
    // The shape's id, used later to check that the shape left the foreground.
    const tagANNOTATION_ID shapeID = Show(shape);
    // The text above the shape, at index 2.
    Show(MakeText(u"above", 500, 600));

    // The click at 150,150 lies inside the shape, which spans 100,100 to 300,200.
    IAnnotation4Base* text = EditByDoubleClick(tagPOINT{150, 150});

    ASSERT_NE(text, nullptr);
    // Replacing the shape keeps the page at three objects.
    ASSERT_EQ(ShownCount(), 3u);
    // The new text takes the shape's index, between the texts below and above it.
    EXPECT_EQ(Shown(1), text);
    // The shape itself has left the foreground list.
    EXPECT_FALSE(model.IsInForegroundList(shapeID));
    EXPECT_EQ(text->GetAnnotationType(), ANNOTATION_TEXT);
    // The new text's CTextShape record.
    CTextShape record;
    ASSERT_EQ(text->GetProperty(&record), S_OK);
    // The record points back at the original shape object.
    EXPECT_EQ(record.m_shape, shape.p());
    // The text's bounds on the page.
    const RectF at = Bounds(text);
    // The new text starts at the shape's top-left, 100,100.
    EXPECT_EQ(at.X, 100.0f);
    EXPECT_EQ(at.Y, 100.0f);
    // Each Read compares a carried property with the value set on the shape; the default is
    // returned if nothing was carried.
    EXPECT_EQ(Read<CLongProp>(text, PROP_LOCK_FLAGS, LONG{-1}), LOCK_NO_MOVE);
    EXPECT_EQ(Read<CStringProp>(text, PROP_LINK, CAtlString()), CAtlString(u"http://example.org/"));
    EXPECT_EQ(Read<CLongProp>(text, PROP_LINK_LAUNCH, LONG{-1}), 1);
    EXPECT_EQ(Read<CStringProp>(text, PROP_SOUND, CAtlString()), CAtlString(u"bell.mp3"));
    EXPECT_EQ(Read<CLongProp>(text, PROP_SOUND_LAUNCH, LONG{-1}), 1);
    EXPECT_EQ(Read<CStringProp>(text, PROP_COMMENT, CAtlString()), CAtlString(u"a note"));
    EXPECT_EQ(Read<CStringProp>(text, PROP_SNAP_HINT, CAtlString()), CAtlString(u"centre"));
    EXPECT_EQ(Read<CColorProp>(text, PROP_COLOR, COLORREF{0}), kEditBlue);
    // A text in a shape stays visible while edited: the shape shows.
    EXPECT_EQ(Opacity(text), 102);
    // Turning a shape into a text is recorded as a text undo step.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);
}

// Three texts are shown and only the middle one is selected. Index 1 therefore tells whether its
// copy took its place.
TEST_F(TextEditingLayerTest, TheSelectedTextIsEditedInPlaceOfItself)
{
    Show(MakeText(u"first", 10, 10));
    const tagANNOTATION_ID id = Show(MakeText(u"second", 10, 200));
    Show(MakeText(u"third", 10, 400));
    // The selection holds only the middle text's id.
    CAtlArray<tagANNOTATION_ID> selected;
    selected.Add(id);
    // Selects the middle text through the page's selection commands.
    page.SelectionCommands().Select(selected);
    // Exactly the middle text is selected before the edit starts.
    ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);

    // Starts an edit of the selected text, as the page's selection command does.
    page.StartEditingSelectedText();

    // An edit is running after the call.
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // The middle text's own id has left the foreground; a copy stands in its place.
    EXPECT_FALSE(model.IsInForegroundList(id));
    // The page still holds three objects.
    ASSERT_EQ(ShownCount(), 3u);
    // The copy is at index 1 and keeps the source's top, 200.
    EXPECT_EQ(Bounds(Shown(1)).Y, 200.0f);
    // Starting the edit recorded a text undo step.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);
    // The edited text stands for the selection.
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
}

// Two selections are tried: a single text locked with LOCK_MODE_MAY_MOVE, and two unlocked texts
// together. Neither may start an edit.
TEST_F(TextEditingLayerTest, LockedOrSeveralSelectedTextsAreNotEdited)
{
    CComPtr<IAnnotation4Base> locked = MakeText(u"locked", 10, 10);
    // The locked text carries LOCK_MODE_MAY_MOVE.
    ASSERT_EQ(locked->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_MAY_MOVE)), S_OK);
    const tagANNOTATION_ID lockedID = Show(locked);
    const tagANNOTATION_ID a = Show(MakeText(u"a", 10, 200));
    const tagANNOTATION_ID b = Show(MakeText(u"b", 10, 400));
    // Each selection replaces the one before it.
    for (const std::vector<tagANNOTATION_ID>& ids : {std::vector<tagANNOTATION_ID>{lockedID}, {a, b}}) {
        CAtlArray<tagANNOTATION_ID> selected;
        for (tagANNOTATION_ID id : ids)
            selected.Add(id);
        // Replaces the selection with this round's ids.
        page.SelectionCommands().Select(selected);
        // The start call is expected to do nothing for this selection.
        page.StartEditingSelectedText();
        // No edit is running after the call.
        EXPECT_FALSE(page.IsCurrentlyTextEditing());
    }
    // Neither selection added an undo step.
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

// ------------------------------------------------------------ ending an edit

TEST_F(TextEditingLayerTest, AnEmptiedPlainTextLeavesThePage)
{
    // Typing a letter creates the text and starts the edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    ASSERT_EQ(ShownCount(), 1u);
    // The log is cleared after typing, so only the finishing calls are counted.
    log.clear();

    // EditorReturns is not called, so the recording editor hands back its own default text; ending
    // the edit is expected to treat that as empty.
    EXPECT_TRUE(page.FinishAnyTextEditing());

    // Finishing called the editor's Finish exactly once.
    EXPECT_EQ(Count("Editor Finish"), 1);
    // The emptied text is removed from the page.
    EXPECT_EQ(ShownCount(), 0u);
    // No edit is running after finishing.
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
    // Still the one step: undoing it gives nothing back to show.
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
}

// A shape emptied of text returns at its own stacking index, 1, with its original rectangle:
// 100,100 and 200 by 100.
TEST_F(TextEditingLayerTest, AnEmptiedTextInAShapeGivesTheShapeBackAtItsIndex)
{
    // The text below the shape, at index 0.
    Show(MakeText(u"below", 500, 500));
    // The shape spans 100,100 to 300,200.
    Show(MakeRectangleShape(100, 100, 300, 200));
    // The text above the shape, at index 2.
    Show(MakeText(u"above", 500, 600));
    // The click at 150,150 is inside the shape and starts an edit of it.
    EditByDoubleClick(tagPOINT{150, 150});

    // The editor hands back no text, so the edit ends empty.
    page.FinishAnyTextEditing();

    // The page is back to three objects.
    ASSERT_EQ(ShownCount(), 3u);
    // The shape is back at index 1, between the two texts.
    IAnnotation4Base* back = Shown(1);
    // The object at index 1 is a shape again.
    EXPECT_EQ(back->GetAnnotationType(), ANNOTATION_SHAPE);
    // The returned shape's bounds.
    const RectF at = Bounds(back);
    EXPECT_EQ(at.X, 100.0f);
    EXPECT_EQ(at.Y, 100.0f);
    EXPECT_EQ(at.Width, 200.0f);
    EXPECT_EQ(at.Height, 100.0f);
}

// Ending the edit writes the editor's words into the same text object that was being edited. It
// also restores the source's opacity.
TEST_F(TextEditingLayerTest, TheEditedTextIsWrittenBackAndShownAgain)
{
    // The source text starts at 100,100, under the double-click at 110,110.
    CComPtr<IAnnotation4Base> source = MakeText(u"Hello", 100, 100);
    // An opacity that the copy made for the edit keeps exactly.
    ASSERT_EQ(source->PutProperty(CLongProp(PROP_ALPHA, 204)), S_OK);
    // The source text goes on the page with opacity 204.
    Show(source);
    // The double-click at 110,110 starts an edit of a copy of the source.
    IAnnotation4Base* text = EditByDoubleClick(tagPOINT{110, 110});
    // The edited copy was found under the click.
    ASSERT_NE(text, nullptr);
    // While the editor shows the copy, the copy is hidden with opacity 0.
    EXPECT_EQ(Opacity(text), 0);
    // The editor will hand back new words in place of "Hello".
    EditorReturns(u"Hello there, world");
    // The frame keeps the left and top, 100,100, so the object is not moved.
    editor->frame = CRect(100, 100, 400, 160);

    // Ending the edit writes the words and frame back to the text.
    page.FinishAnyTextEditing();

    // Still one object on the page.
    ASSERT_EQ(ShownCount(), 1u);
    // The same object is shown again, not a new one.
    EXPECT_EQ(Shown(0), text);
    // The opacity returns to 204, the value kept when the copy was made.
    EXPECT_EQ(Opacity(text), 204);
    // A record for the text's plain words.
    CStringProp words(PROP_PLAIN_TEXT, CAtlString());
    ASSERT_EQ(text->GetProperty(&words), S_OK);
    // The text now holds the words the editor returned.
    EXPECT_EQ(words.m_value, CAtlString(u"Hello there, world"));
}

// One frame case: the frame the editor reports, the justification, and where the text is expected
// to end up.
struct FrameCase
{
    // The case's label; the suite's name generator uses it as the test name.
    const char* name;
    // The frame the editor reports when the edit ends.
    CRect frame;
    // Whether every paragraph is right-justified.
    bool rightJustified;
    // Where the object's left and top (or right and bottom) end up.
    float x;
    // The expected top, or the expected bottom for a right-justified text.
    float y;
};

// The frame cases run on the full text-editing fixture.
class TextEditingFrameTest : public TextEditingLayerTest, public ::testing::WithParamInterface<FrameCase>
{};

// The text starts at 100,100, and each case reports a different editor frame when the edit ends.
TEST_P(TextEditingFrameTest, TheEditorsFramePlacesTheText)
{
    // The case that drives this run.
    const FrameCase& c = GetParam();
    // The text starts at 100,100.
    Show(MakeText(u"Hello", 100, 100));
    // The double-click at 110,110 edits a copy of the text.
    IAnnotation4Base* text = EditByDoubleClick(tagPOINT{110, 110});
    // The edited copy was found under the click.
    ASSERT_NE(text, nullptr);
    // The editor hands back the same words, with the case's justification.
    EditorReturns(u"Hello", c.rightJustified);
    // The frame the editor reports for this case.
    editor->frame = c.frame;

    // Ending the edit places the text by the reported frame.
    page.FinishAnyTextEditing();

    // The text's bounds after the edit ends.
    const RectF at = Bounds(text);
    // For right-justified text the right and bottom are sums of the origin and size. They are
    // compared with float tolerance rather than exactly.
    if (c.rightJustified) {
        EXPECT_FLOAT_EQ(at.X + at.Width, c.x);
        EXPECT_FLOAT_EQ(at.Y + at.Height, c.y);
    } else {
        EXPECT_EQ(at.X, c.x);
        EXPECT_EQ(at.Y, c.y);
    }
}

// A shift under 3 on both axes is ignored: 102,98 leaves the text at 100,100. A shift of 3 or more
// is taken: 103 and 140,170. A right-justified text ends with its right and bottom at the frame's,
// 301,151, even though the frame moved by only 1.
INSTANTIATE_TEST_SUITE_P(
    Frames, TextEditingFrameTest,
    ::testing::Values(FrameCase{"Unmoved", CRect(100, 100, 300, 150), false, 100.0f, 100.0f},
                      FrameCase{"MovedLessThanThree", CRect(102, 98, 302, 148), false, 100.0f, 100.0f},
                      FrameCase{"MovedThree", CRect(103, 100, 303, 150), false, 103.0f, 100.0f},
                      FrameCase{"MovedFar", CRect(140, 170, 340, 220), false, 140.0f, 170.0f},
                      FrameCase{"RightJustifiedKeepsRightAndBottom", CRect(101, 101, 301, 151), true, 301.0f, 151.0f}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The editor's frame scale multiplies the width of a plain text.
TEST_F(TextEditingLayerTest, TheEditorsScaleScalesAPlainText)
{
    // The text starts at 100,100.
    Show(MakeText(u"Hello", 100, 100));
    // The double-click at 110,110 edits a copy of the text.
    IAnnotation4Base* text = EditByDoubleClick(tagPOINT{110, 110});
    // The edited copy was found under the click.
    ASSERT_NE(text, nullptr);
    // The editor hands back the same words.
    EditorReturns(u"Hello");
    // The frame keeps the text's origin.
    editor->frame = CRect(100, 100, 300, 150);
    // The scale is 1 while the reference text is measured.
    editor->frameScale = 1.0f;
    // A fresh copy of the same words at scale 1 gives the reference width to compare against.
    CComPtr<IAnnotation4Base> unscaled = MakeText(u"Hello", 0, 0);
    // The unscaled width of the same words.
    const float width = Bounds(unscaled).Width;
    // The scale is set to 2 only after the reference width has been measured.
    editor->frameScale = 2.0f;

    // Ending the edit applies the editor's scale.
    page.FinishAnyTextEditing();

    // A scale of 2 gives exactly twice the unscaled width.
    EXPECT_FLOAT_EQ(Bounds(text).Width, 2.0f * width);
}

// A second page over the same doubles is destroyed while its edit runs; its destructor must finish
// the edit.
TEST_F(TextEditingLayerTest, DestroyingThePageStoresTheRunningEdit)
{
    // The extra reference keeps the editor alive after the page that used it is destroyed.
    const CComPtr<IRichEditWrapper> keep(editor);
    {
        // A second page over the same doubles, destroyed at the end of this scope.
        CEditingTestPage other;
        (void)other.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        // Typing on the second page starts an edit there.
        ASSERT_EQ(other.OnInsertChar(tagPOINT{10, 10}, 'b'), S_OK);
        // The log is cleared inside the scope, so only what the destructor does is counted.
        log.clear();
    }
    // Destroying the page called the editor's Finish exactly once.
    EXPECT_EQ(Count("Editor Finish"), 1);
}

// ------------------------------------------------------------ what ends an edit, and where commands go

TEST_F(TextEditingLayerTest, OnlyAToolChangeOfTheMouseEndsTheEdit)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // Tool changes on streams 1 and 3 leave the edit running.
    page.OnCurrentToolChanged(TOOL_PEN, 1);
    page.OnCurrentToolChanged(TOOL_ERASER, 3);
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // Only a change on the mouse stream ends it.
    page.OnCurrentToolChanged(TOOL_PEN, kMouseInputStream);
    // The edit is no longer running.
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
    // Ending the edit called the editor's Finish exactly once.
    EXPECT_EQ(Count("Editor Finish"), 1);
}

// A click off the editor ends the edit and is not passed down the chain.
TEST_F(TextEditingLayerTest, AClickOffTheEditorEndsTheEditAndGoesNoFurther)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    CURSORACTION action = 0;
    // A small bitmap gives the page a graphics context to draw with.
    KXBitmap canvas(10, 10);
    KXGraphicsContext ctx(&canvas);
    // The pen is set on the mouse stream, so a click that reached the layers below would start a
    // stroke.
    tools.SetTool(kMouseInputStream, TOOL_PEN);
    // If the click reached the pen tool below, the tool would ask for a prototype, and this
    // factory would fail the test.
    tools.prototypeFactory = [](int, ITempFileManager*) -> CComPtr<IAnnotation4Base> {
        ADD_FAILURE() << "the click reached the layers below";
        return {};
    };

    // The click at 600,500 lands off the editor, which is created at 120,80.
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{600, 500}, action), S_OK);

    // The click ended the edit.
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
}

// Dragging the editor's frame moves the text and keeps the edit running.
TEST_F(TextEditingLayerTest, DraggingTheEditorsFrameMovesTheTextAndKeepsEditing)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // The single shown object is the text being edited.
    IAnnotation4Base* text = Shown(0);
    // hit makes the editor claim the point as its own. trackedFrame is the frame the editor
    // reports after tracking the press.
    editor->hit = true;
    // The frame the editor reports after the drag, with its top-left at 200,300.
    editor->trackedFrame = CRect(200, 300, 400, 380);
    CURSORACTION action = 0;
    // A small bitmap gives the page a graphics context to draw with.
    KXBitmap canvas(10, 10);
    KXGraphicsContext ctx(&canvas);

    // The press at 130,90 is on the editor's frame.
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{130, 90}, action), S_OK);

    // The edit is still running after the press.
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // The text moves to the tracked frame's top-left, 200,300.
    EXPECT_EQ(Bounds(text).X, 200.0f);
    EXPECT_EQ(Bounds(text).Y, 300.0f);
    // A right click or a drag on the frame stays with the editor too.
    EXPECT_EQ(page.OnRButtonDown(0, tagPOINT{130, 90}), S_OK);
    // The editor keeps the point, so no drag of page objects may start there.
    EXPECT_FALSE(page.WantDragStart(tagPOINT{130, 90}));
    // The edit is still running.
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // With hit cleared, the next right click is off the editor.
    editor->hit = false;
    (void)page.OnRButtonDown(0, tagPOINT{600, 500});
    // The right click off the editor ended the edit.
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
}

// While the editor can undo, undo and redo go to the editor. Once its history is used up, the edit
// ends and the page's undo takes over.
TEST_F(TextEditingLayerTest, UndoGoesToTheEditorUntilItsHistoryIsUsedUp)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // The editor reports that it can both undo and redo.
    editor->canUndo = true;
    editor->canRedo = true;
    // The page can undo while the editor can.
    EXPECT_TRUE(page.OnOverrideCanUndo());
    // Undo and redo are each passed to the editor.
    EXPECT_TRUE(page.OnOverrideUndo());
    EXPECT_TRUE(page.OnOverrideRedo());
    // The editor received exactly one undo.
    EXPECT_EQ(Count("Editor Undo"), 1);
    // The editor received exactly one redo.
    EXPECT_EQ(Count("Editor Redo"), 1);
    // The edit is still running.
    EXPECT_TRUE(page.IsCurrentlyTextEditing());

    // The editor now reports an empty undo history.
    editor->canUndo = false;
    // The page can no longer undo through the editor.
    EXPECT_FALSE(page.OnOverrideCanUndo());
    // Past the editor's history the edit is stored and the document's undo
    // takes over.
    EXPECT_FALSE(page.OnOverrideUndo());
    // The edit has ended.
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
    // Ending the edit called the editor's Finish exactly once.
    EXPECT_EQ(Count("Editor Finish"), 1);
}

// Selection commands and property calls go to the editor and not to the page objects.
TEST_F(TextEditingLayerTest, SelectionCommandsAndPropertiesGoToTheEditor)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // The log is cleared after typing, so only the commands below are recorded.
    log.clear();

    // The edited text counts as one selected object.
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
    // Select-all goes to the editor.
    EXPECT_EQ(page.OnSelectAll(), S_OK);
    // Delete goes to the editor.
    EXPECT_EQ(page.SelectionCommands().OnDelete(), S_OK);
    // A colour record to read.
    CColorProp colour(PROP_COLOR, 0);
    // The colour read is refused with E_NOTIMPL and never reaches the editor; no log line is
    // expected for it.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&colour), E_NOTIMPL);
    // A font record to read.
    CFontInfoProp font;
    // The font read is passed to the editor.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&font), S_OK);
    // The colour write goes to the editor.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsProperty(CColorProp(PROP_COLOR, kEditBlue)), S_OK);
    // The link write goes to the editor as two property calls.
    EXPECT_EQ(
        page.SelectionCommands().PutSelectedItemsLinkProperties(CAtlString(u"http://example.org/"), CAtlString(), 1),
        S_OK);

    // The expected log: select-all, delete, the font read, the colour write, and the two property
    // writes from the link call.
    const CallLog expected{"Editor SelectAll",     "Editor Delete",        "Editor GetProperty 26",
                           "Editor SetProperty 0", "Editor SetProperty 8", "Editor SetProperty 10"};
    // The editor received exactly these calls, in this order.
    EXPECT_EQ(log, expected);
    // Delete went to the editor, so the text itself stays on the page.
    EXPECT_EQ(ShownCount(), 1u);
}

// A property the editor refuses stops the run: the properties after it are not sent.
TEST_F(TextEditingLayerTest, ThePropertiesStopAtTheFirstOneTheEditorRefuses)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // The editor will refuse PROP_LINK.
    editor->failingProperty = PROP_LINK;
    // The log is cleared after typing, so only the property calls below are recorded.
    log.clear();

    // The link call fails at its first property, so it logs one line.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsLinkProperties(CAtlString(u"x"), CAtlString(), 1), E_FAIL);
    // The colour record, first in the list.
    CColorProp colour(PROP_COLOR, kEditBlue);
    // The link record, second in the list.
    CStringProp link(PROP_LINK, CAtlString(u"x"));
    // The alpha record, third in the list.
    CLongProp alpha(PROP_ALPHA, 10);
    // Three records in order: colour, link, alpha.
    CAtlArray<CAnnProp*> records;
    records.Add(&colour);
    records.Add(&link);
    records.Add(&alpha);
    // The list sets colour, then fails at the link and never sends alpha.
    EXPECT_EQ(page.SelectionCommands().PutSelectedItemsProperties(records), E_FAIL);

    // One line from the link call, then colour and link from the list; no line for alpha.
    const CallLog expected{"Editor SetProperty 8", "Editor SetProperty 0", "Editor SetProperty 8"};
    EXPECT_EQ(log, expected);
}

// One cursor case: the editor's answer and the result the layer is expected to give.
struct CursorCase
{
    // The answer the editor gives over the point.
    int editorAnswer;
    // The result the layer is expected to return.
    HRESULT expected;
};

// The cursor cases run on the full text-editing fixture.
class TextEditingCursorTest : public TextEditingLayerTest, public ::testing::WithParamInterface<CursorCase>
{};

// The editor's answer over the point decides the layer's result and whether the layers below are
// asked.
TEST_P(TextEditingCursorTest, TheEditorDecidesTheCursorOverItself)
{
    // Typing starts an edit.
    ASSERT_EQ(page.OnInsertChar(tagPOINT{120, 80}, 'a'), S_OK);
    // The answer the editor will give for the cursor.
    editor->cursor = GetParam().editorAnswer;
    // The log is cleared after typing, so only the cursor call is recorded.
    log.clear();
    // The layer is called directly, with a point on the editor.
    EXPECT_EQ(Layer()->SetCursor(&platform, tagPOINT{130, 90}), GetParam().expected);
    // Only 0 lets the layers below set their cursor.
    const bool passedDown =
        std::any_of(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("SetCursor"); });
    // The layers below are asked only when the editor answers 0.
    EXPECT_EQ(passedDown, GetParam().editorAnswer == 0);
}

// -1 gives E_NOTIMPL; 1 and 2 give S_OK without passing down; 0 gives S_OK and is passed down.
INSTANTIATE_TEST_SUITE_P(Answers, TextEditingCursorTest,
                         ::testing::Values(CursorCase{-1, E_NOTIMPL}, CursorCase{1, S_OK}, CursorCase{2, S_OK},
                                           CursorCase{0, S_OK}));

// ------------------------------------------------------------ the text tool's box

TEST_F(TextEditingLayerTest, TheTextToolsBoxBecomesAnEditedText)
{
    // Records the usage entries written during the test; two identical entries are expected below.
    const CRecordingStatCollector stats;
    // The text tool is set on the mouse stream.
    tools.SetTool(kMouseInputStream, TOOL_TEXT);
    // The tool manager now hands out the text prototype as its general prototype.
    tools.prototypeFactory = tools.textPrototypeFactory;
    KXBitmap canvas(10, 10);
    // A small bitmap gives the page a graphics context to draw with.
    KXGraphicsContext ctx(&canvas);
    CURSORACTION action = 0;

    // The button-down goes on down the chain, where no layer takes it.
    (void)page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{50, 60}, action);
    // The press leaves a pending new text object in the layer.
    ASSERT_NE(Layer()->GetNewTextObject(), nullptr);
    // The press also sets the cursor action to 1.
    EXPECT_EQ(action, 1);
    // Dragging to 250,160 spans the box from the press point.
    EXPECT_EQ(page.OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{250, 160}, 0), S_OK);
    // Releasing the button ends the box.
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{250, 160}), S_OK);

    // The release clears the pending object.
    EXPECT_EQ(Layer()->GetNewTextObject(), nullptr);
    // The box became one object on the page.
    ASSERT_EQ(ShownCount(), 1u);
    EXPECT_EQ(Shown(0)->GetAnnotationType(), ANNOTATION_TEXT);
    // The new text starts at the press point's x, 50.
    EXPECT_EQ(Bounds(Shown(0)).X, 50.0f);
    // Releasing turns the box into a text and starts editing it.
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    // The editor's log shows "Editor Char 0" exactly once.
    EXPECT_EQ(Count("Editor Char 0"), 1);
    // The box's text was recorded as a text undo step.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);
    // The box is expected to write two identical usage entries.
    const std::vector<std::string> usage{"7 start 5 0", "7 start 5 0"};
    EXPECT_EQ(stats.entries, usage);
}

// A board contact on a stream that holds the text tool draws no box.
TEST_F(TextEditingLayerTest, ABoardPenWithTheTextToolDrawsNoBox)
{
    // Stream 1 holds the text tool and the mouse holds the pen.
    tools.SetTool(1, TOOL_TEXT);
    tools.SetTool(kMouseInputStream, TOOL_PEN);
    // The tool manager hands out the text prototype if it is asked.
    tools.prototypeFactory = tools.textPrototypeFactory;
    KXBitmap canvas(10, 10);
    // A small bitmap gives the page a graphics context to draw with.
    KXGraphicsContext ctx(&canvas);
    CURSORACTION action = 0;

    (void)Layer()->OnLButtonDown(1, ctx, POINTER_BOARD_CONTACT, tagPOINT{50, 60}, action);

    // No pending new text object is left after the board contact.
    EXPECT_EQ(Layer()->GetNewTextObject(), nullptr);
}

} // namespace
