// The text of property lists: what the reader refuses because the writer
// could not write it back (characters XML 1.0 cannot carry, as they stand or
// as references), and that everything else it reads is written back to the
// same values, in a file that XML's own checker takes.
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "TestStrings.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Places value, unescaped, as the string under key "k" in a one-entry dictionary, the layout
// ReadValue looks for. The caller writes any references or markup itself.
std::string InString(const std::string& value)
{
    return "<plist><dict><key>k</key><string>" + value + "</string></dict></plist>";
}

// Places key, unescaped, as the only key of a one-entry dictionary whose value is "v", the layout
// ReadKey expects.
std::string InKey(const std::string& key)
{
    return "<plist><dict><key>" + key + "</key><string>v</string></dict></plist>";
}

// The one string of a dictionary read from text (the value of "k", or the
// one key), or nothing with the reader's error.
struct ReadText
{
    // The whole parsed list, released with the ReadText. It is null when the reader refused the
    // text.
    CFHolder<CFTypeRef> list;
    // Stays empty whenever no string of the expected shape was found, so the tests check list
    // before comparing it.
    std::u16string text;
    // Filled by the reader through the pointer passed to CFPropertyListCreateFromXMLText.
    std::string error;
};

// Parses xml and copies the units only when the root is a dictionary whose "k" maps to a string.
// Any other shape leaves text empty while list stays set.
ReadText ReadValue(const std::string& xml)
{
    ReadText read;
    read.list = CFHolder<CFTypeRef>(CFPropertyListCreateFromXMLText(xml, &read.error));
    if (read.list && CFGetTypeID(read.list.Get()) == CFDictionaryGetTypeID()) {
        CFTypeRef value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(read.list.Get()), Str("k").Get());
        if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID())
            read.text = CFStringCopyUnits(static_cast<CFStringRef>(value));
    }
    return read;
}

// Parses xml and takes the single key of a dictionary with exactly one entry. The count check is
// what makes the one-slot key variable below big enough.
ReadText ReadKey(const std::string& xml)
{
    ReadText read;
    read.list = CFHolder<CFTypeRef>(CFPropertyListCreateFromXMLText(xml, &read.error));
    if (read.list && CFGetTypeID(read.list.Get()) == CFDictionaryGetTypeID() &&
        CFDictionaryGetCount(static_cast<CFDictionaryRef>(read.list.Get())) == 1) {
        CFTypeRef key = nullptr;
        // Passing null for the values asks for the keys alone, here the one key.
        CFDictionaryGetKeysAndValues(static_cast<CFDictionaryRef>(read.list.Get()), &key, nullptr);
        // The key is cast without a type check and is assumed to be a string.
        read.text = CFStringCopyUnits(static_cast<CFStringRef>(key));
    }
    return read;
}

// One text the reader must reject, with a name printed beside any failing expectation.
struct RefusedCase
{
    const char* name;
    std::string xml;
};

// Two tests share each input: the reader must reject it, and xmllint must reject it too. Literals
// are split where a hex escape would otherwise take in the following letter, as in "a\x0E" "b".
const RefusedCase kRefused[] = {
    {"a raw control character in a string", InString("a\x0E"
                                                     "b")},
    {"a reference to a control character in a string", InString("a&#14;b")},
    {"a hexadecimal reference", InString("&#x1F;")},
    {"a reference to zero", InString("a&#0;b")},
    {"a raw escape", InString("\x1B[0m")},
    {"a raw U+FFFE", InString("\xEF\xBF\xBE")},
    {"a reference to U+FFFF", InString("&#xFFFF;")},
    {"a reference to a surrogate", InString("&#xD800;")},
    {"a reference beyond Unicode", InString("&#x110000;")},
    {"a raw control character in a key", InKey("a\x01")},
    {"a reference in a key", InKey("&#14;")},
    {"a raw control character in a preserved value", "<plist><dict><key>k</key><data>\x0E</data></dict></plist>"},
    {"a reference in a preserved value", "<plist><dict><key>k</key><date>&#27;</date></dict></plist>"},
    {"a reference in an attribute", "<plist><dict><key>k</key><array a=\"&#14;\"/></dict></plist>"},
    {"a raw control character outside any value", "<plist><!-- \x0E --><dict/></plist>"},
    {"bytes that are not UTF-8 outside any value", "<plist><!-- \xFF --><dict/></plist>"},
    {"an element name XML does not allow", "<plist><array><a\xC2\xA0"
                                           "b/></array></plist>"},
};

// A refusal must give both a null list and a non-empty message, so no input is dropped silently.
TEST(CFPropertyListText, RefusesCharactersXmlCannotCarry)
{
    for (const RefusedCase& c : kRefused) {
        std::string error;
        CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(c.xml, &error));
        EXPECT_FALSE(parsed) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Writes each refused case to a scratch file and expects xmllint to fail on it, so every text the
// reader rejects is also not well-formed XML. The test is skipped where xmllint is absent.
TEST(CFPropertyListText, RefusesWhatXmllintRefuses)
{
    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.IsReady());
    for (const RefusedCase& c : kRefused) {
        // The same file name is overwritten for each case. A failed write stops the test rather
        // than let xmllint check the previous case's file.
        ASSERT_TRUE(scratch.Write("refused.plist", c.xml));
        // --noout suppresses the echoed document, and only the exit status that std::system
        // returns is compared with zero.
        EXPECT_NE(RunQuietly("xmllint --noout " + Quote(scratch.U8("refused.plist"))), 0) << c.name;
    }
}

// One string as written and as read. The round-trip test uses each case both as a value and as a
// key.
struct TextCase
{
    const char* name;
    std::string xml;     // as it stands in the file
    std::u16string text; // as read
};

// XML turns raw carriage returns into line feeds, so "a\rb\r\nc\n\rd" reads as a, b, c, an empty
// line, d, joined by line feeds only. The reference form keeps each return, so the writer has to
// emit returns as references for them to read back.
const TextCase kTexts[] = {
    {"plain", "cats", u"cats"},
    {"tab and line feed", "a\tb\nc", u"a\tb\nc"},
    {"carriage returns as references", "a&#13;b&#13;&#10;c", u"a\rb\r\nc"},
    {"raw carriage returns, as XML reads them", "a\rb\r\nc\n\rd", u"a\nb\nc\n\nd"},
    {"carriage return alone", "&#13;", u"\r"},
    {"accents, other scripts, emoji", "caf\xC3\xA9 \xC3\x9F \xE6\xBC\xA2 \xF0\x9F\x98\x80",
     u"caf\u00E9 \u00DF \u6F22 \U0001F600"},
    {"the replacement character", "\xEF\xBF\xBD and &#xFFFD;", u"\uFFFD and \uFFFD"},
    {"the characters beside those refused", "&#xD7FF;&#xE000;&#x10FFFF;&#32;", u"\uD7FF\uE000\U0010FFFF "},
    {"markup characters", "&lt;b&gt; &amp; \" ' ]]&gt;", u"<b> & \" ' ]]>"},
    {"one blank", " ", u" "},
    {"one tab", "\t", u"\t"},
    {"blanks in CDATA", "<![CDATA[ \t ]]>", u" \t "},
    {"text in CDATA", "<![CDATA[<b> & ]]>", u"<b> & "},
    {"leading and trailing blanks", "  a  ", u"  a  "},
    {"empty", "", u""},
};

// For each text, as a string and as a key: read it and check the units, write it, read it again
// and require the same units, then an equal list, then identical bytes from a second write.
TEST(CFPropertyListText, TextReadIsWrittenBackTheSame)
{
    for (const TextCase& c : kTexts) {
        for (const bool key : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (key ? " (key)" : " (string)"));
            const ReadText read = key ? ReadKey(InKey(c.xml)) : ReadValue(InString(c.xml));
            ASSERT_TRUE(read.list) << read.error;
            EXPECT_EQ(read.text, c.text);
            // The written layout need not match the input text. It only has to read back to the
            // same value.
            const std::string written = CFPropertyListCreateXMLText(read.list.Get());
            const ReadText again = key ? ReadKey(written) : ReadValue(written);
            ASSERT_TRUE(again.list) << again.error << "\n" << written;
            EXPECT_EQ(again.text, c.text) << written;
            EXPECT_TRUE(CFPropertyListEqual(read.list.Get(), again.list.Get())) << written;
            // Writing the reread list gives the same bytes, so after the first round the text no
            // longer changes.
            EXPECT_EQ(CFPropertyListCreateXMLText(again.list.Get()), written);
        }
    }
}

// Elements kept as read (data, booleans, arrays with attributes) must appear in the written file
// in the form given in written, and must read back to an equal list.
TEST(CFPropertyListText, PreservedElementsAreWrittenBackAsRead)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::string written; // the preserved element's text
    };
    // Attribute values keep tab, line feed and return as references and come out in double quotes,
    // so b='"' becomes b="&quot;". CDATA comes out as escaped text, and comments and processing
    // instructions are dropped.
    const Case cases[] = {
        {"data as plistlib writes it", "<data>\n\tAAEC\n\t</data>", "<data>\n\tAAEC\n\t</data>"},
        {"an empty element", "<true/>", "<true/>"},
        {"an empty array with white space", "<array>\n</array>", "<array>\n</array>"},
        {"attributes with quotes, tab, line ends",
         "<array a=\"1&#9;2&#10;3&#13;4 &quot;q&quot; 'q' &lt;&amp;&gt;\" b='\"'/>",
         "<array a=\"1&#9;2&#10;3&#13;4 &quot;q&quot; 'q' &lt;&amp;&gt;\" b=\"&quot;\"/>"},
        {"elements and text in an array", "<array><string>x&#13;y</string><real>1.5</real></array>",
         "<array><string>x&#13;y</string><real>1.5</real></array>"},
        {"CDATA becomes text", "<data><![CDATA[<z>&]]></data>", "<data>&lt;z&gt;&amp;</data>"},
        {"comments and instructions are not data", "<array><!-- gone --><?pi gone?><true/></array>",
         "<array><true/></array>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        CFHolder<CFTypeRef> read(
            CFPropertyListCreateFromXMLText("<plist><dict><key>k</key>" + c.xml + "</dict></plist>", &error));
        ASSERT_TRUE(read) << error;
        const std::string written = CFPropertyListCreateXMLText(read.Get());
        // Requiring a tab before and a line end after ties the match to a whole line of the
        // written file, not to a fragment inside some other element.
        EXPECT_NE(written.find("\t" + c.written + "\n"), std::string::npos) << written;
        CFHolder<CFTypeRef> again(CFPropertyListCreateFromXMLText(written, &error));
        ASSERT_TRUE(again) << error;
        EXPECT_TRUE(CFPropertyListEqual(read.Get(), again.Get())) << written;
        EXPECT_EQ(CFPropertyListCreateXMLText(again.Get()), written);
    }
}

// Each string is stored both as the value of "k" and as a key, so the replacement is checked in
// both roles after one write and one read.
TEST(CFPropertyListText, StringsMadeInMemoryAreWrittenSoThatTheyReadBack)
{
    // What XML can carry reads back as it was; what it cannot becomes U+FFFD
    // rather than making the file unreadable.
    struct Case
    {
        std::u16string value;
        std::u16string read;
    };
    const Case cases[] = {
        {u"a\tb\nc\rd\r\n", u"a\tb\nc\rd\r\n"},
        {u"caf\u00E9 \U0001F600 \uFFFD", u"caf\u00E9 \U0001F600 \uFFFD"},
        {std::u16string(u"a\0b\x01\x1F", 5), u"a\uFFFDb\uFFFD\uFFFD"},
        {u"\uFFFE\uFFFF", u"\uFFFD\uFFFD"},
        {u"lone \xD800 surrogate", u"lone \uFFFD surrogate"},
        {u" ", u" "},
    };
    for (const Case& c : cases) {
        CFHolder<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(
            kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
        CFHolder<CFStringRef> value(CFStringCreateFromUnits(c.value));
        CFDictionarySetValue(d.Get(), Str("k").Get(), value.Get());
        CFDictionarySetValue(d.Get(), value.Get(), Str("v").Get());
        const std::string written = CFPropertyListCreateXMLText(d.Get());
        const ReadText read = ReadValue(written);
        ASSERT_TRUE(read.list) << read.error << "\n" << written;
        EXPECT_EQ(read.text, c.read) << written;
        // The key is looked up under its expected replaced form, so a key that was written
        // unchanged or lost fails here.
        EXPECT_TRUE(CFDictionaryContainsKey(static_cast<CFDictionaryRef>(read.list.Get()),
                                            CFHolder<CFStringRef>(CFStringCreateFromUnits(c.read)).Get()))
            << written;
    }
}

// Builds one dictionary that holds every text case as a key and as a value, plus data and
// attributes, writes it, and has xmllint check the file. --nonet keeps xmllint off the network.
TEST(CFPropertyListText, WrittenFilesAreWellFormedForXmllint)
{
    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    std::string values;
    int n = 0;
    // Each case adds its text once as a key mapping to itself, and once as the value of a numbered
    // key n0, n1 and so on, so every text appears in both roles in one file.
    for (const TextCase& c : kTexts)
        values += "<key>" + c.xml + "</key><string>" + c.xml + "</string><key>n" + std::to_string(n++) +
                  "</key><string>" + c.xml + "</string>";
    values += "<key>data</key><data>\n\tAAEC\n\t</data><key>attributes</key><array a=\"1&#9;2&#10;3&#13;&quot;\" "
              "b='\"'><true/><![CDATA[<&>]]></array>";
    std::string error;
    CFHolder<CFTypeRef> read(CFPropertyListCreateFromXMLText("<plist><dict>" + values + "</dict></plist>", &error));
    ASSERT_TRUE(read) << error;
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.IsReady());
    // The file xmllint checks is the writer's own output, not the input built above.
    const std::string written = CFPropertyListCreateXMLText(read.Get());
    ASSERT_TRUE(scratch.Write("written.plist", written));
    EXPECT_EQ(RunQuietly("xmllint --noout --nonet " + Quote(scratch.U8("written.plist"))), 0) << written;
}

} // namespace
