// The application delegate: the orders of its objects at start and at quit,
// the start-up steps, crash recovery, the fan-out of tool changes, and the
// handwriting recogniser (made when first needed) with the user's choice
// in the handwriting recognition prompt.
#include "AppControllerFixture.h"
#include "RecordingAppObjects.h"

#include "activecontent/InkRecognizer.h"
#include "activecontent/InkServices.h"
#include "app/AppController.h"
#include "app/AppUpdateChecker.h"
#include "app/WebViewLoader.h"
#include "Base/FolderHold.h"
#include "activecontent/GenPtr.h"
#include "dialogs/InkPreferencesDelegate.h"
#include "foundation/PreferenceStore.h"
#include "pageview/WhiteboardView.h"
#include "annotations/AnnotationArray.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "instance/ServerObject.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "pageengine/PasteboardContent.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/BoardMessageHandOff.h"
#include "shell/QtText.h"
#include "shell/ScriptingServices.h"
#include "shell/Settings.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QFile>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Log = std::vector<std::string>;

class AppControllerTest : public AppControllerFixture<>
{
protected:
    void TearDownTest() override
    {
        // The user's handwriting switch is the process's.
        CInkServices::SetRecognitionSwitchedOn(true);
    }

    AppController& Make(const QStringList& extra = {})
    {
        tagAPPCONTROLLER_SERVICES services = RecordingServices(objects, prompts, links, extra);
        services.log = [this](const QString& line) { logged.append(line); };
        services.quit = [this] { quits++; };
        controller = std::make_unique<AppController>(services);
        return *controller;
    }

    // A saved one-page lesson in the scratch folder.
    QString WriteLesson(const char* name)
    {
        const QString path = QString::fromStdString(temp.Path()) + QLatin1Char('/') + QLatin1String(name);
        CMacOSXVantricaDocument document(nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(document.writeToFile(path, DocumentTypes::kVantricaFile));
        return path;
    }

    // What an earlier run left when it stopped with a document open: its
    // working folder, as the package holds it, inside the recovery root.
    QString LeaveRecoveryFolder(const char* name)
    {
        const QString lesson = WriteLesson("recovered.vantrica");
        const QString folder = QStringFromAtl(GetCrashRecoveryBasePath().GetDirectoryPathString()) +
                               QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), lesson, QStringLiteral("-d"), folder}),
                  0);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/imsmanifest.xml")));
        // Held by its document until the run ended.
        PlatformFiles::CFolderHold hold;
        EXPECT_EQ(hold.Take(folder.toStdString(), PlatformFiles::CFolderHold::eWait::DontWait), 0);
        return folder;
    }

    QStringList logged;
    int quits = 0;
};

TEST_F(AppControllerTest, InitCreatesTheApplicationObjectsInOrder)
{
    Make();
    EXPECT_EQ(objects.log, Joined({{"create tool manager", "create tool-change notifier", "create platform services",
                                     "create settings", "create gallery display resources"},
                                    kBoardLinkMade,
                                    {"create handwriting recogniser", "create single-instance server"}}));
    // The selection tool is current at start, and the globals hold the
    // objects.
    EXPECT_EQ(controller->tools().manager()->GetCurrentTool(0), TOOL_SELECT);
    EXPECT_EQ(pGlobalToolManager_G, controller->tools().manager());
    EXPECT_EQ(pSettings_G, controller->settings());
}

TEST_F(AppControllerTest, TerminationFreesTheObjectsInOrder)
{
    Make();
    objects.usageLoggingAllowed = true;
    objects.log.clear();
    controller->applicationWillTerminate();
    EXPECT_EQ(objects.log, Joined({{"delete settings", "delete tool-change notifier", "delete tool manager"},
                                    kBoardLinkFreed,
                                    {"delete handwriting recogniser", "close usage statistics", "send usage log",
                                     "release pasteboard bridge"}}));
    EXPECT_EQ(pGlobalToolManager_G, nullptr);
    EXPECT_EQ(pSettings_G, nullptr);
    // Once only; what lives until the process ends goes with the delegate.
    objects.log.clear();
    controller.reset();
    EXPECT_EQ(objects.log, (Log{"delete gallery display resources"}));
}

TEST_F(AppControllerTest, TheBoardClientExistsBeforeTheFirstWindow)
{
    Make();
    // Made while the delegate is, before any document or window.
    EXPECT_TRUE(controller->documentController()->documents().empty());
    EXPECT_NE(std::find(objects.log.begin(), objects.log.end(), "create board client"), objects.log.end());
    EXPECT_NE(std::find(objects.log.begin(), objects.log.end(), "create board client extension"), objects.log.end());
    // The application hands the client's queued messages over.
    EXPECT_EQ(objects.handOffApplication, static_cast<KDSDK2PortMessageLoopbackProtocol*>(&controller->board()));
}

TEST_F(AppControllerTest, NotesShareOneWakeUpForATurnOfBoardMessagesUntilTheClientIsGone)
{
    Make();
    objects.log.clear();
    // Two notes from the client's delivery thread: one wake-up, whose turn
    // processes what is queued.
    std::thread delivery([this] {
        EXPECT_TRUE(objects.handOffApplication->OnMessageReceived());
        EXPECT_TRUE(objects.handOffApplication->OnMessageReceived());
    });
    delivery.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (objects.log.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(objects.log, (Log{"board processes " + std::to_string(kBoardMessagesPerTurn)}));

    // Port messages of other kinds are not the board's.
    objects.log.clear();
    controller->board().handlePortMessage(tagPORTMESSAGE{kKDSDKNewDataMessage + 1, 7});
    EXPECT_TRUE(objects.log.empty());

    // A note still on its way when the client is freed does nothing.
    controller->applicationWillTerminate();
    objects.log.clear();
    controller->board().handlePortMessage(tagPORTMESSAGE{kKDSDKNewDataMessage, 7});
    EXPECT_TRUE(objects.log.empty());
}

TEST_F(AppControllerTest, ACapturePasteWithNoDocumentOpensOneAndOtherwiseGoesToTheWindow)
{
    Make();
    ASSERT_NE(objects.serverRoot, nullptr);
    // The capture the board software put on the clipboard: one picture.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    auto* capture = new QMimeData;
    capture->setData(QLatin1String(kOrvelScreenCaptureMimeType),
                     "<svg><image x=\"0\" y=\"0\" width=\"40\" height=\"30\" xlink:href=\"data:;base64," +
                         png.toBase64() + "\"/></svg>");
    QGuiApplication::clipboard()->setMimeData(capture);

    const int32_t paste = static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage());
    objects.serverRoot->PostMessage(paste, 0, 1);
    ASSERT_EQ(controller->documentController()->documents().size(), 1u);
    // The new document's window took the waiting capture, on a new page.
    EXPECT_FALSE(controller->GetHasCaptureFlag());
    EXPECT_TRUE(controller->GetNewPageFlag());
    IVantricaDocument* document = controller->documentController()->documents().front()->GetDocument();
    ASSERT_NE(document, nullptr);
    const auto objectsOnCurrentPage = [document] {
        return document->GetPageListModel()->GetPageModel(document->GetDocUIState()->GetCurrentPage())
            ->GetForegroundAnnotationCount();
    };
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    EXPECT_EQ(document->GetPageListModel()->GetPageDisplayIndex(document->GetDocUIState()->GetCurrentPage()), 1);
    EXPECT_EQ(objectsOnCurrentPage(), 1u);

    // With the document open, onto the page shown.
    objects.serverRoot->PostMessage(paste, 0, 0);
    EXPECT_EQ(controller->documentController()->documents().size(), 1u);
    EXPECT_FALSE(controller->GetHasCaptureFlag());
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    EXPECT_EQ(objectsOnCurrentPage(), 2u);
    QGuiApplication::clipboard()->clear();
}

TEST_F(AppControllerTest, TerminationClosesOpenDocumentsFirst)
{
    Make();
    CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);
    QPointer<QWidget> window = document->GetDocumentWindow()->GetWindow();
    controller->applicationWillTerminate();
    EXPECT_EQ(controller->documentController(), nullptr);
    EXPECT_TRUE(window.isNull());
}

TEST_F(AppControllerTest, UsageLogIsSentOnlyWhenAllowed)
{
    Make();
    objects.log.clear();
    controller->applicationWillTerminate();
    EXPECT_EQ(std::count(objects.log.begin(), objects.log.end(), "send usage log"), 0);
}

TEST_F(AppControllerTest, ToolChangeArrivingDuringTheFanOutIsDropped)
{
    Make();
    VantricaDocumentController* documents = controller->documentController();
    ASSERT_NE(documents->openUntitledDocument(true), nullptr);
    ASSERT_NE(documents->openUntitledDocument(true), nullptr);
    std::vector<std::pair<TOOL, int>> told;
    QObject::connect(&controller->toolFanOut(), &CToolChangeFanOut::toolChangeSent, controller.get(),
                     [&](CDocumentWindow*, TOOL tool, int stream) {
                         told.emplace_back(tool, stream);
                         // A window changes the tool while it hears of a change.
                         controller->tools().manager()->SwitchMainTool(TOOL_ERASER);
                     });
    controller->tools().manager()->SwitchMainTool(TOOL_CREATIVE_PEN);
    EXPECT_EQ(told, (std::vector<std::pair<TOOL, int>>{{TOOL_CREATIVE_PEN, 0}, {TOOL_CREATIVE_PEN, 0}}));
    EXPECT_EQ(controller->tools().manager()->GetCurrentTool(0), TOOL_ERASER);
    // The guard is cleared afterwards.
    told.clear();
    QObject::disconnect(&controller->toolFanOut(), &CToolChangeFanOut::toolChangeSent, nullptr, nullptr);
    QObject::connect(&controller->toolFanOut(), &CToolChangeFanOut::toolChangeSent, controller.get(),
                     [&](CDocumentWindow*, TOOL tool, int stream) { told.emplace_back(tool, stream); });
    controller->tools().manager()->SwitchMainTool(TOOL_TEXT);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(AppControllerTest, MinimizeStartsMinimisedWithoutPanelRecoveryOrUpdateCheck)
{
    LeaveRecoveryFolder("VQQuorviaLeft");
    AppController& app = Make({QStringLiteral("-minimize")});
    app.awakeFromNib();
    EXPECT_TRUE(app.isMinimized());
    app.openFiles({WriteLesson("given.vantrica")});
    objects.log.clear();
    app.applicationDidFinishLaunching();
    EXPECT_EQ(prompts.openPanels, 0);
    EXPECT_TRUE(prompts.alerts.isEmpty());
    // The board is looked for all the same.
    EXPECT_EQ(objects.log, Log{"board searches"});
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(app.isMinimized());
    ASSERT_EQ(app.documentController()->documents().size(), 1u);
    QWidget* window = app.documentController()->documents()[0]->GetDocumentWindow()->GetWindow();
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
}

// A lesson without scripts or hosted content: the start makes neither the
// scripts' engine nor the web view; the first script makes the engine.
TEST_F(AppControllerTest, StartingOnALessonMakesNoScriptEngineNorWebView)
{
    AppController& app = Make();
    app.awakeFromNib();
    app.openFiles({WriteLesson("given.vantrica")});
    app.applicationDidFinishLaunching();
    ASSERT_EQ(app.documentController()->documents().size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(TheScriptService().scriptingObject(), nullptr);
    EXPECT_FALSE(CWebViewLoader::Program().IsLoaded());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libQt6WebEngineCore"));

    // The service the window's view registered runs the first script.
    CGenPtr<IScriptService> handle;
    IScriptService* scripts = FindComponent(IID_IScriptService, handle);
    ASSERT_NE(scripts, nullptr);
    EXPECT_TRUE(scripts->RunScript("undefined", nullptr, nullptr, nullptr));
    EXPECT_NE(TheScriptService().scriptingObject(), nullptr);
}

TEST_F(AppControllerTest, OtherCapitalsOfMinimizeDoNothing)
{
    AppController& app = Make({QStringLiteral("-Minimize")});
    app.awakeFromNib();
    EXPECT_FALSE(app.isMinimized());
    prompts.chosen = {WriteLesson("chosen.vantrica")};
    app.applicationDidFinishLaunching();
    EXPECT_EQ(prompts.openPanels, 1);
    EXPECT_EQ(app.documentController()->documents().size(), 1u);
}

// The start-up open panel: one file opens it, none or two end the program.
struct tagPANELCASE
{
    int files;
    bool terminates;
};

class StartupPanelTest : public AppControllerTest, public testing::WithParamInterface<tagPANELCASE>
{};

TEST_P(StartupPanelTest, OpensExactlyOneChosenFile)
{
    AppController& app = Make();
    app.awakeFromNib();
    for (int i = 0; i < GetParam().files; i++)
        prompts.chosen.append(WriteLesson(i == 0 ? "one.vantrica" : "two.vantrica"));
    objects.log.clear();
    app.applicationDidFinishLaunching();
    EXPECT_EQ(prompts.openPanels, 1);
    EXPECT_EQ(quits, GetParam().terminates ? 1 : 0);
    EXPECT_EQ(app.documentController()->documents().size(), GetParam().terminates ? 0u : 1u);
    // The board is looked for once the launch has its first window (the
    // panel); the silent update check runs only in a launch that goes on.
    EXPECT_EQ(objects.log, GetParam().terminates ? Log{"board searches"}
                                                 : (Log{"board searches", "check for updates"}));
}

INSTANTIATE_TEST_SUITE_P(Choices, StartupPanelTest,
                         testing::Values(tagPANELCASE{0, true}, tagPANELCASE{1, false}, tagPANELCASE{2, true}));

TEST_F(AppControllerTest, NewFromTheStartupPanelMakesAnUntitledLessonThatAsksWhereAtItsFirstSave)
{
    AppController& app = Make();
    app.awakeFromNib();
    prompts.chooseNew = true;
    objects.log.clear();
    app.applicationDidFinishLaunching();
    EXPECT_EQ(prompts.openPanels, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(objects.log, (Log{"board searches", "check for updates"}));
    ASSERT_EQ(app.documentController()->documents().size(), 1u);
    CMacOSXVantricaDocument* document = app.documentController()->documents()[0];
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_TRUE(document->GetDocumentWindow()->GetWindow()->isVisible());

    // The first Save asks where, suggesting the untitled name alone, and
    // writes only there; the next Save asks nothing.
    const QString folder = QString::fromStdString(temp.Path()) + QStringLiteral("/lessons");
    ASSERT_TRUE(QDir().mkpath(folder));
    prompts.savePath = folder + QStringLiteral("/Fractions");
    ASSERT_TRUE(document->saveDocument());
    ASSERT_EQ(prompts.savePanels.size(), 1);
    EXPECT_FALSE(prompts.savePanels[0].contains(QLatin1Char('/'))) << prompts.savePanels[0].toStdString();
    EXPECT_EQ(document->fileName(), folder + QStringLiteral("/Fractions.vantrica"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Fractions.vantrica")});
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(prompts.savePanels.size(), 1);
}

TEST_F(AppControllerTest, StartupPanelFileThatCannotBeOpenedEndsTheProgram)
{
    AppController& app = Make();
    app.awakeFromNib();
    prompts.chosen = {QString::fromStdString(temp.Path()) + QStringLiteral("/missing.vantrica")};
    app.applicationDidFinishLaunching();
    // The program says why and ends, rather than running on without a
    // window.
    EXPECT_EQ(prompts.alerts.size(), 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(AppControllerTest, DocumentOnTheCommandLineMeansNoOpenPanel)
{
    AppController& app = Make();
    app.awakeFromNib();
    app.openFiles({WriteLesson("given.vantrica")});
    app.applicationDidFinishLaunching();
    EXPECT_EQ(prompts.openPanels, 0);
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(app.documentController()->documents().size(), 1u);
    EXPECT_TRUE(app.documentController()->documents()[0]->fileName().endsWith(QStringLiteral("given.vantrica")));
}

TEST_F(AppControllerTest, UnreadableDocumentGivenAtLaunchIsReported)
{
    AppController& app = Make();
    const QString missing = QString::fromStdString(temp.Path()) + QStringLiteral("/missing.vantrica");
    app.openFiles({missing});
    EXPECT_TRUE(app.documentController()->documents().empty());
    EXPECT_EQ(prompts.alerts.size(), 1);
}

TEST_F(AppControllerTest, UnbuildableToolboxFolderLogsAndToolsStillWork)
{
    // The data and home folders lie under a plain file: no folder of the
    // toolbox path can be made.
    const std::string blocker = m_root + "/blocker";
    {
        QFile file(QString::fromStdString(blocker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    m_environment.Set("XDG_DATA_HOME", blocker + "/data");
    m_environment.Set("HOME", blocker + "/home");
    AppController& app = Make();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Cannot create the directory at ")));
    EXPECT_EQ(logged[1], QStringLiteral("The ToolsMenu.xml path cannot be found; therefore, your tool customizations "
                                        "won't be loaded nor saved"));
    EXPECT_TRUE(objects.toolboxPath.IsEmptyPath());
    app.tools().manager()->SwitchMainTool(TOOL_PEN);
    EXPECT_EQ(app.tools().manager()->GetCurrentTool(0), TOOL_PEN);
}

TEST_F(AppControllerTest, ToolboxFileLivesInTheProductFolder)
{
    AppController& app = Make();
    const QString path = QStringFromAtl(app.tools().toolsMenuFilePath().GetFilePathString());
    EXPECT_TRUE(path.startsWith(QString::fromStdString(m_root + "/data/")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ToolsMenu.xml")));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(AppControllerTest, CrashRecoveryAsksAndReopensUntitledAndEdited)
{
    const QString folder = LeaveRecoveryFolder("VQQuorviaLeft");
    prompts.answers = {0};
    AppController& app = Make();
    app.awakeFromNib();
    ASSERT_EQ(prompts.alerts.size(), 1);
    EXPECT_EQ(prompts.alerts[0],
              QStringLiteral("ORVEL Vantrica | ORVEL Vantrica found crash recovery data that might allow you to "
                             "retrieve some of your lost work.  Would you like to try to recover the lost file(s)? | "
                             "Yes, recover the files, No"));
    ASSERT_EQ(app.documentController()->documents().size(), 1u);
    CMacOSXVantricaDocument* document = app.documentController()->documents()[0];
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_TRUE(document->GetDocument()->IsDirty());
    EXPECT_EQ(document->GetDocument()->GetShouldSaveFormat(), XSAVE_CURRENT);
    // The recovered data stays while the document is open.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/imsmanifest.xml")));
    // Closing it without saving discards it.
    document->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/imsmanifest.xml")));
}

TEST_F(AppControllerTest, DeclinedCrashRecoveryKeepsTheData)
{
    const QString folder = LeaveRecoveryFolder("VQQuorviaLeft");
    prompts.answers = {1};
    AppController& app = Make();
    app.awakeFromNib();
    EXPECT_EQ(prompts.alerts.size(), 1);
    EXPECT_TRUE(app.documentController()->documents().empty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/imsmanifest.xml")));
}

TEST_F(AppControllerTest, SecondCopyDoesNotRecoverTheFirstCopysDocuments)
{
    LeaveRecoveryFolder("VQQuorviaInUse");
    AppController& app = Make();
    app.crashRecovery().setSoleInstance(false);
    app.awakeFromNib();
    EXPECT_TRUE(prompts.alerts.isEmpty());
    EXPECT_TRUE(app.documentController()->documents().empty());
}

// Another copy of the program with a lesson open in another desktop
// session: a runtime folder of its own (so the hand-over at start never
// meets it) and the same home. While it runs, the start-up here offers
// nothing of it; once it was killed, its lesson is offered and recovered.
TEST_F(AppControllerTest, ALessonOpenInAnotherSessionIsOfferedOnlyOnceItsProgramIsKilled)
{
    // A lesson of two pages, so that its working folder tells itself from
    // the untitled document's the other program starts with.
    const QString lesson = QString::fromStdString(temp.Path()) + QStringLiteral("/elsewhere.vantrica");
    {
        CMacOSXVantricaDocument document(nullptr, nullptr, nullptr, nullptr, nullptr);
        document.GetDocument()->GetPageListController()->AddPage(0);
        ASSERT_TRUE(document.writeToFile(lesson, DocumentTypes::kVantricaFile));
    }
    ScratchFolder ownRuntime;
    ScratchFolder otherRuntime;
    ASSERT_TRUE(ownRuntime.IsReady() && otherRuntime.IsReady());
    m_environment.Set("XDG_RUNTIME_DIR", ownRuntime.Path());
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(otherRuntime.Path()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Killed, it never reaches a leak check.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    // "-minimize": no start-up panel, no recovery, no update check there.
    other.start(QStringLiteral(VANTRICA_PROGRAM), {QStringLiteral("-minimize"), lesson});
    ASSERT_TRUE(other.waitForStarted(10000));

    // The lesson is open once its working folder, holding its second page,
    // is the only one left (the untitled document the program starts with
    // has gone); the other program holds it from the moment it made it.
    const QDir root(QStringFromAtl(GetCrashRecoveryBasePath().GetDirectoryPathString()));
    QString folder;
    const bool opened = QTest::qWaitFor(
        [&] {
            const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (names.size() == 1 && QFile::exists(root.filePath(names[0]) + QStringLiteral("/imsmanifest.xml")) &&
                QFile::exists(root.filePath(names[0]) + QStringLiteral("/page1.svg")))
                folder = root.filePath(names[0]);
            return !folder.isEmpty() || other.state() == QProcess::NotRunning;
        },
        120000);
    ASSERT_TRUE(opened && !folder.isEmpty()) << "the other program did not open its lesson";

    AppController& app = Make();
    app.awakeFromNib();
    EXPECT_TRUE(prompts.alerts.isEmpty()) << prompts.alerts.join('\n').toStdString();
    EXPECT_TRUE(app.documentController()->documents().empty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/imsmanifest.xml")));

    other.kill();
    ASSERT_TRUE(other.waitForFinished(30000));
    controller.reset();
    prompts.answers = {0};
    AppController& next = Make();
    next.awakeFromNib();
    ASSERT_EQ(prompts.alerts.size(), 1);
    ASSERT_EQ(next.documentController()->documents().size(), 1u);
    const auto* recovered = dynamic_cast<CVantricaDocument*>(next.documentController()->documents()[0]->GetDocument());
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->GetWorkingFolder().GetDirectoryPathString(),
              COrvelDirectoryPath(AtlStringFromQ(folder)).GetDirectoryPathString());
}

TEST_F(AppControllerTest, NoRecoveryDataAsksNothing)
{
    AppController& app = Make();
    app.awakeFromNib();
    EXPECT_TRUE(prompts.alerts.isEmpty());
    EXPECT_EQ(objects.aboutTitle, QStringLiteral("About Vantrica Quorvia"));
}

TEST_F(AppControllerTest, HelpCommandsOpenTheirPagesAndAskForUpdates)
{
    AppController& app = Make();
    app.awakeFromNib();
    objects.log.clear();
    app.actionHelp();
    app.actionLearnMore();
    app.actionCheckForUpdates();
    app.activateAboutBox();
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_TRUE(links.opened[0].toString().endsWith(QStringLiteral("/help/")));
    EXPECT_EQ(objects.log, (Log{"check for updates (asked)", "about box to front"}));
}

// The text of the help redirect page the desktop was last asked to open.
QString OpenedRedirectPage(const QList<QUrl>& opened)
{
    if (opened.isEmpty() || !opened.back().isLocalFile())
        return QString();
    QFile page(opened.back().toLocalFile());
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = page.readAll().mid(2); // after the byte-order mark
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

TEST_F(AppControllerTest, ThePropertiesHelpCommandsOpenTheirHelpCentrePages)
{
    AppController& app = Make();
    app.help().actionHelpCustomizeTools(nullptr);
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_TRUE(links.opened[0].toLocalFile().endsWith(QStringLiteral("/RoboHelperTemp.html")));
    EXPECT_TRUE(OpenedRedirectPage(links.opened).contains(
        QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/VQCustomizeDrawingandWritingTools.htm\";")));
    app.help().actionHelpSelectionProperties(nullptr);
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_TRUE(OpenedRedirectPage(links.opened).contains(
        QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/VQChanging_Object_Properties.htm\";")));
}

TEST_F(AppControllerTest, PropertiesWindowHelpOpensThePageOfItsMode)
{
    AppController& app = Make();
    app.awakeFromNib();
    PropertyDialogController tools;
    tools.createDialog(CRect(), CAtlString(), CAnnotationArray(), nullptr, nullptr, tagPROPERTYDIALOG_STRINGS(),
                       qApp, nullptr, nullptr);
    tools.showHelpFromPropertyDialog();
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_TRUE(OpenedRedirectPage(links.opened).contains(
        QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/VQCustomizeDrawingandWritingTools.htm\";")));
    PropertyDialogController objects;
    objects.showHelpFromPropertyDialog();
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_TRUE(OpenedRedirectPage(links.opened).contains(
        QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/VQChanging_Object_Properties.htm\";")));
}

TEST_F(AppControllerTest, QuitClosesEveryDocumentOnceEachAgrees)
{
    AppController& app = Make();
    VantricaDocumentController* documents = app.documentController();
    ASSERT_NE(documents->openUntitledDocument(true), nullptr);
    CMacOSXVantricaDocument* edited = documents->openUntitledDocument(true);
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(documents->openUntitledDocument(true), nullptr);
    edited->GetDocument()->SetDirty(true);
    edited->editedState().OnUpdateDirtyStatus();
    // The edited one asks, and is let go without saving.
    prompts.answers = {2};
    app.terminate();
    EXPECT_EQ(prompts.alerts.size(), 1);
    EXPECT_TRUE(documents->documents().empty());
    EXPECT_EQ(quits, 1);
}

TEST_F(AppControllerTest, QuitCancelledKeepsTheDocumentsThatHaveNotClosed)
{
    AppController& app = Make();
    VantricaDocumentController* documents = app.documentController();
    ASSERT_NE(documents->openUntitledDocument(true), nullptr);
    CMacOSXVantricaDocument* first = documents->openUntitledDocument(true);
    CMacOSXVantricaDocument* second = documents->openUntitledDocument(true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (CMacOSXVantricaDocument* document : {first, second}) {
        document->GetDocument()->SetDirty(true);
        document->editedState().OnUpdateDirtyStatus();
    }
    // Cancel at the first question: the unedited document before it has
    // closed, the two edited ones stay and no second question is asked.
    prompts.answers = {1};
    app.terminate();
    EXPECT_EQ(prompts.alerts.size(), 1);
    EXPECT_EQ(documents->documents(), (std::vector<CMacOSXVantricaDocument*>{first, second}));
    EXPECT_EQ(quits, 0);
}

TEST_F(AppControllerTest, QuitAsksAboutEditedDocumentsAndStaysWhenOneStays)
{
    AppController& app = Make();
    CMacOSXVantricaDocument* document = app.documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);
    document->GetDocument()->SetDirty(true);
    document->editedState().OnUpdateDirtyStatus();
    // The closing question answered with its cancel button.
    prompts.answers = {1};
    app.terminate();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(prompts.alerts.size(), 1);
}

// ------------------------------------------------------------ handwriting

bool Logged(const Log& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The recogniser is installed at start but made only when recognition is
// first asked about: not for the start, not for a window that opens.
TEST_F(AppControllerTest, TheRecognizerIsInstalledAtStartAndMadeWhenFirstNeeded)
{
    AppController& app = Make();
    ASSERT_NE(pInkRecognizer_G, nullptr);
    app.awakeFromNib();
    app.openFiles({WriteLesson("given.vantrica")});
    app.applicationDidFinishLaunching();
    ASSERT_NE(app.getCurrentDocumentWindow(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Logged(objects.log, "make handwriting recogniser"));

    EXPECT_TRUE(pInkRecognizer_G->IsInkRecognitionEnabled());
    EXPECT_TRUE(Logged(objects.log, "make handwriting recogniser"));
    app.applicationWillTerminate();
    EXPECT_EQ(pInkRecognizer_G, nullptr);
}

// The prompt runs from the page view's command and says what is in force;
// No switches recognition off at once and stores the choice, which the
// next start reads; Yes switches it on again.
TEST_F(AppControllerTest, ThePromptsChoiceIsObeyedAtOnceAndKeptForTheNextStart)
{
    AppController& app = Make();
    app.openFiles({WriteLesson("given.vantrica")});
    CWhiteboardView* view = app.getCurrentDocumentWindow()->getWhiteboardView();
    ASSERT_NE(view, nullptr);
    const auto answer = [&view](bool yes) {
        QString shownState;
        QTimer::singleShot(0, [&shownState, yes] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* prompt = dynamic_cast<InkPreferencesWindow*>(widget); prompt != nullptr && prompt->isVisible()) {
                    shownState = prompt->stateText();
                    (yes ? prompt->yesButton() : prompt->noButton())->click();
                }
            }
        });
        view->actions().performMenuAction("OnInkPreferencesDialog:");
        return shownState;
    };

    EXPECT_EQ(answer(false), QStringLiteral("Handwriting recognition is turned on."));
    EXPECT_FALSE(CInkServices::IsRecognitionSwitchedOn());
    EXPECT_FALSE(pInkRecognizer_G->IsInkRecognitionEnabled());
    EXPECT_FALSE(app.settings()->m_bHandwritingRecognition);
    ULONG status = kPreferenceNotFound;
    EXPECT_EQ(GetPreferenceInt(1, u"Vantrica", u"HandwritingRecognition", 1, &status, kPreferenceRegistryDomain), 0);
    EXPECT_EQ(status, kPreferenceFound);

    controller.reset();
    CInkServices::SetRecognitionSwitchedOn(true);
    AppController& next = Make();
    EXPECT_FALSE(CInkServices::IsRecognitionSwitchedOn()) << "the next start reads the choice";
    next.openFiles({WriteLesson("again.vantrica")});
    view = next.getCurrentDocumentWindow()->getWhiteboardView();
    EXPECT_EQ(answer(true), QStringLiteral("Handwriting recognition is turned off."));
    EXPECT_TRUE(CInkServices::IsRecognitionSwitchedOn());
    EXPECT_TRUE(next.settings()->m_bHandwritingRecognition);
}

} // namespace

// The program's update checker: the silent check at start waits for its
// timer and makes nothing until then; a check the user asks for runs at
// once and takes the waiting one's place.
TEST(UpdateCheckerTest, TheSilentCheckWaitsForItsTimerAndTheAskedOneReplacesIt)
{
    // Without settings a check that runs makes nothing either: no network
    // access from a test.
    CSettings* const settings = pSettings_G;
    pSettings_G = nullptr;
    CUpdateChecker checker;
    checker.checkForUpdates(false);
    EXPECT_TRUE(checker.IsAutomaticCheckWaiting());
    EXPECT_FALSE(checker.IsMade());
    checker.checkForUpdates(true);
    EXPECT_FALSE(checker.IsAutomaticCheckWaiting());

    checker.SetAutomaticCheckDelay(0);
    checker.checkForUpdates(false);
    QTRY_VERIFY(!checker.IsAutomaticCheckWaiting());
    EXPECT_FALSE(checker.IsMade());
    pSettings_G = settings;
}
