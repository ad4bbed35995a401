#include "pageengine/StatCollector.h"

#include <cstdarg>

namespace {

class CSilentStatCollector : public IStatCollector
{
public:
    void WriteOutTool(IAnnotation4Base*) override {}

protected:
    void LogEntry(eLogType, const std::vector<Value>&) override {}
};

CSilentStatCollector g_silentCollector;
IStatCollector* g_pCollector = &g_silentCollector;

} // namespace

void IStatCollector::LOGVAArg(eLogType type, const char* format, ...)
{
    // With usage logging off every entry is dropped: not even its values
    // are gathered.
    if (this == &g_silentCollector)
        return;
    std::vector<Value> values;
    va_list arguments;
    va_start(arguments, format);
    for (const char* letter = format; letter != nullptr && (*letter == 's' || *letter == 'i'); ++letter) {
        if (*letter == 's') {
            const char* text = va_arg(arguments, const char*);
            values.emplace_back(std::string(text != nullptr ? text : ""));
        } else {
            values.emplace_back(static_cast<int32_t>(va_arg(arguments, int)));
        }
    }
    va_end(arguments);
    LogEntry(type, values);
}

IStatCollector* GetStatCollector()
{
    return g_pCollector;
}

bool IsUsageLoggingOn()
{
    return g_pCollector != &g_silentCollector;
}

IStatCollector* SetStatCollector(IStatCollector* collector)
{
    IStatCollector* previous = g_pCollector;
    g_pCollector = collector != nullptr ? collector : &g_silentCollector;
    return previous;
}
