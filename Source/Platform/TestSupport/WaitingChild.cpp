/*
 * A forked child runs a step, sends its text back through the report pipe, then blocks reading the
 * release pipe. It ends when the parent closes the release pipe's write end, which gives the child
 * end-of-file, or when it is killed. The constructor blocks until the first newline or
 * end-of-file; Kill and LetGo both end in Reap, which waits once for the child.
 */
#include "TestSupport/WaitingChild.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

CWaitingChild::CWaitingChild(const std::function<std::string()>& step)
{
    int report[2] = {-1, -1};
    int release[2] = {-1, -1};
    if (::pipe(report) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(report[0]);
        ::close(release[1]);
        // The parent stops at the first newline, so only text before a newline inside the step's
        // result becomes the report.
        const std::string line = step() + "\n";
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(report[1], line.data() + done, line.size() - done);
            if (n <= 0 && errno != EINTR)
                break;
            done += n > 0 ? static_cast<size_t>(n) : 0;
        }
        ::close(report[1]);
        // Stays until the parent closes its end (or kills it).
        char byte = 0;
        // read returns 0 once the parent closes release[1] or exits, and only then does the child
        // leave.
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    // The write end is kept even when fork failed, and the destructor closes it.
    m_release = release[1];
    if (m_pid < 0) {
        ::close(report[0]);
        return;
    }
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(report[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (c == '\n') {
            // Without a newline, for example when the child dies first, m_ready stays false but
            // m_report keeps the partial text.
            m_ready = true;
            break;
        }
        m_report += c;
    }
    ::close(report[0]);
}

CWaitingChild::~CWaitingChild()
{
    Kill();
    if (m_release >= 0)
        ::close(m_release);
}

void CWaitingChild::Kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    Reap();
}

void CWaitingChild::LetGo()
{
    if (m_release >= 0)
        ::close(m_release);
    m_release = -1;
    Reap();
}

void CWaitingChild::Reap()
{
    if (m_pid <= 0)
        return;
    int status = 0;
    // EINTR is retried so the child is reaped and leaves no zombie.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_ready = false;
}
