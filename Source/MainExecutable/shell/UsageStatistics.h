// Usage logging: the user's consent, starting the log with the facts of the
// run, and at termination zipping the log and posting it to the usage
// service (HTTPS; plain HTTP only to a loopback address). The password the
// service asks for is a setting, sent in the form and never logged.
//
// The program itself never turns logging on: LoadStatCollector and the
// consent question have no caller in it, so its collector records nothing
// and termination sends nothing.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <QByteArray>
#include <QSize>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Where the usage values live (root 1, the current user's).
extern const char16_t kUsageLoggingKey[];
// "QueryLogUE" lives one level up, machine-wide first.
extern const char16_t kBoardSoftwareKey[];
// The upload's defaults until the store names others ("UEUploadUri",
// "UEPassword" under kUsageLoggingKey).
extern const char16_t kDefaultUsageUploadUri[];
extern const char16_t kDefaultUsageUploadPassword[];

// Shows an alert and answers the index of the chosen button.
using UsageAlert = std::function<int(const QString& title, const QString& message, const QStringList& buttons)>;

// Consent: never when "QueryLogUE" is 0; the stored answer ("UELogging" 1
// or 0) when there is one; else the question, whose answer is stored.
bool PromptUserForLoggingPermission(const UsageAlert& alert);

// The log's base name: "UEGUID" (made and stored when missing) and
// ".product.mac.month.day.year.hour.minute" of the local time.
CAtlString MakeUsageLogName(const CAtlString& productCode);
// Turns logging on, when nothing decided the collector yet, and writes the
// records of the run's start.
void LoadStatCollector(const CAtlString& productCode, QSize screen);

// 12 upper-case hexadecimal digits from three rand() values.
QByteArray MakeUploadBoundary();
// The multipart form of the upload: the password field, then the zip file.
QByteArray MakeUploadBody(const QByteArray& boundary, const QByteArray& password, const QString& zipName,
                          const QByteArray& zipBytes);

struct CUsageUploadOptions {
    QUrl endpoint;
    QString password;
    int timeoutMs = 30000;
    std::optional<QSslConfiguration> tls;
};
// The upload's address and password from the store.
CUsageUploadOptions ReadUsageUploadOptions();
// Posts the zip file and waits for the answer, which is ignored; false when
// the address is refused or the file cannot be read.
bool SendFile(const COrvelFilePath& zip, const CUsageUploadOptions& options);

// Termination: closes the collector in place; true when it is a log and the
// user agreed ("UELogging" 1).
void CloseUsageLog();
bool IsUsageLogUploadAllowed();
// Zips the log beside it in the temporary folder, sends the zip and deletes
// it; the log stays.
void SendUsageLog(const CUsageUploadOptions& options);
