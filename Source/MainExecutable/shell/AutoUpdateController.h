// The update check: fetches the update feed over HTTPS, compares the offered
// version with the installed one, offers the update, downloads the package
// into the private update work folder with progress, checks its SHA-256
// digest against the feed's, and hands the verified package to the
// desktop's opener (the system's package tool) before the program quits.
// The program never runs an installer itself.
//
// Plain HTTP is allowed only to a loopback address, and a redirect never
// leaves HTTPS. The feed and the package are read to a limit each, the
// package straight into its file while the program keeps answering; the
// progress window's Cancel stops a download and deletes what came of it.
// Neither waits on a silent service for long, the feed not past a deadline
// however it comes, and the package not while it comes slower than a
// lowest rate, so that a large package on a slow line still arrives. A
// check the user asked for reports every failure; the automatic one at
// start stays silent. A new check aborts a running one. Main thread only.
#pragma once

#include "services/UpdateFeed.h"
#include "shell/ServiceFetch.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class CSettings;
class IProgressWindow;

// Hands a file to the desktop's default application for its type.
class IDesktopOpener
{
public:
    virtual ~IDesktopOpener() = default;
    // False when no application took it.
    virtual bool OpenFile(const QString& path) = 0;
};

// The program's own, over QDesktopServices.
class CDesktopOpener : public IDesktopOpener
{
public:
    bool OpenFile(const QString& path) override;
};

// The windows the check shows.
class IUpdatePrompts
{
public:
    virtual ~IUpdatePrompts() = default;
    // An application-modal alert with one button.
    virtual void RunAlert(const QString& title, const QString& message, const QString& button) = 0;
    // The modal update window: true when the user applies the update.
    virtual bool RunUpdateWindow(const QString& installedVersion, const QString& offeredVersion) = 0;
};

// The program's own, on QMessageBox.
class CUpdatePrompts : public IUpdatePrompts
{
public:
    void RunAlert(const QString& title, const QString& message, const QString& button) override;
    bool RunUpdateWindow(const QString& installedVersion, const QString& offeredVersion) override;
};

class AutoUpdateController : public QObject
{
public:
    // The longest wait for the connection or for any byte.
    static constexpr int kFeedTimeoutMs = 10000;
    static constexpr int kDownloadTimeoutMs = 60000;
    // The whole of the feed's fetch, redirects included.
    static constexpr int kFeedDeadlineMs = 60000;
    // A package download whose average rate stays below this many bytes a
    // second for this many seconds is given up.
    static constexpr long kDownloadLowSpeedBytesPerSecond = 1024;
    static constexpr long kDownloadLowSpeedSeconds = 60;

    // quit ends the program once the package is handed over.
    AutoUpdateController(CSettings* settings, IProgressWindow* progress, IUpdatePrompts* prompts,
                         IDesktopOpener* opener, std::function<void()> quit);
    ~AutoUpdateController() override;

    // manual: the user asked (else the automatic check, which runs only
    // when due).
    void checkForUpdates(bool manual);
    // Due by the stored day of the last automatic check; a due check
    // stores today.
    bool shouldCheckForUpdates();
    void reinit();

    const QString& currentVersionId() const { return m_currentVersionId; }
    const QString& updateUri() const { return m_updateUri; }
    const QString& downloadVersionId() const { return m_downloadVersionId; }
    const QString& downloadUri() const { return m_downloadUri; }
    const QString& downloadFilename() const { return m_downloadFilename; }
    bool manualCheck() const { return m_manualCheck; }
    // The update work folder in the user's cache folder.
    const QString& destinationFilename() const { return m_destinationFilename; }
    // True while the feed or the package is being fetched.
    bool isBusy() const { return m_fetch.isRunning(); }
    // The user's Cancel: stops the check or the download, deletes what was
    // downloaded, and tells nothing more.
    void cancel();

    // Tests: shorter time-outs, deadline and low-speed rule, a smaller
    // package limit and the certificates to trust (PEM).
    void setTimeouts(int feedMs, int downloadMs);
    void setFeedDeadline(int ms) { m_feedDeadlineMs = ms; }
    void setLowSpeedLimit(long bytesPerSecond, long seconds);
    void setPackageLimit(qint64 bytes) { m_packageLimit = bytes; }
    void setTrustedCertificates(const QByteArray& pem) { m_fetch.setTrustedCertificates(pem); }

private:
    void prepareWorkFolder();
    void checkVersion();
    void onFeedFinished(const QString& failure);
    void versionCheckFailed();
    void versionCheckComplete(const CUpdateOffer& offer);
    void downloadUpdateFile();
    bool openDownloadFile();
    void showDownloadProgress();
    bool keepDownloaded(const char* data, qint64 size);
    void onDownloadFinished(const QString& failure);
    void downloadFailed(const QString& reason);
    void discardDownload();
    void installUpdate();
    void tell(const char* message);

    CSettings* m_pSettings;
    IProgressWindow* m_pProgress;
    IUpdatePrompts* m_pPrompts;
    IDesktopOpener* m_pOpener;
    std::function<void()> m_quit;
    CServiceFetch m_fetch;
    QByteArray m_feedData;
    QFile m_downloadFile;
    QCryptographicHash m_digest{QCryptographicHash::Sha256};
    bool m_downloadWriteFailed = false;

    QString m_currentVersionId;
    QString m_updateUri;
    QString m_downloadVersionId;
    QString m_downloadUri;
    QString m_downloadSha256;
    // The package's length as the feed gives it, -1 for none.
    qint64 m_downloadSize = -1;
    QString m_downloadFilename;
    QString m_destinationFilename;
    qint64 m_expectedLengthOfDownload = 0;
    quint32 m_contentReceivedSoFar = 0;
    bool m_manualCheck = false;
    int m_feedTimeoutMs = kFeedTimeoutMs;
    int m_downloadTimeoutMs = kDownloadTimeoutMs;
    int m_feedDeadlineMs = kFeedDeadlineMs;
    long m_lowSpeedBytesPerSecond = kDownloadLowSpeedBytesPerSecond;
    long m_lowSpeedSeconds = kDownloadLowSpeedSeconds;
    qint64 m_packageLimit = kMaxUpdatePackageBytes;
};
