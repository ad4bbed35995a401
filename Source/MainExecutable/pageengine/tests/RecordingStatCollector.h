// A usage-statistics collector for tests: it writes each entry as one line
// ("6 Erase Start 30") and installs itself for as long as it lives.
#pragma once

#include "pageengine/StatCollector.h"

#include <string>
#include <vector>

class CRecordingStatCollector : public IStatCollector
{
public:
    CRecordingStatCollector() : m_pPrevious(SetStatCollector(this)) {}
    ~CRecordingStatCollector() override { SetStatCollector(m_pPrevious); }
    CRecordingStatCollector(const CRecordingStatCollector&) = delete;
    CRecordingStatCollector& operator=(const CRecordingStatCollector&) = delete;

    void WriteOutTool(IAnnotation4Base*) override { entries.push_back("tool"); }

    std::vector<std::string> entries;

protected:
    void LogEntry(eLogType type, const std::vector<Value>& values) override
    {
        std::string line = std::to_string(type);
        for (const Value& value : values)
            line += " " + (std::holds_alternative<int32_t>(value) ? std::to_string(std::get<int32_t>(value))
                                                                  : std::get<std::string>(value));
        entries.push_back(line);
    }

private:
    IStatCollector* m_pPrevious;
};
