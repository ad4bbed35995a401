// The main program. A second start hands its documents to the copy already
// running and ends; the first runs the application delegate.
#include "app/AppController.h"
#include "app/AppObjects.h"
#include "app/ProgramStart.h"
#include "dialogs/GalleryQtServices.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/LinkOpener.h"
#include "shell/FileOpenHandoff.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList documents = DocumentArguments(arguments);

    const QString handoffPath = CFileOpenHandoff::DefaultSocketPath();
    if (CFileOpenHandoff::HandOff(handoffPath, documents))
        return 0;
    std::unique_ptr<CFileOpenHandoff> handoff = CFileOpenHandoff::Listen(handoffPath, ::geteuid());

    CProgramServices programServices;
    // The gallery's waits turn this thread's event loop, and its credential
    // prompt and error alert are Qt windows; installed until the gallery
    // has gone.
    CGalleryQtServices galleryServices;
    programServices.InitializeHostedContent();
    VantricaRunOnceInit();

    CAppObjectFactory factory;
    CQtDocumentPrompts prompts;
    CDesktopLinkOpener opener;
    tagAPPCONTROLLER_SERVICES services;
    services.factory = &factory;
    services.prompts = &prompts;
    services.opener = &opener;
    services.arguments = arguments;

    int result = 0;
    {
        // The start-up panel is a window of its own; closing it must not end
        // the program before a document window exists.
        QApplication::setQuitOnLastWindowClosed(false);
        AppController controller(services);
        controller.crashRecovery().setSoleInstance(handoff != nullptr);
        controller.awakeFromNib();
        if (handoff != nullptr)
            QObject::connect(handoff.get(), &CFileOpenHandoff::filesReceived, &controller, &AppController::openFiles);
        controller.openFiles(documents);
        QTimer::singleShot(0, &controller, [&controller] {
            controller.applicationDidFinishLaunching();
            QApplication::setQuitOnLastWindowClosed(true);
        });
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &controller,
                         &AppController::applicationWillTerminate);
        result = QApplication::exec();
        controller.applicationWillTerminate();
        handoff.reset();
    }
    programServices.UninitializeGallery();
    programServices.ShutdownHostedContent();
    return result;
}
