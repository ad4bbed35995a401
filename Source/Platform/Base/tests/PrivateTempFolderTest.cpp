#include "Base/PrivateTempFolder.h"

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace PlatformFiles;

TEST(PrivateTempFolder, IsOnePrivateFolderForEveryThread)
{
    std::vector<std::string> seen(4);
    std::vector<std::thread> threads;
    for (auto& path : seen)
        threads.emplace_back([&path] { path = PrivateTempFolder(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(1u, std::set<std::string>(seen.begin(), seen.end()).size());
    struct stat st
    {};
    ASSERT_EQ(0, ::stat(seen[0].c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);
}

TEST(PrivateTempFolder, AHeldPathSurvivesAResetOnAnotherThread)
{
    const std::string held = PrivateTempFolder();
    ASSERT_FALSE(held.empty());
    std::thread([] { ResetPrivateTempFolder(); }).join();
    // The copy still names the old folder, which is gone; the next call
    // makes a new one.
    EXPECT_FALSE(std::filesystem::exists(held));
    const std::string fresh = PrivateTempFolder();
    EXPECT_NE(held, fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
}
