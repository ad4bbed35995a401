// The update check with the program's own windows. The silent check at
// start waits for its timer, so that neither the network access nor its
// threads stand between the start and the first window; a check the user
// asks for runs at once and takes the waiting one's place. The check's
// controller is made on first use, when the settings are loaded.
#pragma once

#include "app/AppObjects.h"
#include "shell/AutoUpdateController.h"

#include <QTimer>

#include <functional>
#include <memory>

class IProgressWindow;

class CUpdateChecker : public IUpdateChecker
{
public:
    // How long after launching the silent check starts.
    static constexpr int kAutomaticCheckDelayMs = 3000;

    CUpdateChecker();
    ~CUpdateChecker() override;
    CUpdateChecker(const CUpdateChecker&) = delete;
    CUpdateChecker& operator=(const CUpdateChecker&) = delete;

    void checkForUpdates(bool userAsked) override;
    void setTerminate(std::function<void()> terminate) override { m_terminate = std::move(terminate); }

    // The silent check is waiting for its timer.
    bool IsAutomaticCheckWaiting() const { return m_automatic.isActive(); }
    // The controller (and with it the network access) exists.
    bool IsMade() const { return m_controller != nullptr; }
    void SetAutomaticCheckDelay(int milliseconds) { m_automatic.setInterval(milliseconds); }

private:
    void Check(bool userAsked);

    CUpdatePrompts m_prompts;
    CDesktopOpener m_opener;
    std::unique_ptr<IProgressWindow> m_progress;
    std::unique_ptr<AutoUpdateController> m_controller;
    std::function<void()> m_terminate;
    QTimer m_automatic;
};
