/*
 * Checks the three text escapers used by HTML export against fixed inputs. XMLText escapes markup
 * and replaces what XML cannot hold, URLPathSegment percent-encodes path text, and ScriptString
 * escapes text for a JavaScript string. The first two are compared byte for byte with expected
 * UTF-8. For ScriptString, one test checks that no terminating sequence survives, and another has
 * a script run by the fixture evaluate the escaped literals and report their UTF-16 code units.
 */
#include "libVantricaDocument/HTMLExportText.h"

#include "HTMLExportFixture.h"

#include <gtest/gtest.h>

namespace {

// One input as UTF-16, the form the exporter receives through CAtlString, and the exact UTF-8
// bytes it must become.
struct TextCase
{
    std::u16string text;
    std::string expected;
};

TEST(HTMLExportText, XMLTextEscapesMarkupAndReplacesWhatXMLForbids)
{
    // Tab, LF and CR are kept, while other C0 controls such as bell become U+FFFD (EF BF BD). The
    // bell literal is split so that \x07 is not read together with the following n as one longer
    // hex escape. The double quote is escaped but the apostrophe is not. In ]]> only the > is
    // escaped, which is enough to break the sequence.
    const TextCase cases[] = {
        {u"Plain text", "Plain text"},
        {u"& < > \" '", "&amp; &lt; &gt; &quot; '"},
        {u"]]> </script>", "]]&gt; &lt;/script&gt;"},
        {u"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {u"bell\x07"
         u"nul",
         "bell\xEF\xBF\xBDnul"},
        {u"\xE9t\xE9 \x4E2D", "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        // Unpaired surrogates and the two noncharacters XML leaves out.
        {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD"
                                                         "b"},
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xFFFE)) + char16_t(0xFFFF), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // The length is passed explicitly so the CAtlString holds exactly the test's units. Streaming
    // the expected text names the case that failed.
    for (const TextCase& c : cases)
        EXPECT_EQ(HTMLExportText::XMLText(CAtlString(c.text.data(), static_cast<int>(c.text.size()))), c.expected)
            << c.expected;
    // Bytes that are no UTF-8 are replaced too.
    EXPECT_EQ(HTMLExportText::XMLText(std::string_view("a\xFF<")), "a\xEF\xBF\xBD&lt;");
}

TEST(HTMLExportText, URLPathSegmentEncodesOnlyWhatChangesAnAddress)
{
    // Only %, #, ?, :, backslash, controls and DEL are encoded, and % becomes %25 so a literal
    // percent is not read as an escape. HTML-special characters and non-ASCII (as raw UTF-8) pass
    // through.
    const TextCase cases[] = {
        {u"My Lesson", "My Lesson"},
        {u"a%b#c?d:e\\f", "a%25b%23c%3Fd%3Ae%5Cf"},
        {u"line\nbreak\x7F", "line%0Abreak%7F"},
        {u"&<\"';", "&<\"';"},
        {u"\xE9", "\xC3\xA9"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(HTMLExportText::URLPathSegment(CAtlString(c.text.data(), static_cast<int>(c.text.size()))),
                  c.expected)
            << c.expected;
}

TEST(HTMLExportText, ScriptStringsCannotEndTheirStringCdataOrScript)
{
    // The inputs hold each sequence that could end a quoted string, a CDATA section or a script
    // element, plus raw line breaks and U+2028/U+2029 in UTF-8, which JavaScript treats as line
    // terminators.
    for (const std::string_view text :
         {std::string_view("\"'\\"), std::string_view("]]>"), std::string_view("</script>"), std::string_view("<!--"),
          std::string_view("\n\r\t\x01"), std::string_view("\xE2\x80\xA8\xE2\x80\xA9")}) {
        const std::string escaped = HTMLExportText::ScriptString(text);
        for (const char* forbidden : {"\"", "'", "]]>", "</", "<!--", "\n", "\r", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
            // Every quote and backslash that remains is escaped.
            if (std::string_view(forbidden) == "\"" || std::string_view(forbidden) == "'") {
                // Searching again from at + 1 visits every occurrence, and each one must follow a
                // backslash.
                for (size_t at = escaped.find(forbidden); at != std::string::npos; at = escaped.find(forbidden, at + 1))
                    EXPECT_EQ(escaped[at - 1], '\\') << escaped;
                continue;
            }
            EXPECT_EQ(escaped.find(forbidden), std::string::npos) << escaped;
        }
    }
    // Non-ASCII UTF-8 other than the two separators passes through unchanged.
    EXPECT_EQ(HTMLExportText::ScriptString(std::string_view("plain \xC3\xA9t\xC3\xA9")), "plain \xC3\xA9t\xC3\xA9");
}

// Node reads every string back unit for unit, unpaired surrogates included.
class ScriptStringRoundTripTest : public HTMLExportTest
{};

TEST_F(ScriptStringRoundTripTest, NodeReadsBackEveryUnit)
{
    const std::u16string texts[] = {
        u"\";alert(1);//",
        u"\\\" \\' \\\\",
        u"]]> </script> <!-- -->",
        std::u16string(u"controls \x01\x1F\x7F\x85 end"),
        u"\x2028\x2029",
        std::u16string(u"lone ") + char16_t(0xD83D) + u" and " + char16_t(0xDE00) + u" pair \U0001F600",
        std::u16string(1, char16_t(0xFFFE)) + char16_t(0xFFFF),
        std::u16string(u"nul") + char16_t(0) + u"after",
    };
    // Each escaped text goes between double quotes in one array literal, and the trailing comma
    // before ] is valid JavaScript.
    std::string script = "var texts = [";
    std::string expected;
    for (const std::u16string& text : texts) {
        script += "\"" + HTMLExportText::ScriptString(CAtlString(text.data(), static_cast<int>(text.size()))) + "\",";
        std::string units;
        for (char16_t unit : text)
            units += (units.empty() ? "" : ",") + std::to_string(unit);
        expected += "units=" + Hex(units) + "\n";
    }
    script += "];";
    // charCodeAt at every index compares unpaired surrogates, NUL and noncharacters unit by unit
    // rather than as decoded text.
    const std::string out =
        RunScript(script, "texts.forEach(function (t) { var u = []; for (var i = 0; i < t.length; i++) "
                          "u.push(t.charCodeAt(i)); print('units', u.join(',')); });");
    EXPECT_EQ(out, expected);
}

} // namespace
