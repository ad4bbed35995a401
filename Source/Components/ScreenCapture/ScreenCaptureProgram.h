// CScreenCaptureProgram: one run of the screen-capture program. It takes
// the picture through the desktop's screenshot portal where the session
// offers one (the portal asks the user what to capture), else from the
// window system, where the user chooses an area on the frozen screen; then
// it hands the picture to the running main program (CCaptureHandover) and
// ends with one of the exit statuses of CaptureOptions.h.
#pragma once

#include "ScreenCapture/CaptureOptions.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class CCaptureHandover;
class CPortalScreenshot;
class CRegionChooser;

class CScreenCaptureProgram : public QObject
{
    Q_OBJECT

public:
    // bus: the session bus the portal is looked for on; socketPath: the
    // main program's single-instance server.
    CScreenCaptureProgram(const tagCAPTUREOPTIONS& options, const QDBusConnection& bus, const QString& socketPath,
                          QObject* parent = nullptr);
    ~CScreenCaptureProgram() override;

    // Begins; finished arrives once, with the exit status.
    void Start();

signals:
    void finished(int status);

private:
    void TakeFromPortal();
    void TakeFromWindowSystem();
    void HandOver(const QImage& picture);
    void Finish(int status);

    tagCAPTUREOPTIONS m_options;
    QDBusConnection m_bus;
    QString m_socketPath;
    std::unique_ptr<CPortalScreenshot> m_portal;
    std::unique_ptr<CRegionChooser> m_chooser;
    std::unique_ptr<CCaptureHandover> m_handover;
    bool m_bFinished = false;
};

// The program's socket to hand captures to: the main program's server.
QString MainProgramSocketPath();
