/*
 * Runs the watcher's loop. Each pass takes the gallery lock, has CGalleryMultiprocHelper check the
 * part chosen by the step, moves the step on modulo four, releases the lock and then pauses. The
 * team and repository counters live for the whole run, so successive visits to those steps walk
 * their lists in turn. The timing statics start from the constants below, and ResetTiming puts
 * them back.
 */
#include "gallery/threads/GalleryMultiproc.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/threads/GalleryMultiprocHelper.h"

namespace {

constexpr double kPauseSeconds = 0.5;
constexpr uint32_t kPausesAfterChange = 18;
constexpr uint32_t kPausesWithoutChange = 30;
// The number of cases CheckStep handles; step 3 is the last and reaches its default branch.
constexpr uint32_t kSteps = 4;

} // namespace

double CGalleryMultiproc::PauseSeconds = kPauseSeconds;
uint32_t CGalleryMultiproc::PausesAfterChange = kPausesAfterChange;
uint32_t CGalleryMultiproc::PausesWithoutChange = kPausesWithoutChange;
void (*CGalleryMultiproc::PauseClock)(double) = CGalleryThreadBase::Sleep;
void (*CGalleryMultiproc::CheckHookForTests)(uint32_t, bool) = nullptr;

CGalleryMultiproc::CGalleryMultiproc() = default;

void CGalleryMultiproc::ResetTiming()
{
    PauseSeconds = kPauseSeconds;
    PausesAfterChange = kPausesAfterChange;
    PausesWithoutChange = kPausesWithoutChange;
    PauseClock = CGalleryThreadBase::Sleep;
}

HRESULT CGalleryMultiproc::NotifyOpenProgress(float /*fraction*/)
{
    return IsCancelled() ? E_ABORT : S_OK;
}

bool CGalleryMultiproc::CheckStep(uint32_t step, uint32_t& teamCounter, uint32_t& repositoryCounter)
{
    switch (step) {
    case 0:
        return CGalleryMultiprocHelper::Check(CGallery::GetMyContentManifest());
    case 1: {
        CGalleryMultiprocHelper::TeamContentExtensionCheck();
        CAtlArray<CGalleryObject*> team;
        if (const CGalleryManifestCollection* manifests = CGallery::GetTeamContentManifests())
            for (uint32_t i = 0; i < manifests->GetCount(); ++i)
                team.Add(manifests->GetAt(i));
        // With no team collection nothing is checked and the counter stays as it is.
        if (team.IsEmpty())
            return false;
        // The counter keeps growing and is taken modulo the current count: counter 5 with 3
        // collections checks index 2, and 6 then checks index 0.
        return CGalleryMultiprocHelper::Check(team[teamCounter++ % team.GetCount()]);
    }
    case 2:
        return CGalleryMultiprocHelper::Check(CGallery::GetStockManifest());
    default: {
        CAtlArray<CGalleryObject*> repositories;
        // Flattened depth first, so nested repositories take their turns too.
        GetObjectListHelper(CGallery::GetRepositories(), repositories);
        if (repositories.IsEmpty())
            return false;
        return CGalleryMultiprocHelper::Check(repositories[repositoryCounter++ % repositories.GetCount()]);
    }
    }
}

long CGalleryMultiproc::ThreadProc()
{
    SetLowPriority();
    uint32_t step = 0;
    uint32_t teamCounter = 0;
    uint32_t repositoryCounter = 0;
    for (;;) {
        if (IsCancelled())
            return E_ABORT;
        CGallery::Lock();
        // Tested again once the lock is held, since waiting for it may take long; a cancel that
        // came meanwhile ends the run without a check.
        if (IsCancelled()) {
            CGallery::Unlock();
            return E_ABORT;
        }
        // Kept before the step moves on, so the hook reports the step just run.
        const uint32_t checked = step;
        const bool changed = CheckStep(checked, teamCounter, repositoryCounter);
        step = (step + 1) % kSteps;
        // Released before the hook and the pause, so other threads can use the gallery while the
        // watcher waits.
        CGallery::Unlock();
        if (CheckHookForTests != nullptr)
            CheckHookForTests(checked, changed);
        const uint32_t pauses = changed ? PausesAfterChange : PausesWithoutChange;
        // The cancel is tested before each pause, so it ends the run within one PauseSeconds.
        for (uint32_t i = 0; i < pauses && !IsCancelled(); ++i)
            PauseClock(PauseSeconds);
    }
}
