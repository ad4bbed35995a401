// The watcher of other processes' changes: its steps and pauses, team
// content that goes away and comes back, repositories whose folders change,
// and a repository unregistered while a check reads inside it.
#include "GalleryWatchSupport.h"
#include "gallery/threads/GalleryMultiproc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the watcher did, in order: its checks with the pause steps taken
// before each.
struct CWatchRecord
{
    // Guards the three vectors and wakes the waiting test; the watcher thread appends through
    // RecordCheck while the test reads under the same lock.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Parallel lists, one entry per check: the step, whether it changed something, and the pause
    // count at that moment; the difference between two consecutive pause counts is the number of
    // pause steps between those checks.
    std::vector<uint32_t> m_steps;
    std::vector<bool> m_changes;
    std::vector<int> m_pausesBefore;
    // Atomic because CountPause adds to it without the mutex and the cancel test polls it without
    // the lock.
    std::atomic<int> m_pauses{0};
};
// Set by the CShortWatch constructor and cleared by its destructor; the two hooks are plain
// functions, so they reach the record only through this.
CWatchRecord* g_watchRecord = nullptr;

// Installed as PauseClock: each pause step is counted before it sleeps its shortened time, so
// tests reason in steps rather than in elapsed time.
void CountPause(double seconds)
{
    g_watchRecord->m_pauses.fetch_add(1);
    CGalleryThreadBase::Sleep(seconds);
}

void RecordCheck(uint32_t step, bool changed)
{
    const std::lock_guard<std::mutex> lock(g_watchRecord->m_mutex);
    g_watchRecord->m_steps.push_back(step);
    g_watchRecord->m_changes.push_back(changed);
    // The pause count is read under the mutex together with the step, so each entry's snapshot
    // matches its check.
    g_watchRecord->m_pausesBefore.push_back(g_watchRecord->m_pauses.load());
    g_watchRecord->m_changed.notify_all();
}

// Shortened pauses on a counting clock, restored afterwards.
class CShortWatch
{
public:
    // Timing and hooks are all installed here, before any Start, so the watcher's first check
    // already runs with the short pauses and is recorded.
    CShortWatch(double seconds, uint32_t afterChange, uint32_t withoutChange)
    {
        g_watchRecord = &m_record;
        CGalleryMultiproc::PauseSeconds = seconds;
        CGalleryMultiproc::PausesAfterChange = afterChange;
        CGalleryMultiproc::PausesWithoutChange = withoutChange;
        CGalleryMultiproc::PauseClock = CountPause;
        CGalleryMultiproc::CheckHookForTests = RecordCheck;
    }
    ~CShortWatch()
    {
        // Cancel and Join come before ResetTiming and clearing the hook, so the watcher thread no
        // longer calls CountPause or RecordCheck once g_watchRecord is null.
        m_watcher.Cancel();
        m_watcher.Join();
        CGalleryMultiproc::ResetTiming();
        CGalleryMultiproc::CheckHookForTests = nullptr;
        g_watchRecord = nullptr;
    }
    CShortWatch(const CShortWatch&) = delete;
    CShortWatch& operator=(const CShortWatch&) = delete;

    bool WaitForChecks(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_record.m_mutex);
        // Waits up to 120 seconds and returns false on timeout; the tests turn that into a failed
        // assertion.
        return m_record.m_changed.wait_for(lock, std::chrono::seconds(120),
                                           [&] { return m_record.m_steps.size() >= count; });
    }
    // Until a check has changed something and one more check followed.
    bool WaitForChangeAndNext()
    {
        std::unique_lock<std::mutex> lock(m_record.m_mutex);
        return m_record.m_changed.wait_for(lock, std::chrono::seconds(120), [&] {
            // A change at index i counts only when entry i + 1 exists, so the pauses after it can
            // be measured: changes {false, false, true} give false, {false, false, true, false}
            // give true.
            for (size_t i = 0; i + 1 < m_record.m_changes.size(); ++i)
                if (m_record.m_changes[i])
                    return true;
            return false;
        });
    }

    // The destructor body joins the watcher first, so m_record, destroyed before m_watcher in
    // reverse order of declaration, is no longer written to.
    CGalleryMultiproc m_watcher;
    CWatchRecord m_record;
};

} // namespace

TEST_F(GalleryWatchTest, WatcherStepsInTurnAndPausesLongerWithoutChange)
{
    MakeMyContent("mine");
    WriteCollection("stock", u"stock-org", u"stock-folder", u"Old Title");
    CGallery::SetStockManifest(OpenCollection("stock"));
    // A 0.001-second step keeps the five-step pause to about 5 ms; a change cuts the next pause to
    // two steps.
    CShortWatch watch(0.001, 2, 5);
    ASSERT_EQ(watch.m_watcher.Start(false), 0);
    ASSERT_TRUE(watch.WaitForChecks(5));
    {
        const std::lock_guard<std::mutex> lock(watch.m_record.m_mutex);
        // Four steps in turn, then back to 0.
        EXPECT_EQ(std::vector<uint32_t>(watch.m_record.m_steps.begin(), watch.m_record.m_steps.begin() + 5),
                  (std::vector<uint32_t>{0, 1, 2, 3, 0}));
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FALSE(watch.m_record.m_changes[i]);
            // Without a change every gap is five steps, for example pause counts {0, 5, 10, 15,
            // 20}.
            EXPECT_EQ(watch.m_record.m_pausesBefore[i + 1] - watch.m_record.m_pausesBefore[i], 5) << i;
        }
    }
    // False when python3 cannot be run, and the test is skipped.
    if (!RewriteElsewhere("stock", "Old Title", "New Title"))
        GTEST_SKIP() << kPythonMissing;
    // Within the next cycle the stock check finds the change; the pause
    // after it is the short one.
    ASSERT_TRUE(watch.WaitForChangeAndNext());
    watch.m_watcher.Cancel();
    watch.m_watcher.Join();
    EXPECT_EQ(watch.m_watcher.GetExitCode(), E_ABORT);
    const std::lock_guard<std::mutex> lock(watch.m_record.m_mutex);
    size_t changedAt = 0;
    // The loop ends at the first change; index 0 is the check before the rewrite, so a result of 0
    // means no change was found.
    for (size_t i = 0; i < watch.m_record.m_changes.size() && changedAt == 0; ++i)
        if (watch.m_record.m_changes[i])
            changedAt = i;
    ASSERT_NE(changedAt, 0u);
    // Step 2 is the one that found the stock manifest's change.
    EXPECT_EQ(watch.m_record.m_steps[changedAt], 2u);
    ASSERT_LT(changedAt + 1, watch.m_record.m_steps.size());
    // The pause after a change is the short one: two steps.
    EXPECT_EQ(watch.m_record.m_pausesBefore[changedAt + 1] - watch.m_record.m_pausesBefore[changedAt], 2);
    EXPECT_EQ(FirstItemTitle(CGallery::GetStockManifest()), "New Title");
}

TEST_F(GalleryWatchTest, ACancelDuringAPauseEndsItWithinOneStep)
{
    MakeMyContent("mine");
    // Each pause is 1000 steps of 0.05 s, so the watcher is certainly inside a pause when it is
    // cancelled.
    CShortWatch watch(0.05, 1000, 1000);
    ASSERT_EQ(watch.m_watcher.Start(false), 0);
    ASSERT_TRUE(watch.WaitForChecks(1));
    // At least three steps, so the cancel lands partway through a pause.
    while (watch.m_record.m_pauses.load() < 3)
        CGalleryThreadBase::Sleep(0.01);
    const int atCancel = watch.m_record.m_pauses.load();
    watch.m_watcher.Cancel();
    watch.m_watcher.Join();
    // A cancel ends the pause after at most one more step.
    EXPECT_LE(watch.m_record.m_pauses.load() - atCancel, 1);
    EXPECT_EQ(watch.m_watcher.GetExitCode(), E_ABORT);
    // A cancelled watcher answers E_ABORT to progress notices; a new one still answers S_OK.
    EXPECT_EQ(watch.m_watcher.NotifyOpenProgress(0.5f), E_ABORT);
    CGalleryMultiproc fresh;
    EXPECT_EQ(fresh.NotifyOpenProgress(0.5f), S_OK);
}

TEST_F(GalleryWatchTest, TeamContentThatGoesAwayIsAPlaceholderUntilItComesBack)
{
    WriteCollection("share/team", u"team-org", u"team-folder", u"Team Item");
    CGalleryManifest* team = OpenCollection("share/team");
    ASSERT_EQ(CGallery::GetTeamContentManifests()->Add(team), S_OK);
    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    record.m_name = u"Team";
    record.m_imsManifestXml = U16Of(Path("share/team/imsmanifest.xml"));
    record.m_bEnabled = true;
    ASSERT_EQ(record.SetPreferences(), S_OK);

    // Present and unchanged: nothing happens.
    CGallery::Lock();
    // Checks run under CGallery::Lock, as the watcher runs them.
    CGalleryMultiprocHelper::TeamContentExtensionCheck();
    CGallery::Unlock();
    EXPECT_TRUE(m_log.Entries().empty());

    // Moving the parent folder makes the manifest path unreachable.
    std::filesystem::rename(Path("share"), Path("share-away"));
    CGallery::Lock();
    CGalleryMultiprocHelper::TeamContentExtensionCheck();
    ASSERT_EQ(CGallery::GetTeamContentManifests()->GetCount(), 1u);
    CGalleryManifest* placeholder = CGallery::GetTeamContentManifests()->GetAt(0);
    // The entry is replaced in place, so the count stays 1.
    EXPECT_EQ(placeholder->GetType(), eGalleryObjectDisconnectedManifest);
    CGallery::Unlock();
    auto entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyTeamContentChanged);
    // A placeholder is no collection to check.
    CGallery::Lock();
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(static_cast<CGalleryObject*>(placeholder)));
    CGallery::Unlock();

    std::filesystem::rename(Path("share-away"), Path("share"));
    m_log.Clear();
    CGallery::Lock();
    // The placeholder is swapped back for the reread collection, with one notification.
    CGalleryMultiprocHelper::RefreshTeamContentFolderFromGUI(placeholder);
    ASSERT_EQ(CGallery::GetTeamContentManifests()->GetCount(), 1u);
    CGalleryManifest* back = CGallery::GetTeamContentManifests()->GetAt(0);
    EXPECT_EQ(back->GetType(), eGalleryObjectManifest);
    EXPECT_EQ(FirstItemTitle(back), "Team Item");
    CGallery::Unlock();
    entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyTeamContentChanged);

    // Rewritten elsewhere: read anew in place, told with the new one.
    if (!RewriteElsewhere("share/team", "Team Item", "Team Item Again"))
        GTEST_SKIP() << kPythonMissing;
    m_log.Clear();
    CGallery::Lock();
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(static_cast<CGalleryObject*>(back)));
    CGalleryManifest* reread = CGallery::GetTeamContentManifests()->GetAt(0);
    // Rereading makes a new object, and back is not used after this; the notification carries the
    // new pointer.
    EXPECT_NE(reread, back);
    EXPECT_EQ(FirstItemTitle(reread), "Team Item Again");
    CGallery::Unlock();
    entries = m_log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_type, eGalleryNotifyTeamContentChanged);
    EXPECT_EQ(entries[0].m_objects, std::vector<CGalleryObject*>{reread});
}

TEST_F(GalleryWatchTest, RepositoriesFollowTheirFolders)
{
    WriteCollection("repo/first", u"first-org", u"first-folder", u"First");
    // Folders with no collection still become nested repositories: nested, holding deeper.
    std::filesystem::create_directories(Path("repo/nested/deeper"));
    CGalleryRepository* repository = nullptr;
    ASSERT_EQ(CGalleryRepository::CreateInstance(Folder("repo"), &repository), S_OK);
    ASSERT_EQ(CGallery::GetRepositories()->Add(repository), S_OK);
    ASSERT_EQ(repository->GetManifests()->GetCount(), 1u);
    ASSERT_EQ(repository->GetRepositories()->GetCount(), 1u);
    CAtlArray<CGalleryObject*> list;
    GetObjectListHelper(CGallery::GetRepositories(), list);
    ASSERT_EQ(list.GetCount(), 3u); // repo, nested, deeper: depth first
    EXPECT_EQ(list[0], static_cast<CGalleryObject*>(repository));
    EXPECT_EQ(list[1], static_cast<CGalleryObject*>(repository->GetRepositories()->GetAt(0)));

    CGallery::Lock();
    EXPECT_FALSE(CGalleryMultiprocHelper::Check(repository));
    CGallery::Unlock();
    EXPECT_TRUE(m_log.Entries().empty());

    // A new collection folder and a new nested folder join.
    WriteCollection("repo/second", u"second-org", u"second-folder", u"Second");
    std::filesystem::create_directories(Path("repo/other"));
    // The nested count goes from 1 to 2 (nested and other), so the CVS folder is not taken as a
    // repository.
    std::filesystem::create_directories(Path("repo/CVS"));
    // Set so that the check can be seen to clear it when the repository changes.
    CGallery::SearchResults->m_searchText = u"first";
    CGallery::Lock();
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(static_cast<CGalleryObject*>(repository)));
    EXPECT_EQ(repository->GetManifests()->GetCount(), 2u);
    EXPECT_EQ(repository->GetRepositories()->GetCount(), 2u);
    CGallery::Unlock();
    EXPECT_TRUE(CGallery::SearchResults->GetSearchText().IsEmpty());
    EXPECT_EQ(m_log.Entries().size(), 2u);
    EXPECT_TRUE(RemovedWithSearch(0));

    // A deleted collection folder and a removed nested folder leave; the
    // nested one only from its container.
    m_log.Clear();
    std::filesystem::remove_all(Path("repo/first"));
    // Removing nested takes deeper with it.
    std::filesystem::remove_all(Path("repo/nested"));
    CGallery::Lock();
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(repository));
    ASSERT_EQ(repository->GetManifests()->GetCount(), 1u);
    EXPECT_EQ(FirstItemTitle(repository->GetManifests()->GetAt(0)), "Second");
    ASSERT_EQ(repository->GetRepositories()->GetCount(), 1u);
    EXPECT_EQ(U8(repository->GetRepositories()->GetAt(0)->GetDirectoryPath().GetLastDirectoryName()), "other");
    // The top-level list still holds only the repository; the nested one left only its container.
    EXPECT_EQ(CGallery::GetRepositories()->GetCount(), 1u);
    CGallery::Unlock();
    EXPECT_EQ(m_log.Entries().size(), 2u);
    EXPECT_TRUE(RemovedWithSearch(1));

    // The repository's own folder gone: it leaves the registered list.
    m_log.Clear();
    std::filesystem::remove_all(Path("repo"));
    CGallery::Lock();
    EXPECT_TRUE(CGalleryMultiprocHelper::Check(repository));
    EXPECT_EQ(CGallery::GetRepositories()->GetCount(), 0u);
    CGallery::Unlock();
    EXPECT_TRUE(RemovedWithSearch(0));
}

TEST_F(GalleryWatchTest, ARepositoryUnregisteredWhileACheckReadsInsideItLivesUntilTheCheckEnds)
{
    WriteCollection("repo/first", u"first-org", u"first-folder", u"First");
    ASSERT_EQ(CGalleryRepository::RegisterRepository(Folder("repo")), S_OK);
    ASSERT_EQ(CGallery::GetRepositories()->GetCount(), 1u);
    CGalleryRepository* repository = CGallery::GetRepositories()->GetAt(0);
    // A collection that appeared: the check reads it with the lock free.
    WriteCollection("repo/second", u"second-org", u"second-folder", u"Second");

    struct CPause
    {
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_inside = false;
        bool m_go = false;
    };
    // The hook lambda captures nothing, so it reaches the local state only through this static.
    static CPause* pause = nullptr;
    CPause state;
    pause = &state;
    // Clears the hook when the test ends, including on an early ASSERT return.
    ProcessStateGuard hook([] { CGalleryMultiprocHelper::UnlockedHookForTests = nullptr; });
    CGalleryMultiprocHelper::UnlockedHookForTests = [] {
        std::unique_lock<std::mutex> lock(pause->m_mutex);
        if (pause->m_inside)
            return; // only the first time
        pause->m_inside = true;
        pause->m_changed.notify_all();
        // The wait frees pause->m_mutex while blocked, so the test can set m_go.
        pause->m_changed.wait(lock, [] { return pause->m_go; });
    };
    std::atomic<bool> changed{false};
    // The hook runs while Check has the gallery lock released to read the new collection, which is
    // why unregistering can proceed meanwhile.
    std::thread checker([&] {
        CGallery::Lock();
        changed.store(CGalleryMultiprocHelper::Check(repository));
        CGallery::Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(state.m_mutex);
        // Up to 60 seconds for the checker to enter the hook.
        ASSERT_TRUE(state.m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return state.m_inside; }));
    }
    ASSERT_EQ(CGalleryRepository::UnregisterRepository(Folder("repo")), S_OK);
    EXPECT_EQ(CGallery::GetRepositories()->GetCount(), 0u);
    {
        const std::lock_guard<std::mutex> lock(state.m_mutex);
        // Set under the mutex so the hook's predicate sees it.
        state.m_go = true;
    }
    state.m_changed.notify_all();
    checker.join();
    // The check still reports its change after its repository was unregistered.
    EXPECT_TRUE(changed.load());
    // Gone with the check's end; AddressSanitizer and ThreadSanitizer watch
    // the rest.
    EXPECT_EQ(CGallery::GetRepositories()->GetCount(), 0u);
}
