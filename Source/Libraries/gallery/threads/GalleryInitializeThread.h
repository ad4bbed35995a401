// CGalleryInitializeThread: the gallery's start-up. It reads the gallery's
// preferences, makes the global lists, opens the stock collection, My
// Content, the team-content collections and the registered repositories,
// makes sure My Content has its organization and top folder, brings in an
// earlier version's My Content once, checks what it opened, and then tells
// the observers that the gallery is ready and starts the watcher. The whole
// run holds the gallery-wide lock; the notification and the watcher come
// after it is released.
//
// A collection that fails its deep check is dropped and released, and the
// caches are deleted so that the next start reads every collection from its
// XML file; the start-up goes on. Only My Content failing again after being
// read from its XML file without the cache ends the start-up unfinished.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <atomic>

class CGalleryInitializeThread : public CGalleryThreadBase, public IGalleryManifestOpenObserver
{
public:
    // full: stock, My Content and team content read from disk, earlier
    // content brought in, the watcher started; else an empty My Content in
    // memory and nothing read or started.
    explicit CGalleryInitializeThread(bool full);

    // Whether the start-up ended well; read without the lock.
    bool IsFinished() const { return m_bFinished.load(); }
    // Keeps the fraction; E_FAIL once the start-up is cancelled, which stops
    // the collection being read.
    HRESULT NotifyOpenProgress(float fraction) override;
    float GetProgress() const { return m_progress.load(); }

    // Test hooks, called on the start-up's thread: with every progress
    // report, and under the lock before each round of checks (the second
    // time, reread, before My Content's check after it was read again).
    static void (*ProgressHookForTests)(CGalleryInitializeThread* thread, float fraction);
    static void (*BeforeChecksHookForTests)(bool reread);

protected:
    long ThreadProc() override;

private:
    // One collection for the start-up, or null: missing (a disconnected
    // placeholder instead when allowed), unreadable or cancelled.
    CGalleryManifest* OpenManifest(const COrvelFilePath& path, bool allowDisconnected);
    // The steps between the lock and the checks.
    HRESULT Build(bool& migrate);
    // Build's steps: the language, switches and global lists; the stock,
    // My Content, team-content and repository collections (a full start);
    // the earlier My Content taken into a new one.
    HRESULT MakeGlobals();
    HRESULT OpenCollections(const COrvelFilePath& myContentPath, CGalleryManifest*& myContent);
    HRESULT OpenTeamContent();
    HRESULT OpenRepositories();
    HRESULT MigrateOldMyContent(CGalleryManifest* myContent);
    // Checks every collection; drops the stock, team and repository ones
    // that fail. S_OK, or E_FAIL when My Content fails even as read again.
    HRESULT CheckCollections();

    bool m_bFull;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_bFinished{false};
};
