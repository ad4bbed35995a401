// The converter of older documents and the media file converter, with stub
// scripts in a scratch folder standing in for ZRKFileConverter and the two
// transcoders: each stub records its arguments, and its body says what it
// writes, prints, how long it sleeps and how it ends.
#include "docwindow/AppHelp.h"
#include "docwindow/document/FileConverter.h"
#include "docwindow/document/FileConverterController.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/document/ZRKConverter.h"
#include "shell/ConverterProbe.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include "docwindow/tests/DocWindowFakes.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// The failure dialog's full text when a transcoder is not installed.
const char kMissingText[] = "Vantrica was unable to convert some files.  The Video and Sound Converter is missing "
                            "from the Vantrica install folder.";
// The failure dialog's full text when a transcoder ran but did not convert.
const char kFailedText[] = "Vantrica was unable to convert some files.  The Video and Sound Converter failed.";

// Running, and not a zombie waiting for its parent.
bool IsRunning(const std::string& pid)
{
    // Signal 0 only asks whether the process exists and can be signalled; an empty string counts
    // as not running.
    if (pid.empty() || ::kill(std::stoi(pid), 0) != 0)
        return false;
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string field, state;
    // A stat line reads "pid (command) state": the first word is the number, the getline skips
    // past the command's closing parenthesis, and the next word is the state letter.
    if (!(stat >> field) || !std::getline(stat, field, ')') || !(stat >> state))
        return false;
    // "Z" marks a process that ended but was not waited for, which counts as gone.
    return state != "Z";
}

// What a window showed while a conversion waited: looked at from inside the
// wait (a zero timer runs in the wait's event loop).
struct tagSEEN
{
    // Each field stays false when the timer never fired.
    bool conversionWindow = false;
    bool importingDialog = false;
    bool modal = false;
};

class ConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        // The three paths point into the scratch folder; a stub exists only once WriteProgram
        // writes it, so a test that writes none meets missing programs.
        m_settings.m_converterPath = Program("ZRKFileConverter");
        m_settings.m_audioTranscoderPath = Program("AudioTranscoder");
        m_settings.m_movieTranscoderPath = Program("MovieTranscoder");
    }
    void TearDown() override
    {
        m_dialogs.closeFailedDialog();
        // The grace is class-wide state that outlives this fixture, so it goes back to the default
        // for the tests that follow.
        CConverterTask::SetTerminateGrace(kConverterTerminateGrace);
    }

    // A stub whose runs append their arguments, each in brackets, one
    // line per run, to <name>.runs; "$2" is the destination.
    void WriteProgram(const std::string& name, const std::string& body)
    {
        const std::string runs = m_scratch.U8(name + ".runs");
        // Each run appends its arguments, each in brackets, then a newline: arguments a and b add
        // the line "[a][b]".
        ASSERT_TRUE(m_scratch.Write(name, "#!/bin/sh\nprintf '[%s]' \"$@\" >> '" + runs + "'\necho >> '" + runs +
                                              "'\n" + body + "\n"));
        // Makes the script executable so that the converter can start it.
        ASSERT_EQ(::chmod(m_scratch.U8(name).c_str(), 0755), 0);
    }
    // A stub that never ran has no runs file, and tests expect an empty string for it.
    std::string Runs(const std::string& name) const { return m_scratch.Read(name + ".runs"); }
    COrvelFilePath Program(const std::string& name) const { return Path(name); }
    COrvelFilePath Path(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }
    QString Text(const std::string& name) const { return QString::fromStdString(m_scratch.U8(name)); }

    // Runs the conversion while a zero timer looks at the windows from
    // inside its wait.
    template <typename Conversion>
    bool RunLooking(Conversion conversion, tagSEEN& seen)
    {
        // A timer of this call's own: a conversion that waits for
        // nothing leaves it unfired, and it goes with the call.
        QTimer look;
        // Fires once, at the first turn of the wait's event loop.
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            seen.conversionWindow = m_zrk.progressWindow()->isVisible();
            seen.importingDialog = m_dialogs.importingDialog()->isVisible();
            // Any modal widget counts, whichever window it is.
            seen.modal = QApplication::activeModalWidget() != nullptr;
        });
        // A zero timer fires only when an event loop runs, here the conversion's wait; a
        // conversion that never waits returns with it unfired and seen left all false.
        look.start(0);
        return conversion();
    }

    QString FailureText() { return m_dialogs.errorDialog()->isVisible() ? m_dialogs.errorMessage()->text() : QString(); }

    ScratchFolder m_scratch;
    CSettings m_settings;
    CRecordingOpener m_opener;
    // Built on the scratch settings, so the converter path comes from the fixture rather than from
    // the application's settings.
    ZRKConverter m_zrk{&m_opener, {}, &m_settings};
    FileConverterController m_dialogs;
    // Given the same dialogs, ZRK converter and settings that the direct roads use, so one set of
    // stubs serves every road.
    CFileConverter m_converter{&m_dialogs, &m_zrk, &m_settings};
};

// ------------------------------------------------------------ command lines

struct CommandLineCase
{
    const char* name;
    // 0 the binary conversion, 1 the older-document conversion, 2 the file
    // converter.
    int road;
    // Names in the scratch folder; the expected command line is built from their full paths.
    const char* source;
    const char* destination;
    const char* program;
    // Only the words after the source and the destination, already bracketed.
    const char* arguments;
    // Whether the conversion window, or below, the media import dialog, is expected to be visible
    // during the wait.
    bool conversionWindow;
    bool importingDialog;
};

class CommandLines : public ConverterTest, public ::testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(CommandLines, StartTheRightProgramWithItsWordsAndWindows)
{
    const CommandLineCase& c = GetParam();
    // Each stub writes its destination and takes long enough for the
    // windows to be looked at.
    for (const char* name : {"ZRKFileConverter", "AudioTranscoder", "MovieTranscoder"})
        WriteProgram(name, "sleep 0.2\necho made > \"$2\"");
    const QString source = Text(c.source);
    const QString destination = Text(c.destination);
    tagSEEN seen;
    const bool converted = RunLooking(
        [&] {
            switch (c.road) {
            case 0:
                return m_zrk.convertZRKToPWL(source, destination);
            case 1:
                return m_zrk.convertPWLToPWL(source, destination);
            default:
                return m_converter.ConvertFile(Path(c.source), Path(c.destination));
            }
        },
        seen);

    EXPECT_TRUE(converted);
    // For SoundInCapitals the expected line is the scratch path of song.wav in brackets, then that
    // of song.MP3, then "[-c][0]".
    const std::string expected = std::string(c.arguments);
    std::string line;
    for (const std::string& word : {std::string(c.source), std::string(c.destination)})
        line += "[" + m_scratch.U8(word) + "]";
    EXPECT_EQ(Runs(c.program), line + expected + "\n");
    // Every stub was written, so a run of the wrong program would leave a runs line behind.
    for (const char* name : {"ZRKFileConverter", "AudioTranscoder", "MovieTranscoder"}) {
        if (std::string(name) != c.program) {
            EXPECT_EQ(Runs(name), "") << name;
        }
    }
    EXPECT_EQ(seen.conversionWindow, c.conversionWindow);
    EXPECT_EQ(seen.importingDialog, c.importingDialog);
    // A modal widget is expected exactly when one of the two windows showed.
    EXPECT_EQ(seen.modal, c.conversionWindow || c.importingDialog);
    // Nothing is left up afterwards, and no failure is told.
    EXPECT_FALSE(m_zrk.progressWindow()->isVisible());
    EXPECT_FALSE(m_dialogs.importingDialog()->isVisible());
    EXPECT_FALSE(m_dialogs.errorDialog()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The binary road always shows the window. The older-document case's destination lacks ".gallery",
// so no window shows. ".GalleryItem" is expected to match ".gallery" without regard to case. Media
// goes to a transcoder with two extra words and shows the import dialog instead; "song.MP3" in
// capitals is still expected to reach the audio transcoder.
INSTANTIATE_TEST_SUITE_P(
    Converters, CommandLines,
    testing::Values(
        CommandLineCase{"BinaryDocument", 0, "old.zrk", "ZRKTemp.vantrica", "ZRKFileConverter", "", true, false},
        CommandLineCase{"XmlDocument", 1, "old.pwl", "oldfileopentemp.vantrica", "ZRKFileConverter", "", false, false},
        CommandLineCase{"MixedCaseGalleryItem", 2, "flower.pwg", "flower.GalleryItem", "ZRKFileConverter", "", true,
                        false},
        CommandLineCase{"DocumentThroughTheFileConverter", 2, "old.pwl", "new.vantrica", "ZRKFileConverter", "", false,
                        false},
        CommandLineCase{"SoundInCapitals", 2, "song.wav", "song.MP3", "AudioTranscoder", "[-c][0]", false, true},
        CommandLineCase{"Video", 2, "clip.avi", "clip.flv", "MovieTranscoder", "[-c][0]", false, true}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST_F(ConverterTest, AnEmptyConverterPathStartsNothing)
{
    WriteProgram("ZRKFileConverter", "echo made > \"$2\"");
    // An empty path makes Convert return before anything starts, so no window shows, the look
    // timer never fires and no destination is made.
    m_settings.m_converterPath.Empty();
    tagSEEN seen;
    EXPECT_FALSE(RunLooking([&] { return m_zrk.convertPWLToPWL(Text("a.pwg"), Text("a.gallery")); }, seen));
    EXPECT_FALSE(m_zrk.convertZRKToPWL(Text("a.zrk"), Text("a.vantrica")));
    EXPECT_FALSE(m_converter.ConvertFile(Path("a.pwl"), Path("a.vantrica")));
    EXPECT_EQ(Runs("ZRKFileConverter"), "");
    EXPECT_FALSE(m_zrk.progressWindow()->isVisible());
    EXPECT_FALSE(m_scratch.Exists("a.gallery"));
}

// ------------------------------------------------------------------ results

struct ResultCase
{
    const char* name;
    const char* body;
    bool converted;
};

class Results : public ConverterTest, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(Results, CountOnlyAStatusOfZeroWithADestinationThatHoldsSomething)
{
    // Both stubs run the same body, so all three roads must reach the same verdict.
    WriteProgram("ZRKFileConverter", GetParam().body);
    WriteProgram("MovieTranscoder", GetParam().body);
    EXPECT_EQ(m_zrk.convertZRKToPWL(Text("a.zrk"), Text("a.vantrica")), GetParam().converted);
    EXPECT_EQ(m_zrk.convertPWLToPWL(Text("a.pwg"), Text("a.galleryitem")), GetParam().converted);
    EXPECT_EQ(m_converter.ConvertFile(Path("a.avi"), Path("a.flv")), GetParam().converted);
    // ZRKConverter shows no failure dialog, so the expected failure text comes from the media
    // conversion.
    EXPECT_EQ(FailureText(), GetParam().converted ? QString() : QString(kFailedText));
    EXPECT_FALSE(m_dialogs.importingDialog()->isVisible());
    EXPECT_FALSE(m_zrk.progressWindow()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Status 0 with a file of size 0 fails, as does status 0 with nothing written and a written file
// with status 5. A stub that ends itself with kill -9 after writing also fails.
INSTANTIATE_TEST_SUITE_P(
    Converters, Results,
    testing::Values(ResultCase{"ZeroWithAFile", "echo made > \"$2\"", true},
                    ResultCase{"ZeroWithAnEmptyFile", ": > \"$2\"", false},
                    ResultCase{"ZeroWithoutAFile", "exit 0", false},
                    ResultCase{"NonZeroWithAFile", "echo made > \"$2\"\nexit 5", false},
                    ResultCase{"KilledBySignal", "echo made > \"$2\"\nkill -9 $$", false}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(ConverterTest, AMissingTranscoderIsToldAndNothingStarts)
{
    // The file is not there, and the path the settings emptied.
    EXPECT_FALSE(m_converter.ConvertFile(Path("a.wav"), Path("a.mp3")));
    EXPECT_EQ(FailureText(), kMissingText);
    // This time the movie transcoder's path is emptied; the same missing text is expected.
    m_settings.m_movieTranscoderPath.Empty();
    // Closed first, so the check that follows sees only what the second call showed.
    m_dialogs.closeFailedDialog();
    EXPECT_FALSE(m_converter.ConvertFile(Path("a.avi"), Path("a.flv")));
    EXPECT_EQ(FailureText(), kMissingText);
    EXPECT_FALSE(m_dialogs.importingDialog()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(m_scratch.Exists("a.mp3"));
    EXPECT_FALSE(m_scratch.Exists("a.flv"));
}

TEST_F(ConverterTest, ASecondFailureReplacesTheDialogsTextAndItsButtonClosesIt)
{
    // The movie stub fails while the audio stub is absent, so the two calls fail in the two
    // different ways.
    WriteProgram("MovieTranscoder", "exit 1004");
    EXPECT_FALSE(m_converter.ConvertFile(Path("a.wav"), Path("a.mp3")));
    EXPECT_EQ(FailureText(), kMissingText);
    EXPECT_FALSE(m_converter.ConvertFile(Path("a.avi"), Path("a.flv")));
    EXPECT_EQ(FailureText(), kFailedText);
    // The failure dialog is modeless; its okButton hides it.
    EXPECT_FALSE(m_dialogs.errorDialog()->isModal());
    m_dialogs.errorDialog()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_FALSE(m_dialogs.errorDialog()->isVisible());
}

TEST_F(ConverterTest, TheUnsupportedConversionDialogAnswersAtOnce)
{
    // Returns S_OK while the dialog stays up, without waiting for the user.
    EXPECT_EQ(m_converter.ShowUnsupportedConversionDialog(), S_OK);
    EXPECT_EQ(FailureText(), "Some of the media files you tried to import are not supported within the whiteboard "
                             "page.  These files have been added to the attachments tab.");
}

TEST_F(ConverterTest, TheProgressWindowsHelpOpensTheTopicOnOlderFiles)
{
    m_zrk.progressWindow()->findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
    // The help button hands exactly one URL to the recording opener.
    ASSERT_EQ(m_opener.opened.size(), 1u);
    // The redirect page, which sends the browser to the topic.
    ASSERT_TRUE(m_opener.opened[0].isLocalFile());
    QFile page(m_opener.opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    // The page must start with these two bytes; the rest is read as UTF-16 text.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    // The page must carry the help centre's path with the topic on files of older versions.
    EXPECT_TRUE(text.contains(QStringLiteral("/Help/ORVEL_Board_Help_Center.htm#Vantrica/Vantrica8Files.htm\";")))
        << text.toStdString();
}

TEST_F(ConverterTest, TheProbeAnswersForTheCodec)
{
    // The stub ends with the status of the shell test, so it succeeds only when its second
    // argument is 7.
    WriteProgram("AudioTranscoder", "[ \"$2\" = 7 ]");
    EXPECT_TRUE(m_converter.DoesConverterSupportCodec(Program("AudioTranscoder"), 7));
    EXPECT_FALSE(m_converter.DoesConverterSupportCodec(Program("AudioTranscoder"), 0));
    // A program that does not exist answers false and adds no runs line, as the runs check below
    // shows.
    EXPECT_FALSE(m_converter.DoesConverterSupportCodec(Program("Nothing"), 7));
    // Each probe passes "-c" and the codec number.
    EXPECT_EQ(Runs("AudioTranscoder"), "[-c][7]\n[-c][0]\n");
}

// ----------------------------------------------------------------- progress

// The bar's states as they changed: the value, or -1 while it moves by
// itself.
class ProgressSeen
{
public:
    ProgressSeen(FileConverterController& dialogs, QProgressBar* bar) : m_bar(bar)
    {
        // m_context ties the connection to this object, so the connection ends when the recorder
        // goes.
        QObject::connect(&dialogs, &FileConverterController::progressShown, &m_context, [this] { Note(); });
    }
    std::vector<int> states;

private:
    void Note()
    {
        // A maximum of 0 is the moving bar, recorded as -1.
        const int state = m_bar->maximum() == 0 ? -1 : m_bar->value();
        // Only changes are kept: 50, 50, 99 is recorded as 50, 99.
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }
    QProgressBar* m_bar;
    QObject m_context;
};

struct ProgressCase
{
    const char* name;
    const char* body;
    std::vector<int> states;
};

class Progress : public ConverterTest, public ::testing::WithParamInterface<ProgressCase>
{
};

// The marker is "% complete: " followed by a whole number; other text may stand before it or after
// the number.
TEST_P(Progress, FollowsTheWholeNumbersTheTranscoderPrints)
{
    WriteProgram("AudioTranscoder", std::string(GetParam().body) + "\necho made > \"$2\"");
    QProgressBar* bar = m_dialogs.progressIndicator();
    ProgressSeen seen(m_dialogs, bar);
    ASSERT_TRUE(m_converter.ConvertFile(Path("a.wav"), Path("a.mp3")));
    // The dialog opens with the moving bar.
    std::vector<int> expected{-1};
    expected.insert(expected.end(), GetParam().states.begin(), GetParam().states.end());
    EXPECT_EQ(seen.states, expected);
}

// Values of 150, 0, -5 and one too large for an int are expected to leave the bar moving, and 100
// returns it to moving. Lines that lack the exact marker change nothing. Of several lines arriving
// together only the last whole one counts, so a final 150 changes nothing. A marker or number
// split across two reads by the pauses is expected to be joined.
INSTANTIATE_TEST_SUITE_P(
    Converters, Progress,
    testing::Values(
        ProgressCase{"InRange", "echo 'frame 3 % complete: 50'; sleep 0.3; echo '% complete: 99 done'", {50, 99}},
        ProgressCase{"OutsideTheRange", "echo '% complete: 150'; sleep 0.2; echo '% complete: 0'; sleep 0.2; "
                                        "echo '% complete: -5'; sleep 0.2; echo '% complete: 99999999999999'",
                     {}},
        ProgressCase{"HundredMovesByItselfAgain", "echo '% complete: 30'; sleep 0.3; echo '% complete: 100'", {30, -1}},
        ProgressCase{"NoOutput", "sleep 0.3", {}},
        ProgressCase{"OtherText", "echo 'complete: 40 % done'; echo '%complete: 40'", {}},
        ProgressCase{"TheLastOfSeveral", "printf '%% complete: 10\\n%% complete: 20\\n%% complete: 150\\n'; sleep 0.3",
                     {}},
        ProgressCase{"TheLastWholeOfSeveral", "printf '%% complete: 10\\n%% complete: 20\\n'; sleep 0.3", {20}},
        ProgressCase{"ANumberSplitAcrossTwoReads", "printf '%% complete: 4'; sleep 0.4; printf '2\\n'; sleep 0.2",
                     {42}},
        ProgressCase{"AMarkerSplitAcrossTwoReads", "printf '%% comp'; sleep 0.4; printf 'lete: 64\\n'; sleep 0.2",
                     {64}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- cancel

// A stub that writes part of its destination, starts a grandchild and
// waits; with ignoreTerm both ignore the polite request to end.
std::string SleepingStub(const ScratchFolder& scratch, bool ignoreTerm)
{
    // With ignoreTerm the trap makes the shell ignore TERM. The stub writes a partial destination
    // and records its own pid as "self". It then starts a 30 s sleep in the background, records
    // that pid as "grandchild" and waits.
    return std::string(ignoreTerm ? "trap '' TERM\n" : "") + "echo partial > \"$2\"\necho $$ > '" +
           scratch.U8("self") + "'\nsleep 30 &\necho $! > '" + scratch.U8("grandchild") + "'\nwait";
}

std::string Pid(const ScratchFolder& scratch, const std::string& name)
{
    std::string pid = scratch.Read(name);
    // The echo's trailing newline would otherwise end up inside the /proc path that IsRunning
    // builds.
    while (!pid.empty() && pid.back() == '\n')
        pid.pop_back();
    return pid;
}

class Cancel : public ConverterTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Presses the button once the stub has written its process numbers.
    void PressWhenStarted(QWidget* window, QElapsedTimer& pressed)
    {
        // Runs inside the conversion's wait; the grandchild file is the last one the stub writes,
        // so the press comes only once both numbers are there.
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this, window, &pressed] {
            if (m_scratch.Read("grandchild").empty())
                return;
            m_poll.stop();
            // The timer starts at the press, so the elapsed time measures only the cancellation.
            pressed.start();
            window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        m_poll.start(20);
    }
    void ExpectAllGone(const QElapsedTimer& pressed, bool converted, const char* destination)
    {
        EXPECT_FALSE(converted);
        ASSERT_TRUE(pressed.isValid());
        // The conversion must return within a second of the press, even when the stub ignores
        // TERM.
        EXPECT_LT(pressed.elapsed(), 1000);
        const std::string self = Pid(m_scratch, "self");
        const std::string grandchild = Pid(m_scratch, "grandchild");
        ASSERT_FALSE(self.empty());
        ASSERT_FALSE(grandchild.empty());
        // The stub itself must be gone by the time the conversion has returned.
        EXPECT_FALSE(IsRunning(self));
        // The grandchild gets up to two seconds to end.
        EXPECT_TRUE(WaitUntil([&] { return !IsRunning(grandchild); }, 2s)) << "pid " << grandchild;
        // The partial destination the stub wrote must have been removed.
        EXPECT_FALSE(m_scratch.Exists(destination));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    QTimer m_poll;
};

TEST_P(Cancel, EndsTheOlderDocumentConversionWithEverythingItStarted)
{
    WriteProgram("ZRKFileConverter", SleepingStub(m_scratch, GetParam()));
    QElapsedTimer pressed;
    PressWhenStarted(m_zrk.progressWindow(), pressed);
    const bool converted = m_zrk.convertZRKToPWL(Text("a.zrk"), Text("a.vantrica"));
    ExpectAllGone(pressed, converted, "a.vantrica");
    EXPECT_FALSE(m_zrk.progressWindow()->isVisible());
}

TEST_P(Cancel, EndsTheMediaConversionWithoutAFailureDialog)
{
    WriteProgram("MovieTranscoder", SleepingStub(m_scratch, GetParam()));
    QElapsedTimer pressed;
    // The media conversion's cancel button is on the import dialog, not on the conversion window.
    PressWhenStarted(m_dialogs.importingDialog(), pressed);
    const bool converted = m_converter.ConvertFile(Path("a.avi"), Path("a.flv"));
    ExpectAllGone(pressed, converted, "a.flv");
    EXPECT_FALSE(m_dialogs.importingDialog()->isVisible());
    // A cancelled media conversion shows no failure dialog.
    EXPECT_FALSE(m_dialogs.errorDialog()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Converters, Cancel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "IgnoringTerm" : "EndingOnTerm");
                         });

TEST_F(ConverterTest, CancellingLeavesADestinationThatWasThereBefore)
{
    // The destination exists before the run, so Convert must not remove it after the cancel.
    ASSERT_TRUE(m_scratch.Write("kept.gallery", "before"));
    WriteProgram("ZRKFileConverter", SleepingStub(m_scratch, false));
    // Pressed 300 ms in, from inside the wait; the ".gallery" destination makes the window show.
    QTimer::singleShot(300, m_zrk.progressWindow()->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                       &QPushButton::click);
    EXPECT_FALSE(m_zrk.convertPWLToPWL(Text("a.pwc"), Text("kept.gallery")));
    // Only existence is checked; the stub has already written "partial" into the file.
    EXPECT_TRUE(m_scratch.Exists("kept.gallery"));
}

} // namespace
