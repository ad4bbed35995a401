/*
 * Sends each formatted message to one replaceable sink, the system log unless a test installs its
 * own. UninstallLog measures the text first and then formats it into a buffer of exactly that
 * size, so a message of any length reaches the sink whole.
 */
#include "UninstallLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

class CSystemLogSink : public IUninstallLogSink
{
public:
    void WriteLine(int priority, const std::string& line) override { ::syslog(priority, "%s", line.c_str()); }
};

CSystemLogSink g_systemLog_G;
IUninstallLogSink* g_logSink_G = &g_systemLog_G;

} // namespace

IUninstallLogSink* SetUninstallLogSink(IUninstallLogSink* sink)
{
    IUninstallLogSink* previous = g_logSink_G;
    g_logSink_G = sink ? sink : &g_systemLog_G;
    // The built-in system-log sink is reported as null, so passing the result back to
    // SetUninstallLogSink restores whatever was in place before.
    return previous == &g_systemLog_G ? nullptr : previous;
}

void UninstallLog(int priority, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses a copy because it consumes its va_list, leaving args unread for the
    // real pass; a count of zero or an error leaves line empty, and the empty line is still
    // written.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    g_logSink_G->WriteLine(priority, line);
}
