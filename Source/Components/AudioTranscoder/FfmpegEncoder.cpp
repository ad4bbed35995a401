// The ffmpeg encoder and the FLV metadata tool. The encoder's arguments are
// today's ffmpeg spellings of the conversions documents have always embedded:
// MP3 sound at 128 kbit/s, and FLV video at 360 kbit/s, 360x232 pixels,
// deinterlaced, with 56 kbit/s stereo sound at 22 050 Hz.
#include "AudioTranscoder/FfmpegEncoder.h"

#include "AudioTranscoder/TranscoderBuild.h"
#include "AudioTranscoder/TranscoderPath.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelFilePath.h"

#include <cstdlib>

CAtlStringA CFfmpegEncoder::m_csInjectorExeFileSpec;

namespace {

enum class eOutputKind { Mp3, Flv, Other };

// The tag the metadata tool stores as the file's "encoder" entry. The quote
// characters are part of the value: no shell takes them away.
constexpr const char kEncoderTag[] = "encoder=\"ffmpegX\"";

CAtlStringA ProgramPath(const char* variable, const char* standardPath)
{
    const char* named = getenv(variable);
    return named != nullptr && named[0] != '\0' ? CAtlStringA(named) : CAtlStringA(standardPath);
}

COrvelFilePath FilePathOf(const CAtlStringA& utf8)
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(utf8.GetString()).c_str()));
}

eOutputKind KindOfOutput(const CAtlStringA& out)
{
    const CAtlString extension = FilePathOf(out).GetFileExtension();
    if (extension.CompareNoCase(u".mp3") == 0)
        return eOutputKind::Mp3;
    if (extension.CompareNoCase(u".flv") == 0)
        return eOutputKind::Flv;
    return eOutputKind::Other;
}

// ffmpeg reads a name such as "-", "pipe:1" or "concat:a|b" as something
// other than a file, and a name that begins with "-" as an option; "./" in
// front of a relative path leaves only the file. Absolute paths, which the
// main program passes, reach the child unchanged.
CAtlStringA FileArgument(const CAtlStringA& path)
{
    if (path.GetLength() > 0 && path[0] == '/')
        return path;
    CAtlStringA guarded("./");
    guarded += path;
    return guarded;
}

void AddAll(CAtlArray<CAtlStringA>& args, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        args.Add(CAtlStringA(word));
}

} // namespace

void CFfmpegEncoder::GetEncoderArguments(const CAtlStringA& in, const CAtlStringA& out, CAtlArray<CAtlStringA>& args)
{
    args.Add(CAtlStringA("-i"));
    args.Add(FileArgument(in));
    switch (KindOfOutput(out)) {
    case eOutputKind::Mp3:
        AddAll(args, {"-b:a", "128k"});
        break;
    case eOutputKind::Flv:
        // "-y" stands where it always stood; the deinterlacer is now a filter,
        // and bit rates without a unit would be bits, not kilobits, per second.
        AddAll(args,
               {"-b:v", "360k", "-s", "360x232", "-y", "-vf", "yadif", "-b:a", "56k", "-ar", "22050", "-ac", "2"});
        break;
    case eOutputKind::Other:
        break;
    }
    args.Add(FileArgument(out));
}

void CFfmpegEncoder::GetInjectorArguments(const CAtlStringA& out, CAtlArray<CAtlStringA>& args)
{
    // Update the onMetaData tag of the file in place.
    AddAll(args, {"-U", "-a", kEncoderTag});
    args.Add(FileArgument(out));
}

bool CFfmpegEncoder::EncodeFile(const CAtlStringA& in, const CAtlStringA& out)
{
    CAtlArray<CAtlStringA> args;
    GetEncoderArguments(in, out, args);
    if (StartChildProcess(m_csEncoderExeFileSpec, args) != S_OK)
        return false;
    if (KindOfOutput(out) != eOutputKind::Flv)
        return true;
    CAtlArray<CAtlStringA> injectorArgs;
    GetInjectorArguments(out, injectorArgs);
    return StartChildProcess(m_csInjectorExeFileSpec, injectorArgs) == S_OK;
}

bool CFfmpegEncoder::IsInstalled()
{
    m_csEncoderExeFileSpec = ProgramPath(kEncoderEnvironmentVariable, "/usr/bin/ffmpeg");
    const bool encoderExists = FilePathOf(m_csEncoderExeFileSpec).FileExists();

    // The result is not examined: a path that could not be found stays empty.
    char ownPath[2048] = {};
    uint32_t size = sizeof ownPath - 1;
    IgnoreResult(MyGetExecutablePath(ownPath, &size), "a path that could not be found stays empty");
    if (ownPath[0] != '/')
        return g_bTranscoderNeedsInjector_G ? false : encoderExists;

    m_csInjectorExeFileSpec = ProgramPath(kInjectorEnvironmentVariable, "/usr/bin/flvmeta");
    if (!g_bTranscoderNeedsInjector_G)
        return encoderExists;
    return encoderExists && FilePathOf(m_csInjectorExeFileSpec).FileExists();
}
