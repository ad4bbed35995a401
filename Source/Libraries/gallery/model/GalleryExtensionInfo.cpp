/*
 * Reads, writes and deletes the preference records that describe gallery extensions, and runs an
 * extension's program with placeholders filled in from a gallery object. Each record lives under
 * the preferences path, its type and its name, in root 1 for personal team content and root 0
 * otherwise. GetExtensions lists the names under a type's key and keeps only the records
 * GetPreferences finds usable. Run splits the stored argument line into tokens with
 * SplitArguments, passes each through Substitute, and launches the application path without
 * reporting the outcome.
 */
#include "gallery/model/GalleryExtensionInfo.h"

#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"
#include "foundation/WideCString.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/GalleryPlatform.h"
#include "gallery/model/GalleryRepository.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <string_view>

// Each type names the subkey under the preferences path that holds records of that kind.
// GetExtensionType maps object types to the five shortcut-menu types.
const CAtlString CGalleryExtensionInfo::TeamContentExtensionType(u"TeamContent");
const CAtlString CGalleryExtensionInfo::PersonalTeamContentExtensionType(u"PersonalTeamContent");
const CAtlString CGalleryExtensionInfo::ToolsMenuExtensionType(u"ToolsMenu");
const CAtlString CGalleryExtensionInfo::RepositoryShortcutMenuExtensionType(u"RepositoryShortcutMenu");
const CAtlString CGalleryExtensionInfo::ManifestShortcutMenuExtensionType(u"ManifestShortcutMenu");
const CAtlString CGalleryExtensionInfo::OrganizationShortcutMenuExtensionType(u"OrganizationShortcutMenu");
const CAtlString CGalleryExtensionInfo::ActivityShortcutMenuExtensionType(u"ActivityShortcutMenu");
const CAtlString CGalleryExtensionInfo::FileShortcutMenuExtensionType(u"FileShortcutMenu");

// Value names read and written inside each record's key.
const CAtlString CGalleryExtensionInfo::ImsManifestXmlPreference(u"ImsManifestXml");
const CAtlString CGalleryExtensionInfo::MetadataXmlPreference(u"MetadataXml");
const CAtlString CGalleryExtensionInfo::AppPathPreference(u"AppPath");
const CAtlString CGalleryExtensionInfo::ArgsPreference(u"Args");
const CAtlString CGalleryExtensionInfo::EnabledPreference(u"Enabled");

namespace {

// The version the placeholder "%VER%" stands for.
constexpr const char16_t* kExtensionVersion = u"9.5";

bool SameText(const CAtlString& a, const CAtlString& b)
{
    // Exact, case-sensitive comparison of the characters.
    return std::u16string_view(a.GetString()) == std::u16string_view(b.GetString());
}

CAtlString ReadString(LONG root, const CAtlString& key, const CAtlString& value)
{
    // The status is not inspected, so an absent value reads as the empty default.
    ULONG status = kPreferenceNotFound;
    return GetPreferenceString(root, key, value, CAtlString(), &status, CAtlString(CGallery::PreferenceFile));
}

} // namespace

CAtlString CGalleryExtensionInfo::GetKeyPath(const CAtlString& type)
{
    // For example, type ToolsMenu gives the preferences path followed by \ToolsMenu. Callers
    // append the record name.
    return CAtlString(CGallery::PreferencesPath) + CAtlString(u"\\") + type;
}

LONG CGalleryExtensionInfo::GetRoot(const CAtlString& type)
{
    // Only the personal team content type uses root 1; every other type, unknown ones included,
    // uses 0.
    return IsPersonal(type) ? 1 : 0;
}

bool CGalleryExtensionInfo::IsPersonal(const CAtlString& type)
{
    // The comparison is case-sensitive, so a type differing only in case is not personal.
    return SameText(type, PersonalTeamContentExtensionType);
}

HRESULT CGalleryExtensionInfo::GetPreferences(const CAtlString& type, const CAtlString& name)
{
    // Type and name are kept so that SetPreferences and DeletePreferences address the same key
    // later.
    m_type = type;
    m_name = name;
    const CAtlString key = GetKeyPath(type) + CAtlString(u"\\") + name;
    const LONG root = GetRoot(type);
    m_imsManifestXml = ReadString(root, key, ImsManifestXmlPreference);
    m_metadataXml = ReadString(root, key, MetadataXmlPreference);
    m_appPath = ReadString(root, key, AppPathPreference);
    m_args = ReadString(root, key, ArgsPreference);
    ULONG status = kPreferenceNotFound;
    // An absent Enabled value reads as 0, which means disabled.
    m_bEnabled =
        GetPreferenceInt(root, key, EnabledPreference, 0, &status, CAtlString(CGallery::PreferenceFile)) != 0;
    // A record is usable with a manifest XML, or with both a metadata XML and an application path.
    // A record with only an application path gives S_FALSE, and GetExtensions skips it. The fields
    // are filled either way.
    const bool usable = !m_imsManifestXml.IsEmpty() || (!m_metadataXml.IsEmpty() && !m_appPath.IsEmpty());
    return usable ? S_OK : S_FALSE;
}

HRESULT CGalleryExtensionInfo::SetPreferences() const
{
    // Rebuilds the key GetPreferences read, so a record that is loaded and then saved lands in the
    // same place. Every write's result is ignored and S_OK returned.
    const CAtlString key = GetKeyPath(m_type) + CAtlString(u"\\") + m_name;
    const LONG root = GetRoot(m_type);
    const CAtlString domain(CGallery::PreferenceFile);
    IgnoreResult(WritePreferenceString(root, key, ImsManifestXmlPreference, m_imsManifestXml, domain),
                 "an unstored record only lasts until the program ends, as the store's other values");
    IgnoreResult(WritePreferenceString(root, key, MetadataXmlPreference, m_metadataXml, domain), "as above");
    IgnoreResult(WritePreferenceString(root, key, AppPathPreference, m_appPath, domain), "as above");
    IgnoreResult(WritePreferenceString(root, key, ArgsPreference, m_args, domain), "as above");
    IgnoreResult(WritePreferenceInt(root, key, EnabledPreference, m_bEnabled ? 1 : 0, domain), "as above");
    return S_OK;
}

HRESULT CGalleryExtensionInfo::DeletePreferences() const
{
    // Removes the record's whole key together with everything under it.
    IgnoreResult(RecursivePreferenceDelete(GetRoot(m_type), GetKeyPath(m_type) + CAtlString(u"\\") + m_name,
                                           CAtlString(CGallery::PreferenceFile)),
                 "a record that was not there is gone all the same");
    return S_OK;
}

HRESULT CGalleryExtensionInfo::GetExtensions(const CAtlString& type, CAtlArray<CGalleryExtensionInfo>& out)
{
    // out is appended to, not cleared, so entries already in it count toward the
    // S_FALSE-when-empty result.
    for (const CAtlString& name :
         ListPreferenceNames(GetRoot(type), GetKeyPath(type), CAtlString(CGallery::PreferenceFile))) {
        CGalleryExtensionInfo record;
        if (record.GetPreferences(type, name) == S_OK)
            out.Add(record);
    }
    return out.GetCount() == 0 ? S_FALSE : S_OK;
}

uint32_t CGalleryExtensionInfo::IndexOf(const CAtlArray<CGalleryExtensionInfo>& records, const CAtlString& name)
{
    // Names match without regard to case, unlike the path and type comparisons here.
    for (UINT i = 0; i < records.GetCount(); ++i)
        if (records[i].m_name.CompareNoCase(name) == 0)
            return i;
    return CGallery::MaxIndex;
}

uint32_t CGalleryExtensionInfo::IndexOf(const CAtlArray<CGalleryExtensionInfo>& records, const COrvelFilePath& path)
{
    // Both sides are standardized first, then compared as exact text.
    const CAtlString wanted = CGallery::StandardizePath(path).GetFilePathString();
    for (UINT i = 0; i < records.GetCount(); ++i)
        if (SameText(CGallery::StandardizePath(COrvelFilePath(records[i].m_imsManifestXml)).GetFilePathString(),
                     wanted))
            return i;
    return CGallery::MaxIndex;
}

const CAtlString& CGalleryExtensionInfo::GetExtensionType(const CGalleryObject* object)
{
    static const CAtlString none;
    // A null object is treated as eGalleryObjectNone and gets the static empty string. Returning
    // references to statics keeps the result valid after the call.
    switch (object != nullptr ? object->GetType() : eGalleryObjectNone) {
    case eGalleryObjectFile:
        return FileShortcutMenuExtensionType;
    case eGalleryObjectActivity:
        return ActivityShortcutMenuExtensionType;
    case eGalleryObjectOrganization:
        return OrganizationShortcutMenuExtensionType;
    case eGalleryObjectManifest:
        return ManifestShortcutMenuExtensionType;
    case eGalleryObjectRepository:
        return RepositoryShortcutMenuExtensionType;
    default:
        return none;
    }
}

CAtlString CGalleryExtensionInfo::Substitute(CAtlString text, const CGalleryObject* object) const
{
    // Without an object, the manifest placeholders come from the record's own manifest XML path.
    // For example, %CONTENTDIR% becomes the directory holding that XML.
    if (object == nullptr) {
        text.Replace(u"%IMSMANIFESTXML%", m_imsManifestXml);
        text.Replace(u"%CONTENTDIR%", COrvelFilePath(m_imsManifestXml).GetDirectoryPath().GetDirectoryPathString());
    }
    // From the object up through its containers.
    while (object != nullptr) {
        switch (object->GetType()) {
        case eGalleryObjectFile: {
            const auto* file = static_cast<const CGalleryFile*>(object);
            text.Replace(u"%FILEID%", file->GetIdentifier());
            text.Replace(u"%HREF%", file->GetHref() != nullptr ? file->GetHref() : u"");
            text.Replace(u"%HREFFILEPATH%", file->GetHrefFilePath().GetFilePathString());
            object = file->GetParent();
            break;
        }
        case eGalleryObjectActivity: {
            const auto* activity = static_cast<const CGalleryActivity*>(object);
            text.Replace(u"%ACTIVITYID%", activity->GetIdentifier());
            object = activity->GetOrganization();
            break;
        }
        case eGalleryObjectOrganization: {
            const auto* organization = static_cast<const CGalleryOrganization*>(object);
            text.Replace(u"%ORGANIZATIONID%", organization->GetIdentifier());
            object = organization->GetManifest();
            break;
        }
        case eGalleryObjectManifest: {
            const auto* manifest = static_cast<const CGalleryManifest*>(object);
            text.Replace(u"%MANIFESTID%", manifest->GetIdentifier());
            text.Replace(u"%IMSMANIFESTXML%", manifest->GetXmlPath() != nullptr ? manifest->GetXmlPath() : u"");
            text.Replace(u"%CONTENTDIR%", manifest->GetContentDirectoryPath().GetDirectoryPathString());
            object = nullptr;
            break;
        }
        case eGalleryObjectRepository:
            text.Replace(u"%CONTENTDIR%", static_cast<const CGalleryRepository*>(object)->GetDirectoryString());
            object = nullptr;
            break;
        default:
            object = nullptr;
            break;
        }
    }
    // These three are filled in every case, after the object chain.
    text.Replace(u"%LANG%", CGallery::GetCurrentLanguage());
    text.Replace(u"%METADATAXML%", m_metadataXml);
    text.Replace(u"%VER%", kExtensionVersion);
    return text;
}

CAtlString CGalleryExtensionInfo::ReplaceArguments(const CGalleryObject* object) const
{
    return Substitute(m_args, object);
}

HRESULT CGalleryExtensionInfo::Run(const CGalleryObject* object) const
{
    CAtlArray<CAtlString> arguments;
    // Substitution runs per token after splitting, so a value containing spaces stays a single
    // argument.
    SplitArguments(m_args, arguments);
    for (UINT i = 0; i < arguments.GetCount(); ++i)
        arguments[i] = Substitute(arguments[i], object);
    IgnoreResult(CocoaLaunch(m_appPath, arguments, false), "whether the program started is not reported");
    return S_OK;
}

void CGalleryExtensionInfo::SplitArguments(const char16_t* line, CAtlArray<CAtlString>& out)
{
    if (line == nullptr)
        return;
    // White space ends a token only outside quotes and escapes. Single and double quotes group
    // text and are dropped; a backslash yields a literal backslash or the matching quote inside
    // that quote, and otherwise stays with the next character. For example, a "b c" d\e gives a, b
    // c and d\e.
    std::u16string token;
    bool haveToken = false;
    bool escape = false;
    char16_t quote = 0;
    for (const char16_t* p = line; *p != 0; ++p) {
        const char16_t c = *p;
        if (!escape && quote == 0 && CGallery::IsWhiteSpace(c)) {
            if (haveToken)
                out.Add(CAtlString(token.c_str()));
            token.clear();
            haveToken = false;
            continue;
        }
        if (escape) {
            if (c == u'\\') {
                token += u'\\';
            } else if ((c == u'"' || c == u'\'') && quote == c) {
                token += c;
            } else {
                token += u'\\';
                token += c;
            }
            escape = false;
        } else if (c == quote) {
            quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'\\') {
            escape = true;
        } else {
            token += c;
        }
        // Set even for quote characters, so an empty pair "" produces one empty argument.
        haveToken = true;
    }
    if (haveToken)
        out.Add(CAtlString(token.c_str()));
}

HRESULT CGalleryExtensionInfo::GetDomainFromIdentifier(const char16_t* identifier, CAtlString& domain)
{
    if (identifier == nullptr || *identifier == 0)
        return E_FAIL;
    const std::u16string_view text(identifier);
    constexpr std::u16string_view scheme = u"http://";
    if (text.substr(0, scheme.size()) != scheme)
        return E_FAIL;
    const size_t slash = text.find(u'/', scheme.size());
    if (slash == std::u16string_view::npos)
        return E_FAIL;
    const std::u16string host(text.substr(scheme.size(), slash - scheme.size()));
    // The host of the identifiers the gallery makes is nobody's domain.
    const CAtlString ownHost(kIdentifierHost);
    // A host matching the gallery's own identifier host over the host's length fails, so it is
    // never reported as a domain.
    if (ucancmp(ownHost.GetString(), host.c_str(), host.size()) == 0)
        return E_FAIL;
    domain = CAtlString(host.c_str());
    return S_OK;
}
