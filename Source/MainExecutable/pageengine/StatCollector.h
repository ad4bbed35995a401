// IStatCollector: the usage-statistics collector the tools and layers report
// to. The application installs its logging collector while usage logging is
// on; otherwise the collector in place records nothing. The values of an
// entry are typed, and an entry whose values do not match its format
// letters ("s" a string, "i" an integer) is refused rather than read
// blindly.
#pragma once

#include "annotations/IAnnotation4Base.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

// The kinds of entry the page engine writes.
enum eLogType : int32_t {
    LOGTYPE_ERASER = 6,
    LOGTYPE_OBJECT_CREATION = 7,
};

using CStatValue = std::variant<std::string, int32_t>;

class IStatCollector
{
public:
    virtual ~IStatCollector() = default;
    // One entry of the kind; E_INVALIDARG when the values do not follow the
    // format letters.
    [[nodiscard]] virtual HRESULT LOGVAArg(eLogType type, const char* format,
                                           std::initializer_list<CStatValue> values) = 0;
    // The tool settings an object was made with.
    virtual void WriteOutTool(IAnnotation4Base* object) = 0;
};

// True when the values follow the format letters one by one.
bool StatValuesMatchFormat(const char* format, std::initializer_list<CStatValue> values);

// The collector in place; never null (a collector that records nothing
// until the application installs its own).
IStatCollector* GetStatCollector();
// Installs a collector (not owned); null puts back the one that records
// nothing.
void SetStatCollector(IStatCollector* collector);
