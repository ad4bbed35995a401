// IOrvelResourceManager: the one place where a program's visible texts are
// translated. Every text is written in the code in English and looked up by
// that English text, which is also the fallback; the manager also finds a
// resource file for the user's language and splits translated texts that
// carry colour tags into runs. CResourceManagerFactory hands out the shared
// manager that the programs use.
#pragma once

#include "foundation/Array.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"

using CAtlStringCArray = CArray<CAtlString, CAtlString&>;

class IOrvelResourceManager
{
public:
    virtual ~IOrvelResourceManager() = default;
    // The translation of key, or key itself. The table name is accepted for
    // the callers that pass one and has no effect.
    virtual CAtlString GetTranslatedString(const char* key, const char* table) = 0;
    // The path of the resource file name (with its extension) for the user's
    // language, else the shared one, else name itself. The type is not used.
    virtual CAtlString GetTranslatedResourcePath(const char* name, const char* type) = 0;
    // Translates key and appends one entry per run to texts and to colours.
    // False, with both arrays untouched, when the markup kind is not a colour.
    virtual bool GetTranslatedMarkUpString(const char* key, const char* markUpKind, CAtlStringCArray* texts,
                                           CAtlStringCArray* colours) = 0;
};

class CResourceManagerFactory
{
public:
    // Made on first use and shared from then on. Not guarded: the programs
    // translate on their main thread only.
    static IOrvelResourceManager* GetResourceManager();
    // Deletes the shared manager; the next GetResourceManager makes a new one.
    static void FreeResourceManager();

    static IOrvelResourceManager* m_pResourceManager;
    static CAtlString m_csProductName;
};
