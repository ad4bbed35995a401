// The process list and the stopping of one process. The list is read from
// /proc, one line per process as "ps -axww" would give it: the id, a blank,
// the whole command line with its arguments, and the line end. Signals go
// straight to the process with kill(2), never through a shell.
#include "Uninstall.h"

#include "UninstallLog.h"

#include "foundation/FilePathText.h"
#include "foundation/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

namespace {

std::function<void(unsigned)> g_pause_G;

void Pause(unsigned microseconds)
{
    if (g_pause_G)
        g_pause_G(microseconds);
    else
        ::usleep(microseconds);
}

// A process may end while its files are read: the read then fails (ESRCH)
// and the file counts as empty, as for a process already gone.
std::string ReadProcFile(int pid, const char* name)
{
    // Far beyond any real command line; a longer one shows as the name.
    constexpr size_t kMostBytes = size_t(64) << 20;
    std::vector<BYTE> bytes;
    if (!WholeFile::ReadAtMost("/proc/" + std::to_string(pid) + "/" + name, bytes, kMostBytes))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

// The arguments are stored with a zero byte after each; shown with blanks.
// Kernel threads have none and show their name in brackets, as ps does.
std::string CommandLine(int pid)
{
    std::string line = ReadProcFile(pid, "cmdline");
    while (!line.empty() && line.back() == '\0')
        line.pop_back();
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.empty()) {
        std::string name = ReadProcFile(pid, "comm");
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        line = "[" + name + "]";
    }
    return line;
}

std::vector<int> ProcessIds(DIR* proc)
{
    std::vector<int> pids;
    while (const dirent* e = ::readdir(proc)) {
        const std::string_view name = e->d_name;
        int pid = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (ec == std::errc() && end == name.data() + name.size() && pid > 0)
            pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// Only this one process is asked about. A process that has ended but not
// yet been reaped by its parent counts as ended; nothing is reaped here.
bool IsProcessRunning(int pid)
{
    const std::string stat = ReadProcFile(pid, "stat");
    if (stat.empty())
        return ::kill(pid, 0) == 0 || errno == EPERM;
    // "pid (name) state ...": the name may itself hold blanks and brackets.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return true;
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace

void SetStopProcessPause(std::function<void(unsigned)> pause)
{
    g_pause_G = std::move(pause);
}

void GetProcessList(ProcessList& list)
{
    UninstallLog(LOG_NOTICE, "Retrieving current process list\n");
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        UninstallLog(LOG_WARNING, "Failed to load process list.\n");
        return;
    }
    const std::vector<int> pids = ProcessIds(proc);
    ::closedir(proc);
    for (int pid : pids) {
        // A process that ended while the list was read is left out.
        if (ReadProcFile(pid, "stat").empty())
            continue;
        const std::string line = std::to_string(pid) + " " + CommandLine(pid) + "\n";
        list.emplace_back(CAtlString(FilePathText::FromUtf8(line).c_str()), pid);
    }
    UninstallLog(LOG_NOTICE, "Process list found %d items\n", static_cast<int>(list.size()));
}

bool StopProcess(const ProcessEntry& process)
{
    const int pid = process.second;
    UninstallLog(LOG_NOTICE, "Stopping process \"%s\"\n", FilePathText::ToUtf8(process.first.GetString()).c_str());
    UninstallLog(LOG_NOTICE, "Process is running with PID %d.  Sending kill command\n", pid);
    // kill(2) with 0 or a negative id would signal whole process groups.
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return true;
    for (int check = 0; check < kStopProcessChecks; ++check) {
        if (!IsProcessRunning(pid))
            return true;
        Pause(kStopProcessPauseMicroseconds);
    }
    UninstallLog(LOG_NOTICE, "Process failed to terminate gracefully.  Sending kill -9 to PID %d\n", pid);
    ::kill(pid, SIGKILL);
    return true;
}
