#include "shell/ConverterProbe.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <signal.h>
#include <unistd.h>

namespace {

std::atomic<std::chrono::milliseconds::rep> g_probeTimeLimitMs_G{kConverterProbeTimeLimit.count()};

int Milliseconds(std::chrono::steady_clock::duration duration)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT32_MAX));
}

// Ends the probe and anything it started: a converter that is a script
// leaves its children running when only the script itself is killed.
void KillProbe(QProcess& task)
{
    const qint64 pid = task.processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    task.kill();
    // The process was killed outright, so this wait ends at once; it reaps it.
    task.waitForFinished(-1);
}

} // namespace

std::chrono::milliseconds GetConverterProbeTimeLimit()
{
    return std::chrono::milliseconds(g_probeTimeLimitMs_G.load());
}

void SetConverterProbeTimeLimit(std::chrono::milliseconds limit)
{
    g_probeTimeLimitMs_G.store(limit.count());
}

bool DoesConverterSupportCodec(const COrvelFilePath& transcoder, LONG codec)
{
    if (!transcoder.FileExists())
        return false;
    QProcess task;
    task.setProgram(QString::fromUtf8(transcoder.GetFilePathStringA().GetString()));
    task.setArguments({QStringLiteral("-c"), QString::number(codec)});
    task.setStandardInputFile(QProcess::nullDevice());
    task.setStandardOutputFile(QProcess::nullDevice());
    task.setStandardErrorFile(QProcess::nullDevice());
    task.setChildProcessModifier([] { ::setpgid(0, 0); });

    const auto deadline = std::chrono::steady_clock::now() + GetConverterProbeTimeLimit();
    task.start();
    if (!task.waitForStarted(Milliseconds(deadline - std::chrono::steady_clock::now()))) {
        if (task.state() != QProcess::NotRunning)
            KillProbe(task);
        return false;
    }
    if (!task.waitForFinished(Milliseconds(deadline - std::chrono::steady_clock::now()))) {
        KillProbe(task);
        return false;
    }
    return task.exitStatus() == QProcess::NormalExit && task.exitCode() == 0;
}
