// Usage logging: the consent question, the log's name and first records,
// the zipped log and its multipart upload as a local web server receives
// it, the password setting, and the collector that sends nothing.
#include "shell/UsageStatistics.h"

#include "shell/QtText.h"

#include "LocalWebServer.h"

#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "pageengine/StatCollector.h"

#include "TestSupport/PreferenceFolders.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// INT_MIN marks a value that is absent: Store skips writing it, and Stored returns it when nothing
// is found.
constexpr INT kUnset = INT_MIN;

class UsageStatisticsTest : public PreferenceFoldersTest
{
protected:
    // Resetting the collector on both sides keeps a collector loaded by one test from reaching the
    // next.
    void SetUp() override
    {
        PreferenceFoldersTest::SetUp();
        ResetStatCollector();
    }
    void TearDown() override { ResetStatCollector(); }

    // Writes only real values, so a case can leave a preference absent instead of storing the
    // sentinel.
    static void Store(LONG root, const char16_t* key, const char16_t* name, INT value)
    {
        if (value != kUnset) {
            ASSERT_EQ(WritePreferenceInt(root, key, name, value, kPreferenceRegistryDomain), S_OK);
        }
    }
    // Reads from root 1 under the usage logging key; a value reported as not found becomes kUnset.
    static INT Stored(const char16_t* name)
    {
        ULONG status = kPreferenceFound;
        const INT value = GetPreferenceInt(1, kUsageLoggingKey, name, kUnset, &status, kPreferenceRegistryDomain);
        return status == kPreferenceFound ? value : kUnset;
    }
    static CAtlString StoredText(const char16_t* name)
    {
        ULONG status = kPreferenceFound;
        return GetPreferenceString(1, kUsageLoggingKey, name, u"", &status, kPreferenceRegistryDomain);
    }
    // The served folder is created with mode 0700 and fails if it already exists; a false result
    // makes the calling tests skip rather than fail.
    bool StartServer()
    {
        if (::mkdir((m_root + "/served").c_str(), 0700) != 0)
            return false;
        return m_server.Start(m_root + "/served");
    }
    // Points the upload at the local server under the same path as the real service, with a
    // 10-second timeout.
    CUsageUploadOptions LocalOptions(const QString& password)
    {
        CUsageUploadOptions options;
        options.endpoint = QUrl(m_server.Url(QStringLiteral("products/submitfile.aspx")));
        options.password = password;
        options.timeoutMs = 10000;
        return options;
    }

    localweb::CLocalWebServer m_server;
};

// One consent case: the stored QueryLogUE and UELogging values, the button the fake dialog
// returns, and the expected prompt count, result and stored UELogging.
struct ConsentCase {
    INT queryLog;
    INT logging;
    int answer; // the chosen button: 0 Yes, 1 No
    bool asked;
    bool agreed;
    INT stored;
};

// Worked cases: with nothing stored the user is asked, answering Yes stores 1 and agrees; a stored
// UELogging of 1 alone agrees without asking; QueryLogUE 0 neither asks nor agrees and leaves
// UELogging as it was; a UELogging of 2 or -1 still asks.
TEST_F(UsageStatisticsTest, ConsentFollowsTheStoredValues)
{
    const ConsentCase cases[] = {
        {0, 1, 0, false, false, 1},           {kUnset, 1, 1, false, true, 1},
        {kUnset, 0, 0, false, false, 0},      {kUnset, kUnset, 0, true, true, 1},
        {kUnset, kUnset, 1, true, false, 0},  {kUnset, 2, 0, true, true, 1},
        {1, 2, 1, true, false, 0},            {-1, -1, 0, true, true, 1},
        {0, kUnset, 0, false, false, kUnset},
    };
    // Both roots are cleared between cases so values stored by one case do not affect the next.
    for (const ConsentCase& test : cases) {
        (void)RecursivePreferenceDelete(0, kBoardSoftwareKey, kPreferenceRegistryDomain);
        (void)RecursivePreferenceDelete(1, kBoardSoftwareKey, kPreferenceRegistryDomain);
        // QueryLogUE lives under root 0's board key, and UELogging under root 1's usage logging
        // key.
        Store(0, kBoardSoftwareKey, u"QueryLogUE", test.queryLog);
        Store(1, kUsageLoggingKey, u"UELogging", test.logging);
        int asked = 0;
        QString message;
        // The lambda stands in for the dialog and returns the index of the chosen button.
        const bool agreed = PromptUserForLoggingPermission(
            [&](const QString&, const QString& text, const QStringList& buttons) {
                ++asked;
                message = text;
                EXPECT_EQ(buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
                return test.answer;
            });
        // The case is named by its two stored values in failure messages.
        const std::string name = std::to_string(test.queryLog) + "/" + std::to_string(test.logging);
        EXPECT_EQ(asked, test.asked ? 1 : 0) << name;
        EXPECT_EQ(agreed, test.agreed) << name;
        EXPECT_EQ(Stored(u"UELogging"), test.stored) << name;
        if (test.asked) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("May we track your Vantrica Software usage"))) << name;
        }
    }
}

// The name is a 32-digit uppercase hex identifier stored as UEGUID, the product code, a platform
// tag, then month, day, four-digit year, hour and minute without leading zeros, for example month
// 3 and hour 7 as .3. and .7.
TEST_F(UsageStatisticsTest, TheLogNameCarriesTheStoredIdentifier)
{
    const CAtlString first = MakeUsageLogName(u"VQ");
    const CAtlString identifier = StoredText(u"UEGUID");
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(shape.match(QStringFromAtl(identifier)).hasMatch()) << QStringFromAtl(identifier).toStdString();
    const QRegularExpression name(QStringLiteral("^[0-9A-F]{32}\\.VQ\\.mac\\.([1-9]|1[0-2])\\.([1-9]|[12][0-9]|3[01])\\."
                                                 "[0-9]{4}\\.([0-9]|1[0-9]|2[0-3])\\.([0-9]|[1-5][0-9])$"));
    EXPECT_TRUE(name.match(QStringFromAtl(first)).hasMatch()) << QStringFromAtl(first).toStdString();
    EXPECT_TRUE(QStringFromAtl(first).startsWith(QStringFromAtl(identifier)));
    // The identifier is made once.
    EXPECT_TRUE(QStringFromAtl(MakeUsageLogName(u"VQ")).startsWith(QStringFromAtl(identifier)));
    EXPECT_EQ(StoredText(u"UEGUID"), identifier);
}

// Storing the identifier beforehand makes the log name's prefix predictable.
TEST_F(UsageStatisticsTest, LoggingStartsWithTheFactsOfTheRun)
{
    ASSERT_EQ(WritePreferenceString(1, kUsageLoggingKey, u"UEGUID", u"0123456789ABCDEF0123456789ABCDEF",
                                    kPreferenceRegistryDomain),
              S_OK);
    // The screen size given here shows up in the hres and vres records.
    LoadStatCollector(u"VQ", QSize(1920, 1080));
    auto* log = dynamic_cast<CVQStatCollector*>(GetStatCollector());
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(QStringFromAtl(log->GetLogPath().GetFileName()).startsWith(QStringLiteral("0123456789ABCDEF0123456789ABCDEF.VQ.mac.")));
    EXPECT_TRUE(QStringFromAtl(log->GetLogPath().GetFileName()).endsWith(QStringLiteral(".log")));
    std::ifstream in(FilePathText::ToUtf8(log->GetLogPath()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // A new log holds exactly seven records in fixed order: three of type 2 carrying a number, a
    // time and a date, then type 0 records for width, height, OS and product, each ending in a
    // number.
    ASSERT_EQ(lines.size(), 7u);
    const char* patterns[] = {"^2,[0-9]+,[0-9]+$",           "^2,[0-9]+:[0-9]+,[0-9]+$",
                              "^2,[0-9]+/[0-9]+/[0-9]{4},[0-9]+$", "^0,hres,1920,[0-9]+$",
                              "^0,vres,1080,[0-9]+$",        "^0,OS,3,[0-9]+$",
                              "^0,vq,[^,]+,[0-9]+$"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(patterns[i])).match(QString::fromStdString(lines[i])).hasMatch())
            << lines[i];
}

// Each of three rand() values is masked to 16 bits and printed as four uppercase hex digits, 12
// characters plus the terminator; reseeding with 1 makes MakeUploadBoundary draw the same three
// values.
TEST_F(UsageStatisticsTest, TheBoundaryComesFromThreeRandomValues)
{
    std::srand(1);
    const int first = std::rand() & 0xFFFF, second = std::rand() & 0xFFFF, third = std::rand() & 0xFFFF;
    char expected[13];
    std::snprintf(expected, sizeof expected, "%04X%04X%04X", first, second, third);
    std::srand(1);
    EXPECT_EQ(MakeUploadBoundary(), QByteArray(expected));
    // The next draws continue the sequence, so only the boundary's shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$")).match(QString::fromLatin1(MakeUploadBoundary())).hasMatch());
}

// The upload as the service expects it, written out by hand.
const char kExpectedBody[] = "--0123456789AB\r\n"
                             "Content-Disposition: form-data; name=\"password\"\r\n"
                             "\r\n"
                             "pass word\r\n"
                             "--0123456789AB\r\n"
                             "Content-Disposition: form-data; name=\"oFile1\"; filename=\"c:\\temp\\log.zip\"\r\n"
                             "Content-Type: application/octet-stream\r\n"
                             "Content-Transfer-Encoding: binary\r\n"
                             "\r\n"
                             "PK\x03\x04\x00\xff\r\n"
                             "--0123456789AB--";

TEST_F(UsageStatisticsTest, TheUploadBodyByteForByte)
{
    // The length is given because the data holds a zero byte, which would end a plain C string.
    const QByteArray zip("PK\x03\x04\x00\xff", 6);
    EXPECT_EQ(MakeUploadBody("0123456789AB", "pass word", QStringLiteral("log.zip"), zip),
              QByteArray(kExpectedBody, sizeof kExpectedBody - 1));
}

// Masking the three seeded values keeps their low 16 bits, 0x4567, 0x23C6 and 0x9869, so the
// boundary is 456723C69869.
TEST_F(UsageStatisticsTest, TheServerReceivesTheBodyOfASeededBoundaryByteForByte)
{
    if (!StartServer())
        GTEST_SKIP() << "python3 is missing";
    const std::string zip = m_root + "/log.zip";
    std::ofstream(zip, std::ios::binary).write("PK\x03\x04\x00\xff", 6);
    // glibc's first three values after srand(1): 0x6B8B4567, 0x327B23C6,
    // 0x643C9869.
    std::srand(1);
    ASSERT_TRUE(SendFile(COrvelFilePath(AtlStringFromQ(QString::fromStdString(zip))), LocalOptions(QStringLiteral("pass word"))));
    const char expected[] = "--456723C69869\r\n"
                            "Content-Disposition: form-data; name=\"password\"\r\n"
                            "\r\n"
                            "pass word\r\n"
                            "--456723C69869\r\n"
                            "Content-Disposition: form-data; name=\"oFile1\"; filename=\"c:\\temp\\log.zip\"\r\n"
                            "Content-Type: application/octet-stream\r\n"
                            "Content-Transfer-Encoding: binary\r\n"
                            "\r\n"
                            "PK\x03\x04\x00\xff\r\n"
                            "--456723C69869--";
    // The local server saves each request's body and headers as files in the served folder.
    QFile posted(QString::fromStdString(m_root + "/served/posted.body"));
    ASSERT_TRUE(posted.open(QIODevice::ReadOnly));
    EXPECT_EQ(posted.readAll(), QByteArray(expected, sizeof expected - 1));
    QFile headers(QString::fromStdString(m_root + "/served/posted.headers"));
    ASSERT_TRUE(headers.open(QIODevice::ReadOnly));
    const QString received = QString::fromLatin1(headers.readAll());
    EXPECT_TRUE(received.contains(QStringLiteral("Content-Type: multipart/form-data; boundary=456723C69869")))
        << received.toStdString();
    EXPECT_TRUE(received.contains(QStringLiteral("User-Agent: MacVQ"))) << received.toStdString();
}

TEST_F(UsageStatisticsTest, TheServerReceivesTheZippedLogAndTheChangedPassword)
{
    if (!StartServer())
        GTEST_SKIP() << "python3 is missing";
    // Storing the password and upload URI makes ReadUsageUploadOptions return them in place of the
    // defaults.
    ASSERT_EQ(WritePreferenceString(1, kUsageLoggingKey, u"UEPassword", u"Changed-Secret-42", kPreferenceRegistryDomain),
              S_OK);
    ASSERT_EQ(WritePreferenceString(1, kUsageLoggingKey, u"UEUploadUri",
                                    AtlStringFromQ(m_server.Url(QStringLiteral("products/submitfile.aspx"))),
                                    kPreferenceRegistryDomain),
              S_OK);
    Store(1, kUsageLoggingKey, u"UELogging", 1);
    LoadStatCollector(u"VQ", QSize(800, 600));
    // This record is expected in the extracted log as a line starting 7,start,3,0,.
    GetStatCollector()->LOGVAArg(LOGTYPE_ANNOTATION_CREATION, "sii", "start", 3, 0);
    const auto* log = dynamic_cast<CVQStatCollector*>(GetStatCollector());
    ASSERT_NE(log, nullptr);

    // No message of the program may carry the password.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    // The log is closed before upload is checked and the log is sent.
    CloseUsageLog();
    ASSERT_TRUE(IsUsageLogUploadAllowed());
    SendUsageLog(ReadUsageUploadOptions());
    // The previous handler is restored before the checks, so test output is not captured.
    qInstallMessageHandler(previous);
    for (const QString& message : messages)
        EXPECT_FALSE(message.contains(QStringLiteral("Changed-Secret-42"))) << message.toStdString();

    QFile posted(QString::fromStdString(m_root + "/served/posted.body"));
    ASSERT_TRUE(posted.open(QIODevice::ReadOnly));
    const QByteArray body = posted.readAll();
    QFile headersFile(QString::fromStdString(m_root + "/served/posted.headers"));
    ASSERT_TRUE(headersFile.open(QIODevice::ReadOnly));
    const QString headers = QString::fromLatin1(headersFile.readAll());
    const QRegularExpressionMatch type =
        QRegularExpression(QStringLiteral("Content-Type: multipart/form-data; boundary=([0-9A-F]{12})")).match(headers);
    ASSERT_TRUE(type.hasMatch()) << headers.toStdString();
    EXPECT_TRUE(headers.contains(QStringLiteral("User-Agent: MacVQ"))) << headers.toStdString();
    // The boundary is read from the header so the expected head and tail can be built around it.
    const QByteArray boundary = type.captured(1).toLatin1();

    const QString zipName = QStringFromAtl(log->GetLogPath().GetBaseFileName()) + QStringLiteral(".zip");
    const QByteArray head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"password\"\r\n\r\n"
                            "Changed-Secret-42\r\n--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"oFile1\"; filename=\"c:\\temp\\" +
                            zipName.toUtf8() +
                            "\"\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--";
    ASSERT_TRUE(body.startsWith(head)) << body.left(400).toStdString();
    ASSERT_TRUE(body.endsWith(tail));
    // The zip is whatever lies between the known head and tail.
    const QByteArray zip = body.mid(head.size(), body.size() - head.size() - tail.size());

    // unzip lists the log, and the log holds the records.
    const std::string zipPath = m_root + "/received.zip";
    std::ofstream(zipPath, std::ios::binary).write(zip.constData(), zip.size());
    const std::string listing = m_root + "/listing.txt";
    // The unzip tool must succeed, and its listing must name the log file.
    ASSERT_EQ(std::system(("unzip -l '" + zipPath + "' > '" + listing + "' 2>&1").c_str()), 0);
    std::ifstream listed(listing);
    std::stringstream text;
    text << listed.rdbuf();
    EXPECT_NE(text.str().find(FilePathText::ToUtf8(log->GetLogPath().GetFileName())), std::string::npos) << text.str();
    const std::string extracted = m_root + "/extracted.log";
    ASSERT_EQ(std::system(("unzip -p '" + zipPath + "' > '" + extracted + "'").c_str()), 0);
    std::ifstream records(extracted);
    std::stringstream all;
    all << records.rdbuf();
    // The leading line break makes each record match only at the start of a line.
    EXPECT_NE(all.str().find("\n7,start,3,0,"), std::string::npos) << all.str();
    EXPECT_NE(all.str().find("\n0,hres,800,"), std::string::npos) << all.str();

    // The zip is gone, the log stays.
    EXPECT_TRUE(log->GetLogPath().FileExists());
    COrvelFilePath zipFile = log->GetLogPath();
    zipFile.RenameFileExtension(u".zip");
    EXPECT_FALSE(zipFile.FileExists());
}

// No collector was loaded, so the record goes nowhere, the upload is not allowed and no request
// reaches the server.
TEST_F(UsageStatisticsTest, TheCollectorThatRecordsNothingSendsNothing)
{
    if (!StartServer())
        GTEST_SKIP() << "python3 is missing";
    Store(1, kUsageLoggingKey, u"UELogging", 1);
    GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "si", "Erase Start", 30);
    CloseUsageLog();
    EXPECT_FALSE(IsUsageLogUploadAllowed());
    SendUsageLog(LocalOptions(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_root + "/served/posted.body")));
}

// With UELogging stored as 0 the log may not be sent.
TEST_F(UsageStatisticsTest, WithoutConsentTheLogIsNotSent)
{
    Store(1, kUsageLoggingKey, u"UELogging", 0);
    InitStatCollector(true, u"refused");
    CloseUsageLog();
    EXPECT_FALSE(IsUsageLogUploadAllowed());
}

// The endpoint uses plain http to a host that is not the loopback address, and SendFile is
// expected to refuse it.
TEST_F(UsageStatisticsTest, PlainHttpAwayFromLoopbackIsNotSent)
{
    const std::string zip = m_root + "/log.zip";
    std::ofstream(zip) << "zip";
    CUsageUploadOptions options;
    options.endpoint = QUrl(QStringLiteral("http://192.0.2.1/products/submitfile.aspx"));
    options.password = QStringLiteral("x");
    EXPECT_FALSE(SendFile(COrvelFilePath(AtlStringFromQ(QString::fromStdString(zip))), options));
}

// With nothing stored, the options fall back to an https endpoint with the service's upload path
// and a built-in password.
TEST_F(UsageStatisticsTest, TheDefaultUploadSettings)
{
    const CUsageUploadOptions options = ReadUsageUploadOptions();
    EXPECT_EQ(options.endpoint.scheme(), QStringLiteral("https"));
    EXPECT_EQ(options.endpoint.path(), QStringLiteral("/products/submitfile.aspx"));
    EXPECT_EQ(options.password, QStringLiteral("K7Q5W9Z2B"));
}

} // namespace
