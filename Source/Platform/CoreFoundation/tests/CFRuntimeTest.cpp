// The common base of the layer's values, as a new kind of value uses it.
#include "CoreFoundation/CFRuntime.h"
#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts TestValue destructions. The first test resets it so that its own count starts at zero.
int g_destroyed = 0;

struct TestValue : __CFRuntimeBase
{
    // The function-local static registers the kind once, on the first call, and every later call
    // returns the same identifier.
    static CFTypeID TypeID()
    {
        static const CFTypeID s_typeID = CFRuntimeRegisterType();
        return s_typeID;
    }
    // The first test expects CFGetTypeID on a TestValue to give this identifier.
    CFTypeID GetTypeID() const override { return TypeID(); }
    ~TestValue() override { ++g_destroyed; }
};

} // namespace

TEST(CFRuntime, NewKindsGetTheirOwnTypeAndAreFreedByTheLastRelease)
{
    g_destroyed = 0;
    // A new value starts with one reference. The retain-release pair leaves it alive, and only the
    // second release below destroys it.
    CFTypeRef value = new TestValue;
    EXPECT_EQ(CFGetTypeID(value), TestValue::TypeID());
    EXPECT_NE(TestValue::TypeID(), CFStringGetTypeID());
    CFRetain(value);
    CFRelease(value);
    EXPECT_EQ(g_destroyed, 0);
    CFRelease(value);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(CFRuntime, DefaultDescriptionNamesTheKind)
{
    CFTypeRef value = new TestValue;
    CFStringRef description = CFCopyDescription(value);
    ASSERT_NE(description, nullptr);
    std::u16string text(static_cast<size_t>(CFStringGetLength(description)), u'\0');
    CFStringGetCharacters(description, CFRangeMake(0, CFStringGetLength(description)),
                          reinterpret_cast<UniChar*>(text.data()));
    // rfind from position 0 succeeds only when the description begins with "<CFType ".
    EXPECT_EQ(text.rfind(u"<CFType ", 0), 0u) << text.size();
    CFRelease(description);
    CFRelease(value);
}
