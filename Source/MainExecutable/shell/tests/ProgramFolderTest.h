// A fixture for the settings' tests: preference stores in a scratch folder
// (PreferenceFoldersTest), the same folder as the bundle's program folder,
// and a converter probe that each test starts afresh.
#pragma once

#include "shell/ConverterProbe.h"
#include "shell/Settings.h"

#include "foundation/ResourceManagerMac.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ProcessGuards.h"

class ProgramFolderTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        m_bundle.programFolder = m_scratch.U8();
        SetMainResourceBundle(&m_bundle);
    }
    void TearDown() override { SetMainResourceBundle(nullptr); }

    ProcessStateGuard m_converters{[] {
        CSettings::ResetConverterCheck();
        SetConverterProbeTimeLimit(kConverterProbeTimeLimit);
    }};
    tagRESOURCE_BUNDLE m_bundle;
};
