/*
 * Tests the library's versions of system calls. It covers last-error storage, tick-count and sleep
 * timing, fixed system colours, version classification and its process-wide override, object
 * deletion, calls that return fixed failure results, and clipboard format registration by name.
 * The timing tests measure against real clocks, so their upper bounds are loose. The version
 * override is process-wide state; the override test ends with a reset so that
 * CurrentMachineOSXVersion reports 3 again.
 */
#include "foundation/SystemCalls.h"
#include "foundation/Clipboard.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(SystemCalls, LastErrorIsStoredAndRead)
{
    const DWORD before = GetLastError();
    SetLastError(0x1234);
    EXPECT_EQ(GetLastError(), 0x1234u);
    // The previous value is restored so later tests see the error state they started with.
    SetLastError(before);
}

TEST(SystemCalls, TickCountFollowsTheClockInMilliseconds)
{
    const DWORD start = GetTickCount();
    Sleep(120);
    // Unsigned subtraction keeps the difference correct even if the counter wraps between the two
    // reads.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 120u);
    // The upper bound is loose to tolerate a slow or busy machine.
    EXPECT_LT(elapsed, 5000u);
}

TEST(SystemCalls, SleepHonoursMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Sleep(250);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_GE(waited.count(), 250);

    const auto zeroStart = Clock::now();
    Sleep(0);
    // The one-second bound only checks that Sleep(0) returns promptly.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - zeroStart).count(), 1000);
}

TEST(SystemCalls, SystemColours)
{
    EXPECT_EQ(GetSysColor(15), 0xE6E6E6u);
    EXPECT_EQ(GetSysColor(3), 0u);
    EXPECT_EQ(GetSysColor(6), 0u);
    EXPECT_EQ(GetSysColor(8), 0u);
    EXPECT_EQ(GetSysColor(9), 0u);
    EXPECT_EQ(GetSysColor(16), 0u);
    // An index outside the table, such as -1, gives 0 rather than failing.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(5), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(7), GetSysColor(14));
    // For every index the top byte is zero, so each colour fits in 24 bits.
    for (int index = 0; index < 20; ++index)
        EXPECT_EQ(GetSysColor(index) & 0xFF000000u, 0u) << index;
}

TEST(SystemCalls, VersionClasses)
{
    struct Case
    {
        uint32_t version;
        int expected;
    };
    // Values below 0x1020 give -1, 0x1020 to 0x102F give 0, 0x1030 to 0x103F give 1, 0x1040 to
    // 0x104F give 2, and 0x1050 and above give 3.
    const Case cases[] = {
        {0x1019, -1}, {0x1020, 0}, {0x1028, 0}, {0x102F, 0}, {0x1030, 1}, {0x1039, 1},
        {0x1040, 2},  {0x1049, 2}, {0x104F, 2}, {0x1050, 3}, {0x1068, 3}, {0x0900, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyOSXVersion(c.version), c.expected) << std::hex << c.version;
    // Without an override, the current machine reports class 3.
    EXPECT_EQ(CurrentMachineOSXVersion(), 3);
}

TEST(SystemCalls, DeleteObjectFreesWithoutDestructor)
{
    static int destroyed = 0;
    struct Object
    {
        ~Object() { ++destroyed; }
        int payload[4] = {};
    };
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_TRUE(DeleteObject(new Object));
    // DeleteObject returns false for null and true otherwise, and frees the object without running
    // its destructor, so the counter stays 0.
    EXPECT_EQ(destroyed, 0);
}

TEST(SystemCalls, CompatibilityCallsDoNothing)
{
    int x = 0;
    EXPECT_TRUE(AfxIsValidAddress(&x, sizeof x));
    // A null address is reported as invalid.
    EXPECT_FALSE(AfxIsValidAddress(nullptr, 4, FALSE));
    EXPECT_EQ(AfxGetStaticModuleState(), nullptr);
    // These calls only need to compile and return; tracing produces no checked output.
    ReleaseStgMedium(nullptr);
    ATLTRACE("%d", 1);
    ATLTRACE(u"%S", u"x");
    // Every clipboard call reports failure or an empty result, so code that uses the clipboard
    // takes its error path.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(32, &x), nullptr);
    EXPECT_FALSE(CloseClipboard());
    char16_t name[8];
    EXPECT_EQ(GetClipboardFormatName(32, name, 8), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(32));
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
    EXPECT_FALSE(ClipCursor(nullptr));
}

TEST(Clipboard, RegisterClipboardFormatNumbering)
{
    struct Case
    {
        const char16_t* name;
        UINT id;
    };
    // Each known name maps to a fixed id from 27 to 39; unknown names, differently cased names and
    // the empty string give 0.
    const Case cases[] = {
        {u"ORVEL_PWL_XML", 27},
        {u"ORVEL_PWL_XML_FEEDBACKHINT", 28},
        {u"ORVEL_PWL_XML_PAGE", 29},
        {u"ORVELPENWRITINGCONTROLV1", 30},
        {u"RichEdit Text and Objects", 31},
        {u"Rich Text Format", 32},
        {u"UniformResourceLocator", 33},
        {u"FileGroupDescriptor", 34},
        {u"FileContents", 35},
        {u"Ink Serialized Format", 36},
        {u"Gallery Tree Directory Format", 37},
        {u"Mac PICT Image", 38},
        {u"ORVEL_VQ_ATTACHMENTS_TAB", 39},
        {u"rich text format", 0},
        {u"Rich Text", 0},
        {u"", 0},
        {u"CF_TEXT", 0},
        // Width is ignored by the comparison: full-width letters name the same format.
        {u"\uFF26ileContents", 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterClipboardFormat(c.name), c.id) << std::u16string(c.name).size();
    // A null name gives 0.
    EXPECT_EQ(RegisterClipboardFormat(static_cast<const char16_t*>(nullptr)), 0u);
    const uint16_t units[] = {'F', 'i', 'l', 'e', 'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};
    // The uint16_t overload matches the same name as the char16_t one.
    EXPECT_EQ(RegisterClipboardFormat(units), 35u);
}

TEST(SystemCalls, VersionClassCanBeSetForTheProcessAndReset)
{
    // The override accepts any int, including -2, which lies outside the classification range.
    SetCurrentMachineOSXVersion(1);
    EXPECT_EQ(CurrentMachineOSXVersion(), 1);
    SetCurrentMachineOSXVersion(-2);
    EXPECT_EQ(CurrentMachineOSXVersion(), -2);
    // Reset drops the override so the machine's own class, 3, comes back.
    ResetCurrentMachineOSXVersion();
    EXPECT_EQ(CurrentMachineOSXVersion(), 3);
}
