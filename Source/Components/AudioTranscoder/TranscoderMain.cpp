// The transcoder's command line: probe for an encoder, or convert one file.
// The main program reads nothing but the exit status, so every outcome has
// its own; the messages are for people running the program by hand.
#include "AudioTranscoder/FfmpegEncoder.h"
#include "AudioTranscoder/TranscoderBuild.h"
#include "foundation/Check.h"
#include "foundation/ProcessAllocator.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitInputNotReadable = 1001;
constexpr int kExitOutputExists = 1002;
constexpr int kExitNoEncoder = 1004;
constexpr int kExitEncodingFailed = 1005;

void PrintLine(const char* text)
{
    printf("%s: %s\n", g_szTranscoderName_G, text);
}

void PrintUsage()
{
    PrintLine("please specify arguments");
    printf("usage: in.wav out.mp3\n");
    printf("       in.wav out.mp3 -c codec\n");
    printf("       -c codec\n");
}

void PrintNotice()
{
    printf("%s, Copyright (C) the Vantrica developers. All rights reserved.\n", g_szTranscoderName_G);
    printf("Use of this program is governed by the Vantrica licence agreement.\n");
}

// A decimal number as a 32-bit value; text that is no number reads as 0, and
// numbers beyond the range stop at its ends.
int32_t ReadCodec(const char* text)
{
    const long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Codecs 0 and 1 both mean the ffmpeg encoder; nothing else is offered.
std::unique_ptr<CNixEncoder> FindEncoder(int32_t codec)
{
    if (static_cast<uint32_t>(codec) > 1 || !CFfmpegEncoder::IsInstalled())
        return nullptr;
    return std::make_unique<CFfmpegEncoder>();
}

// Anything at the name counts, a symbolic link to nowhere included: the
// encoder would write through it.
bool OutputExists(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every program of the system sets the allocator up the same way; a
    // refusal only costs speed.
    IgnoreResult(TuneProcessAllocator(), "a refusal only costs speed");
    const int words = argc - 1;
    const bool probeOnly = words == 2 && strcmp(argv[1], "-c") == 0;
    if (words == 1 && strcmp(argv[1], "-v") == 0) {
        PrintNotice();
        return 0;
    }
    if (words != 2 && words != 4) {
        PrintUsage();
        return 0;
    }
    if (words == 4 && strcmp(argv[3], "-c") != 0) {
        PrintLine("no encoder found");
        return kExitNoEncoder;
    }

    const int32_t codec = probeOnly ? ReadCodec(argv[2]) : words == 4 ? ReadCodec(argv[4]) : 0;
    // The encoder is looked up before the paths are examined.
    const std::unique_ptr<CNixEncoder> encoder = FindEncoder(codec);
    if (!encoder) {
        PrintLine("no encoder found");
        return kExitNoEncoder;
    }
    if (probeOnly)
        return 0;

    const CAtlStringA in(argv[1]);
    const CAtlStringA out(argv[2]);
    if (access(in, R_OK) != 0) {
        PrintLine("can't read input file!");
        return kExitInputNotReadable;
    }
    if (OutputExists(out)) {
        PrintLine("Output file already exists!");
        return kExitOutputExists;
    }
    if (!encoder->EncodeFile(in, out)) {
        PrintLine("Encoding failed");
        return kExitEncodingFailed;
    }
    return 0;
}
