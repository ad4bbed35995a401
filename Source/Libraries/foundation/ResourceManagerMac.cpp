/*
 * Finds translated texts and localized resource files through a bundle that names a gettext text
 * domain, a locale folder and a resource folder. By default the bundle is built once from the
 * executable's folder, pointing at share folders beside it. SetMainResourceBundle can replace it,
 * but each manager keeps the bundle current when it was constructed. The constructor binds the
 * domain with UTF-8 output, so dgettext returns UTF-8 that FromUtf8 turns into a CAtlString.
 */
#include "foundation/ResourceManagerMac.h"

#include "Base/Utf8Text.h"
#include "foundation/ColourMarkUp.h"
#include "foundation/ExecutablePath.h"
#include "foundation/FilePathText.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <libintl.h>
#include <sys/stat.h>

namespace {

constexpr const char* kTextDomain = "vantrica";

tagRESOURCE_BUNDLE MakeProgramBundle()
{
    tagRESOURCE_BUNDLE bundle;
    bundle.textDomain = kTextDomain;
    const std::string folder = GetExecutableFolder();
    // With no executable folder, the folders stay empty, which turns off domain binding and the
    // resource-file search below.
    if (!folder.empty()) {
        bundle.localeFolder = folder + "/../share/locale";
        bundle.resourceFolder = folder + "/../share/vantrica";
        bundle.programFolder = folder;
    }
    return bundle;
}

const tagRESOURCE_BUNDLE* g_mainBundle_G = nullptr;

// The catalogue's texts are UTF-8 whatever the character type of the locale.
void BindTextDomain(const tagRESOURCE_BUNDLE& bundle)
{
    if (bundle.textDomain.empty() || bundle.localeFolder.empty())
        return;
    ::bindtextdomain(bundle.textDomain.c_str(), bundle.localeFolder.c_str());
    ::bind_textdomain_codeset(bundle.textDomain.c_str(), "UTF-8");
}

// Keys and catalogue texts are UTF-8; a byte that is not UTF-8 still gives a
// visible text rather than none.
CAtlString FromUtf8(const char* text)
{
    std::u16string units;
    Utf8Text::ToUtf16(text, std::strlen(text), units, Utf8Text::eInvalidBecomesFFFD);
    return CAtlString(units.data(), static_cast<int>(units.size()));
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A resource name is one file name: it may not reach outside the folder.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// "de_AT.UTF-8@euro" gives "de_AT" and then "de".
void AddLanguage(std::string_view locale, std::vector<std::string>& languages)
{
    // The name is cut at the first '.' or '@'. A leading underscore adds no short form.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty())
        return;
    const auto add = [&languages](std::string_view name) {
        for (const std::string& known : languages)
            if (known == name)
                return;
        languages.emplace_back(name);
    };
    add(locale);
    const size_t underscore = locale.find('_');
    if (underscore != std::string_view::npos && underscore > 0)
        add(locale.substr(0, underscore));
}

} // namespace

const tagRESOURCE_BUNDLE* GetMainResourceBundle()
{
    if (!g_mainBundle_G) {
        // Built on the first call only. A bundle passed to SetMainResourceBundle is kept by
        // pointer alone, so it must outlive every manager made while it is set.
        static const tagRESOURCE_BUNDLE programBundle = MakeProgramBundle();
        g_mainBundle_G = &programBundle;
    }
    return g_mainBundle_G;
}

void SetMainResourceBundle(const tagRESOURCE_BUNDLE* bundle)
{
    // Passing null makes the next GetMainResourceBundle fall back to the default bundle.
    g_mainBundle_G = bundle;
}

CResourceManagerMac::CResourceManagerMac() : m_bundle(GetMainResourceBundle())
{
    // GetMainResourceBundle never returns null, so the dereference holds.
    BindTextDomain(*m_bundle);
}

CAtlString CResourceManagerMac::GetTranslatedString(const char* key, const char* /*table: never passed on*/)
{
    if (!key)
        return CAtlString();
    // With no domain, or with an empty key, the key comes back converted but not looked up.
    if (!m_bundle || m_bundle->textDomain.empty() || !*key)
        return FromUtf8(key);
    // dgettext answers the key itself when no catalogue has it.
    return FromUtf8(::dgettext(m_bundle->textDomain.c_str(), key));
}

CAtlString CResourceManagerMac::GetTranslatedResourcePath(const char* name, const char* /*type: not used*/)
{
    if (!name)
        return CAtlString();
    // A name containing a slash, or "." or "..", comes back untranslated rather than joined to the
    // folder.
    if (!m_bundle || m_bundle->resourceFolder.empty() || !IsPlainFileName(name))
        return FromUtf8(name);
    // With languages de_AT then de, the search tries folder/de_AT/name, then folder/de/name, and
    // finally folder/name.
    for (const std::string& language : GetPreferredLanguages()) {
        const std::string path = m_bundle->resourceFolder + "/" + language + "/" + name;
        if (IsRegularFile(path))
            return CAtlString(FilePathText::FromUtf8(path).c_str());
    }
    const std::string path = m_bundle->resourceFolder + "/" + name;
    if (IsRegularFile(path))
        return CAtlString(FilePathText::FromUtf8(path).c_str());
    return FromUtf8(name);
}

bool CResourceManagerMac::GetTranslatedMarkUpString(const char* key, const char* markUpKind, CAtlStringCArray* texts,
                                                    CAtlStringCArray* colours)
{
    const CAtlString text = GetTranslatedString(key, nullptr);
    if (!markUpKind || !texts || !colours)
        return false;
    const CAtlString kind = FromUtf8(markUpKind);
    // Only the colour mark-up kind is known, in either spelling and any case; any other kind
    // returns false and leaves texts and colours untouched.
    if (kind.CompareNoCase(u"Color") != 0 && kind.CompareNoCase(u"Colour") != 0)
        return false;
    SplitColourMarkUp(text, *texts, *colours);
    return true;
}

std::vector<std::string> CResourceManagerMac::GetPreferredLanguages()
{
    std::vector<std::string> languages;
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    // A null answer from setlocale is treated as the plain "C" locale.
    const std::string_view locale = current ? current : "C";
    // As in the catalogue lookup: no language under the plain locales, and a
    // LANGUAGE list, when there is one, in place of the locale's language.
    if (locale == "C" || locale == "POSIX" || locale.empty())
        return languages;
    const char* list = std::getenv("LANGUAGE");
    if (!list || !*list) {
        AddLanguage(locale, languages);
        return languages;
    }
    // LANGUAGE "fr_CA:en" gives fr_CA, fr, en. Empty entries between colons add nothing, and
    // duplicates are listed once.
    for (std::string_view rest = list; !rest.empty();) {
        const size_t colon = rest.find(':');
        AddLanguage(rest.substr(0, colon), languages);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return languages;
}
