/*
 * Fixture for the uninstaller tests: SetUp points the uninstaller at a scratch root, captures its
 * log in m_log, replaces its pause with one that leaves a mark, and gives the Qt alert host a hook
 * that records each alert in m_seen and answers it with the next key queued in m_answers. Tests
 * start copies of sleep as child processes, which TearDown kills before it undoes every hook and
 * clears the elevation variable. Run calls UninstallMain directly in the test's own process.
 */
#include "UninstallTestSupport.h"

#include "foundation/MessageBox.h"
#include "foundation/WholeFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const LogLine& line)
{
    return out << line.priority << ":" << testing::PrintToString(line.text);
}

namespace {

// The first of the two usual places that holds an executable sleep; an empty result makes
// StartCopyOfSleep fail the test.
std::string SleepProgram()
{
    for (const char* path : {"/usr/bin/sleep", "/bin/sleep"})
        if (::access(path, X_OK) == 0)
            return path;
    return {};
}

// Empty once the process is gone (a read of a reaped process's file fails).
std::string CommandLineOf(pid_t pid)
{
    std::vector<BYTE> bytes;
    // /proc/<pid>/cmdline holds the arguments separated by NUL bytes, so the string starts with
    // the program path; the read is capped at 1 MiB.
    if (!WholeFile::ReadAtMost("/proc/" + std::to_string(pid) + "/cmdline", bytes, size_t(1) << 20))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

// Buttons are recorded by their visible text, and a missing default or escape button becomes an
// empty string.
SeenAlert Describe(QMessageBox& box)
{
    SeenAlert seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.informative = box.informativeText();
    for (QAbstractButton* button : box.buttons())
        seen.buttons << button->text();
    seen.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
    seen.escapeButton = box.escapeButton() ? box.escapeButton()->text() : QString();
    seen.icon = box.icon();
    return seen;
}

} // namespace

void UninstallerTest::SetUp()
{
    SetUninstallRoot(m_scratch.U8());
    SetUninstallLogSink(&m_log);
    AfxSetMessageBoxHost(&m_host);
    ::unsetenv(kElevationProgramVariable);
    // Each pause leaves a kPauseMark line in the log, so tests can count pauses between stopping
    // lines or leave them out.
    SetStopProcessPause([this](unsigned microseconds) {
        m_log.lines.push_back({kPauseMark, "pause"});
        // Shorter than the real pause, long enough for a signalled process to end.
        ::usleep(microseconds / 4);
    });
    // Alerts are answered in the order they appear; whileShown runs before the key, so it sees the
    // state while the alert is still open.
    m_host.SetAnswerHook([this](QMessageBox& box) {
        m_seen.push_back(Describe(box));
        if (m_answers.empty()) {
            ADD_FAILURE() << "an alert nobody expected: " << box.informativeText().toStdString();
            // An unexpected alert is closed at once so the run does not block on it.
            box.done(0);
            return;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        if (answer.whileShown)
            answer.whileShown();
        QKeyEvent press(QEvent::KeyPress, answer.key == eAnswerKey::Return ? Qt::Key_Return : Qt::Key_Escape,
                        Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
        // A box that is still visible after the key would block the run, so it is closed and the
        // test fails.
        if (box.isVisible()) {
            ADD_FAILURE() << "the key did not answer the alert";
            box.done(0);
        }
    });
}

void UninstallerTest::TearDown()
{
    // Children a test did not reap are killed and waited for so no process outlives the test.
    for (pid_t pid : m_children) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " alerts were expected but not shown";
    // Hooks are undone so each test starts from the program's defaults; a null sink restores the
    // system log.
    SetStopProcessPause(nullptr);
    m_host.SetAnswerHook(nullptr);
    AfxSetMessageBoxHost(nullptr);
    SetUninstallLogSink(nullptr);
    SetUninstallRoot("");
    ::unsetenv(kElevationProgramVariable);
}

// The arguments are taken by value so the pointers from data() stay valid for the whole call.
int UninstallerTest::Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return UninstallMain(static_cast<int>(arguments.size()), argv.data());
}

std::string UninstallerTest::Install(const std::string& name) const
{
    const std::string folder = m_scratch.U8("opt/Vantrica Quorvia");
    // An empty name gives the install folder itself.
    return name.empty() ? folder : folder + "/" + name;
}

std::string UninstallerTest::Receipt() const
{
    return m_scratch.U8("var/lib/vantrica/receipts/Vantrica Quorvia.pkg");
}

std::string UninstallerTest::TrustFile() const
{
    return m_scratch.U8("etc/adobe/FlashPlayerTrust/ORVELVantricaQuorvia.cfg");
}

void UninstallerTest::MakeInstallation()
{
    fs::create_directories(Install("bin"));
    fs::create_directories(Install("share/locale/de/LC_MESSAGES"));
    fs::create_directories(Install("Uninstall Vantrica Quorvia"));
    std::ofstream(Install("ReadMe.txt")) << "read me";
    std::ofstream(Install("share/locale/de/LC_MESSAGES/vantrica.mo")) << "catalogue";
    fs::create_directories(Receipt());
    std::ofstream(Receipt() + "/Bom") << "receipt";
    fs::create_directories(fs::path(TrustFile()).parent_path());
    // The receipt holds one file and the trust file one line, enough for tests to see whether each
    // was removed.
    std::ofstream(TrustFile()) << "/opt/Vantrica Quorvia\n";
}

void UninstallerTest::UseElevator(int status)
{
    const std::string script = m_scratch.U8("elevator.sh");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_scratch.U8("elevator-args") << "'\nexit "
                          << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv(kElevationProgramVariable, script.c_str(), 1);
}

pid_t UninstallerTest::StartCopyOfSleep(const std::string& path, const std::vector<std::string>& arguments,
                                        bool ignoreTerm)
{
    const std::string sleep = SleepProgram();
    if (sleep.empty()) {
        ADD_FAILURE() << "no sleep program";
        return -1;
    }
    // An existing copy is reused, so several children can run from one file at the same path.
    if (!fs::exists(path)) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(sleep, path);
        fs::permissions(path, fs::perms::owner_all);
    }
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec.
        if (ignoreTerm)
            ::signal(SIGTERM, SIG_IGN);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return pid;
    }
    m_children.push_back(pid);
    // The child shows the copy's command line only once it has run exec.
    for (int i = 0; i < 500 && CommandLineOf(pid).rfind(path, 0) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CommandLineOf(pid).rfind(path, 0), 0u) << "the copy of sleep did not start";
    return pid;
}

int UninstallerTest::Reap(pid_t pid)
{
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    // A reaped pid is dropped so TearDown neither kills nor waits for it again.
    std::erase(m_children, pid);
    return status;
}

std::vector<LogLine> UninstallerTest::LinesWithoutPauses() const
{
    std::vector<LogLine> lines;
    // Pause marks are dropped so the remaining lines can be compared whole, whatever number of
    // pauses the timing gave.
    for (const LogLine& line : m_log.lines)
        if (line.priority != kPauseMark)
            lines.push_back(line);
    return lines;
}
