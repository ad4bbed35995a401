// The probe of the companion converters, with stub scripts in a scratch
// program folder standing in for the converters.
#include "shell/ConverterProbe.h"
#include "shell/Settings.h"

#include "ProgramFolderTest.h"

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Each stub records its arguments, one line per run, in <name>.runs.
std::string Stub(const std::string& runs, const std::string& body)
{
    // The stub first appends its arguments as one line to the runs file, then runs the body, so a
    // test can count runs and check the arguments even when the body fails.
    return "#!/bin/sh\necho \"$@\" >> '" + runs + "'\n" + body + "\n";
}

class ConverterProbeTest : public ProgramFolderTest
{
protected:
    // A failed ASSERT here ends only this helper, not the calling test. The default mode 0755
    // makes the stub runnable, while 0644 leaves it unable to start.
    void WriteProgram(const std::string& name, const std::string& body, mode_t mode = 0755)
    {
        ASSERT_TRUE(m_scratch.Write(name, Stub(m_scratch.U8(name + ".runs"), body)));
        ASSERT_EQ(::chmod(m_scratch.U8(name).c_str(), mode), 0);
    }
    // The lines the program's runs wrote: one per run, its arguments.
    std::string Runs(const std::string& name) const { return m_scratch.Read(name + ".runs"); }
    // Built from the UTF-16 form of the scratch path, which is the form DoesConverterSupportCodec
    // takes.
    COrvelFilePath Program(const std::string& name) const
    {
        return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str()));
    }
};

TEST_F(ConverterProbeTest, ConvertersThatAnswerGiveEveryCapabilityBit)
{
    // Both stubs exit 0, so both probes succeed.
    WriteProgram("AudioTranscoder", "exit 0");
    WriteProgram("MovieTranscoder", "exit 0");
    CSettings settings;
    settings.LoadAppSettings(QStringList());

    EXPECT_EQ(settings.GetSoundCapabilities(), 0x00070000u);
    EXPECT_EQ(settings.GetVideoCapabilities(), 0x0FC00000u);
    EXPECT_FALSE(settings.m_audioTranscoderPath.IsEmptyPath());
    EXPECT_FALSE(settings.m_movieTranscoderPath.IsEmptyPath());
    // Exactly one line, "-c 0", shows that the load probes each converter once, with codec 0.
    EXPECT_EQ(Runs("AudioTranscoder"), "-c 0\n");
    EXPECT_EQ(Runs("MovieTranscoder"), "-c 0\n");
    // With the bits set, each list widens beyond the single base type seen when the probes fail.
    EXPECT_EQ(settings.GetSoundFileTypes(), (QStringList{"mp3", "aif", "aiff", "wav", "wma"}));
    EXPECT_EQ(settings.GetVideoFileTypes(), (QStringList{"flv", "asf", "avi", "mov", "mp4", "mpg", "mpeg", "wmv"}));
}

TEST_F(ConverterProbeTest, FailingOrMissingConverterGivesNothingAndLosesItsPath)
{
    // The audio stub exits 1 and no movie stub exists, so both probes fail.
    WriteProgram("AudioTranscoder", "exit 1");
    CSettings settings;
    settings.LoadAppSettings(QStringList());

    EXPECT_EQ(settings.GetSoundCapabilities(), 0u);
    EXPECT_EQ(settings.GetVideoCapabilities(), 0u);
    EXPECT_TRUE(settings.m_audioTranscoderPath.IsEmptyPath());
    EXPECT_TRUE(settings.m_movieTranscoderPath.IsEmptyPath());
    EXPECT_EQ(Runs("AudioTranscoder"), "-c 0\n");
    // With no capability bits, each list keeps only its base type.
    EXPECT_EQ(settings.GetSoundFileTypes(), QStringList{"mp3"});
    EXPECT_EQ(settings.GetVideoFileTypes(), QStringList{"flv"});
}

TEST_F(ConverterProbeTest, ProgramThatCannotStartGivesNothing)
{
    // Without the execute bit the script never starts, so its run log stays empty and the probe
    // answers false.
    WriteProgram("MovieTranscoder", "exit 0", 0644);
    EXPECT_FALSE(DoesConverterSupportCodec(Program("MovieTranscoder"), 0));
    EXPECT_EQ(Runs("MovieTranscoder"), "");
}

TEST_F(ConverterProbeTest, CodecNumberIsPassedAsDecimalText)
{
    WriteProgram("AudioTranscoder", "exit 0");
    // A negative codec shows the number is passed as signed decimal text: -17 becomes "-c -17".
    EXPECT_TRUE(DoesConverterSupportCodec(Program("AudioTranscoder"), -17));
    EXPECT_EQ(Runs("AudioTranscoder"), "-c -17\n");
}

// "Z" (a zombie waiting for its parent) counts as ended.
bool IsRunning(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string field, state;
    // For "1234 (sleep) S ...", the first read takes "1234", getline skips through ")" past the
    // name, and the next read gives "S". A missing stat file reads as not running.
    if (!(stat >> field) || !std::getline(stat, field, ')') || !(stat >> state))
        return false;
    return state != "Z";
}

TEST_F(ConverterProbeTest, ConverterPastTheLimitIsKilledWithItsChildren)
{
    // The stub starts a 30-second sleep in the background, records its pid in "child" and waits on
    // it, so only the 300 ms limit can end the probe.
    SetConverterProbeTimeLimit(300ms);
    // The script waits on a child; both must go.
    WriteProgram("MovieTranscoder", "sleep 30 &\necho $! > '" + m_scratch.U8("child") + "'\nwait");
    WriteProgram("AudioTranscoder", "exit 0");
    const auto start = std::chrono::steady_clock::now();
    CSettings settings;
    settings.LoadAppSettings(QStringList());

    // Finishing well under the sleep's 30 seconds shows the load did not wait for the child.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(settings.GetVideoCapabilities(), 0u);
    EXPECT_TRUE(settings.m_movieTranscoderPath.IsEmptyPath());
    // The audio probe still runs and succeeds after the movie probe was cut off.
    EXPECT_EQ(settings.GetSoundCapabilities(), 0x00070000u);
    std::string child = m_scratch.Read("child");
    // echo ends the pid with a newline, which must go before it is used in a /proc path.
    while (!child.empty() && child.back() == '\n')
        child.pop_back();
    ASSERT_FALSE(child.empty());
    // The background sleep must end as well, showing the kill reached the script's children and
    // not only the script.
    EXPECT_TRUE(WaitUntil([&] { return !IsRunning(child); }, 5s)) << "pid " << child;
}

TEST_F(ConverterProbeTest, SecondLoadProbesNothingAgainButStillEmptiesUnusablePaths)
{
    WriteProgram("AudioTranscoder", "exit 3");
    WriteProgram("MovieTranscoder", "exit 0");
    CSettings first;
    first.LoadAppSettings(QStringList());
    CSettings second;
    second.LoadAppSettings(QStringList());

    // Each log still holds one line after two loads, so the second load reused the first load's
    // results, yet it still emptied the failed audio path and kept the video bits.
    EXPECT_EQ(Runs("AudioTranscoder"), "-c 0\n");
    EXPECT_EQ(Runs("MovieTranscoder"), "-c 0\n");
    EXPECT_TRUE(second.m_audioTranscoderPath.IsEmptyPath());
    EXPECT_FALSE(second.m_movieTranscoderPath.IsEmptyPath());
    EXPECT_EQ(second.GetVideoCapabilities(), 0x0FC00000u);
}

TEST_F(ConverterProbeTest, DocumentConverterIsFoundButNeverRun)
{
    CSettings settings;
    settings.LoadAppSettings(QStringList());
    EXPECT_TRUE(settings.m_converterPath.IsEmptyPath());

    // The converter path is filled only after the stub exists and the executable paths are loaded
    // again.
    WriteProgram("ZRKFileConverter", "exit 0");
    settings.LoadVantricaExecutablesPath();
    EXPECT_EQ(QString::fromUtf16(settings.m_converterPath.GetFilePathString().GetString()),
              QString::fromStdString(m_scratch.U8("ZRKFileConverter")));
    EXPECT_EQ(Runs("ZRKFileConverter"), "");
}

struct ExtensionCase
{
    const char16_t* extension;
    // The expected answer when the capability bits are set; withoutBits is the expected answer
    // when they are cleared.
    bool withBits;
    bool withoutBits;
};

TEST_F(ConverterProbeTest, ConvertibleExtensionsFollowTheCapabilityBits)
{
    // A leading dot is required and case is ignored; ".mp3" passes even without bits, while no
    // dot, a lone dot, empty text, unknown types and "..wav" never pass.
    const ExtensionCase sound[] = {
        {u".WAV", true, false}, {u".wav", true, false}, {u".aiff", true, false}, {u".Wma", true, false},
        {u".mp3", true, true},  {u".MP3", true, true},  {u"WAV", false, false},  {u"wav", false, false},
        {u".", false, false},   {u"", false, false},    {u".ogg", false, false}, {u"..wav", false, false},
    };
    const ExtensionCase video[] = {
        {u".flv", true, true},  {u".FLV", true, true},  {u".MPEG", true, false}, {u".mpg", true, false},
        {u".mov", true, false}, {u"flv", false, false}, {u".", false, false},    {u".mp3", false, false},
    };
    CSettings settings;
    for (const bool bits : {true, false}) {
        // The capability fields are static and set directly, so each pass of the loop changes what
        // the same settings object answers.
        CSettings::m_dwSoundCapabilities = bits ? kSoundCapabilities : 0;
        CSettings::m_dwVideoCapabilities = bits ? kVideoCapabilities : 0;
        for (const ExtensionCase& c : sound)
            EXPECT_EQ(settings.IsSoundConvertible(c.extension), bits ? c.withBits : c.withoutBits)
                << testing::PrintToString(std::u16string(c.extension)) << bits;
        for (const ExtensionCase& c : video)
            EXPECT_EQ(settings.IsVideoConvertible(c.extension), bits ? c.withBits : c.withoutBits)
                << testing::PrintToString(std::u16string(c.extension)) << bits;
    }
    // One bit admits its own extensions only.
    CSettings::m_dwSoundCapabilities = kSoundCapabilityWav;
    EXPECT_TRUE(settings.IsSoundConvertible(u".WAV"));
    // ".aif" is refused when only the wav bit is set.
    EXPECT_FALSE(settings.IsSoundConvertible(u".aif"));
}

} // namespace
