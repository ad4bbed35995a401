// CNixEncoder: the base of encoders that drive an outside program. The
// program runs as a child process started with an argument vector, never
// through a shell, and the transcoder waits for it; the child inherits our
// standard input, output and error and our working folder.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/WinTypes.h"

// What StartChildProcess reports for a child that ended with status 1 or 2;
// every other failure is 1.
constexpr HRESULT NIXENCODER_E_CHILD_STATUS_1 = static_cast<HRESULT>(0x80030201);
constexpr HRESULT NIXENCODER_E_CHILD_STATUS_2 = static_cast<HRESULT>(0x80030104);
constexpr HRESULT NIXENCODER_E_CHILD_FAILED = 1;

// The status a child ends with when its program cannot be started.
constexpr int NIXENCODER_EXEC_FAILED_STATUS = 127;

class CNixEncoder
{
public:
    virtual ~CNixEncoder() = default;
    // Nothing calls it; kept so that every encoder can be asked to stop.
    virtual bool Shutdown() { return true; }
    // True when the file was converted.
    virtual bool EncodeFile(const CAtlStringA& in, const CAtlStringA& out) = 0;

    // Runs the program at path with the vector path, args..., and waits for
    // it: 0 when it ended normally with status 0, a failure code otherwise.
    [[nodiscard]] HRESULT StartChildProcess(const CAtlStringA& path, const CAtlArray<CAtlStringA>& args);

    // The encoder program's full path, set when the encoder is looked up.
    static CAtlStringA m_csEncoderExeFileSpec;
};
