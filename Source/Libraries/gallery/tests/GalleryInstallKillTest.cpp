// A collection installed into My Content by a program that is killed on
// the way: whatever moment the kill comes, the next start leaves My
// Content with only the files its saved collection lists and no staging
// folder, and the killed program's temporary folder goes too; a staging
// folder that a running program holds is left alone.
//
// The installing program is this test program itself, started again with
// a filter that runs only the disabled child test below; the child kills
// itself at the chosen step of the install (or, told to hold, says so on a
// pipe and waits to be killed), so that every moment is reached for sure.
#include "GalleryOperationsTestSupport.h"

#include "Base/PrivateTempFolder.h"
#include "gallery/install/GalleryInstallStaging.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Enough for kills before, among and after the copies and moves; each
// copy is flushed to the disk, which a busy machine makes dear.
constexpr int kItemCount = 40;
constexpr char kRootVariable[] = "VANTRICA_TEST_INSTALL_ROOT";
constexpr char kStepVariable[] = "VANTRICA_TEST_INSTALL_STEP";
constexpr char kCountVariable[] = "VANTRICA_TEST_INSTALL_COUNT";
constexpr char kHoldVariable[] = "VANTRICA_TEST_INSTALL_HOLD_FD";

// The child's stop: the step's name and how many of it come first.
const char* stopStep_G = nullptr;
int stopCount_G = 0;
int holdPipe_G = -1;

void StopAtStep(const char* step)
{
    if (stopStep_G == nullptr || std::strcmp(step, stopStep_G) != 0 || --stopCount_G != 0)
        return;
    if (holdPipe_G < 0)
        ::raise(SIGKILL);
    // Held: the parent is told and kills this program when it is done.
    const char ready = 'r';
    IgnoreResult(::write(holdPipe_G, &ready, 1), "the parent sees the pipe close either way");
    for (;;)
        ::pause();
}

class GalleryInstallKill : public GalleryOperationsTest
{
protected:
    struct CChild
    {
        pid_t m_pid = -1;
        int m_ready = -1; // read end of the hold pipe, or -1
    };

    // The collection to install, of kItemCount items in one folder.
    void MakeCollection()
    {
        CGalleryCollectionBuilder pack;
        pack.Place(Path("pack-source"));
        ASSERT_EQ(pack.Manifest()->GetMetadata()->SetIdentifier(u"urn:lesson-pack"), S_OK);
        CGalleryOrganization* organization = pack.Organization(u"pack-org", u"Pack");
        CGalleryActivity* folder = pack.Folder(organization, nullptr, u"pack-folder", u"Pack folder");
        for (int i = 0; i < kItemCount; ++i) {
            const std::string name = "item" + std::to_string(i) + ".galleryitem";
            const CAtlString identifier = U16Of("pack-item-" + std::to_string(i));
            pack.Item(folder, identifier.GetString(), identifier.GetString(), U16Of(name).GetString());
            // Written plainly: 120 flushed writes are slow on a busy disk.
            std::ofstream(Path("pack-source/" + name), std::ios::binary) << std::string(4096, char('a' + i % 26));
        }
        ASSERT_EQ(pack.Manifest()->SaveAs(U16Of(Path("pack.gallery")), false), S_OK);
    }

    // This program again, installing the collection into <root>/mine and
    // stopping at the count-th step of that name.
    CChild Start(const std::string& step, int count, bool hold)
    {
        CChild child;
        int pipeEnds[2] = {-1, -1};
        if (hold) {
            EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
            // Only the write end goes to the child.
            ::fcntl(pipeEnds[1], F_SETFD, 0);
            child.m_ready = pipeEnds[0];
        }
        std::vector<std::string> settings = {
            std::string(kRootVariable) + "=" + m_root, std::string(kStepVariable) + "=" + step,
            std::string(kCountVariable) + "=" + std::to_string(count), "TMPDIR=" + Path("child-tmp")};
        if (hold)
            settings.push_back(std::string(kHoldVariable) + "=" + std::to_string(pipeEnds[1]));
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "TMPDIR=", 7) != 0 && std::strncmp(*variable, "GTEST_", 6) != 0)
                environment.push_back(*variable);
        for (std::string& setting : settings)
            environment.push_back(setting.data());
        environment.push_back(nullptr);
        std::string program = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=GalleryInstallKillChild.DISABLED_InstallsTheCollection";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* arguments[] = {program.data(), filter.data(), disabled.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&child.m_pid, program.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
        if (hold)
            ::close(pipeEnds[1]);
        return child;
    }

    // Waits for the child's end; whether SIGKILL ended it.
    static bool Killed(const CChild& child)
    {
        int status = 0;
        while (::waitpid(child.m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    static bool ExitedCleanly(const CChild& child)
    {
        int status = 0;
        while (::waitpid(child.m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // What the next start does before it reads My Content, and before it
    // makes its own temporary folder.
    void NextStart()
    {
        CGalleryInstallStaging::RemoveAbandoned(COrvelDirectoryPath(U16Of(Path("mine"))),
                                                COrvelFilePath(U16Of(Path("mine/imsmanifest.xml"))));
        PlatformFiles::RemoveAbandonedTempFolders(Path("child-tmp"));
    }

    // The item files of the saved My Content.
    std::set<std::string> Listed()
    {
        CManifest saved;
        EXPECT_EQ(saved->OpenXml(COrvelFilePath(U16Of(Path("mine/imsmanifest.xml"))), nullptr), S_OK);
        std::vector<const CGalleryFile*> files;
        saved->GetAllFiles(files);
        std::set<std::string> hrefs;
        for (const CGalleryFile* file : files)
            hrefs.insert(U8(file->GetHref()));
        return hrefs;
    }

    // Everything in My Content's folder but its collection file.
    std::set<std::string> Present()
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path("mine")))
            if (entry.path().filename() != "imsmanifest.xml")
                names.insert(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> Staging()
    {
        std::vector<std::string> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path("mine")))
            if (entry.path().filename().string().rfind(CGalleryInstallStaging::FolderPrefix, 0) == 0)
                folders.push_back(entry.path().string());
        return folders;
    }

    bool TemporaryFolderEmpty() { return fs::is_empty(Path("child-tmp")); }

    void SetUp() override
    {
        GalleryOperationsTest::SetUp();
        MakeCollection();
        fs::create_directories(Path("child-tmp"));
    }
};

TEST_F(GalleryInstallKill, AKillAtAnyStepLeavesOnlyListedFilesAfterTheNextStart)
{
    const struct
    {
        const char* step;
        int count;
        size_t listed; // items My Content lists after the kill
    } cases[] = {
        {"staged", 1, 0},              // the first copy made
        {"staged", kItemCount / 2, 0}, // half way through the copies
        {"staged", kItemCount, 0},     // every copy made, none placed
        {"noted", 1, 0},               // the first name noted, not moved
        {"moved", kItemCount / 2, 0},  // half of the files placed
        {"committed", 1, 0},           // every file placed, nothing saved
        {"saving", 1, 0},              // the collection about to be written
        {"never", 1, kItemCount},      // the install ran to its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.count));
        fs::remove_all(Path("mine"));
        const CChild child = Start(c.step, c.count, false);
        if (std::strcmp(c.step, "never") == 0) {
            ASSERT_TRUE(ExitedCleanly(child));
        } else {
            ASSERT_TRUE(Killed(child));
        }
        NextStart();
        const std::set<std::string> listed = Listed();
        EXPECT_EQ(listed.size(), c.listed);
        EXPECT_EQ(Present(), listed);
        EXPECT_TRUE(Staging().empty());
        EXPECT_TRUE(TemporaryFolderEmpty());
    }
}

TEST_F(GalleryInstallKill, AStagingFolderOfARunningProgramIsLeftAlone)
{
    const CChild child = Start("moved", kItemCount / 2, true);
    ASSERT_GE(child.m_ready, 0);
    char ready = 0;
    ASSERT_EQ(::read(child.m_ready, &ready, 1), 1) << "the installing program never got half way";
    ::close(child.m_ready);
    const std::set<std::string> before = Present();
    NextStart();
    // Half of the files are placed and the rest staged: all stay.
    EXPECT_EQ(Present(), before);
    ASSERT_EQ(Staging().size(), 1u);
    EXPECT_EQ(fs::file_size(Staging()[0] + "/placed") > 0, true);
    EXPECT_FALSE(TemporaryFolderEmpty());

    ASSERT_EQ(::kill(child.m_pid, SIGKILL), 0);
    ASSERT_TRUE(Killed(child));
    NextStart();
    EXPECT_EQ(Present(), Listed());
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Staging().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(GalleryInstallKill, AStagingFolderOfThisProgramIsLeftAlone)
{
    CGalleryInstallStaging staging(COrvelDirectoryPath(U16Of(Path("mine"))));
    ASSERT_GE(staging.Stage(FilePath("pack-source/item0.galleryitem"), U16Of("item0.galleryitem"),
                            CGalleryInstallStaging::ePlacement::FreeName),
              0);
    ASSERT_EQ(Staging().size(), 1u);
    NextStart();
    EXPECT_EQ(Staging().size(), 1u);
    ASSERT_EQ(staging.Commit(), S_OK);
    EXPECT_EQ(U8Of(staging.GetPlacedName(0)), "item0.galleryitem");
    NextStart();
    EXPECT_TRUE(Exists("mine/item0.galleryitem"));
    // Unsaved, the placed file is judged at a start after this program
    // let the folder go.
}

class GalleryInstallKillChild : public GalleryOperationsTest
{};

// The installing program: My Content in the parent's folder, the
// collection added to it, and a stop at the step the parent chose.
TEST_F(GalleryInstallKillChild, DISABLED_InstallsTheCollection)
{
    const char* root = std::getenv(kRootVariable);
    ASSERT_NE(root, nullptr);
    stopStep_G = std::getenv(kStepVariable);
    stopCount_G = std::atoi(std::getenv(kCountVariable) != nullptr ? std::getenv(kCountVariable) : "1");
    holdPipe_G = std::getenv(kHoldVariable) != nullptr ? std::atoi(std::getenv(kHoldVariable)) : -1;
    CGalleryCollectionBuilder mine;
    mine.Place(std::string(root) + "/mine");
    CGalleryOrganization* organization = mine.Organization(u"my-org", u"My Content");
    CGalleryActivity* myContent = mine.Folder(organization, nullptr, u"my-content", u"My Content");
    mine.Save();
    CGallery::SetMyContent(mine.Manifest(), organization, myContent);
    CGalleryInstallStaging::StepHookForTests = StopAtStep;
    CAtlArray<COrvelFilePath> paths;
    paths.Add(COrvelFilePath(U16Of(std::string(root) + "/pack.gallery")));
    CAtlArray<COrvelFilePath> failed;
    EXPECT_EQ(CGallery::AddFilePathsToGallery(myContent, paths, failed, false), S_FALSE);
    CGalleryInstallStaging::StepHookForTests = nullptr;
    EXPECT_TRUE(failed.IsEmpty());
}

} // namespace
