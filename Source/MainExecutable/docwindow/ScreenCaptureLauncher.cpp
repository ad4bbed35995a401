/*
 * Finds the screen-capture program in the main resource bundle's program folder and starts it as a
 * detached process.
 */
#include "docwindow/ScreenCaptureLauncher.h"

#include "foundation/ResourceManagerMac.h"

#include <QFileInfo>
#include <QProcess>

QString ScreenCaptureProgramPath()
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    if (bundle == nullptr || bundle->programFolder.empty())
        return QString();
    const QFileInfo program(QString::fromStdString(bundle->programFolder) + QLatin1Char('/') +
                            QLatin1String(kScreenCaptureProgramName));
    // A directory, or a file of that name that cannot be executed, counts as missing.
    if (!program.isFile() || !program.isExecutable())
        return QString();
    return program.absoluteFilePath();
}

bool LaunchScreenCapture()
{
    const QString program = ScreenCaptureProgramPath();
    return !program.isEmpty() && QProcess::startDetached(program, QStringList());
}
