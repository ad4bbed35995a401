// Where the single-instance server's socket lies, as the server and the
// programs that write to it both compute it.
#include "instance/KDIPCAddress.h"

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

TEST(KDIPCAddress, NameCarriesTheWindowNumberInLowerCaseHexadecimal)
{
    EXPECT_EQ(KDIPCConnectionName(2), "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer2");
    EXPECT_EQ(KDIPCConnectionName(0x1A), "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServer1a");
    EXPECT_EQ(KDIPCConnectionName(255), "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServerff");
    // A negative number is its 32-bit pattern, as the window numbers are.
    EXPECT_EQ(KDIPCConnectionName(-1), "com.quelbrix.ORVELBoardSoftwareDistributedObjectsServerffffffff");
}

struct SocketCase
{
    const char* runtime; // null: unset
    const char* temporary;
    std::string expected; // "<uid>" stands for the user's id
};

class KDIPCSocketPathTest : public testing::TestWithParam<SocketCase>
{};

TEST_P(KDIPCSocketPathTest, LiesInTheRuntimeFolderOrElseTheTemporaryOne)
{
    EnvironmentGuard environment;
    if (GetParam().runtime != nullptr)
        environment.Set("XDG_RUNTIME_DIR", GetParam().runtime);
    else
        environment.Unset("XDG_RUNTIME_DIR");
    if (GetParam().temporary != nullptr)
        environment.Set("TMPDIR", GetParam().temporary);
    else
        environment.Unset("TMPDIR");
    std::string expected = GetParam().expected;
    if (const size_t uid = expected.find("<uid>"); uid != std::string::npos)
        expected.replace(uid, 5, std::to_string(::geteuid()));
    EXPECT_EQ(KDIPCSocketPath("name"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, KDIPCSocketPathTest,
    testing::Values(SocketCase{"/run/user/1000", "/var/tmp", "/run/user/1000/name"},
                    // A relative runtime folder would name a socket wherever the program started.
                    SocketCase{"run/user", nullptr, "/tmp/name-<uid>"}, SocketCase{"", nullptr, "/tmp/name-<uid>"},
                    SocketCase{nullptr, nullptr, "/tmp/name-<uid>"}, SocketCase{nullptr, "", "/tmp/name-<uid>"},
                    SocketCase{nullptr, "/var/tmp/", "/var/tmp/name-<uid>"},
                    SocketCase{nullptr, "/scratch//", "/scratch/name-<uid>"}));

} // namespace
