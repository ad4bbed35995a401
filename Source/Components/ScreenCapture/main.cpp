// ScreenCapture's entry point: the command line, then one capture handed to
// the running main program.
#include "ScreenCapture/CaptureOptions.h"
#include "ScreenCapture/ScreenCaptureProgram.h"

#include <QApplication>
#include <QDBusConnection>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // The catalogues follow the user's locale.
    std::setlocale(LC_ALL, "");
    QApplication application(argc, argv);
    // The chooser's window closes long before the hand-over ends.
    QApplication::setQuitOnLastWindowClosed(false);
    tagCAPTUREOPTIONS options;
    QString message;
    switch (ReadCaptureOptions(QCoreApplication::arguments(), options, message)) {
    case eCaptureOptions::Help:
        std::fputs(message.toLocal8Bit().constData(), stdout);
        return kCaptureTaken;
    case eCaptureOptions::Usage:
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return kCaptureUsage;
    case eCaptureOptions::Run:
        break;
    }
    CScreenCaptureProgram program(options, QDBusConnection::sessionBus(), MainProgramSocketPath());
    QObject::connect(&program, &CScreenCaptureProgram::finished, &application, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    program.Start();
    return application.exec();
}
