// Uninstall's entry point: the system log, the Qt application that shows the
// alerts, and the run itself.
#include "QtAlertHost.h"
#include "Uninstall.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <memory>

#include <syslog.h>

namespace {

// Qt ends the program when it cannot reach a display; the remover must
// still finish its work when elevation left it without one.
bool CanShowWindows()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ::openlog("Uninstall", LOG_PID, LOG_USER);
    // The catalogues follow the user's locale, also when no window can be shown.
    std::setlocale(LC_ALL, "");
    std::unique_ptr<QApplication> application;
    CQtAlertHost alerts;
    if (CanShowWindows()) {
        application = std::make_unique<QApplication>(argc, argv);
        AfxSetMessageBoxHost(&alerts);
    }
    const int status = UninstallMain(argc, argv);
    AfxSetMessageBoxHost(nullptr);
    ::closelog();
    return status;
}
