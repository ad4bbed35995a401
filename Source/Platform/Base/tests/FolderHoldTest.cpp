// A folder's hold, as another process sees it: held while its holder runs
// (also when the holder is another process), abandoned once the holder let
// go or was killed, never abandoned without the mark, and never through a
// link.
#include "Base/FolderHold.h"

#include "TestSupport/ScratchFolder.h"
#include "TestSupport/WaitingChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

using namespace PlatformFiles;

namespace {

namespace fs = std::filesystem;

// Fixture with a fresh scratch folder per test. SetUp stops the test at once if the scratch folder
// could not be made.
class FolderHoldTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.IsReady()); }
    std::string Folder(const std::string& name)
    {
        const std::string folder = scratch.U8(name);
        // Take is given a directory that exists; an existing one is reused.
        fs::create_directories(folder);
        return folder;
    }
    // Whether the folder reads as abandoned, and the action ran exactly then.
    static bool Abandoned(const std::string& folder)
    {
        bool ran = false;
        const bool abandoned = WithAbandonedFolder(folder, [&ran] { ran = true; });
        EXPECT_EQ(ran, abandoned) << folder;
        return abandoned;
    }

    ScratchFolder scratch;
};

TEST_F(FolderHoldTest, AHeldFolderIsMarkedAndRefusedToOthers)
{
    const std::string folder = Folder("work");
    EXPECT_FALSE(Abandoned(folder)) << "an unmarked folder may be one being made";
    CFolderHold hold;
    ASSERT_EQ(hold.Take(folder, CFolderHold::eWait::Wait), 0);
    EXPECT_TRUE(hold.IsHeld());
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + kFolderHeldMark));
    EXPECT_FALSE(Abandoned(folder));
    CFolderHold second;
    // DontWait makes a second hold in the same process return EWOULDBLOCK instead of blocking, so
    // one process's two holds exclude each other.
    EXPECT_EQ(second.Take(folder, CFolderHold::eWait::DontWait), EWOULDBLOCK);
    EXPECT_FALSE(second.IsHeld());

    // Moved, the hold stays one hold.
    CFolderHold moved(std::move(hold));
    // After the move only the new object holds, and the folder is still not abandoned, so the move
    // neither released nor doubled the hold.
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_FALSE(Abandoned(folder));
    moved.Release();
    EXPECT_TRUE(Abandoned(folder));
    // The hold that was refused can take the folder once the other hold is released.
    ASSERT_EQ(second.Take(folder, CFolderHold::eWait::DontWait), 0);
    EXPECT_FALSE(Abandoned(folder));
}

TEST_F(FolderHoldTest, AnotherProcesssHoldLastsUntilItIsKilled)
{
    const std::string folder = Folder("work");
    CWaitingChild holder([&folder] {
        // static keeps the hold alive after the lambda returns, for as long as the child runs; a
        // local would be released at the return, as the scope end in the next test shows.
        static CFolderHold hold;
        return std::to_string(hold.Take(folder, CFolderHold::eWait::Wait));
    });
    ASSERT_TRUE(holder.IsReady());
    // Report carries Take's return as text, so "0" is success.
    ASSERT_EQ(holder.Report(), "0");
    EXPECT_FALSE(Abandoned(folder));
    CFolderHold mine;
    EXPECT_EQ(mine.Take(folder, CFolderHold::eWait::DontWait), EWOULDBLOCK);

    // Killing the child drops its hold without a Release call, yet the folder must then read as
    // abandoned.
    holder.Kill();
    EXPECT_TRUE(Abandoned(folder));
    EXPECT_EQ(mine.Take(folder, CFolderHold::eWait::DontWait), 0);
}

TEST_F(FolderHoldTest, AnAbandonedFolderCanBeRemovedWhileHeld)
{
    const std::string folder = Folder("left");
    {
        CFolderHold hold;
        ASSERT_EQ(hold.Take(folder, CFolderHold::eWait::Wait), 0);
    }
    // WithAbandonedFolder runs the action while it holds the folder, so the action may remove it;
    // once removed, the folder no longer reads as abandoned.
    EXPECT_TRUE(WithAbandonedFolder(folder, [&folder] { fs::remove_all(folder); }));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(Abandoned(folder));
}

TEST_F(FolderHoldTest, LinksAndFilesAreNeverHeldNorAbandoned)
{
    const std::string target = Folder("target");
    {
        CFolderHold hold;
        ASSERT_EQ(hold.Take(target, CFolderHold::eWait::Wait), 0);
    }
    // The link points at a folder that reads as abandoned, so refusing the link shows that links
    // are not followed.
    ASSERT_EQ(::symlink(target.c_str(), scratch.U8("link").c_str()), 0);
    ASSERT_TRUE(scratch.Write("file", "x"));
    for (const char* name : {"link", "file", "missing"}) {
        CFolderHold hold;
        // Any nonzero error is accepted for each of the three names.
        EXPECT_NE(hold.Take(scratch.U8(name), CFolderHold::eWait::DontWait), 0) << name;
        EXPECT_FALSE(hold.IsHeld()) << name;
        EXPECT_FALSE(Abandoned(scratch.U8(name))) << name;
    }
    EXPECT_TRUE(Abandoned(target));
}

} // namespace
