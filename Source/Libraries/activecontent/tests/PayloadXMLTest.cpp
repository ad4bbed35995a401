/*
 * Checks the exact XML text that the board-identity, colour, stroke and fill helpers write through
 * a string-backed XML writer. `Written` creates that writer, runs a callback against it, then
 * copies the output and releases the writer. The table of `PayloadCase` values drives one
 * parameterized test per case, named after the case. Two further tests check that stroke and fill
 * contain the same colour element as the colour alone, and that a whole message built from every
 * payload passes `xmllint`.
 */
#include "activecontent/BoardIDData.h"
#include "activecontent/RGBColour.h"

#include "foundation/ORVELXMLWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Runs `write` against a fresh string writer and returns the text it produced, copying it out of
// `get_output` before `Release`.
std::string Written(const std::function<void(IORVELXMLWriter*)>& write)
{
    IORVELXMLWriter* writer = nullptr;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    write(writer);
    const std::string text(writer->get_output());
    writer->Release();
    return text;
}

// A named writing callback and the exact text it must produce; `name` also becomes the generated
// test's suffix.
struct PayloadCase
{
    const char* name;
    std::function<void(IORVELXMLWriter*)> write;
    const char* xml;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const PayloadCase& c)
{
    return out << c.name;
}

// `NegativeIdentity` spells `INT_MIN` as `-2147483647 - 1` because the literal `2147483648` does
// not fit an `int`. `ColourOutOfRangeIsKept` shows that parts outside 0..255 are written
// unchanged, not clamped.
const PayloadCase kPayloads[] = {
    {"Identity", [](IORVELXMLWriter* w) { CBoardIDData(1, 0, 1, 7).toXML(w); },
     "<id>1</id><pid>0</pid><bid>1</bid><tid>7</tid>"},
    {"NegativeIdentity", [](IORVELXMLWriter* w) { CBoardIDData(-1, -2147483647 - 1, 2147483647, -30).toXML(w); },
     "<id>-1</id><pid>-2147483648</pid><bid>2147483647</bid><tid>-30</tid>"},
    {"Colour", [](IORVELXMLWriter* w) { CRGBColour(12, 0, 255).toColorXML(w); },
     "<color><r>12</r><g>0</g><b>255</b></color>"},
    {"ColourOutOfRangeIsKept", [](IORVELXMLWriter* w) { CRGBColour(-5, 256, 1000).toColorXML(w); },
     "<color><r>-5</r><g>256</g><b>1000</b></color>"},
    {"Stroke", [](IORVELXMLWriter* w) { CRGBStroke(CRGBColour(0, 0, 255), 3).toStrokeXML(w); },
     "<stroke><color><r>0</r><g>0</g><b>255</b></color><thickness>3</thickness></stroke>"},
    {"Fill", [](IORVELXMLWriter* w) { CRGBFill(CRGBColour(255, 128, 0), 50).toFillXML(w); },
     "<fill><color><r>255</r><g>128</g><b>0</b></color><opacity>50</opacity></fill>"},
    {"InsideTheCallersElement",
     [](IORVELXMLWriter* w) {
         // The helpers write only their own elements, so the caller opens and closes the enclosing
         // element; they appear in the order called: stroke, fill, then the identity.
         EXPECT_TRUE(SUCCEEDED(w->startElement("OnPenSelect")));
         CRGBStroke(CRGBColour(1, 2, 3), 4).toStrokeXML(w);
         CRGBFill(CRGBColour(5, 6, 7), 8).toFillXML(w);
         CBoardIDData(4, 0, 1, 9).toXML(w);
         EXPECT_TRUE(SUCCEEDED(w->endElement("OnPenSelect")));
     },
     "<OnPenSelect><stroke><color><r>1</r><g>2</g><b>3</b></color><thickness>4</thickness></stroke>"
     "<fill><color><r>5</r><g>6</g><b>7</b></color><opacity>8</opacity></fill>"
     "<id>4</id><pid>0</pid><bid>1</bid><tid>9</tid></OnPenSelect>"},
};

class PayloadXMLTest : public testing::TestWithParam<PayloadCase>
{};

// Compares the whole string, so any extra whitespace or any change of element order fails.
TEST_P(PayloadXMLTest, WritesExactlyTheseBytes)
{
    EXPECT_EQ(Written(GetParam().write), GetParam().xml);
}

// The generator turns each case's name into the test name, so names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Payloads, PayloadXMLTest, testing::ValuesIn(kPayloads),
                         [](const testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });

// The bare colour element, here `<color><r>9</r><g>99</g><b>199</b></color>`, must appear as a
// substring of both the stroke and the fill.
TEST(PayloadXML, StrokeAndFillOfOneColourWriteTheSameColourElement)
{
    const CRGBColour colour(9, 99, 199);
    const std::string stroke = Written([&](IORVELXMLWriter* w) { CRGBStroke(colour, 1).toStrokeXML(w); });
    const std::string fill = Written([&](IORVELXMLWriter* w) { CRGBFill(colour, 1).toFillXML(w); });
    const std::string color = Written([&](IORVELXMLWriter* w) { colour.toColorXML(w); });
    EXPECT_NE(stroke.find(color), std::string::npos);
    EXPECT_NE(fill.find(color), std::string::npos);
}

TEST(PayloadXML, AMessageOfEveryPayloadIsWellFormedForXmllint)
{
    // `command -v` runs through the shell; a nonzero status (not found or no shell) skips rather
    // than fails.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    // A full document with header and root, including a negative fill opacity of -4, which is
    // written as given.
    const std::string xml = Written([](IORVELXMLWriter* w) {
        EXPECT_TRUE(SUCCEEDED(w->OutputXMLHeader()));
        EXPECT_TRUE(SUCCEEDED(w->startElement("OnPenDown")));
        CRGBStroke(CRGBColour(0, 0, 255), 3).toStrokeXML(w);
        CRGBFill(CRGBColour(1, 2, 3), -4).toFillXML(w);
        CBoardIDData(1, 0, 1, 7).toXML(w);
        EXPECT_TRUE(SUCCEEDED(w->endElement("OnPenDown")));
    });
    // `xmllint` reads the document from stdin (`-`), prints nothing because of `--noout`, and its
    // stderr is discarded. `pclose` returns its exit status, where 0 means well-formed.
    FILE* lint = popen("xmllint --noout - 2>/dev/null", "w");
    ASSERT_NE(lint, nullptr);
    std::fwrite(xml.data(), 1, xml.size(), lint);
    EXPECT_EQ(pclose(lint), 0) << xml;
}

} // namespace
