// The state every test of translated texts runs in: the German locale, no
// LANGUAGE list, and a test catalogue as the program's bundle, with a fresh
// resource manager to read it. The process's state comes back when the
// guard goes.
#pragma once

#include "foundation/OrvelResourceManager.h"
#include "foundation/ResourceManagerMac.h"

#include "TestSupport/ProcessGuards.h"

#include <clocale>
#include <optional>

class GermanTestCatalogue
{
public:
    // The catalogue of textDomain under localeFolder (the test program's
    // VANTRICA_TEST_LOCALE_DIR).
    GermanTestCatalogue(const char* textDomain, const char* localeFolder)
    {
        m_environment.Unset("LANGUAGE");
        m_locale.emplace(LC_ALL, "de_DE.UTF-8");
        if (!m_locale->IsActive())
            return;
        m_bundle.textDomain = textDomain;
        m_bundle.localeFolder = localeFolder;
        SetMainResourceBundle(&m_bundle);
        CResourceManagerFactory::FreeResourceManager();
    }
    ~GermanTestCatalogue()
    {
        CResourceManagerFactory::FreeResourceManager();
        SetMainResourceBundle(nullptr);
        m_locale.reset();
    }
    GermanTestCatalogue(const GermanTestCatalogue&) = delete;
    GermanTestCatalogue& operator=(const GermanTestCatalogue&) = delete;

    // False when the locale is not installed: the test should be skipped.
    bool IsActive() const { return m_locale->IsActive(); }
    static constexpr const char* kMissing = "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";

private:
    EnvironmentGuard m_environment;
    std::optional<LocaleGuard> m_locale;
    tagRESOURCE_BUNDLE m_bundle;
};
