/*
 * Checks the platform shims used by this code: the shell file-info call, path standardizing, the
 * process switch that DisableAssertions sets, and the global product-name strings. In every case
 * shown, the file-info call answers zero and leaves no icon. Standardized wraps the path call so
 * each result is a terminated string. Tests that change process-wide state, such as the
 * environment, switches or product names, put it back at the end so other tests start from the
 * same state.
 */
#include "foundation/PlatformShims.h"
#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>

namespace {

std::string Standardized(const char* path)
{
    // One byte past the 1024 given to the call stays zero, so the result is terminated even when
    // the call fills all 1024 bytes without writing a terminator, as the cut-at-size test shows it
    // may.
    char buffer[1025] = {};
    CocoaStandardizePathUTF8(path, buffer, 1024);
    return buffer;
}

TEST(PlatformShims, FileInfoAnswersNoIcon)
{
    _SHFILEINFO info{};
    // A non-null marker in hIcon shows that the call clears the field rather than just leaving it
    // alone.
    info.hIcon = &info;
    EXPECT_EQ(0u, SHGetFileInfo(u"/nonexistent/file", 0, &info, sizeof info, SHGFI_ICON));
    EXPECT_EQ(nullptr, info.hIcon);
    info.hIcon = &info;
    EXPECT_EQ(0u, SHGetFileInfo(u"/", 0, &info, sizeof info, SHGFI_ICON | SHGFI_LINKOVERLAY));
    EXPECT_EQ(nullptr, info.hIcon);
    EXPECT_EQ(0u, SHGetFileInfo(u"/", 0, &info, sizeof info, 0));
    // A null info pointer with SHGFI_ICON must not be written through; the answer is still zero.
    EXPECT_EQ(0u, SHGetFileInfo(u"/", 0, nullptr, 0, SHGFI_ICON));
}

TEST(PlatformShims, StandardizedPaths)
{
    // Pins HOME so '~' expands to a known folder; the guard puts back the old value when the test
    // ends.
    const EnvironmentGuard environment{{"HOME", "/home/tester"}};
    // Relative paths keep '..' because there is nothing to resolve it against, absolute ones drop
    // it, and '..' above the root stays at the root; an unknown user's '~name' is left as written;
    // a trailing slash is removed except from '/' alone; multibyte UTF-8 passes through unchanged.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../a", "/a"},
        {"a/../b", "a/../b"},
        {"./a/./b", "a/b"},
        {"~/Documents/x.vantrica", "/home/tester/Documents/x.vantrica"},
        {"~", "/home/tester"},
        {"~no-such-user-here/x", "~no-such-user-here/x"},
        {"/", "/"},
        {"", ""},
        {"caf\xC3\xA9/", "caf\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Standardized(c.in)) << c.in;
    // The ~user form is checked against root's real home, and only where the system has such an
    // account, because that folder differs between systems.
    if (const passwd* root = ::getpwnam("root"); root != nullptr) {
        EXPECT_EQ(std::string(root->pw_dir) + "/x", Standardized("~root/x"));
    }
}

TEST(PlatformShims, StandardizedPathIsCutAtTheSize)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Size 4 keeps exactly '/abc' from '/abcdefghij' with no terminator, so callers must keep a
    // spare byte themselves, as Standardized does.
    CocoaStandardizePathUTF8("/abcdefghij", buffer, 4);
    EXPECT_EQ(0, std::memcmp(buffer, "/abc", 4));
    EXPECT_EQ('x', buffer[4]); // no terminator written beyond the size
}

TEST(PlatformShims, AssertionSwitch)
{
    // Switches are process-wide, so they are cleared before and after the checks to keep other
    // tests from seeing them.
    ResetProcessSwitches();
    long value = 0;
    EXPECT_FALSE(GetProcessSwitchValue(kMyType, &value));
    DisableAssertions();
    ASSERT_TRUE(GetProcessSwitchValue(kMyType, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0x64626761u, kMyType);
    ResetProcessSwitches();
}

TEST(PlatformShims, ProductNamesStartEmpty)
{
    // Both globals must start empty; the test fills them and then empties them again so later
    // tests see the starting state.
    EXPECT_TRUE(szProductNameLong_G.IsEmpty());
    EXPECT_TRUE(szProductNameShort_G.IsEmpty());
    szProductNameLong_G = u"ORVEL Vantrica";
    szProductNameShort_G = u"Vantrica";
    // The long name is 14 UTF-16 units.
    EXPECT_EQ(14, szProductNameLong_G.GetLength());
    szProductNameLong_G.Empty();
    szProductNameShort_G.Empty();
}

} // namespace
