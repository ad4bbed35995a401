// The uninstaller on a scratch root: its option, its two alerts with their
// answers, elevation through a stand-in for pkexec, the stopping of the
// product's processes and the removal order, read from the captured log.
#include "UninstallTestSupport.h"

#include "foundation/ExecutablePath.h"
#include "foundation/FilePathText.h"
#include "foundation/MessageBox.h"
#include "foundation/OrvelResourceManager.h"

#include <clocale>
#include <fstream>
#include <cstdlib>
#include <optional>

#include <filesystem>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The texts below must match the uninstaller's words exactly, since the log and the alerts are
// compared with them as whole strings.
const std::string kBegin = "Vantrica Quorvia Software Uninstall begin\n";
const QString kConfirmTitle = "Vantrica Quorvia Software Uninstall";
const QString kConfirmMessage =
    "Are you sure you want to completely remove Vantrica Quorvia software and all of its components?";
const QString kAlertTitle = "Vantrica Quorvia Uninstall";
const QString kElevationFailed = "Pre-authorization failed. You must be a valid administrator to continue.";
const QString kDone = "Uninstall completed successfully.";

// The log lines every run of the remover opens with; the setuid line appears only when the test
// itself runs as root, so the expectation follows the real user id.
std::vector<LogLine> ElevatedStart()
{
    std::vector<LogLine> lines = {{LOG_NOTICE, "Running as elevated admin account\n"}};
    if (::geteuid() == 0)
        lines.push_back({LOG_NOTICE, "setuid(0) successful"});
    lines.push_back({LOG_NOTICE, kBegin});
    lines.push_back({LOG_NOTICE, "Retrieving current process list\n"});
    return lines;
}

// With WNOHANG, waitpid returns 0 only for a child that still runs; an ended child returns its pid
// (and is reaped), and a pid that is not a child of the test returns -1.
bool IsAlive(pid_t pid)
{
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

// One command line given to IsElevatedRemoverRequested and whether it should select the elevated
// remover.
struct OptionCase
{
    std::vector<std::string> arguments;
    bool elevated;
};

class UninstallOptionTest : public testing::TestWithParam<OptionCase>
{};

// The strings are copied so that data() yields writable char pointers, and argv ends with a null
// entry as a real argument vector does while argc leaves that entry out.
TEST_P(UninstallOptionTest, SelectsTheRemover)
{
    std::vector<std::string> arguments = GetParam().arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(IsElevatedRemoverRequested(static_cast<int>(arguments.size()), argv.data()), GetParam().elevated);
}

// The option matches in any letter case and at any position after the program's name, but only as
// the whole word with its leading dash; longer words, missing dashes and prefixes fail.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UninstallOptionTest,
    testing::Values(OptionCase{{"Uninstall", "-reallyuninstall"}, true},
                    OptionCase{{"Uninstall", "-REALLYUNINSTALL"}, true},
                    OptionCase{{"Uninstall", "-ReallyUninstall"}, true},
                    OptionCase{{"Uninstall", "first", "second", "-rEaLlYuNiNsTaLl"}, true},
                    OptionCase{{"Uninstall", "-reallyuninstall", "more"}, true}, OptionCase{{"Uninstall"}, false},
                    OptionCase{{"Uninstall", "-reallyuninstallx"}, false},
                    OptionCase{{"Uninstall", "reallyuninstall"}, false}, OptionCase{{"Uninstall", "-really"}, false},
                    // The program's own name is not an argument.
                    OptionCase{{"-reallyuninstall"}, false}, OptionCase{{"-reallyuninstall", "x"}, false}));

// Return picks the default "No": the front end exits 1 and neither asks for elevation nor removes
// anything.
TEST_F(UninstallerTest, NoLeavesEverythingAndExitsOne)
{
    MakeInstallation();
    UseElevator(0);
    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall"}), 1);

    // Exactly one alert is shown, the confirmation; the title is also used as the box's main text,
    // with the question as informative text.
    ASSERT_EQ(m_seen.size(), 1u);
    const SeenAlert& alert = m_seen[0];
    EXPECT_EQ(alert.title, kConfirmTitle);
    EXPECT_EQ(alert.text, kConfirmTitle);
    EXPECT_EQ(alert.informative, kConfirmMessage);
    EXPECT_EQ(alert.icon, QMessageBox::Warning);
    EXPECT_TRUE(alert.buttons.contains("Yes") && alert.buttons.contains("No") && alert.buttons.size() == 2);
    // Return answers "No", Escape answers "Yes".
    EXPECT_EQ(alert.defaultButton, "No");
    EXPECT_EQ(alert.escapeButton, "Yes");

    EXPECT_FALSE(m_scratch.Exists("elevator-args")) << "elevation was asked for";
    EXPECT_TRUE(fs::exists(Install("bin")));
    EXPECT_TRUE(fs::exists(Receipt() + "/Bom"));
    EXPECT_TRUE(fs::exists(TrustFile()));
    // The front end logs only the opening line before it asks.
    EXPECT_EQ(m_log.lines, (std::vector<LogLine>{{LOG_NOTICE, kBegin}}));
}

// With no host the confirmation takes its default button, which is "No", so the run ends with 1
// and without elevation.
TEST_F(UninstallerTest, WithoutAnyAlertHostTheQuestionIsAnsweredNo)
{
    MakeInstallation();
    UseElevator(0);
    AfxSetMessageBoxHost(nullptr);
    EXPECT_EQ(Run({"Uninstall"}), 1);
    EXPECT_FALSE(m_scratch.Exists("elevator-args"));
}

struct ElevationCase
{
    const char* name;
    int elevatorStatus; // -1: the elevation program does not exist
    int exitStatus;
};

// The fixture and the parameter are combined so each case gets a fresh scratch root, log and alert
// host.
class UninstallElevationTest : public UninstallerTest, public testing::WithParamInterface<ElevationCase>
{};

// "Yes" (Escape) starts the elevation program with the program's absolute
// path and the one option. A refused or failed start alerts and exits 1.
TEST_P(UninstallElevationTest, YesAsksForElevation)
{
    MakeInstallation();
    const ElevationCase& c = GetParam();
    // A path that names no file under the scratch root makes the start of the elevation program
    // itself fail.
    if (c.elevatorStatus >= 0)
        UseElevator(c.elevatorStatus);
    else
        ::setenv(kElevationProgramVariable, m_scratch.U8("no-such-program").c_str(), 1);
    // Any nonzero expected exit means a second alert, the elevation failure, which Return then
    // closes.
    const bool refused = c.exitStatus != 0;
    m_answers.push_back({eAnswerKey::Escape, nullptr});
    if (refused)
        m_answers.push_back({eAnswerKey::Return, nullptr});

    EXPECT_EQ(Run({"Uninstall"}), c.exitStatus);

    if (c.elevatorStatus >= 0) {
        EXPECT_EQ(ElevatorArguments(), GetExecutablePath() + "\n-reallyuninstall\n");
    }
    // A started elevation shows no alert of its own; only a refused one adds the stop alert with a
    // single OK button.
    ASSERT_EQ(m_seen.size(), refused ? 2u : 1u);
    if (refused) {
        const SeenAlert& alert = m_seen[1];
        EXPECT_EQ(alert.title, kAlertTitle);
        EXPECT_EQ(alert.informative, kElevationFailed);
        EXPECT_EQ(alert.icon, QMessageBox::Critical);
        EXPECT_EQ(alert.buttons.size(), 1);
        EXPECT_EQ(alert.defaultButton, alert.buttons.value(0));
    }
    // The front end itself touches nothing.
    EXPECT_TRUE(fs::exists(Install("bin")));
    EXPECT_TRUE(fs::exists(Receipt() + "/Bom"));
    EXPECT_TRUE(fs::exists(TrustFile()));
    // Whatever the elevation's outcome, the front end's log holds only the opening line.
    EXPECT_EQ(m_log.lines, (std::vector<LogLine>{{LOG_NOTICE, kBegin}}));
}

// The case names become the test names, so a failure reads as, for example,
// "Elevation/UninstallElevationTest.YesAsksForElevation/Cancelled".
INSTANTIATE_TEST_SUITE_P(Elevation, UninstallElevationTest,
                         testing::Values(ElevationCase{"Started", 0, 0}, ElevationCase{"Cancelled", 126, 1},
                                         ElevationCase{"NotAuthorised", 127, 1},
                                         ElevationCase{"ElevationProgramMissing", -1, 1}),
                         [](const testing::TestParamInfo<ElevationCase>& info) { return info.param.name; });

// Four children are started: two copies of sleep in the install folder's bin, one of which ignores
// SIGTERM, a copy at the uninstaller's own path, and one outside the install folder.
TEST_F(UninstallerTest, RemoverStopsTheProductAndRemovesItInOrder)
{
    MakeInstallation();
    const std::string self = Install("Uninstall Vantrica Quorvia/Uninstall");
    // Both bin copies share one file, since StartCopyOfSleep reuses a file that is already there;
    // their differing arguments, 60 and 61, tell their log lines apart.
    const pid_t polite = StartCopyOfSleep(Install("bin/sleep"), {"60"});
    const pid_t stubborn = StartCopyOfSleep(Install("bin/sleep"), {"61"}, true);
    // The run below is given this path as its program name, so this process carries the same path
    // as the remover itself.
    const pid_t uninstaller = StartCopyOfSleep(self, {"62"});
    const pid_t outsider = StartCopyOfSleep(m_scratch.U8("elsewhere/sleep"), {"63"});

    // The check runs while the completion alert is still shown, before Return closes it, and so
    // sees the state between the main removal and the removal of the install folder.
    m_answers.push_back({eAnswerKey::Return, [this] {
                             // Everything but the uninstaller's folder and the plain files is gone
                             // when the user is told that the removal is done.
                             EXPECT_FALSE(fs::exists(Install("bin")));
                             EXPECT_FALSE(fs::exists(Install("share")));
                             EXPECT_TRUE(fs::exists(Install("Uninstall Vantrica Quorvia/Uninstall")));
                             EXPECT_TRUE(fs::exists(Install("ReadMe.txt")));
                             EXPECT_FALSE(fs::exists(Receipt()));
                             EXPECT_TRUE(fs::exists(fs::path(Receipt()).parent_path()));
                             EXPECT_FALSE(fs::exists(TrustFile()));
                         }});
    EXPECT_EQ(Run({self, "-reallyuninstall"}), 0);

    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].title, kAlertTitle);
    EXPECT_EQ(m_seen[0].informative, kDone);
    EXPECT_EQ(m_seen[0].icon, QMessageBox::Critical);
    // Once the alert is closed the install folder itself, with the uninstaller's folder and
    // ReadMe.txt inside it, is gone as well.
    EXPECT_FALSE(fs::exists(Install()));

    // The polite copy ends from SIGTERM, while the stubborn one, ignoring SIGTERM, needs SIGKILL;
    // Reap collects each status.
    const int politeStatus = Reap(polite);
    EXPECT_TRUE(WIFSIGNALED(politeStatus) && WTERMSIG(politeStatus) == SIGTERM);
    const int stubbornStatus = Reap(stubborn);
    EXPECT_TRUE(WIFSIGNALED(stubbornStatus) && WTERMSIG(stubbornStatus) == SIGKILL);
    EXPECT_TRUE(IsAlive(uninstaller)) << "the uninstaller's own process was stopped";
    EXPECT_TRUE(IsAlive(outsider)) << "a process outside the install folder was stopped";

    // The log, pauses left out: the stopped processes in the list's order.
    std::vector<LogLine> expected = ElevatedStart();
    const std::vector<LogLine> lines = LinesWithoutPauses();
    // The line after the opening ones gives the process count, which depends on the machine, so
    // only its prefix is checked and the line itself is taken into the expectation.
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(lines[expected.size()].text.rfind("Process list found ", 0), 0u) << lines[expected.size()];
    expected.push_back(lines[expected.size()]);
    // The process list is ordered by ascending pid, so the two bin copies are stopped in the order
    // of their ids, not of their starting.
    for (pid_t pid : {std::min(polite, stubborn), std::max(polite, stubborn)}) {
        // Each process entry's text ends in a newline, which is why the closing quote of the
        // stopping line follows "\n".
        const std::string line = std::to_string(pid) + " " + Install("bin/sleep") + (pid == polite ? " 60" : " 61");
        expected.push_back({LOG_NOTICE, "Stopping process \"" + line + "\n\"\n"});
        expected.push_back(
            {LOG_NOTICE, "Process is running with PID " + std::to_string(pid) + ".  Sending kill command\n"});
        // Only the process that outlived every check gets the forced-kill line.
        if (pid == stubborn)
            expected.push_back({LOG_NOTICE, "Process failed to terminate gracefully.  Sending kill -9 to PID " +
                                                std::to_string(pid) + "\n"});
    }
    // Of the install folder's contents only the folders bin and share are removed here, each with
    // three lines; the uninstaller's folder and the plain file stay until the whole folder goes.
    for (const char* folder : {"bin", "share"}) {
        expected.push_back({LOG_NOTICE, "executing RemoveEntireDirectory() for: "});
        expected.push_back({LOG_NOTICE, Install(folder)});
        expected.push_back({LOG_NOTICE, "Removing directory \"" + Install(folder) + "\"\n"});
    }
    // The receipt goes before the completion message, and the install folder only after the alert;
    // removing the trust file adds no line to this exact list.
    expected.push_back({LOG_NOTICE, "Removing directory \"" + Receipt() + "\"\n"});
    expected.push_back({LOG_NOTICE, "Uninstall completed successfully.\n"});
    expected.push_back({LOG_NOTICE, "Removing directory \"" + Install() + "\"\n"});
    EXPECT_EQ(lines, expected);

    // The stubborn process got its ten checks, each with a pause, before the
    // forced kill; the polite one ended before that.
    const std::string stubbornKill =
        "Process is running with PID " + std::to_string(stubborn) + ".  Sending kill command\n";
    const std::string politeKill =
        "Process is running with PID " + std::to_string(polite) + ".  Sending kill command\n";
    // Each kill line starts a count of the pause marks that follow it, and any other line ends
    // that count; for example kill, pause, pause, then a stopping line gives 2.
    int stubbornPauses = -1, politePauses = -1;
    int* counting = nullptr;
    for (const LogLine& line : m_log.lines) {
        if (line.priority == kPauseMark && counting)
            ++*counting;
        else if (line.text == stubbornKill)
            counting = &(stubbornPauses = 0);
        else if (line.text == politeKill)
            counting = &(politePauses = 0);
        else if (line.priority != kPauseMark)
            counting = nullptr;
    }
    // The stubborn copy used every check, and the polite one ended before the last of them.
    EXPECT_EQ(stubbornPauses, kStopProcessChecks);
    EXPECT_GE(politePauses, 0);
    EXPECT_LT(politePauses, kStopProcessChecks);
}

// The desktop's entry, icons and lesson type go too, and the desktop's
// caches are rebuilt without them; other programs' files stay.
TEST_F(UninstallerTest, RemoverTakesTheDesktopEntryIconsAndLessonTypeAway)
{
    // Four files of ours and three of other programs are placed in the desktop data folder below
    // the scratch root.
    MakeInstallation();
    const std::string data = m_scratch.U8("usr/local/share");
    const std::vector<std::string> ours = {
        "applications/orvel-vantrica.desktop", "mime/packages/orvel-vantrica.xml",
        "icons/hicolor/48x48/apps/orvel-vantrica.png", "icons/hicolor/scalable/apps/orvel-vantrica.svg"};
    const std::vector<std::string> others = {"applications/other.desktop", "mime/packages/other.xml",
                                             "icons/hicolor/48x48/apps/other.png"};
    for (const std::string& file : ours) {
        fs::create_directories(fs::path(data + "/" + file).parent_path());
        std::ofstream(data + "/" + file) << "ours";
    }
    for (const std::string& file : others)
        std::ofstream(data + "/" + file) << "theirs";
    // The two document types, known to the desktop's MIME database.
    const auto writeType = [&](const std::string& file, const std::string& type, const std::string& glob) {
        std::ofstream(data + "/mime/packages/" + file)
            << "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
               "<mime-type type=\""
            << type << "\"><glob pattern=\"" << glob << "\"/></mime-type></mime-info>\n";
    };
    writeType("orvel-vantrica.xml", "application/x-quelbrix-vantrica", "*.vantrica");
    writeType("other.xml", "application/x-other", "*.other");
    // update-mime-database compiles the packages into one file per type under mime/application, so
    // both types are known before the run.
    ASSERT_EQ(std::system(("update-mime-database '" + data + "/mime'").c_str()), 0);
    ASSERT_TRUE(fs::exists(data + "/mime/application/x-quelbrix-vantrica.xml"));

    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall", "-reallyuninstall"}), 0);

    for (const std::string& file : ours)
        EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/" + file))) << file;
    for (const std::string& file : others)
        EXPECT_TRUE(fs::exists(data + "/" + file)) << file;
    // The compiled file for our type disappears only if the remover rebuilds the database after
    // deleting the package file.
    EXPECT_FALSE(fs::exists(data + "/mime/application/x-quelbrix-vantrica.xml")) << "the MIME database was not rebuilt";
    EXPECT_TRUE(fs::exists(data + "/mime/application/x-other.xml"));
    std::vector<std::string> removed;
    for (const LogLine& line : m_log.lines) {
        EXPECT_NE(line.priority, LOG_WARNING) << line;
        if (line.text.rfind("Removing file ", 0) == 0)
            removed.push_back(line.text);
    }
    // Every deleted file of ours is logged with one "Removing file" line, and no warning is logged
    // on the way.
    EXPECT_EQ(removed.size(), ours.size());
}

// The screen-capture program may still wait as the clipboard's owner for
// the main program to take its capture: it is stopped with the product's
// other programs and goes with the folder that holds them.
TEST_F(UninstallerTest, RemoverStopsAWaitingCaptureProgramAndRemovesIt)
{
    MakeInstallation();
    // A copy of sleep under the capture program's name, in the bin folder the remover clears.
    const std::string capture = Install(std::string("bin/") + VANTRICA_SCREEN_CAPTURE_NAME);
    const pid_t waiting = StartCopyOfSleep(capture, {"60"});
    ASSERT_TRUE(fs::exists(capture));
    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall", "-reallyuninstall"}), 0);
    const int status = Reap(waiting);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(fs::exists(fs::symlink_status(capture)));
    EXPECT_FALSE(fs::exists(Install()));
    bool stopped = false;
    for (const LogLine& line : m_log.lines)
        stopped = stopped || line.text == "Stopping process \"" + std::to_string(waiting) + " " + capture + " 60\n\"\n";
    EXPECT_TRUE(stopped) << "the capture program was not stopped by name";
}

// Nothing is installed under the scratch root; each missing folder is logged as having nothing to
// do, and the run still reports success.
TEST_F(UninstallerTest, MissingInstallFolderLogsNonExistantAndSucceeds)
{
    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"/opt/Vantrica Quorvia/Uninstall", "-reallyuninstall"}), 0);

    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].informative, kDone);
    std::vector<LogLine> expected = ElevatedStart();
    const std::vector<LogLine> lines = LinesWithoutPauses();
    ASSERT_GT(lines.size(), expected.size());
    // With no install folder no listed process qualifies, so no stopping lines follow the count.
    expected.push_back(lines[expected.size()]); // the count of the process list
    expected.push_back(
        {LOG_NOTICE, "Attempting to delete non-existant directory \"" + Receipt() + "\".  Nothing to do\n"});
    expected.push_back({LOG_NOTICE, "Uninstall completed successfully.\n"});
    expected.push_back(
        {LOG_NOTICE, "Attempting to delete non-existant directory \"" + Install() + "\".  Nothing to do\n"});
    EXPECT_EQ(lines, expected);
}

// Without a host the completion alert takes its default, so the removal runs to its end and exits
// 0.
TEST_F(UninstallerTest, WithoutAnyAlertHostTheRemoverStillFinishes)
{
    MakeInstallation();
    AfxSetMessageBoxHost(nullptr);
    EXPECT_EQ(Run({"Uninstall", "-reallyuninstall"}), 0);
    EXPECT_FALSE(fs::exists(Install()));
    EXPECT_FALSE(fs::exists(Receipt()));
    EXPECT_FALSE(fs::exists(TrustFile()));
}

// Removal runs as root: a link inside the install folder, or in place of one
// of its folders or of the receipt, goes as a link and its target stays.
TEST_F(UninstallerTest, RemovalNeverFollowsALinkOutOfTheInstallFolder)
{
    MakeInstallation();
    fs::create_directories(m_scratch.U8("precious/inner"));
    std::ofstream(m_scratch.U8("precious/keep.txt")) << "keep";
    std::ofstream(m_scratch.U8("precious/inner/keep.txt")) << "keep";
    // Links are placed inside bin, in place of a top-level folder, to a file, to nothing, and in
    // place of the receipt folder; all point into precious, outside the install folder.
    fs::create_directory_symlink(m_scratch.U8("precious"), Install("bin/link-to-precious"));
    fs::create_directory_symlink(m_scratch.U8("precious"), Install("linked-folder"));
    fs::create_symlink(m_scratch.U8("precious/keep.txt"), Install("bin/link-to-file"));
    fs::create_symlink(m_scratch.U8("nowhere"), Install("bin/dangling"));
    fs::remove_all(Receipt());
    fs::create_directory_symlink(m_scratch.U8("precious"), Receipt());

    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall", "-reallyuninstall"}), 0);

    // symlink_status checks the links themselves, so the install folder and the receipt link must
    // be gone while precious keeps both files.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Install())));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Receipt())));
    EXPECT_EQ(m_scratch.Read("precious/keep.txt"), "keep");
    EXPECT_EQ(m_scratch.Read("precious/inner/keep.txt"), "keep");
    // Removing links must not be reported as a failure.
    for (const LogLine& line : m_log.lines)
        EXPECT_NE(line.priority, LOG_WARNING) << line;
}

TEST_F(UninstallerTest, FolderThatCannotBeRemovedIsReportedAndTheRestGoesOn)
{
    MakeInstallation();
    // A plain file where the receipt folder belongs cannot be removed as a folder.
    fs::remove_all(Receipt());
    // The file stands where the remover expects a folder, so its removal fails and must be
    // reported.
    std::ofstream(Receipt()) << "not a folder";

    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall", "-reallyuninstall"}), 0);

    EXPECT_EQ(m_seen.size(), 1u);
    // The failure is logged as a warning with this exact text, and the trust file and the install
    // folder are removed after it all the same.
    const LogLine warning = {LOG_WARNING, "Failed to delete directory \"" + Receipt() +
                                              "\".  This directory must be removed manually.\n"};
    EXPECT_NE(std::find(m_log.lines.begin(), m_log.lines.end(), warning), m_log.lines.end());
    EXPECT_FALSE(fs::exists(TrustFile()));
    EXPECT_FALSE(fs::exists(Install()));
}

// The list is read from the running system: every pid is positive, the ids ascend strictly, and
// this test process must be present.
TEST_F(UninstallerTest, ProcessListHoldsThisProcessWithItsCommandLine)
{
    ProcessList list;
    GetProcessList(list);
    ASSERT_FALSE(list.empty());
    const ProcessEntry* own = nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_GT(list[i].second, 0);
        if (i > 0) {
            EXPECT_LT(list[i - 1].second, list[i].second);
        }
        if (list[i].second == ::getpid())
            own = &list[i];
    }
    ASSERT_NE(own, nullptr);
    // This process's entry starts with its pid and a space, holds its executable's file name, and
    // ends with a newline.
    const std::string line = FilePathText::ToUtf8(own->first.GetString());
    EXPECT_EQ(line.rfind(std::to_string(::getpid()) + " ", 0), 0u) << line;
    EXPECT_NE(line.find(GetExecutablePath().substr(GetExecutablePath().rfind('/') + 1)), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
    // GetProcessList logs the number of entries as its last line.
    EXPECT_EQ(m_log.lines.back(),
              (LogLine{LOG_NOTICE, "Process list found " + std::to_string(list.size()) + " items\n"}));
}

// The child is killed and reaped first, so its pid no longer names a process when StopProcess is
// called.
TEST_F(UninstallerTest, StoppingAProcessThatIsGoneSendsNothingMore)
{
    const pid_t gone = StartCopyOfSleep(m_scratch.U8("sleep"), {"60"});
    ::kill(gone, SIGKILL);
    Reap(gone);
    EXPECT_TRUE(StopProcess({CAtlString(u"gone\n"), gone}));
    // An entry with pid 0 is likewise answered true, and neither call sends a forced kill.
    EXPECT_TRUE(StopProcess({CAtlString(u"no id\n"), 0}));
    for (const LogLine& line : m_log.lines)
        EXPECT_EQ(line.text.find("kill -9"), std::string::npos) << line;
}

} // namespace

namespace {

// The program's own bundle: the test program sits one folder below the build
// tree's root, as an installed program sits in <prefix>/bin, so it reads the
// shipped catalogues of <build>/share/locale.
TEST_F(UninstallerTest, AlertsSpeakTheUsersLanguageFromTheShippedCatalogue)
{
    // The locale and LANGUAGE are saved so they can be put back after the run, whatever its
    // outcome.
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    const char* language = std::getenv("LANGUAGE");
    const std::optional<std::string> savedLanguage = language ? std::optional<std::string>(language) : std::nullopt;
    // A real locale is set and LANGUAGE names French; the French texts expected below show that
    // LANGUAGE decides the language over the locale's own.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    ::setenv("LANGUAGE", "fr", 1);
    // Freeing the resource manager makes the next lookup load the catalogue again under the new
    // settings.
    CResourceManagerFactory::FreeResourceManager();

    MakeInstallation();
    m_answers.push_back({eAnswerKey::Return, nullptr});
    EXPECT_EQ(Run({"Uninstall"}), 1);

    // Freed again after the run, so later tests do not keep the French catalogue.
    CResourceManagerFactory::FreeResourceManager();
    std::setlocale(LC_ALL, savedLocale.c_str());
    if (savedLanguage)
        ::setenv("LANGUAGE", savedLanguage->c_str(), 1);
    else
        ::unsetenv("LANGUAGE");

    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].title, QString::fromUtf8("Désinstallation du logiciel Vantrica Quorvia"));
    EXPECT_EQ(m_seen[0].informative,
              QString::fromUtf8(
                  "Voulez-vous vraiment supprimer complètement le logiciel Vantrica Quorvia et tous ses composants ?"));
    // The translated buttons keep the same roles: Return answers "Non" and Escape answers "Oui".
    EXPECT_EQ(m_seen[0].defaultButton, "Non");
    EXPECT_EQ(m_seen[0].escapeButton, "Oui");
}

} // namespace
