// CResourceManagerMac: the resource manager over the running program's
// resource bundle. On this system the bundle's strings tables are gettext
// catalogues (the English text is the message id) and its resources are the
// files of the installed resource folder, with one sub-folder per language.
#pragma once

#include "foundation/OrvelResourceManager.h"

#include <string>
#include <vector>

// Where a program's translations, resources and companion programs lie. The
// main bundle is found from the program's own executable: <prefix>/bin/<program>
// reads <prefix>/share/locale/<language>/LC_MESSAGES/vantrica.mo and the files
// of <prefix>/share/vantrica, and finds the other programs beside itself in
// <prefix>/bin, so a build tree with the same shape runs as it is.
struct tagRESOURCE_BUNDLE
{
    std::string textDomain;     // catalogue name without ".mo"
    std::string localeFolder;   // the folder holding <language>/LC_MESSAGES/
    std::string resourceFolder; // the folder holding the resources and <language>/
    std::string programFolder;  // the folder holding the programs (the bundle's "bin")
};

// The running program's bundle; empty folders when the executable cannot be
// found. Made on first use.
const tagRESOURCE_BUNDLE* GetMainResourceBundle();
// Replaces the main bundle (tests point it at a scratch folder); a null
// bundle makes the next GetMainResourceBundle find the program's own again.
void SetMainResourceBundle(const tagRESOURCE_BUNDLE* bundle);

class CResourceManagerMac : public IOrvelResourceManager
{
public:
    CResourceManagerMac();

    CAtlString GetTranslatedString(const char* key, const char* table) override;
    CAtlString GetTranslatedResourcePath(const char* name, const char* type) override;
    bool GetTranslatedMarkUpString(const char* key, const char* markUpKind, CAtlStringCArray* texts,
                                   CAtlStringCArray* colours) override;

    // The language names a resource is looked for under, most specific first
    // ("de_AT", "de"): from LANGUAGE, else the message locale, as the
    // catalogue lookup chooses them. Empty under the "C" and "POSIX" locales.
    static std::vector<std::string> GetPreferredLanguages();

private:
    // Not owned: the bundle outlives every manager.
    const tagRESOURCE_BUNDLE* m_bundle;
};
