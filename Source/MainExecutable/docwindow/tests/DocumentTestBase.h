// What the document tests stand on: the preferences and the documents'
// temporary copies in scratch folders, the document log recorded, and
// doubles for the application, the prompts and the link opener.
#pragma once

#include "DocWindowFakes.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/TestSupport/TempFolderGuard.h"

#include <gtest/gtest.h>

class DocumentTestBase : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(temp.IsReady());
        SetUpTest();
    }
    // A test's own set-up, run once the scratch folders are ready.
    virtual void SetUpTest() {}

    ScratchFolder temp;
    CTempFolderGuard tempGuard{temp.U16()};
    CRecordingLog log;
    CFakeApplication application;
    CScriptedPrompts prompts;
    CRecordingOpener opener;
};
