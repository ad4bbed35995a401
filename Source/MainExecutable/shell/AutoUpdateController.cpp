/*
 * Runs the program's update check on Linux with Qt. Each check first cancels the one shared
 * CServiceFetch and re-reads the installed version and feed address from CSettings. An automatic
 * check runs only when the stored day makes it due. The feed is fetched under size and time limits
 * and parsed into an offer. When the offered version differs, the user is asked through
 * IUpdatePrompts. The package is then written to a private cache folder while it is hashed. Only
 * when the hash matches the feed's sha256 is it handed to IDesktopOpener; the new version is then
 * stored and the quit callback runs.
 */
#include "shell/AutoUpdateController.h"

#include "shell/Localization.h"
#include "shell/ProgressWindow.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kProgramTitle = "Vantrica Quorvia";
constexpr const char* kAlertTitle = "ORVEL Vantrica Quorvia";

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
QString UpdateWorkFolder()
{
    // Only an absolute XDG_CACHE_HOME is used; an unset, empty or relative value falls back to the
    // home folder's .cache.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const QString base = cache != nullptr && cache[0] == '/' ? QString::fromLocal8Bit(cache)
                                                             : QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/Vantrica Quorvia/Updater");
}

// The package keeps its type's extension, so that the opener finds the
// package tool; anything unusual is dropped.
QString PackageFileName(const QUrl& address)
{
    // Keeps a final dot and 1 to 8 ASCII letters or digits from the address's file name. p.deb
    // gives .deb, p.tar.gz gives .gz, and p or p.a-b give no extension. The fixed base name means
    // the server's file name never shapes the path.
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
    // Returns false when the desktop does not open the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CUpdatePrompts::RunAlert(const QString& title, const QString& message, const QString& button)
{
    // Plain text format keeps the message from being read as rich text. exec blocks until the one
    // button is pressed.
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(message);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

// Returns true only for the Update button; Cancel or closing the box gives false. Update is the
// default button, so Enter accepts.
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

// m_destinationFilename holds the work folder, not a file. The cancel action captures this, and
// the destructor clears it again before the controller goes.
AutoUpdateController::AutoUpdateController(CSettings* settings, IProgressWindow* progress, IUpdatePrompts* prompts,
                                           IDesktopOpener* opener, std::function<void()> quit)
    : m_pSettings(settings), m_pProgress(progress), m_pPrompts(prompts), m_pOpener(opener), m_quit(std::move(quit)),
      m_destinationFilename(UpdateWorkFolder())
{
    m_pProgress->setCancelAction([this] { cancel(); });
    reinit();
}

AutoUpdateController::~AutoUpdateController()
{
    // The cancel action is cleared first, so the window cannot call into a dying controller. The
    // fetch is cancelled next, so no handler runs during destruction. A partial package is then
    // removed.
    m_pProgress->setCancelAction({});
    m_fetch.cancel();
    discardDownload();
}

// Read when the next fetch starts, so a change does not reach a fetch already running.
void AutoUpdateController::setTimeouts(int feedMs, int downloadMs)
{
    m_feedTimeoutMs = feedMs;
    m_downloadTimeoutMs = downloadMs;
}

// Used only by the download's limits; the feed fetch does not read them.
void AutoUpdateController::setLowSpeedLimit(long bytesPerSecond, long seconds)
{
    m_lowSpeedBytesPerSecond = bytesPerSecond;
    m_lowSpeedSeconds = seconds;
}

void AutoUpdateController::cancel()
{
    // Does nothing when no fetch runs. A cancel discards any partial package and hides the window,
    // but shows no alert.
    if (!m_fetch.isRunning())
        return;
    m_fetch.cancel();
    discardDownload();
    m_pProgress->hideWindow();
    qInfo("Update cancelled");
}

void AutoUpdateController::reinit()
{
    // Clears the last offer and re-reads the installed version and feed address, so settings
    // changed since the last check take effect.
    m_downloadVersionId.clear();
    m_downloadUri.clear();
    m_downloadSha256.clear();
    m_downloadSize = -1;
    m_currentVersionId = QStringFromAtl(m_pSettings->m_strUpdateVersionId);
    m_updateUri = QStringFromAtl(m_pSettings->m_strUpdateUri);
}

bool AutoUpdateController::shouldCheckForUpdates()
{
    // The day is written back because IsAutomaticCheckDue moves it to today when due: stored 100,
    // today 114, so 114 is stored. It reaches disk only when a later SaveAppSettings runs.
    int32_t day = m_pSettings->m_nLastAutoUpdate;
    const bool due = IsAutomaticCheckDue(day, UtcDayOfYear());
    m_pSettings->m_nLastAutoUpdate = day;
    return due;
}

void AutoUpdateController::checkForUpdates(bool manual)
{
    // The replies of an earlier check must not write this one's state.
    m_fetch.cancel();
    discardDownload();
    reinit();
    m_manualCheck = manual;
    // m_manualCheck is set before this return, and a manual check skips the due rule.
    if (!manual && !shouldCheckForUpdates())
        return;
    m_pProgress->setProgressVisible(true);
    // Cancel stays hidden while the feed loads; the feed fetch ends by its own deadline.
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
    // remove_all clears packages left by earlier runs. A missing folder is not an error. The new
    // folder is then restricted to its owner, mode 0700.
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

void AutoUpdateController::checkVersion()
{
    const QUrl address(m_updateUri);
    // A refused address counts as a failed check before any connection is tried.
    if (!IsAllowedServiceAddress(address)) {
        qWarning("Could not establish connection [%s].", qUtf8Printable(m_updateUri));
        versionCheckFailed();
        return;
    }
    m_feedData.clear();
    CServiceFetch::CHandlers handlers;
    // Chunks collect in m_feedData. Returning true lets the fetch go on; the fetch's maxBytes
    // stops it past kMaxUpdateFeedBytes.
    handlers.received = [this](const char* data, qint64 size) {
        m_feedData.append(data, size);
        return true;
    };
    handlers.finished = [this](const QString& failure) { onFeedFinished(failure); };
    CServiceFetch::CLimits limits;
    limits.idleMs = m_feedTimeoutMs;
    // However the feed comes, the check and its window end in time.
    limits.deadlineMs = m_feedDeadlineMs;
    limits.maxBytes = kMaxUpdateFeedBytes;
    m_fetch.start(address, limits, std::move(handlers));
}

void AutoUpdateController::onFeedFinished(const QString& failure)
{
    // An empty failure means the feed arrived whole.
    if (!failure.isEmpty()) {
        qWarning("Update feed failed: %s", qUtf8Printable(failure));
        versionCheckFailed();
        return;
    }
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
    // Records that no offer is known: the installed version and an Unknown address.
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
    m_downloadSize = offer.size;
    // IsUpdateOffered treats any difference but letter case as an update, so a lower offered
    // version also prompts.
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
    // Runs after either outcome and whatever the user answers, which persists the day moved by
    // shouldCheckForUpdates.
    m_pSettings->SaveAppSettings();
}

void AutoUpdateController::downloadUpdateFile()
{
    const QUrl address(m_downloadUri);
    // The name is built before the address check so the log shows it even when the address is
    // refused.
    m_downloadFilename = m_destinationFilename + u'/' + PackageFileName(address);
    qInfo("Modified: %s", qUtf8Printable(m_downloadFilename));
    qInfo("download URI: %s ", qUtf8Printable(m_downloadUri));
    qInfo("download Version Id:  %s", qUtf8Printable(m_downloadVersionId));
    if (!IsAllowedServiceAddress(address)) {
        downloadFailed(QStringLiteral("refused address"));
        return;
    }
    if (!openDownloadFile())
        return;
    showDownloadProgress();
    CServiceFetch::CHandlers handlers;
    handlers.started = [this](qint64 announcedBytes) {
        // With no announced length, -1, the expected length and the range's upper end become 0.
        m_expectedLengthOfDownload = announcedBytes < 0 ? 0 : announcedBytes;
        m_pProgress->setRangeLower(0, static_cast<int>(static_cast<quint32>(m_expectedLengthOfDownload)));
    };
    handlers.received = [this](const char* data, qint64 size) { return keepDownloaded(data, size); };
    handlers.finished = [this](const QString& failure) { onDownloadFinished(failure); };
    CServiceFetch::CLimits limits;
    limits.idleMs = m_downloadTimeoutMs;
    // The feed's size, when it gives one, is the package's; else the limit
    // far above any real package keeps an endless one off the disk.
    limits.maxBytes = m_downloadSize >= 0 ? std::min(m_downloadSize, m_packageLimit) : m_packageLimit;
    // No deadline: a large package on a slow line may take long, but not
    // at a trickle.
    limits.lowSpeedBytesPerSecond = m_lowSpeedBytesPerSecond;
    limits.lowSpeedSeconds = m_lowSpeedSeconds;
    m_fetch.start(address, limits, std::move(handlers));
}

bool AutoUpdateController::openDownloadFile()
{
    m_downloadFile.setFileName(m_downloadFilename);
    // Truncate empties any earlier file of the same name. An open failure is reported through
    // downloadFailed, and the caller stops.
    if (!m_downloadFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        downloadFailed(m_downloadFile.errorString());
        return false;
    }
    // Digest, counters and write flag restart for each download, so an earlier attempt's bytes
    // never count.
    m_digest.reset();
    m_downloadWriteFailed = false;
    m_contentReceivedSoFar = 0;
    m_expectedLengthOfDownload = 0;
    return true;
}

void AutoUpdateController::showDownloadProgress()
{
    m_pProgress->setProgressVisible(true);
    m_pProgress->setCancelVisible(true);
    m_pProgress->setRangeLower(0, 0);
    m_pProgress->setPos(0);
    m_pProgress->setWindowText(GetTranslatedNSString("Please wait..."));
    m_pProgress->setTitle(GetTranslatedNSString(kProgramTitle));
    m_pProgress->showWindow();
}

bool AutoUpdateController::keepDownloaded(const char* data, qint64 size)
{
    // Hashes the bytes before writing them. On a short write it sets the flag and returns false to
    // stop the fetch.
    m_digest.addData(QByteArrayView(data, size));
    if (m_downloadFile.write(data, size) != size) {
        m_downloadWriteFailed = true;
        return false;
    }
    m_contentReceivedSoFar += static_cast<quint32>(size);
    m_pProgress->setPos(static_cast<int>(m_contentReceivedSoFar));
    return true;
}

void AutoUpdateController::onDownloadFinished(const QString& failure)
{
    if (!failure.isEmpty()) {
        // After a short write, the file's own error is reported instead of the fetch's stop
        // reason.
        downloadFailed(m_downloadWriteFailed ? m_downloadFile.errorString() : failure);
        return;
    }
    // flush makes buffered writes fail here, before the file is closed and checked.
    if (!m_downloadFile.flush()) {
        downloadFailed(m_downloadFile.errorString());
        return;
    }
    m_downloadFile.close();
    installUpdate();
}

void AutoUpdateController::downloadFailed(const QString& reason)
{
    m_pProgress->hideWindow();
    discardDownload();
    qWarning("Download failed! Error - %s %s", qUtf8Printable(reason), qUtf8Printable(m_downloadUri));
    tell("The update could not be downloaded. Please try again later.");
}

void AutoUpdateController::discardDownload()
{
    // Acts only while the file is open, so a finished, closed package is left for installUpdate.
    if (!m_downloadFile.isOpen())
        return;
    m_downloadFile.close();
    if (!m_downloadFile.remove())
        qWarning("Could not remove %s", qUtf8Printable(m_downloadFilename));
}

void AutoUpdateController::installUpdate()
{
    qInfo("downloadFile %s name getting operated on", qUtf8Printable(m_downloadFilename));
    m_pProgress->hideWindow();
    // toHex gives lower-case hex, and the feed's sha256 is lowered too, so AB12 and ab12 match. An
    // empty sha256 refuses every package.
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
    // The new version is stored and saved only after the opener accepted the package; quit runs
    // only when a callback was given.
    m_pSettings->m_strUpdateVersionId = AtlStringFromQ(m_downloadVersionId);
    m_pSettings->SaveAppSettings();
    if (m_quit)
        m_quit();
}
