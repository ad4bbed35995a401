// The registry-style preference store over the Core Foundation-style
// preferences: key paths become nested dictionaries under a top-level key.
#include "foundation/PreferenceStore.h"

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPreferences.h"
#include "CoreFoundation/CFStringUTF8.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unicode/uchar.h>

const WCHAR kPreferenceRegistryDomain[] = u"com.quelbrix.Registry";

namespace {

using Units = std::u16string;
using DictionaryHolder = CFHolder<CFMutableDictionaryRef>;

// The two key families that may live machine-wide, and the switch that
// moves them to the current user.
const char16_t kInstallInformationFamily[] = u"ORVEL Board Software\\Install Information";
const char16_t kTeamContentFamily[] = u"Software\\Quarnholt.\\Gallery\\TeamContent";
// Read at root 1 through GetPreferenceInt, so the redirect is a per-user setting.
const char16_t kRedirectSwitchPath[] = u"Software\\Quarnholt.\\ORVEL Board Software\\Dunvel";
const char16_t kRedirectSwitchName[] = u"enabled";

Units ToUnits(const CAtlString& text)
{
    return Units(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CAtlString FromUnits(const Units& units)
{
    return CAtlString(units.data(), static_cast<int>(units.size()));
}

// Turns every "/" into "\" and trims separators at both ends but keeps doubled ones inside.
// "/A//B/" becomes "A\\B", which has an empty component between A and B, and a path of separators
// only becomes empty.
Units Normalise(Units path)
{
    for (char16_t& unit : path) {
        if (unit == u'/')
            unit = u'\\';
    }
    const size_t first = path.find_first_not_of(u'\\');
    if (first == Units::npos)
        return Units();
    const size_t last = path.find_last_not_of(u'\\');
    return path.substr(first, last - first + 1);
}

// The components of a normalised path; a doubled separator gives an empty
// component, the empty path none.
std::vector<Units> Components(const Units& normalised)
{
    std::vector<Units> components;
    if (normalised.empty())
        return components;
    size_t start = 0;
    for (;;) {
        const size_t separator = normalised.find(u'\\', start);
        // On the last component separator is npos, so the length npos - start takes the rest of
        // the path; "A\\B" gives "A", "" and "B".
        components.push_back(normalised.substr(start, separator - start));
        if (separator == Units::npos)
            break;
        start = separator + 1;
    }
    return components;
}

struct Scope
{
    CFStringRef user;
    CFStringRef host;
};

// Root 0 is any user on this host. Every other root value, not only 1, is the current user on any
// host.
Scope ScopeOfRoot(LONG root)
{
    if (root == 0)
        return {kCFPreferencesAnyUser, kCFPreferencesCurrentHost};
    return {kCFPreferencesCurrentUser, kCFPreferencesAnyHost};
}

LONG EffectiveRoot(LONG root, const Units& normalisedPath)
{
    // A non-zero root passes through unchanged, so the GetPreferenceInt call below, made at root
    // 1, never comes back here with root 0.
    if (root != 0)
        return root;
    // A family counts when it appears anywhere in the normalised path, not only at its start. Root
    // 0 with any other path, such as "Other\Key", is served at root 1.
    if (normalisedPath.find(kInstallInformationFamily) == Units::npos &&
        normalisedPath.find(kTeamContentFamily) == Units::npos)
        return 1;
    ULONG status = kPreferenceNotFound;
    const INT redirect = GetPreferenceInt(1, CAtlString(kRedirectSwitchPath), CAtlString(kRedirectSwitchName), 0,
                                          &status, CAtlString(kPreferenceRegistryDomain));
    // The switch moves the family to root 1 only when it is stored as a number other than 0. A
    // switch that is missing, zero or not a number keeps root 0.
    return (status == kPreferenceFound && redirect != 0) ? 1 : 0;
}

bool IsDictionary(CFTypeRef object)
{
    return object != nullptr && CFGetTypeID(object) == CFDictionaryGetTypeID();
}

CFTypeRef EntryOf(CFDictionaryRef dictionary, const Units& name)
{
    CFHolder<CFStringRef> key(CFStringCreateFromUnits(name));
    // The result follows the Get rule: it is not retained and stays valid only while the
    // dictionary holds it.
    return CFDictionaryGetValue(dictionary, key.Get());
}

void SetEntry(CFMutableDictionaryRef dictionary, const Units& name, CFTypeRef value)
{
    CFHolder<CFStringRef> key(CFStringCreateFromUnits(name));
    CFDictionarySetValue(dictionary, key.Get(), value);
}

DictionaryHolder NewDictionary()
{
    // The CFType callbacks make the dictionary retain its keys, so SetEntry's temporary key string
    // can be released once the call returns.
    return DictionaryHolder(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                      &kCFTypeDictionaryValueCallBacks));
}

DictionaryHolder MutableCopy(CFTypeRef dictionary)
{
    // The copy is shallow: nested dictionaries are still shared with the stored object, which is
    // why each level on a path is copied before it is changed.
    return DictionaryHolder(
        CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFDictionaryRef>(dictionary)));
}

// One call's view of a domain in one scope.
class ScopedDomain
{
public:
    ScopedDomain(const CAtlString& domain, LONG effectiveRoot)
        : m_domain(CFStringCreateFromUnits(ToUnits(domain))), m_scope(ScopeOfRoot(effectiveRoot))
    {}

    CFHolder<CFTypeRef> Copy(const Units& key) const { return CopyIn(key, m_scope); }

    CFHolder<CFTypeRef> CopyIn(const Units& key, const Scope& scope) const
    {
        CFHolder<CFStringRef> keyString(CFStringCreateFromUnits(key));
        return CFHolder<CFTypeRef>(CFPreferencesCopyValue(keyString.Get(), m_domain.Get(), scope.user, scope.host));
    }

    void Set(const Units& key, CFTypeRef value) const
    {
        CFHolder<CFStringRef> keyString(CFStringCreateFromUnits(key));
        CFPreferencesSetValue(keyString.Get(), value, m_domain.Get(), m_scope.user, m_scope.host);
    }

    LONG Synchronize() const
    {
        if (CFPreferencesSynchronize(m_domain.Get(), m_scope.user, m_scope.host))
            return S_OK;
        // A change is stored or it did not happen: left pending, it would be
        // read back as if stored, over whatever the file holds.
        CFPreferencesDiscardPendingChanges(m_domain.Get(), m_scope.user, m_scope.host);
        return E_FAIL;
    }

    CFStringRef Domain() const { return m_domain.Get(); }
    const Scope& GetScope() const { return m_scope; }

private:
    CFHolder<CFStringRef> m_domain;
    Scope m_scope;
};

// Mutable copies of the stored levels along components 2..n (levels[0] is
// the top-level dictionary); false when an entry is absent or not a
// dictionary.
bool CopyLevels(CFTypeRef top, const std::vector<Units>& components, std::vector<DictionaryHolder>& levels)
{
    // On false, levels keeps only the copies made so far, and callers return without writing them.
    levels.clear();
    levels.push_back(MutableCopy(top));
    for (size_t k = 1; k < components.size(); ++k) {
        // Each component is looked up in the copy of the level above, which still shares its
        // children with the stored data.
        CFTypeRef stored = EntryOf(levels.back().Get(), components[k]);
        if (!IsDictionary(stored))
            return false;
        levels.push_back(MutableCopy(stored));
    }
    return true;
}

// Puts each level into the one above it under its component.
void Relink(const std::vector<Units>& components, const std::vector<DictionaryHolder>& levels)
{
    // Needed because each level is a fresh copy. Without it, the top-level copy written back would
    // still hold the old, unchanged children.
    for (size_t k = 1; k < levels.size(); ++k)
        SetEntry(levels[k - 1].Get(), components[k], levels[k].Get());
}

// The stored value of a read, with its own reference, or null.
CFHolder<CFTypeRef> LookUp(LONG root, const CAtlString& keyPath, const CAtlString& valueName, const CAtlString& domain)
{
    const Units path = Normalise(ToUnits(keyPath));
    const LONG effectiveRoot = EffectiveRoot(root, path);
    const std::vector<Units> components = Components(path);
    const ScopedDomain store(domain, effectiveRoot);

    const Units name = ToUnits(valueName);
    // With an empty key path the value name itself is the top-level key, and the whole stored
    // value is the answer.
    const Units& topKey = components.empty() ? name : components[0];
    CFHolder<CFTypeRef> top = store.Copy(topKey);
    // A machine-wide read falls back to the current user's value for the same key; writes and
    // removals have no such fallback.
    if (!top && effectiveRoot == 0)
        top = store.CopyIn(topKey, ScopeOfRoot(1));
    if (!top || components.empty())
        return top;
    if (!IsDictionary(top.Get()))
        return CFHolder<CFTypeRef>();

    CFTypeRef level = top.Get();
    // Component 0 was the top-level key, so the walk starts at component 1. Any level that is
    // missing or not a dictionary ends the read with null.
    for (size_t k = 1; k < components.size(); ++k) {
        level = EntryOf(static_cast<CFDictionaryRef>(level), components[k]);
        if (!IsDictionary(level))
            return CFHolder<CFTypeRef>();
    }
    // The value name is looked up only in the innermost dictionary. The retain gives the holder
    // its own reference, because EntryOf's result is borrowed.
    CFTypeRef value = EntryOf(static_cast<CFDictionaryRef>(level), name);
    return CFHolder<CFTypeRef>(CFRetain(value));
}

LONG WriteValue(LONG root, const CAtlString& keyPath, const CAtlString& valueName, CFTypeRef value,
                const CAtlString& domain)
{
    // A null value comes from a number or string that could not be created, hence the
    // out-of-memory code.
    if (value == nullptr)
        return E_OUTOFMEMORY;
    const Units path = Normalise(ToUnits(keyPath));
    const LONG effectiveRoot = EffectiveRoot(root, path);
    const std::vector<Units> components = Components(path);
    const ScopedDomain store(domain, effectiveRoot);
    const Units name = ToUnits(valueName);

    // Held from the read to the synchronisation, so that a change another
    // process makes to the same top-level key in between is not lost.
    CFPreferencesScopeLock lock(store.Domain(), store.GetScope().user, store.GetScope().host);
    if (!lock.IsLocked())
        return E_FAIL;

    // An empty key path stores the value directly as the top-level key named by valueName.
    if (components.empty()) {
        store.Set(name, value);
        return store.Synchronize();
    }

    std::vector<DictionaryHolder> levels;
    CFHolder<CFTypeRef> top = store.Copy(components[0]);
    // An existing entry on the path that is not a dictionary is replaced by
    // one, like a missing level.
    bool stored = IsDictionary(top.Get());
    levels.push_back(stored ? MutableCopy(top.Get()) : NewDictionary());
    // Once a level is missing or not a dictionary, stored stays false and each level below is a
    // new empty dictionary. Writing "A\B\C" where only A exists copies A and creates B and C.
    for (size_t k = 1; k < components.size(); ++k) {
        CFTypeRef entry = stored ? EntryOf(levels.back().Get(), components[k]) : nullptr;
        stored = IsDictionary(entry);
        levels.push_back(stored ? MutableCopy(entry) : NewDictionary());
    }
    Relink(components, levels);
    SetEntry(levels.back().Get(), name, value);
    // Only the top-level key is written; the whole tree under it is replaced by the rebuilt copy.
    store.Set(components[0], levels.front().Get());
    return store.Synchronize();
}

} // namespace

INT GetPreferenceInt(LONG root, CAtlString keyPath, CAtlString valueName, INT defaultValue, ULONG* status,
                     CAtlString domain)
{
    *status = kPreferenceFound;
    // status is set to found first and overwritten only on a miss, so every return leaves it set.
    CFHolder<CFTypeRef> value = LookUp(root, keyPath, valueName, domain);
    // A leaf of another type counts as missing.
    if (!value || CFGetTypeID(value.Get()) != CFNumberGetTypeID()) {
        *status = kPreferenceNotFound;
        return defaultValue;
    }
    int32_t number = 0;
    // A number stored with another type, such as a 64-bit or floating value, is converted to int32
    // by CFNumberGetValue, and its lossy-conversion result is ignored.
    CFNumberGetValue(static_cast<CFNumberRef>(value.Get()), kCFNumberIntType, &number);
    return number;
}

CAtlString GetPreferenceString(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString defaultValue,
                               ULONG* status, CAtlString domain)
{
    *status = kPreferenceFound;
    CFHolder<CFTypeRef> value = LookUp(root, keyPath, valueName, domain);
    if (!value || CFGetTypeID(value.Get()) != CFStringGetTypeID()) {
        *status = kPreferenceNotFound;
        return defaultValue;
    }
    return FromUnits(CFStringCopyUnits(static_cast<CFStringRef>(value.Get())));
}

LONG WritePreferenceInt(LONG root, CAtlString keyPath, CAtlString valueName, INT value, CAtlString domain)
{
    CFHolder<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &value));
    return WriteValue(root, keyPath, valueName, number.Get(), domain);
}

LONG WritePreferenceString(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString value, CAtlString domain)
{
    CFHolder<CFStringRef> string(CFStringCreateFromUnits(ToUnits(value)));
    return WriteValue(root, keyPath, valueName, string.Get(), domain);
}

namespace {

// What removing an entry answers when its key path leads to no dictionary,
// and whether the entry itself must be there.
struct tagREMOVAL
{
    // Returned when the first component, or any later one, is missing or is not a dictionary.
    LONG whenPathMissing;
    // When false, removing an absent name still rewrites the key and reports the synchronisation's
    // result.
    bool entryMustExist;
};

// Removes the entry `name` from the dictionary the key path leads to (or
// from the domain itself for an empty path); kPreferencePathMissing when
// the entry must exist and does not, E_FAIL when the domain cannot be
// locked.
LONG RemoveEntry(LONG root, const Units& path, const Units& name, const CAtlString& domain, tagREMOVAL rule)
{
    const LONG effectiveRoot = EffectiveRoot(root, path);
    const std::vector<Units> components = Components(path);
    const ScopedDomain store(domain, effectiveRoot);

    // The lock is taken before the read but checked only once the path is known to exist.
    // Missing-path answers are therefore given even when it could not be taken.
    CFPreferencesScopeLock lock(store.Domain(), store.GetScope().user, store.GetScope().host);
    if (components.empty()) {
        if (!lock.IsLocked())
            return E_FAIL;
        // Setting null removes the top-level key itself from the domain.
        store.Set(name, nullptr);
        return store.Synchronize();
    }

    CFHolder<CFTypeRef> top = store.Copy(components[0]);
    // Checked before CopyLevels, which copies the top-level value as a dictionary without testing
    // it.
    if (!IsDictionary(top.Get()))
        return rule.whenPathMissing;
    std::vector<DictionaryHolder> levels;
    if (!CopyLevels(top.Get(), components, levels))
        return rule.whenPathMissing;
    CFHolder<CFStringRef> nameString(CFStringCreateFromUnits(name));
    if (rule.entryMustExist && !CFDictionaryContainsKey(levels.back().Get(), nameString.Get()))
        return kPreferencePathMissing;
    if (!lock.IsLocked())
        return E_FAIL;
    CFDictionaryRemoveValue(levels.back().Get(), nameString.Get());
    // The removal is made in the innermost copy, and relinking carries it up to the top-level
    // value that is written.
    Relink(components, levels);
    store.Set(components[0], levels.front().Get());
    return store.Synchronize();
}

} // namespace

LONG DeletePreference(LONG root, CAtlString keyPath, CAtlString valueName, CAtlString domain)
{
    // A missing key gives kPreferenceKeyMissing; an absent value under an existing key is not an
    // error.
    return RemoveEntry(root, Normalise(ToUnits(keyPath)), ToUnits(valueName), domain,
                       tagREMOVAL{kPreferenceKeyMissing, false});
}

LONG RecursivePreferenceDelete(LONG root, CAtlString keyPath, CAtlString domain)
{
    // The key is the last component of the path, removed from its parent.
    const Units path = Normalise(ToUnits(keyPath));
    const size_t split = path.rfind(u'\\');
    // "A\B\C" removes C from A\B. "A", having no separator, removes the top-level key A from the
    // domain, and that succeeds whether or not A exists.
    const Units parent = split == Units::npos ? Units() : path.substr(0, split);
    const Units last = split == Units::npos ? path : path.substr(split + 1);
    // A missing parent counts as already deleted (S_OK), while a missing last key under an
    // existing parent gives kPreferencePathMissing.
    return RemoveEntry(root, parent, last, domain, tagREMOVAL{S_OK, true});
}

std::vector<CAtlString> ListPreferenceNames(LONG root, CAtlString keyPath, CAtlString domain)
{
    std::vector<CAtlString> names;
    const Units path = Normalise(ToUnits(keyPath));
    const LONG effectiveRoot = EffectiveRoot(root, path);
    const std::vector<Units> components = Components(path);
    if (components.empty())
        return names;
    const ScopedDomain store(domain, effectiveRoot);
    CFHolder<CFTypeRef> top = store.Copy(components[0]);
    if (!IsDictionary(top.Get()))
        return names;
    CFTypeRef level = top.Get();
    for (size_t k = 1; k < components.size(); ++k) {
        level = EntryOf(static_cast<CFDictionaryRef>(level), components[k]);
        if (!IsDictionary(level))
            return names;
    }
    const auto dictionary = static_cast<CFDictionaryRef>(level);
    // The buffer is sized from the count, and passing null for the values asks
    // CFDictionaryGetKeysAndValues for keys only.
    std::vector<CFTypeRef> keys(static_cast<size_t>(CFDictionaryGetCount(dictionary)));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
    for (CFTypeRef key : keys)
        names.push_back(FromUnits(CFStringCopyUnits(static_cast<CFStringRef>(key))));
    return names;
}

int GetDirCountFromPath(CAtlString keyPath)
{
    // Empty components count too: "/A//B/" gives 3.
    return static_cast<int>(Components(Normalise(ToUnits(keyPath))).size());
}

CAtlString GetPreferenceNameFromPath(CAtlString keyPath, int n)
{
    const std::vector<Units> components = Components(Normalise(ToUnits(keyPath)));
    // n is 1-based; 0, a negative n or one past the last component gives an empty string.
    if (n < 1 || static_cast<size_t>(n) > components.size())
        return CAtlString();
    return FromUnits(components[static_cast<size_t>(n) - 1]);
}

CAtlString ExtractMacPreferencePathFromFullPath(CAtlString fullPath)
{
    Units path = Normalise(ToUnits(fullPath));
    const std::vector<Units> components = Components(path);
    // The prefix is removed only when the first component is exactly "SOFTWARE", compared with
    // case.
    if (!components.empty() && components[0] == u"SOFTWARE") {
        const Units prefix = u"SOFTWARE\\Quarnholt.\\";
        // After an erase the search resumes at the same position, since the following text has
        // moved there; repeated prefixes are all removed.
        for (size_t found = path.find(prefix); found != Units::npos; found = path.find(prefix, found))
            path.erase(found, prefix.size());
    }
    return FromUnits(path);
}

bool IsADictionaryType(CFTypeRef object)
{
    return IsDictionary(object);
}

namespace {

bool MakeFolders(const std::string& folder)
{
    // Each prefix up to a "/" is made in turn, and the search starts at 1 so that the root "/" is
    // not one. "/h/u/d" makes "/h", then "/h/u", then "/h/u/d" once position is npos.
    for (size_t position = folder.find('/', 1);; position = folder.find('/', position + 1)) {
        const std::string part = folder.substr(0, position);
        // A part that already exists is accepted; new folders get mode 0700.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (position == std::string::npos)
            break;
    }
    struct stat info
    {};
    // Catches a path that exists as a file, for which mkdir also reports EEXIST.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EqualNoCase(const Units& a, const char16_t* b)
{
    const Units other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folding is per UTF-16 unit, so strings of different unit counts never match.
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(other[i], U_FOLD_CASE_DEFAULT))
            return false;
    }
    return true;
}

Units WidenUTF8(const std::string& text)
{
    CFHolder<CFStringRef> string(CFStringCreateFromUTF8(text));
    return CFStringCopyUnits(string.Get());
}

} // namespace

CAtlString GetPreferenceApplicationPath(CAtlString productName)
{
    const char* home = std::getenv("HOME");
    // With HOME unset the home folder is empty, and the fallback becomes "/.local/share" from the
    // root.
    const std::string homeFolder = home != nullptr ? home : "";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string supportFolder =
        (dataHome != nullptr && dataHome[0] == '/') ? std::string(dataHome) : homeFolder + "/.local/share";

    // Only the application-support folder itself is created; when it cannot
    // be, the path under the home folder is given without creating anything.
    Units path = WidenUTF8(supportFolder);
    if (supportFolder.empty() || supportFolder[0] != '/' || !MakeFolders(supportFolder))
        path = WidenUTF8(homeFolder + "/.local/share");
    path += u"/Quarnholt";

    struct ProductFolder
    {
        const char16_t* name;
        const char16_t* folder;
    };
    // Known names, matched without case, get their folder's fixed spelling, so "shared" gives
    // "/Shared". Any other name is used as given after a "/".
    static const ProductFolder kProducts[] = {
        {u"keelbar", u"/Kelbar"},
        {u"Shared", u"/Shared"},
        {u"ORVEL Board Software", u"/ORVEL Board Software"},
        {u"Tesselmap", u"/Tesselmap"},
        {u"ORVEL Vantrica", u"/ORVEL Vantrica"},
    };
    const Units name = ToUnits(productName);
    Units folder = u"/" + name;
    for (const auto& product : kProducts) {
        if (EqualNoCase(name, product.name)) {
            folder = product.folder;
            break;
        }
    }
    return FromUnits(path + folder + u"/");
}
