// The gallery panel's notifications from other threads: handled on the main
// thread before the sender goes on, also while the sender holds the gallery
// lock, and from several threads at once while the panel closes (also run
// under ThreadSanitizer).
#include "GalleryWndFixture.h"

#include "docwindow/gallery/GalleryMessageDisplays.h"

#include <gtest/gtest.h>

// The same panel and engine; a suite of its own for the thread checks.
using GalleryWndThreads = GalleryWndTest;

TEST_F(GalleryWndThreads, BurstFromFourThreadsWhileTheWindowCloses)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&finished, t] {
            for (int i = 0; i < 40; ++i)
                CGallery::NotifyObservers(t % 2 == 0 ? eGalleryNotifySearchHistoryChanged : eGalleryNotifySearchStarted,
                                          nullptr);
            ++finished;
        });
    // Some notifications are served, then the window goes while the others
    // are still being raised.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_log->Count() >= 10; }, 10000));
    CloseWindow(window);
    const size_t atClose = m_log->Count();
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.load() == 4; }, 20000)) << "a worker stayed blocked";
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(m_log->Count(), atClose) << "a notification reached the closed window";
}

TEST_F(GalleryWndThreads, WorkerNotificationIsHandledOnTheMainThreadBeforeItReturns)
{
    OpenReadyWindow();
    const size_t before = m_log->Count();
    std::atomic<bool> done{false};
    size_t countWhenReturned = 0;
    std::thread worker([&] {
        CGallery::NotifyObservers(eGalleryNotifySearchHistoryChanged, nullptr);
        countWhenReturned = m_log->Count();
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_EQ(countWhenReturned, before + 1);
    const std::lock_guard<std::mutex> lock(m_log->mutex);
    EXPECT_EQ(m_log->reasons.back(), eGalleryNotifySearchHistoryChanged);
    EXPECT_EQ(m_log->threads.back(), std::this_thread::get_id());
}

TEST_F(GalleryWndThreads, MainThreadNotificationIsHandledInline)
{
    OpenReadyWindow();
    const size_t before = m_log->Count();
    CGallery::NotifyObservers(eGalleryNotifySearchHistoryChanged, nullptr);
    EXPECT_EQ(m_log->Count(), before + 1);
}

TEST_F(GalleryWndThreads, WorkerHoldingTheLockNotifiesWhileTheMainThreadWaitsForIt)
{
    OpenReadyWindow();
    const size_t before = m_log->Count();
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread worker([&] {
        CGallery::Lock();
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CGallery::NotifyObservers(eGalleryNotifySearchHistoryChanged, nullptr);
        CGallery::Unlock();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    release = true;
    // Waiting for the lock serves the worker's delivery.
    CGallery::Lock();
    EXPECT_EQ(m_log->Count(), before + 1);
    CGallery::Unlock();
    worker.join();
}

// A worker holding the lock notifies while the tree waits for the lock in
// the middle of a query: the rebuild waits until the query is done (it
// would free the node being read), then shows the new folder.
TEST_F(GalleryWndThreads, NotificationDuringATreeQueryWaitsForTheQuery)
{
    CRecordingGalleryWnd* window = OpenReadyWindow();
    CGalleryActivity* folder = NewFolder(MyContent());
    ASSERT_NE(folder, nullptr);
    window->tree()->reloadTree();
    window->galleryNotifyChangeFolder(MyContent());
    window->tree()->collapse(RowOf(window, MyContent()));
    window->tree()->reloadTree();
    TreeItem* myContent = window->treeModel()->root()->child(0);
    ASSERT_NE(myContent, nullptr);
    ASSERT_EQ(myContent->builtCount(), 0) << "the query below must read the engine";

    std::atomic<bool> holding{false};
    std::thread worker([&] {
        CGallery::Lock();
        holding = true;
        // Long enough for the main thread to wait for the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, folder);
        CGallery::Unlock();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QModelIndex row = window->treeModel()->indexFor(myContent);
    EXPECT_GT(window->treeModel()->rowCount(row), 0);
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([window, folder] { return window->tree()->selectedObject() == folder; }, 5000));
}

// The display area's own observer: the end of initialisation, raised by a
// worker, takes the waiting display away on the main thread before the
// worker goes on; a display area that is going hears nothing more.
TEST_F(GalleryWndThreads, DisplayAreaHandlesAWorkersNotificationOnTheMainThread)
{
    OpenReadyWindow();
    auto area = std::make_unique<CGalleryDisplayWnd>(nullptr, nullptr);
    area->showWaitDisplay(QStringLiteral("Searching..."), QString());
    ASSERT_NE(dynamic_cast<CGalleryWaitDisplay*>(area->displays().current()), nullptr);
    std::atomic<bool> done{false};
    bool emptyWhenReturned = false;
    CGalleryDisplayWnd* watched = area.get();
    std::thread worker([&] {
        CGallery::NotifyObservers(eGalleryNotifyInitialized, nullptr);
        // Read by the worker only after the main thread has handled it.
        emptyWhenReturned = watched->displays().current() == nullptr;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(emptyWhenReturned);

    area->showWaitDisplay(QStringLiteral("Searching..."), QString());
    area->shutDown();
    std::atomic<bool> lateDone{false};
    std::thread late([&lateDone] {
        CGallery::NotifyObservers(eGalleryNotifyInitialized, nullptr);
        lateDone = true;
    });
    // The panel's observer still hands it to this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateDone.load(); }, 5000));
    late.join();
    EXPECT_EQ(area->displays().current(), nullptr);
}
