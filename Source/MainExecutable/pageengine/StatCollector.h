// IStatCollector: the usage-statistics collector that the program and the
// page engine report what users do to (the run, erasing, drawing with a
// tool). The first use of the collector decides for the whole run: unless
// something turned logging on before, the collector that records nothing
// takes its place and keeps it. CVQStatCollector writes the log: one line
// per record, "type,field,...,tick count".
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <fstream>
#include <string>

class IAnnotation4Base;

// The kinds of record.
enum eLogType : int32_t {
    LOGTYPE_RUN = 0,
    LOGTYPE_LOGGING = 2,
    LOGTYPE_ERASER = 6,
    LOGTYPE_ANNOTATION_CREATION = 7,
};

class IStatCollector
{
public:
    virtual ~IStatCollector() = default;

    // Flips the flag; the argument is not used.
    virtual void ToggleSysCommandFlag(bool flag) = 0;
    virtual void SetCurrentSysCommand(UINT command) = 0;
    virtual UINT GetCurrentSysCommand() = 0;
    // The tick count when the collector was made.
    virtual DWORD GetStartTime() const = 0;
    // Writes one record line; the line feed is added.
    virtual void WriteString(const std::string& line) = 0;
    virtual void Init() = 0;
    // Writes the closing record and closes the log.
    virtual void Close() = 0;
    // Records the tool settings an object was drawn with.
    virtual void WriteOutTool(IAnnotation4Base* object) = 0;

    // Writes one record whose fields follow the format's letters: "b", "c"
    // and "i" take a 32-bit integer, "s" a narrow text, "u" a UTF-16 text
    // (narrowed; null is an empty field); any other letter takes no
    // argument and adds nothing. The tick count ends the line.
    void LOGVAArg(eLogType type, const char* format, ...);
};

// Records nothing; its getters answer 0.
class CMockStatCollector : public IStatCollector
{
public:
    void ToggleSysCommandFlag(bool) override {}
    void SetCurrentSysCommand(UINT) override {}
    UINT GetCurrentSysCommand() override { return 0; }
    DWORD GetStartTime() const override { return 0; }
    void WriteString(const std::string&) override {}
    void Init() override {}
    void Close() override {}
    void WriteOutTool(IAnnotation4Base*) override {}
};

// The log in a file of the product's temporary folder, named by its base
// name, ".log" and a number in parentheses when the name is taken. A file
// that cannot be made leaves every write without effect.
class CVQStatCollector : public IStatCollector
{
public:
    explicit CVQStatCollector(const CAtlString& name);
    // Deletes the log file.
    ~CVQStatCollector() override;
    CVQStatCollector(const CVQStatCollector&) = delete;
    CVQStatCollector& operator=(const CVQStatCollector&) = delete;

    void ToggleSysCommandFlag(bool) override { m_bSysCommandFlag = !m_bSysCommandFlag; }
    void SetCurrentSysCommand(UINT command) override { m_nCurrentSysCommand = command; }
    UINT GetCurrentSysCommand() override { return m_nCurrentSysCommand; }
    DWORD GetStartTime() const override { return m_dwStartTime; }
    void WriteString(const std::string& line) override;
    void Init() override {}
    void Close() override;
    void WriteOutTool(IAnnotation4Base* object) override;

    const COrvelFilePath& GetLogPath() const { return m_logPath; }
    bool GetSysCommandFlag() const { return m_bSysCommandFlag; }

private:
    void WriteOutPen(IAnnotation4Base* object);
    void WriteOutFancyPen(IAnnotation4Base* object);
    void WriteOutHilighter(IAnnotation4Base* object);
    void WriteOutLine(IAnnotation4Base* object);
    void WriteOutShape(IAnnotation4Base* object);
    void WriteOutText(IAnnotation4Base* object);

    bool m_bSysCommandFlag = false;
    UINT m_nCurrentSysCommand = 0;
    DWORD m_dwStartTime;
    std::ofstream m_logStream;
    COrvelFilePath m_logPath;
};

// The collector in place; the first call without one makes the one that
// records nothing, which then stays.
IStatCollector* GetStatCollector();
// Decides the collector when none is in place yet: a CVQStatCollector
// writing to a log named after name when enabled, else the one that records
// nothing. Does nothing once a collector is in place.
void InitStatCollector(bool enabled, const CAtlString& name);
// True while a collector that records is in place: usage logging is on.
bool IsUsageLoggingOn();
// Tests: installs a collector (null puts back the one that records nothing)
// and answers the one it replaced. The collector is not owned.
IStatCollector* SetStatCollector(IStatCollector* collector);
// Tests: forgets the collector in place (an owned one is freed), so that the
// next use decides again.
void ResetStatCollector();
// Tests: the clock of the records' tick counts; null goes back to
// GetTickCount.
void SetStatCollectorClock(DWORD (*clock)());
