// CGalleryOnlineResources: the "Online Resources" entry of the gallery tree
// and the web page the gallery window shows for it. The page is built as a
// local HTML file in the process's private temporary folder from a template
// fetched from the maker's web service and the link list an administrator
// may name in the "OnlineResources" preference; building runs on the
// object's own worker thread, which tells the observers (notification 10)
// when it has ended.
//
// The page is rebuilt when it has expired, when its file is gone or when the
// preference names another list; a failed build shows "about:blank" and is
// tried again no sooner than RetrySeconds later.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/threads/GalleryThreadBase.h"

#include <atomic>
#include <ctime>
#include <mutex>

class CGalleryOnlineResources : public CGalleryObject, public CGalleryThreadBase
{
public:
    // What the window loads after a failed build.
    static constexpr const char16_t* ErrorUrl = u"about:blank";
    // A failed build is not tried again sooner than this many seconds.
    static constexpr time_t RetrySeconds = 7;

    // The maker's online-resources pages (education and corporate), and the
    // host name of the maker's gallery download server, whose team-content
    // record chooses the education page.
    static constexpr const char16_t* EducationPageUrl =
        u"https://onlineresources.vantrica.example/NOSSL/products/onlineresources/vantrica/education/index.htm";
    static constexpr const char16_t* CorporatePageUrl =
        u"https://onlineresources.vantrica.example/NOSSL/products/onlineresources/vantrica/corporate/index.htm";
    static constexpr const char16_t* DownloadServerHost = u"gallery.vantrica.example";

    // Kind 9 without metadata; no page yet.
    CGalleryOnlineResources();
    // Waits for a running build, then Clear.
    ~CGalleryOnlineResources() override;

    // Deletes the page file, when one was built, and forgets it.
    void Clear();
    // The address the window loads: the page's file address when the page
    // is valid; otherwise starts a build (unless one runs, or a build failed
    // less than RetrySeconds ago: "about:blank") and answers what there is
    // meanwhile, empty while building. A copy: the worker changes the field.
    CAtlString GetUrl();
    // Builds the page (see ThreadProc); S_OK when it was written.
    [[nodiscard]] HRESULT ParseXml();

    // What the last build left, for the gallery's tests and the window.
    COrvelFilePath GetPagePath() const;
    bool IsPageBuilt() const;
    time_t GetExpires() const;

    // The clock builds and GetUrl read, in seconds since 1970 (tests set
    // their own; null restores the system's).
    static void SetClock(time_t (*clock)());
    static time_t Now();
    // The addresses GetOrvelOnlineResourcesURL chooses from (tests point
    // them at a server of their own); empty texts restore the maker's.
    static void SetPageUrls(const CAtlString& education, const CAtlString& corporate);
    static void GetPageUrls(CAtlString& education, CAtlString& corporate);

protected:
    // Forgets the page, builds it, answers "about:blank" when that failed,
    // notes the time and tells the observers.
    long ThreadProc() override;

private:
    // The "OnlineResources" preference of the machine: the list's address.
    static CAtlString ReadListUrl();
    // The list's links and time to live into the page text; the expiry is
    // returned through expires.
    HRESULT MakePage(const CAtlString& listUrl, CAtlStringA& page, time_t& expires);

    mutable std::mutex m_mutex;
    COrvelFilePath m_pagePath;
    CAtlString m_listUrl;
    CAtlString m_url;
    bool m_bPageBuilt = false;
    time_t m_expires = 0;
    time_t m_lastBuild = 0;
    // Set by GetUrl when it starts a build and cleared by the build's very
    // end, so that no second build starts before the worker has finished.
    bool m_bBuilding = false;
};
