/*
 * Checks the argument vectors CFfmpegEncoder builds for the encoder and for the FLV metadata tool,
 * compared as plain string vectors. The table shows that the output's last extension, in any
 * letter case, chooses the options: .mp3 adds an audio bit rate, .flv adds fixed picture, filter
 * and sound settings, and anything else gets only input and output. Relative names come back with
 * "./" in front.
 */
#include "AudioTranscoder/FfmpegEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the array into a std::vector so gtest can compare it and print the difference.
std::vector<std::string> Words(const CAtlArray<CAtlStringA>& args)
{
    std::vector<std::string> words;
    for (UINT i = 0; i < args.GetCount(); ++i)
        words.emplace_back(args.GetAt(i).GetString());
    return words;
}

struct ArgumentsCase
{
    const char* in;
    const char* out;
    std::vector<std::string> expected;
};

// The options expected between the input and the output for every .flv output.
const std::vector<std::string> kFlvMiddle{"-b:v", "360k", "-s",  "360x232", "-y",  "-vf", "yadif",
                                          "-b:a", "56k",  "-ar", "22050",   "-ac", "2"};

std::vector<std::string> Flv(const std::string& in, const std::string& out)
{
    std::vector<std::string> words{"-i", in};
    words.insert(words.end(), kFlvMiddle.begin(), kFlvMiddle.end());
    words.push_back(out);
    return words;
}

class EncoderArgumentsTest : public testing::TestWithParam<ArgumentsCase>
{};

TEST_P(EncoderArgumentsTest, FollowTheOutputExtension)
{
    CAtlArray<CAtlStringA> args;
    CFfmpegEncoder::GetEncoderArguments(CAtlStringA(GetParam().in), CAtlStringA(GetParam().out), args);
    EXPECT_EQ(Words(args), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, EncoderArgumentsTest,
    testing::Values(ArgumentsCase{"/m/in.wav", "/m/out.mp3", {"-i", "/m/in.wav", "-b:a", "128k", "/m/out.mp3"}},
                    ArgumentsCase{"/m/in.wav", "/m/OUT.MP3", {"-i", "/m/in.wav", "-b:a", "128k", "/m/OUT.MP3"}},
                    ArgumentsCase{"/m/in.avi", "/m/out.flv", Flv("/m/in.avi", "/m/out.flv")},
                    ArgumentsCase{"/m/in.avi", "/m/out.Flv", Flv("/m/in.avi", "/m/out.Flv")},
                    ArgumentsCase{"/m/in.avi", "/m/out.mp4", {"-i", "/m/in.avi", "/m/out.mp4"}},
                    ArgumentsCase{"/m/in.avi", "/m/out.mp3.mp4", {"-i", "/m/in.avi", "/m/out.mp3.mp4"}},
                    ArgumentsCase{"/m/in.avi", "/m.flv/out", {"-i", "/m/in.avi", "/m.flv/out"}},
                    ArgumentsCase{"/m/in.avi", "/m/out", {"-i", "/m/in.avi", "/m/out"}},
                    // Relative names cannot pass for options or for ffmpeg's other inputs.
                    ArgumentsCase{"in.avi", "-out.mp4", {"-i", "./in.avi", "./-out.mp4"}},
                    ArgumentsCase{"-", "pipe:1.mp3", {"-i", "./-", "-b:a", "128k", "./pipe:1.mp3"}},
                    ArgumentsCase{"concat:a.avi|b.avi", "sub/out.flv", Flv("./concat:a.avi|b.avi", "./sub/out.flv")}));

// The metadata tool gets only the output path, after the update and tag options, and a relative
// path gets the same "./" prefix.
TEST(InjectorArguments, UpdateTheFileInPlaceWithTheEncoderTag)
{
    CAtlArray<CAtlStringA> args;
    CFfmpegEncoder::GetInjectorArguments(CAtlStringA("/m/out.flv"), args);
    EXPECT_EQ(Words(args), (std::vector<std::string>{"-U", "-a", "encoder=\"ffmpegX\"", "/m/out.flv"}));
    CAtlArray<CAtlStringA> relative;
    CFfmpegEncoder::GetInjectorArguments(CAtlStringA("-x.flv"), relative);
    EXPECT_EQ(Words(relative).back(), "./-x.flv");
}

} // namespace
