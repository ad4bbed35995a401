// CFfmpegEncoder: converts one media file into another with ffmpeg, and
// writes an FLV file's metadata afterwards with the FLV metadata tool. The
// output file's extension chooses the encoder's arguments.
#pragma once

#include "AudioTranscoder/NixEncoder.h"

// The environment variables that may name other programs in place of
// "/usr/bin/ffmpeg" and "/usr/bin/flvmeta", so that tests can run fakes.
inline constexpr const char kEncoderEnvironmentVariable[] = "VANTRICA_FFMPEG";
inline constexpr const char kInjectorEnvironmentVariable[] = "VANTRICA_FLVMETA";

class CFfmpegEncoder : public CNixEncoder
{
public:
    // Runs the encoder and, for FLV output, the metadata tool: true when
    // every run succeeded. A failed encoding skips the metadata tool.
    bool EncodeFile(const CAtlStringA& in, const CAtlStringA& out) override;

    // Looks the programs up and fills the two path members; true when
    // everything this build needs exists.
    static bool IsInstalled();

    // The arguments after the program's path for each of the two runs.
    static void GetEncoderArguments(const CAtlStringA& in, const CAtlStringA& out, CAtlArray<CAtlStringA>& args);
    static void GetInjectorArguments(const CAtlStringA& out, CAtlArray<CAtlStringA>& args);

    // The FLV metadata tool's full path, set by IsInstalled.
    static CAtlStringA m_csInjectorExeFileSpec;
};
