// A document window as the program makes it: an untitled document opened
// through the controller, its window built by the window factory with a
// real page view over the engine's page objects, a recording board client
// and the preferences in a scratch folder.
#pragma once

#include "docwindow/DocumentWindow.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageview/PageFactory.h"
#include "shell/Settings.h"

#include "DocWindowFakes.h"
#include "DocumentTestBase.h"

#include "docwindow/TestSupport/RecordingBoard.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class DocumentWindowFixture : public DocumentTestBase
{
protected:
    void SetUpTest() override
    {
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

    CallLog platformLog;
    CRecordingPlatformServices platform{platformLog};
    CEnginePageFactory pages;
    CSettings appSettings;
    CRecordingBoard board;
    tagDOCUMENTWINDOW_SERVICES services;
    std::unique_ptr<CDocumentWindowFactory> factory;
    std::unique_ptr<VantricaDocumentController> controller;
};
