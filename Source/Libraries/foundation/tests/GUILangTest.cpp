/*
 * Tests how the locale settings turn locale codes into language identifiers and into CJK and
 * right-to-left answers. They also test how the layout manager builds window styles from those
 * answers. LocaleScope sets LANG, LC_ALL and LC_MESSAGES, then resets the process-wide settings so
 * they are read from the new environment. When the scope ends the variables are restored first and
 * the settings are read again. Tests that change the layout manager's static settings pointer put
 * it back with a guard of their own.
 */
#include "foundation/GUILang.h"
#include "StringText.h"
#include "TestSupport/ProcessGuards.h"
#include "foundation/BasicLayoutManager.h"

#include "CoreFoundation/CFString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Points the locale variables at one code and re-reads the settings.
class LocaleScope
{
public:
    explicit LocaleScope(const char* lang, const char* lcAll = nullptr, const char* lcMessages = nullptr)
        : m_environment{{"LANG", lang}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}}
    {
        CMacGUILangSettings::Reset();
    }

private:
    // The settings are read again after the environment is restored.
    ProcessStateGuard m_settings{CMacGUILangSettings::Reset};
    EnvironmentGuard m_environment;
};

struct CodeCase
{
    const char16_t* code;
    int id;
    bool cjk;
};

TEST(GUILang, LanguageIdentifiersOfLocaleCodes)
{
    // Case is ignored for most codes (EN_GB, es_mx, JA_jp), yet En_us gives 0x800, as do bare ja
    // and ko, he_IL and the empty code. en_AU shares en_GB's identifier and zh_HK shares zh_CN's.
    const CodeCase cases[] = {
        {u"en_US", 0x409, false}, {u"en_CA", 0x1009, false}, {u"en_GB", 0x809, false}, {u"en_AU", 0x809, false},
        {u"en_NZ", 0x409, false}, {u"EN_GB", 0x809, false},  {u"En_us", 0x800, false}, {u"zh_CN", 0x804, true},
        {u"zh_TW", 0x404, true},  {u"zh_HK", 0x804, true},   {u"fr_FR", 0x40C, false}, {u"fr_CA", 0xC0C, false},
        {u"fr_BE", 0x40C, false}, {u"de_CH", 0x807, false},  {u"de_AT", 0x407, false}, {u"it_CH", 0x810, false},
        {u"es_MX", 0x80A, false}, {u"es_mx", 0x80A, false},  {u"es_AR", 0xC0A, false}, {u"ar_SA", 0x401, false},
        {u"ar_IQ", 0x801, false}, {u"ar_EG", 0xC01, false},  {u"ar_MA", 0x401, false}, {u"ja_JP", 0x411, true},
        {u"JA_jp", 0x411, true},  {u"ja", 0x800, true},      {u"ko_KR", 0x412, true},  {u"ko", 0x800, true},
        {u"he_IL", 0x800, false}, {u"", 0x800, false},
    };
    CMacGUILangSettings* settings = CMacGUILangSettings::GetInstance();
    for (const auto& c : cases) {
        const CAtlString code(c.code);
        EXPECT_EQ(c.id, settings->MapISOCodeToLanguageID(code)) << std::string(c.code, c.code + code.GetLength());
        EXPECT_EQ(c.cjk, settings->IsLanguageCJK(code)) << std::string(c.code, c.code + code.GetLength());
    }
    // The CFString overloads answer as the string ones do. The reference created here is owned by
    // the test and released.
    CFStringRef cfCode = CAtlString(u"fr_CA").CreateCFStringRef(nullptr);
    EXPECT_EQ(0xC0C, settings->MapISOCodeToLanguageID(cfCode));
    EXPECT_FALSE(settings->IsLanguageCJK(cfCode));
    CFRelease(cfCode);
}

TEST(GUILang, LocaleComesFromTheEnvironmentInOrder)
{
    {
        LocaleScope locale("fr_CA.UTF-8");
        EXPECT_EQ(u"fr_CA", Text(CMacGUILangSettings::ReadUserLocaleCode()));
        CMacGUILangSettings* settings = CMacGUILangSettings::GetInstance();
        EXPECT_EQ(0xC0C, settings->GetCurrentUserLanguageID());
        EXPECT_FALSE(settings->IsUIRightToLeft());
        EXPECT_FALSE(settings->IsCJKLanguage());
        // The locale code answer never follows the locale.
        EXPECT_EQ(u"en_US", Text(settings->GetCurrentUserLanguageLocaleCode()));
    }
    {
        // LC_ALL wins over LANG, and the .eucJP codeset is stripped just like .UTF-8.
        LocaleScope locale("fr_CA.UTF-8", "ja_JP.eucJP");
        EXPECT_EQ(u"ja_JP", Text(CMacGUILangSettings::ReadUserLocaleCode()));
        EXPECT_EQ(0x411, CMacGUILangSettings::GetInstance()->GetCurrentUserLanguageID());
        EXPECT_TRUE(CMacGUILangSettings::GetInstance()->IsCJKLanguage());
    }
    {
        // LC_MESSAGES also wins over LANG. zh_HK maps to the zh_CN identifier and counts as CJK.
        LocaleScope locale("fr_CA.UTF-8", nullptr, "zh_HK.UTF-8");
        EXPECT_EQ(0x804, CMacGUILangSettings::GetInstance()->GetCurrentUserLanguageID());
        EXPECT_TRUE(CMacGUILangSettings::GetInstance()->IsCJKLanguage());
    }
    {
        // A modifier after @ is dropped from the code.
        LocaleScope locale("de_DE@euro");
        EXPECT_EQ(u"de_DE", Text(CMacGUILangSettings::ReadUserLocaleCode()));
    }
    // The neutral locales C, POSIX and C.UTF-8, and an empty LANG, all fall back to en_US with
    // identifier 0x409.
    for (const char* neutral : {"C", "POSIX", "C.UTF-8", ""}) {
        LocaleScope locale(neutral);
        EXPECT_EQ(u"en_US", Text(CMacGUILangSettings::ReadUserLocaleCode())) << neutral;
        EXPECT_EQ(0x409, CMacGUILangSettings::GetInstance()->GetCurrentUserLanguageID());
    }
}

TEST(GUILang, RightToLeftLocales)
{
    // Arabic, Hebrew and Persian locales all give a right-to-left interface, and none of them
    // counts as CJK.
    for (const char* code : {"ar_SA.UTF-8", "he_IL.UTF-8", "fa_IR"}) {
        LocaleScope locale(code);
        EXPECT_TRUE(CMacGUILangSettings::GetInstance()->IsUIRightToLeft()) << code;
        EXPECT_FALSE(CMacGUILangSettings::GetInstance()->IsCJKLanguage()) << code;
    }
    LocaleScope locale("ar_SA.UTF-8");
    EXPECT_EQ(0x401, CMacGUILangSettings::GetInstance()->GetCurrentUserLanguageID());
}

TEST(GUILang, GenericAnswersAreFixed)
{
    // The generic settings give fixed answers whatever the environment, even after a cache
    // refresh: CJK true, identifier 0 and code en_CA.
    CGenericGUILang generic;
    generic.RefreshCurrentUILanguageCache();
    EXPECT_FALSE(generic.IsUIRightToLeft());
    EXPECT_TRUE(generic.IsCJKLanguage());
    EXPECT_EQ(0, generic.GetCurrentUserLanguageID());
    EXPECT_EQ(u"en_CA", Text(generic.GetCurrentUserLanguageLocaleCode()));
}

TEST(BasicLayoutManager, StylesFollowTheDirection)
{
    {
        LocaleScope locale("en_US.UTF-8");
        EXPECT_FALSE(CBasicLayoutManager::IsUIRightToLeft());
        // Left to right, the styles pass through unchanged. Right to left, 0x400000 is ORed into
        // the dialog style and 0x180000 into the message box style, so 1 becomes 0x400001.
        EXPECT_EQ(0u, CBasicLayoutManager::ReturnDialogStyleAccordingtoCurrentGUILang(0));
        EXPECT_EQ(0x10u, CBasicLayoutManager::ReturnMessageBoxStyleAccordingtoCurrentGUILang(0x10));
    }
    {
        LocaleScope locale("ar_EG.UTF-8");
        EXPECT_TRUE(CBasicLayoutManager::IsUIRightToLeft());
        EXPECT_EQ(0x400000u, CBasicLayoutManager::ReturnDialogStyleAccordingtoCurrentGUILang(0));
        EXPECT_EQ(0x180000u, CBasicLayoutManager::ReturnMessageBoxStyleAccordingtoCurrentGUILang(0));
        EXPECT_EQ(0x400001u, CBasicLayoutManager::ReturnDialogStyleAccordingtoCurrentGUILang(1));
    }
}

TEST(BasicLayoutManager, LanguageIdentifierComesFromTheProcessSettings)
{
    // Without settings of its own the manager takes the process's first.
    ProcessStateGuard restore{[] { CBasicLayoutManager::m_pGUILang = nullptr; }};
    CBasicLayoutManager::m_pGUILang = nullptr;
    LocaleScope locale("fr_CA.UTF-8");
    EXPECT_EQ(CMacGUILangSettings::GetInstance()->GetCurrentUserLanguageID(),
              CBasicLayoutManager::GetCurrentUserLanguageID());
    EXPECT_EQ(CMacGUILangSettings::GetInstance(), CBasicLayoutManager::m_pGUILang);
    // With LANG set to fr_CA this is 0x0C0C, the same identifier the settings map fr_CA to.
    EXPECT_EQ(0x0C0C, CBasicLayoutManager::GetCurrentUserLanguageID());
}

TEST(BasicLayoutManager, InitKeepsTheProcessSettings)
{
    CGenericGUILang other;
    // Neither another settings object nor nullptr replaces the process settings held by the
    // manager.
    CBasicLayoutManager::InitLayoutManager(&other);
    EXPECT_EQ(CMacGUILangSettings::GetInstance(), CBasicLayoutManager::m_pGUILang);
    CBasicLayoutManager::InitLayoutManager(nullptr);
    EXPECT_EQ(CMacGUILangSettings::GetInstance(), CBasicLayoutManager::m_pGUILang);
}

} // namespace
