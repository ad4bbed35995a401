// Look-up in the view's tables of selector names (the names menu and
// toolbar items carry for their actions and their states).
#pragma once

#include <cstring>
#include <vector>

// The value the table gives the selector; a value-initialised one (null)
// for no selector or one the table does not name. Entry has a
// `const char* selector`.
template <class Entry, class Value>
Value FindBySelector(const std::vector<Entry>& table, const char* selector, Value Entry::*value)
{
    if (selector == nullptr)
        return Value{};
    for (const Entry& entry : table)
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.*value;
    return Value{};
}
