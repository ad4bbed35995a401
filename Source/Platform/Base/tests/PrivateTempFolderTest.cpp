/*
 * Tests the per-process private temp folder: every thread gets the same folder with mode 0700, a
 * reset removes it and the next call makes a new one, making it sweeps marked, unheld "vantrica-"
 * folders from its root, and a TMPDIR that cannot be used gives way to kSystemTempRoot. TempRoot
 * makes a throwaway root with mkdtemp and removes it at the end. Holder takes the folder's flock
 * from its own open, as another program would. Tests that change TMPDIR call
 * ResetPrivateTempFolder first, so that the next PrivateTempFolder call picks its root again.
 */
#include "Base/PrivateTempFolder.h"

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace PlatformFiles;

TEST(PrivateTempFolder, IsOnePrivateFolderForEveryThread)
{
    // Each thread writes only its own slot, so no lock is needed; a set of size 1 then shows that
    // all four threads got one path.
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
    // The 07777 mask keeps the setuid, setgid and sticky bits along with the permissions, so any
    // extra bit fails the check.
    EXPECT_EQ(0700u, st.st_mode & 07777);
}

TEST(PrivateTempFolder, AHeldPathSurvivesAResetOnAnotherThread)
{
    const std::string held = PrivateTempFolder();
    ASSERT_FALSE(held.empty());
    // The reset runs on another thread; held is a copy of the path, so it stays readable after the
    // folder behind it is removed.
    std::thread([] { ResetPrivateTempFolder(); }).join();
    // The copy still names the old folder, which is gone; the next call
    // makes a new one.
    EXPECT_FALSE(std::filesystem::exists(held));
    const std::string fresh = PrivateTempFolder();
    EXPECT_NE(held, fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
}

namespace {

namespace fs = std::filesystem;

// A root of the test's own under the system's folder, removed at the end.
class TempRoot
{
public:
    // mkdtemp needs the template to end in six X's, and it rewrites them in place, which is why
    // m_path's own buffer is passed.
    TempRoot() : m_path((fs::temp_directory_path() / "temp-root-XXXXXX").string())
    {
        // A failed mkdtemp leaves m_path empty, and every test checks Path().empty() before it
        // uses the root.
        if (::mkdtemp(m_path.data()) == nullptr)
            m_path.clear();
    }
    ~TempRoot()
    {
        std::error_code ignored;
        // An empty path means nothing was made. Errors are ignored so that the destructor cannot
        // throw.
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return m_path; }
    // A folder as a program makes it, with a file in it; marked as held
    // when asked.
    std::string Folder(const std::string& name, bool marked) const
    {
        const std::string folder = m_path + "/" + name;
        fs::create_directories(folder);
        // The file inside shows that a removed folder goes with its contents, and that a kept
        // folder keeps them.
        std::ofstream(folder + "/work.tmp") << "half done";
        if (marked)
            std::ofstream(folder + "/.vantrica-held");
        return folder;
    }

private:
    std::string m_path;
};

// Holds the folder's lock as its program does, from another open of it.
class Holder
{
public:
    explicit Holder(const std::string& folder) : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // LOCK_NB makes a folder that is already locked fail at once instead of blocking; the
        // descriptor is then closed and -1 means not holding.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Holder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool IsHolding() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

TEST(PrivateTempFolder, RemovesOnlyTheMarkedFoldersThatNobodyHolds)
{
    TempRoot root;
    ASSERT_FALSE(root.Path().empty());
    // Only this folder is removed. It has the "vantrica-" prefix, a six-character suffix, the mark
    // and no holder. Each kept folder lacks one of these: held has a holder, beingMade has no
    // mark, otherName has an eleven-character suffix and otherProgram has another prefix.
    const std::string abandoned = root.Folder("vantrica-aB3dE9", true);
    const std::string held = root.Folder("vantrica-Zq0pLm", true);
    const std::string beingMade = root.Folder("vantrica-N0mark", false);
    const std::string otherName = root.Folder("vantrica-toolongname", true);
    const std::string otherProgram = root.Folder("other-aB3dE9", true);
    const std::string target = root.Folder("target", true);
    // The link's target is marked and unheld, yet its file must remain, so the sweep does not
    // follow the link.
    ASSERT_EQ(::symlink(target.c_str(), (root.Path() + "/vantrica-linked").c_str()), 0);
    Holder holder(held);
    ASSERT_TRUE(holder.IsHolding());

    RemoveAbandonedTempFolders(root.Path());

    EXPECT_FALSE(fs::exists(abandoned));
    for (const std::string& kept : {held, beingMade, otherName, otherProgram, target + "/work.tmp"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(root.Path() + "/vantrica-linked"));
}

TEST(PrivateTempFolder, IsHeldByItsProcessAndSweepsItsRootWhenMade)
{
    TempRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string abandoned = root.Folder("vantrica-Old123", true);
    // The guard sets TMPDIR for this scope; the reset makes the next call read it.
    EnvironmentGuard environment{{"TMPDIR", root.Path().c_str()}};
    ResetPrivateTempFolder();
    const std::string folder = PrivateTempFolder();
    // rfind from position 0 returning 0 is a prefix test on the path.
    ASSERT_EQ(folder.rfind(root.Path() + "/vantrica-", 0), 0u) << folder;
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::is_regular_file(folder + "/.vantrica-held"));
    EXPECT_EQ(UnusableTempRoot(), "");
    // Nobody else can take it while the process lives, nor sweep it.
    EXPECT_FALSE(Holder(folder).IsHolding());
    RemoveAbandonedTempFolders(root.Path());
    EXPECT_TRUE(fs::exists(folder));
    ResetPrivateTempFolder();
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempFolder, ATmpdirThatCannotBeUsedGivesWayToTheSystemsFolder)
{
    TempRoot root;
    ASSERT_FALSE(root.Path().empty());
    // A missing folder and a relative path are both refused as roots.
    for (const std::string& unusable : {root.Path() + "/missing", std::string("relative/tmp")}) {
        EnvironmentGuard environment{{"TMPDIR", unusable.c_str()}};
        ResetPrivateTempFolder();
        const std::string folder = PrivateTempFolder();
        EXPECT_EQ(folder.rfind(std::string(kSystemTempRoot) + "/vantrica-", 0), 0u) << folder;
        // UnusableTempRoot names the refused TMPDIR value; it reads empty once TMPDIR could be
        // used.
        EXPECT_EQ(UnusableTempRoot(), unusable);
        // Falling back must not create the missing folder.
        EXPECT_FALSE(fs::exists(root.Path() + "/missing"));
    }
    // The reset comes before TMPDIR is set, so the following call picks the usable root.
    ResetPrivateTempFolder();
    EnvironmentGuard environment{{"TMPDIR", root.Path().c_str()}};
    ASSERT_FALSE(PrivateTempFolder().empty());
    EXPECT_EQ(UnusableTempRoot(), "");
    ResetPrivateTempFolder();
}
