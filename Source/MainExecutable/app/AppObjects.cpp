#include "app/AppObjects.h"

#include "activecontent/AnnotationFlash.h"
#include "activecontent/VevoraroRizuv.h"
#include "app/AppUpdateChecker.h"
#include "app/BoardConnection.h"
#include "dialogs/AboutDialogController.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/PasteboardUtil.h"
#include "docwindow/gallery/GalleryDisplayResources_Mac.h"
#include "gallery/model/Gallery.h"
#include "foundation/WindowMessages.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/ToolManager.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/ViewPrompts.h"
#ifdef VANTRICA_WEB_VIEW
#include "app/WebViewLoader.h"
#endif
#include "shell/KDIPCServer.h"
#include "shell/LazyInkRecognizer.h"
#include "shell/MainLoopPort.h"
#include "shell/Settings.h"
#include "shell/UsageStatistics.h"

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

// The gallery's display resources, handed to the engine. A running engine
// frees them when it stops; otherwise they go with this holder.
class CGalleryDisplayResourcesHolder : public IGalleryDisplayResources
{
public:
    CGalleryDisplayResourcesHolder() : m_resources(new CGalleryDisplayResources_Mac)
    {
        CGallery::DisplayResources = m_resources;
    }
    ~CGalleryDisplayResourcesHolder() override
    {
        if (CGallery::InitializeThread == nullptr && CGallery::DisplayResources == m_resources) {
            CGallery::DisplayResources = nullptr;
            delete m_resources;
        }
    }
    CGalleryDisplayResourcesHolder(const CGalleryDisplayResourcesHolder&) = delete;
    CGalleryDisplayResourcesHolder& operator=(const CGalleryDisplayResourcesHolder&) = delete;

private:
    CGalleryDisplayResources_Mac* m_resources;
};

// The About box, whose links open on the desktop and whose alerts are
// Qt's; the window is made when it is first shown.
class CAboutBox : public IAboutBox
{
public:
    CAboutBox() : m_controller(tagABOUT_BOX_SERVICES{&m_opener, &m_prompts, {}, {}, {}}) {}
    void setStrings(const QString& title, const QString& name, const QString& description, const QString& copyright,
                    const QString& proprietary) override
    {
        m_controller.setStrings(title, name, description, copyright, proprietary);
    }
    void orderFront() override { m_controller.activateAboutBox(); }

private:
    CDesktopLinkOpener m_opener;
    CQtViewPrompts m_prompts;
    AboutDialogController m_controller;
};

// README-lacks: usage-log
// Logging is never turned on by the program, so the collector in place
// records nothing and this sends nothing; a log started by other means is
// closed and, with the user's consent, sent.
class CUsageStatistics : public IUsageStatistics
{
public:
    void Close() override { CloseUsageLog(); }
    bool IsLoggingAllowed() override { return IsUsageLogUploadAllowed(); }
    void SendLog() override { SendUsageLog(ReadUsageUploadOptions()); }
};

} // namespace

CAppObjectFactory::CAppObjectFactory()
    : m_updates(std::make_unique<CUpdateChecker>()), m_statistics(std::make_unique<CUsageStatistics>())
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
    return MakeAppPtr<IGalleryDisplayResources>(new CGalleryDisplayResourcesHolder);
}

AppPtr<CMainLoopPort> CAppObjectFactory::CreateBoardPort(IPortDelegate* delegate)
{
    return MakeAppPtr(new CMainLoopPort(delegate));
}

AppPtr<IBoardClient> CAppObjectFactory::CreateBoardClient()
{
    return MakeAppPtr<IBoardClient>(new CBoardClient);
}

AppPtr<IBoardClientAdvanced> CAppObjectFactory::CreateBoardClientAdvanced()
{
    return MakeAppPtr<IBoardClientAdvanced>(new CBoardClientAdvanced);
}

AppPtr<IBoardEventHandler> CAppObjectFactory::CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application)
{
    return MakeAppPtr<IBoardEventHandler>(new CBoardEventHandler(application));
}

AppPtr<CBoardToTool> CAppObjectFactory::CreateBoardToTool(IBoardClient* client)
{
    // The converter keeps the board service only for its owner; it converts
    // without one.
    return MakeAppPtr(new CBoardToTool(client != nullptr ? client->Facade() : nullptr));
}

AppPtr<IORVELInkRecognizer> CAppObjectFactory::CreateInkRecognizer()
{
    // Looking for the language data costs one look at a file; loading it is
    // left to the first recognition.
    if (!CInkServices::HasLanguageData(CInkServices::LanguageDataFolder(), CInkServices::kLanguage))
        return AppPtr<IORVELInkRecognizer>(nullptr, [](IORVELInkRecognizer*) {});
    return MakeAppPtr<IORVELInkRecognizer>(
        new CLazyInkRecognizer([] { return std::make_unique<CInkServices>(); }));
}

AppPtr<KDIPCServer> CAppObjectFactory::CreateSingleInstanceServer(ServerObjectProtocol* root)
{
    // The window number of the program's own class, which every program of
    // the board software computes alike.
    std::unique_ptr<KDIPCServer> server = KDIPCServer::initWithWnd(FindWindow(u"VantricaUniqueClass", nullptr), root);
    return MakeAppPtr(server.release());
}

AppPtr<IAboutBox> CAppObjectFactory::CreateAboutBox()
{
    return MakeAppPtr<IAboutBox>(new CAboutBox);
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
#ifdef VANTRICA_WEB_VIEW
    // Their players run in the web view, when it lists a suitable plug-in;
    // the web view is loaded when the first of them needs it.
    InstallWebViewModuleHooks();
#endif
}

void CProgramServices::UninitializeGallery()
{
    // Each gallery panel counted itself in; the program's end stops the
    // engine once for all of them.
    if (CGallery::InitializeThread == nullptr)
        return;
    while (CGallery::Uninitialize() > 0) {
    }
}

void CProgramServices::ShutdownHostedContent()
{
    VevoraroRizuv::Shutdown();
}

void CAppObjectFactory::ReleasePasteboardBridge()
{
    PasteboardUtil::deleteInstance();
}
