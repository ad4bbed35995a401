// Real conversions through the installed ffmpeg and flvmeta, checked with
// ffprobe and flvmeta's own reading of the FLV metadata. The sources are made
// by ffmpeg's lavfi test sources: a second of picture and sound, and a tone.
#include "ChildProgram.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixed install paths; the suite skips, rather than fails, when any of them is missing or not
// executable.
const char kFfmpeg[] = "/usr/bin/ffmpeg";
const char kFfprobe[] = "/usr/bin/ffprobe";
const char kFlvmeta[] = "/usr/bin/flvmeta";

// The transcoders must find the standard programs themselves.
const EnvironmentChanges kStandardPrograms{{"VANTRICA_FFMPEG", std::nullopt}, {"VANTRICA_FLVMETA", std::nullopt}};

// Runs ffprobe with error-only logging, the given selection and the file, and returns standard
// output; a nonzero status adds a failure but the output is still returned.
std::string Probe(const std::string& file, const std::vector<std::string>& selection)
{
    std::vector<std::string> words{"-v", "error"};
    words.insert(words.end(), selection.begin(), selection.end());
    words.push_back(file);
    const ChildResult result = RunChildProgram(kFfprobe, words);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

// Parses the number right after key, or gives -1 when key is absent or no number follows; an empty
// key parses from the start, so a csv value such as "1.000000\n" gives 1.0.
double NumberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return -1;
    double value = -1;
    const char* start = text.data() + at + key.size();
    std::from_chars(start, text.data() + text.size(), value);
    return value;
}

class TranscoderFfmpegTest : public testing::Test
{
protected:
    // Runs once for the suite. With all three tools present it makes the shared sources: an AVI
    // with one second of MPEG-4 video at 160x120 and PCM sound, and a one-second WAV tone.
    // Otherwise s_sources stays null and SetUp skips every test.
    static void SetUpTestSuite()
    {
        if (!ProgramExists(kFfmpeg) || !ProgramExists(kFfprobe) || !ProgramExists(kFlvmeta))
            return;
        s_sources = std::make_unique<ScratchFolder>();
        MakeSource({"-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=10", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=1:sample_rate=44100", "-c:v", "mpeg4", "-c:a", "pcm_s16le",
                    "-shortest", s_sources->U8("clip.avi")});
        MakeSource({"-f", "lavfi", "-i", "sine=frequency=660:duration=1:sample_rate=44100", s_sources->U8("tone.wav")});
    }
    static void TearDownTestSuite() { s_sources.reset(); }

    void SetUp() override
    {
        if (!s_sources)
            GTEST_SKIP() << "needs " << kFfmpeg << ", " << kFfprobe << " and " << kFlvmeta
                         << " (scripts/install-deps installs them)";
    }

    // Prepends -nostdin and quiet logging to the caller's words.
    static void MakeSource(std::vector<std::string> words)
    {
        words.insert(words.begin(), {"-nostdin", "-v", "error"});
        const ChildResult result = RunChildProgram(kFfmpeg, words);
        ASSERT_EQ(result.status, 0) << result.err;
    }

    static std::string Source(const char* name) { return s_sources->U8(name); }

    // Every conversion names codec 0 and removes both path variables, so the transcoder must
    // locate the standard tools by itself.
    ChildResult Convert(const char* program, const std::string& in, const std::string& out)
    {
        return RunChildProgram(program, {in, out, "-c", "0"}, kStandardPrograms);
    }

    // m_folder is new for each test; s_sources is shared by the whole suite and freed in
    // TearDownTestSuite.
    ScratchFolder m_folder;
    static std::unique_ptr<ScratchFolder> s_sources;
};

std::unique_ptr<ScratchFolder> TranscoderFfmpegTest::s_sources;

TEST_F(TranscoderFfmpegTest, BothProgramsFindTheInstalledEncoder)
{
    for (const char* program : {VANTRICA_MOVIE_TRANSCODER, VANTRICA_AUDIO_TRANSCODER})
        EXPECT_EQ(RunChildProgram(program, {"-c", "0"}, kStandardPrograms).status, 0) << program;
}

// The FLV options should give a 360x232 picture, 22050 Hz stereo sound and an onMetaData tag with
// a duration near one second, the quoted encoder tag and an audio rate near 56 kbit/s.
TEST_F(TranscoderFfmpegTest, VideoBecomesFlvAt360By232WithStereoSoundAndMetadata)
{
    const std::string out = m_folder.U8("clip.flv");
    const ChildResult result = Convert(VANTRICA_MOVIE_TRANSCODER, Source("clip.avi"), out);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Probe(out, {"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0"}),
              "360,232\n");
    EXPECT_EQ(Probe(out, {"-select_streams", "a:0", "-show_entries", "stream=sample_rate,channels", "-of", "csv=p=0"}),
              "22050,2\n");
    EXPECT_EQ(Probe(out, {"-show_entries", "format=format_name", "-of", "csv=p=0"}), "flv\n");

    // The onMetaData tag as the metadata tool reads it back.
    const ChildResult metadata = RunChildProgram(kFlvmeta, {"--dump", "--json", out});
    ASSERT_EQ(metadata.status, 0) << metadata.err;
    EXPECT_NEAR(NumberAfter(metadata.out, "\"duration\":"), 1.0, 0.2) << metadata.out;
    // The search text is the JSON form of a value that itself contains quotes, so those quotes are
    // escaped twice: once for JSON and once for C++.
    EXPECT_NE(metadata.out.find("\"encoder\":\"\\\"ffmpegX\\\"\""), std::string::npos) << metadata.out;
    EXPECT_NEAR(NumberAfter(metadata.out, "\"audiodatarate\":"), 56, 6) << metadata.out; // kbit/s
}

// MP4 keeps the source's 160x120 size, since no size options are passed for it.
TEST_F(TranscoderFfmpegTest, VideoBecomesMp4)
{
    const std::string out = m_folder.U8("clip.mp4");
    const ChildResult result = Convert(VANTRICA_MOVIE_TRANSCODER, Source("clip.avi"), out);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(Probe(out, {"-show_entries", "format=format_name", "-of", "csv=p=0"}).find("mp4"), std::string::npos);
    EXPECT_EQ(Probe(out, {"-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0"}),
              "160,120\n");
    // ffprobe prints the duration alone, so NumberAfter with an empty key parses it from the
    // start.
    EXPECT_NEAR(NumberAfter(Probe(out, {"-show_entries", "format=duration", "-of", "csv=p=0"}), ""), 1.0, 0.2);
}

// The upper-case extension still selects MP3 and its 128k rate; the measured rate may differ from
// 128000 by up to 4000.
TEST_F(TranscoderFfmpegTest, ToneBecomesMp3At128Kbits)
{
    const std::string out = m_folder.U8("tone.MP3");
    const ChildResult result = Convert(VANTRICA_AUDIO_TRANSCODER, Source("tone.wav"), out);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(Probe(out, {"-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of", "csv=p=0"}), "mp3\n");
    const double bitRate =
        NumberAfter(Probe(out, {"-select_streams", "a:0", "-show_entries", "stream=bit_rate", "-of", "csv=p=0"}), "");
    EXPECT_NEAR(bitRate, 128000, 4000);
}

// With the output already present the transcoder returns 1002, which arrives as 1002 - 3 * 256 =
// 234, and leaves the file byte for byte.
TEST_F(TranscoderFfmpegTest, AnExistingOutputIsLeftByteIdentical)
{
    const std::string earlier = "ID3 an earlier conversion that must survive";
    m_folder.Write("tone.mp3", earlier);
    const ChildResult result = Convert(VANTRICA_AUDIO_TRANSCODER, Source("tone.wav"), m_folder.U8("tone.mp3"));
    EXPECT_EQ(result.status, 1002 % 256);
    EXPECT_EQ(result.out, "AudioTranscoder: Output file already exists!\n");
    EXPECT_EQ(m_folder.Read("tone.mp3"), earlier);
}

// Text posing as AVI makes the real ffmpeg fail, which the transcoder reports as 1005, seen as
// 237.
TEST_F(TranscoderFfmpegTest, AnInputThatIsNoMediaFailsTheEncoding)
{
    m_folder.Write("noise.avi", "this is no video at all");
    const ChildResult result = Convert(VANTRICA_MOVIE_TRANSCODER, m_folder.U8("noise.avi"), m_folder.U8("noise.flv"));
    EXPECT_EQ(result.status, 1005 % 256);
    EXPECT_EQ(result.out, "MovieTranscoder: Encoding failed\n");
}

} // namespace
