#include "app/AppController.h"

#include "docwindow/PasteboardUtil.h"
#include "app/FullScreenPresentation.h"

#include "dialogs/FlashPlayerTrustController.h"
#include "dialogs/ImageTransparencyController.h"
#include "dialogs/InkPreferencesDelegate.h"
#include "dialogs/InsertSoundDialog.h"
#include "dialogs/LineStylePopup.h"
#include "dialogs/LinkDialogs.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/ViewColorPanel.h"
#include "dialogs/ViewPropertiesDialog.h"
#include "docwindow/DocumentPrompts.h"
#include "docwindow/FileConverter.h"
#include "docwindow/FileConverterController.h"
#include "docwindow/AppHelp.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/MacOSXVantricaDocument.h"
#include "docwindow/ProgressDelegate.h"
#include "docwindow/ProgressWnd.h"
#include "docwindow/VantricaDocumentController.h"
#include "docwindow/ZRKConverter.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"
#include "pageview/PageFactory.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/RichTextToolbar.h"
#include "pageview/ViewPrompts.h"
#include "shell/BoardMessageHandOff.h"
#include "shell/KDIPCServer.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include "annotations/AnnotationResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The product's folder of the user's own files, under which the toolbox
// file lives.
constexpr char16_t kProductPreferenceName[] = u"ORVEL Vantrica Quorvia";
// The product's information page.
constexpr char kLearnMoreAddress[] = "https://www.orvel.example/vantrica/";

} // namespace

// ------------------------------------------------------------------ init

AppController::AppController(const tagAPPCONTROLLER_SERVICES& services)
    : m_services(services), m_pFactory(services.factory)
{
    initToolManager();

    m_pPlatform = m_pFactory->GetPlatformServices();
    if (m_pPlatform != nullptr)
        pAnnotationResource_G = m_pPlatform;

    m_pSettings = m_pFactory->CreateSettings();
    pSettings_G = m_pSettings.get();
    if (m_pSettings != nullptr)
        m_pSettings->LoadAppSettings(m_services.arguments);

    m_galleryResources = m_pFactory->CreateGalleryDisplayResources();
    // The pasteboard bridge finds the current document window here.
    PasteboardUtil::setApplication(this, [this]() { return isBoardAttached(); });

    m_currentDocumentWindow = nullptr;
    m_serverObject.setHasCaptureFlag(false);

    m_pPort = m_pFactory->CreateBoardPort(this);

    m_board = m_pFactory->CreateBoardClient();
    m_pKDSDK2Adv = m_pFactory->CreateBoardClientAdvanced();
    m_eventHandler = m_pFactory->CreateBoardEventHandler(this);
    if (m_eventHandler != nullptr)
        m_eventHandler->SetEventHandler(nullptr);
    if (m_board != nullptr) {
        m_board->SetEventHandler(m_eventHandler.get());
        m_board->KDSDKSendXMLToolChanges(true);
    }

    m_boardToTool = m_pFactory->CreateBoardToTool(m_board.get());

    m_inkRecognizer.reset();
    m_inkRecognizer = m_pFactory->CreateInkRecognizer();

    m_pKDIPCServer = m_pFactory->CreateSingleInstanceServer(&m_serverObject);

    // The shared windows of loading, saving and converting; the converters'
    // windows are modal on the current document window.
    const auto currentWindow = [this]() -> QWidget* {
        CDocumentWindow* window = getCurrentDocumentWindow();
        return window != nullptr ? window->GetWindow() : nullptr;
    };
    m_progressWindow = std::make_unique<ProgressDelegate>();
    m_zrkConverter = std::make_unique<ZRKConverter>(m_services.opener, currentWindow);
    ZRKConverter::setSharedZRKConverter(m_zrkConverter.get());
    m_fileConverter = std::make_unique<FileConverterController>(currentWindow);
    FileConverterController::setSharedFileConverter(m_fileConverter.get());

    // The document side, which the Mac's frameworks give the delegate.
    m_pageFactory = std::make_unique<CEnginePageFactory>();
    m_colorPanel = std::make_unique<CViewColorPanel>();
    m_lineStylePanel = std::make_unique<CViewLineStylePanel>();
    // The one floating format panel every text edit connects to.
    m_formatPanel = std::make_unique<CRichEditToolBar>(m_colorPanel.get());
    // The dialogs' alerts, and their Help buttons' topics.
    m_linkPrompts = std::make_unique<CQtViewPrompts>();
    const auto showHelp = [opener = m_services.opener](int topic) {
        IgnoreResult(AppHelp_ShowHelpForPage(opener, topic), "the launcher has told the user of any failure");
    };
    m_linkDialogs = std::make_unique<CLinkDialogs>(m_linkPrompts.get(), showHelp);
    m_imageTransparency = std::make_unique<ImageTransparencyController>(m_linkPrompts.get(), showHelp);
    tagINSERT_SOUND_SERVICES sound;
    sound.showHelp = showHelp;
    sound.isApplicationInFullScreen = [this] { return IsApplicationInFullScreen(); };
    sound.isBoardAttached = [this] { return isBoardAttached(); };
    sound.makeFileConverter = []() -> std::unique_ptr<IFileConverter> { return std::make_unique<CFileConverter>(); };
    m_soundDialogs = std::make_unique<CSoundDialogs>(std::move(sound));
    // Nothing to open: the prompt's Yes only closes it.
    m_inkPreferencesDelegate = std::make_unique<InkPreferencesDelegate>(std::function<void()>(), showHelp);
    m_propertiesDialog = std::make_unique<CViewPropertiesDialog>();
    PropertyDialogController::SetHelpDelegate(this);
    m_toolCustomizer = std::make_unique<CPropertyDialogToolCustomizer>();
    tagDOCUMENTWINDOW_SERVICES windows;
    windows.view.pageFactory = m_pageFactory.get();
    windows.view.platform = m_pPlatform;
    windows.view.tools = m_pToolManager.get();
    windows.view.settings = m_pSettings.get();
    windows.view.colorPanel = m_colorPanel.get();
    windows.view.lineStylePanel = m_lineStylePanel.get();
    windows.view.linkDialogs = m_linkDialogs.get();
    windows.view.imageTransparency = m_imageTransparency.get();
    windows.view.soundDialogs = m_soundDialogs.get();
    windows.view.propertiesDialog = m_propertiesDialog.get();
    windows.customizeDialog = m_toolCustomizer.get();
    windows.view.boardToTool = m_boardToTool.get();
    windows.application = this;
    windows.board = m_board != nullptr ? m_board->WindowClient() : nullptr;
    windows.toolManager = m_pToolManager.get();
    windows.cursor = m_pPlatform;
    windows.commands = this;
    windows.gallery = m_pFactory->ShowsGallery();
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

void AppController::Log(const QString& line) const
{
    if (m_services.log)
        m_services.log(line);
    else
        qWarning("%s", qUtf8Printable(line));
}

void AppController::initToolManager()
{
    CAtlMap<int, CAtlString> names;
    names.SetAt(TOOL_PEN, GetTranslatedString("Pen Tool"));
    names.SetAt(TOOL_HIGHLIGHTER, GetTranslatedString("Highlighter Tool"));
    names.SetAt(TOOL_CREATIVE_PEN, GetTranslatedString("Creative Pen Tool"));
    names.SetAt(TOOL_TEXT, GetTranslatedString("Text Tool"));
    names.SetAt(TOOL_CONNECTOR, GetTranslatedString("Connector Tool"));
    names.SetAt(TOOL_SHAPE, GetTranslatedString("Shape Tool"));
    names.SetAt(TOOL_ERASER, GetTranslatedString("Eraser Tool"));
    CAtlString customise = GetTranslatedString("Customize...");

    // The menu pictures of the three eraser sizes, which the tool manager
    // takes over; a picture the installation lacks leaves its item bare.
    CAtlArray<KXBitmap*> erasers;
    for (const char* name : {"erasersmall", "erasermid", "eraserlarge"})
        erasers.Add(CPlatformServicesForLibraries::CreateImageResource(
            CPlatformServicesForLibraries::LoadResourcePicture(name)));
    // The pens' and highlighters' picture, one copy each, kept here for as
    // long as the tool manager lives.
    m_penMenuImage.reset(CPlatformServicesForLibraries::CreateImageResource(
        CPlatformServicesForLibraries::LoadResourcePicture("Toolbar_Pen_16x16")));
    m_hilighterMenuImage.reset(CPlatformServicesForLibraries::CreateImageResource(
        CPlatformServicesForLibraries::LoadResourcePicture("Toolbar_Pen_16x16")));

    COrvelFilePath toolbox = getToolsMenuFilePath();
    if (toolbox.IsEmptyPath())
        Log(QStringLiteral("The ToolsMenu.xml path cannot be found; therefore, your tool customizations won't be "
                           "loaded nor saved"));

    m_pToolManager = m_pFactory->CreateToolManager(toolbox, names, customise, m_penMenuImage.get(),
                                                   m_hilighterMenuImage.get(), erasers);
    pGlobalToolManager_G = m_pToolManager.get();
    if (m_pToolManager != nullptr)
        m_pToolManager->SwitchMainTool(TOOL_SELECT);

    m_pCurrentToolChangedNotifier =
        m_pFactory->CreateCurrentToolChangedNotifier([this](TOOL tool, int stream) { OnNotifyCurrentToolChanged(tool, stream); });
    if (m_pToolManager != nullptr)
        m_pToolManager->SetObservers(m_pCurrentToolChangedNotifier.get());
}

COrvelFilePath AppController::getToolsMenuFilePath()
{
    const QString folder = QStringFromAtl(GetPreferenceApplicationPath(CAtlString(kProductPreferenceName)));
    if (!QDir::isAbsolutePath(folder))
        return COrvelFilePath();
    // Each missing folder from the root down is made in turn, so that the
    // one that cannot be made is the one reported.
    QString prefix;
    const QStringList parts = QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        prefix += QLatin1Char('/') + part;
        if (QFileInfo(prefix).isDir())
            continue;
        if (!QDir().mkdir(prefix)) {
            Log(QStringLiteral("Cannot create the directory at %1").arg(prefix));
            return COrvelFilePath();
        }
    }
    return COrvelFilePath(AtlStringFromQ(prefix + QStringLiteral("/ToolsMenu.xml")));
}

// ------------------------------------------------------------- start-up

void AppController::awakeFromNib()
{
    FlashPlayerTrustController::sharedInstance().confirmFlashPlayerTrustSettings();
    m_aboutBox = m_pFactory->CreateAboutBox();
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

    if (!m_bMinimized) {
        const QStringList folders = doCrashRecovery();
        // The question is asked once for all of them.
        if (!folders.isEmpty() && messageBoxCrashRecovery() == 1) {
            for (const QString& folder : folders)
                openNewInstanceForCrashRecovery(folder);
        }
    }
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
    for (const QString& path : paths) {
        QString error;
        if (m_documentController->openDocumentWithContentsOfFile(path, true, &error) == nullptr &&
            m_services.prompts != nullptr)
            m_services.prompts->RunAlert(nullptr, error, QString(), {GetTranslatedNSString("OK")});
    }
}

void AppController::applicationDidFinishLaunching()
{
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
    if (IUpdateChecker* updates = m_pFactory->GetUpdateChecker()) {
        updates->setTerminate([this] { terminate(); });
        updates->checkForUpdates(false);
    }
}

// -------------------------------------------------------- crash recovery

QStringList AppController::doCrashRecovery()
{
    QStringList folders;
    if (!m_bSoleInstance)
        return folders;
    const QString root = QStringFromAtl(GetCrashRecoveryBasePath().GetDirectoryPathString());
    // A document's working folder holds a manifest once its first page was
    // written; a folder a closed document emptied holds none.
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (QFileInfo(entry.filePath() + QStringLiteral("/imsmanifest.xml")).isFile())
            folders.append(entry.filePath());
    }
    return folders;
}

void AppController::openNewInstanceForCrashRecovery(const QString& folder)
{
    CMacOSXVantricaDocument* document = m_documentController->openUntitledDocument(false);
    if (document == nullptr)
        return;
    if (!document->loadCrashRecoveryFolder(folder)) {
        document->close();
        return;
    }
    // Untitled, so that saving asks where; edited, so that closing asks
    // whether to keep it. The folder is the document's working folder and
    // goes only once the document is saved elsewhere and closed, or closed
    // without saving.
    document->setFileName(QString());
    if (IVantricaDocument* engine = document->GetDocument()) {
        engine->SetDirty(true);
        engine->SetShouldSaveFormat(XSAVE_CURRENT);
    }
    document->showWindows();
}

int AppController::messageBoxCrashRecovery()
{
    if (m_services.prompts == nullptr)
        return 0;
    const int answer = m_services.prompts->RunAlert(
        nullptr, QStringLiteral("ORVEL Vantrica"),
        GetTranslatedNSString("ORVEL Vantrica found crash recovery data that might allow you to retrieve some of your "
                              "lost work.  Would you like to try to recover the lost file(s)?"),
        {GetTranslatedNSString("Yes, recover the files"), GetTranslatedNSString("No")});
    return answer == 0 ? 1 : 0;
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
    m_formatPanel.reset();
    // The shared windows go after the documents that used them.
    m_fileConverter.reset();
    m_zrkConverter.reset();
    m_progressWindow.reset();

    if (m_pSettings != nullptr) {
        m_pSettings->SaveAppSettings();
        m_pSettings.reset();
        pSettings_G = nullptr;
    }

    if (m_pToolManager != nullptr)
        m_pToolManager->SetObservers(nullptr);
    m_pCurrentToolChangedNotifier.reset();
    m_pToolManager.reset();
    pGlobalToolManager_G = nullptr;

    m_pKDIPCServer.reset();

    m_board.reset();
    m_pKDSDK2Adv.reset();
    m_eventHandler.reset();
    m_boardToTool.reset();

    if (m_pPort != nullptr)
        m_pPort->invalidate();
    m_pPort.reset();

    m_inkRecognizer.reset();

    if (IUsageStatistics* statistics = m_pFactory->GetUsageStatistics()) {
        statistics->Close();
        if (statistics->IsLoggingAllowed())
            statistics->SendLog();
    }

    m_pFactory->ReleasePasteboardBridge();
    PasteboardUtil::setApplication(nullptr, nullptr);
}

// -------------------------------------------------------------- commands

void AppController::OnNotifyCurrentToolChanged(TOOL tool, int stream)
{
    // A window that changes the tool while it hears of a change does not
    // start a second pass.
    if (m_bInToolFanOut)
        return;
    m_bInToolFanOut = true;
    if (m_documentController != nullptr) {
        const std::vector<CMacOSXVantricaDocument*> open = m_documentController->documents();
        for (CMacOSXVantricaDocument* document : open) {
            if (auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow())) {
                emit toolChangeSent(window, tool, stream);
                window->OnNotifyCurrentToolChanged(tool, stream);
            }
        }
    }
    m_bInToolFanOut = false;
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

bool AppController::isBoardAttached()
{
    return m_board != nullptr && m_board->KDSDKIsABoardConnected();
}

CDocumentWindow* AppController::getCurrentDocumentWindow()
{
    if (m_documentController == nullptr || m_documentController->documents().empty())
        return nullptr;
    if (m_currentDocumentWindow != nullptr)
        return m_currentDocumentWindow;
    return dynamic_cast<CDocumentWindow*>(m_documentController->documents().back()->GetDocumentWindow());
}

void AppController::setCurrentDocumentWindow(CDocumentWindow* window)
{
    m_currentDocumentWindow = window;
}

IDocumentWindow* AppController::GetCurrentDocumentWindow()
{
    return getCurrentDocumentWindow();
}

void AppController::SetCurrentDocumentWindow(IDocumentWindow* window)
{
    setCurrentDocumentWindow(dynamic_cast<CDocumentWindow*>(window));
}

void AppController::activateAboutBox()
{
    if (m_aboutBox != nullptr)
        m_aboutBox->orderFront();
}

void AppController::actionCheckForUpdates()
{
    if (IUpdateChecker* updates = m_pFactory->GetUpdateChecker()) {
        updates->setTerminate([this] { terminate(); });
        updates->checkForUpdates(true);
    }
}

void AppController::actionHelp()
{
    if (m_services.opener != nullptr)
        m_services.opener->OpenUrl(HelpPageAddress());
}

void AppController::actionHelpCustomizeTools(QObject*)
{
    IgnoreResult(AppHelp_ShowHelpForPage(m_services.opener, kHelpCustomizeTools),
                 "the launcher has told the user of any failure");
}

void AppController::actionHelpSelectionProperties(QObject*)
{
    IgnoreResult(AppHelp_ShowHelpForPage(m_services.opener, kHelpSelectionProperties),
                 "the launcher has told the user of any failure");
}

void AppController::actionLearnMore()
{
    if (m_services.opener != nullptr)
        m_services.opener->OpenUrl(QUrl(QLatin1String(kLearnMoreAddress)));
}

bool AppController::ConvertZRKToPWL(const QString& source, const QString& destination)
{
    return m_zrkConverter != nullptr && m_zrkConverter->convertZRKToPWL(source, destination);
}

bool AppController::ConvertPWLToPWL(const QString& source, const QString& destination)
{
    return m_zrkConverter != nullptr && m_zrkConverter->convertPWLToPWL(source, destination);
}

std::unique_ptr<ILoadSaveProgressNotify> AppController::CreateLoadProgress()
{
    if (m_progressWindow == nullptr)
        return nullptr;
    auto progress = std::make_unique<CProgressWnd>(nullptr, m_progressWindow.get());
    // Loading shows the window at once.
    progress->Show();
    return progress;
}

std::unique_ptr<ILoadSaveProgressNotify> AppController::CreateSaveProgress(const QString& title, UINT pages,
                                                                           UINT attachments)
{
    if (m_progressWindow == nullptr)
        return nullptr;
    return std::make_unique<CProgressWnd>(nullptr, m_progressWindow.get(), title, pages, attachments);
}

void AppController::newDocument()
{
    m_documentController->openUntitledDocument(true);
}

void AppController::openDocument()
{
    m_documentController->openDocument();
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

bool AppController::HasOpenDocument()
{
    return m_documentController != nullptr && !m_documentController->documents().empty();
}

void AppController::getScreenCapture(bool newPage)
{
    if (CDocumentWindow* window = getCurrentDocumentWindow())
        window->GetScreenCapture(newPage);
}

void AppController::handlePortMessage(const tagPORTMESSAGE& message)
{
    ProcessBoardMessageNotice(message, m_pKDSDK2Adv.get());
}

bool AppController::OnMessageReceived()
{
    // The port is made before the board client and freed after it, so it is
    // there whenever the client's threads run. A note the port refuses
    // leaves its message queued for the next one.
    if (m_pPort != nullptr)
        IgnoreResult(PostBoardMessageNotice(*m_pPort), "a message not posted waits for the next note");
    return true;
}
