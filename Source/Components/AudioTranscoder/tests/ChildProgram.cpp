/*
 * Starts a program with fork and execve from an argument vector and a copied environment, then
 * collects its standard output and standard error through two pipes until both close, and waits to
 * learn how it ended. ChangedEnvironment and Pointers build the null-terminated arrays that execve
 * takes. ReadBoth drains the two pipes together, and RunChildProgram joins these steps in order.
 * ProgramExists only checks execute permission for the caller's user.
 */
#include "ChildProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Keeps each inherited entry whose name, the text before the first '=', is not in the changes,
// then appends the names that have a value, so a nullopt value only removes. An entry without '='
// is matched on its whole text, since substr up to npos takes everything.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (changes.count(text.substr(0, text.find('='))) == 0)
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

// The pointers point into texts, so texts must outlive the result and must not be resized while it
// is used; the trailing null ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both pipes are polled together so the child never blocks writing to one while this side waits on
// the other. A stream is closed and dropped on end of file or on any read error but EINTR; the
// loop ends when both are dropped or when poll fails with an error other than EINTR.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // poll ignores negative descriptors, so a dropped stream can stay in the array.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

// path is both the file execve runs and argv[0]; words follow it unchanged.
ChildResult RunChildProgram(const std::string& path, const std::vector<std::string>& words,
                            const EnvironmentChanges& environment, const std::string& folder)
{
    std::vector<std::string> argvTexts{path};
    argvTexts.insert(argvTexts.end(), words.begin(), words.end());
    std::vector<std::string> envTexts = ChangedEnvironment(environment);
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(envTexts);

    ChildResult result;
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the original pipe ends from surviving execve in the child; the dup2 copies
    // onto the standard descriptors do not carry the flag, so they stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << strerror(errno);
        return result;
    }
    const pid_t pid = fork();
    // In the child: standard input comes from /dev/null and the write ends become stdout and
    // stderr, then the folder is changed. Status 126 reports a failed chdir and 127 a failed
    // execve, and _exit skips the copied process's atexit handlers and stdio flushing.
    if (pid == 0) {
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent must close its write ends, or ReadBoth would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << strerror(errno);
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Reading comes before waitpid, so a child that fills a pipe cannot leave both sides waiting.
    ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives exited false, status -1 and the signal number.
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

bool ProgramExists(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}
