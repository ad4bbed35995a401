// The update check: whole checks against a local web server (plain HTTP and
// HTTPS with a certificate only the test trusts): progress, the digest
// check before the package is handed on, the time-out, redirects and
// refused addresses, answers broken in their head or framing, and which
// failures the user is told about; and against hostile stand-in services
// whose feed, package or heads never end, or which send at a trickle: the
// limits, the feed's deadline, the package's lowest rate, the connection
// closed, memory held, the program answering meanwhile, and the user's
// Cancel.
#include "shell/AutoUpdateController.h"

#include "shell/ProgressWindow.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include "LocalWebServer.h"

#include "services/ServiceReplyHeadReader.h"

#include "foundation/PreferenceStore.h"

#include "TestSupport/PreferenceFolders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// ---------------------------------------------------------------- feed

TEST(UpdateFeed, OnlySecureOrLoopbackAddresses)
{
    EXPECT_TRUE(IsAllowedServiceAddress(QUrl(QStringLiteral("https://updates.example/feed.xml"))));
    EXPECT_TRUE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://127.0.0.1:8080/feed.xml"))));
    EXPECT_TRUE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://[::1]/feed.xml"))));
    EXPECT_TRUE(IsAllowedServiceAddress(QUrl(QStringLiteral("HTTPS://updates.example/feed.xml"))));
    EXPECT_TRUE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://[::ffff:127.0.0.1]/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://127.0.0.1.example/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("https:///feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://updates.example/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://192.0.2.1/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("http://localhost.example/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("ftp://127.0.0.1/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("file:///tmp/feed.xml"))));
    EXPECT_FALSE(IsAllowedServiceAddress(QUrl(QStringLiteral("not an address"))));
}

// -------------------------------------------------------- whole checks

class CRecordingProgress : public IProgressWindow
{
public:
    void showWindow() override
    {
        shown = true;
        ++shows;
    }
    void hideWindow() override { shown = false; }
    void setTitle(const QString&) override {}
    void setWindowText(const QString& value) override { text = value; }
    void setCancelVisible(bool visible) override { cancelVisible = visible; }
    void setProgressVisible(bool) override {}
    void setRangeLower(int, int value) override { upper = value; }
    void setPos(int value) override { position = value; }
    void setCancelAction(std::function<void()> action) override { cancelAction = std::move(action); }

    bool shown = false;
    bool cancelVisible = false;
    std::function<void()> cancelAction;
    int shows = 0;
    int upper = 0;
    int position = 0;
    QString text;
};

class CScriptedPrompts : public IUpdatePrompts
{
public:
    void RunAlert(const QString&, const QString& message, const QString&) override
    {
        alerts << message;
        // As a user reading it: the event loop turns meanwhile.
        if (whileAlertShows)
            whileAlertShows();
    }
    bool RunUpdateWindow(const QString& installed, const QString& offered) override
    {
        updateWindows << installed + u'>' + offered;
        return apply;
    }

    QStringList alerts;
    QStringList updateWindows;
    bool apply = true;
    std::function<void()> whileAlertShows;
};

class CRecordingOpener : public IDesktopOpener
{
public:
    bool OpenFile(const QString& path) override
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
        opened << path;
        return answer;
    }

    QStringList opened;
    QByteArray content;
    bool answer = true;
};

constexpr const char* kFailed = "The check for updates failed. Please try again later.";
constexpr const char* kNoUpdates = "No updates are available.";
constexpr const char* kNotVerified = "The update could not be verified and was not installed.";
constexpr const char* kNotDownloaded = "The update could not be downloaded. Please try again later.";

class AutoUpdateCheckTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        m_environment.Set("XDG_CACHE_HOME", m_root + "/cache");
        ASSERT_EQ(::mkdir((m_root + "/served").c_str(), 0700), 0);
        m_settings.m_strUpdateVersionId = u"1.0";
        m_controller.emplace(&m_settings, &m_progress, &m_prompts, &m_opener, [this] { ++m_quits; });
        m_controller->setTimeouts(5000, 5000);
    }

    void Serve(const std::string& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(m_scratch.Write("served/" + name, bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    void ServeOffer(const QByteArray& package, const QByteArray& sha256, const QString& version = "2.0")
    {
        Serve("package.deb", package);
        const QByteArray digest = sha256.isNull() ? QByteArray() : QByteArray(" sha256=\"" + sha256 + "\"");
        Serve("feed.xml", "<updates><linux versionId=\"" + version.toUtf8() + "\" uri=\"" +
                              m_server.Url(QStringLiteral("package.deb")).toUtf8() + "\"" + digest + "/></updates>");
    }
    bool StartServer(bool https)
    {
        if (!https)
            return m_server.Start(m_root + "/served");
        const std::string certificate = m_root + "/cert.pem";
        const std::string key = m_root + "/key.pem";
        if (!localweb::MakeCertificate(certificate, key))
            return false;
        m_controller->setTrustedCertificates(localweb::CertificatePem(certificate));
        return m_server.Start(m_root + "/served", certificate, key);
    }
    void Check(bool manual, const QString& feed)
    {
        m_settings.m_strUpdateUri = AtlStringFromQ(feed);
        m_controller->checkForUpdates(manual);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_controller->isBusy(); }, 20000));
    }
    static QByteArray Sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    CAtlString StoredVersion()
    {
        ULONG status = kPreferenceFound;
        return GetPreferenceString(1, u"Vantrica Quorvia", u"updateVersionId", u"", &status, kPreferenceRegistryDomain);
    }

    CSettings m_settings;
    CRecordingProgress m_progress;
    CScriptedPrompts m_prompts;
    CRecordingOpener m_opener;
    int m_quits = 0;
    localweb::CLocalWebServer m_server;
    std::optional<AutoUpdateController> m_controller;
};

class AutoUpdateDownloadTest : public AutoUpdateCheckTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(AutoUpdateDownloadTest, AVerifiedPackageGoesToTheOpenerAndTheProgramQuits)
{
    if (!StartServer(GetParam()))
        GTEST_SKIP() << "python3 or openssl is missing";
    QByteArray package(300000, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>(i * 7 + i / 251);
    ServeOffer(package, Sha256(package).toUpper());
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_controller->isBusy(); }, 20000));

    EXPECT_EQ(m_prompts.updateWindows, QStringList{QStringLiteral("1.0>2.0")});
    EXPECT_TRUE(m_prompts.alerts.isEmpty()) << m_prompts.alerts.join(u'|').toStdString();
    EXPECT_EQ(m_progress.upper, package.size());
    EXPECT_EQ(m_progress.position, package.size());
    EXPECT_FALSE(m_progress.shown);
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.opened[0],
              m_controller->destinationFilename() + QStringLiteral("/Vantrica Quorvia Install.deb"));
    EXPECT_EQ(m_opener.content, package);
    EXPECT_EQ(m_settings.m_strUpdateVersionId, CAtlString(u"2.0"));
    EXPECT_EQ(StoredVersion(), CAtlString(u"2.0"));
    EXPECT_EQ(m_quits, 1);
}

TEST_P(AutoUpdateDownloadTest, AWrongOrMissingDigestDeletesThePackageAndTellsTheUser)
{
    if (!StartServer(GetParam()))
        GTEST_SKIP() << "python3 or openssl is missing";
    const QByteArray package("package bytes");
    for (const QByteArray& digest : {Sha256("other bytes"), QByteArray()}) {
        m_prompts.alerts.clear();
        ServeOffer(package, digest);
        Check(true, m_server.Url(QStringLiteral("feed.xml")));
        EXPECT_EQ(m_prompts.alerts, QStringList{kNotVerified});
        EXPECT_FALSE(QFile::exists(m_controller->downloadFilename()));
        EXPECT_TRUE(m_opener.opened.isEmpty());
        EXPECT_EQ(m_settings.m_strUpdateVersionId, CAtlString(u"1.0"));
        EXPECT_EQ(m_quits, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, AutoUpdateDownloadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "https" : "http"; });

// Services that send their answers in chunks, or end them by closing the
// connection: the feed and the package arrive whole and are taken.
TEST_F(AutoUpdateCheckTest, AnswersInChunksOrEndedByTheCloseArriveWhole)
{
    ASSERT_TRUE(StartServer(false));
    QByteArray package(150001, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>(i * 13 + i / 257);
    Serve("package.deb", package);
    const struct
    {
        const char* how;
        const char* version;
    } cases[] = {{"chunked", "2.0"}, {"close", "3.0"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.how);
        m_opener = {};
        const QString folder = QStringLiteral("framed/%1/").arg(QLatin1String(test.how));
        Serve("feed.xml", "<updates><linux versionId=\"" + QByteArray(test.version) + "\" uri=\"" +
                              m_server.Url(folder + QStringLiteral("package.deb")).toUtf8() + "\" sha256=\"" +
                              Sha256(package) + "\"/></updates>");
        Check(true, m_server.Url(folder + QStringLiteral("feed.xml")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_controller->isBusy(); }, 20000));
        EXPECT_TRUE(m_prompts.alerts.isEmpty()) << m_prompts.alerts.join(u'|').toStdString();
        ASSERT_EQ(m_opener.opened.size(), 1);
        EXPECT_EQ(m_opener.content, package);
    }
}

// A slow package whose rate stays above the low-speed limit is taken whole,
// though its download as a whole lasts longer than the feed's deadline and
// the idle time-out: neither bounds a moving download.
TEST_F(AutoUpdateCheckTest, ASlowPackageAboveTheLowSpeedLimitCompletes)
{
    ASSERT_TRUE(StartServer(false));
    QByteArray package(96 * 1024, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>(i * 11 + i / 263);
    Serve("package.deb", package);
    Serve("feed.xml", "<u><linux versionId=\"2\" uri=\"" +
                          m_server.Url(QStringLiteral("trickle/paced/100/4096/package.deb")).toUtf8() + "\" sha256=\"" +
                          Sha256(package) + "\"/></u>");
    constexpr int kLimitMs = 1000;
    m_controller->setTimeouts(5000, kLimitMs);
    m_controller->setFeedDeadline(kLimitMs);
    m_controller->setLowSpeedLimit(1024, 1);
    QElapsedTimer clock;
    clock.start();
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    // 24 pieces a tenth of a second apart.
    EXPECT_GT(clock.elapsed(), 2 * kLimitMs);
    EXPECT_TRUE(m_prompts.alerts.isEmpty()) << m_prompts.alerts.join(u'|').toStdString();
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.content, package);
    EXPECT_EQ(m_quits, 1);
}

// Answers whose head or framing is broken fail the check, even where what
// came before the break is a whole feed; one the transfer can read, an
// interim head before the final one among them, is taken.
TEST_F(AutoUpdateCheckTest, AnswersBrokenInTheirHeadOrFramingFail)
{
    ASSERT_TRUE(StartServer(false));
    const QByteArray feed = "<updates><linux versionId=\"1.0\" uri=\"https://updates.example/p.deb\"/></updates>";
    const QByteArray length = QByteArray::number(feed.size());
    const QByteArray chunk = QByteArray::number(feed.size(), 16);
    // More interim heads than one answer's heads may take together, though
    // each is small and a final answer follows.
    const QByteArray interimHeads = QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(4000);
    const struct
    {
        const char* name;
        QByteArray answer;
        const char* alert;
    } cases[] = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + feed, kNoUpdates},
        {"after an interim head",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + feed, kNoUpdates},
        {"after interim heads past the bound",
         interimHeads + "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + feed, kFailed},
        {"in chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + "\r\n" + feed + "\r\n0\r\n\r\n",
         kNoUpdates},
        {"shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + feed, kFailed},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + "\r\n" + feed + "\r\n",
         kFailed},
        {"a chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + feed + "\r\n0\r\n\r\n", kFailed},
        {"a malformed chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + feed, kFailed},
        {"a compressed transfer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + chunk + "\r\n" + feed + "\r\n0\r\n\r\n",
         kFailed},
        {"no status line", "ICY 200 OK\r\n\r\n" + feed, kFailed},
        {"a newer version's status line", "HTTP/2 200 OK\r\n\r\n" + feed, kFailed},
        {"a switch of protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n" + feed, kFailed},
        {"a folded field", "HTTP/1.1 200 OK\r\nX-A: 1\r\n folded\r\nContent-Length: " + length + "\r\n\r\n" + feed,
         kFailed},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        m_prompts.alerts.clear();
        Serve("answer.http", test.answer);
        Check(true, m_server.Url(QStringLiteral("raw/answer.http")));
        EXPECT_EQ(m_prompts.alerts, QStringList{test.alert});
        EXPECT_FALSE(m_progress.shown);
    }
}

TEST_F(AutoUpdateCheckTest, ADownloadThatFailsIsReported)
{
    ASSERT_TRUE(StartServer(false));
    Serve("feed.xml", "<u><linux versionId=\"2\" uri=\"" + m_server.Url(QStringLiteral("gone.deb")).toUtf8() +
                          "\" sha256=\"00\"/></u>");
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kNotDownloaded});
    EXPECT_TRUE(m_opener.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(m_controller->downloadFilename()));
}

TEST_F(AutoUpdateCheckTest, ASilentServerFailsAtTheTimeOut)
{
    ASSERT_TRUE(StartServer(false));
    m_controller->setTimeouts(500, 500);
    QElapsedTimer clock;
    clock.start();
    Check(true, m_server.Url(QStringLiteral("silent")));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    EXPECT_FALSE(m_progress.shown);
}

// ------------------------------------------------------ hostile services

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak of resident memory from now on, in bytes above what is resident
// now.
class CPeakMemory
{
public:
    CPeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_start = StatusKilobytes("VmHWM:");
    }
    qint64 Growth() const { return (qint64(StatusKilobytes("VmHWM:")) - m_start) * 1024; }

private:
    long m_start = 0;
};

// Beyond the body's limit a stand-in service may hand over what the
// connection's buffers hold on both sides, and the process may hold that
// and its own read buffer: a few megabytes, far below this.
constexpr qint64 kSlack = qint64(64) << 20;

class AutoUpdateHostileTest : public AutoUpdateCheckTest
{
protected:
    // Waits for the stand-in service to end the body of the tag.
    std::optional<localweb::CLocalWebServer::Served> WaitServed(const QString& tag, int timeoutMs = 30000)
    {
        std::optional<localweb::CLocalWebServer::Served> served;
        // A time-out leaves served empty, which the caller reports.
        const bool ended = QTest::qWaitFor(
            [&] {
                served = m_server.ServedBody(m_root + "/served", tag);
                return served.has_value();
            },
            timeoutMs);
        return ended ? served : std::nullopt;
    }
    // The body of the tag ended with the connection closed by the program,
    // after little more than limit bytes.
    void ExpectCutOff(const std::optional<localweb::CLocalWebServer::Served>& served, qint64 limit)
    {
        ASSERT_TRUE(served.has_value()) << "the connection stayed open";
        EXPECT_EQ(served->ending, QStringLiteral("closed"));
        EXPECT_LT(served->bytes, limit + kSlack);
    }
};

// A service that answers with "100 Continue" heads as fast as it can and
// never with a final one: every head counts against the bound of the
// answer's heads, so the check ends soon, long before any deadline, with
// the connection closed after little more than the bound.
TEST_F(AutoUpdateHostileTest, EndlessInterimHeadsAreCutOffAtTheHeadsBound)
{
    ASSERT_TRUE(StartServer(false));
    const CPeakMemory peak;
    QElapsedTimer clock;
    clock.start();
    Check(true, m_server.Url(QStringLiteral("continue/heads")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    ExpectCutOff(WaitServed(QStringLiteral("heads")), kMaxServiceReplyHeadBytes);
    EXPECT_LT(peak.Growth(), kSlack);
    EXPECT_FALSE(m_progress.shown);
}

// Services that keep the feed's connection busy without ever finishing it:
// an interim head now and then, or the feed a byte at a time. Neither runs
// into the idle time-out; the feed's deadline ends both, as a failed check
// ends: an alert for the user's check, silence for the automatic one, the
// window gone and the connection closed.
TEST_F(AutoUpdateHostileTest, AFeedThatNeverFinishesEndsAtTheDeadline)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"), QStringLiteral("1.0"));
    constexpr int kDeadlineMs = 1000;
    m_controller->setFeedDeadline(kDeadlineMs);
    const struct
    {
        const char* tag;
        QString path;
        bool manual;
    } cases[] = {
        {"interim-user", QStringLiteral("interim/interim-user/50"), true},
        {"interim-auto", QStringLiteral("interim/interim-auto/50"), false},
        {"trickle-user", QStringLiteral("trickle/trickle-user/50/1/feed.xml"), true},
        {"trickle-auto", QStringLiteral("trickle/trickle-auto/50/1/feed.xml"), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tag);
        m_prompts.alerts.clear();
        m_settings.m_nLastAutoUpdate = UtcDayOfYear() + 100;
        QElapsedTimer clock;
        clock.start();
        Check(test.manual, m_server.Url(test.path));
        EXPECT_GE(clock.elapsed(), kDeadlineMs - 100);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(m_prompts.alerts, test.manual ? QStringList{kFailed} : QStringList());
        EXPECT_TRUE(m_prompts.updateWindows.isEmpty());
        EXPECT_FALSE(m_progress.shown);
        const std::optional<localweb::CLocalWebServer::Served> served = WaitServed(QString::fromLatin1(test.tag));
        ASSERT_TRUE(served.has_value()) << "the connection stayed open";
        EXPECT_EQ(served->ending, QStringLiteral("closed"));
    }
}

// A package that comes a byte at a time keeps the connection from falling
// silent, but its rate stays below the low-speed limit: the download stops,
// the part on disk is deleted and the user told, as for any failed one.
TEST_F(AutoUpdateHostileTest, APackageTrickledBelowTheLowSpeedLimitIsStopped)
{
    ASSERT_TRUE(StartServer(false));
    const QByteArray package(64 * 1024, 'p');
    Serve("package.deb", package);
    Serve("feed.xml", "<u><linux versionId=\"2\" uri=\"" +
                          m_server.Url(QStringLiteral("trickle/trickled/20/1/package.deb")).toUtf8() + "\" sha256=\"" +
                          Sha256(package) + "\"/></u>");
    m_controller->setLowSpeedLimit(1024, 1);
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kNotDownloaded});
    const std::optional<localweb::CLocalWebServer::Served> served = WaitServed(QStringLiteral("trickled"));
    ASSERT_TRUE(served.has_value()) << "the connection stayed open";
    EXPECT_EQ(served->ending, QStringLiteral("closed"));
    EXPECT_LT(served->bytes, package.size());
    EXPECT_FALSE(QFile::exists(m_controller->downloadFilename()));
    EXPECT_TRUE(m_opener.opened.isEmpty());
    EXPECT_FALSE(m_progress.shown);
}

// The user reads the alert about a feed that never ends: by then the
// connection is closed, after little more than the feed's limit.
TEST_F(AutoUpdateHostileTest, AnEndlessFeedIsCutOffBeforeTheAlert)
{
    ASSERT_TRUE(StartServer(false));
    std::optional<localweb::CLocalWebServer::Served> servedByTheAlert;
    m_prompts.whileAlertShows = [&] { servedByTheAlert = WaitServed(QStringLiteral("feed"), 20000); };
    const CPeakMemory peak;
    Check(true, m_server.Url(QStringLiteral("endless/feed")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    ExpectCutOff(servedByTheAlert, kMaxUpdateFeedBytes);
    EXPECT_LT(peak.Growth(), kMaxUpdateFeedBytes + kSlack);
    EXPECT_FALSE(m_progress.shown);
}

// The automatic check, silent, closes the connection as well; a feed that
// announces more than the limit is refused before its body is read.
TEST_F(AutoUpdateHostileTest, ATooLongFeedIsRefusedAndItsConnectionClosed)
{
    ASSERT_TRUE(StartServer(false));
    const struct
    {
        const char* tag;
        QString path;
    } cases[] = {
        {"endless", QStringLiteral("endless/endless")},
        {"long", QStringLiteral("long/long/%1").arg(qint64(128) << 20)},
    };
    for (const auto& test : cases) {
        m_settings.m_nLastAutoUpdate = UtcDayOfYear() + 100;
        const CPeakMemory peak;
        Check(false, m_server.Url(test.path));
        ExpectCutOff(WaitServed(QString::fromLatin1(test.tag)), kMaxUpdateFeedBytes);
        EXPECT_LT(peak.Growth(), kMaxUpdateFeedBytes + kSlack) << test.tag;
        EXPECT_TRUE(m_prompts.alerts.isEmpty()) << test.tag;
        EXPECT_TRUE(m_prompts.updateWindows.isEmpty()) << test.tag;
    }
}

// An offered package that never ends, or announces more than it may be:
// the download stops at the limit (the named one, shortened here, or the
// size the feed gives), the connection is closed, the part on disk deleted,
// and the user told.
TEST_F(AutoUpdateHostileTest, AnEndlessPackageStopsAtItsLimitAndIsDeleted)
{
    ASSERT_TRUE(StartServer(false));
    constexpr qint64 kLimit = qint64(8) << 20;
    const struct
    {
        const char* tag;
        QString path;
        QByteArray feedSize; // empty: the feed gives none
    } cases[] = {
        {"endless", QStringLiteral("endless/endless"), {}},
        {"announced", QStringLiteral("long/announced/%1").arg(kLimit * 16), {}},
        {"sized", QStringLiteral("endless/sized"), QByteArray::number(kLimit / 4)},
    };
    m_controller->setPackageLimit(kLimit);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tag);
        m_prompts.alerts.clear();
        const QByteArray size = test.feedSize.isEmpty() ? QByteArray() : " size=\"" + test.feedSize + "\"";
        Serve("feed.xml", "<u><linux versionId=\"2\" uri=\"" + m_server.Url(test.path).toUtf8() + "\" sha256=\"00\"" +
                              size + "/></u>");
        const CPeakMemory peak;
        Check(true, m_server.Url(QStringLiteral("feed.xml")));
        EXPECT_EQ(m_prompts.alerts, QStringList{kNotDownloaded});
        ExpectCutOff(WaitServed(QString::fromLatin1(test.tag)), test.feedSize.isEmpty() ? kLimit : kLimit / 4);
        EXPECT_LT(peak.Growth(), kLimit + kSlack);
        EXPECT_FALSE(QFile::exists(m_controller->downloadFilename()));
        EXPECT_TRUE(m_opener.opened.isEmpty());
        EXPECT_FALSE(m_progress.shown);
    }
}

// While an endless package comes in, the program answers: a call posted
// meanwhile runs with the download still going, the package so far is on
// disk, not in memory, and the progress window's Cancel ends it: the
// connection closed, the part deleted, nothing more said.
TEST_F(AutoUpdateHostileTest, AnEndlessPackageLeavesTheProgramAnsweringAndCancelEndsIt)
{
    ASSERT_TRUE(StartServer(false));
    Serve("feed.xml", "<u><linux versionId=\"2\" uri=\"" + m_server.Url(QStringLiteral("endless/cancel.deb")).toUtf8() +
                          "\" sha256=\"00\"/></u>");
    const CPeakMemory peak;
    m_settings.m_strUpdateUri = AtlStringFromQ(m_server.Url(QStringLiteral("feed.xml")));
    m_controller->checkForUpdates(true);
    // The download has begun: its window offers Cancel, and bytes came.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return (m_progress.cancelVisible && m_progress.position > 0) || !m_controller->isBusy(); }, 30000));
    ASSERT_TRUE(m_controller->isBusy());
    EXPECT_TRUE(m_progress.shown);
    ASSERT_TRUE(m_progress.cancelAction);

    const int postedAt = m_progress.position;
    std::optional<int> ranAt;
    qint64 onDisk = -1;
    bool downloading = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            ranAt = m_progress.position;
            downloading = m_controller->isBusy();
            onDisk = QFileInfo(m_controller->downloadFilename()).size();
            m_progress.cancelAction();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt.has_value(); }, 30000));
    EXPECT_TRUE(downloading);
    EXPECT_LT(*ranAt - postedAt, kSlack);
    // What came is in the file, but for the file's own small buffer.
    EXPECT_GE(onDisk + 64 * 1024, *ranAt);

    EXPECT_FALSE(m_controller->isBusy());
    ExpectCutOff(WaitServed(QStringLiteral("cancel.deb")), *ranAt);
    EXPECT_LT(peak.Growth(), kSlack);
    EXPECT_FALSE(QFile::exists(m_controller->downloadFilename()));
    EXPECT_FALSE(m_progress.shown);
    EXPECT_TRUE(m_prompts.alerts.isEmpty()) << m_prompts.alerts.join(u'|').toStdString();
    EXPECT_TRUE(m_opener.opened.isEmpty());
}

TEST_F(AutoUpdateCheckTest, RelativeRedirectsAreFollowedAndALoopFails)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"), QStringLiteral("1.0"));
    Check(true, m_server.Url(QStringLiteral("redirect/feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kNoUpdates});

    m_prompts.alerts.clear();
    Check(true, m_server.Url(QStringLiteral("loop")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
}

TEST_F(AutoUpdateCheckTest, ARedirectFromHttpsToHttpFails)
{
    if (!StartServer(true))
        GTEST_SKIP() << "python3 or openssl is missing";
    ServeOffer("bytes", Sha256("bytes"));
    Check(true, m_server.Url(QStringLiteral("redirect-http")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    EXPECT_TRUE(m_prompts.updateWindows.isEmpty());
}

TEST_F(AutoUpdateCheckTest, AServerTheTestDoesNotTrustFails)
{
    if (!StartServer(true))
        GTEST_SKIP() << "python3 or openssl is missing";
    ServeOffer("bytes", Sha256("bytes"));
    // The system's trust store, which knows nothing of the test's own.
    m_controller->setTrustedCertificates({});
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    EXPECT_TRUE(m_prompts.updateWindows.isEmpty());
}

// The check asks the host the address rules judged, never a proxy the
// environment names: here one that nothing listens on.
TEST_F(AutoUpdateCheckTest, AProxyTheEnvironmentNamesIsNotUsed)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"), QStringLiteral("1.0"));
    const std::string proxy = "http://127.0.0.1:" + std::to_string(localweb::ClosedPort());
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
        m_environment.Set(name, proxy);
    m_environment.Unset("NO_PROXY");
    m_environment.Unset("no_proxy");
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kNoUpdates});
}

TEST_F(AutoUpdateCheckTest, PlainHttpAwayFromLoopbackIsRefusedBeforeConnecting)
{
    m_settings.m_strUpdateUri = u"http://192.0.2.1/feed.xml";
    m_controller->checkForUpdates(true);
    EXPECT_FALSE(m_controller->isBusy());
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
}

TEST_F(AutoUpdateCheckTest, AClosedPortFailsLoudlyOnlyForTheUser)
{
    const QString feed = QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(localweb::ClosedPort());
    m_settings.m_nLastAutoUpdate = UtcDayOfYear();
    Check(true, feed);
    EXPECT_EQ(m_prompts.alerts, QStringList{kFailed});
    // The user's check ignores the date and keeps it.
    EXPECT_EQ(m_settings.m_nLastAutoUpdate, UtcDayOfYear());

    m_prompts.alerts.clear();
    m_settings.m_nLastAutoUpdate = UtcDayOfYear() + 100;
    const int shows = m_progress.shows;
    Check(false, feed);
    EXPECT_EQ(m_progress.shows, shows + 1);
    EXPECT_TRUE(m_prompts.alerts.isEmpty());
    EXPECT_FALSE(m_progress.shown);
    EXPECT_EQ(m_settings.m_nLastAutoUpdate, UtcDayOfYear());
}

TEST_F(AutoUpdateCheckTest, AnAutomaticCheckThatIsNotDueDoesNothing)
{
    m_settings.m_nLastAutoUpdate = UtcDayOfYear();
    m_settings.m_strUpdateUri = u"http://192.0.2.1/feed.xml";
    m_controller->checkForUpdates(false);
    EXPECT_EQ(m_progress.shows, 0);
    EXPECT_TRUE(m_prompts.alerts.isEmpty());
}

TEST_F(AutoUpdateCheckTest, TheInstalledVersionIsNoUpdate)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"), QStringLiteral("1.0"));
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.alerts, QStringList{kNoUpdates});
    EXPECT_TRUE(m_prompts.updateWindows.isEmpty());

    // Silent when the check was automatic.
    m_prompts.alerts.clear();
    m_settings.m_nLastAutoUpdate = UtcDayOfYear() + 100;
    Check(false, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_TRUE(m_prompts.alerts.isEmpty());
}

TEST_F(AutoUpdateCheckTest, CancellingTheUpdateWindowChangesNothing)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"));
    m_prompts.apply = false;
    m_settings.m_nLastAutoUpdate = UtcDayOfYear() + 100;
    Check(false, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_prompts.updateWindows.size(), 1);
    EXPECT_TRUE(m_opener.opened.isEmpty());
    EXPECT_EQ(m_settings.m_strUpdateVersionId, CAtlString(u"1.0"));
    // The day of the check stays recorded.
    ULONG status = kPreferenceFound;
    EXPECT_EQ(GetPreferenceInt(1, u"Vantrica Quorvia", u"lastAutoUpdate", -1, &status, kPreferenceRegistryDomain),
              UtcDayOfYear());
}

TEST_F(AutoUpdateCheckTest, ANewCheckAbortsTheRunningOne)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"), QStringLiteral("1.0"));
    m_settings.m_strUpdateUri = AtlStringFromQ(m_server.Url(QStringLiteral("silent")));
    m_controller->checkForUpdates(true);
    EXPECT_TRUE(m_controller->isBusy());
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    // Only the second check answers; the first never reports its end.
    QTest::qWait(200);
    EXPECT_EQ(m_prompts.alerts, QStringList{kNoUpdates});
}

TEST_F(AutoUpdateCheckTest, AnOpenerThatFailsIsReportedAndTheProgramRunsOn)
{
    ASSERT_TRUE(StartServer(false));
    ServeOffer("bytes", Sha256("bytes"));
    m_opener.answer = false;
    Check(true, m_server.Url(QStringLiteral("feed.xml")));
    EXPECT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_prompts.alerts, QStringList{QStringLiteral("The update could not be opened.")});
    EXPECT_EQ(m_settings.m_strUpdateVersionId, CAtlString(u"1.0"));
    EXPECT_EQ(m_quits, 0);
}

} // namespace
