/*
 * Checks MyGetExecutablePath against the kernel's link to the running test binary. It must write
 * the resolved absolute path and set size to the path's length plus its terminator, and it must
 * accept a buffer of exactly that size. A buffer one byte short must be left untouched, with -1
 * returned and size set to what is needed. Either null argument must abort with its own message.
 */
#include "AudioTranscoder/TranscoderPath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string OwnPath()
{
    char resolved[PATH_MAX];
    EXPECT_NE(realpath("/proc/self/exe", resolved), nullptr);
    return resolved;
}

TEST(MyGetExecutablePath, WritesTheResolvedPathAndItsSize)
{
    char buffer[2048] = {};
    uint32_t size = sizeof buffer - 1;
    ASSERT_EQ(MyGetExecutablePath(buffer, &size), 0);
    EXPECT_EQ(std::string(buffer), OwnPath());
    EXPECT_EQ(buffer[0], '/');
    EXPECT_EQ(size, OwnPath().size() + 1);
}

TEST(MyGetExecutablePath, ABufferOfExactlyTheNeededSizeIsEnough)
{
    const uint32_t needed = uint32_t(OwnPath().size() + 1);
    std::string buffer(needed, 'x');
    uint32_t size = needed;
    ASSERT_EQ(MyGetExecutablePath(buffer.data(), &size), 0);
    EXPECT_EQ(std::string(buffer.c_str()), OwnPath());
    EXPECT_EQ(size, needed);
}

TEST(MyGetExecutablePath, ATooSmallBufferIsLeftAloneAndTheSizeTellsWhatIsNeeded)
{
    const uint32_t needed = uint32_t(OwnPath().size() + 1);
    std::string buffer(needed, 'x');
    // One byte short: there is room for the path's characters but not for its terminator.
    uint32_t size = needed - 1;
    EXPECT_EQ(MyGetExecutablePath(buffer.data(), &size), -1);
    EXPECT_EQ(buffer, std::string(needed, 'x'));
    EXPECT_EQ(size, needed);
}

TEST(MyGetExecutablePathDeathTest, NullArgumentsStopTheProgram)
{
    char buffer[16];
    uint32_t size = sizeof buffer;
    EXPECT_DEATH((void)MyGetExecutablePath(nullptr, &size), "buffer must not be null");
    EXPECT_DEATH((void)MyGetExecutablePath(buffer, nullptr), "size must not be null");
}

} // namespace
