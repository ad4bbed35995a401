/*
 * Tests the toolbox settings, which hold the built-in variants of each drawing-tool kind and read
 * and write them through a per-user XML menu file. Each test builds a CDefaultToolSettings over a
 * file in a scratch folder, passing three eraser bitmaps and a host that records every failed
 * save. When a settings object goes, it writes at exit, so several tests scope one instance, let
 * it go, and then read the file back with a fresh one. Helpers build menu files from real tool
 * prototypes. Some checks run xmllint or rsvg-convert through the shell and skip when those are
 * missing.
 */
#include "pageengine/DefaultToolSettings.h"
#include "pageengine/DefaultToolTables.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/AtlStringA.h"
#include "foundation/ResultCodes.h"

#include "ToolPtr.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Host double that records, in call order, each path and failure code the settings report as not
// saved. Most tests expect it to stay empty, so any unexpected failed write shows up there.
struct RecordingHost : IToolboxFileHost
{
    void OnToolboxFileNotSaved(const COrvelFilePath& path, HRESULT failure) override
    {
        reports.push_back({std::string(path.GetFilePathStringA().GetString()), failure});
    }
    std::vector<std::pair<std::string, HRESULT>> reports;
};

// Builds a file path from UTF-8 through the wide-string conversion. An empty string gives the
// empty path used by AnEmptyPathUsesTheBuiltInsAndSavesNothing.
COrvelFilePath PathOf(const std::string& utf8)
{
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(utf8.c_str())));
}

// The page-object XML of a tool's prototype.
std::string PrototypeXml(CDrawingTool* tool)
{
    ToolPtr held(tool);
    CComPtr<IAnnotation4Base> object = tool->CreateToolPrototype(nullptr);
    CAtlStringA text;
    // An empty string stands for either failure, a missing prototype or an XML generation error.
    // Callers check for emptiness, as the shape extent test does before rendering.
    if (!object || FAILED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT)))
        return std::string();
    return text.GetString();
}

// Solid pens of width 4 where only the colour varies, so each item read from a generated file can
// be matched to its index by colour.
std::string PenXml(COLORREF colour)
{
    return PrototypeXml(new CPenTool(colour, 4, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr));
}
std::string HilighterXml(COLORREF colour)
{
    return PrototypeXml(new CHilighterTool(colour, 12, nullptr));
}
std::string ConnectorXml(COLORREF colour)
{
    return PrototypeXml(new CConnectorTool(colour, 2, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor));
}
std::string FontXml(float size)
{
    // The font is bold (the fourth argument) and the built-ins are not, which is how the font
    // cases in MinimumRules tell a font read from the file from a built-in one.
    return PrototypeXml(new CTextTool(CFontInfo(CAtlString(u"Arial"), 0, size, true, false, false, 0x008000), 255));
}
// A fixed ellipse with a green stroke rather than a tool prototype. "sixteen shapes are kept"
// reads its stroke colour back as 0x00FF00.
std::string ShapeXml()
{
    return "<ellipse cx=\"50.00\" cy=\"50.00\" rx=\"20.00\" ry=\"10.00\" fill=\"none\" stroke=\"#00ff00\" "
           "stroke-width=\"5\"/>";
}

// Concatenates item(0) through item(count - 1); a count of zero gives an empty string.
std::string Repeat(int count, const std::function<std::string(int)>& item)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += item(i);
    return text;
}

// One menu in the file's layout: a title element followed by a MenuItems element holding the
// items. The writer's output is checked against this same layout in the first test.
std::string Menu(const std::string& title, const std::string& items)
{
    return "<Menu><title>" + title + "</title><MenuItems>" + items + "</MenuItems></Menu>";
}

// Wraps the menus in the pwm root, behind the same XML declaration that the written file must
// begin with.
std::string File(const std::string& menus)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><pwm>" + menus + "</pwm>";
}

// A distinct colour per index, far from every built-in one.
COLORREF Custom(int i)
{
    // For example, Custom(0) is 0x102030 and Custom(50), the largest used here, is 0x102062.
    return 0x102030u + static_cast<COLORREF>(i);
}

class DefaultToolSettingsTest : public ::testing::Test
{
protected:
    // The file sits two folders down in the scratch folder. WriteFile creates those folders, but
    // tests that never call it rely on the settings to create them when they write.
    std::string PathText() const { return m_folder.U8("config/vantrica/ToolsMenu.xml"); }

    // The bitmap order matters: the eraser check expects variant i's menu bitmap to be as wide as
    // the i-th side given here, 20, 30 then 40.
    std::unique_ptr<CDefaultToolSettings> Make(const std::string& path)
    {
        CAtlArray<KXBitmap*> bitmaps;
        for (int side : {20, 30, 40})
            bitmaps.Add(new KXBitmap(side, side));
        return std::make_unique<CDefaultToolSettings>(PathOf(path), nullptr, nullptr, bitmaps, &m_host);
    }
    std::unique_ptr<CDefaultToolSettings> Make() { return Make(PathText()); }

    void WriteFile(const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(PathText()).parent_path());
        ASSERT_TRUE(m_folder.Write("config/vantrica/ToolsMenu.xml", text));
    }
    std::string ReadFile() const { return m_folder.Read("config/vantrica/ToolsMenu.xml"); }

    ScratchFolder m_folder;
    RecordingHost m_host;
};

// Expected variant counts for each tool kind, in the order ExpectCounts checks them.
struct Counts
{
    UINT pens, hilighters, fancyPens, fonts, connectors, shapes, erasers;
};

void ExpectCounts(CDefaultToolSettings& settings, const Counts& expected)
{
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_PEN), expected.pens);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_HIGHLIGHTER), expected.hilighters);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_CREATIVE_PEN), expected.fancyPens);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_TEXT), expected.fonts);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_CONNECTOR), expected.connectors);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_SHAPE), expected.shapes);
    EXPECT_EQ(settings.GetNumberOfTools(TOOL_ERASER), expected.erasers);
}

// The counts with no usable file: 6 pens, 2 highlighters, 7 creative pens, 6 fonts, 8 connectors,
// 15 shapes and 3 erasers.
constexpr Counts kBuiltInCounts{6, 2, 7, 6, 8, 15, 3};

// Runs a shell command with all of its output discarded and returns std::system's raw status,
// where 0 means success.
int RunTool(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// "command -v" exits 0 only when the name resolves to a command, so a test can skip rather than
// fail on a machine where the tool is missing.
bool HaveTool(const char* name)
{
    return RunTool(std::string("command -v ") + name) == 0;
}

} // namespace

// Besides the built-in counts, this covers kinds that hold no variants: select reports one tool,
// while TOOL_NONE and the out-of-range value 9 report zero.
TEST_F(DefaultToolSettingsTest, WithoutAFileTheBuiltInsAppearAndTheFileIsWrittenAtOnce)
{
    auto settings = Make();
    ExpectCounts(*settings, kBuiltInCounts);
    EXPECT_EQ(settings->GetNumberOfTools(TOOL_SELECT), 1u);
    EXPECT_EQ(settings->GetNumberOfTools(TOOL_NONE), 0u);
    EXPECT_EQ(settings->GetNumberOfTools(static_cast<TOOL>(9)), 0u);
    EXPECT_TRUE(m_host.reports.empty());

    const std::string text = ReadFile();
    ASSERT_FALSE(text.empty()) << "written before the settings go";
    // rfind starting at position 0 can only match at the very start, so this checks that the file
    // begins with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
    // GTEST_SKIP returns from the test, so the structure checks below run only where xmllint is
    // installed.
    if (HaveTool("xmllint"))
        EXPECT_EQ(RunTool("xmllint --noout '" + PathText() + "'"), 0) << text;
    else
        GTEST_SKIP() << "xmllint is not installed";

    TiXmlDocument document;
    ASSERT_TRUE(document.Parse(text.c_str()) != nullptr || !document.Error());
    TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "pwm");
    // The menus must appear in this order with these item counts. Creative pens and erasers never
    // appear in the written file.
    const std::vector<std::pair<std::string, int>> expected = {
        {"shapes", 15}, {"connectors", 8}, {"pens", 6}, {"hilighters", 2}, {"fonts2", 6}};
    std::vector<std::pair<std::string, int>> found;
    for (TiXmlElement* menu = root->FirstChildElement(); menu != nullptr; menu = menu->NextSiblingElement()) {
        EXPECT_STREQ(menu->Value(), "Menu");
        TiXmlElement* title = menu->FirstChildElement();
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title->Value(), "title");
        TiXmlElement* items = title->NextSiblingElement();
        ASSERT_NE(items, nullptr);
        EXPECT_STREQ(items->Value(), "MenuItems");
        int count = 0;
        for (TiXmlElement* item = items->FirstChildElement(); item != nullptr; item = item->NextSiblingElement())
            ++count;
        // A title with no text is recorded as an empty name, so the comparison fails cleanly
        // instead of building a string from a null pointer.
        found.push_back({title->GetText() != nullptr ? title->GetText() : "", count});
    }
    EXPECT_EQ(found, expected);
}

TEST_F(DefaultToolSettingsTest, BuiltInPensLinesHighlightersFontsAndErasersHoldTheTablesValues)
{
    auto settings = Make();
    struct PenRow
    {
        COLORREF colour;
        int width;
        eKXDashStyle dash;
        eKXLineCap endCap;
    };
    // In the built-in pen table every start cap is none; only the last two pens differ in width,
    // dash and end cap.
    const PenRow pens[] = {
        {0x000000, 3, DashStyleSolid, LineCapNoAnchor},   {0xFF0000, 3, DashStyleSolid, LineCapNoAnchor},
        {0x0000FF, 3, DashStyleSolid, LineCapNoAnchor},   {0x32CD32, 3, DashStyleSolid, LineCapNoAnchor},
        {0xFF00FF, 6, DashStyleDash, LineCapArrowAnchor}, {0x000000, 6, DashStyleDashDot, LineCapNoAnchor}};
    for (UINT i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CLineToolFields& pen = settings->GetPenTool(i)->GetFields();
        EXPECT_EQ(pen.m_colour, pens[i].colour);
        EXPECT_EQ(pen.m_width, pens[i].width);
        EXPECT_EQ(pen.m_opacity, 255);
        EXPECT_EQ(pen.m_dashStyle, pens[i].dash);
        EXPECT_EQ(pen.m_startCap, LineCapNoAnchor);
        EXPECT_EQ(pen.m_endCap, pens[i].endCap);
    }

    struct LineRow
    {
        COLORREF colour;
        int width;
        eKXDashStyle dash;
        eKXLineCap startCap, endCap;
    };
    const LineRow lines[] = {
        {0x000000, 3, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor},
        {0x000000, 3, DashStyleSolid, LineCapNoAnchor, LineCapArrowAnchor},
        {0x000000, 3, DashStyleSolid, LineCapRoundAnchor, LineCapArrowAnchor},
        {0x000000, 3, DashStyleDash, LineCapNoAnchor, LineCapArrowAnchor},
        {0x0000FF, 15, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor},
        {0x32CD32, 6, DashStyleDot, LineCapArrowAnchor, LineCapArrowAnchor},
        {0xFF0000, 6, DashStyleSolid, LineCapSquareAnchor, LineCapSquareAnchor},
        {0xFF00FF, 6, DashStyleDashDot, LineCapDiamondAnchor, LineCapDiamondAnchor},
    };
    for (UINT i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const CLineToolFields& line = settings->GetConnectorTool(i)->GetFields();
        EXPECT_EQ(line.m_colour, lines[i].colour);
        EXPECT_EQ(line.m_width, lines[i].width);
        EXPECT_EQ(line.m_opacity, 255);
        EXPECT_EQ(line.m_dashStyle, lines[i].dash);
        EXPECT_EQ(line.m_startCap, lines[i].startCap);
        EXPECT_EQ(line.m_endCap, lines[i].endCap);
    }

    EXPECT_EQ(settings->GetHilighterTool(0)->GetColour(), 0x00FFFFu);
    EXPECT_EQ(settings->GetHilighterTool(0)->GetWidth(), 21);
    EXPECT_EQ(settings->GetHilighterTool(1)->GetColour(), 0x00FF00u);
    EXPECT_EQ(settings->GetHilighterTool(1)->GetWidth(), 21);

    // Three Times New Roman faces then three Arial, each set at sizes 16, 24 and 36. The loop
    // expects the first three to be black and the rest red.
    const char16_t* faces[] = {u"Times New Roman", u"Times New Roman", u"Times New Roman",
                               u"Arial",           u"Arial",           u"Arial"};
    const float sizes[] = {16, 24, 36, 16, 24, 36};
    for (UINT i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CFontInfo& font = settings->GetTextTool(i)->GetFont();
        EXPECT_EQ(font.m_face, CAtlString(faces[i]));
        EXPECT_FLOAT_EQ(font.m_size, sizes[i]);
        EXPECT_EQ(font.m_colour, i < 3 ? 0x000000u : 0xFF0000u);
        EXPECT_FALSE(font.m_bold || font.m_italic || font.m_underline);
        EXPECT_EQ(settings->GetTextTool(i)->GetOpacity(), 255);
    }

    // Eraser i has diameter diameters[i] and a menu bitmap whose width is the i-th side that Make
    // passed in.
    const int diameters[] = {30, 75, 125};
    const UINT sides[] = {20, 30, 40};
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(settings->GetEraserTool(i)->GetDiameter(), diameters[i]);
        ASSERT_NE(settings->GetEraserTool(i)->GetMenuBitmap(), nullptr);
        EXPECT_EQ(settings->GetEraserTool(i)->GetMenuBitmap()->GetWidth(), sides[i]);
    }
}

TEST_F(DefaultToolSettingsTest, BuiltInCreativePensMakeTheirObjects)
{
    auto settings = Make();
    // Every creative pen is built with width 21 and full opacity, and its prototype must be a
    // fancy-pen object.
    for (UINT i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        CFancyPenTool* pen = settings->GetFancyPenTool(i);
        EXPECT_EQ(pen->GetWidth(), 21);
        EXPECT_EQ(pen->GetOpacity(), 255);
        CComPtr<IAnnotation4Base> object = pen->CreateToolPrototype(nullptr);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_FANCY_PEN);
        if (HaveTool("xmllint")) {
            // Well-formed once the picture links' prefix is declared.
            ScratchFolder folder;
            const std::string xml = std::string(pen->GetXML().GetString());
            ASSERT_TRUE(
                folder.Write("pen.xml", "<pens xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + xml + "</pens>"));
            EXPECT_EQ(RunTool("xmllint --noout '" + folder.U8("pen.xml") + "'"), 0);
        }
    }
}

namespace {

struct Extent
{
    double left, top, right, bottom;
};

// The box of the pixels that are not clear in a PNG; false when there are
// none or the file does not read.
bool InkExtent(const std::string& png, Extent& box, int& width, int& height)
{
    // cairo returns an error surface instead of null when a read fails, so the status is checked
    // and the surface destroyed on both paths.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    bool any = false;
    // The box starts inverted, so the first ink pixel sets all four edges. Right and bottom are
    // exclusive: a lone pixel at (5, 7) gives the box 5, 7 to 6, 8.
    box = {1e9, 1e9, -1e9, -1e9};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) > 0x40) {
                any = true;
                box.left = std::min<double>(box.left, x);
                box.top = std::min<double>(box.top, y);
                box.right = std::max<double>(box.right, x + 1);
                box.bottom = std::max<double>(box.bottom, y + 1);
            }
    cairo_surface_destroy(surface);
    return any;
}

} // namespace

// Each built-in shape prototype goes into an 800 by 600 SVG, is rasterised by rsvg-convert, and
// the bounding box of its ink is compared with the expected extents.
TEST_F(DefaultToolSettingsTest, BuiltInShapesRenderWithAnOutsideRendererAtTheirExtents)
{
    if (!HaveTool("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    // The extents of each outline's points; the stroke of width 3 adds 1.5.
    const Extent extents[] = {
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {70.53, 95.47, 297.23, 246.73},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {523, 78, 717, 272},
        {216.63, 149.47, 389.54, 308.62},
        {14.00, 14.15, 200.41, 204.42},
    };
    auto settings = Make();
    ASSERT_EQ(settings->GetNumberOfTools(TOOL_SHAPE), 15u);
    for (UINT i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const std::string shape = PrototypeXml(settings->GetShapeToolCopy(i));
        ASSERT_FALSE(shape.empty());
        const std::string svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\">" + shape + "</svg>";
        ASSERT_TRUE(m_folder.Write("shape.svg", svg));
        // The paths are quoted with single quotes for the shell, which assumes the scratch
        // folder's path contains no single quote.
        ASSERT_EQ(RunTool("rsvg-convert -o '" + m_folder.U8("shape.png") + "' '" + m_folder.U8("shape.svg") + "'"), 0)
            << svg;
        Extent ink;
        int width = 0, height = 0;
        ASSERT_TRUE(InkExtent(m_folder.U8("shape.png"), ink, width, height)) << svg;
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        // Mitred corners of sharp points reach further than half the
        // stroke; the box is still the outline's within a few pixels.
        const double slack = i == 0 || i == 1 || (i >= 4 && i <= 8) ? 3.0 : 6.5;
        EXPECT_NEAR(ink.left, extents[i].left, slack) << svg;
        EXPECT_NEAR(ink.top, extents[i].top, slack) << svg;
        EXPECT_NEAR(ink.right, extents[i].right, slack) << svg;
        EXPECT_NEAR(ink.bottom, extents[i].bottom, slack) << svg;
    }
}

TEST_F(DefaultToolSettingsTest, BuiltInShapePathsAreWrittenAsThePartGivesThem)
{
    auto settings = Make();
    const std::string square = settings->GetShapeTool(1)->GetXML().GetString();
    // The square's path is written with two decimals per coordinate and runs from corner 523, 78
    // to 717, 272, the box most shapes in the extent test share.
    EXPECT_NE(square.find("M523.00 78.00 L717.00 78.00 L717.00 272.00 L523.00 272.00 "), std::string::npos) << square;
    // The balloons' outlines: one closed path of 195 points, one of 56.
    auto pointsOf = [](const std::string& xml) {
        // Searches everything after ` d="`. The initial M counts as one point and each " L" before
        // the closing quote adds another, so "M1 2 L3 4 L5 6" gives 3.
        const std::string d = xml.substr(xml.find(" d=\"") + 4);
        int count = d.empty() ? 0 : 1;
        for (size_t at = d.find(" L"); at != std::string::npos && at < d.find('"'); at = d.find(" L", at + 1))
            ++count;
        return count;
    };
    const std::string thought = DefaultToolTables::BuiltInShapeXml(13);
    EXPECT_EQ(pointsOf(thought), 195);
    // The thought balloon's path must be closed with " z" just before its quote; the speech
    // balloon's path must not be.
    EXPECT_NE(thought.find(" z\""), std::string::npos) << thought;
    const std::string speech = DefaultToolTables::BuiltInShapeXml(14);
    EXPECT_EQ(pointsOf(speech), 56);
    EXPECT_EQ(speech.find(" z\""), std::string::npos);
}

namespace {

struct MinimumCase
{
    const char* name;
    std::string file;
    Counts counts;
    // Checks on the variants read, beyond the counts.
    std::function<void(CDefaultToolSettings&)> check;
};

// Each case writes one file, then expects counts and an optional extra check. A menu below its
// kind's minimum leaves the built-ins in place, and at or above it the file's items replace them,
// with any surplus kept. The cases show those minimums as 6 pens, 5 fonts, 8 connectors and 15
// shapes; one highlighter is too few and three are kept.
std::vector<MinimumCase> MinimumCases()
{
    auto pens = [](int n) { return Repeat(n, [](int i) { return PenXml(Custom(i)); }); };
    auto fonts = [](int n) { return Repeat(n, [](int i) { return FontXml(10.0f + static_cast<float>(i)); }); };
    auto hilighters = [](int n) { return Repeat(n, [](int i) { return HilighterXml(Custom(i)); }); };
    auto connectors = [](int n) { return Repeat(n, [](int i) { return ConnectorXml(Custom(i)); }); };
    auto shapes = [](int n) { return Repeat(n, [](int) { return ShapeXml(); }); };
    auto firstPenIsCustom = [](CDefaultToolSettings& s) {
        EXPECT_EQ(s.GetPenTool(0)->GetFields().m_colour, Custom(0));
    };
    // Red, 0xFF0000, is built-in pen 1 in the table, while a pen read from a file would carry
    // Custom(1).
    auto firstPenIsBuiltIn = [](CDefaultToolSettings& s) {
        EXPECT_EQ(s.GetPenTool(1)->GetFields().m_colour, 0xFF0000u);
    };
    return {
        {"five pens are too few", File(Menu("pens", pens(5))), {6, 2, 7, 6, 8, 15, 3}, firstPenIsBuiltIn},
        {"seven pens are kept", File(Menu("pens", pens(7))), {7, 2, 7, 6, 8, 15, 3}, firstPenIsCustom},
        {"six pens are kept", File(Menu("pens", pens(6))), {6, 2, 7, 6, 8, 15, 3}, firstPenIsCustom},
        {"five fonts are kept",
         File(Menu("fonts2", fonts(5))),
         {6, 2, 7, 5, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_TRUE(s.GetTextTool(0)->GetFont().m_bold); }},
        {"four fonts are too few",
         File(Menu("fonts2", fonts(4))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_FALSE(s.GetTextTool(0)->GetFont().m_bold); }},
        {"one highlighter is too few",
         File(Menu("hilighters", hilighters(1))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_EQ(s.GetHilighterTool(0)->GetColour(), 0x00FFFFu); }},
        {"three highlighters are kept",
         File(Menu("hilighters", hilighters(3))),
         {6, 3, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_EQ(s.GetHilighterTool(2)->GetColour(), Custom(2)); }},
        {"seven lines are too few",
         File(Menu("connectors", connectors(7))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_EQ(s.GetConnectorTool(0)->GetFields().m_colour, 0x000000u); }},
        {"eight lines are kept",
         File(Menu("connectors", connectors(8))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) { EXPECT_EQ(s.GetConnectorTool(7)->GetFields().m_colour, Custom(7)); }},
        {"fourteen shapes are too few",
         File(Menu("shapes", shapes(14))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) {
             // With fourteen ellipses refused, shape 1 is still the built-in square path, so no
             // ellipse element appears in its XML.
             EXPECT_EQ(std::string(s.GetShapeTool(1)->GetXML().GetString()).find("<ellipse"), std::string::npos);
         }},
        {"sixteen shapes are kept",
         File(Menu("shapes", shapes(16))),
         {6, 2, 7, 6, 8, 16, 3},
         [](CDefaultToolSettings& s) {
             // The file's 16th shape is a generated ellipse, so its colour property reads as the
             // ellipse's green stroke.
             CColorProp colour(PROP_COLOR, 0);
             ASSERT_EQ(s.GetShapeTool(15)->GetProperty(&colour), S_OK);
             EXPECT_EQ(colour.m_value, 0x00FF00u);
         }},
        {"titles match without regard to case",
         File(Menu("PENS", pens(7)) + Menu("Fonts2", fonts(5))),
         {7, 2, 7, 5, 8, 15, 3},
         firstPenIsCustom},
        {"an erasers menu is skipped", File(Menu("erasers", pens(7))), {6, 2, 7, 6, 8, 15, 3}, firstPenIsBuiltIn},
        {"a menu without items is skipped",
         File("<Menu><title>pens</title>" + pens(7) + "</Menu>"),
         {6, 2, 7, 6, 8, 15, 3},
         firstPenIsBuiltIn},
        {"a highlighter among the pens is skipped",
         File(Menu("pens", HilighterXml(0x00FFFF) + pens(7))),
         {7, 2, 7, 6, 8, 15, 3},
         firstPenIsCustom},
        {"a pen among the shapes becomes a shape",
         File(Menu("shapes", PenXml(Custom(0)) + shapes(14))),
         {6, 2, 7, 6, 8, 15, 3},
         [](CDefaultToolSettings& s) {
             // A pen placed in the shapes menu is kept as a pen object and counted among the 15
             // shapes, which meets the shape minimum together with the fourteen ellipses.
             CComPtr<IAnnotation4Base> object = s.GetShapeTool(0)->CreateToolPrototype(nullptr);
             ASSERT_TRUE(object);
             EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_PEN);
         }},
        {"two pens menus add up",
         File(Menu("pens", pens(3)) + Menu("pens", pens(3))),
         {6, 2, 7, 6, 8, 15, 3},
         firstPenIsCustom},
        {"creative pens and erasers are never read", File(Menu("pens", pens(7))), {7, 2, 7, 6, 8, 15, 3}, nullptr},
    };
}

} // namespace

// All cases share one fixture. Each iteration's settings go at the end of the loop body, and the
// next case's WriteFile then replaces whatever they left, so every case starts from its own file.
TEST_F(DefaultToolSettingsTest, MinimumRules)
{
    for (const MinimumCase& c : MinimumCases()) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        auto settings = Make();
        ExpectCounts(*settings, c.counts);
        if (c.check)
            c.check(*settings);
        EXPECT_EQ(ReadFile(), c.file) << "a file that reads is not rewritten before the settings go";
    }
    // None of these files should have led to a failed save being reported.
    EXPECT_TRUE(m_host.reports.empty());
}

TEST_F(DefaultToolSettingsTest, CustomisationsSurviveTheNextStart)
{
    {
        auto settings = Make();
        // The page form keeps opacity to two decimals of 1: 102 is 0.40.
        CPenTool model(Custom(5), 9, 102, DashStyleDot, LineCapNoAnchor, LineCapArrowAnchor, nullptr);
        // Replaces pen variant 2 with the model's prototype. The change reaches disk only when
        // this instance goes at the end of the block.
        settings->ModifyTool(TOOL_PEN, 2, model.GetPrototype());
        CHilighterTool marker(Custom(6), 30, nullptr);
        // The pen kind's indexes run on into the highlighters.
        settings->ModifyTool(TOOL_PEN, 7, marker.GetPrototype());
        CTextTool font(CFontInfo(CAtlString(u"Arial"), 0, 48.0f, false, true, false, Custom(7)), 255);
        settings->ModifyTool(TOOL_TEXT, 5, font.GetPrototype());
    }
    auto settings = Make();
    ExpectCounts(*settings, kBuiltInCounts);
    const CLineToolFields& pen = settings->GetPenTool(2)->GetFields();
    EXPECT_EQ(pen.m_colour, Custom(5));
    EXPECT_EQ(pen.m_width, 9);
    // 0.40 times 255 is exactly 102, so opacity comes back unchanged through the two-decimal form.
    EXPECT_EQ(pen.m_opacity, 102);
    EXPECT_EQ(pen.m_dashStyle, DashStyleDot);
    EXPECT_EQ(pen.m_endCap, LineCapArrowAnchor);
    EXPECT_EQ(settings->GetHilighterTool(1)->GetColour(), Custom(6));
    EXPECT_EQ(settings->GetHilighterTool(1)->GetWidth(), 30);
    EXPECT_FLOAT_EQ(settings->GetTextTool(5)->GetFont().m_size, 48.0f);
    EXPECT_TRUE(settings->GetTextTool(5)->GetFont().m_italic);
    EXPECT_EQ(settings->GetConnectorTool(4)->GetFields().m_width, 15) << "untouched variants read back as written";
    EXPECT_TRUE(m_host.reports.empty());
}

// Unclosed XML, an empty file, a few stray bytes, and a pens menu holding an unclosed fancypen
// group each give the built-ins. The file is then rewritten in full, with the fonts menu present.
TEST_F(DefaultToolSettingsTest, AMalformedFileGivesTheBuiltInsAndIsRewritten)
{
    for (const std::string& bad : {std::string("<pwm><Menu><title>pens"), std::string(""), std::string("\xff\xfe<"),
                                   File(Menu("pens", "<g class=\"fancypen\"><g></g>"))}) {
        WriteFile(bad);
        auto settings = Make();
        ExpectCounts(*settings, kBuiltInCounts);
        const std::string text = ReadFile();
        EXPECT_NE(text, bad);
        EXPECT_NE(text.find("<title>fonts2</title>"), std::string::npos);
    }
    EXPECT_TRUE(m_host.reports.empty());
}

TEST_F(DefaultToolSettingsTest, AReadOnlyFileIsMadeWritableAndRewrittenAtExit)
{
    WriteFile(File(Menu("pens", Repeat(7, [](int i) { return PenXml(Custom(i)); }))));
    // Mode 0444 removes write permission. After the scoped settings go, the owner write bit must
    // be set again and pen 6's change must read back.
    ASSERT_EQ(::chmod(PathText().c_str(), 0444), 0);
    {
        auto settings = Make();
        EXPECT_EQ(settings->GetNumberOfTools(TOOL_PEN), 7u);
        CPenTool model(Custom(40), 5, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
        settings->ModifyTool(TOOL_PEN, 6, model.GetPrototype());
    }
    struct stat status
    {};
    ASSERT_EQ(::stat(PathText().c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IWUSR, 0u);
    auto settings = Make();
    EXPECT_EQ(settings->GetNumberOfTools(TOOL_PEN), 7u);
    EXPECT_EQ(settings->GetPenTool(6)->GetFields().m_colour, Custom(40));
    EXPECT_TRUE(m_host.reports.empty());
}

TEST_F(DefaultToolSettingsTest, ReadingAgainReplacesTheVariants)
{
    WriteFile(File(Menu("pens", Repeat(7, [](int i) { return PenXml(Custom(i)); }))));
    auto settings = Make();
    ASSERT_EQ(settings->GetNumberOfTools(TOOL_PEN), 7u);
    // Reading again replaces the variants rather than appending to them: the pens stay at seven,
    // and pen 6 is still the file's Custom(6).
    EXPECT_EQ(settings->LoadToolBoxFile(), S_OK);
    ExpectCounts(*settings, {7, 2, 7, 6, 8, 15, 3});
    EXPECT_EQ(settings->GetPenTool(6)->GetFields().m_colour, Custom(6));
}

TEST_F(DefaultToolSettingsTest, AFailedWriteIsReportedAndTheUsersFileKept)
{
    const std::string users = File(Menu("pens", Repeat(7, [](int i) { return PenXml(Custom(i)); })));
    WriteFile(users);
    {
        auto settings = Make();
        CPenTool model(Custom(50), 5, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
        settings->ModifyTool(TOOL_PEN, 0, model.GetPrototype());
        // Declared after the settings, the guard is destroyed first, so the size limit is already
        // gone when the settings write at exit.
        FileSizeLimitGuard limit(256);
        ASSERT_TRUE(limit.IsActive());
        // With the 256-byte limit, the explicit save fails with E_DISK_FULL and reports the real
        // path once, and the user's file is left exactly as written.
        EXPECT_EQ(settings->SaveToolboxFile(), E_DISK_FULL);
        ASSERT_EQ(m_host.reports.size(), 1u);
        EXPECT_EQ(m_host.reports[0].first, PathText()) << "never a temporary file instead";
        EXPECT_EQ(settings->GetToolboxFilePath().GetFilePathStringA(), CAtlStringA(PathText().c_str()));
        EXPECT_EQ(ReadFile(), users);
    }
    // The exit's write went through once the limit was lifted; the user's
    // file, never replaced by a half-written one, reads at the next start.
    auto settings = Make();
    EXPECT_EQ(settings->GetNumberOfTools(TOOL_PEN), 7u);
    EXPECT_EQ(settings->GetPenTool(0)->GetFields().m_colour, Custom(50));
}

// A path whose parent is a plain file cannot be created. The failure is reported during
// construction with E_FILE_NOT_FOUND, and LoadToolBoxFile returns the same code.
TEST_F(DefaultToolSettingsTest, AFileThatCannotBeMadeIsReportedAtOnce)
{
    ASSERT_TRUE(m_folder.Write("plainfile", "not a folder"));
    const std::string path = m_folder.U8("plainfile/ToolsMenu.xml");
    auto settings = Make(path);
    ExpectCounts(*settings, kBuiltInCounts);
    ASSERT_EQ(m_host.reports.size(), 1u);
    EXPECT_EQ(m_host.reports[0].first, path);
    EXPECT_EQ(m_host.reports[0].second, E_FILE_NOT_FOUND) << "a path through a plain file";
    EXPECT_EQ(settings->LoadToolBoxFile(), E_FILE_NOT_FOUND) << "the failure of the write after a failed read";
}

// An empty path gives the built-ins and one report during construction. Each explicit save then
// returns E_FAIL and adds another report.
TEST_F(DefaultToolSettingsTest, AnEmptyPathUsesTheBuiltInsAndSavesNothing)
{
    auto settings = Make("");
    ExpectCounts(*settings, kBuiltInCounts);
    ASSERT_EQ(m_host.reports.size(), 1u);
    EXPECT_EQ(settings->SaveToolboxFile(), E_FAIL);
    EXPECT_EQ(m_host.reports.size(), 2u);
}

TEST_F(DefaultToolSettingsTest, CopiesAndAccessorsFollowTheIndexRules)
{
    auto settings = Make();
    // Any index gives the same shared selection tool. With the two held here, its reference count
    // reads 3.
    ToolPtr selection(settings->GetToolCopy(TOOL_SELECT, 0));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetCurrentToolType(), TOOL_SELECT);
    ToolPtr again(settings->GetToolCopy(TOOL_SELECT, 3));
    EXPECT_EQ(again.get(), selection.get()) << "one shared selection tool";
    EXPECT_EQ(selection->GetRefCount(), 3);

    // Every other kind hands out a fresh copy rather than the stored variant, with a reference
    // count of 1.
    ToolPtr pen(settings->GetToolCopy(TOOL_PEN, 4));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetCurrentToolType(), TOOL_PEN);
    EXPECT_NE(pen.get(), settings->GetPenTool(4));
    // As with ModifyTool, a pen-kind index past the six pens runs into the highlighters: index 7
    // is highlighter 7 - 6 = 1.
    ToolPtr marker(settings->GetToolCopy(TOOL_PEN, 7));
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->GetCurrentToolType(), TOOL_HIGHLIGHTER);
    EXPECT_EQ(static_cast<CHilighterTool*>(marker.get())->GetColour(), 0x00FF00u) << "highlighter variant 1";

    EXPECT_EQ(settings->GetToolCopy(TOOL_NONE, 0), nullptr);
    EXPECT_EQ(settings->GetToolCopy(static_cast<TOOL>(9), 0), nullptr);
    // An out-of-range index falls back to variant 0 instead of failing, so pen 99 and shape 15
    // both give variant 0.
    EXPECT_EQ(settings->GetPenTool(99), settings->GetPenTool(0));
    EXPECT_EQ(settings->GetShapeTool(15), settings->GetShapeTool(0));
    for (TOOL kind : {TOOL_HIGHLIGHTER, TOOL_CREATIVE_PEN, TOOL_TEXT, TOOL_CONNECTOR, TOOL_SHAPE, TOOL_ERASER}) {
        ToolPtr copy(settings->GetToolCopy(kind, 0));
        ASSERT_NE(copy, nullptr) << kind;
        EXPECT_EQ(copy->GetCurrentToolType(), kind);
        EXPECT_EQ(copy->GetRefCount(), 1);
    }

    // Kinds that hold no variants are left alone.
    CPenTool model(Custom(1), 5, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    // ModifyTool ignores these kinds, so pen 0 keeps its built-in black.
    for (TOOL kind : {TOOL_NONE, TOOL_SELECT, static_cast<TOOL>(9)})
        settings->ModifyTool(kind, 0, model.GetPrototype());
    EXPECT_EQ(settings->GetPenTool(0)->GetFields().m_colour, 0x000000u);
}

// The file lives under XDG_CONFIG_HOME when that value is an absolute path; a relative value falls
// back to .config under HOME. With both variables unset the path is empty.
TEST(DefaultToolSettingsPathTest, TheFileLivesInTheUsersConfigurationFolder)
{
    {
        EnvironmentGuard environment({{"XDG_CONFIG_HOME", "/somewhere/config"}, {"HOME", "/home/user"}});
        EXPECT_EQ(CToolboxFile::GetUserToolboxFilePath().GetFilePathStringA(),
                  CAtlStringA("/somewhere/config/vantrica/ToolsMenu.xml"));
    }
    {
        EnvironmentGuard environment({{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", "/home/user"}});
        EXPECT_EQ(CToolboxFile::GetUserToolboxFilePath().GetFilePathStringA(),
                  CAtlStringA("/home/user/.config/vantrica/ToolsMenu.xml"));
    }
    {
        EnvironmentGuard environment({{"XDG_CONFIG_HOME", nullptr}, {"HOME", nullptr}});
        EXPECT_TRUE(CToolboxFile::GetUserToolboxFilePath().IsEmptyPath());
    }
}
