/*
 * Names and values live in two parallel arrays whose indices match; SetParameter and GetParameter
 * both locate a name through Find, which lowers the case as it compares.
 */
#include "annotations/PWFObjectTag.h"

int PWFObjectTag::Find(CAtlStringA& name)
{
    for (size_t i = 0; i < m_names.GetCount(); ++i) {
        // Stored names are lowered in place, and the caller's name only once the loop runs.
        m_names[i].MakeLower();
        name.MakeLower();
        if (m_names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

void PWFObjectTag::SetParameter(CAtlStringA name, CAtlStringA value)
{
    const int index = Find(name);
    if (index >= 0) {
        m_values[static_cast<size_t>(index)] = value;
        return;
    }
    // Find lowers the name only when there are stored names to compare, so the first pair keeps
    // its case and later names are stored lowered.
    m_names.Add(name);
    m_values.Add(value);
}

CAtlStringA PWFObjectTag::GetParameter(CAtlStringA name)
{
    const int index = Find(name);
    return index >= 0 ? m_values[static_cast<size_t>(index)] : CAtlStringA();
}

bool PWFObjectTag::GetAt(int index, CAtlStringA& name, CAtlStringA& value) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_names.GetCount())
        return false;
    name = m_names[static_cast<size_t>(index)];
    value = m_values[static_cast<size_t>(index)];
    return true;
}
