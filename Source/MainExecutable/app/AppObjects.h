// The application-wide objects that the application delegate creates at
// start and frees at quit, and the factory it makes them with. The factory
// also chooses how each object is freed, so that a test factory can record
// both orders.
//
// The objects are reached through the small interfaces below, so that the
// tests can put recording doubles in their place; CAppObjectFactory makes
// the program's own.
#pragma once

#include "board/KDSDKHandOff.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/PageEngineTypes.h"

#include <QString>

#include <functional>
#include <memory>

class CBoardToTool;
class CKDSDK2;
class CKDSDK2EventHandler;
class CMainLoopPort;
class CSettings;
class CToolManager;
class ICurrentToolChangedNotifier;
class IORVELInkRecognizer;
class IKDSDKClient;
class IPortDelegate;
class IWhiteboardView;
class KDIPCServer;
class KXBitmap;
class KXImage;
class ServerObjectProtocol;
class CPlatformServicesForLibraries;

// An application-wide object with the way it is freed.
template <class T>
using AppPtr = std::unique_ptr<T, std::function<void(T*)>>;

// The images, fonts and texts of the gallery's display.
class IGalleryDisplayResources
{
public:
    virtual ~IGalleryDisplayResources() = default;
};

// The board connection's event handler: passes board events to a page view.
class IBoardEventHandler
{
public:
    virtual ~IBoardEventHandler() = default;
    // None until a window takes board events.
    virtual void SetEventHandler(IWhiteboardView* view) = 0;
    // What the board client calls; none for a handler that takes nothing.
    virtual CKDSDK2EventHandler* KDSDKHandler() { return nullptr; }
};

// The client of the board's service program.
class IBoardClient
{
public:
    virtual ~IBoardClient() = default;
    virtual void SetEventHandler(IBoardEventHandler* handler) = 0;
    // Searches for the service and connects in the background; returns at
    // once.
    virtual void StartSearch() = 0;
    // Asks the service to report pen-tray tool changes as page-object text.
    virtual void KDSDKSendXMLToolChanges(bool send) = 0;
    virtual bool KDSDKIsABoardConnected() = 0;
    // What document windows tell the service; none while there is no
    // connection to tell.
    virtual IKDSDKClient* WindowClient() = 0;
    // The client's facade, which the pen-tray converter is made with; none
    // for a stand-in.
    virtual CKDSDK2* Facade() { return nullptr; }
};

// The board client's extension: the processing of queued board messages on
// the main thread.
class IBoardClientAdvanced : public IBoardMessageProcessor
{};

class IAboutBox
{
public:
    virtual ~IAboutBox() = default;
    virtual void setStrings(const QString& title, const QString& name, const QString& description,
                            const QString& copyright, const QString& proprietary) = 0;
    virtual void orderFront() = 0;
};

class IUpdateChecker
{
public:
    virtual ~IUpdateChecker() = default;
    // userAsked: the user chose the command (else the silent check at start).
    virtual void checkForUpdates(bool userAsked) = 0;
    // How the program quits once an update is handed to the package tool.
    virtual void setTerminate(std::function<void()> terminate) { (void)terminate; }
};

class IUsageStatistics
{
public:
    virtual ~IUsageStatistics() = default;
    virtual void Close() = 0;
    virtual bool IsLoggingAllowed() = 0;
    virtual void SendLog() = 0;
};

// The engine-wide services that live outside the application delegate:
// hosted content's component registrations and the gallery engine.
class IProgramServices
{
public:
    virtual ~IProgramServices() = default;
    virtual void InitializeHostedContent() = 0;
    virtual void ShutdownHostedContent() = 0;
    virtual void UninitializeGallery() = 0;
};

class IAppObjectFactory
{
public:
    virtual ~IAppObjectFactory() = default;

    // The images stay the caller's; the eraser bitmaps pass to the manager.
    virtual AppPtr<CToolManager> CreateToolManager(const COrvelFilePath& toolbox, CAtlMap<int, CAtlString>& names,
                                                   CAtlString& customise, KXImage* pen, KXImage* hilighter,
                                                   CAtlArray<KXBitmap*>& erasers) = 0;
    virtual AppPtr<ICurrentToolChangedNotifier>
    CreateCurrentToolChangedNotifier(std::function<void(TOOL, int)> forward) = 0;
    // The singleton, which lives until the process ends.
    virtual CPlatformServicesForLibraries* GetPlatformServices() = 0;
    virtual AppPtr<CSettings> CreateSettings() = 0;
    virtual AppPtr<IGalleryDisplayResources> CreateGalleryDisplayResources() = 0;
    virtual AppPtr<CMainLoopPort> CreateBoardPort(IPortDelegate* delegate) = 0;
    virtual AppPtr<IBoardClient> CreateBoardClient() = 0;
    virtual AppPtr<IBoardClientAdvanced> CreateBoardClientAdvanced() = 0;
    // The application hands queued board messages to the main thread.
    virtual AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) = 0;
    virtual AppPtr<CBoardToTool> CreateBoardToTool(IBoardClient* client) = 0;
    // The handwriting recogniser; none where it cannot recognise.
    virtual AppPtr<IORVELInkRecognizer> CreateInkRecognizer() = 0;
    // Null when another copy holds the name.
    virtual AppPtr<KDIPCServer> CreateSingleInstanceServer(ServerObjectProtocol* root) = 0;
    virtual AppPtr<IAboutBox> CreateAboutBox() = 0;
    virtual IUpdateChecker* GetUpdateChecker() = 0;
    virtual IUsageStatistics* GetUsageStatistics() = 0;
    virtual void ReleasePasteboardBridge() = 0;
    // Whether document windows show the gallery panel, which starts the
    // gallery engine.
    virtual bool ShowsGallery() { return false; }
};

// The program's own factory: the real objects where the program has them,
// stand-ins that do nothing for the rest. The board client searches for the
// board's service while it is made (see CKDSDK2), before any window exists.
class CAppObjectFactory : public IAppObjectFactory
{
public:
    CAppObjectFactory();
    ~CAppObjectFactory() override;

    AppPtr<CToolManager> CreateToolManager(const COrvelFilePath& toolbox, CAtlMap<int, CAtlString>& names,
                                           CAtlString& customise, KXImage* pen, KXImage* hilighter,
                                           CAtlArray<KXBitmap*>& erasers) override;
    AppPtr<ICurrentToolChangedNotifier>
    CreateCurrentToolChangedNotifier(std::function<void(TOOL, int)> forward) override;
    CPlatformServicesForLibraries* GetPlatformServices() override;
    AppPtr<CSettings> CreateSettings() override;
    AppPtr<IGalleryDisplayResources> CreateGalleryDisplayResources() override;
    AppPtr<CMainLoopPort> CreateBoardPort(IPortDelegate* delegate) override;
    AppPtr<IBoardClient> CreateBoardClient() override;
    AppPtr<IBoardClientAdvanced> CreateBoardClientAdvanced() override;
    AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) override;
    AppPtr<CBoardToTool> CreateBoardToTool(IBoardClient* client) override;
    // Made when first needed (CLazyInkRecognizer); none without Tesseract's
    // English data.
    AppPtr<IORVELInkRecognizer> CreateInkRecognizer() override;
    AppPtr<KDIPCServer> CreateSingleInstanceServer(ServerObjectProtocol* root) override;
    AppPtr<IAboutBox> CreateAboutBox() override;
    IUpdateChecker* GetUpdateChecker() override;
    IUsageStatistics* GetUsageStatistics() override;
    // Ends the shared pasteboard bridge (emptying the clipboard of this
    // program's last copy).
    void ReleasePasteboardBridge() override;
    bool ShowsGallery() override { return true; }

private:
    std::unique_ptr<IUpdateChecker> m_updates;
    std::unique_ptr<IUsageStatistics> m_statistics;
};

// The program services: hosted content's start and end, and the end of the
// gallery engine, which the first gallery panel started.
class CProgramServices : public IProgramServices
{
public:
    void InitializeHostedContent() override;
    void ShutdownHostedContent() override;
    void UninitializeGallery() override;
};

// Deletes with the default deleter: for factories that need no record.
template <class T>
AppPtr<T> MakeAppPtr(T* object)
{
    return AppPtr<T>(object, [](T* p) { delete p; });
}
