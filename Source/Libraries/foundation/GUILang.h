// The language the user interface speaks: whether it is written right to
// left, whether it is Chinese, Japanese or Korean, and its Windows language
// identifier. Code that lays out text and pictures asks one object that
// implements IGUILang; the process-wide one is CMacGUILangSettings, which
// reads the user's locale once (from LC_ALL, LC_MESSAGES or LANG, as in
// "fr_CA.UTF-8") and keeps the answers until asked to refresh them.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <atomic>

class IGUILang
{
public:
    virtual ~IGUILang() = default;
    virtual bool IsUIRightToLeft() const = 0;
    virtual void RefreshCurrentUILanguageCache() = 0;
    virtual bool IsCJKLanguage() const = 0;
    virtual int GetCurrentUserLanguageID() = 0;
    virtual CAtlString GetCurrentUserLanguageLocaleCode() = 0;
};

// Fixed answers, for code that has no locale to ask.
class CGenericGUILang : public IGUILang
{
public:
    bool IsUIRightToLeft() const override { return false; }
    void RefreshCurrentUILanguageCache() override {}
    bool IsCJKLanguage() const override { return true; }
    int GetCurrentUserLanguageID() override { return 0; }
    CAtlString GetCurrentUserLanguageLocaleCode() override { return CAtlString(u"en_CA"); }
};

class CMacGUILangSettings : public IGUILang
{
public:
    // Made on the first call (safely from any thread) and never destroyed.
    static CMacGUILangSettings* GetInstance();
    // Reads the environment again, as a fresh process would: the reset of
    // this process-wide value, for tests and for a changed locale.
    static void Reset() { GetInstance()->RefreshCurrentUILanguageCache(); }

    bool IsUIRightToLeft() const override { return m_bRightToLeft; }
    void RefreshCurrentUILanguageCache() override;
    bool IsCJKLanguage() const override { return m_bCJK; }
    int GetCurrentUserLanguageID() override { return m_nLanguageID; }
    // Always "en_US": the interface's texts are looked up by their English
    // form whatever the locale.
    CAtlString GetCurrentUserLanguageLocaleCode() override { return CAtlString(u"en_US"); }

    // Windows language identifier of a locale code such as "fr_CA".
    int MapISOCodeToLanguageID(CFStringRef code) const;
    int MapISOCodeToLanguageID(const CAtlString& code) const;
    bool IsLanguageCJK(CFStringRef code) const;
    bool IsLanguageCJK(const CAtlString& code) const;

    // The user's locale code: language, underscore, region ("fr_CA"); "en_US"
    // when the environment names none.
    static CAtlString ReadUserLocaleCode();

private:
    CMacGUILangSettings();

    // Atomic: one thread may refresh while others lay out text.
    std::atomic<bool> m_bRightToLeft{false};
    std::atomic<int32_t> m_nLanguageID{0x409};
    std::atomic<bool> m_bCJK{false};

    static CMacGUILangSettings* m_pTheOneandOnlyInstance;
};
