// Property records: the typed values that GetProperty and PutProperty of
// every page object carry, the table of property identifiers with the record
// class each one takes, and the walk that combines one property over the
// members of a group or a multiple selection.
//
// Each record knows its own class, so a record of the wrong class for an
// identifier is detected (AnnPropCast gives null, CopyFrom refuses) and never
// read as another type.
#pragma once

#include "drawing/KXPen.h"
#include "drawing/TextProperties.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <functional>

class CAnnotationArray;

enum PROPERTYID : int32_t {
    PROP_COLOR = 0,
    PROP_FILL_COLOR = 1,
    PROP_LINE_WIDTH = 2,
    PROP_ALPHA = 3,
    PROP_LOCK_FLAGS = 4,
    PROP_CLONER = 5,
    PROP_ANNOTATION_ID = 6,
    PROP_COMMENT = 7,
    PROP_LINK = 8,
    PROP_LINK_PATH = 9,
    PROP_LINK_LAUNCH = 10,
    PROP_SOUND = 11,
    PROP_SOUND_LAUNCH = 12,
    PROP_SOUND_PATH = 13,
    PROP_SIZE_FLAG = 14,
    PROP_LINE_INFLATION = 15,
    PROP_PEN_INFLATION = 16,
    PROP_START_CAP = 17,
    PROP_END_CAP = 18,
    PROP_DASH_STYLE = 19,
    PROP_INK_WIDTH = 20,
    PROP_SNAP_HINT = 21,
    PROP_GROUPABLE = 22,
    PROP_TEXT_MODEL = 23,
    PROP_TEXT_SHAPE = 24,
    PROP_PLAIN_TEXT = 25,
    PROP_FONT = 26,
    PROP_SPELLING = 29,
    PROP_LINE_DIRECTION = 30,
    PROP_PICTURE_FILL = 31,
    PROP_ANIMATED = 32,
    PROP_FILE_TOKEN = 33,
    PROP_FILE_PATH = 34,
    PROP_MOVIE_PATH = 35,
    PROP_MOVIE_NAME = 36,
    PROP_ABOUT_PAGE = 37,
    PROP_HELP_PAGE = 38,
    PROP_PLAYING = 39,
    PROP_LOOPING = 40,
    PROP_FLASH_OPTION = 43,
    PROP_FOREIGN_DATA = 44,
    PROP_SHAPE_KIND = 45,
    PROP_FLIP_HORIZONTAL = 46,
    PROP_FLIP_VERTICAL = 47,
    PROP_SHAPE_TOGGLE = 48,
    PROP_PICTURE_FILL_SET = 49,
    PROP_PICTURE_FILL_FROM_FLAG = 50,
    PROP_PICTURE_FILL_IF_COLOR = 51,
    PROP_PICTURE_FILL_FROM_TOGGLE = 52,
    PROP_HAS_METAFILE = 53,
    PROP_PICTURE_FILL_APPLY = 54,
    PROP_IMAGE_FORMAT = 55,
    PROP_MEMBERS = 56,
    PROP_ONCLICK = 57,
    PROP_ONMOUSEDOWN = 58,
    PROP_ONMOUSEMOVE = 59,
    PROP_ONMOUSEUP = 60,
    PROP_METADATA_TOKEN = 61,
    PROP_METADATA_PATH = 62,
};

// The record classes; Any marks identifiers whose record carries no value
// the object reads, None the identifiers that are not used.
enum class eAnnPropClass : int32_t {
    None,
    Any,
    Long,
    Bool,
    Float,
    Color,
    LineCap,
    DashStyle,
    String,
    FontInfo,
    Members,
    TextModel,
    TextShape,
};

// The record class an identifier takes (None for 27, 28, 41, 42 and
// anything outside 0 to 62).
eAnnPropClass GetPropertyRecordClass(PROPERTYID id);

class CAnnProp
{
public:
    CAnnProp(const CAnnProp&) = default;
    CAnnProp& operator=(const CAnnProp&) = delete;
    virtual ~CAnnProp() = default;

    // A new record of the same class, identifier and value; the caller owns it.
    virtual CAnnProp* Clone() const = 0;
    // Compares the values only; a record of another class is never equal.
    virtual bool IsEqual(const CAnnProp& other) const = 0;
    virtual void SetInvalidValue() = 0;
    // Copies the other record's value, not its identifier; E_INVALIDARG
    // (and nothing copied) when the other record is of another class.
    [[nodiscard]] virtual HRESULT CopyFrom(const CAnnProp& other) = 0;

    PROPERTYID GetPropertyId() const { return m_id; }
    eAnnPropClass GetRecordClass() const { return m_class; }
    // True when the record's class is the one its identifier takes.
    bool IsValidForItsId() const;

    PROPERTYID m_id;

protected:
    CAnnProp(PROPERTYID id, eAnnPropClass recordClass) : m_id(id), m_class(recordClass) {}

private:
    eAnnPropClass m_class;
};

// The record as the class T, or null when it is of another class.
template <class T>
T* AnnPropCast(CAnnProp* record)
{
    return record != nullptr && record->GetRecordClass() == T::kClass ? static_cast<T*>(record) : nullptr;
}
template <class T>
const T* AnnPropCast(const CAnnProp* record)
{
    return record != nullptr && record->GetRecordClass() == T::kClass ? static_cast<const T*>(record) : nullptr;
}

// The shared body of the records that hold one value compared with ==.
template <class Derived, typename T, eAnnPropClass K>
class CAnnValueProp : public CAnnProp
{
public:
    static constexpr eAnnPropClass kClass = K;

    CAnnProp* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    bool IsEqual(const CAnnProp& other) const override
    {
        const Derived* same = AnnPropCast<Derived>(&other);
        return same != nullptr && same->m_value == m_value;
    }
    void SetInvalidValue() override { m_value = Derived::InvalidValueFor(m_id); }
    [[nodiscard]] HRESULT CopyFrom(const CAnnProp& other) override
    {
        const Derived* same = AnnPropCast<Derived>(&other);
        if (same == nullptr)
            return E_INVALIDARG;
        m_value = same->m_value;
        return S_OK;
    }

    T m_value;

protected:
    CAnnValueProp(PROPERTYID id, const T& value) : CAnnProp(id, K), m_value(value) {}
};

class CLongProp : public CAnnValueProp<CLongProp, LONG, eAnnPropClass::Long>
{
public:
    CLongProp(PROPERTYID id, LONG value) : CAnnValueProp(id, value) {}
    // -1 for the lock flags, so that "no common lock" differs from "unlocked".
    static LONG InvalidValueFor(PROPERTYID id) { return id == PROP_LOCK_FLAGS ? -1 : 0; }
};

class CBoolProp : public CAnnValueProp<CBoolProp, bool, eAnnPropClass::Bool>
{
public:
    CBoolProp(PROPERTYID id, bool value) : CAnnValueProp(id, value) {}
    static bool InvalidValueFor(PROPERTYID) { return false; }
};

class CFloatProp : public CAnnValueProp<CFloatProp, float, eAnnPropClass::Float>
{
public:
    CFloatProp(PROPERTYID id, float value) : CAnnValueProp(id, value) {}
    static float InvalidValueFor(PROPERTYID) { return 0.0f; }
};

// 0xFFFFFFFF means no colour; the invalid value 0xFFFFFFFE means mixed.
class CColorProp : public CAnnValueProp<CColorProp, COLORREF, eAnnPropClass::Color>
{
public:
    static constexpr COLORREF kMixed = 0xFFFFFFFEu;
    CColorProp(PROPERTYID id, COLORREF value) : CAnnValueProp(id, value) {}
    static COLORREF InvalidValueFor(PROPERTYID) { return kMixed; }
};

class CLineCapProp : public CAnnValueProp<CLineCapProp, eKXLineCap, eAnnPropClass::LineCap>
{
public:
    CLineCapProp(PROPERTYID id, eKXLineCap value) : CAnnValueProp(id, value) {}
    static eKXLineCap InvalidValueFor(PROPERTYID) { return static_cast<eKXLineCap>(255); }
};

class CDashStyleProp : public CAnnValueProp<CDashStyleProp, eKXDashStyle, eAnnPropClass::DashStyle>
{
public:
    CDashStyleProp(PROPERTYID id, eKXDashStyle value) : CAnnValueProp(id, value) {}
    static eKXDashStyle InvalidValueFor(PROPERTYID) { return static_cast<eKXDashStyle>(5); }
};

// Compared case-sensitively; the invalid value is "?".
class CStringProp : public CAnnValueProp<CStringProp, CAtlString, eAnnPropClass::String>
{
public:
    CStringProp(PROPERTYID id, const CAtlString& value) : CAnnValueProp(id, value) {}
    static CAtlString InvalidValueFor(PROPERTYID) { return CAtlString(u"?"); }
};

// A compound object's member array, carried as a pointer (never owned).
class CMembersProp : public CAnnValueProp<CMembersProp, CAnnotationArray*, eAnnPropClass::Members>
{
public:
    explicit CMembersProp(CAnnotationArray* value = nullptr) : CAnnValueProp(PROP_MEMBERS, value) {}
    static CAnnotationArray* InvalidValueFor(PROPERTYID) { return nullptr; }
};

// A font description; its identifier is always PROP_FONT, and a mixed font
// is expressed by the description's mask, so there is no invalid value.
class CFontInfoProp : public CAnnProp
{
public:
    static constexpr eAnnPropClass kClass = eAnnPropClass::FontInfo;

    CFontInfoProp() : CAnnProp(PROP_FONT, kClass) {}
    explicit CFontInfoProp(const CFontInfo* font) : CAnnProp(PROP_FONT, kClass)
    {
        if (font != nullptr)
            m_value = *font;
    }

    CAnnProp* Clone() const override { return new CFontInfoProp(*this); }
    bool IsEqual(const CAnnProp& other) const override;
    void SetInvalidValue() override {}
    [[nodiscard]] HRESULT CopyFrom(const CAnnProp& other) override;

    CFontInfo m_value;
};

// Copies between a field and a property record of the field's type; a
// record of another type is E_INVALIDARG.
template <typename Record, typename Value>
HRESULT ReadInto(CAnnProp* property, const Value& value)
{
    Record* record = AnnPropCast<Record>(property);
    if (record == nullptr)
        return E_INVALIDARG;
    record->m_value = value;
    return S_OK;
}

// Hands the record's value to take, for a field that is set through more
// than a copy; a record of another type is E_INVALIDARG.
template <typename Record, typename Take>
HRESULT WriteThrough(const CAnnProp& property, Take take)
{
    const Record* record = AnnPropCast<Record>(&property);
    if (record == nullptr)
        return E_INVALIDARG;
    take(record->m_value);
    return S_OK;
}

template <typename Record, typename Value>
HRESULT WriteFrom(const CAnnProp& property, Value& value)
{
    return WriteThrough<Record>(property, [&value](const auto& given) { value = given; });
}

// Asks each of count members for the property through ask(index, record)
// and combines the answers into record: the first member that answers gives
// the value; the first later answer that differs sets the record's invalid
// value and gives S_FALSE at once; font records are merged instead of
// compared. E_NOTIMPL when no member answers, else S_OK.
[[nodiscard]] HRESULT CombinePropertyOverMembers(CAnnProp* record, UINT count,
                                                 const std::function<HRESULT(UINT, CAnnProp*)>& ask);
