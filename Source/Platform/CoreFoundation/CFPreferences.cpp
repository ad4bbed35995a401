// Preference files: locking, reading, atomic rewriting.
#include "CoreFoundation/CFPreferences.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFHolder.h"
#include "CoreFoundation/CFStringUTF8.h"

#include "Base/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Constant strings, made once and never released.
CFStringRef MakeConstant(const char16_t* text)
{
    return CFStringCreateFromUnits(text);
}

} // namespace

// Scope arguments are matched by text through SameText, so a caller's own string with the same
// units selects the same scope as these objects.
const CFStringRef kCFPreferencesCurrentApplication = MakeConstant(u"kCFPreferencesCurrentApplication");
const CFStringRef kCFPreferencesAnyUser = MakeConstant(u"kCFPreferencesAnyUser");
const CFStringRef kCFPreferencesCurrentUser = MakeConstant(u"kCFPreferencesCurrentUser");
const CFStringRef kCFPreferencesAnyHost = MakeConstant(u"kCFPreferencesAnyHost");
const CFStringRef kCFPreferencesCurrentHost = MakeConstant(u"kCFPreferencesCurrentHost");

namespace {

// Changes set but not yet synchronised, keyed by store path; a held null marks a key to remove.
struct PendingStore
{
    // Key units -> new value (null: remove the key).
    std::map<std::u16string, CFHolder<CFTypeRef>> changes;
};

struct HeldLock
{
    int fd = -1;
    int depth = 0;
};

// One mutex guards both the pending stores and the held locks. Function-local statics make each
// exist on first use.
std::mutex& StateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, PendingStore>& PendingStores()
{
    static std::map<std::string, PendingStore> stores;
    return stores;
}

std::map<std::string, HeldLock>& HeldLocks()
{
    static std::map<std::string, HeldLock> locks;
    return locks;
}

std::string EnvironmentFolder(const char* variable, const std::string& fallback)
{
    const char* value = std::getenv(variable);
    // Relative values are ignored, as the base-directory rules ask.
    if (value != nullptr && value[0] == '/')
        return value;
    return fallback;
}

// An absolute XDG_CONFIG_HOME wins; otherwise HOME followed by "/.config".
std::string UserFolder()
{
    const char* home = std::getenv("HOME");
    return EnvironmentFolder("XDG_CONFIG_HOME", std::string(home != nullptr ? home : "") + "/.config");
}

std::string MachineFolder()
{
    return EnvironmentFolder("VANTRICA_SYSTEM_PREFS", "/etc/xdg");
}

// The domain name becomes a single path component, so names that would leave the folder or split
// into folders are refused.
bool IsFileName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    return name.find(u'/') == std::u16string::npos && name.find(u'\0') == std::u16string::npos;
}

bool SameText(CFStringRef a, CFStringRef b)
{
    return a != nullptr && b != nullptr && CFStringCopyUnits(a) == CFStringCopyUnits(b);
}

// Creates each prefix in turn. For "/a/b": find from 1 gives 2, so "/a"; the next find gives npos,
// so the whole "/a/b", and the loop ends. Existing folders are accepted, new ones get mode 0700,
// and the final stat confirms a directory.
bool MakeFolders(const std::string& folder)
{
    std::string path;
    size_t position = 0;
    while (position != std::string::npos) {
        position = folder.find('/', position + 1);
        path = folder.substr(0, position);
        if (path.empty())
            continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info
    {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path)
{
    // Store paths always contain "/", so this drops only the file name.
    return path.substr(0, path.rfind('/'));
}

// A missing file counts as success with exists false, so a store never written starts empty. Any
// other open or read failure is reported, and reads cut by a signal are retried.
bool ReadWholeFile(const std::string& path, std::string& text, bool& exists)
{
    text.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// The file's top-level dictionary; an empty one for a missing or empty file;
// null when the file cannot be read or is not a dictionary property list.
CFHolder<CFMutableDictionaryRef> LoadStore(const std::string& path)
{
    std::string text;
    bool exists = false;
    if (!ReadWholeFile(path, text, exists))
        return CFHolder<CFMutableDictionaryRef>();
    // Whitespace-only text counts as empty: it has no plist root, so parsing it would fail.
    if (!exists || text.find_first_not_of(" \t\r\n") == std::string::npos)
        return CFHolder<CFMutableDictionaryRef>(CFDictionaryCreateMutable(
            kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFHolder<CFTypeRef> parsed(CFPropertyListCreateFromXMLText(text, nullptr));
    if (!parsed || CFGetTypeID(parsed.Get()) != CFDictionaryGetTypeID())
        return CFHolder<CFMutableDictionaryRef>();
    // The parsed dictionary is copied into a mutable one that Synchronize can change, and the
    // holder then releases the parsed original.
    return CFHolder<CFMutableDictionaryRef>(
        CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFDictionaryRef>(parsed.Get())));
}

// Takes the in-process count and the file lock together. On any failure the entry created by
// operator[] is erased, so a later call starts again from depth zero. The lock file sits beside
// the store, so its folder is made first.
bool AcquireLock(const std::string& path)
{
    std::lock_guard<std::mutex> guard(StateMutex());
    HeldLock& held = HeldLocks()[path];
    if (held.depth > 0) {
        ++held.depth;
        return true;
    }
    if (!MakeFolders(FolderOf(path))) {
        HeldLocks().erase(path);
        return false;
    }
    const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        HeldLocks().erase(path);
        return false;
    }
    int result;
    do {
        // The wait for the exclusive lock is retried when a signal interrupts it.
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        HeldLocks().erase(path);
        return false;
    }
    held.fd = fd;
    held.depth = 1;
    return true;
}

void ReleaseLock(const std::string& path)
{
    std::lock_guard<std::mutex> guard(StateMutex());
    auto found = HeldLocks().find(path);
    if (found == HeldLocks().end())
        return;
    // Only the outermost release unlocks and closes the file. An unmatched release finds no entry
    // and does nothing.
    if (--found->second.depth > 0)
        return;
    ::flock(found->second.fd, LOCK_UN);
    ::close(found->second.fd);
    HeldLocks().erase(found);
}

} // namespace

std::string CFPreferencesGetStorePath(CFStringRef applicationID, CFStringRef userName, CFStringRef)
{
    // The user argument alone picks the folder; the host argument is not used.
    if (applicationID == nullptr || !IsFileName(CFStringCopyUnits(applicationID)))
        return std::string();
    std::string folder;
    if (SameText(userName, kCFPreferencesCurrentUser))
        folder = UserFolder();
    else if (SameText(userName, kCFPreferencesAnyUser))
        folder = MachineFolder();
    else
        return std::string();
    // For example, domain "app" in the current-user scope, with XDG_CONFIG_HOME unset and HOME
    // "/home/u", gives "/home/u/.config/app.plist".
    return folder + "/" + CFStringCopyUTF8(applicationID) + ".plist";
}

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName)
{
    const std::string path = CFPreferencesGetStorePath(applicationID, userName, hostName);
    if (path.empty() || key == nullptr)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(StateMutex());
        const auto store = PendingStores().find(path);
        if (store != PendingStores().end()) {
            // A pending change, including a pending removal, wins over the file, so this process
            // reads its own sets before synchronising.
            const auto change = store->second.changes.find(CFStringCopyUnits(key));
            if (change != store->second.changes.end())
                return CFRetain(change->second.Get());
        }
    }
    // Otherwise the file is read afresh on every call, without the lock, so values written by
    // other processes show up.
    CFHolder<CFMutableDictionaryRef> stored = LoadStore(path);
    if (!stored)
        return nullptr;
    // The loaded dictionary is released with its holder; the retain gives the caller a reference
    // that outlives it.
    return CFRetain(CFDictionaryGetValue(stored.Get(), key));
}

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID, CFStringRef userName,
                           CFStringRef hostName)
{
    const std::string path = CFPreferencesGetStorePath(applicationID, userName, hostName);
    if (path.empty() || key == nullptr)
        return;
    std::lock_guard<std::mutex> guard(StateMutex());
    // Setting the same key again replaces the earlier pending value and releases its reference.
    PendingStores()[path].changes[CFStringCopyUnits(key)] = CFHolder<CFTypeRef>(CFRetain(value));
}

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName)
{
    const std::string path = CFPreferencesGetStorePath(applicationID, userName, hostName);
    if (path.empty())
        return false;
    {
        std::lock_guard<std::mutex> guard(StateMutex());
        const auto store = PendingStores().find(path);
        // Nothing pending counts as success, with neither the lock nor the file touched.
        if (store == PendingStores().end() || store->second.changes.empty())
            return true;
    }
    if (!AcquireLock(path))
        return false;
    bool ok = false;
    // The file is read again under the lock, so keys written by other processes since the last
    // read are kept. If it cannot be read or parsed, nothing is written and the changes stay
    // pending.
    CFHolder<CFMutableDictionaryRef> stored = LoadStore(path);
    if (stored) {
        std::map<std::u16string, CFHolder<CFTypeRef>> changes;
        {
            std::lock_guard<std::mutex> guard(StateMutex());
            // The changes are moved out before the write, so other threads can keep setting values
            // meanwhile; those go into a fresh pending entry.
            changes = std::move(PendingStores()[path].changes);
            PendingStores().erase(path);
        }
        for (const auto& [name, value] : changes) {
            CFHolder<CFStringRef> keyString(CFStringCreateFromUnits(name));
            if (value)
                CFDictionarySetValue(stored.Get(), keyString.Get(), value.Get());
            else
                CFDictionaryRemoveValue(stored.Get(), keyString.Get());
        }
        // No text: the store would nest deeper than it could be read back.
        const std::string text = CFPropertyListCreateXMLText(stored.Get());
        ok = !text.empty() && PlatformFiles::ReplaceWholeFile(path, text.data(), text.size()) == 0;
        if (!ok) {
            // Keep the changes pending so that a later synchronisation can
            // still write them; newer changes made meanwhile win.
            std::lock_guard<std::mutex> guard(StateMutex());
            auto& pending = PendingStores()[path].changes;
            // try_emplace keeps any value set for the same key during the failed write, so it is
            // not overwritten by the older one.
            for (auto& [name, value] : changes)
                pending.try_emplace(name, std::move(value));
        }
    }
    ReleaseLock(path);
    return ok;
}

CFPreferencesScopeLock::CFPreferencesScopeLock(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName)
{
    std::string path = CFPreferencesGetStorePath(applicationID, userName, hostName);
    // On failure m_path stays empty, so IsLocked reports false and the destructor releases
    // nothing.
    if (!path.empty() && AcquireLock(path))
        m_path = std::move(path);
}

CFPreferencesScopeLock::~CFPreferencesScopeLock()
{
    if (!m_path.empty())
        ReleaseLock(m_path);
}

void CFPreferencesDiscardPendingChanges(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName)
{
    const std::string path = CFPreferencesGetStorePath(applicationID, userName, hostName);
    std::lock_guard<std::mutex> guard(StateMutex());
    // A domain that cannot be a file name gives an empty path, under which nothing is ever stored,
    // so the erase then does nothing.
    PendingStores().erase(path);
}

void CFPreferencesResetPendingChanges()
{
    std::lock_guard<std::mutex> guard(StateMutex());
    PendingStores().clear();
}
