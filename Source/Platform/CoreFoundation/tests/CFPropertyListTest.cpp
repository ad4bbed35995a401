/*
 * Tests the dictionary of the Core Foundation-style layer together with the property-list reader
 * and writer. The dictionary tests check retain counts on set and remove, the order of enumerated
 * keys, and that a mutable copy shares values but not its table. The property-list tests read a
 * document holding several kinds of value, write it out and read it back to an equal list. They
 * also check refusals: text cut off inside a UTF-8 character, malformed documents, and nesting
 * past kMaxPropertyListDepth, with the writer refusing anything the reader would refuse. Helpers
 * build deeply nested text and nested dictionaries.
 */
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "TestStrings.h"

#include "Base/TinyXmlParse.h"

#include <gtest/gtest.h>

namespace {

TEST(CFDictionary, SetGetRemoveAndCount)
{
    CFHolder<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks));
    auto key = Str("b");
    int32_t five = 5;
    CFHolder<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &five));
    CFDictionarySetValue(d.Get(), key.Get(), number.Get());
    // The dictionary retains the value. Count 2 is the holder's reference plus the dictionary's.
    EXPECT_EQ(2, CFGetRetainCount(number.Get()));
    CFDictionarySetValue(d.Get(), Str("a").Get(), Str("x").Get());
    EXPECT_EQ(2, CFDictionaryGetCount(d.Get()));

    // A different string object with equal units finds the entry, so keys compare by value and not
    // by pointer.
    auto sameKey = Str("b");
    CFTypeRef found = CFDictionaryGetValue(d.Get(), sameKey.Get());
    ASSERT_EQ(CFNumberGetTypeID(), CFGetTypeID(found));
    int32_t value = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(found), kCFNumberIntType, &value));
    EXPECT_EQ(5, value);

    // The test expects the keys in the order a, b, although b was set first.
    CFTypeRef keys[2];
    CFDictionaryGetKeysAndValues(d.Get(), keys, nullptr);
    EXPECT_EQ(u"a", CFStringCopyUnits(static_cast<CFStringRef>(keys[0])));
    EXPECT_EQ(u"b", CFStringCopyUnits(static_cast<CFStringRef>(keys[1])));

    CFDictionaryRemoveValue(d.Get(), sameKey.Get());
    // Removing the entry releases the dictionary's reference, leaving only the holder's.
    EXPECT_EQ(1, CFGetRetainCount(number.Get()));
    EXPECT_FALSE(CFDictionaryContainsKey(d.Get(), sameKey.Get()));
}

TEST(CFDictionary, MutableCopySharesEntriesButNotTheTable)
{
    CFHolder<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks));
    auto value = Str("v");
    CFDictionarySetValue(d.Get(), Str("k").Get(), value.Get());
    CFHolder<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, d.Get()));
    // The copy holds the same value object, not a duplicate of it.
    EXPECT_EQ(CFDictionaryGetValue(copy.Get(), Str("k").Get()), value.Get());
    CFDictionarySetValue(copy.Get(), Str("other").Get(), value.Get());
    EXPECT_EQ(1, CFDictionaryGetCount(d.Get()));
    EXPECT_EQ(2, CFDictionaryGetCount(copy.Get()));
    // With one entry against two, the lists must compare unequal.
    EXPECT_FALSE(CFPropertyListEqual(d.Get(), copy.Get()));
}

TEST(CFPropertyList, RoundTripKeepsTypesTextAndForeignNodes)
{
    // The document exercises surrounding spaces, entities, a UTF-8 é, preserved true, array and
    // real elements, and an empty <string/>.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>name</key>\n\t<string>  spaced &amp; &lt;b&gt; caf\xC3\xA9 </string>\n"
                             "\t<key>count</key>\n\t<integer>-42</integer>\n"
                             "\t<key>flag</key>\n\t<true/>\n"
                             "\t<key>list</key>\n\t<array><string>a</string><real>1.5</real></array>\n"
                             "\t<key>nested</key>\n\t<dict><key>empty</key><string/></dict>\n"
                             "</dict>\n</plist>\n";
    std::string error;
    CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, &error));
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(parsed.Get()));
    auto d = static_cast<CFDictionaryRef>(parsed.Get());
    // Spaces inside the string are kept, and the entities are decoded.
    EXPECT_EQ(u"  spaced & <b> caf\u00e9 ",
              CFStringCopyUnits(static_cast<CFStringRef>(CFDictionaryGetValue(d, Str("name").Get()))));
    int32_t count = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(d, Str("count").Get())), kCFNumberIntType, &count);
    EXPECT_EQ(-42, count);
    auto nested = static_cast<CFDictionaryRef>(CFDictionaryGetValue(d, Str("nested").Get()));
    ASSERT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(nested));
    // An empty <string/> reads as an empty string, not as a missing value.
    EXPECT_EQ(u"", CFStringCopyUnits(static_cast<CFStringRef>(CFDictionaryGetValue(nested, Str("empty").Get()))));

    // Writing and reading back must give a list equal to the first one.
    const std::string written = CFPropertyListCreateXMLText(parsed.Get());
    CFHolder<CFTypeRef> again(CFPropertyListCreateFromXMLText(written, &error));
    ASSERT_TRUE(again) << error << "\n" << written;
    EXPECT_TRUE(CFPropertyListEqual(parsed.Get(), again.Get())) << written;
    // The search omits the closing part, so either <true/> or <true></true> matches.
    EXPECT_NE(std::string::npos, written.find("<true"));
    EXPECT_NE(std::string::npos, written.find("<real>1.5</real>"));
}

TEST(CFPropertyList, CarriageReturnsSurviveAndControlCharactersAreReplaced)
{
    CFHolder<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                 &kCFTypeDictionaryValueCallBacks));
    const char16_t units[] = u"a\r\nb\x01";
    CFHolder<CFStringRef> value(
        CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units), 5));
    CFDictionarySetValue(d.Get(), Str("k").Get(), value.Get());
    const std::string written = CFPropertyListCreateXMLText(d.Get());
    CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(written, nullptr));
    ASSERT_TRUE(parsed) << written;
    // After the round trip, the CR and LF are both kept and the control character has become
    // U+FFFD.
    EXPECT_EQ(u"a\r\nb\uFFFD", CFStringCopyUnits(static_cast<CFStringRef>(
                                   CFDictionaryGetValue(static_cast<CFDictionaryRef>(parsed.Get()), Str("k").Get()))));
}

// A property list whose one value opens with open depth times around inner
// and closes with close as often.
std::string NestedPropertyList(const std::string& open, const std::string& inner, const std::string& close, int depth)
{
    std::string text = "<plist version=\"1.0\">";
    // Reserves the full size once, because the depths used reach 200000 levels.
    text.reserve(text.size() + (open.size() + close.size()) * static_cast<size_t>(depth) + inner.size() + 8);
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text + "</plist>";
}

TEST(CFPropertyList, RefusesTextThatEndsInsideACharacter)
{
    // Lead bytes that announce more bytes than the file has. Where a zero
    // byte follows, the text ends there; a reader that stepped over it would
    // find the rest of a good property list behind it.
    const std::string cases[] = {
        "<plist><dict><key>a</key><string>\xC3",
        "<plist><dict><key>a</key><string>b</string></dict></plist>\xC3",
        "<plist><dict><key>a</key><string>\xF1",
        "<plist><dict><key>\xE2\x82",
        Bytes("<plist><dict><key>a</key><true x=\"\xC3\0\"/></dict></plist>"),
        Bytes("<plist><dict><key>a</key><true x=\"\xF1\0\x80\x80\"/></dict></plist>"),
    };
    // Each text must give null together with a message.
    for (const std::string& text : cases) {
        std::string error;
        CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, &error));
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(CFPropertyList, RefusesNestingFarBeyondAnyRealFile)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // At 200000 levels these are far past the limit. The open variants lack closing tags as well,
    // and every case must end in null with a message.
    const Case cases[] = {
        {"arrays", NestedPropertyList("<array>", "", "</array>", 200000)},
        {"arrays left open", NestedPropertyList("<array>", "", "", 200000)},
        {"dictionaries", NestedPropertyList("<dict><key>k</key>", "<string>x</string>", "</dict>", 200000)},
        {"dictionaries left open", NestedPropertyList("<dict><key>k</key>", "", "", 200000)},
    };
    for (const Case& c : cases) {
        std::string error;
        CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(c.text, &error));
        EXPECT_FALSE(parsed) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(CFPropertyList, ReadsValuesNestedToTheLimitAndRefusesDeeper)
{
    struct Case
    {
        const char* name;
        std::string open, inner, close;
        int depthOfInner; // the depth of inner's element in its nesting
    };
    const Case cases[] = {
        {"dictionaries", "<dict><key>k</key>", "<string>x</string>", "</dict>", 1},
        {"arrays", "<array>", "<true/>", "</array>", 1},
        {"arrays in a dictionary", "<array>", "<dict><key>k</key><integer>1</integer></dict>", "</array>", 2},
    };
    for (const Case& c : cases) {
        // Tests three depths: exactly the limit, one beyond it, and one beyond
        // kMaxXmlElementDepth.
        for (const int depth : {kMaxPropertyListDepth, kMaxPropertyListDepth + 1, kMaxXmlElementDepth + 1}) {
            // Subtracts inner's own depth so its deepest element sits at exactly depth. For arrays
            // in a dictionary at 256, that gives 254 arrays, the dict at 255 and its integer at
            // 256.
            const std::string text = NestedPropertyList(c.open, c.inner, c.close, depth - c.depthOfInner);
            std::string error;
            CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, &error));
            // At or below the limit the list must be read, written, and read again to an equal
            // list.
            if (depth <= kMaxPropertyListDepth) {
                ASSERT_TRUE(parsed) << c.name << " " << depth << ": " << error;
                const std::string written = CFPropertyListCreateXMLText(parsed.Get());
                CFHolder<CFTypeRef> again(CFPropertyListCreateFromXMLText(written, &error));
                ASSERT_TRUE(again) << c.name << " " << depth << ": " << error;
                EXPECT_TRUE(CFPropertyListEqual(parsed.Get(), again.Get())) << c.name;
            } else {
                EXPECT_FALSE(parsed) << c.name << " " << depth;
                EXPECT_FALSE(error.empty()) << c.name << " " << depth;
            }
        }
    }
}

// A dictionary nested depth deep (the outermost at depth 1) around value.
CFHolder<CFTypeRef> NestedDictionaries(int depth, CFTypeRef value)
{
    // The holder takes its own reference, so value stays owned by the caller.
    CFHolder<CFTypeRef> inner(CFRetain(value));
    for (int i = 0; i < depth; ++i) {
        CFHolder<CFMutableDictionaryRef> outer(CFDictionaryCreateMutable(
            kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
        CFDictionarySetValue(outer.Get(), Str("k").Get(), inner.Get());
        // The dictionary already retains the old inner, so replacing the holder keeps it alive.
        // The new reference keeps outer alive after its holder goes at the end of the iteration.
        inner = CFHolder<CFTypeRef>(CFRetain(outer.Get()));
    }
    return inner;
}

TEST(CFPropertyList, WritesNothingTheReaderWouldRefuse)
{
    // Values built in memory may nest deeper than a file may: such a list
    // is not written at all, rather than written into a file that could
    // never be read again.
    auto leaf = Str("x");
    // With limit 256, 255 dictionaries put the string at depth 256, so it is written. One more
    // dictionary pushes it to 257, and the text is empty.
    EXPECT_FALSE(CFPropertyListCreateXMLText(NestedDictionaries(kMaxPropertyListDepth - 1, leaf.Get()).Get()).empty());
    EXPECT_TRUE(CFPropertyListCreateXMLText(NestedDictionaries(kMaxPropertyListDepth, leaf.Get()).Get()).empty());

    // A preserved element counts with the levels it holds.
    CFHolder<CFTypeRef> list(CFPropertyListCreateFromXMLText(
        "<plist><dict><key>a</key><array><array><true/></array></array></dict></plist>", nullptr));
    ASSERT_TRUE(list);
    CFTypeRef array = CFDictionaryGetValue(static_cast<CFDictionaryRef>(list.Get()), Str("a").Get());
    ASSERT_EQ(CFPropertyListNodeGetTypeID(), CFGetTypeID(array));
    // The preserved array holds an array and a true, three levels in all. Under 253 dictionaries
    // it fills depths 254 to 256, and under 254 it reaches 257.
    EXPECT_FALSE(CFPropertyListCreateXMLText(NestedDictionaries(kMaxPropertyListDepth - 3, array).Get()).empty());
    EXPECT_TRUE(CFPropertyListCreateXMLText(NestedDictionaries(kMaxPropertyListDepth - 2, array).Get()).empty());
}

TEST(CFPropertyList, RejectsMalformedDocuments)
{
    // The cases are empty text, a key without a value, a value without a key, the wrong root
    // element, and an unclosed string.
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<notplist/>",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
    };
    for (const char* text : bad) {
        std::string error;
        CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, &error));
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
