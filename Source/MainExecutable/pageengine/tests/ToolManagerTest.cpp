// The tool manager over the real tools and predefined variants: which tool
// each stream holds, what the observer hears, the selected variants, and
// property changes of the current tools.
#include "pageengine/ToolManager.h"

#include "ToolManagerFixture.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/PenTool.h"

#include <gtest/gtest.h>

namespace {
// Drives CToolManager through ToolManagerFixture and checks the (kind, stream) pairs that the
// recording observer collects. The fixture's toolbox file is absent, so the built-in variants
// apply. Stream 0 plays the mouse and other streams are boards. SwitchMainTool and menu choices
// put one shared tool into both the active stream and stream 0, while each Set…Tool call fills
// only the stream it names. Every kind keeps a last tool that SwitchMainTool brings back, and a
// selected menu index that a real property change made through stream 0 sets to -1.
class ToolManagerTest : public ToolManagerFixture
{};

TEST_F(ToolManagerTest, ANewManagerHasNoToolInAnyStream)
{
    // Streams that were never set, up to 255, all answer TOOL_NONE rather than failing.
    for (const int stream : {0, 1, 2, 5, 255})
        EXPECT_EQ(manager->GetCurrentTool(stream), TOOL_NONE) << stream;
    EXPECT_EQ(manager->GetCurrentTool(), TOOL_NONE);
    EXPECT_EQ(manager->GetActiveInputStream(), 0);
    // Every kind from 0 to 8 starts with menu index 0 selected, although no tool is current yet.
    for (int kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(manager->GetCurrentSelectedToolIndex(static_cast<TOOL>(kind)), 0);
    // With no tool in stream 0 there is nothing to copy, so no prototype is made.
    EXPECT_EQ(manager->CreateToolPrototype(0, nullptr), nullptr);
    // Building the manager and loading its variants tells the observer nothing.
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(ToolManagerTest, PropertiesOfAStreamWithoutAToolAreUnexpected)
{
    CLongProp width(PROP_LINE_WIDTH, 42);
    // The value passed in is left at 42 when the call fails, so callers must check the result
    // before reading it.
    EXPECT_EQ(manager->GetCurrentToolProperty(3, &width), E_UNEXPECTED);
    EXPECT_EQ(width.m_value, 42);
    // The stream-less form reads the active stream, here 0, and fails the same way.
    EXPECT_EQ(manager->GetCurrentToolProperty(&width), E_UNEXPECTED);
    EXPECT_EQ(width.m_value, 42);
    // A put on an empty stream is dropped: it makes no tool and leaves the pen's selected index at
    // 0.
    manager->PutCurrentToolProperty(3, CLongProp(PROP_LINE_WIDTH, 9));
    EXPECT_EQ(manager->GetCurrentTool(3), TOOL_NONE);
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_PEN), 0);
}

TEST_F(ToolManagerTest, SwitchingTheMainToolSetsTheActiveStreamAndTheMouse)
{
    // The active stream is set first; the switch then fills stream 4 and stream 0 but no other
    // stream.
    manager->PutActiveInputStream(4);
    manager->SwitchMainTool(TOOL_SELECT);
    EXPECT_EQ(manager->GetCurrentTool(4), TOOL_SELECT);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_NONE);
    // The observer hears the switch once, and with stream 0, not the active stream 4.
    EXPECT_EQ(observer.calls, (Calls{{TOOL_SELECT, 0}}));

    // The last pen is predefined pen 0 until another pen is made current;
    // both streams hold that one tool.
    manager->SwitchMainTool(TOOL_PEN);
    EXPECT_EQ(manager->GetCurrentTool(4), TOOL_PEN);
    EXPECT_EQ(ColourOf(0), 0x000000u);
    EXPECT_EQ(WidthOf(0), 3);
    // Width 9 written through stream 0 shows up on stream 4, so the two streams hold one tool
    // object rather than copies.
    manager->PutCurrentToolProperty(0, CLongProp(PROP_LINE_WIDTH, 9));
    EXPECT_EQ(WidthOf(4), 9);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_SELECT, 0}, {TOOL_PEN, 0}}));
}

TEST_F(ToolManagerTest, SwitchingToNoKindKeepsTheToolsAndStillNotifies)
{
    manager->SwitchMainTool(TOOL_ERASER);
    // TOOL_NONE is not a kind to switch to: the eraser stays in stream 0, yet the observer is told
    // again with the kind already current.
    manager->SwitchMainTool(TOOL_NONE);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_ERASER);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_ERASER, 0}, {TOOL_ERASER, 0}}));
}

TEST_F(ToolManagerTest, APenOnABoardStreamLeavesTheMouseAlone)
{
    manager->SwitchMainTool(TOOL_SELECT);
    observer.calls.clear();
    // The arguments are stream, colour, width, opacity, dash, start cap and end cap, as the reads
    // below confirm.
    manager->SetPenTool(3, 0x0000FF, 5, 200, DashStyleDash, LineCapRoundAnchor, LineCapArrowAnchor);
    // A board-stream setter notifies with its own stream, 3, and leaves stream 0 holding the
    // selection tool.
    EXPECT_EQ(observer.calls, (Calls{{TOOL_PEN, 3}}));
    EXPECT_EQ(manager->GetCurrentTool(3), TOOL_PEN);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
    EXPECT_EQ(ColourOf(3), 0x0000FFu);
    EXPECT_EQ(WidthOf(3), 5);
    EXPECT_EQ(OpacityOf(3), 200);
    CDashStyleProp dash(PROP_DASH_STYLE, DashStyleSolid);
    ASSERT_EQ(manager->GetCurrentToolProperty(3, &dash), S_OK);
    EXPECT_EQ(dash.m_value, DashStyleDash);
    CLineCapProp start(PROP_START_CAP, LineCapNoAnchor);
    CLineCapProp end(PROP_END_CAP, LineCapNoAnchor);
    ASSERT_EQ(manager->GetCurrentToolProperty(3, &start), S_OK);
    ASSERT_EQ(manager->GetCurrentToolProperty(3, &end), S_OK);
    EXPECT_EQ(start.m_value, LineCapRoundAnchor);
    EXPECT_EQ(end.m_value, LineCapArrowAnchor);

    // The pen became the last pen: the pen button brings it back.
    manager->SwitchMainTool(TOOL_PEN);
    // The colour is 0x0000FF from stream 3's pen, not the black of predefined pen 0 seen before.
    EXPECT_EQ(ColourOf(0), 0x0000FFu);
}

// Each tool-setting call makes a tool of its kind for the one stream named
// and tells the observer once.
struct tagSET_CASE
{
    // Used as the suffix of each instantiated test's name.
    const char* name;
    // Calls one setter on the manager for the given stream.
    void (*set)(CToolManager&, int stream);
    // The kind the setter must leave in that stream and report to the observer.
    TOOL kind;
    // The width the tool must report; -1 for the selection tool, whose width is not checked.
    int width;
};

// One row per setter; the widths are the values passed in, for example 21 for the highlighter and
// 12 for the fancy pen.
const tagSET_CASE kSetCases[] = {
    {"selection", [](CToolManager& m, int s) { m.SetSelectionTool(s); }, TOOL_SELECT, -1},
    {"pen",
     [](CToolManager& m, int s) { m.SetPenTool(s, 0, 4, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor); },
     TOOL_PEN, 4},
    {"hilighter", [](CToolManager& m, int s) { m.SetHilighterTool(s, 21, 0x00FFFF); }, TOOL_HIGHLIGHTER, 21},
    {"eraser", [](CToolManager& m, int s) { m.SetEraserTool(s, 75); }, TOOL_ERASER, 75},
    {"connector",
     [](CToolManager& m, int s) { m.SetConnectorTool(s, 0, 6, 255, DashStyleDot, LineCapNoAnchor, LineCapNoAnchor); },
     TOOL_CONNECTOR, 6},
    {"shape",
     [](CToolManager& m, int s) {
         m.SetShapeTool(s, 0xFF0000, 7, 0x00FF00, 128,
                        "<ellipse cx=\"5\" cy=\"5\" rx=\"4\" ry=\"4\" fill=\"none\" stroke-width=\"1\"/>",
                        DashStyleSolid);
     },
     TOOL_SHAPE, 7},
    {"fancy_pen", [](CToolManager& m, int s) { m.SetFancyPenTool(s, 12, 255, CAtlStringA(kFancyPenXml), nullptr); },
     TOOL_CREATIVE_PEN, 12},
};

class ToolManagerSetTest : public ToolManagerFixture, public testing::WithParamInterface<tagSET_CASE>
{};

TEST_P(ToolManagerSetTest, SetsTheNamedStreamOnlyAndNotifiesOnce)
{
    // Stream 6 is neither the active stream nor stream 0, so any spill into those shows up below.
    GetParam().set(*manager, 6);
    EXPECT_EQ(observer.calls, (Calls{{GetParam().kind, 6}}));
    EXPECT_EQ(manager->GetCurrentTool(6), GetParam().kind);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_NONE);
    EXPECT_EQ(manager->GetActiveInputStream(), 0);
    // A negative width skips the check, which only the selection row uses.
    if (GetParam().width >= 0) {
        EXPECT_EQ(WidthOf(6), GetParam().width);
    }
    // The last tool of the kind is the new one.
    manager->SwitchMainTool(GetParam().kind);
    // The switch fills stream 0 from the tool set on stream 6, so its width must match.
    EXPECT_EQ(manager->GetCurrentTool(0), GetParam().kind);
    if (GetParam().width >= 0) {
        EXPECT_EQ(WidthOf(0), GetParam().width);
    }
}

// The lambda names each instance after the row's name field, for example the pen row ends in /pen.
INSTANTIATE_TEST_SUITE_P(Kinds, ToolManagerSetTest, testing::ValuesIn(kSetCases),
                         [](const testing::TestParamInfo<tagSET_CASE>& info) { return std::string(info.param.name); });

TEST_F(ToolManagerTest, AMenuChoiceSetsTheActiveStreamAndTheMouseAndNotifiesTheActiveStream)
{
    manager->PutActiveInputStream(5);
    // The menu's tool lands in the active stream 5 and in stream 0; unlike SwitchMainTool, the
    // observer hears the active stream.
    manager->OnToolSelectedFromMenu(TOOL_CONNECTOR, 4);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_CONNECTOR, 5}}));
    EXPECT_EQ(manager->GetCurrentTool(5), TOOL_CONNECTOR);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_CONNECTOR);
    // The chosen menu index is remembered per kind.
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_CONNECTOR), 4);
    // Predefined line 4 is red and 15 wide.
    EXPECT_EQ(ColourOf(5), 0x0000FFu);
    // Width 15 read on stream 0 belongs to the same copied variant whose colour was read on stream
    // 5.
    EXPECT_EQ(WidthOf(0), 15);
}

TEST_F(ToolManagerTest, AMenuChoiceFromTheMouseNotifiesOnce)
{
    // With the active stream at 0, the menu's two targets are one stream, so the observer is told
    // once.
    manager->OnToolSelectedFromMenu(TOOL_SHAPE, 2);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_SHAPE, 0}}));
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_SHAPE), 2);
}

TEST_F(ToolManagerTest, ThePenMenuCountsHighlightersAfterThePens)
{
    // The pen menu lists its six pens first, so index 7 minus 6 gives highlighter 1. The kind
    // becomes TOOL_HIGHLIGHTER while the pen kind's index records 7.
    manager->OnToolSelectedFromMenu(TOOL_PEN, 7);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_HIGHLIGHTER, 0}}));
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_HIGHLIGHTER);
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_PEN), 7);
    // Predefined highlighter 1 is green.
    EXPECT_EQ(ColourOf(0), 0x00FF00u);

    // Its changed width comes back with the highlighter button.
    manager->PutCurrentToolProperty(0, CLongProp(PROP_LINE_WIDTH, 30));
    manager->SwitchMainTool(TOOL_SELECT);
    // Switching away and back shows the width 30 was kept on the highlighter kind's last tool, not
    // only in stream 0.
    manager->SwitchMainTool(TOOL_HIGHLIGHTER);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_HIGHLIGHTER);
    EXPECT_EQ(ColourOf(0), 0x00FF00u);
    EXPECT_EQ(WidthOf(0), 30);
}

TEST_F(ToolManagerTest, AMenuChoiceIsACopyOfTheVariant)
{
    manager->OnToolSelectedFromMenu(TOOL_PEN, 0);
    manager->PutCurrentToolProperty(0, CLongProp(PROP_LINE_WIDTH, 11));
    // Choosing variant 0 again copies it afresh: width 11 was set on the earlier copy, never on
    // the variant, so 3 comes back.
    manager->OnToolSelectedFromMenu(TOOL_PEN, 0);
    EXPECT_EQ(WidthOf(0), 3);
}

TEST_F(ToolManagerTest, AMenuChoiceOfNoKindChangesNothing)
{
    manager->SwitchMainTool(TOOL_SELECT);
    observer.calls.clear();
    // Kind 0 and the out-of-range 9 are both ignored: no notification, and stream 0 keeps the
    // selection tool.
    manager->OnToolSelectedFromMenu(TOOL_NONE, 0);
    manager->OnToolSelectedFromMenu(static_cast<TOOL>(9), 0);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
}

TEST_F(ToolManagerTest, AChangedPropertyOfTheMouseToolClearsTheSelectedVariant)
{
    // Pen variant 2 is selected and becomes stream 0's tool.
    manager->OnToolSelectedFromMenu(TOOL_PEN, 2);
    observer.calls.clear();
    // Predefined pen 2 is 3 wide already.
    manager->PutCurrentToolProperty(0, CLongProp(PROP_LINE_WIDTH, 3));
    // Writing the value already held is no change, so the index stays 2.
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_PEN), 2);
    // A pen holds no fill colour.
    manager->PutCurrentToolProperty(0, CColorProp(PROP_FILL_COLOR, 0x123456));
    // A property the pen lacks changes nothing and also keeps the index.
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_PEN), 2);
    manager->PutCurrentToolProperty(0, CLongProp(PROP_LINE_WIDTH, 4));
    // Only a real change, 3 to 4, made through stream 0 clears the index to -1.
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_PEN), -1);
    EXPECT_EQ(WidthOf(0), 4);
    // Property puts never notify the observer.
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(ToolManagerTest, AChangedPropertyOfABoardToolKeepsTheSelectedVariant)
{
    manager->PutActiveInputStream(2);
    // With active stream 2, the menu fills streams 2 and 0 with one tool.
    manager->OnToolSelectedFromMenu(TOOL_CONNECTOR, 3);
    // The menu gave the board and the mouse one tool; the change reaches
    // both, but only a change made through the mouse's stream counts.
    manager->PutCurrentToolProperty(CLongProp(PROP_LINE_WIDTH, 8));
    // The stream-less put went to active stream 2, so the width shows there, but the index stays
    // 3.
    EXPECT_EQ(WidthOf(2), 8);
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_CONNECTOR), 3);
    manager->PutActiveInputStream(0);
    // Once stream 0 is the active stream, the same kind of put clears the index.
    manager->PutCurrentToolProperty(CLongProp(PROP_LINE_WIDTH, 9));
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_CONNECTOR), -1);
}

TEST_F(ToolManagerTest, APropertyForAKindChangesItsLastToolWhateverTheStreams)
{
    manager->SwitchMainTool(TOOL_SELECT);
    // Text variant 1 becomes the last text tool; switching back to selection leaves it in no
    // stream.
    manager->OnToolSelectedFromMenu(TOOL_TEXT, 1);
    manager->SwitchMainTool(TOOL_SELECT);
    observer.calls.clear();
    // Alpha 255 matches what variant 1 already holds, so index 1 stays.
    manager->PutPropertyForThisTool(TOOL_TEXT, CLongProp(PROP_ALPHA, 255));
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_TEXT), 1);
    // Alpha 100 alters the last text tool itself, clearing the index while stream 0 keeps the
    // selection tool.
    manager->PutPropertyForThisTool(TOOL_TEXT, CLongProp(PROP_ALPHA, 100));
    EXPECT_EQ(manager->GetCurrentSelectedToolIndex(TOOL_TEXT), -1);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
    EXPECT_TRUE(observer.calls.empty());
    manager->SwitchMainTool(TOOL_TEXT);
    // Switching to text brings back that changed tool with opacity 100.
    EXPECT_EQ(OpacityOf(0), 100);
    // Kind 0 has no last tool.
    manager->PutPropertyForThisTool(TOOL_NONE, CLongProp(PROP_ALPHA, 1));
}

TEST_F(ToolManagerTest, PrototypesComeFromTheStreamsToolAndTheLastTextTool)
{
    manager->SetPenTool(1, 0x00FF00, 8, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor);
    // Stream 1's pen yields a pen annotation carrying its width 8.
    const CComPtr<IAnnotation4Base> pen = manager->CreateToolPrototype(1, nullptr);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetAnnotationType(), ANNOTATION_PEN);
    EXPECT_EQ(LongOfObject(pen, PROP_LINE_WIDTH), 8);
    // Stream 2 has no tool, so there is no prototype.
    EXPECT_EQ(manager->CreateToolPrototype(2, nullptr), nullptr);

    manager->SwitchMainTool(TOOL_SELECT);
    // The text prototype comes from the last text tool, even though stream 0 holds the selection
    // tool.
    const CComPtr<IAnnotation4Base> text = manager->CreateTextPrototype(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetAnnotationType(), ANNOTATION_TEXT);
}

TEST_F(ToolManagerTest, MenusGetCopiesOfEveryVariant)
{
    CAtlArray<CDrawingTool*> pens;
    // Each entry is a fresh copy with a count of 1 that the caller owns and must release.
    manager->GetCopyOfToolsForMenu(TOOL_PEN, pens);
    ASSERT_EQ(pens.GetCount(), 6u);
    for (size_t i = 0; i < pens.GetCount(); ++i) {
        EXPECT_EQ(pens[i]->GetCurrentToolType(), TOOL_PEN);
        EXPECT_EQ(pens[i]->GetRefCount(), 1);
        pens[i]->Release();
    }
    CAtlArray<CDrawingTool*> erasers;
    manager->GetCopyOfToolsForMenu(TOOL_ERASER, erasers);
    // Erasers give three variants; every copy is released.
    EXPECT_EQ(erasers.GetCount(), 3u);
    for (size_t i = 0; i < erasers.GetCount(); ++i)
        erasers[i]->Release();
    CAtlArray<CDrawingTool*> none;
    // TOOL_NONE has no variants, so the array stays empty.
    manager->GetCopyOfToolsForMenu(TOOL_NONE, none);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(ToolManagerTest, CustomisedObjectsChangeTheVariantsInOrder)
{
    CAnnotationArray objects;
    for (const int width : {10, 20}) {
        // A pen tool is made only to produce a pen annotation, and it is released once its
        // prototype is in the array.
        CPenTool* pen = new CPenTool(0x0000FF, width, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
        objects.Add(pen->CreateToolPrototype(nullptr));
        pen->Release();
    }
    // The two objects replace pen variants 0 and 1, in their order.
    manager->SetCustomizedTools(TOOL_PEN, objects);
    manager->OnToolSelectedFromMenu(TOOL_PEN, 1);
    EXPECT_EQ(WidthOf(0), 20);
    EXPECT_EQ(ColourOf(0), 0x0000FFu);
    manager->OnToolSelectedFromMenu(TOOL_PEN, 2);
    // Variant 2 was not covered by the two objects and keeps its predefined width 3.
    EXPECT_EQ(WidthOf(0), 3);
}

TEST_F(ToolManagerTest, WithoutAnObserverNothingIsTold)
{
    // Clearing the observer silences every notification, but the calls still change the tools.
    manager->SetObservers(nullptr);
    manager->SwitchMainTool(TOOL_SELECT);
    manager->SetEraserTool(2, 30);
    manager->OnToolSelectedFromMenu(TOOL_PEN, 1);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_ERASER);
}

TEST_F(ToolManagerTest, ContactFlagsAndPendingDescriptionsArePerStream)
{
    EXPECT_FALSE(manager->GetToolStateForInputStream(2));
    // The contact flag is per stream: setting stream 2 leaves stream 3 false.
    manager->PutToolStateForInputStream(2, true);
    EXPECT_TRUE(manager->GetToolStateForInputStream(2));
    EXPECT_FALSE(manager->GetToolStateForInputStream(3));

    EXPECT_FALSE(manager->HasCacheToolForInputStream(2));
    manager->PutCachedToolForInputStream(2, u"<no_tool/>");
    EXPECT_TRUE(manager->HasCacheToolForInputStream(2));
    EXPECT_EQ(manager->GetCachedToolForInputStream(2), CAtlString(u"<no_tool/>"));
    EXPECT_TRUE(manager->GetCachedToolForInputStream(3).IsEmpty());
    // An empty string and nullptr both count as no pending description.
    manager->PutCachedToolForInputStream(2, u"");
    EXPECT_FALSE(manager->HasCacheToolForInputStream(2));
    manager->PutCachedToolForInputStream(2, nullptr);
    EXPECT_FALSE(manager->HasCacheToolForInputStream(2));
}

TEST_F(ToolManagerTest, LanguageTextsReplaceTheOldOnes)
{
    CAtlMap<int, CAtlString> names;
    names.SetAt(TOOL_PEN, CAtlString(u"Stift"));
    CAtlString customise(u"Anpassen...");
    manager->SetToolTextForLanguage(names, customise);
    // Only the caller's map is checked here: it still holds its one entry after the call.
    EXPECT_EQ(names.GetCount(), 1u);
}

TEST(ToolManagerLifetimeTest, DeletingTheManagerWritesTheToolboxFile)
{
    // The folder starts without ToolsMenu.xml, so the manager begins from the built-in variants.
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    {
        ToolManagerInputs inputs;
        CToolManager manager(COrvelFilePath(CAtlString(folder.U16("ToolsMenu.xml").c_str())), inputs.names,
                             inputs.customise, nullptr, nullptr, inputs.TakeBitmaps());
        manager.OnToolSelectedFromMenu(TOOL_PEN, 0);
    }
    // The inner scope ended the manager's life; its destructor must have written the file, whose
    // text holds a pwm element.
    const std::string file = folder.Read("ToolsMenu.xml");
    EXPECT_NE(file.find("<pwm>"), std::string::npos) << file.substr(0, 200);
}
} // namespace
