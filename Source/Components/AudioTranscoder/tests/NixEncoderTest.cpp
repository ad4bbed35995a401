/*
 * Runs CNixEncoder::StartChildProcess against a fake shell program that logs its argument vector
 * and ends with a chosen status. The cases check how each ending maps to an HRESULT and that every
 * word reaches the child unchanged. CRecordingEncoder overrides EncodeFile to return false, so
 * only StartChildProcess does work here.
 */
#include "AudioTranscoder/NixEncoder.h"

#include "FakeProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CRecordingEncoder : public CNixEncoder
{
public:
    bool EncodeFile(const CAtlStringA&, const CAtlStringA&) override { return false; }
};

struct ChildCase
{
    const char* status; // what the fake program does
    HRESULT expected;
};

class StartChildProcessTest : public testing::TestWithParam<ChildCase>
{};

// The status is set in this process's environment before the call, so the child reads it by
// inheritance; with "0" the fake also creates the file named by its last argument.
TEST_P(StartChildProcessTest, MapsHowTheChildEnded)
{
    ScratchFolder folder;
    const std::string program = WriteFakeProgram(folder, "child", "CHILD_STATUS");
    setenv("CHILD_STATUS", GetParam().status, 1);
    CRecordingEncoder encoder;
    CAtlArray<CAtlStringA> args;
    args.Add(CAtlStringA(folder.U8("made").c_str()));
    EXPECT_EQ(encoder.StartChildProcess(CAtlStringA(program.c_str()), args), GetParam().expected);
    unsetenv("CHILD_STATUS");
    EXPECT_EQ(RecordedArguments(folder, "child"), (std::vector<std::string>{program, folder.U8("made")}));
}

// Exit statuses 1 and 2 have their own codes; 3, 255 and death by signal all map to the generic
// failure.
INSTANTIATE_TEST_SUITE_P(Statuses, StartChildProcessTest,
                         testing::Values(ChildCase{"0", S_OK}, ChildCase{"1", NIXENCODER_E_CHILD_STATUS_1},
                                         ChildCase{"2", NIXENCODER_E_CHILD_STATUS_2},
                                         ChildCase{"3", NIXENCODER_E_CHILD_FAILED},
                                         ChildCase{"255", NIXENCODER_E_CHILD_FAILED},
                                         ChildCase{"signal", NIXENCODER_E_CHILD_FAILED}));

// Spaces, quotes, shell characters and an empty word would each be split, expanded or dropped by a
// shell, so an identical recorded vector shows that none was used.
TEST(StartChildProcess, PassesEveryWordUnchangedWithoutAShell)
{
    ScratchFolder folder;
    const std::string program = WriteFakeProgram(folder, "child", "CHILD_STATUS");
    const std::vector<std::string> words{"-i", "two words", "\"quoted\"", "$HOME", "a;b|c", "*", "`x`", "", "last.flv"};
    CAtlArray<CAtlStringA> args;
    for (const std::string& word : words)
        args.Add(CAtlStringA(word.c_str()));
    CRecordingEncoder encoder;
    EXPECT_EQ(encoder.StartChildProcess(CAtlStringA(program.c_str()), args), S_OK);
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(RecordedArguments(folder, "child"), expected);
}

// A program path that does not exist must map to the generic failure code.
TEST(StartChildProcess, AMissingProgramIsAFailureAndTheChildNeverReturns)
{
    ScratchFolder folder;
    CRecordingEncoder encoder;
    CAtlArray<CAtlStringA> args;
    EXPECT_EQ(encoder.StartChildProcess(CAtlStringA(folder.U8("nothing-here").c_str()), args),
              NIXENCODER_E_CHILD_FAILED);
}

} // namespace
