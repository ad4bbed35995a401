// What the uninstaller's tests share: a scratch root holding the install
// folder, a log sink that keeps every line, the alert host with a hook that
// records each box and answers it with a key, and child processes started
// from copies of "sleep".
#pragma once

#include "QtAlertHost.h"
#include "Uninstall.h"
#include "UninstallLog.h"
#include "UninstallPaths.h"

#include "TestSupport/ScratchFolder.h"

#include <QMessageBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

constexpr int kPauseMark = -1; // priority of the entries the pause hook adds to the log

struct LogLine
{
    int priority;
    std::string text;
    bool operator==(const LogLine&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LogLine& line);

class CapturedLog : public IUninstallLogSink
{
public:
    void WriteLine(int priority, const std::string& line) override { lines.push_back({priority, line}); }
    std::vector<LogLine> lines;
};

struct SeenAlert
{
    QString title;
    QString text;
    QString informative;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

enum class eAnswerKey { Return, Escape };

struct Answer
{
    eAnswerKey key;
    std::function<void()> whileShown; // checks made while the box is on screen
};

class UninstallerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    int Run(std::vector<std::string> arguments);
    std::string Install(const std::string& name = "") const;
    std::string Receipt() const;
    std::string TrustFile() const;
    // Makes the install folder, the receipt and the trust file.
    void MakeInstallation();
    // A shell script that records its arguments in "elevator-args" and ends
    // with the status; named as the stand-in for pkexec.
    void UseElevator(int status);
    std::string ElevatorArguments() const { return m_scratch.Read("elevator-args"); }

    // Starts a copy of sleep at path (made when missing) with the arguments;
    // returns once the process runs that copy.
    pid_t StartCopyOfSleep(const std::string& path, const std::vector<std::string>& arguments, bool ignoreTerm = false);
    // Waits for a child started here; its wait status.
    int Reap(pid_t pid);

    std::vector<LogLine> LinesWithoutPauses() const;

    ScratchFolder m_scratch;
    CapturedLog m_log;
    CQtAlertHost m_host;
    std::deque<Answer> m_answers;
    std::vector<SeenAlert> m_seen;

private:
    std::vector<pid_t> m_children;
};
