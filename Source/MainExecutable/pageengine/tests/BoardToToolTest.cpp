// The pen-tray converter against a manager that records what it is asked to
// set: which tool each description gives, with which colour, width,
// opacity, dash style, caps and object text, and which stream is active
// afterwards.
#include "pageengine/BoardToTool.h"

#include "pageengine/TestSupport/FakeToolManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {
// Prints the colour as at least six uppercase hex digits, so the table shows the byte order the
// converter produces: "#ffff00" arrives as 00FFFF, with its first and last bytes swapped. A wider
// value, such as the "none" fill, prints all its digits as FFFFFFFF.
std::string Hex(unsigned long colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", colour);
    return text;
}

// Each override first tells the fake which tool kind the stream now has, then appends one text
// entry with the arguments it got. The tests compare the whole joined string, so the order of
// calls and every printed argument count.
class CArgumentsToolManager : public CFakeToolManager
{
public:
    void SetSelectionTool(int stream) override
    {
        SetTool(stream, TOOL_SELECT);
        Note("selection " + std::to_string(stream));
    }
    void SetHilighterTool(int stream, int width, unsigned long colour) override
    {
        SetTool(stream, TOOL_HIGHLIGHTER);
        Note("hilighter " + std::to_string(stream) + " width " + std::to_string(width) + " colour " + Hex(colour));
    }
    void SetPenTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash, eKXLineCap start,
                    eKXLineCap end) override
    {
        SetTool(stream, TOOL_PEN);
        Note("pen " + std::to_string(stream) + Line(colour, width, opacity, dash, start, end));
    }
    void SetEraserTool(int stream, int diameter) override
    {
        SetTool(stream, TOOL_ERASER);
        Note("eraser " + std::to_string(stream) + " diameter " + std::to_string(diameter));
    }
    void SetConnectorTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash, eKXLineCap start,
                          eKXLineCap end) override
    {
        SetTool(stream, TOOL_CONNECTOR);
        Note("line " + std::to_string(stream) + Line(colour, width, opacity, dash, start, end));
    }
    void SetShapeTool(int stream, unsigned long colour, int width, unsigned long fill, int opacity, const char* xml,
                      eKXDashStyle dash) override
    {
        SetTool(stream, TOOL_SHAPE);
        Note("shape " + std::to_string(stream) + " colour " + Hex(colour) + " width " + std::to_string(width) +
             " fill " + Hex(fill) + " opacity " + std::to_string(opacity) + " dash " + std::to_string(dash));
        // Only the shape and fancy-pen setters write text, so after any other call it still holds
        // the last object text.
        text = xml;
    }
    void SetFancyPenTool(int stream, int width, int opacity, const CAtlStringA& xml, KXImage* image) override
    {
        SetTool(stream, TOOL_CREATIVE_PEN);
        Note("fancy " + std::to_string(stream) + " width " + std::to_string(width) + " opacity " +
             std::to_string(opacity) + (image != nullptr ? " image" : ""));
        // Copied with the string's own length rather than up to the first zero byte, so the check
        // sees the whole buffer the converter built.
        text.assign(xml.GetString(), static_cast<size_t>(xml.GetLength()));
    }

    // Entries appear in call order, and the string is empty when the converter called no setter.
    std::string calls;
    std::string text;

private:
    // Shared by the pen and the connector. Dash and caps print as their enum integers, so the
    // expected strings depend on that numbering.
    static std::string Line(unsigned long colour, int width, int opacity, eKXDashStyle dash, eKXLineCap start,
                            eKXLineCap end)
    {
        return " colour " + Hex(colour) + " width " + std::to_string(width) + " opacity " + std::to_string(opacity) +
               " dash " + std::to_string(dash) + " caps " + std::to_string(start) + "," + std::to_string(end);
    }
    // The separator goes only between entries, so one call reads "pen 2 ..." and two read
    // "selection 2; selection 0".
    void Note(const std::string& call) { calls += (calls.empty() ? "" : "; ") + call; }
};

// A converter whose descriptions go to the test's manager.
class CTestBoardToTool : public CBoardToTool
{
public:
    // The base gets nullptr and reaches the manager only through the GetToolManager override. A
    // null manager here makes the conversion return E_UNEXPECTED.
    explicit CTestBoardToTool(IToolManager* manager) : CBoardToTool(nullptr), m_manager(manager) {}

protected:
    IToolManager* GetToolManager() override { return m_manager; }

private:
    IToolManager* m_manager;
};

// One row holds the description text, the joined calls it must produce and the stream expected to
// be active afterwards.
struct tagDESCRIPTION_CASE
{
    const char16_t* xml;
    const char* calls;
    int activeStream;
};

// Google Test finds this printer by argument-dependent lookup, so a failing row is shown by its
// expected calls.
void PrintTo(const tagDESCRIPTION_CASE& description, std::ostream* out)
{
    *out << description.calls;
}

class BoardToToolTableTest : public testing::TestWithParam<tagDESCRIPTION_CASE>
{};

TEST_P(BoardToToolTableTest, GivesTheStreamTheDescribedTool)
{
    CArgumentsToolManager manager;
    // The test starts with stream 7 active, a value no row expects, so the check proves the
    // converter set 2 or 0 rather than leaving a default that happened to match.
    manager.PutActiveInputStream(7);
    CTestBoardToTool converter(&manager);
    ASSERT_EQ(converter.SetToolToStreamFromXML(2, GetParam().xml), S_OK);
    EXPECT_EQ(manager.calls, GetParam().calls);
    EXPECT_EQ(manager.GetActiveInputStream(), GetParam().activeStream);
}

// The board's opacities: 0.5 (within 0.0001) marks the highlighter; any
// other fraction is the pen's opacity times 255, truncated.
const tagDESCRIPTION_CASE kDescriptions[] = {
    {u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.5\"/>", "hilighter 2 width 21 colour 00FFFF", 2},
    {u"<polyline stroke=\"#ffff00\" stroke-width=\"21\" opacity=\"0.50005\"/>", "hilighter 2 width 21 colour 00FFFF",
     2},
    {u"<polyline stroke=\"#00ff00\" opacity=\"0.5\"/>", "hilighter 2 width 0 colour 00FF00", 2},
    {u"<polyline stroke=\"#0000ff\" stroke-width=\"3\" opacity=\"0.6\"/>",
     "pen 2 colour FF0000 width 3 opacity 153 dash 0 caps 16,16", 2},
    {u"<polyline stroke=\"#ff0000\" stroke-width=\"3\" opacity=\"0.5002\"/>",
     "pen 2 colour 0000FF width 3 opacity 127 dash 0 caps 16,16", 2},
    {u"<polyline stroke=\"#ff0000\" stroke-width=\"6\" stroke-dasharray=\"18,6\" marker-start=\"url(#Circle)\" "
     u"marker-end=\"url(#ArrowEnd)\"/>",
     "pen 2 colour 0000FF width 6 opacity 255 dash 1 caps 18,20", 2},
    {u"<polyline/>", "pen 2 colour 000000 width 0 opacity 255 dash 0 caps 16,16", 2},
    // Unreadable or out-of-range opacities: the default, or the range's end.
    {u"<polyline opacity=\"\"/>", "pen 2 colour 000000 width 0 opacity 255 dash 0 caps 16,16", 2},
    {u"<polyline opacity=\"nan\"/>", "pen 2 colour 000000 width 0 opacity 255 dash 0 caps 16,16", 2},
    {u"<polyline opacity=\"7\"/>", "pen 2 colour 000000 width 0 opacity 255 dash 0 caps 16,16", 2},
    {u"<polyline opacity=\"-1\"/>", "pen 2 colour 000000 width 0 opacity 0 dash 0 caps 16,16", 2},
    {u"<eraser_tool stroke-width=\"75\"/>", "eraser 2 diameter 75", 2},
    {u"<eraser_tool/>", "eraser 2 diameter 0", 2},
    {u"<line stroke=\"#32cd32\" stroke-width=\"6\" opacity=\"0.25\" stroke-dasharray=\"6,6\" "
     u"marker-start=\"url(#Square)\" marker-end=\"url(#Diamond)\"/>",
     "line 2 colour 32CD32 width 6 opacity 63 dash 2 caps 17,19", 2},
    {u"<line/>", "line 2 colour 000000 width 0 opacity 255 dash 0 caps 16,16", 2},
    {u"<g class=\"fancypen\" stroke-width=\"12\" totalwidth=\"30\" opacity=\"0.8\"/>", "fancy 2 width 12 opacity 204",
     2},
    {u"<g class=\"fancypen\" totalwidth=\"30\"/>", "fancy 2 width 30 opacity 255", 2},
    {u"<g class=\"fancypen\"/>", "fancy 2 width 1 opacity 255", 2},
    {u"<ellipse cx=\"5\" cy=\"5\" rx=\"4\" ry=\"4\" stroke=\"#000080\" fill=\"#ffff00\" stroke-width=\"2\"/>",
     "shape 2 colour 800000 width 2 fill 00FFFF opacity 255 dash 0", 2},
    {u"<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\" fill=\"none\" opacity=\"0.4\"/>",
     "shape 2 colour 000000 width 0 fill FFFFFFFF opacity 102 dash 0", 2},
    {u"<polygon points=\"0,0 10,0 5,8\" stroke=\"#ff0000\" stroke-width=\"4\" stroke-dasharray=\"12,4,4,4\"/>",
     "shape 2 colour 0000FF width 4 fill 000000 opacity 255 dash 3", 2},
    {u"<path d=\"M0.00 0.00 L10.00 0.00 L5.00 8.00 \" fill-rule=\"evenodd\" stroke-width=\"3\"/>",
     "shape 2 colour 000000 width 3 fill 000000 opacity 255 dash 0", 2},
    {u"<no_tool/>", "selection 2; selection 0", 0},
    {u"<circle cx=\"1\" cy=\"1\" r=\"1\"/>", "selection 2; selection 0", 0},
    {u"<?xml version=\"1.0\"?><polyline stroke-width=\"3\"/>",
     "pen 2 colour 000000 width 3 opacity 255 dash 0 caps 16,16", 2},
};
// Worked values: opacity 0.6 gives 0.6 × 255 = 153. 0.5002 is 0.0002 from 0.5, so it goes to the
// pen as 127.55, truncated to 127, while 0.50005 is within 0.0001 and stays a highlighter. 7
// clamps to 255 and -1 to 0. A fancy pen takes stroke-width 12 before totalwidth 30, and 1 when
// neither is given.
INSTANTIATE_TEST_SUITE_P(PenTray, BoardToToolTableTest, testing::ValuesIn(kDescriptions));

// The selection tool leaves stream 0 active even when stream 3 was asked for, while any other tool
// makes the given stream active.
TEST(BoardToToolTest, MakesTheStreamActiveUnlessItGotTheSelectionTool)
{
    CArgumentsToolManager manager;
    CTestBoardToTool converter(&manager);
    ASSERT_EQ(converter.SetToolToStreamFromXML(2, u"<polyline stroke-width=\"3\"/>"), S_OK);
    EXPECT_EQ(manager.GetActiveInputStream(), 2);
    ASSERT_EQ(converter.SetToolToStreamFromXML(3, u"<no_tool/>"), S_OK);
    EXPECT_EQ(manager.GetActiveInputStream(), 0);
}

TEST(BoardToToolTest, TextThatIsNotXmlGivesTheParsersCodeAndChangesNothing)
{
    // The texts are empty, prose, an unclosed tag, mismatched tags and a lone comment with no
    // element. Each must give E_INVALIDARG with no setter called and stream 5 still active.
    for (const char16_t* text : {u"", u"not xml", u"<polyline stroke-width=\"3\"", u"<a></b>", u"<!-- only -->"}) {
        CArgumentsToolManager manager;
        manager.PutActiveInputStream(5);
        CTestBoardToTool converter(&manager);
        EXPECT_EQ(converter.SetToolToStreamFromXML(2, text), E_INVALIDARG);
        EXPECT_EQ(manager.calls, "");
        EXPECT_EQ(manager.GetActiveInputStream(), 5);
    }
    CArgumentsToolManager manager;
    CTestBoardToTool converter(&manager);
    // A null pointer fails the same way.
    EXPECT_EQ(converter.SetToolToStreamFromXML(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(manager.calls, "");
}

TEST(BoardToToolTest, ElementNamesMatchExactly)
{
    // A name that differs only in case counts as an unknown element and takes the selection path,
    // like <no_tool/>.
    for (const char16_t* text : {u"<Polyline stroke-width=\"3\"/>", u"<LINE/>", u"<G/>"}) {
        CArgumentsToolManager manager;
        CTestBoardToTool converter(&manager);
        ASSERT_EQ(converter.SetToolToStreamFromXML(4, text), S_OK);
        EXPECT_EQ(manager.calls, "selection 4; selection 0");
    }
}

TEST(BoardToToolTest, ObjectTextKeepsCharactersBeyondLatin1AsUtf8)
{
    CArgumentsToolManager manager;
    CTestBoardToTool converter(&manager);
    // The title mixes a Latin-1 letter with characters above it. One of them lies outside the
    // Basic Multilingual Plane, so it is a surrogate pair in the UTF-16 input. The expected object
    // text holds the same title in UTF-8, with four bytes for that last character.
    ASSERT_EQ(converter.SetToolToStreamFromXML(
                  1, u"<g class=\"fancypen\" stroke-width=\"8\" title=\"Stift \u00fc \u20ac \u65e5\U0001F58A\"/>"),
              S_OK);
    EXPECT_EQ(manager.calls, "fancy 1 width 8 opacity 255");
    EXPECT_NE(manager.text.find("title=\"Stift \xC3\xBC \xE2\x82\xAC \xE6\x97\xA5\xF0\x9F\x96\x8A\""),
              std::string::npos)
        << manager.text;

    // A path shape's text is also UTF-8: the single character becomes a two-byte sequence.
    ASSERT_EQ(converter.SetToolToStreamFromXML(1, u"<path d=\"M0 0 L1 1 \" title=\"\u0394\"/>"), S_OK);
    EXPECT_NE(manager.text.find("title=\"\xCE\x94\""), std::string::npos) << manager.text;
}

TEST(BoardToToolTest, ObjectTextIsTheBoardsElement)
{
    CArgumentsToolManager manager;
    CTestBoardToTool converter(&manager);
    ASSERT_EQ(converter.SetToolToStreamFromXML(
                  2, u"<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\"><g class=\"penink\" inkstyle=\"1\" "
                     u"order=\"1\"><polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\"/></g></g>"),
              S_OK);
    // rfind starting at 0 works as a starts-with test. The object text must begin with the outer
    // fancypen element exactly as given, attributes in order, and the nested polyline must be kept
    // inside it.
    EXPECT_EQ(manager.text.rfind("<g class=\"fancypen\" pentype=\"1\" stroke-width=\"12\">", 0), 0u) << manager.text;
    // The search stops before the tag closes, so it holds however the serializer ends the empty
    // element.
    EXPECT_NE(manager.text.find("<polyline points=\"0.0,0.0 100.0,100.0\" fill=\"none\""), std::string::npos);
}

TEST(BoardToToolTest, ALoneSurrogateDoesNotEndTheDescription)
{
    CArgumentsToolManager manager;
    CTestBoardToTool converter(&manager);
    // Built as an array because a u"" literal cannot spell a lone surrogate such as 0xD800. The
    // final 0 ends the text.
    const char16_t text[] = {u'<', u'e',   u'l', u'l', u'i', u'p', u's', u'e', u' ', u't', u'=',
                             u'"', 0xD800, u'"', u' ', u'f', u'i', u'l', u'l', u'=', u'"', u'#',
                             u'f', u'f',   u'0', u'0', u'0', u'0', u'"', u'/', u'>', 0};
    ASSERT_EQ(converter.SetToolToStreamFromXML(2, text), S_OK);
    // The fill after the bad attribute is still read: "#ff0000" gives 0000FF.
    EXPECT_EQ(manager.calls, "shape 2 colour 000000 width 0 fill 0000FF opacity 255 dash 0");
    // The lone surrogate comes out as the UTF-8 bytes of U+FFFD, EF BF BD.
    EXPECT_NE(manager.text.find("t=\"\xEF\xBF\xBD\""), std::string::npos) << manager.text;
}

TEST(BoardToToolTest, WithoutAToolManagerNothingIsConverted)
{
    CTestBoardToTool converter(nullptr);
    EXPECT_EQ(converter.SetToolToStreamFromXML(2, u"<polyline/>"), E_UNEXPECTED);
}
} // namespace
