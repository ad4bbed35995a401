// The interface language from the user's locale.
#include "foundation/GUILang.h"
#include "foundation/LocaleEnvironment.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <string>

// GetInstance sets this pointer the first time it is called.
CMacGUILangSettings* CMacGUILangSettings::m_pTheOneandOnlyInstance = nullptr;

namespace {

std::u16string Units(const CAtlString& text)
{
    return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

bool StartsWith(const std::u16string& text, const char16_t* prefix)
{
    // rfind anchored at 0 matches only at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

char16_t LowerAscii(char16_t unit)
{
    // Only A to Z are lowered, by adding 32; for example, 'M' becomes 'm'.
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

bool EqualsNoCase(const std::u16string& text, const char16_t* other)
{
    const std::u16string b(other);
    if (text.size() != b.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

struct CodeID
{
    const char16_t* code;
    int id;
};

struct LanguageGroup
{
    const char16_t* lower;
    const char16_t* upper;
    int fallback;
    // Entries left empty in the initialiser have a null code, and MatchCodes stops when it reaches
    // one.
    CodeID codes[4];
};

// Tried in this order; within a group the codes are compared whole.
const LanguageGroup kGroups[] = {
    {u"en", u"EN", 0x409, {{u"en_us", 0x409}, {u"en_ca", 0x1009}, {u"en_gb", 0x809}, {u"en_au", 0x809}}},
    {u"zh", u"ZH", 0x804, {{u"zh_cn", 0x804}, {u"zh_tw", 0x404}}},
    {u"fr", u"FR", 0x40C, {{u"fr_fr", 0x40C}, {u"fr_ca", 0xC0C}}},
    {u"de", u"DE", 0x407, {{u"de_de", 0x407}, {u"de_ch", 0x807}}},
    {u"it", u"IT", 0x410, {{u"it_it", 0x410}, {u"it_ch", 0x810}}},
    {u"es", u"ES", 0xC0A, {{u"es_MX", 0x80A}}},
    {u"ar", u"AR", 0x401, {{u"ar_sa", 0x401}, {u"ar_iq", 0x801}, {u"ar_eg", 0xC01}}},
};
const CodeID kOtherCodes[] = {{u"ja_jp", 0x411}, {u"ko_kr", 0x412}};
constexpr int kNeutralLanguage = 0x800;

// Returns the id of the first code equal to the locale code, ignoring ASCII case; the fallback is
// used otherwise. For example, "fr_BE" falls back to 0x40C.
int MatchCodes(const std::u16string& code, const CodeID* codes, size_t count, int fallback)
{
    for (size_t i = 0; i < count && codes[i].code != nullptr; ++i) {
        if (EqualsNoCase(code, codes[i].code))
            return codes[i].id;
    }
    return fallback;
}

} // namespace

CMacGUILangSettings::CMacGUILangSettings()
{
    RefreshCurrentUILanguageCache();
}

CMacGUILangSettings* CMacGUILangSettings::GetInstance()
{
    // A function-local static is made exactly once even when two threads
    // ask first at the same time.
    static CMacGUILangSettings* const instance = m_pTheOneandOnlyInstance = new CMacGUILangSettings;
    return instance;
}

CAtlString CMacGUILangSettings::ReadUserLocaleCode()
{
    // As for the C library's message catalogues.
    const std::string code = LocaleCodeFromEnvironment("LC_MESSAGES");
    // An empty code, which covers an unset environment or the C locale, is read as "en_US".
    return code.empty() ? CAtlString(u"en_US") : CAtlString(code.c_str());
}

void CMacGUILangSettings::RefreshCurrentUILanguageCache()
{
    const CAtlString code = ReadUserLocaleCode();
    // The language id is set first; the three fields are stored one by one, so a reader working
    // alongside may see some old and some new values.
    m_nLanguageID = MapISOCodeToLanguageID(code);
    // There is no system-wide script direction here: the direction is that
    // of the locale's script.
    const std::u16string units = Units(code);
    // Each unit is narrowed to one char; locale codes are ASCII.
    const std::string ascii(units.begin(), units.end());
    m_bRightToLeft = uloc_isRightToLeft(ascii.c_str()) != 0;
    m_bCJK = IsLanguageCJK(code);
}

int CMacGUILangSettings::MapISOCodeToLanguageID(const CAtlString& codeText) const
{
    const std::u16string code = Units(codeText);
    for (const auto& group : kGroups) {
        // The group is chosen by its prefix in lower or upper case. For example, "fr_CA" matches
        // "fr" and then "fr_ca", giving 0xC0C.
        if (StartsWith(code, group.lower) || StartsWith(code, group.upper))
            return MatchCodes(code, group.codes, 4, group.fallback);
    }
    // Ja and ko codes are matched whole; any other code, such as "pt_BR", gives the neutral 0x800.
    return MatchCodes(code, kOtherCodes, 2, kNeutralLanguage);
}

bool CMacGUILangSettings::IsLanguageCJK(const CAtlString& codeText) const
{
    const std::u16string code = Units(codeText);
    // Only the language prefix counts, in all-lower or all-upper case, whatever the region.
    for (const char16_t* prefix : {u"zh", u"ZH", u"ja", u"JA", u"ko", u"KO"}) {
        if (StartsWith(code, prefix))
            return true;
    }
    return false;
}

int CMacGUILangSettings::MapISOCodeToLanguageID(CFStringRef code) const
{
    return MapISOCodeToLanguageID(CAtlString(code));
}

bool CMacGUILangSettings::IsLanguageCJK(CFStringRef code) const
{
    return IsLanguageCJK(CAtlString(code));
}
