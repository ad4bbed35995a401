// IStatCollector: the usage-statistics collector that the page engine
// reports what users do to (erasing, drawing with a tool). The application
// installs its collector at start-up; until then, and whenever usage logging
// is off, the collector in place records nothing.
#pragma once

#include "foundation/WinTypes.h"

#include <string>
#include <variant>
#include <vector>

class IAnnotation4Base;

// The kinds of entry the engine writes.
enum eLogType : int32_t {
    LOGTYPE_ERASER = 6,
    LOGTYPE_ANNOTATION_CREATION = 7,
};

class IStatCollector
{
public:
    // One value of an entry: the letter "s" of a format stands for a
    // string, "i" for an integer.
    using Value = std::variant<std::string, int32_t>;

    virtual ~IStatCollector() = default;

    // Records one entry whose values follow the format's letters. Reading
    // stops at the first letter that is neither "s" nor "i", so that a bad
    // format never reads arguments that were not passed; a null string
    // counts as empty.
    void LOGVAArg(eLogType type, const char* format, ...);
    // Records the tool settings an object was drawn with.
    virtual void WriteOutTool(IAnnotation4Base* object) = 0;

protected:
    virtual void LogEntry(eLogType type, const std::vector<Value>& values) = 0;
};

// The collector in place: the installed one, or one that records nothing.
IStatCollector* GetStatCollector();
// True while an installed collector is in place: usage logging is on.
bool IsUsageLoggingOn();
// Installs a collector (null puts back the one that records nothing) and
// answers the one it replaced. The collector is not owned.
IStatCollector* SetStatCollector(IStatCollector* collector);
