// The bridge between CAtlString and the Core Foundation-style strings.
#include "StringText.h"
#include "foundation/AtlString.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a CF string from the UTF-16 units, passing the size so that embedded zeros are kept.
CFStringRef MakeCF(const std::u16string& text)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                        static_cast<CFIndex>(text.size()));
}

} // namespace

TEST(AtlStringCF, ConstructsAndAssignsFromCFStrings)
{
    // Six units: a, é, the two units of a surrogate pair, a zero and z. All must come through, and
    // the string gets a buffer of its own with a count of 1.
    const std::u16string text(u"a\u00e9\U0001F600\0z", 6);
    CFStringRef cf = MakeCF(text);
    const CAtlString s(cf);
    EXPECT_EQ(Text(s), text);
    EXPECT_EQ(s.GetData()->nRefs, 1);

    CAtlString t(u"old");
    t = cf;
    EXPECT_EQ(Text(t), text);
    CFRelease(cf);

    CFStringRef empty = MakeCF(u"");
    // An empty or null CF string gives the shared empty buffer.
    EXPECT_EQ(CAtlString(empty).GetData(), _afxDataNil);
    EXPECT_EQ(CAtlString(static_cast<CFStringRef>(nullptr)).GetData(), _afxDataNil);
    t = empty;
    EXPECT_TRUE(t.IsEmpty());
    t = u"x";
    t = static_cast<CFStringRef>(nullptr);
    EXPECT_TRUE(t.IsEmpty());
    CFRelease(empty);
}

TEST(AtlStringCF, AssigningToASharedStringLeavesTheOtherSharer)
{
    CFStringRef cf = MakeCF(u"new");
    const CAtlString source(u"old");
    CAtlString s(source);
    // Assigning a CF string to a string that shares a buffer gives it a new one, while source
    // keeps its text and drops to a count of 1.
    s = cf;
    EXPECT_EQ(Text(s), u"new");
    EXPECT_EQ(Text(source), u"old");
    EXPECT_EQ(source.GetData()->nRefs, 1);
    CFRelease(cf);
}

TEST(AtlStringCF, CreateCFStringRefCopiesTheUnits)
{
    CAtlString s(u"copy\u00e9");
    CFStringRef cf = s.CreateCFStringRef(kCFAllocatorDefault);
    // The CF string holds its own copy of the units, so changing s afterwards leaves it as it was.
    s.SetAt(0, u'C');
    EXPECT_EQ(Text(cf), u"copy\u00e9");
    EXPECT_EQ(CFGetRetainCount(cf), 1);
    CFRelease(cf);

    CFStringRef empty = CAtlString().CreateCFStringRef(kCFAllocatorDefault);
    // Even an empty string gives a real CF string, of length 0.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CFStringGetLength(empty), 0);
    CFRelease(empty);
}

TEST(AtlStringCF, ConversionReadsTheUnitsInPlace)
{
    CAtlString s(u"in place");
    // The implicit conversion makes a CF string whose character pointer is s's own buffer.
    CFStringRef cf = s;
    EXPECT_EQ(reinterpret_cast<const void*>(CFStringGetCharactersPtr(cf)),
              reinterpret_cast<const void*>(s.GetString()));
    EXPECT_EQ(Text(cf), u"in place");
    CFRelease(cf);
    EXPECT_EQ(Text(s), u"in place"); // the string's units are never freed by it
}
