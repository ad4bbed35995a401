// A usage-statistics collector for tests: it keeps each record without its
// tick count, the fields parted by spaces ("6 Erase Start 30"), and installs
// itself for as long as it lives.
#pragma once

#include "pageengine/StatCollector.h"

#include <algorithm>
#include <string>
#include <vector>

class CRecordingStatCollector : public IStatCollector
{
public:
    CRecordingStatCollector() : m_pPrevious(SetStatCollector(this)) {}
    ~CRecordingStatCollector() override { SetStatCollector(m_pPrevious); }
    CRecordingStatCollector(const CRecordingStatCollector&) = delete;
    CRecordingStatCollector& operator=(const CRecordingStatCollector&) = delete;

    void ToggleSysCommandFlag(bool) override {}
    void SetCurrentSysCommand(UINT) override {}
    UINT GetCurrentSysCommand() override { return 0; }
    DWORD GetStartTime() const override { return 0; }
    void WriteString(const std::string& line) override
    {
        std::string fields = line.substr(0, line.rfind(','));
        std::replace(fields.begin(), fields.end(), ',', ' ');
        entries.push_back(fields);
    }
    void Init() override {}
    void Close() override {}
    void WriteOutTool(IAnnotation4Base*) override { entries.push_back("tool"); }

    std::vector<std::string> entries;

private:
    IStatCollector* m_pPrevious;
};
