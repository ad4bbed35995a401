// A process of the test's own that holds something (a lock, an open
// document) while the test looks from outside: a forked child runs a step,
// reports one line back, and then stays until it is killed or let go. A
// kill is SIGKILL, as a crash or a killed session ends a program: no exit
// handler runs.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

class CWaitingChild
{
public:
    // Forks and runs the step in the child; the constructor returns once
    // the child reported the step's line (or ended). The step runs alone
    // in the child: it must not wait for the parent's other threads.
    explicit CWaitingChild(const std::function<std::string()>& step);
    // Kills the child when it still runs.
    ~CWaitingChild();
    CWaitingChild(const CWaitingChild&) = delete;
    CWaitingChild& operator=(const CWaitingChild&) = delete;

    // The child runs and reported its line.
    bool IsReady() const { return m_ready; }
    const std::string& Report() const { return m_report; }
    // Ends the child with SIGKILL and waits for it.
    void Kill();
    // Lets the child end on its own (it leaves with _exit) and waits for it.
    void LetGo();

private:
    void Reap();

    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ready = false;
    std::string m_report;
};
