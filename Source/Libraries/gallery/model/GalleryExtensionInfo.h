// CGalleryExtensionInfo: a named set of preference values that adds
// something to the gallery from outside: a team-content collection (shared
// by every user, or the current user's own), an entry of the gallery's tools
// menu, or one of the shortcut menu of a repository, collection,
// organization, folder or item. A record names a manifest file, a metadata
// file, a program and its argument line, whose placeholders are filled from
// the gallery object the command runs on.
//
// Stored under "<PreferencesPath>\<type>\<name>" in the gallery's
// preference domain, at the user's level for "PersonalTeamContent" and at
// the machine's for every other type. The engine keeps no list of records:
// it reads them afresh whenever it needs them.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

struct CGalleryObject;
class CGalleryExtensionInfo;

// Its members are strings, which move bitwise, and a flag: records live in
// arrays.
template <>
struct IsBitwiseRelocatable<CGalleryExtensionInfo> : std::true_type
{};

class CGalleryExtensionInfo
{
public:
    static const CAtlString TeamContentExtensionType;
    static const CAtlString PersonalTeamContentExtensionType;
    static const CAtlString ToolsMenuExtensionType;
    static const CAtlString RepositoryShortcutMenuExtensionType;
    static const CAtlString ManifestShortcutMenuExtensionType;
    static const CAtlString OrganizationShortcutMenuExtensionType;
    static const CAtlString ActivityShortcutMenuExtensionType;
    static const CAtlString FileShortcutMenuExtensionType;

    static const CAtlString ImsManifestXmlPreference;
    static const CAtlString MetadataXmlPreference;
    static const CAtlString AppPathPreference;
    static const CAtlString ArgsPreference;
    static const CAtlString EnabledPreference;

    // Loads the record of that type and name: S_OK when it is usable (it
    // names a manifest, or a metadata file and a program), else S_FALSE.
    HRESULT GetPreferences(const CAtlString& type, const CAtlString& name);
    // Writes the four texts and Enabled under the record's key.
    HRESULT SetPreferences() const;
    // Deletes the record's key with everything under it.
    HRESULT DeletePreferences() const;

    // Appends the usable records of the type, in the stored order (disabled
    // ones too); S_FALSE when out holds none afterwards.
    static HRESULT GetExtensions(const CAtlString& type, CAtlArray<CGalleryExtensionInfo>& out);
    // The first record of that name, case ignored; MaxIndex when none.
    static uint32_t IndexOf(const CAtlArray<CGalleryExtensionInfo>& records, const CAtlString& name);
    // The first record whose manifest file is the path (both standardized);
    // MaxIndex when none.
    static uint32_t IndexOf(const CAtlArray<CGalleryExtensionInfo>& records, const COrvelFilePath& path);
    // The shortcut-menu type of the object's kind; an empty text for the
    // kinds without one.
    static const CAtlString& GetExtensionType(const CGalleryObject* object);
    static bool IsPersonal(const CAtlString& type);
    bool IsPersonal() const { return IsPersonal(m_type); }

    // Args with its placeholders filled from the object and its containers
    // (without an object, from the record's manifest file), then the
    // language, metadata file and version.
    CAtlString ReplaceArguments(const CGalleryObject* object) const;
    // Starts AppPath without waiting. Args is split into arguments first and
    // the placeholders filled in each after, so that gallery data never adds
    // or splits an argument. Always S_OK: whether the program started is not
    // reported.
    HRESULT Run(const CGalleryObject* object) const;
    // Splits a command line at white space outside quotes; quotes are
    // removed, a backslash escapes a backslash or the open quote, and ""
    // gives an empty argument.
    static void SplitArguments(const char16_t* line, CAtlArray<CAtlString>& out);
    // The host of an "http://host/..." identifier: E_FAIL for any other
    // identifier, and for the host the gallery writes into the identifiers
    // it makes.
    static HRESULT GetDomainFromIdentifier(const char16_t* identifier, CAtlString& domain);

    // The preference key of a record and the level it is kept at.
    static CAtlString GetKeyPath(const CAtlString& type);
    static LONG GetRoot(const CAtlString& type);

    CAtlString m_type;
    CAtlString m_name;
    CAtlString m_imsManifestXml;
    CAtlString m_metadataXml;
    CAtlString m_appPath;
    CAtlString m_args;
    bool m_bEnabled = false;

private:
    // The placeholders of the object and of the record in one text.
    CAtlString Substitute(CAtlString text, const CGalleryObject* object) const;
};
