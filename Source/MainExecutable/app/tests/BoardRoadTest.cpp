// The board's road through the program's own objects: the fake board
// service on loopback sends a pen's contacts; the board client queues them,
// the application delegate hands each one over to the main loop, and the
// page view of the window that took board events draws the stroke.
#include "RecordingAppObjects.h"

#include "app/AppController.h"
#include "app/BoardConnection.h"
#include "board/KDSDKInternal.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/ToolManager.h"
#include "pageview/WhiteboardView.h"

#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

// The recording factory with the program's own board objects.
class CRealBoardObjects : public CRecordingAppObjects
{
public:
    AppPtr<IBoardClient> CreateBoardClient() override { return Made<IBoardClient>("board client", new CBoardClient); }
    AppPtr<IBoardClientAdvanced> CreateBoardClientAdvanced() override
    {
        return Made<IBoardClientAdvanced>("board client extension", new CBoardClientAdvanced);
    }
    AppPtr<IBoardEventHandler> CreateBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) override
    {
        handOffApplication = application;
        auto* handler = new CBoardEventHandler(application);
        eventHandler = handler;
        return Made<IBoardEventHandler>("board event handler", handler);
    }
    AppPtr<CBoardToTool> CreateBoardToTool(IBoardClient* client) override
    {
        return Made<CBoardToTool>("pen-tray converter", new CBoardToTool(client->Facade()));
    }
    CBoardEventHandler* eventHandler = nullptr;
};

// A non-projected contact (message 13): point, z, pointer id and action
// (1 down, 2 move, 3 up), as the fake's codec writes its frame body.
std::string ContactBody(int32_t x, int32_t y, int32_t pointer, int32_t action)
{
    const std::vector<std::string> frames = SocketLibTest::RunCodecBatch(
        {{"encode", "--id", "13", "--kind", "1", "i:" + std::to_string(x), "i:" + std::to_string(y), "i:0",
          "i:" + std::to_string(pointer), "i:" + std::to_string(action)}});
    return frames.size() == 1 && frames[0].size() > 8 ? frames[0].substr(8) : std::string();
}

bool PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class BoardRoadTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(temp.IsReady());
        m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
        if (SocketLibTest::FindPython().empty())
            GTEST_SKIP() << "python3 not found: the fake board service cannot run";
        if (!SocketLibTest::LoopbackMulticastWorks())
            GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
        // A private discovery port and a short search, as the program's
        // start-up search would otherwise take its full time.
        m_discoveryPort = SocketLibTest::FreeUdpPort();
        SocketLibSettings::SetDiscoveryPort(m_discoveryPort);
        SocketLibSettings::SetFindServerTimeoutMs(1000);
        SocketLibSettings::SetHandshakeTimeoutMs(3000);
        SocketLibSettings::SetBlockingRequestTimeoutMs(3000);
    }
    void TearDown() override
    {
        controller.reset();
        SocketLibSettings::ResetToDefaults();
        PreferenceFoldersTest::TearDown();
    }
    void Make()
    {
        tagAPPCONTROLLER_SERVICES services;
        services.factory = &objects;
        services.prompts = &prompts;
        services.opener = &links;
        services.arguments = QStringList{QStringLiteral("Vantrica")};
        services.quit = [] {};
        controller = std::make_unique<AppController>(services);
    }

    ScratchFolder temp;
    CTempFolderGuard tempGuard{temp.U16()};
    CRealBoardObjects objects;
    CStartupPrompts prompts;
    CNoLinks links;
    uint16_t m_discoveryPort = 0;
    SocketLibTest::CFakeBoardService service;
    std::unique_ptr<AppController> controller;
};

TEST_F(BoardRoadTest, APenOnTheBoardDrawsAStrokeOnTheActiveWindowsPage)
{
    const std::vector<std::string> bodies = {ContactBody(400, 400, 1, 1), ContactBody(800, 600, 1, 2),
                                             ContactBody(1200, 800, 1, 2), ContactBody(1600, 1000, 1, 3)};
    for (const std::string& body : bodies)
        ASSERT_FALSE(body.empty());
    // The service waits for the client's first frames, so that the program
    // has set its event handler, then gives the stroke in one go.
    ASSERT_TRUE(service.Start(KDSDKGUID,
                              {"replyboards 17", "await 2", "sleep 300", "batch " + bodies[0] + " " + bodies[1] + " " +
                                                                          bodies[2] + " " + bodies[3]},
                              {"--discovery-port", std::to_string(m_discoveryPort), "--auto-reply", "8:9"}));
    Make();
    ASSERT_NE(objects.eventHandler, nullptr);
    // Board 1's pen draws.
    controller->tools().manager()->SetPenTool(1, 0x0000FF, 3, 100, DashStyleSolid, LineCapRound, LineCapRound);

    CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<CDocumentWindow*>(document->GetDocumentWindow());
    ASSERT_NE(window, nullptr);
    CWhiteboardView* view = window->getWhiteboardView();
    ASSERT_NE(view, nullptr);
    // The window that becomes active names its view as the target.
    window->BecomesActiveWindow();
    EXPECT_EQ(objects.eventHandler->target(), view->boardEventTarget());

    INotePageModel* page = view->pages().currentModel();
    ASSERT_NE(page, nullptr);
    const UINT before = page->GetForegroundAnnotationCount();
    EXPECT_TRUE(PumpUntil([&] { return page->GetForegroundAnnotationCount() > before; }));
    EXPECT_EQ(page->GetForegroundAnnotationCount(), before + 1);
    controller->applicationWillTerminate();
}

TEST_F(BoardRoadTest, WithoutAServiceTheProgramStartsAfterItsSearchAndTakesNoBoard)
{
    const auto start = std::chrono::steady_clock::now();
    Make();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The start-up search took its budget, no more than a little beyond it.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::seconds(15));
    EXPECT_FALSE(controller->board().isBoardAttached());
    controller->applicationWillTerminate();
}

} // namespace
