/*
 * Usage logging over the preference store's registry domain and the stat collector. Consent is
 * read from two keys; if neither settles it, the user is asked once and the answer is stored. The
 * log's name joins a stored per-user identifier with the local time. At termination the log is
 * zipped to a temporary file and posted as a multipart form, password field first; the post blocks
 * on a local event loop until the reply finishes, and then the zip is removed. Failed store writes
 * and uploads are ignored.
 */
#include "shell/UsageStatistics.h"

#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/ServiceFetch.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/PreferenceStore.h"
#include "foundation/SystemCalls.h"
#include "foundation/ZipHelper.h"
#include "pageengine/StatCollector.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

const char16_t kUsageLoggingKey[] = u"Software\\Quarnholt.\\ORVEL Board Software\\ORVEL Vantrica";
const char16_t kBoardSoftwareKey[] = u"Software\\Quarnholt.\\ORVEL Board Software";
const char16_t kDefaultUsageUploadUri[] = u"https://www.quelbrix.com/products/submitfile.aspx";
const char16_t kDefaultUsageUploadPassword[] = u"K7Q5W9Z2B";

namespace {

// Roots for the store: 0 reads the machine-wide value first, 1 the current user's.
constexpr LONG kMachineFirst = 0;
constexpr LONG kCurrentUser = 1;
// A default that is neither 0 nor 1, so a missing value can be told from a stored answer.
constexpr int kNotAsked = -1;
constexpr qint64 kResponseBlock = 8096;

INT ReadUsageInt(LONG root, const char16_t* keyPath, const char16_t* name, INT defaultValue)
{
    // The lookup status is not consulted; callers rely on the default alone.
    ULONG status = kPreferenceFound;
    return GetPreferenceInt(root, keyPath, name, defaultValue, &status, kPreferenceRegistryDomain);
}

CAtlString ReadUsageString(const char16_t* name, const CAtlString& defaultValue)
{
    ULONG status = kPreferenceFound;
    return GetPreferenceString(kCurrentUser, kUsageLoggingKey, name, defaultValue, &status,
                               kPreferenceRegistryDomain);
}

void StoreUsageInt(const char16_t* name, INT value)
{
    IgnoreResult(WritePreferenceInt(kCurrentUser, kUsageLoggingKey, name, value, kPreferenceRegistryDomain),
                 "a setting not stored keeps its earlier value");
}

} // namespace

bool PromptUserForLoggingPermission(const UsageAlert& alert)
{
    // Only an explicit 0 stops the question; a missing value reads as -1, and the checks go on.
    if (ReadUsageInt(kMachineFirst, kBoardSoftwareKey, u"QueryLogUE", kNotAsked) == 0)
        return false;
    const INT answer = ReadUsageInt(kCurrentUser, kUsageLoggingKey, u"UELogging", kNotAsked);
    // A stored value other than 1 or 0 falls through to the question, as if no answer had been
    // given.
    if (answer == 1)
        return true;
    if (answer == 0)
        return false;
    const int chosen = alert(QStringLiteral("ORVEL Vantrica"),
                             GetTranslatedNSString("May we track your Vantrica Software usage and use the information "
                                                   "gathered to improve future versions of Vantrica Software?"),
                             {GetTranslatedNSString("Yes"), GetTranslatedNSString("No")});
    // Index 0 is the first button, "Yes"; any other index counts as no and is stored as 0.
    const bool agreed = chosen == 0;
    StoreUsageInt(u"UELogging", agreed ? 1 : 0);
    return agreed;
}

CAtlString MakeUsageLogName(const CAtlString& productCode)
{
    CAtlString identifier = ReadUsageString(u"UEGUID", CAtlString());
    // The 16 UUID bytes become 32 upper-case hex digits with no dashes.
    if (identifier.IsEmpty()) {
        identifier = AtlStringFromQ(QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex().toUpper()));
        IgnoreResult(WritePreferenceString(kCurrentUser, kUsageLoggingKey, u"UEGUID", identifier,
                                           kPreferenceRegistryDomain),
                     "an identifier not stored is made anew for the next log");
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Numbers are not zero-padded: product "ab" at 9:05 on day 3 of month 7 gives
    // ".ab.mac.7.3.<year>.9.5".
    const QString suffix = QStringLiteral(".%1.mac.%2.%3.%4.%5.%6")
                               .arg(QStringFromAtl(productCode))
                               .arg(now.date().month())
                               .arg(now.date().day())
                               .arg(now.date().year())
                               .arg(now.time().hour())
                               .arg(now.time().minute());
    return identifier + AtlStringFromQ(suffix);
}

void LoadStatCollector(const CAtlString& productCode, QSize screen)
{
    InitStatCollector(true, MakeUsageLogName(productCode));
    // Read after InitStatCollector, so the records go to whichever collector that call left in
    // place.
    IStatCollector* collector = GetStatCollector();
    const QDateTime now = QDateTime::currentDateTime();
    const std::string time = std::to_string(now.time().hour()) + ':' + std::to_string(now.time().minute());
    const std::string date = std::to_string(now.date().month()) + '/' + std::to_string(now.date().day()) + '/' +
                             std::to_string(now.date().year());
    // Logging records come first: tick count, then hour:minute, then month/day/year, all unpadded.
    // Run records follow, each pairing a tag with its value.
    collector->LOGVAArg(LOGTYPE_LOGGING, "i", static_cast<int>(GetTickCount()));
    collector->LOGVAArg(LOGTYPE_LOGGING, "s", time.c_str());
    collector->LOGVAArg(LOGTYPE_LOGGING, "s", date.c_str());
    collector->LOGVAArg(LOGTYPE_RUN, "si", "hres", screen.width());
    collector->LOGVAArg(LOGTYPE_RUN, "si", "vres", screen.height());
    collector->LOGVAArg(LOGTYPE_RUN, "si", "OS", CurrentMachineOSXVersion());
    collector->LOGVAArg(LOGTYPE_RUN, "ss", "vq", VANTRICA_BUNDLE_VERSION);
}

QByteArray MakeUploadBoundary()
{
    // Masking to 16 bits makes each value print as exactly four hex digits, so the text is always
    // 12 characters. The 13th byte holds snprintf's terminator, which the QByteArray leaves out.
    const int first = std::rand() & 0xFFFF;
    const int second = std::rand() & 0xFFFF;
    const int third = std::rand() & 0xFFFF;
    char text[13];
    std::snprintf(text, sizeof text, "%04X%04X%04X", first, second, third);
    return QByteArray(text, 12);
}

QByteArray MakeUploadBody(const QByteArray& boundary, const QByteArray& password, const QString& zipName,
                          const QByteArray& zipBytes)
{
    QByteArray body;
    // Each part opens with "--", the boundary and CRLF; the closing boundary gets a trailing "--"
    // and no CRLF.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"password\"\r\n";
    body += "\r\n";
    body += password + "\r\n";
    body += "--" + boundary + "\r\n";
    // Only the zip's name varies in the filename field; the folder prefix before it is fixed.
    body += "Content-Disposition: form-data; name=\"oFile1\"; filename=\"c:\\temp\\" + zipName.toUtf8() + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "Content-Transfer-Encoding: binary\r\n";
    body += "\r\n";
    body += zipBytes + "\r\n";
    body += "--" + boundary + "--";
    return body;
}

CUsageUploadOptions ReadUsageUploadOptions()
{
    CUsageUploadOptions options;
    // Both values fall back to the built-in defaults when the store has none; timeout and TLS keep
    // the struct's defaults.
    options.endpoint = QUrl(QStringFromAtl(ReadUsageString(u"UEUploadUri", kDefaultUsageUploadUri)));
    options.password = QStringFromAtl(ReadUsageString(u"UEPassword", kDefaultUsageUploadPassword));
    return options;
}

bool SendFile(const COrvelFilePath& zip, const CUsageUploadOptions& options)
{
    // The address is checked before the file is opened, so a refused address returns false without
    // reading anything.
    if (!IsAllowedServiceAddress(options.endpoint)) {
        qWarning("Usage log upload refused: not a secure address");
        return false;
    }
    QFile file(QString::fromStdString(FilePathText::ToUtf8(zip)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray boundary = MakeUploadBoundary();
    const QByteArray body = MakeUploadBody(boundary, options.password.toUtf8(),
                                           QStringFromAtl(zip.GetFileName()), file.readAll());

    QNetworkAccessManager network;
    QNetworkRequest request(options.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + boundary);
    request.setRawHeader("User-Agent", "MacVQ");
    // Redirects are not followed; a redirect response simply finishes the request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(options.timeoutMs);
    if (options.tls)
        request.setSslConfiguration(*options.tls);
    QNetworkReply* reply = network.post(request, body);
    QEventLoop wait;
    // The answer is read and dropped; only its end matters.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        // Draining the data as it arrives keeps it from piling up in the reply's buffer.
        while (reply->bytesAvailable() > 0)
            IgnoreResult(reply->read(kResponseBlock), "the answer is not used; only its end matters");
    });
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // The reply may already have finished, in which case exec would wait for a signal already
    // sent; the loop runs only otherwise.
    if (!reply->isFinished())
        wait.exec();
    // The reply is deleted while its stack manager still exists. The result is true even on an
    // HTTP or network error, because the answer is never examined.
    delete reply;
    return true;
}

void CloseUsageLog()
{
    GetStatCollector()->Close();
}

bool IsUsageLogUploadAllowed()
{
    // Only a collector of the logging class has a file to send. Here a missing "UELogging" counts
    // as 0, not as unasked.
    return dynamic_cast<CVQStatCollector*>(GetStatCollector()) != nullptr &&
           ReadUsageInt(kCurrentUser, kUsageLoggingKey, u"UELogging", 0) == 1;
}

void SendUsageLog(const CUsageUploadOptions& options)
{
    const auto* log = dynamic_cast<CVQStatCollector*>(GetStatCollector());
    if (log == nullptr)
        return;
    // The temporary name reuses the log's base name with a .zip suffix; an empty path means no
    // name was made, and nothing is sent.
    const COrvelFilePath zip = COrvelFilePath::CreateTempFileName(u".zip", log->GetLogPath().GetBaseFileName());
    if (zip.IsEmptyPath())
        return;
    // The zip must be written and exist before it is sent. Either way the temporary file is
    // removed afterwards, and a failed removal is absorbed by the error_code.
    if (CZipHelper::ZipFileToFile(log->GetLogPath(), zip) && zip.FileExists())
        IgnoreResult(SendFile(zip, options), "the upload is best effort: a failure is not shown to the user");
    std::error_code ignored;
    std::filesystem::remove(FilePathText::ToUtf8(zip), ignored);
}
