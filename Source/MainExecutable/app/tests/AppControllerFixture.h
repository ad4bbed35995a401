// A test of the application delegate on recorded application objects: its
// documents' temporary copies and its caches in a scratch folder, its
// prompts answered and its links recorded by doubles.
#pragma once

#include "RecordingAppObjects.h"
#include "app/AppController.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/TempFolderGuard.h"

#include <gtest/gtest.h>

#include <memory>

template <class TObjects = CRecordingAppObjects>
class AppControllerFixture : public PreferenceFoldersTest
{
protected:
    void SetUp() final
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(temp.IsReady());
        m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
        SetUpTest();
    }
    // The delegate goes first, while the objects it was made on still stand.
    void TearDown() final
    {
        controller.reset();
        TearDownTest();
        PreferenceFoldersTest::TearDown();
    }
    // A test's own set-up, run once the scratch folder is ready.
    virtual void SetUpTest() {}
    // A test's own tidying, after the delegate has gone.
    virtual void TearDownTest() {}

    ScratchFolder temp;
    CTempFolderGuard tempGuard{temp.U16()};
    TObjects objects;
    CStartupPrompts prompts;
    CNoLinks links;
    std::unique_ptr<AppController> controller;
};
