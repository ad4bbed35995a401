// Preferences of our Core Foundation-style layer: per application domain,
// one XML property-list file per scope.
//
//   current user (any host)   $XDG_CONFIG_HOME/<domain>.plist   (default ~/.config)
//   any user (current host)   $VANTRICA_SYSTEM_PREFS/<domain>.plist (default /etc/xdg)
//
// A scope is chosen by its user: kCFPreferencesCurrentUser reaches the first
// file and kCFPreferencesAnyUser the second, whatever the host. Values set
// are pending in this process until CFPreferencesSynchronize writes them:
// under an advisory lock (flock on "<file>.lock" beside the file) the file
// is read again, the pending top-level keys are applied, and the result is
// written to a temporary file in the same folder, flushed and renamed over
// the old one, so changes of other processes to other keys are kept and a
// failed write leaves the old file whole.
#pragma once

#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFString.h"

#include <string>

extern const CFStringRef kCFPreferencesCurrentApplication;
extern const CFStringRef kCFPreferencesAnyUser;
extern const CFStringRef kCFPreferencesCurrentUser;
extern const CFStringRef kCFPreferencesAnyHost;
extern const CFStringRef kCFPreferencesCurrentHost;

// The value of a top-level key of the domain in the given scope, with a new
// reference; null when there is none or the domain name cannot be a file
// name.
CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName);
// Sets (or, with a null value, removes) a top-level key; it reaches the file
// with the next CFPreferencesSynchronize of the same scope.
void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID, CFStringRef userName,
                           CFStringRef hostName);
// Writes the pending changes of the scope; false when they could not be
// written (they stay pending then).
Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);

// The file that holds a domain's scope; empty for a domain name that cannot
// be a file name (empty, ".", "..", or holding "/" or a zero unit).
std::string CFPreferencesGetStorePath(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);

// Holds the scope's advisory lock for a whole read-modify-write of a caller,
// so that another process cannot change the file between the caller's read
// and its synchronisation. Nests within one process (the synchronisation
// takes the same lock again).
class CFPreferencesScopeLock
{
public:
    CFPreferencesScopeLock(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);
    ~CFPreferencesScopeLock();
    CFPreferencesScopeLock(const CFPreferencesScopeLock&) = delete;
    CFPreferencesScopeLock& operator=(const CFPreferencesScopeLock&) = delete;

    bool IsLocked() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// Drops the pending changes of one scope, so that its reads answer what the
// file holds again (after a synchronisation that failed, for a caller whose
// changes must be stored or not happen at all).
void CFPreferencesDiscardPendingChanges(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);
// Drops every pending change of this process (tests start clean with it).
void CFPreferencesResetPendingChanges();
