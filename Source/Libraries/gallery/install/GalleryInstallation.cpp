#include "gallery/install/GalleryInstallation.h"

#include "foundation/FilePathText.h"
#include "foundation/WideCString.h"
#include "gallery/install/GalleryDownloader.h"
#include "gallery/text/GalleryEncoding.h"
#include "gallery/install/GalleryInstallationItem.h"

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

bool IsSchemeCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' ||
           c == u'-' || c == u'.';
}

} // namespace

void CGalleryInstallationMetaObserver::InstallationProgress(eGalleryInstallationProgress kind,
                                                            CGalleryInstallationItem* item, const char16_t* text,
                                                            int value, int percent)
{
    if (m_pObserver == nullptr)
        return;
    m_lastKind = kind;
    if (kind == eGalleryInstallationProgressDownloading) {
        m_pLastItem = item;
        m_lastText = text == nullptr ? CAtlString() : CAtlString(text);
        m_lastValue = value;
        m_lastPercent = percent;
    }
    m_pObserver->InstallationProgress(kind, item, text, value, percent);
}

unsigned long CGalleryInstallationMetaObserver::OnProgress(unsigned long done, unsigned long total,
                                                           unsigned long /*unused*/, const char16_t* /*text*/)
{
    if (m_pObserver == nullptr)
        return 0;
    const int percentage = total == 0 ? 0 : int(double(done) * 100.0 / double(total));
    m_pObserver->InstallationProgress(m_lastKind, m_pLastItem, m_lastText.GetString(), percentage, m_lastPercent);
    return 0;
}

int CGalleryInstallation::CompareVersions(const char16_t* a, const char16_t* b)
{
    return ucacmp(a == nullptr ? u"" : a, b == nullptr ? u"" : b);
}

bool CGalleryInstallation::IsBaseUrl(const char16_t* text)
{
    if (text == nullptr)
        return true;
    const char16_t* at = text;
    while (IsSchemeCharacter(*at))
        ++at;
    return at[0] == u':' && at[1] == u'/' && at[2] == u'/';
}

HRESULT CGalleryInstallation::Download(const CAtlString& url, const COrvelFilePath& path, const char16_t* text,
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

HRESULT CGalleryInstallation::Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                       COrvelFilePath& path, bool& downloaded,
                                       CGalleryInstallationMetaObserver* relay, CGalleryInstallationItem* item,
                                       int percent, uint64_t limit)
{
    if (base == nullptr || name == nullptr || folder == nullptr)
        return E_INVALIDARG;
    // The name comes from a catalogue: it must not lead out of the folder.
    if (!CGalleryInstallationItem::IsPlainFileName(CAtlString(name)))
        return E_INVALIDARG;
    if (IsBaseUrl(base)) {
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

HRESULT CGalleryInstallation::Download(const char16_t* base, const char16_t* name, const char16_t* folder,
                                       COrvelFilePath& path, bool& downloaded, IGalleryInstallationObserver* observer,
                                       CGalleryInstallationItem* item, int percent, uint64_t limit)
{
    CGalleryInstallationMetaObserver relay(observer);
    return Download(base, name, folder, path, downloaded, &relay, item, percent, limit);
}

HRESULT CGalleryInstallation::SetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                                   const CAtlString& userName,
                                                                   const CAtlString& password)
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    Credential& credential = RememberedCredentials()[{CredentialTextOf(origin), CredentialTextOf(realm)}];
    WipeText(credential.first);
    WipeText(credential.second);
    credential = {CredentialTextOf(userName), CredentialTextOf(password)};
    return S_OK;
}

bool CGalleryInstallation::GetDownloadAuthenticationInformation(const CAtlString& origin, const CAtlString& realm,
                                                                CAtlString& userName, CAtlString& password)
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    const auto found = RememberedCredentials().find({CredentialTextOf(origin), CredentialTextOf(realm)});
    if (found == RememberedCredentials().end()) {
        userName = CAtlString();
        password = CAtlString();
        return false;
    }
    userName = CAtlString(found->second.first.c_str(), int(found->second.first.size()));
    password = CAtlString(found->second.second.c_str(), int(found->second.second.size()));
    return true;
}

void CGalleryInstallation::ClearDownloadAuthenticationInformation()
{
    const std::lock_guard<std::mutex> lock(g_credentialMutex);
    for (auto& [key, credential] : RememberedCredentials()) {
        WipeText(credential.first);
        WipeText(credential.second);
    }
    RememberedCredentials().clear();
}

bool CGalleryInstallation::GetPromptForDownloadAuthenticationInformation()
{
    return g_promptForCredentials.load();
}

void CGalleryInstallation::SetPromptForDownloadAuthenticationInformation(bool prompt)
{
    g_promptForCredentials.store(prompt);
}

void CGalleryInstallation::SetDownloadIdleLimit(double seconds)
{
    g_idleLimit.store(seconds > 0 ? seconds : kGalleryDownloadIdleSeconds);
}

double GalleryDownloadIdleLimit()
{
    return g_idleLimit.load();
}
