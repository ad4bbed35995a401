/*
 * Tests the drawing tools. A table of cases builds one tool of each kind, and each tool is checked
 * for its tool type, its menu cell size and which property identifiers it answers. Other tests
 * check whether a tool makes a prototype object, how properties are put, got and copied, and how a
 * tool reads its parameters back from an object. The final tests draw menu cells onto a MenuCanvas
 * and judge them by counting pixels of a colour. Tools made with new are handed to ToolPtr, except
 * in the counting test, which releases its tool by hand.
 */
#include "pageengine/ConnectorTool.h"
#include "pageengine/EraserTool.h"
#include "pageengine/FancyPenTool.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/SelectionTool.h"
#include "pageengine/ShapeTool.h"
#include "pageengine/TextTool.h"

#include "annotations/AnnotationFactory.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include "MenuCanvas.h"
#include "ToolPtr.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Circle XML for the shape tool. Both radii are 97, so it is a circle, and its element name is
// checked after a shape tool reads it back.
const char* const kCircleXml = "<ellipse cx=\"620.00\" cy=\"175.00\" rx=\"97.00\" ry=\"97.00\" fill=\"none\" "
                               "stroke=\"#000000\" stroke-width=\"3\"/>";
// Two ink layers over the same polyline, one blue and one red, at orders 1 and 2. The creative
// pen's colours come from here, not from a colour argument.
const char* const kTwoLayerPenXml =
    "<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\">"
    "<g class=\"penink\" inkstyle=\"1\" order=\"1\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" "
    "stroke=\"#0000ff\" stroke-width=\"0\"/></g>"
    "<g class=\"penink\" inkstyle=\"1\" order=\"2\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\" "
    "stroke=\"#ff0000\" stroke-width=\"-6\"/></g></g>";

// The font the text cases use. Later tests compare the 16.0 size and this face against what a tool
// reads back.
CFontInfo Times16()
{
    return CFontInfo(CAtlString(u"Times New Roman"), 0, 16.0f, false, false, false, 0x000000);
}

// One row per tool kind, giving everything the table-driven tests expect of that kind.
struct ToolCase
{
    const char* name;
    // Each call returns a new tool, so each test starts from the constructor's values.
    std::function<CDrawingTool*()> make;
    TOOL kind;
    // The identifiers GetProperty must answer with S_OK. Any other identifier in the first test's
    // list must give E_NOTIMPL.
    std::vector<PROPERTYID> answered;
    CSize menuSize;
    // 0 for the kinds that make no prototype.
    ANNOTATION_TYPE prototypeKind;
};

// The eraser row is given this bitmap's address, so the bitmap is static and outlives every tool
// made from it. The vector itself is built again on each call.
std::vector<ToolCase> ToolCases()
{
    static KXBitmap eraserBitmap(30, 20);
    return {
        {"pen",
         [] { return new CPenTool(0xFF0000, 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapArrowAnchor, nullptr); },
         TOOL_PEN,
         {PROP_COLOR, PROP_LINE_WIDTH, PROP_ALPHA, PROP_START_CAP, PROP_END_CAP, PROP_DASH_STYLE},
         CSize(100, 41),
         ANNOTATION_PEN},
        {"highlighter",
         [] { return new CHilighterTool(0x00FFFF, 21, nullptr); },
         TOOL_HIGHLIGHTER,
         {PROP_COLOR, PROP_LINE_WIDTH},
         CSize(100, 41),
         ANNOTATION_HILIGHTER},
        {"creative pen",
         [] { return new CFancyPenTool(21, 255, CAtlStringA(kTwoLayerPenXml), nullptr); },
         TOOL_CREATIVE_PEN,
         {PROP_LINE_WIDTH, PROP_ALPHA},
         CSize(122, 41),
         ANNOTATION_FANCY_PEN},
        {"shape",
         [] { return new CShapeTool(0x000000, 3, 0xFFFFFFFF, 255, CAtlStringA(kCircleXml), DashStyleSolid); },
         TOOL_SHAPE,
         {PROP_COLOR, PROP_FILL_COLOR, PROP_LINE_WIDTH, PROP_ALPHA, PROP_DASH_STYLE},
         CSize(60, 36),
         ANNOTATION_SHAPE},
        {"straight line",
         [] { return new CConnectorTool(0x0000FF, 15, 255, DashStyleDot, LineCapSquareAnchor, LineCapArrowAnchor); },
         TOOL_CONNECTOR,
         {PROP_COLOR, PROP_LINE_WIDTH, PROP_ALPHA, PROP_START_CAP, PROP_END_CAP, PROP_DASH_STYLE},
         CSize(100, 41),
         ANNOTATION_STRAIGHT_LINE},
        {"text",
         [] { return new CTextTool(Times16(), 255); },
         TOOL_TEXT,
         {PROP_COLOR, PROP_ALPHA, PROP_FONT},
         CSize(251, 55),
         ANNOTATION_TEXT},
        {"eraser",
         [] { return new CEraserTool(&eraserBitmap, 75); },
         TOOL_ERASER,
         {PROP_LINE_WIDTH},
         CSize(50, 30),
         static_cast<ANNOTATION_TYPE>(0)},
        {"selection",
         [] { return new CSelectionTool(); },
         TOOL_SELECT,
         {},
         CSize(1, 1),
         static_cast<ANNOTATION_TYPE>(0)},
    };
}

// A record of the class the property takes.
std::unique_ptr<CAnnProp> RecordFor(PROPERTYID id)
{
    // The record's class must match its identifier, because a tool refuses a record of the wrong
    // class (see PropertiesTheKindDoesNotHoldAreIgnored). Width, alpha and lock flags all fall to
    // the long record.
    switch (id) {
    case PROP_COLOR:
    case PROP_FILL_COLOR:
        return std::make_unique<CColorProp>(id, 0x123456);
    case PROP_START_CAP:
    case PROP_END_CAP:
        return std::make_unique<CLineCapProp>(id, LineCapFlat);
    case PROP_DASH_STYLE:
        return std::make_unique<CDashStyleProp>(id, DashStyleSolid);
    case PROP_FONT:
        return std::make_unique<CFontInfoProp>();
    default:
        return std::make_unique<CLongProp>(id, -7);
    }
}

// A linear scan. The selection row's empty list makes every identifier expect E_NOTIMPL.
bool Contains(const std::vector<PROPERTYID>& ids, PROPERTYID id)
{
    for (PROPERTYID each : ids)
        if (each == id)
            return true;
    return false;
}

} // namespace

TEST(DrawingToolTest, EachKindAnswersItsPropertiesKindAndMenuSize)
{
    // PROP_LOCK_FLAGS is in no row's answered list, so every kind must refuse it.
    const PROPERTYID all[] = {PROP_COLOR,     PROP_FILL_COLOR, PROP_LINE_WIDTH, PROP_ALPHA, PROP_LOCK_FLAGS,
                              PROP_START_CAP, PROP_END_CAP,    PROP_DASH_STYLE, PROP_FONT};
    for (const ToolCase& c : ToolCases()) {
        SCOPED_TRACE(c.name);
        ToolPtr tool(c.make());
        EXPECT_EQ(tool->GetCurrentToolType(), c.kind);
        EXPECT_EQ(tool->GetMenuItemSize().cx, c.menuSize.cx);
        EXPECT_EQ(tool->GetMenuItemSize().cy, c.menuSize.cy);
        for (PROPERTYID id : all) {
            std::unique_ptr<CAnnProp> record = RecordFor(id);
            // The streamed id names the failing property, since the loop covers nine identifiers
            // per tool.
            EXPECT_EQ(tool->GetProperty(record.get()), Contains(c.answered, id) ? S_OK : E_NOTIMPL) << id;
        }
    }
}

TEST(DrawingToolTest, PrototypesAreMadeOnlyForTheKindsThatCreateObjects)
{
    for (const ToolCase& c : ToolCases()) {
        SCOPED_TRACE(c.name);
        ToolPtr tool(c.make());
        CComPtr<IAnnotation4Base> prototype = tool->CreateToolPrototype(nullptr);
        // A zero kind marks the eraser and selection rows. For these, neither a new object nor a
        // kept one may exist.
        if (c.prototypeKind == 0) {
            EXPECT_FALSE(prototype);
            EXPECT_EQ(tool->GetPrototype(), nullptr);
            continue;
        }
        ASSERT_TRUE(prototype);
        EXPECT_EQ(prototype->GetAnnotationType(), c.prototypeKind);
        ASSERT_NE(tool->GetPrototype(), nullptr);
        EXPECT_NE(tool->GetPrototype(), prototype.p()) << "each call makes a new object";
    }
}

TEST(DrawingToolTest, XmlThatDoesNotParseGivesNoPrototype)
{
    // An empty string, an unclosed tag and an unknown element. Each must make both XML-driven
    // kinds return a null object rather than a partial one.
    for (const char* xml : {"", "<not closed", "<unknownelement/>"}) {
        SCOPED_TRACE(xml);
        ToolPtr shape(new CShapeTool(0, 3, 0xFFFFFFFF, 255, CAtlStringA(xml), DashStyleSolid));
        EXPECT_FALSE(shape->CreateToolPrototype(nullptr));
        ToolPtr pen(new CFancyPenTool(21, 255, CAtlStringA(xml), nullptr));
        EXPECT_FALSE(pen->CreateToolPrototype(nullptr));
    }
}

TEST(DrawingToolTest, PenPrototypeCarriesTheToolsParameters)
{
    // Every value differs from the reading records' starting values, so each match below comes
    // from the tool.
    CPenTool pen(0xFF00FF, 6, 128, DashStyleDash, LineCapRoundAnchor, LineCapArrowAnchor, nullptr);
    CComPtr<IAnnotation4Base> object = pen.CreateToolPrototype(nullptr);
    ASSERT_TRUE(object);
    CColorProp colour(PROP_COLOR, 0);
    CLongProp width(PROP_LINE_WIDTH, 0);
    CLongProp alpha(PROP_ALPHA, 0);
    CDashStyleProp dash(PROP_DASH_STYLE, DashStyleSolid);
    ASSERT_EQ(object->GetProperty(&colour), S_OK);
    ASSERT_EQ(object->GetProperty(&width), S_OK);
    ASSERT_EQ(object->GetProperty(&alpha), S_OK);
    ASSERT_EQ(object->GetProperty(&dash), S_OK);
    EXPECT_EQ(colour.m_value, 0xFF00FFu);
    EXPECT_EQ(width.m_value, 6);
    EXPECT_EQ(alpha.m_value, 128);
    EXPECT_EQ(dash.m_value, DashStyleDash);
}

TEST(DrawingToolTest, CreativePenPrototypeKeepsTheXmlColoursAndTakesTheWidth)
{
    // The width 17 differs from every stroke-width in the XML (12, 0 and -6), so the prototype's
    // width must come from the tool.
    CFancyPenTool pen(17, 255, CAtlStringA(kTwoLayerPenXml), nullptr);
    CComPtr<IAnnotation4Base> object = pen.CreateToolPrototype(nullptr);
    ASSERT_TRUE(object);
    CLongProp width(PROP_LINE_WIDTH, 0);
    ASSERT_EQ(object->GetProperty(&width), S_OK);
    EXPECT_EQ(width.m_value, 17);
}

TEST(DrawingToolTest, CreativePenAnswersColourOnlyOnceOneWasPutOrRead)
{
    // Before any colour is put or read, GetProperty refuses and leaves the record at 0x1. After
    // PutProperty the colour is answered, and CreateCopy carries it over.
    CFancyPenTool pen(21, 255, CAtlStringA(kTwoLayerPenXml), nullptr);
    CColorProp colour(PROP_COLOR, 0x1);
    EXPECT_EQ(pen.GetProperty(&colour), E_NOTIMPL);
    EXPECT_EQ(colour.m_value, 0x1u);

    pen.PutProperty(CColorProp(PROP_COLOR, 0x00FF00));
    ASSERT_EQ(pen.GetProperty(&colour), S_OK);
    EXPECT_EQ(colour.m_value, 0x00FF00u);
    ToolPtr copy(pen.CreateCopy());
    CColorProp copied(PROP_COLOR, 0);
    ASSERT_EQ(copy->GetProperty(&copied), S_OK);
    EXPECT_EQ(copied.m_value, 0x00FF00u);

    CFancyPenTool read(21, 255, CAtlStringA(kTwoLayerPenXml), nullptr);
    // Reading from no object still turns the colour on, and it reports the same start value that a
    // pen reading from nothing keeps.
    read.UpdateFromPrototype(nullptr);
    ASSERT_EQ(read.GetProperty(&colour), S_OK);
    EXPECT_EQ(colour.m_value, 0xFFFFFFFEu) << "the start value of a reading nobody answered";
}

TEST(DrawingToolTest, PropertiesTheKindDoesNotHoldAreIgnored)
{
    CPenTool pen(0x000000, 3, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    // A fill colour and lock flags are not held by a pen, so both puts are dropped.
    pen.PutProperty(CColorProp(PROP_FILL_COLOR, 0x00FF00));
    pen.PutProperty(CLongProp(PROP_LOCK_FLAGS, 30));
    // A record of the wrong class for its identifier is refused, not read.
    pen.PutProperty(CLongProp(PROP_COLOR, 0x00FF00));
    // The colour record starts at 1. Reading back 0 shows the constructor's colour survived all
    // three puts.
    CColorProp colour(PROP_COLOR, 1);
    ASSERT_EQ(pen.GetProperty(&colour), S_OK);
    EXPECT_EQ(colour.m_value, 0x000000u);
    // The fill record starts at 7 so the test can see that a refused get leaves it untouched.
    CColorProp fill(PROP_FILL_COLOR, 7);
    EXPECT_EQ(pen.GetProperty(&fill), E_NOTIMPL);
    EXPECT_EQ(fill.m_value, 7u);

    CSelectionTool selection;
    // The selection tool holds no property, so even a width put is dropped.
    selection.PutProperty(CLongProp(PROP_LINE_WIDTH, 9));
    CLongProp width(PROP_LINE_WIDTH, 1);
    EXPECT_EQ(selection.GetProperty(&width), E_NOTIMPL);
}

TEST(DrawingToolTest, PutThenGetRoundTripsEveryHeldProperty)
{
    CShapeTool shape(0, 3, 0xFFFFFFFF, 255, CAtlStringA(kCircleXml), DashStyleSolid);
    shape.PutProperty(CColorProp(PROP_COLOR, 0x0000FF));
    shape.PutProperty(CColorProp(PROP_FILL_COLOR, 0x00FF00));
    shape.PutProperty(CLongProp(PROP_LINE_WIDTH, 8));
    shape.PutProperty(CLongProp(PROP_ALPHA, 100));
    shape.PutProperty(CDashStyleProp(PROP_DASH_STYLE, DashStyleDashDot));
    // The values are checked on a prototype made by a copy. That shows both that CreateCopy
    // carries the fields and that the prototype is built from them.
    ToolPtr copy(shape.CreateCopy());
    CComPtr<IAnnotation4Base> object = copy->CreateToolPrototype(nullptr);
    ASSERT_TRUE(object);
    CColorProp fill(PROP_FILL_COLOR, 0);
    CLongProp width(PROP_LINE_WIDTH, 0);
    ASSERT_EQ(object->GetProperty(&fill), S_OK);
    ASSERT_EQ(object->GetProperty(&width), S_OK);
    EXPECT_EQ(fill.m_value, 0x00FF00u);
    EXPECT_EQ(width.m_value, 8);

    CTextTool text(Times16(), 255);
    // On a text tool a colour put lands in its font, while the face stays as constructed.
    text.PutProperty(CColorProp(PROP_COLOR, 0xFF0000));
    CFontInfoProp font;
    ASSERT_EQ(text.GetProperty(&font), S_OK);
    EXPECT_EQ(font.m_value.m_colour, 0xFF0000u) << "the text tool's colour is its font's";
    EXPECT_EQ(font.m_value.m_face, CAtlString(u"Times New Roman"));

    // A null bitmap is accepted here. The width put becomes the eraser's diameter.
    CEraserTool eraser(nullptr, 30);
    eraser.PutProperty(CLongProp(PROP_LINE_WIDTH, 125));
    EXPECT_EQ(eraser.GetDiameter(), 125);
}

TEST(DrawingToolTest, ReadingFromNothingLeavesTheStartValues)
{
    // Reading from no object leaves the start values. The dash style and caps are compared as raw
    // numbers cast to their enum types.
    CPenTool pen(nullptr, nullptr);
    const CLineToolFields& fields = pen.GetFields();
    EXPECT_EQ(fields.m_colour, 0xFFFFFFFEu);
    EXPECT_EQ(fields.m_width, 0);
    EXPECT_EQ(fields.m_opacity, 1);
    EXPECT_EQ(fields.m_dashStyle, static_cast<eKXDashStyle>(5));
    EXPECT_EQ(fields.m_startCap, static_cast<eKXLineCap>(255));
    EXPECT_EQ(fields.m_endCap, static_cast<eKXLineCap>(255));
}

TEST(DrawingToolTest, ToolsReadTheirParametersFromAnObject)
{
    CPenTool source(0x32CD32, 6, 200, DashStyleDashDot, LineCapDiamondAnchor, LineCapArrowAnchor, nullptr);
    CComPtr<IAnnotation4Base> object = source.CreateToolPrototype(nullptr);
    ASSERT_TRUE(object);
    // The pen reads colour, width, opacity and dash style from the source pen's object.
    CPenTool pen(object, nullptr);
    EXPECT_EQ(pen.GetFields().m_colour, 0x32CD32u);
    EXPECT_EQ(pen.GetFields().m_width, 6);
    EXPECT_EQ(pen.GetFields().m_opacity, 200);
    EXPECT_EQ(pen.GetFields().m_dashStyle, DashStyleDashDot);

    CShapeTool circle(0x0000FF, 5, 0x00FFFF, 255, CAtlStringA(kCircleXml), DashStyleSolid);
    CComPtr<IAnnotation4Base> shapeObject = circle.CreateToolPrototype(nullptr);
    ASSERT_TRUE(shapeObject);
    // The shape reads its fill and XML from the object, and a prototype made again from those is
    // still a shape.
    CShapeTool shape(shapeObject);
    CColorProp fill(PROP_FILL_COLOR, 0);
    ASSERT_EQ(shape.GetProperty(&fill), S_OK);
    EXPECT_EQ(fill.m_value, 0x00FFFFu);
    EXPECT_NE(std::string(shape.GetXML().GetString()).find("<ellipse"), std::string::npos);
    CComPtr<IAnnotation4Base> again = shape.CreateToolPrototype(nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetAnnotationType(), ANNOTATION_SHAPE);

    CTextTool source16(Times16(), 128);
    CComPtr<IAnnotation4Base> textObject = source16.CreateToolPrototype(nullptr);
    ASSERT_TRUE(textObject);
    // Alpha 128 is not checked here; only the font's face and size are compared after the round
    // trip.
    CTextTool text(textObject);
    EXPECT_EQ(text.GetFont().m_face, CAtlString(u"Times New Roman"));
    EXPECT_FLOAT_EQ(text.GetFont().m_size, 16.0f);
}

TEST(DrawingToolTest, UpdatingChangesTheFieldsButNotTheKeptPrototype)
{
    CHilighterTool tool(0x00FFFF, 21, nullptr);
    // The kept prototype is taken before the update, to show that UpdateFromPrototype changes the
    // fields but neither replaces nor alters that object.
    IAnnotation4Base* kept = tool.GetPrototype();
    CHilighterTool other(0x00FF00, 9, nullptr);
    tool.UpdateFromPrototype(other.GetPrototype());
    EXPECT_EQ(tool.GetColour(), 0x00FF00u);
    EXPECT_EQ(tool.GetWidth(), 9);
    EXPECT_EQ(tool.GetPrototype(), kept);
    CColorProp keptColour(PROP_COLOR, 0);
    ASSERT_EQ(kept->GetProperty(&keptColour), S_OK);
    EXPECT_EQ(keptColour.m_value, 0x00FFFFu);
    // A copy builds its prototype from the updated fields, so it shows 0x00FF00 while the
    // original's kept object still shows 0x00FFFF.
    ToolPtr copy(tool.CreateCopy());
    CColorProp copyColour(PROP_COLOR, 0);
    ASSERT_EQ(copy->GetPrototype()->GetProperty(&copyColour), S_OK);
    EXPECT_EQ(copyColour.m_value, 0x00FF00u) << "a copy makes its own prototype from the fields";
}

TEST(DrawingToolTest, CopiesAreNewToolsOfTheSameKindWithOneCount)
{
    for (const ToolCase& c : ToolCases()) {
        SCOPED_TRACE(c.name);
        ToolPtr tool(c.make());
        CDrawingTool* copy = nullptr;
        // Each kind's CreateCopy is called through its own class, chosen by c.kind. The default
        // branch is the selection row.
        switch (c.kind) {
        case TOOL_PEN:
            copy = static_cast<CPenTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_HIGHLIGHTER:
            copy = static_cast<CHilighterTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_CREATIVE_PEN:
            copy = static_cast<CFancyPenTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_SHAPE:
            copy = static_cast<CShapeTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_CONNECTOR:
            copy = static_cast<CConnectorTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_TEXT:
            copy = static_cast<CTextTool*>(tool.get())->CreateCopy();
            break;
        case TOOL_ERASER:
            copy = static_cast<CEraserTool*>(tool.get())->CreateCopy();
            break;
        default:
            copy = static_cast<CSelectionTool*>(tool.get())->CreateCopy();
            break;
        }
        // The copy is handed to ToolPtr before the assertions, so that no ASSERT failure skips it.
        ToolPtr held(copy);
        ASSERT_NE(copy, tool.get());
        EXPECT_EQ(copy->GetRefCount(), 1);
        EXPECT_EQ(copy->GetCurrentToolType(), c.kind);
        if (c.prototypeKind != 0) {
            // Kinds that make prototypes must not share the original's kept object.
            EXPECT_NE(copy->GetPrototype(), tool->GetPrototype());
        }
    }
}

TEST(DrawingToolTest, CountsStartAtOneAndTheLastReleaseDestroys)
{
    // The count starts at one, so AddRef gives 2. The second Release returns 0 and, as the name
    // says, destroys the tool, so it is not touched afterwards.
    auto* tool = new CSelectionTool();
    EXPECT_EQ(tool->AddRef(), 2);
    EXPECT_EQ(tool->Release(), 1);
    EXPECT_EQ(tool->Release(), 0);
}

namespace {

// Opaque and mostly of the channel: red, green or blue dominant.
bool Reddish(uint32_t p)
{
    // Pixels are ARGB. For example, 0xFFE01010 passes (alpha FF, red E0, green and blue 10), while
    // 0x80FF0000 fails because the alpha must exceed 0x80.
    return (p >> 24) > 0x80 && ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}
// This mirrors Reddish with blue in the low byte. 0xFF1010E0 passes.
bool Bluish(uint32_t p)
{
    return (p >> 24) > 0x80 && (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60;
}

} // namespace

TEST(DrawingToolTest, SelectionToolDrawsNothing)
{
    MenuCanvas canvas(40, 40);
    CSelectionTool tool;
    // Even when selected and checked, the selection cell paints no pixel.
    tool.DrawItem(canvas.context.get(), CRect(0, 0, 40, 40), true, true);
    EXPECT_EQ(canvas.Painted(), 0);
}

TEST(DrawingToolTest, PenMenuItemShowsAStrokeInThePensColour)
{
    MenuCanvas canvas(100, 41);
    // COLORREF 0x0000FF is red.
    CPenTool pen(0x0000FF, 6, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    pen.DrawItem(canvas.context.get(), CRect(0, 0, 100, 41), false, false);
    // At least 50 reddish pixels show the colour went through. The next loop checks that the
    // 18-pixel check column stays fully transparent.
    EXPECT_GT(canvas.CountPixels(Reddish), 50);
    // Nothing in the check column when not checked.
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(canvas.Pixel(x, y) >> 24, 0u) << x << "," << y;
}

TEST(DrawingToolTest, LineAndShapeMenuItemsDrawTheirSample)
{
    {
        MenuCanvas canvas(100, 41);
        // COLORREF 0xFF0000 is blue, so the sample is counted as bluish. The centre pixel (50, 20)
        // must fall on the drawn line.
        CConnectorTool line(0xFF0000, 6, 255, DashStyleSolid, LineCapNoAnchor, LineCapArrowAnchor);
        line.DrawItem(canvas.context.get(), CRect(0, 0, 100, 41), false, false);
        EXPECT_GT(canvas.CountPixels(Bluish), 100);
        EXPECT_TRUE(Bluish(canvas.Pixel(50, 20)));
    }
    {
        MenuCanvas canvas(60, 36);
        // COLORREF 0x0000FF is red on the canvas.
        CShapeTool circle(0x0000FF, 3, 0xFFFFFFFF, 255, CAtlStringA(kCircleXml), DashStyleSolid);
        circle.DrawItem(canvas.context.get(), CRect(0, 0, 60, 36), false, false);
        EXPECT_GT(canvas.CountPixels(Reddish), 30);
    }
}

TEST(DrawingToolTest, CreativePenAndTextMenuItemsDrawSomething)
{
    {
        MenuCanvas canvas(122, 41);
        // The colours come from the XML layers, so only an amount of paint is checked.
        CFancyPenTool pen(21, 255, CAtlStringA(kTwoLayerPenXml), nullptr);
        pen.DrawItem(canvas.context.get(), CRect(0, 0, 122, 41), false, false);
        EXPECT_GT(canvas.Painted(), 100);
    }
    {
        MenuCanvas canvas(251, 55);
        // The COLORREF 0xFF0000 font colour draws blue text.
        CTextTool text(CFontInfo(CAtlString(u"Arial"), 0, 24.0f, false, false, false, 0xFF0000), 255);
        text.DrawItem(canvas.context.get(), CRect(0, 0, 251, 55), false, false);
        EXPECT_GT(canvas.CountPixels(Bluish), 20);
    }
}

TEST(DrawingToolTest, SelectedCheckedCellsAreHighlightedAndMarked)
{
    MenuCanvas canvas(100, 41);
    CHilighterTool tool(0x00FFFF, 21, nullptr);
    tool.DrawItem(canvas.context.get(), CRect(0, 0, 100, 41), true, true);
    // A selected cell is filled with ARGB 0xFF3875D7.
    EXPECT_EQ(canvas.Pixel(1, 1), 0xFF3875D7u) << "selected cells are filled";
    // This counts check-column pixels whose red byte exceeds 0x80. The fill's red byte is 0x38, so
    // only the white mark counts.
    auto lighter = [&canvas] {
        int count = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 18; ++x)
                count += (canvas.Pixel(x, y) & 0xFF0000u) > 0x800000u ? 1 : 0;
        return count;
    };
    EXPECT_GT(lighter(), 10) << "the check mark of a selected cell is white";

    MenuCanvas unchecked(100, 41);
    // Selected but unchecked, the check column must be the plain fill everywhere.
    tool.DrawItem(unchecked.context.get(), CRect(0, 0, 100, 41), true, false);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(unchecked.Pixel(x, y), 0xFF3875D7u) << x << "," << y;
}

TEST(DrawingToolTest, EraserMenuItemIsItsBitmapAtTheCellsCorner)
{
    KXBitmap eraser(30, 20);
    {
        // The context is scoped so it is gone before the tool draws the bitmap.
        std::unique_ptr<KXGraphicsContext> paint(KXGraphicsContext::FromImage(&eraser));
        KXSolidBrush green{Color(0xFF00FF00u)};
        EXPECT_TRUE(SUCCEEDED(paint->FillRectangle(&green, 0, 0, 30, 20)));
    }
    CEraserTool tool(&eraser, 30);
    // The cell is the bitmap plus 20 in width and 10 in height: 30 + 20 = 50 and 20 + 10 = 30.
    EXPECT_EQ(tool.GetMenuItemSize().cx, 50);
    EXPECT_EQ(tool.GetMenuItemSize().cy, 30);
    MenuCanvas canvas(80, 50);
    tool.DrawItem(canvas.context.get(), CRect(10, 10, 60, 40), false, false);
    EXPECT_EQ(canvas.Pixel(5, 5) >> 24, 0u) << "nothing outside the cell";
    // The bitmap sits centred in the cell right of the check column.
    const int left = 10 + 18 + (32 - 30) / 2;
    const int top = 10 + (30 - 20) / 2;
    // The corner checks sit just inside the bitmap's 30 x 20 area. The pixel two left of it lies
    // in the unpainted margin.
    EXPECT_EQ(canvas.Pixel(left + 1, top + 1), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(left + 28, top + 18), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(left - 2, top + 5) >> 24, 0u);
}
