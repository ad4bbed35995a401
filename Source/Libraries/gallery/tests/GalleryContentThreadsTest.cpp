// The content installation's workers: Open and Run on threads of their
// own with their results as exit codes, a worker without an installation,
// and a cancel from the owner's thread that stops a running transfer.
#include "gallery/install/GalleryInstallationThreads.h"

#include "GalleryContentInstallSupport.h"
#include "GalleryDownloadServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace contentinstall;

// Starts the worker on its own thread, waits for it and answers its exit
// code; the worker is deleted.
long RunContentWorker(CGalleryThreadBase* worker)
{
    // The unique_ptr deletes the worker on return, even after a failed EXPECT. Start(false) must
    // answer 0.
    std::unique_ptr<CGalleryThreadBase> owned(worker);
    EXPECT_EQ(owned->Start(false), 0);
    owned->Join();
    // The exit code carries the HRESULT of the worker's Open or Run.
    return owned->GetExitCode();
}

TEST(GalleryContentThreads, OpenAndRunOnWorkersAnswerTheirResults)
{
    CContentFolder content;
    ASSERT_TRUE(content.IsReady());
    content.SaveEmptyTarget("target");
    content.SaveSimplePack("source/one.gallery", "one");
    // The catalogue and the pack sit in a local folder, and that folder's path is the source.
    ASSERT_TRUE(content.Write("source/gallery_categories.xml",
                              CContentFolder::Catalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}}})));
    CInstallation installation;
    CGalleryThreadBase* opener = nullptr;
    // Creating the worker does not open anything. The items exist only once the worker has run, as
    // the count checked after RunContentWorker shows.
    ASSERT_EQ(installation->CreateOpenInBackgroundThread(content.Folder("target"), U16Of(content.U8("source")), false,
                                                         &opener),
              S_OK);
    // set already holds a worker. The run worker's only argument is this out pointer, and it is
    // refused with E_INVALIDARG, so a filled out pointer is never overwritten.
    CGalleryThreadBase* set = opener;
    EXPECT_EQ(installation->CreateOpenInBackgroundThread(content.Folder("target"), u"", false, &set), E_INVALIDARG);
    EXPECT_EQ(installation->CreateRunInBackgroundThread(&set), E_INVALIDARG);
    EXPECT_EQ(RunContentWorker(opener), S_OK);
    ASSERT_EQ(installation->GetCount(), 1u);
    installation->GetAt(0)->SetAction(eGalleryInstallationActionInstall);

    CGalleryThreadBase* runner = nullptr;
    ASSERT_EQ(installation->CreateRunInBackgroundThread(&runner), S_OK);
    EXPECT_EQ(RunContentWorker(runner), S_OK);
    EXPECT_EQ(installation->GetAt(0)->GetStatus(), S_OK);
    // A second opening of the same installation fails on its worker too.
    opener = nullptr;
    // Creating the worker succeeds even with an empty source. The failure of the second Open shows
    // up only as the worker's exit code.
    ASSERT_EQ(installation->CreateOpenInBackgroundThread(content.Folder("target"), u"", false, &opener), S_OK);
    EXPECT_EQ(RunContentWorker(opener), E_FAIL);

    // Built without an installation, each worker ends with E_FAIL.
    CGalleryInstallation_OpenInBackgroundThread lostOpen(nullptr, content.Folder("target"), u"", false);
    lostOpen.Start(true);
    EXPECT_EQ(lostOpen.GetExitCode(), E_FAIL);
    CGalleryInstallation_RunInBackgroundThread lostRun(nullptr);
    lostRun.Start(true);
    EXPECT_EQ(lostRun.GetExitCode(), E_FAIL);
}

TEST(GalleryContentThreads, ACancelFromTheOwnersThreadStopsARunningTransfer)
{
    CContentFolder content;
    ASSERT_TRUE(content.IsReady());
    gallerydownload::CDownloadServer server;
    ASSERT_TRUE(server.IsRunning()) << "python3 cannot serve";
    content.SaveEmptyTarget("target");
    content.SaveSimplePack("made/one.gallery", "one");
    content.SaveSimplePack("made/two.gallery", "two");
    ASSERT_TRUE(server.Serve("one.gallery", content.Read("made/one.gallery")));
    ASSERT_TRUE(server.Serve("two.gallery", content.Read("made/two.gallery")));
    ASSERT_TRUE(server.Serve("gallery_categories.xml",
                             CContentFolder::Catalogue({{"first", "1", {{"one.gallery", "pack-one", "1"}}, {}},
                                                        {"second", "1", {{"two.gallery", "pack-two", "1"}}, {}}})));
    CInstallation installation;
    // Every file comes in four pieces 0.1 s apart.
    ASSERT_EQ(installation->Open(content.Folder("target"), U16Of(server.Base("slow")), false), S_OK);
    ASSERT_EQ(installation->GetCount(), 2u);
    installation->GetAt(0)->SetAction(eGalleryInstallationActionInstall);
    installation->GetAt(1)->SetAction(eGalleryInstallationActionInstall);
    // The trigger runs on the worker's thread while the loop below reads the flag on this thread,
    // so the flag is atomic.
    std::atomic<bool> downloading{false};
    CProgressRows rows;
    // The first kind 1 row with value 0 marks the start of a transfer.
    rows.m_trigger = [&downloading](const ProgressRow& row) {
        if (row.kind == 1 && row.value == 0)
            downloading.store(true);
    };
    installation->SetObserver(&rows);

    CGalleryThreadBase* runner = nullptr;
    ASSERT_EQ(installation->CreateRunInBackgroundThread(&runner), S_OK);
    std::unique_ptr<CGalleryThreadBase> owned(runner);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(owned->Start(false), 0);
    // Polling waits for the first transfer to begin, for at most 10 seconds, so that Cancel lands
    // during a download.
    while (!downloading.load() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Cancel is called from this thread while Run is still going on the worker's thread.
    installation->Cancel();
    owned->Join();
    EXPECT_EQ(owned->GetExitCode(), E_ABORT);
    // The time is measured from Start, so it includes the wait for the download to begin.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Both items end aborted and finished, the second one too, whose file was not yet fetched.
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(installation->GetAt(i)->GetStatus(), E_ABORT) << i;
        EXPECT_TRUE(installation->GetAt(i)->GetFinished()) << i;
    }
    EXPECT_EQ(CContentFolder::Names(U8Of(installation->GetTempDir().GetDirectoryPathString())),
              std::vector<std::string>{});
    CManifest target;
    ASSERT_EQ(target->Open(content.U16("target/imsmanifest.xml").c_str(), nullptr, false), S_OK);
    // The target manifest still lists no content after the cancelled run.
    EXPECT_EQ(DescribeContent(*target.Get()), std::vector<std::string>{});
}

} // namespace
