/*
 * Builds the online-resources page on a worker thread and hands the window its address. GetUrl
 * decides under m_mutex whether the cached page is still valid, whether a build is running or a
 * recent failure should be answered again, and otherwise starts ThreadProc. ThreadProc calls
 * ParseXml, which uses MakePage to fetch the template and the optional link list into private
 * temporary files. ParseXml then writes the page to a new private file and publishes its path,
 * expiry and file address. m_bBuilding, set by GetUrl and cleared at the very end of ThreadProc,
 * keeps builds from overlapping; the page-address overrides and the clock are process-wide
 * statics.
 */
#include "gallery/install/GalleryOnlineResources.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "foundation/WholeFile.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/text/GalleryMemory.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/install/GalleryOnlineResourcesList.h"

#include <string>

namespace {

// A clock set by tests; null means Now falls back to the system time.
std::atomic<time_t (*)()> g_onlineResourcesClock{nullptr};

std::mutex g_pageUrlsMutex;
CAtlString g_educationPageUrl;
CAtlString g_corporatePageUrl;

// A new empty file of the process's private temporary folder, made
// exclusively; the empty path when none can be made.
COrvelFilePath NewPrivatePageFile(const char* extension)
{
    const std::string path = WholeFile::CreatePrivateTempFile("ZRKTemp", extension);
    return path.empty() ? COrvelFilePath() : COrvelFilePath(CAtlString(FilePathText::FromUtf8(path).c_str()));
}

// Fetches url into a new private file: its path, or the empty path (and
// nothing left behind) when the transfer failed with hr.
COrvelFilePath FetchPrivateFile(const CAtlString& url, const char* extension, HRESULT& hr)
{
    COrvelFilePath path = NewPrivatePageFile(extension);
    if (path.IsEmptyPath()) {
        hr = E_FAIL;
        return path;
    }
    // A failed transfer deletes the file it was writing to, so the caller gets either a path or
    // the empty path together with a failing hr.
    hr = CGalleryDownloads::Download(url, path, nullptr, nullptr, nullptr, 0, kGalleryDownloadSmallLimit);
    if (FAILED(hr)) {
        IgnoreResult(CFileManipulator::DeleteFile(path), "a file the transfer left is in the private folder");
        return COrvelFilePath();
    }
    return path;
}

} // namespace

CAtlString CGallery::GetOrvelOnlineResourcesURL()
{
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "without records the corporate page is shown");
    bool education = false;
    // The loop stops at the first team-content record whose name matches the download server host,
    // ignoring case; any such record selects the education page, and otherwise the corporate page
    // is used.
    for (UINT i = 0; i < records.GetCount() && !education; ++i)
        education = records[i].m_name.CompareNoCase(CGalleryOnlineResources::DownloadServerHost) == 0;
    CAtlString educationUrl, corporateUrl;
    CGalleryOnlineResources::GetPageUrls(educationUrl, corporateUrl);
    CAtlString url = education ? educationUrl : corporateUrl;
    CAtlString language;
    {
        const CGalleryLockScope lock;
        language = CGallery::GetCurrentLanguage();
    }
    // For example, an address ending "/%LANG%/index.htm" with current language "de" becomes
    // "/de/index.htm"; "%VER%" becomes a fixed text.
    url.Replace(u"%LANG%", language.GetString());
    url.Replace(u"%VER%", u"9.5");
    return url;
}

CGalleryOnlineResources::CGalleryOnlineResources() : CGalleryObject{nullptr, eGalleryObjectOnlineResources}
{}

CGalleryOnlineResources::~CGalleryOnlineResources()
{
    // Join comes first, so a running build has finished before Clear deletes the page.
    Join();
    Clear();
}

void CGalleryOnlineResources::Clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only a built page is deleted; m_pagePath is kept as it was.
    if (!m_bPageBuilt)
        return;
    IgnoreResult(CFileManipulator::DeleteFile(m_pagePath), "a page left behind goes with the private folder");
    m_bPageBuilt = false;
    m_url.Empty();
}

CAtlString CGalleryOnlineResources::GetUrl()
{
    // The preference and the clock are read before the mutex is taken.
    const CAtlString listUrl = ReadListUrl();
    const time_t now = Now();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The cached page is reused only when all four conditions hold; with m_expires 1000, a call at
    // 999 reuses it and a call at 1000 rebuilds.
    if (m_bPageBuilt && m_pagePath.FileExists() && m_expires > now && listUrl == m_listUrl)
        return m_url;
    // While a build runs, m_url is empty or holds that build's result, and it is answered as it
    // stands.
    if (m_bBuilding)
        return m_url;
    // For example, after a failed build noted at 100 with RetrySeconds 7, calls at 106 get
    // "about:blank", and a call at 107 starts a new build.
    if (m_url == ErrorUrl && now - m_lastBuild < RetrySeconds)
        return m_url;
    m_url.Empty();
    // The flag is set before unlocking, so a concurrent GetUrl returns at the check above instead
    // of starting a second build.
    m_bBuilding = true;
    lock.unlock();
    // The previous build has done its work; its thread may still be on its
    // way out, and the thread record may hold only one thread.
    Join();
    // A start that fails is recorded like a failed build, so further attempts wait RetrySeconds.
    if (Start(false) != 0) {
        // No thread to build on: a failed build, tried again later.
        lock.lock();
        m_bBuilding = false;
        m_url = ErrorUrl;
        m_lastBuild = Now();
        return m_url;
    }
    // The empty answer stands until the build notifies the observers.
    return CAtlString();
}

long CGalleryOnlineResources::ThreadProc()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bPageBuilt = false;
        m_url.Empty();
    }
    const HRESULT hr = ParseXml();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // On success, ParseXml has already set m_url to the page's file address.
        if (FAILED(hr))
            m_url = ErrorUrl;
        // The time is noted after successful builds too, but GetUrl reads it only when m_url is
        // the error address.
        m_lastBuild = Now();
    }
    // Observers are told before m_bBuilding is cleared, so a GetUrl made from an observer returns
    // the build's result instead of starting a new build.
    CGallery::NotifyObservers(eGalleryNotifyOnlineResourcesReady, this);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bBuilding = false;
    return hr;
}

HRESULT CGalleryOnlineResources::ParseXml()
{
    const CAtlString listUrl = ReadListUrl();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listUrl = listUrl;
        // Zeroing the expiry makes any validity check during the build fail until the new expiry
        // is published.
        m_expires = 0;
    }
    CAtlStringA page;
    time_t expires = 0;
    HRESULT hr = MakePage(listUrl, page, expires);
    if (FAILED(hr))
        return hr;

    // Every build writes its page to a new private file.
    const COrvelFilePath pagePath = NewPrivatePageFile(".html");
    if (pagePath.IsEmptyPath())
        return E_FAIL;
    hr = WholeFile::Replace(FilePathText::ToUtf8(pagePath), page.GetString(), size_t(page.GetLength()));
    if (FAILED(hr)) {
        IgnoreResult(CFileManipulator::DeleteFile(pagePath), "the empty page goes with the private folder");
        return E_FAIL;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_pagePath = pagePath;
    m_expires = expires;
    m_bPageBuilt = true;
    // The page is published only after its file is complete, all under one lock.
    m_url = CGallery::EncodeFileURI(pagePath.GetFilePathString().GetString());
    return S_OK;
}

HRESULT CGalleryOnlineResources::MakePage(const CAtlString& listUrl, CAtlStringA& page, time_t& expires)
{
    HRESULT hr = S_OK;
    // A template that cannot be fetched fails the whole build.
    const COrvelFilePath templatePath = FetchPrivateFile(CGallery::GetOrvelOnlineResourcesURL(), ".html", hr);
    if (FAILED(hr))
        return hr;
    CGalleryMemory* memory = nullptr;
    hr = CGalleryMemory::CreateInstance(templatePath, &memory);
    // The template file is deleted right after loading, whether or not the loading worked.
    IgnoreResult(CFileManipulator::DeleteFile(templatePath), "the template goes with the private folder");
    if (FAILED(hr))
        return hr;
    // The bytes are copied into a string before the memory is released.
    const CAtlStringA pageTemplate(reinterpret_cast<const char*>(memory->GetBase()), int(memory->GetLength()));
    CGalleryMemory::DeleteInstance(&memory);

    // A list that is missing, cannot be fetched or is no RSS 2.0 is no
    // failure: the page shows the links read, or the administrator's notice.
    _GetOnlineResourcesXmlHelper list;
    // DEFAULT_TTL is kept when there is no list address or the list cannot be fetched or read.
    time_t timeToLive = DEFAULT_TTL;
    if (!listUrl.IsEmpty()) {
        HRESULT fetched = S_OK;
        const COrvelFilePath listPath = FetchPrivateFile(listUrl, ".xml", fetched);
        if (SUCCEEDED(fetched)) {
            if (SUCCEEDED(ORVELSax::ReadXmlFile(listPath, &list)))
                timeToLive = list.GetTimeToLive();
            IgnoreResult(CFileManipulator::DeleteFile(listPath), "the list goes with the private folder");
        }
    }
    // For example, with Now() at 1000 and a time to live of 3600, the page expires at 4600.
    expires = Now() + timeToLive;
    page = MakeOnlineResourcesPage(pageTemplate, list.GetLinks());
    return S_OK;
}

COrvelFilePath CGalleryOnlineResources::GetPagePath() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_pagePath;
}

bool CGalleryOnlineResources::IsPageBuilt() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPageBuilt;
}

time_t CGalleryOnlineResources::GetExpires() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_expires;
}

void CGalleryOnlineResources::SetClock(time_t (*clock)())
{
    g_onlineResourcesClock.store(clock);
}

time_t CGalleryOnlineResources::Now()
{
    time_t (*clock)() = g_onlineResourcesClock.load();
    return clock != nullptr ? clock() : time_t(CGalleryMetadata::NowDateTime());
}

void CGalleryOnlineResources::SetPageUrls(const CAtlString& education, const CAtlString& corporate)
{
    const std::lock_guard<std::mutex> lock(g_pageUrlsMutex);
    g_educationPageUrl = education;
    g_corporatePageUrl = corporate;
}

void CGalleryOnlineResources::GetPageUrls(CAtlString& education, CAtlString& corporate)
{
    const std::lock_guard<std::mutex> lock(g_pageUrlsMutex);
    // An empty override falls back to the built-in address.
    education = g_educationPageUrl.IsEmpty() ? CAtlString(EducationPageUrl) : g_educationPageUrl;
    corporate = g_corporatePageUrl.IsEmpty() ? CAtlString(CorporatePageUrl) : g_corporatePageUrl;
}

CAtlString CGalleryOnlineResources::ReadListUrl()
{
    ULONG status = kPreferenceNotFound;
    // The default passed is empty text; an empty address makes MakePage skip the list.
    return GetPreferenceString(kMachinePreferences, CAtlString(CGallery::PreferencesPath),
                               CAtlString(u"OnlineResources"), CAtlString(), &status,
                               CAtlString(CGallery::PreferenceFile));
}
