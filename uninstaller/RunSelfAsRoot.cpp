// Elevation through polkit's pkexec, started with an argument vector (never
// through a shell). pkexec asks for an administrator's password and then
// becomes the program it starts, so it can only tell whether that start was
// refused when it ends: the front end waits for it.
#include "Uninstall.h"

#include <cerrno>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr const char* kElevationProgram = "/usr/bin/pkexec";
// pkexec's statuses for a refused or cancelled authorisation and for a
// program it could not start.
constexpr int kNotAuthorised = 126;
constexpr int kNotStarted = 127;

} // namespace

bool RunSelfAsRoot(const CAtlStringA& path)
{
    if (path.IsEmpty())
        return false;
    const char* standIn = std::getenv(kElevationProgramVariable);
    const char* program = standIn && *standIn ? standIn : kElevationProgram;
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(path.GetString()),
                          const_cast<char*>("-reallyuninstall"), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (!WIFEXITED(status))
        return true; // the elevated copy was running when it was stopped
    const int code = WEXITSTATUS(status);
    return code != kNotAuthorised && code != kNotStarted;
}
