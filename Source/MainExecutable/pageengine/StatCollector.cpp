#include "pageengine/StatCollector.h"

#include <cstring>

namespace {

class CNullStatCollector : public IStatCollector
{
public:
    HRESULT LOGVAArg(eLogType, const char* format, std::initializer_list<CStatValue> values) override
    {
        return StatValuesMatchFormat(format, values) ? S_OK : E_INVALIDARG;
    }
    void WriteOutTool(IAnnotation4Base*) override {}
};

CNullStatCollector g_nullCollector;
IStatCollector* g_pCollector = &g_nullCollector;

} // namespace

bool StatValuesMatchFormat(const char* format, std::initializer_list<CStatValue> values)
{
    if (format == nullptr || std::strlen(format) != values.size())
        return false;
    const char* letter = format;
    for (const CStatValue& value : values) {
        const bool matches = (*letter == 's' && std::holds_alternative<std::string>(value)) ||
                             (*letter == 'i' && std::holds_alternative<int32_t>(value));
        if (!matches)
            return false;
        ++letter;
    }
    return true;
}

IStatCollector* GetStatCollector()
{
    return g_pCollector;
}

void SetStatCollector(IStatCollector* collector)
{
    g_pCollector = collector != nullptr ? collector : &g_nullCollector;
}
