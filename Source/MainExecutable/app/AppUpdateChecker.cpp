/*
 * Runs the update check. The silent check goes through the single-shot timer set up here; the one
 * the user asks for runs at once. Both end in Check, which makes the controller on first use and
 * passes the request on.
 */
#include "app/AppUpdateChecker.h"

#include "shell/ProgressWindow.h"
#include "shell/Settings.h"

CUpdateChecker::CUpdateChecker()
{
    m_automatic.setSingleShot(true);
    m_automatic.setInterval(kAutomaticCheckDelayMs);
    // The timer is also the connection's context, so the connection ends when the timer is
    // destroyed along with this object.
    QObject::connect(&m_automatic, &QTimer::timeout, &m_automatic, [this] { Check(false); });
}

CUpdateChecker::~CUpdateChecker() = default;

void CUpdateChecker::checkForUpdates(bool userAsked)
{
    if (!userAsked) {
        m_automatic.start();
        return;
    }
    // A new check would abort the one the user asked for.
    m_automatic.stop();
    Check(true);
}

void CUpdateChecker::Check(bool userAsked)
{
    // Without settings there is nothing to build the controller with, so the request is dropped,
    // not retried.
    if (pSettings_G == nullptr)
        return;
    if (m_controller == nullptr) {
        m_progress = CreateProgressWindow();
        // The lambda reads m_terminate only when it is called, so a setTerminate that comes after
        // the controller is made still takes effect.
        m_controller = std::make_unique<AutoUpdateController>(pSettings_G, m_progress.get(), &m_prompts, &m_opener,
                                                              [this] {
                                                                  if (m_terminate)
                                                                      m_terminate();
                                                              });
    }
    m_controller->checkForUpdates(userAsked);
}
