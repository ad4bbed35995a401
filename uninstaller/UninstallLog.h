// The uninstaller's progress and problems go to the system log, one message
// per call, with the texts fixed by the product's support staff (their
// spelling included). Tests read them through a sink of their own.
#pragma once

#include <string>

#include <syslog.h>

class IUninstallLogSink
{
public:
    virtual ~IUninstallLogSink() = default;
    // priority is LOG_NOTICE or LOG_WARNING.
    virtual void WriteLine(int priority, const std::string& line) = 0;
};

// Installs the sink (null restores the system log); returns the previous one.
// The sink is not owned.
IUninstallLogSink* SetUninstallLogSink(IUninstallLogSink* sink);

// printf-style.
void UninstallLog(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
