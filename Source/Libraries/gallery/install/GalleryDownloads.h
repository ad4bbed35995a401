// The gallery's downloads: the entry points that fetch a file from a
// content server (or point at it in a content folder), reporting through
// an installation's relay, and the credentials remembered for servers that
// ask for them.
//
// A transfer speaks "http" and "https" only, follows no redirect (a 3xx
// answer fails), stores the body as received (no content decoding), fails
// on any status but 2xx, and gives up when no byte came for
// kGalleryDownloadIdleSeconds. Every transfer has a size limit: a length
// announced above it is refused before the body, a body that grows past it
// is cut off. The file is written under a temporary name in its folder and
// takes its own name only when whole, so a failed transfer leaves nothing.
//
// A server that asks for a user name and password (HTTP Basic) is answered
// with the credentials remembered for its origin (scheme, host and port)
// and realm, or the user is asked through the installed
// IGalleryCredentialPrompt. Credentials are only ever sent to the origin
// they were given for, are kept in memory only, and are all forgotten after
// a failed transfer, so that the next challenge asks the user again.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <cstdint>

class CGalleryInstallationItem;
class CGalleryInstallationMetaObserver;
class IGalleryInstallationObserver;

// The largest catalogue, link list or page template fetched.
constexpr uint64_t kGalleryDownloadSmallLimit = 16ull << 20;
// The largest content pack fetched.
constexpr uint64_t kGalleryDownloadLargeLimit = 2ull << 30;
// A transfer that receives nothing for this long fails.
constexpr double kGalleryDownloadIdleSeconds = 60.0;

// How the program asks the user for a server's user name and password.
class IGalleryCredentialPrompt
{
public:
    virtual ~IGalleryCredentialPrompt() = default;
    // Shows the prompt with proposedUserName filled in and waits for the
    // answer, whatever thread it is called on: true with the texts entered
    // when the user confirmed, false when the user cancelled.
    virtual bool AskForCredentials(const CAtlString& proposedUserName, CAtlString& userName, CAtlString& password) = 0;
};

// Makes prompt the way the user is asked (null: nobody is asked, and a
// server that wants credentials nobody remembered fails the transfer).
void SetGalleryCredentialPrompt(IGalleryCredentialPrompt* prompt);

// The download entry points and the remembered credentials, shared by
// every installation and the online-resources page.
class CGalleryDownloads
{
public:
    // Fetches url into path. With a relay, the download (text, item,
    // percent) is announced with value 0 before and 100 after, and the
    // transfer's percentages go between. S_OK; E_ABORT when the relay's
    // installation was cancelled; else E_FAIL (also for an address of
    // another scheme and a folder that cannot be written).
    [[nodiscard]] static HRESULT Download(const CAtlString& url, const COrvelFilePath& path, const char16_t* text,
                                          CGalleryInstallationMetaObserver* relay, CGalleryInstallationItem* item,
                                          int percent, uint64_t limit = kGalleryDownloadSmallLimit);
    // Fetches the file name from base into folder when base is a server
    // address (the name percent-encoded in the address, stored under its
    // own name; downloaded tells whether it succeeded), or points path at
    // base/name when base is a folder (downloaded false, nothing copied).
    // E_INVALIDARG for a null argument or a name that is not a plain file
    // name.
    [[nodiscard]] static HRESULT Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                          COrvelFilePath& path, bool& downloaded,
                                          CGalleryInstallationMetaObserver* relay, CGalleryInstallationItem* item,
                                          int percent, uint64_t limit = kGalleryDownloadSmallLimit);
    // The same, reporting to observer through a relay of its own.
    [[nodiscard]] static HRESULT Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                          COrvelFilePath& path, bool& downloaded,
                                          IGalleryInstallationObserver* observer, CGalleryInstallationItem* item,
                                          int percent, uint64_t limit = kGalleryDownloadSmallLimit);

    // The credentials for a server's origin ("scheme://host:port") and
    // realm: remembered copies of both texts; false (and empty texts) when
    // none are remembered.
    [[nodiscard]] static HRESULT SetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                                      const CAtlString& userName,
                                                                      const CAtlString& password);
    static bool GetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                     CAtlString& userName, CAtlString& password);
    // Forgets every remembered credential, its texts overwritten first.
    static void ClearDownloadAuthenticationInformation();
    // Whether the user may be asked (true at start).
    static bool GetPromptForDownloadAuthenticationInformation();
    static void SetPromptForDownloadAuthenticationInformation(bool prompt);

    // The idle limit of later transfers (tests shorten it); a value not
    // above 0 restores kGalleryDownloadIdleSeconds.
    static void SetDownloadIdleLimit(double seconds);
};
