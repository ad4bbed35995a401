// CGalleryMultiproc: the watcher that keeps the gallery in step with what
// other programs change on disk. Cycle after cycle it checks one part of the
// gallery at a time, in four steps: My Content, one team-content collection
// (after refreshing the team content named by extension records), the
// stock collection, one registered or nested repository. Between checks it
// pauses in short steps, longer after a check that found nothing, so that a
// cancel ends it within one step. It runs from the end of a background
// start-up until the gallery is uninitialised.
#pragma once

#include "gallery/manifest/GalleryManifest.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <cstdint>

class CGalleryMultiproc : public CGalleryThreadBase, public IGalleryManifestOpenObserver
{
public:
    CGalleryMultiproc();

    // E_ABORT once the watcher is cancelled, else S_OK.
    HRESULT NotifyOpenProgress(float fraction) override;

    // The pause step and the number of steps after a check that changed
    // something and after one that did not (9 s and 15 s); tests shorten
    // them, and count the steps on a clock of their own.
    static double PauseSeconds;
    static uint32_t PausesAfterChange;
    static uint32_t PausesWithoutChange;
    static void (*PauseClock)(double seconds);
    // Back to the values above.
    static void ResetTiming();

    // Told on the watcher's thread after each check, with the lock free:
    // the step it was (0 My Content, 1 team content, 2 stock, 3 repository)
    // and whether it changed something.
    static void (*CheckHookForTests)(uint32_t step, bool changed);

protected:
    // Returns E_ABORT when cancelled; never otherwise.
    long ThreadProc() override;

private:
    // One check of the step, under the lock.
    static bool CheckStep(uint32_t step, uint32_t& teamCounter, uint32_t& repositoryCounter);
};
