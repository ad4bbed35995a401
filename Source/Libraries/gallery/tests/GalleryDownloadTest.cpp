// Downloads from a scriptable local web server: the address a name makes
// and the file it is stored as, answers that fail (redirects, errors, a
// length above the limit, an endless body, a server that stops sending),
// bodies stored as received, the relay's percentages, cancelling, content
// folders and addresses of other schemes; and servers that ask for a user
// name and password, answered from memory or by the prompt, never with
// another server's credentials.
#include "gallery/install/GalleryInstallation.h"
#include "gallery/GalleryPlatform.h"

#include "GalleryDownloadServer.h"
#include "GalleryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using gallerydownload::CDownloadServer;

// What the relay passed on: the values of every progress call.
class CProgressRecord : public IGalleryInstallationObserver
{
public:
    // Each call appends to all four vectors, so index i across them describes one call; a null
    // text is recorded as an empty string.
    void InstallationProgress(eGalleryInstallationProgress kind, CGalleryInstallationItem*, const char16_t* text,
                              int value, int percent) override
    {
        m_kinds.push_back(kind);
        m_values.push_back(value);
        m_texts.push_back(text == nullptr ? std::string() : U8Of(CAtlString(text)));
        m_percents.push_back(percent);
        // A threshold of -1 turns cancelling off; with a threshold of 0, the first value from 1 to
        // 99 sets the flag, and a final 100 never does.
        if (m_cancelAbove >= 0 && value > m_cancelAbove && value < 100)
            m_cancel.store(true);
    }
    std::vector<eGalleryInstallationProgress> m_kinds;
    std::vector<int> m_values;
    std::vector<std::string> m_texts;
    std::vector<int> m_percents;
    // Atomic because its address is given to the relay through SetCancelFlag and read from there
    // during the transfer.
    std::atomic<bool> m_cancel{false};
    int m_cancelAbove = -1;
};

// The prompt's stand-in: answers from a list (an empty user name cancels)
// and keeps the user names it was shown.
class CPromptStandIn : public IGalleryCredentialPrompt
{
public:
    // Every call records the proposed user name, including calls that cancel; an empty user name
    // at the front is used up and returns false, and an empty queue returns false without changing
    // anything.
    bool AskForCredentials(const CAtlString& proposedUserName, CAtlString& userName, CAtlString& password) override
    {
        m_proposed.push_back(U8Of(proposedUserName));
        if (m_answers.empty() || m_answers.front().first.empty()) {
            if (!m_answers.empty())
                m_answers.pop_front();
            return false;
        }
        userName = U16Of(m_answers.front().first);
        password = U16Of(m_answers.front().second);
        m_answers.pop_front();
        return true;
    }
    std::deque<std::pair<std::string, std::string>> m_answers;
    std::vector<std::string> m_proposed;
};

class GalleryDownload : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        ASSERT_TRUE(m_server.IsRunning()) << "python3 cannot serve";
        CGalleryDownloads::ClearDownloadAuthenticationInformation();
        CGalleryDownloads::SetPromptForDownloadAuthenticationInformation(true);
        SetGalleryCredentialPrompt(&m_prompt);
    }
    // Resets the process-wide download settings the tests change, including an idle limit of 0, so
    // no setting carries over to the next test.
    void TearDown() override
    {
        SetGalleryCredentialPrompt(nullptr);
        CGalleryDownloads::ClearDownloadAuthenticationInformation();
        CGalleryDownloads::SetPromptForDownloadAuthenticationInformation(true);
        CGalleryDownloads::SetDownloadIdleLimit(0);
    }

    // Fetches name from base into the scratch folder.
    HRESULT Fetch(const std::string& base, const std::string& name, IGalleryInstallationObserver* observer = nullptr,
                  uint64_t limit = kGalleryDownloadSmallLimit)
    {
        // The outputs are reset before each call, so a failing download cannot pass a check with a
        // previous call's path or flag.
        m_downloaded = false;
        m_path = COrvelFilePath();
        // The 42 comes back as the percent argument of each progress call, which the tests check
        // for to see it relayed unchanged.
        return CGalleryDownloads::Download(U16Of(base).GetString(), U16Of(name).GetString(), m_scratch.U16().c_str(),
                                           m_path, m_downloaded, observer, nullptr, 42, limit);
    }
    // The names in the scratch folder: nothing stays of a failed transfer.
    std::vector<std::string> Names() const
    {
        // Lists the scratch folder; tests compare the list with exactly the expected names, so any
        // temporary or partial file left behind makes them fail.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_scratch.U8()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Waits up to 10 s for the server to log that a client left mid-body.
    std::string AbortedLog() const
    {
        // 100 polls 100 ms apart give up after about 10 s and return an empty string if nothing
        // was logged.
        for (int i = 0; i < 100; ++i) {
            const std::string log = m_server.Read("aborted.log");
            if (!log.empty())
                return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    CScratch m_scratch;
    CDownloadServer m_server;
    CPromptStandIn m_prompt;
    COrvelFilePath m_path;
    bool m_downloaded = false;
};

// The name holds non-ASCII bytes, a space and a plus sign; each is percent-encoded in the request,
// for example the plus as %2B, while the file is stored under the unencoded name.
TEST_F(GalleryDownload, EncodesTheNameInTheAddressAndStoresTheFileUnderItsOwnName)
{
    const std::string name = "\xC3\x9C" "ber Pack 1+2.gallery";
    const std::string body(200000, 'p');
    ASSERT_TRUE(m_server.Serve(name, body));
    CProgressRecord record;
    EXPECT_EQ(Fetch(m_server.Base("files"), name, &record), S_OK);
    EXPECT_TRUE(m_downloaded);
    EXPECT_EQ(U8Of(m_path.GetFilePathString()), m_scratch.U8(name));
    EXPECT_EQ(m_scratch.Read(name), body);
    EXPECT_EQ(Names(), std::vector<std::string>{name}) << "the temporary file is gone";
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].first, "/files/%C3%9Cber%20Pack%201%2B2.gallery");
    EXPECT_EQ(m_server.Requests()[0].second, "-");
    // Progress goes from 0 to 100, and each call carries the name as its text, 42 as its percent
    // and the downloading kind.
    ASSERT_GE(record.m_values.size(), 2u);
    EXPECT_EQ(record.m_values.front(), 0);
    EXPECT_EQ(record.m_values.back(), 100);
    EXPECT_EQ(record.m_texts.front(), name);
    EXPECT_EQ(record.m_percents.front(), 42);
    for (const eGalleryInstallationProgress kind : record.m_kinds)
        EXPECT_EQ(kind, eGalleryInstallationProgressDownloading);

    // Again: the file is replaced.
    ASSERT_TRUE(m_server.Serve(name, "shorter"));
    EXPECT_EQ(Fetch(m_server.Base("files"), name), S_OK);
    EXPECT_EQ(m_scratch.Read(name), "shorter");
}

// Each case returns E_FAIL, leaves the downloaded flag false and leaves the scratch folder empty.
TEST_F(GalleryDownload, FailsWithoutLeavingAFile)
{
    ASSERT_TRUE(m_server.Serve("pack.gallery", "pack"));
    const struct {
        const char* what;
        std::string base;
        const char* name;
    } cases[] = {
        {"a redirect", m_server.Base("redirect"), "pack.gallery"},
        {"missing", m_server.Base("files"), "other.gallery"},
        {"a server error", m_server.Base("status"), "500"},
        {"no content", m_server.Base("status"), "304"},
        {"nothing listens", "http://127.0.0.1:1", "pack.gallery"},
        {"a file address", "file://" + m_server.Base("files").substr(7), "pack.gallery"},
        {"another scheme", "ftp://127.0.0.1:" + std::to_string(m_server.Port()), "pack.gallery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fetch(c.base, c.name), E_FAIL);
        EXPECT_FALSE(m_downloaded);
        EXPECT_EQ(Names(), std::vector<std::string>{});
    }
    // The redirect's target was never asked for.
    for (const auto& [path, authorization] : m_server.Requests())
        EXPECT_NE(path, "/files/pack.gallery");
}

// A gzip Content-Encoding is not undone: the stored bytes equal the compressed bytes the server
// wrote to page.html.sent and start with the gzip signature 0x1F 0x8B.
TEST_F(GalleryDownload, StoresAnEncodedBodyAsReceived)
{
    const std::string text(5000, 't');
    ASSERT_TRUE(m_server.Serve("page.html", text));
    EXPECT_EQ(Fetch(m_server.Base("gzip"), "page.html"), S_OK);
    const std::string stored = m_scratch.Read("page.html");
    EXPECT_EQ(stored, m_server.Read("page.html.sent"));
    EXPECT_NE(stored, text);
    EXPECT_EQ(stored.substr(0, 2), "\x1F\x8B");
}

// The slow route sends 400000 bytes as four pieces of 100000, 0.1 s apart, so at least one value
// falls strictly between 0 and 100, and the values never decrease.
TEST_F(GalleryDownload, RelaysPercentagesOfTheAnnouncedLength)
{
    ASSERT_TRUE(m_server.Serve("pack.gallery", std::string(400000, 'a')));
    CProgressRecord record;
    EXPECT_EQ(Fetch(m_server.Base("slow"), "pack.gallery", &record), S_OK);
    ASSERT_GE(record.m_values.size(), 4u);
    EXPECT_EQ(record.m_values.front(), 0);
    EXPECT_EQ(record.m_values.back(), 100);
    bool between = false;
    for (size_t i = 1; i < record.m_values.size(); ++i) {
        EXPECT_GE(record.m_values[i], record.m_values[i - 1]);
        between = between || (record.m_values[i] > 0 && record.m_values[i] < 100);
        EXPECT_EQ(record.m_texts[i], "pack.gallery");
        EXPECT_EQ(record.m_percents[i], 42);
    }
    EXPECT_TRUE(between) << "the pieces come 0.1 s apart";
    // The last piece completes the announced length, which gives 100; the closing report then adds
    // another 100, so the last two values are both 100.
    EXPECT_EQ(record.m_values[record.m_values.size() - 2], 100) << "the last piece is the whole length";
}

// With no Content-Length there is nothing to take a percentage of, so every report before the last
// is 0 and only the end reports 100.
TEST_F(GalleryDownload, RelaysZeroPercentWithoutALength)
{
    ASSERT_TRUE(m_server.Serve("list.xml", std::string(300000, 'l')));
    CProgressRecord record;
    EXPECT_EQ(Fetch(m_server.Base("nolength"), "list.xml", &record), S_OK);
    EXPECT_EQ(m_scratch.Read("list.xml").size(), 300000u);
    ASSERT_GE(record.m_values.size(), 3u) << "the start, at least one piece, the end";
    for (size_t i = 0; i + 1 < record.m_values.size(); ++i)
        EXPECT_EQ(record.m_values[i], 0) << i;
    EXPECT_EQ(record.m_values.back(), 100);
}

// The announced 1 GiB is above the small limit, so the client leaves before reading the body; the
// server logs the bytes it had sent, which must be fewer than its 100 pieces of 4096.
TEST_F(GalleryDownload, RefusesALengthAboveTheLimitAndCutsAnEndlessBody)
{
    EXPECT_EQ(Fetch(m_server.Base("huge"), "pack.gallery", nullptr, kGalleryDownloadSmallLimit), E_FAIL);
    EXPECT_EQ(Names(), std::vector<std::string>{});
    const std::string huge = AbortedLog();
    ASSERT_EQ(huge.substr(0, 5), "huge\t") << huge;
    EXPECT_LT(std::stoul(huge.substr(5)), 100u * 4096u) << "left before the body";

    // The endless body has no length to refuse up front, so the 1 MiB limit has to stop it while
    // it is being received.
    EXPECT_EQ(Fetch(m_server.Base("endless"), "list.xml", nullptr, 1u << 20), E_FAIL);
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

// The stall route sends 10 of the 1000 announced bytes and then waits 30 s; with a 0.5 s idle
// limit, the download has to fail well within 20 s.
TEST_F(GalleryDownload, GivesUpOnAServerThatStopsSending)
{
    CGalleryDownloads::SetDownloadIdleLimit(0.5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(m_server.Base("stall"), "pack.gallery"), E_FAIL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the server waits 30 s";
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

// With a threshold of 0, the first mid-transfer progress sets the flag the relay watches, and the
// download returns E_ABORT; downloaded starts out true to show that the call sets it back to
// false.
TEST_F(GalleryDownload, StopsWhenTheInstallationIsCancelled)
{
    ASSERT_TRUE(m_server.Serve("pack.gallery", std::string(400000, 'a')));
    CProgressRecord record;
    record.m_cancelAbove = 0;
    CGalleryInstallationMetaObserver relay(&record);
    relay.SetCancelFlag(&record.m_cancel);
    bool downloaded = true;
    COrvelFilePath path;
    EXPECT_EQ(CGalleryDownloads::Download(U16Of(m_server.Base("slow")).GetString(), u"pack.gallery",
                                          m_scratch.U16().c_str(), path, downloaded, &relay, nullptr, 0),
              E_ABORT);
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

// RunFor is counted on each turn; the slow transfer lasts long enough that more than five turns
// are expected while it runs.
TEST_F(GalleryDownload, TurnsTheRunLoopOfItsThread)
{
    struct CCountingLoop : IGalleryRunLoop {
        void RunFor(double) override { ++m_turns; }
        int m_turns = 0;
    } loop;
    ASSERT_TRUE(m_server.Serve("pack.gallery", std::string(400000, 'a')));
    SetGalleryRunLoop(&loop);
    const HRESULT hr = Fetch(m_server.Base("slow"), "pack.gallery");
    SetGalleryRunLoop(nullptr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_GT(loop.m_turns, 5) << "the transfer lasts 0.3 s at least";
}

// A base that is not a URL is treated as a content folder: the name is joined to it, nothing is
// fetched, S_OK is returned and downloaded stays false.
TEST_F(GalleryDownload, PointsIntoAContentFolder)
{
    COrvelFilePath path;
    bool downloaded = true;
    EXPECT_EQ(CGalleryDownloads::Download(u"/media/content", u"pack one.gallery", u"/unused", path, downloaded,
                                          static_cast<CGalleryInstallationMetaObserver*>(nullptr), nullptr, 0),
              S_OK);
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(U8Of(path.GetFilePathString()), "/media/content/pack one.gallery");

    // These names contain a path part or are empty; E_INVALIDARG rather than the E_FAIL of an
    // unreachable port shows the name is rejected before any connection.
    for (const char16_t* name : {u"../pack.gallery", u"sub/pack.gallery", u"..", u""})
        EXPECT_EQ(CGalleryDownloads::Download(u"http://127.0.0.1:1", name, u"/tmp", path, downloaded,
                                              static_cast<CGalleryInstallationMetaObserver*>(nullptr), nullptr, 0),
                  E_INVALIDARG);
    EXPECT_EQ(CGalleryDownloads::Download(nullptr, u"a", u"/tmp", path, downloaded,
                                          static_cast<CGalleryInstallationMetaObserver*>(nullptr), nullptr, 0),
              E_INVALIDARG);
}

// Any scheme of letters, digits, plus, dot or minus followed by "://" counts as a URL, and so does
// an empty scheme; a single slash, a drive letter or a space does not, while a null text counts as
// a URL.
TEST(GalleryDownloadAddress, TellsServerAddressesFromFolders)
{
    const struct {
        const char16_t* text;
        bool url;
    } cases[] = {{u"http://host/x", true}, {u"https://host", true}, {u"://x", true},   {u"svn+ssh.1-2://h", true},
                 {u"", false},             {u"/media/content", false}, {u"http:/host", false}, {u"c:\\x", false},
                 {u"ht tp://x", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CGalleryInstallation::IsBaseUrl(c.text), c.url) << U8Of(CAtlString(c.text));
    EXPECT_TRUE(CGalleryInstallation::IsBaseUrl(nullptr));
    EXPECT_LT(CGalleryInstallation::CompareVersions(u"1.0", u"2.0"), 0);
    EXPECT_EQ(CGalleryInstallation::CompareVersions(nullptr, u""), 0);
}

// Byte counts become percentages of the total: 1 of 3 gives 33, a total of 0 gives 0, and
// 4000000000 of 4000000000 gives 100. The first two recorded 0s come from the forwarded
// InstallationProgress calls.
TEST(GalleryDownloadRelay, TurnsByteCountsIntoPercentagesOfTheLastDownload)
{
    CProgressRecord record;
    CGalleryInstallationMetaObserver relay(&record);
    relay.InstallationProgress(eGalleryInstallationProgressDownloading, nullptr, u"a.gallery", 0, 30);
    relay.InstallationProgress(eGalleryInstallationProgressInstalling, nullptr, u"b.gallery", 0, 40);
    EXPECT_EQ(relay.OnProgress(1, 3, 0, u""), 0ul);
    EXPECT_EQ(relay.OnProgress(5, 0, 0, u""), 0ul);
    EXPECT_EQ(relay.OnProgress(4000000000ul, 4000000000ul, 0, u""), 0ul);
    EXPECT_EQ(record.m_values, (std::vector<int>{0, 0, 33, 0, 100}));
    EXPECT_EQ(record.m_kinds.back(), eGalleryInstallationProgressInstalling) << "the last kind";
    // Kind and text come from different calls: the kind is the last call's, while the text and the
    // percent of 30 are those of the last downloading call.
    EXPECT_EQ(record.m_texts.back(), "a.gallery") << "the last download's text";
    EXPECT_EQ(record.m_percents.back(), 30);

    // A relay with no observer still accepts calls and reports no cancellation.
    CGalleryInstallationMetaObserver silent;
    silent.InstallationProgress(eGalleryInstallationProgressDownloading, nullptr, u"x", 0, 0);
    EXPECT_EQ(silent.OnProgress(1, 2, 0, u""), 0ul);
    EXPECT_FALSE(silent.IsCancelled());
}

class GalleryDownloadCredentials : public GalleryDownload
{
protected:
    // Every credentials test downloads pack.gallery through the auth route, which answers 401
    // unless the expected Basic credentials are sent.
    void SetUp() override
    {
        GalleryDownload::SetUp();
        ASSERT_TRUE(m_server.Serve("pack.gallery", "secret pack"));
    }
    HRESULT FetchGuarded() { return Fetch(m_server.Base("auth"), "pack.gallery"); }
    static constexpr const char* kGood = "Basic YW5uOnNlY3JldA=="; // ann:secret
};

// The first download asks once, proposing an empty name; the second uses the credentials
// remembered for that origin and realm, and a lookup under another realm fails and clears the user
// name.
TEST_F(GalleryDownloadCredentials, AsksOnceThenAnswersFromMemory)
{
    m_prompt.m_answers = {{"ann", "secret"}};
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(m_scratch.Read("pack.gallery"), "secret pack");
    EXPECT_EQ(m_prompt.m_proposed, std::vector<std::string>{""});
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(m_prompt.m_proposed.size(), 1u) << "answered from memory";

    CAtlString user;
    CAtlString password;
    const CAtlString origin = U16Of("http://127.0.0.1:" + std::to_string(m_server.Port()));
    EXPECT_TRUE(CGalleryDownloads::GetDownloadAuthenticationInformation(origin, CAtlString(u"Packs"), user, password));
    EXPECT_EQ(U8Of(user), "ann");
    EXPECT_FALSE(CGalleryDownloads::GetDownloadAuthenticationInformation(origin, CAtlString(u"Other"), user, password));
    EXPECT_TRUE(user.IsEmpty());

    // Sent only when asked for: each download starts without them.
    const auto requests = m_server.Requests();
    // Four requests for two downloads: each begins without an Authorization header, receives a
    // 401, then retries with the credentials.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].second, "-");
    EXPECT_EQ(requests[1].second, kGood);
    EXPECT_EQ(requests[2].second, "-");
    EXPECT_EQ(requests[3].second, kGood);
}

// After a rejected password, the prompt is shown again with the name that was tried; a stale
// remembered login likewise proposes its own name, bob.
TEST_F(GalleryDownloadCredentials, AsksAgainWithTheUserNameAfterAWrongPassword)
{
    m_prompt.m_answers = {{"ann", "wrong"}, {"ann", "secret"}};
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(m_prompt.m_proposed, (std::vector<std::string>{"", "ann"}));

    // A remembered password that has gone stale asks too, with the name.
    ASSERT_EQ(CGalleryDownloads::SetDownloadAuthenticationInformation(
                  U16Of("http://127.0.0.1:" + std::to_string(m_server.Port())), CAtlString(u"Packs"),
                  CAtlString(u"bob"), CAtlString(u"old")),
              S_OK);
    m_prompt.m_answers = {{"ann", "secret"}};
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(m_prompt.m_proposed, (std::vector<std::string>{"", "ann", "bob"}));
}

// An empty user name cancels the download with E_FAIL after one prompt; with prompting turned off,
// or with no prompt installed, the download fails without asking.
TEST_F(GalleryDownloadCredentials, FailsWhenCancelledOrNotAllowedToAsk)
{
    m_prompt.m_answers = {{"", ""}};
    EXPECT_EQ(FetchGuarded(), E_FAIL);
    EXPECT_EQ(m_prompt.m_proposed.size(), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{});

    CGalleryDownloads::SetPromptForDownloadAuthenticationInformation(false);
    m_prompt.m_answers = {{"ann", "secret"}};
    EXPECT_EQ(FetchGuarded(), E_FAIL);
    EXPECT_EQ(m_prompt.m_proposed.size(), 1u) << "not asked";

    SetGalleryCredentialPrompt(nullptr);
    CGalleryDownloads::SetPromptForDownloadAuthenticationInformation(true);
    EXPECT_EQ(FetchGuarded(), E_FAIL) << "nobody to ask";
}

// A failed download clears the remembered credentials, so the next protected download asks again;
// that is why two answers are queued.
TEST_F(GalleryDownloadCredentials, ForgetsEverythingAfterAFailedDownload)
{
    m_prompt.m_answers = {{"ann", "secret"}, {"ann", "secret"}};
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(Fetch(m_server.Base("files"), "missing.gallery"), E_FAIL);
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(m_prompt.m_proposed.size(), 2u) << "asked again";
}

// The second server shares the realm but uses another port, so it is a different origin; its
// challenge prompts, the queued empty name cancels, and none of its logged requests carries an
// Authorization header.
TEST_F(GalleryDownloadCredentials, NeverSendsOneServersCredentialsToAnother)
{
    CDownloadServer other;
    ASSERT_TRUE(other.IsRunning());
    ASSERT_TRUE(other.Serve("pack.gallery", "other pack"));
    m_prompt.m_answers = {{"ann", "secret"}, {"", ""}};
    EXPECT_EQ(FetchGuarded(), S_OK);
    EXPECT_EQ(Fetch(other.Base("auth"), "pack.gallery"), E_FAIL) << "the same realm, another port";
    EXPECT_EQ(m_prompt.m_proposed.size(), 2u) << "the other server's challenge asked the user";
    ASSERT_FALSE(other.Requests().empty());
    for (const auto& [path, authorization] : other.Requests())
        EXPECT_EQ(authorization, "-") << path;
}

} // namespace
