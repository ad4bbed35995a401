#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "TestStrings.h"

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
    EXPECT_EQ(2, CFGetRetainCount(number.Get()));
    CFDictionarySetValue(d.Get(), Str("a").Get(), Str("x").Get());
    EXPECT_EQ(2, CFDictionaryGetCount(d.Get()));

    auto sameKey = Str("b");
    CFTypeRef found = CFDictionaryGetValue(d.Get(), sameKey.Get());
    ASSERT_EQ(CFNumberGetTypeID(), CFGetTypeID(found));
    int32_t value = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(found), kCFNumberIntType, &value));
    EXPECT_EQ(5, value);

    CFTypeRef keys[2];
    CFDictionaryGetKeysAndValues(d.Get(), keys, nullptr);
    EXPECT_EQ(u"a", CFStringCopyUnits(static_cast<CFStringRef>(keys[0])));
    EXPECT_EQ(u"b", CFStringCopyUnits(static_cast<CFStringRef>(keys[1])));

    CFDictionaryRemoveValue(d.Get(), sameKey.Get());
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
    EXPECT_EQ(CFDictionaryGetValue(copy.Get(), Str("k").Get()), value.Get());
    CFDictionarySetValue(copy.Get(), Str("other").Get(), value.Get());
    EXPECT_EQ(1, CFDictionaryGetCount(d.Get()));
    EXPECT_EQ(2, CFDictionaryGetCount(copy.Get()));
    EXPECT_FALSE(CFPropertyListEqual(d.Get(), copy.Get()));
}

TEST(CFPropertyList, RoundTripKeepsTypesTextAndForeignNodes)
{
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
    EXPECT_EQ(u"  spaced & <b> caf\u00e9 ",
              CFStringCopyUnits(static_cast<CFStringRef>(CFDictionaryGetValue(d, Str("name").Get()))));
    int32_t count = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(d, Str("count").Get())), kCFNumberIntType, &count);
    EXPECT_EQ(-42, count);
    auto nested = static_cast<CFDictionaryRef>(CFDictionaryGetValue(d, Str("nested").Get()));
    ASSERT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(nested));
    EXPECT_EQ(u"", CFStringCopyUnits(static_cast<CFStringRef>(CFDictionaryGetValue(nested, Str("empty").Get()))));

    const std::string written = CFPropertyListCreateXMLText(parsed.Get());
    CFHolder<CFTypeRef> again(CFPropertyListCreateFromXMLText(written, &error));
    ASSERT_TRUE(again) << error << "\n" << written;
    EXPECT_TRUE(CFPropertyListEqual(parsed.Get(), again.Get())) << written;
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
    EXPECT_EQ(u"a\r\nb\uFFFD", CFStringCopyUnits(static_cast<CFStringRef>(
                                   CFDictionaryGetValue(static_cast<CFDictionaryRef>(parsed.Get()), Str("k").Get()))));
}

TEST(CFPropertyList, RejectsMalformedDocuments)
{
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
