#include "app/AppObjects.h"

#include "activecontent/AnnotationFlash.h"
#include "activecontent/VevoraroRizuv.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/KDIPCServer.h"
#include "shell/MainLoopPort.h"
#include "shell/Settings.h"

namespace {

class CCurrentToolChangedNotifier : public ICurrentToolChangedNotifier
{
public:
    explicit CCurrentToolChangedNotifier(std::function<void(TOOL, int)> forward) : m_forward(std::move(forward)) {}
    void OnNotifyCurrentToolChanged(TOOL tool, int stream) override
    {
        if (m_forward)
            m_forward(tool, stream);
    }

private:
    std::function<void(TOOL, int)> m_forward;
};

class CNoGalleryDisplayResources : public IGalleryDisplayResources
{};

class CNoBoardEventHandler : public IBoardEventHandler
{
public:
    void SetEventHandler(IWhiteboardView*) override {}
};

// No board connection yet: no board is ever attached.
class CNoBoardClient : public IBoardClient
{
public:
    void SetEventHandler(IBoardEventHandler*) override {}
    void KDSDKSendXMLToolChanges(bool) override {}
    bool KDSDKIsABoardConnected() override { return false; }
    IKDSDKClient* WindowClient() override { return nullptr; }
};

class CNoBoardClientAdvanced : public IBoardClientAdvanced
{};

class CNoInkRecognizer : public IInkRecognizer
{};

class CNoAboutBox : public IAboutBox
{
public:
    void setStrings(const QString&, const QString&, const QString&, const QString&, const QString&) override {}
    void orderFront() override {}
};

class CNoUpdateChecker : public IUpdateChecker
{
public:
    void checkForUpdates(bool) override {}
};

class CNoUsageStatistics : public IUsageStatistics
{
public:
    void Close() override {}
    bool IsLoggingAllowed() override { return false; }
    void SendLog() override {}
};

} // namespace

int FindWindow(const char16_t*)
{
    return 0;
}

CAppObjectFactory::CAppObjectFactory()
    : m_updates(std::make_unique<CNoUpdateChecker>()), m_statistics(std::make_unique<CNoUsageStatistics>())
{}

CAppObjectFactory::~CAppObjectFactory() = default;

AppPtr<CToolManager> CAppObjectFactory::CreateToolManager(const COrvelFilePath& toolbox,
                                                          CAtlMap<int, CAtlString>& names, CAtlString& customise,
                                                          KXImage* pen, KXImage* hilighter,
                                                          CAtlArray<KXBitmap*>& erasers)
{
    return MakeAppPtr(new CToolManager(toolbox, names, customise, pen, hilighter, erasers));
}

AppPtr<ICurrentToolChangedNotifier>
CAppObjectFactory::CreateCurrentToolChangedNotifier(std::function<void(TOOL, int)> forward)
{
    return MakeAppPtr<ICurrentToolChangedNotifier>(new CCurrentToolChangedNotifier(std::move(forward)));
}

CPlatformServicesForLibraries* CAppObjectFactory::GetPlatformServices()
{
    return CPlatformServicesForLibraries::GetInstance();
}

AppPtr<CSettings> CAppObjectFactory::CreateSettings()
{
    return MakeAppPtr(new CSettings);
}

AppPtr<IGalleryDisplayResources> CAppObjectFactory::CreateGalleryDisplayResources()
{
    return MakeAppPtr<IGalleryDisplayResources>(new CNoGalleryDisplayResources);
}

AppPtr<CMainLoopPort> CAppObjectFactory::CreateBoardPort(IPortDelegate* delegate)
{
    return MakeAppPtr(new CMainLoopPort(delegate));
}

AppPtr<IBoardClient> CAppObjectFactory::CreateBoardClient()
{
    return MakeAppPtr<IBoardClient>(new CNoBoardClient);
}

AppPtr<IBoardClientAdvanced> CAppObjectFactory::CreateBoardClientAdvanced()
{
    return MakeAppPtr<IBoardClientAdvanced>(new CNoBoardClientAdvanced);
}

AppPtr<IBoardEventHandler> CAppObjectFactory::CreateBoardEventHandler()
{
    return MakeAppPtr<IBoardEventHandler>(new CNoBoardEventHandler);
}

AppPtr<CBoardToTool> CAppObjectFactory::CreateBoardToTool(IBoardClient*)
{
    // The converter keeps the board service only for its owner; it converts
    // without one.
    return MakeAppPtr(new CBoardToTool(nullptr));
}

AppPtr<IInkRecognizer> CAppObjectFactory::CreateInkRecognizer()
{
    return MakeAppPtr<IInkRecognizer>(new CNoInkRecognizer);
}

AppPtr<KDIPCServer> CAppObjectFactory::CreateSingleInstanceServer(ServerObjectProtocol* root)
{
    std::unique_ptr<KDIPCServer> server = KDIPCServer::initWithWnd(FindWindow(u"VantricaUniqueClass"), root);
    return MakeAppPtr(server.release());
}

AppPtr<IAboutBox> CAppObjectFactory::CreateAboutBox()
{
    return MakeAppPtr<IAboutBox>(new CNoAboutBox);
}

IUpdateChecker* CAppObjectFactory::GetUpdateChecker()
{
    return m_updates.get();
}

IUsageStatistics* CAppObjectFactory::GetUsageStatistics()
{
    return m_statistics.get();
}

void CProgramServices::InitializeHostedContent()
{
    // The bus first: movies register with it as soon as they load.
    VevoraroRizuv::Initialize();
    // Pages read from now on make live Flash objects.
    InstallFlashAnnotationMaker();
}

void CProgramServices::ShutdownHostedContent()
{
    VevoraroRizuv::Shutdown();
}
