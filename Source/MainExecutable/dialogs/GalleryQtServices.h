// What the gallery engine needs of the windows: the prompt for a content
// server's user name and password, the error alert and the turn of the
// event loop that the engine's waits make on the main thread.
// CGalleryQtServices installs the three into the engine for its life. The
// engine may ask from a worker thread: the prompt and the alert are then
// shown on the main thread while the asking thread waits.
#pragma once

#include "gallery/install/GalleryInstallation.h"
#include "gallery/GalleryPlatform.h"

#include <functional>

class QWidget;

// Serves the engine's waits: the pending events of the main thread for up
// to the step's length (at once for a step of 0).
class CGalleryQtRunLoop : public IGalleryRunLoop
{
public:
    void RunFor(double seconds) override;
};

// The error alert: a message box without parent, its text shown as it
// stands.
class CGalleryQtErrorAlert : public IGalleryErrorAlert
{
public:
    void ShowAlert(const CAtlString& title, const CAtlString& button, const CAtlString& message) override;
};

// The prompt: window-modal on the window the parent finder names, else
// application-modal.
class CGalleryQtCredentialPrompt : public IGalleryCredentialPrompt
{
public:
    using CParentFinder = std::function<QWidget*()>;
    // Without a finder, the application's active window is the parent.
    explicit CGalleryQtCredentialPrompt(CParentFinder parentFinder = {});
    bool AskForCredentials(const CAtlString& proposedUserName, CAtlString& userName, CAtlString& password) override;

private:
    bool AskOnMainThread(const CAtlString& proposedUserName, CAtlString& userName, CAtlString& password);

    CParentFinder m_parentFinder;
};

// Installs the run loop (on the constructing thread, the main thread), the
// alert and the prompt; takes them out again when it goes.
class CGalleryQtServices
{
public:
    explicit CGalleryQtServices(CGalleryQtCredentialPrompt::CParentFinder parentFinder = {});
    ~CGalleryQtServices();
    CGalleryQtServices(const CGalleryQtServices&) = delete;
    CGalleryQtServices& operator=(const CGalleryQtServices&) = delete;

private:
    CGalleryQtRunLoop m_runLoop;
    CGalleryQtErrorAlert m_alert;
    CGalleryQtCredentialPrompt m_prompt;
};

// Runs work on the main thread and returns when it has run (at once when
// called there).
void RunOnGalleryMainThread(const std::function<void()>& work);
