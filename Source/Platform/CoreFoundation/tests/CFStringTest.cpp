/*
 * Checks the string type: how it is made, copied or read in place, its reference counting, its
 * handling of null and invalid arguments, and its description. Each test uses the same five-unit
 * word and releases every reference it takes.
 */
#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Five UTF-16 units, one of them outside ASCII, so the unit checks see more than byte values.
const UniChar kHello[] = {u'h', u'\u00e9', u'l', u'l', u'o'};

} // namespace

TEST(CFString, CopiesUnitsAndCountsReferences)
{
    UniChar units[5];
    std::memcpy(units, kHello, sizeof(units));
    CFStringRef s = CFStringCreateWithCharacters(kCFAllocatorDefault, units, 5);
    ASSERT_NE(s, nullptr);
    units[0] = u'X'; // the string holds its own copy
    EXPECT_EQ(CFStringGetLength(s), 5);
    UniChar out[3] = {};
    CFStringGetCharacters(s, CFRangeMake(0, 2), out);
    EXPECT_EQ(out[0], u'h');
    EXPECT_EQ(out[1], 0x00E9);
    // Range (3, 2) reads the last two units into the first two slots of out, overwriting the
    // earlier read.
    CFStringGetCharacters(s, CFRangeMake(3, 2), out);
    EXPECT_EQ(out[0], u'l');
    EXPECT_EQ(out[1], u'o');

    // A new string starts with a count of one, and CFRetain returns its own argument.
    EXPECT_EQ(CFGetRetainCount(s), 1);
    EXPECT_EQ(CFRetain(s), s);
    EXPECT_EQ(CFGetRetainCount(s), 2);
    CFRelease(s);
    EXPECT_EQ(CFGetRetainCount(s), 1);
    EXPECT_EQ(CFGetTypeID(s), CFStringGetTypeID());
    CFRelease(s);
}

TEST(CFString, EmptyAndInvalidCreations)
{
    CFStringRef empty = CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CFStringGetLength(empty), 0);
    CFRelease(empty);
    // Both a null buffer with a non-zero length and a negative length give null rather than a
    // string.
    EXPECT_EQ(CFStringCreateWithCharacters(kCFAllocatorDefault, nullptr, 3), nullptr);
    EXPECT_EQ(CFStringCreateWithCharacters(kCFAllocatorDefault, kHello, -1), nullptr);
    // Releasing null and measuring null are both accepted, and the length is 0.
    CFRelease(nullptr);
    EXPECT_EQ(CFStringGetLength(nullptr), 0);
}

TEST(CFString, NoCopyStringsReadInPlace)
{
    UniChar units[5];
    std::memcpy(units, kHello, sizeof(units));
    // With kCFAllocatorNull as the deallocator, the string reads the units where they lie and does
    // not free them, so the local array must outlive it.
    CFStringRef s = CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, units, 5, kCFAllocatorNull);
    ASSERT_NE(s, nullptr);
    // The pointer handed back is the caller's own array, which is why the change to units[0] below
    // shows through.
    EXPECT_EQ(CFStringGetCharactersPtr(s), units);
    units[0] = u'j';
    UniChar out = 0;
    CFStringGetCharacters(s, CFRangeMake(0, 1), &out);
    EXPECT_EQ(out, u'j');
    CFRelease(s); // leaves the units alone

    // With the malloc deallocator the string frees the units (checked by the
    // leak sanitizer).
    auto* pOwned = static_cast<UniChar*>(std::malloc(sizeof(kHello)));
    std::memcpy(pOwned, kHello, sizeof(kHello));
    CFStringRef owned = CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, pOwned, 5, kCFAllocatorMalloc);
    EXPECT_EQ(CFStringGetLength(owned), 5);
    CFRelease(owned);
}

TEST(CFString, DescriptionOfAStringIsItself)
{
    CFStringRef s = CFStringCreateWithCharacters(kCFAllocatorDefault, kHello, 5);
    CFStringRef d = CFCopyDescription(s);
    // A string's description is the same object with one more reference, hence the count of 2 and
    // the separate release of d.
    EXPECT_EQ(d, s);
    EXPECT_EQ(CFGetRetainCount(s), 2);
    CFRelease(d);
    CFRelease(s);
    EXPECT_EQ(CFCopyDescription(nullptr), nullptr);
}
