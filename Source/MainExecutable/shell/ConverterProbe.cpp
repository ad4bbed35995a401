/*
 * Runs the converter programs as child processes, each started by StartInOwnGroup so that its
 * process id is also its process group id. DoesConverterSupportCodec starts a probe with all three
 * streams on the null device and waits against one deadline for both the start and the end.
 * CConverterTask starts a run, turns a local event loop in WaitForEnd until the child ends or
 * Cancel quits it, and passes standard output to a CProgressTextReader. Every child that must be
 * stopped goes through EndProcessGroup, which signals the whole group and then reaps the child.
 * The probe limit and the terminate grace are kept in atomics that are read each time they are
 * used.
 */
#include "shell/ConverterProbe.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <signal.h>
#include <unistd.h>

namespace {

// A setter's new value counts from the next probe or the next ended child. Nothing that is already
// waiting is changed.
std::atomic<std::chrono::milliseconds::rep> g_probeTimeLimitMs_G{kConverterProbeTimeLimit.count()};
std::atomic<std::chrono::milliseconds::rep> g_terminateGraceMs_G{kConverterTerminateGrace.count()};

// Standard output is read in pieces of at most this size.
constexpr qint64 kOutputPieceSize = 4096;

// Turns the time left into the int that Qt's waits take. A deadline passed 3 ms ago gives -3,
// which is clamped to 0, so it never becomes Qt's -1, which means "wait for ever".
int Milliseconds(std::chrono::steady_clock::duration duration)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, INT32_MAX));
}

QString PathText(const COrvelFilePath& path)
{
    return QString::fromUtf8(path.GetFilePathStringA().GetString());
}

// Every child runs as the leader of a process group of its own.
void StartInOwnGroup(QProcess& task)
{
    // The modifier runs in the child after fork and before exec. setpgid(0, 0) makes the child the
    // leader of a new group numbered with its own pid, which is what lets kill(-pid) reach the
    // whole group.
    task.setChildProcessModifier([] { ::setpgid(0, 0); });
}

// Ends a child and anything it started: a converter that is a script leaves
// its children running when only the script itself is ended. With a grace,
// the group is first asked to end (SIGTERM); whatever is left after it is
// killed. The child is reaped before this returns.
void EndProcessGroup(QProcess& task, std::chrono::milliseconds grace)
{
    // processId is 0 once the child has ended. The pid > 0 guards matter because kill with -0,
    // that is 0, would signal this program's own process group.
    const qint64 pid = task.processId();
    if (pid > 0 && grace.count() > 0) {
        ::kill(static_cast<pid_t>(-pid), SIGTERM);
        task.waitForFinished(static_cast<int>(grace.count()));
    }
    // The group outlives its leader while any member lives, so its
    // number is not reused for another group meanwhile.
    if (pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    // QProcess's own kill and an unbounded wait mean the child is reaped and the QProcess is
    // NotRunning on return.
    if (task.state() != QProcess::NotRunning) {
        task.kill();
        // The process was killed outright, so this wait ends at once.
        task.waitForFinished(-1);
    }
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
    task.setProgram(PathText(transcoder));
    task.setArguments({QStringLiteral("-c"), QString::number(codec)});
    task.setStandardInputFile(QProcess::nullDevice());
    task.setStandardOutputFile(QProcess::nullDevice());
    task.setStandardErrorFile(QProcess::nullDevice());
    StartInOwnGroup(task);

    // One deadline is shared by both waits. With the 2500 ms limit, a start that takes 400 ms
    // leaves about 2100 ms for the child to end.
    const auto deadline = std::chrono::steady_clock::now() + GetConverterProbeTimeLimit();
    task.start();
    if (!task.waitForStarted(Milliseconds(deadline - std::chrono::steady_clock::now()))) {
        // A false here is either a failed start (NotRunning, nothing to end) or a start still
        // pending at the deadline, which needs ending.
        if (task.state() != QProcess::NotRunning)
            EndProcessGroup(task, std::chrono::milliseconds(0));
        return false;
    }
    if (!task.waitForFinished(Milliseconds(deadline - std::chrono::steady_clock::now()))) {
        EndProcessGroup(task, std::chrono::milliseconds(0));
        return false;
    }
    // A crash counts as unusable even when its exit code reads 0.
    return task.exitStatus() == QProcess::NormalExit && task.exitCode() == 0;
}

// ------------------------------------------------------------ converter run

CConverterTask::CConverterTask(const COrvelFilePath& program, const QStringList& arguments, bool readProgress)
    : m_bReadProgress(readProgress)
{
    // A missing or empty path leaves the program unset, so Start sees it empty and returns false
    // without trying.
    if (!program.IsEmptyPath() && program.FileExists())
        m_process.setProgram(PathText(program));
    m_process.setArguments(arguments);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // Only standard output is piped when progress is read, and standard error still goes to the
    // program's own. Without progress reading, both are forwarded.
    m_process.setProcessChannelMode(readProgress ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    StartInOwnGroup(m_process);
    if (readProgress)
        connect(&m_process, &QProcess::readyReadStandardOutput, this, &CConverterTask::ReadOutput);
}

// A task destroyed while its child runs ends the child's whole group, so nothing it started keeps
// running.
CConverterTask::~CConverterTask()
{
    if (m_process.state() != QProcess::NotRunning)
        EndChild();
}

void CConverterTask::SetTerminateGrace(std::chrono::milliseconds grace)
{
    g_terminateGraceMs_G.store(grace.count());
}

bool CConverterTask::Start()
{
    if (m_process.program().isEmpty())
        return false;
    m_process.start();
    if (!m_process.waitForStarted()) {
        if (m_process.state() != QProcess::NotRunning)
            EndChild();
        return false;
    }
    // Only a started task can be waited for or count as succeeded.
    m_bStarted = true;
    return true;
}

bool CConverterTask::WaitForEnd(std::chrono::milliseconds step)
{
    if (!m_bStarted)
        return false;
    // The loop is skipped when Cancel came before the wait or the child has already ended.
    if (!m_bCancelled && m_process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer ticker;
        ticker.setInterval(step);
        // The ticker re-checks the state every step, so the wait ends within one step even when no
        // finished signal arrives while the loop turns.
        connect(&ticker, &QTimer::timeout, &loop, [&] {
            if (m_bCancelled || m_process.state() == QProcess::NotRunning)
                loop.quit();
        });
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Lets Cancel, called from a handler inside this loop, quit it at once. It is cleared
        // afterwards so that a later Cancel touches no destroyed loop.
        m_pLoop = &loop;
        ticker.start();
        loop.exec();
        m_pLoop = nullptr;
    }
    // A cancel decides the result even if the child had ended meanwhile.
    if (m_bCancelled) {
        EndChild();
        return false;
    }
    // This last read takes output that came after the final readyRead.
    if (m_bReadProgress)
        ReadOutput();
    return true;
}

void CConverterTask::Cancel()
{
    m_bCancelled = true;
    if (m_pLoop != nullptr)
        m_pLoop->quit();
}

bool CConverterTask::Succeeded() const
{
    return m_bStarted && !m_bCancelled && m_process.state() == QProcess::NotRunning &&
           m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

qint64 CConverterTask::ProcessId() const
{
    return m_process.processId();
}

// Each piece is at most 4096 bytes and the reader yields a value only for a whole number. Only the
// last value of a burst is signalled: pieces that yield 10, 20 and 35 give one progress(35).
void CConverterTask::ReadOutput()
{
    std::optional<int32_t> last;
    while (m_process.bytesAvailable() > 0) {
        const QByteArray piece = m_process.read(kOutputPieceSize);
        if (piece.isEmpty())
            break;
        if (const std::optional<int32_t> value =
                m_reader.Add(std::string_view(piece.constData(), static_cast<size_t>(piece.size()))))
            last = value;
    }
    if (last)
        emit progress(*last);
}

void CConverterTask::EndChild()
{
    // The grace is read at this moment, so a test's setting applies to the next child that is
    // ended.
    EndProcessGroup(m_process, std::chrono::milliseconds(g_terminateGraceMs_G.load()));
}
