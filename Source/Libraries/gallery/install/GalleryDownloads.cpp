/*
 * Holds the gallery's download entry points and the settings the transfer reads. The Download
 * overloads all lead to the one taking a URL and a path, which wraps GalleryDownloadFile in
 * progress reports. The overload taking a name first decides whether anything is fetched at all.
 * Remembered credentials live in one process-wide map keyed by origin and realm; every access
 * takes g_credentialMutex, and every replaced secret is overwritten first. The prompt switch and
 * idle limit are atomics, readable from any thread.
 */
#include "gallery/install/GalleryDownloads.h"

#include "foundation/FilePathText.h"
#include "gallery/install/GalleryDownloader.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationItem.h"
#include "gallery/text/GalleryEncoding.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Remembered credentials by (origin, realm): user name and password.
using CredentialKey = std::pair<std::u16string, std::u16string>;
using Credential = std::pair<std::u16string, std::u16string>;

std::mutex g_credentialMutex;
// A function-local static is built on first use, so no other static's initialization order
// matters; it is only touched under g_credentialMutex.
std::map<CredentialKey, Credential>& RememberedCredentials()
{
    static std::map<CredentialKey, Credential> credentials;
    return credentials;
}

std::atomic<bool> g_promptForCredentials{true};
std::atomic<double> g_idleLimit{kGalleryDownloadIdleSeconds};

std::u16string CredentialTextOf(const CAtlString& text)
{
    return std::u16string(text.GetString(), size_t(text.GetLength()));
}

void WipeText(std::u16string& text)
{
    volatile char16_t* units = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        units[i] = 0;
    text.clear();
}

} // namespace

// The 0 and 100 reports bracket the transfer; 100 is sent on failure as well.
HRESULT CGalleryDownloads::Download(const CAtlString& url, const COrvelFilePath& path, const char16_t* text,
                                    CGalleryInstallationMetaObserver* relay, CGalleryInstallationItem* item,
                                    int percent, uint64_t limit)
{
    if (relay != nullptr)
        relay->InstallationProgress(eGalleryInstallationProgressDownloading, item, text, 0, percent);
    const HRESULT hr = GalleryDownloadFile(FilePathText::ToUtf8(url.GetString()),
                                           FilePathText::ToUtf8(path.GetFilePathString().GetString()), relay, limit);
    if (relay != nullptr)
        relay->InstallationProgress(eGalleryInstallationProgressDownloading, item, text, 100, percent);
    return hr;
}

// When base is a base URL the file is fetched into folder; otherwise base is taken as a local
// folder, path points into it, nothing is fetched and S_OK comes back.
HRESULT CGalleryDownloads::Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                    COrvelFilePath& path, bool& downloaded, CGalleryInstallationMetaObserver* relay,
                                    CGalleryInstallationItem* item, int percent, uint64_t limit)
{
    if (base == nullptr || name == nullptr || folder == nullptr)
        return E_INVALIDARG;
    // The name comes from a catalogue: it must not lead out of the folder.
    if (!CGalleryInstallationItem::IsPlainFileName(CAtlString(name)))
        return E_INVALIDARG;
    if (CGalleryInstallation::IsBaseUrl(base)) {
        // The name is percent-encoded in the URL but kept as written in the local path.
        const CAtlString url = CAtlString(base) + u"/" + CGalleryEncoding::EncodeFileURI(name, u"", u'%');
        path = COrvelFilePath(CAtlString(folder) + u"/" + name);
        const HRESULT hr = Download(url, path, name, relay, item, percent, limit);
        downloaded = SUCCEEDED(hr);
        return hr;
    }
    path = COrvelFilePath(CAtlString(base) + u"/" + name);
    downloaded = false;
    return S_OK;
}

// The relay lives only for this call and wraps observer for the transfer.
HRESULT CGalleryDownloads::Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                    COrvelFilePath& path, bool& downloaded, IGalleryInstallationObserver* observer,
                                    CGalleryInstallationItem* item, int percent, uint64_t limit)
{
    CGalleryInstallationMetaObserver relay(observer);
    return Download(base, name, folder, path, downloaded, &relay, item, percent, limit);
}

HRESULT CGalleryDownloads::SetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                                const CAtlString& userName, const CAtlString& password)
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    // operator[] inserts an empty entry when the key is new; an existing one has its old secrets
    // wiped before they are replaced.
    Credential& credential = RememberedCredentials()[{CredentialTextOf(origin), CredentialTextOf(realm)}];
    WipeText(credential.first);
    WipeText(credential.second);
    credential = {CredentialTextOf(userName), CredentialTextOf(password)};
    return S_OK;
}

bool CGalleryDownloads::GetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                             CAtlString& userName, CAtlString& password)
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    const auto found = RememberedCredentials().find({CredentialTextOf(origin), CredentialTextOf(realm)});
    if (found == RememberedCredentials().end()) {
        // On a miss both outputs are emptied, so a prompt fed from them starts blank.
        userName = CAtlString();
        password = CAtlString();
        return false;
    }
    userName = CAtlString(found->second.first.c_str(), int(found->second.first.size()));
    password = CAtlString(found->second.second.c_str(), int(found->second.second.size()));
    return true;
}

// Called after every failed download, so a refused password is not kept for the next one.
void CGalleryDownloads::ClearDownloadAuthenticationInformation()
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    for (auto& [key, credential] : RememberedCredentials()) {
        WipeText(credential.first);
        WipeText(credential.second);
    }
    RememberedCredentials().clear();
}

bool CGalleryDownloads::GetPromptForDownloadAuthenticationInformation()
{
    return g_promptForCredentials.load();
}

void CGalleryDownloads::SetPromptForDownloadAuthenticationInformation(bool prompt)
{
    g_promptForCredentials.store(prompt);
}

void CGalleryDownloads::SetDownloadIdleLimit(double seconds)
{
    // Zero or a negative value restores the default: SetDownloadIdleLimit(0) makes the limit
    // kGalleryDownloadIdleSeconds.
    g_idleLimit.store(seconds > 0 ? seconds : kGalleryDownloadIdleSeconds);
}

double GalleryDownloadIdleLimit()
{
    return g_idleLimit.load();
}
