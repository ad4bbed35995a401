// CToolPropertyTable: the properties a tool holds, each bound to the field
// that keeps its value, so that every kind answers GetProperty and takes
// PutProperty the same way: the record's class is checked, a property the
// kind does not hold is not answered and changes nothing.
#pragma once

#include "annotations/AnnProp.h"

#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

class CToolPropertyTable
{
public:
    // A colour field answers a CColorProp, an int a CLongProp, a line cap a
    // CLineCapProp and a dash style a CDashStyleProp.
    using Field = std::variant<COLORREF*, int*, eKXLineCap*, eKXDashStyle*>;

    CToolPropertyTable(std::initializer_list<std::pair<PROPERTYID, Field>> bindings) : m_bindings(bindings) {}

    // S_OK with the record filled; E_NOTIMPL for a property not in the
    // table, E_INVALIDARG for a record of the wrong class, E_POINTER for
    // none.
    [[nodiscard]] HRESULT Get(CAnnProp* property) const;
    // Sets the field from a record of the right class; anything else
    // changes nothing. True when a field was set.
    bool Put(const CAnnProp& property) const;

private:
    const Field* Find(PROPERTYID id) const;

    std::vector<std::pair<PROPERTYID, Field>> m_bindings;
};
