/*
 * Checks how CPatternUtility writes a parsed pattern through an XML writer. A group whose drawn
 * height strays from the pattern's height gains a zero-width rectangle, and the main pattern's
 * lines are repeated across a page width. Checked runs CheckPattern and returns the writer's text.
 * Unchanged serializes the same element with GetNodeXML, so each expected string is the unchanged
 * text with the added elements inserted before "</g>".
 */
#include "converter/PatternUtility.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include "TestSupport/DecimalCommaLocale.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

using namespace ZRK;

namespace {

// The pattern mended and written, as the page capture receives it.
std::string Checked(const std::string& pattern)
{
    TiXmlDocument document;
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, pattern.c_str()), S_OK) << pattern;
    // The writer is made on a string and released by hand once its output has been copied.
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(CPatternUtility::CheckPattern(&document, writer), S_OK);
    const CAtlStringA text = writer->get_output();
    writer->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The same pattern as the writer gives it back unmended.
std::string Unchanged(const std::string& pattern)
{
    TiXmlDocument document;
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, pattern.c_str()), S_OK);
    CAtlStringA text;
    EXPECT_EQ(CXMLElementReader::GetNodeXML(document.FirstChildElement(), text), S_OK);
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The rectangle added to a mended group; its height of 20 is the pattern height every Tile case
// uses.
const char kRect[] = "<rect x=\"0\" y=\"0\" style=\"fill:none;fill-opacity:0.0;\" height=\"20\" width=\"0\"/>";

std::string Tile(const char* height, int drawnHeight)
{
    // A pattern 40 wide with the given height attribute text, holding one rectangle drawn
    // drawnHeight high.
    return std::string("<pattern id=\"tile\" width=\"40\"") + height + "><g class=\"group\">" +
           "<rect x=\"0\" y=\"0\" width=\"40\" height=\"" + std::to_string(drawnHeight) +
           "\" fill=\"#ff0000\"/></g></pattern>";
}

TEST(PatternUtilityTest, AddsTheZeroWidthRectangleOnlyBeyondTheTolerance)
{
    const struct
    {
        int drawn;
        bool mended;
    } cases[] = {{21, false}, {22, false}, {18, false}, {23, true}, {17, true}, {10, true}, {200, true}};
    for (const auto& c : cases) {
        const std::string tile = Tile(" height=\"20\"", c.drawn);
        const std::string written = Checked(tile);
        std::string expected = Unchanged(tile);
        if (c.mended)
            expected.insert(expected.find("</g>"), kRect);
        EXPECT_EQ(written, expected) << c.drawn;
    }
}

TEST(PatternUtilityTest, PatternsWithoutHeightOrGroupAreWrittenAsTheyStand)
{
    // No height, an empty height, no group, an empty group, or a group with no rectangle: nothing
    // is added.
    for (const std::string& tile :
         {Tile("", 5), Tile(" height=\"\"", 5), std::string("<pattern height=\"20\"><rect width=\"4\"/></pattern>"),
          std::string("<pattern height=\"20\"><g/></pattern>"),
          std::string("<pattern height=\"20\"><g><line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"1\"/></g></pattern>")})
        EXPECT_EQ(Checked(tile), Unchanged(tile)) << tile;
}

TEST(PatternUtilityTest, RepeatsTheMainPatternsLinesAcrossThePage)
{
    DecimalCommaLocale locale;
    // The expected numbers use '.', so under a decimal-comma locale this checks that numbers are
    // read and written without the locale's separator.
    if (!locale.IsActive())
        GTEST_SKIP() << kDecimalCommaLocaleMissing;
    // Both lines are repeated with their children, title included, and the rectangle is not.
    const std::string main = "<pattern id=\"mainpattern\" width=\"100\" height=\"30\"><g>"
                             "<line x1=\"10\" y1=\"0\" x2=\"10\" y2=\"30\" stroke=\"#0000ff\"/>"
                             "<rect x=\"0\" y=\"0\" width=\"100\" height=\"30\"/>"
                             "<line x1=\"2.6\" y1=\"5\" x2=\"42.2\" y2=\"5\"><title>t</title></line></g></pattern>";
    std::string expected = Unchanged(main);
    std::string copies;
    // Copies sit at offsets 100 to 700 in steps of the width, and each x is written with six
    // decimals; all copies of the first line come before those of the second.
    for (int k = 100; k < 800; k += 100) {
        const std::string x = std::to_string(k + 10) + ".000000";
        copies += "<line x1=\"" + x + "\" y1=\"0\" x2=\"" + x + "\" y2=\"30\" stroke=\"#0000ff\"/>";
    }
    // Fractional x values come out rounded up: 2.6 at offset 100 gives 103.000000, and 42.2 gives
    // 143.000000.
    for (int k = 100; k < 800; k += 100)
        copies += "<line x1=\"" + std::to_string(k + 3) + ".000000\" y1=\"5\" x2=\"" + std::to_string(k + 43) +
                  ".000000\" y2=\"5\"><title>t</title></line>";
    expected.insert(expected.find("</g>"), copies);
    EXPECT_EQ(Checked(main), expected);
}

TEST(PatternUtilityTest, WidthsThatGainNoCopies)
{
    // Widths of 1 and below, and from 800 up, gain no copies, nor does another pattern id or a
    // missing width; "mainpattern" above and "MainPattern" here both count.
    for (const char* width : {"1", "0", "-100", "800", "801", "100000"}) {
        const std::string main = std::string("<pattern id=\"MainPattern\" width=\"") + width +
                                 "\"><g><line x1=\"10\" x2=\"10\"/></g></pattern>";
        EXPECT_EQ(Checked(main), Unchanged(main)) << width;
    }
    const std::string other = "<pattern id=\"OtherPattern\" width=\"100\"><g><line x1=\"10\" x2=\"10\"/></g></pattern>";
    EXPECT_EQ(Checked(other), Unchanged(other));
    const std::string noWidth = "<pattern id=\"MainPattern\"><g><line x1=\"10\" x2=\"10\"/></g></pattern>";
    EXPECT_EQ(Checked(noWidth), Unchanged(noWidth));
}

TEST(PatternUtilityTest, CountsCopiesUpToThePageWidth)
{
    const struct
    {
        LONG width;
        size_t copies;
    } cases[] = {{2, 399}, {3, 266}, {399, 2}, {400, 1}, {401, 1}, {799, 1}};
    for (const auto& c : cases) {
        TiXmlDocument document;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<g><line x1=\"0\" x2=\"1\"/></g>"), S_OK);
        EXPECT_EQ(CPatternUtility::FixMainPattern(document.FirstChildElement(), c.width), S_OK);
        size_t lines = 0;
        for (TiXmlElement* e = document.FirstChildElement()->FirstChildElement(); e; e = e->NextSiblingElement())
            ++lines;
        EXPECT_EQ(lines, 1 + c.copies) << c.width;
    }
}

TEST(PatternUtilityTest, LinesBeyondAnyPageAreNotRepeated)
{
    // x values as large as 1e30, -3e38 or 1e999, nan, or empty leave the pattern unchanged, so no
    // copy is made.
    for (const char* line :
         {"<line x1=\"1e30\" x2=\"1\"/>", "<line x1=\"1\" x2=\"-3e38\"/>", "<line x1=\"1e999\" x2=\"1\"/>",
          "<line x1=\"nan\" x2=\"1\"/>", "<line x1=\"\" x2=\"1\"/>"}) {
        const std::string main = std::string("<pattern id=\"MainPattern\" width=\"100\"><g>") + line + "</g></pattern>";
        EXPECT_EQ(Checked(main), Unchanged(main)) << line;
    }
}

TEST(PatternUtilityTest, ClosesTheWritersOpenTagAndRefusesMissingInput)
{
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<pattern id=\"p\"/>"), S_OK);
    IORVELXMLWriter* writer = nullptr;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    // The writer is left inside an open defs start tag.
    ASSERT_EQ(writer->startElement("defs"), S_OK);
    EXPECT_EQ(CPatternUtility::CheckPattern(&document, writer), S_OK);
    // CheckPattern closes that start tag before writing the pattern, so the output reads "<defs>"
    // followed by the pattern.
    EXPECT_EQ(std::string(writer->get_output().GetString()), "<defs>" + Unchanged("<pattern id=\"p\"/>"));
    TiXmlDocument empty;
    // A document with no element is refused like a null one.
    EXPECT_EQ(CPatternUtility::CheckPattern(&empty, writer), E_INVALIDARG);
    EXPECT_EQ(CPatternUtility::CheckPattern(nullptr, writer), E_INVALIDARG);
    EXPECT_EQ(CPatternUtility::CheckPattern(&document, nullptr), E_INVALIDARG);
    writer->Release();
    EXPECT_EQ(CPatternUtility::CheckPatternHeight(nullptr), E_INVALIDARG);
    EXPECT_EQ(CPatternUtility::CheckForMainPattern(nullptr), E_INVALIDARG);
    EXPECT_EQ(CPatternUtility::FixMainPattern(nullptr, 100), E_INVALIDARG);
}

} // namespace
