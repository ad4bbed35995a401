// AppController: the application delegate. It creates the application-wide
// objects at start, in a fixed order, and frees them at quit in another
// fixed order; it runs the start-up steps (the "-minimize" switch, crash
// recovery, the start-up open panel, the update check) and answers the
// application's commands. The tools and the fan-out of their changes, the
// board link, the single-instance server with its screen-capture pastes,
// crash recovery, the help commands, the shared load and save windows and
// the page views' shared dialogs are parts of their own, which the
// delegate makes and frees in its order. Main thread only.
#pragma once

#include "app/AppBoardLink.h"
#include "app/AppCrashRecovery.h"
#include "app/AppInstanceServer.h"
#include "app/AppObjects.h"
#include "app/AppTools.h"
#include "app/AppViewServices.h"
#include "app/HelpCommands.h"
#include "app/LoadSaveWindows.h"
#include "app/ToolChangeFanOut.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/WindowCommands.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CFullScreenPresentation;
class IDocumentPrompts;
class ILinkOpener;
class VantricaDocumentController;

// What the delegate is made with; nothing of it is owned.
struct tagAPPCONTROLLER_SERVICES
{
    IAppObjectFactory* factory = nullptr;
    IDocumentPrompts* prompts = nullptr;
    ILinkOpener* opener = nullptr;
    // The process's arguments, the program first.
    QStringList arguments;
    // Trace lines for the system log; qWarning when unset.
    std::function<void(const QString&)> log;
    // Ends the event loop once every document has closed;
    // QCoreApplication::exit when unset.
    std::function<void()> quit;
};

class AppController : public QObject,
                      public IDocumentApplication,
                      public IWindowApplication
{
    Q_OBJECT

public:
    // init: the application-wide objects.
    explicit AppController(const tagAPPCONTROLLER_SERVICES& services);
    // Frees what applicationWillTerminate has not freed yet.
    ~AppController() override;

    // The About box, the command line, crash recovery.
    void awakeFromNib();
    // Documents given at launch or handed over by a second start.
    void openFiles(const QStringList& paths);
    // The start-up open panel (with its "New" choice) and the update check.
    void applicationDidFinishLaunching();
    // Shut-down in its fixed order; runs once.
    void applicationWillTerminate();

    bool isMinimized() const { return m_bMinimized; }
    CDocumentWindow* getCurrentDocumentWindow();
    VantricaDocumentController* documentController() const { return m_documentController.get(); }
    CSettings* settings() const { return m_pSettings.get(); }
    // Full-screen presenting; none once the program has ended.
    CFullScreenPresentation* fullScreen() const { return m_fullScreen.get(); }
    // The parts.
    const CAppTools& tools() const { return m_tools; }
    CToolChangeFanOut& toolFanOut() { return m_toolFanOut; }
    CAppBoardLink& board() { return m_board; }
    // Crash recovery runs only in the one copy of the program the user
    // runs; set before awakeFromNib.
    CAppCrashRecovery& crashRecovery() { return m_crashRecovery; }
    CHelpCommands& help() { return m_help; }
    // The handwriting recognition prompt's answer: recognition is switched
    // on or off at once, and the choice is stored in the settings.
    void chooseHandwritingRecognition(bool on);

    // IDocumentApplication
    bool IsApplicationInFullScreen() override;
    void ActionExitFullScreen() override;
    int MessageBoxCrashRecovery() override { return m_crashRecovery.ask(); }
    void OpenNewInstanceForCrashRecovery(const QString& folder) override;
    bool ConvertZRKToPWL(const QString& source, const QString& destination) override;
    bool ConvertPWLToPWL(const QString& source, const QString& destination) override;
    std::unique_ptr<ILoadSaveProgressNotify> CreateLoadProgress() override;
    std::unique_ptr<ILoadSaveProgressNotify> CreateSaveProgress(const QString& title, UINT pages,
                                                                UINT attachments) override;
    bool HasInkRecognizer() override { return m_inkRecognizer != nullptr; }
    bool GetHasCaptureFlag() override { return m_instance.answers().getHasCaptureFlag(); }
    bool GetNewPageFlag() override { return m_instance.answers().getNewPageFlag(); }
    void SetHasCaptureFlag(bool flag) override { m_instance.answers().setHasCaptureFlag(flag); }
    QWidget* GetRichEditToolBar() override { return nullptr; }
    IDocumentWindow* GetCurrentDocumentWindow() override;
    void SetCurrentDocumentWindow(IDocumentWindow* window) override;

    // IWindowApplication
    bool isApplicationInFullScreen() override { return IsApplicationInFullScreen(); }
    void actionExitFullScreen() override { ActionExitFullScreen(); }
    void doFullscreenForWindow(CDocumentWindow* window) override;
    void doUpdateFullScreenRemoteToolbar(CDocumentWindow* window) override;
    void newDocument() override;
    void openDocument() override;
    void terminate() override;
    QStringList recentDocumentPaths() override;
    void openRecentDocument(const QString& path) override;
    void clearRecentDocuments() override;
    void activateAboutBox() override;
    void actionCheckForUpdates() override;
    void actionHelp() override { m_help.actionHelp(); }
    void actionLearnMore() override { m_help.actionLearnMore(); }

private:
    tagAPPCONTROLLER_SERVICES m_services;

    // Before the tools, whose changes it passes on.
    CToolChangeFanOut m_toolFanOut;
    CAppTools m_tools;
    AppPtr<CSettings> m_pSettings;
    AppPtr<IGalleryDisplayResources> m_galleryResources;
    CAppBoardLink m_board;
    // Installed as pInkRecognizer_G while it lives.
    AppPtr<IORVELInkRecognizer> m_inkRecognizer;
    CAppInstanceServer m_instance{[this] { return m_documentController.get(); },
                                  [this] { return getCurrentDocumentWindow(); }};
    AppPtr<IAboutBox> m_aboutBox;
    CAppCrashRecovery m_crashRecovery;
    CHelpCommands m_help;

    // The windows the documents share while they load, save and convert.
    std::unique_ptr<CLoadSaveWindows> m_loadSave;
    // The document side: windows, their page views and the controller.
    std::unique_ptr<CAppViewServices> m_viewServices;
    std::unique_ptr<CDocumentWindowFactory> m_windowFactory;
    std::unique_ptr<VantricaDocumentController> m_documentController;
    std::unique_ptr<CFullScreenPresentation> m_fullScreen;

    QPointer<CDocumentWindow> m_currentDocumentWindow;
    bool m_bMinimized = false;
    bool m_bTerminated = false;
};
