/*
 * Carries out the table's lookups and conversions. Find walks the bindings in order and hands back
 * the field bound to the property's id. Get and Put then pick the record class from the
 * alternative the field's variant holds. Answer and Take do the class check through AnnPropCast,
 * so a record of another class leaves both the record and the field as they were.
 */
#include "pageengine/ToolPropertyTable.h"

namespace {

template <class Record, typename T>
HRESULT Answer(CAnnProp* property, T value)
{
    Record* record = AnnPropCast<Record>(property);
    if (record == nullptr)
        return E_INVALIDARG;
    record->m_value = value;
    return S_OK;
}

template <class Record, typename T>
bool Take(const CAnnProp& property, T* field)
{
    const Record* record = AnnPropCast<Record>(&property);
    if (record == nullptr)
        return false;
    *field = static_cast<T>(record->m_value);
    return true;
}

} // namespace

// A linear search from the front: with an id bound twice, the earlier binding wins and the later
// one is never reached.
const CToolPropertyTable::Field* CToolPropertyTable::Find(PROPERTYID id) const
{
    for (const auto& [bound, field] : m_bindings)
        if (bound == id)
            return &field;
    return nullptr;
}

HRESULT CToolPropertyTable::Get(CAnnProp* property) const
{
    if (property == nullptr)
        return E_POINTER;
    const Field* field = Find(property->GetPropertyId());
    if (field == nullptr)
        return E_NOTIMPL;
    // The alternative held fixes the record class; a colour field asked through a CLongProp record
    // gets E_INVALIDARG from Answer, not a converted value.
    if (auto colour = std::get_if<COLORREF*>(field))
        return Answer<CColorProp>(property, **colour);
    if (auto number = std::get_if<int*>(field))
        return Answer<CLongProp>(property, static_cast<LONG>(**number));
    if (auto cap = std::get_if<eKXLineCap*>(field))
        return Answer<CLineCapProp>(property, **cap);
    // Only the dash-style alternative is left once the three checks above fail, so std::get here
    // cannot throw.
    return Answer<CDashStyleProp>(property, *std::get<eKXDashStyle*>(*field));
}

bool CToolPropertyTable::Put(const CAnnProp& property) const
{
    const Field* field = Find(property.GetPropertyId());
    if (field == nullptr)
        return false;
    if (auto colour = std::get_if<COLORREF*>(field))
        return Take<CColorProp>(property, *colour);
    if (auto number = std::get_if<int*>(field))
        return Take<CLongProp>(property, *number);
    if (auto cap = std::get_if<eKXLineCap*>(field))
        return Take<CLineCapProp>(property, *cap);
    return Take<CDashStyleProp>(property, std::get<eKXDashStyle*>(*field));
}
