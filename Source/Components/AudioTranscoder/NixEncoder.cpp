// Child processes of the transcoder: fork, execv and a patient waitpid.
#include "AudioTranscoder/NixEncoder.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

CAtlStringA CNixEncoder::m_csEncoderExeFileSpec;

namespace {

// A wait interrupted by a signal is tried again after this pause, without limit.
constexpr useconds_t kWaitRetryMicroseconds = 250000;

HRESULT ResultOfChildStatus(int status)
{
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case 0:
            return S_OK;
        case 1:
            return NIXENCODER_E_CHILD_STATUS_1;
        case 2:
            return NIXENCODER_E_CHILD_STATUS_2;
        default:
            break;
        }
    }
    perror("waitpid");
    return NIXENCODER_E_CHILD_FAILED;
}

} // namespace

HRESULT CNixEncoder::StartChildProcess(const CAtlStringA& path, const CAtlArray<CAtlStringA>& args)
{
    // The vector is built before forking: the child only calls execv and
    // _exit, which are safe between fork and exec.
    std::vector<char*> argv;
    argv.reserve(args.GetCount() + 2);
    argv.push_back(const_cast<char*>(path.GetString()));
    for (UINT i = 0; i < args.GetCount(); ++i)
        argv.push_back(const_cast<char*>(args.GetAt(i).GetString()));
    argv.push_back(nullptr);

    // Whatever we buffered must not be written a second time by the child.
    fflush(stdout);
    fflush(stderr);

    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return NIXENCODER_E_CHILD_FAILED;
    }
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(NIXENCODER_EXEC_FAILED_STATUS);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) != pid) {
        if (errno != EINTR && errno != EBADF) {
            perror("waitpid");
            return NIXENCODER_E_CHILD_FAILED;
        }
        usleep(kWaitRetryMicroseconds);
    }
    return ResultOfChildStatus(status);
}
