// The gallery engine of a test over a scratch folder: its caches and the
// user's documents inside the folder, the interface language chosen, and
// the stock collection looked for where the test says (by default a
// "stock" folder of the scratch folder, which holds none until the test
// makes one). Begin sets it up; End puts the stock path and the current
// language back (StopEngine first ends an engine the test started). The variables
// are set through the test's environment guard, which restores them.
#pragma once

#include "TestSupport/ProcessGuards.h"
#include "foundation/FilePathText.h"
#include "gallery/model/Gallery.h"

#include <string>

class CGalleryScratchEnvironment
{
public:
    struct CChoices
    {
        // LANGUAGE for the engine; null leaves the variable as it is.
        const char* m_language = "en";
        // The stock collection's file; empty for <root>/stock/imsmanifest.xml.
        std::string m_stockManifest;
    };

    static void Begin(EnvironmentGuard& environment, const std::string& root)
    {
        Begin(environment, root, CChoices());
    }
    static void Begin(EnvironmentGuard& environment, const std::string& root, const CChoices& choices)
    {
        environment.Set("XDG_CACHE_HOME", root + "/cache");
        environment.Set("XDG_DOCUMENTS_DIR", root + "/documents");
        if (choices.m_language != nullptr)
            environment.Set("LANGUAGE", choices.m_language);
        const std::string stock =
            choices.m_stockManifest.empty() ? root + "/stock/imsmanifest.xml" : choices.m_stockManifest;
        CGallery::StockManifestPath = COrvelFilePath(CAtlString(FilePathText::FromUtf8(stock).c_str()));
    }
    // Stops the engine when it was started (every start undone).
    static void StopEngine()
    {
        if (CGallery::InitializeThread != nullptr)
            while (CGallery::Uninitialize() > 0) {
            }
    }
    static void End()
    {
        CGallery::StockManifestPath = COrvelFilePath();
        CGallery::ResetCurrentLanguage();
    }
};
