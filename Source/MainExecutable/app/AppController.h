// AppController: the application delegate. It creates the application-wide
// objects at start, in a fixed order, and frees them at quit in another
// fixed order; it runs the start-up steps (the "-minimize" switch, crash
// recovery, the start-up open panel, the update check), answers the
// application's commands, and fans tool changes out to every document
// window. Main thread only.
#pragma once

#include "app/AppObjects.h"
#include "dialogs/PropertyDialogController.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/WindowCommands.h"
#include "shell/MainLoopPort.h"
#include "instance/ServerObject.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class CEnginePageFactory;
class IPropertiesDialog;
class IToolCustomizeDialog;
class FileConverterController;
class ProgressDelegate;
class ZRKConverter;
class CFullScreenPresentation;
class IColorPanel;
class ILineStylePanel;
class KXImage;
class CRichEditToolBar;
class IDocumentPrompts;
class IViewPrompts;
class ILinkDialogs;
class ImageTransparencyController;
class ISoundDialogs;
class InkPreferencesDelegate;
class InkPreferencesWindow;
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
                      public IWindowApplication,
                      public IScreenCaptureHost,
                      public IPortDelegate,
                      public KDSDK2PortMessageLoopbackProtocol,
                      public IPropertyDialogHelp
{
    Q_OBJECT

public:
    // init: the application-wide objects.
    explicit AppController(const tagAPPCONTROLLER_SERVICES& services);
    // Frees what applicationWillTerminate has not freed yet.
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The tool manager with its notifier; part of init.
    void initToolManager();
    // The user's toolbox file, its folders created; empty when a folder
    // cannot be made.
    COrvelFilePath getToolsMenuFilePath();

    // The About box, the command line, crash recovery.
    void awakeFromNib();
    // Documents given at launch or handed over by a second start.
    void openFiles(const QStringList& paths);
    // The start-up open panel (with its "New" choice) and the update check.
    void applicationDidFinishLaunching();
    // Shut-down in its fixed order; runs once.
    void applicationWillTerminate();

    // Crash recovery runs only in the one copy of the program the user
    // runs: another copy's documents are still in use.
    void setSoleInstance(bool sole) { m_bSoleInstance = sole; }
    // The recovery folders that an earlier run left with a document in them.
    QStringList doCrashRecovery();
    void openNewInstanceForCrashRecovery(const QString& folder);
    int messageBoxCrashRecovery();

    // The fan-out of the tool manager's notifications.
    void OnNotifyCurrentToolChanged(TOOL tool, int stream);

    bool isBoardAttached();
    // The handwriting preferences prompt for this system, and its delegate.
    // This system has no handwriting preferences to open, so there is no
    // prompt window; the delegate is kept all the same.
    InkPreferencesWindow* getInkPreferencesDialog() { return nullptr; }
    InkPreferencesDelegate* getInkPreferencesDelegate() const { return m_inkPreferencesDelegate.get(); }
    bool isMinimized() const { return m_bMinimized; }
    CDocumentWindow* getCurrentDocumentWindow();
    void setCurrentDocumentWindow(CDocumentWindow* window);
    VantricaDocumentController* documentController() const { return m_documentController.get(); }
    CToolManager* toolManager() const { return m_pToolManager.get(); }
    CSettings* settings() const { return m_pSettings.get(); }
    IAboutBox* aboutBox() const { return m_aboutBox.get(); }
    // The shared load and save progress window, converter of older
    // documents and media converter dialogs.
    ProgressDelegate* getProgressWindow() const { return m_progressWindow.get(); }
    ZRKConverter* getZRKConverter() const { return m_zrkConverter.get(); }
    FileConverterController* getFileConverter() const { return m_fileConverter.get(); }
    // Full-screen presenting; none once the program has ended.
    CFullScreenPresentation* fullScreen() const { return m_fullScreen.get(); }

    // IDocumentApplication
    bool IsApplicationInFullScreen() override;
    void ActionExitFullScreen() override;
    int MessageBoxCrashRecovery() override { return messageBoxCrashRecovery(); }
    void OpenNewInstanceForCrashRecovery(const QString& folder) override { openNewInstanceForCrashRecovery(folder); }
    bool ConvertZRKToPWL(const QString& source, const QString& destination) override;
    bool ConvertPWLToPWL(const QString& source, const QString& destination) override;
    std::unique_ptr<ILoadSaveProgressNotify> CreateLoadProgress() override;
    std::unique_ptr<ILoadSaveProgressNotify> CreateSaveProgress(const QString& title, UINT pages,
                                                                UINT attachments) override;
    bool HasInkRecognizer() override { return m_inkRecognizer != nullptr; }
    bool GetHasCaptureFlag() override { return m_serverObject.getHasCaptureFlag(); }
    bool GetNewPageFlag() override { return m_serverObject.getNewPageFlag(); }
    void SetHasCaptureFlag(bool flag) override { m_serverObject.setHasCaptureFlag(flag); }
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
    void activateAboutBox() override;
    void actionCheckForUpdates() override;
    void actionHelp() override;
    // The help centre's pages on customising the tools and on an object's
    // properties, which the properties window's Help button asks for.
    void actionHelpCustomizeTools(QObject* sender) override;
    void actionHelpSelectionProperties(QObject* sender) override;
    void actionLearnMore() override;

    // IScreenCaptureHost
    bool HasOpenDocument() override;
    void getScreenCapture(bool newPage) override;

    // IPortDelegate: board messages wake the main thread here, one queued
    // message per port message; none once the board client is gone.
    void handlePortMessage(const tagPORTMESSAGE& message) override;
    // KDSDK2PortMessageLoopbackProtocol: the board client's delivery thread
    // has queued a message; one port message carries the note over.
    bool OnMessageReceived() override;

signals:
    // A document window is about to hear of a tool change.
    void toolChangeSent(CDocumentWindow* window, TOOL tool, int stream);

private:
    void Log(const QString& line) const;
    void FreeObjects();

    tagAPPCONTROLLER_SERVICES m_services;
    IAppObjectFactory* m_pFactory;

    // The tool menus' pen pictures; they outlive the tool manager.
    std::unique_ptr<KXImage> m_penMenuImage;
    std::unique_ptr<KXImage> m_hilighterMenuImage;
    AppPtr<CToolManager> m_pToolManager;
    AppPtr<ICurrentToolChangedNotifier> m_pCurrentToolChangedNotifier;
    CPlatformServicesForLibraries* m_pPlatform = nullptr;
    AppPtr<CSettings> m_pSettings;
    AppPtr<IGalleryDisplayResources> m_galleryResources;
    AppPtr<CMainLoopPort> m_pPort;
    AppPtr<IBoardClient> m_board;
    AppPtr<IBoardClientAdvanced> m_pKDSDK2Adv;
    AppPtr<IBoardEventHandler> m_eventHandler;
    AppPtr<CBoardToTool> m_boardToTool;
    AppPtr<IInkRecognizer> m_inkRecognizer;
    CServerObject m_serverObject{this};
    AppPtr<KDIPCServer> m_pKDIPCServer;
    AppPtr<IAboutBox> m_aboutBox;

    // The windows the documents share while they load, save and convert.
    std::unique_ptr<ProgressDelegate> m_progressWindow;
    std::unique_ptr<ZRKConverter> m_zrkConverter;
    std::unique_ptr<FileConverterController> m_fileConverter;

    // The document side: windows, their page views and the controller.
    std::unique_ptr<CEnginePageFactory> m_pageFactory;
    std::unique_ptr<IColorPanel> m_colorPanel;
    std::unique_ptr<ILineStylePanel> m_lineStylePanel;
    std::unique_ptr<CRichEditToolBar> m_formatPanel;
    std::unique_ptr<IViewPrompts> m_linkPrompts;
    std::unique_ptr<ILinkDialogs> m_linkDialogs;
    std::unique_ptr<ImageTransparencyController> m_imageTransparency;
    std::unique_ptr<ISoundDialogs> m_soundDialogs;
    std::unique_ptr<InkPreferencesDelegate> m_inkPreferencesDelegate;
    // The properties window for the selection and for customising tools.
    std::unique_ptr<IPropertiesDialog> m_propertiesDialog;
    std::unique_ptr<IToolCustomizeDialog> m_toolCustomizer;
    std::unique_ptr<CDocumentWindowFactory> m_windowFactory;
    std::unique_ptr<VantricaDocumentController> m_documentController;
    std::unique_ptr<CFullScreenPresentation> m_fullScreen;

    QPointer<CDocumentWindow> m_currentDocumentWindow;
    bool m_bMinimized = false;
    bool m_bSoleInstance = true;
    bool m_bTerminated = false;
    bool m_bInToolFanOut = false;
};
