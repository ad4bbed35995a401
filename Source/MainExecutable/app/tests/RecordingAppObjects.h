// A factory of the application-wide objects that records, in one log, each
// object it makes and each object the application frees; the objects are
// the program's own where they need nothing outside the test, and
// do-nothing doubles for the rest.
#pragma once

#include "app/AppController.h"
#include "app/AppObjects.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/TestSupport/TempFolderGuard.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/TestSupport/RecordingBoard.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/LazyInkRecognizer.h"
#include "shell/MainLoopPort.h"
#include "shell/Settings.h"

#include <QPrinter>
#include <QUrl>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the recording objects log as the board link makes its objects, and
// as it frees them; the application delegate makes and frees them so too.
inline const std::vector<std::string> kBoardLinkMade = {
    "create board port",     "create board client",     "create board client extension", "create board event handler",
    "event target none",     "board event handler set", "board sends tool changes",      "create pen-tray converter",
};
// Every entry here comes from a deleter that Made installs, so the list holds only "delete" lines.
// The port, which is made first, is freed last, so this order is not the reverse of
// kBoardLinkMade.
inline const std::vector<std::string> kBoardLinkFreed = {
    "delete board client",       "delete board client extension", "delete board event handler",
    "delete pen-tray converter", "delete board port",
};

// The logs one after another, as one log.
inline std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> logs)
{
    // The logs are copied in the order given. For example, Joined({kBoardLinkMade,
    // kBoardLinkFreed}) gives 13 entries: the 8 made, then the 5 freed. An empty list gives an
    // empty log.
    std::vector<std::string> joined;
    for (const std::vector<std::string>& log : logs)
        joined.insert(joined.end(), log.begin(), log.end());
    return joined;
}

// Each Create method goes through Made, which logs "create <name>" and returns a pointer whose
// deleter logs "delete <name>". The nested doubles hold a reference back to this factory and
// append to the same log, so one vector shows the order of everything. Those deleters and doubles
// point into this object, so it must outlive everything it made.
class CRecordingAppObjects : public IAppObjectFactory
{
public:
    class CUpdates : public IUpdateChecker
    {
    public:
        explicit CUpdates(CRecordingAppObjects& owner) : m_owner(owner) {}
        // userAsked picks which of two entries is logged, so a test can tell a menu request from a
        // background check.
        void checkForUpdates(bool userAsked) override
        {
            m_owner.log.push_back(userAsked ? "check for updates (asked)" : "check for updates");
        }

    private:
        CRecordingAppObjects& m_owner;
    };
    class CStatistics : public IUsageStatistics
    {
    public:
        explicit CStatistics(CRecordingAppObjects& owner) : m_owner(owner) {}
        void Close() override { m_owner.log.push_back("close usage statistics"); }
        // The flag is read at each call, so a test may change it after the object is handed out.
        bool IsLoggingAllowed() override { return m_owner.usageLoggingAllowed; }
        void SendLog() override { m_owner.log.push_back("send usage log"); }

    private:
        CRecordingAppObjects& m_owner;
    };
    struct CBoard : IBoardClient
    {
        explicit CBoard(CRecordingAppObjects& owner) : m_owner(owner) {}
        // Only whether a handler was given is logged, not which one; a null handler logs "board
        // event handler none".
        void SetEventHandler(IBoardEventHandler* handler) override
        {
            m_owner.log.push_back(handler != nullptr ? "board event handler set" : "board event handler none");
        }
        void KDSDKSendXMLToolChanges(bool send) override
        {
            m_owner.log.push_back(send ? "board sends tool changes" : "board sends no tool changes");
        }
        void StartSearch() override { m_owner.log.push_back("board searches"); }
        bool KDSDKIsABoardConnected() override { return m_owner.boardConnected; }
        // Document windows get the recording board only while windowsTalkToBoard is true;
        // otherwise they get null.
        IKDSDKClient* WindowClient() override { return m_owner.windowsTalkToBoard ? &m_owner.windowBoard : nullptr; }
        CRecordingAppObjects& m_owner;
    };
    struct CHandler : IBoardEventHandler
    {
        explicit CHandler(CRecordingAppObjects& owner) : m_owner(owner) {}
        // The "event target none" entry in kBoardLinkMade is this log for a null view.
        void SetEventHandler(IWhiteboardView* view) override
        {
            m_owner.log.push_back(view != nullptr ? "event target view" : "event target none");
        }
        CRecordingAppObjects& m_owner;
    };
    struct CAbout : IAboutBox
    {
        explicit CAbout(CRecordingAppObjects& owner) : m_owner(owner) {}
        // Only the title is kept, for tests to compare; the other four strings are dropped.
        void setStrings(const QString& title, const QString&, const QString&, const QString&, const QString&) override
        {
            m_owner.aboutTitle = title;
        }
        void orderFront() override { m_owner.log.push_back("about box to front"); }
        CRecordingAppObjects& m_owner;
    };
    // It has no members; it exists only so the factory has an object to hand out and log.
    struct CEmpty : IGalleryDisplayResources
    {};
    struct CAdvanced : IBoardClientAdvanced
    {
        explicit CAdvanced(CRecordingAppObjects& owner) : m_owner(owner) {}
        // The count is logged, and 0 is returned for every call.
        int KDSDKProcessData(int count) override
        {
            m_owner.log.push_back("board processes " + std::to_string(count));
            return 0;
        }
        CRecordingAppObjects& m_owner;
    };

    AppPtr<CToolManager> CreateToolManager(const COrvelFilePath& toolbox, CAtlMap<int, CAtlString>& names,
                                           CAtlString& customise, KXImage* pen, KXImage* hilighter,
                                           CAtlArray<KXBitmap*>& erasers) override
    {
        // The path is kept so a test can check which toolbox was asked for; the tool manager
        // itself is the program's real one.
        toolboxPath = toolbox;
        return Made<CToolManager>("tool manager", new CToolManager(toolbox, names, customise, pen, hilighter, erasers));
    }
    AppPtr<ICurrentToolChangedNotifier> CreateCurrentToolChangedNotifier(std::function<void(TOOL, int)> forward) override
    {
        struct CForward : ICurrentToolChangedNotifier
        {
            std::function<void(TOOL, int)> forward;
            // Each notice goes to the callback given at creation, with the tool and stream
            // unchanged.
            void OnNotifyCurrentToolChanged(TOOL tool, int stream) override { forward(tool, stream); }
        };
        auto* notifier = new CForward;
        notifier->forward = std::move(forward);
        return Made<ICurrentToolChangedNotifier>("tool-change notifier", notifier);
    }
    CPlatformServicesForLibraries* GetPlatformServices() override
    {
        // A log entry is added at every call, but the same member is returned each time. It is not
        // made through Made, so no "delete" entry ever follows.
        log.push_back("create platform services");
        return &platform;
    }
    AppPtr<CSettings> CreateSettings() override { return Made<CSettings>("settings", new CSettings); }
    AppPtr<IGalleryDisplayResources> CreateGalleryDisplayResources() override
    {
        return Made<IGalleryDisplayResources>("gallery display resources", new CEmpty);
    }
    AppPtr<CMainLoopPort> CreateBoardPort(IPortDelegate* delegate) override
    {
        // This is the program's own port on the delegate given; the test only logs its making and
        // freeing.
        return Made<CMainLoopPort>("board port", new CMainLoopPort(delegate));
    }
    AppPtr<IBoardClient> CreateBoardClient() override { return Made<IBoardClient>("board client", new CBoard(*this)); }
    AppPtr<IBoardClientAdvanced> CreateBoardClientAdvanced() override
    {
        return Made<IBoardClientAdvanced>("board client extension", new CAdvanced(*this));
    }
    AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) override
    {
        handOffApplication = application;
        return Made<IBoardEventHandler>("board event handler", new CHandler(*this));
    }
    AppPtr<CBoardToTool> CreateBoardToTool(IBoardClient*) override
    {
        // The client argument is ignored, and the converter is built over null.
        return Made<CBoardToTool>("pen-tray converter", new CBoardToTool(nullptr));
    }
    // The program's recogniser made when first needed, over a reader that
    // reads nothing; its making is logged.
    AppPtr<IORVELInkRecognizer> CreateInkRecognizer() override
    {
        // Two entries can appear. "create handwriting recogniser" is logged when this factory call
        // runs, and "make handwriting recogniser" only when CLazyInkRecognizer calls the lambda.
        return Made<IORVELInkRecognizer>("handwriting recogniser", new CLazyInkRecognizer([this] {
                                             log.push_back("make handwriting recogniser");
                                             return std::make_unique<CInkServices>(std::make_shared<CNoReader>());
                                         }));
    }
    struct CNoReader : IInkPhraseReader
    {
        // It reports itself available, but every reading clears the alternatives, so recognition
        // yields nothing.
        bool IsAvailable() override { return true; }
        void ReadPhrase(const std::vector<std::vector<PointF>>&, CAtlArray<CAtlString>& alternatives) override
        {
            alternatives.RemoveAll();
        }
    };
    AppPtr<KDIPCServer> CreateSingleInstanceServer(ServerObjectProtocol* root) override
    {
        serverRoot = root;
        log.push_back("create single-instance server");
        // An empty pointer with a deleter that does nothing: no server exists, and no "delete"
        // entry is logged. The root is only kept in serverRoot.
        return AppPtr<KDIPCServer>(nullptr, [](KDIPCServer*) {});
    }
    AppPtr<IAboutBox> CreateAboutBox() override { return Made<IAboutBox>("about box", new CAbout(*this)); }
    // Both checkers are members returned by address, so they log no "create" or "delete" entry.
    IUpdateChecker* GetUpdateChecker() override { return &updates; }
    IUsageStatistics* GetUsageStatistics() override { return &statistics; }
    void ReleasePasteboardBridge() override { log.push_back("release pasteboard bridge"); }

    template <class T>
    AppPtr<T> Made(const std::string& name, T* object)
    {
        log.push_back("create " + name);
        // The name is captured by value and this by pointer. For example, Made("settings", p) logs
        // "create settings" now, and logs "delete settings" just before deleting p when the
        // pointer is released.
        return AppPtr<T>(object, [this, name](T* p) {
            log.push_back("delete " + name);
            delete p;
        });
    }

    // This is the single ordered log shared by the factory and all its nested doubles.
    std::vector<std::string> log;
    bool usageLoggingAllowed = false;
    bool boardConnected = false;
    // Whether document windows get a board client, which records what
    // they tell the board's service.
    bool windowsTalkToBoard = false;
    // Document windows get this board when windowsTalkToBoard is set.
    CRecordingBoard windowBoard;
    // What the event handler was made with.
    KDSDK2PortMessageLoopbackProtocol* handOffApplication = nullptr;
    // What the single-instance server answers with.
    ServerObjectProtocol* serverRoot = nullptr;
    QString aboutTitle;
    // The toolbox path from the last CreateToolManager call.
    COrvelFilePath toolboxPath;
    CPlatformServicesForLibraries platform;
    // Both store only a reference to the factory, so building them from *this during construction
    // needs nothing else to be ready.
    CUpdates updates{*this};
    CStatistics statistics{*this};
};

// The start-up open panel and alerts with scripted answers.
class CStartupPrompts : public IDocumentPrompts
{
public:
    int RunAlert(QWidget*, const QString& title, const QString& message, const QStringList& buttons) override
    {
        // The entry is "title | message | buttons". For example, "Save", "Changes?" and {"Save",
        // "Cancel"} give "Save | Changes? | Save, Cancel".
        alerts.push_back(title + QStringLiteral(" | ") + message + QStringLiteral(" | ") +
                         buttons.join(QStringLiteral(", ")));
        // Once the scripted answers run out, every further alert gets -1.
        if (answers.empty())
            return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowSheet(QWidget*, const QString&, const QString&) override {}
    QString ChooseSaveFile(QWidget*, const QString& suggestedPath, const QStringList&, QString&) override
    {
        // The suggested path is recorded, and savePath is returned for every call; the filters and
        // the out string are left alone.
        savePanels.append(suggestedPath);
        return savePath;
    }
    QStringList ChooseOpenFiles() override
    {
        openPanels++;
        return chosen;
    }
    tagSTARTUP_PANEL RunStartupOpenPanel() override
    {
        // Without chooseNew, the base panel answers and openPanels is not counted.
        if (!chooseNew)
            return IDocumentPrompts::RunStartupOpenPanel();
        openPanels++;
        tagSTARTUP_PANEL panel;
        panel.choice = eStartupChoice::New;
        return panel;
    }
    // Returns false for every call.
    bool RunPrintPanel(QWidget*, QPrinter&) override { return false; }

    // Answers to RunAlert, taken from the front in order.
    std::deque<int> answers;
    QStringList alerts;
    // The open panel's answer: these files, or its "New" choice.
    QStringList chosen;
    bool chooseNew = false;
    // Counts ChooseOpenFiles calls and startup panels answered with New.
    int openPanels = 0;
    // The save panel's answer, and the path it suggested each time.
    QString savePath;
    QStringList savePanels;
};

// Each URL is recorded and reported as opened; nothing is launched.
class CNoLinks : public ILinkOpener
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// The services of an application delegate on the recording objects, the
// prompts and the links given, started as the program is with the
// arguments given after its name; log and quit are the caller's.
inline tagAPPCONTROLLER_SERVICES RecordingServices(CRecordingAppObjects& objects, IDocumentPrompts& prompts,
                                                   ILinkOpener& links, const QStringList& extra = {})
{
    tagAPPCONTROLLER_SERVICES services;
    services.factory = &objects;
    services.prompts = &prompts;
    services.opener = &links;
    // The arguments mirror a command line with the program name first. For example, extra
    // {"a.vantrica"} gives {"Vantrica", "a.vantrica"}.
    services.arguments = QStringList{QStringLiteral("Vantrica")} + extra;
    return services;
}

// An application delegate on the recording objects, the prompts and the
// links given, started as the program is with no argument.
inline std::unique_ptr<AppController> MakeRecordingController(CRecordingAppObjects& objects, IDocumentPrompts& prompts,
                                                              ILinkOpener& links)
{
    // The controller gets pointers to the objects, prompts and links, so the caller must keep them
    // alive longer than the controller.
    return std::make_unique<AppController>(RecordingServices(objects, prompts, links));
}
