// The companion converters as child processes: the probe that tells whether
// a media converter can do its work on this machine (the program is started
// with "-c" and a codec number and must end with status 0 within a time
// limit), the run of a conversion that the main thread waits for without
// blocking, reading the progress a converter prints. Every child
// is started from an argument vector, never through a shell, in a process
// group of its own, so that ending it also ends whatever it started.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "services/ConverterProgress.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <optional>

// How long a probed converter may run before it counts as unusable.
constexpr std::chrono::milliseconds kConverterProbeTimeLimit{2500};

// The limit in force: kConverterProbeTimeLimit unless a test shortened it.
std::chrono::milliseconds GetConverterProbeTimeLimit();
void SetConverterProbeTimeLimit(std::chrono::milliseconds limit);

// True only when the program exists, starts, and ends with exit status 0
// within the limit. A program still running at the limit is killed, with
// every process it started (it runs in a process group of its own).
[[nodiscard]] bool DoesConverterSupportCodec(const COrvelFilePath& transcoder, LONG codec);

// How long a cancelled child may take to end after it was asked to
// (SIGTERM to its group) before its group is killed outright.
constexpr std::chrono::milliseconds kConverterTerminateGrace{500};

// One run of a converter program. Start makes the child; WaitForEnd turns
// a local event loop until the child ends by itself or Cancel is called,
// waking at least every step; a cancelled child is ended with its group
// (SIGTERM, then SIGKILL after kConverterTerminateGrace). With progress
// reading, standard output is read in bounded pieces and each whole
// progress number is signalled; otherwise the child's output goes where
// the program's own goes. Main thread only.
class CConverterTask : public QObject
{
    Q_OBJECT

public:
    CConverterTask(const COrvelFilePath& program, const QStringList& arguments, bool readProgress);
    ~CConverterTask() override;

    // False when the program is missing or could not be started; nothing
    // runs then.
    bool Start();
    // True when the child ended by itself; false when it was cancelled
    // (it has been ended) or never started.
    bool WaitForEnd(std::chrono::milliseconds step);
    // Ends the wait at once; WaitForEnd then ends the child. Also before
    // the wait (a cancel pressed while the child starts).
    void Cancel();
    // The child ended normally with status 0.
    bool Succeeded() const;
    // The process (and process group) identifier while it runs, else 0.
    qint64 ProcessId() const;

    // Tests: the grace before SIGKILL.
    static void SetTerminateGrace(std::chrono::milliseconds grace);

signals:
    void progress(int32_t value);

private:
    void ReadOutput();
    void EndChild();

    QProcess m_process;
    CProgressTextReader m_reader;
    bool m_bReadProgress;
    bool m_bCancelled = false;
    bool m_bStarted = false;
    // The wait's loop while it turns.
    QEventLoop* m_pLoop = nullptr;
};
