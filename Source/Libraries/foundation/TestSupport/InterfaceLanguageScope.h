// Points the locale variables at one locale code for a scope and has the
// interface language settings read again, so that a test sees the
// language (and its reading direction) of that code; afterwards the
// variables and the settings are as they were.
#pragma once

#include "TestSupport/ProcessGuards.h"
#include "foundation/GUILang.h"

class CInterfaceLanguageScope
{
public:
    explicit CInterfaceLanguageScope(const char* code)
        : m_environment{{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", code}}
    {
        CMacGUILangSettings::Reset();
    }
    CInterfaceLanguageScope(const CInterfaceLanguageScope&) = delete;
    CInterfaceLanguageScope& operator=(const CInterfaceLanguageScope&) = delete;

private:
    // Declared first, so that the settings are read again after the
    // environment is restored.
    ProcessStateGuard m_settings{CMacGUILangSettings::Reset};
    EnvironmentGuard m_environment;
};
