// Pen-tray descriptions through the converter into the program's tool
// manager: the tools they become, what the observer hears, and descriptions
// that arrive while a board's pen is down, which wait for the pen to lift.
#include "pageengine/BoardToTool.h"

#include "ToolManagerFixture.h"

#include "annotations/AnnotationTypes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
// Points the global tool manager at this fixture's manager and starts the main tool on selection.
// The observer is then cleared, so each test sees only its own calls.
class PenTrayToolFixture : public ToolManagerFixture
{
protected:
    void SetUp() override
    {
        ToolManagerFixture::SetUp();
        pGlobalToolManager_G = manager.get();
        manager->SwitchMainTool(TOOL_SELECT);
        observer.calls.clear();
    }
    // The global is cleared so that no pointer to this test's manager is left behind.
    void TearDown() override { pGlobalToolManager_G = nullptr; }

    // What the page view does with a description from the pen tray.
    void DescriptionArrives(int stream, const char16_t* xml)
    {
        // While the stream's pen is down, the description is only cached, and a later one replaces
        // it. With the pen up it goes through the converter at once.
        if (manager->GetToolStateForInputStream(stream))
            manager->PutCachedToolForInputStream(stream, xml);
        else
            ASSERT_EQ(converter.SetToolToStreamFromXML(stream, xml), S_OK);
    }
    void PenDown(int stream)
    {
        manager->PutActiveInputStream(stream);
        manager->PutToolStateForInputStream(stream, true);
    }
    // The contact state is cleared before the cached description is applied. The cache is then
    // emptied with an empty string, after which HasCacheToolForInputStream reports none.
    void PenUp(int stream)
    {
        manager->PutActiveInputStream(stream);
        manager->PutToolStateForInputStream(stream, false);
        if (manager->HasCacheToolForInputStream(stream)) {
            const CAtlString pending = manager->GetCachedToolForInputStream(stream);
            ASSERT_EQ(converter.SetToolToStreamFromXML(stream, pending.GetString()), S_OK);
            manager->PutCachedToolForInputStream(stream, u"");
        }
    }

    CBoardToTool converter{nullptr};
};

// A creative pen made from a description answers no colour until one is put.
constexpr COLORREF kNoColour = CColorProp::kMixed;

// The colour is a COLORREF, so SVG "#rrggbb" is stored with red in the low byte: "#ffff00" gives
// 0x00FFFF and "#0000ff" gives 0xFF0000. Opacity is scaled to 0–255, so 0.6 gives 153, 0.2 gives
// 51 and 0.8 gives 204, and a missing attribute gives 255.
struct tagTRAY_CASE
{
    const char* name;
    const char16_t* xml;
    TOOL kind;
    COLORREF colour; // kNoColour when the tool has none yet
    LONG width;
    LONG opacity; // -1 when the kind holds none
};

// Lets gtest name a failing parameter by its row name.
void PrintTo(const tagTRAY_CASE& tray, std::ostream* out)
{
    *out << tray.name;
}

class PenTrayToolTest : public PenTrayToolFixture, public testing::WithParamInterface<tagTRAY_CASE>
{};

// A description on stream 2 sets that stream's tool and makes it active. The observer hears
// exactly one change, and stream 0 keeps the selection tool.
TEST_P(PenTrayToolTest, BecomesTheBoardStreamsTool)
{
    const tagTRAY_CASE& tray = GetParam();
    ASSERT_EQ(converter.SetToolToStreamFromXML(2, tray.xml), S_OK);
    EXPECT_EQ(manager->GetCurrentTool(2), tray.kind);
    EXPECT_EQ(observer.calls, (Calls{{tray.kind, 2}}));
    EXPECT_EQ(manager->GetActiveInputStream(), 2);
    EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
    if (tray.colour != kNoColour) {
        EXPECT_EQ(ColourOf(2), tray.colour);
    }
    EXPECT_EQ(WidthOf(2), tray.width);
    if (tray.opacity >= 0) {
        EXPECT_EQ(OpacityOf(2), tray.opacity);
    }
}

// A polyline at opacity 0.5 or 0.50005 becomes a highlighter, which holds no opacity, so the row
// gives -1. At 0.6 it stays a pen.
const tagTRAY_CASE kTrays[] = {
    {"yellow_highlighter", u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>", TOOL_HIGHLIGHTER,
     0x00FFFF, 21, -1},
    {"highlighter_near_half", u"<polyline stroke=\"#00ff00\" stroke-width=\"15\" opacity=\"0.50005\"/>",
     TOOL_HIGHLIGHTER, 0x00FF00, 15, -1},
    {"pen_at_six_tenths", u"<polyline stroke=\"#ffff00\" stroke-width=\"4\" opacity=\"0.6\"/>", TOOL_PEN, 0x00FFFF, 4,
     153},
    {"opaque_pen", u"<polyline stroke=\"#ff0000\" stroke-width=\"3\"/>", TOOL_PEN, 0x0000FF, 3, 255},
    {"line", u"<line stroke=\"#0000ff\" stroke-width=\"6\" opacity=\"0.2\"/>", TOOL_CONNECTOR, 0xFF0000, 6, 51},
    {"creative_pen",
     u"<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\" opacity=\"0.8\"><g class=\"penink\" inkstyle=\"1\" "
     u"order=\"1\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" stroke=\"#0000ff\"/></g></g>",
     TOOL_CREATIVE_PEN, kNoColour, 12, 204},
    {"shape", u"<polygon points=\"0,0 10,0 5,8\" stroke=\"#00ff00\" fill=\"#ff0000\" stroke-width=\"5\"/>", TOOL_SHAPE,
     0x00FF00, 5, 255},
};
INSTANTIATE_TEST_SUITE_P(Descriptions, PenTrayToolTest, testing::ValuesIn(kTrays),
                         [](const testing::TestParamInfo<tagTRAY_CASE>& info) { return std::string(info.param.name); });

// From the ellipse's colours, fill "#ffff00" reads back from the tool as 0x00FFFF. Stroke
// "#000080" reads back from the prototype as 0x800000, and opacity 0.4 becomes alpha 102.
TEST_F(PenTrayToolFixture, AShapeKeepsTheBoardsObjectWithItsColours)
{
    ASSERT_EQ(converter.SetToolToStreamFromXML(
                  3, u"<ellipse cx=\"50\" cy=\"50\" rx=\"40\" ry=\"20\" stroke=\"#000080\" fill=\"#ffff00\" "
                     u"stroke-width=\"2\" opacity=\"0.4\"/>"),
              S_OK);
    CColorProp fill(PROP_FILL_COLOR, 0);
    ASSERT_EQ(manager->GetCurrentToolProperty(3, &fill), S_OK);
    EXPECT_EQ(fill.m_value, 0x00FFFFu);
    const CComPtr<IAnnotation4Base> shape = manager->CreateToolPrototype(3, nullptr);
    ASSERT_NE(shape, nullptr);
    CColorProp stroke(PROP_COLOR, 0);
    ASSERT_EQ(shape->GetProperty(&stroke), S_OK);
    EXPECT_EQ(stroke.m_value, 0x800000u);
    EXPECT_EQ(LongOfObject(shape, PROP_ALPHA), 102);
}

TEST_F(PenTrayToolFixture, ACreativePenIsMadeFromTheBoardsGroup)
{
    ASSERT_EQ(converter.SetToolToStreamFromXML(
                  2,
                  u"<g class=\"fancypen\" pentype=\"1\" stroke-width=\"9\"><g class=\"penink\" inkstyle=\"1\" "
                  u"order=\"1\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" stroke=\"#0000ff\"/></g></g>"),
              S_OK);
    const CComPtr<IAnnotation4Base> pen = manager->CreateToolPrototype(2, nullptr);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetAnnotationType(), ANNOTATION_FANCY_PEN);
    EXPECT_EQ(LongOfObject(pen, PROP_LINE_WIDTH), 9);
}

// Both "<no_tool/>" and an unrecognised circle reset stream 2 and then stream 0 to selection, and
// make stream 0 active again. The pen put on stream 0 and the eraser put on stream 2 before each
// pass make both resets visible.
TEST_F(PenTrayToolFixture, NoToolGivesTheBoardAndTheMouseTheSelectionTool)
{
    manager->SetPenTool(0, 0, 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor);
    manager->PutActiveInputStream(2);
    observer.calls.clear();
    for (const char16_t* xml : {u"<no_tool/>", u"<circle r=\"4\"/>"}) {
        manager->SetEraserTool(2, 30);
        observer.calls.clear();
        ASSERT_EQ(converter.SetToolToStreamFromXML(2, xml), S_OK);
        EXPECT_EQ(observer.calls, (Calls{{TOOL_SELECT, 2}, {TOOL_SELECT, 0}}));
        EXPECT_EQ(manager->GetCurrentTool(2), TOOL_SELECT);
        EXPECT_EQ(manager->GetCurrentTool(0), TOOL_SELECT);
        EXPECT_EQ(manager->GetActiveInputStream(), 0);
    }
}

// The eraser's stroke-width becomes its width unchanged: 125 in, 125 out.
TEST_F(PenTrayToolFixture, AnEraserTakesTheWidthAsItsDiameter)
{
    ASSERT_EQ(converter.SetToolToStreamFromXML(1, u"<eraser_tool stroke-width=\"125\"/>"), S_OK);
    EXPECT_EQ(manager->GetCurrentTool(1), TOOL_ERASER);
    EXPECT_EQ(WidthOf(1), 125);
}

// An unclosed tag is rejected with E_INVALIDARG. The tool, width, active stream and observer all
// stay as they were.
TEST_F(PenTrayToolFixture, TextThatIsNotXmlChangesNothing)
{
    manager->SetEraserTool(2, 30);
    manager->PutActiveInputStream(4);
    observer.calls.clear();
    EXPECT_EQ(converter.SetToolToStreamFromXML(2, u"<polyline stroke-width=\"3\">"), E_INVALIDARG);
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_ERASER);
    EXPECT_EQ(WidthOf(2), 30);
    EXPECT_EQ(manager->GetActiveInputStream(), 4);
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(PenTrayToolFixture, ADescriptionDuringAContactWaitsForThePenToLift)
{
    manager->SetPenTool(2, 0, 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor);
    PenDown(2);
    observer.calls.clear();
    // Two descriptions arrive during contact. Only the second is kept, the tool stays the pen and
    // nothing is announced until PenUp.
    DescriptionArrives(2, u"<eraser_tool stroke-width=\"75\"/>");
    DescriptionArrives(2, u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>");
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_PEN);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(manager->GetCachedToolForInputStream(2),
              CAtlString(u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>"));

    PenUp(2);
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_HIGHLIGHTER);
    EXPECT_EQ(ColourOf(2), 0x00FFFFu);
    EXPECT_EQ(observer.calls, (Calls{{TOOL_HIGHLIGHTER, 2}}));
    EXPECT_FALSE(manager->HasCacheToolForInputStream(2));

    // With the pen up a description applies at once.
    DescriptionArrives(2, u"<eraser_tool stroke-width=\"75\"/>");
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_ERASER);
}

// The contact is on stream 1 only, so stream 2 applies its description at once and stream 1 caches
// nothing.
TEST_F(PenTrayToolFixture, AContactOnOneBoardDoesNotHoldBackAnother)
{
    PenDown(1);
    DescriptionArrives(2, u"<line stroke-width=\"6\"/>");
    EXPECT_EQ(manager->GetCurrentTool(2), TOOL_CONNECTOR);
    EXPECT_FALSE(manager->HasCacheToolForInputStream(1));
}
} // namespace
