#include "shell/AutoUpdateController.h"

#include "shell/Localization.h"
#include "shell/ProgressWindow.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kProgramTitle = "Vantrica Quorvia";
constexpr const char* kAlertTitle = "ORVEL Vantrica Quorvia";

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
QString UpdateWorkFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const QString base = cache != nullptr && cache[0] == '/' ? QString::fromLocal8Bit(cache)
                                                             : QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/Vantrica Quorvia/Updater");
}

// The package keeps its type's extension, so that the opener finds the
// package tool; anything unusual is dropped.
QString PackageFileName(const QUrl& address)
{
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,8}$"));
    const QRegularExpressionMatch match = extension.match(address.fileName());
    return QStringLiteral("Vantrica Quorvia Install") + (match.hasMatch() ? match.captured() : QString());
}

std::filesystem::path FileSystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

} // namespace

bool CDesktopOpener::OpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CUpdatePrompts::RunAlert(const QString& title, const QString& message, const QString& button)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(message);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

bool CUpdatePrompts::RunUpdateWindow(const QString& installedVersion, const QString& offeredVersion)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(GetTranslatedNSString(kProgramTitle));
    box.setText(GetTranslatedNSString("A new version of Vantrica Quorvia is available."));
    box.setInformativeText(
        GetTranslatedNSString("Installed version: %1\nAvailable version: %2").arg(installedVersion, offeredVersion));
    QPushButton* apply = box.addButton(GetTranslatedNSString("Update"), QMessageBox::AcceptRole);
    box.addButton(GetTranslatedNSString("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(apply);
    box.exec();
    return box.clickedButton() == apply;
}

bool IsAllowedServiceAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == u"https")
        return true;
    QHostAddress host;
    return address.scheme() == u"http" && host.setAddress(address.host()) && host.isLoopback();
}

AutoUpdateController::AutoUpdateController(CSettings* settings, IProgressWindow* progress, IUpdatePrompts* prompts,
                                           IDesktopOpener* opener, std::function<void()> quit)
    : m_pSettings(settings), m_pProgress(progress), m_pPrompts(prompts), m_pOpener(opener), m_quit(std::move(quit)),
      m_network(std::make_unique<QNetworkAccessManager>()), m_destinationFilename(UpdateWorkFolder())
{
    reinit();
}

AutoUpdateController::~AutoUpdateController()
{
    abortRunning();
}

bool AutoUpdateController::isBusy() const
{
    return m_feed != nullptr || m_download != nullptr;
}

void AutoUpdateController::setTimeouts(int feedMs, int downloadMs)
{
    m_feedTimeoutMs = feedMs;
    m_downloadTimeoutMs = downloadMs;
}

void AutoUpdateController::setTlsConfiguration(const QSslConfiguration& configuration)
{
    m_tls = configuration;
}

void AutoUpdateController::reinit()
{
    m_downloadVersionId.clear();
    m_downloadUri.clear();
    m_downloadSha256.clear();
    m_currentVersionId = QStringFromAtl(m_pSettings->m_strUpdateVersionId);
    m_updateUri = QStringFromAtl(m_pSettings->m_strUpdateUri);
}

bool AutoUpdateController::shouldCheckForUpdates()
{
    int32_t day = m_pSettings->m_nLastAutoUpdate;
    const bool due = IsAutomaticCheckDue(day, UtcDayOfYear());
    m_pSettings->m_nLastAutoUpdate = day;
    return due;
}

void AutoUpdateController::checkForUpdates(bool manual)
{
    // The replies of an earlier check must not write this one's state.
    abortRunning();
    reinit();
    m_manualCheck = manual;
    if (!manual && !shouldCheckForUpdates())
        return;
    m_pProgress->setProgressVisible(true);
    m_pProgress->setCancelVisible(false);
    m_pProgress->setRangeLower(0, 100);
    m_pProgress->setWindowText(GetTranslatedNSString("Checking for updates..."));
    m_pProgress->setPos(89);
    m_pProgress->setTitle(GetTranslatedNSString(kProgramTitle));
    m_pProgress->showWindow();
    prepareWorkFolder();
    checkVersion();
}

void AutoUpdateController::prepareWorkFolder()
{
    // Only logged: the check goes on, and a download that cannot be written
    // fails later and is reported there.
    std::error_code error;
    std::filesystem::remove_all(FileSystemPath(m_destinationFilename), error);
    if (error)
        qWarning("Could not remove previous update file directory");
    std::filesystem::create_directories(FileSystemPath(m_destinationFilename), error);
    if (error)
        qWarning("Could not create new update file directory");
    else
        std::filesystem::permissions(FileSystemPath(m_destinationFilename), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
}

QNetworkReply* AutoUpdateController::get(const QUrl& address, int timeoutMs)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    QNetworkReply* reply = m_network->get(request);
    // A redirect must stay allowed and never leave HTTPS.
    connect(reply, &QNetworkReply::redirected, reply, [reply, address](const QUrl& target) {
        const QUrl resolved = address.resolved(target);
        if (IsAllowedServiceAddress(resolved) && !(address.scheme() == u"https" && resolved.scheme() != u"https"))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

void AutoUpdateController::checkVersion()
{
    const QUrl address(m_updateUri);
    if (!IsAllowedServiceAddress(address)) {
        qWarning("Could not establish connection [%s].", qUtf8Printable(m_updateUri));
        versionCheckFailed();
        return;
    }
    m_feedData.clear();
    m_feedTooLarge = false;
    m_feed = get(address, m_feedTimeoutMs);
    connect(m_feed, &QNetworkReply::readyRead, this, [this] {
        m_feedData += m_feed->readAll();
        if (m_feedData.size() > kMaxUpdateFeedBytes) {
            m_feedTooLarge = true;
            m_feed->abort();
        }
    });
    connect(m_feed, &QNetworkReply::finished, this, &AutoUpdateController::onFeedFinished);
}

void AutoUpdateController::onFeedFinished()
{
    QNetworkReply* reply = m_feed;
    m_feed = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || m_feedTooLarge) {
        qWarning("Update feed failed: %s", qUtf8Printable(reply->errorString()));
        versionCheckFailed();
        return;
    }
    m_feedData += reply->readAll();
    const std::optional<CUpdateOffer> offer =
        ParseUpdateFeed(std::string_view(m_feedData.constData(), static_cast<size_t>(m_feedData.size())));
    if (!offer) {
        qWarning("Error in parse [%s]", qUtf8Printable(m_updateUri));
        versionCheckFailed();
        return;
    }
    versionCheckComplete(*offer);
}

void AutoUpdateController::tell(const char* message)
{
    m_pPrompts->RunAlert(GetTranslatedNSString(kAlertTitle), GetTranslatedNSString(message),
                         GetTranslatedNSString("OK"));
}

void AutoUpdateController::versionCheckFailed()
{
    m_pProgress->hideWindow();
    m_downloadVersionId = m_currentVersionId;
    m_downloadUri = QStringLiteral("Unknown");
    // A failed check is no answer that the program is up to date.
    if (m_manualCheck)
        tell("The check for updates failed. Please try again later.");
}

void AutoUpdateController::versionCheckComplete(const CUpdateOffer& offer)
{
    m_pProgress->hideWindow();
    m_downloadVersionId = QString::fromStdString(offer.versionId);
    m_downloadUri = QString::fromStdString(offer.uri);
    m_downloadSha256 = QString::fromStdString(offer.sha256);
    if (IsUpdateOffered(m_currentVersionId.toStdU16String(), m_downloadVersionId.toStdU16String())) {
        qInfo("Version %s available!\n[%s]", qUtf8Printable(m_downloadVersionId), qUtf8Printable(m_downloadUri));
        qInfo("[Current version: %s]\n", qUtf8Printable(m_currentVersionId));
        if (m_pPrompts->RunUpdateWindow(m_currentVersionId, m_downloadVersionId))
            downloadUpdateFile();
    } else {
        qInfo("No Updates available!\n[%s]", qUtf8Printable(m_downloadVersionId));
        qInfo("[Current version: %s]\n", qUtf8Printable(m_currentVersionId));
        if (m_manualCheck)
            tell("No updates are available.");
    }
    m_pSettings->SaveAppSettings();
}

void AutoUpdateController::downloadUpdateFile()
{
    const QUrl address(m_downloadUri);
    m_downloadFilename = m_destinationFilename + u'/' + PackageFileName(address);
    qInfo("Modified: %s", qUtf8Printable(m_downloadFilename));
    qInfo("download URI: %s ", qUtf8Printable(m_downloadUri));
    qInfo("download Version Id:  %s", qUtf8Printable(m_downloadVersionId));
    if (!IsAllowedServiceAddress(address)) {
        downloadFailed(QStringLiteral("refused address"));
        return;
    }
    m_downloadFile.setFileName(m_downloadFilename);
    if (!m_downloadFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        downloadFailed(m_downloadFile.errorString());
        return;
    }
    m_digest.reset();
    m_downloadWriteFailed = false;
    m_contentReceivedSoFar = 0;
    m_expectedLengthOfDownload = 0;
    m_pProgress->setProgressVisible(true);
    m_pProgress->setCancelVisible(false);
    m_pProgress->setWindowText(GetTranslatedNSString("Please wait..."));
    m_pProgress->setTitle(GetTranslatedNSString(kProgramTitle));
    m_pProgress->showWindow();

    m_download = get(address, m_downloadTimeoutMs);
    connect(m_download, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_download->header(QNetworkRequest::ContentLengthHeader);
        m_expectedLengthOfDownload = length.isValid() ? length.toLongLong() : 0;
        m_pProgress->setRangeLower(0, static_cast<int>(static_cast<quint32>(m_expectedLengthOfDownload)));
    });
    connect(m_download, &QNetworkReply::readyRead, this, [this] {
        const QByteArray data = m_download->readAll();
        m_contentReceivedSoFar += static_cast<quint32>(data.size());
        m_pProgress->setPos(static_cast<int>(m_contentReceivedSoFar));
        m_digest.addData(data);
        if (m_downloadFile.write(data) != data.size()) {
            m_downloadWriteFailed = true;
            m_download->abort();
        }
    });
    connect(m_download, &QNetworkReply::finished, this, &AutoUpdateController::onDownloadFinished);
}

void AutoUpdateController::onDownloadFinished()
{
    QNetworkReply* reply = m_download;
    m_download = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || m_downloadWriteFailed) {
        downloadFailed(m_downloadWriteFailed ? m_downloadFile.errorString() : reply->errorString());
        return;
    }
    const QByteArray rest = reply->readAll();
    m_digest.addData(rest);
    m_contentReceivedSoFar += static_cast<quint32>(rest.size());
    if (m_downloadFile.write(rest) != rest.size() || !m_downloadFile.flush()) {
        downloadFailed(m_downloadFile.errorString());
        return;
    }
    m_downloadFile.close();
    installUpdate();
}

void AutoUpdateController::downloadFailed(const QString& reason)
{
    m_pProgress->hideWindow();
    m_downloadFile.close();
    if (!m_downloadFilename.isEmpty())
        QFile::remove(m_downloadFilename);
    qWarning("Download failed! Error - %s %s", qUtf8Printable(reason), qUtf8Printable(m_downloadUri));
    tell("The update could not be downloaded. Please try again later.");
}

void AutoUpdateController::installUpdate()
{
    qInfo("downloadFile %s name getting operated on", qUtf8Printable(m_downloadFilename));
    m_pProgress->hideWindow();
    const QByteArray digest = m_digest.result().toHex();
    // Only a package whose digest the feed vouches for is handed on.
    if (m_downloadSha256.isEmpty() || digest != m_downloadSha256.toLatin1().toLower()) {
        QFile::remove(m_downloadFilename);
        qWarning("Task failed.");
        tell("The update could not be verified and was not installed.");
        return;
    }
    if (!m_pOpener->OpenFile(m_downloadFilename)) {
        qWarning("Task failed.");
        tell("The update could not be opened.");
        return;
    }
    m_pSettings->m_strUpdateVersionId = AtlStringFromQ(m_downloadVersionId);
    m_pSettings->SaveAppSettings();
    if (m_quit)
        m_quit();
}

void AutoUpdateController::abortRunning()
{
    for (QPointer<QNetworkReply>* running : {&m_feed, &m_download}) {
        if (QNetworkReply* reply = *running) {
            *running = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_downloadFile.close();
}
