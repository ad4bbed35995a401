// The online-resources page as the gallery window gets it: the template and
// the link list fetched from a local web server, the page written to a
// private file, rebuilt when it expires, when the list changes or when the
// file is gone, and a blank page for a while after a failed build. The clock
// is the test's own.
#include "gallery/install/GalleryOnlineResources.h"
#include "Base/PrivateTempFolder.h"
#include "GalleryDownloadServer.h"
#include "GalleryNotificationCounter.h"
#include "PythonRunner.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/PreferenceFolders.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryOnlineResourcesList.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryExtensionInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The simulated clock. Each SetUp of the fixture resets it to the same fixed start, and the tests
// move it forward by hand to cross the expiry and retry boundaries. It is atomic so that reads and
// writes from different threads do not race.
std::atomic<time_t> g_onlineResourcesNow{1700000000};

// A plain function of the form SetClock takes, returning the simulated time.
time_t OnlineResourcesTestClock()
{
    return g_onlineResourcesNow.load();
}

// Counts notification 10 and keeps the object it came with.
class COnlineResourcesReadyLog : public CNotificationCounter
{
public:
    // Passes the ready-notification kind and a 30-second duration to the counter.
    COnlineResourcesReadyLog() : CNotificationCounter(eGalleryNotifyOnlineResourcesReady, std::chrono::seconds(30)) {}
    CGalleryObject* Object()
    {
        // Locks the base's m_mutex before reading the pointer that Noted writes.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_object;
    }

private:
    void Noted(CAtlArray<CGalleryObject*>& objects) override
    {
        // Keeps the object only when exactly one came with the notification. With zero or several
        // objects it stores null, so a comparison with &page fails.
        m_object = objects.GetCount() == 1 ? objects[0] : nullptr;
    }

    CGalleryObject* m_object = nullptr;
};

// Reads in binary mode so the page's CRLF pairs survive for exact comparisons. A file that cannot
// be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The template's markup is ours; the placeholders are the page's.
constexpr const char* kPageTemplate =
    "<!DOCTYPE html>\n<html><head><title>Resources</title></head><body>\n"
    "<h1>Online resources</h1><p><!-- INSERT_SUBTITLE_HERE 5 --></p>\n"
    "<!-- MYRESOURCES_START --><h2>Links: <!-- INSERT_MYRESOURCES_COUNT_HERE --></h2><!-- MYRESOURCES_END -->\n"
    "<div><!-- INSERT_MYRESOURCES_HERE --></div>\n</body></html>\n";

// What the page shows in place of the list when it has no links.
constexpr const char* kNotice = "<div>A system administrator can add links to this section.</div>";

std::string LinkList(int items, const std::string& channelExtra = "", const char* version = "2.0")
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"") + version +
                      "\"><channel><title>Links</title>" + channelExtra;
    for (int i = 1; i <= items; ++i)
        xml += "<item><title>Link " + std::to_string(i) + "</title><link>http://link" + std::to_string(i) +
               ".example/</link></item>";
    return xml + "</channel></rss>\n";
}

class GalleryOnlineResourcesPage : public PreferenceFoldersTest
{
protected:
    // Tests are skipped when python3 cannot run the server. The clock is reset and hooked in
    // before any page object exists. The default template is then served and named as the
    // corporate page, and the ready log is registered as an observer.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        if (!m_server.IsRunning())
            GTEST_SKIP() << "python3 cannot run the web server";
        g_onlineResourcesNow.store(1700000000);
        CGalleryOnlineResources::SetClock(&OnlineResourcesTestClock);
        ASSERT_TRUE(m_server.Serve("template.html", kPageTemplate));
        UseTemplate("files/template.html");
        CGallery::RegisterObserver(&m_ready);
    }
    // Undoes SetUp's process-wide changes: the observer, the clock hook and the page addresses.
    void TearDown() override
    {
        CGallery::UnregisterObserver(&m_ready);
        CGalleryOnlineResources::SetClock(nullptr);
        CGalleryOnlineResources::SetPageUrls(CAtlString(), CAtlString());
    }

    // The corporate page (no record names the download server) is served
    // at that route and name.
    void UseTemplate(const std::string& path) { CGalleryOnlineResources::SetPageUrls(CAtlString(), Url(path)); }
    CAtlString Url(const std::string& path) const
    {
        // The full URL of a route on the local server.
        return CAtlString(FilePathText::FromUtf8(m_server.Base(path)).c_str());
    }
    // The "OnlineResources" preference of the machine (a route of the
    // server, or empty for none).
    void UseList(const std::string& path)
    {
        // An empty path writes an empty value, which the page treats as having no list.
        WritePreferenceString(kMachinePreferences, CAtlString(CGallery::PreferencesPath),
                              CAtlString(u"OnlineResources"), path.empty() ? CAtlString() : Url(path),
                              CAtlString(CGallery::PreferenceFile));
    }
    static std::string PageText(const CGalleryOnlineResources& page)
    {
        return ReadWholeFile(FilePathText::ToUtf8(page.GetPagePath()));
    }
    // Counts the logged requests whose path equals this one exactly, to prove whether a template
    // was fetched again.
    int Requests(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : m_server.Requests())
            count += request.first == path ? 1 : 0;
        return count;
    }
    // GetUrl starts a build; the answer once it has ended.
    std::string BuildThroughGetUrl(CGalleryOnlineResources& page)
    {
        // Reads the count first, so the wait targets exactly one more notification.
        const int before = m_ready.Count();
        // An empty URL means a build has started and no page is ready yet.
        EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), "") << "a build should have started";
        EXPECT_TRUE(m_ready.WaitFor(before + 1));
        // The worker tells before it ends; its exit code comes after.
        page.Join();
        // After Join this is either the built page's file URL or about:blank after a failure.
        return FilePathText::ToUtf8(page.GetUrl());
    }
    static std::string FileUrlOf(const CGalleryOnlineResources& page)
    {
        // The URL GetUrl should give for a built page: its path encoded as a file URI.
        return FilePathText::ToUtf8(CGallery::EncodeFileURI(page.GetPagePath().GetFilePathString().GetString()));
    }

    gallerydownload::CDownloadServer m_server;
    COnlineResourcesReadyLog m_ready;
};

} // namespace

// A value of -1 leaves the preference empty. A value of 0 serves an empty list. Both show the
// notice and the commented-out section.
TEST_F(GalleryOnlineResourcesPage, CountsAddTheListToTheTemplatesNumber)
{
    struct Case
    {
        int fixed;
        int items; // -1: no list
        const char* subtitle;
    };
    const Case cases[] = {
        {5, 3, "8 items"}, {5, -1, "5 items"}, {1, -1, "1 item"}, {0, -1, "0 items"},
        {0, 1, "1 item"},  {0, 0, "0 items"},  {2, 7, "9 items"},
    };
    for (const Case& c : cases) {
        // Each fixed count gets its own template name and route.
        const std::string name = "t" + std::to_string(c.fixed) + ".html";
        std::string pageTemplate = kPageTemplate;
        // Replaces the 5 after the subtitle name with the case's number; "HERE 5" is six
        // characters long.
        pageTemplate.replace(pageTemplate.find("HERE 5"), 6, "HERE " + std::to_string(c.fixed));
        ASSERT_TRUE(m_server.Serve(name, pageTemplate));
        UseTemplate("files/" + name);
        // The list is always served; only the preference decides whether the page asks for it.
        ASSERT_TRUE(m_server.Serve("list.xml", LinkList(std::max(c.items, 0))));
        UseList(c.items < 0 ? "" : "files/list.xml");

        CGalleryOnlineResources page;
        // ParseXml builds the page before it returns, so the file can be read immediately.
        ASSERT_EQ(page.ParseXml(), S_OK);
        const std::string text = PageText(page);
        EXPECT_NE(text.find(std::string("<p>") + c.subtitle + "</p>"), std::string::npos) << text;
        if (c.items <= 0) {
            EXPECT_NE(text.find(kNotice), std::string::npos) << text;
            EXPECT_NE(text.find("<!-- <h2>Links: </h2> -->"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find(kNotice), std::string::npos) << text;
            EXPECT_NE(text.find("<h2>Links: " + std::to_string(c.items) + "</h2>"), std::string::npos) << text;
        }
    }
}

TEST_F(GalleryOnlineResourcesPage, WithLinksTheListIsTheOneMarkupGiven)
{
    ASSERT_TRUE(m_server.Serve("list.xml", LinkList(2)));
    UseList("files/list.xml");
    CGalleryOnlineResources page;
    ASSERT_EQ(page.ParseXml(), S_OK);
    // The template's count of 5 plus two links gives 7 items.
    EXPECT_EQ(PageText(page), "<!DOCTYPE html>\n<html><head><title>Resources</title></head><body>\n"
                              "<h1>Online resources</h1><p>7 items</p>\n"
                              "<!-- MYRESOURCES_START --><h2>Links: 2</h2><!-- MYRESOURCES_END -->\n"
                              "<div><ul>\r\n"
                              "<li><a href=\"http://link1.example/\" target=\"_blank\">Link 1</a></li>\r\n"
                              "<li><a href=\"http://link2.example/\" target=\"_blank\">Link 2</a></li>\r\n"
                              "</ul>\r\n</div>\n</body></html>\n");
    // The page lies in the process's private temporary folder.
    const std::string path = FilePathText::ToUtf8(page.GetPagePath());
    // The page file is written as .html inside the process's private temporary folder.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(PlatformFiles::PrivateTempFolder()));
    EXPECT_EQ(std::filesystem::path(path).extension(), ".html");
}

TEST_F(GalleryOnlineResourcesPage, TheListDecidesHowLongThePageIsKept)
{
    struct Case
    {
        const char* name;
        std::string list;  // served as list.xml
        std::string route; // the preference; empty: none
        long seconds;
        int links; // 0: the notice is shown
    };
    const std::string item = "<item><title>T</title><link>http://t/</link></item>";
    // Expiry is the build time plus the list's ttl in seconds. When the list is missing, returns
    // 404 or 500, is not version 2.0, or breaks off, the page is still built and keeps
    // DEFAULT_TTL. In the broken case the item before the break is kept, but the ttl read after
    // that item is not.
    const Case cases[] = {
        {"ttl 30", LinkList(1, "<ttl>30</ttl>"), "files/list.xml", 1800, 1},
        {"ttl 0", LinkList(1, "<ttl>0</ttl>"), "files/list.xml", 60, 1},
        {"ttl negative", LinkList(1, "<ttl>-3</ttl>"), "files/list.xml", 60, 1},
        {"ttl 1440", LinkList(1, "<ttl>1440</ttl>"), "files/list.xml", 86400, 1},
        {"ttl 5000", LinkList(1, "<ttl>5000</ttl>"), "files/list.xml", 86400, 1},
        {"ttl in an item", LinkList(1, "<item><ttl>10</ttl></item>"), "files/list.xml", 600, 1},
        {"no ttl", LinkList(3), "files/list.xml", DEFAULT_TTL, 3},
        {"version 0.91", LinkList(2, "<ttl>30</ttl>", "0.91"), "files/list.xml", DEFAULT_TTL, 0},
        {"items without title or link",
         LinkList(0, "<item><title>Only a title</title></item><item><link>http://only.link/</link></item>" + item),
         "files/list.xml", DEFAULT_TTL, 1},
        {"broken after one item", LinkList(0, item + "<ttl>30</ttl><item><title>"), "files/list.xml", DEFAULT_TTL, 1},
        {"missing list", "", "files/missing.xml", DEFAULT_TTL, 0},
        {"server error", "", "status/500", DEFAULT_TTL, 0},
        {"no list", "", "", DEFAULT_TTL, 0},
    };
    for (const Case& c : cases) {
        // list.xml is replaced only when the case brings one; the remaining cases name routes that
        // do not serve it.
        if (!c.list.empty()) {
            ASSERT_TRUE(m_server.Serve("list.xml", c.list));
        }
        UseList(c.route);
        // Moves the clock 1000 s for each case, so every case expects a different absolute expiry.
        g_onlineResourcesNow += 1000;
        CGalleryOnlineResources page;
        ASSERT_EQ(page.ParseXml(), S_OK) << c.name;
        EXPECT_EQ(page.GetExpires(), g_onlineResourcesNow.load() + c.seconds) << c.name;
        const std::string text = PageText(page);
        EXPECT_EQ(text.find(kNotice) != std::string::npos, c.links == 0) << c.name << "\n" << text;
        if (c.links > 0) {
            EXPECT_NE(text.find("<h2>Links: " + std::to_string(c.links) + "</h2>"), std::string::npos) << c.name << "\n"
                                                                                                       << text;
        }
    }
}

TEST_F(GalleryOnlineResourcesPage, AListThatNeverEndsIsCutAtTheLimit)
{
    // This route sends data without end; the page is still built, with DEFAULT_TTL and the notice.
    UseList("endless/list.xml");
    CGalleryOnlineResources page;
    ASSERT_EQ(page.ParseXml(), S_OK);
    EXPECT_EQ(page.GetExpires(), g_onlineResourcesNow.load() + DEFAULT_TTL);
    EXPECT_NE(PageText(page).find(kNotice), std::string::npos);
    // The server saw the transfer given up not far past the limit.
    const std::string aborted = m_server.Read("aborted.log");
    // The log line is "endless", a tab, and then the number of bytes sent; substr(8) skips those
    // first eight characters.
    ASSERT_EQ(aborted.rfind("endless\t", 0), 0u) << aborted;
    const long long sent = std::stoll(aborted.substr(8));
    EXPECT_GE(sent, (long long)kGalleryDownloadSmallLimit);
    EXPECT_LT(sent, 4 * (long long)kGalleryDownloadSmallLimit);
}

TEST_F(GalleryOnlineResourcesPage, GetUrlBuildsAgainOnlyWhenThePageIsNoLongerValid)
{
    ASSERT_TRUE(m_server.Serve("list.xml", LinkList(1, "<ttl>30</ttl>")));
    ASSERT_TRUE(m_server.Serve("other.xml", LinkList(2)));
    UseList("files/list.xml");
    CGalleryOnlineResources page;

    // The first GetUrl starts the build.
    const std::string first = BuildThroughGetUrl(page);
    EXPECT_EQ(first, FileUrlOf(page));
    EXPECT_EQ(first.rfind("file:///", 0), 0u) << first;
    EXPECT_TRUE(page.GetPagePath().FileExists());
    // The ready notification carries the page object itself.
    EXPECT_EQ(m_ready.Object(), static_cast<CGalleryObject*>(&page));
    EXPECT_EQ(page.GetType(), eGalleryObjectOnlineResources);

    // Valid: answered at once, nothing fetched again.
    g_onlineResourcesNow += 1799;
    // A ttl of 30 minutes is 1800 s, so 1799 s later the page is still valid. It is answered
    // without a new notification or a second template fetch.
    EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), first);
    EXPECT_EQ(m_ready.Count(), 1);
    EXPECT_EQ(Requests("/files/template.html"), 1);

    // Expired.
    g_onlineResourcesNow += 1;
    // At exactly 1800 s the page counts as expired. The new build writes a new file, so the URL
    // changes.
    const std::string second = BuildThroughGetUrl(page);
    EXPECT_EQ(second, FileUrlOf(page));
    EXPECT_NE(second, first);
    EXPECT_EQ(Requests("/files/template.html"), 2);

    // Another list named.
    UseList("files/other.xml");
    // Naming another list forces a rebuild even though the page has not expired.
    const std::string third = BuildThroughGetUrl(page);
    EXPECT_NE(PageText(page).find("<h2>Links: 2</h2>"), std::string::npos);
    EXPECT_NE(third, second);

    // The page file deleted.
    ASSERT_TRUE(std::filesystem::remove(FilePathText::ToUtf8(page.GetPagePath())));
    // A missing page file also forces a rebuild.
    const std::string fourth = BuildThroughGetUrl(page);
    EXPECT_TRUE(page.GetPagePath().FileExists());
    EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), fourth);
    // Four builds gave four notifications and four template fetches.
    EXPECT_EQ(m_ready.Count(), 4);
    EXPECT_EQ(Requests("/files/template.html"), 4);

    // Clear deletes the page and forgets it.
    const COrvelFilePath built = page.GetPagePath();
    // Clear removes the file the page had built and marks the page as not built.
    page.Clear();
    EXPECT_FALSE(built.FileExists());
    EXPECT_FALSE(page.IsPageBuilt());
}

TEST_F(GalleryOnlineResourcesPage, AFailedTemplateShowsABlankPageForAWhile)
{
    UseTemplate("status/404");
    CGalleryOnlineResources page;
    // A 404 for the template gives about:blank, no built page and a failing HRESULT as the exit
    // code.
    EXPECT_EQ(BuildThroughGetUrl(page), "about:blank");
    EXPECT_FALSE(page.IsPageBuilt());
    EXPECT_TRUE(FAILED(HRESULT(page.GetExitCode())));

    // Not tried again before the interval is over.
    UseTemplate("files/template.html");
    // One second before RetrySeconds is over, GetUrl still answers about:blank without starting a
    // build, even though the template now works.
    g_onlineResourcesNow += CGalleryOnlineResources::RetrySeconds - 1;
    EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), "about:blank");
    EXPECT_EQ(m_ready.Count(), 1);
    EXPECT_FALSE(page.IsRunning());

    // Once RetrySeconds have passed, the next GetUrl builds again.
    g_onlineResourcesNow += 1;
    const std::string built = BuildThroughGetUrl(page);
    EXPECT_EQ(built, FileUrlOf(page));
    EXPECT_EQ(page.GetExitCode(), S_OK);
    EXPECT_EQ(m_ready.Count(), 2);
}

TEST_F(GalleryOnlineResourcesPage, NoSecondBuildStartsWhileOneRuns)
{
    // The template comes in four pieces a tenth of a second apart.
    UseTemplate("slow/template.html");
    CGalleryOnlineResources page;
    // Every GetUrl call during the running build returns an empty URL and starts no other build.
    EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), "");
    ASSERT_TRUE(m_ready.WaitFor(1));
    // The pause gives any second build time to notify or fetch before the counts are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_ready.Count(), 1);
    EXPECT_EQ(Requests("/slow/template.html"), 1);
    EXPECT_EQ(FilePathText::ToUtf8(page.GetUrl()), FileUrlOf(page));
}

TEST_F(GalleryOnlineResourcesPage, HostileListsPutNoMarkupIntoThePage)
{
    ASSERT_TRUE(m_server.Serve(
        "list.xml",
        LinkList(0, "<item><title><![CDATA[<script>alert(\"x\")</script> 'quoted' \"double\"]]></title>"
                    "<link>http://safe.example/a?b=1&amp;c=2</link></item>"
                    "<item><title>Script link</title><link>javascript:alert(1)</link></item>"
                    "<item><title>Spaced script</title><link> JavaScript:alert(1)</link></item>"
                    "<item><title>Data</title><link>data:text/html,&lt;script&gt;x&lt;/script&gt;</link></item>"
                    "<item><title>Quote &lt;b&gt;</title>"
                    "<link>https://quote.example/\"onmouseover=\"alert(1)\"x=\"</link></item>")));
    UseList("files/list.xml");
    CGalleryOnlineResources page;
    // Of the five items, only the CDATA one and the https one with quotes in its address are kept;
    // the javascript, spaced JavaScript and data links are dropped.
    ASSERT_EQ(page.ParseXml(), S_OK);
    const std::string path = FilePathText::ToUtf8(page.GetPagePath());
    EXPECT_NE(PageText(page).find("<h2>Links: 2</h2>"), std::string::npos) << PageText(page);

    const std::optional<std::string> verdict = RunPython(R"(
import sys
from html.parser import HTMLParser
bad, anchors = [], []
class Page(HTMLParser):
    def handle_starttag(self, tag, attrs):
        if tag == 'script':
            bad.append('script element')
        for name, value in attrs:
            if tag != 'a' or name not in ('href', 'target'):
                bad.append('attribute %s of %s' % (name, tag))
            elif name == 'href':
                anchors.append(value)
                if not (value.startswith('http://') or value.startswith('https://')):
                    bad.append('link ' + value)
    handle_startendtag = handle_starttag
page = Page()
page.feed(open(sys.argv[1], encoding='utf-8').read())
page.close()
print('\n'.join(bad + anchors))
)",
                                                         ReadWholeFile(path));
    // Without Python the rest is skipped.
    if (!verdict)
        GTEST_SKIP() << kPythonMissing;
    // HTMLParser decodes entities in attribute values, so the expected hrefs show a plain & and
    // the raw quotes inside one attribute.
    EXPECT_EQ(*verdict, "http://safe.example/a?b=1&c=2\n"
                        "https://quote.example/\"onmouseover=\"alert(1)\"x=\"\n");

    if (!HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    // xmllint in HTML mode writes its messages to stderr, which is joined to stdout here; no
    // output means it found nothing to report.
    EXPECT_EQ(CommandOutput("xmllint --html --noout " + Quote(path) + " 2>&1"), "");
}

TEST_F(GalleryOnlineResourcesPage, TheDownloadServersRecordChoosesTheEducationPage)
{
    CAtlString education, corporate;
    // Empty addresses bring back the built-in ones, which are then read back and checked as https
    // addresses.
    CGalleryOnlineResources::SetPageUrls(CAtlString(), CAtlString());
    CGalleryOnlineResources::GetPageUrls(education, corporate);
    const std::string ending = "/NOSSL/products/onlineresources/vantrica/";
    EXPECT_EQ(FilePathText::ToUtf8(CGallery::GetOrvelOnlineResourcesURL()), FilePathText::ToUtf8(corporate));
    EXPECT_EQ(FilePathText::ToUtf8(corporate).rfind("https://", 0), 0u);
    EXPECT_NE(FilePathText::ToUtf8(corporate).find(ending + "corporate/index.htm"), std::string::npos);

    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    record.m_name = CAtlString(u"another.host");
    record.m_imsManifestXml = CAtlString(u"/srv/team/imsmanifest.xml");
    record.m_bEnabled = true;
    // A record naming another host leaves the corporate page chosen.
    ASSERT_EQ(record.SetPreferences(), S_OK);
    EXPECT_EQ(FilePathText::ToUtf8(CGallery::GetOrvelOnlineResourcesURL()), FilePathText::ToUtf8(corporate));

    record.m_name = CAtlString(CGalleryOnlineResources::DownloadServerHost);
    record.m_name.MakeUpper();
    // The upper-cased host still selects the education page, so the host comparison ignores case.
    ASSERT_EQ(record.SetPreferences(), S_OK);
    const std::string chosen = FilePathText::ToUtf8(CGallery::GetOrvelOnlineResourcesURL());
    EXPECT_EQ(chosen, FilePathText::ToUtf8(education));
    EXPECT_EQ(chosen.rfind("https://", 0), 0u);
    EXPECT_NE(chosen.find(ending + "education/index.htm"), std::string::npos);

    // The language and version placeholders, where an address holds them.
    CGalleryOnlineResources::SetPageUrls(CAtlString(u"https://e.example/%LANG%/%VER%/index.htm"), CAtlString());
    // The %LANG% and %VER% placeholders are filled in; here they become "en" and "9.5".
    EXPECT_EQ(FilePathText::ToUtf8(CGallery::GetOrvelOnlineResourcesURL()), "https://e.example/en/9.5/index.htm");
}
