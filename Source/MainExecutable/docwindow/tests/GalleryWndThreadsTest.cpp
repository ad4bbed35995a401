// The gallery panel's notifications from several threads at once, while the
// panel closes (also run under ThreadSanitizer).
#include "GalleryWndFixture.h"

#include <gtest/gtest.h>

TEST_F(GalleryWndTest, GalleryWndThreadsBurstWhileTheWindowCloses)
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
