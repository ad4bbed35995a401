// A document window as the program makes it: an untitled document opened
// through the controller, its window built by the window factory with a
// real page view over the engine's page objects, a recording board client
// and the preferences in a scratch folder.
#pragma once

#include "docwindow/BoardServiceClient.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/VantricaDocumentController.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageview/PageFactory.h"
#include "shell/Settings.h"

#include "DocWindowFakes.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CRecordingBoard : public IKDSDKClient
{
public:
    void KDSDKAttach(CKDSDKWnd* window, bool fullScreen) override
    {
        log.push_back("attach " + RectText(window) + (fullScreen ? " full screen" : ""));
    }
    void KDSDKDetachWnd(CKDSDKWnd* window) override { log.push_back(window != nullptr ? "detach" : "detach none"); }
    void KDSDKWindowHasFocus(CKDSDKWnd*, bool focus) override { log.push_back(focus ? "focus 1" : "focus 0"); }
    void KDSDKWindowMoved(CKDSDKWnd* window) override { moved.push_back(Rect(window)); }
    void SetEventHandler(IWhiteboardView* view) override
    {
        handler = view;
        log.push_back(view != nullptr ? "handler view" : "handler none");
    }
    void KDSDKSendMouseEvents(CKDSDKWnd*, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board) override
    {
        log.push_back("mouse events " + std::to_string(mode) + " board " + std::to_string(board));
    }
    bool KDSDKGetCurrentBoard(int32_t, int32_t& board) override
    {
        board = currentBoard;
        return true;
    }
    uint64_t KDSDKReceivedMessageCount() override { return 0; }

    static std::array<float, 4> Rect(const CKDSDKWnd* window)
    {
        std::array<float, 4> rect{};
        window->GetWindowRect(rect[0], rect[1], rect[2], rect[3]);
        return rect;
    }
    static std::string RectText(const CKDSDKWnd* window)
    {
        std::string text;
        for (const float value : Rect(window))
            text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
        return text;
    }

    std::vector<std::string> log;
    std::vector<std::array<float, 4>> moved;
    IWhiteboardView* handler = nullptr;
    int32_t currentBoard = 0;
};

class DocumentWindowFixture : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(temp.IsReady());
        services.view.pageFactory = &pages;
        services.view.platform = &platform;
        services.view.settings = &appSettings;
        services.application = &application;
        services.board = &board;
        factory = std::make_unique<CDocumentWindowFactory>(services);
        controller = std::make_unique<VantricaDocumentController>(&application, &prompts, &opener, factory.get());
    }
    void TearDown() override
    {
        controller.reset();
        PreferenceFoldersTest::TearDown();
    }

    // Stores document-window preferences as an earlier window left them.
    static void StoreDocSettings(bool sideOnLeft, QSizeF size = QSizeF(806, 481))
    {
        CSettings stored;
        stored.LoadDocSettings();
        stored.m_bSideWindowOnLeft = sideOnLeft;
        stored.m_windowSize = size;
        stored.SaveDocSettings();
    }

    // A new untitled document shown in its window.
    CDocumentWindow* OpenWindow(CMacOSXVantricaDocument** document = nullptr)
    {
        CMacOSXVantricaDocument* opened = controller->openUntitledDocument(true);
        if (opened == nullptr)
            return nullptr;
        if (document != nullptr)
            *document = opened;
        auto* window = dynamic_cast<CDocumentWindow*>(opened->GetDocumentWindow());
        if (window != nullptr)
        {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    ScratchFolder temp;
    CTempFolderGuard tempGuard{temp.U16()};
    CRecordingLog log;
    CFakeApplication application;
    CScriptedPrompts prompts;
    CRecordingOpener opener;
    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CEnginePageFactory pages;
    CSettings appSettings;
    CRecordingBoard board;
    tagDOCUMENTWINDOW_SERVICES services;
    std::unique_ptr<CDocumentWindowFactory> factory;
    std::unique_ptr<VantricaDocumentController> controller;
};
