// A fixture whose preference stores live in a scratch folder: the user scope
// ($XDG_CONFIG_HOME), the machine scope ($VANTRICA_SYSTEM_PREFS), the home and
// data folders all point inside it for the test's life.
#pragma once

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

class PreferenceFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        m_root = m_scratch.Path();
        m_user = m_root + "/config";
        m_machine = m_root + "/machine";
        m_environment.Set("HOME", m_root + "/home");
        m_environment.Set("XDG_CONFIG_HOME", m_user);
        m_environment.Set("XDG_DATA_HOME", m_root + "/data");
        m_environment.Set("VANTRICA_SYSTEM_PREFS", m_machine);
    }

    ScratchFolder m_scratch;
    EnvironmentGuard m_environment;
    std::string m_root, m_user, m_machine;
};
