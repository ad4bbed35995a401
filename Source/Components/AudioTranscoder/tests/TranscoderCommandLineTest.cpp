// The transcoders' command line, run as programs against a recording fake
// encoder and a fake FLV metadata tool. Words beginning with "@" name files in
// the case's own folder; "ENC" and "INJ" stand for the two fakes' paths.
#include "ChildProgram.h"
#include "FakeProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Bit flags for the transcoder programs a row runs against; kBoth equals kMovie | kAudio, and
// BuildCases tests each bit with &.
enum eBuilds { kMovie = 1, kAudio = 2, kBoth = 3 };

// One table row: the words passed, the expected exit status and standard output, the expected logs
// of the two fakes, and switches that change the folder before the run.
struct CommandLineCase
{
    const char* name = "";
    int builds = kBoth;
    std::vector<std::string> words = {};
    int status = 0;                            // as main returns it; the parent sees it modulo 256
    std::string output = "";                   // "NAME" stands for the program's name
    std::vector<std::string> encoderRun = {};  // the encoder's vector, empty when it must not run
    std::vector<std::string> injectorRun = {}; // the same for the metadata tool
    const char* encoderStatus = "0";
    const char* injectorStatus = "0";
    // noEncoder and noInjector point the path variables at names never created, in place of the
    // fakes.
    bool noEncoder = false;
    bool noInjector = false;
    // inputMissing leaves in.wav unwritten; outputExists pre-writes all three possible outputs
    // with text that must survive unchanged.
    bool inputMissing = false;
    bool outputExists = false;
    bool relativeNames = false; // run in the case's folder with words as given
};

// Expected standard output texts; standard error is never compared.
const std::string kNoEncoder = "NAME: no encoder found\n";
const std::string kUnreadable = "NAME: can't read input file!\n";
const std::string kExists = "NAME: Output file already exists!\n";
const std::string kFailed = "NAME: Encoding failed\n";
const std::string kUsage = "NAME: please specify arguments\n"
                           "usage: in.wav out.mp3\n"
                           "       in.wav out.mp3 -c codec\n"
                           "       -c codec\n";
const std::string kNotice = "NAME, Copyright (C) the Vantrica developers. All rights reserved.\n"
                            "Use of this program is governed by the Vantrica licence agreement.\n";

// Expected encoder runs, in which "ENC" becomes the fake's path and each "@" word a file in the
// case folder through Resolve.
const std::vector<std::string> kMp3Run{"ENC", "-i", "@in.wav", "-b:a", "128k", "@out.mp3"};
const std::vector<std::string> kMp4Run{"ENC", "-i", "@in.wav", "@out.mp4"};
const std::vector<std::string> kFlvRun{"ENC",   "-i",   "@in.wav", "-b:v", "360k",  "-s",  "360x232", "-y",      "-vf",
                                       "yadif", "-b:a", "56k",     "-ar",  "22050", "-ac", "2",       "@out.flv"};
const std::vector<std::string> kFlvInject{"INJ", "-U", "-a", "encoder=\"ffmpegX\"", "@out.flv"};

// Codecs 0 and 1 probe successfully while 2, -1 and a value past 32 bits give no encoder, and a
// word that is no number acts as 0. "-c" must be lower case and third. A missing encoder is
// reported before a missing input, and a missing input before an existing output.
std::vector<CommandLineCase> Cases()
{
    return {
        {.name = "ProbeCodec0", .builds = kBoth, .words = {"-c", "0"}, .status = 0, .output = ""},
        {.name = "ProbeCodec1", .builds = kBoth, .words = {"-c", "1"}, .status = 0, .output = ""},
        {.name = "ProbeCodec2", .builds = kBoth, .words = {"-c", "2"}, .status = 1004, .output = kNoEncoder},
        {.name = "ProbeNegativeCodec", .builds = kBoth, .words = {"-c", "-1"}, .status = 1004, .output = kNoEncoder},
        {.name = "ProbeCodecBeyond32Bits",
         .builds = kBoth,
         .words = {"-c", "4294967296"},
         .status = 1004,
         .output = kNoEncoder},
        {.name = "ProbeWordThatIsNoNumberMeansCodec0",
         .builds = kBoth,
         .words = {"-c", "mp3"},
         .status = 0,
         .output = ""},
        {.name = "ProbeWithoutEncoder",
         .builds = kBoth,
         .words = {"-c", "0"},
         .status = 1004,
         .output = kNoEncoder,
         .noEncoder = true},
        {.name = "Notice", .builds = kBoth, .words = {"-v"}, .status = 0, .output = kNotice},
        {.name = "UpperCaseVGivesUsage", .builds = kBoth, .words = {"-V"}, .status = 0, .output = kUsage},
        {.name = "NoWordsGiveUsage", .builds = kBoth, .words = {}, .status = 0, .output = kUsage},
        {.name = "OneWordGivesUsage", .builds = kBoth, .words = {"@in.wav"}, .status = 0, .output = kUsage},
        {.name = "ThreeWordsGiveUsage",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-c"},
         .status = 0,
         .output = kUsage},
        {.name = "FiveWordsGiveUsage",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-c", "0", "x"},
         .status = 0,
         .output = kUsage},
        {.name = "UpperCaseCIsAnInputName",
         .builds = kBoth,
         .words = {"-C", "0"},
         .status = 1001,
         .output = kUnreadable},
        {.name = "TwoPathsConvert",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp4"},
         .status = 0,
         .output = "",
         .encoderRun = kMp4Run},
        {.name = "Mp3",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-c", "0"},
         .status = 0,
         .output = "",
         .encoderRun = kMp3Run},
        {.name = "Mp3InCapitals",
         .builds = kBoth,
         .words = {"@in.wav", "@OUT.MP3"},
         .status = 0,
         .output = "",
         .encoderRun = {"ENC", "-i", "@in.wav", "-b:a", "128k", "@OUT.MP3"}},
        {.name = "Flv",
         .builds = kBoth,
         .words = {"@in.wav", "@out.flv", "-c", "1"},
         .status = 0,
         .output = "",
         .encoderRun = kFlvRun,
         .injectorRun = kFlvInject},
        {.name = "FlvMixedCase",
         .builds = kBoth,
         .words = {"@in.wav", "@out.Flv"},
         .status = 0,
         .output = "",
         .encoderRun = {"ENC", "-i", "@in.wav", "-b:v", "360k", "-s", "360x232", "-y", "-vf", "yadif", "-b:a", "56k",
                        "-ar", "22050", "-ac", "2", "@out.Flv"},
         .injectorRun = {"INJ", "-U", "-a", "encoder=\"ffmpegX\"", "@out.Flv"}},
        {.name = "Mp4GetsOnlyInAndOut",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp4", "-c", "0"},
         .status = 0,
         .output = "",
         .encoderRun = kMp4Run},
        {.name = "RelativeNamesCannotPassForOptions",
         .builds = kBoth,
         .words = {"in.wav", "-out.mp4"},
         .status = 0,
         .output = "",
         .encoderRun = {"ENC", "-i", "./in.wav", "./-out.mp4"},
         .relativeNames = true},
        {.name = "ThirdWordNotCGivesNoEncoder",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-x", "0"},
         .status = 1004,
         .output = kNoEncoder},
        {.name = "ThirdWordUpperCaseCGivesNoEncoder",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-C", "0"},
         .status = 1004,
         .output = kNoEncoder},
        {.name = "ConvertWithCodec2GivesNoEncoder",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3", "-c", "2"},
         .status = 1004,
         .output = kNoEncoder},
        {.name = "MissingInput",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1001,
         .output = kUnreadable,
         .inputMissing = true},
        {.name = "NoEncoderWinsOverMissingInput",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1004,
         .output = kNoEncoder,
         .noEncoder = true,
         .inputMissing = true},
        {.name = "ExistingOutput",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1002,
         .output = kExists,
         .outputExists = true},
        {.name = "MissingInputFoundBeforeExistingOutput",
         .builds = kBoth,
         .words = {"@in.wav", "@out.flv"},
         .status = 1001,
         .output = kUnreadable,
         .inputMissing = true,
         .outputExists = true},
        {.name = "EncoderStatus1",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kMp3Run,
         .encoderStatus = "1"},
        {.name = "EncoderStatus2",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kMp3Run,
         .encoderStatus = "2"},
        {.name = "EncoderStatus3",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp4"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kMp4Run,
         .encoderStatus = "3"},
        {.name = "EncoderKilled",
         .builds = kBoth,
         .words = {"@in.wav", "@out.mp4"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kMp4Run,
         .encoderStatus = "signal"},
        {.name = "FailedFlvSkipsMetadata",
         .builds = kBoth,
         .words = {"@in.wav", "@out.flv"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kFlvRun,
         .encoderStatus = "1"},
        {.name = "KilledFlvSkipsMetadata",
         .builds = kBoth,
         .words = {"@in.wav", "@out.flv"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kFlvRun,
         .encoderStatus = "signal"},
        {.name = "FailedMetadataFailsTheConversion",
         .builds = kBoth,
         .words = {"@in.wav", "@out.flv"},
         .status = 1005,
         .output = kFailed,
         .encoderRun = kFlvRun,
         .injectorRun = kFlvInject,
         .injectorStatus = "3"},
        // Without the metadata tool only the sound converter counts as installed.
        {.name = "MovieWithoutInjectorProbe",
         .builds = kMovie,
         .words = {"-c", "0"},
         .status = 1004,
         .output = kNoEncoder,
         .noInjector = true},
        {.name = "MovieWithoutInjectorMp4",
         .builds = kMovie,
         .words = {"@in.wav", "@out.mp4"},
         .status = 1004,
         .output = kNoEncoder,
         .noInjector = true},
        {.name = "MovieWithoutInjectorMp3",
         .builds = kMovie,
         .words = {"@in.wav", "@out.mp3"},
         .status = 1004,
         .output = kNoEncoder,
         .noInjector = true},
        {.name = "AudioWithoutInjectorProbe",
         .builds = kAudio,
         .words = {"-c", "0"},
         .status = 0,
         .output = "",
         .noInjector = true},
        {.name = "AudioWithoutInjectorMp3",
         .builds = kAudio,
         .words = {"@in.wav", "@out.mp3"},
         .status = 0,
         .output = "",
         .encoderRun = kMp3Run,
         .noInjector = true},
    };
}

// A row paired with the program name expected in messages and the path of the built program to
// run.
struct BuildCase
{
    std::string program;
    std::string path;
    CommandLineCase row;
};

// Names the parameter as program and row in gtest's output.
void PrintTo(const BuildCase& build, std::ostream* os)
{
    *os << build.program << " " << build.row.name;
}

// Expands each row into one case per build its flags select, so a kBoth row runs twice, once for
// each built program's path.
std::vector<BuildCase> BuildCases()
{
    std::vector<BuildCase> all;
    for (const CommandLineCase& row : Cases()) {
        if (row.builds & kMovie)
            all.push_back({"MovieTranscoder", VANTRICA_MOVIE_TRANSCODER, row});
        if (row.builds & kAudio)
            all.push_back({"AudioTranscoder", VANTRICA_AUDIO_TRANSCODER, row});
    }
    return all;
}

// Moves past each inserted text, so a with that contains what is not replaced again; what must be
// non-empty, or the loop never ends.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// Example: "@in.wav" becomes the case folder's in.wav path and "INJ" the fake flvmeta path; every
// other word, options included, passes unchanged.
std::vector<std::string> Resolve(const std::vector<std::string>& words, const ScratchFolder& folder)
{
    std::vector<std::string> resolved;
    for (const std::string& word : words) {
        if (word == "ENC")
            resolved.push_back(folder.U8("ffmpeg"));
        else if (word == "INJ")
            resolved.push_back(folder.U8("flvmeta"));
        else if (!word.empty() && word[0] == '@')
            resolved.push_back(folder.U8(word.substr(1)));
        else
            resolved.push_back(word);
    }
    return resolved;
}

class TranscoderCommandLineTest : public testing::TestWithParam<BuildCase>
{};

TEST_P(TranscoderCommandLineTest, AnswersAsTheTableSays)
{
    const BuildCase& build = GetParam();
    const CommandLineCase& row = build.row;
    ScratchFolder folder;
    // Both fakes are written in every case; only the environment decides whether the transcoder is
    // pointed at them.
    WriteFakeProgram(folder, "ffmpeg", "FAKE_ENCODER_STATUS");
    WriteFakeProgram(folder, "flvmeta", "FAKE_INJECTOR_STATUS");
    if (!row.inputMissing)
        folder.Write("in.wav", "RIFF sound");
    const std::string existing = "an earlier conversion\n";
    // All three outputs are pre-written so the check holds whichever extension the row converts
    // to.
    for (const char* out : {"out.mp3", "out.flv", "out.mp4"})
        if (row.outputExists)
            folder.Write(out, existing);

    // The fakes read their status variables by inheritance through the transcoder.
    const EnvironmentChanges environment{
        {"VANTRICA_FFMPEG", row.noEncoder ? folder.U8("no-ffmpeg") : folder.U8("ffmpeg")},
        {"VANTRICA_FLVMETA", row.noInjector ? folder.U8("no-flvmeta") : folder.U8("flvmeta")},
        {"FAKE_ENCODER_STATUS", row.encoderStatus},
        {"FAKE_INJECTOR_STATUS", row.injectorStatus},
    };
    // Relative rows keep their words and run with the case folder as working directory, so a name
    // such as in.wav is found there.
    const std::vector<std::string> words = row.relativeNames ? row.words : Resolve(row.words, folder);
    const ChildResult result =
        RunChildProgram(build.path, words, environment, row.relativeNames ? folder.U8() : std::string());

    // exited is asserted first because a status means nothing after a signal.
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    // The parent sees only the low byte: 1004 arrives as 1004 - 3 * 256 = 236.
    EXPECT_EQ(result.status, row.status % 256);
    EXPECT_EQ(result.out, Replace(row.output, "NAME", build.program));
    // An empty expected vector matches only when the fake never wrote its log, since
    // RecordedArguments returns nothing then.
    EXPECT_EQ(RecordedArguments(folder, "ffmpeg"), Resolve(row.encoderRun, folder));
    EXPECT_EQ(RecordedArguments(folder, "flvmeta"), Resolve(row.injectorRun, folder));
    if (row.outputExists) {
        for (const char* out : {"out.mp3", "out.flv", "out.mp4"})
            EXPECT_EQ(folder.Read(out), existing) << out;
    }
    // On success the fake encoder creates the file named by its last word, so that output must
    // exist; for relative rows the name, such as "./-out.mp4", is looked up inside the case
    // folder.
    if (row.status == 0 && !row.encoderRun.empty()) {
        const std::string made = Resolve({row.encoderRun.back()}, folder)[0];
        EXPECT_TRUE(std::filesystem::exists(row.relativeNames ? folder.U8(made) : made)) << made;
    }
}

// Gives each case a readable name such as MovieTranscoder_Flv.
INSTANTIATE_TEST_SUITE_P(BothBuilds, TranscoderCommandLineTest, testing::ValuesIn(BuildCases()),
                         [](const testing::TestParamInfo<BuildCase>& info) {
                             return info.param.program + "_" + info.param.row.name;
                         });

// The encoder's statuses reach the parent as the low 8 bits of main's result.
TEST(TranscoderExitStatus, CodesAboveAByteArriveModulo256)
{
    // A codec probe with the encoder path pointing at nothing returns 1004 from main, which
    // arrives as 236.
    ScratchFolder folder;
    const ChildResult result =
        RunChildProgram(VANTRICA_MOVIE_TRANSCODER, {"-c", "0"}, {{"VANTRICA_FFMPEG", folder.U8("none")}});
    EXPECT_EQ(result.status, 236);
}

TEST(TranscoderCommandLine, AnInputWithoutReadPermissionIsUnreadable)
{
    // Skipped for the superuser, whom file permissions would not stop.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    ScratchFolder folder;
    WriteFakeProgram(folder, "ffmpeg", "FAKE_ENCODER_STATUS");
    WriteFakeProgram(folder, "flvmeta", "FAKE_INJECTOR_STATUS");
    folder.Write("in.wav", "RIFF");
    // Mode 0 removes read permission; the existing out.mp3 must keep its content.
    chmod(folder.U8("in.wav").c_str(), 0);
    folder.Write("out.mp3", "kept");
    const ChildResult result =
        RunChildProgram(VANTRICA_AUDIO_TRANSCODER, {folder.U8("in.wav"), folder.U8("out.mp3")},
                        {{"VANTRICA_FFMPEG", folder.U8("ffmpeg")}, {"VANTRICA_FLVMETA", folder.U8("flvmeta")}});
    EXPECT_EQ(result.status, 1001 % 256);
    EXPECT_EQ(result.out, "AudioTranscoder: can't read input file!\n");
    EXPECT_EQ(folder.Read("out.mp3"), "kept");
}

// out.mp3 is a symbolic link to a file that does not exist. The link itself must count as an
// existing output, so it is not followed to create elsewhere.mp3 and the encoder never runs.
TEST(TranscoderCommandLine, ALinkToNowhereCountsAsAnExistingOutput)
{
    ScratchFolder folder;
    WriteFakeProgram(folder, "ffmpeg", "FAKE_ENCODER_STATUS");
    WriteFakeProgram(folder, "flvmeta", "FAKE_INJECTOR_STATUS");
    folder.Write("in.wav", "RIFF");
    ASSERT_EQ(symlink(folder.U8("elsewhere.mp3").c_str(), folder.U8("out.mp3").c_str()), 0);
    const ChildResult result =
        RunChildProgram(VANTRICA_AUDIO_TRANSCODER, {folder.U8("in.wav"), folder.U8("out.mp3")},
                        {{"VANTRICA_FFMPEG", folder.U8("ffmpeg")}, {"VANTRICA_FLVMETA", folder.U8("flvmeta")}});
    EXPECT_EQ(result.status, 1002 % 256);
    EXPECT_FALSE(folder.Exists("elsewhere.mp3"));
    EXPECT_TRUE(RecordedArguments(folder, "ffmpeg").empty());
}

} // namespace
