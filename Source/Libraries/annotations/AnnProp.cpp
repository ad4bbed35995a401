/*
 * Maps each property identifier to its record class through a fixed table and checks a record
 * against that class. It also gives the font record its comparison and copy, and combines one
 * property over several members by asking each in turn through a callback and folding the answers
 * into one record.
 */
#include "annotations/AnnProp.h"

#include <memory>

namespace {

using C = eAnnPropClass;

// The record class of each identifier 0 to 62, in identifier order.
constexpr C kRecordClassById[] = {
    C::Color,  C::Color,    C::Long,    C::Long,      C::Long,      // 0-4
    C::Bool,   C::Long,     C::String,  C::String,    C::String,    // 5-9
    C::Long,   C::String,   C::Long,    C::String,    C::Bool,      // 10-14
    C::Float,  C::Float,    C::LineCap, C::LineCap,   C::DashStyle, // 15-19
    C::Float,  C::String,   C::Bool,    C::TextModel, C::TextShape, // 20-24
    C::String, C::FontInfo, C::None,    C::None,      C::Bool,      // 25-29
    C::Long,   C::Bool,     C::Bool,    C::String,    C::String,    // 30-34
    C::String, C::String,   C::String,  C::String,    C::Bool,      // 35-39
    C::Bool,   C::None,     C::None,    C::Bool,      C::String,    // 40-44
    C::Long,   C::Bool,     C::Bool,    C::Bool,      C::Any,       // 45-49
    C::Any,    C::Color,    C::Any,     C::Any,       C::Any,       // 50-54
    C::Long,   C::Members,  C::String,  C::String,    C::String,    // 55-59
    C::String, C::String,   C::String,                              // 60-62
};
// The assert ties the table's length to the last identifier, so adding an identifier without
// adding a table entry fails to compile.
static_assert(std::size(kRecordClassById) == PROP_METADATA_PATH + 1, "one class per identifier 0 to 62");

} // namespace

eAnnPropClass GetPropertyRecordClass(PROPERTYID id)
{
    // This check comes before indexing, so a negative or too large id gets None instead of a read
    // outside the table.
    if (id < 0 || id > PROP_METADATA_PATH)
        return eAnnPropClass::None;
    return kRecordClassById[id];
}

bool CAnnProp::IsValidForItsId() const
{
    const eAnnPropClass wanted = GetPropertyRecordClass(m_id);
    // Any accepts a record of every class, while None, used for the unused ids, accepts no class
    // at all.
    return wanted == eAnnPropClass::Any || (wanted != eAnnPropClass::None && wanted == m_class);
}

bool CFontInfoProp::IsEqual(const CAnnProp& other) const
{
    const CFontInfoProp* font = AnnPropCast<CFontInfoProp>(&other);
    return font != nullptr && m_value.IsEqual(font->m_value);
}

HRESULT CFontInfoProp::CopyFrom(const CAnnProp& other)
{
    const CFontInfoProp* font = AnnPropCast<CFontInfoProp>(&other);
    if (font == nullptr)
        return E_INVALIDARG;
    m_value.CopyFrom(font->m_value);
    return S_OK;
}

HRESULT CombinePropertyOverMembers(CAnnProp* record, UINT count, const std::function<HRESULT(UINT, CAnnProp*)>& ask)
{
    if (record == nullptr)
        return E_INVALIDARG;
    CFontInfoProp* font = AnnPropCast<CFontInfoProp>(record);
    bool answered = false;
    for (UINT i = 0; i < count; ++i) {
        // Each member answers into a fresh clone of record, so a failed or partial answer never
        // touches record, and the clone always has record's class.
        std::unique_ptr<CAnnProp> answer(record->Clone());
        // A member that fails is skipped and does not count as answering.
        if (FAILED(ask(i, answer.get())))
            continue;
        if (!answered) {
            answered = true;
            if (FAILED(record->CopyFrom(*answer)))
                return E_INVALIDARG;
            continue;
        }
        // font is non-null only when record is a font record, and answer is its clone, so the
        // static_cast matches the answer's real class.
        if (font != nullptr) {
            font->m_value.Combine(static_cast<const CFontInfoProp&>(*answer).m_value);
            continue;
        }
        // Example with colours 5, 5 and 7: the first answer copies 5, the second is equal, the
        // third sets kMixed and returns S_FALSE, and no member after it is asked.
        if (!record->IsEqual(*answer)) {
            record->SetInvalidValue();
            return S_FALSE;
        }
    }
    // With count 0, or when every member fails, record keeps its value and the result is
    // E_NOTIMPL.
    return answered ? S_OK : E_NOTIMPL;
}
