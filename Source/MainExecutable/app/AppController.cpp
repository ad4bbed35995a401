#include "app/AppController.h"

#include "activecontent/InkServices.h"
#include "app/FullScreenPresentation.h"
#include "dialogs/FlashPlayerTrustController.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/PasteboardUtil.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "foundation/Check.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "pageengine/ToolManager.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include "annotations/AnnotationResource.h"

#include <QCoreApplication>

// ------------------------------------------------------------------ init

AppController::AppController(const tagAPPCONTROLLER_SERVICES& services)
    : m_services(services),
      m_toolFanOut([this] { return m_documentController.get(); }),
      m_tools(*services.factory, services.log,
              [this](TOOL tool, int stream) { m_toolFanOut.OnNotifyCurrentToolChanged(tool, stream); }),
      m_crashRecovery(services.prompts),
      m_help(services.opener)
{
    CPlatformServicesForLibraries* platform = m_services.factory->GetPlatformServices();
    if (platform != nullptr)
        pAnnotationResource_G = platform;

    m_pSettings = m_services.factory->CreateSettings();
    pSettings_G = m_pSettings.get();
    if (m_pSettings != nullptr) {
        m_pSettings->LoadAppSettings(m_services.arguments);
        CInkServices::SetRecognitionSwitchedOn(m_pSettings->m_bHandwritingRecognition);
    }

    m_galleryResources = m_services.factory->CreateGalleryDisplayResources();
    // The pasteboard bridge finds the current document window here.
    PasteboardUtil::setApplication(this, [this]() { return m_board.isBoardAttached(); });

    m_currentDocumentWindow = nullptr;

    m_board.create(*m_services.factory);

    // Made here, but what it costs (the language data) is loaded when
    // recognition is first needed.
    pInkRecognizer_G = nullptr;
    m_inkRecognizer.reset();
    m_inkRecognizer = m_services.factory->CreateInkRecognizer();
    pInkRecognizer_G = m_inkRecognizer.get();

    m_instance.create(*m_services.factory);

    // The shared windows of loading, saving and converting; the converters'
    // windows are modal on the current document window.
    m_loadSave = std::make_unique<CLoadSaveWindows>(m_services.opener, [this]() -> QWidget* {
        CDocumentWindow* window = getCurrentDocumentWindow();
        return window != nullptr ? window->GetWindow() : nullptr;
    });

    // The document side, which the Mac's frameworks give the delegate.
    tagAPP_VIEW_HOOKS hooks;
    hooks.showHelp = [this](int topic) { m_help.showTopic(topic); };
    hooks.isApplicationInFullScreen = [this] { return IsApplicationInFullScreen(); };
    hooks.isBoardAttached = [this] { return m_board.isBoardAttached(); };
    hooks.isHandwritingRecognitionOn = [] { return CInkServices::IsRecognitionSwitchedOn(); };
    hooks.chooseHandwritingRecognition = [this](bool on) { chooseHandwritingRecognition(on); };
    m_viewServices = std::make_unique<CAppViewServices>(hooks);
    PropertyDialogController::SetHelpDelegate(&m_help);
    tagDOCUMENTWINDOW_SERVICES windows;
    m_viewServices->lend(windows);
    windows.view.platform = platform;
    windows.view.tools = m_tools.manager();
    windows.view.settings = m_pSettings.get();
    windows.view.boardToTool = m_board.boardToTool();
    windows.application = this;
    windows.board = m_board.client() != nullptr ? m_board.client()->WindowClient() : nullptr;
    windows.toolManager = m_tools.manager();
    windows.cursor = platform;
    windows.commands = this;
    windows.gallery = m_services.factory->ShowsGallery();
    m_windowFactory = std::make_unique<CDocumentWindowFactory>(windows);
    m_fullScreen = std::make_unique<CFullScreenPresentation>(windows, m_pSettings.get());
    m_documentController = std::make_unique<VantricaDocumentController>(this, m_services.prompts,
                                                                        m_services.opener, m_windowFactory.get());
}

AppController::~AppController()
{
    PropertyDialogController::SetHelpDelegate(nullptr);
    applicationWillTerminate();
}

// ------------------------------------------------------------- start-up

void AppController::awakeFromNib()
{
    FlashPlayerTrustController::sharedInstance().confirmFlashPlayerTrustSettings();
    m_aboutBox = m_services.factory->CreateAboutBox();
    if (m_aboutBox != nullptr) {
        const QString title = GetTranslatedNSString("About Vantrica Quorvia");
        m_aboutBox->setStrings(title, title,
                               GetTranslatedNSString("Lesson authoring and presentation for interactive whiteboards."),
                               GetTranslatedNSString("Copyright ORVEL. All rights reserved."),
                               GetTranslatedNSString("ORVEL Vantrica is a trademark of ORVEL."));
    }

    for (int i = 1; i < m_services.arguments.size(); i++) {
        if (m_services.arguments[i] == QLatin1String("-minimize")) {
            m_bMinimized = true;
            break;
        }
    }

    if (!m_bMinimized)
        m_crashRecovery.run(*m_documentController);
}

void AppController::openFiles(const QStringList& paths)
{
    if (paths.isEmpty()) {
        // A second start without documents brings this copy forward.
        if (CDocumentWindow* window = getCurrentDocumentWindow()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
        return;
    }
    for (const QString& path : paths)
        m_documentController->openDocumentAndReport(path);
}

void AppController::applicationDidFinishLaunching()
{
    // The documents given at launch have their windows now: the board's
    // service is looked for behind them, and its pens arrive a moment
    // later.
    m_board.startSearch();
    if (m_bMinimized) {
        // The program starts hidden: its windows start minimised, and this
        // launch shows no open panel and checks for no updates.
        for (CMacOSXVantricaDocument* document : m_documentController->documents())
            if (IDocumentWindow* window = document->GetDocumentWindow())
                window->GetWindow()->showMinimized();
        m_bMinimized = false;
        return;
    }
    if (m_documentController->documents().empty()) {
        const tagSTARTUP_PANEL panel =
            m_services.prompts != nullptr ? m_services.prompts->RunStartupOpenPanel() : tagSTARTUP_PANEL();
        // New is the File menu's New: an untitled lesson, which its first
        // Save asks where to keep. Without a window the program would run
        // on unseen, so a choice that opens none ends it as Cancel does.
        bool opened = false;
        if (panel.choice == eStartupChoice::New) {
            opened = m_documentController->openUntitledDocument(true) != nullptr;
        } else if (panel.choice == eStartupChoice::Open && panel.files.size() == 1) {
            openFiles(panel.files);
            opened = !m_documentController->documents().empty();
        }
        if (!opened) {
            terminate();
            return;
        }
    }
    if (IUpdateChecker* updates = m_services.factory->GetUpdateChecker()) {
        updates->setTerminate([this] { terminate(); });
        updates->checkForUpdates(false);
    }
}

// ------------------------------------------------------------- shut-down

void AppController::applicationWillTerminate()
{
    if (m_bTerminated)
        return;
    m_bTerminated = true;

    // The page shown full screen goes back to its window first.
    m_fullScreen.reset();

    if (m_documentController != nullptr) {
        const std::vector<CMacOSXVantricaDocument*> open = m_documentController->documents();
        for (CMacOSXVantricaDocument* document : open) {
            document->editedState().OnUpdateDirtyStatus();
            document->close();
        }
    }
    // The closed documents' windows and page views go before the objects
    // they use.
    m_documentController.reset();
    m_windowFactory.reset();
    m_viewServices->closeFormatPanel();
    // The shared windows go after the documents that used them.
    m_loadSave.reset();

    if (m_pSettings != nullptr) {
        m_pSettings->SaveAppSettings();
        m_pSettings.reset();
        pSettings_G = nullptr;
    }

    m_tools.free();

    m_instance.free();

    m_board.free();

    pInkRecognizer_G = nullptr;
    m_inkRecognizer.reset();

    if (IUsageStatistics* statistics = m_services.factory->GetUsageStatistics()) {
        statistics->Close();
        if (statistics->IsLoggingAllowed())
            statistics->SendLog();
    }

    m_services.factory->ReleasePasteboardBridge();
    PasteboardUtil::setApplication(nullptr, nullptr);
}

// -------------------------------------------------------------- commands

void AppController::chooseHandwritingRecognition(bool on)
{
    CInkServices::SetRecognitionSwitchedOn(on);
    if (m_pSettings != nullptr) {
        m_pSettings->m_bHandwritingRecognition = on;
        m_pSettings->SaveHandwritingRecognition();
    }
}

bool AppController::IsApplicationInFullScreen()
{
    return m_fullScreen != nullptr && m_fullScreen->isApplicationInFullScreen();
}

void AppController::ActionExitFullScreen()
{
    if (m_fullScreen != nullptr)
        m_fullScreen->actionExitFullScreen();
}

void AppController::doFullscreenForWindow(CDocumentWindow* window)
{
    if (m_fullScreen != nullptr)
        m_fullScreen->doFullscreenForWindow(window);
}

void AppController::doUpdateFullScreenRemoteToolbar(CDocumentWindow* window)
{
    if (m_fullScreen != nullptr)
        m_fullScreen->doUpdateFullScreenRemoteToolbar(window);
}

CDocumentWindow* AppController::getCurrentDocumentWindow()
{
    if (m_documentController == nullptr || m_documentController->documents().empty())
        return nullptr;
    if (m_currentDocumentWindow != nullptr)
        return m_currentDocumentWindow;
    return dynamic_cast<CDocumentWindow*>(m_documentController->documents().back()->GetDocumentWindow());
}

IDocumentWindow* AppController::GetCurrentDocumentWindow()
{
    return getCurrentDocumentWindow();
}

void AppController::SetCurrentDocumentWindow(IDocumentWindow* window)
{
    m_currentDocumentWindow = dynamic_cast<CDocumentWindow*>(window);
}

void AppController::activateAboutBox()
{
    if (m_aboutBox != nullptr)
        m_aboutBox->orderFront();
}

void AppController::actionCheckForUpdates()
{
    if (IUpdateChecker* updates = m_services.factory->GetUpdateChecker()) {
        updates->setTerminate([this] { terminate(); });
        updates->checkForUpdates(true);
    }
}

void AppController::OpenNewInstanceForCrashRecovery(const QString& folder)
{
    m_crashRecovery.reopen(*m_documentController, folder);
}

bool AppController::ConvertZRKToPWL(const QString& source, const QString& destination)
{
    return m_loadSave != nullptr && m_loadSave->convertZRKToPWL(source, destination);
}

bool AppController::ConvertPWLToPWL(const QString& source, const QString& destination)
{
    return m_loadSave != nullptr && m_loadSave->convertPWLToPWL(source, destination);
}

std::unique_ptr<ILoadSaveProgressNotify> AppController::CreateLoadProgress()
{
    return m_loadSave != nullptr ? m_loadSave->createLoadProgress() : nullptr;
}

std::unique_ptr<ILoadSaveProgressNotify> AppController::CreateSaveProgress(const QString& title, UINT pages,
                                                                           UINT attachments)
{
    return m_loadSave != nullptr ? m_loadSave->createSaveProgress(title, pages, attachments) : nullptr;
}

void AppController::newDocument()
{
    m_documentController->openUntitledDocument(true);
}

void AppController::openDocument()
{
    m_documentController->openDocument();
}

QStringList AppController::recentDocumentPaths()
{
    return m_documentController->recentDocumentPaths();
}

void AppController::openRecentDocument(const QString& path)
{
    m_documentController->openRecentDocument(path);
}

void AppController::clearRecentDocuments()
{
    m_documentController->clearRecentDocuments();
}

void AppController::terminate()
{
    // Every document is asked in turn (an edited one asks the user) and
    // closes once it agrees; one that stays open keeps the program running
    // with the windows that have not closed.
    if (m_documentController != nullptr) {
        const std::vector<CMacOSXVantricaDocument*> open = m_documentController->documents();
        for (CMacOSXVantricaDocument* document : open) {
            if (!document->canCloseDocument())
                return;
            document->close();
        }
    }
    if (m_services.quit)
        m_services.quit();
    else
        // Not quit(): that closes the windows once more, and a document
        // window answers its close event itself, which quit() takes for a
        // refusal and stops after the first window.
        QCoreApplication::exit(0);
}
