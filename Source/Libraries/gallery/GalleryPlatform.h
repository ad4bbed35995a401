// The gallery's platform glue: the gallery-wide lock, the start of child
// programs, the error alert and the user's language. Waiting is done in short
// steps that turn the program's run loop (IGalleryRunLoop, installed by the
// program on its main thread), so that the window keeps serving its events
// while a worker holds the lock or a child program runs; on any other
// thread, or with no run loop installed, a step sleeps.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

// The program's event loop, turned by whoever waits on its thread.
class IGalleryRunLoop
{
public:
    virtual ~IGalleryRunLoop() = default;
    // Serves the pending events of the calling thread for up to seconds.
    virtual void RunFor(double seconds) = 0;
};

// How the program shows an error to the user.
class IGalleryErrorAlert
{
public:
    virtual ~IGalleryErrorAlert() = default;
    // An alert without parent window; the message is shown as it stands.
    virtual void ShowAlert(const CAtlString& title, const CAtlString& button, const CAtlString& message) = 0;
};

// The lengths of the waiting steps: the lock is tried again, a joined
// thread and a waited-for child program asked again after each.
constexpr double kGalleryLockStepSeconds = 0.02;
constexpr double kGalleryJoinStepSeconds = 0.2;
constexpr double kGalleryLaunchStepSeconds = 0.1;

// Makes runLoop the run loop of the calling thread (null: none). The
// program installs it on its main thread before the gallery starts.
void SetGalleryRunLoop(IGalleryRunLoop* runLoop);
// One waiting step: the run loop when the calling thread installed it, else
// a sleep.
void TurnGalleryRunLoop(double seconds);
// Whether the calling thread installed the run loop (a transfer then waits
// on its sockets in short slices and serves the loop's pending events
// between them).
bool IsGalleryRunLoopThread();

// The gallery-wide lock, recursive: each CocoaLock is matched by one
// CocoaUnlock. A waiting thread tries again after each step.
void CocoaLock();
bool CocoaTryLock();
void CocoaUnlock();

// Starts the program at path with the arguments, each passed as it stands
// (no shell reads them). With wait, returns when the program has ended and
// stores its wait status in *status (when status is set); without, returns
// at once and the program is reaped when it ends. E_INVALIDARG for an empty
// path, E_FAIL when the program could not be started.
[[nodiscard]] HRESULT CocoaLaunch(const CAtlString& path, const CAtlArray<CAtlString>& arguments, bool wait,
                                  int* status = nullptr);

// Makes alert the way errors are shown (null: none, errors then go unseen).
void SetGalleryErrorAlert(IGalleryErrorAlert* alert);
// Shows the message under the title "Error" with the button "OK".
void GalleryErrorMessage(const CAtlString& message);

// The user's first preferred language: the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set, without codeset or
// modifier; "C" and "POSIX" give "en". Empty when none is set.
CAtlString GetBoardLanguage_Mac();

// The version of the running build (the project's version when it was
// built).
CAtlString CocoaGetExecutingProgramVersion();
