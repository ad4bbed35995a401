// The sound player's rules over a fake backend whose clock the test moves,
// and one real playback through Qt Multimedia into a PulseAudio null sink.
#include "shell/SoundPlayer.h"
#include "shell/QtText.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the fake backend plays: a sound of a fixed length whose position
// moves only when the test advances the clock.
struct tagFAKE_MEDIA
{
    // Whether Open succeeds; when false the player gives up the backend at construction and every
    // later call leaves the media untouched, as the test of a file that cannot be opened shows.
    bool opens = true;
    int64_t length = 1000;
    int64_t position = -1; // -1: never rewound after opening
    bool running = false;
    bool done = false;
    bool destroyed = false;
    std::vector<std::string> calls;

    // Moves the clock only while sound is running and not finished, clamping at the end: with
    // length 1000 and position 0, Advance(1000) leaves position 1000, running false and done true,
    // and later calls change nothing until Rewind clears done.
    void Advance(int64_t ms)
    {
        if (!running || done)
            return;
        position += ms;
        if (position >= length) {
            position = length;
            running = false;
            done = true;
        }
    }
};

// Every call is recorded in the shared media so tests can compare the exact order in which the
// player drives the backend.
class CFakeSoundBackend : public ISoundBackend
{
public:
    // Keeps a reference, so the media must outlive the backend; each test declares the media
    // before the player, so the media is destroyed last and the destructor's write to it stays
    // valid.
    explicit CFakeSoundBackend(tagFAKE_MEDIA& media) : m_media(media) {}
    ~CFakeSoundBackend() override { m_media.destroyed = true; }
    bool Open(const QString&) override
    {
        m_media.calls.push_back("Open");
        return m_media.opens;
    }
    // A finished sound stays silent on Start, so the player must Rewind before Start for playback
    // after the end to produce sound again.
    void Start() override
    {
        m_media.calls.push_back("Start");
        m_media.running = !m_media.done;
    }
    void Halt() override
    {
        m_media.calls.push_back("Halt");
        m_media.running = false;
    }
    // Clears done but leaves running as it was, so rewinding a playing sound keeps it running from
    // zero.
    void Rewind() override
    {
        m_media.calls.push_back("Rewind");
        m_media.position = 0;
        m_media.done = false;
    }
    bool IsDone() override { return m_media.done; }
    int64_t Position() override { return m_media.position; }

private:
    tagFAKE_MEDIA& m_media;
};

const QString kSound = QStringLiteral("/lessons/Sounds/Bell.wav");

// The player takes ownership of the fake backend; the path defaults to kSound so CheckSound has a
// known value to compare against.
std::unique_ptr<CSoundPlayer> MakePlayer(tagFAKE_MEDIA& media, const QString& path = kSound)
{
    return std::make_unique<CSoundPlayer>(path, std::make_unique<CFakeSoundBackend>(media));
}

// One step of a sequence: a call on the player, or the clock moving.
enum eStep { kPlay, kPause, kStop, kWait300, kWaitToEnd };

// One row of the table: the steps to run, then the expected IsPlaying, IsPaused, Position and
// whether the backend is still producing sound.
struct tagSEQUENCE
{
    const char* name;
    std::vector<eStep> steps;
    bool playing;
    bool paused;
    int64_t position;
    bool running; // whether the backend is producing sound
};

class SoundPlayerSequenceTest : public testing::TestWithParam<tagSEQUENCE>
{
};

// Every player call must report success; the clock steps act only on the fake media, so the final
// state comes from how the player reacts to the media's position and done flag.
TEST_P(SoundPlayerSequenceTest, EndsInTheExpectedState)
{
    const tagSEQUENCE& sequence = GetParam();
    tagFAKE_MEDIA media;
    auto player = MakePlayer(media);
    for (eStep step : sequence.steps) {
        switch (step) {
        case kPlay:
            EXPECT_TRUE(player->Play());
            break;
        case kPause:
            EXPECT_TRUE(player->Pause());
            break;
        case kStop:
            EXPECT_TRUE(player->Stop());
            break;
        case kWait300:
            media.Advance(300);
            break;
        // Advancing by the whole length reaches the end from any position at or above zero,
        // because Advance clamps at the length.
        case kWaitToEnd:
            media.Advance(media.length);
            break;
        }
    }
    EXPECT_EQ(player->IsPlaying(), sequence.playing);
    EXPECT_EQ(player->IsPaused(), sequence.paused);
    EXPECT_EQ(player->Position(), sequence.position);
    EXPECT_EQ(media.running, sequence.running);
}

// Worked rows: PauseThenPlayResumes runs 300 ms, pauses, resumes and runs 300 ms more, so the
// position is 600; StopRewinds ends at 0 yet still counts as playing; PauseAfterTheEnd stays at
// 1000 but reports paused. The lambda names each instance after tagSEQUENCE::name, so the names
// must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SoundPlayerSequenceTest,
    testing::Values(
        // Made but never started: at the beginning, silent, and counted as
        // playing (its holder keeps it).
        tagSEQUENCE{"Fresh", {}, true, false, 0, false},
        tagSEQUENCE{"Playing", {kPlay, kWait300}, true, false, 300, true},
        // Paused: not at the end, still not playing.
        tagSEQUENCE{"Paused", {kPlay, kWait300, kPause, kWait300}, false, true, 300, false},
        tagSEQUENCE{"PauseThenPlayResumes", {kPlay, kWait300, kPause, kPlay, kWait300}, true, false, 600, true},
        tagSEQUENCE{"StopRewinds", {kPlay, kWait300, kStop}, true, false, 0, false},
        tagSEQUENCE{"StopThenPlayStartsAtZero", {kPlay, kWait300, kStop, kPlay, kWait300}, true, false, 300, true},
        tagSEQUENCE{"StopClearsPause", {kPlay, kPause, kStop}, true, false, 0, false},
        tagSEQUENCE{"AtTheEndNeitherPlayingNorPaused", {kPlay, kWaitToEnd}, false, false, 1000, false},
        tagSEQUENCE{"PlayAfterTheEndRestarts", {kPlay, kWaitToEnd, kPlay, kWait300}, true, false, 300, true},
        tagSEQUENCE{"PauseAfterTheEnd", {kPlay, kWaitToEnd, kPause}, false, true, 1000, false}),
    [](const testing::TestParamInfo<tagSEQUENCE>& info) { return info.param.name; });

// Construction opens the file and rewinds it, but does not start it.
TEST(SoundPlayerTest, OpensTheFileAtItsBeginning)
{
    tagFAKE_MEDIA media;
    auto player = MakePlayer(media);
    EXPECT_EQ(media.calls, (std::vector<std::string>{"Open", "Rewind"}));
    EXPECT_FALSE(media.running);
}

// The calls are cleared after playing, so only the calls made by destruction are compared.
TEST(SoundPlayerTest, DestroyingAPlayingPlayerStopsItsSound)
{
    tagFAKE_MEDIA media;
    auto player = MakePlayer(media);
    player->Play();
    media.Advance(300);
    media.calls.clear();
    player.reset();
    // Halted before the backend went.
    EXPECT_EQ(media.calls, (std::vector<std::string>{"Halt", "Rewind"}));
    EXPECT_FALSE(media.running);
    EXPECT_TRUE(media.destroyed);
}

// The comparison is exact: a different letter case or an extra suffix is enough to fail.
TEST(SoundPlayerTest, ChecksItsPathExactly)
{
    tagFAKE_MEDIA media;
    auto player = MakePlayer(media);
    EXPECT_TRUE(player->CheckSound(COrvelFilePath(AtlStringFromQ(kSound))));
    EXPECT_FALSE(player->CheckSound(COrvelFilePath(AtlStringFromQ(QStringLiteral("/lessons/Sounds/bell.wav")))));
    EXPECT_FALSE(player->CheckSound(COrvelFilePath(AtlStringFromQ(QStringLiteral("/LESSONS/SOUNDS/BELL.WAV")))));
    EXPECT_FALSE(player->CheckSound(COrvelFilePath(AtlStringFromQ(QStringLiteral("/lessons/Sounds/Bell.wav2")))));
}

// Play, Pause and Stop still report success on an unopened file, yet none of them reaches the
// backend, so after the first Open the call list gains nothing; two rounds show that the state
// does not drift.
TEST(SoundPlayerTest, AFileThatCannotBeOpenedPlaysNothing)
{
    tagFAKE_MEDIA media;
    media.opens = false;
    auto player = MakePlayer(media);
    EXPECT_TRUE(media.destroyed) << "the backend of a file that did not open is let go";
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(player->Play());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsPaused());
        EXPECT_TRUE(player->Pause());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsPaused()) << "a paused player would be kept for ever";
        EXPECT_TRUE(player->Stop());
    }
    EXPECT_EQ(player->Position(), 0);
    EXPECT_TRUE(player->CheckSound(COrvelFilePath(AtlStringFromQ(kSound))));
    player.reset();
    EXPECT_EQ(media.calls, std::vector<std::string>{"Open"});
}

// A PulseAudio server of the test's own, with a null sink as its only
// output, in a private runtime folder; stopped when the test ends.
class CNullSinkServer
{
public:
    // The folder serves as both XDG_RUNTIME_DIR and HOME for the server, which keeps its socket
    // and state away from any running user session.
    explicit CNullSinkServer(const std::string& folder) : m_folder(QString::fromStdString(folder)) {}
    // Asks the server to terminate, waits up to 5 seconds, then kills it and waits again, so no
    // server outlives the test.
    ~CNullSinkServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    // An empty text when the server runs, else why it does not.
    QString Start()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty())
            return QStringLiteral("pulseaudio is not installed");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
        environment.insert(QStringLiteral("HOME"), m_folder);
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // No daemonizing keeps the server as QProcess's child; -n skips the default script so only
        // the two listed modules load; the idle time of -1 stops it from quitting while no client
        // is connected; anonymous auth lets clients connect without a cookie.
        m_server.start(pulseaudio, {QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                                    QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                                    QStringLiteral("--disable-shm=yes"),
                                    QStringLiteral("--load=module-null-sink sink_name=vantrica_test"),
                                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1")});
        if (!m_server.waitForStarted(5000))
            return QStringLiteral("pulseaudio did not start");
        // The native protocol module puts its socket under the runtime folder, here the scratch
        // folder's pulse subfolder.
        m_socket = m_folder + QStringLiteral("/pulse/native");
        QElapsedTimer clock;
        clock.start();
        // Polls every 50 ms for up to 10 seconds; if the server dies meanwhile, its merged stdout
        // and stderr become the reason returned.
        while (!QFileInfo::exists(m_socket) && clock.elapsed() < 10000) {
            if (m_server.state() == QProcess::NotRunning)
                return QStringLiteral("pulseaudio stopped: ") + QString::fromLocal8Bit(m_server.readAll());
            QTest::qWait(50);
        }
        if (!QFileInfo::exists(m_socket))
            return QStringLiteral("pulseaudio made no socket");
        return QString();
    }
    QString Socket() const { return m_socket; }

private:
    QString m_folder;
    QString m_socket;
    QProcess m_server;
};

// Sets an environment variable for the test's length.
class CScopedVariable
{
public:
    // Records whether the variable was set and its old value before overwriting it; the members
    // are initialised in declaration order, so m_old is read before qputenv runs.
    CScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // Restores the old value, or unsets the variable when it had none, so later tests see the
    // environment unchanged.
    ~CScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// sox synthesises a one-second 440 Hz sine wave as 16-bit stereo at 44100 Hz; without sox the test
// is skipped rather than failed.
TEST(QtSoundBackendTest, PlaysAWaveFileToItsEndOnANullSink)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        GTEST_SKIP() << "sox is not installed: no test sound can be made";
    ScratchFolder scratch;
    const QString sound = QString::fromStdString(scratch.U8("tone.wav"));
    ASSERT_EQ(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                      QStringLiteral("16"), sound, QStringLiteral("synth"), QStringLiteral("1"),
                                      QStringLiteral("sine"), QStringLiteral("440")}),
              0);
    // create_directory returns false when the folder already exists, so a leftover folder stops
    // the test here.
    ASSERT_TRUE(std::filesystem::create_directory(scratch.U8("pulse-home")));
    CNullSinkServer server(scratch.U8("pulse-home"));
    const QString failure = server.Start();
    if (!failure.isEmpty())
        GTEST_SKIP() << "no PulseAudio null sink: " << failure.toStdString();
    // Both variables are set before the player is made, so Qt's audio client connects to this
    // server and plays into its null sink.
    CScopedVariable socket("PULSE_SERVER", ("unix:" + server.Socket()).toLocal8Bit());
    CScopedVariable sink("PULSE_SINK", "vantrica_test");

    // Built from a path alone, the player uses its real Qt backend instead of the fake.
    CSoundPlayer player(sound);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    // The sound moves on, then ends by itself.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 0 || !player.IsPlaying(), 10000);
    EXPECT_GT(player.Position(), 0) << "nothing played: no audio device reached";
    QTRY_VERIFY_WITH_TIMEOUT(!player.IsPlaying(), 15000);
    EXPECT_FALSE(player.IsPaused());
    // At least half of the one-second tone must have played before it ended.
    EXPECT_GE(player.Position(), 500);
    // After the end it plays again from the beginning.
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    // A position below 900 shows playback restarted near the beginning rather than staying at the
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(player.Position() > 0 && player.Position() < 900, 10000);
    ASSERT_TRUE(player.Pause());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPaused());
}

// After the real playback: the first Qt backend of the program connects
// to the sound server, which must be the test's own by then.
TEST(QtSoundBackendTest, AMissingOrUnreadableFileDoesNotOpen)
{
    ScratchFolder scratch;
    CSoundPlayer missing(QString::fromStdString(scratch.U8("missing.wav")));
    EXPECT_FALSE(missing.IsPlaying());
    EXPECT_FALSE(missing.IsPaused());
    // Play on a file that did not open still reports success but does not start playing.
    EXPECT_TRUE(missing.Play());
    EXPECT_FALSE(missing.IsPlaying());
    // An empty name gives the scratch folder itself, a path that exists but is not a sound file.
    CSoundPlayer folder(QString::fromStdString(scratch.U8("")));
    EXPECT_FALSE(folder.IsPlaying());
}

} // namespace
